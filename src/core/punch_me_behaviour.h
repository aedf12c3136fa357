// PunchMeBehaviour: a scale punch each time the object is shown, optionally repeated.
//
// Enabled: punch() at once, and with repeatInterval > 0 again every repeatInterval seconds of
// game time. Disabled: the repetition ends, every tween of the object stops and its local scale
// becomes (1, 1, 1). Ending the repetition on disable keeps a shown-again object from
// collecting one more repetition each time it is shown.
#pragma once

#include <cstdint>

#include "platform/engine/engine.h"

namespace Kestrix {

class PunchMeBehaviour : public kx::engine::Component {
 public:
  float punchX = 0.1f;
  float punchY = 0.1f;
  float punchTime = 1.2f;       // seconds
  float repeatInterval = 0.0f;  // seconds between punches; 0 punches once per showing

  void punch();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::uint32_t repeat_ = 0;  // the scheduled repetition, 0 when none
};

}  // namespace Kestrix
