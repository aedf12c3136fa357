#include "sim/report.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include <spawn.h>
#include <sys/wait.h>

#include <fmt/format.h>

extern "C" char** environ;

namespace kx::sim {

namespace {

namespace fs = std::filesystem;
constexpr const char* kCurrencyNames[kCurrencies] = {"USD", "JPY", "EUR", "GBP", "PHP", "KRW"};
constexpr const char* kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd",
                                    "#ff7f0e", "#8c564b", "#17becf", "#7f7f7f"};
constexpr double kBucketMinutes = 10.0;  // of the rate plots (adverts, dead time)

const char* Colour(std::size_t i) { return kColours[i % std::size(kColours)]; }

bool WriteText(const fs::path& file, const std::string& text, std::vector<std::string>& errors) {
  std::ofstream out(file);
  out << text;
  if (!out.flush()) {
    errors.push_back("cannot write " + file.string());
    return false;
  }
  return true;
}

// A label safe inside gnuplot's single quotes and HTML.
std::string Plain(std::string text) {
  for (char& c : text)
    if (c == '\'' || c == '<' || c == '>' || c == '&' || c == '"' || c == '\\') c = '_';
  return text;
}

// One CSV per series: config,policy,seed,minute,<columns>.
void WriteSeries(const std::vector<PlayerResult>& players, const fs::path& dir,
                 std::vector<std::string>& errors) {
  fs::create_directories(dir);
  struct Series {
    std::string name, header;
    std::function<std::string(const Sample&, const Sample*)> row;
  };
  const std::vector<Series> series = {
      {"cash", "cash,earned",
       [](const Sample& s, const Sample*) {
         return fmt::format("{:.2f},{:.2f}", s.cash, s.earned);
       }},
      {"cash_per_minute", "cash_per_minute",
       [](const Sample& s, const Sample* before) {
         if (!before || s.seconds <= before->seconds) return std::string("0");
         return fmt::format("{:.2f}",
                            (s.earned - before->earned) / ((s.seconds - before->seconds) / 60.0));
       }},
      {"wallet_level", "wallet_level",
       [](const Sample& s, const Sample*) { return std::to_string(s.walletLevel); }},
      {"denominations", "USD,JPY,EUR,GBP,PHP,KRW",
       [](const Sample& s, const Sample*) {
         std::string row;
         for (int i = 0; i < kCurrencies; ++i)
           row += (i ? "," : "") + std::to_string(s.denominations[i]);
         return row;
       }},
      {"milestones", "milestone",
       [](const Sample& s, const Sample*) { return std::to_string(s.milestone); }},
      {"boosters", "robot_stock,gold_stock,robot_active,gold_active",
       [](const Sample& s, const Sample*) {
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
        const Sample& s = player.samples[i];
        text += fmt::format("{},{},{},{:.3f},{}\n", player.spec.config, player.spec.policy.name,
                            player.spec.seed, s.seconds / 60.0,
                            each.row(s, i ? &player.samples[i - 1] : nullptr));
      }
    WriteText(dir / (each.name + ".csv"), text, errors);
  }
  std::string events = "config,policy,seed,minute,kind,currency,level\n";
  for (const PlayerResult& player : players)
    for (const PlayEvent& e : player.events)
      events +=
          fmt::format("{},{},{},{:.3f},{},{},{}\n", player.spec.config, player.spec.policy.name,
                      player.spec.seed, e.seconds / 60.0, e.kind, e.what, e.level);
  WriteText(dir / "events.csv", events, errors);
}

// Runs shell commands side by side; answers which ended well.
std::vector<bool> RunTogether(const std::vector<std::string>& commands) {
  std::vector<pid_t> children;
  for (const std::string& command : commands) {
    pid_t pid = -1;
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
        0)
      pid = -1;
    children.push_back(pid);
  }
  std::vector<bool> done;
  for (const pid_t pid : children) {
    int status = 0;
    done.push_back(pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
                   WEXITSTATUS(status) == 0);
  }
  return done;
}

std::string Number(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return "NaN";
  return fmt::format("{:.4g}", value);
}

nlohmann::ordered_json QuantilesJson(const std::vector<double>& values) {
  auto q = [&](double p) -> nlohmann::ordered_json {
    const double v = Quantile(values, p);
    if (std::isnan(v)) return nullptr;
    if (std::isinf(v)) return "never";
    return v;
  };
  return {{"p10", q(0.1)}, {"median", q(0.5)}, {"p90", q(0.9)}};
}

// Per group and level: quantiles of the minutes to reach it, and the share that did.
nlohmann::ordered_json LevelsJson(const Group& group, const std::string& kind) {
  nlohmann::ordered_json levels = nlohmann::ordered_json::object();
  for (std::int64_t level = 1; level <= HighestLevel(group, kind); ++level) {
    std::vector<double> minutes;
    int reached = 0;
    for (const PlayerResult* player : group.players) {
      minutes.push_back(MinutesTo(*player, kind, level));
      reached += std::isfinite(minutes.back()) ? 1 : 0;
    }
    nlohmann::ordered_json entry = QuantilesJson(minutes);
    entry["reached"] = static_cast<double>(reached) / static_cast<double>(group.players.size());
    levels[std::to_string(level)] = entry;
  }
  return levels;
}

// Gnuplot's data and script for every plot; answers the plots' file names with their titles.
std::vector<std::pair<std::string, std::string>> WritePlots(const std::vector<Group>& groups,
                                                            const fs::path& dir, bool run,
                                                            std::vector<std::string>& errors) {
  fs::create_directories(dir);
  const std::string head =
      "set terminal pngcairo size 900,520 font 'DejaVu Sans,10'\nset grid\nset key top left\n";
  std::vector<std::pair<std::string, std::string>> made;
  auto finish = [&](const std::string& name, const std::string& title, const std::string& script) {
    WriteText(dir / (name + ".gp"),
              head + fmt::format("set output '{}.png'\nset title '{}'\n", name, title) + script,
              errors);
    made.emplace_back(name, title);
  };

  // Cash over time: median and p10-p90 band of lifetime cash, by sample index.
  std::string cash =
      "set logscale y\nset xlabel 'minutes of play'\nset ylabel 'lifetime cash earned "
      "(log)'\nplot ";
  std::string adverts =
      "set xlabel 'minutes of play (10-minute windows)'\nset ylabel 'rewarded adverts per hour "
      "(mean over players)'\nplot ";
  std::string dead =
      "set xlabel 'minutes of play (10-minute windows)'\nset ylabel '% of time at the game with "
      "nothing affordable (mean)'\nset yrange [0:100]\nplot ";
  std::string wallet =
      "set xlabel 'wallet level'\nset ylabel 'minutes of play to reach it (median, p10-p90)'\nset "
      "xtics 1\nplot ";
  std::string miles =
      "set xlabel 'milestone'\nset ylabel 'minutes of play to reach it (median, p10-p90)'\nset "
      "xtics 1\nplot ";
  bool anyWallet = false, anyMilestone = false;
  std::string gaps =
      "set xlabel 'minutes between two purchases'\nset ylabel 'share of gaps (%)'\nset style fill "
      "transparent solid 0.35\nset boxwidth 0.9 relative\nplot ";
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const Group& group = groups[g];
    const std::string label = Plain(group.Label());
    const std::string sep = g ? ", " : "";
    const std::string c = Colour(g);

    std::size_t length = SIZE_MAX;
    for (const PlayerResult* player : group.players)
      length = std::min(length, player->samples.size());
    if (length == SIZE_MAX) length = 0;
    std::string data;
    for (std::size_t i = 0; i < length; ++i) {
      std::vector<double> minutes, earned;
      for (const PlayerResult* player : group.players) {
        minutes.push_back(player->samples[i].seconds / 60.0);
        earned.push_back(std::max(1.0, player->samples[i].earned));
      }
      data += fmt::format("{} {} {} {}\n", Number(Quantile(minutes, 0.5)),
                          Number(Quantile(earned, 0.1)), Number(Quantile(earned, 0.5)),
                          Number(Quantile(earned, 0.9)));
    }
    WriteText(dir / fmt::format("cash_{}.dat", g), data, errors);
    cash += sep + fmt::format(
                      "'cash_{0}.dat' using 1:2:4 with filledcurves fs transparent solid 0.2 lc "
                      "rgb '{1}' title '{2} p10-p90', "
                      "'cash_{0}.dat' using 1:3 with lines lw 2 lc rgb '{1}' title '{2} median'",
                      g, c, label);

    double longest = 0.0;
    for (const PlayerResult* player : group.players)
      longest = std::max(longest, PlayedMinutes(*player));
    std::string advertData, deadData;
    for (double from = 0.0; from < longest; from += kBucketMinutes) {
      double advertSum = 0.0, deadSum = 0.0, atGameSum = 0.0;
      for (const PlayerResult* player : group.players) {
        const Sample* first = nullptr;
        const Sample* last = nullptr;
        for (std::size_t i = 0; i + 1 < player->samples.size(); ++i) {
          const Sample& s = player->samples[i];
          const double at = s.seconds / 60.0;
          if (at < from || at >= from + kBucketMinutes) continue;
          if (!first) first = &s;
          last = &player->samples[i + 1];
          const double span = (player->samples[i + 1].seconds - s.seconds) / 60.0;
          if (s.atGame) {
            atGameSum += span;
            if (!s.affordable) deadSum += span;
          }
        }
        if (first && last && last->seconds > first->seconds)
          advertSum += (last->advertsWatched - first->advertsWatched) /
                       ((last->seconds - first->seconds) / 3600.0);
      }
      const double players = static_cast<double>(group.players.size());
      advertData += fmt::format("{} {:.3f}\n", from + kBucketMinutes / 2.0, advertSum / players);
      deadData += fmt::format("{} {:.2f}\n", from + kBucketMinutes / 2.0,
                              atGameSum > 0.0 ? 100.0 * deadSum / atGameSum : 0.0);
    }
    WriteText(dir / fmt::format("adverts_{}.dat", g), advertData, errors);
    WriteText(dir / fmt::format("dead_{}.dat", g), deadData, errors);
    adverts +=
        sep + fmt::format("'adverts_{}.dat' using 1:2 with linespoints lw 2 lc rgb '{}' title '{}'",
                          g, c, label);
    dead +=
        sep + fmt::format("'dead_{}.dat' using 1:2 with linespoints lw 2 lc rgb '{}' title '{}'", g,
                          c, label);

    for (const std::string kind : {"wallet", "milestone"}) {
      std::string levels;
      for (std::int64_t level = 1; level <= HighestLevel(group, kind); ++level) {
        std::vector<double> minutes;
        for (const PlayerResult* player : group.players)
          minutes.push_back(MinutesTo(*player, kind, level));
        const double median = Quantile(minutes, 0.5);
        if (!std::isfinite(median)) continue;  // most never got there
        const double high = Quantile(minutes, 0.9);
        levels +=
            fmt::format("{} {} {} {}\n", level, Number(median), Number(Quantile(minutes, 0.1)),
                        std::isfinite(high) ? Number(high) : Number(median));
      }
      if (!levels.empty()) (kind == std::string("wallet") ? anyWallet : anyMilestone) = true;
      const std::string file = fmt::format("{}_{}.dat", kind, g);
      WriteText(dir / file, levels, errors);
      (kind == std::string("wallet") ? wallet : miles) +=
          sep +
          fmt::format("'{}' using ($1+{:.2f}):2:3:4 with yerrorlines lw 2 lc rgb '{}' title '{}'",
                      file, 0.08 * static_cast<double>(g), c, label);
    }

    std::vector<double> all;
    for (const PlayerResult* player : group.players)
      for (double gap : PurchaseGaps(*player)) all.push_back(gap);
    std::map<int, int> bins;
    for (double gap : all) ++bins[static_cast<int>(std::floor(gap))];
    std::string gapData;
    for (const auto& [bin, count] : bins)
      gapData +=
          fmt::format("{} {:.3f}\n", bin + 0.5, 100.0 * count / static_cast<double>(all.size()));
    if (gapData.empty()) gapData = "0.5 0\n";
    WriteText(dir / fmt::format("gaps_{}.dat", g), gapData, errors);
    gaps +=
        sep + fmt::format("'gaps_{}.dat' using 1:2 with boxes lc rgb '{}' title '{}'", g, c, label);
  }
  if (groups.empty()) return made;
  finish("cash", "Lifetime cash over time (median and p10-p90 of players)", cash + "\n");
  // A plot nobody's progress reached still comes out, saying so, rather than failing.
  const std::string none =
      "set label 'no median player got there' at graph 0.5,0.5 center\nplot [0:1][0:1] NaN "
      "notitle\n";
  finish("wallet_levels", "Time to each wallet level", anyWallet ? wallet + "\n" : none);
  finish("milestones", "Time to each milestone", anyMilestone ? miles + "\n" : none);
  finish("purchase_gaps", "Gaps between purchases (1-minute bins)", gaps + "\n");
  finish("adverts", "Rewarded adverts per hour", adverts + "\n");
  finish("dead_time", "Dead time: nothing affordable", dead + "\n");
  if (run) {
    // One gnuplot a plot, all at once: each draws on a core of its own.
    std::vector<std::string> commands;
    for (const auto& [name, title] : made)
      commands.push_back(
          fmt::format("cd '{}' && exec gnuplot '{}.gp' 2>'{}.log'", dir.string(), name, name));
    const std::vector<bool> done = RunTogether(commands);
    for (std::size_t i = 0; i < made.size(); ++i)
      if (!done[i])
        errors.push_back(fmt::format("gnuplot could not make {}.png (see {}/{}.log)", made[i].first,
                                     dir.string(), made[i].first));
  }
  return made;
}

