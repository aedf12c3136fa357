// AdsProvider: what the advertising manager asks of an ad network, behind one interface.
//
// A provider is a component on the advertising manager's object, made by the manager when the
// scene starts (ads_manager.h). It is handed the configuration (InitAdsConfig) and the no-ads
// flag, then LoadAllAds starts the network. Callers never reach a provider directly: the
// manager checks the no-ads flag and readiness first and answers the not-loaded paths itself.
#pragma once

#include <functional>
#include <string_view>

#include "platform/engine/component.h"
#include "store/ads_network_config.h"

namespace VantorGamePackage {

class AdsProvider : public kx::engine::Component {
 public:
  AdsNetworkConfig config;
  bool isNoAds = false;

  // Keeps the configuration the provider starts the network with.
  void InitAdsConfig(const AdsNetworkConfig& adsConfig) { config = adsConfig; }

  virtual void SetNoAds(bool noAds) = 0;
  // Starts the network and keeps one rewarded advert and one interstitial loaded from then on.
  virtual void LoadAllAds() = 0;
  virtual void ShowBanner(bool isShow) = 0;
  // Shows a loaded interstitial; `completed` follows once it has been shown. Does nothing when
  // none is loaded.
  virtual void ShowInterstitial(std::function<void()> completed) = 0;
  // Shows a loaded rewarded advert; `rewarded` gets true when the reward is earned, and is not
  // called otherwise. Does nothing when none is loaded. An empty placement sends none.
  virtual void ShowRewardVideo(std::function<void(bool)> rewarded,
                               std::string_view placementId) = 0;
  virtual bool IsRewardVideoLoaded() const = 0;
  virtual bool IsInterstitialLoaded() const = 0;
};

}  // namespace VantorGamePackage
