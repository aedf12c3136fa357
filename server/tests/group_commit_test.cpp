// Writes that share a commit: many players' score posts written together must each end as
// if written alone, and one write failing inside a shared transaction must take only itself
// back. Run against both back ends like every server test.
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "game_store.h"
#include "server_fixture.h"

namespace kxs::test {
namespace {

class GroupCommitTest : public ServerTest {};

// Threads post at once (so posts share batches), two threads per player for some players (so
// one player can appear twice in a batch); every record ends at its best post, its post count
// holds every post, and the ranks from the counts equal a plain count.
TEST_F(GroupCommitTest, ScorePostsWrittenTogetherEndAsIfWrittenAlone) {
  StartServer();
  GameStore& store = app_->Store();
  const LeaderboardConfig board{"player_cash", SortOrder::Descending, ScoreOperator::Best};
  constexpr int kThreads = 24, kPosts = 40, kPlayers = 16;
  std::mutex mutex;
  std::map<std::string, std::int64_t> best;
  std::map<std::string, std::int64_t> posts;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const std::string owner = "owner-" + std::to_string(t % kPlayers);
      for (int i = 0; i < kPosts; ++i) {
        const std::int64_t score = (i * 7919 + t * 104729) % 100000 * (t + 1);
        LeaderboardRecord written;
        store.WriteRecord(board, owner, "u", score, 0, "{}", ScoreOperator::Best, &written);
        std::lock_guard<std::mutex> lock(mutex);
        best[owner] = std::max(best[owner], score);
        ++posts[owner];
        EXPECT_GE(written.score, score) << "a best record never goes below a post";
        EXPECT_GE(written.rank, 1);
      }
    });
  }
  for (auto& t : threads) t.join();
  RecordPage page;
  ASSERT_EQ(store.ListRecords(board, 100, std::nullopt, {}, &page), StoreStatus::Ok);
  ASSERT_EQ(page.records.size(), static_cast<std::size_t>(kPlayers));
  EXPECT_EQ(page.rankCount, kPlayers);
  for (const LeaderboardRecord& r : page.records) {
    EXPECT_EQ(r.score, best[r.ownerId]) << r.ownerId;
    EXPECT_EQ(r.numScore, posts[r.ownerId]) << r.ownerId;
    const auto above =
        std::count_if(best.begin(), best.end(), [&](const auto& e) { return e.second > r.score; });
    EXPECT_EQ(r.rank, above + 1) << r.ownerId;
    EXPECT_EQ(store.RankOf(board, r.ownerId), above + 1) << r.ownerId;
  }
}

// Writers of one moment: those that commit are kept, those that throw or return without
// committing leave nothing, whichever of them shared a transaction.
TEST_F(GroupCommitTest, AFailedWriteTakesOnlyItselfBack) {
  StartServer();
  Database& db = app_->Store().db();
  constexpr int kThreads = 16, kWrites = 30;
  std::atomic<int> thrown{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kWrites; ++i) {
        const int n = t * kWrites + i;
        const std::string id = "write-" + std::to_string(n);
        try {
          db.Write([&](SqlTransaction& tx) {
            tx.Exec("INSERT INTO revoked_token (token_id, expires_ms) VALUES ($1, $2)",
                    {id, std::int64_t{n}});
            if (n % 3 == 1) throw std::runtime_error("this write fails after its insert");
            if (n % 3 == 2) return;  // changes its mind: no commit
            tx.Commit();
          });
        } catch (const std::runtime_error&) {
          ++thrown;
        }
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(thrown.load(), kThreads * kWrites / 3) << "each failure reaches its own caller only";
  for (int n = 0; n < kThreads * kWrites; ++n)
    EXPECT_EQ(app_->Store().IsRevoked("write-" + std::to_string(n)), n % 3 == 0) << n;
}

}  // namespace
}  // namespace kxs::test
