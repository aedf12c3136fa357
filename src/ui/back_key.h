// BackKey: the back key (Escape in the window, a phone's back button) as a phone game answers
// it. With a dialog open it acts on the top one, the one shown last: as that dialog's own
// cancel or close button would (Dialog::PressBack), so an offer that cannot be declined and a
// milestone's gift box stay. With no dialog open it asks before quitting (QuitConfirm); pressed
// again there, it keeps playing. While an advert fills the screen the advert has the key.
//
// The order of the open dialogs is watched frame by frame (the dialog manager keeps none): a
// dialog newly shown goes on top of those already open.
#pragma once

#include <vector>

#include "core/button_binding.h"
#include "platform/engine/engine.h"
#include "ui/ui_manager.h"

namespace Kestrix {

class QuitConfirm;

class BackKey : public kx::engine::Component {
 public:
  kx::engine::Ref<DialogManager> dialogs;
  kx::engine::Ref<QuitConfirm> quitConfirm;

  // What the key does now (OnFrame calls it when the key went down).
  void PressBack();
  // The dialog on top, or nullptr.
  ViewBase* TopDialog() const;

 protected:
  void OnFrame() override;

 private:
  void followOpenDialogs();

  std::vector<kx::engine::Ref<ViewBase>> openInOrder_;  // bottom first
};

// The question before quitting: "QUIT" ends the game through the quit path (the record is
// saved there), "PLAY" or the back key closes it.
class QuitConfirm : public kx::engine::Component {
 public:
  kx::engine::Ref<kx::engine::GameObject> panel;  // shown while asking
  kx::engine::Ref<kx::ui::UIButton> quitButton, stayButton;

  void Ask();
  bool IsAsking() const;
  void PressQuit();
  void PressStay();

 protected:
  void OnStart() override;

 private:
  ButtonBinding quitBinding_, stayBinding_;
};

}  // namespace Kestrix
