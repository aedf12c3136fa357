/*
 * Leaves reminders with the session's service manager and shows them later, in two separate
 * processes. In the game, Detect hands out a scheduler whose Schedule passes an id, two folders
 * and the session's variables to systemd-run; the timer then starts the same executable, where
 * ShowReminder looks up the title and text by that id. Schedule and CancelAll share one thread
 * handle, and each joins it before going on. Unit names carry a hash of the data folder, which is
 * how a cancel finds timers left by an earlier run.
 */
#include "platform/sdk/desktop_reminders.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/device/program.h"
#include "platform/log/log.h"

namespace kx::sdk {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAppName = "Kestrix";

// FNV-1a: the same folder gives the same name in every build and run.
std::uint32_t StableHash(std::string_view text) {
  std::uint32_t hash = 2166136261u;
  for (const char c : text) {
    // The cast keeps the hash the same where char is signed: a byte 0xc3 would otherwise widen to
    // 0xffffffc3 and flip the upper bits too. The text "a" gives e40c292c.
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

// The display and session bus of the game, handed to the timer's helper: the user manager
// may not know them.
std::vector<std::string> SessionEnvironment() {
  std::vector<std::string> settings;
  // Unset and empty variables are left out, so the helper is not handed a blank value in place of
  // one the manager may know.
  for (const char* name :
       {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "DBUS_SESSION_BUS_ADDRESS", "XAUTHORITY"})
    if (const char* value = std::getenv(name); value && *value)
      settings.push_back(std::string("--setenv=") + name + "=" + value);
  return settings;
}

// The unit a reminder starts the game in: not matched by the reminders' own pattern.
std::string GameUnitPrefix(const fs::path& dataFolder) {
  char hash[16];
  std::snprintf(hash, sizeof(hash), "%08x", StableHash(dataFolder.string()));
  return std::string("kestrix-game-") + hash + "-";
}

// Strips the end only: a printed "open" arrives with a newline, which must go before it is
// compared with the action names.
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  return text;
}

}  // namespace

DesktopReminders::DesktopReminders(fs::path executable, fs::path dataFolder, fs::path assetsFolder)
    : executable_(std::move(executable)),
      dataFolder_(std::move(dataFolder)),
      assetsFolder_(std::move(assetsFolder)) {}

// Destroying a std::thread that is still joinable ends the program, hence the join.
DesktopReminders::~DesktopReminders() { WaitForCancel(); }

std::unique_ptr<ReminderScheduler> DesktopReminders::Detect(const fs::path& dataFolder,
                                                            const fs::path& assetsFolder) {
  std::string missing;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::error_code ec;
  const std::optional<fs::path> self = device::OwnExecutable();
  // The first failing check becomes the reason in the log. Installed programs alone do not prove
  // that a manager is running, so its entry in the runtime folder is looked for too; passing ec
  // turns a failed lookup into a plain no instead of an exception.
  if (!device::FindProgram("systemd-run") || !device::FindProgram("systemctl"))
    missing = "no systemd-run";
  else if (!runtime || !*runtime || !fs::exists(fs::path(runtime) / "systemd" / "private", ec))
    missing = "no user service manager running";
  else if (!device::FindProgram("notify-send") && !device::FindProgram("gdbus"))
    missing = "neither notify-send nor gdbus to show a notification";
  else if (!self)
    missing = "the game's own executable is not known";
  if (!missing.empty()) {
    log::Info("Reminders are kept in " + std::string(LocalNotifications::kFileName) +
              " only: this desktop offers no way to show them after the game quits (" + missing +
              ")");
    return nullptr;
  }
  return std::make_unique<DesktopReminders>(*self, dataFolder, assetsFolder);
}

// Schedule and CancelAll must build the same prefix. The path is hashed as spelled, so two
// spellings of one folder give two prefixes.
std::string DesktopReminders::UnitPrefix(const fs::path& dataFolder) {
  char hash[16];
  std::snprintf(hash, sizeof(hash), "%08x", StableHash(dataFolder.string()));
  return std::string("kestrix-reminder-") + hash + "-";
}

// The notification itself goes unused, since the helper reads its text from the record when the
// timer fires; the record must hold this id by then.
void DesktopReminders::Schedule(const std::string& id, const LocalNotification&,
                                std::chrono::seconds delay) {
  // A stop still running matches by pattern and could take the new timer with it.
  WaitForCancel();
  // A timer needs a moment ahead: "at once" is one second from now.
  const long long seconds = std::max<long long>(1, delay.count());
  // A delay of 0 with the id "daily" asks for a unit ending in "-daily" after 1s. --collect
  // unloads the unit even after a failure, which frees its name for the next schedule; AccuracySec
  // narrows systemd's default window of a minute.
  std::vector<std::string> argv = {"systemd-run",
                                   "--user",
                                   "--quiet",
                                   "--collect",
                                   "--unit=" + UnitPrefix(dataFolder_) + id,
                                   "--on-active=" + std::to_string(seconds) + "s",
                                   "--timer-property=AccuracySec=1s"};
  for (std::string& setting : SessionEnvironment()) argv.push_back(std::move(setting));
  // Whatever follows "--" is the command to run, so the --setenv options have to come before it.
  for (std::string part : {std::string("--"), executable_.string(), std::string("--show-reminder"),
                           id, std::string("--data-dir"), dataFolder_.string(),
                           std::string("--assets"), assetsFolder_.string()})
    argv.push_back(std::move(part));
  const device::ProgramRun run = device::RunProgram(argv);
  if (run.started && run.exitCode == 0) return;
  // One report per scheduler: later failures stay silent, though each call still tries.
  if (!failureLogged_) {
    failureLogged_ = true;
    log::Error("A reminder could not be left on the desktop (" +
               (run.started ? "systemd-run answered " + std::to_string(run.exitCode) : run.error) +
               "); it stays in the record only");
  }
}

void DesktopReminders::CancelAll() {
  // Assigning to a joinable std::thread ends the program, so a second cancel joins the first
  // before starting its own.
  WaitForCancel();
  const std::string prefix = UnitPrefix(dataFolder_);
  // The prefix is captured by copy, so the thread touches no member. The timer pattern covers
  // reminders yet to fire, the service pattern helpers already showing one.
  cancelling_ = std::thread([prefix] {
    // systemctl matches the patterns itself against the units it knows.
    device::RunProgram({"systemctl", "--user", "stop", prefix + "*.timer", prefix + "*.service"});
  });
}

// joinable() is false before the first cancel and after a join, so repeated calls return at once.
void DesktopReminders::WaitForCancel() {
  if (cancelling_.joinable()) cancelling_.join();
}

std::string GVariantStringLiteral(std::string_view text) {
  std::string literal = "\"";
  for (const char c : text) {
    // Read as unsigned, UTF-8 bytes from 0x80 up lie past the control range and are copied
    // unchanged; as negative chars they would be escaped.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      literal.push_back('\\');
      literal.push_back(c);
    } else if (byte < 0x20 || byte == 0x7f) {
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(byte));
      literal += escaped;
    } else {
      literal.push_back(c);
    }
  }
  literal.push_back('"');
  return literal;
}

