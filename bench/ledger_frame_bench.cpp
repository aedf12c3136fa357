// A frame of the whole game scene in which the player buys a wallet level, claims a day, opens
// a gift box and completes a shop purchase (its pack and the transaction marker in the
// settings), against the same frame without them. Every one of those saves the record, and the
// purchase writes the settings too, yet the frame only serialises them and hands them to the
// background writer: the difference between the two figures is that hand-over, not a disk
// write (a synchronous save costs ~0.5 ms on its own; BM_SynchronousSaveOnTheFrame).
#include <benchmark/benchmark.h>

#include <string>

#include "data/load_save_data.h"
#include "data/record_ledger.h"
#include "full_floor.h"
#include "platform/storage/background_writer.h"
#include "platform/storage/settings_store.h"

namespace {

using kx::bench::FullFloor;
using kx::bench::kFrame;

void BM_FrameAlone(benchmark::State& state) {
  FullFloor floor;
  for (auto _ : state) floor.engine.Step(kFrame);
}
BENCHMARK(BM_FrameAlone)->Unit(benchmark::kMicrosecond);

void BM_FrameWithAPurchaseAClaimAndAGiftBox(benchmark::State& state) {
  FullFloor floor;
  auto& manager = *floor.engine.FindObjectOfType<Kestrix::KestrixManager>(true);
  Kestrix::RecordLedger& ledger = manager.ledger();
  const std::uint64_t writesBefore = kx::storage::PlayerFilesWriter().WritesDone();
  const std::uint64_t savesBefore = ledger.SaveCount();
  int purchase = 0;
  for (auto _ : state) {
    manager.playerData.speedIdx = 0;  // the bench's setup: always a level left to buy
    ledger.BuyWalletLevel({});
    ledger.ClaimDay();
    {
      const Kestrix::RecordLedger::Step box = ledger.OneStep();
      ledger.GrantPrizes({{1, Kestrix::RewardType::ROBOT}, {1, Kestrix::RewardType::GOLD_TIME}});
    }
    {
      const Kestrix::RecordLedger::Step pack = ledger.OneStep();
      ledger.GrantPrize({60, Kestrix::RewardType::RUBY});
    }
    kx::storage::Settings().SetString("IAP_GRANTED", "bench-" + std::to_string(++purchase));
    ledger.SaveSettings();
    floor.engine.Step(kFrame);
  }
  Kestrix::LoadSaveData::WaitForSaves();
  state.counters["saves/frame"] =
      benchmark::Counter(static_cast<double>(ledger.SaveCount() - savesBefore) /
                         static_cast<double>(state.iterations()));
  state.counters["disk writes"] =
      static_cast<double>(kx::storage::PlayerFilesWriter().WritesDone() - writesBefore);
}
BENCHMARK(BM_FrameWithAPurchaseAClaimAndAGiftBox)->Unit(benchmark::kMicrosecond);

}  // namespace
