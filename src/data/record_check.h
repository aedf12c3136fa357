// Reading a player record that may have been tampered with, written by an old build, or cut
// short: every field is checked against its range and meaning before the game trusts it.
//
// A field out of range is mended to the nearest sound value and reported by one line naming
// the field, its value and what it became:
//   "=== LoadPlayerData - currentMile 10000000000 is out of range (0 to 131); mended to 131"
// The rules:
// - cash (totalMoney, currentMoney): finite, 0 to the largest float; a null (what cash past
//   the float range used to be written as) is the largest float;
// - notePerSecsIdle: above 0 and at most the fastest wallet level; else the speed of the
//   record's wallet level;
// - speedIdx: a level of Configuration::listWallet; currentMile: 0 up to the first milestone
//   whose goal no float cash can reach (the ladder doubles past the authored list);
// - counts (robotNum, goldNum, currentRuby, loginCount, spinFree, a task's day, targetLevel
//   and level): 0 to kMaxCount; timeFirstLogin: 0 to the last file time of year 9999;
// - listOwn: currencies within the enumeration (and with a note table), each once; others
//   are dropped; a denomination that is not in its currency's table becomes the nearest one;
// - a task's type within TaskTypeData.
// A whole number written with a fraction or an exponent is rounded to the nearest whole
// number first. Checks that need the tables are skipped when `config` is null.
//
// What is not a record at all (not JSON, not an object, a field of the wrong kind) is not
// mended: the caller keeps such a file aside.
//
// Property: a record read here and written with kx::json::WriteRecord reads back to the same
// record with nothing mended.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/configuration.h"
#include "data/player_data.h"

namespace Kestrix {

struct RecordReading {
  std::optional<PlayerData> record;  // nothing: the text is not a player record
  std::vector<std::string> mended;   // one line per mended field, in key order
  std::string problem;               // why the text is not a record
};

inline constexpr int kMaxCount = 1'000'000'000;
// 31 December 9999, 23:59:59.9999999 UTC as a file time (100-ns ticks since 1601).
inline constexpr long long kMaxFileTime = 2'650'467'743'999'999'999LL;

RecordReading ReadPlayerRecord(std::string_view text, const Configuration* config);

// The highest milestone index a record can hold: the first one whose goal lies beyond the
// float range of the cash (it can never be reached, so nothing lies past it).
int HighestReachableMile(const Configuration& config);

}  // namespace Kestrix
