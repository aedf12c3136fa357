/*
 * Stands between the game's screens and the ad provider, and answers for itself when an advert
 * cannot be shown. Creation restores the no-ads flag, start builds the provider and hands it that
 * flag, and later requests go through the provider reference, which may be empty.
 */
#include "store/ads_manager.h"

#include "platform/storage/settings_store.h"
#include "store/ads_max_provider.h"

namespace VantorGamePackage {

void AdsManager::OnCreate() {
  engine().KeepAcrossScenes(gameObject());
  // Any stored value but 1, or none, leaves adverts on.
  isNoAds = kx::storage::Settings().GetInt(KEY_PREF_REMOVE_ADS, 0) == 1;
}

void AdsManager::OnStart() {
  adsConfig = ReadAdsNetworkConfig(localConfigFilePath);
  if (isUsingMax) {
    MaxProvider& provider = gameObject().AddComponent<MaxProvider>();
    adsProvider = &provider;
    // The configuration has to be in place before LoadAllAds below, which takes the SDK key and
    // ad-unit ids from it.
    provider.InitAdsConfig(adsConfig);
  }
  if (AdsProvider* provider = adsProvider.get()) {
    provider->SetNoAds(isNoAds);
    provider->LoadAllAds();
  }
}

void AdsManager::ShowRewardVideo(std::function<void(bool)> rewarded, AdsPlacement placement) {
  if (AdsProvider* provider = adsProvider.get(); provider && provider->IsRewardVideoLoaded()) {
    provider->ShowRewardVideo(std::move(rewarded), AdsPlacementName(placement));
    return;
  }
  if (rewarded) rewarded(false);
}

bool AdsManager::IsRewardVideoLoaded() const {
  const AdsProvider* provider = adsProvider.get();
  return provider && provider->IsRewardVideoLoaded();
}

void AdsManager::ShowInterstitial(std::function<void()> completed) {
  if (AdsProvider* provider = adsProvider.get();
      provider && !isNoAds && provider->IsInterstitialLoaded()) {
    provider->ShowInterstitial(std::move(completed));
    return;
  }
  // The caller's flow continues from this callback, so it runs even when no advert does.
  if (completed) completed();
}

bool AdsManager::IsInterstitialLoaded() const {
  const AdsProvider* provider = adsProvider.get();
  return provider && !isNoAds && provider->IsInterstitialLoaded();
}

void AdsManager::ShowBanner(bool isShow) {
  if (AdsProvider* provider = adsProvider.get(); provider && !isNoAds) provider->ShowBanner(isShow);
}

void AdsManager::SetNoAds(bool noAds) {
  isNoAds = noAds;
  kx::storage::Settings().SetInt(KEY_PREF_REMOVE_ADS, noAds ? 1 : 0);
  // Flushed at once, so the choice does not wait for a later save.
  kx::storage::Settings().Flush();
  if (AdsProvider* provider = adsProvider.get()) provider->SetNoAds(noAds);
}

}  // namespace VantorGamePackage
