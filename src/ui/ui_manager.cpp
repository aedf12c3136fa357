/*
 * Shows one full-screen view at a time and switches dialogs on and off over it, by setting scene
 * roots active or inactive. Requests for dialogs pass from UIManager to its DialogManager, which
 * matches roots by type, while views are matched in UIManager's own list. Changing the view first
 * hides the dialogs, then records the current and previous view. Callers fill in a dialog's inputs
 * before showing it, because activating the root is what starts its per-opening work.
 */
#include "ui/ui_manager.h"

#include <utility>

#include "ui/floor_screens_view.h"
#include "ui/noti_dialog.h"

namespace Kestrix {

std::string_view DialogTypeName(DialogType type) {
  switch (type) {
    case DialogType::Rating: return "Rating";
    case DialogType::Loading: return "Loading";
    case DialogType::Noti: return "Noti";
    case DialogType::Settings: return "Settings";
    case DialogType::Slot: return "Slot";
    case DialogType::Wallet: return "Wallet";
    case DialogType::Giftbox: return "Giftbox";
    case DialogType::Reward: return "Reward";
    case DialogType::Shop: return "Shop";
    case DialogType::NotEnoughCash: return "NotEnoughCash";
    case DialogType::Spin: return "Spin";
    case DialogType::Login: return "Login";
    case DialogType::ThreeDaysMission: return "ThreeDaysMission";
    case DialogType::StarterPackOffer: return "StarterPackOffer";
    case DialogType::WelcomeBack: return "WelcomeBack";
  }
  // Only the enumeration's own names are static; anything else is a programmer's mistake.
  return "?";
}

// --- DialogManager ------------------------------------------------------------------------

void DialogManager::ShowDialog(bool isShow, DialogType type) {
  // The loop does not stop at the first match, so all roots sharing a type switch together,
  // whereas GetDialog answers with the first alone.
  for (const auto& entry : listDialogs) {
    ViewBase* root = entry.get();
    // SetActive on a root already in that state runs no hook, which keeps a second show from
    // repeating the dialog's per-opening work.
    if (root && root->dialogType == type) root->gameObject().SetActive(isShow);
  }
}

ViewBase* DialogManager::GetDialog(DialogType type) const {
  for (const auto& entry : listDialogs) {
    ViewBase* root = entry.get();
    if (root && root->dialogType == type) return root;
  }
  return nullptr;
}

void DialogManager::HideAllDialog() {
  for (const auto& entry : listDialogs)
    if (ViewBase* root = entry.get()) root->gameObject().SetActive(false);
}

// --- UIManager ----------------------------------------------------------------------------

void UIManager::ShowDialog(bool isShow, DialogType type) {
  if (DialogManager* dialogs = dialogManager.get()) dialogs->ShowDialog(isShow, type);
}

ViewBase* UIManager::GetDialog(DialogType type) const {
  DialogManager* dialogs = dialogManager.get();
  return dialogs ? dialogs->GetDialog(type) : nullptr;
}

void UIManager::ShowView(ViewType t) {
  if (DialogManager* dialogs = dialogManager.get()) dialogs->HideAllDialog();
  showView(t);
}

void UIManager::showView(ViewType t) {
  // One pass both shows and hides: a view whose type differs from t goes inactive, so a t that no
  // entry carries leaves no listed view shown.
  for (const auto& entry : listViews)
    if (ViewBase* view = entry.get()) view->gameObject().SetActive(view->viewType == t);
  // The old current view must be saved before it is overwritten. Showing the view that is already
  // current makes both fields equal, and BackPrevView then stays on it.
  preViewType = curViewType;
  curViewType = t;
}

// With GamePlay current and Splash previous, this shows Splash and records GamePlay as previous,
// so the next call returns to GamePlay.
void UIManager::BackPrevView() { ShowView(preViewType); }

void UIManager::HideView(ViewType t) {
  for (const auto& entry : listViews) {
    ViewBase* view = entry.get();
    if (view && view->viewType == t) view->gameObject().SetActive(false);
  }
}

ViewBase* UIManager::GetView(ViewType t) const {
  for (const auto& entry : listViews) {
    ViewBase* view = entry.get();
    if (view && view->viewType == t) return view;
  }
  return nullptr;
}

void UIManager::ShowLoading(bool isShow) {
  if (kx::engine::GameObject* overlay = goLoading.get()) overlay->SetActive(isShow);
  isShowingLoading = isShow;
  // isShow is captured by value, while isShowingLoading is read when the wait ends and so reflects
  // the latest call.
  Invoke(kLoadingRecheckSeconds, [this, isShow] {
    if (!isShowingLoading) return;
    if (kx::engine::GameObject* overlay = goLoading.get()) overlay->SetActive(isShow);
  });
}

void UIManager::OnCreate() {
  // The check keeps a FloorScreensView already on this object from being joined by a second one.
  if (!gameObject().GetComponent<FloorScreensView>()) gameObject().AddComponent<FloorScreensView>();
}

bool UIManager::ShowNotice(const std::string& title, const std::string& message,
                           std::function<void(bool)> closed) {
  auto* noti = GetDialogComponent<NotificationDialog>(DialogType::Noti);
  // Text and callback go in before the dialog is shown. Without the component `closed` is dropped
  // uncalled, and the false result tells the caller that no answer will come.
  if (noti) {
    noti->Setup(title, message);
    noti->callback = std::move(closed);
  }
  ShowDialog(true, DialogType::Noti);
  return noti != nullptr;
}

}  // namespace Kestrix
