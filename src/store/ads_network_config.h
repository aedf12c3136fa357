// The advert configuration: the "ads_config" text resource as the advertising manager reads it,
// and the small enumerations of the advertising code.
//
// Read with the engine's JSON serializer (keys equal to the field names, missing keys keep
// their defaults, unknown keys such as the stand-in network's "standInNetwork" block are
// ignored). Of the whole record the game uses `enableBanner` and the Android block only; the
// other fields are kept so the file's shape is the deployment's.
#pragma once

#include <string>
#include <string_view>

#include "data/configuration.h"
#include "platform/storage/json_record.h"

namespace VantorGamePackage {

enum class MAXAdsPlatform : int { iOS = 0, Android = 1 };

enum class MAX_KEY_TYPE : int { AppId = 0, InterstitialId = 1, RewardedId = 2, BannerId = 3 };

// Where an advert is asked for; every caller in the game passes NONE.
enum class AdsPlacement : int {
  NONE = 0,
  MORE_CAR_AT_MAIN_MENU = 1,
  MORE_CAR_AT_SHOP = 2,
  MORE_CAR_AT_OFFER = 3,
  CONTINUE = 4,
};
// The placement's identifier ("NONE", "CONTINUE", ...), the text the network receives.
std::string_view AdsPlacementName(AdsPlacement placement);

// The keys of one platform: `appId` holds the mediation SDK key, the three ids name the ad
// units. Opaque strings issued by the ad network.
struct MAXAdsConfigID {
  std::string platform;
  std::string appId;
  std::string bannerId;
  std::string interstitialId;
  std::string rewardedId;
  Kestrix::ColorData bannerColor;  // not used: the banner's background is always black
};
KX_JSON_RECORD(MAXAdsConfigID, platform, appId, bannerId, interstitialId, rewardedId, bannerColor)

struct AdsNetworkConfig {
  std::string id;
  std::string serviceKeyAndroid;
  std::string serviceKeyIOS;
  std::string interPlacement;
  bool enableBanner = false;     // the banner is created only when true
  float initDelay = 0.0f;        // seconds; not used
  float retryDelay = 0.0f;       // seconds; not used (the retry ladder is fixed)
  float retryResetDelay = 0.0f;  // seconds; not used
  float requestInterval = 0.0f;  // seconds; not used
  MAXAdsConfigID androidAdsConfig;
  MAXAdsConfigID iosAdsConfig;

  // Per-platform lookups: an unknown platform or key type answers an empty string.
  std::string getAppID(MAXAdsPlatform platform) const;
  std::string getBannerID(MAXAdsPlatform platform) const;
  std::string getInterID(MAXAdsPlatform platform) const;
  std::string getRewardedID(MAXAdsPlatform platform) const;
  std::string getKey(MAXAdsPlatform platform, MAX_KEY_TYPE type) const;

 private:
  const MAXAdsConfigID* recordOf(MAXAdsPlatform platform) const;
};
KX_JSON_RECORD(AdsNetworkConfig, id, serviceKeyAndroid, serviceKeyIOS, interPlacement, enableBanner,
               initDelay, retryDelay, retryResetDelay, requestInterval, androidAdsConfig,
               iosAdsConfig)

// Reads the configuration from the text resource `name`. A missing or unreadable resource is
// logged at error level and answers the empty record: the SDK then has no key and no advert
// ever loads, so every request takes its not-loaded path.
AdsNetworkConfig ReadAdsNetworkConfig(std::string_view name);

}  // namespace VantorGamePackage
