#include "platform/log/log.h"

#include <fmt/format.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/context/game_context.h"

namespace kx::log {
namespace {

struct LogState {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> console;
  std::shared_ptr<spdlog::logger> file;
  std::vector<Capture*> captures;
  bool echo = true;
  bool echoTraces = false;
  bool traceRun = false;  // the run of lines going on is of traces
  // The run of lines of one shape going on, and how many of it were left out.
  std::string shape;
  int repeats = 0;
  int leftOut = 0;
  spdlog::level::level_enum leftOutLevel = spdlog::level::info;
  std::atomic<int> errors{0};

  LogState() {
    auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    console = std::make_shared<spdlog::logger>("kestrix", sink);
    console->set_pattern("%v");
    console->set_level(spdlog::level::info);
  }
};

LogState& State() {
  static LogState state;
  return state;
}

// The current game's share of the log (game_context.h). Read and written by the game's own
// thread; the logger itself is thread-safe.
struct GameLog {
  std::shared_ptr<spdlog::logger> file;
  int errors = 0;
};

// The current game's, or nullptr on a thread that runs no game.
GameLog* CurrentGameLog() {
  context::GameContext* game = context::CurrentOrNull();
  return game ? &game->Get<GameLog>() : nullptr;
}

}  // namespace

std::string BoundedLine(std::string_view text) {
  if (text.size() <= kMaxLineBytes) return std::string(text);
  // text[keep] is the first byte dropped. If a three-byte character starts at byte 4095, byte 4096
  // is a continuation, so keep falls to 4095 and the whole character goes. The note is added on
  // top of the limit.
  std::size_t keep = kMaxLineBytes;
  // Back up over UTF-8 continuation bytes so the cut never splits a character.
  while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0u) == 0x80u) --keep;
  return fmt::format("{} ... [cut: {} bytes in all]", text.substr(0, keep), text.size());
}

namespace {

// The text with every run of digits as one '#': lines that differ only in their numbers.
std::string ShapeOf(std::string_view text) {
  std::string shape;
  shape.reserve(std::min<std::size_t>(text.size(), 256));
  for (std::size_t i = 0; i < text.size() && shape.size() < 256; ++i) {
    const bool digit = text[i] >= '0' && text[i] <= '9';
    if (!digit)
      shape.push_back(text[i]);
    else if (shape.empty() || shape.back() != '#')
      shape.push_back('#');
  }
  return shape;
}

// The file a line of this game goes to: its own, else the one opened last.
spdlog::logger* FileOf(LogState& state, GameLog* game) {
  if (game && game->file) return game->file.get();
  return state.file.get();
}

// Writes a line to the console and the file. Caller holds the mutex.
void Emit(LogState& state, spdlog::logger* file, spdlog::level::level_enum level,
          std::string_view text, bool trace = false) {
  if (state.echo && (!trace || state.echoTraces)) state.console->log(level, "{}", text);
  if (file) file->log(level, "{}", text);
}

// Counts the lines left out of the run that ends. Caller holds the mutex.
void EndRepeats(LogState& state, spdlog::logger* file) {
  if (state.leftOut > 0)
    Emit(state, file, state.leftOutLevel,
         fmt::format("... {} more lines like the one above left out", state.leftOut),
         state.traceRun);
  state.leftOut = 0;
}

}  // namespace

void Deliver(Level level, std::string_view whole, bool trace) {
  const std::string bounded = whole.size() > kMaxLineBytes ? BoundedLine(whole) : std::string();
  const std::string_view text = bounded.empty() ? whole : std::string_view(bounded);
  GameLog* game = CurrentGameLog();  // before the lock: a context's lookup may lock too
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  spdlog::logger* file = FileOf(state, game);
  if (level == Level::Error) {
    ++state.errors;
    if (game) ++game->errors;
  }
  const auto spdLevel = level == Level::Error ? spdlog::level::err : spdlog::level::info;
  for (Capture* capture : state.captures) capture->lines_.push_back(Line{level, std::string(text)});
  std::string shape = ShapeOf(text);
  if (shape == state.shape) {
    if (++state.repeats > kMaxRepeats) {
      ++state.leftOut;
      if (spdLevel > state.leftOutLevel) state.leftOutLevel = spdLevel;
      return;
    }
  } else {
    EndRepeats(state, file);
    state.shape = std::move(shape);
    state.repeats = 1;
    state.leftOutLevel = spdlog::level::info;
    state.traceRun = trace;
  }
  Emit(state, file, spdLevel, text, trace);
}

void Info(std::string_view text) { Deliver(Level::Plain, text, false); }
void Error(std::string_view text) { Deliver(Level::Error, text, false); }
void Trace(std::string_view text) { Deliver(Level::Plain, text, true); }

bool OpenFile(const std::filesystem::path& file) {
  std::shared_ptr<spdlog::logger> logger;
  try {
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(file.string(), kMaxFileBytes,
                                                                       kKeptFiles);
    logger = std::make_shared<spdlog::logger>("kestrix-file", sink);
    logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    logger->set_level(spdlog::level::info);
    logger->flush_on(spdlog::level::err);
  } catch (const spdlog::spdlog_ex& e) {
    Error(std::string("Cannot open the log file ") + file.string() + ": " + e.what());
    return false;
  }
  GameLog* game = CurrentGameLog();
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  spdlog::logger* before = FileOf(state, game);
  EndRepeats(state, before);
  if (before) before->flush();
  if (game) game->file = logger;
  state.file = std::move(logger);
  state.shape.clear();
  state.repeats = 0;
  return true;
}

void CloseFile() {
  GameLog* game = CurrentGameLog();
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  spdlog::logger* file = FileOf(state, game);
  EndRepeats(state, file);
  if (file) file->flush();
  if (state.file.get() == file) state.file.reset();
  if (game) game->file.reset();
}

void Flush() {
  GameLog* game = CurrentGameLog();
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  spdlog::logger* file = FileOf(state, game);
  EndRepeats(state, file);
  if (file) file->flush();
}

bool SetEcho(bool on) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  const bool was = state.echo;
  state.echo = on;
  return was;
}

void SetEchoTraces(bool on) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.echoTraces = on;
}

// Read without the mutex, which is why the counter is atomic.
int ErrorCount() { return State().errors.load(); }

int GameErrorCount() {
  GameLog* game = CurrentGameLog();
  return game ? game->errors : ErrorCount();
}

Capture::Capture() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.captures.push_back(this);
}

Capture::~Capture() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  // Once removed under the lock, the dying object can no longer be reached by Deliver.
  std::erase(state.captures, this);
}

std::vector<std::string> Capture::Texts(Level level) const {
  std::vector<std::string> texts;
  for (const Line& line : lines_)
    if (line.level == level) texts.push_back(line.text);
  return texts;
}

std::vector<std::string> Capture::AllTexts() const {
  std::vector<std::string> texts;
  for (const Line& line : lines_) texts.push_back(line.text);
  return texts;
}

bool Capture::Has(std::string_view text) const {
  return std::any_of(lines_.begin(), lines_.end(), [&](const Line& l) { return l.text == text; });
}

bool Capture::HasPiece(std::string_view piece) const {
  return std::any_of(lines_.begin(), lines_.end(),
                     [&](const Line& l) { return l.text.find(piece) != std::string::npos; });
}

}  // namespace kx::log
