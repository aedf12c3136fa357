// What an operator relies on: the metrics page, readiness through a database restart, bans,
// the client address behind a proxy, and a reload while serving.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "client_address.h"
#include "game_store.h"
#include "pg_cluster.h"
#include "server_fixture.h"

namespace kxs::test {
namespace {

using nlohmann::json;

// The page as Prometheus text: every sample line "name{labels} value", by its full series name.
// Fails the test on a line that is neither a sample, a comment nor empty.
std::map<std::string, double> ParsePrometheus(const std::string& page) {
  // Group 1 is the whole series name with its labels and group 5 the value; the groups between
  // only serve repetition. Being static, the expression is compiled once.
  static const std::regex sample(
      R"(^([a-zA-Z_:][a-zA-Z0-9_:]*(\{([a-zA-Z_][a-zA-Z0-9_]*="([^"\\]|\\.)*",?)*\})?) ([-+0-9.eE]+|NaN|[+-]Inf)$)");
  std::map<std::string, double> series;
  std::istringstream in(page);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::smatch m;
    if (!std::regex_match(line, m, sample)) {
      ADD_FAILURE() << "not Prometheus text: " << line;
      // Goes on after a bad line so that one run reports all of them.
      continue;
    }
    // std::stod also reads NaN and the signed Inf forms the expression lets through. A series that
    // appears twice keeps its last value.
    series[m[1]] = std::stod(m[5]);
  }
  return series;
}

// Starts no server in SetUp, since each test needs its own config.
class OperationsTest : public ServerTest {
 protected:
  bool Postgres() const { return dbUrl_.rfind("postgres", 0) == 0; }
  // Takes the port as an argument because the metrics may have a listener of their own. A status
  // of 0 means no answer came.
  std::string Page(int port, int* status = nullptr) {
    httplib::Client client("127.0.0.1", port);
    const auto r = client.Get("/metrics");
    if (status) *status = r ? r->status : 0;
    return r ? r->body : "";
  }
  // Unlike Call, this neither fails the test when no answer comes (it returns 0) nor parses the
  // body, so it suits a server that may be unwell.
  int Status(const std::string& path, const httplib::Headers& headers = {}) {
    httplib::Client client("127.0.0.1", port_);
    const auto r = client.Get(path.c_str(), headers);
    return r ? r->status : 0;
  }
};

TEST_F(OperationsTest, TheMetricsPageParsesAndCountsRequests) {
  StartServer();
  // Must match the page letter for letter, label order included, since ParsePrometheus uses the
  // full text as the key.
  const std::string health =
      R"(kestrix_http_requests_total{method="GET",route="/healthcheck",status="200"})";
  const auto before = ParsePrometheus(Page(port_));
  // The counter may not be on the page before the first such request, so a missing one counts as
  // 0. Only the difference is compared below.
  const double seen = before.count(health) ? before.at(health) : 0;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Status("/healthcheck"), 200);
  const Session s = Login("metrics-device-0001");
  WriteScore(s, 42);
  const auto after = ParsePrometheus(Page(port_));
  ASSERT_TRUE(after.count(health)) << "no request counter for /healthcheck";
  EXPECT_EQ(after.at(health) - seen, 3);
  // at() throws when the series is missing, which fails the test as well.
  EXPECT_GE(after.at("kestrix_sessions_issued_total"), 1);
  EXPECT_GE(
      after.at(R"(kestrix_http_request_duration_seconds_count{route="/v2/leaderboard/{id}"})"), 1)
      << "the score post is counted under its route, not its path";
  EXPECT_GE(after.at("kestrix_score_batch_posts_count"), 1);
  EXPECT_EQ(after.at("kestrix_http_requests_in_flight"), 1) << "only the page's own request";
  bool version = false;
  // The version label differs between builds, so the name is matched by its beginning and only the
  // value 1 is fixed.
  for (const auto& [name, value] : after)
    version = version || (name.rfind("kestrix_build_info{version=\"", 0) == 0 && value == 1);
  EXPECT_TRUE(version);
}

TEST_F(OperationsTest, MetricsCanListenApart) {
  // Port 0 lets the system choose, so the real port has to be asked from MetricsPort.
  StartServer({{"metrics_listen", "127.0.0.1:0"}});
  ASSERT_GT(app_->MetricsPort(), 0);
  int status = 0;
  Page(port_, &status);
  EXPECT_EQ(status, 404) << "the API's port no longer shows the metrics";
  const auto series = ParsePrometheus(Page(app_->MetricsPort(), &status));
  EXPECT_EQ(status, 200);
  EXPECT_TRUE(series.count("kestrix_http_requests_in_flight"));
}

