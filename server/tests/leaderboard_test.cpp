// The cash leaderboard: the best score kept, ranks in every record, paging, the rows around a
// player, and ranks from the bucket counts checked against a plain count.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "game_store.h"
#include "rank_buckets.h"
#include "server_fixture.h"

namespace kxs::test {
namespace {

using nlohmann::json;

// Starts a server with the fixture's default config before each test, so every test begins with an
// empty player_cash board whose operator is "best".
class LeaderboardTest : public ServerTest {
 protected:
  void SetUp() override {
    ServerTest::SetUp();
    // GTEST_SKIP only returns from the base SetUp, so control comes back here even when there is
    // no database. Without this check StartServer would run with an empty dbUrl_.
    if (!IsSkipped()) StartServer();
  }
  // Logs in devices numbered from 1000 and returns the sessions in that order, so p[i] stays tied
  // to the i-th score a test writes.
  std::vector<Session> Players(int count) {
    std::vector<Session> players;
    for (int i = 0; i < count; ++i)
      players.push_back(Login("leaderboard-device-" + std::to_string(1000 + i)));
    return players;
  }
  // The query is appended to the path as it stands, so it may be a query string ("?limit=3") or a
  // further path ("/owner/<id>?limit=5"). Nothing is escaped here.
  Reply Get(const Session& s, const std::string& query) {
    return Call("GET", "/v2/leaderboard/player_cash" + query, "", s.token);
  }
};

TEST_F(LeaderboardTest, TheBestScoreIsKeptAndRanked) {
  const auto p = Players(3);
  EXPECT_EQ(WriteScore(p[0], 500).body["rank"], "1");
  // 900 passes the 500 already there, which moves p[0] down to rank 2 without a write of its own.
  // The next answer for p[0] shows that.
  EXPECT_EQ(WriteScore(p[1], 900).body["rank"], "1");
  // The write is accepted and counted in num_score, but the score stays at 500.
  const Reply lower = WriteScore(p[0], 100);
  EXPECT_EQ(lower.body["score"], "500") << "a lower score leaves the best";
  EXPECT_EQ(lower.body["num_score"], 2);
  EXPECT_EQ(lower.body["rank"], "2");
  // A rank is one more than the number of strictly better scores. Only 900 beats 500, so both
  // holders of 500 get rank 2 and nobody gets 3.
  EXPECT_EQ(WriteScore(p[2], 500).body["rank"], "2") << "equal scores share a rank";
  const Reply top = Get(p[0], "?limit=20");
  ASSERT_EQ(top.status, 200);
  ASSERT_EQ(top.body["records"].size(), 3u);
  EXPECT_EQ(top.body["records"][0]["owner_id"], p[1].userId);
  EXPECT_EQ(top.body["records"][0]["rank"], "1");
  EXPECT_EQ(top.body["records"][1]["rank"], "2");
  EXPECT_EQ(top.body["records"][2]["rank"], "2");
  EXPECT_EQ(top.body["rank_count"], "3");
  // All three records fit in a limit of 20, so there is no further page to point at.
  EXPECT_FALSE(top.body.contains("next_cursor"));
}

TEST_F(LeaderboardTest, CursorsWalkTheWholeBoardBothWays) {
  const auto p = Players(7);
  // The two ties make the ranks skip: 70 is 1, both 60s are 2, 50 is 4 (three scores are better),
  // both 40s are 5, and 10 is 7. Pages of three split this as 70 60 60, then 50 40 40, then 10, so
  // ranks must carry on across pages and not restart.
  const int scores[] = {70, 60, 60, 50, 40, 40, 10};
  for (int i = 0; i < 7; ++i) WriteScore(p[static_cast<std::size_t>(i)], scores[i]);
  std::vector<std::string> ranks;
  std::vector<std::string> cursors;
  std::string cursor;
  do {
    const Reply page = Get(p[0], "?limit=3" + (cursor.empty() ? "" : "&cursor=" + cursor));
    ASSERT_EQ(page.status, 200);
    for (const json& r : page.body["records"]) ranks.push_back(r["rank"]);
    // The last page has no next_cursor, and value() turns that into "", which ends the loop. After
    // the walk cursors[0] leads to the second page, cursors[1] to the third, and cursors[2] is
    // empty.
    cursor = page.body.value("next_cursor", "");
    cursors.push_back(cursor);
  } while (!cursor.empty());
  EXPECT_EQ(ranks, (std::vector<std::string>{"1", "2", "2", "4", "5", "5", "7"}));
  // Back from the last page.
  const Reply last = Get(p[0], "?limit=3&cursor=" + cursors[1]);
  // Going back from the page that holds only 10 must give 50, 40, 40 in board order, not reversed,
  // hence rank 4 first and 5 last.
  const Reply back = Get(p[0], "?limit=3&cursor=" + last.body["prev_cursor"].get<std::string>());
  ASSERT_EQ(back.body["records"].size(), 3u);
  EXPECT_EQ(back.body["records"][0]["rank"], "4");
  EXPECT_EQ(back.body["records"][2]["rank"], "5");
}

TEST_F(LeaderboardTest, RowsAroundAPlayerAndOwnerRecords) {
  const auto p = Players(9);
  // Scores fall from 1000 to 200 without ties, so p[i] has rank i + 1.
  for (int i = 0; i < 9; ++i) WriteScore(p[static_cast<std::size_t>(i)], 1000 - i * 100);
  // With a limit of 5 the player sits in the middle with two rows on either side: p[4] is rank 5,
  // so the window runs from rank 3 to rank 7.
  const Reply around = Get(p[0], "/owner/" + p[4].userId + "?limit=5");
  ASSERT_EQ(around.status, 200);
  ASSERT_EQ(around.body["records"].size(), 5u);
  EXPECT_EQ(around.body["records"][2]["owner_id"], p[4].userId);
  EXPECT_EQ(around.body["records"][0]["rank"], "3");
  EXPECT_EQ(around.body["records"][4]["rank"], "7");
  // Nobody stands above the leader, so the window fills up from below and still holds three rows.
  const Reply atTop = Get(p[0], "/owner/" + p[0].userId + "?limit=3");
  EXPECT_EQ(atTop.body["records"][0]["owner_id"], p[0].userId);
  EXPECT_EQ(atTop.body["records"].size(), 3u);
  // Owner records follow the order of the request, not of the board (rank 9 before rank 4), and
  // limit=1 does not cut them.
  const Reply owners = Get(p[0], "?limit=1&owner_ids=" + p[8].userId + "&owner_ids=" + p[3].userId);
  ASSERT_EQ(owners.body["owner_records"].size(), 2u);
  EXPECT_EQ(owners.body["owner_records"][0]["rank"], "9");
  EXPECT_EQ(owners.body["owner_records"][1]["rank"], "4");
  const Session newcomer = Login("leaderboard-newcomer-1");
  // A player who has an account but no score gets an empty list.
  EXPECT_TRUE(Get(p[0], "/owner/" + newcomer.userId).body["records"].empty());
}

// Every read carries the owner's display name as the account holds it now; a player who never
// set one shows "".
TEST_F(LeaderboardTest, RecordsCarryTheOwnersDisplayName) {
  const auto p = Players(2);
  ASSERT_EQ(CallJson("PUT", "/v2/account", {{"display_name", "Lucky Wallet 7"}}, p[0].token).status,
            200);
  EXPECT_EQ(WriteScore(p[0], 300).body["display_name"], "Lucky Wallet 7") << "the post's answer";
  WriteScore(p[1], 200);
  const auto names = [&](const Reply& r) {
    std::vector<std::string> out;
    for (const json& rec : r.body["records"]) out.push_back(rec["display_name"]);
    return out;
  };
  EXPECT_EQ(names(Get(p[1], "?limit=20")), (std::vector<std::string>{"Lucky Wallet 7", ""}));
  ASSERT_EQ(CallJson("PUT", "/v2/account", {{"display_name", "Ann"}}, p[1].token).status, 200);
  // Renamed after the score: the records follow without another post.
  EXPECT_EQ(names(Get(p[0], "/owner/" + p[1].userId + "?limit=2")),
            (std::vector<std::string>{"Lucky Wallet 7", "Ann"}));
  // The page of one row holds only p[0], so the name checked here has to come from owner_records.
  const Reply owners = Get(p[0], "?limit=1&owner_ids=" + p[1].userId);
  EXPECT_EQ(owners.body["owner_records"][0]["display_name"], "Ann");
}

TEST_F(LeaderboardTest, BadRequestsGetTheirStatus) {
  const Session s = Players(1)[0];
  EXPECT_EQ(Call("POST", "/v2/leaderboard/nope", R"({"score":"1"})", s.token).status, 404);
  EXPECT_EQ(Get(s, "/../../nope").status, 404);
  struct Case {
    std::string body;
  } writes[] = {{R"({"score":"-5"})"},
                {R"({"score":"12x"})"},
                {R"({"score":1.5})"},
                {R"({"score":"1","metadata":"nope"})"},
                {R"({"score":"1","operator":"MAX"})"}};
  // The bodies are tried one at a time against a valid board and token, so a 400 can only be due
  // to the body.
  for (const auto& c : writes)
    EXPECT_EQ(Call("POST", "/v2/leaderboard/player_cash", c.body, s.token).status, 400) << c.body;
  for (const char* q : {"?limit=0", "?limit=101", "?limit=x", "?cursor=!!!", "?cursor=e30",
                        "?owner_ids=robert'); DROP"})
    EXPECT_EQ(Get(s, q).status, 400) << q;
  EXPECT_EQ(Get(s, "/owner/not-a-uuid").status, 400);
  // The body is valid here; only the token is missing.
  EXPECT_EQ(Call("POST", "/v2/leaderboard/player_cash", R"({"score":"1"})").status, 401);
}

// Store level: ranks from the buckets equal a plain count of better records, for scores of
// every size (with many ties), and stay right as scores move between buckets.
class RankTest : public ServerTest {};

TEST_F(RankTest, BucketRanksMatchAPlainCount) {
  StartServer();
  GameStore& store = app_->Store();
  // With Set a write replaces the score even when it is lower, so the scores vector always mirrors
  // what the store should hold.
  LeaderboardConfig board{"player_cash", SortOrder::Descending, ScoreOperator::Set};
  // A fixed seed gives the same scores on each run, so a failure can be repeated.
  std::mt19937_64 random(7);
  std::vector<std::int64_t> scores;
  for (int i = 0; i < 400; ++i) {
    // Picking the magnitude first spreads the scores over all sizes: 0 gives only the score 0, 10
    // gives 0 to 1023, 39 gives anything below 2^39. A plain uniform draw would almost never give
    // a small score.
    const int magnitude = static_cast<int>(random() % 40);
    std::int64_t s = static_cast<std::int64_t>(random() % (std::uint64_t{1} << magnitude));
    if (i % 7 == 0) s = 1000;  // ties
    scores.push_back(s);
    store.WriteRecord(board, "owner-" + std::to_string(i), "u", s, 0, "{}", ScoreOperator::Set,
                      nullptr);
  }
  // Captures scores by reference, so the second call compares with the moved scores. It samples
  // every 13th owner, since each one costs a full count.
  const auto check = [&] {
    for (std::size_t i = 0; i < scores.size(); i += 13) {
      const auto better = std::count_if(scores.begin(), scores.end(),
                                        [&](std::int64_t s) { return s > scores[i]; });
      EXPECT_EQ(store.RankOf(board, "owner-" + std::to_string(i)), better + 1)
          << "score " << scores[i];
    }
  };
  check();
  for (std::size_t i = 0; i < scores.size(); i += 3) {
    // Moves every third owner: 0 becomes 17 and a tied 1000 becomes 3017. Scores stay below 2^39
    // before this, so tripling cannot overflow. Owners left alone are checked too, because their
    // ranks shift when others pass them.
    scores[i] = scores[i] * 3 + 17;
    store.WriteRecord(board, "owner-" + std::to_string(i), "u", scores[i], 0, "{}",
                      ScoreOperator::Set, nullptr);
  }
  check();
}

TEST(RankBuckets, BucketsCoverEveryScoreInOrder) {
  std::int64_t previousFine = -1;
  // The values must ascend, because each fine bucket is compared with the one before. They sit on
  // both sides of powers of two and end at the largest score the type can hold.
  for (std::int64_t s : std::initializer_list<std::int64_t>{
           0, 1, 2, 3, 255, 256, 511, 512, 513, 1023, 1024, std::int64_t{1} << 40,
           (std::int64_t{1} << 40) + 12345, std::numeric_limits<std::int64_t>::max()}) {
    const ScoreBucket b = BucketOf(s);
    EXPECT_LE(b.low, s);
    EXPECT_GE(b.high, s);
    EXPECT_GE(b.fine, previousFine);
    // Each coarse bucket spans 256 fine ones, so the coarse number must follow from the fine one.
    EXPECT_EQ(b.fine / 256, b.coarse);
    previousFine = b.fine;
  }
  // One bucket's high and the next one's low must touch. A gap would lose scores and an overlap
  // would count them twice.
  EXPECT_EQ(BucketOf(511).high + 1, BucketOf(512).low);
  EXPECT_EQ(BucketOf(1023).high + 1, BucketOf(1024).low);
}

}  // namespace
}  // namespace kxs::test

