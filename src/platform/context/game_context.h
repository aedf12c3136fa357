// The game context: the state one game keeps for its whole life (its data folder, settings
// store, random stream, clocks, device identity, the stand-in SDKs' services, its caches, its
// log file), so two games can run in one process, on one thread in turn or on threads of their
// own.
//
// Contract:
// - A GameContext is a small typed slot store. Get<T>() answers the context's one T, made
//   (default-constructed) on first use; Find<T>() answers it only if it was made. A context
//   destroys its objects in the reverse order they were made.
// - Each thread has a current context, reached through Current(). The engine owns the context
//   of its game (shared with whoever made it for it: a session, a simulated player) and makes
//   it current on its thread (engine.h). Where no context is current, Current() answers the
//   process's own: the tools, the server and tests that never make an engine run there.
// - Threading: finding and making slots is safe from any thread (a lookup is one atomic load;
//   making takes a lock), so a worker the game starts may take its context along (Scope,
//   device/steps_aside.h) and the process's own context serves every thread. What is in a slot
//   is its module's to guard: most of it is touched by the game's own thread only.
// - What stays process-wide, and why: the log's console, its echo switches, its repeat cap and
//   its captures (one terminal, one test harness); the text measure a window installs (glyphs
//   come from one font library, which locks itself); component type ids, query ids and slot ids
//   (atomic counters, the same for every engine); the quit signal flag (signals reach the
//   process, not a game); the run report's program start and memory high-water mark (facts of
//   the process). The player files' background writer is the game's (a writer thread per game,
//   so games side by side never queue behind one another's disk).
//   The routine frame pool is per thread (routines run on their engine's thread).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace kx::context {

class GameContext {
 public:
  // Kinds of state a context can hold, over every module (a few dozen today).
  static constexpr std::size_t kMaxSlots = 256;

  GameContext() = default;
  ~GameContext();
  GameContext(const GameContext&) = delete;
  GameContext& operator=(const GameContext&) = delete;

  // The context's T, made on first use. The reference stays valid for the context's life.
  template <typename T>
  T& Get();
  // The context's T if it was made, else nullptr.
  template <typename T>
  T* Find() const {
    return static_cast<T*>(slots_[SlotId<T>()].load(std::memory_order_acquire));
  }

 private:
  static std::size_t NextSlotId();
  template <typename T>
  static std::size_t SlotId() {
    static const std::size_t id = NextSlotId();
    return id;
  }
  // Keeps `object` in slot `id` unless one is there already; answers the one kept.
  void* Keep(std::size_t id, void* object, void (*destroy)(void*));

  std::array<std::atomic<void*>, kMaxSlots> slots_{};
  struct Made {
    std::size_t id;
    void (*destroy)(void*);
  };
  std::mutex making_;       // guards made_ and every store into slots_
  std::vector<Made> made_;  // in the order the objects were made
};

// This thread's current context, else the process's own.
GameContext& Current();
// This thread's current context, or nullptr when the thread runs on the process's own.
GameContext* CurrentOrNull();
// The context of code that runs outside any game.
GameContext& ProcessContext();
// Makes `context` (nullptr: none, that is the process's own) this thread's current context.
void MakeCurrent(GameContext* context);

// Makes a context current on this thread while it lives, then puts back the one before.
class Scope {
 public:
  explicit Scope(GameContext* context) : previous_(CurrentOrNull()) { MakeCurrent(context); }
  ~Scope() { MakeCurrent(previous_); }
  Scope(const Scope&) = delete;
  Scope& operator=(const Scope&) = delete;

 private:
  GameContext* previous_;
};

template <typename T>
T& GameContext::Get() {
  if (T* found = Find<T>()) return *found;
  // Made outside the lock: T's constructor may reach for other slots of this context. Two
  // threads making the same slot at once keep the first and drop the other.
  auto made = std::make_unique<T>();
  void* kept = Keep(SlotId<T>(), made.get(), [](void* p) { delete static_cast<T*>(p); });
  if (kept == made.get()) made.release();
  return *static_cast<T*>(kept);
}

}  // namespace kx::context
