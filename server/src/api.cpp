#include "api.h"

#include <charconv>
#include <chrono>
#include <ctime>

#include "access_log.h"
#include "crypto.h"

namespace kxs {
namespace {

using httplib::Request;
using httplib::Response;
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
  kUnauthenticated = 16
};

// Filled per request by the pre-routing handler and the handlers, read by the logger, which
// runs on the same worker thread once the answer is written.
thread_local std::chrono::steady_clock::time_point tRequestStart;
thread_local std::string tRequestUser;
thread_local std::string tRequestAddress;

struct HttpError {
  int status;
  int code;
  std::string message;
};

[[noreturn]] void Fail(int status, int code, std::string message) {
  throw HttpError{status, code, std::move(message)};
}
[[noreturn]] void BadRequest(std::string message) {
  Fail(400, kInvalidArgument, std::move(message));
}

void SendJson(Response& res, const json& body, int status = 200) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void SendError(Response& res, int status, int code, const std::string& message) {
  SendJson(res, {{"error", message}, {"code", code}, {"message", message}}, status);
}

std::int64_t NowSec() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string Rfc3339(std::int64_t ms) {
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

json ParseObject(const std::string& body) {
  json j = json::parse(body, nullptr, false);
  if (j.is_discarded()) BadRequest("The request body is not valid JSON.");
  if (!j.is_object()) BadRequest("The request body must be a JSON object.");
  return j;
}

std::optional<std::string> OptionalString(const json& j, const char* field, std::size_t maxBytes) {
  if (!j.contains(field) || j.at(field).is_null()) return std::nullopt;
  if (!j.at(field).is_string()) BadRequest(std::string("Field ") + field + " must be a string.");
  std::string value = j.at(field).get<std::string>();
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

// int64 fields come as JSON numbers or as decimal strings (that API's JSON form of int64).
std::int64_t Int64Field(const json& j, const char* field, std::int64_t fallback) {
  if (!j.contains(field) || j.at(field).is_null()) return fallback;
  const json& v = j.at(field);
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    std::int64_t out = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    if (ec == std::errc() && end == s.data() + s.size() && !s.empty()) return out;
  }
  BadRequest(std::string("Field ") + field + " must be a whole number.");
}

int PermissionField(const json& j, const char* field, int max) {
  const std::int64_t value = Int64Field(j, field, 1);
  if (value < 0 || value > max)
    BadRequest(std::string("Field ") + field + " must be 0 to " + std::to_string(max) + ".");
  return static_cast<int>(value);
}

bool IsJsonObjectText(const std::string& text) {
  const json j = json::parse(text, nullptr, false);
  return !j.is_discarded() && j.is_object();
}

// A printable name of no spaces or control characters.
bool IsGoodUsername(const std::string& name) {
  if (name.empty() || name.size() > 128) return false;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c <= 0x20 || c == 0x7f) return false;
  }
  return true;
}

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

json AccountJson(const Account& a) {
  return {{"user",
           {{"id", a.id},
            {"username", a.username},
            {"display_name", a.displayName},
            {"avatar_url", a.avatarUrl},
            {"lang_tag", a.langTag},
            {"location", a.location},
            {"timezone", a.timezone},
            {"metadata", a.metadata},
            {"online", false},
            {"edge_count", 0},
            {"create_time", Rfc3339(a.createMs)},
            {"update_time", Rfc3339(a.updateMs)}}},
          {"wallet", "{}"},
          {"create_time", Rfc3339(a.createMs)}};
}

json RecordJson(const LeaderboardRecord& r) {
  return {{"leaderboard_id", r.leaderboardId},
          {"owner_id", r.ownerId},
          {"username", r.username},
          {"score", std::to_string(r.score)},
          {"subscore", std::to_string(r.subscore)},
          {"num_score", r.numScore},
          {"max_num_score", 0},
          {"metadata", r.metadata},
          {"create_time", Rfc3339(r.createMs)},
          {"update_time", Rfc3339(r.updateMs)},
          {"rank", std::to_string(r.rank)}};
}

