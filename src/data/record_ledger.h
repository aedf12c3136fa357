// RecordLedger: the one writer of the player's record.
//
// The live record is KestrixManager::playerData; everything in the game reads it there, and
// nothing but this ledger changes it. Its verbs are the game's (earn, spend, buy a wallet level,
// buy a denomination, grant a prize or a pack, use or grant boosters, claim a day, spin, reach
// a milestone, progress missions). Each verb changes the record, applies the save policy and
// tells the listeners what changed, in that order.
//
// The save policy:
// - Keep::Now: a change a player would hate to lose (a purchase, an upgrade, a claim, a spin,
//   a daily reward, a mission, a milestone, a gift box): saved right after the change, never
//   before it (a save taken before the change and a crash after it would pay twice or lose a
//   purchase).
// - Keep::Soon: a small, frequent change (cash from a sorted note, a booster used): the
//   periodic save (Tick, every frame) writes a changed record within kSaveIntervalSeconds of
//   play.
// Every save is handed to the background writer of the save file (LoadSaveData) and returns
// at once: no verb waits for a disk. The settings store's unflushed changes go to the same
// writer right after the record, so what the settings say was paid never reaches the disk
// before the record that holds the payment. Nothing is saved before Load, and a save file that
// could not be read at load is never written over (LoadSaveData refuses).
//
// Steps: a payment that takes several verbs (a gift box's rewards and the day it claims) runs
// inside one Step; saving and telling the listeners then wait for the outermost step's end,
// where one save (Now when any verb asked for Now) and one change-set go out.
//
// Listeners: Listen(fn) registers a function called with the change-set (RecordChange) after
// each verb (or step) that changed something, once the record holds the change and its save
// is queued. They run on the main thread, synchronously, in the order registered; a listener
// may read the record and call verbs (their change reaches the listeners in a nested call).
// Unlisten with the id from Listen; a listener removed while the others run is not called.
//
// Threading: main thread only (the writer's thread never sees the ledger).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "data/economy_rules.h"
#include "data/player_data.h"

namespace Kestrix {

// Which parts of the record a verb changed.
struct RecordChange {
  bool cash = false;       // currentMoney, totalMoney
  bool rubies = false;     // currentRuby
  bool boosters = false;   // robotNum, goldNum
  bool wallet = false;     // speedIdx, notePerSecsIdle
  bool slots = false;      // listOwn (a currency unlocked or a denomination bought)
  bool milestone = false;  // currentMile
  bool daily = false;      // loginCount, spinFree
  bool missions = false;   // listTasks, timeFirstLogin
  bool loaded = false;     // the whole record was loaded (every part may differ)

  bool Any() const {
    return cash || rubies || boosters || wallet || slots || milestone || daily || missions ||
           loaded;
  }
  RecordChange& operator|=(const RecordChange& other);
  bool operator==(const RecordChange&) const = default;
};

enum class Booster { Robot, GoldTime };

class RecordLedger {
 public:
  enum class Keep { Soon, Now };
  using Listener = std::function<void(const RecordChange&)>;
  using ListenerId = std::uint64_t;

  static constexpr double kSaveIntervalSeconds = 10.0;

  // `record` is the live record and must outlive the ledger; `playSeconds` answers the running
  // seconds of play (the clock of the periodic save and of the save log lines).
  RecordLedger(PlayerData& record, std::function<double()> playSeconds);
  RecordLedger(const RecordLedger&) = delete;
  RecordLedger& operator=(const RecordLedger&) = delete;

  const PlayerData& record() const { return record_; }

  // --- loading -----------------------------------------------------------------------------
  // Loads the record (LoadSaveData::LoadPlayerData); a new player gets the first USD note and
  // the wallet speed of their level. Starts the periodic save's clock.
  void Load();
  bool Loaded() const { return loaded_; }