// Tries notify-send with actions, then without, then gdbus, and stops at the first that works.
// Exit code 0 also covers a withdrawn or dismissed reminder.
int ShowReminder(const std::string& id, const fs::path& dataFolder, const fs::path& assetsFolder) {
  bool cancelled = false;
  const std::optional<PendingNotification> reminder =
      LocalNotifications::FindScheduled(dataFolder / LocalNotifications::kFileName, id, &cancelled);
  if (!reminder || cancelled) return 0;  // withdrawn since: nothing to show
  const std::string& title = reminder->notification.title;
  const std::string& text = reminder->notification.text;

  // --wait holds this helper until the notification closes; the chosen action's name arrives on
  // the captured output.
  if (device::FindProgram("notify-send")) {
    const device::ProgramRun run = device::RunProgram(
        {"notify-send", std::string("--app-name=") + kAppName, "--action=default=Play",
         "--action=open=Play", "--wait", "--", title, text},
        /*captureOutput=*/true);
    if (run.started && run.exitCode == 0) {
      // A click on the notification itself or on its button; anything else dismissed it.
      const std::string answer = Trimmed(run.output);
      if (answer != "open" && answer != "default") return 0;
      const std::optional<fs::path> self = device::OwnExecutable();
      if (!self) return 1;
      const std::vector<std::string> game = {self->string(),       "--from-reminder",   id,
                                             "--data-dir",         dataFolder.string(), "--assets",
                                             assetsFolder.string()};
      // The game runs as a unit of its own: inside this helper's unit, the game's own start
      // (which stops every reminder unit of the folder) would stop the game with it.
      std::vector<std::string> argv = {"systemd-run", "--user", "--quiet", "--collect",
                                       "--unit=" + GameUnitPrefix(dataFolder) + id};
      for (std::string& setting : SessionEnvironment()) argv.push_back(std::move(setting));
      argv.emplace_back("--");
      argv.insert(argv.end(), game.begin(), game.end());
      const device::ProgramRun started = device::RunProgram(argv);
      if (started.started && started.exitCode == 0) return 0;
      // Comes into play when systemd-run could not start the unit. A successful replacement never
      // returns, so the lines below handle failure alone.
      const std::string error = device::ReplaceProcessWith(game);
      log::Error("Cannot start the game from the reminder: " + error);
      return 1;
    }
    // An older notify-send without actions: shown without the way back into the game.
    const device::ProgramRun plain = device::RunProgram(
        {"notify-send", std::string("--app-name=") + kAppName, "--", title, text});
    if (plain.started && plain.exitCode == 0) return 0;
  }
  if (device::FindProgram("gdbus")) {
    // gdbus parses these arguments as GVariant text: strings carry quotes, and the empty
    // containers name their type because no element shows it. The 0 replaces no earlier
    // notification, and -1 leaves the display time to the desktop.
    const device::ProgramRun run = device::RunProgram(
        {"gdbus", "call", "--session", "--dest", "org.freedesktop.Notifications", "--object-path",
         "/org/freedesktop/Notifications", "--method", "org.freedesktop.Notifications.Notify",
         GVariantStringLiteral(kAppName), "0", GVariantStringLiteral(""),
         GVariantStringLiteral(title), GVariantStringLiteral(text), "@as []", "@a{sv} {}", "-1"});
    if (run.started && run.exitCode == 0) return 0;
  }
  log::Error("The reminder " + id + " could not be shown: no notification service answered");
  return 1;
}

}  // namespace kx::sdk
