// The ranking tab in a real (hidden) window: a click on the tab bar's ranking tab shows the
// rows (the first three on gold, silver and bronze plates, the rest on the plain one, each
// with its painted avatar) and the player's own row at the foot on the green plate; without a
// login the page says it is offline where the rows would be. Every row shows a name, and the
// player changes its own on its row by mouse and keyboard. The rows are the downloaded
// leaderboard, set here as the backend client leaves it. Needs an X display (run under
// xvfb-run); skipped without one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "features/tab_controller.h"
#include "game_scene_window.h"
#include "online/leaderboard_manager.h"
#include "online/leaderboard_name.h"
#include "online/playfab_service_manager.h"
#include "platform/gl/frame_png.h"
#include "platform/window/window_event.h"

namespace kx::scene {
namespace {

using engine::Vec2;
using PlayfabService::PlayfabServiceManager;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class RankingDisplay : public GameSceneWindowTest {
 protected:
  RankingDisplay() : GameSceneWindowTest("ranking_display") {}

  void SetUp() override {
    GameSceneWindowTest::SetUp();
    if (IsSkipped()) return;
    PlayfabServiceManager::Disconnect();
  }
  // The leaderboard as a download leaves it: five players, the player fourth.
  static void Download() {
    PlayfabServiceManager::Run().IsLoggedIn = true;
    PlayfabServiceManager::Run().PlayfabId = "player-four";
    auto& rows = PlayfabServiceManager::Run().LeaderboardData.emplace()["player_cash"];
    const char* ids[] = {"player-one", "player-two", "player-three", "player-four", "player-five"};
    const char* names[] = {"Golden Vault 12", "", "Swift Teller 7", "", "Ann"};
    for (int i = 0; i < 5; ++i) rows.push_back({ids[i], names[i], i, 50000 - 9000 * i});
  }
  // A key or typed text as the keyboard sends it, into the window's queue.
  static void Post(window::WindowEvent event) {
    std::string error;
    ASSERT_TRUE(window::PostWindowEvent(event, error)) << error;
  }
  static void Press(const char* key) {
    window::WindowEvent e;
    e.type = window::WindowEvent::Type::KeyDown;
    e.key = window::KeyCodeNamed(key);
    Post(e);
  }
  static void Type(const std::string& text) {
    window::WindowEvent e;
    e.type = window::WindowEvent::Type::TextInput;
    e.text = text;
    Post(e);
  }
  // Opens the game in its window and plays until the floor runs.
  void OpenGame() {
    GameSceneWindowTest::OpenGame(kWidth, kHeight);
    if (HasFatalFailure()) return;
    Play(200);
  }
  // Clicks the tab bar's ranking tab, where the player sees it.
  LeaderboardManager* OpenRankingTab() {
    engine::GameObject* tab = engine_->FindObject("RankingTab", true);
    EXPECT_NE(tab, nullptr);
    if (!tab) return nullptr;
    Click(Centre(*tab));
    Play(10);
    auto* tabs = engine_->FindObjectOfType<CustomUtils::TabController>(true);
    EXPECT_EQ(tabs->currentTabType, CustomUtils::TabType::RANKING)
        << "the click selected the ranking tab";
    return engine_->FindObjectOfType<LeaderboardManager>();
  }
  void KeepScreenshot(const render::FrameImage& frame, const char* name) {
    if (!std::getenv("KESTRIX_KEEP_SCREENSHOTS")) return;
    std::string error;
    render::gl::WriteFramePng(frame, std::filesystem::temp_directory_path() / name, error);
  }
  void TearDown() override {
    GameSceneWindowTest::TearDown();
    PlayfabServiceManager::Disconnect();
  }

  Vec2 Centre(const engine::GameObject& widget) {
    const Box b = BoxOf(widget);
    return {0.5f * static_cast<float>(b.x0 + b.x1), 0.5f * static_cast<float>(b.y0 + b.y1)};
  }
  // Pixels of `box` near the colour (r, g, b).
  static int Near(const render::FrameImage& frame, Box box, int r, int g, int b) {
    int count = 0;
    for (int y = box.y0; y < box.y1; ++y)
      for (int x = box.x0; x < box.x1; ++x) {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                               static_cast<std::size_t>(x)) *
                              4;
        if (std::abs(frame.rgba[i] - r) < 30 && std::abs(frame.rgba[i + 1] - g) < 30 &&
            std::abs(frame.rgba[i + 2] - b) < 30)
          ++count;
      }
    return count;
  }
  static int Area(Box b) { return (b.x1 - b.x0) * (b.y1 - b.y0); }
};

TEST_F(RankingDisplay, TheRankingTabShowsTheRowsWithTheirPlatesAvatarsAndThePlayersOwnRow) {
  Download();
  ASSERT_NO_FATAL_FAILURE(OpenGame());
  LeaderboardManager* board = OpenRankingTab();
  ASSERT_NE(board, nullptr) << "the ranking tab's page is shown";
  ASSERT_TRUE(board->pivot);
  std::vector<engine::GameObject*> rows = board->pivot->children();
  ASSERT_EQ(rows.size(), 5u);
  const render::FrameImage frame = Frame();
  KeepScreenshot(frame, "kestrix_ranking.png");
  // Plate faces: gold, silver, bronze, then the plain purple; the own row green.
  const struct {
    int row, r, g, b;
  } plates[] = {{0, 255, 214, 76},
                {1, 219, 227, 240},
                {2, 237, 168, 107},
                {3, 84, 77, 140},
                {4, 84, 77, 140}};
  for (const auto& p : plates) {
    SCOPED_TRACE(p.row);
    const auto& item = *rows[static_cast<std::size_t>(p.row)]->GetComponent<LeaderboardItem>();
    const Box box = BoxOf(item.gameObject());
    EXPECT_GT(Near(frame, box, p.r, p.g, p.b), Area(box) / 5) << "the row's plate";
    // The avatar is painted over the plate: most of its box is not the plate's face.
    const Box avatar = BoxOf(item.avatar->gameObject());
    EXPECT_LT(Near(frame, avatar, p.r, p.g, p.b), Area(avatar) / 2) << "the row's avatar";
    EXPECT_EQ(item.txtRankIndex->text, std::to_string(p.row + 1));
  }
  const Box own = BoxOf(board->myRanking->gameObject());
  EXPECT_GT(Near(frame, own, 77, 158, 107), Area(own) / 5) << "the own row on its green plate";
  EXPECT_EQ(board->myRanking->_index, "4");
  EXPECT_EQ(board->myRanking->_cash, "23K");
  ASSERT_TRUE(board->statusPanel);
  EXPECT_FALSE(board->statusPanel->activeInHierarchy()) << "no message over the rows";
}

// The player's name is on its own row: a click on it, keys typed, DONE; every row shows a
// name, never an id.
TEST_F(RankingDisplay, ThePlayerTypesANameOnItsOwnRowWithTheMouseAndKeyboard) {
  Download();
  ASSERT_NO_FATAL_FAILURE(OpenGame());
  LeaderboardManager* board = OpenRankingTab();
  ASSERT_NE(board, nullptr);
  ASSERT_TRUE(board->nameField);
  ui::TextField& field = *board->nameField;
  std::vector<engine::GameObject*> rows = board->pivot->children();
  ASSERT_EQ(rows.size(), 5u);
  const auto nameOf = [&](std::size_t i) {
    return rows[i]->GetComponent<LeaderboardItem>()->_name;
  };
  EXPECT_EQ(nameOf(0), "Golden Vault 12");
  EXPECT_EQ(nameOf(3), LeaderboardName::PlayerName()) << "the player's own, made for this install";
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(nameOf(i).find("player-"), std::string::npos) << "never an id: " << nameOf(i);

  Click(Centre(field.gameObject()));
  Play(3);
  ASSERT_TRUE(field.IsEditing()) << "the click on the name edits it";
  for (int i = 0; i < 30; ++i) Press("Backspace");
  Type("Vault Queen");
  Play(3);
  EXPECT_EQ(field.Draft(), "Vault Queen");
  const render::FrameImage editing = Frame();
  KeepScreenshot(editing, "kestrix_ranking_name_editing.png");
  ASSERT_TRUE(field.doneButton);
  const Box done = BoxOf(field.doneButton->gameObject());
  EXPECT_GT(Near(editing, done, 255, 163, 31), Area(done) / 5) << "DONE shows while typing";

  Click(Centre(field.doneButton->gameObject()));
  Play(3);
  EXPECT_FALSE(field.IsEditing());
  EXPECT_EQ(field.text(), "Vault Queen");
  EXPECT_EQ(nameOf(3), "Vault Queen") << "the own row in the list follows at once";
  EXPECT_EQ(LeaderboardName::PlayerName(), "Vault Queen");
  const render::FrameImage named = Frame();
  KeepScreenshot(named, "kestrix_ranking_named.png");
  const Box text = BoxOf(field.label->gameObject());
  EXPECT_GT(Near(named, text, 255, 255, 255), Area(text) / 40) << "the name is written";
  EXPECT_LT(Near(named, done, 255, 163, 31), Area(done) / 20) << "DONE has gone";
}

TEST_F(RankingDisplay, WithoutALoginTheRankingTabSaysItIsOffline) {
  ASSERT_NO_FATAL_FAILURE(OpenGame());
  LeaderboardManager* board = OpenRankingTab();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->RowsShown(), 0u);
  ASSERT_TRUE(board->statusPanel && board->txtStatus);
  EXPECT_TRUE(board->statusPanel->activeInHierarchy());
  EXPECT_EQ(board->txtStatus->text, "Offline");
  const render::FrameImage frame = Frame();
  KeepScreenshot(frame, "kestrix_ranking_offline.png");
  // The message's white letters and the gold trophy over it, where the rows would be.
  const Box message = BoxOf(board->txtStatus->gameObject());
  EXPECT_GT(Near(frame, message, 255, 255, 255), Area(message) / 50) << "the message is written";
  const Box trophy = BoxOf(*board->statusPanel->FindChild("Icon"));
  EXPECT_GT(Near(frame, trophy, 255, 199, 46), Area(trophy) / 10) << "the trophy shows";
  EXPECT_EQ(board->myRanking->_index, "-") << "the own slot keeps what it shows";
}

}  // namespace
}  // namespace kx::scene
