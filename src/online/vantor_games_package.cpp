/*
 * Sets the engine's frame rate and persistence at creation, then at start initialises the
 * attribution SDK before starting it.
 */
#include "online/vantor_games_package.h"

#include "platform/sdk/attribution.h"

namespace VantorGamePackage {

void VantorGamesPackage::OnCreate() {
  engine().SetTargetFrameRate(kTargetFrameRate);
  engine().KeepAcrossScenes(gameObject());
}

void VantorGamesPackage::OnStart() {
  kx::sdk::AttributionSdk& sdk = kx::sdk::Attribution();
  sdk.InitSDK(AF_DEV_KEY, ANDROID_BUNDLE_ID);
  sdk.StartSDK();
}

}  // namespace VantorGamePackage
