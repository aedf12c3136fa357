#include "device/notification_mono.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "online/analytics_manager.h"
#include "online/firebase_services_helper.h"
#include "platform/device/random.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/sdk/analytics_sink.h"
#include "platform/sdk/notifications.h"
#include "platform/storage/folders.h"
#include "support/scratch_folder.h"

namespace Kestrix {
namespace {

using namespace std::chrono_literals;
using kx::sdk::LocalNotifications;

// Keeps each event's name and "title" value as copies, since the views passed in need not outlive
// the call. An event without a title is stored with an empty one.
struct RecordingSdk : kx::sdk::AnalyticsSdk {
  std::vector<std::pair<std::string, std::string>> events;  // name, "title" parameter
  void LogEvent(std::string_view name,
                std::span<const kx::sdk::AnalyticsParameter> parameters) override {
    std::string title;
    for (const auto& p : parameters)
      if (p.name == "title") title = p.value;
    events.emplace_back(std::string(name), title);
  }
  void SetAnalyticsCollectionEnabled(bool) override {}
  void LogLoginEvent() override {}
  int Count(std::string_view name) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [&](const auto& e) { return e.first == name; }));
  }
};

// One run of the game as far as the reminders see it: the analytics services and the
// reminders component in an engine, started by a frame and ended by the quit path.
class GameRun {
 public:
  explicit GameRun(std::string fromReminder = {}) {
    // The launching reminder is set before the component exists, so it is already known when the
    // first frame runs.
    scoped_.center().SetLaunchingReminder(std::move(fromReminder));
    auto& services = engine_.CreateObject("Services");
    services.AddComponent<VantorGamePackage::FirebaseServicesHelper>();
    services.AddComponent<VantorGamePackage::AnalyticsManager>();
    reminders_ = &engine_.CreateObject("NotificationMono").AddComponent<NotificationMono>();
    reminders_->channelId = "org.example.kestrix";
    // One frame is enough for the components to start, which is when old reminders are withdrawn.
    engine_.Step(1.0f / 60.0f);
  }
  ~GameRun() { Quit(); }
  // The flag lets a test quit early and look at the result; the destructor's own call then sends
  // nothing more.
  void Quit() {
    if (quit_) return;
    quit_ = true;
    engine_.SendQuit();
  }
  LocalNotifications& center() { return scoped_.center(); }
  kx::engine::Engine& engine() { return engine_; }

 private:
  // Declared before the engine, so it is destroyed after it and the components never outlive the
  // notification center.
  kx::sdk::ScopedNotifications scoped_;
  kx::engine::Engine engine_;
  NotificationMono* reminders_ = nullptr;
  bool quit_ = false;
};

class NotificationMonoTest : public testing::Test {
 protected:
  NotificationMonoTest() : previousFolder_(kx::storage::DataFolder()) {
    kx::storage::SetDataFolder(folder_.Path());
    kx::device::SetTestClock(kx::device::SystemTime{} + 20000 * 24h, 3600);
    // A fixed seed makes the shuffle of the messages the same on each run.
    kx::device::GameRandom().Seed(13);
  }
  ~NotificationMonoTest() override {
    kx::device::ClearTestClock();
    kx::storage::SetDataFolder(previousFolder_);
  }

  std::filesystem::path previousFolder_;
  kx::test::ScratchFolder folder_{"notification_mono"};
  RecordingSdk sdk_;
  // Declared after the recorder it refers to, so it is destroyed first.
  kx::sdk::ScopedAnalyticsSdk useSdk_{sdk_};
};

