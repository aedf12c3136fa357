/*
 * Keeps the game's attribution state, where a start counts only after an initialisation with a
 * non-empty app id.
 */
#include "platform/sdk/attribution.h"

#include "platform/context/game_context.h"
#include "platform/log/log.h"

namespace kx::sdk {

void AttributionSdk::InitSDK(const std::string& devKey, const std::string& appId) {
  devKey_ = devKey;
  appId_ = appId;
  // Initialising again takes back an earlier start, so StartSDK must follow.
  started_ = false;
  log::Info("Attribution: initialised for " + appId +
            (devKey.empty() ? " (no developer key)" : ""));
}

void AttributionSdk::StartSDK() {
  if (!Initialised()) {
    log::Error("Attribution: start before initialisation ignored");
    return;
  }
  started_ = true;
  log::Info("Attribution: started");
}

namespace {
AttributionSdk& Run() { return context::Current().Get<AttributionSdk>(); }  // the game's
}  // namespace

AttributionSdk& Attribution() { return Run(); }
// Assigning in place keeps references from Attribution() valid.
void ResetAttribution() { Run() = AttributionSdk{}; }

}  // namespace kx::sdk
