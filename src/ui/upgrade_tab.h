// UpgradeTabOpener: how the screens (and the floor, through floor_screens.h) open the upgrade
// tab without knowing the tab bar, which is a feature above them (features/tab_controller.h
// implements it).
//
// OpenUpgradeTab finds the scene's opener (the first one, inactive ones included) and asks it;
// a scene without a tab bar opens nothing. Main thread, like the scene it searches.
#pragma once

#include "platform/engine/engine.h"

namespace Kestrix {

class UpgradeTabOpener {
 public:
  virtual ~UpgradeTabOpener() = default;
  virtual void ForceOpenUpgrade() = 0;
};

// Opens the upgrade tab of `engine`'s scene, if it has a tab bar.
inline void OpenUpgradeTab(const kx::engine::Engine& engine) {
  if (UpgradeTabOpener* tabs = engine.FindObjectOfType<UpgradeTabOpener>(true))
    tabs->ForceOpenUpgrade();
}

}  // namespace Kestrix
