/*
 * Alternates between waiting and showing a notice: Check() either restarts the timer or puts the
 * notice up, and closing the notice calls Check() again.
 */
#include "online/internet_connection.h"

#include <utility>

#include "core/notice_board.h"
#include "platform/device/reachability.h"
#include "platform/log/log.h"

namespace VantorGamePackage {

using kx::device::NetworkReachability;

void InternetConnection::OnStart() { startWaiting(); }

void InternetConnection::OnFrame() {
  if (developmentKeys && engine().input().KeyDown(kx::engine::Key::Q)) showNotice();
}

void InternetConnection::startWaiting() {
  if (!timer) return;
  // The callback holds a Ref and tests it, because the component may be gone when the timer fires.
  timer->StartTimer(kCheckSeconds, [self = kx::engine::Ref<InternetConnection>(*this)] {
    if (self) self->Check();
  });
}

void InternetConnection::Check() {
  // Only NotReachable counts as offline; whatever other kind of network is reported restarts the
  // wait.
  if (kx::device::InternetReachability() != NetworkReachability::NotReachable) {
    startWaiting();
    return;
  }
  showNotice();
}

void InternetConnection::showNotice() {
  // Whatever closes it (either button) checks again.
  auto checkAgain = [self = kx::engine::Ref<InternetConnection>(*this)](bool) {
    if (self) self->Check();
  };
  Kestrix::NoticeBoard* board = Kestrix::FindNoticeBoard(engine());
  if (!board || !board->ShowNotice(kTitle, kMessage, std::move(checkAgain)))
    kx::log::Error("No notification dialog to show the offline notice on");
}

}  // namespace VantorGamePackage
