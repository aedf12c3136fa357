// RankingScreen: the leaderboard page as a screen of its own over the floor, for a scene whose
// tab bar has no ranking tab: the HUD's trophy button opens it, its close button shuts it.
// Each button plays the tap first; the screen plays the popup when it opens. The page inside
// (LeaderboardManager) builds its rows the first time it is shown.
#pragma once

#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "core/button_binding.h"

namespace VantorGamePackage {

class RankingScreen : public kx::engine::Component {
 public:
  kx::engine::Ref<kx::engine::GameObject> screen;  // hidden until opened
  kx::engine::Ref<kx::ui::UIButton> openButton;    // bound to PressOpen
  kx::engine::Ref<kx::ui::UIButton> closeButton;   // bound to PressClose

  void PressOpen();
  void PressClose();
  bool IsShown() const { return screen && screen->activeSelf(); }

  // Binds the buttons' listeners (idempotent).
  void BindButtons();

 protected:
  void OnStart() override { BindButtons(); }

 private:
  Kestrix::ButtonBinding openBinding_, closeBinding_;
};

}  // namespace VantorGamePackage
