#include "platform/log/log.h"

#include <fmt/format.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

namespace kx::log {
namespace {

struct LogState {
  std::mutex mutex;
  std::shared_ptr<spdlog::logger> console;
  std::shared_ptr<spdlog::logger> file;
  std::vector<Capture*> captures;
  bool echo = true;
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

}  // namespace

std::string BoundedLine(std::string_view text) {
  if (text.size() <= kMaxLineBytes) return std::string(text);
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

// Writes a line to the console and the file. Caller holds the mutex.
void Emit(LogState& state, spdlog::level::level_enum level, std::string_view text) {
  if (state.echo) state.console->log(level, "{}", text);
  if (state.file) state.file->log(level, "{}", text);
}

// Counts the lines left out of the run that ends. Caller holds the mutex.
void EndRepeats(LogState& state) {
  if (state.leftOut > 0)
    Emit(state, state.leftOutLevel,
         fmt::format("... {} more lines like the one above left out", state.leftOut));
  state.leftOut = 0;
}

}  // namespace

void Deliver(Level level, std::string_view whole) {
  const std::string bounded = whole.size() > kMaxLineBytes ? BoundedLine(whole) : std::string();
  const std::string_view text = bounded.empty() ? whole : std::string_view(bounded);
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  if (level == Level::Error) ++state.errors;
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
    EndRepeats(state);
    state.shape = std::move(shape);
    state.repeats = 1;
    state.leftOutLevel = spdlog::level::info;
  }
  Emit(state, spdLevel, text);
}

void Info(std::string_view text) { Deliver(Level::Plain, text); }
void Error(std::string_view text) { Deliver(Level::Error, text); }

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
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  EndRepeats(state);
  if (state.file) state.file->flush();
  state.file = std::move(logger);
  state.shape.clear();
  state.repeats = 0;
  return true;
}

void CloseFile() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  EndRepeats(state);
  if (state.file) state.file->flush();
  state.file.reset();
}

void Flush() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  EndRepeats(state);
  if (state.file) state.file->flush();
}

void SetEcho(bool on) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.echo = on;
}

int ErrorCount() { return State().errors.load(); }

Capture::Capture() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  state.captures.push_back(this);
}

Capture::~Capture() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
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
