// Routines: timed behaviour written as C++20 coroutines hosted by a component.
//
//   kx::engine::Routine Wallet::generate() {
//     co_await kx::engine::WaitSeconds{1.0f / speed};
//     throwNote();
//     generation = StartRoutine(generate());   // a loop restarts itself
//   }
//
// Lifecycle: Component::StartRoutine runs the first stretch at once, inside the call. A
// routine then suspends until the next frame (NextFrame), for N seconds of scaled game time
// (WaitSeconds), or until a condition holds (WaitUntil); the engine resumes it in the
// routines phase of the frame after its wait is over. It ends when it finishes, when stopped
// through its handle, or when its host is destroyed or its host's object is deactivated
// (merely disabling the host component does not stop it). A stopped routine is never resumed
// again; its frame (and the locals in it) is freed when it is safe to do so.
//
// Coroutine frames come from a small pool, so the repeating loops of an idle game do not hit
// the allocator every cycle.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace kx::engine {

class Engine;

enum class WaitKind : std::uint8_t { None, Frame, Seconds, Until };

// The generation-checked handle of a started routine; empty when none was started.
struct RoutineHandle {
  std::uint32_t index = 0;
  std::uint32_t generation = 0;  // 0 means empty
  bool empty() const { return generation == 0; }
  explicit operator bool() const { return !empty(); }
  bool operator==(const RoutineHandle&) const = default;
};

class Routine {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    std::uint64_t suspendedAtFrame = 0;  // frame count when it last suspended
    double wakeTime = 0.0;               // game time to wake at, for WaitSeconds
    std::function<bool()> condition;     // for WaitUntil
    Engine* engine = nullptr;            // set when started

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;

    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };

  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle handle) : handle_(handle) {}
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // Hands the coroutine over to the engine, which owns it from then on.
  Handle Release() { return std::exchange(handle_, {}); }
  bool valid() const { return static_cast<bool>(handle_); }

 private:
  Handle handle_;
};

// Current frame and game time of the engine a routine runs on (defined in engine.cpp).
std::uint64_t RoutineFrameOf(const Engine& engine);
double RoutineTimeOf(const Engine& engine);

// co_await NextFrame{}: resume in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::Frame;
    h.promise().suspendedAtFrame = RoutineFrameOf(*h.promise().engine);
  }
  void await_resume() const noexcept {}
};

// co_await WaitSeconds{s}: resume at the first frame, after this one, whose game time is at
// least s seconds later. A time scale of 0 freezes the wait.
struct WaitSeconds {
  float seconds = 0.0f;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::Seconds;
    p.suspendedAtFrame = RoutineFrameOf(*p.engine);
    p.wakeTime = RoutineTimeOf(*p.engine) + static_cast<double>(seconds);
  }
  void await_resume() const noexcept {}
};

// co_await WaitUntil{condition}: checked once per frame from the next frame on.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept {
    auto& p = h.promise();
    p.wait = WaitKind::Until;
    p.suspendedAtFrame = RoutineFrameOf(*p.engine);
    p.condition = std::move(condition);
  }
  void await_resume() const noexcept {}
};

}  // namespace kx::engine
