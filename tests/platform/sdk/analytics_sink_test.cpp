/*
 * Checks the sink that turns analytics events into JSON lines in a file, and the engine component
 * that flushes it. Events collect in a buffer until Flush, the sink's destructor or the flusher
 * writes them out; the tests then read the file back. Each fixture test has its own folder and a
 * fixed clock, which allows whole lines to be compared, time included. Write failures are provoked
 * by putting a plain file where the sink needs a folder, and are cured by removing it.
 */
#include "platform/sdk/analytics_sink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/device/clock.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace {

namespace fs = std::filesystem;
using kx::sdk::AnalyticsFileSink;
using kx::sdk::AnalyticsParameter;

// A file that does not exist gives an empty list, which the flusher tests rely on while they wait.
// A last line without a newline counts as a line.
std::vector<std::string> ReadLines(const fs::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class AnalyticsSinkTest : public testing::Test {
 protected:
  void SetUp() override {
    // The random number and the test's name keep runs and tests that overlap from writing to the
    // same file.
    folder_ = fs::path(testing::TempDir()) /
              ("kx-analytics-" + std::to_string(std::random_device{}()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    using namespace std::chrono;
    // 2026-01-02 03:04:05.678 UTC.
    kx::device::SetTestClock(kx::device::SystemTime(sys_days(year(2026) / 1 / 2) + hours(3) +
                                                    minutes(4) + seconds(5) + milliseconds(678)));
  }
  void TearDown() override {
    // The test clock is set through a free function, not on the sink, so it would carry over into
    // later tests if left in place.
    kx::device::ClearTestClock();
    fs::remove_all(folder_);
  }
  fs::path File() const { return folder_ / "analytics.jsonl"; }

  fs::path folder_;
};

TEST_F(AnalyticsSinkTest, WritesOneVersionedLinePerEventWithParametersInOrder) {
  {
    AnalyticsFileSink sink(File());
    // Zeta comes before alpha on purpose: sorted keys would fail the exact comparison below.
    const std::vector<AnalyticsParameter> params{{"zeta", "1"}, {"alpha", "YES"}};
    sink.LogEvent("Spin", params);
    sink.LogEvent("collect_dailyLogin 1", {});
    sink.LogLoginEvent();
    EXPECT_TRUE(sink.Flush());
    EXPECT_EQ(sink.BufferedCount(), 0u);
  }
  const std::vector<std::string> lines = ReadLines(File());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], R"({"version":1,"time":"2026-01-02T03:04:05.678Z","event":"Spin",)"
                      R"("params":{"zeta":"1","alpha":"YES"}})");
  EXPECT_EQ(lines[1],
            R"({"version":1,"time":"2026-01-02T03:04:05.678Z","event":"collect_dailyLogin 1",)"
            R"("params":{}})");
  EXPECT_EQ(lines[2], R"({"version":1,"time":"2026-01-02T03:04:05.678Z","event":"login",)"
                      R"("params":{}})");
}

TEST_F(AnalyticsSinkTest, ASecondRunAppendsAndATornLastLineIsLeftOnItsOwnLine) {
  {
    AnalyticsFileSink first(File());
    first.LogEvent("first", {});
  }  // flushed on destruction
  {
    // The temporary stream closes at the end of this statement, leaving the file without a final
    // newline.
    std::ofstream(File(), std::ios::app) << R"({"version":1,"ev)";  // a crash mid-line
  }
  {
    AnalyticsFileSink second(File());
    second.LogEvent("second", {});
    EXPECT_TRUE(second.Flush());
  }
  const std::vector<std::string> lines = ReadLines(File());
  // The second run has to end the torn line before writing; otherwise its event would be glued to
  // the fragment and neither would parse.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "first");
  EXPECT_FALSE(nlohmann::json::accept(lines[1]));
  EXPECT_EQ(nlohmann::json::parse(lines[2])["event"], "second");
}

TEST_F(AnalyticsSinkTest, EventsAreRecordedBeforeCollectionIsEnabledAndDroppedWhileItIsOff) {
  AnalyticsFileSink sink(File());
  // No call has enabled collection yet, and the event is still kept.
  sink.LogEvent("before_enable", {});
  sink.SetAnalyticsCollectionEnabled(false);
  sink.LogEvent("while_off", {});
  sink.SetAnalyticsCollectionEnabled(true);
  sink.LogEvent("after_enable", {});
  ASSERT_TRUE(sink.Flush());
  const std::vector<std::string> lines = ReadLines(File());
  // Two lines, not three: what is logged while collection is off is lost, not held until it is on
  // again.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "before_enable");
  EXPECT_EQ(nlohmann::json::parse(lines[1])["event"], "after_enable");
}