TEST_F(OperationsTest, ReadinessFollowsTheDatabaseAndTheFirstWriteAfterARestartSucceeds) {
  if (!Postgres()) GTEST_SKIP() << "the embedded database cannot be stopped apart from the server";
  PgCluster& cluster = SharedCluster();
  StartServer({{"revocation_cache_ms", 0}});
  const Session s = Login("ready-device-00001");
  EXPECT_EQ(Status("/readyz"), 200);
  {
    // Transactions at once fill the pool with idle connections, which the restart will break.
    std::vector<std::unique_ptr<SqlTransaction>> open;
    // Holding all transactions open at once forces one connection for each, and four matches the
    // fixture's db_pool. Begun one after another, they could share a single connection.
    for (int i = 0; i < 4; ++i) open.push_back(app_->Store().db().Begin(false));
  }
  // Stop returns false for a server named by KESTRIX_TEST_PG_URL, which this process must not shut
  // down.
  ASSERT_TRUE(cluster.Stop()) << "this test needs a cluster of its own";
  EXPECT_EQ(Status("/readyz"), 503);
  EXPECT_EQ(Status("/healthcheck"), 200) << "liveness does not depend on the database";
  // The cluster returns on its old port, so the URL the running server holds stays valid.
  ASSERT_TRUE(cluster.Start());
  // No call between the restart and the writes: each of them may meet a broken connection
  // first, and none may cost a 500.
  const json write = {
      {"objects", {{{"collection", "user_data"}, {"key", "player_data"}, {"value", "{}"}}}}};
  EXPECT_EQ(CallJson("PUT", "/v2/storage", write, s.token).status, 200);
  EXPECT_EQ(WriteScore(s, 7).status, 200);
  EXPECT_EQ(Call("GET", "/v2/account", "", s.token).status, 200);
  // Readiness must return by itself; the server was not restarted.
  EXPECT_EQ(Status("/readyz"), 200);
}

TEST_F(OperationsTest, ABannedPlayersTokensAndLoginsAreRefusedAndItsRecordLeavesTheBoard) {
  // The checks straight after the ban expect a refusal without any wait, so the cache time is set
  // to 0.
  StartServer({{"revocation_cache_ms", 0}});
  const Session banned = Login("banned-device-0001");
  const Session other = Login("other-device-00001");
  WriteScore(banned, 900);
  // The player to be banned holds 900, so 100 starts at rank 2. After the ban the same score must
  // be rank 1, which shows that the banned record leaves the rank count as well as the list.
  EXPECT_EQ(WriteScore(other, 100).body["rank"], "2");
  ASSERT_EQ(app_->Store().BanPlayer(banned.userId), StoreStatus::Ok);
  EXPECT_EQ(Call("GET", "/v2/account", "", banned.token).status, 401);
  EXPECT_EQ(WriteScore(banned, 1000).status, 401);
  EXPECT_EQ(CallJson("POST", "/v2/account/session/refresh", {{"token", banned.refresh}}, "").status,
            401);
  // Even with create=true the device must not get a new account. The answer is 403, while the old
  // tokens get 401.
  const Reply relogin = Call("POST", "/v2/account/authenticate/device?create=true",
                             json{{"id", "banned-device-0001"}}.dump(), "", true);
  EXPECT_EQ(relogin.status, 403);
  const Reply board = Call("GET", "/v2/leaderboard/player_cash?limit=10", "", other.token);
  ASSERT_EQ(board.body["records"].size(), 1u);
  EXPECT_EQ(board.body["records"][0]["owner_id"], other.userId);
  EXPECT_EQ(board.body["records"][0]["rank"], "1");
  ASSERT_EQ(app_->Store().UnbanPlayer(banned.userId), StoreStatus::Ok);
  // The token issued before the ban works again, so lifting a ban needs no new login.
  EXPECT_EQ(Call("GET", "/v2/account", "", banned.token).status, 200);
}

