/*
 * Flattens the players' samples and events into CSV files for spreadsheets. A table of series
 * pairs each header with a function that formats one sample, and a single loop writes them all
 * behind the same four leading columns, so a new series needs only a new table entry. The events
 * go into one more file, built apart because they are not tied to samples.
 */
#include "sim/report_csv.h"

#include <functional>

#include <fmt/format.h>

#include "sim/report_format.h"

namespace kx::sim {

void WriteSeries(const std::vector<PlayerResult>& players, const std::filesystem::path& dir,
                 std::vector<std::string>& errors) {
  std::filesystem::create_directories(dir);
  struct Series {
    std::string name, header;
    // Gets the sample and the one before it, which is null at a player's first. The columns
    // answered must match header in number and order.
    std::function<std::string(const Sample&, const Sample*)> row;
  };
  const std::vector<Series> series = {
      {"cash", "cash,earned",
       [](const Sample& s, const Sample*) {
         return fmt::format("{:.2f},{:.2f}", s.cash, s.earned);
       }},
      {"cash_per_minute", "cash_per_minute",
       [](const Sample& s, const Sample* before) {
         // The first sample has nothing to be measured against, and samples with no time between
         // them would divide by zero; both give 0. Otherwise cash earned from 100 to 160 within 30
         // s gives 60 / 0.5 = 120 a minute.
         if (!before || s.seconds <= before->seconds) return std::string("0");
         return fmt::format("{:.2f}",
                            (s.earned - before->earned) / ((s.seconds - before->seconds) / 60.0));
       }},
      {"wallet_level", "wallet_level",
       [](const Sample& s, const Sample*) { return std::to_string(s.walletLevel); }},
      {"denominations", "USD,JPY,EUR,GBP,PHP,KRW",
       [](const Sample& s, const Sample*) {
         std::string row;
         // Writes kCurrencies values, so the header's currency names must keep the same count and
         // the order of the denominations array.
         for (int i = 0; i < kCurrencies; ++i)
           row += (i ? "," : "") + std::to_string(s.denominations[i]);
         return row;
       }},
      {"milestones", "milestone",
       [](const Sample& s, const Sample*) { return std::to_string(s.milestone); }},
      {"boosters", "robot_stock,gold_stock,robot_active,gold_active",
       [](const Sample& s, const Sample*) {
         // The int conversions make the flags 0 or 1; fmt would print a bool as true or false.
         return fmt::format("{},{},{},{}", s.robotStock, s.goldStock, int(s.robotActive),
                            int(s.goldActive));
       }},
      {"adverts", "rewarded,interstitial",
       [](const Sample& s, const Sample*) {
         return fmt::format("{},{}", s.advertsWatched, s.interstitials);
       }},
      {"purchases", "upgrades_bought,affordable,at_game,packs_bought,spent,day",
       [](const Sample& s, const Sample*) {
         return fmt::format("{},{},{},{},{:.2f},{}", s.purchases, int(s.affordable), int(s.atGame),
                            s.packs, s.spent, s.day);
       }},
  };
  for (const Series& each : series) {
    std::string text = "config,policy,seed,minute," + each.header + "\n";
    for (const PlayerResult& player : players)
      for (std::size_t i = 0; i < player.samples.size(); ++i) {
        // The index restarts with each player, so a rate is never taken across two players.
        const Sample& s = player.samples[i];
        text += fmt::format("{},{},{},{:.3f},{}\n", player.spec.config, player.spec.policy.name,
                            player.spec.seed, s.seconds / 60.0,
                            each.row(s, i ? &player.samples[i - 1] : nullptr));
      }
    WriteText(dir / (each.name + ".csv"), text, errors);
  }
  std::string events = "config,policy,seed,minute,kind,currency,level\n";
  // Rows follow the order of the players and then of their events, so the minutes do not rise
  // through the file as a whole.
  for (const PlayerResult& player : players)
    for (const PlayEvent& e : player.events)
      events +=
          fmt::format("{},{},{},{:.3f},{},{},{}\n", player.spec.config, player.spec.policy.name,
                      player.spec.seed, e.seconds / 60.0, e.kind, e.what, e.level);
  WriteText(dir / "events.csv", events, errors);
}

}  // namespace kx::sim