TEST_F(NotificationMonoTest, QuittingLeavesSixRemindersTwelveHoursApartAndTheNextStartCancelsThem) {
  // A sorted copy taken before the run, for comparison whatever order the shuffle leaves.
  std::vector<std::string> messages = NotificationMono::RecommendedMessages();
  std::sort(messages.begin(), messages.end());
  const kx::device::SystemTime quitAt = kx::device::LocalNow();
  {
    GameRun run;
    EXPECT_TRUE(run.center().Pending().empty()) << "nothing is pending while the game is open";
    run.Quit();
    const std::vector<kx::sdk::PendingNotification> pending = run.center().Pending();
    ASSERT_EQ(pending.size(), 6u);
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < pending.size(); ++i) {
      const auto& reminder = pending[i];
      // The first reminder is due at the moment of quitting and the sixth 5 × 12 = 60 hours later.
      EXPECT_EQ(reminder.notification.fireTime, quitAt + 12h * static_cast<int>(i)) << i;
      EXPECT_EQ(reminder.notification.title, "Kestrix");
      EXPECT_EQ(reminder.channel, "org.example.kestrix");
      EXPECT_EQ(reminder.notification.style, kx::sdk::NotificationStyle::BigText);
      texts.push_back(reminder.notification.text);
    }
    // In the shuffled order of the list, each message once.
    EXPECT_EQ(texts, NotificationMono::RecommendedMessages());
    // Order was compared above; sorting both sides now shows that the shuffle neither lost nor
    // repeated a message.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts, messages);
  }
  {
    GameRun next;  // its first frame has run: the start withdrew the whole series
    EXPECT_TRUE(next.center().Pending().empty());
    next.Quit();  // and its quit leaves a new series of six, never twelve
    EXPECT_EQ(next.center().Pending().size(), 6u);
  }
  // Neither run was started from a reminder, so no opening may be reported.
  EXPECT_EQ(sdk_.Count("notification_openapp"), 0);
}

TEST_F(NotificationMonoTest, AStartFromAReminderIsReportedOnceWithItsText) {
  std::string id, text;
  {
    GameRun run;
    run.Quit();
    const auto pending = run.center().Pending();
    ASSERT_EQ(pending.size(), 6u);
    // Copied out because this run and its notification center are gone when the next one starts.
    id = pending[2].id;
    text = pending[2].notification.text;
  }
  {
    GameRun launched(id);
    launched.Quit();
    // Sent straight to the engine, because GameRun::Quit would swallow a second call.
    launched.engine().SendQuit();  // a second quit signal reports nothing more
  }
  ASSERT_EQ(sdk_.Count("notification_openapp"), 1);
  const auto opened = std::find_if(sdk_.events.begin(), sdk_.events.end(),
                                   [](const auto& e) { return e.first == "notification_openapp"; });
  EXPECT_EQ(opened->second, text);
  {
    GameRun again(id);  // started once more with the same reminder named
  }
  // The count is still 1 after a third run naming the same id: a reminder already reported is not
  // reported again.
  EXPECT_EQ(sdk_.Count("notification_openapp"), 1);
}

TEST_F(NotificationMonoTest, AReminderReachingTheGameAfterItsQuitIsReportedAsACall) {
  GameRun run;
  run.Quit();
  const auto pending = run.center().Pending();
  ASSERT_FALSE(pending.empty());
  // The clock has not moved since the quit, so only the reminder due at that moment is delivered;
  // the next is 12 hours off.
  EXPECT_EQ(run.center().DeliverDue(), 1);  // the first fires at once
  ASSERT_EQ(sdk_.Count("notification_call"), 1);
  EXPECT_EQ(sdk_.events.back().second, pending[0].notification.text);
}

// A reminder speaks of this game's floor: no other game's props, no stray blank in its title.
TEST(NotificationTexts, SpeakOfTheMoneyFloor) {
  const std::vector<std::string> strangers = {"tree", "harvest", "island", "pirate", "plant"};
  for (const std::string& message : NotificationMono::RecommendedMessages()) {
    // Lower-cased so that capitals cannot hide a word. The cast to unsigned char matters, as
    // tolower is undefined for negative values, which UTF-8 bytes can be.
    std::string lower = message;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const std::string& word : strangers)
      EXPECT_EQ(lower.find(word), std::string::npos) << message;
  }
  // Made without an engine, to look at the title a component has by default.
  const NotificationMono fresh;
  EXPECT_EQ(fresh.title.find_first_of(" \t"), std::string::npos);
}

}  // namespace
}  // namespace Kestrix
