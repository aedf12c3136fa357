// Logins, tokens and sessions: who may call, and what survives a restart.
#include <gtest/gtest.h>

#include <fstream>

#include "crypto.h"
#include "platform/codec/utf8.h"
#include "server_fixture.h"
#include "session_token.h"

namespace kxs::test {
namespace {

using nlohmann::json;

// This 32-character device id is shared by nearly every test here. Tests that expect a first login
// to create the account rely on each test beginning with a database that has never seen this id.
constexpr const char* kDevice = "0123456789abcdef0123456789abcdef";

// The server starts in SetUp with the fixture's default settings, so tests of this class go
// straight to their calls. A test that needs other settings belongs in LimitsTest, where each test
// does its own start.
class AuthTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // A skip raised in the base SetUp only returns from that function, so it has to be checked
    // here or the server would still be started for a skipped test.
    if (!IsSkipped()) StartServer();
  }
};

TEST_F(AuthTest, HealthcheckAnswersWithoutLogin) {
  const Reply r = Call("GET", "/healthcheck");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.body, json::object());
}

TEST_F(AuthTest, DeviceLoginNeedsTheServerKey) {
  const std::string body = json{{"id", kDevice}}.dump();
  // Without the fifth argument no server key goes along, and the next call sends a wrong one. Both
  // must end as 401, although the body is the same one that succeeds below.
  EXPECT_EQ(Call("POST", "/v2/account/authenticate/device", body).status, 401);
  EXPECT_EQ(Call("POST", "/v2/account/authenticate/device", body, "", true, "wrong-key").status,
            401);
  const Reply ok = Call("POST", "/v2/account/authenticate/device", body, "", true);
  EXPECT_EQ(ok.status, 200);
  EXPECT_FALSE(ok.body.contains("code")) << "no error fields on success";
}

TEST_F(AuthTest, FirstLoginCreatesTheAccountAndLaterOnesFindIt) {
  const Session first = Login(kDevice, "alice");
  EXPECT_TRUE(first.created);
  // No name is given this time, so the name read below can only come from the account the first
  // login made.
  const Session again = Login(kDevice);
  EXPECT_FALSE(again.created);
  EXPECT_EQ(again.userId, first.userId);
  const Reply account = Call("GET", "/v2/account", "", again.token);
  EXPECT_EQ(account.body["user"]["username"], "alice");
  // The search covers the whole reply as text, so the id is found under whatever field it might
  // appear.
  EXPECT_FALSE(account.body.dump().find(kDevice) != std::string::npos)
      << "the device id is a credential";
}

TEST_F(AuthTest, BadLoginsAreRefusedWithTheirStatus) {
  // Each row breaks one thing. The number is 11 digits long, so it is refused for its type and not
  // for being short like "short". The rows with a faulty query carry a well-formed id, each its
  // own, so no row depends on an account another row might have made.
  struct Case {
    std::string query, body;
    int status;
  } cases[] = {
      {"", R"({"id":"short"})", 400},
      {"", std::string(R"({"id":")") + std::string(129, 'x') + "\"}", 400},
      {"", R"({"id": 12345678901})", 400},
      {"", "{not json", 400},
      {"", "[1,2]", 400},
      {"?create=false", R"({"id":"never-seen-device-0001"})", 404},
      {"?create=maybe", R"({"id":"never-seen-device-0002"})", 400},
      {"?username=has%20space", R"({"id":"never-seen-device-0003"})", 400},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Call("POST", "/v2/account/authenticate/device" + c.query, c.body, "", true).status,
              c.status)
        << c.query << " " << c.body;
  // The name must belong to another device first. The login after it is well formed in itself and
  // fails only on the clash, hence 409 and not 400.
  Login(kDevice, "taken");
  EXPECT_EQ(Call("POST", "/v2/account/authenticate/device?username=taken",
                 R"({"id":"another-device-0001"})", "", true)
                .status,
            409);
}

