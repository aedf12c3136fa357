/*
 * Drives AdNetwork by hand through Advance, so adverts load, play and end on a clock the tests
 * control. A Show call puts the overlay up at once, but its callbacks are queued and arrive in a
 * later Advance, where Recorder turns them into lines that can be compared in order. In scripted
 * mode a load waits for an outcome from ScriptLoads; otherwise latency and failure rate decide.
 * The fixture starts with an initialised network, while the start, random and pump tests build
 * their own. The last tests cover reading the settings from JSON and driving the network from
 * engine frames.
 */
#include "platform/sdk/ad_network.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/random.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace kx::sdk {
namespace {

constexpr const char* kRewarded = "unit-rewarded";
constexpr const char* kInter = "unit-interstitial";
constexpr const char* kBanner = "unit-banner";

// Records every callback of the network as one line, in delivery order.
struct Recorder {
  std::vector<std::string> lines;

  // The handlers hold a pointer to this recorder, so it must stay where it is for as long as the
  // network can call them.
  void Attach(AdNetwork& network) {
    network.SetSdkEvents({.initialized = [this] { lines.push_back("initialized"); }});
    RewardedEvents r;
    r.loaded = [this](const AdInfo& i) { lines.push_back("rewarded loaded " + i.adUnitId); };
    r.loadFailed = [this](std::string_view, const AdError&) {
      lines.push_back("rewarded load failed");
    };
    r.displayed = [this](const AdInfo& i) { lines.push_back("rewarded displayed " + i.placement); };
    r.clicked = [this](const AdInfo&) { lines.push_back("rewarded clicked"); };
    r.revenuePaid = [this](const AdInfo&) { lines.push_back("rewarded revenue"); };
    r.hidden = [this](const AdInfo&) { lines.push_back("rewarded hidden"); };
    // The error code becomes part of the line, so tests can tell one cause of failure from
    // another.
    r.displayFailed = [this](const AdError& e, const AdInfo&) {
      lines.push_back("rewarded display failed " + std::to_string(static_cast<int>(e.code)));
    };
    r.rewardReceived = [this](const AdReward&, const AdInfo&) { lines.push_back("reward"); };
    network.SetRewardedEvents(std::move(r));
    // Opening an interstitial adds no line of its own here; tests recognise it by the revenue
    // line.
    InterstitialEvents in;
    in.loaded = [this](const AdInfo&) { lines.push_back("interstitial loaded"); };
    in.loadFailed = [this](std::string_view, const AdError&) {
      lines.push_back("interstitial load failed");
    };
    in.displayFailed = [this](const AdError& e, const AdInfo&) {
      lines.push_back("interstitial display failed " + std::to_string(static_cast<int>(e.code)));
    };
    in.hidden = [this](const AdInfo&) { lines.push_back("interstitial hidden"); };
    in.revenuePaid = [this](const AdInfo&) { lines.push_back("interstitial revenue"); };
    network.SetInterstitialEvents(std::move(in));
    BannerEvents b;
    b.loaded = [this](const AdInfo&) { lines.push_back("banner loaded"); };
    b.loadFailed = [this](std::string_view, const AdError&) {
      lines.push_back("banner load failed");
    };
    b.clicked = [this](const AdInfo&) { lines.push_back("banner clicked"); };
    b.revenuePaid = [this](const AdInfo&) { lines.push_back("banner revenue"); };
    network.SetBannerEvents(std::move(b));
  }
  // Hands over the lines and leaves the list empty, so each comparison sees only what arrived
  // since the previous Take.
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

// With no latency and no failures, a load needs only an Advance to be answered. The lengths are
// whole seconds, which quarter-second steps hit exactly: 20 steps for a rewarded advert, 12 for an
// interstitial.
AdNetworkBehaviour Instant() {
  AdNetworkBehaviour b;
  b.initLatencySeconds = 0.0f;
  b.loadLatencySeconds = 0.0f;
  b.loadFailureRate = 0.0f;
  b.rewardedSeconds = 5.0f;
  b.interstitialSeconds = 3.0f;
  b.closeButtonDelaySeconds = 1.0f;
  return b;
}

// A scripted, initialised network whose loads answer at the next Advance.
class AdNetworkTest : public ::testing::Test {
 protected:
  // The key has to be set before Initialize, and the network is up only after an Advance, even one
  // of zero seconds. The last Take drops the initialized line so that tests start with an empty
  // record.
  void SetUp() override {
    network.SetScripted(true);
    recorder.Attach(network);
    network.SetSdkKey("key");
    network.Initialize();
    network.Advance(0.0f);
    ASSERT_TRUE(network.IsInitialized());
    recorder.Take();
  }
  // Leaves one rewarded advert ready and the record empty. The Take also discards lines from
  // before the call, so compare those first.
  void LoadRewarded() {
    network.ScriptLoads(AdKind::Rewarded, {LoadOutcome::Succeed});
    network.LoadRewarded(kRewarded);
    network.Advance(0.0f);
    ASSERT_TRUE(network.IsRewardedReady(kRewarded));
    recorder.Take();
  }
  void Play(float seconds, float step = 0.25f) {
    // The small margin keeps rounding in the summed steps from adding one more step. Play(4.5f)
    // makes 18 steps of 0.25.
    for (float t = 0.0f; t < seconds - 1e-4f; t += step) network.Advance(step);
  }

