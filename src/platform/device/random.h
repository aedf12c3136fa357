// The one seedable random source of a run (`--seed`), so a headless run can be replayed.
//
// Whole-number ranges exclude the maximum; float ranges include both ends. The sequence for a
// seed is the same on every machine and standard library (no std:: distributions are used).
#pragma once

#include <cstdint>

namespace kx::device {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x6b657374726978ull) { Seed(seed); }
  void Seed(std::uint64_t seed);

  // A whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // A float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  // A float in [0, 1].
  float Value();
  std::uint64_t NextBits();

 private:
  std::uint64_t state_[4] = {};
};

// The run's source. Seeded from the command line by the runner; tests reseed it.
Random& GameRandom();

}  // namespace kx::device
