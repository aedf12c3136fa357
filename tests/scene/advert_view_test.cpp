/*
 * Plays adverts over the built game scene and checks what the player sees and what the taps reach.
 * Each test scripts a load on the fixture's network, shows the advert and steps frames; the view
 * reads the network's state as frames pass, so a change there needs a frame before the card or
 * strip shows it. Taps go in through the engine's input, and their effect is read from the event
 * counters, the network's overlay and the widgets. Network events may need one more frame to
 * arrive, which is why some checks step again first.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/render/camera.h"
#include "platform/sdk/ad_network.h"
#include "platform/ui/ui.h"
#include "scene_fixture.h"
#include "store/ads_max_provider.h"
#include "store/advert_view.h"
#include "ui/gameplay_view.h"

namespace kx::scene::testing_scene {
namespace {

using engine::GameObject;
using Kestrix::AdvertView;
using Kestrix::TapsHeldForAdvert;
using sdk::AdKind;
using sdk::LoadOutcome;

// Used both for the network's setting and for the wait in the close-button test, so the two stay
// equal.
constexpr float kCloseDelay = 1.0f;

// The game scene with a network of the test's own, scripted, installed once the scene's
// services have started on theirs: the advert layer, the router and the pump all reach
// Ads(), so they meet this one, and nothing of the game's provider answers on it.
class AdvertLayer : public SceneTest {
 protected:
  AdvertLayer() {
    Run(0.1);
    sdk::AdNetworkBehaviour behaviour;
    // With no latency, start-up and loads finish in the next frame, and the tests need no waiting
    // of their own.
    behaviour.initLatencySeconds = 0.0f;
    behaviour.loadLatencySeconds = 0.0f;
    behaviour.rewardedSeconds = 5.0f;
    behaviour.interstitialSeconds = 3.0f;
    behaviour.closeButtonDelaySeconds = kCloseDelay;
    network.SetBehaviour(behaviour);
    network.SetScripted(true);
    guard_.emplace(network);
    network.SetSdkKey("test-key");
    network.Initialize();
    sdk::RewardedEvents rewarded;
    rewarded.clicked = [this](const sdk::AdInfo&) { ++clicks; };
    rewarded.hidden = [this](const sdk::AdInfo&) { ++hidden; };
    rewarded.rewardReceived = [this](const sdk::AdReward&, const sdk::AdInfo&) { ++rewards; };
    network.SetRewardedEvents(std::move(rewarded));
    sdk::InterstitialEvents interstitial;
    // Shares the counter with rewarded adverts, so `hidden` counts closings of either kind.
    interstitial.hidden = [this](const sdk::AdInfo&) { ++hidden; };
    network.SetInterstitialEvents(std::move(interstitial));
    sdk::BannerEvents banner;
    banner.clicked = [this](const sdk::AdInfo&) { ++bannerClicks; };
    network.SetBannerEvents(std::move(banner));
    engine.Step(kFrame);
  }

  // Loads an advert of `kind` and shows it; the layer has had one frame to follow.
  void Open(AdKind kind) {
    // Scripted before the load is asked for, since the network takes the outcome from this list.
    network.ScriptLoads(kind, {LoadOutcome::Succeed});
    if (kind == AdKind::Rewarded)
      network.LoadRewarded("unit");
    else
      network.LoadInterstitial("unit");
    engine.Step(kFrame);
    if (kind == AdKind::Rewarded)
      network.ShowRewarded("unit");
    else
      network.ShowInterstitial("unit");
    // The overlay is up as soon as the advert is shown; the card needs the frame after. A failed
    // ASSERT here leaves only this helper, and the calling test goes on.
    ASSERT_NE(network.Overlay(), nullptr);
    engine.Step(kFrame);
  }

  AdvertView& view() { return *engine.FindObjectOfType<AdvertView>(true); }
  GameObject& card() { return *view().card; }
  GameObject& closeButton() { return view().closeButton->gameObject(); }

  // Where the player sees the middle of a widget, in screen pixels.
  engine::Vec2 ScreenPointOf(const GameObject& widget) {
    // The widget's rectangle is in its canvas's reference units, so that canvas's fit to the
    // current screen turns the centre into pixels. Declaring this overload hides the base class's
    // one for world points, and the using-declaration after it brings that back, as the tests need
    // both.
    const ui::Canvas* canvas = widget.GetComponentInParent<ui::Canvas>();
    return canvas->FitTo(engine.input().ScreenSize())
        .ReferenceToScreen(ui::WorldRectOf(widget).center());
  }
  using SceneTest::ScreenPointOf;
  void TapOn(engine::Vec2 point) {
    engine.input().TapAt(point);
    engine.Step(kFrame);
  }

  sdk::AdNetwork network;
  int clicks = 0;
  int hidden = 0;
  int rewards = 0;
  int bannerClicks = 0;

 private:
  // Optional because it can only be set once the scene has run its first frames. Declared after
  // `network`, so it is destroyed first and lets go while the network still exists.
  std::optional<sdk::ScopedAdNetwork> guard_;
};

struct KindCase {
  AdKind kind;
  float seconds;
  std::string atStart;
  std::string aSecondLater;
};

class AdvertCard : public AdvertLayer, public testing::WithParamInterface<KindCase> {};

TEST_P(AdvertCard, IsShownExactlyWhileTheAdvertPlaysAndCountsItsSecondsDown) {
  const KindCase& c = GetParam();
  EXPECT_FALSE(card().activeInHierarchy()) << "no advert, no card";
  Open(c.kind);
  ASSERT_TRUE(card().activeInHierarchy());
  // The countdown rounds up. A frame has already gone by, so a little under 5 s is left and it
  // still reads 5; a second later just under 4 s is left and it reads 4.
  EXPECT_EQ(view().countdown->text, c.atStart);
  Run(1.0);
  EXPECT_EQ(view().countdown->text, c.aSecondLater);
  EXPECT_GT(view().progress->fillAmount(), 0.0f);
  // Together with the second already run this goes past the advert's end: 1 + 5 s for a rewarded
  // advert of 5.
  Run(c.seconds);
  EXPECT_EQ(network.Overlay(), nullptr);
  EXPECT_FALSE(card().activeInHierarchy()) << "the card goes with the advert";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AdvertCard,
    testing::Values(KindCase{AdKind::Rewarded, 5.0f, "Reward in 5", "Reward in 4"},
                    KindCase{AdKind::Interstitial, 3.0f, "Ad ends in 3", "Ad ends in 2"}));

TEST_F(AdvertLayer, TheCloseButtonComesOnlyWhenAllowedAndATapOnItClosesTheAdvert) {
  Open(AdKind::Rewarded);
  EXPECT_FALSE(closeButton().activeInHierarchy());
  // Taken while the button is still hidden, so the same point can be tapped before and after it
  // appears.
  const engine::Vec2 close = ScreenPointOf(closeButton());
  TapOn(close);
  EXPECT_NE(network.Overlay(), nullptr) << "a tap where the button will be does nothing yet";

  Run(kCloseDelay);
  ASSERT_TRUE(closeButton().activeInHierarchy());
  TapOn(close);
  EXPECT_EQ(network.Overlay(), nullptr);
  EXPECT_FALSE(card().activeInHierarchy());
  // The hidden event arrives a frame after the overlay is gone.
  engine.Step(kFrame);
  EXPECT_EQ(hidden, 1);
  EXPECT_EQ(rewards, 0) << "closed before its end, a rewarded advert pays nothing";
  EXPECT_EQ(clicks, 0) << "closing is not a click on the advert";
}

TEST_F(AdvertLayer, ATapOnTheProductClicksTheAdvertAndLeavesItPlaying) {
  Open(AdKind::Rewarded);
  TapOn(ScreenPointOf(view().productButton->gameObject()));
  engine.Step(kFrame);
  EXPECT_EQ(clicks, 1);
  EXPECT_NE(network.Overlay(), nullptr);
}

TEST_F(AdvertLayer, NothingOfTheGameTakesTapsWhileAnAdvertPlays) {
  StartGame();
  int settingsClicks = 0;
  Kestrix::GamePlayView& hud = *manager().gameplayView;
  hud.settingsButton->onClick.AddListener([&] { ++settingsClicks; });
  // Worked out before the advert opens, so the same pixel is tapped with and without it.
  const engine::Vec2 settings = ScreenPointOf(hud.settingsButton->gameObject());
  Kestrix::Dollar* note = WaitForIdleNote();
  ASSERT_NE(note, nullptr);
  // The reference turns false if the note is destroyed. It is asserted again after each tap,
  // before the note is used, so a lost note fails the test and does not crash it.
  engine::Ref<Kestrix::Dollar> resting(note);

  Open(AdKind::Interstitial);
  TapOn(settings);
  ASSERT_TRUE(resting);
  TapOn(ScreenPointOf(resting->transform().position()));
  EXPECT_EQ(settingsClicks, 0);
  ASSERT_TRUE(resting);
  EXPECT_EQ(resting->CurrentState, Kestrix::DollarState::IDLE) << "the note under the advert stays";

  Run(3.0);
  ASSERT_EQ(network.Overlay(), nullptr);
  TapOn(settings);
  EXPECT_EQ(settingsClicks, 1) << "with the advert gone the same tap reaches the HUD";
}

TEST_F(AdvertLayer, TheSceneIsNotPickedWhileAnAdvertPlaysEvenBesideTheCard) {
  StartGame();
  ui::TapRouter& router = *engine.FindObjectOfType<ui::TapRouter>();
  // Aims at the world's origin through the main camera. The picker is then called directly, with
  // no UI in between, so the null under the advert comes from the picker itself and not from a
  // card that covers the point.
  const render::Ray ray = render::Camera::MainOf(engine)->ScreenPointToRay(
      ScreenPointOf(engine::Vec3(0.0f, 0.0f, 0.0f)));
  ASSERT_NE(router.picker(ray, router.maxPickDistance), nullptr) << "the floor is picked";
  Open(AdKind::Rewarded);
  EXPECT_EQ(router.picker(ray, router.maxPickDistance), nullptr);
}

TEST_F(AdvertLayer, TapsAreHeldOnlyUntilTheCardIsUp) {
  EXPECT_FALSE(TapsHeldForAdvert(engine)) << "no advert";
  network.ScriptLoads(AdKind::Interstitial, {LoadOutcome::Succeed});
  network.LoadInterstitial("unit");
  engine.Step(kFrame);
  // Open is not used here because it steps a frame after showing, and the moment under test is the
  // one before that frame, when a tap could otherwise fall through to the game.
  network.ShowInterstitial("unit");
  EXPECT_TRUE(TapsHeldForAdvert(engine)) << "the advert is up before its card";
  // Puts the card up without a frame, so the advert is the same and only the card has changed.
  view().Refresh();
  EXPECT_FALSE(TapsHeldForAdvert(engine)) << "the card takes the taps itself";
}

TEST_F(AdvertLayer, TheBannerStripFollowsTheBannerAndATapClicksIt) {
  auto* provider = engine.FindObjectOfType<VantorGamePackage::MaxProvider>(true);
  ASSERT_NE(provider, nullptr);
  // The strip is tested under the game's own banner id, read from its provider.
  const std::string unit = provider->BannerAdUnitId;
  GameObject& strip = *view().banner;

  network.ScriptLoads(AdKind::Banner, {LoadOutcome::Succeed});
  network.CreateBanner(unit, sdk::BannerPosition::BottomCenter);
  // Time enough for the load to finish. Loading does not show a banner; that takes the separate
  // call below.
  Run(0.1);
  EXPECT_FALSE(strip.activeInHierarchy()) << "loaded but not shown";
  network.ShowBanner(unit);
  engine.Step(kFrame);
  ASSERT_TRUE(strip.activeInHierarchy());
  EXPECT_LT(ui::WorldRectOf(strip).min.y, 1.0f) << "at the bottom edge, as placed";

  TapOn(ScreenPointOf(strip));
  engine.Step(kFrame);
  EXPECT_EQ(bannerClicks, 1);
  network.HideBanner(unit);
  engine.Step(kFrame);
  EXPECT_FALSE(strip.activeInHierarchy());
}

}  // namespace
}  // namespace kx::scene::testing_scene