  AdNetwork network{Instant()};
  Recorder recorder;
};

TEST_F(AdNetworkTest, RewardedWatchedToTheEndReportsTheRewardThenHides) {
  LoadRewarded();
  network.ShowRewarded(kRewarded, "NONE");
  // Nothing is delivered from inside the call: callbacks wait for the network's next step.
  EXPECT_TRUE(recorder.lines.empty());
  ASSERT_NE(network.Overlay(), nullptr);
  EXPECT_EQ(network.Overlay()->kind, AdKind::Rewarded);
  // The advert is used up by the show itself, before any callback has been delivered.
  EXPECT_FALSE(network.IsRewardedReady(kRewarded));

  network.Advance(0.25f);
  EXPECT_EQ(recorder.Take(),
            (std::vector<std::string>{"rewarded displayed NONE", "rewarded revenue"}));
  Play(4.5f);
  ASSERT_NE(network.Overlay(), nullptr);
  // The earlier 0.25 and these 4.5 seconds make 4.75 of 5, so one quarter-second step is left.
  EXPECT_FLOAT_EQ(network.Overlay()->SecondsLeft(), 0.25f);
  EXPECT_TRUE(recorder.lines.empty());
  network.Advance(0.25f);
  EXPECT_EQ(network.Overlay(), nullptr);
  // The reward comes before the hide, so a hidden handler can already know whether the advert was
  // earned.
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"reward", "rewarded hidden"}));
}

TEST_F(AdNetworkTest, RewardedClosedEarlyPaysNoReward) {
  LoadRewarded();
  network.ShowRewarded(kRewarded);
  network.Advance(0.5f);
  // The close button is not there for the first second.
  EXPECT_FALSE(network.Overlay()->CanClose());
  EXPECT_FALSE(network.CloseOverlay());
  // Brings the total to exactly 1.0 second, and the delay counts as over at that point.
  network.Advance(0.5f);
  ASSERT_TRUE(network.Overlay()->CanClose());
  recorder.Take();
  EXPECT_TRUE(network.CloseOverlay());
  EXPECT_EQ(network.Overlay(), nullptr);
  // The overlay went away inside CloseOverlay, but the hidden callback still needs this step.
  network.Advance(0.25f);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"rewarded hidden"}));
  // Runs well past the advert's 5 seconds to show that no late reward turns up after an early
  // close.
  Play(10.0f);
  EXPECT_TRUE(recorder.lines.empty());
}

