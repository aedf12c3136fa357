/*
 * Drives the daily login manager without a scene, using quarter-second engine steps as play time.
 * Init has to come first: it finds the login day and sets the online targets, and before it a step
 * reports nothing ready. Afterwards the steps raise the online flag once the next target has
 * passed, and UpgradeTimeOnline moves on to the target after it.
 */
#include "features/daily_login_manager.h"

#include <gtest/gtest.h>

#include "data/configuration.h"
#include "platform/log/log.h"
#include "platform/storage/settings_store.h"

namespace Kestrix {
namespace {

class DailyLogin : public testing::Test {
 protected:
  // The configuration and the settings both live outside the fixture, so they are prepared before
  // a manager exists. With all keys deleted, every test begins as a new player.
  DailyLogin() {
    Configuration config;
    config.DURATION_AM_ONLINE = {5.0f, 10.0f, 20.0f, 30.0f};
    Configuration::Install(config);
    kx::storage::Settings().DeleteAll();
  }
  ~DailyLogin() override { Configuration::Unload(); }
  kx::engine::Engine engine;
};

TEST_F(DailyLogin, InitSetsUpTheOnlineTargetsAndFindsTheFirstDay) {
  auto& manager = engine.CreateObject("Daily").AddComponent<DailyLoginManager>();
  engine.Step(0.25f);
  EXPECT_FALSE(manager.notiOnlineRewardReady) << "nothing is ready before the set-up";
  kx::log::Capture log;
  manager.Init();
  EXPECT_TRUE(log.HasPiece("checkDailyLogin"));
  // A new player's first start is the first new day: day 1 can be claimed at once.
  EXPECT_TRUE(kx::storage::Settings().HasKey(DailyLoginManager::DAILY_LOGIN_SAVE));
  EXPECT_EQ(kx::storage::Settings().GetInt(DailyLoginManager::DAILY_LOGIN_NUMBER), 1);
  EXPECT_TRUE(manager.notiDailyLoginRewardReady);

  EXPECT_EQ(manager.listTargertOnline.size(), 4u);
  // Targets are configured in minutes and compared in seconds: 5 minutes give 300.
  EXPECT_FLOAT_EQ(manager.nextTargetTimeOnline, 300.0f);
  EXPECT_FLOAT_EQ(manager.GetStartTimeOnline(), engine.time().RunningTime());
  EXPECT_EQ(manager.GetCurrentTargetIdx(), 0);

  engine.Step(0.25f);
  EXPECT_FALSE(manager.notiOnlineRewardReady);

  // The argument is the index just claimed, so 0 makes target 1 the next one, 10 minutes or 600
  // seconds. After index 3 nothing follows, and 30 minutes, 1800 seconds, stays.
  manager.UpgradeTimeOnline(0);
  EXPECT_EQ(manager.GetCurrentTargetIdx(), 1);
  EXPECT_FLOAT_EQ(manager.nextTargetTimeOnline, 600.0f);
  manager.UpgradeTimeOnline(3);
  EXPECT_FLOAT_EQ(manager.nextTargetTimeOnline, 1800.0f) << "the last target stays the next";
}

TEST_F(DailyLogin, TheOnlineFlagRisesWhenTheNextTargetHasPassedAndNotAfterTheLast) {
  auto& manager = engine.CreateObject("Daily").AddComponent<DailyLoginManager>();
  manager.Init();
  manager.nextTargetTimeOnline = 1.0f;
  engine.Step(0.25f);
  EXPECT_FALSE(manager.notiOnlineRewardReady);
  // With the step above these make 1.5 seconds, past the target of 1.
  for (int i = 0; i < 5; ++i) engine.Step(0.25f);
  EXPECT_TRUE(manager.notiOnlineRewardReady);

  manager.notiOnlineRewardReady = false;
  for (int idx = 0; idx < 4; ++idx) manager.UpgradeTimeOnline(idx);
  // A target of 0 has already passed, so only the four claims can keep the flag down.
  manager.nextTargetTimeOnline = 0.0f;
  engine.Step(0.25f);
  EXPECT_FALSE(manager.notiOnlineRewardReady) << "every target is claimed";
}

}  // namespace
}  // namespace Kestrix
