// What the reminders cost the quit path and the start: the quit registers the channel,
// cancels the previous series and schedules six reminders, each written to the record
// (notifications.jsonl, rewritten atomically); the start cancels them. Measured on a record
// that has grown to its kept length, the slowest case.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/device/clock.h"
#include "platform/sdk/notifications.h"
#include "platform/storage/folders.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class RecordFolder {
 public:
  RecordFolder() : previous_(kx::storage::DataFolder()) {
    std::string pattern = (fs::temp_directory_path() / "kestrix-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    if (!path_.empty()) kx::storage::SetDataFolder(path_);
  }
  ~RecordFolder() {
    kx::storage::SetDataFolder(previous_);
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  bool ok() const { return !path_.empty(); }

 private:
  fs::path previous_;
  fs::path path_;
};

void QuitSeries(kx::sdk::LocalNotifications& center) {
  center.RegisterChannel({"org.example.kestrix", "Default Channel",
                          kx::sdk::NotificationImportance::Default, "Generic notifications"});
  center.CancelAllNotifications();
  for (int i = 0; i < 6; ++i) {
    kx::sdk::LocalNotification reminder;
    reminder.title = "Kestrix ";
    reminder.text = "Your daily reward is ready! Claim your generous rewards!";
    reminder.fireTime = kx::device::LocalNow() + 12h * i;
    center.SendNotification(reminder, "org.example.kestrix");
  }
}

void BM_QuitSchedulesSixReminders(benchmark::State& state) {
  RecordFolder folder;
  if (!folder.ok()) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  kx::sdk::LocalNotifications center;
  for (int run = 0; run < 20; ++run) QuitSeries(center);  // a record at its kept length
  for (auto _ : state) QuitSeries(center);
}
BENCHMARK(BM_QuitSchedulesSixReminders)->Unit(benchmark::kMillisecond);

void BM_StartCancelsTheSeries(benchmark::State& state) {
  RecordFolder folder;
  if (!folder.ok()) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  kx::sdk::LocalNotifications center;
  for (int run = 0; run < 20; ++run) QuitSeries(center);
  for (auto _ : state) center.CancelAllNotifications();
}
BENCHMARK(BM_StartCancelsTheSeries)->Unit(benchmark::kMillisecond);

}  // namespace
