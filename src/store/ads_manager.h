// AdsManager: the one door to adverts. Every screen asks it for rewarded adverts and
// interstitials; it owns the no-ads flag a shop pack switches on and hands the network work to
// its provider (ads_provider.h, ads_max_provider.h).
//
//   if (AdsManager::Instance().IsRewardVideoLoaded())
//     AdsManager::Instance().ShowRewardVideo([](bool rewarded) { if (rewarded) payReward(); },
//                                            AdsPlacement::NONE);
//
// Lifecycle: a scene singleton kept across scene loads from its creation, when it also reads
// the stored no-ads flag ("REMOVE_ADS" = 1 in the settings store). When the scene starts it
// reads the "ads_config" resource and, with `isUsingMax`, adds a MaxProvider to its own object
// and starts it. Without a provider every request takes its not-loaded path.
//
// The contract callers rely on (main thread; every call returns at once):
// - ShowRewardVideo: with a loaded rewarded advert it is shown, and `rewarded` gets true when
//   the reward is earned (in a later frame); a player who closes it early, or an advert that
//   fails to open, calls nothing. With none loaded `rewarded` gets false before the call
//   returns. The no-ads flag never blocks rewarded adverts.
// - ShowInterstitial: with no no-ads flag and a loaded interstitial it is shown and `completed`
//   follows once it is on screen; otherwise `completed` is called before the call returns.
// - ShowBanner: only with a provider and no no-ads flag.
// - SetNoAds: sets the flag, stores it ("REMOVE_ADS" 1 or 0) and flushes the store at once.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "core/singleton_behavior.h"
#include "platform/engine/ref.h"
#include "store/ads_network_config.h"
#include "store/ads_provider.h"
#include "ui/adverts.h"

namespace VantorGamePackage {

class AdsManager : public CustomUtils::SingletonBehavior<AdsManager>, public Kestrix::Adverts {
 public:
  static constexpr std::string_view kTypeName = "VantorGamePackage.AdsManager";
  static constexpr std::string_view KEY_PREF_REMOVE_ADS = "REMOVE_ADS";

  bool isUsingMax = true;  // authored: false runs the game with no ad network at all
  bool isNoAds = false;
  kx::engine::Ref<AdsProvider> adsProvider;
  AdsNetworkConfig adsConfig;
  std::string localConfigFilePath = "ads_config";

  void ShowRewardVideo(std::function<void(bool)> rewarded,
                       AdsPlacement placement = AdsPlacement::NONE);
  bool IsRewardVideoLoaded() const;
  void ShowInterstitial(std::function<void()> completed);
  bool IsInterstitialLoaded() const;
  void ShowBanner(bool isShow);
  void SetNoAds(bool noAds);
  bool IsNoAds() const { return isNoAds; }

  // The dialogs' adverts (ui/adverts.h): the calls above, rewarded adverts without a placement.
  bool RewardedAdvertLoaded() const override { return IsRewardVideoLoaded(); }
  void ShowRewardedAdvert(std::function<void(bool)> rewarded) override {
    ShowRewardVideo(std::move(rewarded), AdsPlacement::NONE);
  }
  void ShowInterstitialAdvert(std::function<void()> completed) override {
    ShowInterstitial(std::move(completed));
  }

 protected:
  void OnCreate() override;
  void OnStart() override;
};

}  // namespace VantorGamePackage
