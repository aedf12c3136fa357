/*
 * Runs the sorting floor from loading to play: a start routine loads the record, prepares wallet
 * and slots and then opens the floor, after which each frame ticks the ledger and refreshes the
 * status display. Landed notes and counter machine payouts both end in creditCash, which books the
 * gain and then re-checks slot upgrades and the milestone bar. CurrentState is the shared gate:
 * PauseGame switches it together with the wallet, the boosters and the idle timer, and the counter
 * machine opens only in GAMEPLAY.
 */
#include "floor/kestrix_manager.h"

#include <cmath>
#include <string>

#include "core/animation_helper.h"
#include "data/load_save_data.h"
#include "device/sounds.h"
#include "floor/counter_machine.h"
#include "floor/daily_login_check.h"
#include "floor/floor_screens.h"
#include "floor/slot.h"
#include "floor/wallet.h"
#include "online/analytics_manager.h"
#include "platform/device/clock.h"
#include "platform/device/random.h"
#include "platform/log/log.h"
#include "platform/storage/settings_store.h"

namespace Kestrix {

namespace {

constexpr std::string_view kSavedDailyCash = "SAVED_DAILY_CASH";

}  // namespace

// --- start -------------------------------------------------------------------------------

void KestrixManager::OnStart() { StartRoutine(startSequence()); }

// The order matters: the steps after Load work on the loaded record, and the slots need their data
// before StartGame opens them, because Open prints the denomination that UpdateSlotData stored.
kx::engine::Routine KestrixManager::startSequence() {
  co_await kx::engine::WaitSeconds{kStartDelay};
  _ledger.Load();
  if (LoadSaveData::LocalSaveBlocked())
    floor_screens::ShowNotification(
        "SAVE PROBLEM", "Your saved game cannot be read (" + LoadSaveData::LocalSaveBlockReason() +
                            "). It is kept as it is, and this game will not be saved over it.");
  UpgradeWallet();
  // This can open a gift box and pause the floor before StartGame has run, which is why StartGame
  // tests _giftboxOpen.
  CheckMoneySlider();
  CheckSlotUpgradeFirst();
  if (DailyLoginCheck* daily = engine().FindObjectOfType<DailyLoginCheck>(true)) daily->Init();
  floor_screens::InitUI(gameplayView.get());
  AnimationHelper::playAfterDelay(*this, kStartGameDelay, [this] { StartGame(); });
  sound::Play(&AudioSettings::MusicGame, 0.0f, true);
}

void KestrixManager::StartGame() {
  // A gift box opened by the start sequence keeps the floor paused until it is collected;
  // its collection resumes the floor, which starts the wallet.
  if (!_giftboxOpen) CurrentState = GameState::GAMEPLAY;
  // Slots and wallet are set up even behind an open gift box, because the later PauseGame(false)
  // only resumes them. Open receives false for a currency the player does not own, which leaves
  // that slot locked.
  for (const auto& entry : listSlot)
    if (Slot* slot = entry.get()) slot->Open(playerData.IsOwnCurrency(slot->slotType.currency));
  Wallet* w = wallet.get();
  if (!w) return;
  w->UpdateSpeed(playerData.notePerSecsIdle);
  w->UpdateCurrency(playerData.listOwn);
  if (!_giftboxOpen) w->StartGenerate();
}

void KestrixManager::OnFrame() {
  // Until the load the record is empty, so neither the ledger nor the status display may work from
  // it.
  if (!_ledger.Loaded()) return;
  _ledger.Tick();
  floor_screens::UpdateStatus(gameplayView.get(), playerData);
  if (developmentKeys && engine().input().KeyDown(kx::engine::Key::A) &&
      !playerData.listOwn.empty() && playerData.listOwn.front())
    ShowCounterMachine(*playerData.listOwn.front());
}

void KestrixManager::OnFocus(bool hasFocus) {
  if (!hasFocus) _ledger.SaveForFocusLoss();
}

// --- pausing -----------------------------------------------------------------------------

void KestrixManager::PauseGame(bool paused) {
  Wallet* w = wallet.get();
  TimerCounter* idle = timerIdle.get();
  if (paused) {
    CurrentState = GameState::PAUSE;
    if (w) w->PauseWallet(true);
    if (idle && idle->CurrentState() == TimerCounter::CounterState::RUN) idle->PauseTimer();
    PauseRobotHand(true);
    PauseGoldTime(true);
  } else {
    CurrentState = GameState::GAMEPLAY;
    // Only a timer that PauseGame(true) really paused is continued; one that was not running then
    // is not set going by the resume.
    if (idle && idle->CurrentState() == TimerCounter::CounterState::PAUSE) idle->ContinueTimer();
    if (w) w->PauseWallet(false);
    PauseRobotHand(false);
    PauseGoldTime(false);
  }
}

// --- cash --------------------------------------------------------------------------------

// Every cash the floor earns comes in here: the record's credit (kept by the next periodic
// save, or at once for a claimed reward), then what the new balance unlocks (a slot upgrade)
// and shows (the milestone slider).
void KestrixManager::creditCash(float gain, RecordLedger::Keep keep) {
  // Earn comes first because both checks read the balance it changes. The slider check comes last
  // and may open a gift box, so the floor can be paused when this returns.
  _ledger.Earn(gain, keep);
  CheckSlotUpgrade();
  CheckMoneySlider();
}

void KestrixManager::CollectMoney(const DollarNoteData& note, const kx::engine::Vec3& position) {
  // Without a configuration the note is worth 0, but the popup and the checks still run.
  const Configuration* config = Configuration::instance();
  const float amount = config ? config->ConvertMoneyCurrency(note) : 0.0f;
  if (plusMoneyTemplate) {
    kx::engine::GameObject& popup = engine().Instantiate(plusMoneyTemplate, nullptr, position);
    floor_screens::ShowPlusMoney(popup, amount, IsGoldTime);
  }
  // The popup gets the plain amount and the gold-time flag, while the credit is multiplied here: a
  // note worth 5 credits 50 in gold time.
  creditCash(amount * (IsGoldTime ? kGoldTimeMultiplier : 1.0f));
}

// --- wallet and slots --------------------------------------------------------------------

void KestrixManager::UpgradeWallet() {
  const Configuration* config = Configuration::instance();
  Wallet* w = wallet.get();
  if (!w || !config) return;
  // A speed index without a wallet level is logged and the level left alone; the generation speed
  // below is still applied.
  if (const WalletData* level = economy::WalletLevel(*config, playerData.speedIdx))
    w->Upgrade(*level, playerData.speedIdx);
  else
    kx::log::Error("No wallet level " + std::to_string(playerData.speedIdx) +
                   " in the configuration");
  w->UpdateSpeed(playerData.notePerSecsIdle);
}

void KestrixManager::UnlockNewSlot(DollarType currency) {
  // The loop does not stop at the first match, so every slot of this currency is refreshed and
  // opened, with one event for each.
  for (const auto& entry : listSlot) {
    Slot* slot = entry.get();
    if (!slot || slot->slotType.currency != currency) continue;
    VantorGamePackage::AnalyticsManager::Instance().TrackEvent(
        "Unlock_Slot", {{"Event", DollarTypeName(currency)}});
    // Must precede Open, which prints the stored denomination. For a slot that is already open,
    // Open(true) plays no unlock effect but restarts its note count.
    slot->UpdateSlotData();
    slot->Open(true);
  }
}

Slot* KestrixManager::GetCorrectSlot(DollarType currency) const {
  for (const auto& entry : listSlot)
    if (Slot* slot = entry.get(); slot && slot->slotType.currency == currency) return slot;
  return nullptr;
}

void KestrixManager::CheckSlotUpgrade() {
  // The count is rebuilt from zero on each call, so repeated calls do not add up.
  TotalSlotValidUpgrade = 0;
  for (const auto& entry : listSlot) {
    Slot* slot = entry.get();
    if (!slot || !playerData.IsOwnCurrency(slot->slotType.currency)) continue;
    // costNextUnlock is the figure UpdateSlotData last stored, so a slot must be refreshed after
    // its denomination changes. An exact match counts: a cost of 500 is affordable with 500.
    if (static_cast<float>(slot->costNextUnlock) <= playerData.currentMoney) {
      slot->ShowUpgrade(true);
      ++TotalSlotValidUpgrade;
    }
  }
}

void KestrixManager::CheckSlotUpgradeFirst() {
  for (const auto& entry : listSlot)
    if (Slot* slot = entry.get(); slot && playerData.IsOwnCurrency(slot->slotType.currency))
      slot->UpdateSlotData();
}

std::optional<DollarNoteData> KestrixManager::GetCurrentSlotData(DollarType currency) const {
  const Configuration* config = Configuration::instance();
  if (!config) return std::nullopt;
  const economy::NotePlace at = economy::OwnedPlace(*config, playerData, currency);
  // At the top denomination the result is empty although the slot does have a current one, so an
  // empty result does not mean the currency is not owned.
  if (!at.Next()) return std::nullopt;
  return DollarNoteData{currency, at.Current()->num};
}

std::optional<DollarNoteData> KestrixManager::GetNextSlotData(DollarType currency) const {
  const Configuration* config = Configuration::instance();
  const NoteData* next =
      config ? economy::OwnedPlace(*config, playerData, currency).Next() : nullptr;
  if (!next) return std::nullopt;
  return DollarNoteData{currency, next->num};
}

int KestrixManager::GetNextSlotUpgradeCost(DollarType currency) const {
  const Configuration* config = Configuration::instance();
  const NoteData* next =
      config ? economy::OwnedPlace(*config, playerData, currency).Next() : nullptr;
  // The same fallback price is returned when there is no configuration.
  return next ? next->cost : kTopSlotUpgradeCost;
}

// --- counter machine ---------------------------------------------------------------------

void KestrixManager::ShowCounterMachine(const DollarNoteData& note) {
  if (CurrentState != GameState::GAMEPLAY) return;
  CounterMachine* m = machine.get();
  if (!m) return;
  // From here the floor stays paused until the machine runs its callback, which leads to
  // PauseGame(false).
  PauseGame(true);
  m->gameObject().SetActive(true);
  m->AddData(note);
  // The callback holds a Ref rather than a bare pointer, so it does nothing if the manager is gone
  // by then.
  kx::engine::Ref<KestrixManager> self(this);
  m->callback = [self] {
    if (self) self->onCounterMachineDone();
  };
}

void KestrixManager::onCounterMachineDone() {
  CounterMachine* m = machine.get();
  if (m) m->gameObject().SetActive(false);
  // Resume before crediting: the milestone check opens a gift box only in GAMEPLAY, so a payout
  // that reaches the goal can open one right away. The other order would leave the milestone
  // waiting for a later credit.
  PauseGame(false);
  creditCash(m ? static_cast<float>(m->_amount) : 0.0f,
             RecordLedger::Keep::Now);  // a claimed bonus
}

// --- helpers for the dialogs -------------------------------------------------------------

int KestrixManager::GetRewardMoneyRemaining(int balance, int cost) const {
  // With a cost of 1000, a balance of 600 is 60 percent and gives about 1010 to 1050, while 400
  // gives about 1100 to 1150. The division is in floating point, so a cost of 0 does not trap and
  // the result is 0.
  const float percent = static_cast<float>(balance) / static_cast<float>(cost) * 100.0f;
  auto& random = kx::device::GameRandom();
  const float factor = percent >= 50.0f ? random.Range(1.01f, 1.05f) : random.Range(1.1f, 1.15f);
  return static_cast<int>(factor * static_cast<float>(cost));
}

// Whole thousands count and the result is never below 1: 999 gives 1, 1999 gives 1 and 2500 gives
// 2.
int KestrixManager::convertCashToRuby(int amount) { return amount <= 999 ? 1 : amount / 1000; }

bool KestrixManager::IsFreeRubyInShop() {
  auto& settings = kx::storage::Settings();
  const std::string stored = settings.GetString(kSavedDailyCash, "");
  const kx::device::SystemTime now = kx::device::LocalNow();
  // This is the only branch that writes the date. The later ones leave the stored text alone, so
  // their answer stays true until the date is rewritten elsewhere.
  if (stored.empty()) {
    FreeCurrencyInShop = 1;
    settings.SetString(kSavedDailyCash, kx::device::OleDateToText(kx::device::ToOleDate(now)));
    settings.Flush();
    return true;
  }
  const std::optional<double> date = kx::device::OleDateFromText(stored);
  if (!date) {
    // Only this game writes the key; a text that is not a date counts as an old claim.
    kx::log::Error("SAVED_DAILY_CASH is not a date: " + stored);
    FreeCurrencyInShop = 1;
    return true;
  }
  // Calendar days in local time are compared, not elapsed hours: a date stored at 23:50 counts as
  // old at 00:10. A stored date later than today gives false.
  if (kx::device::DateOf(kx::device::FromOleDate(*date)) < kx::device::DateOf(now)) {
    FreeCurrencyInShop = 1;
    return true;
  }
  return false;
}

void KestrixManager::ShowAdsNotAvailableDialog() {
  floor_screens::ShowNotification("ALERT",
                                  "There is no ads available now. Please try again later!");
}

}  // namespace Kestrix
