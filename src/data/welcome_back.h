// Welcome back, the economy: what the wallet earned while the player was away.
//
// The sum: the wallet's speed (notes per second) x the mean value of the notes it throws (every
// owned kind is thrown equally often, so the mean of the owned notes' cash values) x an
// authored share, for the seconds away but at most an authored cap. The rules are authored in
// "welcome_back.json" (assets/) with the other economy values:
//
//   {"minSecondsAway": 300, "share": 0.05, "capSeconds": 7200}
//
// features/welcome_back.h offers it to the player once per absence.
#pragma once

#include <optional>

#include "data/player_data.h"
#include "platform/device/clock.h"
#include "platform/storage/json_record.h"

namespace Kestrix {

class Configuration;

struct WelcomeBackRules {
  double minSecondsAway = 300.0;  // seconds; a shorter absence offers nothing
  double share = 0.05;            // of what the wallet threw while away, 0 to 1
  double capSeconds = 7200.0;     // seconds; a longer absence pays this long
};
KX_JSON_RECORD(WelcomeBackRules, minSecondsAway, share, capSeconds)

// The authored rules; missing or broken (a value out of range included) is logged at error
// level and read as the defaults above, so the game still plays.
WelcomeBackRules ReadWelcomeBackRules();

struct WelcomeBackOffer {
  double secondsAway = 0.0;  // the whole absence, by the device's clock
  double secondsPaid = 0.0;  // the part that pays: the absence held at the cap
  float cash = 0.0f;         // the sum offered (the plain one; an advert doubles it)
};

// The mean cash value of the notes the wallet throws now (0 with nothing owned).
float MeanThrownNoteValue(const PlayerData& record, const Configuration& config);

// What an absence of `secondsAway` pays; nothing when shorter than the rules' minimum (a clock
// moved back gives a negative absence) or when it would pay no cash.
std::optional<WelcomeBackOffer> OfferForAbsence(const PlayerData& record,
                                                const Configuration& config,
                                                const WelcomeBackRules& rules, double secondsAway);

// Seconds from `since` to `now` (negative when the clock went back).
double SecondsBetween(kx::device::SystemTime since, kx::device::SystemTime now);

}  // namespace Kestrix
