// The run's wall clock: where a run's calendar starts, for playing day after day with one
// save without waiting (--clock-start, --days-later).
//
// The start is a local date and time ("2027-01-05T09:00", seconds optional; read in the
// machine's time zone), or now when only --days-later is given, moved on by that many days.
// A window run's clock then runs on in real time from that moment. A headless run's clock
// follows the game time it plays instead (one game second a second of the clock, however
// fast the run goes), so a run replays exactly, day boundaries included.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/options.h"
#include "platform/device/clock.h"

namespace kx::app {

// The UTC moment of a local "YYYY-MM-DDTHH:MM[:SS]"; nothing (and `error`) for other text.
std::optional<device::SystemTime> ParseClockStart(std::string_view text, std::string* error);

// Starts the device clock as `options` ask; false (with `error`) for a start that does not
// parse. Nothing happens when neither option was given.
bool StartRunClock(const RunOptions& options, bool followsGameTime, std::string* error);
// Moves a game-time clock on by one frame (headless runs); nothing for other clocks.
void AdvanceRunClock(const RunOptions& options, float frameSeconds);
// Back to the device's own clock.
void StopRunClock(const RunOptions& options);

}  // namespace kx::app
