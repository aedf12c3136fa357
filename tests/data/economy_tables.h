// Small authored tables for the economy's tests: USD notes 1, 2, 5 (costs 0, 50, 400), JPY 10,
// 20 (costs 0, 300), no EUR table; wallet levels of 3, 4 and 6 notes per second (costs 0, 60,
// 500).
#pragma once

#include "data/configuration.h"

namespace Kestrix::test {

inline Configuration EconomyTables() {
  Configuration c;
  c.listNotesData = {{DollarType::USD, {{0, 1}, {50, 2}, {400, 5}}},
                     {DollarType::JPY, {{0, 10}, {300, 20}}}};
  c.listWallet = {{3.0f, 0.0f}, {4.0f, 60.0f}, {6.0f, 500.0f}};
  return c;
}

}  // namespace Kestrix::test
