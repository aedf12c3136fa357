// The operator's tools: every action leaves each record's rank equal to the rank counted from
// the whole board, and the board's count equal to its records.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "admin.h"
#include "game_store.h"
#include "server_fixture.h"

namespace kxs::test {
namespace {

using nlohmann::json;

// Starts a server with sixteen scored players and runs operator commands directly against its
// store. players_[i] holds scores[i] with subscore i % 3, and the tests pick players by that
// index, so reordering the scores changes what they check.
class AdminTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // A skip raised in the base SetUp does not return from this one, so it has to be checked
    // before a server is started.
    if (IsSkipped()) return;
    // The tests expect a deleted player's token to be refused on the very next call, which leaves
    // no room for a remembered answer.
    StartServer({{"revocation_cache_ms", 0}});
    // Ties, a spread of bucket sizes, and players sharing fine buckets.
    const std::int64_t scores[] = {0,    1,    1,     255,   256,       257,       1000, 1000,
                                   1001, 4096, 65535, 65536, 123456789, 123456789, 7,    7000};
    for (std::size_t i = 0; i < std::size(scores); ++i) {
      players_.push_back(Login("admin-device-" + std::to_string(100000 + i)));
      EXPECT_EQ(WriteScore(players_.back(), scores[i], static_cast<std::int64_t>(i % 3)).status,
                200);
    }
  }
  GameStore& Store() { return app_->Store(); }
  const LeaderboardConfig& Board() { return *FindBoard("player_cash"); }
  // The board is static, so the reference Board() returns stays valid for the whole run.
  const LeaderboardConfig* FindBoard(const std::string& id) {
    static LeaderboardConfig board{"player_cash"};
    return id == board.id ? &board : nullptr;
  }

  // The configuration names just the one board, so any other id is unknown to the command. `out`
  // is overwritten with normal output followed by error output: a test that parses it as JSON also
  // fails on a stray error message.
  int Admin(const std::string& action, std::vector<std::string> args, std::string* out = nullptr) {
    ServerConfig config;
    config.leaderboards = {Board()};
    std::ostringstream o, e;
    const int status = RunAdmin(Store(), config, {action, std::move(args), 50, ""}, o, e);
    if (out) *out = o.str() + e.str();
    return status;
  }

  // Every record's rank from the store against one plus the records strictly better.
  void ExpectExactRanks() {
    auto t = Store().db().Begin(false);
    const SqlResult rows =
        t->Exec("SELECT owner_id, score, subscore FROM lb_record WHERE board = $1", {Board().id});
    // The rows are already copied into `rows`, so the reading transaction ends before the store is
    // asked for anything else.
    t.reset();
    for (const SqlRow& row : rows.rows) {
      // Subscore breaks a tie in score, and fully equal records share a rank. At the start players
      // 6 and 7 both have 1000, with subscores 0 and 1: seven records beat player 7, giving rank
      // 8, and player 6 comes out at 9.
      std::int64_t better = 0;
      for (const SqlRow& other : rows.rows)
        better +=
            other.Int(1) > row.Int(1) || (other.Int(1) == row.Int(1) && other.Int(2) > row.Int(2));
      EXPECT_EQ(Store().RankOf(Board(), row.Text(0)), better + 1) << "owner " << row.Text(0);
    }
    RecordPage page;
    // The limit of 100 is above the sixteen players, so the whole board must come back in one
    // page. On a wiped board the rank loop has nothing to check and these counts must be 0.
    ASSERT_EQ(Store().ListRecords(Board(), 100, std::nullopt, {}, &page), StoreStatus::Ok);
    EXPECT_EQ(page.rankCount, static_cast<std::int64_t>(rows.rows.size()));
    EXPECT_EQ(page.records.size(), rows.rows.size());
  }

  std::vector<Session> players_;
};

