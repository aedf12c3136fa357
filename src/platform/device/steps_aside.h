// StepsAside: a list of steps that need not hold up the caller, run in their order, such as
// painting the game's pictures one after the other.
//
// On the desktop the steps run on a thread of their own, in the caller's game context
// (platform/context/game_context.h), and the caller goes on at once. A web
// page has one thread, so there they run in the page's spare turns between its frames, a few
// milliseconds of steps a turn (a step is never cut), the first turn after the next frame:
// the page keeps drawing while they run. Either way the caller asks Ready() now and then (a
// frame) and collects with Get().
//
// Lifecycle: built with its steps, it starts them at once. Ready() is true once every step has
// run or one has thrown (the rest are then skipped). Get() waits for that (in a page: runs what
// is left at once), rethrows what a step threw, and leaves the object empty (valid() false).
// Destroying it unfinished waits for the worker to end its list (desktop) or drops the steps
// not yet run (page, which cannot wait): either way no step runs once it is gone, so a step
// may refer to what its owner destroys next.
//
// Threads: the owner's thread calls every member; the steps run on the worker (desktop) or on
// the page's thread (web), one at a time, in order.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace kx::device {

class StepsAside {
 public:
  using Step = std::function<void()>;

  StepsAside() = default;
  explicit StepsAside(std::vector<Step> steps);
  ~StepsAside();
  StepsAside(StepsAside&& other) noexcept;
  StepsAside& operator=(StepsAside&& other) noexcept;
  StepsAside(const StepsAside&) = delete;
  StepsAside& operator=(const StepsAside&) = delete;

  // Started and not yet collected by Get().
  bool valid() const { return state_ != nullptr; }
  // Every step has run (or one threw); false when not valid.
  bool Ready() const;
  // Waits for (or, in a page, finishes) the steps, then rethrows what a step threw.
  void Get();

  // What the steps share with their runner; each form (thread, page) defines its own.
  struct State;

 private:
  void Abandon();
  std::shared_ptr<State> state_;
};

}  // namespace kx::device
