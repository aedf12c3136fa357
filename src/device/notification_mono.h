// NotificationMono: the reminders that bring the player back.
//
// When the game starts it withdraws every reminder, so none is pending while the game is
// open. When the game quits it registers the channel, withdraws the previous series and
// leaves six new reminders, one message each in a freshly shuffled order, 12 hours apart from
// the moment of quitting (the first at once). It also reports, through the analytics manager:
//   "notification_call"    {"title": text}  for each reminder that reaches the running game;
//   "notification_openapp" {"title": text}  once, when the game had been started from one.
// Nothing is scheduled on pause or when the game merely goes to the background.
//
// The platform's notification center (kx::sdk::Notifications()) does the work; the channel id
// and the title come from the deployment's support data. The component keeps itself across
// scene loads once it is created.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/sdk/notifications.h"

namespace Kestrix {

class NotificationMono : public kx::engine::Component {
 public:
  // The current game's messages (kept in its context), in this order at first; each scheduling
  // shuffles them in place.
  static std::vector<std::string>& RecommendedMessages();
  static constexpr std::chrono::hours kSpacing{12};

  std::string channelId = "org.example.kestrix";  // the app's package identifier
  std::string title = "Kestrix";                  // the display title

  // The channel the reminders go on.
  kx::sdk::NotificationChannel Channel() const;

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnQuit() override;
  void OnDestroy() override;

 private:
  void scheduleReminders();
  std::size_t _receivedHandle = 0;
  bool _openReported = false;
};

}  // namespace Kestrix
