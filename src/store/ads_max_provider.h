// MaxProvider: the provider over the ad-mediation SDK (our stand-in network, kx::sdk::Ads()).
//
// LoadAllAds takes the SDK key and the three ad-unit ids from the Android block of the
// configuration, starts the SDK and, when the SDK reports it is initialised, loads the first
// rewarded advert and the first interstitial. From then on it keeps one of each loaded:
// - a closed advert is followed by a fresh load at once;
// - a failed load is retried after 2^min(6, failures in a row) seconds of game time (2, 4, 8,
//   16, 32, then 64 s for every further failure), each kind on its own ladder; a successful
//   load resets its ladder. Retries are delayed calls on this component, so they end with it.
// A shown rewarded advert keeps its callback until the next show replaces it: every reward the
// SDK reports calls it with true. A shown interstitial's completion follows its revenue report,
// that is as soon as it is on screen, not when it closes.
//
// The SDK delivers its callbacks on the main thread during engine frames; the handlers here
// hold a checked reference, so a callback that arrives after this component is gone is
// dropped.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/sdk/ad_network.h"
#include "store/ads_provider.h"

namespace VantorGamePackage {

class MaxProvider : public AdsProvider {
 public:
  static constexpr std::string_view kInitializedLog = "Ads SDK initialized";
  static constexpr std::string_view kInterstitialRevenueLog = "Interstitial revenue paid";
  static constexpr std::string_view kInterstitialDismissedLog = "Interstitial dismissed";
  static constexpr int kMaxRetryExponent = 6;

  // Seconds to wait before the next load after `failures` failed loads in a row (1 or more).
  static float RetryDelaySeconds(int failures);

  std::function<void(bool)> rewardedVideoSuccess;  // of the last shown rewarded advert
  std::function<void()> interstitialCallback;      // of the last shown interstitial
  bool enableBanner = false;
  // Kept for the record: the banner is always created at the top centre.
  kx::sdk::BannerPosition BannerPosition = kx::sdk::BannerPosition::TopCenter;
  int retryAttempt = 0;              // rewarded loads failed in a row
  int interstitialRetryAttempt = 0;  // interstitial loads failed in a row
  std::string SdkKey = "<SDK key from ads_config>";
  std::string RewardedAdUnitId = "<rewarded ad-unit id from ads_config>";
  std::string InterstitialAdUnitId = "<interstitial ad-unit id from ads_config>";
  std::string BannerAdUnitId = "<banner ad-unit id from ads_config>";
  bool bannerHasCached = false;

  // The mediation network has no no-ads mode: the flag is kept and changes nothing here.
  void SetNoAds(bool noAds) override;
  void LoadAllAds() override;
  void ShowBanner(bool isShow) override;
  void ShowInterstitial(std::function<void()> completed) override;
  void ShowRewardVideo(std::function<void(bool)> rewarded, std::string_view placementId) override;
  bool IsRewardVideoLoaded() const override;
  bool IsInterstitialLoaded() const override;

 private:
  void onSdkInitialized();
  void initializeBannerAds();
  void initializeInterstitialAds();
  void initializeRewardedAds();
  void loadInterstitial();
  void loadRewardedAd();
  void onInterstitialLoadFailed();
  void onRewardedAdLoadFailed();
};

}  // namespace VantorGamePackage
