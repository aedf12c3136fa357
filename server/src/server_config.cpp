#include "server_config.h"

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "crypto.h"
#include "platform/storage/files.h"

namespace kxs {
namespace {

using nlohmann::json;

json DefaultJson() {
  return json{
      {"version", 1},
      {"server_key", RandomHex(16)},
      {"token_secret", RandomHex(32)},
      {"token_expiry_sec", 7200},
      {"refresh_token_expiry_sec", 2592000},
      {"leaderboards",
       json::array({{{"id", "player_cash"}, {"sort_order", "desc"}, {"operator", "best"}}})},
      {"limits",
       {{"max_body_bytes", 262144},
        {"player_rate_per_sec", 20},
        {"player_burst", 100},
        {"address_rate_per_sec", 100},
        {"address_burst", 400}}},
      {"workers", 0},
      {"db_pool", 16},
      {"log_requests", true},
      {"leaderboard_cache_ms", 1000},
      {"revocation_cache_ms", 1000}};
}

bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// The connection, request and quota limits of "limits" (the rates are read with the rest).
bool ParseGuards(const json& l, Limits& c, std::string* error) {
  c.ioThreads = l.value("io_threads", c.ioThreads);
  c.maxConnections = l.value("max_connections", c.maxConnections);
  c.maxConnectionsPerAddress = l.value("max_connections_per_address", c.maxConnectionsPerAddress);
  c.headTimeoutMs = l.value("head_timeout_ms", c.headTimeoutMs);
  c.bodyTimeoutMs = l.value("body_timeout_ms", c.bodyTimeoutMs);
  c.idleTimeoutMs = l.value("idle_timeout_ms", c.idleTimeoutMs);
  c.maxHeaderCount = l.value("max_header_count", c.maxHeaderCount);
  c.maxHeaderBytes = l.value("max_header_bytes", c.maxHeaderBytes);
  c.newAccountsPerAddressPerHour =
      l.value("new_accounts_per_address_per_hour", c.newAccountsPerAddressPerHour);
  c.maxObjectBytes = l.value("max_object_bytes", c.maxObjectBytes);
  c.maxObjectsPerPlayer = l.value("max_objects_per_player", c.maxObjectsPerPlayer);
  c.maxBytesPerPlayer = l.value("max_bytes_per_player", c.maxBytesPerPlayer);
  if (c.ioThreads < 0 || c.ioThreads > 64) return Fail(error, "limits.io_threads must be 0 to 64");
  if (c.maxConnections < 1 || c.maxConnectionsPerAddress < 1)
    return Fail(error, "limits.max_connections and max_connections_per_address must be positive");
  if (c.headTimeoutMs < 100 || c.bodyTimeoutMs < 100 || c.idleTimeoutMs < 100)
    return Fail(error,
                "limits.head_timeout_ms, body_timeout_ms and idle_timeout_ms must be at "
                "least 100");
  if (c.maxHeaderCount < 8 || c.maxHeaderBytes < 1024)
    return Fail(error, "limits.max_header_count must be at least 8, max_header_bytes 1024");
  if (c.newAccountsPerAddressPerHour < 1 || c.maxObjectBytes < 1 || c.maxObjectsPerPlayer < 1 ||
      c.maxBytesPerPlayer < c.maxObjectBytes)
    return Fail(error,
                "limits: the account and storage quotas must be positive (and "
                "max_bytes_per_player at least max_object_bytes)");
  return true;
}

bool Parse(const json& j, ServerConfig& c, std::string* error) {
  if (!j.is_object()) return Fail(error, "the configuration is not a JSON object");
  try {
    c.serverKey = j.at("server_key").get<std::string>();
    c.tokenSecret = j.at("token_secret").get<std::string>();
    c.tokenExpirySec = j.value("token_expiry_sec", c.tokenExpirySec);
    c.refreshTokenExpirySec = j.value("refresh_token_expiry_sec", c.refreshTokenExpirySec);
    c.workers = j.value("workers", c.workers);
    c.dbPool = j.value("db_pool", c.dbPool);
    c.logRequests = j.value("log_requests", c.logRequests);
    c.leaderboardCacheMs = j.value("leaderboard_cache_ms", c.leaderboardCacheMs);
    c.revocationCacheMs = j.value("revocation_cache_ms", c.revocationCacheMs);
    if (j.contains("limits")) {
      const json& l = j.at("limits");
      c.limits.maxBodyBytes = l.value("max_body_bytes", c.limits.maxBodyBytes);
      c.limits.playerRatePerSec = l.value("player_rate_per_sec", c.limits.playerRatePerSec);
      c.limits.playerBurst = l.value("player_burst", c.limits.playerBurst);
      c.limits.addressRatePerSec = l.value("address_rate_per_sec", c.limits.addressRatePerSec);
      c.limits.addressBurst = l.value("address_burst", c.limits.addressBurst);
      if (!ParseGuards(l, c.limits, error)) return false;
    }
    for (const json& b : j.value("leaderboards", json::array())) {
      LeaderboardConfig board;
      board.id = b.at("id").get<std::string>();
      const std::string sort = b.value("sort_order", "desc");
      const std::string op = b.value("operator", "best");
      if (sort == "desc")
        board.sortOrder = SortOrder::Descending;
      else if (sort == "asc")
        board.sortOrder = SortOrder::Ascending;
      else
        return Fail(error, "leaderboard " + board.id + ": sort_order must be desc or asc");
      if (op == "best")
        board.op = ScoreOperator::Best;
      else if (op == "set")
        board.op = ScoreOperator::Set;
      else if (op == "incr")
        board.op = ScoreOperator::Increment;
      else if (op == "decr")
        board.op = ScoreOperator::Decrement;
      else
        return Fail(error,
                    "leaderboard " + board.id + ": operator must be best, set, incr or decr");
      board.maxScore = b.value("max_score", board.maxScore);
      if (board.maxScore < 0) return Fail(error, "leaderboard " + board.id + ": max_score < 0");
      if (board.id.empty() || board.id.size() > 128)
        return Fail(error, "a leaderboard id must have 1 to 128 characters");
      c.leaderboards.push_back(board);
    }
  } catch (const json::exception& e) {
    return Fail(error,
                std::string("the configuration has a missing or mistyped field: ") + e.what());
  }
  if (c.serverKey.size() < 8) return Fail(error, "server_key must have at least 8 characters");
  if (c.tokenSecret.size() < 32)
    return Fail(error, "token_secret must have at least 32 characters");
  if (c.tokenExpirySec < 60 || c.refreshTokenExpirySec < c.tokenExpirySec)
    return Fail(error, "token_expiry_sec must be at least 60 and at most refresh_token_expiry_sec");
  if (c.limits.maxBodyBytes < 1024)
    return Fail(error, "limits.max_body_bytes must be at least 1024");
  if (c.limits.playerRatePerSec <= 0 || c.limits.playerBurst < 1 ||
      c.limits.addressRatePerSec <= 0 || c.limits.addressBurst < 1)
    return Fail(error, "the rate limits must be positive");
  if (c.workers < 0 || c.workers > 1024) return Fail(error, "workers must be 0 to 1024");
  if (c.dbPool < 1 || c.dbPool > 1024) return Fail(error, "db_pool must be 1 to 1024");
  if (c.leaderboardCacheMs < 0 || c.leaderboardCacheMs > 60000 || c.revocationCacheMs < 0 ||
      c.revocationCacheMs > 60000)
    return Fail(error, "leaderboard_cache_ms and revocation_cache_ms must be 0 to 60000");
  return true;
}

}  // namespace

const LeaderboardConfig* ServerConfig::Leaderboard(std::string_view id) const {
  for (const auto& board : leaderboards)
    if (board.id == id) return &board;
  return nullptr;
}

std::optional<ServerConfig> LoadOrCreateConfig(const std::filesystem::path& file,
                                               std::string* error) {
  std::error_code ec;
  json j;
  if (!std::filesystem::exists(file, ec)) {
    j = DefaultJson();
    // The file holds the key and the secret: only its owner may read it, from its first byte.
    const mode_t old = ::umask(077);
    std::string writeError;
    const bool written = kx::storage::WriteFileAtomically(file, j.dump(2) + "\n", &writeError);
    ::umask(old);
    if (!written) {
      Fail(error, "cannot write the new configuration: " + writeError);
      return std::nullopt;
    }
  } else {
    const auto text = kx::storage::ReadWholeFile(file);
    if (!text) {
      Fail(error, "cannot read the configuration " + file.string());
      return std::nullopt;
    }
    j = json::parse(*text, nullptr, false);
    if (j.is_discarded()) {
      Fail(error, "the configuration " + file.string() + " is not valid JSON");
      return std::nullopt;
    }
  }
  ServerConfig config;
  if (!Parse(j, config, error)) return std::nullopt;
  return config;
}

}  // namespace kxs
