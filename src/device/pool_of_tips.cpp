/*
 * Swaps a label's text for a random pool entry whenever enough frame time has added up.
 */
#include "device/pool_of_tips.h"

#include "platform/device/random.h"

namespace Kestrix {

void PoolOfTips::loadNewTips() {
  kx::ui::UIText* text = label.get();
  if (!text || pool.empty()) return;
  const int index = kx::device::GameRandom().Range(0, static_cast<int>(pool.size()));
  text->text = pool[static_cast<std::size_t>(index)];
}

void PoolOfTips::OnStart() { loadNewTips(); }

void PoolOfTips::OnFrame() {
  counter += engine().time().deltaTime;
  if (counter >= refreshRate) {
    // The overshoot is dropped, so one long frame brings one new tip, not several.
    counter = 0.0f;
    loadNewTips();
  }
}

}  // namespace Kestrix
