#include "platform/device/random.h"

#include <algorithm>

#include "platform/context/game_context.h"

namespace kx::device {
namespace {

std::uint64_t SplitMix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

constexpr std::uint64_t RotateLeft(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

// 24 random bits cover every step a float has between 0.5 and 1.
constexpr std::uint64_t kUnitSteps = (1ull << 24) - 1;

}  // namespace

// splitmix64 spreads any seed (0 included) over the four words, which xoshiro needs not all
// zero.
void Random::Seed(std::uint64_t seed) {
  for (std::uint64_t& word : state_) word = SplitMix64(seed);
}

// xoshiro256**: fast, small state, and its output depends only on the seed.
std::uint64_t Random::NextBits() {
  const std::uint64_t result = RotateLeft(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = RotateLeft(state_[3], 45);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                        static_cast<std::int64_t>(minInclusive));
  // Draws below `threshold` would favour the low values; skipping them keeps the range even.
  const std::uint64_t threshold = (0 - span) % span;
  std::uint64_t bits = NextBits();
  while (bits < threshold) bits = NextBits();
  return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                          static_cast<std::int64_t>(bits % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
  const double unit = static_cast<double>(NextBits() >> 40) / static_cast<double>(kUnitSteps);
  const double value =
      minInclusive + (static_cast<double>(maxInclusive) - static_cast<double>(minInclusive)) * unit;
  // Rounding must not step outside the range the caller asked for.
  return std::clamp(static_cast<float>(value), std::min(minInclusive, maxInclusive),
                    std::max(minInclusive, maxInclusive));
}

float Random::Value() { return Range(0.0f, 1.0f); }

Random& GameRandom() {
  // The game's stream (game_context.h): two games never draw from one another's.
  return context::Current().Get<Random>();
}

}  // namespace kx::device
