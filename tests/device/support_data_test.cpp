// The shipped support and cross-promotion data, and what a broken support file does.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "device/support_config.h"
#include "device/term_of_service_privacy_policy.h"
#include "online/cross_promotion.h"
#include "online/global_config.h"
#include "platform/device/url_opener.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/storage/folders.h"
#include "support/scratch_folder.h"

namespace Kestrix {
namespace {

// The capture starts before the read so that an error line logged while reading is seen.
// UrlRefusal gives something that tests true when an address is refused, hence EXPECT_FALSE for a
// link that would open.
TEST(ShippedSupportData, EveryLinkWouldOpenAndThereAreTipsToShow) {
  kx::log::Capture capture;
  const SupportConfig config = ReadSupportConfig();
  EXPECT_TRUE(capture.Texts(kx::log::Level::Error).empty());
  EXPECT_FALSE(kx::device::UrlRefusal(config.terms_url)) << config.terms_url;
  EXPECT_FALSE(kx::device::UrlRefusal(config.privacy_url)) << config.privacy_url;
  EXPECT_FALSE(kx::device::UrlRefusal("mailto:" + config.feedback_address));
  // "_Feedback" has 9 characters, so finding it at size - 9 means that it ends the subject: in
  // "App_Feedback", 12 characters long, it starts at 3.
  EXPECT_EQ(config.feedback_subject.find("_Feedback"), config.feedback_subject.size() - 9);
  EXPECT_GE(config.tips.size(), 2u);
  EXPECT_FALSE(config.package_id.empty());
}

TEST(ShippedSupportData, TheThreePromotedGamesEachNameTheirOwnGameAndAnHttpsPage) {
  std::string error;
  const std::optional<std::string> text = kx::storage::ReadTextResource("cross_promotion");
  ASSERT_TRUE(text);
  const auto table = ParseCrossPromoteTable(*text, &error);
  ASSERT_TRUE(table) << error;
  ASSERT_EQ(table->ListCrossPromoteGameId,
            (std::vector<std::string>{"ripple_pond", "mirrorkeep", "lantern_fall"}));
  // A set drops duplicates, so three entries at the end prove that the three ids map to three
  // different enum values.
  std::set<VantorGamePackage::CrossPromoteGameEnum> games;
  for (std::size_t i = 0; i < 3; ++i) {
    // Ids, addresses and pictures are parallel lists: the same index describes one game in each of
    // them.
    const VantorGamePackage::PromoteGameItem item(table->ListCrossPromoteGameId[i],
                                                  table->ListCrossPromoteURLs[i]);
    games.insert(item.game_id_enum);
    // rfind with position 0 can match only at the very start, which makes it a prefix test.
    EXPECT_EQ(item.store_url.rfind("https://", 0), 0u) << item.store_url;
    EXPECT_FALSE(kx::device::UrlRefusal(item.store_url));
    const PromotedGamePicture& picture = table->ListCrossPromotePictures[i];
    EXPECT_FALSE(picture.title.empty());
    EXPECT_TRUE(picture.motif == "ripples" || picture.motif == "lanterns" ||
                picture.motif == "mirror");
  }
  EXPECT_EQ(games.size(), 3u);
}

TEST(SupportData, ABrokenFileIsAnErrorLineAndTheDefaultsStay) {
  kx::test::ScratchFolder assets("support_assets");
  // The assets folder is a setting of the whole process, so the old one is kept here and put back
  // at the end for the tests that follow.
  const std::filesystem::path previous = kx::storage::AssetsFolder();
  kx::storage::SetAssetsFolder(assets.Path());
  // Three kinds of damage: text that is cut off, valid JSON with a list where an object belongs,
  // and an object whose "tips" is a string instead of a list.
  for (const char* broken : {"{", "[1]", R"({"tips": "one"})"}) {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // it is read.
    std::ofstream(assets.Path() / "support.json") << broken;
    // A new capture each round, so the count of one error belongs to this file alone.
    kx::log::Capture capture;
    const SupportConfig config = ReadSupportConfig();
    EXPECT_EQ(capture.Texts(kx::log::Level::Error).size(), 1u) << broken;
    EXPECT_EQ(config.app_title, "Kestrix");
    EXPECT_TRUE(config.tips.empty());
  }
  kx::storage::SetAssetsFolder(previous);
}

TEST(SupportLinks, TermsAndPrivacyOpenTheirPagesAndAnUnsetPageIsRefused) {
  // With LogOnly the presses are recorded and no browser opens. The record is shared by the
  // process, which is why it is cleared before and after.
  kx::device::SetUrlOpening(kx::device::UrlOpening::LogOnly);
  kx::device::ClearOpenedUrls();
  kx::engine::Engine engine;
  auto& links = engine.CreateObject("SupportLinks").AddComponent<TermOfServicePrivacyPolicy>();
  links.tosURL = "https://kestrix.example/terms";
  links.PressOpenTos();
  links.PressOpenPP();  // no page authored
  // Comparing the whole list shows that the refused press left no entry, not even an empty one.
  EXPECT_EQ(kx::device::OpenedUrls(), std::vector<std::string>{"https://kestrix.example/terms"});
  links.ppURL = "https://kestrix.example/privacy";
  links.PressOpenPP();
  EXPECT_EQ(kx::device::OpenedUrls().back(), "https://kestrix.example/privacy");
  kx::device::ClearOpenedUrls();
}

}  // namespace
}  // namespace Kestrix
