// The server's log: one JSON object per line on stdout ("ts", "level", "msg" and fields), so
// an operator's tools can read it. Nothing secret ever goes in: no keys, secrets, tokens,
// device ids or request bodies; requests are logged by method, path, status, time and player.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace kxs {

// Tests turn the log off; a running server always writes it.
void SetLogEnabled(bool on);
// Appends the log to `path` from now on ("" : stdout again). False, with `error`, when the
// file cannot be opened (the log then stays where it was).
bool SetLogFile(const std::string& path, std::string* error);
// Opens the log file again under its name (after a log rotation moved the old one away).
bool ReopenLog(std::string* error);

void LogLine(std::string_view level, std::string_view message,
             nlohmann::json fields = nlohmann::json::object());
inline void LogInfo(std::string_view message, nlohmann::json fields = nlohmann::json::object()) {
  LogLine("info", message, std::move(fields));
}
inline void LogError(std::string_view message, nlohmann::json fields = nlohmann::json::object()) {
  LogLine("error", message, std::move(fields));
}

}  // namespace kxs
