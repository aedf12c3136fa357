/*
 * Covers work of the game manager beyond sorting notes: the daily free ruby, the alert for missing
 * adverts, saving on lost focus, the development key and the setup during the start sequence.
 * Tests choose how far the floor runs: BuildFloor alone steps no frame, StartFloor goes on to the
 * game start, and the last test stops in between. The time of day comes from a test clock, which
 * the fixture clears on teardown so that it cannot leak into later tests.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "features/daily_login_manager.h"
#include "floor_world.h"
#include "platform/device/clock.h"
#include "platform/storage/files.h"
#include "ui/noti_dialog.h"

namespace Kestrix::floor_test {
namespace {

using namespace std::chrono;

class ManagerServices : public FloorWorld {
 protected:
  ~ManagerServices() override { kx::device::ClearTestClock(); }
};

TEST_F(ManagerServices, TheFreeRubyComesBackOnTheNextCalendarDay) {
  StartFloor();
  kx::device::SetTestClock(sys_days{2026y / December / 31} + 23h + 50min);
  EXPECT_TRUE(manager->IsFreeRubyInShop()) << "the first call ever";
  EXPECT_EQ(manager->FreeCurrencyInShop, 1);
  EXPECT_TRUE(kx::storage::Settings().HasKey("SAVED_DAILY_CASH"));

  manager->FreeCurrencyInShop = 0;  // claimed (the shop renews nothing here)
  EXPECT_FALSE(manager->IsFreeRubyInShop()) << "the same day";
  EXPECT_EQ(manager->FreeCurrencyInShop, 0);

  // Only twenty minutes pass, but they cross midnight, so the calendar date decides and not 24
  // hours of waiting.
  kx::device::AdvanceTestClock(minutes(20));  // 1 January, 00:10
  EXPECT_TRUE(manager->IsFreeRubyInShop());
  EXPECT_EQ(manager->FreeCurrencyInShop, 1);
}

TEST_F(ManagerServices, NoAdvertShowsTheAlert) {
  BuildFloor();
  GameObject& object = engine.CreateObject("Noti");
  object.AddComponent<ViewBase>().dialogType = DialogType::Noti;
  auto& noti = object.AddComponent<NotificationDialog>();
  noti.title = &engine.CreateObject("Title", &object).AddComponent<kx::ui::UIText>();
  noti.content = &engine.CreateObject("Content", &object).AddComponent<kx::ui::UIText>();
  // The floor's own screens register only the gift box and reward dialogs, so this one has to be
  // added to the list by hand.
  UIManager::Instance().dialogManager->listDialogs.emplace_back(*object.GetComponent<ViewBase>());
  object.SetActive(false);

  manager->ShowAdsNotAvailableDialog();
  EXPECT_TRUE(noti.IsShown());
  EXPECT_EQ(noti.title->text, "ALERT");
  EXPECT_EQ(noti.content->text, "There is no ads available now. Please try again later!");
}

TEST_F(ManagerServices, LosingFocusSavesTheLoadedRecord) {
  StartFloor();
  player().currentMoney = 1234.0f;
  engine.SendFocus(false);
  // No frame is stepped after the focus is lost, so the file must be written before SendFocus
  // returns.
  const auto text = kx::storage::ReadWholeFile(LoadSaveData::filePlayerPath());
  ASSERT_TRUE(text.has_value());
  // A plain text search: it relies on the record having no space after the colon and writing
  // 1234.0 as 1234.
  EXPECT_NE(text->find("\"currentMoney\":1234"), std::string::npos) << *text;
}

TEST_F(ManagerServices, TheDevelopmentKeyRunsTheCounterMachineOnlyWhenTurnedOn) {
  StartFloor();
  engine.input().PressKey(kx::engine::Key::A);
  Frames(1);
  EXPECT_FALSE(machine->gameObject().activeSelf());

  manager->developmentKeys = true;
  engine.input().PressKey(kx::engine::Key::A);
  // The key press is seen when a frame is stepped, so the machine can be checked only after this.
  Frames(1);
  EXPECT_TRUE(machine->gameObject().activeSelf());
  EXPECT_EQ(machine->data.currency, DollarType::USD);
}

TEST_F(ManagerServices, TheStartSequenceSetsUpTheDailyLoginAndTheHud) {
  PlayerData saved = NewRecord();
  saved.listOwn = {Owned(DollarType::USD, 1)};
  saved.robotNum = 7;
  SaveRecord(saved);
  auto* indicator = static_cast<kx::ui::UIText*>(nullptr);
  BuildFloor();
  indicator = &engine.CreateObject("RobotStock").AddComponent<kx::ui::UIText>();
  hud->robotIndicator = indicator;
  // The scene's daily login, as the game's scene wires it.
  auto& daily = engine.CreateObject("DailyLoginManager").AddComponent<DailyLoginManager>();
  manager->dailyLoginManager = &daily;
  // Two frames past the start delay are about 0.03 s, less than the 0.1 s to the game start. The
  // extra objects had to be wired before this, as the sequence fills them.
  Run(KestrixManager::kStartDelay + 2 * kFrame);
  // The stock of 7 is padded to two digits.
  EXPECT_EQ(indicator->text, "07");
  // One target for each of the four online durations in the test configuration.
  EXPECT_EQ(daily.listTargertOnline.size(), 4u);
}

}  // namespace
}  // namespace Kestrix::floor_test
