// KestrixManager: the hub of the sorting floor, a scene singleton.
//
// It owns the live player record (empty for the first kStartDelay seconds, until the start
// sequence loads it), starts the game, turns every collected note into cash, keeps the
// milestone cash bar and its gift boxes going, unlocks currencies, counts the affordable slot
// upgrades and pauses the floor while a milestone gift box or the counter machine holds it;
// no other dialog pauses it. The two boosters (robot hand, gold time) are operations of this
// class too (kestrix_boosters.cpp).
//
// Start sequence (a routine started when the manager starts): wait kStartDelay s; load the
// record; a new player gets one USD note of denomination 1; apply the wallet level; milestone
// check; refresh the slots; the daily-login check; the HUD; the game music; 0.1 s later
// StartGame opens the owned slots and starts the wallet. When the milestone check of the start
// sequence already opened a gift box, the floor stays paused until the box is collected:
// StartGame then sets up the slots and the wallet but leaves generation to the resume.
//
// Pausing: PauseGame(true) stops generation, the robot hand's sorting and both booster
// timers; PauseGame(false) restarts them. PAUSE also keeps a second gift box or counter
// machine from opening while one runs.
//
// The record's ledger (data/record_ledger.h) is the manager's: the only writer of playerData,
// with the save policy. Collected cash and used boosters are kept soon (written within 10 s of
// play); a counter payout and a collected milestone save at once; focus loss makes the cloud
// save. A save file that could not be read at load is never written over, and the player is
// told so.
//
// References to the scene (slots, wallet, HUD, machine, timers, effects, the popup template)
// are public fields the scene fills.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "core/singleton_behavior.h"
#include "core/timer_counter.h"
#include "data/configuration.h"
#include "data/player_data.h"
#include "data/record_ledger.h"
#include "platform/engine/engine.h"
#include "platform/render/particle_system.h"

namespace Kestrix {

class Slot;
class Wallet;
class CounterMachine;
class GamePlayView;
class DailyLoginManager;

enum class GameState : std::int32_t { GAMEPLAY = 0, PAUSE = 1 };

class KestrixManager : public SingletonBehavior<KestrixManager> {
 public:
  static constexpr std::string_view kTypeName = "Kestrix.KestrixManager";

  static constexpr float kStartDelay = 2.5f;      // seconds before the record is loaded
  static constexpr float kStartGameDelay = 0.1f;  // seconds from the HUD to the first note
  static constexpr float kGoldTimeMultiplier = 10.0f;
  static constexpr float kBoosterSeconds = 10.0f;
  static constexpr float kRobotSortDelay = 0.45f;  // robot hand start to its first sorting
  static constexpr float kGiftSoundDelay = 0.2f;
  static constexpr int kTopSlotUpgradeCost = 10000;  // price shown past the top denomination

  GameState CurrentState = GameState::GAMEPLAY;
  std::vector<kx::engine::Ref<Slot>> listSlot;  // one per currency, authored
  kx::engine::Ref<Wallet> wallet;
  PlayerData playerData;
  kx::engine::Ref<GamePlayView> gameplayView;
  kx::engine::Ref<CounterMachine> machine;  // its object is hidden except while it runs
  kx::engine::Prefab plusMoneyTemplate;     // the "+$" popup (carries a PLusMoney)
  kx::engine::Ref<DailyLoginManager> dailyLoginManager;  // authored; started as a DailyLoginCheck
  kx::engine::Ref<TimerCounter> timerGoldTime, timerSubGoldTime;
  bool IsGoldTime = false;
  kx::engine::Ref<kx::render::ParticleSystem> starRainEffect;
  kx::engine::Ref<TimerCounter> timerRobot, timerSubRobot;
  bool IsRobotTime = false;
  // Robot-hand effects, entry i for the i-th owned currency (six entries authored).
  std::vector<kx::engine::Ref<kx::render::ParticleSystem>> moneyRainEffect;
  kx::engine::Ref<TimerCounter> timerIdle;  // paused and resumed with the floor; never started
  std::int32_t TotalSlotValidUpgrade = 0;   // owned slots whose next upgrade is affordable
  std::int32_t FreeCurrencyInShop = 0;      // 1 while a free daily ruby waits in the shop
  // The A key runs the counter machine (a development aid); off unless the scene turns it on.
  bool developmentKeys = false;

