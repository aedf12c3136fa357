#include "data/load_save_data.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <optional>
#include <string_view>
#include <system_error>

#include "data/cloud_copy.h"
#include "data/configuration.h"
#include "data/record_check.h"
#include "platform/context/game_context.h"
#include "platform/device/clock.h"
#include "platform/log/log.h"
#include "platform/storage/background_writer.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "platform/storage/json_record.h"
#include "platform/storage/settings_store.h"

namespace Kestrix {
namespace {

namespace fs = std::filesystem;

// The record module's state of one game (game_context.h).
struct RecordFiles {
  CloudCopy* cloud = nullptr;  // the cloud copy serving the run, or nullptr (the local file only)
  // Why the local file must not be written this run (it could not be read at load), or empty.
  std::string saveBlock;
  bool blockReported = false;
  std::optional<kx::device::SystemTime> savedAtLoad;
};

RecordFiles& Files() { return kx::context::Current().Get<RecordFiles>(); }

CloudCopy*& Cloud() { return Files().cloud; }

bool LoggedIn() { return Cloud() && Cloud()->CloudLoggedIn(); }

PlayerData NewRecord() {
  PlayerData record;
  record.notePerSecsIdle = 2.0f;
  return record;
}

bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isspace(c) != 0; });
}

bool FileExists(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

// The leaderboard takes the whole part of the lifetime cash; amounts past the 32-bit range
// are held at its ends rather than wrapped.
int ScoreOf(float totalMoney) {
  if (std::isnan(totalMoney)) return 0;
  if (totalMoney >= 2147483648.0f) return INT_MAX;
  if (totalMoney <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(totalMoney);
}

std::string& LocalSaveBlock() { return Files().saveBlock; }
bool& BlockReported() { return Files().blockReported; }
std::optional<kx::device::SystemTime>& RecordSavedAtLoad() { return Files().savedAtLoad; }

// Every write of the save file goes through the player files' writer, so a save asked for
// later never lands before one asked for earlier, nor after a settings flush asked for later.
kx::storage::BackgroundWriter& Writer() { return kx::storage::PlayerFilesWriter(); }

fs::path Journal() {
  return LoadSaveData::filePlayerPath().parent_path() / std::string(kx::storage::kJournalName);
}

void SaveLocal(const PlayerData& p, bool wait = true) {
  kx::log::Trace("=== SavePlayerData - saveLocalData");
  const fs::path path = LoadSaveData::filePlayerPath();
  if (!LocalSaveBlock().empty()) {
    if (!BlockReported())
      kx::log::Error(
          fmt::format("=== SavePlayerData - not saved: {} could not be read ({}) and "
                      "is left as it is",
                      path.string(), LocalSaveBlock()));
    BlockReported() = true;
    return;
  }
  if (kx::storage::ProbeFile(path) != kx::storage::PathState::File) return;
  // Dated by the device's clock: the file's time is when the player last played, in the clock
  // the game reads (a run started elsewhere in the calendar included).
  kx::storage::FileContent record{path, kx::json::WriteRecord(p), kx::device::UtcNow()};
  // What the settings hold beside the record (the marks of a day claimed, a withdrawal, a
  // purchase granted) is written in one step with it: a crash can keep both or neither, never
  // a payment without its mark (paid again) nor a mark without its payment (lost).
  std::optional<kx::storage::FileContent> settings;
  kx::storage::SettingsStore& store = kx::storage::Settings();
  if (store.File().parent_path() == path.parent_path()) settings = store.TakeUnflushed();
  const auto ticket =
      settings ? Writer().SubmitTogether(Journal(), {std::move(record), std::move(*settings)})
               : Writer().Submit(path, std::move(record.contents), record.modified);
  if (wait) Writer().Wait(path, ticket);
}

void BlockLocalSaves(std::string reason) {
  LocalSaveBlock() = std::move(reason);
  BlockReported() = false;
}

void SaveCloud(const PlayerData& p) {
  kx::log::Trace("=== SavePlayerData - savePlayfab");
  if (!LoggedIn()) {
    SaveLocal(p);
    return;
  }
  // The local file takes the record whenever the cloud cannot: nothing is lost to the network.
  Cloud()->UploadRecord(kx::json::WriteRecord(p), ScoreOf(p.totalMoney), [p] { SaveLocal(p); });
}

// Creates the save file empty (the local save only writes a file that exists).
void CreateEmptyFile(const fs::path& path) {
  std::string error;
  if (!kx::storage::WriteFileAtomically(path, "", &error))
    kx::log::Error(fmt::format("=== LoadPlayerData - cannot create {}: {}", path.string(), error));
}

// Moves a save file that is not a player record out of the way, with an error line ending in
// `outcome`. False when it cannot be moved; it then stays where it is, untouched.
bool KeepBrokenFileAside(const fs::path& path, std::string_view outcome) {
  const auto keptAs = kx::storage::KeepAside(path, kx::storage::BadFileSuffix());
  if (!keptAs) {
    kx::log::Error(fmt::format(
        "=== LoadPlayerData - {} is not a player record and cannot be moved aside{} (the file "
        "is left as it is)",
        path.string(), outcome));
    return false;
  }
  kx::log::Error(fmt::format("=== LoadPlayerData - {} is not a player record; kept aside as {}{}",
                             path.string(), keptAs->filename().string(), outcome));
  return true;
}

PlayerData NewRecordSaved() {
  PlayerData record = NewRecord();
  SaveLocal(record);
  return record;
}

// A hostile file can hold a million bad entries: the log names the first few and counts the
// rest in one line.
constexpr std::size_t kMendLinesShown = 20;

void LogMended(const std::vector<std::string>& lines) {
  for (std::size_t i = 0; i < lines.size() && i < kMendLinesShown; ++i) kx::log::Error(lines[i]);
  if (lines.size() > kMendLinesShown)
    kx::log::Error(fmt::format("=== LoadPlayerData - {} more values mended (not listed)",
                               lines.size() - kMendLinesShown));
}

PlayerData LoadLocal() {
  const fs::path path = LoadSaveData::filePlayerPath();
  std::string why;
  kx::storage::PathState state = kx::storage::ProbeFile(path, &why);
  if (state == kx::storage::PathState::Missing) {
    CreateEmptyFile(path);
    SaveLocal(NewRecord());
    state = kx::storage::ProbeFile(path, &why);
  }

  const std::optional<std::string> text =
      state == kx::storage::PathState::File ? kx::storage::ReadWholeFile(path) : std::nullopt;
  if (!text) {
    // Never written over: a file we cannot read may still hold the player's progress.
    if (why.empty()) why = "read error";
    BlockLocalSaves(why);
    kx::log::Error(
        fmt::format("=== LoadPlayerData - cannot read {} ({}); it is left as it is "
                    "and this game is not saved over it --> NEW PLAYER",
                    path.string(), why));
    return NewRecord();
  }
  if (IsBlank(*text)) {
    kx::log::Error("Cannot found data player --> NEW PLAYER");
    return NewRecordSaved();
  }
  RecordReading reading = ReadPlayerRecord(*text, Configuration::IfLoaded());
  if (reading.record) {
    kx::log::Info("Load player data successfull!!! " + *text);
    if (!reading.mended.empty()) {
      LogMended(reading.mended);
      // The original first, then the mended record over it.
      const auto keptAs = kx::storage::KeepCopyAside(path, *text, LoadSaveData::MendedFileSuffix());
      if (!keptAs) {
        BlockLocalSaves("its original could not be kept aside before mending");
        return std::move(*reading.record);
      }
      kx::log::Info(fmt::format("=== LoadPlayerData - the file as it was is kept as {}",
                                keptAs->filename().string()));
      SaveLocal(*reading.record);
    }
    return std::move(*reading.record);
  }

  if (!KeepBrokenFileAside(path, " --> NEW PLAYER")) return NewRecord();
  CreateEmptyFile(path);
  return NewRecordSaved();
}

// After a cloud load the local file must still take the local saves that follow (they only
// write a file that exists) without losing a broken file unseen: a missing or empty file gets
// the cloud record, a broken one is kept aside first; a good one stays until the next save.
void MirrorCloudRecordLocally(const PlayerData& record) {
  const fs::path path = LoadSaveData::filePlayerPath();
  if (FileExists(path)) {
    const std::optional<std::string> text = kx::storage::ReadWholeFile(path);
    if (!text) return;  // unreadable: left as it is
    if (!IsBlank(*text)) {
      if (kx::json::ParseRecord<PlayerData>(*text)) return;
      if (!KeepBrokenFileAside(path, "")) return;
    }
  }
  kx::log::Info("=== LoadPlayerData - writing the cloud copy to " + path.string());
  std::string error;
  if (!kx::storage::WriteFileAtomically(path, kx::json::WriteRecord(record), &error))
    kx::log::Error(fmt::format("=== LoadPlayerData - cannot write {}: {}", path.string(), error));
}

template <typename Table>
std::optional<Table> ReadTable(std::string_view name) {
  const std::optional<std::string> text = kx::storage::ReadTextResource(name);
  if (!text) {
    kx::log::Error(fmt::format("Table {}.json is missing from {}", name,
                               kx::storage::AssetsFolder().string()));
    return std::nullopt;
  }
  try {
    const auto json = nlohmann::ordered_json::parse(LoadSaveData::ReplaceRewardNames(*text));
    Table table;
    from_json(json, table);
    return table;
  } catch (const nlohmann::json::exception& e) {
    kx::log::Error(
        fmt::format("Table {}.json does not parse (after reward names become "
                    "numbers): {}",
                    name, e.what()));
    return std::nullopt;
  }
}

// Tells the cloud copy what the loaded record has seen of it.
void NoteRecordLoaded() {
  if (CloudCopy* cloud = Cloud()) cloud->NoteRecordLoaded();
}

}  // namespace

fs::path LoadSaveData::filePlayerPath() { return kx::storage::DataFolder() / "PlayerData.txt"; }

PlayerData LoadSaveData::LoadPlayerData() {
  // Whichever way the record is found, the backend client hears of it once it is.
  struct NoteWhenLoaded {
    ~NoteWhenLoaded() { NoteRecordLoaded(); }
  } noteWhenLoaded;
  // The loads below read and write the file directly: pending writes and a step a stop
  // interrupted land first.
  Writer().Settle(Journal());
  RecordSavedAtLoad() = kx::storage::ModificationTime(filePlayerPath());
  BlockLocalSaves({});
  kx::storage::RemoveLeftoverTemporaries(filePlayerPath());
  if (LoggedIn()) {
    const std::string cloud = Cloud()->CloudRecord();
    kx::log::Info("=== LoadPlayerData - loadPlayfabData json=" + cloud);
    RecordReading reading = ReadPlayerRecord(cloud, Configuration::IfLoaded());
    if (reading.record) {
      LogMended(reading.mended);
      MirrorCloudRecordLocally(*reading.record);
      return std::move(*reading.record);
    }
    if (!IsBlank(cloud))
      kx::log::Error(
          "=== LoadPlayerData - the cloud copy is not a player record; loading the local file");
  }
  return LoadLocal();
}

void LoadSaveData::UseCloudCopy(CloudCopy* cloud) { Cloud() = cloud; }

CloudCopy* LoadSaveData::CurrentCloudCopy() { return Cloud(); }

std::optional<kx::device::SystemTime> LoadSaveData::RecordSavedAt() { return RecordSavedAtLoad(); }

bool LoadSaveData::LocalSaveBlocked() { return !LocalSaveBlock().empty(); }

const std::string& LoadSaveData::LocalSaveBlockReason() { return LocalSaveBlock(); }

void LoadSaveData::SaveLocalInBackground(const PlayerData& p) { SaveLocal(p, /*wait=*/false); }

void LoadSaveData::WaitForSaves() { Writer().Drain(); }

std::string LoadSaveData::MendedFileSuffix() {
  std::string suffix = kx::storage::BadFileSuffix();  // ".bad-<UTC time>"
  return ".mended" + suffix.substr(4);
}

void LoadSaveData::SavePlayerData(const PlayerData& p, bool needOnlineSave) {
  if (needOnlineSave)
    SaveCloud(p);
  else
    SaveLocal(p);
}

std::vector<LoginData> LoadSaveData::GetLoginData() {
  std::optional<LoginDatabase> table = ReadTable<LoginDatabase>("login");
  return table ? std::move(table->list) : std::vector<LoginData>{};
}

std::vector<SliceData> LoadSaveData::GetSpinData() {
  std::optional<SliceDatabase> table = ReadTable<SliceDatabase>("spin");
  return table ? std::move(table->list) : std::vector<SliceData>{};
}

std::string LoadSaveData::ReplaceRewardNames(std::string text) {
  return Kestrix::ReplaceRewardNames(std::move(text));
}

}  // namespace Kestrix
