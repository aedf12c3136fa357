/*
 * Fills the slot and wallet dialogs from the player's record and the configuration's tables, and
 * carries out the wallet purchase. An opener calls Setup first; showing the dialog then clears the
 * bought flag and plays the popup sound. The wallet's upgrade press looks up the next level again,
 * checks the price, buys through the ledger and calls Setup once more to display the following
 * level. The slot dialog's press hands over to the upgrade tab instead. On closing, both pass the
 * flag to the opener's callback.
 */
#include "ui/upgrade_dialogs.h"

#include <cmath>

#include "data/economy_rules.h"
#include "data/number_format.h"
#include "device/sounds.h"
#include "floor/kestrix_manager.h"
#include "ui/noti_dialog.h"
#include "ui/upgrade_tab.h"

namespace Kestrix {

namespace {

void SetText(const kx::engine::Ref<kx::ui::UIText>& text, std::string value) {
  if (kx::ui::UIText* t = text.get()) t->text = std::move(value);
}

void SetInteractable(const kx::engine::Ref<kx::ui::UIButton>& button, bool on) {
  if (kx::ui::UIButton* b = button.get()) b->interactable = on;
}

void ShowObject(kx::engine::GameObject* object, bool on) {
  if (object) object->SetActive(on);
}

kx::engine::GameObject* ObjectOf(const kx::engine::Ref<Note>& note) {
  Note* n = note.get();
  return n ? &n->gameObject() : nullptr;
}

}  // namespace

std::string NotesPerSecondText(float speed) {
  char digits[kMaxNumberText];
  // The result of WriteFixed bounds the copy, so the buffer needs no terminator. A speed of 2.5
  // gives "2.5 notes/s".
  std::string text(digits, WriteFixed(digits, speed, 1));
  return text + " notes/s";
}

// --- the banknote picture -----------------------------------------------------------------

void Note::Setup(const DollarNoteData& data) {
  const Configuration* config = Configuration::instance();
  kx::ui::UIImage* image = note.get();
  if (!config || !image) return;
  const DollarData& currency = config->GetCurrency(data.currency);
  const std::size_t idx = economy::PlaceOf(*config, data.currency, data.num).index;
  // A place beyond the end of the picture list clears the sprite name instead of reading out of
  // range.
  image->sprite = idx < currency.sp.size() ? currency.sp[idx] : std::string();
}

// --- the slot dialog ------------------------------------------------------------------------

void MoneySlotDialog::OnShown() {
  // Reset on showing, not in Setup, so the flag covers one opening; nothing Setup has already
  // filled in is touched here.
  _isUpgrade = false;
  sound::Popup();
}

void MoneySlotDialog::Setup(DollarType currency) {
  _type = currency;
  const Configuration* config = Configuration::instance();
  if (!config) return;
  const PlayerData& player = KestrixManager::Instance().playerData;
  const std::vector<NoteData>* list = config->GetListNote(currency);
  const DollarData& record = config->GetCurrency(currency);
  if (kx::ui::UIImage* sign = symbolText.get()) sign->sprite = record.spSymbol;
  SetText(currencyText, DollarTypeName(currency));
  kx::engine::GameObject* currentFrame = ObjectOf(currentNote);
  // The note's parent is taken as the frame, so hiding it hides the surroundings too; a note
  // without a parent stands for its own frame.
  if (currentFrame) currentFrame = currentFrame->parent() ? currentFrame->parent() : currentFrame;
  if (!list || list->empty()) return;  // an authoring error the configuration reports

  // An owned currency takes this branch and returns from it; the code below it handles a currency
  // that is not owned yet.
  if (const OwnedNote owned = player.GetCurrency(currency)) {
    SetText(titleText, "UPGRADE");
    ShowObject(currentFrame, true);
    const economy::NotePlace place = economy::PlaceOf(*config, currency, owned->num);
    // The owned denomination has no place in the table, so the title and frame are set but the
    // notes, price and button keep their former state.
    if (!place.Current()) return;
    if (Note* current = currentNote.get()) current->Setup(*owned);
    // A following denomination exists, so it becomes the offer. At the last one the else branch
    // writes "MAX", greys the button and hides the next note, while nextNoteData keeps its earlier
    // value.
    if (const NoteData* following = place.Next()) {
      nextNoteData = *following;
      if (Note* next = nextNote.get()) next->Setup({currency, nextNoteData.num});
      SetText(cashText, "$" + Configuration::formatCoin(nextNoteData.cost));
      SetInteractable(upgradeBtn, true);
      ShowObject(ObjectOf(nextNote), true);
    } else {
      SetText(cashText, "MAX");
      SetInteractable(upgradeBtn, false);
      ShowObject(ObjectOf(nextNote), false);
    }
    return;
  }
  // The next note is shown explicitly because an earlier opening at "MAX" may have hidden it.
  ShowObject(ObjectOf(nextNote), true);
  SetText(titleText, "UNLOCK");
  nextNoteData = list->front();
  ShowObject(currentFrame, false);
  if (Note* next = nextNote.get()) next->Setup({currency, list->front().num});
  SetText(cashText, "$" + Configuration::formatCoin(list->front().cost));
  // The button is switched on; whether it takes taps stays as the last opening left it.
  if (kx::ui::UIButton* b = upgradeBtn.get()) b->SetEnabled(true);
}

void MoneySlotDialog::PressUpgrade() {
  sound::Tap();
  OpenUpgradeTab(engine());
}

void MoneySlotDialog::PressClose() {
  sound::OneShot(&AudioSettings::land);
  // The callback runs before Close, so the opener gets its answer while the dialog is still shown.
  if (callbackOnCancel) callbackOnCancel(_isUpgrade);
  Close();
}

void MoneySlotDialog::BindButtons() {
  upgradeBinding_.Bind(upgradeBtn.get(), [this] { PressUpgrade(); });
  closeBinding_.Bind(closeBtn.get(), [this] { PressClose(); });
}

// --- the wallet dialog ----------------------------------------------------------------------

void WalletDialog::OnShown() {
  _isUpgrade = false;
  sound::Popup();
}

// Called by the opener and again after each purchase, so it rewrites all texts and the button
// state from the current record. A missing configuration gives the same display as the last level.
void WalletDialog::Setup() {
  const PlayerData& player = KestrixManager::Instance().playerData;
  SetText(currentSpeedText, NotesPerSecondText(player.notePerSecsIdle));
  const Configuration* config = Configuration::instance();
  if (const WalletData* next = config ? economy::NextWalletLevel(*config, player) : nullptr) {
    dataNext = *next;
    // The cast to int drops the fraction, so a cost of 1250.75 is formatted as 1250.
    SetText(cashText, "$" + Configuration::formatCoin(static_cast<int>(std::trunc(dataNext.cost))));
    SetText(nextSpeedText, NotesPerSecondText(dataNext.speed));
    SetInteractable(upgradeBtn, true);
  } else {
    SetInteractable(upgradeBtn, false);
    SetText(cashText, "MAX");
    SetText(nextSpeedText, "");
  }
}

void WalletDialog::PressUpgrade() {
  sound::Tap();
  RecordLedger& ledger = KestrixManager::Instance().ledger();
  const Configuration* config = Configuration::instance();
  // At the last level the button is greyed out; a press that still arrives buys nothing.
  const WalletData* next = config ? economy::NextWalletLevel(*config, ledger.record()) : nullptr;
  if (!next) return;
  const economy::Price price{.cash = next->cost};
  // The refusal returns before the ledger is touched, leaving the wallet dialog open and its flag
  // unchanged.
  if (!economy::CanPay(ledger.record(), price)) {
    sound::Play(&AudioSettings::notUpgrade);
    UIManager& ui = UIManager::Instance();
    if (auto* noti = ui.GetDialogComponent<NotificationDialog>(DialogType::Noti))
      noti->Setup("ALERT", "You don't have enough cash!");
    ui.ShowDialog(true, DialogType::Noti);
    return;
  }
  if (AudioHandler* audio = AudioHandler::instance.get())
    audio->Play(audio->audioSettings.upgradeUI, 0.2f);
  ledger.BuyWalletLevel(price);
  // Setup must follow the purchase, since it reads the record to find the level after the one just
  // bought.
  Setup();
  _isUpgrade = true;
}

void WalletDialog::PressClose() {
  sound::OneShot(&AudioSettings::land);
  if (callbackOnCancel) callbackOnCancel(_isUpgrade);
  Close();
}

void WalletDialog::BindButtons() {
  upgradeBinding_.Bind(upgradeBtn.get(), [this] { PressUpgrade(); });
  closeBinding_.Bind(closeBtn.get(), [this] { PressClose(); });
}

}  // namespace Kestrix
