// The HUD follows the record whoever changes it: boosters from the wheel or the calendar, cash
// from an advert, not only what the floor collects itself.
#include <gtest/gtest.h>

#include "data/record_ledger.h"
#include "scene_fixture.h"
#include "ui/gameplay_view.h"

namespace kx::scene::testing_scene {
namespace {

class RecordDisplays : public SceneTest {};

TEST_F(RecordDisplays, BoosterStocksAndTheMilestoneBarFollowEveryChange) {
  StartGame();
  Kestrix::GamePlayView& hud = *manager().gameplayView;
  wallet().PauseWallet(true);  // no note arrives to refresh anything by the way
  const int robots = manager().playerData.robotNum;
  const int golds = manager().playerData.goldNum;
  const std::string need = hud.sliderText->text;

  struct Case {
    const char* what;
    std::function<void(Kestrix::RecordLedger&)> change;
  };
  const Case cases[] = {
      {"a spin's robot hands",
       [](Kestrix::RecordLedger& l) { l.GrantBoosters(Kestrix::Booster::Robot, 2); }},
      {"a login day's gold time",
       [](Kestrix::RecordLedger& l) {
         l.GrantPrize({3, Kestrix::RewardType::GOLD_TIME});
       }},
      {"an advert's cash", [](Kestrix::RecordLedger& l) { l.Earn(7.0f); }},
  };
  for (const Case& c : cases) c.change(manager().ledger());
  Run(kFrame);
  char expected[16];
  std::snprintf(expected, sizeof expected, "%02d", robots + 2);
  EXPECT_EQ(hud.robotIndicator->text, expected) << cases[0].what;
  std::snprintf(expected, sizeof expected, "%02d", golds + 3);
  EXPECT_EQ(hud.goldTimeIndicator->text, expected) << cases[1].what;
  EXPECT_NE(hud.sliderText->text, need) << cases[2].what;
}

}  // namespace
}  // namespace kx::scene::testing_scene
