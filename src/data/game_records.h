// The small records that travel inside the player record, the balance tables and the reward
// dialogs: currencies and notes, rewards, missions and the unused bonus record.
//
// All are plain aggregates with the JSON shape of the save file (field names are keys, in
// declaration order; enumerations are written as their numbers). Records that the game shares
// by reference (an owned note kind, a mission) are held through std::shared_ptr; the JSON of a
// shared entry is the plain object it points at.
#pragma once

#include <memory>
#include <string>

#include "platform/storage/json_record.h"

namespace Kestrix {

// The six currencies of the floor. Values are the numbers written in saved files and tables.
enum class DollarType : int { USD = 1, JPY = 2, EUR = 3, GBP = 4, PHP = 5, KRW = 6 };

// Every currency in unlock order of the enumeration.
inline constexpr DollarType kAllDollarTypes[] = {DollarType::USD, DollarType::JPY, DollarType::EUR,
                                                 DollarType::GBP, DollarType::PHP, DollarType::KRW};

// The identifier of a currency as analytics and logs write it ("USD"); a value outside the
// enumeration is written as its number.
std::string DollarTypeName(DollarType currency);

// One kind of note: a currency and a denomination (the number printed on the note).
struct DollarNoteData {
  DollarType currency = DollarType::USD;
  int num = 0;
};
KX_JSON_RECORD(DollarNoteData, currency, num)

// What a gift box, a login day, a wheel slice or the reward dialog pays.
enum class RewardType : int { ROBOT = 1, GOLD_TIME = 2, MONEY = 3, RUBY = 4 };

// "ROBOT", "GOLD_TIME", "MONEY", "RUBY"; any other value as its number.
std::string RewardTypeName(RewardType type);

struct RewardData {
  int rewardNum = 0;  // how many (boosters, cash or rubies)
  RewardType rewardType = RewardType::ROBOT;
};
KX_JSON_RECORD(RewardData, rewardNum, rewardType)

enum class TaskTypeData : int {
  WALLET_LEVEL = 0,
  UNLOCK_CURRENCY = 1,
  USE_BOOSTER_ROBOT = 2,
  USE_BOOSTER_GOLDTIME = 3,
  SPIN_TIMES = 4,
  UPGRADE_USD_SLOT = 5,
  UNLOCK_CITY = 6,
  STAY_LEADERBOARD = 7,
};

// One mission of the three-day mission screen.
struct TaskMetaData {
  TaskTypeData type = TaskTypeData::WALLET_LEVEL;
  int day = 0;  // the mission day the task belongs to
  std::string itemName;
  int targetLevel = 0;
  int level = 0;        // progress towards targetLevel
  std::string content;  // the task text
  bool isCompleted = false;
  // The task's picture, by name (for example "task_wallet"); the screen that shows the task
  // resolves it. Saved as the plain name, so a loaded task finds its picture again.
  std::string img;
};
KX_JSON_RECORD(TaskMetaData, type, day, itemName, targetLevel, level, content, isCompleted, img)

enum class BonusType : int { PER_SEC = 0, PER_TAP = 1 };

// Only the argument type of the spin dialog's cancel callback; carries nothing in play.
struct BonusData {
  int id = 0;
  BonusType type = BonusType::PER_SEC;
  float amount = 0.0f;
  float timeRemaining = 0.0f;  // seconds
};
KX_JSON_RECORD(BonusData, id, type, amount, timeRemaining)

// JSON of a shared entry: the object it points at (null for an empty pointer). Reading always
// makes a fresh object; null or a non-object is a broken file (nlohmann::json::exception).
template <typename BasicJsonType, typename T>
void to_json(BasicJsonType& j, const std::shared_ptr<T>& entry) {
  if (entry)
    to_json(j, *entry);
  else
    j = nullptr;
}

template <typename BasicJsonType, typename T>
void from_json(const BasicJsonType& j, std::shared_ptr<T>& entry) {
  auto fresh = std::make_shared<T>();
  from_json(j, *fresh);
  entry = std::move(fresh);
}

}  // namespace Kestrix
