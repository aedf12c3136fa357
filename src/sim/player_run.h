// One simulated player: a full headless game (its own seed, data folder and assets) played by
// a policy for a span of game time, watched from outside the game. A player who comes and
// goes (policy.h's visits) plays one session per visit on the same save, the game's calendar
// set to the visit's day and hour; its series run on in time at the game.
//
// Every frame it reads the live record for the moments that matter (each wallet level, slot
// denomination, milestone and currency unlock, with its game time); every `sampleSeconds` of
// game time it takes a sample of the series a designer plots. Nothing here changes the game.
// A player keeps one game context (platform/context/game_context.h: its configuration, log
// file, data folder, random stream, clocks, services) across all its visits, as one process
// would, and makes it current on the calling thread in each call: players run side by side on
// threads (study.h), each driven by one thread at a time.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/engine.h"
#include "platform/physics/physics_types.h"
#include "sim/policy.h"

namespace kx::sim {

inline constexpr int kCurrencies = 6;  // USD .. KRW

struct PlayerSpec {
  std::uint64_t seed = 1;
  Policy policy;
  std::string config = "assets";  // the configuration's label in the report
  int configIndex = 0;            // 0: the study's own assets; 1: the folder compared with them
  std::optional<std::filesystem::path> assetsDir;
  std::filesystem::path dataDir;  // the player's own, emptied first
  // A save to go on from (its files copied into dataDir first); none: a new player. Not in
  // the player's file: for benchmarks of a player far into the game.
  std::optional<std::filesystem::path> startFrom;
  double seconds = 7200.0;      // game seconds of play
  double sampleSeconds = 10.0;  // game seconds between samples
  float frameSeconds = 1.0f / 60.0f;
  // How the floor's notes move (not in the player's file: a study's choice, see run.json).
  physics::Simulation physics = physics::Simulation::Model;
};

struct Sample {
  double seconds = 0.0;  // game time
  double cash = 0.0;     // spendable
  double earned = 0.0;   // lifetime cash
  int walletLevel = 0;
  int milestone = 0;
  std::int64_t denominations[kCurrencies] = {};  // 0: currency not owned
  int robotStock = 0, goldStock = 0;
  bool robotActive = false, goldActive = false;
  int advertsWatched = 0;  // rewarded adverts so far
  int interstitials = 0;
  int purchases = 0;        // upgrades bought so far (wallet levels and denominations)
  bool affordable = false;  // some upgrade could be paid in cash
  bool atGame = true;       // the player was at the game (always, since visits are sessions)
  int day = 0;              // of the game's calendar, from the player's first
  int packs = 0;            // shop packs bought so far (the store's receipts)
  double spent = 0.0;       // what they cost, in the store's currency
};

struct PlayEvent {
  double seconds = 0.0;
  std::string kind;  // "wallet", "slot", "milestone", "unlock", "pack"
  std::string what;  // the currency for "slot" and "unlock"; the store's product for "pack"
  std::int64_t level =
      0;  // new wallet level, denomination or milestone index; a pack's price in millionths
};

struct PlayerResult {
  PlayerSpec spec;
  std::vector<Sample> samples;
  std::vector<PlayEvent> events;
  nlohmann::ordered_json bot;
  double wallSeconds = 0.0;
  int errorLines = 0;
};

// A player's game that can be played on in steps (for benchmarks of one stretch of play).
class PlayerGame {
 public:
  explicit PlayerGame(const PlayerSpec& spec);  // empties the data folder, starts the game
  ~PlayerGame();
  PlayerGame(const PlayerGame&) = delete;
  PlayerGame& operator=(const PlayerGame&) = delete;
  // Plays frames until `gameSeconds` of play (or the game quits), opening and closing the
  // policy's visits on the way.
  void PlayUntil(double gameSeconds);
  double PlayedSeconds() const;
  // Visits played so far, the one under way included.
  int Visits() const;
  // The game of the visit under way (nothing between visits), to look at, not to play.
  engine::Engine* CurrentEngine();
  // The quit path; answers what was recorded. Call once, last.
  PlayerResult Finish();

 private:
  void openVisit();
  void closeVisit();
  void makeCurrent();

  struct State;
  std::unique_ptr<State> state_;
  PlayerResult result_;
};

// Plays one player to the end; `progress` (when set) hears the game seconds played now and then.
PlayerResult RunPlayer(const PlayerSpec& spec, const std::function<void(double)>& progress = {});

// The player's file (players/<config>-<policy>-<seed>.json) and back. FromJson answers
// nothing and fills `error` for a file of another shape.
nlohmann::json ToJson(const PlayerResult& result);
std::optional<PlayerResult> PlayerFromJson(const nlohmann::json& json, std::string* error);
std::string PlayerFileName(const PlayerSpec& spec);

}  // namespace kx::sim
