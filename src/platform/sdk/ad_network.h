// Ad-mediation SDK stand-in: our own advert network, with an SDK key and initialisation,
// banner, interstitial and rewarded ad units, and the full-screen advert the player watches.
//
// What it does behind the caller's back:
// - Nothing happens by itself: the network's clock moves only when it is pumped (Advance),
//   which an AdNetworkPump component does every engine frame with the frame's unscaled time,
//   so adverts keep playing while the game's time is scaled or frozen.
// - Every callback is queued and delivered from Advance, in the order things happened, never
//   from inside the call that caused it: the game gets its callbacks on the main thread, during
//   an engine frame, and never re-entrantly.
// - Loads take `loadLatencySeconds` of network time and fail with `loadFailureRate`, drawn
//   from the run's seeded random source (kx::device::GameRandom) so a seeded run replays.
//   Units created or loaded before initialisation wait for it.
// - A shown full-screen advert (interstitial or rewarded) is an overlay that plays for its
//   length. Its close button appears after `closeButtonDelaySeconds`. Interstitial: displayed
//   and revenue-paid when it opens, hidden when it ends or is closed. Rewarded: displayed and
//   revenue-paid when it opens; at the end of its length the reward is reported, then hidden;
//   closed before the end it is hidden without a reward. Showing a unit with nothing loaded,
//   or while another full-screen advert is on screen, reports a display failure and changes
//   nothing; an advert that breaks while opening (FailNextShow) is lost, as a broken creative
//   is, and the unit must be loaded again.
// - A banner loads when it is created, starts hidden, and tries again kBannerRetrySeconds after
//   a failed load, as a banner refreshes.
//
// Scripted mode (tests): loads stop drawing from the failure rate; each load of a kind takes
// the next outcome given with ScriptLoads, after the load latency; a load with no outcome left
// waits until one is given. A latency of 0 completes a load at the next Advance; FailNextShow
// and ScriptNextRewardCount script the show side.
//
// The game reaches the network of the run through Ads(), made on first use with the
// "standInNetwork" block of the "ads_config" resource, unless a test installed its own with
// ScopedAdNetwork. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/storage/json_record.h"

namespace kx::sdk {

enum class AdKind : std::uint8_t { Banner, Interstitial, Rewarded };
std::string_view AdKindName(AdKind kind);

enum class BannerPosition : std::uint8_t {
  TopLeft,
  TopCenter,
  TopRight,
  Centered,
  BottomLeft,
  BottomCenter,
  BottomRight,
};

enum class AdErrorCode : std::uint8_t {
  NoFill,          // the network had no advert to give (a failed load)
  NotReady,        // shown while the unit holds no loaded advert
  AlreadyShowing,  // another full-screen advert is on screen
  DisplayFailed,   // the advert broke while opening
};

struct AdError {
  AdErrorCode code = AdErrorCode::NoFill;
  std::string message;
};

// What the network tells about an advert in its callbacks.
struct AdInfo {
  std::string adUnitId;
  AdKind kind = AdKind::Rewarded;
  std::string placement;  // empty when none was given
  double revenue = 0.0;   // dollars the impression paid (a stand-in figure)
};

struct AdReward {
  std::string label = "reward";
  int amount = 1;
};

struct AdColor {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;
  bool operator==(const AdColor&) const = default;
};

// How the stand-in behaves; authored in the "standInNetwork" block of "ads_config".
struct AdNetworkBehaviour {
  float initLatencySeconds = 0.5f;       // from Initialize to the initialised callback
  float loadLatencySeconds = 1.5f;       // from a load request to its outcome
  float loadFailureRate = 0.1f;          // share of loads that fail, 0 to 1
  float rewardedSeconds = 5.0f;          // length of a rewarded advert
  float interstitialSeconds = 3.0f;      // length of an interstitial
  float closeButtonDelaySeconds = 1.0f;  // the close button appears this long after opening
};
KX_JSON_RECORD(AdNetworkBehaviour, initLatencySeconds, loadLatencySeconds, loadFailureRate,
               rewardedSeconds, interstitialSeconds, closeButtonDelaySeconds)

// Reads a behaviour from the JSON text of an "ads_config" resource. A missing block gives the
// defaults; a block that cannot be read, or a value out of range (negative or not finite
// seconds, a rate outside 0..1), is logged at error level and that value keeps its default.
AdNetworkBehaviour ParseAdNetworkBehaviour(std::string_view adsConfigText);

// The callbacks of each kind; any may be left empty.
struct SdkEvents {
  std::function<void()> initialized;
};
struct BannerEvents {
  std::function<void(const AdInfo&)> loaded;
  std::function<void(std::string_view adUnitId, const AdError&)> loadFailed;
  std::function<void(const AdInfo&)> clicked;
  std::function<void(const AdInfo&)> revenuePaid;
};
struct InterstitialEvents {
  std::function<void(const AdInfo&)> loaded;
  std::function<void(std::string_view adUnitId, const AdError&)> loadFailed;
  std::function<void(const AdError&, const AdInfo&)> displayFailed;
  std::function<void(const AdInfo&)> hidden;
  std::function<void(const AdInfo&)> revenuePaid;
};
struct RewardedEvents {
  std::function<void(const AdInfo&)> loaded;
  std::function<void(std::string_view adUnitId, const AdError&)> loadFailed;
  std::function<void(const AdInfo&)> displayed;
  std::function<void(const AdInfo&)> clicked;
  std::function<void(const AdInfo&)> revenuePaid;
  std::function<void(const AdInfo&)> hidden;
  std::function<void(const AdError&, const AdInfo&)> displayFailed;
  std::function<void(const AdReward&, const AdInfo&)> rewardReceived;
};

// The full-screen advert on screen: what the renderer draws and the close button acts on.
struct AdOverlay {
  AdKind kind = AdKind::Rewarded;
  std::string adUnitId;
  std::string placement;        // empty when none was given
  float lengthSeconds = 0.0f;   // how long it plays
  float elapsedSeconds = 0.0f;  // how long it has played
  float closeButtonDelaySeconds = 0.0f;

