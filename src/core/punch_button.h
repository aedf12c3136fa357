// PunchButton: gives its object a scale punch on every click of the button on the same object.
//
// The button calls OnButtonClick on each click (the button widget registers it when the button
// starts). The punch pushes the object's scale out by (punchX, punchY, 0) and lets it spring
// back to its scale over punchTime seconds of game time.
#pragma once

#include "platform/engine/engine.h"

namespace Kestrix {

class PunchButton : public kx::engine::Component {
 public:
  float punchX = 0.1f;
  float punchY = 0.1f;
  float punchTime = 1.2f;  // seconds

  void OnButtonClick();
};

}  // namespace Kestrix
