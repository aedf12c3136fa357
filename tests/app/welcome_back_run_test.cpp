// Welcome back over real sessions of the tapper on one save, the calendar moved between them:
// three hours away pay the cap once; a second start right after pays nothing; a clock moved
// back pays nothing.
#include <gtest/gtest.h>

#include "app/headless_runner.h"
#include "data/configuration.h"
#include "data/load_save_data.h"
#include "data/welcome_back.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"
#include "platform/storage/json_record.h"
#include "platform/storage/settings_store.h"
#include "support/scratch_folder.h"

namespace kx::app {
namespace {

using Json = nlohmann::ordered_json;

Json Session(const std::filesystem::path& folder, const char* clockStart, double seconds) {
  RunOptions options;
  options.headless = true;
  options.seconds = seconds;
  options.seed = 5;
  options.seedGiven = true;
  options.dataDir = folder;
  options.bot = "tapper";
  options.clockStart = clockStart;
  std::string error;
  std::optional<Json> report = PlayHeadless(options, &error);
  EXPECT_TRUE(report) << error;
  return report ? (*report)["welcomeBack"] : Json();
}

TEST(WelcomeBackRun, ThreeHoursAwayPayTheCapOnceAndAClockMovedBackPaysNothing) {
  const std::filesystem::path previous = storage::DataFolder();
  kx::test::ScratchFolder folder("welcome_back_run");

  const Json first = Session(folder.Path(), "2027-01-05T09:00", 60.0);
  EXPECT_EQ(first["cashOffered"], 0.0) << "a new player was never away";

  // What the cap pays the record as the first session left it.
  const std::optional<std::string> saved = storage::ReadWholeFile(folder.Path() / "PlayerData.txt");
  ASSERT_TRUE(saved);
  const std::optional<Kestrix::PlayerData> record = json::ParseRecord<Kestrix::PlayerData>(*saved);
  ASSERT_TRUE(record);
  const Kestrix::WelcomeBackRules rules = Kestrix::ReadWelcomeBackRules();

  const Json back = Session(folder.Path(), "2027-01-05T12:01", 60.0);
  // The record is loaded a few seconds into the session: those count as away too.
  EXPECT_NEAR(back["secondsAway"].get<double>(), 3.0 * 3600.0, 5.0);
  const Kestrix::Configuration* config = Kestrix::Configuration::instance();
  ASSERT_NE(config, nullptr);
  const auto capped = Kestrix::OfferForAbsence(*record, *config, rules, rules.capSeconds);
  ASSERT_TRUE(capped);
  EXPECT_FLOAT_EQ(back["cashOffered"].get<float>(), capped->cash);
  const float expected = back["doubled"].get<bool>() ? 2.0f * capped->cash : capped->cash;
  EXPECT_FLOAT_EQ(back["cashCollected"].get<float>(), expected) << "collected, once";

  const Json again = Session(folder.Path(), "2027-01-05T12:03", 30.0);
  EXPECT_EQ(again["cashOffered"], 0.0) << "the absence was paid: a start right after pays nothing";

  const Json moved = Session(folder.Path(), "2027-01-05T10:00", 30.0);
  EXPECT_EQ(moved["cashOffered"], 0.0) << "a clock moved back pays nothing";

  storage::SetDataFolder(previous);
  storage::ReopenSettings();
}

}  // namespace
}  // namespace kx::app
