// The connectivity watch over a scripted reachability: a notice about 10 s after going
// offline, shown again at once while still offline, the 10-second checks back once online.
#include "online/internet_connection.h"

#include <gtest/gtest.h>

#include "../ui/ui_world.h"
#include "platform/device/reachability.h"
#include "ui/noti_dialog.h"

namespace VantorGamePackage {
namespace {

using kx::device::NetworkReachability;
using kx::device::ScopedReachability;

// Builds the notice dialog and the watch by hand, with the watch's timer on a child object. Tests
// change the network, let time pass with Run and look at whether the notice is up.
class InternetConnectionTest : public Kestrix::testing_ui::UiWorld {
 protected:
  InternetConnectionTest() {
    noti = &AddDialog<Kestrix::NotificationDialog>(Kestrix::DialogType::Noti);
    auto& root = noti->gameObject();
    noti->title = &TextUnder(root, "title");
    noti->content = &TextUnder(root, "content");
    noti->watchAdsButton = &Child(root, "watch").AddComponent<kx::ui::UIButton>();
    noti->cancelButton = &Child(root, "cancel").AddComponent<kx::ui::UIButton>();
    auto& watchObject = engine.CreateObject("InternetConnection");
    watch = &watchObject.AddComponent<InternetConnection>();
    watch->timer =
        &engine.CreateObject("Timer", &watchObject).AddComponent<Kestrix::TimerCounter>();
  }

  // Set up before the constructor body runs, so the watch is created with the network already
  // gone. Tests that need to start online change it before their first Run.
  ScopedReachability network{NetworkReachability::NotReachable};
  Kestrix::NotificationDialog* noti = nullptr;
  InternetConnection* watch = nullptr;
};

TEST_F(InternetConnectionTest, StartingOfflineShowsTheNoticeAfterTenSecondsAndAgainWhileOffline) {
  // The two runs bracket the ten-second check: 9.5 s falls short of it and 10.5 s is past it.
  Run(9.5);
  EXPECT_FALSE(noti->IsShown());
  Run(1.0);
  ASSERT_TRUE(noti->IsShown());
  EXPECT_EQ(noti->title->text, "Internet Connection");
  EXPECT_EQ(noti->content->text, "Please turn on your internet connection to continue playing!");
  EXPECT_FALSE((watch->timer->CurrentState() == Kestrix::TimerCounter::CounterState::RUN))
      << "no timer while the notice is up";

  ASSERT_TRUE(noti->cancelButton->Click());
  EXPECT_TRUE(noti->IsShown()) << "still offline: shown again at once";

  // Back online: closing the notice restarts the checks; no notice follows.
  network.Set(NetworkReachability::ReachableViaCarrierDataNetwork);
  EXPECT_FALSE(noti->watchAdsButton->gameObject().activeInHierarchy()) << "nothing to watch for";
  ASSERT_TRUE(noti->cancelButton->Click());
  EXPECT_FALSE(noti->IsShown());
  EXPECT_TRUE((watch->timer->CurrentState() == Kestrix::TimerCounter::CounterState::RUN));
  // Long enough for about three more checks, all of which must find the network and stay quiet.
  Run(30.0);
  EXPECT_FALSE(noti->IsShown());
}

TEST_F(InternetConnectionTest, OnlineTheChecksRepeatQuietlyUntilTheNetworkGoes) {
  network.Set(NetworkReachability::ReachableViaLocalAreaNetwork);
  // Checks fall near 10, 20 and 30 s, so the network goes midway between two of them. The 10.5 s
  // that follow exceed a full period, so one check must land in them wherever the cycle stands.
  Run(35.0);
  EXPECT_FALSE(noti->IsShown());
  network.Set(NetworkReachability::NotReachable);
  Run(10.5);
  EXPECT_TRUE(noti->IsShown());
}

TEST_F(InternetConnectionTest, TheQKeyShowsTheNoticeOnlyWithTheDevelopmentKeys) {
  network.Set(NetworkReachability::ReachableViaLocalAreaNetwork);
  // A short run gives the components their first frames before the key is pressed.
  Run(0.1);
  engine.input().PressKey(kx::engine::Key::Q);
  // Far shorter than the ten-second period, so a notice here can come from the key alone, not from
  // a check.
  Run(1.0 / 64.0);
  EXPECT_FALSE(noti->IsShown());
  watch->developmentKeys = true;
  engine.input().PressKey(kx::engine::Key::Q);
  Run(1.0 / 64.0);
  EXPECT_TRUE(noti->IsShown());
  ASSERT_TRUE(noti->cancelButton->Click());
  EXPECT_FALSE(noti->IsShown()) << "online: closing it resumes the checks";
}

}  // namespace
}  // namespace VantorGamePackage
