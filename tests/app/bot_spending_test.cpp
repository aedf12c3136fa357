// The tapper's spending on a long upgrade list: a save that owns all six currencies has seven
// rows, more than the page shows, and the rows below the page are bought as well as the ones
// in sight (the list dragged through its scroll view, as a finger does).
#include <gtest/gtest.h>

#include <fstream>

#include "../scene/scene_fixture.h"
#include "app/bot_tapper.h"
#include "data/configuration.h"
#include "features/upgrade_panel.h"
#include "platform/storage/json_record.h"
#include "platform/ui/scroll_view.h"

namespace kx::app {
namespace {

using Kestrix::DollarType;

class SpendingOnALongList : public scene::testing_scene::SceneTest {
 protected:
  SpendingOnALongList() : bot_(4.0, 31) {}

  // A player far into the game: every currency one denomination short of its top, the wallet
  // at its last level (so one purchase a row is left) and just the cash for all six.
  void WriteSave() {
    const Kestrix::Configuration& config = *Kestrix::Configuration::instance();
    Kestrix::PlayerData save;
    save.speedIdx = static_cast<int>(config.listWallet.size()) - 1;
    save.notePerSecsIdle = config.listWallet.back().speed;
    save.currentMile = 9;
    save.totalMoney = static_cast<float>(config.listMileStone[8].goalMoney) + 1000.0f;
    float prices = 0.0f;
    for (DollarType currency : Kestrix::kAllDollarTypes) {
      const std::vector<Kestrix::NoteData>& notes = *config.GetListNote(currency);
      save.listOwn.push_back(std::make_shared<Kestrix::DollarNoteData>(
          Kestrix::DollarNoteData{currency, notes[notes.size() - 2].num}));
      prices += static_cast<float>(notes.back().cost);
    }
    save.currentMoney = prices + 1.0f;
    std::ofstream(storage::DataFolder() / "PlayerData.txt") << json::WriteRecord(save) << "\n";
  }

  void Play(double seconds) {
    const int frames = static_cast<int>(seconds * 64.0 + 0.5);
    for (int i = 0; i < frames; ++i) {
      bot_.BeforeFrame(engine);
      engine.Step(kFrame);
    }
  }

  TapperBot bot_;
};

TEST_F(SpendingOnALongList, EveryRowIsBoughtTheLastCurrenciesToo) {
  WriteSave();
  StartGame();
  ASSERT_TRUE(manager().playerData.IsOwnCurrency(DollarType::KRW)) << "the save was loaded";
  Play(90.0);

  const Kestrix::Configuration& config = *Kestrix::Configuration::instance();
  for (DollarType currency : Kestrix::kAllDollarTypes)
    EXPECT_EQ(manager().playerData.GetCurrencyBaseValue(currency),
              config.GetListNote(currency)->back().num)
        << "currency " << static_cast<int>(currency) << " reached its top denomination";
  const nlohmann::ordered_json spending = bot_.Report()["spending"];
  EXPECT_GT(spending["scrolls"].get<int>(), 0)
      << "the last rows lie below the page: " << spending.dump();
  EXPECT_EQ(spending["givenUp"].get<int>(), 0) << spending.dump();
  auto* panel = engine.FindObjectOfType<Kestrix::UpgradePanel>(true);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->listUpgradeObject.size(), 7u) << "the wallet and six slots";
}

}  // namespace
}  // namespace kx::app
