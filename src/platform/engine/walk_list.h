// WalkList: components in the order they were added, walked by index by one phase of the frame.
//
// Taking a component out leaves a hole, so a walk under way keeps its place and never meets a
// freed component; Compact closes the holes between walks (at the end of the frame, or outside
// a frame). Each list keeps a component's place in a field of its own on the component, so
// taking one out costs nothing however long the list is.
//
// Private to the engine.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/engine/component.h"

namespace kx::engine {

class WalkList {
 public:
  static constexpr std::size_t kUnlisted = static_cast<std::size_t>(-1);

  explicit WalkList(std::size_t Component::*place) : place_(place) {}

  void Reserve(std::size_t count) { items_.reserve(count); }
  void Add(Component& c) {
    c.*place_ = items_.size();
    items_.push_back(&c);
  }
  // Does nothing for a component not in the list.
  void Remove(Component& c) {
    std::size_t& place = c.*place_;
    if (place == kUnlisted) return;
    items_[place] = nullptr;
    place = kUnlisted;
    holes_ = true;
  }
  void Compact() {
    if (!holes_) return;
    std::erase(items_, nullptr);
    for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->*place_ = i;
    holes_ = false;
  }

  std::size_t size() const { return items_.size(); }
  // nullptr where a component was taken out since the last Compact.
  Component* operator[](std::size_t i) const { return items_[i]; }

 private:
  std::vector<Component*> items_;
  std::size_t Component::*place_;
  bool holes_ = false;
};

}  // namespace kx::engine
