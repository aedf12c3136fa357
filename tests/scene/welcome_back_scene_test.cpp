// Welcome back in the built scene, through taps as the player and the bot use it: a save last
// written three hours ago brings the offer once the floor is free (never over another dialog),
// COLLECT pays the sum into the cash and saves at once, and the same absence is not offered
// again in the run.
#include <gtest/gtest.h>

#include <memory>

#include "app/bot_targets.h"
#include "data/load_save_data.h"
#include "features/welcome_back.h"
#include "platform/device/clock.h"
#include "platform/storage/files.h"
#include "platform/storage/json_record.h"
#include "platform/ui/button.h"
#include "scene_fixture.h"
#include "ui/ui_manager.h"
#include "ui/welcome_back_dialog.h"

namespace kx::scene::testing_scene {
namespace {

class WelcomeBackScene : public SceneTest {
 protected:
  // A player with a $10 note and a wallet of 2 notes a second, last saved `away` ago.
  void SaveAPlayerWhoLeft(std::chrono::seconds away) {
    Kestrix::PlayerData player;
    player.notePerSecsIdle = 2.0f;
    player.currentMoney = 5.0f;  // short of the first milestone: no gift box holds the floor
    player.totalMoney = 5.0f;
    player.listOwn = {std::make_shared<Kestrix::DollarNoteData>(
        Kestrix::DollarNoteData{Kestrix::DollarType::USD, 10})};
    ASSERT_TRUE(storage::WriteFileAtomically(Kestrix::LoadSaveData::filePlayerPath(),
                                             json::WriteRecord(player), device::UtcNow() - away));
  }
  Kestrix::WelcomeBack& offers() { return *engine.FindObjectOfType<Kestrix::WelcomeBack>(true); }
  Kestrix::WelcomeBackDialog& dialog() { return *offers().dialog; }
  bool Tap(engine::GameObject* object) {
    auto* button = object ? object->GetComponentInChildren<ui::UIButton>(true) : nullptr;
    if (!button) return false;
    const std::optional<engine::Vec2> point = app::ButtonTapPoint(engine, *button, tester_);
    if (!point) return false;
    engine.input().TapAt(*point);
    engine.Step(kFrame);
    return true;
  }

  ui::HitTester tester_;
};

TEST_F(WelcomeBackScene, TheOfferWaitsForAFreeFloorThenCollectPaysItOnce) {
  SaveAPlayerWhoLeft(std::chrono::hours(3));
  Kestrix::UIManager& ui = *engine.FindObjectOfType<Kestrix::UIManager>(true);
  // The settings open the moment the record is in, before the offer is looked for.
  while (!manager().IsRecordLoaded()) engine.Step(kFrame);
  ui.ShowDialog(true, Kestrix::DialogType::Settings);
  Run(1.0);
  ASSERT_TRUE(ui.GetDialog(Kestrix::DialogType::Settings)->gameObject().activeSelf());
  ASSERT_TRUE(offers().PendingOffer()) << "three hours away earn a sum";
  EXPECT_FALSE(dialog().IsShown()) << "never over another dialog";

  ui.ShowDialog(false, Kestrix::DialogType::Settings);
  Run(0.5);
  ASSERT_TRUE(dialog().IsShown());
  const Kestrix::WelcomeBackOffer offer = dialog().OfferOnScreen();
  EXPECT_GT(offer.cash, 0.0f);
  EXPECT_LT(offer.secondsPaid, offer.secondsAway) << "held at the cap";

  const float before = manager().playerData.currentMoney;
  ASSERT_TRUE(Tap(dialog().collectButton.get()));
  Run(0.2);
  EXPECT_FALSE(dialog().IsShown());
  EXPECT_GE(manager().playerData.currentMoney, before + offer.cash);
  EXPECT_FLOAT_EQ(offers().Tally().cashCollected, offer.cash);

  // Saved at once, dated now: the absence is gone from the disk too.
  Kestrix::LoadSaveData::WaitForSaves();
  const auto savedAt = storage::ModificationTime(Kestrix::LoadSaveData::filePlayerPath());
  ASSERT_TRUE(savedAt);
  EXPECT_LT(std::chrono::abs(*savedAt - device::UtcNow()), std::chrono::minutes(1));
  Run(2.0);
  EXPECT_FALSE(dialog().IsShown());
  EXPECT_FALSE(offers().PendingOffer());
}

// Seconds since the last save: a minute (shorter than the minimum) and a clock set two hours
// before the save.
class WelcomeBackNothing : public WelcomeBackScene, public testing::WithParamInterface<int> {};

TEST_P(WelcomeBackNothing, AShortAbsenceOrAClockMovedBackOffersNothing) {
  SaveAPlayerWhoLeft(std::chrono::seconds(GetParam()));
  StartGame();
  Run(1.0);
  EXPECT_FALSE(offers().PendingOffer());
  EXPECT_FALSE(dialog().IsShown());
}

INSTANTIATE_TEST_SUITE_P(Absences, WelcomeBackNothing, testing::Values(60, -7200));

}  // namespace
}  // namespace kx::scene::testing_scene
