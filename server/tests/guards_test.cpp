// What one player or one address may do to the server: storage quotas, new accounts per
// address, bad tokens and health checks under the address's limit, refresh tokens good once,
// text that must be UTF-8, cursors and scores in range, the board's operator the server's.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "crypto.h"
#include "server_fixture.h"

namespace kxs::test {
namespace {

using nlohmann::json;

// Each test starts the server with just the limits it is about. Write and ObjectCount work on one
// collection, "c", and the keys k0, k1 and so on, so a test that counts its objects must write
// under those names.
class GuardsTest : public ServerTest {
 protected:
  Reply Write(const Session& s, const std::string& key, std::size_t valueBytes) {
    // The text around the padding is 8 bytes, 6 before and 2 after, so the value is exactly
    // valueBytes long: 20 gives 12 letters. Below 8 the unsigned subtraction would wrap to a huge
    // length.
    const std::string value = "{\"v\":\"" + std::string(valueBytes - 8, 'x') + "\"}";
    return CallJson("PUT", "/v2/storage",
                    {{"objects", {{{"collection", "c"}, {"key", key}, {"value", value}}}}},
                    s.token);
  }
  // This asks for k0 up to k(keys - 1) and counts what comes back, since keys that were never
  // stored are left out of the reply.
  std::size_t ObjectCount(const Session& s, int keys) {
    json ids = json::array();
    for (int i = 0; i < keys; ++i)
      ids.push_back({{"collection", "c"}, {"key", "k" + std::to_string(i)}, {"user_id", s.userId}});
    return CallJson("POST", "/v2/storage", {{"object_ids", ids}}, s.token).body["objects"].size();
  }
};

TEST_F(GuardsTest, StorageQuotasRefuseTheWriteAndKeepWhatWasThere) {
  StartServer({{"limits",
                {{"max_object_bytes", 1000},
                 {"max_objects_per_player", 3},
                 {"max_bytes_per_player", 2500}}}});
  const Session s = Login("quota-device-000001");
  struct Step {
    const char* what;
    const char* key;
    std::size_t bytes;
    int status;
  };
  // The order matters, as each step builds on what is stored. After k0 and k1 the total is 2000,
  // so 600 more would make 2600 and fail, while 400 makes 2400. k3 would fit by bytes but is a
  // fourth object, hence 409. Rewriting k0 to 100 brings the total to 1500, and k2 at 1000
  // replaces its own 400, giving 2100.
  const Step steps[] = {
      {"an object over its size", "k0", 1001, 413},
      {"a first object", "k0", 1000, 200},
      {"a second", "k1", 1000, 200},
      {"a third past the bytes of all", "k2", 600, 413},
      {"a third within them", "k2", 400, 200},
      {"a fourth past the count", "k3", 20, 409},
      {"an object rewritten smaller", "k0", 100, 200},
      {"then a larger third fits", "k2", 1000, 200},
  };
  for (const Step& step : steps) {
    const Reply r = Write(s, step.key, step.bytes);
    EXPECT_EQ(r.status, step.status) << step.what << ": " << r.body.dump();
    if (step.status != 200) {
      EXPECT_FALSE(r.body.value("message", "").empty()) << step.what;
    }
  }
  // Four keys are asked for and three found: the refused k3 left nothing behind, and the rewrites
  // added no objects.
  EXPECT_EQ(ObjectCount(s, 4), 3u);
  // Another player's quota is their own.
  const Session other = Login("quota-device-000002");
  EXPECT_EQ(Write(other, "k0", 1000).status, 200);
}

TEST_F(GuardsTest, NewAccountsPerAddressAreLimitedButExistingDevicesStillLogIn) {
  StartServer({{"limits", {{"new_accounts_per_address_per_hour", 2}}}});
  Login("hourly-device-000001");
  Login("hourly-device-000002");
  const Reply third = Call("POST", "/v2/account/authenticate/device?create=true",
                           json{{"id", "hourly-device-000003"}}.dump(), "", true);
  EXPECT_EQ(third.status, 429) << third.body.dump();
  // The address has no new accounts left this hour, yet a known device gets in, because the limit
  // counts accounts created and not logins.
  EXPECT_FALSE(Login("hourly-device-000001").created);
}

TEST_F(GuardsTest, BadTokensAndHealthChecksCountAgainstTheAddress) {
  // The budget is 4 and barely refills during the test. The login takes one and three forged
  // tokens the rest, so the fourth forged token gets 429 where the earlier ones got 401.
  StartServer({{"limits", {{"address_rate_per_sec", 0.01}, {"address_burst", 4}}}});
  const Reply login = Call("POST", "/v2/account/authenticate/device",
                           json{{"id", "limits-device-000001"}}.dump(), "", true);
  ASSERT_EQ(login.status, 200);
  const std::string token = login.body["token"];
  int refused = 0;
  for (int i = 0; i < 3; ++i)
    refused += Call("GET", "/v2/account", "", "forged.token.here").status == 401;
  EXPECT_EQ(refused, 3);
  EXPECT_EQ(Call("GET", "/v2/account", "", "forged.token.here").status, 429);
  EXPECT_EQ(Call("GET", "/healthcheck").status, 429);
  // A player with a good session is limited as a player, not by the address.
  EXPECT_EQ(Call("GET", "/v2/account", "", token).status, 200);
}

TEST_F(GuardsTest, ARefreshTokenIsGoodOnceAndAReplayClosesTheWholeChain) {
  StartServer();
  const Session s = Login("rotate-device-000001");
  const auto refresh = [&](const std::string& token) {
    return Call("POST", "/v2/account/session/refresh", json{{"token", token}}.dump(), "", true);
  };
  const Reply second = refresh(s.refresh);
  ASSERT_EQ(second.status, 200);
  // Each refresh uses the token from the reply before it, so s.refresh is spent and two steps
  // behind when it is sent again below.
  const Reply third = refresh(second.body["refresh_token"]);
  ASSERT_EQ(third.status, 200);
  EXPECT_EQ(Call("GET", "/v2/account", "", third.body["token"]).status, 200);
  // The first token comes back: someone holds a copy. Every session of the chain ends.
  EXPECT_EQ(refresh(s.refresh).status, 401);
  // This refresh token was never used, so its refusal comes from the replay just before and not
  // from the rule that a token is good once.
  EXPECT_EQ(refresh(third.body["refresh_token"]).status, 401);
  EXPECT_EQ(Call("GET", "/v2/account", "", third.body["token"]).status, 401);
  // Another login of the same device is a chain of its own.
  const Session fresh = Login("rotate-device-000001");
  EXPECT_EQ(Call("GET", "/v2/account", "", fresh.token).status, 200);
  EXPECT_EQ(refresh(fresh.refresh).status, 200);
}

TEST_F(GuardsTest, TextThatIsNotUtf8IsRefusedAndCreatesNothing) {
  StartServer();
  const std::string login = "/v2/account/authenticate/device?create=true";
  // The id is well formed, so the rows that send this body can fail only on their query.
  const std::string device = json{{"id", "utf8-device-0000001"}}.dump();
  struct Case {
    const char* what;
    std::string path, body;
  };
  // The body with raw bytes is split into two literals because a hex escape takes in every hex
  // digit that follows, and \xfe would swallow the zeros.
  const Case cases[] = {
      {"a username byte", login + "&username=bad%FFname", device},
      {"an overlong form", login + "&username=%C0%AF", device},
      {"a surrogate", login + "&username=%ED%A0%80", device},
      {"a cut sequence", login + "&username=ab%E2%82", device},
      {"a broken escape", login + "&username=ab%G1", device},
      {"a body byte", login,
       "{\"id\":\"utf8-device-\xff\xfe"
       "00001\"}"},
      {"a query name", login + "&%FF=1", device},
  };
  for (const Case& c : cases) {
    const Reply r = Call("POST", c.path, c.body, "", true);
    EXPECT_EQ(r.status, 400) << c.what << ": " << r.body.dump();
  }
  // The device was never given an account or a name on the way.
  const Session s = Login("utf8-device-0000001", "good-name");
  // created is true only if none of the refused calls with this id made the account before
  // failing.
  EXPECT_TRUE(s.created);
  EXPECT_EQ(Call("GET", "/v2/account", "", s.token).body["user"]["username"], "good-name");
  const Reply named = Call("POST", login + "&username=%C3%A9t%C3%A9",
                           json{{"id", "utf8-device-0000002"}}.dump(), "", true);
  EXPECT_EQ(named.status, 200) << "well-formed UTF-8 is a name like any other";
}

TEST_F(GuardsTest, CursorsAndScoresOutOfRangeAreRefused) {
  StartServer({{"leaderboards", json::array({{{"id", "player_cash"},
                                              {"sort_order", "desc"},
                                              {"operator", "best"},
                                              {"max_score", 1000000}}})}});
  const Session s = Login("range-device-0000001");
  struct CursorCase {
    const char* what;
    std::string json;
  };
  // The rows are plain JSON and are encoded just before sending, so they get past the decoding and
  // are refused for their numbers. 18446744073709551615 is the largest unsigned 64-bit value,
  // which a signed one cannot hold.
  const CursorCase cursors[] = {
      {"a float past any integer", R"({"s":1e300,"ss":0,"o":"x","f":true})"},
      {"a float", R"({"s":1.5,"ss":0,"o":"x","f":true})"},
      {"past 64 bits", R"({"s":18446744073709551615,"ss":0,"o":"x","f":true})"},
      {"a subscore float", R"({"s":1,"ss":-1e300,"o":"x","f":true})"},
      {"a string", R"({"s":"1","ss":0,"o":"x","f":true})"},
  };
  for (const CursorCase& c : cursors) {
    const Reply r =
        Call("GET", "/v2/leaderboard/player_cash?cursor=" + Base64UrlEncode(c.json), "", s.token);
    EXPECT_EQ(r.status, 400) << c.what;
  }
  struct ScoreCase {
    json score;
    int status;
  };
  // The maximum itself is accepted and one more is not. Scores may come as strings, and the
  // largest signed 64-bit value is still refused, being above the board's maximum.
  const ScoreCase scores[] = {
      {1000000, 200}, {1000001, 400}, {"9223372036854775807", 400}, {"18446744073709551615", 400},
      {1e300, 400},   {-1, 400}};
  for (const ScoreCase& c : scores)
    EXPECT_EQ(CallJson("POST", "/v2/leaderboard/player_cash", {{"score", c.score}}, s.token).status,
              c.status)
        << c.score.dump();
}

TEST_F(GuardsTest, TheBoardsOperatorIsTheServersNotTheClients) {
  StartServer();
  const Session s = Login("operator-device-0001");
  ASSERT_EQ(WriteScore(s, 500).status, 200);
  struct Case {
    json op;
    int status;
  };
  // Operators come by name or by number. Those that would replace or add to the record are
  // refused, while leaving the choice to the board or naming its own operator passes.
  const Case cases[] = {
      {"SET", 400},   {"INCREMENT", 400},   {"DECREMENT", 400}, {2, 400},      {3, 400},
      {"BOGUS", 400}, {"NO_OVERRIDE", 200}, {0, 200},           {"BEST", 200}, {1, 200}};
  for (const Case& c : cases) {
    const Reply r = CallJson("POST", "/v2/leaderboard/player_cash",
                             {{"score", 10}, {"operator", c.op}}, s.token);
    EXPECT_EQ(r.status, c.status) << c.op.dump();
  }
  const Reply top = Call("GET", "/v2/leaderboard/player_cash", "", s.token);
  // Every post sent 10. A SET let through would have left 10, an INCREMENT 510 and a DECREMENT
  // 490, so 500 shows that none took effect.
  EXPECT_EQ(top.body["records"][0]["score"], "500") << "the best score stands";
}

TEST_F(GuardsTest, TheDatabaseFileIsReadableByItsOwnerOnly) {
  if (dbUrl_.rfind("sqlite:", 0) != 0) GTEST_SKIP() << "a file only on SQLite";
  StartServer();
  Login("mode-device-00000001");
  struct stat info {};
  // substr(7) drops the "sqlite:" prefix and leaves the file's path.
  ASSERT_EQ(::stat(dbUrl_.substr(7).c_str(), &info), 0);
  // st_mode also holds the file type, so it is masked to the permission bits, which must be read
  // and write for the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace kxs::test