  // Whether the start sequence has loaded the record.
  bool IsRecordLoaded() const { return _ledger.Loaded(); }

  // The only writer of playerData (every change of the record goes through its verbs).
  RecordLedger& ledger() { return _ledger; }
  const RecordLedger& ledger() const { return _ledger; }

  void SetState(GameState state) { CurrentState = state; }
  void StartGame();
  void PauseGame(bool paused);
  // Cash a player claimed (a reward paid outside the floor): credited and saved at once, then
  // what the new balance unlocks and shows.
  void CreditClaimedCash(float gain) { creditCash(gain, RecordLedger::Keep::Now); }
  // A note arrived in its slot: its value (x10 in gold time) is added to the cash.
  void CollectMoney(const DollarNoteData& note, const kx::engine::Vec3& position);

  // --- milestones (kestrix_milestones.cpp) ---------------------------------------------
  void CheckMoneySlider();
  void updateSliderMoney();
  void AddFakeGiftbox();

  // --- wallet and slots ----------------------------------------------------------------
  void UpgradeWallet();
  void UnlockNewSlot(DollarType currency);
  // The first slot of listSlot for the currency, or nullptr.
  Slot* GetCorrectSlot(DollarType currency) const;
  void CheckSlotUpgrade();
  void CheckSlotUpgradeFirst();
  bool IsOwnCurrency(DollarType currency) const { return playerData.IsOwnCurrency(currency); }
  // The slot's denomination and the next one; nothing at the top of the table.
  std::optional<DollarNoteData> GetCurrentSlotData(DollarType currency) const;
  std::optional<DollarNoteData> GetNextSlotData(DollarType currency) const;
  int GetNextSlotUpgradeCost(DollarType currency) const;
  void ShowCounterMachine(const DollarNoteData& note);

  // --- helpers for the dialogs -----------------------------------------------------------
  // Cash offered when an upgrade cannot be paid: 1-5 % over the cost with at least half of
  // it in hand, else 10-15 % over.
  int GetRewardMoneyRemaining(int balance, int cost) const;
  static int convertCashToRuby(int amount);
  // Whether the free daily ruby waits (the first call ever stores today as its date).
  bool IsFreeRubyInShop();
  void ShowAdsNotAvailableDialog();
  void UseFreeSpin() {}
  void ShowNoAdsDialog() {}

  // --- boosters (kestrix_boosters.cpp) ---------------------------------------------------
  void AutoSort();
  void GoldTime();
  void PauseRobotHand(bool paused);
  void PauseGoldTime(bool paused);
  void playMoneyRainEffect(bool on);
  void pauseMoneyRainEffect(bool paused);

 protected:
  void OnCreate() override { listSlot.reserve(6); }
  void OnStart() override;
  void OnFrame() override;
  void OnFocus(bool hasFocus) override;

 private:
  kx::engine::Routine startSequence();
  void onMilestoneCollected();
  void onCounterMachineDone();
  void robotEnd();
  void goldEnd();
  void startBoosterTimers(TimerCounter* main, TimerCounter* sub, void (KestrixManager::*end)(),
                          void (*showSeconds)(GamePlayView*, int),
                          void (*showFill)(GamePlayView*, float));
  void creditCash(float gain, RecordLedger::Keep keep = RecordLedger::Keep::Soon);
  int ownedCount() const { return static_cast<int>(playerData.listOwn.size()); }

  void collectMilestoneRecord();
  RecordLedger _ledger{playerData, [this] { return engine().time().unscaledTime; }};
  bool _milestoneRecorded = false;  // the open gift box's milestone is already in the record
  bool _giftboxOpen = false;        // a milestone gift box is shown and not yet collected
  kx::engine::RoutineHandle _robotSortStart;  // the robot hand's delayed first sorting
};

}  // namespace Kestrix
