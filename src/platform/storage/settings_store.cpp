#include "platform/storage/settings_store.h"

#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "platform/context/game_context.h"
#include "platform/log/log.h"
#include "platform/storage/background_writer.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "platform/storage/json_record.h"

namespace kx::storage {
namespace {

namespace fs = std::filesystem;

// The file's shape: {"version":1,"values":{"key":value,...}}. A value's JSON kind gives its
// type back: a whole number is an int, a number written with a point or an exponent a float,
// text a string. nlohmann writes every double with a point, so the kinds survive a round trip.
constexpr int kFormatVersion = 1;

using Values = std::map<std::string, std::variant<int, float, std::string>, std::less<>>;

// The values of a settings text, or the reason it cannot be used.
struct ParseResult {
  std::optional<Values> values;
  std::string problem;
};

ParseResult ParseSettings(const std::string& text) {
  nlohmann::json document = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return {std::nullopt, "not JSON"};
  if (!document.is_object()) return {std::nullopt, "not a JSON object"};
  auto version = document.find("version");
  if (version == document.end() || !version->is_number_integer())
    return {std::nullopt, "no format version"};
  if (*version != kFormatVersion)
    return {std::nullopt, "unknown format version " + version->dump()};
  auto entries = document.find("values");
  if (entries == document.end() || !entries->is_object()) return {std::nullopt, "no values"};

  Values values;
  for (const auto& [key, value] : entries->items()) {
    if (value.is_number_unsigned()) {
      const auto number = value.get<std::uint64_t>();
      if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
        return {std::nullopt, "value of \"" + key + "\" is out of range"};
      values.emplace(key, static_cast<int>(number));
    } else if (value.is_number_integer()) {
      const auto number = value.get<std::int64_t>();
      if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return {std::nullopt, "value of \"" + key + "\" is out of range"};
      values.emplace(key, static_cast<int>(number));
    } else if (value.is_number_float()) {
      const double number = value.get<double>();
      // Checked before the conversion: a double past the float range has no float to become.
      // 3.4028235e38 is the shortest text of the largest float, which it reads back as.
      if (!(std::fabs(number) <= 3.4028235e38))
        return {std::nullopt, "value of \"" + key + "\" is out of range"};
      values.emplace(key, static_cast<float>(number));
    } else if (value.is_string()) {
      values.emplace(key, value.get<std::string>());
    } else {
      return {std::nullopt, "value of \"" + key + "\" is not an int, float or string"};
    }
  }
  return {std::move(values), {}};
}

std::string WriteSettings(const Values& values) {
  nlohmann::json entries = nlohmann::json::object();
  for (const auto& [key, value] : values) {
    if (const int* number = std::get_if<int>(&value))
      entries[key] = *number;
    else if (const float* real = std::get_if<float>(&value))
      entries[key] = json::ShortestFloat(*real);
    else
      entries[key] = std::get<std::string>(value);
  }
  nlohmann::json document;
  document["version"] = kFormatVersion;
  document["values"] = std::move(entries);
  // Replacing bytes that are not UTF-8 beats throwing out of Flush; the game stores ASCII.
  return document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// The game's store (game_context.h), opened by ReopenSettings.
struct RunSettings {
  std::unique_ptr<SettingsStore> store;
};

std::unique_ptr<SettingsStore>& RunStore() { return context::Current().Get<RunSettings>().store; }

}  // namespace

SettingsStore::SettingsStore(fs::path file) { Open(std::move(file)); }

bool SettingsStore::ReadText(const std::string& text, std::string* problem) {
  ParseResult parsed = ParseSettings(text);
  if (!parsed.values) {
    if (problem) *problem = parsed.problem;
    return false;
  }
  values_ = std::move(*parsed.values);
  return true;
}

std::string SettingsStore::Text() const { return WriteSettings(values_); }

void SettingsStore::Open(fs::path file) {
  if (writer_) writer_->Drain();  // the file read below is the last one queued
  file_ = std::move(file);
  values_.clear();
  changed_ = false;

  RemoveLeftoverTemporaries(file_);
  // A journal that could not write this file holds its newest content.
  std::optional<std::string> journaled;
  BackgroundWriter& writer = writer_ ? *writer_ : PlayerFilesWriter();
  for (FileContent& unwritten : writer.Settle(file_.parent_path() / std::string(kJournalName)))
    if (unwritten.file == file_) journaled = std::move(unwritten.contents);
  if (journaled) {
    ParseResult parsed = ParseSettings(*journaled);
    if (parsed.values) {
      values_ = std::move(*parsed.values);
      return;
    }
  }
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(file_, ec))) return;  // a first run: nothing stored yet

