// Player policies of the balance simulator: kinds of player, each a bot that plays the real
// game only through taps (the tapper's machinery), so a policy can do nothing a finger cannot.
//
//   diligent  sorts at 3 taps a second the whole time, spends as the tapper spends (the
//             cheapest affordable upgrade, scrolling the upgrade list to reach it), and takes
//             half of the reward dialog's offers to double with an advert, one every 5 minutes at
//             most;
//   idle      opens the game for 5 minutes four times a day (08:00, 12:30, 18:00, 21:30 on
//             the game's calendar), day after day, at a relaxed 1 tap a second; uses its
//             boosters and leaves the rest to the robot hand; the game is closed in between
//             (each visit is a session of its own on the same save, the clock moved on);
//             takes a third of the advert offers, at most one every 2.5 minutes;
//   refuser   plays like the diligent player but never watches an advert (it claims the plain
//             amount);
//   spender   the diligent player (adverts too) who also buys the shop's packs (app/bot_packs.h:
//   the
//             starter pack after two minutes, then the city box and small ruby packs when it
//             is stuck, ten minutes apart at least, up to $20).
//
// Adverts: `advertAcceptChance` is drawn at each offer (the reward dialog's double, on the
// counter machine's bonus, which comes every 20 notes of a slot: hundreds an hour for a fast
// sorter); `advertsAtMostPerHour` spreads what is watched: one no sooner than an hour / N of
// game time after the last in the same session (a visit of the idle player is a session of
// its own), so no hour holds more than N.
// A designer changes these two numbers to see what a more or less patient audience earns.
//
// A study's span of play is time at the game: an idle player's two hours are 24 visits over
// six days. Every player's calendar starts at kCalendarStart, so a seed replays a player
// exactly whatever the day it is run. A policy's choices are its own random draws seeded from
// the player's seed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/bot.h"
#include "app/bot_tapper.h"

namespace kx::sim {

// Where every player's calendar starts: a local date and time (app/run_clock.h).
inline constexpr const char* kCalendarStart = "2027-01-04T08:00";
inline constexpr int kCalendarStartMinute = 8 * 60;  // of the day, as above

struct Policy {
  std::string name;
  double tapsPerSecond = 3.0;       // while at the game; of game time
  double advertAcceptChance = 0.5;  // 0..1, drawn at each offer to double with an advert
  int advertsAtMostPerHour = 12;    // spread an hour / N apart, in game time; 0: no limit
  bool buysPacks = false;
  double visitMinutes = 0.0;       // 0: one sitting for the whole play; else each visit's length
  std::vector<int> visitsAt = {};  // with visits: minutes after midnight of each day's visits
};

// One session of play: the game opened `day` days after the calendar's start, at
// `minuteOfDay`, for `seconds` of play, after `playedBefore` seconds of earlier visits.
struct Visit {
  int day = 0;
  int minuteOfDay = kCalendarStartMinute;
  double seconds = 0.0;
  double playedBefore = 0.0;
};

// The visits that make `playSeconds` of play (the last one cut to fit): one for a player who
// sits through, else the policy's day after day.
std::vector<Visit> PlanVisits(const Policy& policy, double playSeconds);
// The local "YYYY-MM-DDTHH:MM" of a visit's day 0 (its --clock-start); the day goes to
// --days-later.
std::string VisitClockStart(const Visit& visit);

// The policy of that name ("diligent", "idle", "refuser", "spender"); nothing and `error`
// filled for another name.
std::optional<Policy> PolicyByName(std::string_view name, std::string* error);
// Every known policy's name, in the order above.
std::vector<std::string> PolicyNames();

// The bot that plays a policy through one visit: the tapper at the policy's pace, advert habit
// and pack plan.
class PolicyBot : public app::Bot {
 public:
  PolicyBot(Policy policy, std::uint64_t runSeed);
  void BeforeFrame(engine::Engine& engine) override { tapper_.BeforeFrame(engine); }
  nlohmann::ordered_json Report() const override;
  const Policy& policy() const { return policy_; }
  const app::TapperBot& tapper() const { return tapper_; }

 private:
  Policy policy_;
  app::TapperBot tapper_;
};

// What several visits' bots did, added up: `total` gains every whole number of `visit` (in
// nested objects too); other values are the latest visit's.
void AddUpReports(nlohmann::ordered_json& total, const nlohmann::ordered_json& visit);

}  // namespace kx::sim
