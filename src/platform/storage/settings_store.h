// The stored-settings store: int, float and string values by key.
//
// Kept as one JSON file ("settings.json") in the data folder, with a format version. Values
// change in memory and reach the disk on Flush (atomically). A file that cannot be parsed is
// kept aside under a new name, logged at error level, and the store starts empty.
//
// The game reaches the one store of the run through Settings(); tests may open their own.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace kx::storage {

class SettingsStore {
 public:
  SettingsStore() = default;  // in memory only until Open
  // Reads `file` (if it exists) and remembers it as the place Flush writes to.
  explicit SettingsStore(std::filesystem::path file);

  void Open(std::filesystem::path file);

  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  void SetInt(std::string_view key, int value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes the values to the file atomically; false (and an error line) on failure.
  bool Flush();

  const std::filesystem::path& File() const { return file_; }

 private:
  using Value = std::variant<int, float, std::string>;
  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> values_;
};

// The store of this run, opened on "<data folder>/settings.json" on first use.
SettingsStore& Settings();
// Re-opens the run's store on the current data folder (after SetDataFolder).
void ReopenSettings();

}  // namespace kx::storage
