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
// (malformed JSON, fields, text that is not UTF-8, a framing the transport refuses), 401 (no
// or bad server key or session; the session of a banned or deleted player), 403 (an object
// its owner may not change; a banned player's login), 404 (unknown
// route, account or leaderboard), 409 (a username in use; a stale storage version or "*" on
// an existing object; a player's storage holding as many objects as allowed), 413 (a body, an
// object or a player's storage over its size), 429 (too many requests per player or per
// address, or new accounts per address) and 500 (the database failed; details only in the
// log). Every storage and score call acts on the session's own player. The routes of each
// resource live in their own file (api_accounts, api_storage, api_leaderboards).
#pragma once

#include <functional>
#include <string>

#include "client_address.h"
#include "game_store.h"
#include "http_message.h"
#include "rate_limiter.h"
#include "server_config.h"
#include "session_token.h"
#include "short_cache.h"

namespace kxs {

// One answered request, for whoever counts them (metrics): the route's pattern (not the path,
// which holds ids), the status and the time taken.
struct RequestRecord {
  std::string method;
  std::string route;  // "/v2/leaderboard/{id}", or "" for no route
  int status = 0;
  double ms = 0;
};

struct ApiContext {
  ApiContext(ServerConfig c, GameStore& s);
  ServerConfig config;
  GameStore& store;
  TokenSigner signer;
  RateLimiter players;
  RateLimiter addresses;       // requests before a login, bad tokens, health checks
  RateLimiter newAccounts;     // accounts created per address
  ShortCache firstPages;       // board and limit -> the answer's body
  ShortCache checkedSessions;  // token id -> "" once found not logged out
  ShortCache closedChains;     // family id -> "" for chains revoked here (outlives the above)
  std::function<void(const RequestRecord&)> onRequest;  // after every answer, when set
  std::function<void()> onRequestStart;                 // before each request, when set
  // The /metrics page when it is served on the API's port (unset: 404 there).
  std::function<std::string()> metricsPage;
  TrustedProxies proxies;  // whose X-Forwarded-For is believed
};

// The address a request counts against (limits, the log): the connection's peer, or the
// address a trusted proxy forwarded for (client_address.h).
std::string ClientAddress(const ApiContext& context, const HttpRequest& request);

// Routes one request and answers it (never throws).
HttpResponse Answer(ApiContext& context, const HttpRequest& request);

// The API's error shape for `status`, as the transport answers on its own.
HttpResponse ErrorAnswer(int status, const std::string& message);

}  // namespace kxs
