// Bots: players made of code that play a headless run through the player's own input (taps
// at screen points fed before each frame), so everything they do goes through the same hit
// testing, tap routing and handlers a finger does.
//
//   std::string error;
//   std::optional<BotSpec> spec = ParseBotSpec("tapper:5", &error);
//   std::unique_ptr<Bot> bot = MakeBot(*spec, seed);
//   for (...) { bot->BeforeFrame(engine); engine.Step(frame); }
//
// A bot draws its own choices from its own random source, seeded from the run's seed: the
// game's random sequence stays what it would be without it, and a seed replays a run exactly.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"

namespace kx::app {

// What --bot asks for: "tapper" or "tapper:TAPS_PER_SECOND".
struct BotSpec {
  std::string name;
  double tapsPerSecond = 3.0;  // of game time; a person's pace
};

inline constexpr double kMaxBotTapsPerSecond = 60.0;  // one tap a frame at 60 frames a second

// Parses a --bot value. Answers nothing and fills `error` for an unknown bot or a rate that is
// not a number in (0, kMaxBotTapsPerSecond].
std::optional<BotSpec> ParseBotSpec(std::string_view text, std::string* error);

class Bot {
 public:
  virtual ~Bot() = default;
  // Looks at the game and feeds the taps of the frame about to be stepped.
  virtual void BeforeFrame(engine::Engine& engine) = 0;
  // What the bot did, for the run report.
  virtual nlohmann::ordered_json Report() const = 0;
};

std::unique_ptr<Bot> MakeBot(const BotSpec& spec, std::uint64_t runSeed);

}  // namespace kx::app
