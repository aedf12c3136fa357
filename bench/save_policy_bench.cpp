// What a save costs the frame that asks for it. The save policy writes the record after
// every change worth keeping and every 10 s of play; the frame only serialises the record and
// hands the text to the background writer, which does the atomic write (temporary file,
// fsync, rename) on its own thread. Compared with writing on the frame itself.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "data/player_data.h"
#include "platform/storage/background_writer.h"
#include "platform/storage/files.h"
#include "platform/storage/json_record.h"

namespace {

namespace fs = std::filesystem;

fs::path MakeFolder() {
  std::string pattern = (fs::temp_directory_path() / "kestrix-bench-save-XXXXXX").string();
  return ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

// A record of a player some hours in: six currencies and a few missions.
Kestrix::PlayerData PlayedRecord() {
  Kestrix::PlayerData p;
  p.totalMoney = 1.2345e7f;
  p.currentMoney = 54321.5f;
  p.notePerSecsIdle = 3.4f;
  p.speedIdx = 7;
  for (int c = 1; c <= 6; ++c)
    p.listOwn.push_back(std::make_shared<Kestrix::DollarNoteData>(
        Kestrix::DollarNoteData{static_cast<Kestrix::DollarType>(c), 100 * c}));
  for (int t = 0; t < 6; ++t) {
    auto task = std::make_shared<Kestrix::TaskMetaData>();
    task->day = t / 2 + 1;
    task->content = "Upgrade the wallet to level 5";
    task->img = "task_wallet";
    p.listTasks.push_back(task);
  }
  return p;
}

// The frame's share of a policy save: serialise and hand over.
void BM_PolicySaveOnTheFrame(benchmark::State& state) {
  const fs::path folder = MakeFolder();
  const Kestrix::PlayerData record = PlayedRecord();
  {
    kx::storage::BackgroundWriter writer;
    for (auto _ : state) writer.Submit(folder / "PlayerData.txt", kx::json::WriteRecord(record));
    writer.Drain();
    state.counters["writes"] = static_cast<double>(writer.WritesDone());
  }
  std::error_code ec;
  fs::remove_all(folder, ec);
}
BENCHMARK(BM_PolicySaveOnTheFrame)->Unit(benchmark::kMicrosecond);

// The same save written on the frame (what a synchronous save costs it).
void BM_SynchronousSaveOnTheFrame(benchmark::State& state) {
  const fs::path folder = MakeFolder();
  const Kestrix::PlayerData record = PlayedRecord();
  for (auto _ : state)
    kx::storage::WriteFileAtomically(folder / "PlayerData.txt", kx::json::WriteRecord(record));
  std::error_code ec;
  fs::remove_all(folder, ec);
}
BENCHMARK(BM_SynchronousSaveOnTheFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