std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Html(const nlohmann::ordered_json& summary,
                 const std::vector<std::pair<std::string, std::string>>& plots) {
  std::string html =
      "<!doctype html><html><head><meta charset='utf-8'><title>Kestrix balance study</title><style>"
      "body{font-family:sans-serif;margin:2em;max-width:1000px}table{border-collapse:collapse;"
      "margin:1em 0}"
      "td,th{border:1px solid #ccc;padding:3px "
      "8px;text-align:left}.fail{color:#b00;font-weight:bold}"
      ".ok{color:#070}img{max-width:100%;border:1px solid #ddd;margin:0.5em 0}</style></head><body>"
      "<h1>Kestrix balance study</h1><h2>Settings</h2><table>";
  for (const auto& [key, value] : summary["settings"].items())
    html += "<tr><th>" + Escape(key) + "</th><td>" +
            Escape(value.is_string() ? value.get<std::string>() : value.dump()) + "</td></tr>";
  html +=
      "</table><h2>Groups</h2><table><tr><th>group</th><th>players</th><th>lifetime cash "
      "(median)</th>"
      "<th>wallet level (median)</th><th>milestone (median)</th><th>upgrades bought (median)</th>"
      "<th>packs bought (median)</th><th>spent (median)</th><th>calendar days</th>"
      "<th>adverts per hour (median)</th><th>dead minutes (median)</th></tr>";
  for (const auto& group : summary["groups"]) {
    auto median = [](const nlohmann::ordered_json& q) {
      return q["median"].is_null() ? std::string("-") : q["median"].dump();
    };
    html += fmt::format(
        "<tr><td>{} "
        "{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td>"
        "<td>{}</td><td>{}</td><td>{}</td></tr>",
        Escape(group["config"].get<std::string>()), Escape(group["policy"].get<std::string>()),
        group["players"].dump(), median(group["finalEarned"]), median(group["finalWalletLevel"]),
        median(group["finalMilestone"]), median(group["upgradesBought"]),
        median(group["packsBought"]), median(group["spent"]), median(group["calendarDays"]),
        median(group["advertsPerHour"]), median(group["deadMinutes"]));
  }
  html += "</table>";
  if (!summary["pacing"].empty()) {
    html +=
        "<h2>Pacing "
        "checks</h2><table><tr><th>check</th><th>configuration</th><th>outcome</th><th>measured</"
        "th></tr>";
    for (const auto& outcome : summary["pacing"])
      html += fmt::format("<tr><td>{}</td><td>{}</td><td class='{}'>{}</td><td>{}</td></tr>",
                          Escape(outcome["check"].get<std::string>()),
                          Escape(outcome["config"].get<std::string>()),
                          outcome["holds"].get<bool>() ? "ok" : "fail",
                          outcome["holds"].get<bool>() ? "holds" : "FAILS",
                          Escape(outcome["detail"].get<std::string>()));
    html += "</table>";
  }
  if (!summary["failures"].empty()) {
    html += "<h2 class='fail'>Players that wrote nothing</h2><ul>";
    for (const auto& line : summary["failures"])
      html += "<li>" + Escape(line.get<std::string>()) + "</li>";
    html += "</ul>";
  }
  html += "<h2>Plots</h2>";
  for (const auto& [name, title] : plots)
    html += fmt::format("<h3>{}</h3><img src='plots/{}.png' alt='{}'>", Escape(title), name,
                        Escape(title));
  html +=
      "<p>Series: <a href='series/'>series/*.csv</a> (one row per player and sample; events.csv "
      "has every "
      "upgrade, unlock and pack bought). Figures: <a "
      "href='summary.json'>summary.json</a>.</p></body></html>\n";
  return html;
}

}  // namespace

