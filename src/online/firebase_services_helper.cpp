#include "online/firebase_services_helper.h"

#include <optional>
#include <string>

#include "platform/log/log.h"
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

}  // namespace VantorGamePackage
