/*
 * Decides which server a run uses and hands the outcome on. ConnectRunBackend calls
 * ResolveBackendSettings and passes its result to Connect, even when that result is empty.
 */
#include "online/backend_settings.h"

#include "online/playfab_service_manager.h"
#include "platform/log/log.h"
#include "platform/sdk/device_info.h"
#include "platform/storage/folders.h"

namespace PlayfabService {

std::optional<kx::sdk::BackendSettings> ResolveBackendSettings(const std::string& urlGiven,
                                                               const std::string& keyGiven) {
  BackendAddress authored;
  // A missing or unreadable resource leaves both authored fields empty, so a URL from the command
  // line still works.
  if (const std::optional<std::string> text = kx::storage::ReadTextResource("services")) {
    if (auto parsed = kx::json::ParseRecord<BackendAddress>(*text))
      authored = std::move(*parsed);
    else
      kx::log::Error(
          "services.json: serverUrl and serverKey must be texts; playing offline unless "
          "--server is given");
  }
  kx::sdk::BackendSettings settings;
  // Each field falls back alone: a given URL without a key is paired with the authored key.
  settings.url = urlGiven.empty() ? authored.serverUrl : urlGiven;
  settings.serverKey = keyGiven.empty() ? authored.serverKey : keyGiven;
  // Only the URL decides; a key alone still means offline.
  if (settings.url.empty()) return std::nullopt;
  return settings;
}

void ConnectRunBackend(const std::string& urlGiven, const std::string& keyGiven) {
  std::optional<kx::sdk::BackendSettings> settings = ResolveBackendSettings(urlGiven, keyGiven);
  // The install id is only read when there is a server to show it to.
  std::string installId = settings ? kx::device::DeviceUniqueIdentifier() : std::string();
  PlayfabServiceManager::Connect(std::move(settings), std::move(installId));
}

}  // namespace PlayfabService
