// Local notifications: reminders the game leaves behind when it quits, shown by the device at
// their fire time, even while the game is closed; our own implementation of what a phone's
// notifications package offers the game.
//
//   LocalNotifications& center = kx::sdk::Notifications();
//   center.RegisterChannel({"org.example.kestrix", "Default Channel", Importance::Default, "..."});
//   center.CancelAllNotifications();
//   center.SendNotification({.title = "Kestrix ", .text = "...", .fireTime = LocalNow() + 12h},
//                           "org.example.kestrix");
//
// The record. Every operation is written, in order, to "<data folder>/notifications.jsonl"
// (the data folder of the moment of the call): one JSON object a line, keys in this order,
// format version 1:
//   {"version":1,"time":"2026-01-02T03:04:05.678Z","op":"channel","channel":"org.example.kestrix",
//    "name":"Default Channel","importance":3,"description":"Generic notifications"}
//   {"version":1,"time":...,"op":"scheduled","id":"1767322800000-1","channel":"...",
//    "title":"Kestrix ","text":"...","fire_at":"2026-01-02T15:04:05","small_icon":"app_icon_small",
//    "large_icon":"app_icon_large","style":"big_text"}
//   {"version":1,"time":...,"op":"cancelled","ids":["1767322800000-1", ...]}
//   {"version":1,"time":...,"op":"received","id":"..."}   a reminder shown while the game ran
//   {"version":1,"time":...,"op":"opened","id":"..."}     the game was started from it
// "time" is UTC; "fire_at" is the local wall time the reminder fires at (the device's local
// clock, device::LocalNow). A notification is pending from its "scheduled" line until a
// "cancelled" line names it. Lines that cannot be read (a torn line, a later format) are
// skipped. The file is rewritten atomically on each operation and keeps its last
// kKeptLines lines.
//
// The device. Besides the record, a ReminderScheduler (desktop_reminders.h) may show the
// reminders on the desktop after the game has quit; without one the record is all there is.
//
// The launching notification. When the game is started from a reminder, the command line
// names it (SetLaunchingReminder); GetLastNotificationIntent answers its text from the
// record, once per reminder over all runs: a second start naming the same reminder answers
// nothing (the record's "opened" line says it was taken).
//
// Received. While the game runs, DeliverDue hands each pending reminder whose fire time has
// come to the received handlers (as a phone delivers a notification to the running app).
//
// Main thread only.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/clock.h"

namespace kx::sdk {

// The package's levels: none 0, low 2, default 3, high 4.
enum class NotificationImportance : int { None = 0, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
  std::string id;
  std::string name;
  NotificationImportance importance = NotificationImportance::Default;
  std::string description;
};

enum class NotificationStyle {
  Default,
  BigText,  // the whole text shown expanded
};

struct LocalNotification {
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  device::SystemTime fireTime{};  // local wall time (device::LocalNow's clock)
  NotificationStyle style = NotificationStyle::Default;
};

// A notification as it reaches the game.
struct NotificationIntent {
  std::string id;
  std::string title;
  std::string text;
};

// A reminder the record holds as pending.
struct PendingNotification {
  std::string id;
  std::string channel;
  LocalNotification notification;
  bool received = false;  // shown while the game ran
};

// Shows reminders on the device after the game has gone (desktop_reminders.h).
class ReminderScheduler {
 public:
  virtual ~ReminderScheduler() = default;
  // `delay`: from now until the reminder fires (zero or more).
  virtual void Schedule(const std::string& id, const LocalNotification& notification,
                        std::chrono::seconds delay) = 0;
  // Withdraws every reminder this scheduler set (in any run), pending or shown.
  virtual void CancelAll() = 0;
};

class LocalNotifications {
 public:
  static constexpr int kFormatVersion = 1;
  static constexpr std::string_view kFileName = "notifications.jsonl";
  static constexpr std::size_t kKeptLines = 128;  // a dozen runs

  LocalNotifications();
  ~LocalNotifications();
  LocalNotifications(const LocalNotifications&) = delete;
  LocalNotifications& operator=(const LocalNotifications&) = delete;

  void RegisterChannel(const NotificationChannel& channel);
  // Cancels every pending reminder of the game, scheduled or shown.
  void CancelAllNotifications();
  // Schedules `notification` on `channelId` and answers its id. A channel never registered
  // is logged as an error, and the reminder still recorded (a phone would drop it silently).
  std::string SendNotification(const LocalNotification& notification, std::string_view channelId);

  using ReceivedHandler = std::function<void(const NotificationIntent&)>;
  // Answers a handle for UnsubscribeReceived.
  std::size_t SubscribeReceived(ReceivedHandler handler);
  void UnsubscribeReceived(std::size_t handle);
  // Delivers the pending reminders whose fire time has come and that were not delivered yet;
  // answers how many.
  int DeliverDue();

  // The reminder the game was started from (an id from the record); "" for none.
  void SetLaunchingReminder(std::string id);
  // The reminder the game was started from, while it is known and not yet taken by an earlier
  // run; the first call takes it (an "opened" line), later calls of this run answer it again.
  std::optional<NotificationIntent> GetLastNotificationIntent();

  // Where reminders are shown besides the record; nullptr: nowhere.
  void SetScheduler(std::unique_ptr<ReminderScheduler> scheduler);
  ReminderScheduler* scheduler() const { return scheduler_.get(); }

  // What the record holds as pending, in the order it was scheduled.
  std::vector<PendingNotification> Pending() const;
  // The record of the data folder in use.
  static std::filesystem::path File();
  // A scheduled reminder of the record by id (pending or not), for the desktop's reminder
  // helper; `cancelled` tells whether it was withdrawn since.
  static std::optional<PendingNotification> FindScheduled(const std::filesystem::path& file,
                                                          std::string_view id, bool* cancelled);

 private:
  void ResolveLaunch();

  std::map<std::string, NotificationChannel, std::less<>> channels_;
  std::map<std::size_t, ReceivedHandler> handlers_;
  std::size_t nextHandle_ = 1;
  std::size_t sequence_ = 0;
  std::string launchingId_;
  bool launchResolved_ = false;
  std::optional<NotificationIntent> launching_;
  std::unique_ptr<ReminderScheduler> scheduler_;
};

// The notification center of this run, unless a test installed another.
LocalNotifications& Notifications();

// Installs a fresh center as Notifications() while the guard lives (tests).
class ScopedNotifications {
 public:
  ScopedNotifications();
  ~ScopedNotifications();
  ScopedNotifications(const ScopedNotifications&) = delete;
  ScopedNotifications& operator=(const ScopedNotifications&) = delete;
  LocalNotifications& center() { return *center_; }

 private:
  std::unique_ptr<LocalNotifications> center_;
  LocalNotifications* previous_;
};

}  // namespace kx::sdk
