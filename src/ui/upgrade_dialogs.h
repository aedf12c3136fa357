// The two upgrade dialogs and the banknote picture they share with the upgrade panel.
//
// Note: one banknote picture, the texture of a (currency, denomination) from the currency's
// note pictures (Configuration: the `sp` entry at the denomination's place in its table).
//
// MoneySlotDialog (DialogType::Slot): one currency's current note beside the next one and the
// next one's price ("UPGRADE"), "MAX" at the top of the table, or the first denomination on
// offer for a currency not owned yet ("UNLOCK"). Its upgrade button buys nothing: it opens the
// upgrade tab. Its close callback always answers false.
//
// WalletDialog (DialogType::Wallet): the wallet's speed now and at the next level, and the
// next level's price; its upgrade button buys that level with cash (the price text shows the
// cost cut to a whole number, the test and the payment use the exact cost), saves the record
// and shows the following level. Without the cash: "notUpgrade" and the ALERT notification.
// It changes only the record; its opener learns through callbackOnCancel(true) on close that
// the running wallet needs the new level.
//
// Openers call Setup, may set callbackOnCancel, then ShowDialog(true, type). Each showing plays
// "popup" and starts with nothing bought; the close button plays "land" (one-shot), answers the
// callback, then hides the dialog.
#pragma once

#include <functional>

#include "core/button_binding.h"
#include "data/configuration.h"
#include "data/game_records.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/dialog.h"

namespace Kestrix {

class Note : public kx::engine::Component {
 public:
  kx::engine::Ref<kx::ui::UIImage> note;

  void Setup(const DollarNoteData& data);
};

class MoneySlotDialog : public Dialog {
 public:
  MoneySlotDialog() : Dialog(DialogType::Slot) {}

  kx::engine::Ref<kx::ui::UIImage> symbolText;  // the currency's sign picture
  kx::engine::Ref<kx::ui::UIText> titleText;    // "UPGRADE" or "UNLOCK"
  kx::engine::Ref<kx::ui::UIText> currencyText;
  kx::engine::Ref<Note> currentNote;  // inside a frame object shown or hidden as a whole
  kx::engine::Ref<Note> nextNote;
  kx::engine::Ref<kx::ui::UIText> cashText;
  kx::engine::Ref<kx::ui::UIButton> upgradeBtn;
  kx::engine::Ref<kx::ui::UIButton> closeBtn;
  NoteData nextNoteData;
  DollarType _type = DollarType::USD;
  std::function<void(bool)> callbackOnCancel;
  bool _isUpgrade = false;

  void Setup(DollarType currency);
  void PressUpgrade();
  void PressClose();
  void BindButtons() override;

 protected:
  void OnShown() override;

 private:
  ButtonBinding upgradeBinding_, closeBinding_;
};

class WalletDialog : public Dialog {
 public:
  WalletDialog() : Dialog(DialogType::Wallet) {}

  kx::engine::Ref<kx::ui::UIText> currentSpeedText;
  kx::engine::Ref<kx::ui::UIText> nextSpeedText;
  kx::engine::Ref<kx::ui::UIButton> upgradeBtn;
  kx::engine::Ref<kx::ui::UIButton> closeBtn;
  kx::engine::Ref<kx::ui::UIText> cashText;
  std::function<void(bool)> callbackOnCancel;
  bool _isUpgrade = false;
  WalletData dataNext;

  void Setup();
  void PressUpgrade();
  void PressClose();
  void BindButtons() override;

 protected:
  void OnShown() override;

 private:
  ButtonBinding upgradeBinding_, closeBinding_;
};

// "{0:0.0} notes/s": one decimal place.
std::string NotesPerSecondText(float speed);

}  // namespace Kestrix
