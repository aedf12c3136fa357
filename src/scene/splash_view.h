// SplashView: what the player sees while the game starts, over the whole screen: the game's
// name and a filling bar on a plain ground (nothing that waits for the painted pictures). It
// stays until the scene's pictures are painted and the player's record is loaded and the
// floor has started with it (the slots open, the HUD filled in), then fades out, so the floor
// appears whole instead of as a white plane with empty slots and a HUD without figures. It
// lies over the HUD and under the dialogs, and takes no taps (nothing is on the floor yet, and
// a HUD button pressed through it works as ever). Once faded it is hidden.
#pragma once

#include "platform/engine/engine.h"
#include "platform/ui/group.h"
#include "platform/ui/image.h"

namespace Kestrix {
class KestrixManager;
}

namespace kx::scene {

class SplashView : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 0.35f;
  // After the record is in: the floor's start (slots opened, first note) has happened.
  static constexpr float kAfterRecordSeconds = 0.1f;

  engine::Ref<Kestrix::KestrixManager> manager;
  engine::Ref<ui::UIGroup> group;  // fades the whole view
  engine::Ref<ui::UIImage> bar;    // fills while the game starts
  // The seconds the start normally takes (the record's delay and the floor's start): the bar
  // is full then.
  float expectedSeconds = 2.6f;

  // Whether what the floor needs is in: the pictures, the record, the floor started.
  bool Ready() const;
  bool Showing() const { return gameObject().activeSelf(); }

 protected:
  void OnFrame() override;

 private:
  double recordSeenAt_ = -1.0;
  double fadeStartedAt_ = -1.0;
};

}  // namespace kx::scene