  float SecondsLeft() const {
    return lengthSeconds > elapsedSeconds ? lengthSeconds - elapsedSeconds : 0.0f;
  }
  bool CanClose() const { return elapsedSeconds >= closeButtonDelaySeconds; }
};

// A created banner, for the renderer.
struct BannerView {
  std::string adUnitId;
  BannerPosition position = BannerPosition::TopCenter;
  AdColor background;
  bool loaded = false;   // holds an advert to draw
  bool visible = false;  // asked to be shown
};

enum class LoadOutcome : std::uint8_t { Succeed, Fail };

class AdNetwork {
 public:
  static constexpr float kBannerRetrySeconds = 30.0f;
  static constexpr double kInterstitialRevenue = 0.01;
  static constexpr double kRewardedRevenue = 0.02;
  static constexpr double kBannerRevenue = 0.001;

  explicit AdNetwork(AdNetworkBehaviour behaviour = {});
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  const AdNetworkBehaviour& Behaviour() const { return behaviour_; }
  // Applies from the next load or show on (a load or advert under way keeps its timing).
  void SetBehaviour(const AdNetworkBehaviour& behaviour) { behaviour_ = behaviour; }

  // --- SDK ----------------------------------------------------------------------------
  void SetSdkEvents(SdkEvents events) { sdkEvents_ = std::move(events); }
  void SetSdkKey(std::string_view key) { sdkKey_ = key; }
  // Starts initialisation; `initialized` follows after initLatencySeconds (again on a second
  // call). Without an SDK key the network logs an error and never initialises.
  void Initialize();
  bool IsInitialized() const { return initialized_; }

  // --- banner -------------------------------------------------------------------------
  void SetBannerEvents(BannerEvents events) { bannerEvents_ = std::move(events); }
  // Creates the banner of a unit (hidden) and loads it; a second call moves it.
  void CreateBanner(std::string_view adUnitId, BannerPosition position);
  void SetBannerBackgroundColor(std::string_view adUnitId, const AdColor& color);
  // Showing or hiding a banner never created logs an error line.
  void ShowBanner(std::string_view adUnitId);
  void HideBanner(std::string_view adUnitId);
  // The banner of a unit, or nullptr when none was created. Valid until the next call that
  // creates a unit.
  const BannerView* Banner(std::string_view adUnitId) const;

  // --- interstitial and rewarded ------------------------------------------------------
  void SetInterstitialEvents(InterstitialEvents events) { interstitialEvents_ = std::move(events); }
  void SetRewardedEvents(RewardedEvents events) { rewardedEvents_ = std::move(events); }
  // Loading a unit that is loading, loaded or showing does nothing.
  void LoadInterstitial(std::string_view adUnitId) { Load(AdKind::Interstitial, adUnitId); }
  void LoadRewarded(std::string_view adUnitId) { Load(AdKind::Rewarded, adUnitId); }
  bool IsInterstitialReady(std::string_view adUnitId) const;
  bool IsRewardedReady(std::string_view adUnitId) const;
  // Opens the unit's advert full-screen, or reports a display failure (not ready, another one
  // on screen, or a scripted failure).
  void ShowInterstitial(std::string_view adUnitId,
                        std::optional<std::string_view> placement = std::nullopt);
  void ShowRewarded(std::string_view adUnitId,
                    std::optional<std::string_view> placement = std::nullopt);

  // --- the overlay (renderer, UI and bot) ----------------------------------------------
  // The full-screen advert on screen, or nullptr. Valid until the next Advance or operation.
  const AdOverlay* Overlay() const { return overlay_ ? &*overlay_ : nullptr; }
  // The player presses the close button: false when nothing is on screen or the button is not
  // there yet. A rewarded advert closed before its end pays no reward.
  bool CloseOverlay();
  // Plays the rest of the advert at once, as if watched to the end (the bot, tests).
  bool SkipOverlay();
  // The player taps the advert itself.
  bool ClickOverlay();
  bool ClickBanner(std::string_view adUnitId);