json PageJson(const RecordPage& page) {
  json records = json::array();
  for (const auto& r : page.records) records.push_back(RecordJson(r));
  json owners = json::array();
  for (const auto& r : page.ownerRecords) owners.push_back(RecordJson(r));
  json out = {{"records", records},
              {"owner_records", owners},
              {"rank_count", std::to_string(page.rankCount)}};
  if (page.nextCursor) out["next_cursor"] = *page.nextCursor;
  if (page.prevCursor) out["prev_cursor"] = *page.prevCursor;
  return out;
}

class Handlers {
 public:
  explicit Handlers(ApiContext& c) : c_(c) {}

  void RequireServerKey(const Request& req) {
    const std::string header = req.get_header_value("Authorization");
    static constexpr std::string_view kBasic = "Basic ";
    if (header.size() > 1024 || header.compare(0, kBasic.size(), kBasic) != 0)
      Fail(401, kUnauthenticated, "Server key required.");
    const auto decoded = Base64Decode(std::string_view(header).substr(kBasic.size()));
    if (!decoded) Fail(401, kUnauthenticated, "Server key invalid.");
    const std::string key = decoded->substr(0, decoded->find(':'));
    if (!ConstantTimeEquals(key, c_.config.serverKey))
      Fail(401, kUnauthenticated, "Server key invalid.");
  }

  TokenClaims RequireSession(const Request& req) {
    const std::string header = req.get_header_value("Authorization");
    static constexpr std::string_view kBearer = "Bearer ";
    if (header.compare(0, kBearer.size(), kBearer) != 0)
      Fail(401, kUnauthenticated, "Auth token required.");
    auto claims = c_.signer.Verify(TokenKind::Session,
                                   std::string_view(header).substr(kBearer.size()), NowSec());
    if (!claims) Fail(401, kUnauthenticated, "Auth token invalid.");
    tRequestUser = claims->userId;
    if (!c_.players.Allow(claims->userId)) Fail(429, kResourceExhausted, "Too many requests.");
    // A session checked a moment ago is not looked up again; a logout on this server takes
    // effect at once, one on another server within revocation_cache_ms.
    if (!c_.checkedSessions.Get(claims->tokenId)) {
      if (c_.store.SessionRefused(claims->tokenId, claims->userId))
        Fail(401, kUnauthenticated, "Auth token invalid.");
      c_.checkedSessions.Put(claims->tokenId, "");
    }
    return *claims;
  }

  json NewSession(const Account& a, const std::map<std::string, std::string>& vars, bool created) {
    TokenClaims claims;
    claims.tokenId = RandomUuid();
    claims.userId = a.id;
    claims.username = a.username;
    claims.vars = vars;
    claims.issuedAt = NowSec();
    claims.expiresAt = claims.issuedAt + c_.config.tokenExpirySec;
    const std::string token = c_.signer.Sign(TokenKind::Session, claims);
    claims.expiresAt = claims.issuedAt + c_.config.refreshTokenExpirySec;
    const std::string refresh = c_.signer.Sign(TokenKind::Refresh, claims);
    tRequestUser = a.id;
    return {{"created", created}, {"token", token}, {"refresh_token", refresh}};
  }

  void AuthenticateDevice(const Request& req, Response& res) {
    RequireServerKey(req);
    const json body = ParseObject(req.body);
    const auto id = OptionalString(body, "id", 1024);
    if (!id || id->size() < 10 || id->size() > 128)
      BadRequest("Device ID invalid, must be 10-128 bytes.");
    const auto vars = VarsField(body);
    bool create = true;
    if (req.has_param("create")) {
      const std::string value = req.get_param_value("create");
      if (value != "true" && value != "false")
        BadRequest("Parameter create must be true or false.");
      create = value == "true";
    }
    std::optional<std::string> username;
    if (req.has_param("username") && !req.get_param_value("username").empty()) {
      username = req.get_param_value("username");
      if (!IsGoodUsername(*username))
        BadRequest("Username invalid, no spaces or control characters allowed.");
    }
    // The device id is a credential: only its hash is kept.
    const auto login = c_.store.AuthenticateDevice(Sha256Hex("device:" + *id), create, username);
    if (login.status == StoreStatus::NotFound) Fail(404, kNotFound, "User account not found.");
    if (login.status == StoreStatus::UsernameTaken)
      Fail(409, kAlreadyExists, "Username is already in use.");
    if (c_.store.IsBanned(login.account.id)) Fail(403, kPermissionDenied, "User account banned.");
    SendJson(res, NewSession(login.account, vars, login.created));
  }