TEST(ClientAddress, TheForwardedAddressIsBelievedOnlyFromTrustedProxies) {
  const TrustedProxies proxies({"10.0.0.0/8", "192.168.1.5", "fd00::/8"});
  struct Case {
    const char* peer;
    const char* forwardedFor;
    const char* expected;
  } cases[] = {
      {"203.0.113.9", "198.51.100.1", "203.0.113.9"},  // not a proxy: the header is ignored
      {"10.1.2.3", "198.51.100.1", "198.51.100.1"},
      {"192.168.1.5", "198.51.100.1, 10.0.0.7", "198.51.100.1"},  // two proxies in a row
      {"10.1.2.3", "6.6.6.6, 198.51.100.1", "198.51.100.1"},      // the player wrote the first hop
      {"10.1.2.3", "", "10.1.2.3"},
      {"10.1.2.3", "garbage, 198.51.100.1", "198.51.100.1"},
      {"10.1.2.3", "198.51.100.1, garbage", "10.1.2.3"},
      {"10.1.2.3", "10.0.0.8", "10.0.0.8"},  // only proxies: the farthest of them
      {"fd00::1", "2001:db8::5", "2001:db8::5"},
      {"192.168.1.6", "198.51.100.1", "192.168.1.6"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ClientAddress(c.peer, c.forwardedFor, proxies), c.expected)
        << c.peer << " / " << c.forwardedFor;
  // An IPv4 prefix has at most 32 bits, and host names are not accepted.
  EXPECT_FALSE(TrustedProxies::ParseOne("10.0.0.0/33"));
  EXPECT_FALSE(TrustedProxies::ParseOne("proxy.internal"));
}

TEST_F(OperationsTest, TheLoginLimitIsPerForwardedAddressOnlyBehindATrustedProxy) {
  for (const bool trusted : {false, true}) {
    SCOPED_TRACE(trusted ? "behind a trusted proxy" : "no trusted proxy");
    // At 0.001 per second a new token takes 1000 seconds, so only the burst of 2 matters here.
    json overrides = {{"limits", {{"address_rate_per_sec", 0.001}, {"address_burst", 2}}}};
    if (trusted) overrides["trusted_proxies"] = {"127.0.0.1"};
    // The second round stops the first server but keeps its folder and database. That is why the
    // device ids carry the trusted flag: they stay new in both rounds.
    StartServer(overrides);
    std::vector<int> statuses;
    for (int i = 0; i < 4; ++i) {
      httplib::Client client("127.0.0.1", port_);
      client.set_basic_auth(kServerKey, "");
      const std::string device =
          "xff-device-" + std::to_string(trusted) + "-0000" + std::to_string(i);
      const httplib::Headers headers = {{"X-Forwarded-For", "198.51.100." + std::to_string(i)}};
      const auto r = client.Post("/v2/account/authenticate/device?create=true", headers,
                                 json{{"id", device}}.dump(), "application/json");
      statuses.push_back(r ? r->status : 0);
    }
    if (trusted)
      EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 200})) << "one bucket per player";
    else
      EXPECT_EQ(statuses, (std::vector<int>{200, 200, 429, 429})) << "the header is not believed";
  }
}

TEST_F(OperationsTest, AReloadAppliesNewRateLimitsWhileServing) {
  // The burst of 3 is used up by the GET inside Login and the two calls below, so the third call
  // here gets 429. The refill is too slow to add a token meanwhile.
  StartServer({{"limits", {{"player_rate_per_sec", 0.001}, {"player_burst", 3}}}});
  const Session s = Login("reload-device-0001");  // the login's GET took one token
  EXPECT_EQ(Call("GET", "/v2/account", "", s.token).status, 200);
  EXPECT_EQ(Call("GET", "/v2/account", "", s.token).status, 200);
  EXPECT_EQ(Call("GET", "/v2/account", "", s.token).status, 429);
  config_["limits"]["player_rate_per_sec"] = 1000;
  config_["limits"]["player_burst"] = 1000;
  // The temporary stream closes at the end of the statement, so the file is complete before Reload
  // reads it.
  std::ofstream(dir_ / "server.json") << config_.dump(2);
  std::string error;
  ASSERT_TRUE(app_->Reload(&error)) << error;
  // The bucket refills at the new rate from its next request on.
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // At 1000 per second the 5 ms pause is worth about five tokens, and this call needs one.
  EXPECT_EQ(Call("GET", "/v2/account", "", s.token).status, 200);
  // A misspelt key must be refused by name, not ignored, or an operator would believe the setting
  // had taken effect.
  config_["db_pol"] = 4;
  std::ofstream(dir_ / "server.json") << config_.dump(2);
  EXPECT_FALSE(app_->Reload(&error));
  EXPECT_NE(error.find("db_pol"), std::string::npos) << error;
  EXPECT_EQ(Status("/healthcheck"), 200) << "a bad reload leaves the server serving";
}

}  // namespace
}  // namespace kxs::test
