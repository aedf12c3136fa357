/*
 * Drives the cross-promotion overlay from a table of games through to the opened store page and
 * the close action. Fixture tests go through Make, which installs a table, builds the overlay,
 * picture and sprite list in a private engine and steps one frame before handing back the
 * promotion. They then show, tap or close it and read the overlay, the picture and the log of
 * opened addresses. The table, that log and the random generator are reached through global calls,
 * so the fixture resets the first two and seeds the last. Two plain tests cover game lookup by id
 * and table parsing, without an engine.
 */
#include "online/cross_promotion.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "online/global_config.h"
#include "platform/device/random.h"
#include "platform/device/url_opener.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/ui/image.h"

namespace VantorGamePackage {
namespace {

// The lists run in parallel: index i is one game in each of them. The third address is a parameter
// so that a test can supply one the promotion refuses to open.
CrossPromoteTable ThreeGames(std::string thirdUrl = "https://store.example/apps/lantern_fall") {
  CrossPromoteTable table;
  table.ListCrossPromoteGameId = {"ripple_pond", "mirrorkeep", "lantern_fall"};
  table.ListCrossPromoteURLs = {"https://store.example/apps/ripple_pond",
                                "https://store.example/apps/mirrorkeep", std::move(thirdUrl)};
  // Default pictures keep this list as long as the other two.
  table.ListCrossPromotePictures.resize(3);
  return table;
}

// The promotion with its overlay and picture, on a table the test gives.
class CrossPromotionTest : public testing::Test {
 protected:
  // LogOnly records addresses for OpenedUrls() to return, so a tap can be checked without a
  // browser. The fixed seed makes the random choice of game repeat from run to run.
  CrossPromotionTest() {
    kx::device::SetUrlOpening(kx::device::UrlOpening::LogOnly);
    kx::device::ClearOpenedUrls();
    kx::device::GameRandom().Seed(31);
  }
  ~CrossPromotionTest() override {
    kx::device::ClearOpenedUrls();
    GlobalConfig::SetTable(saved_);
  }

  // The table goes in before the promotion exists, and the closing Step gives the new components
  // their first frame, after which listGames is filled and the overlay hidden. LANTERN_FALL is
  // left without an asset on purpose: one test relies on its empty picture.
  CrossPromotion& Make(const CrossPromoteTable& table, std::string current = "marble_wick") {
    GlobalConfig::SetTable(table);
    auto& sprites = engine_.CreateObject("Sprites").AddComponent<CrossPromoteSprite>();
    sprites.listAssets = {{CrossPromoteGameEnum::RIPPLE_POND, "cross_promote_ripple_pond"},
                          {CrossPromoteGameEnum::MIRRORKEEP, "cross_promote_mirrorkeep"}};
    overlay_ = &engine_.CreateObject("Overlay");
    auto& image = engine_.CreateObject("Picture", overlay_).AddComponent<kx::ui::UIImage>();
    auto& promotion = engine_.CreateObject("CrossPromotion").AddComponent<CrossPromotion>();
    promotion.currentGameName = std::move(current);
    promotion.adsObject = overlay_;
    promotion.adsImage = &image;
    engine_.Step(1.0f / 60.0f);
    return promotion;
  }

