/*
 * Writes each log entry as one line of JSON to stdout or to a chosen file, and lets that file be
 * swapped while other threads log. The text is built before gMutex is taken; the mutex covers the
 * write and the exchange of gFile and gPath, which change together. Reopening is the same
 * exchange, made with the remembered path.
 */
#include "access_log.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

namespace kxs {
namespace {
std::atomic<bool> gEnabled{true};
std::mutex gMutex;           // guards the writes and the file below
std::string gPath;           // "" : stdout
std::FILE* gFile = nullptr;  // the open log file, when gPath names one
}  // namespace

void SetLogEnabled(bool on) { gEnabled = on; }

bool SetLogFile(const std::string& path, std::string* error) {
  std::FILE* file = nullptr;
  if (!path.empty()) {
    // Opened before the lock and before the old file is closed, so a failure leaves the current
    // log in use. "a" appends, "e" closes the descriptor on exec.
    file = std::fopen(path.c_str(), "ae");
    if (!file) {
      if (error) *error = "cannot open the log file " + path + ": " + std::strerror(errno);
      return false;
    }
  }
  std::lock_guard<std::mutex> lock(gMutex);
  if (gFile) std::fclose(gFile);
  gFile = file;
  gPath = path;
  return true;
}

bool ReopenLog(std::string* error) {
  std::string path;
  {
    // Released before SetLogFile runs, which locks the same non-recursive mutex.
    std::lock_guard<std::mutex> lock(gMutex);
    path = gPath;
  }
  return path.empty() || SetLogFile(path, error);
}

void LogLine(std::string_view level, std::string_view message, nlohmann::json fields) {
  if (!gEnabled) return;
  const auto now = std::chrono::system_clock::now();
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                static_cast<int>(ms % 1000));
  nlohmann::json line = {{"ts", stamp}, {"level", level}, {"msg", message}};
  // A field named ts, level or msg replaces the standard one.
  if (fields.is_object()) line.update(fields);
  // Invalid UTF-8 becomes a replacement character; by default dump would throw.
  const std::string text =
      line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
  std::lock_guard<std::mutex> lock(gMutex);
  std::FILE* out = gFile ? gFile : stdout;
  std::fwrite(text.data(), 1, text.size(), out);
  std::fflush(out);
}

}  // namespace kxs
