// TutorialBinding: when the tutorial's scene events happen. Once the record is loaded and a
// note lies still on the floor, the hand points at it (ShowTutorial), and it follows that
// note while it lies there (another one when it goes); the first note the player taps ends
// the hint (CompleteTapTree), whichever note it was. Private to the scene.
#pragma once

#include "floor/banknote.h"
#include "platform/engine/engine.h"

namespace Kestrix {
class TutorialManager;
class KestrixManager;
}  // namespace Kestrix

namespace kx::scene {

class TutorialBinding : public engine::Component {
 public:
  engine::Ref<Kestrix::TutorialManager> tutorial;
  engine::Ref<engine::GameObject> canvas;  // the canvas the hand lies on

 protected:
  void OnFrame() override;

 private:
  bool pointAt(const Kestrix::Dollar& note);
  engine::Ref<Kestrix::KestrixManager> manager_;
  engine::Ref<Kestrix::Dollar> target_;
};

}  // namespace kx::scene
