/*
 * Runs a loop of reachability checks: the timer leads to Check, which either starts the timer
 * again or puts up the notice, and closing the notice leads back to Check.
 */
#include "online/internet_connection.h"

#include "platform/device/reachability.h"
#include "platform/log/log.h"
#include "ui/noti_dialog.h"
#include "ui/ui_manager.h"

namespace VantorGamePackage {

using kx::device::NetworkReachability;

void InternetConnection::OnStart() { startWaiting(); }

void InternetConnection::OnFrame() {
  if (developmentKeys && engine().input().KeyDown(kx::engine::Key::Q)) showNotice();
}

void InternetConnection::startWaiting() {
  // Without a timer no check is scheduled here; Check still runs when a notice is closed.
  if (!timer) return;
  timer->StartTimer(kCheckSeconds, [self = kx::engine::Ref<InternetConnection>(*this)] {
    if (self) self->Check();
  });
}

void InternetConnection::Check() {
  if (kx::device::InternetReachability() != NetworkReachability::NotReachable) {
    startWaiting();
    return;
  }
  showNotice();
}

void InternetConnection::showNotice() {
  Kestrix::UIManager& ui = Kestrix::UIManager::Instance();
  if (auto* noti = ui.GetDialogComponent<Kestrix::NotificationDialog>(Kestrix::DialogType::Noti)) {
    noti->Setup(kTitle, kMessage);
    // Whatever closes it (either button) checks again.
    noti->callback = [self = kx::engine::Ref<InternetConnection>(*this)](bool) {
      if (self) self->Check();
    };
  } else {
    kx::log::Error("No notification dialog to show the offline notice on");
  }
  // When the dialog was found, its text and callback are set before it goes up, so closing it
  // already leads back to Check.
  ui.ShowDialog(true, Kestrix::DialogType::Noti);
}

}  // namespace VantorGamePackage
