// The API's front door: every request is checked for well-formed text, matched to its route
// and answered there; errors take that API's shape, and every answer is logged and counted.
#include "api.h"

#include <chrono>
#include <cmath>

#include "access_log.h"
#include "api_common.h"

namespace kxs {
namespace {

using api::Call;
using api::json;
using api::Route;

// LimitAddress comes first: over the limit it ends the request by exception and no answer is built
// here.
void Healthcheck(Call& call) {
  // Load balancers ask often; anyone else asking too often is limited like any caller.
  api::LimitAddress(call);
  api::SendJson(call.res, json::object());
}

// Readiness for the load balancer: the liveness answer (/healthcheck) says the process serves;
// this one says the database answers too.
void Readiness(Call& call) {
  api::LimitAddress(call);
  // Asks the store on each call, so the answer follows the database's present state: 200 with {}
  // or 503.
  if (call.c.store.Ready())
    api::SendJson(call.res, json::object());
  else
    api::SendJson(call.res, api::ErrorBody(api::kUnavailable, "Database unreachable."), 503);
}

void MetricsPage(Call& call) {
  // With no page set, the answer reads the same as for an unknown route.
  if (!call.c.metricsPage) api::Fail(404, api::kNotFound, "Not found.");
  call.res.body = call.c.metricsPage();
  call.res.contentType = "text/plain; version=0.0.4; charset=utf-8";
}

// Built once, on first use, and never changed after, so Answer may keep a pointer to one of its
// elements.
const std::vector<Route>& Routes() {
  static const std::vector<Route> routes = [] {
    std::vector<Route> all = {{"GET", "/healthcheck", Healthcheck},
                              {"GET", "/readyz", Readiness},
                              {"GET", "/metrics", MetricsPage}};
    for (auto part : {api::AccountRoutes(), api::StorageRoutes(), api::LeaderboardRoutes()})
      all.insert(all.end(), part.begin(), part.end());
    return all;
  }();
  return routes;
}

// Whether `path` fits `pattern`, its {…} segments collected into `params`.
bool Matches(std::string_view pattern, std::string_view path, std::vector<std::string>* params) {
  // Compares one segment per turn, so "/v2/leaderboard/{id}" against "/v2/leaderboard/abc" passes
  // two equal segments and then collects "abc". Both sides must run out together: "/v2/account/"
  // does not fit "/v2/account", because "/" is left over. A {…} segment never matches an empty
  // one. A failed match can leave values in `params`, which is why each call clears it first.
  params->clear();
  while (!pattern.empty() || !path.empty()) {
    if (pattern.empty() || path.empty() || pattern[0] != '/' || path[0] != '/') return false;
    pattern.remove_prefix(1);
    path.remove_prefix(1);
    const std::string_view want = pattern.substr(0, pattern.find('/'));
    const std::string_view got = path.substr(0, path.find('/'));
    if (!want.empty() && want.front() == '{') {
      if (got.empty()) return false;
      params->emplace_back(got);
    } else if (want != got) {
      return false;
    }
    pattern.remove_prefix(want.size());
    path.remove_prefix(got.size());
  }
  return true;
}

// Text the API reads from the request line must be UTF-8 (the JSON reader checks bodies).
void CheckRequestText(const HttpRequest& req) {
  if (req.queryMalformed) api::BadRequest("Malformed percent escape in the request target.");
  if (!api::IsValidUtf8(req.path)) api::BadRequest("The request path is not valid UTF-8.");
  // The parameter's name is quoted in the error only if it is valid UTF-8 itself, since the answer
  // is JSON; otherwise "?" stands in.
  for (const auto& [key, value] : req.query)
    if (!api::IsValidUtf8(key) || !api::IsValidUtf8(value))
      api::BadRequest("Query parameter " + (api::IsValidUtf8(key) ? key : std::string("?")) +
                      " is not valid UTF-8.");
}

void SendError(HttpResponse& res, int status, int code, const std::string& message) {
  api::SendJson(res, api::ErrorBody(code, message), status);
}

}  // namespace

// `c` is moved into config first, so the other members must read config and not `c`. Members are
// initialised in the order the struct declares them, so config has to stay declared ahead of those
// built from it. The hourly allowance becomes a rate per second with the whole hour as burst: 36
// an hour gives 0.01 a second and a burst of 36.
ApiContext::ApiContext(ServerConfig c, GameStore& s)
    : config(std::move(c)),
      store(s),
      signer(config.tokenSecret),
      players(config.limits.playerRatePerSec, config.limits.playerBurst),
      addresses(config.limits.addressRatePerSec, config.limits.addressBurst),
      newAccounts(config.limits.newAccountsPerAddressPerHour / 3600.0,
                  config.limits.newAccountsPerAddressPerHour),
      firstPages(config.leaderboardCacheMs),
      checkedSessions(config.revocationCacheMs),
      closedChains(2 * config.revocationCacheMs),
      proxies(config.trustedProxies) {
  store.SetStorageQuota({config.limits.maxObjectsPerPlayer,
                         static_cast<std::int64_t>(config.limits.maxBytesPerPlayer)});
}

std::string ClientAddress(const ApiContext& context, const HttpRequest& request) {
  return ClientAddress(request.peerAddress, request.Header("X-Forwarded-For"), context.proxies);
}

// Statuses not listed here, 408 for instance, carry the internal code while keeping their own HTTP
// status.
HttpResponse ErrorAnswer(int status, const std::string& message) {
  HttpResponse res;
  const int code = status == 400   ? api::kInvalidArgument
                   : status == 413 ? api::kInvalidArgument
                   : status == 431 ? api::kInvalidArgument
                   : status == 429 ? api::kResourceExhausted
                                   : api::kInternal;
  SendError(res, status, code, message);
  return res;
}

HttpResponse Answer(ApiContext& context, const HttpRequest& req) {
  const auto start = std::chrono::steady_clock::now();
  if (context.onRequestStart) context.onRequestStart();
  HttpResponse res;
  // The last two members start empty: the path's parameters, filled by Matches, and the user,
  // filled once a handler knows who is calling.
  Call call{context, req, res, {}, {}};
  const Route* route = nullptr;
  try {
    CheckRequestText(req);
    bool pathKnown = false;
    // The search goes on after a path that fits with another method, since one path can have
    // several routes, as GET and PUT /v2/account do. The loop stops at the match, so call.params
    // still holds that route's values.
    for (const Route& r : Routes()) {
      if (!Matches(r.pattern, req.path, &call.params)) continue;
      pathKnown = true;
      if (req.method == r.method) {
        route = &r;
        break;
      }
    }
    // A known path with the wrong method is also a 404; only the message differs.
    if (!route)
      SendError(res, 404, api::kNotFound, pathKnown ? "Method not allowed." : "Not found.");
    if (route) route->run(call);
  } catch (const api::HttpError& e) {
    // Handlers refuse by throwing: the status, code and message given to Fail or BadRequest arrive
    // here.
    SendError(res, e.status, e.code, e.message);
  } catch (const DbError& e) {
    // The client gets a general message, the details go to the log. For a unique-key clash even
    // the log gets a fixed text in place of e.what().
    LogError("database call failed",
             {{"path", route ? route->pattern : ""},
              {"kind", static_cast<int>(e.kind())},
              {"detail", e.kind() == DbError::Kind::Unique ? "unique key" : e.what()}});
    SendError(res, 500, api::kInternal, "Internal error, please try again.");
  } catch (const std::exception& e) {
    LogError("request failed", {{"path", route ? route->pattern : ""}, {"detail", e.what()}});
    SendError(res, 500, api::kInternal, "Internal error, please try again.");
  }
  // Taken before logging, so the log's own cost is not counted. The log rounds to microseconds:
  // 1.23456 ms is written as 1.235.
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  if (context.config.logRequests) {
    // The path only when it is valid text: the log is JSON.
    json fields = {{"method", req.method},
                   {"path", api::IsValidUtf8(req.path) ? req.path : "(not UTF-8)"},
                   {"status", res.status},
                   {"ms", std::round(ms * 1000) / 1000},
                   {"ip", ClientAddress(context, req)}};
    // Absent for requests refused before the caller was identified.
    if (!call.user.empty()) fields["uid"] = call.user;
    LogInfo("request", std::move(fields));
  }
  // Runs whether or not requests are logged, and receives the unrounded time.
  if (context.onRequest)
    context.onRequest({req.method, route ? route->pattern : "", res.status, ms});
  return res;
}

}  // namespace kxs
