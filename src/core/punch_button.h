// PunchButton: gives its object a scale punch on every click of the button on the same object.
//
// When it starts it listens to the UIButton on its own object (if any); OnButtonClick can also
// be called directly. The punch pushes the object's scale out by (punchX, punchY, 0) and lets it
// spring back to its scale over punchTime seconds of game time.
#pragma once

#include "platform/engine/engine.h"
#include "platform/ui/button.h"

namespace Kestrix {

class PunchButton : public kx::engine::Component {
 public:
  float punchX = 0.1f;
  float punchY = 0.1f;
  float punchTime = 1.2f;  // seconds

  void OnButtonClick();

 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  kx::engine::Ref<kx::ui::UIButton> button_;
  kx::ui::ListenerId listener_ = 0;
};

}  // namespace Kestrix