TEST_F(AdNetworkTest, SkipPlaysTheRestAtOnceAndScriptedRewardCounts) {
  LoadRewarded();
  network.ScriptNextRewardCount(2);
  network.ShowRewarded(kRewarded);
  // Skipping straight after the show, with no step between, queues the whole sequence for a single
  // Advance. The displayed line ends in a space because no placement was given.
  EXPECT_TRUE(network.SkipOverlay());
  network.Advance(0.0f);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"rewarded displayed ", "rewarded revenue",
                                                       "reward", "reward", "rewarded hidden"}));
  // The count applies to one advert only.
  LoadRewarded();
  network.ShowRewarded(kRewarded);
  network.SkipOverlay();
  network.Advance(0.0f);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"rewarded displayed ", "rewarded revenue",
                                                       "reward", "rewarded hidden"}));
}

TEST_F(AdNetworkTest, InterstitialPaysWhenOpenedAndHidesAfterItsLength) {
  network.ScriptLoads(AdKind::Interstitial, {LoadOutcome::Succeed});
  network.LoadInterstitial(kInter);
  network.Advance(0.0f);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"interstitial loaded"}));
  network.ShowInterstitial(kInter);
  network.Advance(0.25f);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"interstitial revenue"}));
  // With the step before, this makes 2.75 of 3 seconds: the advert is still up, and the next
  // quarter second ends it.
  Play(2.5f);
  ASSERT_NE(network.Overlay(), nullptr);
  network.Advance(0.25f);
  EXPECT_EQ(network.Overlay(), nullptr);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"interstitial hidden"}));
}

// Each cause has its own code in the recorded line: 1 when nothing is loaded, 2 when another
// advert is on screen, 3 when the failure was scripted.
TEST_F(AdNetworkTest, DisplayFailures) {
  // Not loaded.
  network.ShowRewarded(kRewarded);
  network.Advance(0.0f);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"rewarded display failed 1"}));

  // Another advert on screen: the second one stays loaded.
  LoadRewarded();
  network.ScriptLoads(AdKind::Interstitial, {LoadOutcome::Succeed});
  network.LoadInterstitial(kInter);
  network.Advance(0.0f);
  network.ShowInterstitial(kInter);
  network.ShowRewarded(kRewarded);
  network.Advance(0.0f);
  EXPECT_EQ(recorder.Take(),
            (std::vector<std::string>{"interstitial loaded", "interstitial revenue",
                                      "rewarded display failed 2"}));
  EXPECT_TRUE(network.IsRewardedReady(kRewarded));
  // Clears the interstitial away first; with it still up, the next show would meet the busy screen
  // instead of the scripted failure.
  network.SkipOverlay();
  network.Advance(0.0f);
  recorder.Take();

  // A scripted failure loses the advert.
  network.FailNextShow(AdKind::Rewarded);
  network.ShowRewarded(kRewarded);
  EXPECT_EQ(network.Overlay(), nullptr);
  EXPECT_FALSE(network.IsRewardedReady(kRewarded));
  network.Advance(0.0f);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"rewarded display failed 3"}));
}

TEST_F(AdNetworkTest, ScriptedLoadsWaitForTheirOutcome) {
  network.LoadRewarded(kRewarded);
  network.LoadRewarded(kRewarded);  // a second request while loading changes nothing
  // Even without latency, five seconds bring no answer: in scripted mode time alone does not
  // finish a load.
  Play(5.0f);
  EXPECT_EQ(network.PendingLoads(AdKind::Rewarded), 1);
  EXPECT_TRUE(recorder.lines.empty());
  // Only one load is waiting, so it takes the Fail; the Succeed stays queued and answers the
  // request made further down.
  network.ScriptLoads(AdKind::Rewarded, {LoadOutcome::Fail, LoadOutcome::Succeed});
  network.Advance(0.0f);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"rewarded load failed"}));
  EXPECT_EQ(network.PendingLoads(AdKind::Rewarded), 0);
  network.LoadRewarded(kRewarded);
  network.Advance(0.0f);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"rewarded loaded unit-rewarded"}));
  EXPECT_TRUE(network.IsRewardedReady(kRewarded));
}