  void SessionRefresh(const Request& req, Response& res) {
    RequireServerKey(req);
    const json body = ParseObject(req.body);
    const auto token = OptionalString(body, "token", 4096);
    if (!token || token->empty()) BadRequest("Refresh token is required.");
    const auto claims = c_.signer.Verify(TokenKind::Refresh, *token, NowSec());
    if (!claims || c_.store.SessionRefused(claims->tokenId, claims->userId))
      Fail(401, kUnauthenticated, "Refresh token invalid or expired.");
    tRequestUser = claims->userId;
    if (!c_.players.Allow(claims->userId)) Fail(429, kResourceExhausted, "Too many requests.");
    const auto account = c_.store.GetAccount(claims->userId);
    if (!account) Fail(401, kUnauthenticated, "Refresh token invalid or expired.");
    auto vars = VarsField(body);
    if (vars.empty()) vars = claims->vars;
    SendJson(res, NewSession(*account, vars, false));
  }

  void SessionLogout(const Request& req, Response& res) {
    const TokenClaims session = RequireSession(req);
    const json body = ParseObject(req.body);
    c_.store.RevokeToken(session.tokenId, session.issuedAt + c_.config.refreshTokenExpirySec);
    c_.checkedSessions.Erase(session.tokenId);
    // Tokens named in the body are revoked too, but only the caller's own.
    for (const auto& [field, kind] :
         {std::pair{"token", TokenKind::Session}, std::pair{"refresh_token", TokenKind::Refresh}}) {
      const auto text = OptionalString(body, field, 4096);
      if (!text || text->empty()) continue;
      const auto claims = c_.signer.Verify(kind, *text, NowSec());
      if (claims && claims->userId == session.userId) {
        c_.store.RevokeToken(claims->tokenId, claims->expiresAt);
        c_.checkedSessions.Erase(claims->tokenId);
      }
    }
    SendJson(res, json::object());
  }

  void GetAccount(const Request& req, Response& res) {
    const TokenClaims session = RequireSession(req);
    const auto account = c_.store.GetAccount(session.userId);
    if (!account) Fail(404, kNotFound, "Account not found.");
    SendJson(res, AccountJson(*account));
  }

  void UpdateAccount(const Request& req, Response& res) {
    const TokenClaims session = RequireSession(req);
    const json body = ParseObject(req.body);
    AccountUpdate update;
    update.username = OptionalString(body, "username", 128);
    if (update.username && !IsGoodUsername(*update.username))
      BadRequest("Username invalid, no spaces or control characters allowed.");
    update.displayName = OptionalString(body, "display_name", 255);
    update.avatarUrl = OptionalString(body, "avatar_url", 512);
    update.langTag = OptionalString(body, "lang_tag", 18);
    update.location = OptionalString(body, "location", 255);
    update.timezone = OptionalString(body, "timezone", 255);
    const StoreStatus status = c_.store.UpdateAccount(session.userId, update);
    if (status == StoreStatus::NotFound) Fail(404, kNotFound, "Account not found.");
    if (status == StoreStatus::UsernameTaken)
      Fail(409, kAlreadyExists, "Username is already in use.");
    SendJson(res, json::object());
  }

  static const json& ListField(const json& body, const char* field) {
    if (!body.contains(field) || !body.at(field).is_array() || body.at(field).empty() ||
        body.at(field).size() > 100)
      BadRequest(std::string("Field ") + field + " must be a list of 1 to 100 entries.");
    for (const json& entry : body.at(field))
      if (!entry.is_object())
        BadRequest(std::string("Each entry of ") + field + " must be an object.");
    return body.at(field);
  }

