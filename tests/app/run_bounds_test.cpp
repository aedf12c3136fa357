// The command line's bounds, the quit signals, and what a run of any length may hold.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/authored_data_check.h"
#include "app/cli.h"
#include "app/frame_stats.h"
#include "app/headless_runner.h"
#include "app/quit_signals.h"
#include "data/configuration.h"
#include "platform/log/log.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "platform/storage/settings_store.h"
#include "support/scratch_folder.h"

namespace kx::app {
namespace {

namespace fs = std::filesystem;

// Pushes the program to its limits: bad command lines, endless frame counts, quit signals mid-run,
// oversized log lines and broken authored data. Command-line cases go through RunKestrix, which
// hands a made-up argument list to the real entry point and returns its exit code; the others call
// PlayHeadless, FrameStats, the log or CheckAuthoredData directly. Log captures and returned error
// strings then show what was reported. The data folder, the settings, the assets folder, the
// loaded configuration and the pending quit signal outlive a single call, so tests here put back
// or clear such state around their work.
int RunKestrix(std::vector<std::string> args) {
  args.insert(args.begin(), "kestrix");
  std::vector<char*> argv;
  // Pointers are taken only after the program name is inserted, since the insert moves the strings
  // and would leave earlier pointers dangling. The by-value args keeps them writable and alive
  // until the call returns.
  for (std::string& a : args) argv.push_back(a.data());
  return RunFromCommandLine(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, EveryOptionOutOfBoundsIsRejectedWithAMessageNamingIt) {
  const struct {
    std::vector<std::string> args;
    // Text the single error message must contain; some pieces give only the option's name, so the
    // rest of the wording may change freely.
    const char* piece;
  } cases[] = {
      {{"--headless", "--seconds", "1e300"}, "--seconds: must be a number of game seconds above 0"},
      {{"--headless", "--seconds", "0"}, "--seconds: must be"},
      {{"--headless", "--seconds", "-5"}, "--seconds"},
      {{"--headless", "--seconds", "nan"}, "--seconds: must be"},
      {{"--headless", "--seconds", "ten"}, "--seconds: must be"},
      {{"--headless"}, "--headless needs --seconds"},
      {{"--headless", "--seconds", "5", "--data-dir", ""}, "--data-dir: must not be empty"},
      {{"--headless", "--seconds", "5", "--report", ""}, "--report: must not be empty"},
      {{"--headless", "--seconds", "5", "--seed", "-1"}, "--seed: must be a whole number"},
      {{"--headless", "--seconds", "5", "--seed", "99999999999999999999"}, "--seed"},
      {{"--headless", "--seconds", "5", "--pace", "0"}, "--pace: must be a number from 0.01"},
      // 1/60 s of game time a frame at this pace would be 166 s of sleep.
      {{"--headless", "--seconds", "5", "--pace", "0.0001"}, "--pace: must be a number from 0.01"},
      {{"--headless", "--seconds", "5", "--report", "/dev/null"},
       "--report: must name a regular file or a new one"},
      {{"--headless", "--seconds", "5", "--assets", "/no/such/folder"}, "--assets"},
      {{"--headless", "--seconds", "5", "--bot", "juggler"}, "--bot"},
      {{"--headless", "--seconds", "5", "--physics", "bullet"}, "--physics"},
      {{"--headless", "--seconds", "5", "--data-dir", "/proc/version/x"}, "--data-dir: cannot use"},
      {{"--headless", "--seconds", "5", "--frobnicate"}, "--frobnicate"},
      {{"--headless", "--seconds", "5", "--name", "   "}, "--name: The name must have 1 to 24"},
      {{"--headless", "--seconds", "5", "--name", std::string(25, 'n')}, "--name: The name must"},
      {{"--headless", "--seconds", "5", "--name", "tab\there"}, "--name: The name must not"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    // A fresh capture for each case, so the count of errors below belongs to this command line
    // alone.
    log::Capture capture;
    // Exit code 2 means a rejected command line; refused authored data gives 5 instead, as the
    // last test here shows.
    EXPECT_EQ(RunKestrix(c.args), 2);
    const auto errors = capture.Texts(log::Level::Error);
    // Exactly one error: a second message for the same mistake fails too. The assert also guards
    // the errors[0] below against an empty list.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.piece), std::string::npos) << errors[0];
  }
}

// The bot's way to the ranking's name: --name is the player's, as if typed on the ranking.
TEST(CommandLine, ANameGivenIsThePlayersAndStaysInTheDataFolder) {
  test::ScratchFolder data("name_option");
  // The run points the data folder at --data-dir, so the earlier one is kept to be put back.
  const fs::path previous = storage::DataFolder();
  ASSERT_EQ(RunKestrix({"--headless", "--seconds", "1", "--bot", "tapper", "--name",
                        " Bot Sorter 9 ", "--data-dir", data.Path().string()}),
            0);
  // The folder goes back first, then the settings are reopened, so that they are read from the
  // restored folder and not the scratch one.
  storage::SetDataFolder(previous);
  storage::ReopenSettings();
  // Reads the file through a store of its own, which proves the name reached the disk. The spaces
  // around the given name are gone: " Bot Sorter 9 " is stored as "Bot Sorter 9".
  const storage::SettingsStore stored(data / "settings.json");
  EXPECT_EQ(stored.GetString("PlayerName"), "Bot Sorter 9");
}

TEST(FrameStatsBudget, ARunOfAnyLengthKeepsAFixedNumberOfSamples) {
  FrameStats huge(static_cast<std::size_t>(1e9 * 60));  // --seconds 1e9: nothing reserved per frame
  EXPECT_EQ(huge.SamplesKept(), 0u);
  FrameStats stats;
  // Three times the cap, so recording has to go on well after the kept samples are full.
  const std::size_t frames = 3 * FrameStats::kMaxSamples;
  std::size_t slow = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    // Counts the 50 ms frames as they are made: i = 0, 200, 400 and so on, one frame in 200.
    slow += i % 200 == 0;
    stats.Record(i % 200 == 0 ? 50.0 : 1.0);
  }
  EXPECT_EQ(stats.Count(), frames);
  EXPECT_EQ(stats.SamplesKept(), FrameStats::kMaxSamples);
  const FrameTimeSummary s = stats.Summarise();
  EXPECT_EQ(s.frames, frames);
  EXPECT_DOUBLE_EQ(s.maxMs, 50.0);
  EXPECT_DOUBLE_EQ(s.minMs, 1.0);
  // The sum is 1 ms for each frame plus 49 ms more for each slow one, so the mean is 1 + 49 * slow
  // / frames, about 1.245 ms. An estimate from the kept samples alone could miss the 1e-9
  // tolerance.
  EXPECT_NEAR(s.meanMs, 1.0 + 49.0 * static_cast<double>(slow) / static_cast<double>(frames), 1e-9)
      << "exact: every frame counts";
  EXPECT_DOUBLE_EQ(s.medianMs, 1.0);
  // Slow frames are 0.5% of the total, less than the slowest 1% that p99 leaves above it, so even
  // p99 stays at 1 ms while the maximum shows 50.
  EXPECT_DOUBLE_EQ(s.p99Ms, 1.0);
  EXPECT_DOUBLE_EQ(s.p95Ms, 1.0);
}

TEST(FrameStatsBudget, PlayHeadlessRefusesRunsItCannotCount) {
  // NaN compares false with everything, so a check for seconds <= 0 would let it through; the
  // accepted range has to be tested as a condition that must hold.
  for (double seconds : {0.0, -1.0, 1e300, std::nan("")}) {
    RunOptions options;
    options.seconds = seconds;
    std::string error;
    EXPECT_FALSE(PlayHeadless(options, &error)) << seconds;
    EXPECT_NE(error.find("0 < seconds"), std::string::npos) << error;
  }
}

// A quit signal in the middle of a run takes the quit path: the record is saved.
TEST(QuitSignals, SigtermSavesAndQuits) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(QuitSignalName(signal));
    kx::test::ScratchFolder folder("signals");
    const fs::path previous = storage::DataFolder();
    InstallQuitSignals();
    // Clears before the sender starts, so a signal left from earlier cannot end this run at once
    // and the new one cannot be wiped.
    ClearQuitSignal();
    const fs::path save = folder.Path() / "PlayerData.txt";
    std::thread sender([&] {
      // Once the record is loaded (the file exists) and some notes are sorted.
      while (!fs::exists(save)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      // In a threaded program raise delivers to the calling thread, so the handler runs on the
      // sender while the game plays on the test's thread.
      std::raise(signal);
    });
    RunOptions options;
    options.headless = true;
    // Far more game time than the run can reach before the signal, so a report with fewer seconds
    // shows that the signal ended it.
    options.seconds = 1e6;
    options.dataDir = folder.Path();
    options.bot = "tapper";
    options.seedGiven = true;
    log::Capture capture;
    std::string error;
    const auto report = PlayHeadless(options, &error);
    // Joined before the flag is cleared and the folders are put back, because the thread uses save
    // and signal by reference.
    sender.join();
    ClearQuitSignal();
    storage::SetDataFolder(previous);
    storage::ReopenSettings();
    ASSERT_TRUE(report) << error;
    EXPECT_LT((*report)["gameSeconds"].get<double>(), 1e6);
    EXPECT_TRUE(
        capture.Has(std::string(QuitSignalName(signal)) + " received: saving and quitting"));
    const auto text = storage::ReadWholeFile(save).value_or("");
    EXPECT_NE(text.find("\"listOwn\":[{\"currency\":1"), std::string::npos)
        << "the quit saved the played record: " << text;
    EXPECT_TRUE(fs::exists(folder.Path() / "settings.json")) << "and flushed the settings";
  }
}

TEST(LogLines, AHugeValueIsCutWithItsLengthNoted) {
  // 50 MiB is 52428800 bytes; the 32-byte prefix logged before it makes the 52428832 that the cut
  // notes.
  const std::string huge(50u * 1024 * 1024, 'x');
  log::Capture capture;
  log::Info("Load player data successfull!!! " + huge);
  ASSERT_EQ(capture.Lines().size(), 1u);
  const std::string& line = capture.Lines()[0].text;
  // The 64 spare bytes leave room for the cut's note, which takes 33 here.
  EXPECT_LE(line.size(), log::kMaxLineBytes + 64);
  EXPECT_TRUE(line.starts_with("Load player data successfull!!! xxx"));
  EXPECT_TRUE(line.ends_with(" ... [cut: 52428832 bytes in all]")) << line.substr(line.size() - 60);
  // A cut never splits a character.
  const std::string euros = std::string(log::kMaxLineBytes - 1, 'a') + "\xE2\x82\xAC\xE2\x82\xAC";
  // The euro sign takes three bytes and starts on the last byte allowed, so a cut at the limit
  // would keep one byte of it. The whole character must go, leaving the kMaxLineBytes - 1 letters
  // before the note.
  EXPECT_TRUE(
      log::BoundedLine(euros).starts_with(std::string(log::kMaxLineBytes - 1, 'a') + " ..."));
  EXPECT_EQ(log::BoundedLine("short"), "short");
}

// The authored data: each break stops the start with one message naming the file and field.
class AuthoredData : public testing::Test {
 protected:
  // Works on a copy, so the edits never touch the source tree. The old assets folder is read in
  // the initialiser, before the body redirects it.
  AuthoredData() : previous_(storage::AssetsFolder()) {
    for (const auto& entry : fs::directory_iterator(fs::path(KESTRIX_SOURCE_DIR) / "assets"))
      fs::copy_file(entry.path(), folder_.Path() / entry.path().filename());
    storage::SetAssetsFolder(folder_.Path());
  }
  ~AuthoredData() override {
    storage::SetAssetsFolder(previous_);
    // Drops any configuration read from the scratch copy, so a later test does not go on using it.
    Kestrix::Configuration::Unload();
  }
  // Replaces the first `from` in the file by `to`.
  void Edit(const std::string& file, const std::string& from, const std::string& to) {
    // An unreadable file becomes empty text, which then fails the assert below. That assert
    // returns from Edit only; the calling test carries on.
    std::string text = storage::ReadWholeFile(folder_.Path() / file).value_or("");
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << file;
    text.replace(at, from.size(), to);
    // The temporary stream closes at the end of this statement, so the text is on file before the
    // next check reads it.
    std::ofstream(folder_.Path() / file, std::ios::trunc) << text;
  }

