// WalkList: components in the order they were added, walked by index by one phase of the frame.
//
// Taking a component out leaves a hole, so a walk under way keeps its place and never meets a
// freed component; Compact closes the holes between walks (at the end of the frame, or outside
// a frame). Each list keeps a component's place in a field of its own on the component, so
// taking one out costs nothing however long the list is.
//
// Beside each entry the list keeps a ready byte, set while the engine may run the entry's hook
// (live, started, not being destroyed), so a walk passes over the many sleeping components (a
// closed dialog's widgets) without touching them. A ready byte may be left set when the
// component stops being ready (the walk checks the component again); it is never left clear
// while the component is ready: the engine sets it whenever a component becomes ready.
//
// Private to the engine.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/engine/component.h"

namespace kx::engine {

class WalkList {
 public:
  static constexpr std::size_t kUnlisted = static_cast<std::size_t>(-1);

  explicit WalkList(std::size_t Component::*place) : place_(place) {}

  void Reserve(std::size_t count) {
    items_.reserve(count);
    ready_.reserve(count);
  }
  void Add(Component& c) {
    c.*place_ = items_.size();
    items_.push_back(&c);
    ready_.push_back(0);
  }
  // Does nothing for a component not in the list.
  void SetReady(const Component& c, bool ready) {
    const std::size_t place = c.*place_;
    if (place != kUnlisted) ready_[place] = ready ? 1 : 0;
  }
  // Does nothing for a component not in the list.
  void Remove(Component& c) {
    std::size_t& place = c.*place_;
    if (place == kUnlisted) return;
    items_[place] = nullptr;
    ready_[place] = 0;
    place = kUnlisted;
    holes_ = true;
  }
  void Compact() {
    if (!holes_) return;
    // Only the entries after the first hole move.
    std::size_t kept = 0;
    while (kept < items_.size() && items_[kept]) ++kept;
    for (std::size_t i = kept; i < items_.size(); ++i) {
      Component* c = items_[i];
      if (!c) continue;
      items_[kept] = c;
      ready_[kept] = ready_[i];
      c->*place_ = kept;
      ++kept;
    }
    items_.resize(kept);
    ready_.resize(kept);
    holes_ = false;
  }

  std::size_t size() const { return items_.size(); }
  // nullptr where a component was taken out since the last Compact.
  Component* operator[](std::size_t i) const { return items_[i]; }
  // The first entry from `from` on, before `end`, that may be ready; `end` if none. Most
  // entries of a long list sleep, so it passes over them eight at a time.
  std::size_t NextReady(std::size_t from, std::size_t end) const {
    const std::uint8_t* ready = ready_.data();
    std::size_t i = from;
    while (i + 8 <= end) {
      std::uint64_t word;
      std::memcpy(&word, ready + i, sizeof word);
      if (word != 0) {
        // The lowest address is the lowest byte on a little-endian machine, the highest on a
        // big-endian one.
        if constexpr (std::endian::native == std::endian::little)
          return i + static_cast<std::size_t>(std::countr_zero(word)) / 8;
        else
          return i + static_cast<std::size_t>(std::countl_zero(word)) / 8;
      }
      i += 8;
    }
    while (i < end && ready[i] == 0) ++i;
    return i;
  }

 private:
  std::vector<Component*> items_;
  std::vector<std::uint8_t> ready_;  // beside items_, one per entry
  std::size_t Component::*place_;
  bool holes_ = false;
};

}  // namespace kx::engine
