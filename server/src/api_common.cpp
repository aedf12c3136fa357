/*
 * Gives the route handlers their checked inputs, their answers and their two ways in. The field
 * readers and both gates report trouble by throwing HttpError through Fail, so a caller goes on
 * only with values that passed. The server key gate and the session gate both read the
 * Authorization header, and both take a request from the address's limit before refusing a bad
 * credential. The session gate also shares caches in the context, which it asks before it turns to
 * the store.
 */
#include "api_common.h"

#include <charconv>
#include <chrono>
#include <ctime>

#include "crypto.h"
#include "platform/codec/utf8.h"

namespace kxs::api {

void Fail(int status, int code, std::string message) {
  throw HttpError{status, code, std::move(message)};
}

void BadRequest(std::string message) { Fail(400, kInvalidArgument, std::move(message)); }

void SendJson(HttpResponse& res, const json& body, int status) {
  res.status = status;
  // dump throws if a string in the body is not valid UTF-8.
  res.body = body.dump();
  res.contentType = "application/json";
}

json ErrorBody(int code, const std::string& message) {
  return {{"error", message}, {"code", code}, {"message", message}};
}

std::int64_t NowSec() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string Rfc3339(std::int64_t ms) {
  // Division drops the milliseconds: 1500 becomes 1970-01-01T00:00:01Z.
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

json ParseObject(const std::string& body) {
  // The JSON reader refuses text that is not UTF-8, so every string inside is well formed.
  json j = json::parse(body, nullptr, false);
  if (j.is_discarded()) BadRequest("The request body is not valid JSON (or not UTF-8).");
  if (!j.is_object()) BadRequest("The request body must be a JSON object.");
  return j;
}

std::optional<std::string> OptionalString(const json& j, const char* field, std::size_t maxBytes) {
  // A missing field and an explicit null both count as not given, while an empty string is a
  // value. The contains test must come first, because at throws for a key that is not there.
  if (!j.contains(field) || j.at(field).is_null()) return std::nullopt;
  if (!j.at(field).is_string()) BadRequest(std::string("Field ") + field + " must be a string.");
  std::string value = j.at(field).get<std::string>();
  // The limit counts bytes, not characters: an accented letter may take two.
  if (value.size() > maxBytes)
    BadRequest(std::string("Field ") + field + " is longer than " + std::to_string(maxBytes) +
               " bytes.");
  return value;
}

std::string RequiredName(const json& j, const char* field) {
  auto value = OptionalString(j, field, 128);
  if (!value || value->empty())
    BadRequest(std::string("Field ") + field + " must have 1 to 128 bytes.");
  return *value;
}

std::int64_t Int64Field(const json& j, const char* field, std::int64_t fallback) {
  if (!j.contains(field) || j.at(field).is_null()) return fallback;
  const json& v = j.at(field);
  // This must come before the integer test, which also accepts unsigned numbers:
  // 9223372036854775808 would otherwise be converted to a negative value.
  if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t{INT64_MAX})
    BadRequest(std::string("Field ") + field + " is out of range.");
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    std::int64_t out = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be one number: "12" passes, while "12x" stops early at the x and a value
    // beyond 64 bits sets ec.
    if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return out;
  }
  // Fractions such as 1.5, booleans, lists and objects end up here too. BadRequest never returns,
  // so no value is needed after it.
  BadRequest(std::string("Field ") + field + " must be a whole number.");
}

bool IsJsonObjectText(const std::string& text) {
  const json j = json::parse(text, nullptr, false);
  // Text such as [] or 3 parses but is no object, so it gives false. Nothing is thrown, which
  // leaves the error message to the caller.
  return !j.is_discarded() && j.is_object();
}

bool IsValidUtf8(std::string_view text) { return kx::codec::IsValidUtf8(text); }

void LimitAddress(Call& call) {
  if (!call.c.addresses.Allow(ClientAddress(call.c, call.req)))
    Fail(429, kResourceExhausted, "Too many requests.");
}

void RequireServerKey(Call& call) {
  const std::string header = call.req.Header("Authorization");
  static constexpr std::string_view kBasic = "Basic ";
  // The address is charged first, so a caller with no requests left gets 429 instead of this 401.
  // Neither path returns, which is why the code below may use decoded right after its test.
  const auto refuse = [&](const char* message) {
    LimitAddress(call);
    Fail(401, kUnauthenticated, message);
  };
  if (header.size() > 1024 || header.compare(0, kBasic.size(), kBasic) != 0)
    refuse("Server key required.");
  const auto decoded = Base64Decode(std::string_view(header).substr(kBasic.size()));
  if (!decoded) refuse("Server key invalid.");
  // The key stands where Basic credentials hold the user name: "abc:" gives "abc". Without a
  // colon, find returns npos and the whole text is taken.
  const std::string key = decoded->substr(0, decoded->find(':'));
  if (!ConstantTimeEquals(key, call.c.config.serverKey)) refuse("Server key invalid.");
}

TokenClaims RequireSession(Call& call) {
  const std::string header = call.req.Header("Authorization");
  static constexpr std::string_view kBearer = "Bearer ";
  if (header.compare(0, kBearer.size(), kBearer) != 0) {
    LimitAddress(call);
    Fail(401, kUnauthenticated, "Auth token required.");
  }
  auto claims = call.c.signer.Verify(TokenKind::Session,
                                     std::string_view(header).substr(kBearer.size()), NowSec());
  if (!claims) {
    LimitAddress(call);
    Fail(401, kUnauthenticated, "Auth token invalid.");
  }
  // Set before the player's limit is tested, so a call refused with 429 already carries its user
  // id.
  call.user = claims->userId;
  if (!call.c.players.Allow(claims->userId)) Fail(429, kResourceExhausted, "Too many requests.");
  // A session checked a moment ago is not looked up again; a logout on this server takes
  // effect at once, one on another server within revocation_cache_ms.
  // A chain closed on this server counts at once, even for a session checked a moment ago.
  if (call.c.closedChains.Get(claims->familyId)) {
    LimitAddress(call);
    Fail(401, kUnauthenticated, "Auth token invalid.");
  }
  // A hit skips both store lookups below.
  if (!call.c.checkedSessions.Get(claims->tokenId)) {
    // When both ids are the same, the separate family lookup is skipped, as SessionRefused is
    // given that id anyway.
    const bool familyRevoked =
        claims->familyId != claims->tokenId && call.c.store.IsRevoked(claims->familyId);
    // Logged out, or the player banned or deleted since the token was signed.
    if (familyRevoked || call.c.store.SessionRefused(claims->tokenId, claims->userId)) {
      LimitAddress(call);
      Fail(401, kUnauthenticated, "Auth token invalid.");
    }
    // Each refusal above throws, so only an accepted session is remembered; a refused one is
    // looked up again next time.
    call.c.checkedSessions.Put(claims->tokenId, "");
  }
  return *claims;
}

}  // namespace kxs::api
