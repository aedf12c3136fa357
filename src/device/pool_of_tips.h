// PoolOfTips: a label that shows a random tip when it starts and a new one every
// `refreshRate` seconds of frame time (the same tip may come twice in a row). With an empty
// pool the label keeps its text.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/ui/text.h"

namespace Kestrix {

class PoolOfTips : public kx::engine::Component {
 public:
  kx::engine::Ref<kx::ui::UIText> label;
  std::vector<std::string> pool;  // authored
  float refreshRate = 10.0f;      // seconds
  float counter = 0.0f;           // seconds since the tip was shown

  // Shows a random tip of the pool (the game's random source).
  void loadNewTips();

 protected:
  void OnStart() override;
  void OnFrame() override;
};

}  // namespace Kestrix