  // --- cash and rubies ---------------------------------------------------------------------
  // Cash earned (lifetime cash grows with it).
  void Earn(float cash, Keep keep = Keep::Soon);
  // Pays `price` when the balance covers it; false, nothing changed, otherwise.
  bool Spend(const economy::Price& price);
  // Rubies given (a daily ruby, a pack).
  void GrantRubies(int rubies);

  // --- upgrades (prices in cash or rubies; a zero price is a free upgrade) ----------------
  // The next wallet level; false (nothing changed) at the last level or when not paid.
  bool BuyWalletLevel(const economy::Price& price);
  // The next denomination of an owned currency; false at the top, for a currency not owned or
  // when not paid.
  bool BuyDenomination(DollarType currency, const economy::Price& price);

  // --- prizes, packs and boosters ---------------------------------------------------------
  // A reward of a gift box, the wheel, a mission or a pack: boosters to their stocks, cash
  // through AddMoney (the lifetime cash only grows with a positive amount), rubies.
  void GrantPrize(const RewardData& prize);
  void GrantPrizes(const std::vector<RewardData>& prizes);
  void GrantBoosters(Booster booster, int count);
  // One booster of the stock is used (kept soon).
  void UseBooster(Booster booster);

  // --- days, spins, milestones, missions --------------------------------------------------
  // One more daily-login reward collected.
  void ClaimDay();
  // A new day's free spin: set to one (they do not pile up); kept soon.
  void GiveDailySpin();
  // Uses a free spin; false when there is none.
  bool UseFreeSpin();
  // The milestone moves on; its currency is unlocked at its first note when not owned yet.
  void ReachMilestone(DollarType unlock);
  // A new player's missions, from `missions`, with the first login at `firstLoginFileTime`;
  // false (nothing changed) when the record already has missions or a first login. Kept soon.
  bool GiveMissions(const std::vector<TaskMetaData>& missions, std::int64_t firstLoginFileTime);
  // One counted step of a mission (held at its target).
  void StepMission(const SharedTask& task);
  // A mission's level as the record shows it (the wallet level, the currencies owned, ...):
  // recomputed every frame from the rest of the record, so it is not saved on its own.
  void ShowMissionLevel(const SharedTask& task, int level);
  void CompleteMission(const SharedTask& task);

  // --- saving ------------------------------------------------------------------------------
  // Saves now (a change made outside a verb, such as a development cheat).
  void SaveNow();
  // The periodic save; the game manager calls it every frame.
  void Tick();
  // Focus loss and quit: the cloud save (local when not logged in).
  void SaveForFocusLoss();
  // The settings store's unflushed changes, queued on the save writer after every save asked
  // for so far.
  void SaveSettings();
  bool Changed() const { return changed_; }
  std::uint64_t SaveCount() const { return saves_; }

  // --- steps -------------------------------------------------------------------------------
  class [[nodiscard]] Step {
   public:
    explicit Step(RecordLedger& ledger) : ledger_(ledger) { ++ledger_.stepDepth_; }
    ~Step() { ledger_.endStep(); }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

   private:
    RecordLedger& ledger_;
  };
  Step OneStep() { return Step(*this); }

  // --- listeners ---------------------------------------------------------------------------
  ListenerId Listen(Listener listener);
  void Unlisten(ListenerId id);

 private:
  void commit(const RecordChange& change, Keep keep);
  void endStep();
  void save();
  void tell(const RecordChange& change);

  PlayerData& record_;
  std::function<double()> playSeconds_;
  bool loaded_ = false;
  bool changed_ = false;
  double lastSave_ = 0.0;
  std::uint64_t saves_ = 0;

  int stepDepth_ = 0;
  RecordChange stepChange_;
  bool stepSaveNow_ = false;

  struct Entry {
    ListenerId id = 0;
    Listener listener;
    bool removed = false;  // unlistened while the listeners ran; erased once they are done
  };
  std::deque<Entry> listeners_;  // a deque: Listen inside a listener moves no entry
  int telling_ = 0;              // nested tell() calls running
  ListenerId nextId_ = 1;
};

}  // namespace Kestrix
