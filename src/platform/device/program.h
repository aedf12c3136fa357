// Starting another program of the machine: always from an argument vector, never through a
// shell, so no text the game hands over (a URL, a reminder's message) can change what runs.
//
//   RunProgram({"systemctl", "--user", "stop", "kestrix-reminder-*.timer"});  // waits
//   StartProgram({"xdg-open", url});                                         // does not
//
// The first element names the program; it is looked up in PATH unless it holds a slash. The
// child gets the game's environment, /dev/null as its input, and (unless the output is
// captured) /dev/null as its output: a helper's chatter never lands in the game's console.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kx::device {

struct ProgramRun {
  bool started = false;  // false: the program could not be started (`error` says why)
  int exitCode = -1;     // the child's exit status; -1 when it did not exit normally
  std::string output;    // what it wrote to its standard output, when asked for
  std::string error;
};

// Runs the program to its end and answers how it went. `captureOutput`: keep what it writes
// to its standard output (at most 64 KiB).
ProgramRun RunProgram(const std::vector<std::string>& argv, bool captureOutput = false);
// Starts the program and returns at once; the child is reaped by a worker thread when it
// ends. False (and `error` filled) when it could not be started.
bool StartProgram(const std::vector<std::string>& argv, std::string* error = nullptr);
// Replaces this process by the program (execv with the game's environment). Returns only when
// that failed, with the reason.
std::string ReplaceProcessWith(const std::vector<std::string>& argv);

// The program's path when PATH (or the name itself, when it holds a slash) finds an
// executable file for it; nothing otherwise.
std::optional<std::filesystem::path> FindProgram(const std::string& name);
// This game's own executable (/proc/self/exe), for a reminder that starts it again.
std::optional<std::filesystem::path> OwnExecutable();

}  // namespace kx::device
