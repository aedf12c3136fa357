// Where the backend server of a run is, and connecting the run to it.
//
// The address and the client key come from the command line (--server URL, --server-key K)
// or else from the "services" text resource (assets/services.json):
//   {"serverUrl": "http://127.0.0.1:7350", "serverKey": "..."}
// The key identifies the game to the server, as the API's clients all do; it is not a secret.
// No address anywhere means the run plays offline.
#pragma once

#include <optional>
#include <string>

#include "platform/sdk/backend_client.h"
#include "platform/storage/json_record.h"

namespace PlayfabService {

struct BackendAddress {
  std::string serverUrl;  // "" = no server
  std::string serverKey;
};
KX_JSON_RECORD(BackendAddress, serverUrl, serverKey)

// The command line's values win over the authored ones, each on its own. Empty: offline.
std::optional<kx::sdk::BackendSettings> ResolveBackendSettings(const std::string& urlGiven,
                                                               const std::string& keyGiven);

// Connects this run's backend (PlayfabServiceManager::Connect) with the resolved settings and
// the install id of the data folder (so set the data folder first).
void ConnectRunBackend(const std::string& urlGiven, const std::string& keyGiven);

}  // namespace PlayfabService
