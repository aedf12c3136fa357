// What the API's routes share: one call's request and answer, the error shape, the readers
// of the body's fields and the two ways in (the server key before a login, a session after).
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api.h"

namespace kxs::api {

using nlohmann::json;

// The status codes of that API's error bodies (gRPC's numbering).
enum Code {
  kInvalidArgument = 3,
  kNotFound = 5,
  kAlreadyExists = 6,
  kPermissionDenied = 7,
  kResourceExhausted = 8,
  kAborted = 10,
  kInternal = 13,
  kUnavailable = 14,
  kUnauthenticated = 16
};

struct HttpError {
  int status;
  int code;
  std::string message;
};

[[noreturn]] void Fail(int status, int code, std::string message);
[[noreturn]] void BadRequest(std::string message);

// One request on its way through a route.
struct Call {
  ApiContext& c;
  const HttpRequest& req;
  HttpResponse& res;
  std::vector<std::string> params;  // the path's {…} segments, in order
  std::string user;                 // the player, once known (for the log)
};

using RouteFunction = void (*)(Call&);
struct Route {
  const char* method;
  const char* pattern;  // segments in braces match any one segment
  RouteFunction run;
};

std::vector<Route> AccountRoutes();
std::vector<Route> StorageRoutes();
std::vector<Route> LeaderboardRoutes();

void SendJson(HttpResponse& res, const json& body, int status = 200);
json ErrorBody(int code, const std::string& message);
std::int64_t NowSec();
std::string Rfc3339(std::int64_t ms);

json ParseObject(const std::string& body);
std::optional<std::string> OptionalString(const json& j, const char* field, std::size_t maxBytes);
std::string RequiredName(const json& j, const char* field);
// int64 fields come as JSON numbers or as decimal strings (that API's JSON form of int64).
std::int64_t Int64Field(const json& j, const char* field, std::int64_t fallback);
bool IsJsonObjectText(const std::string& text);
bool IsValidUtf8(std::string_view text);

// The server key of a login or refresh (HTTP Basic); a bad one counts against the address.
void RequireServerKey(Call& call);
// The caller's verified, not logged-out session; a bad one counts against the address.
TokenClaims RequireSession(Call& call);
// Takes one of the address's requests (429 when none is left).
void LimitAddress(Call& call);

}  // namespace kxs::api
