/*
 * Drives the advertising manager frame by frame over a scripted ad network and checks what its
 * callers are told. Most tests follow one path: Start creates the manager and steps two frames,
 * Answer settles the open load requests, a Show call puts an overlay on the network, and closing,
 * skipping or playing it out leads to the callback. The fixture records load requests in a list,
 * which tests clear before counting reloads. The no-ads flag is shared through the settings store,
 * so tests that need it stored beforehand write it before the manager is created. The last two
 * tests stand apart from the fixture: one is a plain lookup table, the other runs the shipped
 * configuration with its own engine and network.
 */
#include "store/ads_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/random.h"
#include "platform/log/log.h"
#include "store/ads_test_support.h"

namespace ads_test {
namespace {

using VantorGamePackage::AdsNetworkConfig;
using VantorGamePackage::AdsPlacement;
using VantorGamePackage::MAX_KEY_TYPE;
using VantorGamePackage::MAXAdsPlatform;

using AdsManagerTest = AdsSceneTest;

TEST_F(AdsManagerTest, StartsTheProviderWithTheAndroidKeysAndLoadsOneOfEach) {
  // Capturing has to begin before Start, because the SDK message is logged during its frames.
  kx::log::Capture capture;
  AdsManager& manager = Start();
  MaxProvider* provider = Provider(manager);
  ASSERT_NE(provider, nullptr);
  EXPECT_EQ(&provider->gameObject(), &manager.gameObject());
  EXPECT_EQ(provider->SdkKey, "standin-sdk-key-android");
  EXPECT_EQ(provider->RewardedAdUnitId, "standin-rewarded-android");
  EXPECT_EQ(provider->InterstitialAdUnitId, "standin-interstitial-android");
  EXPECT_EQ(provider->BannerAdUnitId, "standin-banner-android");
  EXPECT_TRUE(capture.Has("Ads SDK initialized"));
  // No outcome is scripted yet, so both requests stay open: nothing counts as loaded until the
  // Answer calls below settle them.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].kind, AdKind::Rewarded);
  EXPECT_EQ(requests[1].kind, AdKind::Interstitial);
  // The shipped configuration keeps the banner off.
  EXPECT_EQ(network.Banner("standin-banner-android"), nullptr);

  EXPECT_FALSE(manager.IsRewardVideoLoaded());
  Answer(AdKind::Rewarded, {LoadOutcome::Succeed});
  Answer(AdKind::Interstitial, {LoadOutcome::Succeed});
  EXPECT_TRUE(manager.IsRewardVideoLoaded());
  EXPECT_TRUE(manager.IsInterstitialLoaded());
}

// The not-loaded answers come before the call returns, with or without a provider.
TEST_F(AdsManagerTest, NothingLoadedAnswersAtOnce) {
  for (bool usingMax : {true, false}) {
    SCOPED_TRACE(usingMax ? "nothing loaded yet" : "no provider");
    auto& object = engine.CreateObject("Ads");
    AdsManager& manager = object.AddComponent<AdsManager>();
    // Set before the first frame, since that frame is where the provider is created or left out.
    manager.isUsingMax = usingMax;
    engine.Step(kFrame);
    engine.Step(kFrame);
    EXPECT_EQ(manager.adsProvider.get() != nullptr, usingMax);

    std::vector<bool> answers;
    manager.ShowRewardVideo([&](bool rewarded) { answers.push_back(rewarded); },
                            AdsPlacement::NONE);
    // Comparing the whole list checks two things at once: the callback ran exactly once, and it
    // was given false.
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    int completions = 0;
    manager.ShowInterstitial([&] { ++completions; });
    EXPECT_EQ(completions, 1);
    manager.ShowRewardVideo(nullptr);  // no callback given: nothing to call
    manager.ShowInterstitial(nullptr);
    manager.ShowBanner(true);
    EXPECT_FALSE(manager.IsRewardVideoLoaded());
    EXPECT_FALSE(manager.IsInterstitialLoaded());
    EXPECT_EQ(network.Overlay(), nullptr);
    // Removes this round's manager, so the next round starts with a fresh one.
    engine.Destroy(object);
  }
}

TEST_F(AdsManagerTest, RewardOnlyWhenWatchedToTheEndAndInsideAFrame) {
  AdsManager& manager = Start();
  Answer(AdKind::Rewarded, {LoadOutcome::Succeed});
  std::vector<bool> answers;
  std::vector<bool> inFrame;
  auto callback = [&](bool rewarded) {
    answers.push_back(rewarded);
    inFrame.push_back(engine.InFrame());
  };

  // Closed early: no answer at all, and the next advert is loaded at once.
  manager.ShowRewardVideo(callback, AdsPlacement::NONE);
  ASSERT_NE(network.Overlay(), nullptr);
  EXPECT_EQ(network.Overlay()->placement, "NONE");
  // Two seconds lie between the close button's delay of 1 second and the 5 seconds that earn the
  // reward, so the advert can be closed but has not paid.
  Frames(2.0f);
  ASSERT_TRUE(network.CloseOverlay());
  // Cleared after the close, so the count below holds just the reload. That load gets no scripted
  // answer, so it cannot fail and add retries during the 10 seconds.
  requests.clear();
  Frames(10.0f);
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(RequestsOf(AdKind::Rewarded).size(), 1u);

  // Watched to the end: true, delivered during an engine frame.
  Answer(AdKind::Rewarded, {LoadOutcome::Succeed});
  manager.ShowRewardVideo(callback, AdsPlacement::NONE);
  // 4.75 seconds are 19 frames of 0.25, one short of the advert's 5 seconds; the single step below
  // is the twentieth and brings the reward.
  Frames(4.75f);
  EXPECT_TRUE(answers.empty());
  engine.Step(kFrame);
  EXPECT_EQ(answers, (std::vector<bool>{true}));
  EXPECT_EQ(inFrame, (std::vector<bool>{true}));
}

// The manager passes on each reward the network reports and does not drop the callback after the
// first, so a caller that must pay once has to guard against the second call itself.
TEST_F(AdsManagerTest, TwoRewardsForOneShowCallTheCallbackTwice) {
  AdsManager& manager = Start();
  Answer(AdKind::Rewarded, {LoadOutcome::Succeed});
  std::vector<bool> answers;
  network.ScriptNextRewardCount(2);
  manager.ShowRewardVideo([&](bool rewarded) { answers.push_back(rewarded); });
  network.SkipOverlay();
  engine.Step(kFrame);
  EXPECT_EQ(answers, (std::vector<bool>{true, true}));
}

TEST_F(AdsManagerTest, RewardedThatFailsToOpenCallsNothingAndReloads) {
  AdsManager& manager = Start();
  Answer(AdKind::Rewarded, {LoadOutcome::Succeed});
  bool called = false;
  network.FailNextShow(AdKind::Rewarded);
  requests.clear();
  manager.ShowRewardVideo([&](bool) { called = true; });
  // One second is shorter than the 2 second wait after a first failed load, so the request counted
  // below is an immediate reload and not a retry.
  Frames(1.0f);
  EXPECT_FALSE(called);
  EXPECT_EQ(RequestsOf(AdKind::Rewarded).size(), 1u);
}

TEST_F(AdsManagerTest, StoredNoAdsBlocksInterstitialsButNotRewardedAds) {
  kx::storage::Settings().SetInt("REMOVE_ADS", 1);
  AdsManager& manager = Start();
  EXPECT_TRUE(manager.IsNoAds());
  Answer(AdKind::Rewarded, {LoadOutcome::Succeed});
  Answer(AdKind::Interstitial, {LoadOutcome::Succeed});

  int completions = 0;
  manager.ShowInterstitial([&] { ++completions; });
  // The caller is still told it may go on, although no advert was shown; otherwise a flow waiting
  // on the interstitial would hang.
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(network.Overlay(), nullptr);
  EXPECT_FALSE(manager.IsInterstitialLoaded());

  EXPECT_TRUE(manager.IsRewardVideoLoaded());
  manager.ShowRewardVideo([](bool) {});
  ASSERT_NE(network.Overlay(), nullptr);
  EXPECT_EQ(network.Overlay()->kind, AdKind::Rewarded);
}

// StoredRemoveAds waits for the background writer and reads the file anew, with -1 for a missing
// key. The 0 seen after switching back therefore means the flag was written as 0, not erased.
TEST_F(AdsManagerTest, SetNoAdsStoresTheFlagOnDiskBothWays) {
  AdsManager& manager = Start();
  Answer(AdKind::Interstitial, {LoadOutcome::Succeed});
  EXPECT_FALSE(manager.IsNoAds());

  manager.SetNoAds(true);
  EXPECT_TRUE(manager.IsNoAds());
  EXPECT_EQ(StoredRemoveAds(), 1);
  EXPECT_FALSE(manager.IsInterstitialLoaded());

  manager.SetNoAds(false);
  EXPECT_EQ(StoredRemoveAds(), 0);
  // The advert loaded earlier was kept while the flag was set, so it is ready again without a new
  // load.
  EXPECT_TRUE(manager.IsInterstitialLoaded());
  manager.ShowInterstitial(nullptr);
  ASSERT_NE(network.Overlay(), nullptr);
  EXPECT_EQ(network.Overlay()->kind, AdKind::Interstitial);
}

// Only a stored 1 means no ads.
TEST_F(AdsManagerTest, OnlyAStoredOneMeansNoAds) {
  for (int stored : {0, 2, -1}) {
    kx::storage::Settings().SetInt("REMOVE_ADS", stored);
    auto& object = engine.CreateObject("Ads");
    // Asked before any frame has run: the answer must already be right once the component is
    // added.
    EXPECT_FALSE(object.AddComponent<AdsManager>().IsNoAds()) << stored;
    engine.Destroy(object);
  }
  // The same key holding the text "1" is not a stored integer 1 and does not count.
  kx::storage::Settings().SetString("REMOVE_ADS", "1");
  auto& object = engine.CreateObject("Ads");
  EXPECT_FALSE(object.AddComponent<AdsManager>().IsNoAds());
}

TEST_F(AdsManagerTest, SurvivesASceneLoadWithItsProvider) {
  AdsManager& manager = Start();
  engine.LoadScene([](kx::engine::Engine&) {});
  engine.Step(kFrame);
  // Comparing addresses shows that the same manager outlived the load, rather than a second one
  // having taken its place.
  EXPECT_EQ(&AdsManager::Instance(), &manager);
  EXPECT_NE(Provider(manager), nullptr);
}

TEST_F(AdsManagerTest, MissingOrBrokenConfigLeavesAdvertsOff) {
  for (const char* text : {"", "{\"enableBanner\": \"yes\"}"}) {
    SCOPED_TRACE(text);
    UseAdsConfig(text);
    // The empty text stands for the missing file. UseAdsConfig still runs first, because it sets
    // up the scratch assets folder the file is removed from.
    if (*text == '\0') std::filesystem::remove(*assets / "ads_config.json");
    kx::log::Capture capture;
    auto& object = engine.CreateObject("Ads");
    AdsManager& manager = object.AddComponent<AdsManager>();
    engine.Step(kFrame);
    engine.Step(kFrame);
    EXPECT_EQ(capture.Texts(kx::log::Level::Error).size(), 2u);  // the config, then the SDK key
    EXPECT_FALSE(network.IsInitialized());
    // Starts as true, so the check below passes only if the callback really ran with false.
    bool answer = true;
    manager.ShowRewardVideo([&](bool rewarded) { answer = rewarded; });
    EXPECT_FALSE(answer);
    engine.Destroy(object);
  }
}

// Each key text names its own platform and kind, so a mixed-up field shows in the result. A
// platform or key type outside the known values gives an empty string.
TEST(AdsNetworkConfigTest, PerPlatformLookups) {
  AdsNetworkConfig config;
  config.androidAdsConfig = {"Android", "a-app", "a-banner", "a-inter", "a-rewarded", {}};
  config.iosAdsConfig = {"iOS", "i-app", "i-banner", "i-inter", "i-rewarded", {}};
  struct Case {
    MAXAdsPlatform platform;
    MAX_KEY_TYPE type;
    const char* expected;
  };
  const Case cases[] = {
      {MAXAdsPlatform::Android, MAX_KEY_TYPE::AppId, "a-app"},
      {MAXAdsPlatform::Android, MAX_KEY_TYPE::InterstitialId, "a-inter"},
      {MAXAdsPlatform::Android, MAX_KEY_TYPE::RewardedId, "a-rewarded"},
      {MAXAdsPlatform::Android, MAX_KEY_TYPE::BannerId, "a-banner"},
      {MAXAdsPlatform::iOS, MAX_KEY_TYPE::AppId, "i-app"},
      {MAXAdsPlatform::iOS, MAX_KEY_TYPE::BannerId, "i-banner"},
      {static_cast<MAXAdsPlatform>(7), MAX_KEY_TYPE::AppId, ""},
      {MAXAdsPlatform::Android, static_cast<MAX_KEY_TYPE>(9), ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(config.getKey(c.platform, c.type), c.expected)
        << static_cast<int>(c.platform) << "/" << static_cast<int>(c.type);
}

// The whole road on the network as shipped (its latency and failure rate, seeded): within a
// minute of play a rewarded advert is ready, and watching it pays.
TEST(AdsShippedNetworkTest, ServesARewardedAdvertThatPays) {
  {
    // The settings are reopened after the folder is switched so that they are read from the
    // scratch folder. The enclosing block ends before the last reopen, which then finds the usual
    // folder back in place.
    kx::test::ScopedDataFolder data;
    kx::storage::ReopenSettings();
    // A fixed seed makes the network's random failures the same on each run.
    kx::device::GameRandom().Seed(11);
    const std::optional<std::string> text = kx::storage::ReadTextResource("ads_config");
    ASSERT_TRUE(text);
    kx::sdk::AdNetwork network(kx::sdk::ParseAdNetworkBehaviour(*text));
    kx::sdk::ScopedAdNetwork scope(network);
    kx::engine::Engine engine;
    AdsManager& manager = engine.CreateObject("Ads").AddComponent<AdsManager>();
    // 240 frames of 0.25 seconds are the minute allowed for a load to succeed, including retries
    // after failures.
    for (int i = 0; i < 240 && !manager.IsRewardVideoLoaded(); ++i) engine.Step(kFrame);
    ASSERT_TRUE(manager.IsRewardVideoLoaded());
    bool rewarded = false;
    manager.ShowRewardVideo([&](bool r) { rewarded = r; });
    // 24 frames give 6 seconds for the advert to play to its end.
    for (int i = 0; i < 24 && !rewarded; ++i) engine.Step(kFrame);
    EXPECT_TRUE(rewarded);
  }
  kx::storage::ReopenSettings();
}

}  // namespace
}  // namespace ads_test
