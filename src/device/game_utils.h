// GameUtils: small helpers the game shares (the wallet, the reminders).
#pragma once

#include <utility>
#include <vector>

#include "platform/device/random.h"

namespace Kestrix {

struct GameUtils {
  // Shuffles `list` in place (Fisher-Yates, from the end) and answers the same list. Draws
  // from the run's seeded source, so a seeded run replays the same order; a list of zero or
  // one element draws nothing.
  template <typename T>
  static std::vector<T>& ShuffleList(std::vector<T>& list) {
    kx::device::Random& random = kx::device::GameRandom();
    int n = static_cast<int>(list.size());
    while (n > 1) {
      const int k = random.Range(0, n);
      --n;
      std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
    }
    return list;
  }
};

}  // namespace Kestrix
