// The HTTP API: the subset of the public REST API of the widely used open-source game
// server that the game needs, in that API's shapes, so its existing client libraries work
// against ours.
//
//   GET  /healthcheck                                  {}
//   POST /v2/account/authenticate/device?create=&username=   Basic server key; {"id", "vars"}
//   POST /v2/account/session/refresh                  Basic server key; {"token", "vars"}
//   POST /v2/session/logout                           {"token", "refresh_token"}
//   GET  /v2/account            PUT /v2/account       the caller's account
//   PUT  /v2/storage  (write)   POST /v2/storage (read)   PUT /v2/storage/delete
//   POST /v2/leaderboard/{id}                         {"score", "subscore", "metadata", "operator"}
//   GET  /v2/leaderboard/{id}?limit=&cursor=&owner_ids=
//   GET  /v2/leaderboard/{id}/owner/{owner}?limit=
//
// Errors answer {"error": text, "code": status code of that API, "message": text} with 400
// (malformed JSON or fields), 401 (no or bad server key or session; the session of a banned
// or deleted player), 403 (an object its owner may not change; a banned player's login), 404
// (unknown route, account or leaderboard), 409 (a username in use; a stale storage version or "*"
// on an existing object), 413 (body over the limit), 429 (too many requests per player or per
// address) and 500 (the database failed; details only in the log). Every storage and score call
// acts on the session's own player.
#pragma once

#include <httplib.h>

#include <functional>
#include <string_view>

#include "client_address.h"
#include "game_store.h"
#include "rate_limiter.h"
#include "server_config.h"
#include "session_token.h"
#include "short_cache.h"

namespace kxs {

struct ApiContext {
  ApiContext(ServerConfig c, GameStore& s);
  ServerConfig config;
  GameStore& store;
  TrustedProxies proxies;
  // Told of each request when it arrives and once it is answered (the metrics); either may
  // be empty.
  std::function<void()> onRequestStart;
  std::function<void(std::string_view method, std::string_view path, int status, double seconds)>
      onRequestEnd;
  TokenSigner signer;
  RateLimiter players;
  RateLimiter addresses;
  ShortCache firstPages;       // board and limit -> the answer's body
  ShortCache checkedSessions;  // token id -> "" once found not logged out
};

void InstallRoutes(httplib::Server& server, ApiContext& context);

}  // namespace kxs
