#include "online/firebase_services_helper.h"

#include <optional>
#include <string>

#include "platform/log/log.h"
#include "platform/sdk/analytics_dependencies.h"
#include "platform/sdk/analytics_sink.h"
#include "platform/storage/folders.h"

namespace VantorGamePackage {

ServicesSwitches ReadServicesSwitches() {
  const std::optional<std::string> text = kx::storage::ReadTextResource("services");
  if (!text) {
    kx::log::Info("services.json not found: isUsingFirebase and isInited default to true");
    return {};
  }
  if (std::optional<ServicesSwitches> switches = kx::json::ParseRecord<ServicesSwitches>(*text))
    return *switches;
  kx::log::Error(
      "services.json cannot be used (it must be a JSON object whose switches are true or false): "
      "isUsingFirebase and isInited default to true");
  return {};
}

void FirebaseServicesHelper::OnCreate() {
  engine().KeepAcrossScenes(gameObject());
  isInited = ReadServicesSwitches().isInited;
  // The SDK this component starts writes through the analytics file, which needs a flusher.
  kx::sdk::EnsureAnalyticsFlusher(gameObject());
}

void FirebaseServicesHelper::OnStart() {
  // Taken here, on the main thread: the completion below must not make the run's sink.
  kx::sdk::AnalyticsSdk& sdk = kx::sdk::Analytics();
  dependencyCheck_ = kx::sdk::CheckAndFixDependenciesAsync(
      kx::storage::DataFolder() / "analytics.jsonl", [&sdk](kx::sdk::DependencyStatus status) {
        if (status != kx::sdk::DependencyStatus::Available) {
          kx::log::Error("Could not resolve all Firebase dependencies: " +
                         std::to_string(static_cast<int>(status)));
          return;
        }
        try {
          sdk.SetAnalyticsCollectionEnabled(true);
          sdk.LogLoginEvent();
          kx::log::Info("Firebase analytics initialised");
        } catch (const std::exception& e) {
          kx::log::Error(std::string("Firebase analytics could not start: ") + e.what());
        }
      });
}

void FirebaseServicesHelper::WaitForDependencyCheck() {
  if (dependencyCheck_.joinable()) dependencyCheck_.join();
}

}  // namespace VantorGamePackage
