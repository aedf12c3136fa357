#include "platform/context/game_context.h"

#include <cstdlib>

namespace kx::context {
namespace {

thread_local GameContext* t_current = nullptr;

}  // namespace

GameContext::~GameContext() {
  // The objects' destructors are this game's code: they reach this context's other objects.
  GameContext* const before = t_current;
  t_current = this;
  // Later objects may hold on to earlier ones (a service to the folders it writes in). One made
  // by a destructor on the way goes too.
  for (;;) {
    Made last{};
    void* object = nullptr;
    {
      std::lock_guard lock(making_);
      if (made_.empty()) break;
      last = made_.back();
      made_.pop_back();
      object = slots_[last.id].exchange(nullptr, std::memory_order_acq_rel);
    }
    last.destroy(object);
  }
  t_current = before == this ? nullptr : before;
}

std::size_t GameContext::NextSlotId() {
  static std::atomic<std::size_t> next{0};
  const std::size_t id = next.fetch_add(1, std::memory_order_relaxed);
  if (id >= kMaxSlots) std::abort();  // raise kMaxSlots: a programming error, not bad data
  return id;
}

void* GameContext::Keep(std::size_t id, void* object, void (*destroy)(void*)) {
  std::lock_guard lock(making_);
  if (void* there = slots_[id].load(std::memory_order_acquire)) return there;
  made_.push_back(Made{id, destroy});
  slots_[id].store(object, std::memory_order_release);
  return object;
}

GameContext& ProcessContext() {
  // Destroyed at exit like any static: the objects in it go in the reverse order they were made.
  static GameContext process;
  return process;
}

GameContext& Current() { return t_current ? *t_current : ProcessContext(); }

GameContext* CurrentOrNull() { return t_current; }

void MakeCurrent(GameContext* context) { t_current = context; }

}  // namespace kx::context
