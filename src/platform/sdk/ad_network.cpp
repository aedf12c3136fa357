/*
 * Simulates an advert network whose outcomes come from a clock, a failure rate or a script.
 * Requests such as Load, Show and CreateBanner only change the state of a unit or the overlay and
 * queue events. Advance then moves the timers, settles loads, ends the overlay and hands the
 * queued events to the game's handlers through Deliver. A full-screen unit goes from Idle to
 * Loading, Ready, Showing and back to Idle, so each show needs a fresh load. Load timers stand
 * still until initialisation has finished, which needs SetSdkKey before Initialize. Ads() picks
 * the network that the game and the per-frame pump share.
 */
#include "platform/sdk/ad_network.h"

#include <cmath>
#include <memory>
#include <utility>

#include "platform/context/game_context.h"
#include "platform/device/random.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/storage/folders.h"

namespace kx::sdk {

// The return after the switch covers a value outside the enumerators, so log lines built from the
// name still read sensibly.
std::string_view AdKindName(AdKind kind) {
  switch (kind) {
    case AdKind::Banner: return "banner";
    case AdKind::Interstitial: return "interstitial";
    case AdKind::Rewarded: return "rewarded";
  }
  return "advert";
}

// --- behaviour ---------------------------------------------------------------------------

namespace {

// The finite test turns away infinity, which would give a timer that never runs out. Zero is
// allowed and means the wait ends at the next step.
bool ValidSeconds(float value) { return std::isfinite(value) && value >= 0.0f; }

// The caller works out `valid` first, so one helper serves both the seconds and the rate. A
// loadFailureRate of 1.5, for example, is logged and becomes the default 0.1, while the other
// fields keep their authored values.
void KeepValid(float& value, float fallback, bool valid, std::string_view name) {
  if (valid) return;
  kx::log::Error("ads_config standInNetwork: " + std::string(name) + " is out of range, using " +
                 std::to_string(fallback));
  value = fallback;
}

}  // namespace

// Works in two stages: text or a block that cannot be read gives the defaults as a whole, while a
// readable block is checked field by field and loses only its bad values.
AdNetworkBehaviour ParseAdNetworkBehaviour(std::string_view adsConfigText) {
  const AdNetworkBehaviour defaults;
  nlohmann::json block;
  try {
    const nlohmann::json config = nlohmann::json::parse(adsConfigText);
    // Thrown into the catch below, so valid JSON of the wrong shape, such as a list, ends the same
    // way as a syntax error.
    if (!config.is_object())
      throw nlohmann::json::type_error::create(302, "not an object", nullptr);
    auto it = config.find("standInNetwork");
    // Leaving the block out is a normal choice, so this path logs nothing.
    if (it == config.end()) return defaults;
    block = *it;
  } catch (const nlohmann::json::exception&) {
    kx::log::Error("ads_config cannot be read as a JSON object: the ad network keeps its defaults");
    return defaults;
  }
  AdNetworkBehaviour b;
  try {
    from_json(block, b);
  } catch (const nlohmann::json::exception&) {
    kx::log::Error(
        "ads_config standInNetwork must be an object of numbers: the ad network keeps its "
        "defaults");
    // Returns `defaults` and not `b`, so fields filled before the exception do not leak into the
    // result.
    return defaults;
  }
  KeepValid(b.initLatencySeconds, defaults.initLatencySeconds, ValidSeconds(b.initLatencySeconds),
            "initLatencySeconds");
  KeepValid(b.loadLatencySeconds, defaults.loadLatencySeconds, ValidSeconds(b.loadLatencySeconds),
            "loadLatencySeconds");
  // The rate is a share and not a time, so it also needs an upper bound of 1.
  KeepValid(
      b.loadFailureRate, defaults.loadFailureRate,
      std::isfinite(b.loadFailureRate) && b.loadFailureRate >= 0.0f && b.loadFailureRate <= 1.0f,
      "loadFailureRate");
  KeepValid(b.rewardedSeconds, defaults.rewardedSeconds, ValidSeconds(b.rewardedSeconds),
            "rewardedSeconds");
  KeepValid(b.interstitialSeconds, defaults.interstitialSeconds,
            ValidSeconds(b.interstitialSeconds), "interstitialSeconds");
  KeepValid(b.closeButtonDelaySeconds, defaults.closeButtonDelaySeconds,
            ValidSeconds(b.closeButtonDelaySeconds), "closeButtonDelaySeconds");
  return b;
}

// --- the network -------------------------------------------------------------------------

AdNetwork::AdNetwork(AdNetworkBehaviour behaviour) : behaviour_(behaviour) {
  units_.reserve(4);
  queued_.reserve(16);
  delivering_.reserve(16);
}

// Leaves initialized_ alone, so a second call on a running network does not stop its loads. A call
// made while still initialising starts the countdown again from the full latency.
void AdNetwork::Initialize() {
  if (sdkKey_.empty()) {
    kx::log::Error("Ad network: no SDK key set, the SDK does not initialise");
    return;
  }
  initializing_ = true;
  initLeft_ = behaviour_.initLatencySeconds;
}

// Ids are unique across all kinds, so callers check the kind themselves. The pointer refers into
// units_ and may dangle once Obtain adds a unit.
AdNetwork::Unit* AdNetwork::Find(std::string_view adUnitId) {
  for (Unit& unit : units_)
    if (unit.id == adUnitId) return &unit;
  return nullptr;
}

const AdNetwork::Unit* AdNetwork::Find(std::string_view adUnitId) const {
  for (const Unit& unit : units_)
    if (unit.id == adUnitId) return &unit;
  return nullptr;
}

// Finds or creates the unit, so after this call the id exists with the asked kind. Adding a unit
// can move the others in memory, so references obtained earlier must not be kept across it.
AdNetwork::Unit& AdNetwork::Obtain(AdKind kind, std::string_view adUnitId) {
  if (Unit* unit = Find(adUnitId)) {
    if (unit->kind != kind) {
      // A unit id belongs to one kind of advert; asking it for another kind starts it over.
      kx::log::Error("Ad network: unit " + std::string(adUnitId) + " is a " +
                     std::string(AdKindName(unit->kind)) + " unit, not a " +
                     std::string(AdKindName(kind)) + " unit");
      *unit = Unit{};
      // The reset above also cleared the id, and without it Find would no longer reach this unit.
      unit->id = adUnitId;
      unit->kind = kind;
    }
    return *unit;
  }
  Unit& unit = units_.emplace_back();
  unit.id = adUnitId;
  unit.kind = kind;
  return unit;
}

// Placement stays empty here, because only a full-screen show is given one.
AdInfo AdNetwork::InfoFor(const Unit& unit) const {
  AdInfo info;
  info.adUnitId = unit.id;
  info.kind = unit.kind;
  info.revenue = RevenueOf(unit.kind);
  return info;
}

double AdNetwork::RevenueOf(AdKind kind) {
  switch (kind) {
    case AdKind::Banner: return kBannerRevenue;
    case AdKind::Interstitial: return kInterstitialRevenue;
    case AdKind::Rewarded: return kRewardedRevenue;
  }
  return 0.0;
}

// Clearing retryPending matters for banners: while it is set, Advance treats waitLeft as the retry
// delay and not as the load time. The observer is called straight away, unlike the event handlers,
// and sees the unit already in Loading.
void AdNetwork::StartLoading(Unit& unit) {
  unit.state = UnitState::Loading;
  unit.waitLeft = behaviour_.loadLatencySeconds;
  unit.retryPending = false;
  if (loadObserver_) loadObserver_(LoadRequest{unit.kind, unit.id, clock_});
}

void AdNetwork::Load(AdKind kind, std::string_view adUnitId) {
  if (adUnitId.empty()) {
    kx::log::Error("Ad network: a " + std::string(AdKindName(kind)) + " load needs an ad-unit id");
    return;
  }
  Unit& unit = Obtain(kind, adUnitId);
  // A failed load or a finished show puts a unit back to Idle, and only from there can it load
  // again.
  if (unit.state != UnitState::Idle) return;
  StartLoading(unit);
}

bool AdNetwork::IsInterstitialReady(std::string_view adUnitId) const {
  const Unit* unit = Find(adUnitId);
  return unit && unit->kind == AdKind::Interstitial && unit->state == UnitState::Ready;
}

bool AdNetwork::IsRewardedReady(std::string_view adUnitId) const {
  const Unit* unit = Find(adUnitId);
  return unit && unit->kind == AdKind::Rewarded && unit->state == UnitState::Ready;
}

void AdNetwork::ShowInterstitial(std::string_view adUnitId,
                                 std::optional<std::string_view> placement) {
  Show(AdKind::Interstitial, adUnitId, placement);
}

void AdNetwork::ShowRewarded(std::string_view adUnitId, std::optional<std::string_view> placement) {
  Show(AdKind::Rewarded, adUnitId, placement);
}

// Each outcome, good or bad, is reported as a queued event. The info is filled in before the
// checks so that a display failure also carries the placement.
void AdNetwork::Show(AdKind kind, std::string_view adUnitId,
                     std::optional<std::string_view> placement) {
  AdInfo info;
  info.adUnitId = adUnitId;
  info.kind = kind;
  info.revenue = RevenueOf(kind);
  if (placement) info.placement = *placement;

  Unit* unit = Find(adUnitId);
  // Tested before the overlay, so showing the very unit that is on screen answers NotReady, since
  // its state is Showing and not Ready.
  if (!unit || unit->kind != kind || unit->state != UnitState::Ready) {
    Queue(EventType::DisplayFailed, std::move(info),
          {AdErrorCode::NotReady, "no advert is loaded for this unit"});
    return;
  }
  // The unit stays Ready here, so its advert can still be shown once the other one has gone.
  if (overlay_) {
    Queue(EventType::DisplayFailed, std::move(info),
          {AdErrorCode::AlreadyShowing, "another full-screen advert is on screen"});
    return;
  }
  // A reference, so clearing it below clears the member. It is read only after the two checks
  // above, so a show refused by them does not use up the scripted failure.
  bool& failNext = kind == AdKind::Rewarded ? failNextRewardedShow_ : failNextInterstitialShow_;
  if (failNext) {
    failNext = false;
    unit->state = UnitState::Idle;
    Queue(EventType::DisplayFailed, std::move(info),
          {AdErrorCode::DisplayFailed, "the advert could not be opened"});
    return;
  }
  unit->state = UnitState::Showing;
  AdOverlay overlay;
  overlay.kind = kind;
  overlay.adUnitId = unit->id;
  overlay.placement = info.placement;
  overlay.lengthSeconds =
      kind == AdKind::Rewarded ? behaviour_.rewardedSeconds : behaviour_.interstitialSeconds;
  overlay.closeButtonDelaySeconds = behaviour_.closeButtonDelaySeconds;
  overlay_ = std::move(overlay);
  // Copies the info because the next line still needs it; that last use can move it.
  Queue(EventType::Displayed, info);
  Queue(EventType::RevenuePaid, std::move(info));
}

// Needs an overlay on screen, as it reads overlay_ unchecked. The overlay is taken down and the
// unit freed before handlers hear of it, so a handler for Hidden can load or show again at once.
void AdNetwork::FinishOverlay(bool watchedToEnd) {
  AdOverlay overlay = std::move(*overlay_);
  overlay_.reset();
  AdInfo info;
  info.adUnitId = overlay.adUnitId;
  info.kind = overlay.kind;
  info.placement = overlay.placement;
  info.revenue = RevenueOf(overlay.kind);
  // The unit may have been started over for another kind while its advert played; the Showing test
  // keeps that newer state from being overwritten.
  if (Unit* unit = Find(overlay.adUnitId); unit && unit->state == UnitState::Showing)
    unit->state = UnitState::Idle;
  if (watchedToEnd && overlay.kind == AdKind::Rewarded) {
    // With a scripted count of 2 the handler hears two rewards and then Hidden; with 0 it hears
    // only Hidden. The count returns to 1 afterwards, but an advert closed early leaves it for the
    // next one.
    for (int i = 0; i < nextRewardCount_; ++i) Queue(EventType::RewardReceived, info);
    nextRewardCount_ = 1;
  }
  Queue(EventType::Hidden, std::move(info));
}

bool AdNetwork::CloseOverlay() {
  if (!overlay_ || !overlay_->CanClose()) return false;
  // With a length of 5 s and a button delay of 1 s, closing at 3 s compares 3 >= 5 and passes
  // false, so no reward is queued.
  FinishOverlay(overlay_->elapsedSeconds >= overlay_->lengthSeconds);
  return true;
}

// Ignores the close-button delay, unlike CloseOverlay.
bool AdNetwork::SkipOverlay() {
  if (!overlay_) return false;
  overlay_->elapsedSeconds = overlay_->lengthSeconds;
  FinishOverlay(true);
  return true;
}

bool AdNetwork::ClickOverlay() {
  if (!overlay_) return false;
  AdInfo info;
  info.adUnitId = overlay_->adUnitId;
  info.kind = overlay_->kind;
  info.placement = overlay_->placement;
  info.revenue = RevenueOf(overlay_->kind);
  Queue(EventType::Clicked, std::move(info));
  return true;
}

// --- banner ------------------------------------------------------------------------------

void AdNetwork::CreateBanner(std::string_view adUnitId, BannerPosition position) {
  if (adUnitId.empty()) {
    kx::log::Error("Ad network: a banner needs an ad-unit id");
    return;
  }
  Unit& unit = Obtain(AdKind::Banner, adUnitId);
  unit.banner.adUnitId = unit.id;
  unit.banner.position = position;
  // A banner whose load failed is Idle with a retry pending. Without the second test, calling this
  // again to move the banner would cut the retry delay short.
  if (unit.state == UnitState::Idle && !unit.retryPending) StartLoading(unit);
}

void AdNetwork::SetBannerBackgroundColor(std::string_view adUnitId, const AdColor& color) {
  Unit* unit = Find(adUnitId);
  if (!unit || unit->kind != AdKind::Banner) {
    kx::log::Error("Ad network: no banner was created for " + std::string(adUnitId));
    return;
  }
  unit->banner.background = color;
}

void AdNetwork::ShowBanner(std::string_view adUnitId) {
  Unit* unit = Find(adUnitId);
  if (!unit || unit->kind != AdKind::Banner) {
    kx::log::Error("Ad network: no banner was created for " + std::string(adUnitId));
    return;
  }
  // Revenue is tied to the change from hidden to visible, so repeated calls pay once, while hiding
  // and showing again pays again. If no advert has loaded yet, Advance queues the payment when one
  // arrives.
  if (unit->banner.visible) return;
  unit->banner.visible = true;
  if (unit->banner.loaded) Queue(EventType::RevenuePaid, InfoFor(*unit));
}

void AdNetwork::HideBanner(std::string_view adUnitId) {
  Unit* unit = Find(adUnitId);
  if (!unit || unit->kind != AdKind::Banner) {
    kx::log::Error("Ad network: no banner was created for " + std::string(adUnitId));
    return;
  }
  // Only the visibility changes; a load or retry under way carries on, so the banner may be loaded
  // by the time it is shown again.
  unit->banner.visible = false;
}

const BannerView* AdNetwork::Banner(std::string_view adUnitId) const {
  const Unit* unit = Find(adUnitId);
  return unit && unit->kind == AdKind::Banner ? &unit->banner : nullptr;
}

bool AdNetwork::ClickBanner(std::string_view adUnitId) {
  Unit* unit = Find(adUnitId);
  if (!unit || unit->kind != AdKind::Banner || !unit->banner.visible || !unit->banner.loaded)
    return false;
  Queue(EventType::Clicked, InfoFor(*unit));
  return true;
}

// --- scripting ---------------------------------------------------------------------------

void AdNetwork::ScriptLoads(AdKind kind, std::initializer_list<LoadOutcome> outcomes) {
  // The choice of queue must match the one in DecideLoad, or outcomes would be taken by loads of
  // another kind.
  std::deque<LoadOutcome>& script = kind == AdKind::Rewarded       ? scriptedRewardedLoads_
                                    : kind == AdKind::Interstitial ? scriptedInterstitialLoads_
                                                                   : scriptedBannerLoads_;
  script.insert(script.end(), outcomes.begin(), outcomes.end());
}

// This is a flag and not a count, so two calls before a show still fail only one. Banners have no
// such flag and are ignored.
void AdNetwork::FailNextShow(AdKind kind) {
  if (kind == AdKind::Rewarded) failNextRewardedShow_ = true;
  if (kind == AdKind::Interstitial) failNextInterstitialShow_ = true;
}

// A banner waiting to retry is Idle, so it is not counted until its next load starts.
int AdNetwork::PendingLoads(AdKind kind) const {
  int count = 0;
  for (const Unit& unit : units_)
    if (unit.kind == kind && unit.state == UnitState::Loading) ++count;
  return count;
}

// Uses up one scripted outcome or one random draw, so it must be asked once per load, when the
// wait is over.
bool AdNetwork::DecideLoad(AdKind kind, bool& success) {
  if (scripted_) {
    std::deque<LoadOutcome>& script = kind == AdKind::Rewarded       ? scriptedRewardedLoads_
                                      : kind == AdKind::Interstitial ? scriptedInterstitialLoads_
                                                                     : scriptedBannerLoads_;
    // The unit stays in Loading with its wait used up, so Advance asks again at each step until an
    // outcome is scripted.
    if (script.empty()) return false;
    success = script.front() == LoadOutcome::Succeed;
    script.pop_front();
    return true;
  }
  // With a rate of 0.1, a draw of 0.25 succeeds and a draw of 0.05 fails.
  const float rate = behaviour_.loadFailureRate;
  // No draw at the ends of the range, so a network that never (or always) fails leaves the
  // run's random sequence to the game.
  if (rate <= 0.0f)
    success = true;
  else if (rate >= 1.0f)
    success = false;
  else
    success = kx::device::GameRandom().Value() >= rate;
  return true;
}

// --- time --------------------------------------------------------------------------------

void AdNetwork::Queue(EventType type, AdInfo info, AdError error) {
  queued_.push_back(Event{type, std::move(info), std::move(error)});
}

void AdNetwork::Advance(float seconds) {
  // Written as a negated comparison so that NaN, for which every comparison is false, also becomes
  // 0 and cannot spoil the clock.
  if (!(seconds >= 0.0f)) seconds = 0.0f;
  clock_ += seconds;

  // Loads asked for before initialisation start counting from the step after it.
  const bool wasInitialized = initialized_;
  // With latencies of 0.5 s and 1.5 s and steps of 0.25 s, initialisation ends at step 2. A load
  // asked for beforehand counts from step 3 and is answered at step 8.
  if (initializing_) {
    initLeft_ -= seconds;
    if (initLeft_ <= 0.0f) {
      initializing_ = false;
      initialized_ = true;
      Queue(EventType::Initialized, {});
    }
  }

  if (wasInitialized) {
    for (Unit& unit : units_) {
      // Here waitLeft holds the retry delay. StartLoading refills it with the load latency, which
      // counts from the next step, so with a latency of 1.5 s the next answer comes at least 31.5
      // s after the failure.
      if (unit.kind == AdKind::Banner && unit.retryPending) {
        unit.waitLeft -= seconds;
        if (unit.waitLeft <= 0.0f) StartLoading(unit);
        continue;
      }
      if (unit.state != UnitState::Loading) continue;
      unit.waitLeft -= seconds;
      bool success = false;
      // The order matters: the short circuit keeps DecideLoad from spending an outcome before the
      // wait is over.
      if (unit.waitLeft > 0.0f || !DecideLoad(unit.kind, success)) continue;
      if (success) {
        unit.state = UnitState::Ready;
        if (unit.kind == AdKind::Banner) {
          unit.banner.loaded = true;
          // A banner already asked to show pays from the moment it has an advert to draw.
          Queue(EventType::Loaded, InfoFor(unit));
          if (unit.banner.visible) Queue(EventType::RevenuePaid, InfoFor(unit));
          continue;
        }
        Queue(EventType::Loaded, InfoFor(unit));
      } else {
        // Only banners retry by themselves; other units stay Idle until the game loads them again.
        unit.state = UnitState::Idle;
        if (unit.kind == AdKind::Banner) {
          unit.banner.loaded = false;
          unit.retryPending = true;
          unit.waitLeft = kBannerRetrySeconds;
        }
        Queue(EventType::LoadFailed, InfoFor(unit), {AdErrorCode::NoFill, "no fill"});
      }
    }
  }

  // Runs before delivery, so an advert that ends in this step has its reward and Hidden events
  // delivered in this same call.
  if (overlay_) {
    overlay_->elapsedSeconds += seconds;
    if (overlay_->elapsedSeconds >= overlay_->lengthSeconds) FinishOverlay(true);
  }

  // Handlers may queue more (a show from inside a callback): those wait for the next call.
  delivering_.swap(queued_);
  // Events that handlers cause go to queued_, so this list does not grow while it is walked.
  // Handlers must not call Advance, as the inner call would swap and clear the list.
  for (const Event& event : delivering_) Deliver(event);
  // Must be empty before the next swap, or old events would land in queued_ and be delivered
  // twice. Clearing keeps the capacity for reuse.
  delivering_.clear();
}

namespace {

// Handlers may register new ones while they run; the copy keeps the running one alive.
template <typename Function, typename... Args>
void Call(const Function& handler, const Args&... args) {
  // Calling an empty std::function throws, so handlers the game left unset are skipped here.
  if (!handler) return;
  Function running = handler;
  running(args...);
}

}  // namespace

void AdNetwork::Deliver(const Event& e) {
  // Handled before the switch because this event has a default AdInfo, whose kind is Rewarded and
  // would send it to the wrong group.
  if (e.type == EventType::Initialized) {
    Call(sdkEvents_.initialized);
    return;
  }
  const AdInfo& info = e.info;
  switch (e.info.kind) {
    case AdKind::Banner:
      switch (e.type) {
        case EventType::Loaded: Call(bannerEvents_.loaded, info); break;
        case EventType::LoadFailed: Call(bannerEvents_.loadFailed, info.adUnitId, e.error); break;
        case EventType::Clicked: Call(bannerEvents_.clicked, info); break;
        case EventType::RevenuePaid: Call(bannerEvents_.revenuePaid, info); break;
        default: break;
      }
      break;
    case AdKind::Interstitial:
      switch (e.type) {
        case EventType::Loaded: Call(interstitialEvents_.loaded, info); break;
        case EventType::LoadFailed:
          Call(interstitialEvents_.loadFailed, info.adUnitId, e.error);
          break;
        case EventType::DisplayFailed:
          Call(interstitialEvents_.displayFailed, e.error, info);
          break;
        case EventType::Hidden: Call(interstitialEvents_.hidden, info); break;
        case EventType::RevenuePaid: Call(interstitialEvents_.revenuePaid, info); break;
        // Displayed and Clicked are queued for interstitials too, but InterstitialEvents has no
        // callback for them, so they end here.
        default: break;
      }
      break;
    case AdKind::Rewarded:
      switch (e.type) {
        case EventType::Loaded: Call(rewardedEvents_.loaded, info); break;
        case EventType::LoadFailed: Call(rewardedEvents_.loadFailed, info.adUnitId, e.error); break;
        case EventType::Displayed: Call(rewardedEvents_.displayed, info); break;
        case EventType::DisplayFailed: Call(rewardedEvents_.displayFailed, e.error, info); break;
        case EventType::Clicked: Call(rewardedEvents_.clicked, info); break;
        case EventType::RevenuePaid: Call(rewardedEvents_.revenuePaid, info); break;
        case EventType::Hidden: Call(rewardedEvents_.hidden, info); break;
        case EventType::RewardReceived:
          // Each report carries the default reward with an amount of 1; a scripted count repeats
          // the callback and does not raise the amount.
          Call(rewardedEvents_.rewardReceived, AdReward{}, info);
          break;
        default: break;
      }
      break;
  }
}

// --- the run's network -------------------------------------------------------------------

namespace {

// The game's (game_context.h): a test's network while one is installed, else the run's own,
// made on first use from the game's assets.
struct Networks {
  // Not owned: whoever installs a network keeps it alive.
  AdNetwork* installed = nullptr;
  std::unique_ptr<AdNetwork> run;
};

Networks& GameNetworks() { return kx::context::Current().Get<Networks>(); }

// Returns a reference to the slot itself, so ScopedAdNetwork can both read and replace it.
AdNetwork*& Override() { return GameNetworks().installed; }

AdNetworkBehaviour RunBehaviour() {
  if (std::optional<std::string> text = kx::storage::ReadTextResource("ads_config"))
    return ParseAdNetworkBehaviour(*text);
  kx::log::Error("ads_config not found: the ad network keeps its defaults");
  return {};
}

}  // namespace

AdNetwork& Ads() {
  Networks& networks = GameNetworks();
  // Checked first, so while a network is installed the run's own is neither created nor its
  // resource read.
  if (networks.installed) return *networks.installed;
  if (!networks.run) networks.run = std::make_unique<AdNetwork>(RunBehaviour());
  return *networks.run;
}

// Saves the old pointer before the body replaces it. With guards for A and then B, B's guard holds
// A and puts it back, so guards must end in reverse order.
ScopedAdNetwork::ScopedAdNetwork(AdNetwork& network) : previous_(Override()) {
  Override() = &network;
}

ScopedAdNetwork::~ScopedAdNetwork() { Override() = previous_; }

// Asks Ads() on each frame, so an installed network is pumped at once while the run's own clock
// stands still.
void AdNetworkPump::OnFrame() { Ads().Advance(engine().time().unscaledDeltaTime); }

void EnsureAdNetworkPump(kx::engine::GameObject& host) {
  // A second pump would call Advance twice per frame and make adverts and loads run at double
  // speed.
  if (host.engine().FindObjectOfType<AdNetworkPump>(/*includeInactive=*/true)) return;
  host.AddComponent<AdNetworkPump>();
}

}  // namespace kx::sdk