  const std::optional<std::string> text = ReadWholeFile(file_);
  ParseResult parsed = text ? ParseSettings(*text) : ParseResult{std::nullopt, "unreadable"};
  if (parsed.values) {
    values_ = std::move(*parsed.values);
    return;
  }
  // Never overwrite what we cannot read: the player may want it back.
  const std::optional<fs::path> aside = KeepAside(file_, BadFileSuffix());
  log::Error("Settings file " + file_.string() + " cannot be used (" + parsed.problem + "); " +
             (aside ? "kept aside as " + aside->string() : std::string("could not keep it aside")) +
             "; starting with no settings");
}

int SettingsStore::GetInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const int* value = std::get_if<int>(&it->second);
  return value ? *value : fallback;
}

float SettingsStore::GetFloat(std::string_view key, float fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const float* value = std::get_if<float>(&it->second);
  return value ? *value : fallback;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string(fallback);
}

void SettingsStore::SetInt(std::string_view key, int value) {
  changed_ = true;
  values_.insert_or_assign(std::string(key), value);
}

void SettingsStore::SetFloat(std::string_view key, float value) {
  if (!std::isfinite(value)) {
    // JSON has no infinity or NaN: storing one would make the whole file unreadable.
    log::Error("Settings: \"" + std::string(key) + "\" not stored: the value is not finite");
    return;
  }
  changed_ = true;
  values_.insert_or_assign(std::string(key), value);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
  changed_ = true;
  values_.insert_or_assign(std::string(key), std::string(value));
}

bool SettingsStore::HasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void SettingsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  changed_ = true;
}

void SettingsStore::DeleteAll() {
  values_.clear();
  changed_ = true;
}

bool SettingsStore::Flush() {
  if (file_.empty()) return true;  // an in-memory store has nowhere to go
  if (writer_) {
    writer_->Submit(file_, WriteSettings(values_));
    changed_ = false;
    return true;
  }
  std::string error;
  if (WriteFileAtomically(file_, WriteSettings(values_), &error)) {
    changed_ = false;
    return true;
  }
  log::Error("Cannot save the settings: " + error);
  return false;
}

bool SettingsStore::FlushAndWait() {
  if (!writer_ || file_.empty()) return Flush();
  const auto ticket = writer_->Submit(file_, WriteSettings(values_));
  changed_ = false;
  if (writer_->Wait(file_, ticket)) return true;
  changed_ = true;  // still to be written
  return false;
}

std::optional<FileContent> SettingsStore::TakeUnflushed() {
  if (file_.empty() || !changed_) return std::nullopt;
  changed_ = false;
  return FileContent{file_, WriteSettings(values_), std::nullopt};
}

namespace {

// The run's store, writing through the player files' writer (made first, so it outlives the
// store).
void MakeRunStore(std::unique_ptr<SettingsStore>& store) {
  BackgroundWriter& writer = PlayerFilesWriter();
  store = std::make_unique<SettingsStore>();
  store->WriteThrough(&writer);
  store->Open(DataFolder() / "settings.json");
}

}  // namespace

SettingsStore& Settings() {
  std::unique_ptr<SettingsStore>& store = RunStore();
  if (!store) MakeRunStore(store);
  return *store;
}

void ReopenSettings() {
  std::unique_ptr<SettingsStore>& store = RunStore();
  if (!store)
    MakeRunStore(store);
  else
    store->Open(DataFolder() / "settings.json");
}

}  // namespace kx::storage
