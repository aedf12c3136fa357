// How long a save costs: the settings store and the save file are written atomically (a
// temporary file, fsync, rename, folder fsync) at moments the player notices, such as closing
// a dialog, so one ~1 KB save should stay well under a frame (target: under 2 ms).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/storage/background_writer.h"
#include "platform/storage/files.h"
#include "platform/storage/settings_store.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder beside the system's temporary files, removed afterwards.
class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (fs::temp_directory_path() / "kestrix-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~BenchFolder() {
    std::error_code ec;
    if (!path_.empty()) fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

void BM_AtomicSave1KB(benchmark::State& state) {
  BenchFolder folder;
  if (folder.Path().empty()) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  const fs::path file = folder.Path() / "PlayerData.txt";
  std::string text = R"({"totalMoney":12345.5,"currentMoney":678.25,"listOwn":[)";
  while (text.size() < 1000) text += R"({"currency":1,"num":100},)";
  text += R"({"currency":6,"num":5000}]})";
  for (auto _ : state) {
    std::string error;
    if (!kx::storage::WriteFileAtomically(file, text, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_AtomicSave1KB)->Unit(benchmark::kMicrosecond);

void BM_SettingsFlush(benchmark::State& state) {
  BenchFolder folder;
  if (folder.Path().empty()) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  kx::storage::SettingsStore store(folder.Path() / "settings.json");
  store.SetInt("BGM", 1);
  store.SetInt("SFX", 1);
  store.SetInt("Vibrate", 0);
  store.SetInt("COMPLETE_TUTORIAL", 1);
  store.SetString("Daily", "46378.857615740741");
  store.SetInt("Number", 3);
  store.SetString("SAVED_DAILY_CASH", "46378.5");
  for (auto _ : state) {
    if (!store.FlushAndWait()) {
      state.SkipWithError("flush failed");
      break;
    }
  }
}
BENCHMARK(BM_SettingsFlush)->Unit(benchmark::kMicrosecond);

// What a flush costs the frame that asks for it: the values handed to the background writer
// (the disk's part, timed above, happens on its thread; here it is let finish untimed).
void BM_SettingsFlushOnTheFrame(benchmark::State& state) {
  BenchFolder folder;
  if (folder.Path().empty()) {
    state.SkipWithError("cannot make a temporary folder");
    return;
  }
  kx::storage::SettingsStore store(folder.Path() / "settings.json");
  store.SetString("Daily", "46378.857615740741");
  store.SetString("SAVED_DAILY_CASH", "46378.5");
  int n = 0;
  for (auto _ : state) {
    store.SetInt("Number", ++n);
    store.Flush();
    state.PauseTiming();
    kx::storage::PlayerFilesWriter().Drain();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SettingsFlushOnTheFrame)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace
