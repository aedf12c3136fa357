// UIManager: switches the full-screen views and, through its DialogManager, the dialogs.
//
// Every view and dialog is a scene object that exists from the start; opening and closing only
// shows and hides its root, nothing is made or destroyed. The manager is deliberately thin: it
// keeps no stack, history or queue, gives no priorities, clears no dialog's inputs and pauses
// nothing. Any number of dialogs may be shown at once.
//
// Opening a dialog of type T (every opener does this):
//   if (auto* root = UIManager::Instance().GetDialog(DialogType::Reward))
//     if (auto* d = root->gameObject().GetComponent<RewardDialog>()) { d->Setup(...); d->callback =
//     ...; }
//   UIManager::Instance().ShowDialog(true, DialogType::Reward);   // issued even when not found
// The dialog does its per-opening work when its root goes from hidden to shown (dialog.h), so
// the inputs must be set first. Showing a dialog already shown changes nothing and runs no hook.
// A dialog closes itself with ShowDialog(false, T) and answers through its opener's callback.
//
// The lists are authored by the scene; neither holds an empty entry. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/notice_board.h"
#include "core/singleton_behavior.h"
#include "platform/engine/engine.h"

namespace Kestrix {

class GamePlayView;

enum class ViewType : std::int32_t { Splash = 0, GamePlay = 1, Dialog = 2 };

enum class DialogType : std::int32_t {
  Rating = 0,   // carries no dialog component; nothing opens it
  Loading = 1,  // carries no dialog component; nothing opens it
  Noti = 2,
  Settings = 3,
  Slot = 4,
  Wallet = 5,
  Giftbox = 6,
  Reward = 7,
  Shop = 8,
  NotEnoughCash = 9,
  Spin = 10,
  Login = 11,
  ThreeDaysMission = 12,
  StarterPackOffer = 13,
  WelcomeBack = 14,
};

// "Noti", "Giftbox", ...; a value outside the enumeration as its number.
std::string_view DialogTypeName(DialogType type);

// Marks the root object of a view or a dialog. No behaviour.
class ViewBase : public kx::engine::Component {
 public:
  ViewType viewType = ViewType::Splash;        // read only for entries of the view list
  DialogType dialogType = DialogType::Rating;  // read only for entries of the dialog list
};

class DialogManager : public kx::engine::Component {
 public:
  // One entry per dialog root, authored. Order decides which entry GetDialog answers when two
  // share a type.
  std::vector<kx::engine::Ref<ViewBase>> listDialogs;

  // Shows (or hides) the root of every entry of `type`; no other dialog is touched.
  void ShowDialog(bool isShow, DialogType type);
  // The first entry of `type`, or nullptr (a type nothing registers is not an error).
  ViewBase* GetDialog(DialogType type) const;
  void HideAllDialog();
};

class UIManager : public SingletonBehavior<UIManager>, public NoticeBoard {
 public:
  static constexpr std::string_view kTypeName = "Kestrix.UIManager";
  // How long each ShowLoading call waits before it checks the overlay again.
  static constexpr float kLoadingRecheckSeconds = 10.0f;

  std::vector<kx::engine::Ref<ViewBase>> listViews;  // one entry per full-screen view, authored
  ViewType curViewType = ViewType::Splash;
  ViewType preViewType = ViewType::Splash;
  kx::engine::Ref<DialogManager> dialogManager;       // authored; callers may use it directly
  kx::engine::Ref<GamePlayView> gamePlayView;         // the HUD, authored
  kx::engine::Ref<kx::engine::GameObject> goLoading;  // the busy overlay, authored
  bool isShowingLoading = false;

  // --- dialogs (forward to dialogManager; nothing happens without one) ---------------------
  void ShowDialog(bool isShow, DialogType type);
  ViewBase* GetDialog(DialogType type) const;
  // The dialog's own component on the root of the first entry of `type`, or nullptr.
  template <typename T>
  T* GetDialogComponent(DialogType type) const {
    ViewBase* root = GetDialog(type);
    return root ? root->gameObject().GetComponent<T>() : nullptr;
  }
  // The notification dialog with a title, a message and the answer's callback, then shown
  // (core/notice_board.h).
  bool ShowNotice(const std::string& title, const std::string& message,
                  std::function<void(bool)> closed) override;

  // --- views --------------------------------------------------------------------------------
  // Hides every dialog, then shows the views of `t` and hides the others.
  void ShowView(ViewType t);
  // ShowView(preViewType): two calls in a row come back to the view shown before the first.
  void BackPrevView();
  // Hides the views of `t`; the current and previous view stay recorded as they were.
  void HideView(ViewType t);
  ViewBase* GetView(ViewType t) const;

  // Shows or hides the busy overlay. Each call also starts its own wait of
  // kLoadingRecheckSeconds (a later call cancels none): when it ends while isShowingLoading is
  // true, the overlay is set again to what that call asked. A show followed by a hide thus
  // leaves the overlay hidden for good.
  void ShowLoading(bool isShow);

 protected:
  // Puts the floor's screens (floor_screens_view.h) beside the manager.
  void OnCreate() override;

 private:
  void showView(ViewType t);
};

}  // namespace Kestrix