  // The "object_ids" of a read (each naming its owner) or of a delete (each with an optional
  // version; the owner is always the caller).
  static std::vector<StorageId> ObjectIds(const json& body, bool read) {
    std::vector<StorageId> ids;
    for (const json& o : ListField(body, "object_ids")) {
      StorageId id;
      id.collection = RequiredName(o, "collection");
      id.key = RequiredName(o, "key");
      if (read) {
        // No owner named: objects of the game itself, kept under the nil id.
        id.userId = OptionalString(o, "user_id", 64).value_or("");
        if (id.userId.empty()) id.userId = "00000000-0000-0000-0000-000000000000";
        if (!IsUuid(id.userId)) BadRequest("Field user_id must be a user id.");
      } else {
        id.version = OptionalString(o, "version", 64);
      }
      ids.push_back(std::move(id));
    }
    return ids;
  }

  static void StorageStatus(StoreStatus status) {
    if (status == StoreStatus::VersionConflict)
      Fail(409, kAborted, "Storage write rejected - version check failed.");
    if (status == StoreStatus::PermissionDenied)
      Fail(403, kPermissionDenied, "Storage write rejected - permission denied.");
  }

  void WriteStorage(const Request& req, Response& res) {
    const TokenClaims session = RequireSession(req);
    const json body = ParseObject(req.body);
    std::vector<StorageWrite> writes;
    for (const json& o : ListField(body, "objects")) {
      StorageWrite w;
      w.collection = RequiredName(o, "collection");
      w.key = RequiredName(o, "key");
      const auto value = OptionalString(o, "value", c_.config.limits.maxBodyBytes);
      if (!value || !IsJsonObjectText(*value)) BadRequest("Value must be a JSON object.");
      w.value = *value;
      w.version = OptionalString(o, "version", 64);
      w.permissionRead = PermissionField(o, "permission_read", 2);
      w.permissionWrite = PermissionField(o, "permission_write", 1);
      writes.push_back(std::move(w));
    }
    std::vector<StorageAck> acks;
    StorageStatus(c_.store.WriteObjects(session.userId, writes, &acks));
    json out = json::array();
    for (const auto& a : acks)
      out.push_back({{"collection", a.collection},
                     {"key", a.key},
                     {"version", a.version},
                     {"user_id", a.userId}});
    SendJson(res, {{"acks", out}});
  }

  void ReadStorage(const Request& req, Response& res) {
    const TokenClaims session = RequireSession(req);
    const json body = ParseObject(req.body);
    const std::vector<StorageId> ids = ObjectIds(body, true);
    json out = json::array();
    for (const auto& o : c_.store.ReadObjects(session.userId, ids))
      out.push_back({{"collection", o.collection},
                     {"key", o.key},
                     {"user_id", o.userId},
                     {"value", o.value},
                     {"version", o.version},
                     {"permission_read", o.permissionRead},
                     {"permission_write", o.permissionWrite},
                     {"create_time", Rfc3339(o.createMs)},
                     {"update_time", Rfc3339(o.updateMs)}});
    SendJson(res, {{"objects", out}});
  }

  void DeleteStorage(const Request& req, Response& res) {
    const TokenClaims session = RequireSession(req);
    const json body = ParseObject(req.body);
    const std::vector<StorageId> ids = ObjectIds(body, false);
    StorageStatus(c_.store.DeleteObjects(session.userId, ids));
    SendJson(res, json::object());
  }

  const LeaderboardConfig& Board(const Request& req) {
    const LeaderboardConfig* board = c_.config.Leaderboard(req.matches[1].str());
    if (!board) Fail(404, kNotFound, "Leaderboard not found.");
    return *board;
  }