TEST_F(AdNetworkTest, HandlersMayReplaceThemselvesAndLoadAgain) {
  LoadRewarded();
  int shows = 0;
  RewardedEvents events;
  events.hidden = [&](const AdInfo&) {
    // A handler re-registering and loading from inside its own call.
    network.SetRewardedEvents({});
    network.ScriptLoads(AdKind::Rewarded, {LoadOutcome::Succeed});
    network.LoadRewarded(kRewarded);
    ++shows;
  };
  network.SetRewardedEvents(std::move(events));
  network.ShowRewarded(kRewarded);
  network.SkipOverlay();
  network.Advance(0.0f);
  EXPECT_EQ(shows, 1);
  // The load asked for inside the handler is answered by this next step. The handler set is empty
  // by now, so readiness is checked on the network itself.
  network.Advance(0.0f);
  EXPECT_TRUE(network.IsRewardedReady(kRewarded));
}

TEST(AdNetworkStartTest, LoadsWaitForInitialisationAndLatency) {
  AdNetworkBehaviour behaviour = Instant();
  behaviour.initLatencySeconds = 0.5f;
  behaviour.loadLatencySeconds = 1.5f;
  AdNetwork network(behaviour);
  Recorder recorder;
  recorder.Attach(network);
  // Asked for before there is a key or an initialised SDK: the request is kept, not refused.
  network.LoadRewarded(kRewarded);
  network.SetSdkKey("key");
  network.Initialize();
  network.Advance(0.25f);
  EXPECT_FALSE(network.IsInitialized());
  network.Advance(0.25f);
  EXPECT_TRUE(network.IsInitialized());
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"initialized"}));
  // The load started counting once the SDK was up.
  for (int i = 0; i < 5; ++i) network.Advance(0.25f);
  // Five steps make 1.25 of the 1.5 seconds, and the sixth completes them. Time spent initialising
  // does not count towards the load.
  EXPECT_FALSE(network.IsRewardedReady(kRewarded));
  network.Advance(0.25f);
  EXPECT_TRUE(network.IsRewardedReady(kRewarded));
}

TEST(AdNetworkStartTest, WithoutAnSdkKeyTheNetworkNeverInitialises) {
  AdNetwork network(Instant());
  // Has to exist before Initialize, or the message would be logged with nobody listening.
  log::Capture capture;
  network.Initialize();
  network.Advance(1.0f);
  EXPECT_FALSE(network.IsInitialized());
  EXPECT_TRUE(capture.Has("Ad network: no SDK key set, the SDK does not initialise"));
}

TEST(AdNetworkRandomTest, FailuresComeFromTheSeededGameRandom) {
  auto outcomes = [](std::uint64_t seed) {
    // The generator is shared by the whole game, so every run reseeds it before its network draws
    // anything.
    device::GameRandom().Seed(seed);
    AdNetworkBehaviour behaviour = Instant();
    behaviour.loadFailureRate = 0.5f;
    AdNetwork network(behaviour);
    network.SetSdkKey("key");
    network.Initialize();
    std::string pattern;
    for (int i = 0; i < 64; ++i) {
      network.LoadRewarded(kRewarded);
      network.Advance(0.1f);
      const bool ready = network.IsRewardedReady(kRewarded);
      pattern += ready ? 'S' : 'F';
      // Showing and skipping uses up the advert, so the next pass has to load again instead of
      // finding the old one ready.
      if (ready) {
        network.ShowRewarded(kRewarded);
        network.SkipOverlay();
      }
    }
    return pattern;
  };
  const std::string first = outcomes(7);
  EXPECT_EQ(outcomes(7), first);
  // Both letters must occur; a network that ignored the rate would also repeat itself and pass the
  // comparison above.
  EXPECT_NE(first.find('S'), std::string::npos);
  EXPECT_NE(first.find('F'), std::string::npos);
}

