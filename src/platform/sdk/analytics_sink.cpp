#include "platform/sdk/analytics_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <exception>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/context/game_context.h"
#include "platform/device/clock.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/storage/folders.h"

namespace kx::sdk {
namespace {

namespace fs = std::filesystem;

std::string EventLine(std::string_view name, std::span<const AnalyticsParameter> parameters) {
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  // Assigning by key means a repeated name keeps its first position and takes the last value.
  for (const AnalyticsParameter& p : parameters) params[p.name] = p.value;
  nlohmann::ordered_json line;
  line["version"] = AnalyticsFileSink::kFormatVersion;
  // The time is taken when the event is logged, not when it is flushed.
  line["time"] = device::UtcTimestampText(device::UtcNow());
  line["event"] = std::string(name);
  line["params"] = std::move(params);
  // A text that is not UTF-8 is written with replacement characters rather than lost.
  return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string ErrnoText(int error) { return std::generic_category().message(error); }

// Whether the file ends in the middle of a line (a torn write of an earlier run or try).
bool EndsMidLine(int fd) {
  struct stat info {};
  // An empty file counts as ending cleanly, and so does one whose size cannot be read.
  if (::fstat(fd, &info) != 0 || info.st_size == 0) return false;
  char last = '\n';
  return ::pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n';
}

// Writes as much of `bytes` as it can; answers how many went out, and errno is set when fewer.
std::size_t WriteSome(int fd, std::string_view bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (written < 0) {
      // A signal interrupted the call before any byte went out, so the same rest is tried again.
      if (errno == EINTR) continue;
      break;
    }
    if (written == 0) {
      // A zero return leaves errno unset, and retrying could loop forever, so an error is supplied
      // for the caller to report.
      errno = EIO;
      break;
    }
    done += static_cast<std::size_t>(written);
  }
  return done;
}

// The game's (game_context.h): a test's SDK while one is installed, else the run's file sink,
// made on first use in the game's data folder. It flushes when its game's context goes.
struct AnalyticsServices {
  AnalyticsSdk* installed = nullptr;
  std::unique_ptr<AnalyticsFileSink> run;
};

AnalyticsServices& Services() { return context::Current().Get<AnalyticsServices>(); }

AnalyticsFileSink& RunFileSink() {
  AnalyticsServices& services = Services();
  if (!services.run) {
    // The sink flushes when it is destroyed and may log then: making sure the log's own state
    // exists first makes it outlive a sink of the process's own context.
    (void)log::ErrorCount();
    services.run = std::make_unique<AnalyticsFileSink>(storage::DataFolder() / "analytics.jsonl");
  }
  return *services.run;
}

}  // namespace

// --- the file sink -------------------------------------------------------------------------

AnalyticsFileSink::AnalyticsFileSink(fs::path file) : file_(std::move(file)) {}

AnalyticsFileSink::~AnalyticsFileSink() {
  std::lock_guard lock(mutex_);
  FlushLocked();
}

void AnalyticsFileSink::LogEvent(std::string_view name,
                                 std::span<const AnalyticsParameter> parameters) {
  try {
    // Held while the line is built as well, so lines are queued in the order their times were
    // taken.
    std::lock_guard lock(mutex_);
    if (!collectionEnabled_) return;
    Buffer(EventLine(name, parameters));
  } catch (const std::exception& e) {
    // The lock is already released here, because leaving the try block destroyed the guard.
    log::Error(std::string("Analytics event \"") + std::string(name) +
               "\" could not be recorded: " + e.what());
  }
}

void AnalyticsFileSink::SetAnalyticsCollectionEnabled(bool enabled) {
  // Affects later events; lines already buffered are still written.
  std::lock_guard lock(mutex_);
  collectionEnabled_ = enabled;
}

void AnalyticsFileSink::LogLoginEvent() { LogEvent(kLoginEventName, {}); }

void AnalyticsFileSink::Buffer(std::string line) {
  // At the limit one line leaves for each that enters: event 1001 removes event 1 and the size
  // stays 1000. The flag limits the error line to one until a flush succeeds.
  if (lines_.size() >= kMaxBufferedEvents) {
    lines_.pop_front();
    ++dropped_;
    if (!overflowLogged_) {
      overflowLogged_ = true;
      log::Error("Analytics: more than " + std::to_string(kMaxBufferedEvents) +
                 " events wait for " + file_.string() + "; dropping the oldest");
    }
  }
  lines_.push_back(std::move(line));
}

bool AnalyticsFileSink::Flush() {
  std::lock_guard lock(mutex_);
  return FlushLocked();
}

void AnalyticsFileSink::FlushIfDue(double runningSeconds) {
  std::lock_guard lock(mutex_);
  // With the last flush at 10.0, a time of 10.5 waits and 11.0 flushes; 3.0 is below 10.0 and
  // flushes at once.
  if (runningSeconds >= lastFlushAt_ && runningSeconds - lastFlushAt_ < kFlushIntervalSeconds)
    return;
  // Stamped before the write and whatever its result, so a failing file is retried once per
  // interval rather than on every frame.
  lastFlushAt_ = runningSeconds;
  FlushLocked();
}

bool AnalyticsFileSink::FlushLocked() {
  // With nothing to write the file is not even created, and the failure state stays as it is.
  if (lines_.empty()) return true;
  try {
    std::string problem;
    std::error_code ec;
    // The error code is not examined: if the folder is missing, the open below fails and gives the
    // reason.
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    // Read access too: the last byte tells whether an earlier write was torn.
    const int fd = ::open(file_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
      problem = ErrnoText(errno);
    } else {
      std::string batch;
      if (EndsMidLine(fd)) batch.push_back('\n');
      // Size of the repair newline, 0 or 1, which belongs to no buffered line and must not count
      // towards one.
      const std::size_t lead = batch.size();
      for (const std::string& line : lines_) batch += line;
      const std::size_t written = WriteSome(fd, batch);
      // Saved before close can overwrite errno; it has meaning only when the write came up short.
      const int writeError = errno;
      const bool closed = ::close(fd) == 0;
      const int closeError = errno;
      // Only whole lines count as written; a torn one goes again, on a fresh line.
      std::size_t consumed = lead;
      // With no lead, lines of 40 and 50 bytes and 60 bytes written, the first is removed and the
      // second stays. The next flush finds the file in mid-line and starts with a newline.
      while (!lines_.empty() && consumed + lines_.front().size() <= written) {
        consumed += lines_.front().size();
        lines_.pop_front();
      }
      if (written < batch.size())
        problem = ErrnoText(writeError);
      else if (!closed)
        problem = ErrnoText(closeError);
    }

    if (problem.empty()) {
      if (failing_) log::Info("Analytics events are written to " + file_.string() + " again");
      if (dropped_ > 0)
        log::Error("Analytics: " + std::to_string(dropped_) +
                   " events were dropped while they could not be written");
      failing_ = false;
      overflowLogged_ = false;
      dropped_ = 0;
      return true;
    }
    if (!failing_) {
      failing_ = true;
      log::Error("Analytics events could not be written to " + file_.string() + " (" + problem +
                 "); keeping " + std::to_string(lines_.size()) + " for the next try");
    }
    return false;
  } catch (const std::exception& e) {
    if (!failing_) {
      failing_ = true;
      log::Error("Analytics events could not be written to " + file_.string() + " (" + e.what() +
                 ")");
    }
    return false;
  }
}

std::size_t AnalyticsFileSink::BufferedCount() const {
  std::lock_guard lock(mutex_);
  return lines_.size();
}

bool AnalyticsFileSink::CollectionEnabled() const {
  std::lock_guard lock(mutex_);
  return collectionEnabled_;
}

// --- the run's SDK -------------------------------------------------------------------------

AnalyticsSdk& Analytics() {
  if (AnalyticsSdk* installed = Services().installed) return *installed;
  return RunFileSink();
}

AnalyticsFileSink* RunFileSinkIfMade() {
  // Find: a sink on its way out (its context going) is no longer there to be found.
  const AnalyticsServices* services = context::Current().Find<AnalyticsServices>();
  return services ? services->run.get() : nullptr;
}

ScopedAnalyticsSdk::ScopedAnalyticsSdk(AnalyticsSdk& sdk) : previous_(Services().installed) {
  Services().installed = &sdk;
}

ScopedAnalyticsSdk::~ScopedAnalyticsSdk() { Services().installed = previous_; }

// --- flushing from the frame ---------------------------------------------------------------

void AnalyticsFlusher::OnFrame() {
  // The target is looked up on each frame, because the run's sink may be made after this
  // component.
  if (AnalyticsFileSink* sink = Target()) sink->FlushIfDue(engine().time().unscaledTime);
}

void AnalyticsFlusher::OnQuit() {
  if (AnalyticsFileSink* sink = Target()) sink->Flush();
}

void AnalyticsFlusher::OnDestroy() {
  // After a successful flush on quit this finds an empty buffer and returns at once.
  if (AnalyticsFileSink* sink = Target()) sink->Flush();
}

void EnsureAnalyticsFlusher(kx::engine::GameObject& host) {
  if (host.engine().FindObjectOfType<AnalyticsFlusher>(/*includeInactive=*/true)) return;
  host.AddComponent<AnalyticsFlusher>();
}

}  // namespace kx::sdk
