/*
 * Gives each test its own folder, database and in-process server, and the HTTP calls to drive it.
 * SetUp chooses the back end and fills dbUrl_; StartServer then writes server.json and starts the
 * app, whose real port lands in port_. Call connects to that port, and Login and WriteScore are
 * built on Call, so a server must be running before any of them. TearDown stops the server before
 * it removes the folder.
 */
#include "server_fixture.h"

#include <cstdlib>
#include <fstream>

#include "access_log.h"
#include "pg_cluster.h"

namespace kxs::test {

void ServerTest::SetUp() {
  SetLogEnabled(std::getenv("KESTRIX_SERVER_TEST_LOG") != nullptr);
  const char* backend = std::getenv("KESTRIX_SERVER_TEST_BACKEND");
  const std::string name = backend ? backend : "sqlite";
  char pattern[] = "/tmp/kestrix-server-test-XXXXXX";
  ASSERT_NE(::mkdtemp(pattern), nullptr);
  dir_ = pattern;
  // Any other value, not just "sqlite", ends up with a SQLite file in the test's folder.
  if (name == "postgresql") {
    PgCluster& cluster = SharedCluster();
    if (cluster.Running()) dbUrl_ = cluster.NewDatabase();
    if (dbUrl_.empty()) GTEST_SKIP() << "PostgreSQL back end not tested: " << cluster.Problem();
  } else {
    dbUrl_ = "sqlite:" + (dir_ / "kestrix.db").string();
  }
}

void ServerTest::TearDown() {
  StopServer();
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

void ServerTest::StartServer(const nlohmann::json& overrides) {
  // High limits and a cache time of 0 keep throttling and old pages out of tests that are not
  // about them.
  config_ = {{"version", 1},
             {"server_key", kServerKey},
             {"token_secret", "0123456789abcdef0123456789abcdef-test-secret"},
             {"leaderboards",
              nlohmann::json::array(
                  {{{"id", "player_cash"}, {"sort_order", "desc"}, {"operator", "best"}}})},
             {"limits",
              {{"player_rate_per_sec", 1000},
               {"player_burst", 1000},
               {"address_rate_per_sec", 1000},
               {"address_burst", 1000},
               {"new_accounts_per_address_per_hour", 100000},
               {"max_body_bytes", 65536}}},
             {"workers", 8},
             {"db_pool", 4},
             {"log_requests", false},
             {"leaderboard_cache_ms", 0}};
  // A merge patch joins objects key by key, so overriding address_burst alone keeps the other
  // limits. Arrays are replaced whole, and a null removes its key.
  config_.merge_patch(overrides);
  std::ofstream(dir_ / "server.json") << config_.dump(2);
  RestartServer();
}

// Does nothing when no server runs, so TearDown and RestartServer may call it at any time.
void ServerTest::StopServer() {
  if (app_) app_->Stop();
  app_.reset();
}

// Folder, database and server.json stay as they are, so data written before the restart is still
// there afterwards.
void ServerTest::RestartServer() {
  StopServer();
  app_ = std::make_unique<ServerApp>();
  std::string error;
  ASSERT_TRUE(app_->Start(OwnServerOptions(), &error)) << error;
  // The options ask for port 0, so the real port is known only after Start.
  port_ = app_->Port();
  app_->ServeInBackground();
}

ServerOptions ServerTest::OwnServerOptions(const std::filesystem::path& dataDir) const {
  ServerOptions options;
  options.host = "127.0.0.1";
  options.port = 0;
  // An empty dataDir means the test's own folder, where StartServer puts server.json.
  options.dataDir = dataDir.empty() ? dir_ : dataDir;
  options.dbUrl = dbUrl_;
  return options;
}

nlohmann::json ServerTest::MinimalConfig() {
  return {{"server_key", kServerKey}, {"token_secret", std::string(40, 's')}};
}

// Replaces only the file: config_ and a running server keep their values.
void ServerTest::WriteServerJson(const nlohmann::json& config) const {
  std::ofstream(dir_ / "server.json") << config.dump();
}

Reply ServerTest::Call(const std::string& method, const std::string& path, const std::string& body,
                       const std::string& token, bool basicKey, const std::string& key) {
  // Each call makes its own client, so no connection is carried over from an earlier call or an
  // earlier server.
  httplib::Client client("127.0.0.1", port_);
  client.set_read_timeout(10, 0);
  client.set_tcp_nodelay(true);
  httplib::Headers headers;
  if (basicKey) client.set_basic_auth(key.c_str(), "");
  if (!token.empty()) client.set_bearer_token_auth(token.c_str());
  // Any method other than GET, POST and PUT is sent as DELETE, without a body.
  httplib::Result r =
      method == "GET"    ? client.Get(path.c_str(), headers)
      : method == "POST" ? client.Post(path.c_str(), headers, body, "application/json")
      : method == "PUT"  ? client.Put(path.c_str(), headers, body, "application/json")
                         : client.Delete(path.c_str(), headers);
  Reply reply;
  if (!r) {
    ADD_FAILURE() << method << " " << path << ": no answer";
    return reply;
  }
  reply.status = r->status;
  // With exceptions off, a body that is not JSON becomes a discarded value, so a test can still
  // check the status.
  reply.body = nlohmann::json::parse(r->body, nullptr, false);
  return reply;
}

Session ServerTest::Login(const std::string& deviceId, const std::string& username) {
  std::string path = "/v2/account/authenticate/device?create=true";
  if (!username.empty()) path += "&username=" + username;
  const Reply r = Call("POST", path, nlohmann::json{{"id", deviceId}}.dump(), "", true);
  Session s;
  EXPECT_EQ(r.status, 200) << r.body.dump();
  // The failure is already recorded; returning here avoids an exception from at() on an error
  // body.
  if (r.status != 200) return s;
  s.token = r.body.at("token");
  s.refresh = r.body.at("refresh_token");
  s.created = r.body.at("created");
  // The user id is read from the account, which costs one request of the player's rate limit.
  // Tests with a small burst must count it.
  const Reply account = Call("GET", "/v2/account", "", s.token);
  s.userId = account.body.at("user").at("id");
  return s;
}

Reply ServerTest::WriteScore(const Session& s, std::int64_t score, std::int64_t subscore) {
  // The score travels as a decimal string, the subscore as a JSON number.
  return CallJson("POST", "/v2/leaderboard/player_cash",
                  {{"score", std::to_string(score)}, {"subscore", subscore}}, s.token);
}

}  // namespace kxs::test