  static int Limit(const Request& req) {
    if (!req.has_param("limit")) return 10;
    const std::string text = req.get_param_value("limit");
    int limit = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), limit);
    if (ec != std::errc() || end != text.data() + text.size() || limit < 1 || limit > 100)
      BadRequest("Parameter limit must be 1 to 100.");
    return limit;
  }

  static ScoreOperator OperatorField(const json& body, ScoreOperator boardOp) {
    if (!body.contains("operator") || body.at("operator").is_null()) return boardOp;
    const json& v = body.at("operator");
    if (v.is_string()) {
      const std::string name = v.get<std::string>();
      if (name == "NO_OVERRIDE") return boardOp;
      if (name == "BEST") return ScoreOperator::Best;
      if (name == "SET") return ScoreOperator::Set;
      if (name == "INCREMENT") return ScoreOperator::Increment;
      if (name == "DECREMENT") return ScoreOperator::Decrement;
    } else if (v.is_number_integer()) {
      switch (v.get<int>()) {
        case 0: return boardOp;
        case 1: return ScoreOperator::Best;
        case 2: return ScoreOperator::Set;
        case 3: return ScoreOperator::Increment;
        case 4: return ScoreOperator::Decrement;
        default: break;
      }
    }
    BadRequest("Field operator must be NO_OVERRIDE, BEST, SET, INCREMENT or DECREMENT.");
  }

  void WriteRecord(const Request& req, Response& res) {
    const TokenClaims session = RequireSession(req);
    const LeaderboardConfig& board = Board(req);
    const json body = ParseObject(req.body);
    const std::int64_t score = Int64Field(body, "score", 0);
    const std::int64_t subscore = Int64Field(body, "subscore", 0);
    if (score < 0 || subscore < 0) BadRequest("Score and subscore must be zero or more.");
    std::string metadata = OptionalString(body, "metadata", 16384).value_or("{}");
    if (metadata.empty()) metadata = "{}";
    if (!IsJsonObjectText(metadata)) BadRequest("Metadata must be a JSON object.");
    const ScoreOperator op = OperatorField(body, board.op);
    LeaderboardRecord record;
    c_.store.WriteRecord(board, session.userId, session.username, score, subscore, metadata, op,
                         &record);
    SendJson(res, RecordJson(record));
  }

  void ListRecords(const Request& req, Response& res) {
    RequireSession(req);
    const LeaderboardConfig& board = Board(req);
    const int limit = Limit(req);
    std::optional<std::string> cursor;
    if (req.has_param("cursor")) cursor = req.get_param_value("cursor");
    if (cursor && cursor->size() > 512) BadRequest("Cursor invalid.");
    std::vector<std::string> owners;
    const std::size_t ownerCount = req.get_param_value_count("owner_ids");
    if (ownerCount > 100) BadRequest("At most 100 owner_ids.");
    for (std::size_t i = 0; i < ownerCount; ++i) {
      std::string owner = req.get_param_value("owner_ids", i);
      if (!IsUuid(owner)) BadRequest("Each of owner_ids must be a user id.");
      owners.push_back(std::move(owner));
    }
    // The first page is what every player reads; it may be served a moment old.
    const bool firstPage = (!cursor || cursor->empty()) && owners.empty();
    const std::string cacheKey = board.id + "/" + std::to_string(limit);
    if (firstPage) {
      if (auto body = c_.firstPages.Get(cacheKey)) {
        res.set_content(*body, "application/json");
        return;
      }
    }
    RecordPage page;
    if (c_.store.ListRecords(board, limit, cursor, owners, &page) == StoreStatus::BadCursor)
      BadRequest("Cursor invalid.");
    const std::string body = PageJson(page).dump();
    if (firstPage) c_.firstPages.Put(cacheKey, body);
    res.set_content(body, "application/json");
  }

  void RecordsAroundOwner(const Request& req, Response& res) {
    RequireSession(req);
    const LeaderboardConfig& board = Board(req);
    const std::string owner = req.matches[2].str();
    if (!IsUuid(owner)) BadRequest("Owner must be a user id.");
    RecordPage page;
    c_.store.RecordsAroundOwner(board, owner, Limit(req), &page);
    SendJson(res, PageJson(page));
  }

 private:
  ApiContext& c_;
};

using Member = void (Handlers::*)(const Request&, Response&);

httplib::Server::Handler Wrap(std::shared_ptr<Handlers> handlers, Member member) {
  return [handlers, member](const Request& req, Response& res) {
    try {
      ((*handlers).*member)(req, res);
    } catch (const HttpError& e) {
      SendError(res, e.status, e.code, e.message);
    } catch (const DbError& e) {
      LogError("database call failed",
               {{"path", req.path},
                {"kind", static_cast<int>(e.kind())},
                {"detail", e.kind() == DbError::Kind::Unique ? "unique key" : e.what()}});
      SendError(res, 500, kInternal, "Internal error, please try again.");
    } catch (const std::exception& e) {
      LogError("request failed", {{"path", req.path}, {"detail", e.what()}});
      SendError(res, 500, kInternal, "Internal error, please try again.");
    }
  };
}

