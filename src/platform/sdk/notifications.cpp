/*
 * Keeps reminders as a record of one JSON object a line and works out their state by replaying it,
 * so no pending list is held in memory. Each operation builds a line and appends it, which rereads
 * the record, trims it and hands the whole text to the background writer. The launching reminder
 * is settled before the center registers, cancels or schedules. New reminders go to the optional
 * scheduler after they are recorded, and due ones go to the subscribed handlers.
 */
#include "platform/sdk/notifications.h"

#include <set>

#include <nlohmann/json.hpp>

#include "platform/context/game_context.h"
#include "platform/log/log.h"
#include "platform/storage/background_writer.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"

namespace kx::sdk {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// The game's (game_context.h): a test's center while one is installed, else the run's own.
struct NotificationCenters {
  // Not owned: the guard that sets it holds the center. Null means the run's own center answers.
  LocalNotifications* installed = nullptr;
  LocalNotifications run;
};

NotificationCenters& Centers() { return context::Current().Get<NotificationCenters>(); }

LocalNotifications*& Installed() { return Centers().installed; }

const char* StyleName(NotificationStyle style) {
  return style == NotificationStyle::BigText ? "big_text" : "default";
}

Json Line(std::string_view op) {
  Json line;
  line["version"] = LocalNotifications::kFormatVersion;
  line["time"] = device::UtcTimestampText(device::UtcNow());
  line["op"] = std::string(op);
  return line;
}

// The record's readable lines, in order.
std::vector<Json> ReadRecord(const fs::path& file) {
  std::vector<Json> lines;
  // A content still on its way to the disk is the newest.
  std::optional<std::string> text = storage::PlayerFilesWriter().PendingContents(file);
  if (!text) text = storage::ReadWholeFile(file);
  if (!text) return lines;
  std::size_t start = 0;
  while (start < text->size()) {
    std::size_t end = text->find('\n', start);
    // The last line may lack its newline; it then runs to the end of the text.
    if (end == std::string::npos) end = text->size();
    // With exceptions turned off, text that is not JSON parses to a discarded value. That is not
    // an object, so the test below skips the line and the reading goes on.
    Json line = Json::parse(text->begin() + static_cast<std::ptrdiff_t>(start),
                            text->begin() + static_cast<std::ptrdiff_t>(end), nullptr, false);
    if (line.is_object() && line.value("version", 0) == LocalNotifications::kFormatVersion &&
        line.contains("op") && line["op"].is_string())
      lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// Appends `added` to the record, keeping its last kKeptLines lines (unreadable ones go).
void Append(const std::vector<Json>& added) {
  const fs::path file = LocalNotifications::File();
  std::vector<Json> lines = ReadRecord(file);
  lines.insert(lines.end(), added.begin(), added.end());
  const std::size_t keep = LocalNotifications::kKeptLines;
  // With 128 lines kept, 130 lose their first 2. A reminder whose "scheduled" line is trimmed away
  // is no longer pending and can no longer be found by id.
  const std::size_t from = lines.size() > keep ? lines.size() - keep : 0;
  std::string text;
  for (std::size_t i = from; i < lines.size(); ++i)
    text += lines[i].dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
  // Written by the writer of the player's files: scheduling at quit never waits for a disk
  // (its error line names the file when it cannot be written).
  storage::PlayerFilesWriter().Submit(file, std::move(text));
}

std::string Text(const Json& line, const char* key) {
  const auto found = line.find(key);
  return found != line.end() && found->is_string() ? found->get<std::string>() : std::string();
}

PendingNotification FromScheduled(const Json& line) {
  PendingNotification pending;
  pending.id = Text(line, "id");
  pending.channel = Text(line, "channel");
  pending.notification.title = Text(line, "title");
  pending.notification.text = Text(line, "text");
  pending.notification.smallIcon = Text(line, "small_icon");
  pending.notification.largeIcon = Text(line, "large_icon");
  // A missing or unreadable time becomes the clock's epoch, so such a reminder counts as due at
  // the next delivery.
  pending.notification.fireTime =
      device::WallTimeFromText(Text(line, "fire_at")).value_or(device::SystemTime{});
  pending.notification.style =
      Text(line, "style") == "big_text" ? NotificationStyle::BigText : NotificationStyle::Default;
  return pending;
}

// The record walked in order: what is pending, what was opened.
struct RecordState {
  std::vector<PendingNotification> pending;
  std::set<std::string, std::less<>> opened;
};

// Order matters: a line acts only on what earlier lines left. A "cancelled" line removes the
// reminders it names, while "received" only marks them, so a delivered reminder stays pending
// until it is cancelled. An "opened" id is collected apart and does not change the pending list.
RecordState StateOf(const std::vector<Json>& lines) {
  RecordState state;
  for (const Json& line : lines) {
    const std::string op = Text(line, "op");
    if (op == "scheduled") {
      state.pending.push_back(FromScheduled(line));
    } else if (op == "cancelled") {
      std::set<std::string, std::less<>> ids;
      if (const auto found = line.find("ids"); found != line.end() && found->is_array())
        for (const Json& id : *found)
          if (id.is_string()) ids.insert(id.get<std::string>());
      std::erase_if(state.pending,
                    [&ids](const PendingNotification& p) { return ids.contains(p.id); });
    } else if (op == "received") {
      const std::string id = Text(line, "id");
      for (PendingNotification& p : state.pending)
        if (p.id == id) p.received = true;
    } else if (op == "opened") {
      state.opened.insert(Text(line, "id"));
    }
  }
  return state;
}

// The "scheduled" line of `id` in the record, and whether a later line withdrew it.
std::optional<PendingNotification> ScheduledIn(const std::vector<Json>& lines, std::string_view id,
                                               bool* cancelled) {
  std::optional<PendingNotification> found;
  bool withdrawn = false;
  for (const Json& line : lines) {
    const std::string op = Text(line, "op");
    if (op == "scheduled" && Text(line, "id") == id) {
      // The latest "scheduled" line of an id wins and clears an earlier withdrawal; a "cancelled"
      // line seen before any "scheduled" one counts for nothing.
      found = FromScheduled(line);
      withdrawn = false;
    } else if (op == "cancelled" && found) {
      if (const auto ids = line.find("ids"); ids != line.end() && ids->is_array())
        for (const Json& named : *ids)
          if (named.is_string() && named.get<std::string>() == id) withdrawn = true;
    }
  }
  if (cancelled) *cancelled = withdrawn;
  return found;
}

}  // namespace

LocalNotifications::LocalNotifications() = default;
LocalNotifications::~LocalNotifications() = default;

fs::path LocalNotifications::File() { return storage::DataFolder() / kFileName; }

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
  // Comes before the append, here and in the two methods below: a new line can push the oldest
  // ones out of the record, and the launching reminder's own line may be among them.
  ResolveLaunch();
  channels_[channel.id] = channel;
  Json line = Line("channel");
  line["channel"] = channel.id;
  line["name"] = channel.name;
  line["importance"] = static_cast<int>(channel.importance);
  line["description"] = channel.description;
  Append({std::move(line)});
}

void LocalNotifications::CancelAllNotifications() {
  ResolveLaunch();
  Json line = Line("cancelled");
  Json ids = Json::array();
  // Reminders already received are named too, since they are still pending. With none pending the
  // line is still written, with an empty list.
  for (const PendingNotification& p : Pending()) ids.push_back(p.id);
  line["ids"] = std::move(ids);
  Append({std::move(line)});
  // The desktop is asked even when the record knows of nothing: a lost record must not leave
  // a reminder behind.
  if (scheduler_) scheduler_->CancelAll();
}

std::string LocalNotifications::SendNotification(const LocalNotification& notification,
                                                 std::string_view channelId) {
  ResolveLaunch();
  // Only channels registered on this center count; one that the record holds from an earlier run
  // does not.
  if (!channels_.contains(channelId))
    log::Error("Notification sent on the channel \"" + std::string(channelId) +
               "\", which was never registered");
  using namespace std::chrono;
  const device::SystemTime utc = device::UtcNow();
  // The milliseconds tell runs apart and the counter tells reminders apart within one: two sent in
  // the same millisecond end in "-1" and "-2".
  const std::string id =
      std::to_string(duration_cast<milliseconds>(utc.time_since_epoch()).count()) + "-" +
      std::to_string(++sequence_);
  Json line = Line("scheduled");
  line["id"] = id;
  line["channel"] = std::string(channelId);
  line["title"] = notification.title;
  line["text"] = notification.text;
  line["fire_at"] = device::WallTimeText(notification.fireTime);
  line["small_icon"] = notification.smallIcon;
  line["large_icon"] = notification.largeIcon;
  line["style"] = StyleName(notification.style);
  Append({std::move(line)});
  if (scheduler_) {
    // Both times are on the local wall clock, so their difference is the real wait. The cast drops
    // part seconds (1.9 s becomes 1 s), and a fire time already past becomes 0.
    const auto delay = duration_cast<seconds>(notification.fireTime - device::LocalNow());
    scheduler_->Schedule(id, notification, std::max(delay, seconds{0}));
  }
  return id;
}

std::size_t LocalNotifications::SubscribeReceived(ReceivedHandler handler) {
  const std::size_t handle = nextHandle_++;
  handlers_.emplace(handle, std::move(handler));
  return handle;
}

void LocalNotifications::UnsubscribeReceived(std::size_t handle) { handlers_.erase(handle); }

int LocalNotifications::DeliverDue() {
  const device::SystemTime now = device::LocalNow();
  std::vector<NotificationIntent> due;
  std::vector<Json> lines;
  for (const PendingNotification& p : Pending()) {
    // A reminder whose fire time equals now is due. The received mark comes from the record, so
    // one delivered in an earlier run is not delivered again.
    if (p.received || p.notification.fireTime > now) continue;
    due.push_back({p.id, p.notification.title, p.notification.text});
    Json line = Line("received");
    line["id"] = p.id;
    lines.push_back(std::move(line));
  }
  if (due.empty()) return 0;
  // Recorded before the handlers run, so a handler that calls DeliverDue again does not find the
  // same reminders still due.
  Append(lines);
  // A handler may unsubscribe (or subscribe) while it runs: walk a copy.
  const std::map<std::size_t, ReceivedHandler> handlers = handlers_;
  // Because of the copy, a handler removed during this walk is still called for the remaining
  // reminders, and one added meanwhile first hears of the next delivery.
  for (const NotificationIntent& intent : due)
    for (const auto& [handle, handler] : handlers)
      if (handler) handler(intent);
  return static_cast<int>(due.size());
}

void LocalNotifications::SetLaunchingReminder(std::string id) {
  launchingId_ = std::move(id);
  // Opens the question again, so the next call that needs the launch looks up the new id and
  // forgets the former answer.
  launchResolved_ = false;
  launching_.reset();
}

void LocalNotifications::ResolveLaunch() {
  if (launchResolved_) return;
  // Set before the lookup and whatever its outcome, so each launching id is looked up once and its
  // message logged once.
  launchResolved_ = true;
  if (launchingId_.empty()) return;
  const std::vector<Json> lines = ReadRecord(File());
  const RecordState state = StateOf(lines);
  if (state.opened.contains(launchingId_)) {
    log::Info("Started from the reminder " + launchingId_ + ", which an earlier run already took");
    return;
  }
  // The cancelled flag is not asked for: a reminder withdrawn since it was shown still answers its
  // text when the game is started from it.
  const std::optional<PendingNotification> found = ScheduledIn(lines, launchingId_, nullptr);
  if (!found) {
    log::Error("Started from the reminder " + launchingId_ + ", which the record does not hold");
    return;
  }
  launching_ = NotificationIntent{found->id, found->notification.title, found->notification.text};
  Json line = Line("opened");
  line["id"] = launchingId_;
  Append({std::move(line)});
}

std::optional<NotificationIntent> LocalNotifications::GetLastNotificationIntent() {
  ResolveLaunch();
  return launching_;
}

void LocalNotifications::SetScheduler(std::unique_ptr<ReminderScheduler> scheduler) {
  scheduler_ = std::move(scheduler);
}

std::vector<PendingNotification> LocalNotifications::Pending() const {
  // Replays the record on each call, so the answer follows a change of data folder and costs a
  // read each time.
  return StateOf(ReadRecord(File())).pending;
}

std::optional<PendingNotification> LocalNotifications::FindScheduled(const fs::path& file,
                                                                     std::string_view id,
                                                                     bool* cancelled) {
  return ScheduledIn(ReadRecord(file), id, cancelled);
}

LocalNotifications& Notifications() {
  NotificationCenters& centers = Centers();
  return centers.installed ? *centers.installed : centers.run;
}

// The former center is remembered before the new one takes its place, so guards can nest; they
// must end in the reverse order of their making.
ScopedNotifications::ScopedNotifications()
    : center_(std::make_unique<LocalNotifications>()), previous_(Installed()) {
  Installed() = center_.get();
}

// The former center is put back before the member holding this one is destroyed, so
// Notifications() is not left pointing at a dead center.
ScopedNotifications::~ScopedNotifications() { Installed() = previous_; }

}  // namespace kx::sdk
