// The more menu unfolded lies over nothing the player taps on the bare floor: a tap where an
// entry stood, once the menu is folded, must not land on a booster the player never meant.
#include <gtest/gtest.h>

#include "features/more_button.h"
#include "platform/ui/rect.h"
#include "scene_fixture.h"
#include "ui/gameplay_view.h"

namespace kx::scene::testing_scene {
namespace {

class MoreMenuLayout : public SceneTest {};

bool Overlap(const ui::Rect& a, const ui::Rect& b) {
  return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
}

TEST_F(MoreMenuLayout, UnfoldedEntriesClearTheBoostersAndTheHudButtons) {
  StartGame();
  auto& more = *engine.FindObjectOfType<Kestrix::MoreButton>();
  more.OnPressSettings();
  Run(1.0);
  ASSERT_TRUE(more._isShow);
  Kestrix::GamePlayView& hud = *manager().gameplayView;
  const struct {
    const char* name;
    const engine::GameObject* widget;
  } hudButtons[] = {{"robot", &hud.robotButton->gameObject()},
                    {"gold time", &hud.goldTimeButton->gameObject()},
                    {"wallet", &hud.walletButton->gameObject()},
                    {"shop", &hud.shopButton->gameObject()},
                    {"settings", &hud.settingsButton->gameObject()},
                    {"more", &more.moreButton->gameObject()}};
  for (const ui::UIButton* entry : {more.spinButton.get(), more.dailyLoginButton.get(),
                                    more.missionButton.get(), more.settingsButton.get()}) {
    const ui::Rect drawn = ui::WorldRectOf(entry->gameObject());
    ASSERT_GT(drawn.width(), 10.0f) << entry->gameObject().name() << " is unfolded";
    for (const auto& button : hudButtons)
      EXPECT_FALSE(Overlap(drawn, ui::WorldRectOf(*button.widget)))
          << entry->gameObject().name() << " over the " << button.name << " button";
  }
}

}  // namespace
}  // namespace kx::scene::testing_scene
