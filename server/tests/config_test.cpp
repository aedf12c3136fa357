// The configuration as an operator meets it: overrides in their order, unknown keys named, a
// first start shared by instances started together, and a schema newer than the binary.
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <set>

#include "migrations.h"
#include "server_config.h"
#include "server_fixture.h"

namespace kxs::test {
namespace {

using nlohmann::json;

// The fixture starts no server by itself. Some tests call the configuration loader or the
// migrations directly, and others start one or two servers of their own, so each test decides
// which files and tables exist before anything reads them.
class ConfigTest : public ServerTest {
 protected:
  std::filesystem::path Write(const json& j) {
    const auto file = dir_ / "config.json";
    // The temporary stream closes at the end of this statement, so the file is complete when its
    // path is returned. Writing again replaces the earlier content.
    std::ofstream(file) << j.dump();
    return file;
  }
};

TEST_F(ConfigTest, AnUnknownKeyIsNamedWithTheNearestKnownOne) {
  // The rows put a wrong key at the top level, inside an object, inside an array element, and in
  // the wrong case. The expected texts include the quotes, so the whole dotted path has to match.
  struct Case {
    json extra;
    std::string named, nearest;
  } cases[] = {
      {{{"db_pol", 4}}, "\"db_pol\"", "\"db_pool\""},
      {{{"limits", {{"player_brst", 4}}}}, "\"limits.player_brst\"", "\"limits.player_burst\""},
      {{{"leaderboards", {{{"id", "b"}, {"sort", "asc"}}}}},
       "\"leaderboards[].sort\"",
       "\"sort_order\""},
      {{{"DB_URL", "sqlite:x"}}, "\"DB_URL\"", "\"db_url\""},
  };
  for (const Case& c : cases) {
    json j = MinimalConfig();
    // update replaces whole top-level entries, so a row with "limits" replaces the entire object.
    // The configuration is built anew for each row, or the typo of one row would stay in the next.
    j.update(c.extra);
    std::string error;
    EXPECT_FALSE(LoadOrCreateConfig(Write(j), &error));
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
    EXPECT_NE(error.find(c.nearest), std::string::npos) << error;
  }
}

// The same mistake taken through a whole start: Start must return false and hand the loader's
// message on.
TEST_F(ConfigTest, AnUnknownKeyStopsTheStart) {
  json j = MinimalConfig();
  j["db_pol"] = 4;
  WriteServerJson(j);
  ServerApp app;
  std::string error;
  EXPECT_FALSE(app.Start(OwnServerOptions(), &error));
  EXPECT_NE(error.find("db_pol"), std::string::npos) << error;
}

TEST_F(ConfigTest, TheEnvironmentOverridesTheFileAndAFlagOverridesBoth) {
  // The pool size is 16 in the file, 8 in the environment and 4 as a flag, so the number that
  // comes out tells which source won.
  json j = MinimalConfig();
  j["db_pool"] = 16;
  j["limits"] = {{"player_burst", 5}};
  const auto file = Write(j);
  // The names are the setting's path in capitals after KESTRIX_, with the dot turned into an
  // underscore: limits.player_burst becomes KESTRIX_LIMITS_PLAYER_BURST.
  const std::map<std::string, std::string> env = {
      {"KESTRIX_DB_POOL", "8"},
      {"KESTRIX_LIMITS_PLAYER_BURST", "7.5"},
      {"KESTRIX_TRUSTED_PROXIES", "10.0.0.0/8, 192.168.0.1"},
      {"KESTRIX_DB_URL", "postgresql://kestrix@db.internal/kestrix"}};
  // The environment is passed in as a function, so the test supplies its own values without
  // changing those of the process. An unset name gives nullopt, which is distinct from an empty
  // value.
  ConfigSources sources{file,
                        [&](const std::string& name) -> std::optional<std::string> {
                          const auto it = env.find(name);
                          if (it == env.end()) return std::nullopt;
                          return it->second;
                        },
                        {}};
  std::string error;
  auto fromEnv = LoadServerConfig(sources, &error);
  ASSERT_TRUE(fromEnv) << error;
  EXPECT_EQ(fromEnv->dbPool, 8);
  EXPECT_EQ(fromEnv->limits.playerBurst, 7.5);
  EXPECT_EQ(fromEnv->trustedProxies, (std::vector<std::string>{"10.0.0.0/8", "192.168.0.1"}));
  EXPECT_EQ(fromEnv->dbUrl, "postgresql://kestrix@db.internal/kestrix");
  sources.flags = {{"db_pool", "4"}};
  auto fromFlag = LoadServerConfig(sources, &error);
  ASSERT_TRUE(fromFlag) << error;
  EXPECT_EQ(fromFlag->dbPool, 4);
  // Only db_pool has a flag here, so the burst still comes from the environment: sources override
  // key by key, not as a whole.
  EXPECT_EQ(fromFlag->limits.playerBurst, 7.5);
  // A value that does not parse fails the load. It does not fall back to the 8 from the
  // environment, and the message uses the flag's command line spelling.
  sources.flags = {{"db_pool", "four"}};
  EXPECT_FALSE(LoadServerConfig(sources, &error));
  EXPECT_NE(error.find("--db-pool"), std::string::npos) << error;
  // The token secret has no flag: a secret on the command line shows in every process list.
  for (const SettingInfo& s : Settings()) {
    if (s.key == "token_secret") {
      EXPECT_EQ(s.flag, "");
    }
  }
}

TEST_F(ConfigTest, ServersStartingTogetherOnNoFileShareOneSecret) {
  const auto file = dir_ / "fresh" / "server.json";
  std::filesystem::create_directories(file.parent_path());
  std::vector<std::future<std::optional<ServerConfig>>> starts;
  // launch::async gives each start its own thread. The default policy could put the work off until
  // get() and run the starts one after another, with no race to test.
  for (int i = 0; i < 8; ++i)
    starts.push_back(std::async(std::launch::async, [&] {
      std::string error;
      auto config = LoadOrCreateConfig(file, &error);
      EXPECT_TRUE(config) << error;
      return config;
    }));
  std::set<std::string> secrets;
  // Each start adds its token secret and server key as one string, so a single entry means all
  // agree on both. Had every start failed, the set would be empty and the check would fail too.
  for (auto& start : starts)
    if (auto config = start.get()) secrets.insert(config->tokenSecret + config->serverKey);
  EXPECT_EQ(secrets.size(), 1u);
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
    files += entry.is_regular_file();
  EXPECT_EQ(files, 1u) << "no temporary file is left behind";
}

TEST_F(ConfigTest, TwoInstancesStartedTogetherAcceptEachOthersTokens) {
  // rfind with position 0 can match only at the start, so this asks whether the URL begins with
  // "postgres".
  if (dbUrl_.rfind("postgres", 0) != 0)
    GTEST_SKIP() << "one SQLite file serves one instance; several share a PostgreSQL database";
  ServerApp a, b;
  const ServerOptions options = OwnServerOptions(dir_ / "shared");
  // Each thread returns its error text, or an empty string on success, so a failed ASSERT_EQ below
  // prints the reason.
  auto startA = std::async(std::launch::async, [&] {
    std::string error;
    return a.Start(options, &error) ? std::string() : error;
  });
  auto startB = std::async(std::launch::async, [&] {
    std::string error;
    return b.Start(options, &error) ? std::string() : error;
  });
  ASSERT_EQ(startA.get(), "");
  ASSERT_EQ(startB.get(), "");
  a.ServeInBackground();
  b.ServeInBackground();
  // The key was made during the start, so it is read from the file the two servers share and
  // passed to Call explicitly.
  std::ifstream in(options.dataDir / "server.json");
  const std::string key = json::parse(in).at("server_key");
  port_ = a.Port();
  const Reply login = Call("POST", "/v2/account/authenticate/device?create=true",
                           json{{"id", "two-instances-device"}}.dump(), "", true, key);
  ASSERT_EQ(login.status, 200);
  // Call uses port_, so changing it sends the token issued by the first server to the second.
  port_ = b.Port();
  EXPECT_EQ(Call("GET", "/v2/account", "", login.body["token"]).status, 200);
  a.Stop();
  b.Stop();
}

TEST_F(ConfigTest, ADatabaseNewerThanTheBinaryIsRefused) {
  // One start and stop builds the schema, so that there is a migrations table to add a row to.
  StartServer();
  StopServer();
  {
    auto db = OpenDatabase(dbUrl_, 1);
    auto t = db->Begin(true);
    t->Exec("INSERT INTO schema_migrations (version, applied_ms) VALUES ($1, 0)",
            {KnownSchemaVersion() + 5});
    t->Commit();
    t.reset();
    // This confirms that the added row makes the schema count as newer, so the refusal below is
    // tested for the right cause.
    EXPECT_TRUE(ReadSchemaState(*db).Newer());
  }
  ServerApp app;
  std::string error;
  EXPECT_FALSE(app.Start(OwnServerOptions(), &error));
  EXPECT_NE(error.find("newer than this server"), std::string::npos) << error;
}

TEST_F(ConfigTest, MigrationsReportWhatIsMissingAndApplyIt) {
  auto db = OpenDatabase(dbUrl_, 1);
  SchemaState state = ReadSchemaState(*db);
  EXPECT_EQ(state.applied, 0);
  // The number missing equals the latest version, which holds when versions are numbered one by
  // one from 1.
  EXPECT_EQ(state.missing.size(), static_cast<std::size_t>(KnownSchemaVersion()));
  state = ApplyMigrations(*db);
  // The state is read from the database again, so the check rests on what was recorded there and
  // not on what ApplyMigrations returned.
  EXPECT_TRUE(ReadSchemaState(*db).missing.empty());
  EXPECT_EQ(ReadSchemaState(*db).applied, KnownSchemaVersion());
  ApplyMigrations(*db);  // nothing left to do, and no error
}

}  // namespace
}  // namespace kxs::test
