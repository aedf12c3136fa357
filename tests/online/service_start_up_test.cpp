// Service start-up: the frame rate and the attribution SDK, and the analytics dependency
// check on our sink (its completion on a worker thread; a failing check leaves the game as
// it was).
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "online/firebase_services_helper.h"
#include "online/vantor_games_package.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/sdk/analytics_dependencies.h"
#include "platform/sdk/analytics_sink.h"
#include "platform/sdk/attribution.h"
#include "platform/storage/folders.h"
#include "support/scratch_folder.h"

namespace VantorGamePackage {
namespace {

// Records what the start-up asks of the SDK, and from which thread.
struct StartUpRecorder : kx::sdk::AnalyticsSdk {
  std::mutex mutex;
  int logins = 0;
  bool enabled = false;
  std::vector<std::thread::id> callers;
  void LogEvent(std::string_view, std::span<const kx::sdk::AnalyticsParameter>) override {}
  void SetAnalyticsCollectionEnabled(bool on) override {
    std::lock_guard lock(mutex);
    enabled = on;
    callers.push_back(std::this_thread::get_id());
  }
  void LogLoginEvent() override {
    std::lock_guard lock(mutex);
    ++logins;
    callers.push_back(std::this_thread::get_id());
  }
};

TEST(ServiceStartUp, TheFrameRateIsSixtyAndTheAttributionSdkStartsWithTheAppId) {
  // Attribution is shared by the whole process, so a start left by another test would spoil the
  // not-yet-started check below. The reset at the end does the same for later tests.
  kx::sdk::ResetAttribution();
  kx::engine::Engine engine;
  auto& package = engine.CreateObject("VantorGamesPackage").AddComponent<VantorGamesPackage>();
  // The frame rate is in force as soon as the component is added, while the SDK waits for the
  // first frame.
  EXPECT_EQ(engine.TargetFrameRate(), 60);
  EXPECT_FALSE(kx::sdk::Attribution().Started()) << "only when the scene starts";
  engine.Step(1.0f / 60.0f);
  EXPECT_TRUE(kx::sdk::Attribution().Started());
  EXPECT_EQ(kx::sdk::Attribution().AppId(), package.ANDROID_BUNDLE_ID);
  EXPECT_TRUE(kx::sdk::Attribution().HasDevKey());
  EXPECT_EQ(package.AF_DEV_KEY.size(), 22u);
  kx::sdk::ResetAttribution();
}

// Remembers the data folder and restores it afterwards. The destructor body runs before folder_ is
// destroyed, so the setting no longer points at the scratch folder when that goes.
class AnalyticsStartUp : public testing::Test {
 protected:
  AnalyticsStartUp() : previous_(kx::storage::DataFolder()) {}
  ~AnalyticsStartUp() override { kx::storage::SetDataFolder(previous_); }
  std::filesystem::path previous_;
  kx::test::ScratchFolder folder_{"analytics_start"};
};

TEST_F(AnalyticsStartUp, ACheckThatPassesEnablesCollectionAndLogsTheLoginEvent) {
  kx::storage::SetDataFolder(folder_.Path());
  StartUpRecorder sdk;
  kx::sdk::ScopedAnalyticsSdk installed(sdk);
  kx::engine::Engine engine;
  auto& helper = engine.CreateObject("Services").AddComponent<FirebaseServicesHelper>();
  const bool inited = helper.isInited;
  kx::log::Capture capture;
  // The first frame starts the check; a quick check may already be done by the time that
  // frame's walk reaches the helper, so its completion may come with this frame or the next.
  engine.Step(1.0f / 60.0f);
  helper.WaitForDependencyCheck();
  engine.Step(1.0f / 60.0f);
  EXPECT_EQ(sdk.logins, 1);
  EXPECT_TRUE(sdk.enabled);
  EXPECT_TRUE(capture.Has("Firebase analytics initialised"));
  // The worker never calls the SDK itself: the completion reaches the SDK of the moment, on the
  // main thread (the only place a frame runs).
  const std::vector<std::thread::id> expected(2, std::this_thread::get_id());
  EXPECT_EQ(sdk.callers, expected) << "the completion comes on the main thread, with a frame";
  engine.Step(1.0f / 60.0f);
  EXPECT_EQ(sdk.logins, 1) << "taken once";
  EXPECT_EQ(helper.isInited, inited) << "the check touches no game state";
}

TEST_F(AnalyticsStartUp, ACheckThatFailsNamesItsStatusAndChangesNothing) {
  // The data folder is a file: the analytics folder cannot be made.
  const std::filesystem::path blocked = folder_.Path() / "blocked";
  { std::ofstream(blocked) << "x"; }
  // A folder cannot be made beneath a regular file, so the check fails the same way on each run
  // without changing permissions.
  kx::storage::SetDataFolder(blocked / "data");
  StartUpRecorder sdk;
  kx::sdk::ScopedAnalyticsSdk installed(sdk);
  kx::engine::Engine engine;
  auto& helper = engine.CreateObject("Services").AddComponent<FirebaseServicesHelper>();
  kx::log::Capture capture;
  engine.Step(1.0f / 60.0f);
  helper.WaitForDependencyCheck();
  // This frame would deliver a success if there were one, so the zero logins below mean the check
  // failed and not that its result is still to come.
  engine.Step(1.0f / 60.0f);
  EXPECT_EQ(sdk.logins, 0);
  EXPECT_FALSE(sdk.enabled);
  EXPECT_TRUE(capture.Has("Could not resolve all Firebase dependencies: 1"));
}

}  // namespace
}  // namespace VantorGamePackage
