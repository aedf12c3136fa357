// The save policy: when the player's record reaches the disk, so a crash costs seconds of
// play, never a session.
//
// For every feature that changes the record (KestrixManager::Instance().playerData):
//
//   player.AddMoney(-price);                   // 1. change the record ...
//   player.UpgradeSpeed(level + 1, speed);
//   Kestrix::save_policy::SaveRecordNow();     // 2. ... then save it
//
// - SaveRecordNow: the record changed in a way a player would hate to lose (a purchase, an
//   upgrade, a claim, a spin, a daily reward, a mission, a milestone, a gift box). Call it
//   right AFTER the change, never before: a save taken before the change and a crash after
//   it would pay a reward twice or lose a purchase. The write happens on the save worker, in
//   order with every other save, so the frame does not wait for the disk.
// - MarkRecordChanged: a small, frequent change (cash from a sorted note, a booster used).
//   The periodic save writes a changed record at least every kSaveIntervalSeconds of play.
// Settings with unflushed changes (the stored-settings store) are flushed with every save.
//
// Both calls do nothing before the start sequence has loaded the record (the first 2.5 s),
// and neither writes a save file that could not be read at start (LoadSaveData keeps it
// untouched). Focus loss, quit and the quit signals save through the game manager's focus
// handler; the quit path then waits for the writer (LoadSaveData::WaitForSaves).
//
// Main thread.
#pragma once

#include <cstdint>

namespace Kestrix {

class PlayerData;

namespace save_policy {

inline constexpr double kSaveIntervalSeconds = 10.0;

// The record changed in a way a player would hate to lose: saved now.
void SaveRecordNow();
// The record changed: the periodic save writes it within kSaveIntervalSeconds of play.
void MarkRecordChanged();

}  // namespace save_policy

// The game manager's half of the policy: remembers whether the record changed since its last
// save and when that was (running seconds of play).
class RecordSaver {
 public:
  void MarkChanged() { changed_ = true; }
  bool Changed() const { return changed_; }
  // Starts the clock of the periodic save (the record has just been loaded).
  void Begin(double now) {
    lastSave_ = now;
    changed_ = false;
  }
  // Saves now (in the background) and flushes the settings when they changed.
  void Save(const PlayerData& record, double now);
  // The periodic save: a changed record is saved once kSaveIntervalSeconds have passed.
  void Tick(const PlayerData& record, double now) {
    if (changed_ && now - lastSave_ >= save_policy::kSaveIntervalSeconds) Save(record, now);
  }
  std::uint64_t SaveCount() const { return saves_; }

 private:
  bool changed_ = false;
  double lastSave_ = 0.0;
  std::uint64_t saves_ = 0;
};

}  // namespace Kestrix
