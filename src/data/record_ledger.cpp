/*
 * Changes the live player record and, after a change, decides when it is saved and who hears of
 * it. Most verbs alter record_ directly, gather flags in a RecordChange and pass it to commit(),
 * which saves at once or leaves the record marked for Tick(), then calls the listeners. While a
 * step is open, commit() only merges flags and the wish to save, and endStep() acts on the sum.
 * Load() has to come first, since save() does nothing until loaded_ is set.
 */
#include "data/record_ledger.h"

#include <fmt/format.h>

#include <algorithm>
#include <memory>

#include "data/configuration.h"
#include "data/load_save_data.h"
#include "platform/log/log.h"
#include "platform/storage/settings_store.h"

namespace Kestrix {

// Flags are only ever added, so merging the changes of several verbs loses none. A new field of
// RecordChange needs a line here and in Any(), or it would vanish whenever changes are merged in a
// step.
RecordChange& RecordChange::operator|=(const RecordChange& other) {
  cash |= other.cash;
  rubies |= other.rubies;
  boosters |= other.boosters;
  wallet |= other.wallet;
  slots |= other.slots;
  milestone |= other.milestone;
  daily |= other.daily;
  missions |= other.missions;
  loaded |= other.loaded;
  return *this;
}

RecordLedger::RecordLedger(PlayerData& record, std::function<double()> playSeconds)
    : record_(record), playSeconds_(std::move(playSeconds)) {}

// --- loading -------------------------------------------------------------------------------

void RecordLedger::Load() {
  // Assigns into the caller's object, so code that reads the live record through its own reference
  // sees the loaded values.
  record_ = LoadSaveData::LoadPlayerData();
  loaded_ = true;
  changed_ = false;
  lastSave_ = playSeconds_();
  // The starter note leaves changed_ false, so Tick() writes nothing for it alone. A record that
  // comes back with an empty listOwn simply receives the note again.
  if (record_.listOwn.empty()) {
    // Every player starts with one dollar note, at the wallet speed of their level.
    record_.listOwn.push_back(std::make_shared<DollarNoteData>(DollarNoteData{DollarType::USD, 1}));
    if (const Configuration* config = Configuration::instance())
      if (const WalletData* level = economy::WalletLevel(*config, record_.speedIdx))
        record_.notePerSecsIdle = level->speed;
  }
  // Goes straight to tell(), not commit(): loading neither marks the record as changed nor waits
  // for an open step.
  tell({.loaded = true});
}

// --- cash and rubies -----------------------------------------------------------------------

void RecordLedger::Earn(float cash, Keep keep) {
  record_.AddMoney(cash);
  commit({.cash = true}, keep);
}

namespace {

// Takes `price` off the record; the caller has checked the balance.
RecordChange Pay(PlayerData& record, const economy::Price& price) {
  // A zero part is skipped and raises no flag: a price of 0 cash and 30 rubies reports rubies
  // alone, and a free one reports nothing.
  RecordChange change;
  if (price.cash != 0.0f) {
    record.AddMoney(-price.cash);
    change.cash = true;
  }
  if (price.rubies != 0) {
    record.AddRuby(-price.rubies);
    change.rubies = true;
  }
  return change;
}

}  // namespace

bool RecordLedger::Spend(const economy::Price& price) {
  if (!economy::CanPay(record_, price)) return false;
  commit(Pay(record_, price), Keep::Now);
  return true;
}

void RecordLedger::GrantRubies(int rubies) {
  record_.AddRuby(rubies);
  commit({.rubies = true}, Keep::Now);
}

// --- upgrades ------------------------------------------------------------------------------

bool RecordLedger::BuyWalletLevel(const economy::Price& price) {
  const Configuration* config = Configuration::instance();
  const WalletData* next = config ? economy::NextWalletLevel(*config, record_) : nullptr;
  // Both refusals come before Pay(), so a false result leaves the balance and the level untouched.
  if (!next || !economy::CanPay(record_, price)) return false;
  RecordChange change = Pay(record_, price);
  record_.UpgradeSpeed(record_.speedIdx + 1, next->speed);
  change.wallet = true;
  commit(change, Keep::Now);
  return true;
}

bool RecordLedger::BuyDenomination(DollarType currency, const economy::Price& price) {
  const Configuration* config = Configuration::instance();
  if (!config || !record_.IsOwnCurrency(currency)) return false;
  const NoteData* next = economy::OwnedPlace(*config, record_, currency).Next();
  if (!next || !economy::CanPay(record_, price)) return false;
  const int num = next->num;  // read before paying: the table is not the record's
  RecordChange change = Pay(record_, price);
  record_.AddNote(std::make_shared<DollarNoteData>(DollarNoteData{currency, num}));
  change.slots = true;
  commit(change, Keep::Now);
  return true;
}

// --- prizes, packs and boosters ------------------------------------------------------------

namespace {

// Adds one prize and returns the flag of the part it touched, leaving saving to the caller. A
// reward type without a case adds nothing and returns an empty change.
RecordChange Credit(PlayerData& record, const RewardData& prize) {
  switch (prize.rewardType) {
    case RewardType::ROBOT: record.robotNum += prize.rewardNum; return {.boosters = true};
    case RewardType::GOLD_TIME: record.goldNum += prize.rewardNum; return {.boosters = true};
    case RewardType::MONEY:
      // A float holds consecutive whole numbers exactly only up to 16,777,216, so a prize of
      // 16,777,217 is credited as 16,777,216.
      record.AddMoney(static_cast<float>(prize.rewardNum));
      return {.cash = true};
    case RewardType::RUBY: record.AddRuby(prize.rewardNum); return {.rubies = true};
  }
  return {};
}

}  // namespace

void RecordLedger::GrantPrize(const RewardData& prize) { GrantPrizes({prize}); }

// All prizes share one commit, hence one save and one call per listener: a ruby prize and a robot
// prize arrive together as rubies and boosters. An empty list still asks for a save but tells
// nobody.
void RecordLedger::GrantPrizes(const std::vector<RewardData>& prizes) {
  RecordChange change;
  for (const RewardData& prize : prizes) change |= Credit(record_, prize);
  commit(change, Keep::Now);
}

void RecordLedger::GrantBoosters(Booster booster, int count) {
  (booster == Booster::Robot ? record_.robotNum : record_.goldNum) += count;
  commit({.boosters = true}, Keep::Now);
}

void RecordLedger::UseBooster(Booster booster) {
  (booster == Booster::Robot ? record_.robotNum : record_.goldNum) -= 1;
  commit({.boosters = true}, Keep::Soon);
}

// --- days, spins, milestones, missions -----------------------------------------------------

void RecordLedger::ClaimDay() {
  record_.loginCount += 1;
  commit({.daily = true}, Keep::Now);
}

void RecordLedger::GiveDailySpin() {
  record_.spinFree = 1;
  commit({.daily = true}, Keep::Soon);
}

bool RecordLedger::UseFreeSpin() {
  if (record_.spinFree <= 0) return false;
  record_.spinFree -= 1;
  commit({.daily = true}, Keep::Now);
  return true;
}

// The milestone advances even when the currency is already owned or no first note is found; slots
// is flagged only when a note is really added.
void RecordLedger::ReachMilestone(DollarType unlock) {
  record_.currentMile += 1;
  RecordChange change{.milestone = true};
  if (!record_.IsOwnCurrency(unlock)) {
    const Configuration* config = Configuration::instance();
    if (const NoteData* first = config ? economy::FirstNote(*config, unlock) : nullptr) {
      record_.AddNote(std::make_shared<DollarNoteData>(DollarNoteData{unlock, first->num}));
      change.slots = true;
    }
  }
  commit(change, Keep::Now);
}

bool RecordLedger::GiveMissions(const std::vector<TaskMetaData>& missions,
                                std::int64_t firstLoginFileTime) {
  // A timeFirstLogin of 0 means not set. Either a set time or an existing task blocks the call, so
  // missions in progress are not replaced.
  if (record_.timeFirstLogin != 0 || !record_.listTasks.empty()) return false;
  record_.timeFirstLogin = firstLoginFileTime;
  for (const TaskMetaData& mission : missions) {
    // Each task is a fresh copy, so resetting its progress leaves the caller's list as it was.
    auto task = std::make_shared<TaskMetaData>(mission);
    task->level = 0;
    task->isCompleted = false;
    record_.listTasks.push_back(std::move(task));
  }
  commit({.missions = true}, Keep::Soon);
  return true;
}

void RecordLedger::StepMission(const SharedTask& task) {
  if (!task) return;
  // With a target of 5, level 4 becomes 5 and a further step stays at 5. The commit follows either
  // way.
  task->level = std::min(task->level + 1, task->targetLevel);
  commit({.missions = true}, Keep::Now);
}

void RecordLedger::ShowMissionLevel(const SharedTask& task, int level) {
  // An unchanged level returns early; without this, a caller that recomputes each frame would call
  // the listeners each frame.
  if (!task || task->level == level) return;
  task->level = level;
  // Derived from parts whose own change was kept: listeners hear of it, no save of its own.
  if (stepDepth_ > 0)
    stepChange_.missions = true;
  else
    tell({.missions = true});
}

void RecordLedger::CompleteMission(const SharedTask& task) {
  if (!task || task->isCompleted) return;
  task->isCompleted = true;
  commit({.missions = true}, Keep::Now);
}

// --- saving --------------------------------------------------------------------------------

void RecordLedger::commit(const RecordChange& change, Keep keep) {
  // Set before save(), which clears it again. With Keep::Soon it stays set, and that is what
  // Tick() looks for.
  changed_ = true;
  if (stepDepth_ > 0) {
    stepChange_ |= change;
    stepSaveNow_ |= keep == Keep::Now;
    return;
  }
  // Saving comes before telling, so a listener that calls another verb queues its save after this
  // one.
  if (keep == Keep::Now) save();
  if (change.Any()) tell(change);
}

void RecordLedger::endStep() {
  // With two nested steps, the inner end takes the depth from 2 to 1 and returns; the outer one
  // reaches 0 and sends everything.
  if (--stepDepth_ > 0) return;
  // Copied and cleared before saving and telling, because a listener may open a step of its own,
  // which would otherwise send these flags a second time.
  const RecordChange change = stepChange_;
  const bool saveNow = stepSaveNow_;
  stepChange_ = {};
  stepSaveNow_ = false;
  if (saveNow) save();
  if (change.Any()) tell(change);
}

void RecordLedger::save() {
  if (!loaded_) return;  // the empty record before the load must never reach the file
  const double now = playSeconds_();
  // The time of play in the log tells support (and the crash test) what a save holds.
  kx::log::Info(fmt::format("=== SaveRecord - saving at {:.2f} s of play", now));
  LoadSaveData::SaveLocalInBackground(record_);
  SaveSettings();
  // Cleared when the record is handed over, not when the write is done, so a later change marks it
  // anew.
  changed_ = false;
  lastSave_ = now;
  ++saves_;
}

// The empty change forces a save without calling listeners; inside a step it only asks for a save
// at the end.
void RecordLedger::SaveNow() { commit({}, Keep::Now); }

void RecordLedger::Tick() {
  // The interval runs from the last save, not from the change. After a save at 42 s, a change at
  // 43 s waits until 52 s, while one at 60 s is written on the next call.
  if (loaded_ && changed_ && playSeconds_() - lastSave_ >= kSaveIntervalSeconds) save();
}

// Writes whether or not anything changed, and leaves changed_ and lastSave_ alone, so a pending
// periodic save still follows.
void RecordLedger::SaveForFocusLoss() {
  if (loaded_) LoadSaveData::SavePlayerData(record_, /*needOnlineSave=*/true);
}

void RecordLedger::SaveSettings() {
  kx::storage::SettingsStore& settings = kx::storage::Settings();
  if (settings.HasUnflushedChanges()) settings.Flush();
}

// --- listeners -----------------------------------------------------------------------------

RecordLedger::ListenerId RecordLedger::Listen(Listener listener) {
  // Ids count up from 1 and are not reused, so an old id cannot remove a newer listener.
  const ListenerId id = nextId_++;
  listeners_.push_back({id, std::move(listener)});
  return id;
}

void RecordLedger::Unlisten(ListenerId id) {
  for (Entry& e : listeners_)
    if (e.id == id) e.removed = true;
  // Erasing during a tell() would shift the entries its loop is indexing and could destroy the
  // function now running, so the entry is only marked until then.
  if (telling_ == 0) std::erase_if(listeners_, [](const Entry& e) { return e.removed; });
}

void RecordLedger::tell(const RecordChange& change) {
  // By index, re-reading the size: a listener may add or remove listeners, or call verbs.
  ++telling_;
  // A listener added during the loop lands at the end and is therefore called with this same
  // change.
  for (std::size_t i = 0; i < listeners_.size(); ++i)
    if (!listeners_[i].removed) listeners_[i].listener(change);
  // Only the outermost call erases; a nested one takes telling_ from 2 to 1 and leaves the entries
  // in place for the loop still running.
  if (--telling_ == 0) std::erase_if(listeners_, [](const Entry& e) { return e.removed; });
}

}  // namespace Kestrix
