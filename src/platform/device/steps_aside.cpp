// The desktop's StepsAside: one worker thread runs the steps in order.
#include "platform/device/steps_aside.h"

#include <chrono>
#include <future>
#include <utility>

#include "platform/context/game_context.h"

namespace kx::device {

struct StepsAside::State {
  std::vector<Step> steps;
  std::future<void> done;
};

StepsAside::StepsAside(std::vector<Step> steps) : state_(std::make_shared<State>()) {
  state_->steps = std::move(steps);
  // The owner waits for the worker before it lets the state go (Get, Abandon).
  // The steps run in the caller's game: a painter reads that game's folders and tables.
  state_->done =
      std::async(std::launch::async, [state = state_.get(), game = context::CurrentOrNull()] {
        const context::Scope scope(game);
        for (Step& step : state->steps) step();
      });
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

// The worker runs to the end of its list: the owner's destructor waits as it would for a thread.
void StepsAside::Abandon() {
  if (!state_) return;
  state_->done.wait();
  state_.reset();
}

bool StepsAside::Ready() const {
  return state_ && state_->done.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void StepsAside::Get() {
  if (!state_) return;
  const std::shared_ptr<State> state = std::move(state_);
  state->done.get();
}

}  // namespace kx::device
