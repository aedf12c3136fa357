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
// A value of the wrong kind (a null count, a number written as text, a list that is not one)
// takes the field's default, one line each:
//   "=== LoadPlayerData - robotNum null cannot be read (type must be number, but is null);
//    mended to 0"
// a list entry that is not an object is dropped; a listOwn entry whose currency is not a number
// is dropped (a guess could own a currency twice), a denomination that is not a number becomes
// the currency's first; a notePerSecsIdle that is not a number the speed of the record's level.
// Bytes that are not well-formed UTF-8 become U+FFFD, with a line naming each text that held
// them. So one bad value never costs the rest of the record.
//
// Lines come in the order of the record's keys. What is not a record at all (not JSON even
// after the UTF-8 mending, or not an object) is not mended: the caller keeps such a file aside.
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
