// LoadSaveData: moves the one player record between memory, the local save file and the cloud
// copy, and reads the authored login and spin tables.
//
// The save file is "PlayerData.txt" in the data folder: one compact JSON object, the record's
// fields in declaration order (player_data.h). Writes are atomic (a temporary file renamed over
// the old one), so a crash leaves the old or the new record, never a torn one.
//
// Loading (once per run, by the game manager's start sequence):
// - while logged in to the backend, the cloud copy wins when it parses; otherwise (or when it
//   does not parse) the local file is used. After a cloud load a missing or empty local file
//   gets the cloud record (a broken one is kept aside first), so the local saves that follow
//   have a file to write;
// - no file: a new record is created and written; an empty file: an error line and a new
//   record written over it;
// - a file that is not a player record is never overwritten unseen: it is kept aside as
//   "PlayerData.txt.bad-<UTC time>", logged at error level, and a new record is written;
// - every field is checked against its range (record_check.h); a value out of range is mended
//   with one error line naming the field, the file as it was is kept as
//   "PlayerData.txt.mended-<UTC time>" first, and the mended record is written;
// - a file that cannot be read for a reason other than its content (a permission, an I/O
//   error, a folder in its place) is never written over: an error line, a new record in
//   memory, and every local save of the run is refused (LocalSaveBlocked) until the next load.
// A new record has every number 0 except notePerSecsIdle = 2, and no currency yet; the game
// manager gives the new player the first note.
//
// Saving: the local save writes the file only when it exists (it exists from the first load
// on). Every write of the file goes through one background writer (background_writer.h), in
// order: SavePlayerData returns once its write is done, SaveLocalInBackground at once. The cloud
// save hands the JSON and the leaderboard score to the backend while logged in, and does not touch
// the local file then; when not logged in it is the local save.
//
// The cloud copy: reached through the CloudCopy the online services register (cloud_copy.h);
// "logged in" above means that one is registered and says so.
//
// Tables: the "login" and "spin" resources may write reward types by name; the names are
// replaced by their numbers before parsing. A missing or malformed table is logged at error
// level and read as an empty list.
//
// Main thread; every call is synchronous.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/game_tables.h"
#include "data/player_data.h"
#include "platform/device/clock.h"

namespace Kestrix {

class CloudCopy;

class LoadSaveData {
 public:
  LoadSaveData() = delete;

  // The cloud copy the loads and the cloud saves use from now on (nullptr: none). The caller
  // keeps it alive while it is registered.
  static void UseCloudCopy(CloudCopy* cloud);
  static CloudCopy* CurrentCloudCopy();

  // "<data folder>/PlayerData.txt".
  static std::filesystem::path filePlayerPath();

  // Never fails: the loaded record, or a new one (see above).
  static PlayerData LoadPlayerData();
  // needOnlineSave false: the local save; true: the cloud save (local when not logged in).
  static void SavePlayerData(const PlayerData& p, bool needOnlineSave);

  // The local save without waiting for the disk (the ledger's saves, record_ledger.h).
  static void SaveLocalInBackground(const PlayerData& p);
  // When the save file was last written before this run's load, by the device's clock (each
  // local save dates the file so): how long the player was away. Nothing for a new player or
  // a file with no time to read.
  static std::optional<kx::device::SystemTime> RecordSavedAt();
  // Blocks until every save asked for so far is on disk (the quit path).
  static void WaitForSaves();
  // Whether this run must not write the save file (it could not be read at load), and why.
  static bool LocalSaveBlocked();
  static const std::string& LocalSaveBlockReason();
  // ".mended-" followed by the current UTC time: the name the file as it was is kept under.
  static std::string MendedFileSuffix();

  static std::vector<LoginData> GetLoginData();
  static std::vector<SliceData> GetSpinData();

  // The text with "ROBOT", "GOLD_TIME", "MONEY", "RUBY" replaced by "1" to "4", in that order.
  static std::string ReplaceRewardNames(std::string text);
};

}  // namespace Kestrix
