/*
 * Schedules a spaced series of local notifications when the game quits and withdraws pending ones
 * when it starts. Quitting also subscribes a handler that passes received notifications to
 * analytics, and reports the notification that launched the game. The subscription handle and the
 * open flag keep repeated quits from doing either twice; destruction ends the subscription.
 */
#include "device/notification_mono.h"

#include "device/game_utils.h"
#include "online/analytics_manager.h"
#include "platform/context/game_context.h"
#include "platform/device/clock.h"

namespace Kestrix {

// Each reminder names something on the money floor that is worth coming back for.
namespace {

struct Messages {
  std::vector<std::string> texts = {
      "The wallet is throwing notes again. Tap them into their slots!",
      "Your daily reward is ready. Come and claim it!",
      "A free spin of the lucky wheel is waiting for you!",
      "Finish today's missions for a big ruby reward!",
      "Fill a slot and the counter machine pays you a bonus!",
      "Your next milestone is close: a gift box and a new currency!",
  };
};

}  // namespace

std::vector<std::string>& NotificationMono::RecommendedMessages() {
  // Returns a reference into the current context's Messages, so a shuffle by the caller lasts and
  // the next one starts from that order.
  return kx::context::Current().Get<Messages>().texts;
}

kx::sdk::NotificationChannel NotificationMono::Channel() const {
  return {channelId, "Default Channel", kx::sdk::NotificationImportance::Default,
          "Generic notifications"};
}

void NotificationMono::OnCreate() { engine().KeepAcrossScenes(gameObject()); }

void NotificationMono::OnStart() { kx::sdk::Notifications().CancelAllNotifications(); }

void NotificationMono::OnQuit() {
  scheduleReminders();
  kx::sdk::LocalNotifications& center = kx::sdk::Notifications();
  // Zero means not subscribed, so a second quit keeps the existing handler rather than reporting
  // each notification twice.
  if (_receivedHandle == 0) {
    _receivedHandle = center.SubscribeReceived([](const kx::sdk::NotificationIntent& received) {
      VantorGamePackage::AnalyticsManager::Instance().TrackEvent("notification_call",
                                                                 {{"title", received.text}});
    });
  }
  // Stays false while no launch notification is found, so a later quit asks again.
  if (_openReported) return;
  if (const std::optional<kx::sdk::NotificationIntent> launched =
          center.GetLastNotificationIntent()) {
    _openReported = true;
    VantorGamePackage::AnalyticsManager::Instance().TrackEvent("notification_openapp",
                                                               {{"title", launched->text}});
  }
}

void NotificationMono::OnDestroy() {
  // The handler reaches the scene's analytics manager: it must not outlive the scene.
  if (_receivedHandle != 0) kx::sdk::Notifications().UnsubscribeReceived(_receivedHandle);
  // Back to zero, so the handle is not unsubscribed a second time.
  _receivedHandle = 0;
}

void NotificationMono::scheduleReminders() {
  kx::sdk::LocalNotifications& center = kx::sdk::Notifications();
  center.RegisterChannel(Channel());
  // Must come before the sends below: it clears the previous series, and would withdraw the new
  // one if it ran after them.
  center.CancelAllNotifications();
  std::vector<std::string>& recommendedMessages = RecommendedMessages();
  GameUtils::ShuffleList(recommendedMessages);
  const kx::device::SystemTime now = kx::device::LocalNow();
  for (std::size_t i = 0; i < recommendedMessages.size(); ++i) {
    kx::sdk::LocalNotification reminder;
    reminder.title = title;
    reminder.text = recommendedMessages[i];
    reminder.smallIcon = "app_icon_small";
    reminder.largeIcon = "app_icon_large";
    // Offsets count from one shared `now`: index 0 fires at once, 1 after 12 hours, 5 after 60.
    reminder.fireTime = now + kSpacing * static_cast<int>(i);
    reminder.style = kx::sdk::NotificationStyle::BigText;
    center.SendNotification(reminder, channelId);
  }
}

}  // namespace Kestrix