TEST_F(AuthTest, CallsWithoutOrWithAForgedTokenAreRefused) {
  const Session s = Login(kDevice);
  EXPECT_EQ(Call("GET", "/v2/account").status, 401);
  EXPECT_EQ(Call("GET", "/v2/account", "", "not-a-token").status, 401);
  // The same claims signed with another secret.
  TokenSigner other("another-secret-another-secret-another");
  // The claims name a real user, and the expiry, read as the seconds since 1970 that JWT uses,
  // lies decades ahead. That leaves the signature as the ground for refusal.
  TokenClaims claims;
  claims.tokenId = "t";
  claims.userId = s.userId;
  claims.username = "x";
  claims.expiresAt = 4102444800;
  EXPECT_EQ(Call("GET", "/v2/account", "", other.Sign(TokenKind::Session, claims)).status, 401);
  // A payload swapped under a valid signature, and the "none" algorithm.
  const std::string header = s.token.substr(0, s.token.find('.'));
  // The signature keeps its leading dot while the header is cut before its own. From "hh.pp.ss"
  // come "hh" and ".ss", so the forged token is put together as "hh" + "." + payload + ".ss".
  const std::string signature = s.token.substr(s.token.rfind('.'));
  const std::string payload = Base64UrlEncode(json{
      {"tid", "t"},
      {"uid", s.userId},
      {"usn", "x"},
      {"vrs", json::object()},
      {"iat", 0},
      {"exp", 4102444800}}.dump());
  EXPECT_EQ(Call("GET", "/v2/account", "", header + "." + payload + signature).status, 401);
  // The token ends in a dot because its signature part is empty, which is the form an unsigned JWT
  // takes.
  EXPECT_EQ(Call("GET", "/v2/account", "",
                 Base64UrlEncode(R"({"alg":"none","typ":"JWT"})") + "." + payload + ".")
                .status,
            401);
  // A refresh token is no session token.
  EXPECT_EQ(Call("GET", "/v2/account", "", s.refresh).status, 401);
  // The genuine token still works at the end, so the refusals above were about the tokens and not
  // about the account or the route.
  EXPECT_EQ(Call("GET", "/v2/account", "", s.token).status, 200);
}

TEST_F(AuthTest, TokensCarryTheClaimsClientsRead) {
  const Session s = Login(kDevice, "claims");
  // This takes the part between the two dots. For "aa.bbb.cc" the dots stand at 2 and 6, so it
  // reads from 3 for 6 - 2 - 1 = 3 characters, "bbb".
  const std::string payload =
      s.token.substr(s.token.find('.') + 1, s.token.rfind('.') - s.token.find('.') - 1);
  const json claims = json::parse(*Base64UrlDecode(payload));
  EXPECT_EQ(claims["uid"], s.userId);
  EXPECT_EQ(claims["usn"], "claims");
  EXPECT_TRUE(claims["vrs"].is_object());
  EXPECT_GT(claims["exp"].get<std::int64_t>(), claims["iat"].get<std::int64_t>());
}

TEST_F(AuthTest, RefreshGivesANewSessionAndLogoutEndsIt) {
  const Session s = Login(kDevice);
  const std::string refreshBody = json{{"token", s.refresh}}.dump();
  EXPECT_EQ(Call("POST", "/v2/account/session/refresh", refreshBody).status, 401)
      << "needs the server key";
  // A session token offered in place of a refresh token is refused, as a refresh token offered for
  // a session is in the test above.
  EXPECT_EQ(
      Call("POST", "/v2/account/session/refresh", json{{"token", s.token}}.dump(), "", true).status,
      401);
  // The same refresh token still works here, so the attempt without the server key did not use it
  // up.
  const Reply refreshed = Call("POST", "/v2/account/session/refresh", refreshBody, "", true);
  // An ASSERT, because the next line reads a token that a refused reply would not hold.
  ASSERT_EQ(refreshed.status, 200);
  const std::string token = refreshed.body["token"];
  EXPECT_EQ(Call("GET", "/v2/account", "", token).status, 200);

  EXPECT_EQ(CallJson("POST", "/v2/session/logout",
                     {{"token", s.token}, {"refresh_token", s.refresh}}, s.token)
                .status,
            200);
  EXPECT_EQ(Call("GET", "/v2/account", "", s.token).status, 401);
  EXPECT_EQ(Call("POST", "/v2/account/session/refresh", refreshBody, "", true).status, 401);
  // The later session is its own login, untouched by the logout; logging in again works.
  EXPECT_EQ(Call("GET", "/v2/account", "", token).status, 200);
  EXPECT_EQ(Call("GET", "/v2/account", "", Login(kDevice).token).status, 200);
}

