// The authored "progression" table (assets/progression.json): what each online-time target
// pays, the three days of missions a new player is given, and what withdrawing pays once
// every mission is done. Reward types may be written by name, as in the login table.
//
// Missions are TaskMetaData records as the save file holds them: `type` a TaskTypeData
// number, `day` 0 to 2, `targetLevel` above 0, `img` a picture name.
#pragma once

#include <vector>

#include "data/game_records.h"
#include "platform/storage/json_record.h"

namespace Kestrix {

struct ProgressionTable {
  std::vector<std::vector<RewardData>> onlineRewards;  // one list per online-time target
  std::vector<TaskMetaData> missions;
  std::vector<RewardData> missionReward;  // paid once, on withdrawing
};
KX_JSON_RECORD(ProgressionTable, onlineRewards, missions, missionReward)

// The table, read fresh; a missing or broken table is logged at error level and read empty.
// Missions with a day outside 0..2 or a target of 0 or less are dropped with an error line.
ProgressionTable ReadProgressionTable();

}  // namespace Kestrix
