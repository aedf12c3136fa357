// Dialog: the base of every dialog component, placed on the dialog's root next to its ViewBase.
//
// Lifecycle of one opening, driven by UIManager::ShowDialog (ui_manager.h):
//   the opener sets the inputs (Setup, public fields, a one-shot callback)
//   -> ShowDialog(true, T): the root goes from hidden to shown and OnShown runs, once; the
//      dialog reads its inputs there, refreshes its texts and starts its animations and waits
//   -> a close, claim or cancel handler calls Close(), i.e. ShowDialog(false, T), and answers
//      through the callback (each dialog says in which order); OnHidden runs as the root hides,
//      and every routine hosted on the dialog stops with it.
// Showing a dialog already shown runs nothing again. Inputs and callbacks stay as the last
// opener left them; nothing here clears them. A dialog shown at scene start (authored active)
// runs OnShown then too.
//
// Buttons: each dialog binds its buttons' click listeners to its Press... handlers in
// BindButtons, which runs when the dialog starts and each time it is shown (the scene may
// wire the buttons any time before that) and may also be called by the scene right after
// wiring. Every handler plays the "tap" sound first.
#pragma once

#include "platform/engine/engine.h"
#include "ui/ui_manager.h"

namespace Kestrix {

class Dialog : public kx::engine::Component {
 public:
  explicit Dialog(DialogType type) : type_(type) {}

  // The type this dialog is registered under; its closing hides that type.
  DialogType dialogType() const { return type_; }
  bool IsShown() const { return isActiveAndEnabled(); }
  // Hides the dialog through the manager: UIManager ShowDialog(false, dialogType()).
  void Close();

  // Binds the buttons' listeners (idempotent).
  virtual void BindButtons() {}
  // The back key (Escape, a phone's back button) while this dialog is on top: what its own
  // cancel or close button does; by default it closes. A dialog that cannot be declined
  // (an offer with no "no thanks", a milestone's gift box) keeps itself open.
  virtual void PressBack() { Close(); }

 protected:
  // Per-opening work; the root has just gone from hidden to shown.
  virtual void OnShown() {}
  virtual void OnHidden() {}

  void OnEnable() override;
  void OnStart() override { BindButtons(); }
  void OnDisable() override { OnHidden(); }

 private:
  DialogType type_;
};

}  // namespace Kestrix
