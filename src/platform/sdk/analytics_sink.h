// The analytics SDK the game reports to: its three operations, and our own implementation
// that records events as JSON lines in "<data folder>/analytics.jsonl".
//
// The game talks to Analytics(): the SDK of this run. That is the file sink, made on first use
// on the data folder of that moment (so set the data folder before the first event), unless a
// test has installed another one with ScopedAnalyticsSdk.
//
// File format, version 1: one JSON object per line, keys in this order, the parameters in the
// order they were given and always as strings:
//   {"version":1,"time":"2026-01-02T03:04:05.678Z","event":"Spin","params":{"isPremium":"NO"}}
// "time" is UTC, ISO 8601 with milliseconds. The standard login event is the event "login"
// with no parameters. A later format bumps "version"; readers skip lines they cannot parse
// (a crash can leave a torn last line, and the next run starts on a fresh line).
//
// Buffering: events wait in memory and reach the file when the sink is flushed: by an
// AnalyticsFlusher component at least every second of running time, when the app quits, and
// when the sink itself goes away. Nothing here throws towards the caller. A failed write logs
// one error line (once until a write succeeds again) and keeps the events for the next flush,
// at most kMaxBufferedEvents of them: past that the oldest are dropped, and the count of
// dropped events is logged once the file can be written again.
//
// Data collection is on from the start, as a phone analytics SDK's is by default, so events
// sent before SetAnalyticsCollectionEnabled(true) are recorded like any other: whether an event
// is recorded depends only on the game's own switches, not on how far the SDK's start-up got.
// SetAnalyticsCollectionEnabled(false) drops the events sent until it is switched on again.
//
// Threads: the SDK's start-up may call in from a worker thread, so the sink locks; everything
// else calls from the main thread.
#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/component.h"

namespace kx::sdk {

// One event parameter; the SDK takes every value as text.
struct AnalyticsParameter {
  std::string name;
  std::string value;
};

// The operations the game calls. A real SDK may throw when it is missing or broken, so
// callers that must not fail catch what these throw.
class AnalyticsSdk {
 public:
  virtual ~AnalyticsSdk() = default;
  // Records one event; an empty parameter list is fine. Returns at once.
  virtual void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) = 0;
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
  // The SDK's standard login event, with no parameters.
  virtual void LogLoginEvent() = 0;
};

class AnalyticsFileSink final : public AnalyticsSdk {
 public:
  static constexpr int kFormatVersion = 1;
  static constexpr std::size_t kMaxBufferedEvents = 1000;
  static constexpr double kFlushIntervalSeconds = 1.0;  // running (unscaled) seconds
  static constexpr std::string_view kLoginEventName = "login";

  // Appends to `file` (its folder is created when missing); nothing is written until a flush.
  explicit AnalyticsFileSink(std::filesystem::path file);
  // Flushes what is still buffered.
  ~AnalyticsFileSink() override;
  AnalyticsFileSink(const AnalyticsFileSink&) = delete;
  AnalyticsFileSink& operator=(const AnalyticsFileSink&) = delete;

  void LogEvent(std::string_view name, std::span<const AnalyticsParameter> parameters) override;
  void SetAnalyticsCollectionEnabled(bool enabled) override;
  void LogLoginEvent() override;

  // Appends every buffered event to the file. True when nothing is left buffered; on failure
  // the events not written stay buffered (see the header comment for what is logged).
  bool Flush();
  // Flushes when at least kFlushIntervalSeconds have passed since the last flush, given the
  // running time in seconds. A running time that went back (a new engine) counts as due.
  void FlushIfDue(double runningSeconds);

  std::size_t BufferedCount() const;
  bool CollectionEnabled() const;
  const std::filesystem::path& File() const { return file_; }

 private:
  void Buffer(std::string line);  // with mutex_ held
  bool FlushLocked();

  const std::filesystem::path file_;
  mutable std::mutex mutex_;
  std::deque<std::string> lines_;  // each ends with '\n'
  bool collectionEnabled_ = true;
  bool failing_ = false;  // the last write failed; its error line is out
  bool overflowLogged_ = false;
  std::size_t dropped_ = 0;   // events dropped since the file was last written
  double lastFlushAt_ = 0.0;  // running seconds
};

// The SDK of this run: the installed override, else the run's file sink.
AnalyticsSdk& Analytics();
// The run's file sink, or nullptr while nothing has made it yet (never makes it).
AnalyticsFileSink* RunFileSinkIfMade();

// Installs `sdk` as the SDK Analytics() answers while the guard lives; guards nest. `sdk` must
// outlive the guard. For tests that need a failing or recording SDK.
class ScopedAnalyticsSdk {
 public:
  explicit ScopedAnalyticsSdk(AnalyticsSdk& sdk);
  ~ScopedAnalyticsSdk();
  ScopedAnalyticsSdk(const ScopedAnalyticsSdk&) = delete;
  ScopedAnalyticsSdk& operator=(const ScopedAnalyticsSdk&) = delete;

 private:
  AnalyticsSdk* previous_;
};

// Flushes a file sink from the engine's frames: every kFlushIntervalSeconds of running time
// (unscaled, so a paused floor still flushes), when the app quits and when the component goes.
// Without a sink given it flushes the run's file sink, once that exists.
class AnalyticsFlusher final : public kx::engine::Component {
 public:
  AnalyticsFlusher() = default;
  // `sink` must outlive the component.
  explicit AnalyticsFlusher(AnalyticsFileSink& sink) : sink_(&sink) {}

 protected:
  void OnFrame() override;
  void OnQuit() override;
  void OnDestroy() override;

 private:
  AnalyticsFileSink* Target() const { return sink_ ? sink_ : RunFileSinkIfMade(); }
  AnalyticsFileSink* sink_ = nullptr;
};

// Adds an AnalyticsFlusher to `host` unless the scene already holds one (active or not).
void EnsureAnalyticsFlusher(kx::engine::GameObject& host);

}  // namespace kx::sdk
