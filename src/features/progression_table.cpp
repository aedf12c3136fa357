/*
 * Loads the authored progression data in three steps: read the text, swap reward names for what
 * the parser expects, then drop unusable missions. Any failure is logged and yields an empty
 * table, so callers need no error path.
 */
#include "features/progression_table.h"

#include <algorithm>

#include <fmt/format.h>

#include "data/load_save_data.h"
#include "platform/log/log.h"
#include "platform/storage/folders.h"

namespace Kestrix {

ProgressionTable ReadProgressionTable() {
  ProgressionTable table;
  const std::optional<std::string> text = kx::storage::ReadTextResource("progression");
  if (!text) {
    kx::log::Error("Table progression.json is missing from " +
                   kx::storage::AssetsFolder().string());
    return table;
  }
  try {
    const auto json = nlohmann::ordered_json::parse(LoadSaveData::ReplaceRewardNames(*text));
    from_json(json, table);
  } catch (const nlohmann::json::exception& e) {
    kx::log::Error(fmt::format("Table progression.json does not parse: {}", e.what()));
    // A fresh table, since from_json may have filled part of the other one before it threw.
    return {};
  }
  auto bad = [](const TaskMetaData& task) {
    // MissionTracker::Advance completes a mission only when its target is above 0, so one with a
    // target of 0 could never be finished.
    const bool broken = task.day < 0 || task.day > 2 || task.targetLevel <= 0;
    if (broken)
      kx::log::Error("progression.json: mission " + task.itemName + " has no valid day or target");
    return broken;
  };
  table.missions.erase(std::remove_if(table.missions.begin(), table.missions.end(), bad),
                       table.missions.end());
  return table;
}

}  // namespace Kestrix
