// The server's configuration: a JSON file the operator owns ("server.json" in the data folder
// unless --config names another). A first start with no file writes one with a fresh random
// server key and token secret (readable by the owner only); nothing secret is built in.
//
//   {
//     "version": 1,
//     "server_key": "...",            clients send it as HTTP Basic user to log in
//     "token_secret": "...",          signs the session tokens; share it between instances
//     "token_expiry_sec": 7200,
//     "refresh_token_expiry_sec": 2592000,
//     "leaderboards": [{"id": "player_cash", "sort_order": "desc", "operator": "best"}],
//     "limits": {"max_body_bytes": 262144, "player_rate_per_sec": 20, "player_burst": 100,
//                "address_rate_per_sec": 100, "address_burst": 400, ... (see Limits)},
//     "workers": 0,                   0 = chosen from the machine's cores
//     "db_pool": 16,                  PostgreSQL connections per instance
//     "log_requests": true,
//     "leaderboard_cache_ms": 1000,   how long a first page of a board may be served from memory
//     "revocation_cache_ms": 1000     how long a checked session is not looked up again
//   }
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kxs {

enum class SortOrder { Descending, Ascending };
enum class ScoreOperator { Best, Set, Increment, Decrement };

struct LeaderboardConfig {
  std::string id;
  SortOrder sortOrder = SortOrder::Descending;
  ScoreOperator op = ScoreOperator::Best;
  std::int64_t maxScore = INT64_MAX;  // "max_score": higher scores are refused
};

struct Limits {
  std::size_t maxBodyBytes = 262144;  // bytes; larger bodies get 413
  double playerRatePerSec = 20;       // requests per second per logged-in player
  double playerBurst = 100;           // requests a player may send at once
  double addressRatePerSec = 100;     // requests per second per address before a login
  double addressBurst = 400;

  // What one connection, one address and one player may hold of the server (all under
  // "limits" in the file, named as the members in snake case).
  int ioThreads = 0;                    // 0: from the cores (1 to 4)
  int maxConnections = 20000;           // past it the longest-idle connection is closed
  int maxConnectionsPerAddress = 2000;  // a new one past it is closed at once
  int headTimeoutMs = 10000;            // the whole request head, from its first byte
  int bodyTimeoutMs = 20000;            // the whole body, once the head is in
  int idleTimeoutMs = 60000;            // a kept-alive connection with no request
  int maxHeaderCount = 64;              // header lines in one request (431 past it)
  std::size_t maxHeaderBytes = 16384;   // the whole head, request line included (431)
  double newAccountsPerAddressPerHour = 30;
  std::size_t maxObjectBytes = 131072;      // one storage value (413)
  int maxObjectsPerPlayer = 64;             // storage objects one player may keep (409)
  std::size_t maxBytesPerPlayer = 1048576;  // all of one player's values together (413)
};

struct ServerConfig {
  std::string serverKey;
  std::string tokenSecret;
  std::int64_t tokenExpirySec = 7200;
  std::int64_t refreshTokenExpirySec = 2592000;
  std::vector<LeaderboardConfig> leaderboards;
  Limits limits;
  int workers = 0;
  int dbPool = 16;
  bool logRequests = true;
  int leaderboardCacheMs = 1000;  // milliseconds; 0 reads every page from the database
  int revocationCacheMs = 1000;   // milliseconds; 0 looks every session up

  const LeaderboardConfig* Leaderboard(std::string_view id) const;
};

// Reads `file`; when it does not exist, writes a new configuration there (fresh random key and
// secret, the game's leaderboard) and answers it. Nothing, with `error` filled, when the file
// cannot be read, parsed or written, or holds a value out of range.
std::optional<ServerConfig> LoadOrCreateConfig(const std::filesystem::path& file,
                                               std::string* error);

}  // namespace kxs
