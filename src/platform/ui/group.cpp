/*
 * Folds the groups on an object and its ancestors into one state, following parent links up to the
 * root.
 */
#include "platform/ui/group.h"

#include <algorithm>

namespace kx::ui {

void GroupState::Apply(const UIGroup& group) {
  // Clamped before multiplying, so an alpha of 2 cannot undo an outer 0.5.
  alpha *= std::clamp(group.alpha, 0.0f, 1.0f);
  interactable = interactable && group.interactable;
  blocksRaycasts = blocksRaycasts && group.blocksRaycasts;
}

GroupState GroupStateOf(const engine::GameObject& object) {
  GroupState state;
  for (const engine::GameObject* o = &object; o; o = o->parent()) {
    for (const auto& c : o->components()) {
      const auto* group = dynamic_cast<const UIGroup*>(c.get());
      if (group && group->enabled() && !group->IsDestroying()) state.Apply(*group);
    }
  }
  return state;
}

}  // namespace kx::ui
