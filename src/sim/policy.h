// Player policies of the balance simulator: kinds of player, each a bot that plays the real
// game only through taps (the tapper's machinery), so a policy can do nothing a finger cannot.
//
//   diligent  sorts at 3 taps a second the whole time, watches adverts when offered, and
//             spends as the tapper spends (the cheapest affordable upgrade);
//   idle      comes by for a few minutes every so often (3 min every 30 min of play by
//             default) at a relaxed 1 tap a second, uses its boosters and leaves the rest to
//             the robot hand; between visits it taps nothing;
//   refuser   plays like the diligent player but never watches an advert (it claims the plain
//             amount);
//   spender   the diligent player who also buys the shop's packs, as far as the tapper buys
//             them (today it buys none: the tapper cancels every store sheet).
//
// A policy's choices are its own random draws seeded from the player's seed, so a seed
// replays a player exactly.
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

struct Policy {
  std::string name;
  double tapsPerSecond = 3.0;  // while at the game; of game time
  bool watchesAdverts = true;
  bool buysPacks = false;
  double visitMinutes = 0.0;  // 0: at the game the whole time; else minutes of each visit
  double everyMinutes = 0.0;  // with visits: minutes from one visit's start to the next
};

// The policy of that name ("diligent", "idle", "refuser", "spender"); nothing and `error`
// filled for another name.
std::optional<Policy> PolicyByName(std::string_view name, std::string* error);
// Every known policy's name, in the order above.
std::vector<std::string> PolicyNames();

// Whether a player of `policy` is at the game `gameSeconds` into the play.
bool IsAtGame(const Policy& policy, double gameSeconds);

// The bot that plays a policy: the tapper at the policy's pace and advert habit, fed frames
// only while the player is at the game.
class PolicyBot : public app::Bot {
 public:
  PolicyBot(Policy policy, std::uint64_t runSeed);
  void BeforeFrame(engine::Engine& engine) override;
  nlohmann::ordered_json Report() const override;
  const Policy& policy() const { return policy_; }
  const app::TapperBot& tapper() const { return tapper_; }
  // Frames the player spent away from the game.
  std::uint64_t awayFrames() const { return awayFrames_; }

 private:
  Policy policy_;
  app::TapperBot tapper_;
  std::uint64_t awayFrames_ = 0;
};

}  // namespace kx::sim
