/*
 * Each frame refreshes the list of open dialogs before the key is read. A press is answered by the
 * first taker in a fixed sequence: a full-screen advert, the quit question already showing, the
 * top dialog, and last the quit question being opened.
 */
#include "ui/back_key.h"

#include <algorithm>

#include "device/sounds.h"
#include "platform/sdk/ad_network.h"
#include "ui/dialog.h"

namespace Kestrix {

void BackKey::OnFrame() {
  followOpenDialogs();
  if (engine().input().KeyDown(kx::engine::Key::Escape)) PressBack();
}

void BackKey::followOpenDialogs() {
  // Hidden entries go first, so a dialog seen closed and shown again rejoins on top; one hidden
  // and reshown between two passes keeps its old place.
  std::erase_if(openInOrder_, [](const kx::engine::Ref<ViewBase>& entry) {
    return !entry || !entry->gameObject().activeInHierarchy();
  });
  const DialogManager* manager = dialogs.get();
  if (!manager) return;
  for (const auto& entry : manager->listDialogs) {
    ViewBase* root = entry.get();
    if (!root || !root->gameObject().activeInHierarchy()) continue;
    const bool known = std::any_of(openInOrder_.begin(), openInOrder_.end(),
                                   [root](const auto& open) { return open.get() == root; });
    if (!known) openInOrder_.emplace_back(*root);
  }
}

ViewBase* BackKey::TopDialog() const {
  for (auto it = openInOrder_.rbegin(); it != openInOrder_.rend(); ++it)
    if (ViewBase* root = it->get(); root && root->gameObject().activeInHierarchy()) return root;
  return nullptr;
}

void BackKey::PressBack() {
  if (kx::sdk::Ads().Overlay()) return;  // the advert's own close button decides
  followOpenDialogs();
  QuitConfirm* confirm = quitConfirm.get();
  // The question's panel is not in the dialog list, so it is tested separately; returning here
  // keeps the same press from asking again.
  if (confirm && confirm->IsAsking()) {
    confirm->PressStay();
    return;
  }
  if (ViewBase* top = TopDialog()) {
    if (auto* dialog = top->gameObject().GetComponent<Dialog>())
      dialog->PressBack();
    else
      UIManager::Instance().ShowDialog(false, top->dialogType);
    return;
  }
  if (confirm) confirm->Ask();
}

// --- the question before quitting ------------------------------------------------------

void QuitConfirm::OnStart() {
  quitBinding_.Bind(quitButton.get(), [this] { PressQuit(); });
  stayBinding_.Bind(stayButton.get(), [this] { PressStay(); });
}

void QuitConfirm::Ask() {
  if (kx::engine::GameObject* shown = panel.get()) shown->SetActive(true);
  sound::Popup();
}

bool QuitConfirm::IsAsking() const {
  const kx::engine::GameObject* shown = panel.get();
  // A missing panel, or one under a hidden parent, counts as not asking.
  return shown && shown->activeInHierarchy();
}

void QuitConfirm::PressQuit() {
  sound::Tap();
  engine().RequestQuit();
}

void QuitConfirm::PressStay() {
  sound::Tap();
  if (kx::engine::GameObject* shown = panel.get()) shown->SetActive(false);
}

}  // namespace Kestrix
