/*
 * Checks a slot's look, sounds and taps by calling its methods directly on a started floor, where
 * USD is owned and open and JPY is still closed. The wallet is paused in SetUp so that newly
 * thrown notes do not disturb counts, colours or voices.
 */
#include <gtest/gtest.h>

#include "features/tab_controller.h"
#include "floor_world.h"

namespace Kestrix::floor_test {
namespace {

class SlotTest : public FloorWorld {
 protected:
  void SetUp() override {
    StartFloor();
    wallet->PauseWallet(true);
  }
};

TEST_F(SlotTest, OpeningAClosedSlotPlaysItsUnlockAndDrawsItOpen) {
  Slot& jpy = slotOf(DollarType::JPY);
  EXPECT_EQ(jpy.mesh->sharedMaterial()->name, "slot_closed");
  EXPECT_EQ(jpy.symbolText->color, (kx::render::Color{0.5f, 0.5f, 0.5f, 1.0f}));
  EXPECT_FALSE(jpy.unlockParticle->isPlaying());

  // Set before Open, which builds the label from the symbol and this number: Y and 10 give Y10.
  jpy.slotType.num = 10;
  jpy.Open(true);
  EXPECT_TRUE(jpy.unlockParticle->isPlaying());
  EXPECT_TRUE(Playing("upgradeSlot"));
  EXPECT_EQ(jpy.symbolText->text, "Y");
  EXPECT_EQ(jpy.slotText->text, "Y10");
  EXPECT_EQ(jpy.slotText->color, (kx::render::Color{0.1f, 0.2f, 0.3f, 1.0f}));
  EXPECT_EQ(jpy.mesh->material().color, (kx::render::Color{0.9f, 0.8f, 0.7f, 1.0f}));
  EXPECT_FALSE(jpy.locker->activeSelf());
}

TEST_F(SlotTest, OpeningAnOpenSlotResetsItsCountWithoutTheUnlockEffect) {
  Slot& usd = slotOf(DollarType::USD);
  // Stopped first, so a playing effect could only come from the Open call below.
  usd.unlockParticle->Stop();
  usd._numDollarInSlot = 7;
  usd.Open(true);
  EXPECT_FALSE(usd.unlockParticle->isPlaying());
  EXPECT_EQ(usd._numDollarInSlot, 0);
  EXPECT_EQ(usd.slotText->text, "$1");
}

TEST_F(SlotTest, TheUpgradePinPopsOnceAndStaysShown) {
  Slot& usd = slotOf(DollarType::USD);
  kx::log::Capture quiet;
  usd.ShowUpgrade(true);
  EXPECT_TRUE(usd.upgradePin->activeSelf());
  EXPECT_TRUE(Playing("popup"));
  // Silenced so that the next check hears only the second call.
  audio->StopSound(audio->audioSettings.popup);
  usd.ShowUpgrade(true);
  EXPECT_FALSE(Playing("popup")) << "silent when already shown";
  usd.ShowUpgrade(false);
  EXPECT_FALSE(usd.upgradePin->activeSelf());
}

TEST_F(SlotTest, DenyFlashesTheTrayWhiteForOneSecond) {
  Slot& usd = slotOf(DollarType::USD);
  const kx::render::Color kept = usd.mesh->material().color;
  usd.SlotDeny();
  EXPECT_EQ(usd.mesh->material().color, kx::render::Color::White());
  // Seven frames, about 0.11 s, are enough for the tray to get its colour back; the 58 after them
  // run just past one second to show that it then stays.
  Run(0.1 + kFrame);
  EXPECT_EQ(usd.mesh->material().color, kept);
  Run(0.9);
  EXPECT_EQ(usd.mesh->material().color, kept);
}

TEST_F(SlotTest, ATouchOnAnOwnedSlotOpensTheUpgradeTab) {
  auto& tabs = engine.CreateObject("Tabs").AddComponent<CustomUtils::TabController>();
  // One frame lets the controller start and settle on its HOME tab.
  Frames(1);
  ASSERT_EQ(tabs.currentTabType, CustomUtils::TabType::HOME);
  slotOf(DollarType::JPY).DeliverTap();
  EXPECT_EQ(tabs.currentTabType, CustomUtils::TabType::HOME) << "not owned: nothing";
  slotOf(DollarType::USD).DeliverTap();
  EXPECT_EQ(tabs.currentTabType, CustomUtils::TabType::UPGRADE);
}

}  // namespace
}  // namespace Kestrix::floor_test