  kx::test::ScratchFolder folder_{"authored"};
  fs::path previous_;
};

TEST_F(AuthoredData, TheShippedDataPassesAndBecomesTheRunsConfiguration) {
  // Unloaded first, so a configuration found afterwards can only come from the check itself.
  Kestrix::Configuration::Unload();
  EXPECT_EQ(CheckAuthoredData(), "");
  EXPECT_NE(Kestrix::Configuration::IfLoaded(), nullptr);
}

TEST_F(AuthoredData, EachBreakNamesItsFileAndField) {
  const struct {
    const char* file;
    // Must match the shipped file byte for byte, spacing included, and its first occurrence is
    // what gets replaced; hence the pieces that name entry [0].
    const char* from;
    const char* to;
    const char* piece;
  } cases[] = {
      {"Configuration.json", "\"NUMBER_TO_COUNTER\": 20", "\"NUMBER_TO_COUNTER\": 0",
       "Configuration.json: NUMBER_TO_COUNTER is 0; it must be at least 1"},
      {"Configuration.json", "\"NUMBER_TO_COUNTER\": 20", "\"NUMBER_TO_COUNTER\": -3",
       "NUMBER_TO_COUNTER is -3"},
      {"Configuration.json", "\"NUMBER_TO_COUNTER\": 20", "\"NUMBER_TO_COUNTER\": 1e10",
       "Configuration.json: NUMBER_TO_COUNTER: 10000000000.0 is not a whole number in range"},
      {"Configuration.json", "\"NUMBER_TO_COUNTER\": 20", "\"NUMBER_TO_COUNTER\": \"x\"",
       "Configuration.json: NUMBER_TO_COUNTER: type must be number"},
      {"Configuration.json", "\"speed\": ", "\"speed\": -", "listWallet[0].speed is -"},
      {"Configuration.json", "\"rate\": 1.0", "\"rate\": 1e39",
       "Configuration.json: listCurrency.rate: 1e+39 is out of range"},
      {"Configuration.json", "{", "[", "Configuration.json: "},
      {"login.json", "\"rewardNum\": 1,", "\"rewardNum\": 0,",
       "login.json: list[0].listReward[0].rewardNum is 0"},
      {"login.json", "ROBOT", "9", "login.json: list[0].listReward[0].rewardType is 9"},
      {"login.json", "\"day\": 1,", "\"day\": \"one\",",
       "login.json: list.day: type must be number"},
      {"spin.json", "\"probabilityFree\": 20", "\"probabilityFree\": 200",
       "spin.json: list[0].probabilityFree is 200"},
      {"spin.json", "\"numVal\": 1,  ", "\"numVal\": 1e10,",
       "spin.json: list.numVal: 10000000000.0 is not a whole number"},
      {"ads_config.json", "\"appId\": \"standin-sdk-key-android\"", "\"appId\": \"\"",
       "ads_config.json: androidAdsConfig.appId is empty"},
      {"ads_config.json", "\"enableBanner\": false", "\"enableBanner\": 3",
       "ads_config.json: enableBanner: type must be boolean"},
      {"player_names.json", "\"Lucky\"", "\"Lucky Duck\"",
       "player_names.json: adjectives: \"Lucky Duck\" must be one word"},
      {"player_names.json", "\"Wallet\"", "\"Walletwalletwallet\"",
       "nouns: \"Walletwalletwallet\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.to);
    // Kept so that the file can be restored after the check: each case then meets one break, not
    // those of the cases before it.
    const std::string original = storage::ReadWholeFile(folder_.Path() / c.file).value_or("");
    Edit(c.file, c.from, c.to);
    const std::string problem = CheckAuthoredData();
    EXPECT_NE(problem.find(c.piece), std::string::npos) << problem;
    // The message must also carry the full path, which shows that the scratch copy was read.
    EXPECT_NE(problem.find((folder_.Path() / c.file).string()), std::string::npos) << problem;
    std::ofstream(folder_.Path() / c.file, std::ios::trunc) << original;
  }
  // Done after the loop, whose cases edit this file; with the others restored, the missing one is
  // the only fault left to report.
  fs::remove(folder_.Path() / "spin.json");
  EXPECT_NE(CheckAuthoredData().find("spin.json: the file is missing"), std::string::npos);
}

TEST_F(AuthoredData, TheGameDoesNotStartOnBrokenData) {
  Edit("Configuration.json", "\"NUMBER_TO_COUNTER\": 20", "\"NUMBER_TO_COUNTER\": 0");
  kx::test::ScratchFolder data("authored_data");
  log::Capture capture;
  const int code = RunKestrix({"--headless", "--seconds", "5", "--assets", folder_.Path().string(),
                               "--data-dir", data.Path().string()});
  EXPECT_EQ(code, 5);
  EXPECT_EQ(capture.Texts(log::Level::Error).size(), 1u);
  EXPECT_TRUE(capture.HasPiece("kestrix: cannot start: "));
  // The data folder is new, so a record in it could only come from this run; its absence shows the
  // check stops the start before a save.
  EXPECT_FALSE(fs::exists(data.Path() / "PlayerData.txt")) << "nothing ran";
}

}  // namespace
}  // namespace kx::app
