/*
 * Checks TimerCounter, a countdown that advances in the engine's fixed steps, together with the
 * rounding helper. A start sets the duration and the callbacks; later steps lower timer, report
 * whole seconds or the elapsed fraction, and finally call the end callback. preTimer is carried
 * from one run into the next and affects when the first second is reported, so some tests prepare
 * it on purpose.
 */
#include "core/timer_counter.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/engine/engine.h"

namespace {

using Kestrix::TimerCounter;
using State = TimerCounter::CounterState;

// One engine frame of 0.02 s runs exactly one fixed step.
class TimerCounterTest : public ::testing::Test {
 protected:
  void Steps(int count) {
    for (int i = 0; i < count; ++i) {
      ++steps;  // callbacks during the step see its number
      engine.Step(0.02f);
    }
  }

  kx::engine::Engine engine;
  TimerCounter& timer = engine.CreateObject("Timers").AddComponent<TimerCounter>();
  int steps = 0;
};

TEST_F(TimerCounterTest, TenSecondsReportEachSecondAtTheStepsSinglePrecisionGives) {
  // A timer that already ran 10 seconds and sat stopped holds preTimer = 10.
  timer.StartTimer(10.0f, nullptr);
  // The step after the stop rewinds the timer to 10 and sets preTimer to the same value, so the
  // run below makes no report on its first step.
  timer.StopTimer();
  Steps(1);
  steps = 0;

  std::vector<std::pair<int, int>> reports;
  std::vector<float> fractions;
  int endedAt = 0;
  timer.StartTimerUpdateSeconds(
      10.0f, [&] { endedAt = steps; }, [&](int seconds) { reports.emplace_back(steps, seconds); });
  // Fraction reports come from the other start; run a twin timer for them.
  auto& twin = engine.CreateObject("Twin").AddComponent<TimerCounter>();
  twin.StartTimerUpdatePercentage(10.0f, nullptr, [&](float f) { fractions.push_back(f); });

  Steps(520);

  ASSERT_EQ(reports.size(), 9u);
  const std::vector<std::pair<int, int>> pinned = {{50, 9}, {100, 8}, {151, 7}, {202, 6}};
  // A second is 50 steps, yet the third report comes at 151 and the ninth at 457, not at 150 and
  // 450: single-precision rounding adds up over the run.
  for (std::size_t i = 0; i < pinned.size(); ++i) EXPECT_EQ(reports[i], pinned[i]) << i;
  EXPECT_EQ(reports.back(), std::make_pair(457, 1));
  for (std::size_t i = 0; i < reports.size(); ++i)
    EXPECT_EQ(reports[i].second, 9 - static_cast<int>(i));
  EXPECT_EQ(endedAt, 500);
  EXPECT_EQ(timer.CurrentState(), State::STOP);
  EXPECT_FLOAT_EQ(timer.timer, 10.0f);

  // The twin counts in the same steps, so it also sees 500 of them.
  ASSERT_EQ(fractions.size(), 500u);
  // One step is 0.02 / 10 = 0.002 of the run. The last report lies slightly above 1, so receivers
  // must expect fractions that are not clamped.
  EXPECT_NEAR(fractions.front(), 0.002f, 1e-6f);
  EXPECT_GT(fractions.back(), 1.0f);
  for (std::size_t i = 1; i < fractions.size(); ++i) EXPECT_GT(fractions[i], fractions[i - 1]);
}

TEST_F(TimerCounterTest, AStartFarFromTheHeldValueReportsOnTheFirstStep) {
  // A fresh timer holds preTimer = 0, ten seconds away from the new duration.
  std::vector<int> reports;
  timer.StartTimerUpdateSeconds(10.0f, nullptr, [&](int s) { reports.push_back(s); });
  Steps(1);
  EXPECT_EQ(reports, std::vector<int>{10});
}

TEST_F(TimerCounterTest, PauseAndContinueOnlyActFromTheirOwnState) {
  timer.PauseTimer();
  EXPECT_EQ(timer.CurrentState(), State::STOP);

  timer.StartTimer(5.0f, nullptr);
  timer.ContinueTimer();
  EXPECT_EQ(timer.CurrentState(), State::RUN);

  Steps(10);
  timer.PauseTimer();
  const float held = timer.timer;
  Steps(10);
  EXPECT_EQ(timer.CurrentState(), State::PAUSE);
  EXPECT_EQ(timer.timer, held);

  timer.ContinueTimer();
  Steps(1);
  EXPECT_EQ(timer.CurrentState(), State::RUN);
  EXPECT_LT(timer.timer, held);
}

TEST_F(TimerCounterTest, StopCallsNothingAndTheNextStepRewinds) {
  int calls = 0;
  timer.StartTimerUpdateSeconds(
      2.0f, [&] { ++calls; }, [&](int) { ++calls; });
  // Holding 2 here prevents a report on the first step, and 30 steps are 0.6 s, too short for the
  // next one. A call counted below would therefore come from the stop or after it.
  timer.preTimer = 2.0f;
  Steps(30);
  timer.StopTimer();
  Steps(200);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(timer.CurrentState(), State::STOP);
  EXPECT_EQ(timer.timer, 2.0f);
  EXPECT_EQ(timer.preTimer, 2.0f);
}

TEST_F(TimerCounterTest, AnEndCallbackThatStartsTheTimerAgainKeepsItRunning) {
  int ends = 0;
  std::function<void()> restart = [&] {
    ++ends;
    if (ends == 1) timer.StartTimer(3.0f, restart);
  };
  timer.StartTimer(1.0f, restart);
  Steps(51);
  ASSERT_EQ(ends, 1);
  // The end callback has already started a new run when it returns, and the timer must not set
  // STOP over it. The 51 steps are the 50 of one second and one spare for rounding.
  EXPECT_EQ(timer.CurrentState(), State::RUN);
  EXPECT_EQ(timer.maxTimer, 3.0f);
  EXPECT_EQ(timer.step, 1.0f);

  Steps(151);
  EXPECT_EQ(ends, 2);
  EXPECT_EQ(timer.CurrentState(), State::STOP);
}

TEST_F(TimerCounterTest, ACallbackMayReplaceItselfWhileItRuns) {
  std::vector<int> seen;
  timer.StartTimerUpdatePercentage(1.0f, nullptr, [&](float) {
    seen.push_back(1);
    // This replaces the stored callback while it is being called, so the running one has to stay
    // alive until it returns. The new one reports from the following step, hence 1, 2, 2.
    timer.StartTimerUpdatePercentage(1.0f, nullptr, [&](float) { seen.push_back(2); });
  });
  Steps(3);
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 2}));
}

TEST_F(TimerCounterTest, StepFactorScalesTheCountdown) {
  timer.StartTimer(1.0f, nullptr);
  timer.step = 2.0f;
  Steps(10);
  // 10 steps * 0.02 s * 2 takes 0.4 off the 1 second.
  EXPECT_NEAR(timer.timer, 0.6f, 1e-5f);
}

TEST(RoundHalfToEven, RoundsHalvesToTheEvenNeighbour) {
  const std::vector<std::pair<float, int>> cases = {
      {2.5f, 2},  {3.5f, 4},  {0.5f, 0}, {1.5f, 2},     {-2.5f, -2}, {-3.5f, -4},
      {1.49f, 1}, {1.51f, 2}, {9.0f, 9}, {8.99998f, 9}, {-0.4f, 0},
  };
  for (const auto& [value, expected] : cases)
    EXPECT_EQ(Kestrix::RoundHalfToEven(value), expected) << value;
}

}  // namespace
