/*
 * Checks how the ad provider loads, retries and reports adverts, using the scripted network from
 * the shared fixture. Failed loads are followed by growing waits, which the tests measure from the
 * times of the recorded load requests, and a success resets the failure counter. The ladder test
 * runs once for rewarded adverts and once for interstitials, as each keeps its own counter. The
 * remaining tests follow callbacks from a Show call to the network's event, including failed shows
 * and a provider destroyed in between, and the banner, which retries on the network's own timer.
 */
#include "store/ads_max_provider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log/log.h"
#include "store/ads_test_support.h"

namespace ads_test {
namespace {

// The wait is 2 to the power of the failure count, held at 64 from the sixth failure on. Counting
// starts at 1, hence the index shifted by one.
TEST(MaxProviderRetryTest, LadderDoublesFromTwoUpToSixtyFour) {
  const std::vector<float> expected = {2, 4, 8, 16, 32, 64, 64, 64};
  for (int failures = 1; failures <= 8; ++failures)
    EXPECT_FLOAT_EQ(MaxProvider::RetryDelaySeconds(failures), expected[failures - 1]) << failures;
}

class MaxProviderLadderTest : public AdsSceneTest, public ::testing::WithParamInterface<AdKind> {
 protected:
  // Returns the counter that belongs to the kind under test, so one test body serves both kinds.
  int& Counter(MaxProvider& provider) {
    return GetParam() == AdKind::Rewarded ? provider.retryAttempt
                                          : provider.interstitialRetryAttempt;
  }
  // Gaps between consecutive load requests of the kind, less the one frame each load takes to
  // answer: the wait the provider chose after each failure.
  std::vector<double> Waits() const {
    // A first wait of 2 seconds shows as a gap of 2.25 between requests: 0.25 for the frame in
    // which the load fails, then the wait. Fewer than two requests give an empty list.
    const auto list = RequestsOf(GetParam());
    std::vector<double> waits;
    for (std::size_t i = 1; i < list.size(); ++i)
      waits.push_back(list[i].clock - list[i - 1].clock - kFrame);
    return waits;
  }
  // The time limit keeps a provider that stops asking from looping forever; the check of the waits
  // then fails instead.
  void RunUntilRequests(std::size_t count, float limitSeconds) {
    for (float t = 0.0f; RequestsOf(GetParam()).size() < count && t < limitSeconds; t += kFrame)
      engine.Step(kFrame);
  }
};

TEST_P(MaxProviderLadderTest, FailedLoadsBackOffAndASuccessResetsTheLadder) {
  const LoadOutcome F = LoadOutcome::Fail;
  // Scripted before Start, because the first load is already answered in its second frame.
  network.ScriptLoads(GetParam(), {F, F, F, F, F, F, F, LoadOutcome::Succeed});
  AdsManager& manager = Start();
  MaxProvider& provider = *Provider(manager);
  // The seven waits add up to 190 seconds, plus a frame for each failure, so 400 leaves ample
  // room. The loop ends as the eighth request goes out, before its answer, which is why the
  // counter still reads 7.
  RunUntilRequests(8, 400.0f);
  EXPECT_EQ(Waits(), (std::vector<double>{2, 4, 8, 16, 32, 64, 64}));
  EXPECT_EQ(Counter(provider), 7);
  engine.Step(kFrame);  // the eighth load succeeds
  EXPECT_EQ(Counter(provider), 0);

  // Shown and closed: the next load follows at once, and its failure waits 2 s again.
  if (GetParam() == AdKind::Rewarded)
    manager.ShowRewardVideo(nullptr);
  else
    manager.ShowInterstitial(nullptr);
  ASSERT_NE(network.Overlay(), nullptr);
  network.SkipOverlay();
  network.ScriptLoads(GetParam(), {F, LoadOutcome::Succeed});
  // The reload after the closed advert goes out in the frames that follow, so the list then holds
  // that request and its one retry, which make a single gap.
  requests.clear();
  RunUntilRequests(2, 10.0f);
  EXPECT_EQ(Waits(), (std::vector<double>{2}));
  engine.Step(kFrame);
  EXPECT_EQ(Counter(provider), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MaxProviderLadderTest,
                         ::testing::Values(AdKind::Rewarded, AdKind::Interstitial),
                         [](const auto& info) {
                           // gtest appends this text to the test names, where only letters, digits
                           // and underscores are allowed.
                           return std::string(kx::sdk::AdKindName(info.param));
                         });

using MaxProviderTest = AdsSceneTest;

TEST_F(MaxProviderTest, InterstitialCompletesWhenShownAndReloadsWhenDismissed) {
  AdsManager& manager = Start();
  Answer(AdKind::Interstitial, {LoadOutcome::Succeed});
  kx::log::Capture capture;
  int completions = 0;
  manager.ShowInterstitial([&] { ++completions; });
  EXPECT_EQ(completions, 0);  // not before the network reports the impression
  engine.Step(kFrame);
  EXPECT_EQ(completions, 1);
  // The full log is compared, so a dismissal reported too early would show up here.
  EXPECT_EQ(capture.AllTexts(), (std::vector<std::string>{"Interstitial revenue paid"}));
  ASSERT_NE(network.Overlay(), nullptr);  // still on screen

  requests.clear();
  // One frame of the 3 second advert has already passed, so these frames run past its end and
  // leave time for the reload.
  Frames(3.0f);
  EXPECT_EQ(network.Overlay(), nullptr);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(capture.AllTexts(),
            (std::vector<std::string>{"Interstitial revenue paid", "Interstitial dismissed"}));
  EXPECT_EQ(RequestsOf(AdKind::Interstitial).size(), 1u);
}

TEST_F(MaxProviderTest, InterstitialThatFailsToOpenIsLoadedAgain) {
  AdsManager& manager = Start();
  Answer(AdKind::Interstitial, {LoadOutcome::Succeed});
  network.FailNextShow(AdKind::Interstitial);
  int completions = 0;
  requests.clear();
  manager.ShowInterstitial([&] { ++completions; });
  // A single frame is enough for the reload, so a failed show does not wait on the retry ladder.
  // The completion is not called either: a caller must not count on it once an advert was loaded.
  engine.Step(kFrame);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(RequestsOf(AdKind::Interstitial).size(), 1u);
  Answer(AdKind::Interstitial, {LoadOutcome::Succeed});
  EXPECT_TRUE(manager.IsInterstitialLoaded());
}

TEST_F(MaxProviderTest, RewardedCallbackStaysUntilTheNextShowReplacesIt) {
  AdsManager& manager = Start();
  Answer(AdKind::Rewarded, {LoadOutcome::Succeed});
  std::vector<std::string> answers;
  manager.ShowRewardVideo([&](bool r) { answers.push_back(r ? "first" : "first-false"); });
  network.SkipOverlay();
  engine.Step(kFrame);
  // Settles the reload that followed the first advert; without it the second show would have
  // nothing loaded and answer false.
  Answer(AdKind::Rewarded, {LoadOutcome::Succeed});
  manager.ShowRewardVideo([&](bool r) { answers.push_back(r ? "second" : "second-false"); });
  network.SkipOverlay();
  engine.Step(kFrame);
  // The second reward reaches the new callback alone; had the first one stayed bound as well, its
  // text would appear again.
  EXPECT_EQ(answers, (std::vector<std::string>{"first", "second"}));
}

TEST_F(MaxProviderTest, BannerIsCreatedAtTheTopOnBlackAndTracksItsCache) {
  UseAdsConfig(R"({"enableBanner": true,
                   "androidAdsConfig": {"appId": "k", "bannerId": "b", "interstitialId": "i",
                                        "rewardedId": "r"}})");
  // The first banner load fails, so the banner exists but holds no advert, which separates being
  // created from being cached.
  network.ScriptLoads(AdKind::Banner, {LoadOutcome::Fail});
  AdsManager& manager = Start();
  MaxProvider& provider = *Provider(manager);
  EXPECT_TRUE(provider.enableBanner);
  const kx::sdk::BannerView* banner = network.Banner("b");
  ASSERT_NE(banner, nullptr);
  EXPECT_EQ(banner->position, kx::sdk::BannerPosition::TopCenter);
  EXPECT_EQ(banner->background, (kx::sdk::AdColor{0, 0, 0, 1}));
  EXPECT_FALSE(banner->visible);
  EXPECT_FALSE(provider.bannerHasCached);

  network.ScriptLoads(AdKind::Banner, {LoadOutcome::Succeed});
  // One second past the network's retry interval, so that the second load has been made and
  // answered.
  Frames(kx::sdk::AdNetwork::kBannerRetrySeconds + 1.0f);
  EXPECT_TRUE(provider.bannerHasCached);

  manager.ShowBanner(true);
  EXPECT_TRUE(network.Banner("b")->visible);
  manager.ShowBanner(false);
  EXPECT_FALSE(network.Banner("b")->visible);
  // The banner is already hidden here; the check is that a request to show it is ignored while
  // no-ads is set.
  manager.SetNoAds(true);
  manager.ShowBanner(true);
  EXPECT_FALSE(network.Banner("b")->visible);
}

// A handler that fires after its provider is gone finds an empty reference.
TEST_F(MaxProviderTest, LateCallbacksAfterTheProviderIsGoneAreDropped) {
  AdsManager& manager = Start();
  Answer(AdKind::Rewarded, {LoadOutcome::Succeed});
  bool called = false;
  manager.ShowRewardVideo([&](bool) { called = true; });
  // The provider sits on the manager's game object and goes with it, while the network still has
  // the advert open.
  engine.Destroy(manager.gameObject());
  network.SkipOverlay();
  network.Advance(0.0f);
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace ads_test
