// What the command line asks of a run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/physics/physics_types.h"

namespace kx::app {

// The longest run the command line accepts, in game seconds (about 31 years of play).
inline constexpr double kMaxRunSeconds = 1e9;
// The headless --pace range, times real time.
inline constexpr double kMinPace = 0.01;
inline constexpr double kMaxPace = 1e6;

// The names of --physics (kestrix and kestrix-sim): "model", "full"; nothing for another.
inline std::optional<physics::Simulation> PhysicsByName(std::string_view name) {
  if (name == "model") return physics::Simulation::Model;
  if (name == "full") return physics::Simulation::Full;
  return std::nullopt;
}
// A command-line check of that name: empty when it is one, else what is wrong.
inline std::string CheckPhysicsName(const std::string& name) {
  return PhysicsByName(name) ? std::string() : std::string("must be model or full");
}

struct RunOptions {
  bool headless = false;
  double seconds = 0.0;    // game seconds to run; 0 = until quit (window only)
  std::uint64_t seed = 0;  // the random source's seed
  bool seedGiven = false;  // false: seeded from the clock
  std::optional<std::filesystem::path> dataDir;
  std::optional<std::filesystem::path> assetsDir;
  std::optional<std::filesystem::path> report;
  std::string bot;          // "" = no bot; else "tapper[:TAPS_PER_SECOND]" (bot.h)
  bool dev = false;         // development keys
  bool verbose = false;     // the console shows the developer traces too
  std::string screenshot;   // window: write the last frame here as a PNG
  bool plainEdges = false;  // window: no multisampling (lighter without a graphics card)
  std::string serverUrl;    // the backend server; "" = as services.json says
  std::string serverKey;    // its client key; "" = as services.json says
  std::string playerName;   // --name: the name on the ranking, as typed there; "" keeps it
  float frameSeconds = 1.0f / 60.0f;  // the headless runner's fixed frame time
  // Headless: how the floor's notes move (--physics: "model" by default, "full" for Bullet's
  // simulation, as a window always runs it).
  physics::Simulation physics = physics::Simulation::Model;
  double pace = 0.0;  // headless: game seconds per wall second; 0 = as fast as the machine allows
  // Where the run's calendar starts (run_clock.h): a local "2027-01-05T09:00" and/or a
  // number of days later than it (or than now).
  std::string clockStart;
  int daysLater = 0;
  // When the pictures are painted: a run nobody sees needs none; a window paints them behind
  // its first frames; screenshots and picture tests want them before the first frame.
  enum class Art { Skip, InBackground, BeforeFirstFrame };
  Art art = Art::BeforeFirstFrame;

  // Reminders and links (device_services.h).
  std::string fromReminder;      // --from-reminder: the reminder the player opened the game from
  bool desktopServices = false;  // reminders left on the desktop, links opened in the browser
};

}  // namespace kx::app
