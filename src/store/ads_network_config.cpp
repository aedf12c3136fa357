/*
 * Loads the advert configuration from a JSON text resource and answers key lookups on it.
 * ReadAdsNetworkConfig turns both a missing resource and text that does not parse into a default
 * record plus an error log, so its caller gets an object to work with in either case. The getters
 * go through recordOf, which picks the platform's block, and getKey sends a key type on to the
 * matching getter.
 */
#include "store/ads_network_config.h"

#include <optional>

#include "platform/log/log.h"
#include "platform/storage/folders.h"

namespace VantorGamePackage {

std::string_view AdsPlacementName(AdsPlacement placement) {
  switch (placement) {
    case AdsPlacement::NONE: return "NONE";
    case AdsPlacement::MORE_CAR_AT_MAIN_MENU: return "MORE_CAR_AT_MAIN_MENU";
    case AdsPlacement::MORE_CAR_AT_SHOP: return "MORE_CAR_AT_SHOP";
    case AdsPlacement::MORE_CAR_AT_OFFER: return "MORE_CAR_AT_OFFER";
    case AdsPlacement::CONTINUE: return "CONTINUE";
  }
  // Reached only by a value cast from outside the enumeration; it then reads the same as NONE.
  return "NONE";
}

// Points into this configuration rather than at a copy, so the result must not outlive the object.
// Null stands for a platform outside the enumeration, which the getters turn into an empty string.
const MAXAdsConfigID* AdsNetworkConfig::recordOf(MAXAdsPlatform platform) const {
  switch (platform) {
    case MAXAdsPlatform::Android: return &androidAdsConfig;
    case MAXAdsPlatform::iOS: return &iosAdsConfig;
  }
  return nullptr;
}

std::string AdsNetworkConfig::getAppID(MAXAdsPlatform platform) const {
  const MAXAdsConfigID* record = recordOf(platform);
  return record ? record->appId : std::string();
}

std::string AdsNetworkConfig::getBannerID(MAXAdsPlatform platform) const {
  const MAXAdsConfigID* record = recordOf(platform);
  return record ? record->bannerId : std::string();
}

std::string AdsNetworkConfig::getInterID(MAXAdsPlatform platform) const {
  const MAXAdsConfigID* record = recordOf(platform);
  return record ? record->interstitialId : std::string();
}

std::string AdsNetworkConfig::getRewardedID(MAXAdsPlatform platform) const {
  const MAXAdsConfigID* record = recordOf(platform);
  return record ? record->rewardedId : std::string();
}

std::string AdsNetworkConfig::getKey(MAXAdsPlatform platform, MAX_KEY_TYPE type) const {
  switch (type) {
    case MAX_KEY_TYPE::AppId: return getAppID(platform);
    case MAX_KEY_TYPE::InterstitialId: return getInterID(platform);
    case MAX_KEY_TYPE::RewardedId: return getRewardedID(platform);
    case MAX_KEY_TYPE::BannerId: return getBannerID(platform);
  }
  return {};
}

AdsNetworkConfig ReadAdsNetworkConfig(std::string_view name) {
  const std::optional<std::string> text = kx::storage::ReadTextResource(name);
  if (!text) {
    kx::log::Error("Ads config " + std::string(name) + " not found: adverts stay off");
    return {};
  }
  // Only a failed parse falls through to the error below. A record that parses with keys left out
  // is returned as it is, without a log line.
  if (std::optional<AdsNetworkConfig> config = kx::json::ParseRecord<AdsNetworkConfig>(*text))
    return *config;
  kx::log::Error("Ads config " + std::string(name) +
                 " cannot be used (it must be a JSON object of the ad configuration): adverts "
                 "stay off");
  return {};
}

}  // namespace VantorGamePackage