// The steps share one board and run in order, each starting from what the last one left, so moving
// or removing a step changes the numbers later ones expect.
TEST_F(AdminTest, EveryActionKeepsRanksExact) {
  ExpectExactRanks();
  struct Step {
    const char* what;
    std::function<void()> run;
  } steps[] = {
      {"delete a record in a shared fine bucket",
       [&] {
         EXPECT_EQ(Admin("delete-record", {"player_cash", players_[7].userId}), 0);
       }},
      {"ban the best player", [&] { EXPECT_EQ(Admin("ban", {players_[12].userId}), 0); }},
      {"delete a player entirely",
       [&] { EXPECT_EQ(Admin("delete-player", {players_[1].userId}), 0); }},
      {"recount after the counts were broken by hand",
       [&] {
         // Removes one level of the stored counts while leaving the records alone, so the recount
         // has to rebuild them from the records.
         Store().db().Write([&](SqlTransaction& t) {
           t.Exec("DELETE FROM lb_bucket WHERE board = $1 AND level = 1", {Board().id});
           t.Commit();
         });
         std::string out;
         EXPECT_EQ(Admin("recount", {"player_cash"}, &out), 0);
         // Sixteen records less the deleted one, the banned player's and the deleted player's.
         EXPECT_EQ(json::parse(out)["records"], 13) << out;
       }},
      {"a new post after the actions",
       [&] { EXPECT_EQ(WriteScore(players_[3], 5000).status, 200); }},
      {"wipe the board", [&] { EXPECT_EQ(Admin("wipe-board", {"player_cash"}), 0); }},
      {"a first post on the wiped board",
       [&] { EXPECT_EQ(WriteScore(players_[4], 10).body["rank"], "1"); }},
  };
  // Ranks are checked after each step, and the trace names the step in a failure, so the first
  // action to break them can be told from later ones.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.run();
    ExpectExactRanks();
  }
}

TEST_F(AdminTest, ExportHoldsThePlayersRowsAndDeleteLeavesNone) {
  const Session& p = players_[2];
  const json write = {
      {"objects",
       {{{"collection", "user_data"}, {"key", "player_data"}, {"value", R"({"cash":5})"}}}}};
  ASSERT_EQ(CallJson("PUT", "/v2/storage", write, p.token).status, 200);
  std::string out;
  ASSERT_EQ(Admin("export", {p.userId}, &out), 0);
  const json data = json::parse(out);
  EXPECT_EQ(data["account"]["id"], p.userId);
  // The value is compared as the text that was stored, not as a parsed object.
  EXPECT_EQ(data["storage"][0]["value"], R"({"cash":5})");
  EXPECT_EQ(data["leaderboard_records"][0]["score"], 1);
  EXPECT_EQ(data["devices"].size(), 1u);
  EXPECT_EQ(out.find("admin-device-"), std::string::npos) << "device ids are kept only hashed";

  // The session in `p` outlives the account, which lets the calls below try its token after the
  // deletion.
  ASSERT_EQ(Admin("delete-player", {p.userId}), 0);
  EXPECT_EQ(Admin("export", {p.userId}), 1) << "nothing left to export";
  EXPECT_EQ(Call("GET", "/v2/account", "", p.token).status, 401) << "a deleted player's token";
  EXPECT_EQ(WriteScore(p, 99).status, 401) << "would otherwise write a record for nobody";
  // Also shows that the refused score left no record behind.
  ExpectExactRanks();
}

TEST_F(AdminTest, FindAndRefusals) {
  std::string out;
  ASSERT_EQ(Admin("find", {players_[0].userId}, &out), 0);
  EXPECT_EQ(json::parse(out).size(), 1u);
  ASSERT_EQ(Admin("players", {}, &out), 0);
  EXPECT_EQ(json::parse(out).size(), players_.size());
  // The misspelt id is deliberate: the command must fail and its message must offer the real one.
  EXPECT_EQ(Admin("wipe-board", {"player_csh"}, &out), 1);
  EXPECT_NE(out.find("player_cash"), std::string::npos) << "names the boards there are: " << out;
  EXPECT_EQ(Admin("ban", {"no-such-player"}), 1);
  EXPECT_EQ(Admin("unban", {players_[0].userId}), 1) << "not banned";
  EXPECT_EQ(Admin("delete-record", {"player_cash", "no-such-player"}), 1);
}

}  // namespace
}  // namespace kxs::test