  // --- time ---------------------------------------------------------------------------
  // Moves the network's clock by `seconds` and delivers what is due, then every callback
  // queued since the last call. Call from the main thread only.
  void Advance(float seconds);
  double Clock() const { return clock_; }

  // --- scripting (tests) ----------------------------------------------------------------
  void SetScripted(bool scripted) { scripted_ = scripted; }
  bool Scripted() const { return scripted_; }
  // Outcomes for the coming loads of a kind, appended in order.
  void ScriptLoads(AdKind kind, std::initializer_list<LoadOutcome> outcomes);
  // The next show of a kind fails to display (and loses the advert).
  void FailNextShow(AdKind kind);
  // The next rewarded advert watched to the end reports its reward `count` times (0: never).
  void ScriptNextRewardCount(int count) { nextRewardCount_ = count; }
  // Loads requested but not yet answered, of one kind.
  int PendingLoads(AdKind kind) const;

  // Told of every load request, with the network clock at the request.
  struct LoadRequest {
    AdKind kind = AdKind::Rewarded;
    std::string adUnitId;
    double clock = 0.0;
  };
  void SetLoadObserver(std::function<void(const LoadRequest&)> observer) {
    loadObserver_ = std::move(observer);
  }

 private:
  enum class UnitState : std::uint8_t { Idle, Loading, Ready, Showing };
  enum class EventType : std::uint8_t {
    Initialized,
    Loaded,
    LoadFailed,
    Displayed,
    DisplayFailed,
    Clicked,
    RevenuePaid,
    Hidden,
    RewardReceived,
  };
  struct Unit {
    std::string id;
    AdKind kind = AdKind::Rewarded;
    UnitState state = UnitState::Idle;
    float waitLeft = 0.0f;      // seconds until the load answers (or the banner retries)
    bool retryPending = false;  // banner: waiting to load again
    BannerView banner;
  };
  struct Event {
    EventType type = EventType::Initialized;
    AdInfo info;
    AdError error;
  };

  Unit* Find(std::string_view adUnitId);
  const Unit* Find(std::string_view adUnitId) const;
  Unit& Obtain(AdKind kind, std::string_view adUnitId);
  void Load(AdKind kind, std::string_view adUnitId);
  void StartLoading(Unit& unit);
  bool DecideLoad(AdKind kind, bool& success);  // false: the script has no outcome yet
  void Show(AdKind kind, std::string_view adUnitId, std::optional<std::string_view> placement);
  void FinishOverlay(bool watchedToEnd);
  void Queue(EventType type, AdInfo info, AdError error = {});
  void Deliver(const Event& event);
  AdInfo InfoFor(const Unit& unit) const;
  static double RevenueOf(AdKind kind);

  AdNetworkBehaviour behaviour_;
  std::string sdkKey_;
  bool initialized_ = false;
  bool initializing_ = false;
  float initLeft_ = 0.0f;
  double clock_ = 0.0;

  SdkEvents sdkEvents_;
  BannerEvents bannerEvents_;
  InterstitialEvents interstitialEvents_;
  RewardedEvents rewardedEvents_;

  std::vector<Unit> units_;
  std::optional<AdOverlay> overlay_;
  std::vector<Event> queued_;
  std::vector<Event> delivering_;

  bool scripted_ = false;
  std::deque<LoadOutcome> scriptedInterstitialLoads_;
  std::deque<LoadOutcome> scriptedRewardedLoads_;
  std::deque<LoadOutcome> scriptedBannerLoads_;
  bool failNextInterstitialShow_ = false;
  bool failNextRewardedShow_ = false;
  int nextRewardCount_ = 1;
  std::function<void(const LoadRequest&)> loadObserver_;
};

// The network of this run: the installed override, else the run's own network, made on first
// use with the behaviour of the "ads_config" resource.
AdNetwork& Ads();

// Installs `network` as the one Ads() answers while the guard lives; guards nest. `network`
// must outlive the guard.
class ScopedAdNetwork {
 public:
  explicit ScopedAdNetwork(AdNetwork& network);
  ~ScopedAdNetwork();
  ScopedAdNetwork(const ScopedAdNetwork&) = delete;
  ScopedAdNetwork& operator=(const ScopedAdNetwork&) = delete;

 private:
  AdNetwork* previous_;
};

// Pumps Ads() from the engine's frames with the frame's unscaled time.
class AdNetworkPump final : public kx::engine::Component {
 protected:
  void OnFrame() override;
};

// Adds an AdNetworkPump to `host` unless the scene already holds one (active or not).
void EnsureAdNetworkPump(kx::engine::GameObject& host);

}  // namespace kx::sdk