TEST(AdNetworkRandomTest, RatesAtTheEndsDrawNothing) {
  for (float rate : {0.0f, 1.0f}) {
    device::GameRandom().Seed(3);
    // The first value of a fresh generator with the same seed. If the network drew even once, the
    // shared generator would be one value further on and the last check would fail.
    const std::uint64_t expected = device::Random(3).NextBits();
    AdNetworkBehaviour behaviour = Instant();
    behaviour.loadFailureRate = rate;
    AdNetwork network(behaviour);
    network.SetSdkKey("key");
    network.Initialize();
    // Brings the SDK up on its own, so that the step after the load has only the load to answer.
    network.Advance(0.1f);
    network.LoadRewarded(kRewarded);
    network.Advance(0.1f);
    EXPECT_EQ(network.IsRewardedReady(kRewarded), rate == 0.0f);
    EXPECT_EQ(device::GameRandom().NextBits(), expected) << rate;
  }
}

TEST_F(AdNetworkTest, BannerStartsHiddenPaysWhenShownAndRetriesAfterAFailure) {
  // Creating the banner starts its load, with no separate call; the Fail answers that one and the
  // Succeed its retry.
  network.ScriptLoads(AdKind::Banner, {LoadOutcome::Fail, LoadOutcome::Succeed});
  network.CreateBanner(kBanner, BannerPosition::TopCenter);
  network.SetBannerBackgroundColor(kBanner, AdColor{0, 0, 0, 1});
  network.Advance(0.0f);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"banner load failed"}));
  const BannerView* banner = network.Banner(kBanner);
  ASSERT_NE(banner, nullptr);
  EXPECT_FALSE(banner->visible);
  EXPECT_FALSE(banner->loaded);
  // Stops one step short of the retry time, so silence here shows that the banner does not retry
  // early.
  Play(AdNetwork::kBannerRetrySeconds - 0.25f);
  EXPECT_TRUE(recorder.lines.empty());
  network.Advance(0.25f);  // the retry starts
  network.Advance(0.0f);   // and answers
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"banner loaded"}));
  // A loaded banner earns nothing while hidden; the revenue line comes only after it is shown.
  network.ShowBanner(kBanner);
  network.Advance(0.0f);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"banner revenue"}));
  banner = network.Banner(kBanner);
  EXPECT_TRUE(banner->visible && banner->loaded);
  EXPECT_EQ(banner->background, (AdColor{0, 0, 0, 1}));
  network.HideBanner(kBanner);
  EXPECT_FALSE(network.Banner(kBanner)->visible);

  log::Capture capture;
  network.ShowBanner("never-created");
  EXPECT_TRUE(capture.Has("Ad network: no banner was created for never-created"));
}

