/*
 * Checks the reporting side of a simulation study, from single formatted numbers up to the pages a
 * whole run writes. The formatting and time-left tests call their functions directly with tables
 * of values. The comparison tests work on two copies of the asset folder that differ in one
 * number, first reading the folders and then running a short study on both and reading back its
 * JSON summary and HTML page. The last test drives the progress display into a temporary file and
 * counts the lines it wrote.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/storage/folders.h"
#include "sim/authored.h"
#include "sim/progress_bar.h"
#include "sim/report.h"
#include "sim/report_format.h"
#include "sim/report_html.h"
#include "sim/sim_cli.h"
#include "support/scratch_folder.h"

namespace kx::sim {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing output shows up in the
// caller: the JSON parse throws, and a search for text finds nothing.
std::string Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Human keeps three significant digits and drops trailing zeros, so 2.5e9 is 2.5B and not 2.50B.
// At that precision 999999 rounds to 1000K, which has to carry over into the next unit as 1M.
TEST(SimReport, NumbersReadAsPeopleWriteThem) {
  struct Case {
    double value;
    const char* text;
  };
  for (const Case c :
       {Case{9415508.5, "9.42M"}, Case{1234.0, "1.23K"}, Case{184.38326858, "184"},
        Case{12.345, "12.3"}, Case{0.5, "0.5"}, Case{0.0, "0"}, Case{999999.0, "1M"},
        Case{2.5e9, "2.5B"}, Case{-1500.0, "-1.5K"}, Case{INFINITY, "never"}, Case{NAN, "-"}})
    EXPECT_EQ(Human(c.value), c.text) << c.value;
  EXPECT_EQ(Minutes(184.38326858696541), "184.4 min");
  EXPECT_EQ(Minutes(INFINITY), "never");
  EXPECT_EQ(Change(10.0, 12.0), "+20.0%");
  EXPECT_EQ(Change(10.0, 9.0), "-10.0%");
  EXPECT_EQ(Change(10.0, 10.0), "0%");
  // A change from zero has no ratio, and one to infinity has no finite percentage; both read as a
  // dash.
  EXPECT_EQ(Change(0.0, 5.0), "-");
  EXPECT_EQ(Change(10.0, INFINITY), "-");
}

// Two copies of the game's assets, one milestone goal apart.
class TwoAssetFolders : public testing::Test {
 protected:
  TwoAssetFolders() : folder_("sim-assets") {
    fs::copy(storage::AssetsFolder(), first(), fs::copy_options::recursive);
    fs::copy(storage::AssetsFolder(), second(), fs::copy_options::recursive);
    std::string text = Read(second() / "Configuration.json");
    const std::string goal = "\"goalMoney\": 300,";
    // The search stops at the first match, so just one goal changes even if later milestones share
    // the value 300.
    const std::size_t at = text.find(goal);
    // Without this stop, an edited configuration would leave two equal folders, and the tests
    // would fail far from the cause.
    if (at == std::string::npos) throw std::runtime_error("no first goal of 300 to change");
    text.replace(at, goal.size(), "\"goalMoney\": 900,");
    // The temporary stream closes at the end of this statement, so the new text is on disk before
    // a test body reads it.
    std::ofstream(second() / "Configuration.json") << text;
  }
  fs::path first() const { return folder_ / "base"; }
  fs::path second() const { return folder_ / "dearer"; }
  fs::path root() const { return folder_.Path(); }

 private:
  kx::test::ScratchFolder folder_;
};

TEST_F(TwoAssetFolders, TheOneAuthoredValueThatDiffersIsTheDifference) {
  const std::vector<AuthoredDifference> differences = DiffAssetFolders(first(), second());
  ASSERT_EQ(differences.size(), 1u);
  EXPECT_EQ(differences[0].file, "Configuration.json");
  EXPECT_EQ(differences[0].path, "listMileStone[0].goalMoney");
  EXPECT_EQ(differences[0].first, "300");
  EXPECT_EQ(differences[0].second, "900");
  EXPECT_TRUE(DiffAssetFolders(first(), first()).empty());

  std::string error;
  const std::optional<AuthoredEconomy> economy = ReadAuthoredEconomy(second(), &error);
  ASSERT_TRUE(economy) << error;
  EXPECT_EQ(economy->milestones.at(0).goal, 900);
  EXPECT_EQ(economy->milestones.at(0).unlocks, "JPY");
  // A missing folder gives no economy, and the error must name the file that could not be read.
  EXPECT_FALSE(ReadAuthoredEconomy(root() / "nowhere", &error));
  EXPECT_NE(error.find("Configuration.json"), std::string::npos) << error;
}

// A short compared study: the report names the one value, and the first milestone comes later
// where its goal is three times as high.
TEST_F(TwoAssetFolders, ACompareRunShowsTheValueAndTheMilestoneMoving) {
  StudyOptions options;
  options.players = 2;
  // 150 seconds of game time per player, written in hours; with a sample every 2 seconds that is
  // about 75 samples.
  options.hours = 150.0 / 3600.0;
  options.sampleSeconds = 2.0;
  options.jobs = 2;
  options.quiet = true;
  options.plots = false;
  options.assets = first();
  options.compare = second();
  options.out = root() / "study";
  ASSERT_EQ(RunStudyCommand(options), 0);
  const nlohmann::json summary = nlohmann::json::parse(Read(options.out / "summary.json"));
  ASSERT_EQ(summary["authoredDifferences"].size(), 1u) << summary["authoredDifferences"].dump();
  EXPECT_EQ(summary["authoredDifferences"][0]["path"], "listMileStone[0].goalMoney");
  bool found = false;
  for (const auto& row : summary["comparison"])
    if (row["reading"] == "milestone 1: minutes") {
      found = true;
      // Just the sign is checked: a plus means the milestone came later in the second folder, by
      // however much.
      EXPECT_EQ(row["change"].get<std::string>().front(), '+') << row.dump();
    }
  EXPECT_TRUE(found) << summary["comparison"].dump();
  const std::string html = Read(options.out / "index.html");
  EXPECT_NE(html.find("listMileStone[0].goalMoney"), std::string::npos);
  // No raw float reaches the page: nothing with more than two decimals.
  std::smatch raw;
  // The pattern wants a digit, a point and at least three more digits: 9.42M passes, 184.383 would
  // be caught.
  EXPECT_FALSE(std::regex_search(html, raw, std::regex("[0-9]\\.[0-9]{3,}")))
      << "raw number on the page: " << raw.str();
}

// The expected times are the CPU seconds still needed divided by the cores in use. Cores in use
// are CPU time over wall time, 20 / 5 = 4 in the first case, but no more than the players left:
// the second case has 70 / 20 = 3.5 busy so far and one player to go, so its 10 CPU seconds take
// 10 seconds.
TEST(SimProgress, TimeLeftComesFromTheCpuPerGameHourSoFar) {
  struct Case {
    int done, players, jobs;
    double game, total, wall, cpu, left;
  };
  for (const Case c : {
           // 10 CPU-s per game hour, 4 cores busy: 6 game h left are 60 CPU-s, 15 s.
           Case{0, 8, 4, 2 * 3600.0, 8 * 3600.0, 5.0, 20.0, 15.0},
           // The same with one player left: its hour plays on one core.
           Case{7, 8, 4, 7 * 3600.0, 8 * 3600.0, 20.0, 70.0, 10.0},
           // A crowded machine gives the run half its cores: twice as long.
           Case{0, 8, 4, 2 * 3600.0, 8 * 3600.0, 10.0, 20.0, 30.0},
       }) {
    StudyProgress p{.playersDone = c.done,
                    .players = c.players,
                    .gameSeconds = c.game,
                    .gameSecondsTotal = c.total,
                    .wallSeconds = c.wall,
                    .cpuSeconds = c.cpu,
                    .jobs = c.jobs};
    EXPECT_NEAR(ProgressBar::SecondsLeft(p), c.left, 1e-9) << c.done << " " << c.wall;
  }
  // A negative result stands for no estimate.
  EXPECT_LT(ProgressBar::SecondsLeft(StudyProgress{}), 0.0) << "nothing measured yet";
}

TEST(SimProgress, OutsideATerminalAPlainLineEveryFewSeconds) {
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  ProgressBar bar(out, false, false);
  StudyProgress p{.players = 2, .gameSecondsTotal = 7200.0, .jobs = 2};
  // Thirteen calls, one for each second from 0 to 12, of which three may print; Finish adds the
  // fourth line.
  for (int second = 0; second <= 12; ++second) {
    p.wallSeconds = second;
    p.gameSeconds = 300.0 * second;
    p.cpuSeconds = 2.0 * second;
    bar.Show(p);
  }
  bar.Finish(p);
  // C requires a reposition between writing a stream and reading it, and the text has to be read
  // from its start.
  std::rewind(out);
  std::string text;
  // The character is held as an int so that EOF stays distinct from every byte value.
  for (int c; (c = std::fgetc(out)) != EOF;) text += static_cast<char>(c);
  std::fclose(out);
  int lines = 0;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  EXPECT_EQ(lines, 4) << "at 0, 5 and 10 s, and the last: " << text;
  EXPECT_EQ(text.find('\r'), std::string::npos) << "no redrawn line outside a terminal";
  EXPECT_NE(text.find("CPU-s per game h"), std::string::npos) << text;
}

}  // namespace
}  // namespace kx::sim
