// The page's StepsAside: the steps run on the page's one thread, in turns of their own between
// its frames. A turn runs steps until kTurnMilliseconds have gone (at least one step), then
// hands the thread back to the browser, which draws a frame or answers a tap before the next
// turn. Turns come through a message channel, which the browser serves at once when it has
// nothing else to do (a zero timeout would wait 4 ms after a few rounds).
#include <emscripten.h>

#include <exception>
#include <utility>

#include "platform/device/steps_aside.h"

namespace kx::device {

namespace {
constexpr double kTurnMilliseconds = 6.0;
}  // namespace

struct StepsAside::State {
  std::vector<Step> steps;
  std::size_t next = 0;
  std::exception_ptr error;
  bool abandoned = false;

  bool done() const { return error || next >= steps.size(); }
  // Runs steps until `budgetMs` have gone (one step at least); a negative budget runs them all.
  void Run(double budgetMs) {
    const double start = emscripten_get_now();
    while (!done()) {
      try {
        steps[next++]();
      } catch (...) {
        error = std::current_exception();
      }
      if (budgetMs >= 0.0 && emscripten_get_now() - start >= budgetMs) break;
    }
  }
};

namespace {

// The page's script holds `box` (a heap copy of the state's pointer) until the turn comes.
EM_JS(void, ScheduleTurn, (void* box, int afterNextFrame), {
  const k = (window.kestrix = window.kestrix || {});
  if (!k.stepsChannel) {
    k.stepsChannel = new MessageChannel();
    k.stepsChannel.port1.onmessage = function(e) { Module._kestrix_steps_turn(e.data); };
  }
  const post = function() { k.stepsChannel.port2.postMessage(box); };
  if (afterNextFrame)
    requestAnimationFrame(post);
  else
    post();
});

}  // namespace

StepsAside::StepsAside(std::vector<Step> steps) : state_(std::make_shared<State>()) {
  state_->steps = std::move(steps);
  ScheduleTurn(new std::shared_ptr<State>(state_), 1);
}

StepsAside::~StepsAside() { Abandon(); }

StepsAside::StepsAside(StepsAside&& other) noexcept : state_(std::move(other.state_)) {}

StepsAside& StepsAside::operator=(StepsAside&& other) noexcept {
  if (this != &other) {
    Abandon();
    state_ = std::move(other.state_);
  }
  return *this;
}

// A turn already asked for finds the state abandoned and runs nothing.
void StepsAside::Abandon() {
  if (!state_) return;
  state_->abandoned = true;
  state_.reset();
}

bool StepsAside::Ready() const { return state_ && state_->done(); }

void StepsAside::Get() {
  if (!state_) return;
  const std::shared_ptr<State> state = std::move(state_);
  state->Run(-1.0);
  // Collected: a turn still asked for runs nothing.
  state->abandoned = true;
  if (state->error) std::rethrow_exception(state->error);
}

}  // namespace kx::device

extern "C" EMSCRIPTEN_KEEPALIVE void kestrix_steps_turn(void* box) {
  using State = kx::device::StepsAside::State;
  auto* held = static_cast<std::shared_ptr<State>*>(box);
  State& state = **held;
  if (!state.abandoned) state.Run(kx::device::kTurnMilliseconds);
  if (state.abandoned || state.done()) {
    delete held;
    return;
  }
  kx::device::ScheduleTurn(box, 0);
}