TEST_F(AuthTest, ARestartKeepsSessionsAndData) {
  const Session s = Login(kDevice);
  // In the JSON library a brace list of name and value pairs becomes an object, and the extra pair
  // of braces around it makes an array holding that one object.
  ASSERT_EQ(CallJson("PUT", "/v2/storage",
                     {{"objects",
                       {{{"collection", "user_data"},
                         {"key", "player_data"},
                         {"value", R"({"totalMoney":7})"}}}}},
                     s.token)
                .status,
            200);
  ASSERT_EQ(WriteScore(s, 77).status, 200);
  // The old token is used again after this, so the signing secret has to come back with the server
  // as well as the stored rows.
  RestartServer();
  EXPECT_EQ(Call("GET", "/v2/account", "", s.token).status, 200);
  const Reply read =
      CallJson("POST", "/v2/storage",
               {{"object_ids",
                 {{{"collection", "user_data"}, {"key", "player_data"}, {"user_id", s.userId}}}}},
               s.token);
  ASSERT_EQ(read.body["objects"].size(), 1u);
  EXPECT_EQ(read.body["objects"][0]["value"], R"({"totalMoney":7})");
  const Reply top = Call("GET", "/v2/leaderboard/player_cash?limit=20", "", s.token);
  // Scores are sent as JSON strings. A number 77 would not compare equal to "77".
  EXPECT_EQ(top.body["records"][0]["score"], "77");
}

TEST_F(AuthTest, UnknownRoutesAnswer404InTheApisShape) {
  const Session s = Login(kDevice);
  // The paths are an unknown name under a known version, a known name under an unknown version,
  // and the root. The calls carry a good token so that a missing login cannot be the answer
  // instead.
  for (const char* path : {"/v2/nothing", "/v3/account", "/"}) {
    const Reply r = Call("GET", path, "", s.token);
    EXPECT_EQ(r.status, 404) << path;
    EXPECT_EQ(r.body["code"], 5) << path;
  }
}

TEST_F(AuthTest, AccountUpdateChangesNamesAndRefusesATakenOne) {
  const Session a = Login(kDevice, "first");
  Login("another-device-000000", "second");
  EXPECT_EQ(
      CallJson("PUT", "/v2/account", {{"display_name", "Ann"}, {"username", "renamed"}}, a.token)
          .status,
      200);
  // The token was issued while the name was still "first", so "renamed" here shows that the reply
  // is read from the account and not from the token's claims.
  const Reply account = Call("GET", "/v2/account", "", a.token);
  EXPECT_EQ(account.body["user"]["display_name"], "Ann");
  EXPECT_EQ(account.body["user"]["username"], "renamed");
  EXPECT_EQ(CallJson("PUT", "/v2/account", {{"username", "second"}}, a.token).status, 409);
  EXPECT_EQ(CallJson("PUT", "/v2/account", {{"display_name", 5}}, a.token).status, 400);
}

// The name other players see: trimmed, 1 to 24 characters of UTF-8, no control characters.
TEST_F(AuthTest, DisplayNamesAreCheckedAndStoredTrimmed) {
  const Session s = Login(kDevice);
  // The rows run in order on one account. 24 letters and 3 spaces pass, so trimming comes before
  // the length check. The won sign with 23 letters is 26 bytes but 24 characters and passes, so
  // characters are counted and not bytes.
  const struct {
    std::string sent;
    int status;
    std::string stored;  // what the account holds after a 200
  } cases[] = {
      {"Lucky Wallet 42", 200, "Lucky Wallet 42"},
      {"  Ann  ", 200, "Ann"},
      {"\xc3\x89lodie \xe2\x82\xac", 200, "\xc3\x89lodie \xe2\x82\xac"},  // accents, the euro sign
      {std::string(24, 'x'), 200, std::string(24, 'x')},
      {std::string(24, 'x') + "   ", 200, std::string(24, 'x')},
      {"\xe2\x82\xa9" + std::string(23, 'w'), 200, "\xe2\x82\xa9" + std::string(23, 'w')},
      {std::string(25, 'x'), 400, ""},
      {"", 400, ""},
      {"    ", 400, ""},
      {"tab\there", 400, ""},
      {"line\nbreak", 400, ""},
      {"bell\x07", 400, ""},
      {"c1 \xc2\x85", 400, ""},        // NEXT LINE, a control character of the upper range
      {"cut \xe2\x82", 400, ""},       // a sequence cut short
      {"over \xc0\xaf", 400, ""},      // an overlong '/'
      {"half \xed\xa0\x80", 400, ""},  // a lone surrogate
  };
  for (const auto& c : cases) {
    // Written by hand: the JSON library refuses to write text that is not UTF-8.
    std::string body = "{\"display_name\":\"";
    for (const char ch : c.sent) {
      // Where char is signed, a byte such as 0xc3 is negative and would pass for a control
      // character below 0x20.
      const auto byte = static_cast<unsigned char>(ch);
      if (byte < 0x20)
        body +=
            "\\u00" + std::string(1, "0123456789abcdef"[byte >> 4]) + "0123456789abcdef"[byte & 15];
      else
        body += ch;
    }
    body += "\"}";
    const Reply put = Call("PUT", "/v2/account", body, s.token);
    EXPECT_EQ(put.status, c.status) << body;
    if (c.status == 400) {
      // Text that is not UTF-8 is refused with the body; the rest by the name's own rule.
      if (kx::codec::IsValidUtf8(c.sent)) {
        EXPECT_NE(put.body.value("message", "").find("Display name"), std::string::npos) << body;
      }
      continue;
    }
    // The name is read back with a separate call, so this checks what was stored and not an echo
    // of the update.
    EXPECT_EQ(Call("GET", "/v2/account", "", s.token).body["user"]["display_name"], c.stored)
        << body;
  }
}

