// TimerCounter: a countdown counted in the engine's fixed step (game time, not the wall clock).
//
// Start it with a duration and an end callback, optionally with a per-second report or a
// fraction report; it counts down by the fixed step length each fixed step while RUN, and
// when it runs out it goes to STOP and calls the end callback (which may start it again).
// The boosters, the online-time reward and the connectivity check each own one.
//
// Arithmetic is single precision on purpose: the moments at which the per-second reports come
// follow from it (a 10-second countdown at 0.02 s per step reports 9 at step 50, 7 at 151).
// `preTimer` is the remaining time at the last report; starts leave it alone and each step of a
// stopped timer copies `maxTimer` into it, so a restart with the previous duration reports one
// second in, while a timer started far from the value it holds reports on its first step.
//
// Callbacks run inside the fixed step and may start, stop, pause or continue this timer.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/engine/engine.h"

namespace Kestrix {

class TimerCounter : public kx::engine::Component {
 public:
  enum class CounterState : std::int32_t { RUN = 0, STOP = 1, PAUSE = 2 };

  using EndTimer = std::function<void()>;
  // The remaining whole seconds.
  using EndEverySeconds = std::function<void(std::int32_t)>;
  // The elapsed fraction, 0 at the start rising to 1.
  using UpdatingPercentage = std::function<void(float)>;

  CounterState currentState = CounterState::STOP;
  float step = 0.0f;      // countdown speed factor; every start sets it to 1
  float maxTimer = 0.0f;  // seconds of the current countdown
  float timer = 0.0f;     // seconds remaining
  float preTimer = 0.0f;  // seconds remaining at the last per-second report

  CounterState CurrentState() const { return currentState; }

  void StartTimer(float seconds, EndTimer end);
  void StartTimerUpdateSeconds(float seconds, EndTimer end, EndEverySeconds everySecond);
  void StartTimerUpdatePercentage(float seconds, EndTimer end, UpdatingPercentage updating);
  // To STOP without calling the end callback; clears the end and per-second callbacks.
  void StopTimer();
  // RUN to PAUSE; other states are left alone.
  void PauseTimer();
  // PAUSE to RUN; other states are left alone.
  void ContinueTimer();

  // One countdown step of `stepSeconds`; the engine calls it every fixed step.
  void Tick(float stepSeconds);

 protected:
  void OnFixedStep() override;

 private:
  // A callback that may replace or clear itself while it runs: it is moved out for the call
  // and put back only if nothing set or cleared it meanwhile.
  template <typename Function>
  class Slot {
   public:
    void Set(Function f) {
      function_ = std::move(f);
      ++version_;
    }
    void Clear() { Set(nullptr); }
    template <typename... Args>
    void Call(Args... args) {
      if (!function_) return;
      Function call = std::move(function_);
      function_ = nullptr;
      const std::uint32_t before = version_;
      call(args...);
      if (version_ == before) function_ = std::move(call);
    }

   private:
    Function function_;
    std::uint32_t version_ = 0;
  };

  void start(float seconds, EndTimer end);

  Slot<EndTimer> _endTimerFunction;
  Slot<EndEverySeconds> _endEverySeconds;
  Slot<UpdatingPercentage> _updating;
};

// Rounds to the nearest whole number, halves to the even neighbour (2.5 -> 2, 3.5 -> 4).
std::int32_t RoundHalfToEven(float value);

}  // namespace Kestrix
