// The server's configuration: one JSON file the operator owns ("server.json" in the data folder
// unless --config or KESTRIX_CONFIG names another) holding every setting, each of which an
// environment variable overrides, and a command-line flag overrides in turn:
//
//   file key                 environment variable              flag
//   db_url                   KESTRIX_DB_URL                    --db-url (or --db)
//   limits.player_burst      KESTRIX_LIMITS_PLAYER_BURST       --limits-player-burst
//
// (Settings() lists them all; server/README.md has the table.) The token secret has no flag, so
// it never shows in a process list. A key the server does not know stops the start with its
// name and the nearest known one: a misspelt setting would otherwise be silently the default.
//
// A first start with no file writes one with a fresh random server key and token secret
// (readable by the owner only) atomically and exclusively: the whole file appears at once or
// not at all, and when several servers start together on no file, one of them writes it and
// every one reads that same file back, so they share one secret. Nothing secret is built in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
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
  std::string host = "0.0.0.0";  // the API's listening address
  int port = 7350;               // 0 picks a free one
  std::string dbUrl;             // "" : sqlite:<data folder>/kestrix.db
  std::string tlsCert, tlsKey;   // PEM files; both or neither
  std::string metricsListen;     // "" : /metrics on the API's port; "HOST:PORT": there only
  std::vector<std::string> trustedProxies;  // addresses or CIDR ranges of the load balancers
  std::string logFile;                      // "" : stdout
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
  std::string webDir;             // the game's browser build to serve at / ("": none)

  const LeaderboardConfig* Leaderboard(std::string_view id) const;
};

// One setting: its key in the file (dotted inside "limits"), where else it can come from.
struct SettingInfo {
  std::string key;
  std::string env;   // the environment variable
  std::string flag;  // the command-line flag, "" when it has none
  std::string help;
};
const std::vector<SettingInfo>& Settings();

// Where the configuration comes from, weakest first: the file, then the environment, then the
// flags (by setting key: "db_url" -> "postgresql://...").
struct ConfigSources {
  std::filesystem::path file;
  // Looks an environment variable up (nothing when unset); empty: no environment.
  std::function<std::optional<std::string>(const std::string&)> environment;
  std::map<std::string, std::string> flags;
};

// The process's own environment, for ConfigSources::environment.
std::optional<std::string> ProcessEnvironment(const std::string& name);

// Reads the file (writing a new one when there is none), applies the overrides and checks
// every value. Nothing, with `error` filled, when the file cannot be read, parsed or written,
// names an unknown key, or a value is out of range.
std::optional<ServerConfig> LoadServerConfig(const ConfigSources& sources, std::string* error);

// "HOST:PORT" (or "[v6]:PORT") as its parts; nothing when it is not one.
std::optional<std::pair<std::string, int>> SplitHostPort(std::string_view text);

// The file alone, without overrides (kept for the tools and tests that want just that).
std::optional<ServerConfig> LoadOrCreateConfig(const std::filesystem::path& file,
                                               std::string* error);

}  // namespace kxs