class LimitsTest : public ServerTest {};

TEST_F(LimitsTest, TooManyRequestsPerPlayerOrAddressAnswer429) {
  // At 0.01 a second one request takes 100 seconds to come back, so within the test the bursts act
  // as fixed budgets of 5 and 3.
  StartServer({{"limits",
                {{"player_rate_per_sec", 0.01},
                 {"player_burst", 5},
                 {"address_rate_per_sec", 0.01},
                 {"address_burst", 3}}}});
  const Session s = Login(kDevice);  // 1 of the address's 3
  int ok = 0, limited = 0;
  for (int i = 0; i < 8; ++i) {
    const int status = Call("GET", "/v2/account", "", s.token).status;
    (status == 200 ? ok : limited) += status == 200 || status == 429 ? 1 : 0;
  }
  // Only 200 adds to ok and only 429 to limited. A different status adds to neither, and the sum
  // no longer reaches 8: with 4 passed, 3 limited and one 500, 3 is not 8 - 4.
  EXPECT_EQ(limited, 8 - ok);
  EXPECT_LE(ok, 5);
  EXPECT_GE(limited, 3);
  // With the login above these use up the address's 3, so the next one is refused. The eight
  // account calls went against the player's budget.
  for (int i = 0; i < 2; ++i)
    Call("POST", "/v2/account/authenticate/device", json{{"id", kDevice}}.dump(), "", true);
  EXPECT_EQ(Call("POST", "/v2/account/authenticate/device", json{{"id", kDevice}}.dump(), "", true)
                .status,
            429);
}

TEST_F(LimitsTest, BodiesOverTheLimitAnswer413) {
  StartServer({{"limits", {{"max_body_bytes", 2048}}}});
  const Session s = Login(kDevice);
  // The padding alone is twice the limit. The rest of the request is well formed and the token
  // good, so size is what it fails on.
  const std::string big = json{{"objects",
                                {{{"collection", "c"},
                                  {"key", "k"},
                                  {"value", json{{"pad", std::string(4096, 'x')}}.dump()}}}}}
                              .dump();
  EXPECT_EQ(Call("PUT", "/v2/storage", big, s.token).status, 413);
  EXPECT_EQ(Call("GET", "/v2/account", "", s.token).status, 200) << "the server goes on";
}

TEST_F(LimitsTest, AFirstStartWritesAConfigurationWithFreshSecrets) {
  namespace fs = std::filesystem;
  // This server gets a directory of its own with no configuration in it, which makes Start write
  // one.
  ServerApp app;
  std::string error;
  ASSERT_TRUE(app.Start(OwnServerOptions(dir_ / "fresh"), &error)) << error;
  app.Stop();
  const fs::path file = dir_ / "fresh" / "server.json";
  ASSERT_TRUE(fs::exists(file));
  // The file holds secrets, so after masking no permission bit of the group or of others may
  // remain.
  EXPECT_EQ(fs::status(file).permissions() & (fs::perms::group_all | fs::perms::others_all),
            fs::perms::none);
  std::ifstream in(file);
  const json written = json::parse(in);
  EXPECT_GE(written["server_key"].get<std::string>().size(), 16u);
  EXPECT_GE(written["token_secret"].get<std::string>().size(), 32u);
  EXPECT_NE(written["server_key"], "defaultkey");
  EXPECT_EQ(written["leaderboards"][0]["id"], "player_cash");
}

}  // namespace
}  // namespace kxs::test
