// UIEvent<Args...>: the listener list of a widget (a button's clicks, a toggle's changes).
//
// Listeners run in the order they were added. AddListener answers an id for RemoveListener.
// A listener may add or remove listeners (itself included) while the event runs: removed ones
// that have not run yet are skipped, added ones run from the next Invoke on.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace kx::ui {

using ListenerId = std::uint32_t;

template <typename... Args>
class UIEvent {
 public:
  using Listener = std::function<void(Args...)>;

  ListenerId AddListener(Listener listener) {
    const ListenerId id = nextId_++;
    entries_.push_back({id, std::move(listener)});
    return id;
  }
  // False when no listener has this id (already removed, or never added here).
  bool RemoveListener(ListenerId id) {
    for (auto& e : entries_) {
      if (e.id == id && e.listener) {
        e.listener = nullptr;
        needsSweep_ = true;
        Sweep();
        return true;
      }
    }
    return false;
  }
  void RemoveAllListeners() {
    for (auto& e : entries_) e.listener = nullptr;
    needsSweep_ = true;
    Sweep();
  }
  std::size_t ListenerCount() const {
    std::size_t n = 0;
    for (const auto& e : entries_) n += e.listener ? 1 : 0;
    return n;
  }

  void Invoke(Args... args) {
    ++depth_;
    // Listeners added during the walk sit past `end` and wait for the next Invoke.
    const std::size_t end = entries_.size();
    for (std::size_t i = 0; i < end; ++i) {
      // Copied so a listener that removes itself does not destroy the function it runs in.
      if (!entries_[i].listener) continue;
      Listener run = entries_[i].listener;
      run(args...);
    }
    --depth_;
    Sweep();
  }

 private:
  struct Entry {
    ListenerId id;
    Listener listener;
  };
  void Sweep() {
    if (depth_ > 0 || !needsSweep_) return;
    std::erase_if(entries_, [](const Entry& e) { return !e.listener; });
    needsSweep_ = false;
  }

  std::vector<Entry> entries_;
  ListenerId nextId_ = 1;
  int depth_ = 0;
  bool needsSweep_ = false;
};

}  // namespace kx::ui