std::vector<PlayerResult> LoadPlayers(const fs::path& dir, std::vector<std::string>* errors) {
  std::vector<PlayerResult> players;
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir / "players", ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  if (ec && errors)
    errors->push_back(fmt::format("cannot read {}: {}", (dir / "players").string(), ec.message()));
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::ifstream in(file);
    std::string error;
    const nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (json.is_discarded()) {
      if (errors) errors->push_back(file.string() + ": not JSON");
      continue;
    }
    if (std::optional<PlayerResult> player = PlayerFromJson(json, &error))
      players.push_back(std::move(*player));
    else if (errors)
      errors->push_back(file.string() + ": " + error);
  }
  return players;
}

nlohmann::ordered_json Summarise(const std::vector<PlayerResult>& players,
                                 const ReportInput& input) {
  nlohmann::ordered_json summary;
  summary["version"] = 1;
  summary["settings"] = input.settings;
  summary["players"] = players.size();
  nlohmann::ordered_json groups = nlohmann::ordered_json::array();
  for (const Group& group : GroupPlayers(players)) {
    std::vector<double> earned, wallet, milestone, bought, adverts, deadMinutes, longestGap, packs,
        spent, days;
    nlohmann::ordered_json seeds = nlohmann::ordered_json::array();
    for (const PlayerResult* player : group.players) {
      seeds.push_back(player->spec.seed);
      const Sample last = player->samples.empty() ? Sample{} : player->samples.back();
      earned.push_back(last.earned);
      wallet.push_back(last.walletLevel);
      milestone.push_back(last.milestone);
      bought.push_back(last.purchases);
      packs.push_back(last.packs);
      spent.push_back(last.spent);
      days.push_back(last.day + 1);
      adverts.push_back(AdvertsPerHour(*player, PlayedMinutes(*player)));
      deadMinutes.push_back(DeadMinutes(*player, PlayedMinutes(*player)));
      longestGap.push_back(LongestGapWithin(*player, PlayedMinutes(*player)));
    }
    groups.push_back({{"config", group.config},
                      {"policy", group.policy},
                      {"players", group.players.size()},
                      {"seeds", seeds},
                      {"finalEarned", QuantilesJson(earned)},
                      {"finalWalletLevel", QuantilesJson(wallet)},
                      {"finalMilestone", QuantilesJson(milestone)},
                      {"upgradesBought", QuantilesJson(bought)},
                      {"packsBought", QuantilesJson(packs)},
                      {"spent", QuantilesJson(spent)},
                      {"calendarDays", QuantilesJson(days)},
                      {"advertsPerHour", QuantilesJson(adverts)},
                      {"deadMinutes", QuantilesJson(deadMinutes)},
                      {"longestGapMinutes", QuantilesJson(longestGap)},
                      {"minutesToWalletLevel", LevelsJson(group, "wallet")},
                      {"minutesToMilestone", LevelsJson(group, "milestone")}});
  }
  summary["groups"] = groups;
  nlohmann::ordered_json pacing = nlohmann::ordered_json::array();
  for (const PacingOutcome& outcome : input.pacing)
    pacing.push_back(
        {{"check", outcome.text},
         {"config", outcome.config},
         {"holds", outcome.holds},
         {"measured", std::isfinite(outcome.measured) ? nlohmann::ordered_json(outcome.measured)
                                                      : nlohmann::ordered_json(nullptr)},
         {"detail", outcome.detail}});
  summary["pacing"] = pacing;
  summary["failures"] = input.failures;
  return summary;
}

std::vector<std::string> WriteStudyReport(const std::vector<PlayerResult>& players,
                                          const ReportInput& input, const fs::path& outDir,
                                          nlohmann::ordered_json* summaryOut) {
  std::vector<std::string> errors;
  fs::create_directories(outDir);
  WriteSeries(players, outDir / "series", errors);
  const nlohmann::ordered_json summary = Summarise(players, input);
  WriteText(outDir / "summary.json", summary.dump(2) + "\n", errors);
  const std::vector<Group> groups = GroupPlayers(players);
  const auto plots = WritePlots(groups, outDir / "plots", input.plots, errors);
  WriteText(outDir / "index.html", Html(summary, input.plots ? plots : decltype(plots){}), errors);
  if (summaryOut) *summaryOut = summary;
  return errors;
}

}  // namespace kx::sim
