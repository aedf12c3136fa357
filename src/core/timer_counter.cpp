/*
 * The public start calls share start() for the countdown fields and the end callback, then set or
 * clear the two report slots so that no report from an earlier countdown carries over. Tick then
 * moves the time on and calls the fraction report, the whole-second report and the end callback,
 * in that order.
 */
#include "core/timer_counter.h"

#include <cmath>

namespace Kestrix {

std::int32_t RoundHalfToEven(float value) {
  const float down = std::floor(value);
  const float fraction = value - down;
  float rounded = fraction < 0.5f ? down : down + 1.0f;
  // An exact half was rounded up above; an even lower neighbour takes it back, so 2.5 gives 2
  // while 3.5 stays 4.
  if (fraction == 0.5f && std::fmod(down, 2.0f) == 0.0f) rounded = down;
  return static_cast<std::int32_t>(rounded);
}

void TimerCounter::start(float seconds, EndTimer end) {
  step = 1.0f;
  maxTimer = seconds;
  timer = seconds;
  _endTimerFunction.Set(std::move(end));
  currentState = CounterState::RUN;
}

void TimerCounter::StartTimer(float seconds, EndTimer end) {
  start(seconds, std::move(end));
  _endEverySeconds.Clear();
  _updating.Clear();
}

void TimerCounter::StartTimerUpdateSeconds(float seconds, EndTimer end,
                                           EndEverySeconds everySecond) {
  start(seconds, std::move(end));
  _endEverySeconds.Set(std::move(everySecond));
  _updating.Clear();
}

void TimerCounter::StartTimerUpdatePercentage(float seconds, EndTimer end,
                                              UpdatingPercentage updating) {
  start(seconds, std::move(end));
  _endEverySeconds.Clear();
  _updating.Set(std::move(updating));
}

void TimerCounter::StopTimer() {
  currentState = CounterState::STOP;
  _endTimerFunction.Clear();
  _endEverySeconds.Clear();
}

void TimerCounter::PauseTimer() {
  if (currentState == CounterState::RUN) currentState = CounterState::PAUSE;
}

void TimerCounter::ContinueTimer() {
  // Without this test, continuing a stopped timer would set it running again.
  if (currentState == CounterState::PAUSE) currentState = CounterState::RUN;
}

void TimerCounter::OnFixedStep() { Tick(engine().time().fixedDeltaTime); }

void TimerCounter::Tick(float stepSeconds) {
  switch (currentState) {
    case CounterState::STOP: timer = preTimer = maxTimer; return;
    case CounterState::PAUSE: return;
    case CounterState::RUN: break;
  }
  timer -= stepSeconds * step;
  // A callback may stop or restart this timer; the checks after it read the fields as the
  // callback left them.
  _updating.Call(1.0f - timer / maxTimer);
  // The absolute difference also catches a restart above the last report: with preTimer at 5 and a
  // new countdown of 30, the first step reports.
  if (std::fabs(timer - preTimer) >= 1.0f) {
    preTimer = timer;
    _endEverySeconds.Call(RoundHalfToEven(timer));
  }
  if (timer < 0.0f) {
    // State and time are settled before the callback, so a countdown it starts is not overwritten
    // afterwards.
    currentState = CounterState::STOP;
    timer = maxTimer;
    _endTimerFunction.Call();
  }
}

}  // namespace Kestrix