  // Member initialisers run before the constructor body and before Make, so this copy holds the
  // table as it was before the test, ready for the destructor to put back.
  CrossPromoteTable saved_ = GlobalConfig::Table();
  kx::engine::Engine engine_;
  kx::engine::GameObject* overlay_ = nullptr;
};

// The id ripple_mirror carries two games' words and gives MIRRORKEEP, which fixes the precedence,
// while something_else matches none and falls back to RIPPLE_POND. Lantern_Fall_HD shows that
// capitals and a suffix do not prevent a match.
TEST(PromoteGameItem, TheIdsNameWordGivesTheGameLaterWordsWinningAndNoneGivesTheFirst) {
  const struct {
    const char* id;
    CrossPromoteGameEnum game;
  } cases[] = {{"ripple_pond", CrossPromoteGameEnum::RIPPLE_POND},
               {"mirrorkeep", CrossPromoteGameEnum::MIRRORKEEP},
               {"lantern_fall", CrossPromoteGameEnum::LANTERN_FALL},
               {"Lantern_Fall_HD", CrossPromoteGameEnum::LANTERN_FALL},
               {"ripple_mirror", CrossPromoteGameEnum::MIRRORKEEP},
               {"something_else", CrossPromoteGameEnum::RIPPLE_POND}};
  for (const auto& c : cases) {
    const PromoteGameItem item(c.id, "https://x.example");
    EXPECT_EQ(item.game_id_enum, c.game) << c.id;
    EXPECT_EQ(item.game_id, c.id);
  }
}

TEST_F(CrossPromotionTest, TheGameBeingPlayedIsLeftOutAndOnlyTheOthersAreEverShown) {
  CrossPromotion& promotion = Make(ThreeGames(), "mirrorkeep");
  ASSERT_EQ(promotion.listGames.size(), 2u);
  EXPECT_EQ(promotion.listGames[0].game_id, "ripple_pond");
  EXPECT_EQ(promotion.listGames[1].game_id, "lantern_fall");
  EXPECT_FALSE(overlay_->activeSelf()) << "hidden from the start";

  std::map<std::string, int> shown;
  // An even choice between two games gives about 100 showings apiece in 200 rounds, so the bound
  // of 60 leaves wide room for chance yet catches a choice that heavily favours one game.
  for (int i = 0; i < 200; ++i) {
    promotion.ShowCrossInterstitlaAds();
    EXPECT_TRUE(overlay_->activeSelf());
    ++shown[promotion.selectedItem.game_id];
    promotion.PressClose();
  }
  // Size and absence are checked before the lookups below, because operator[] on a map inserts a
  // missing key.
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_FALSE(shown.contains("mirrorkeep"));
  EXPECT_GT(shown["ripple_pond"], 60);
  EXPECT_GT(shown["lantern_fall"], 60);
}

TEST_F(CrossPromotionTest, TappingThePictureOpensTheShownGamesPageThenClosesOnce) {
  CrossPromotion& promotion = Make(ThreeGames());
  int closed = 0;
  promotion.ShowCrossInterstitlaAds([&closed] { ++closed; });
  // Copied before the tap, so the expected address does not depend on what closing does to
  // selectedItem.
  const std::string page = promotion.selectedItem.store_url;
  promotion.TapOnCrossAds();
  EXPECT_EQ(kx::device::OpenedUrls(), std::vector<std::string>{page});
  EXPECT_FALSE(overlay_->activeSelf());
  EXPECT_EQ(closed, 1);
  promotion.PressClose();
  EXPECT_EQ(closed, 1) << "closing twice runs the action once";
}

TEST_F(CrossPromotionTest, AnAddressWithoutHttpsIsNotOpenedButTheOverlayStillCloses) {
  CrossPromoteTable table = ThreeGames("http://store.example/apps/lantern_fall");
  // Dropping the first two games leaves lantern_fall as the sole candidate, so the random choice
  // is certain and its http address is the one tapped.
  table.ListCrossPromoteGameId.erase(table.ListCrossPromoteGameId.begin(),
                                     table.ListCrossPromoteGameId.begin() + 2);
  table.ListCrossPromoteURLs.erase(table.ListCrossPromoteURLs.begin(),
                                   table.ListCrossPromoteURLs.begin() + 2);
  CrossPromotion& promotion = Make(table);
  int closed = 0;
  promotion.ShowCrossInterstitlaAds([&closed] { ++closed; });
  ASSERT_EQ(promotion.selectedItem.game_id, "lantern_fall");
  EXPECT_EQ(promotion.adsImage->sprite, "") << "no asset for that game: an empty picture";
  promotion.TapOnCrossAds();
  EXPECT_TRUE(kx::device::OpenedUrls().empty());
  EXPECT_FALSE(overlay_->activeSelf());
  EXPECT_EQ(closed, 1);
}

TEST_F(CrossPromotionTest, TheShownGamesPictureComesFromItsAsset) {
  // Playing lantern_fall removes the one game without an asset, so whichever of the other two is
  // chosen has a picture named after its id.
  CrossPromotion& promotion = Make(ThreeGames(), "lantern_fall");
  for (int i = 0; i < 20; ++i) {
    promotion.ShowCrossInterstitlaAds();
    EXPECT_EQ(promotion.adsImage->sprite, "cross_promote_" + promotion.selectedItem.game_id);
    promotion.PressClose();
  }
}

// The only game listed is the one being played, which leaves no candidates. The action must still
// run, or a caller waiting for the close would never continue.
TEST_F(CrossPromotionTest, WithNoOtherGameNothingShowsAndTheActionRunsAtOnce) {
  CrossPromoteTable table;
  table.ListCrossPromoteGameId = {"marble_wick"};
  table.ListCrossPromoteURLs = {"https://store.example/apps/marble_wick"};
  CrossPromotion& promotion = Make(table);
  int closed = 0;
  promotion.ShowCrossInterstitlaAds([&closed] { ++closed; });
  EXPECT_FALSE(overlay_->activeSelf());
  EXPECT_EQ(closed, 1);
}

TEST(CrossPromoteTableFile, ReadsGamesInOrderAndRefusesEntriesWithoutIdOrPage) {
  std::string error;
  // The first sky has a value beyond each end of the range: 2 becomes 1 and -1 becomes 0. The
  // second gives a word where an array belongs, which keeps the default colours instead of failing
  // the whole table.
  const auto table = ParseCrossPromoteTable(R"({"version":1,"games":[
      {"id":"ripple_pond","store_url":"https://a.example","picture":{"title":"RIPPLE","motif":"ripples","sky":[2,0.5,-1]}},
      {"id":"mirrorkeep","store_url":"https://b.example","picture":{"sky":"blue"}}]})",
                                            &error);
  ASSERT_TRUE(table) << error;
  EXPECT_EQ(table->ListCrossPromoteGameId, (std::vector<std::string>{"ripple_pond", "mirrorkeep"}));
  EXPECT_EQ(table->ListCrossPromoteURLs,
            (std::vector<std::string>{"https://a.example", "https://b.example"}));
  EXPECT_EQ(table->ListCrossPromotePictures[0].title, "RIPPLE");
  EXPECT_EQ(table->ListCrossPromotePictures[0].sky[0], 1.0f) << "colours are held to 0..1";
  EXPECT_EQ(table->ListCrossPromotePictures[0].sky[2], 0.0f);
  EXPECT_EQ(table->ListCrossPromotePictures[1].sky[0], PromotedGamePicture{}.sky[0]);
  // In order: a top level that is no object, games that is no array, a missing page, an empty id,
  // and JSON cut short.
  for (const char* bad : {"[]", "{\"games\":{}}", R"({"games":[{"id":"x"}]})",
                          R"({"games":[{"id":"","store_url":"https://a"}]})", "{"}) {
    EXPECT_FALSE(ParseCrossPromoteTable(bad, &error)) << bad;
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
}  // namespace VantorGamePackage
