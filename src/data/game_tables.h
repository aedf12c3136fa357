// Rows of the two authored tables read through LoadSaveData: the seven-day login calendar
// ("login", assets/login.json) and the lucky-wheel slices ("spin", assets/spin.json).
#pragma once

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
  int numVal = 0;                        // how many units the slice pays
  RewardType currency = RewardType::ROBOT;  // what it pays
  float probabilityFree = 0.0f;          // weight for a free spin (draws run from 1 to 100)
  float probabilityPremium = 0.0f;       // weight for a spin paid with a rewarded video
};
KX_JSON_RECORD(SliceData, numVal, currency, probabilityFree, probabilityPremium)

struct SliceDatabase {
  std::vector<SliceData> list;
};
KX_JSON_RECORD(SliceDatabase, list)

}  // namespace Kestrix