TEST(AdNetworkBehaviourTest, ReadsTheBlockAndKeepsDefaultsForBadValues) {
  // Comparing with a default-made value keeps this test valid when the default numbers change.
  const AdNetworkBehaviour defaults;
  {
    log::Capture capture;
    const AdNetworkBehaviour b = ParseAdNetworkBehaviour(
        R"({"id":"x","standInNetwork":{"loadLatencySeconds":0.25,"loadFailureRate":0.5,
            "rewardedSeconds":7,"interstitialSeconds":2}})");
    EXPECT_FLOAT_EQ(b.loadLatencySeconds, 0.25f);
    EXPECT_FLOAT_EQ(b.loadFailureRate, 0.5f);
    EXPECT_FLOAT_EQ(b.rewardedSeconds, 7.0f);
    EXPECT_FLOAT_EQ(b.interstitialSeconds, 2.0f);
    // A setting missing from the block keeps its default without an error, and the id beside the
    // block is ignored just as quietly.
    EXPECT_FLOAT_EQ(b.closeButtonDelaySeconds, defaults.closeButtonDelaySeconds);
    EXPECT_TRUE(capture.Lines().empty());
  }
  {
    log::Capture capture;
    // A negative latency and a rate above 1 are each refused separately, with one error apiece.
    const AdNetworkBehaviour b = ParseAdNetworkBehaviour(
        R"({"standInNetwork":{"loadLatencySeconds":-1,"loadFailureRate":1.5}})");
    EXPECT_FLOAT_EQ(b.loadLatencySeconds, defaults.loadLatencySeconds);
    EXPECT_FLOAT_EQ(b.loadFailureRate, defaults.loadFailureRate);
    EXPECT_EQ(capture.Texts(log::Level::Error).size(), 2u);
  }
  // Text that cannot be parsed and a value of the wrong type both end in defaults and a single
  // error.
  for (const char* text : {"not json", R"({"standInNetwork":{"loadFailureRate":"often"}})"}) {
    log::Capture capture;
    const AdNetworkBehaviour b = ParseAdNetworkBehaviour(text);
    EXPECT_FLOAT_EQ(b.loadFailureRate, defaults.loadFailureRate) << text;
    EXPECT_EQ(capture.Texts(log::Level::Error).size(), 1u) << text;
  }
  EXPECT_FLOAT_EQ(ParseAdNetworkBehaviour("{}").rewardedSeconds, defaults.rewardedSeconds);
}

// The pump drives the network from engine frames with unscaled time: adverts play on while the
// game's time is frozen, and their callbacks arrive inside a frame.
TEST(AdNetworkPumpTest, AdvancesWithUnscaledFrameTimeAndDeliversInsideFrames) {
  engine::Engine engine;
  AdNetwork network(Instant());
  // The pump is created without being given a network, so this scope is what lets it find the one
  // under test.
  ScopedAdNetwork scope(network);
  network.SetScripted(true);
  network.SetSdkKey("key");
  network.Initialize();
  std::vector<bool> inFrame;
  RewardedEvents events;
  events.loaded = [&](const AdInfo&) { inFrame.push_back(engine.InFrame()); };
  events.rewardReceived = [&](const AdReward&, const AdInfo&) {
    inFrame.push_back(engine.InFrame());
  };
  network.SetRewardedEvents(std::move(events));

  auto& host = engine.CreateObject("Ads");
  EnsureAdNetworkPump(host);
  // The second call must add nothing: two pumps would advance the network twice in every frame.
  EnsureAdNetworkPump(host);
  std::vector<AdNetworkPump*> pumps;
  host.GetComponentsInChildren(pumps);
  EXPECT_EQ(pumps.size(), 1u);

  network.ScriptLoads(AdKind::Rewarded, {LoadOutcome::Succeed});
  network.LoadRewarded(kRewarded);
  engine.Step(0.25f);  // initialises
  engine.Step(0.25f);  // loads
  ASSERT_TRUE(network.IsRewardedReady(kRewarded));
  network.ShowRewarded(kRewarded);
  engine.SetTimeScale(0.0f);
  // Twenty frames of 0.25 are the advert's full 5 seconds, so it ends on the last of them although
  // game time stands still.
  for (int i = 0; i < 20; ++i) engine.Step(0.25f);
  EXPECT_EQ(network.Overlay(), nullptr);
  // Two frames before the show and twenty after it, 5.5 seconds in all. Scaled time or a second
  // pump would give another total.
  EXPECT_DOUBLE_EQ(network.Clock(), 22 * 0.25);
  // One entry for the load and one for the reward, each noted while the engine was inside a frame.
  EXPECT_EQ(inFrame, (std::vector<bool>{true, true}));
}

}  // namespace
}  // namespace kx::sdk
