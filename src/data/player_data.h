// PlayerData: the whole persistent state of one player.
//
// One live record, owned by the game manager; every feature reads it there, and only its
// ledger (record_ledger.h) changes it.
// Its field names are the keys of the save file and of the cloud copy, in this order, so they
// are fixed. LoadSaveData (load_save_data.h) reads and writes it.
//
// Sharing: the entries of listOwn and listTasks are shared objects. An added DollarNoteData
// becomes the list entry itself, so a slot or the wallet holding that pointer sees later
// denomination upgrades; the wallet may also keep a pointer to listOwn itself (it spawns from
// the current owned kinds) for as long as the record lives. The JSON holds plain objects.
//
// A record made by its constructor has every number 0 and both lists empty; the loader sets
// notePerSecsIdle to 2 for a new player and the game manager gives the first note.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "data/game_records.h"
#include "platform/storage/json_record.h"

namespace Kestrix {

using OwnedNote = std::shared_ptr<DollarNoteData>;
using SharedTask = std::shared_ptr<TaskMetaData>;

class PlayerData {
 public:
  float totalMoney = 0.0f;       // lifetime cash; only grows; the leaderboard score
  float currentMoney = 0.0f;     // spendable cash
  float notePerSecsIdle = 0.0f;  // wallet speed, notes per second (copy of the level's speed)
  int speedIdx = 0;              // wallet level, index into Configuration::listWallet
  // Owned currencies in the order gained, each with its slot's current denomination; at most
  // one entry per currency.
  std::vector<OwnedNote> listOwn;
  int robotNum = 0;     // robot-hand boosters in stock
  int goldNum = 0;      // gold-time boosters in stock
  int currentMile = 0;  // index of the next milestone in Configuration::listMileStone
  int currentRuby = 0;  // rubies
  int loginCount = 0;   // daily-login rewards collected so far
  // A file time (100-ns ticks since 1601-01-01 UTC) read by the missions; only a loaded record
  // carries a value other than 0.
  std::int64_t timeFirstLogin = 0;
  int spinFree = 0;                   // free spins on the lucky wheel
  std::vector<SharedTask> listTasks;  // the player's missions

  // Adds earnings (num > 0 also raises totalMoney) or spends (num < 0 lowers only currentMoney,
  // also below zero; callers check the balance first). Cash saturates at the largest float
  // instead of becoming infinite (which no file could hold).
  void AddMoney(float num);
  // cash + amount, held at the float range's ends instead of overflowing to infinity.
  static float SaturatedSum(float cash, float amount);
  // Adds rubies, or spends them with a negative amount; held in the int range, no other bound.
  void AddRuby(int num);
  void UpgradeSpeed(int level, float speed);

  bool IsOwnCurrency(DollarType currency) const;
  // The owned denomination of `currency`, 0 when not owned.
  int GetCurrencyBaseValue(DollarType currency) const;
  // The owned entry of `currency`, or nullptr.
  OwnedNote GetCurrency(DollarType currency) const;
  // A slot upgrade when the currency is owned (only the entry's num changes, it keeps its
  // place); otherwise a currency unlock: `note` itself is appended.
  void AddNote(const OwnedNote& note);

  // Whether every mission is completed; true for an empty list.
  bool CheckIfAllTaskDone() const;
  // The missions of `day`, in list order (the shared entries, not copies).
  std::vector<SharedTask> GetListTaskDay(int day) const;
};
KX_JSON_RECORD(PlayerData, totalMoney, currentMoney, notePerSecsIdle, speedIdx, listOwn, robotNum,
               goldNum, currentMile, currentRuby, loginCount, timeFirstLogin, spinFree, listTasks)

}  // namespace Kestrix
