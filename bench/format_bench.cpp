// Cash and coin texts are rebuilt every frame by the HUD and for every upgrade row shown, so
// they must stay cheap (target: well under 200 ns per call).
#include <benchmark/benchmark.h>

#include "data/configuration.h"

namespace {

// Amounts from every band of the formatter, cycled so no single branch is measured alone.
constexpr float kMoneyAmounts[] = {0.0f,    12.0f,     999.999f,   1000.0f,
                                   1234.5f, 999999.0f, 2345678.0f, 48210.25f};
constexpr int kCoinAmounts[] = {999, 1000, 1499, 1500, 999999, 1234567, 2000000, 73000};

void BM_FormatMoney(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Kestrix::Configuration::formatMoney(kMoneyAmounts[i++ % 8]));
  }
}
BENCHMARK(BM_FormatMoney);

void BM_FormatCoin(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Kestrix::Configuration::formatCoin(kCoinAmounts[i++ % 8]));
  }
}
BENCHMARK(BM_FormatCoin);

}  // namespace
