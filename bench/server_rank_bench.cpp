// The rank of one player among 1,000,000 on the cash leaderboard, from the per-bucket counts
// (no walk over the records above). SQLite always; PostgreSQL when KESTRIX_BENCH_PG_URL names
// an empty database (server/load/pg-cluster.sh starts one). And the ranking's reads, whose rows
// carry their owners' display names.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <pqxx/pqxx>
#include <random>

#include "game_store.h"

namespace {

constexpr int kPlayers = 1'000'000;
const kxs::LeaderboardConfig kBoard{"player_cash", kxs::SortOrder::Descending,
                                    kxs::ScoreOperator::Best};

kxs::GameStore& FilledStore(const std::string& url) {
  static std::map<std::string, std::unique_ptr<kxs::GameStore>> stores;
  auto& store = stores[url];
  if (!store) {
    store = std::make_unique<kxs::GameStore>(kxs::OpenDatabase(url, 4));
    store->Migrate();
    std::mt19937_64 random(42);
    std::vector<std::int64_t> scores(kPlayers);
    for (auto& s : scores) s = static_cast<std::int64_t>(random() % 1'000'000'000'000ULL);
    store->FillBoard(kBoard, scores, "bench-");
    if (url.rfind("postgres", 0) == 0) {
      // What autovacuum does soon after a bulk load: fresh statistics and a visibility map,
      // so the counts read the index alone.
      pqxx::connection c(url);
      pqxx::nontransaction(c).exec("VACUUM ANALYZE");
    }
  }
  return *store;
}

void RankAmongAMillion(benchmark::State& state, const std::string& url) {
  kxs::GameStore& store = FilledStore(url);
  std::mt19937 random(7);
  for (auto _ : state) {
    const auto rank = store.RankOf(kBoard, "bench-" + std::to_string(random() % kPlayers));
    benchmark::DoNotOptimize(rank);
  }
}

// The million-player SQLite board's address, its file made afresh once per run.
const std::string& MillionSqliteUrl() {
  static const std::string url = [] {
    const auto file = std::filesystem::temp_directory_path() / "kestrix-rank-bench.db";
    for (const char* suffix : {"", "-wal", "-shm", ".lock"})
      std::filesystem::remove(file.string() + suffix);
    return "sqlite:" + file.string();
  }();
  return url;
}

void BM_RankAmongMillionSqlite(benchmark::State& state) {
  RankAmongAMillion(state, MillionSqliteUrl());
}
BENCHMARK(BM_RankAmongMillionSqlite)->Unit(benchmark::kMicrosecond);

void BM_RankAmongMillionPostgres(benchmark::State& state) {
  const char* url = std::getenv("KESTRIX_BENCH_PG_URL");
  if (!url || !*url) {
    state.SkipWithError("KESTRIX_BENCH_PG_URL not set");
    return;
  }
  RankAmongAMillion(state, url);
}
BENCHMARK(BM_RankAmongMillionPostgres)->Unit(benchmark::kMicrosecond);

// The ranking tab's read: the top 20 records among a million, each with its owner's display
// name looked up in the accounts, and the 20 around a player further down.
void BM_TopTwentyWithNamesAmongMillionSqlite(benchmark::State& state) {
  kxs::GameStore& store = FilledStore(MillionSqliteUrl());
  for (auto _ : state) {
    kxs::RecordPage page;
    store.ListRecords(kBoard, 20, std::nullopt, {}, &page);
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_TopTwentyWithNamesAmongMillionSqlite)->Unit(benchmark::kMicrosecond);

void BM_TwentyAroundAPlayerWithNamesAmongMillionSqlite(benchmark::State& state) {
  kxs::GameStore& store = FilledStore(MillionSqliteUrl());
  std::mt19937 random(11);
  for (auto _ : state) {
    kxs::RecordPage page;
    store.RecordsAroundOwner(kBoard, "bench-" + std::to_string(random() % kPlayers), 20, &page);
    benchmark::DoNotOptimize(page);
  }
}
BENCHMARK(BM_TwentyAroundAPlayerWithNamesAmongMillionSqlite)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// One score post (the best-of write, with its rank read after), on a board of 10,000 players:
// the work the single SQLite writer does per post.
void BM_ScorePostSqlite(benchmark::State& state) {
  const auto file = std::filesystem::temp_directory_path() / "kestrix-post-bench.db";
  for (const char* suffix : {"", "-wal", "-shm", ".lock"})
    std::filesystem::remove(file.string() + suffix);
  kxs::GameStore store(kxs::OpenDatabase("sqlite:" + file.string(), 4));
  store.Migrate();
  std::vector<std::int64_t> scores(10000);
  std::mt19937_64 random(1);
  for (auto& s : scores) s = static_cast<std::int64_t>(random() % 1'000'000'000ULL);
  store.FillBoard(kBoard, scores, "post-");
  std::int64_t score = 1;
  kxs::LeaderboardRecord record;
  for (auto _ : state) {
    score += 997;
    store.WriteRecord(kBoard, "post-" + std::to_string(score % 10000), "u", score * 1000, 0, "{}",
                      kxs::ScoreOperator::Best, &record);
    benchmark::DoNotOptimize(record);
  }
}
BENCHMARK(BM_ScorePostSqlite)->Unit(benchmark::kMicrosecond);

}  // namespace
