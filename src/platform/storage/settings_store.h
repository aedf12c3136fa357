// The stored-settings store: int, float and string values by key.
//
// Kept as one JSON file ("settings.json") in the data folder, with a format version. Values
// change in memory and reach the disk on Flush (atomically). A file that cannot be parsed is
// kept aside under a new name, logged at error level, and the store starts empty.
//
// Open first lets pending writes land and settles the journal beside the file (kJournalName,
// background_writer.h), so it reads the newest content, the journal's when the file itself
// could not take it.
//
// The file: {"version":1,"values":{"BGM":1,"volume":0.5,"Daily":"46378.5"}}. A value keeps its
// type: an int is a whole number, a float is written with a point or an exponent, a string is
// text. Any other shape (another version, a null, an out-of-range number) makes the whole file
// unusable, so it is kept aside rather than half read.
//
// Reading a key with the Get of another type (GetInt on a string) answers the fallback.
//
// The game reaches the one store of the run through Settings(); tests may open their own. The
// run's store writes through the player files' writer (background_writer.h): its Flush queues
// the file and returns at once, after every save of the record asked for before it, and Open
// first waits for what is queued.
// Main thread only.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "platform/storage/background_writer.h"

namespace kx::storage {

class SettingsStore {
 public:
  SettingsStore() = default;  // in memory only until Open
  // Reads `file` (if it exists) and remembers it as the place Flush writes to.
  explicit SettingsStore(std::filesystem::path file);

  // Forgets the values in memory (unflushed changes too) and reads `file` instead.
  void Open(std::filesystem::path file);

  int GetInt(std::string_view key, int fallback = 0) const;
  float GetFloat(std::string_view key, float fallback = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  void SetInt(std::string_view key, int value);
  // A float that is not finite is not stored (JSON cannot hold it): an error line instead.
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes the values to the file atomically; false (and an error line) on failure. A store
  // that was never opened has no file: Flush does nothing and answers true. A store writing
  // through a writer queues the file there and answers true at once (the writer logs a
  // failure). FlushAndWait waits for the disk either way and answers whether the write
  // succeeded (the quit path, tests).
  bool Flush();
  bool FlushAndWait();
  // Flushes through `writer` from now on (nullptr: write at once again). The writer must
  // outlive the store's use of it.
  void WriteThrough(BackgroundWriter* writer) { writer_ = writer; }
  // The file and its text when a value changed since the last flush, counted as flushed:
  // for a caller that writes the file itself together with another (the record's save).
  std::optional<FileContent> TakeUnflushed();

  const std::filesystem::path& File() const { return file_; }
  // Whether a value changed since the last Open or successful Flush.
  bool HasUnflushedChanges() const { return changed_; }

  // The file's text for the values in memory, and the reverse: replaces the values by those
  // of `text` (false, the values untouched and `problem` filled, when it cannot be used).
  std::string Text() const;
  bool ReadText(const std::string& text, std::string* problem = nullptr);

 private:
  using Value = std::variant<int, float, std::string>;
  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> values_;
  bool changed_ = false;
  BackgroundWriter* writer_ = nullptr;
};

// The store of this run, opened on "<data folder>/settings.json" on first use.
SettingsStore& Settings();
// Re-opens the run's store on the current data folder (after SetDataFolder). Unflushed
// changes are dropped, never written into the old folder.
void ReopenSettings();

}  // namespace kx::storage