TEST_F(AnalyticsSinkTest, AFailedWriteLogsOnceAndKeepsTheEventsForTheNextTry) {
  const fs::path blocker = folder_ / "blocked";
  // A regular file at this path means the log file below it cannot be opened.
  std::ofstream(blocker) << "a file where a folder should be";
  AnalyticsFileSink sink(blocker / "analytics.jsonl");
  kx::log::Capture capture;

  sink.LogEvent("one", {});
  EXPECT_FALSE(sink.Flush());
  sink.LogEvent("two", {});
  EXPECT_FALSE(sink.Flush());
  // Two failed flushes, one error: repeated tries against the same obstacle do not fill the log.
  EXPECT_EQ(capture.Texts(kx::log::Level::Error).size(), 1u);
  EXPECT_EQ(sink.BufferedCount(), 2u);

  fs::remove(blocker);
  // Nothing here creates the folder after the blocker is gone, so the sink has to make it. Both
  // waiting events are then written in their original order.
  EXPECT_TRUE(sink.Flush());
  const std::vector<std::string> lines = ReadLines(blocker / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "one");
  EXPECT_EQ(nlohmann::json::parse(lines[1])["event"], "two");
  EXPECT_EQ(capture.Texts(kx::log::Level::Error).size(), 1u);
}

TEST_F(AnalyticsSinkTest, WhileWritesFailTheBufferIsBoundedAndTheOldestEventsGoFirst) {
  const fs::path blocker = folder_ / "blocked";
  std::ofstream(blocker) << "x";
  AnalyticsFileSink sink(blocker / "analytics.jsonl");
  kx::log::Capture capture;

  const std::size_t extra = 5;
  for (std::size_t i = 0; i < AnalyticsFileSink::kMaxBufferedEvents + extra; ++i) {
    sink.LogEvent("e" + std::to_string(i), {});
    // Flushing after the first event makes the sink meet the failure early; e0 stays in the buffer
    // and is the first to be dropped later.
    if (i == 0) {
      EXPECT_FALSE(sink.Flush());
    }
  }
  EXPECT_EQ(sink.BufferedCount(), AnalyticsFileSink::kMaxBufferedEvents);

  fs::remove(blocker);
  ASSERT_TRUE(sink.Flush());
  const std::vector<std::string> lines = ReadLines(blocker / "analytics.jsonl");
  ASSERT_EQ(lines.size(), AnalyticsFileSink::kMaxBufferedEvents);
  // Five events too many push out e0 to e4, so the file begins with e5.
  EXPECT_EQ(nlohmann::json::parse(lines.front())["event"], "e" + std::to_string(extra));
  // The write failure, the overflow, and the count of what was lost once writing works again.
  const std::vector<std::string> errors = capture.Texts(kx::log::Level::Error);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_NE(errors[2].find(std::to_string(extra) + " events were dropped"), std::string::npos);
}

// --- flushing from the engine's frames -------------------------------------------------------

class AnalyticsFlusherTest : public AnalyticsSinkTest {
 protected:
  // Steps 0.1 s frames until the file holds a line; answers the running time then (or -1).
  double RunningTimeWhenWritten(kx::engine::Engine& engine, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      engine.Step(0.1f);
      // The file is read after every step, so the answer is exact to one frame of 0.1 seconds.
      if (!ReadLines(File()).empty()) return engine.time().unscaledTime;
    }
    return -1.0;
  }
};

TEST_F(AnalyticsFlusherTest, FlushesWithinASecondOfFramesEvenWhileGameTimeIsFrozen) {
  AnalyticsFileSink sink(File());
  kx::engine::Engine engine;
  engine.CreateObject("analytics").AddComponent<kx::sdk::AnalyticsFlusher>(sink);
  engine.SetTimeScale(0.0f);  // a paused floor must not hold analytics back
  engine.Step(0.1f);

  sink.LogEvent("Spin", {});
  const double loggedAt = engine.time().unscaledTime;
  // Thirty frames are three seconds of running time. If the file is still empty by then the answer
  // is -1, which the next check reports.
  const double writtenAt = RunningTimeWhenWritten(engine, 30);
  ASSERT_GE(writtenAt, 0.0) << "never flushed";
  // The tiny allowance takes up rounding from adding many 0.1 second steps.
  EXPECT_LE(writtenAt - loggedAt, AnalyticsFileSink::kFlushIntervalSeconds + 1e-6);
}

TEST_F(AnalyticsFlusherTest, FlushesWhenTheAppQuits) {
  AnalyticsFileSink sink(File());
  kx::engine::Engine engine;
  engine.CreateObject("analytics").AddComponent<kx::sdk::AnalyticsFlusher>(sink);
  engine.Step(0.1f);
  sink.LogEvent("last_words", {});
  engine.SendQuit();
  // Read while the sink is still alive, so the line must come from the quit and not from the flush
  // in its destructor.
  const std::vector<std::string> lines = ReadLines(File());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "last_words");
}

TEST(AnalyticsFlusher, OneFlusherPerScene) {
  kx::engine::Engine engine;
  auto& first = engine.CreateObject("first");
  auto& second = engine.CreateObject("second");
  kx::sdk::EnsureAnalyticsFlusher(first);
  // Called for another object of the same engine, this finds the flusher already there and adds
  // none; it stays on the first.
  kx::sdk::EnsureAnalyticsFlusher(second);
  EXPECT_EQ(engine.FindObjectsOfType<kx::sdk::AnalyticsFlusher>().size(), 1u);
  EXPECT_NE(first.GetComponent<kx::sdk::AnalyticsFlusher>(), nullptr);
}

}  // namespace
