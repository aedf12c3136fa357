// Rows of the two authored tables read through LoadSaveData: the seven-day login calendar
// ("login", assets/login.json) and the lucky-wheel slices ("spin", assets/spin.json).
#pragma once

#include <string>
#include <vector>

#include "data/game_records.h"
#include "platform/storage/json_record.h"

namespace Kestrix {

// One day of the login calendar.
struct LoginData {
  int day = 0;  // the number shown on the cell; 7 marks the big-gift cell
  std::vector<RewardData> listReward;
};
KX_JSON_RECORD(LoginData, day, listReward)

struct LoginDatabase {
  std::vector<LoginData> list;
};
KX_JSON_RECORD(LoginDatabase, list)

// One slice of the lucky wheel.
struct SliceData {
  int numVal = 0;                           // how many units the slice pays
  RewardType currency = RewardType::ROBOT;  // what it pays
  float probabilityFree = 0.0f;             // weight for a free spin (draws run from 1 to 100)
  float probabilityPremium = 0.0f;          // weight for a spin paid with a rewarded video
};
KX_JSON_RECORD(SliceData, numVal, currency, probabilityFree, probabilityPremium)

struct SliceDatabase {
  std::vector<SliceData> list;
};
KX_JSON_RECORD(SliceDatabase, list)

// The text with "ROBOT", "GOLD_TIME", "MONEY", "RUBY" replaced by "1" to "4", in that order
// (the tables may write reward types by name).
std::string ReplaceRewardNames(std::string text);

// Every broken rule of an authored table, one readable line each naming the row and field;
// empty when the table is sound. Login: seven days or more (the calendar shows seven cells),
// each day numbered from 1 with rewards of a known type and an amount above 0. Spin: at least
// one slice, each paying an amount above 0 of a known type, with weights from 0 to 100 and
// some weight in each column.
std::vector<std::string> ValidateLoginTable(const LoginDatabase& table);
std::vector<std::string> ValidateSpinTable(const SliceDatabase& table);

}  // namespace Kestrix
