// The engine console: two levels, plain and error.
//
// Every line goes to stderr (unless echo is off, as in tests) and, once a log file is open,
// to that file in the data folder. Traces (Trace) are plain lines meant for developers: the
// log file and captures get them like any other, the console only while traces are echoed
// (SetEchoTraces), so the console a player sees carries the game's plain and error lines. Tests
// open a Capture to read back the exact texts, since many behaviours of the game are specified as
// log lines.
//
// Lines are bounded: a text longer than kMaxLineBytes is cut there (at a character boundary)
// and ends with a note of its full length, so a huge value (a 50 MB save file) cannot flood
// the console or the log file.
//
// Repeats are capped: after kMaxRepeats lines in a row of the same shape (the same text once
// its numbers are set aside, such as "entry 17 is broken", "entry 18 is broken", ...) the
// console and the file leave the next ones out, and one line counts them when a line of
// another shape comes (or the file is flushed or closed). Captures and ErrorCount see every
// line.
//
// The log file rotates by size: past kMaxFileBytes it becomes "<name>.1<ext>" (the older one
// "<name>.2<ext>"), and a new file starts; kKeptFiles old files are kept.
//
// Games in one process (platform/context/game_context.h): the log file and an error count are
// the current game's; a line logged on a thread with no game of its own (a worker, the
// background writer) goes to the file opened last. The console, the echo switches, the repeat
// cap and the captures are the process's (one terminal, one test harness).
//
// Any thread may log: the sinks are thread-safe.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kx::log {

enum class Level { Plain, Error };

inline constexpr std::size_t kMaxLineBytes = 4096;
inline constexpr int kMaxRepeats = 20;
inline constexpr std::size_t kMaxFileBytes = 8u << 20;  // bytes
inline constexpr std::size_t kKeptFiles = 2;

// `text` as it is logged: unchanged up to kMaxLineBytes, else its first bytes (never half a
// UTF-8 character) followed by " ... [cut: N bytes in all]".
std::string BoundedLine(std::string_view text);

struct Line {
  Level level = Level::Plain;
  std::string text;
};

// Writes one plain line.
void Info(std::string_view text);
// Writes one error line.
void Error(std::string_view text);
// Writes one plain line of developer detail (a sound played, a save, an analytics event).
void Trace(std::string_view text);

// Starts appending the current game's lines to `file` (created with its folder if missing).
// Returns false and logs an error when the file cannot be opened; logging then goes on without
// it.
bool OpenFile(const std::filesystem::path& file);
// Stops writing the current game's lines to its log file, flushing it first.
void CloseFile();
// Flushes the current game's log file, if one is open.
void Flush();
// Turns the stderr echo on or off (tests switch it off; captures still see every line).
// Answers whether it was on.
bool SetEcho(bool on);
// Whether the stderr echo carries traces too (off at start).
void SetEchoTraces(bool on);
// How many error lines were written since start (the headless report counts them).
int ErrorCount();
// How many error lines the current game wrote on its own thread (every line when no game is
// current): what a simulated player counts among several games in one process.
int GameErrorCount();

// Collects every line written while it lives. Captures nest; each sees every line.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;

  const std::vector<Line>& Lines() const { return lines_; }
  // The texts of the lines of one level, in order.
  std::vector<std::string> Texts(Level level) const;
  // The texts of all lines, in order.
  std::vector<std::string> AllTexts() const;
  // Whether some line's text equals `text` exactly.
  bool Has(std::string_view text) const;
  // Whether some line's text contains `piece`.
  bool HasPiece(std::string_view piece) const;
  void Clear() { lines_.clear(); }

 private:
  friend void Deliver(Level, std::string_view, bool);
  std::vector<Line> lines_;
};

}  // namespace kx::log
