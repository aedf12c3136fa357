// Accounts and sessions: the silent device login, refreshing and ending a session, the
// caller's own account.
#include "account_rows.h"
#include "api_common.h"
#include "crypto.h"
#include "platform/codec/display_name.h"

namespace kxs::api {
namespace {

// A printable name of no spaces or control characters.
bool IsGoodUsername(const std::string& name) {
  // The limit counts bytes, not characters.
  if (name.empty() || name.size() > 128 || !IsValidUtf8(name)) return false;
  for (const char ch : name) {
    // Where char is signed, bytes from 0x80 up would be negative and fail the test below; as
    // unsigned, the 0xC3 0xA9 of "é" passes.
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

// A missing or null field gives an empty map, which SessionRefresh takes to mean "keep the old
// vars".
std::map<std::string, std::string> VarsField(const json& j) {
  std::map<std::string, std::string> vars;
  if (!j.contains("vars") || j.at("vars").is_null()) return vars;
  const json& v = j.at("vars");
  if (!v.is_object() || v.size() > 16)
    BadRequest("Field vars must be an object of at most 16 strings.");
  for (const auto& [key, value] : v.items()) {
    if (!value.is_string() || key.size() > 128 || value.get<std::string>().size() > 256)
      BadRequest("Field vars must hold strings (keys up to 128 bytes, values up to 256).");
    vars[key] = value.get<std::string>();
  }
  return vars;
}

// online, edge_count and wallet are constants that complete the answer's shape; no stored value
// stands behind them.
json AccountJson(const Account& a) {
  json user = AccountProfileJson(a);
  user["online"] = false;
  user["edge_count"] = 0;
  user["create_time"] = Rfc3339(a.createMs);
  user["update_time"] = Rfc3339(a.updateMs);
  return {{"user", std::move(user)}, {"wallet", "{}"}, {"create_time", Rfc3339(a.createMs)}};
}

// A fresh session and refresh token; `family` is the chain of refreshes it continues ("" for a
// new login, which starts its own).
json NewSession(Call& call, const Account& a, const std::map<std::string, std::string>& vars,
                bool created, const std::string& family) {
  // Both tokens are signed from the same claims and differ in kind and expiry, so they share one
  // tokenId and revoking that id concerns the pair. A login with id A has family A; refreshing it
  // gives id B, family A, then id C, family A.
  TokenClaims claims;
  claims.tokenId = RandomUuid();
  claims.familyId = family.empty() ? claims.tokenId : family;
  claims.userId = a.id;
  claims.username = a.username;
  claims.vars = vars;
  claims.issuedAt = NowSec();
  claims.expiresAt = claims.issuedAt + call.c.config.tokenExpirySec;
  const std::string token = call.c.signer.Sign(TokenKind::Session, claims);
  claims.expiresAt = claims.issuedAt + call.c.config.refreshTokenExpirySec;
  const std::string refresh = call.c.signer.Sign(TokenKind::Refresh, claims);
  // Puts the player's id in the request log, as a login has no session to take it from.
  call.user = a.id;
  return {{"created", created}, {"token", token}, {"refresh_token", refresh}};
}

void AuthenticateDevice(Call& call) {
  LimitAddress(call);
  RequireServerKey(call);
  const json body = ParseObject(call.req.body);
  const auto id = OptionalString(body, "id", 1024);
  if (!id || id->size() < 10 || id->size() > 128)
    BadRequest("Device ID invalid, must be 10-128 bytes.");
  const auto vars = VarsField(body);
  // Without the parameter an unknown device gets an account; only the exact words true and false
  // are accepted.
  bool create = true;
  if (call.req.HasParam("create")) {
    const std::string value = call.req.Param("create");
    if (value != "true" && value != "false") BadRequest("Parameter create must be true or false.");
    create = value == "true";
  }
  // An empty username parameter counts as not sent.
  std::optional<std::string> username;
  if (call.req.HasParam("username") && !call.req.Param("username").empty()) {
    username = call.req.Param("username");
    if (!IsGoodUsername(*username))
      BadRequest("Username invalid, no spaces or control characters allowed.");
  }
  // New accounts per address are limited; an existing device still logs in when none is left.
  const std::string address = ClientAddress(call.c, call.req);
  // Only asks whether an account may still be created; the allowance is used further down, once
  // one really was. A login to an existing account therefore costs nothing.
  const bool mayCreate = create && call.c.newAccounts.HasToken(address);
  // The device id is a credential: only its hash is kept.
  const auto login =
      call.c.store.AuthenticateDevice(Sha256Hex("device:" + *id), mayCreate, username);
  // NotFound despite create=true means mayCreate was false, so the address had used up its
  // allowance: 429. With create=false the device is simply unknown: 404.
  if (login.status == StoreStatus::NotFound) {
    if (create) Fail(429, kResourceExhausted, "Too many new accounts from this address.");
    Fail(404, kNotFound, "User account not found.");
  }
  if (login.status == StoreStatus::UsernameTaken)
    Fail(409, kAlreadyExists, "Username is already in use.");
  // Checked before NewSession, so a banned player is handed no tokens.
  if (call.c.store.IsBanned(login.account.id)) Fail(403, kPermissionDenied, "User account banned.");
  if (login.created) call.c.newAccounts.Allow(address);
  SendJson(call.res, NewSession(call, login.account, vars, login.created, ""));
}

// A refresh token is good once: using it revokes it and hands out the next one of its chain.
// The same token coming again means it was copied, so the whole chain is revoked.
void SessionRefresh(Call& call) {
  LimitAddress(call);
  RequireServerKey(call);
  const json body = ParseObject(call.req.body);
  const auto token = OptionalString(body, "token", 4096);
  if (!token || token->empty()) BadRequest("Refresh token is required.");
  const auto claims = call.c.signer.Verify(TokenKind::Refresh, *token, NowSec());
  // Fail throws, so nothing after a refuse() runs; the uses of *claims and *account below depend
  // on that. These cases share one message, which does not tell the caller which check failed.
  const auto refuse = [&] { Fail(401, kUnauthenticated, "Refresh token invalid or expired."); };
  if (!claims) refuse();
  call.user = claims->userId;
  if (!call.c.players.Allow(claims->userId)) Fail(429, kResourceExhausted, "Too many requests.");
  GameStore& store = call.c.store;
  // The first token of a chain has familyId equal to tokenId, so the separate family lookup is
  // needed only for later ones.
  if (store.SessionRefused(claims->tokenId, claims->userId) ||
      (claims->familyId != claims->tokenId && store.IsRevoked(claims->familyId)))
    refuse();
  // Must stay a single store call that succeeds once per token: a separate check and mark would
  // let two simultaneous refreshes both continue the chain. The "used:" prefix keeps this key
  // apart from the bare tokenId, which the session token issued alongside also carries and which a
  // refresh should not revoke.
  if (!store.ClaimToken("used:" + claims->tokenId, claims->expiresAt)) {
    // Lasts a full refresh lifetime from now, because the newest token of the chain may have been
    // issued a moment ago.
    store.RevokeToken(claims->familyId, NowSec() + call.c.config.refreshTokenExpirySec);
    call.c.closedChains.Put(claims->familyId, "");
    Fail(401, kUnauthenticated, "Refresh token already used; the session was closed.");
  }
  // The account is read again, so the new tokens carry the present username, and a deleted player
  // is refused.
  const auto account = store.GetAccount(claims->userId);
  if (!account) refuse();
  auto vars = VarsField(body);
  // Vars sent with the refresh replace the old set as a whole; they are not merged.
  if (vars.empty()) vars = claims->vars;
  SendJson(call.res, NewSession(call, *account, vars, false, claims->familyId));
}

void SessionLogout(Call& call) {
  const TokenClaims session = RequireSession(call);
  const json body = ParseObject(call.req.body);
  // Kept for the refresh token's lifetime, counted from issue, because the refresh token issued
  // with this session has the same id and outlives it.
  call.c.store.RevokeToken(session.tokenId, session.issuedAt + call.c.config.refreshTokenExpirySec);
  // Drops the cached finding that this session is not logged out, which would otherwise let it
  // through until the entry expired.
  call.c.checkedSessions.Erase(session.tokenId);
  // Tokens named in the body are revoked too, but only the caller's own.
  for (const auto& [field, kind] :
       {std::pair{"token", TokenKind::Session}, std::pair{"refresh_token", TokenKind::Refresh}}) {
    const auto text = OptionalString(body, field, 4096);
    if (!text || text->empty()) continue;
    // A token that is expired, forged or another player's is passed over silently; the logout
    // still succeeds.
    const auto claims = call.c.signer.Verify(kind, *text, NowSec());
    if (claims && claims->userId == session.userId) {
      call.c.store.RevokeToken(claims->tokenId, claims->expiresAt);
      call.c.checkedSessions.Erase(claims->tokenId);
    }
  }
  SendJson(call.res, json::object());
}

void GetAccount(Call& call) {
  const TokenClaims session = RequireSession(call);
  const auto account = call.c.store.GetAccount(session.userId);
  // A valid session can outlast its account, so this is checked even after RequireSession.
  if (!account) Fail(404, kNotFound, "Account not found.");
  SendJson(call.res, AccountJson(*account));
}

void UpdateAccount(Call& call) {
  const TokenClaims session = RequireSession(call);
  const json body = ParseObject(call.req.body);
  // Fields absent from the body stay unset in `update`, apart from those given a value.
  AccountUpdate update;
  update.username = OptionalString(body, "username", 128);
  if (update.username && !IsGoodUsername(*update.username))
    BadRequest("Username invalid, no spaces or control characters allowed.");
  // The name other players see on the boards: the game's rule, trimmed as stored.
  if (auto name = OptionalString(body, "display_name", 255)) {
    // check.name is stored, not the text that was sent, so what was validated is what gets saved.
    const kx::codec::DisplayNameCheck check = kx::codec::CheckDisplayName(*name);
    if (!check.Ok()) BadRequest("Display name invalid: " + check.problem);
    update.displayName = check.name;
  }
  update.avatarUrl = OptionalString(body, "avatar_url", 512);
  update.langTag = OptionalString(body, "lang_tag", 18);
  update.location = OptionalString(body, "location", 255);
  update.timezone = OptionalString(body, "timezone", 255);
  // Whether the username is free is learned from the store's status, not from a lookup beforehand,
  // which another request could make stale.
  const StoreStatus status = call.c.store.UpdateAccount(session.userId, update);
  if (status == StoreStatus::NotFound) Fail(404, kNotFound, "Account not found.");
  if (status == StoreStatus::UsernameTaken)
    Fail(409, kAlreadyExists, "Username is already in use.");
  SendJson(call.res, json::object());
}

}  // namespace

// Answer picks between the two /v2/account entries by method.
std::vector<Route> AccountRoutes() {
  return {{"POST", "/v2/account/authenticate/device", AuthenticateDevice},
          {"POST", "/v2/account/session/refresh", SessionRefresh},
          {"POST", "/v2/session/logout", SessionLogout},
          {"GET", "/v2/account", GetAccount},
          {"PUT", "/v2/account", UpdateAccount}};
}

}  // namespace kxs::api
