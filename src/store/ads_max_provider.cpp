/*
 * Drives the ad SDK through its event callbacks: LoadAllAds registers for the initialised event
 * and starts the SDK, and that event sets up rewarded adverts and interstitials and requests the
 * first of each. After that the events keep the cycle going, with a closed or undisplayable advert
 * leading to a new load and a failed load to a delayed retry. Show calls store the caller's
 * callback, which the reward or revenue event later runs.
 */
#include "store/ads_max_provider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/ref.h"
#include "platform/log/log.h"

namespace VantorGamePackage {

using kx::sdk::Ads;

float MaxProvider::RetryDelaySeconds(int failures) {
  // ldexp gives 1 * 2^n: 3 failures wait 8 s, and 9 are clamped to 6 and wait 64 s. A count of 0
  // or less would give 1 s.
  return std::ldexp(1.0f, std::clamp(failures, 0, kMaxRetryExponent));
}

void MaxProvider::SetNoAds(bool noAds) { isNoAds = noAds; }

void MaxProvider::LoadAllAds() {
  const MAXAdsConfigID& keys = config.androidAdsConfig;
  // The ids are copied before the SDK starts, because the loads made from its initialised event
  // use them.
  SdkKey = keys.appId;
  RewardedAdUnitId = keys.rewardedId;
  InterstitialAdUnitId = keys.interstitialId;
  BannerAdUnitId = keys.bannerId;

  kx::sdk::EnsureAdNetworkPump(gameObject());
  kx::engine::Ref<MaxProvider> self(this);
  // Registered before Initialize, so the event cannot come before its handler.
  Ads().SetSdkEvents({.initialized = [self] {
    if (self) self->onSdkInitialized();
  }});
  Ads().SetSdkKey(SdkKey);
  Ads().Initialize();

  enableBanner = config.enableBanner;
  // The banner is created right here, without waiting for the initialised event as the other two
  // kinds do.
  if (enableBanner) initializeBannerAds();
}

void MaxProvider::onSdkInitialized() {
  kx::log::Info(kInitializedLog);
  initializeRewardedAds();
  initializeInterstitialAds();
}

// --- banner ------------------------------------------------------------------------------

void MaxProvider::initializeBannerAds() {
  kx::engine::Ref<MaxProvider> self(this);
  kx::sdk::BannerEvents events;
  events.loaded = [self](const kx::sdk::AdInfo&) {
    if (self) self->bannerHasCached = true;
  };
  events.loadFailed = [self](std::string_view, const kx::sdk::AdError&) {
    if (self) self->bannerHasCached = false;
  };
  events.clicked = [](const kx::sdk::AdInfo&) {};
  events.revenuePaid = [](const kx::sdk::AdInfo&) {};
  // The handlers go in before CreateBanner, so they are there for its first load result.
  Ads().SetBannerEvents(std::move(events));
  Ads().CreateBanner(BannerAdUnitId, kx::sdk::BannerPosition::TopCenter);
  Ads().SetBannerBackgroundColor(BannerAdUnitId, kx::sdk::AdColor{0.0f, 0.0f, 0.0f, 1.0f});
}

void MaxProvider::ShowBanner(bool isShow) {
  if (isShow)
    Ads().ShowBanner(BannerAdUnitId);
  else
    Ads().HideBanner(BannerAdUnitId);
}

// --- interstitial ------------------------------------------------------------------------

void MaxProvider::initializeInterstitialAds() {
  kx::engine::Ref<MaxProvider> self(this);
  kx::sdk::InterstitialEvents events;
  events.loaded = [self](const kx::sdk::AdInfo&) {
    if (self) self->interstitialRetryAttempt = 0;
  };
  events.loadFailed = [self](std::string_view, const kx::sdk::AdError&) {
    if (self) self->onInterstitialLoadFailed();
  };
  // The network loses an advert that fails to open; without a new load the run would have no
  // interstitial left.
  events.displayFailed = [self](const kx::sdk::AdError&, const kx::sdk::AdInfo&) {
    if (self) self->loadInterstitial();
  };
  events.hidden = [self](const kx::sdk::AdInfo&) {
    if (!self) return;
    kx::log::Info(kInterstitialDismissedLog);
    self->loadInterstitial();
  };
  // The caller's completion hangs on this event, while `hidden` above just loads the next advert.
  events.revenuePaid = [self](const kx::sdk::AdInfo&) {
    if (!self) return;
    kx::log::Info(kInterstitialRevenueLog);
    if (self->interstitialCallback) {
      // Copied first: the completion may show another interstitial, which replaces the stored one.
      std::function<void()> completed = self->interstitialCallback;
      completed();
    }
  };
  Ads().SetInterstitialEvents(std::move(events));
  loadInterstitial();
}

void MaxProvider::loadInterstitial() { Ads().LoadInterstitial(InterstitialAdUnitId); }

void MaxProvider::onInterstitialLoadFailed() {
  // Raised before the delay is worked out, so the first failure waits 2 s, not 1.
  ++interstitialRetryAttempt;
  Invoke(RetryDelaySeconds(interstitialRetryAttempt), [this] { loadInterstitial(); });
}

void MaxProvider::ShowInterstitial(std::function<void()> completed) {
  // With nothing ready this returns without calling `completed` or replacing the stored callback.
  // AdsManager checks IsInterstitialLoaded first and calls the completion itself in that case.
  if (!Ads().IsInterstitialReady(InterstitialAdUnitId)) return;
  // Stored before the show, so the revenue event finds this caller's completion and not the
  // previous one.
  interstitialCallback = std::move(completed);
  Ads().ShowInterstitial(InterstitialAdUnitId);
}

bool MaxProvider::IsInterstitialLoaded() const {
  return Ads().IsInterstitialReady(InterstitialAdUnitId);
}

// --- rewarded ----------------------------------------------------------------------------

void MaxProvider::initializeRewardedAds() {
  kx::engine::Ref<MaxProvider> self(this);
  kx::sdk::RewardedEvents events;
  events.loaded = [self](const kx::sdk::AdInfo&) {
    if (self) self->retryAttempt = 0;
  };
  events.loadFailed = [self](std::string_view, const kx::sdk::AdError&) {
    if (self) self->onRewardedAdLoadFailed();
  };
  events.displayed = [](const kx::sdk::AdInfo&) {};
  events.clicked = [](const kx::sdk::AdInfo&) {};
  events.revenuePaid = [](const kx::sdk::AdInfo&) {};
  // Closing brings the next load but tells the caller nothing; the caller hears from
  // `rewardReceived` alone.
  events.hidden = [self](const kx::sdk::AdInfo&) {
    if (self) self->loadRewardedAd();
  };
  // A failed display loads again at once and leaves the retry count as it is, since that counts
  // failed loads.
  events.displayFailed = [self](const kx::sdk::AdError&, const kx::sdk::AdInfo&) {
    if (self) self->loadRewardedAd();
  };
  events.rewardReceived = [self](const kx::sdk::AdReward&, const kx::sdk::AdInfo&) {
    if (!self || !self->rewardedVideoSuccess) return;
    // Copied first, as for the interstitial: the callback may show another rewarded advert, which
    // replaces the stored function while it runs.
    std::function<void(bool)> rewarded = self->rewardedVideoSuccess;
    rewarded(true);
  };
  Ads().SetRewardedEvents(std::move(events));
  loadRewardedAd();
}

void MaxProvider::loadRewardedAd() { Ads().LoadRewarded(RewardedAdUnitId); }

void MaxProvider::onRewardedAdLoadFailed() {
  ++retryAttempt;
  // The delayed call belongs to this component and ends with it, so plain `this` is enough here,
  // unlike in the SDK handlers.
  Invoke(RetryDelaySeconds(retryAttempt), [this] { loadRewardedAd(); });
}

void MaxProvider::ShowRewardVideo(std::function<void(bool)> rewarded,
                                  std::string_view placementId) {
  // As with interstitials, nothing is called when no advert is ready; AdsManager answers false in
  // that case.
  if (!Ads().IsRewardedReady(RewardedAdUnitId)) return;
  rewardedVideoSuccess = std::move(rewarded);
  // An empty placement name takes the SDK call that has no placement argument.
  if (placementId.empty())
    Ads().ShowRewarded(RewardedAdUnitId);
  else
    Ads().ShowRewarded(RewardedAdUnitId, placementId);
}

bool MaxProvider::IsRewardVideoLoaded() const { return Ads().IsRewardedReady(RewardedAdUnitId); }

}  // namespace VantorGamePackage