bool BeforeLogin(const std::string& path) {
  return path.rfind("/v2/account/authenticate/", 0) == 0 || path == "/v2/account/session/refresh";
}

}  // namespace

ApiContext::ApiContext(ServerConfig c, GameStore& s)
    : config(std::move(c)),
      store(s),
      proxies(config.trustedProxies),
      signer(config.tokenSecret),
      players(config.limits.playerRatePerSec, config.limits.playerBurst),
      addresses(config.limits.addressRatePerSec, config.limits.addressBurst),
      firstPages(config.leaderboardCacheMs),
      checkedSessions(config.revocationCacheMs) {}

void InstallRoutes(httplib::Server& server, ApiContext& context) {
  auto h = std::make_shared<Handlers>(context);
  server.set_payload_max_length(context.config.limits.maxBodyBytes);
  server.set_pre_routing_handler([&context](const Request& req, Response& res) {
    tRequestStart = std::chrono::steady_clock::now();
    tRequestUser.clear();
    tRequestAddress =
        ClientAddress(req.remote_addr, req.get_header_value("X-Forwarded-For"), context.proxies);
    if (context.onRequestStart) context.onRequestStart();
    if (BeforeLogin(req.path) && !context.addresses.Allow(tRequestAddress)) {
      SendError(res, 429, kResourceExhausted, "Too many requests.");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  server.Get("/healthcheck", [](const Request&, Response& res) { SendJson(res, json::object()); });
  server.Post("/v2/account/authenticate/device", Wrap(h, &Handlers::AuthenticateDevice));
  server.Post("/v2/account/session/refresh", Wrap(h, &Handlers::SessionRefresh));
  server.Post("/v2/session/logout", Wrap(h, &Handlers::SessionLogout));
  server.Get("/v2/account", Wrap(h, &Handlers::GetAccount));
  server.Put("/v2/account", Wrap(h, &Handlers::UpdateAccount));
  server.Put("/v2/storage", Wrap(h, &Handlers::WriteStorage));
  server.Post("/v2/storage", Wrap(h, &Handlers::ReadStorage));
  server.Put("/v2/storage/delete", Wrap(h, &Handlers::DeleteStorage));
  server.Post(R"(/v2/leaderboard/([^/]+))", Wrap(h, &Handlers::WriteRecord));
  server.Get(R"(/v2/leaderboard/([^/]+))", Wrap(h, &Handlers::ListRecords));
  server.Get(R"(/v2/leaderboard/([^/]+)/owner/([^/]+))", Wrap(h, &Handlers::RecordsAroundOwner));
  // Answers without a body (no route, a body over the limit) get that API's error shape.
  server.set_error_handler(httplib::Server::HandlerWithResponse([](const Request&, Response& res) {
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    if (res.status == 404)
      SendError(res, 404, kNotFound, "Not found.");
    else if (res.status == 413)
      SendError(res, 413, kInvalidArgument, "Request body too large.");
    else if (res.status == 400)
      SendError(res, 400, kInvalidArgument, "Bad request.");
    else
      SendError(res, res.status, kInternal, "Request failed.");
    return httplib::Server::HandlerResponse::Handled;
  }));
  server.set_logger([&context](const Request& req, const Response& res) {
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tRequestStart)
            .count();
    if (context.onRequestEnd) context.onRequestEnd(req.method, req.path, res.status, ms / 1000);
    if (!context.config.logRequests) return;
    json fields = {{"method", req.method},
                   {"path", req.path},
                   {"status", res.status},
                   {"ms", std::round(ms * 1000) / 1000},
                   {"ip", tRequestAddress}};
    if (!tRequestUser.empty()) fields["uid"] = tRequestUser;
    LogInfo("request", std::move(fields));
  });
}

}  // namespace kxs
