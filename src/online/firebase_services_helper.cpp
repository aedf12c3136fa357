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
  dependencyStatus_ = kPending;
  dependencyCheck_ = kx::sdk::CheckAndFixDependenciesAsync(
      kx::storage::DataFolder() / "analytics.jsonl",
      [this](kx::sdk::DependencyStatus status) { dependencyStatus_ = static_cast<int>(status); });
}

// The check's completion is taken on the main thread, at the first frame after the worker is
// done: it then reaches the SDK the game uses at that moment, never one already gone.
void FirebaseServicesHelper::OnFrame() {
  int status = dependencyStatus_.load();
  if (status < 0) return;  // still checking, or already reported
  if (!dependencyStatus_.compare_exchange_strong(status, kReported)) return;
  if (status != static_cast<int>(kx::sdk::DependencyStatus::Available)) {
    kx::log::Error("Could not resolve all Firebase dependencies: " + std::to_string(status));
    return;
  }
  try {
    kx::sdk::AnalyticsSdk& sdk = kx::sdk::Analytics();
    sdk.SetAnalyticsCollectionEnabled(true);
    sdk.LogLoginEvent();
    kx::log::Info("Firebase analytics initialised");
  } catch (const std::exception& e) {
    kx::log::Error(std::string("Firebase analytics could not start: ") + e.what());
  }
}

void FirebaseServicesHelper::WaitForDependencyCheck() {
  if (dependencyCheck_.joinable()) dependencyCheck_.join();
}

}  // namespace VantorGamePackage
