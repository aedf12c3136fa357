#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "sim/sim_cli.h"
#include "sim/study.h"
#include "support/scratch_folder.h"

namespace kx::sim {
namespace {

// A player's file with what depends on the machine (its wall time) left out.
nlohmann::json PlayerFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
  json.erase("wallSeconds");
  return json;
}

std::vector<PlayerSpec> Plan(const std::filesystem::path& root, int players) {
  StudyOptions options;
  options.players = players;
  options.hours = 30.0 / 3600.0;
  options.sampleSeconds = 2.0;
  options.policies = {"diligent", "idle"};
  options.out = root;
  std::string error;
  std::optional<std::vector<PlayerSpec>> specs = PlanStudy(options, &error);
  EXPECT_TRUE(specs) << error;
  return *specs;
}

// Players side by side on threads play exactly what they play one after another: each game
// keeps its random stream, clock, record and settings to itself. (A forked child per player,
// StudyIsolation::Processes, plays the same files too; a test process cannot fork safely once
// its shared writer thread runs, so that comparison is made with the command line.)
TEST(SimStudy, PlayersSideBySideOnThreadsPlayWhatTheyPlayOneAfterAnother) {
  kx::test::ScratchFolder folder("sim-study");
  const std::vector<PlayerSpec> specs = Plan(folder.Path(), 3);
  ASSERT_EQ(specs.size(), 6u);
  const StudyResult together = RunStudy(specs, folder / "together", 6, {});
  const StudyResult inTurn = RunStudy(specs, folder / "in-turn", 1, {});
  EXPECT_TRUE(together.failures.empty()) << together.failures.front();
  EXPECT_TRUE(inTurn.failures.empty()) << inTurn.failures.front();
  ASSERT_EQ(together.playersWritten, 6);
  ASSERT_EQ(inTurn.playersWritten, 6);
  for (const PlayerSpec& spec : specs) {
    const std::string name = PlayerFileName(spec);
    const nlohmann::json side = PlayerFile(folder / "together" / "players" / name);
    ASSERT_FALSE(side.is_discarded()) << name;
    EXPECT_FALSE(side.at("samples").empty()) << name;
    EXPECT_EQ(side, PlayerFile(folder / "in-turn" / "players" / name)) << name;
  }
}

// A player whose game throws writes no file and is reported by name; the others play on.
TEST(SimStudy, APlayerWhoseGameThrowsIsReportedAndTheOthersAreWritten) {
  kx::test::ScratchFolder folder("sim-study-throw");
  std::vector<PlayerSpec> specs = Plan(folder.Path(), 2);
  specs[1].startFrom = folder / "no-such-save";  // copying it throws before the game starts
  const StudyResult result = RunStudy(specs, folder / "out", 2, {}, StudyIsolation::Threads);
  EXPECT_EQ(result.playersWritten, static_cast<int>(specs.size()) - 1);
  ASSERT_EQ(result.failures.size(), 1u);
  EXPECT_NE(result.failures.front().find("player " + std::to_string(specs[1].seed)),
            std::string::npos)
      << result.failures.front();
  EXPECT_FALSE(std::filesystem::exists(folder / "out" / "players" / PlayerFileName(specs[1])));
}

}  // namespace
}  // namespace kx::sim
