// VantorGamesPackage: fixes the frame rate and starts the attribution SDK.
//
// A scene singleton kept across scene loads from its creation. When created it asks the engine
// for 60 frames per second; when the scene starts it initialises the attribution SDK with the
// developer key and ANDROID_BUNDLE_ID, then starts it. Nothing is read back.
#pragma once

#include <string>
#include <string_view>

#include "core/singleton_behavior.h"

namespace VantorGamePackage {

class VantorGamesPackage : public CustomUtils::SingletonBehavior<VantorGamesPackage> {
 public:
  static constexpr std::string_view kTypeName = "VantorGamePackage.VantorGamesPackage";
  static constexpr int kTargetFrameRate = 60;

  // Deployment values: the attribution service's key for this app (22 letters and digits),
  // the iOS store id (not used) and the package identifier, sent as the app id.
  std::string AF_DEV_KEY = "KxLocalAttributionKey0";
  std::string IOS_APP_ID = "0000000000";
  std::string ANDROID_BUNDLE_ID = "com.kestrix.moneysort";

 protected:
  void OnCreate() override;
  void OnStart() override;
};

}  // namespace VantorGamePackage
