// Reminders in a browser: the page's own notifications, when the player has allowed them.
// A page cannot wake itself after it is closed, so a reminder shows only while the game's tab
// is still open (hidden or not); without the permission nothing is scheduled and nothing is
// reported as an error. The game never asks for the permission itself: the page's "allow
// reminders" link does, on a tap, as browsers require.
#include <emscripten.h>

#include "platform/log/log.h"
#include "platform/sdk/desktop_reminders.h"

namespace kx::sdk {
namespace {

EM_JS(int, NotificationsAllowed, (), {
  return (typeof Notification != "undefined" && Notification.permission == "granted") ? 1 : 0;
});

EM_JS(void, ScheduleNotification,
      (const char* id, const char* title, const char* text, double delayMs), {
        const k = (window.kestrix = window.kestrix || {});
        k.reminders = k.reminders || {};
        const key = UTF8ToString(id);
        const t = UTF8ToString(title);
        const body = UTF8ToString(text);
        if (k.reminders[key]) clearTimeout(k.reminders[key]);
        // setTimeout holds at most 2^31-1 ms (24.8 days); reminders are hours to days away.
        k.reminders[key] = setTimeout(
            function() {
              delete k.reminders[key];
              try {
                new Notification(t, {body : body, tag : key});
              } catch (e) {
              }
            },
            Math.min(delayMs, 2147483647));
      });

EM_JS(void, CancelNotifications, (), {
  const k = window.kestrix;
  if (!k || !k.reminders) return;
  for (const key in k.reminders) clearTimeout(k.reminders[key]);
  k.reminders = {};
});

class BrowserReminders final : public ReminderScheduler {
 public:
  void Schedule(const std::string& id, const LocalNotification& notification,
                std::chrono::seconds delay) override {
    if (!NotificationsAllowed()) return;
    ScheduleNotification(id.c_str(), notification.title.c_str(), notification.text.c_str(),
                         1000.0 * static_cast<double>(delay.count()));
  }
  void CancelAll() override { CancelNotifications(); }
};

}  // namespace

DesktopReminders::DesktopReminders(std::filesystem::path executable,
                                   std::filesystem::path dataFolder,
                                   std::filesystem::path assetsFolder)
    : executable_(std::move(executable)),
      dataFolder_(std::move(dataFolder)),
      assetsFolder_(std::move(assetsFolder)) {}

DesktopReminders::~DesktopReminders() { (void)failureLogged_; }  // the desktop's logging flag

std::unique_ptr<ReminderScheduler> DesktopReminders::Detect(const std::filesystem::path&,
                                                            const std::filesystem::path&) {
  return std::make_unique<BrowserReminders>();
}

void DesktopReminders::Schedule(const std::string&, const LocalNotification&,
                                std::chrono::seconds) {}
void DesktopReminders::CancelAll() {}
void DesktopReminders::WaitForCancel() {}

std::string DesktopReminders::UnitPrefix(const std::filesystem::path&) { return {}; }

int ShowReminder(const std::string&, const std::filesystem::path&, const std::filesystem::path&) {
  log::Error("reminders are shown by the browser in a web page");
  return 1;
}

std::string GVariantStringLiteral(std::string_view text) { return std::string(text); }

}  // namespace kx::sdk