namespace kxs::test {
namespace {

// Starts no server of its own, because the test needs a cache time other than the fixture's 0.
class LeaderboardCacheTest : public ServerTest {};

TEST_F(LeaderboardCacheTest, TheFirstPageMayBeAMomentOldWhileOwnerRecordsAreFresh) {
  // A minute is far longer than the test takes, so the cached page does not expire between the
  // reads.
  StartServer({{"leaderboard_cache_ms", 60000}});
  const Session a = Login("cache-device-00000001"), b = Login("cache-device-00000002");
  WriteScore(a, 10);
  // This read puts the page with one record into the cache; the same request after the second
  // write must still show one.
  EXPECT_EQ(Call("GET", "/v2/leaderboard/player_cash?limit=20", "", a.token).body["records"].size(),
            1u);
  EXPECT_EQ(WriteScore(b, 20).body["rank"], "1") << "the write's own answer is fresh";
  EXPECT_EQ(Call("GET", "/v2/leaderboard/player_cash?limit=20", "", a.token).body["records"].size(),
            1u)
      << "served from memory within leaderboard_cache_ms";
  // The same limit with owner_ids added must not get the cached page: both records are there, and
  // b's rank is current.
  const Reply owners =
      Call("GET", "/v2/leaderboard/player_cash?limit=20&owner_ids=" + b.userId, "", a.token);
  EXPECT_EQ(owners.body["records"].size(), 2u);
  EXPECT_EQ(owners.body["owner_records"][0]["rank"], "1");
}

}  // namespace
}  // namespace kxs::test
