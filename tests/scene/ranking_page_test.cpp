// The ranking tab as the scene builds it: a full board of 20 rows outgrows the page, so its
// list scrolls (drag or wheel) down to the last row, while the own row stays at the foot.
#include <gtest/gtest.h>

#include "features/tab_controller.h"
#include "online/leaderboard_manager.h"
#include "online/playfab_service_manager.h"
#include "platform/ui/rect.h"
#include "platform/ui/scroll_view.h"
#include "scene_fixture.h"

namespace kx::scene {
namespace {

using PlayfabService::PlayfabServiceManager;
using testing_scene::SceneTest;

class RankingPage : public SceneTest {
 protected:
  ~RankingPage() override { PlayfabServiceManager::Disconnect(); }
};

TEST_F(RankingPage, ATopTwentyScrollsToItsLastRowAndTheOwnRowStaysPut) {
  PlayfabServiceManager::Disconnect();
  PlayfabServiceManager::Run().IsLoggedIn = true;
  PlayfabServiceManager::Run().PlayfabId = "p19";
  auto& rows = PlayfabServiceManager::Run().LeaderboardData.emplace()["player_cash"];
  for (int i = 0; i < 20; ++i) rows.push_back({"p" + std::to_string(i), "", i, 100000 - 1000 * i});
  StartGame();
  CustomUtils::TabController::Instance().onTabButtonSelected(CustomUtils::TabType::RANKING);
  Run(0.1);

  auto* board = engine.FindObjectOfType<LeaderboardManager>();
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->RowsShown(), 20u);
  auto* scroll = board->pivot->parent()->GetComponent<ui::UIScrollView>();
  ASSERT_NE(scroll, nullptr) << "the rows sit in a scrolling list";
  EXPECT_GT(scroll->MaxScroll(), 0.0f) << "twenty rows are longer than the page";
  const ui::Rect own = ui::WorldRectOf(board->myRanking->gameObject());
  scroll->ScrollTo(scroll->MaxScroll());
  Run(0.05);
  // At the end of the list the last row lies inside the list's box.
  const ui::Rect list = ui::WorldRectOf(*board->pivot->parent());
  const ui::Rect last = ui::WorldRectOf(*board->pivot->children().back());
  EXPECT_GE(last.min.y, list.min.y - 1.0f);
  EXPECT_LE(last.max().y, list.max().y + 1.0f);
  EXPECT_FLOAT_EQ(ui::WorldRectOf(board->myRanking->gameObject()).min.y, own.min.y);
  EXPECT_EQ(board->myRanking->_index, "20");
}

}  // namespace
}  // namespace kx::scene
