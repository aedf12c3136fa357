#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "sim/report.h"
#include "sim/sim_cli.h"
#include "support/scratch_folder.h"

namespace kx::sim {
namespace {

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A study of four short players, once whole and once as two shards merged: the same summary,
// the same series, the same pacing outcome.
TEST(SimMerge, ShardsMergedReadAsOneRunOfAllTheSeeds) {
  kx::test::ScratchFolder folder("sim-merge");
  const std::filesystem::path root = folder.Path();
  {
    std::ofstream(root / "pacing.txt")
        << "wallet level 15 before 1 minute for the median diligent player\n";
  }
  auto study = [&](const std::string& name, int players, std::uint64_t first) {
    StudyOptions options;
    options.players = players;
    options.firstSeed = first;
    options.hours = 20.0 / 3600.0;
    options.sampleSeconds = 2.0;
    options.jobs = 2;
    options.quiet = true;
    options.plots = false;
    options.pacing = root / "pacing.txt";
    options.out = root / name;
    return RunStudyCommand(options);
  };
  // 20 s of play buys nowhere near fifteen wallet levels: the check fails, and says so through the
  // exit code.
  EXPECT_EQ(study("whole", 4, 1), 1);
  EXPECT_EQ(study("shard1", 2, 1), 1);
  EXPECT_EQ(study("shard2", 2, 3), 1);
  EXPECT_EQ(MergeCommand({root / "shard1", root / "shard2"}, root / "merged", root / "pacing.txt",
                         false, true),
            1);

  const std::string whole = Read(root / "whole" / "summary.json");
  ASSERT_NE(whole.find("\"players\": 4"), std::string::npos) << whole;
  EXPECT_EQ(Read(root / "merged" / "summary.json"), whole);
  for (const char* series : {"cash.csv", "wallet_level.csv", "adverts.csv", "events.csv"})
    EXPECT_EQ(Read(root / "merged" / "series" / series), Read(root / "whole" / "series" / series))
        << series;
  // The same seed twice is no study.
  EXPECT_EQ(
      MergeCommand({root / "shard1", root / "shard1"}, root / "twice", std::nullopt, false, true),
      2);
}

}  // namespace
}  // namespace kx::sim
