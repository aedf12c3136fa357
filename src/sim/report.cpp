/*
 * Reads the players' result files, boils them down to one summary object and writes the report
 * folder from it. Summarise groups the players, takes quantiles of each reading and, when exactly
 * two configurations are present, adds their authored differences and a comparison. The comparison
 * and the HTML page read the finished JSON rather than the players, so the key names and the way
 * missing values are stored form a contract between the writing and reading code. WriteStudyReport
 * fixes the order: series, summary, plots, then the page that draws on both summary and plots.
 * Most failures are gathered as text lines so that the rest of the report is still made.
 */
#include "sim/report.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

#include <fmt/format.h>

#include "platform/storage/folders.h"
#include "sim/authored.h"
#include "sim/gnuplot.h"
#include "sim/report_csv.h"
#include "sim/report_format.h"
#include "sim/report_html.h"
#include "sim/report_plots.h"

namespace kx::sim {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Waiting longer than this with an upgrade affordable is a player the spending missed.
constexpr double kWaitTooLongMinutes = 10.0;

// JSON has no NaN or infinity, so a missing quantile is stored as null and an infinite one as the
// string "never". Median below turns both back into doubles; the two must change together.
Json QuantilesJson(const std::vector<double>& values) {
  auto q = [&](double p) -> Json {
    const double v = Quantile(values, p);
    if (std::isnan(v)) return nullptr;
    if (std::isinf(v)) return "never";
    return v;
  };
  return {{"p10", q(0.1)}, {"median", q(0.5)}, {"p90", q(0.9)}};
}

// Per group and level: quantiles of the minutes to reach it, and the share that did.
Json LevelsJson(const Group& group, const std::string& kind) {
  // The keys are level numbers as strings, added in rising order, which ordered_json keeps. A
  // group whose highest level is 0 gives an empty object.
  Json levels = Json::object();
  for (std::int64_t level = 1; level <= HighestLevel(group, kind); ++level) {
    std::vector<double> minutes;
    int reached = 0;
    for (const PlayerResult* player : group.players) {
      // Players who did not reach the level stay in the list, so the quantiles describe the whole
      // group and not just those who got there.
      minutes.push_back(MinutesTo(*player, kind, level));
      reached += std::isfinite(minutes.back()) ? 1 : 0;
    }
    Json entry = QuantilesJson(minutes);
    // Three of four players give 0.75. The group must hold at least one player, or this divides by
    // zero.
    entry["reached"] = static_cast<double>(reached) / static_cast<double>(group.players.size());
    levels[std::to_string(level)] = entry;
  }
  return levels;
}

// The configurations in the study's order (its own assets, then the folder compared), each
// with its asset folder.
std::vector<std::pair<std::string, fs::path>> Configurations(
    const std::vector<PlayerResult>& players) {
  // The map's key puts configIndex before the label, so configurations come out in index order and
  // not by name, and each pair appears once however many players share it. When players of one
  // pair differ in folder, the last one read wins.
  std::map<std::pair<int, std::string>, fs::path> found;
  for (const PlayerResult& player : players)
    found[{player.spec.configIndex, player.spec.config}] =
        player.spec.assetsDir ? *player.spec.assetsDir : storage::AssetsFolder();
  std::vector<std::pair<std::string, fs::path>> configs;
  for (const auto& [key, folder] : found) configs.emplace_back(key.second, folder);
  return configs;
}

// The three arrays are made empty before the folder is read, so a failed read still answers an
// object of the same shape, with "error" added, and readers can walk its lists without checking.
Json AuthoredJson(const fs::path& folder) {
  Json json = {{"folder", folder.string()},
               {"milestones", Json::array()},
               {"wallet", Json::array()},
               {"notes", Json::array()}};
  std::string error;
  const std::optional<AuthoredEconomy> economy = ReadAuthoredEconomy(folder, &error);
  if (!economy) {
    json["error"] = error;
    return json;
  }
  for (const auto& m : economy->milestones)
    json["milestones"].push_back({{"goal", m.goal}, {"unlocks", m.unlocks}});
  for (const auto& w : economy->wallet)
    json["wallet"].push_back({{"speed", w.speed}, {"cost", w.cost}});
  for (const auto& n : economy->notes)
    json["notes"].push_back({{"currency", n.currency}, {"num", n.num}, {"cost", n.cost}});
  return json;
}

// The inverse of QuantilesJson for the middle value: a string gives kNever and null gives NaN. The
// "median" key must be there, as a const lookup cannot add it.
double Median(const Json& quantiles) {
  const Json& m = quantiles["median"];
  if (m.is_number()) return m.get<double>();
  if (m.is_string()) return kNever;
  return std::nan("");
}

// The readings of the policy's group in both configurations, a row each: the first
// configuration's median, the second's, and the change.
void CompareGroups(const Json& first, const Json& second, Json& rows) {
  // Both groups must carry the same policy, since the rows are labelled with the first one's. Each
  // reading is passed twice, as doubles for Change and as text for display.
  const std::string policy = first["policy"].get<std::string>();
  auto row = [&](const std::string& reading, double a, double b, const std::string& shownA,
                 const std::string& shownB) {
    rows.push_back({{"policy", policy},
                    {"reading", reading},
                    {"first", shownA},
                    {"second", shownB},
                    {"change", Change(a, b)}});
  };
  auto minutesRows = [&](const char* key, const char* what) {
    // Merges the levels of both groups. The integer key sorts 10 after 9, which the string keys
    // would not.
    std::map<int, std::pair<double, double>> levels;
    for (const auto& [level, entry] : first[key].items())
      levels[std::stoi(level)].first = Median(entry);
    for (const auto& [level, entry] : second[key].items())
      levels[std::stoi(level)].second = Median(entry);
    for (const auto& [level, pair] : levels) {
      // A level found in one group only has 0.0 in the other half of its pair, which would read as
      // reached at once. It is replaced by kNever, so the row shows "never" and Change answers
      // "-".
      const double a = first[key].contains(std::to_string(level)) ? pair.first : kNever;
      const double b = second[key].contains(std::to_string(level)) ? pair.second : kNever;
      row(fmt::format("{} {}: minutes", what, level), a, b, Minutes(a), Minutes(b));
    }
  };
  minutesRows("minutesToMilestone", "milestone");
  minutesRows("minutesToWalletLevel", "wallet level");
  // The hours come from the first group. One the second group lacks becomes NaN and shows as "-",
  // unlike a missing level, which shows as "never".
  for (const auto& [hour, q] : first["earnedAtHour"].items()) {
    const double a = Median(q);
    const double b =
        second["earnedAtHour"].contains(hour) ? Median(second["earnedAtHour"][hour]) : std::nan("");
    row("lifetime cash at hour " + hour, a, b, Human(a), Human(b));
  }
  // The flag picks the format: true for minutes, false for plain figures.
  for (const auto& [key, what, minutes] : std::vector<std::tuple<const char*, const char*, bool>>{
           {"finalEarned", "lifetime cash at the end", false},
           {"packsBought", "packs bought", false},
           {"spent", "money spent in the shop ($)", false},
           {"advertsPerHour", "rewarded adverts per hour", false},
           {"deadMinutes", "dead time", true},
           {"unboughtMinutes", "waiting with an upgrade affordable", true}}) {
    const double a = Median(first[key]), b = Median(second[key]);
    row(what, a, b, minutes ? Minutes(a) : Human(a), minutes ? Minutes(b) : Human(b));
  }
}

}  // namespace

std::vector<PlayerResult> LoadPlayers(const fs::path& dir, std::vector<std::string>* errors) {
  std::vector<PlayerResult> players;
  std::error_code ec;
  std::vector<fs::path> files;
  // With the error code given, a folder that cannot be opened yields an empty walk instead of an
  // exception, and the reason is added to errors below.
  for (const auto& entry : fs::directory_iterator(dir / "players", ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  if (ec && errors)
    errors->push_back(fmt::format("cannot read {}: {}", (dir / "players").string(), ec.message()));
  // Directory order is unspecified. Sorting by path gives the players, and the rows made from
  // them, the same order on each run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::ifstream in(file);
    std::string error;
    // The false turns off exceptions: bad input comes back as a discarded value, so one broken
    // file costs its own player and not the whole load.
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

// The keys set here are read by name in HtmlPage and CompareGroups, so a renamed key must be
// renamed there too.
Json Summarise(const std::vector<PlayerResult>& players, const ReportInput& input) {
  Json summary;
  summary["version"] = 2;
  summary["settings"] = input.settings;
  summary["players"] = players.size();
  const auto configs = Configurations(players);
  Json labels = Json::array(), authored = Json::object();
  for (const auto& [label, folder] : configs) {
    labels.push_back(label);
    authored[label] = AuthoredJson(folder);
  }
  summary["configurations"] = labels;
  summary["authored"] = authored;
  // The differences and the comparison exist only for exactly two configurations. Otherwise their
  // keys are left out, and the page tests for them before use.
  if (configs.size() == 2) {
    Json differences = Json::array();
    for (const AuthoredDifference& d : DiffAssetFolders(configs[0].second, configs[1].second))
      differences.push_back(
          {{"file", d.file}, {"path", d.path}, {"first", d.first}, {"second", d.second}});
    summary["authoredDifferences"] = differences;
  }

  Json groups = Json::array();
  for (const Group& group : GroupPlayers(players)) {
    std::vector<double> earned, wallet, milestone, bought, adverts, deadMinutes, longestGap, packs,
        spent, days, unbought, longestUnbought, welcomeShare;
    int waitedTooLong = 0;
    double played = 0.0;
    Json seeds = Json::array();
    for (const PlayerResult* player : group.players) {
      seeds.push_back(player->spec.seed);
      // A player with no samples counts with a default Sample instead of being dropped, which
      // keeps each list as long as the group.
      const Sample last = player->samples.empty() ? Sample{} : player->samples.back();
      const double minutes = PlayedMinutes(*player);
      // The longest play in the group decides how many hours get an entry below.
      played = std::max(played, minutes);
      earned.push_back(last.earned);
      wallet.push_back(last.walletLevel);
      milestone.push_back(last.milestone);
      bought.push_back(last.purchases);
      packs.push_back(last.packs);
      spent.push_back(last.spent);
      // The day is counted from 0, so play that ends on day 0 covers one calendar day.
      days.push_back(last.day + 1);
      adverts.push_back(AdvertsPerHour(*player, minutes));
      deadMinutes.push_back(DeadMinutes(*player, minutes));
      longestGap.push_back(LongestGapWithin(*player, minutes));
      unbought.push_back(UnboughtMinutes(*player, minutes));
      longestUnbought.push_back(LongestUnbought(*player));
      if (longestUnbought.back() > kWaitTooLongMinutes) ++waitedTooLong;
      // The share of lifetime cash that coming back paid (per cent).
      const double welcome = player->bot.contains("welcomeBack")
                                 ? player->bot["welcomeBack"].value("cashCollected", 0.0)
                                 : 0.0;
      // With no lifetime cash there is nothing to share, so the answer is 0 and not a division by
      // zero. 200 out of 1000 gives 20.
      welcomeShare.push_back(last.earned > 0.0 ? 100.0 * welcome / last.earned : 0.0);
    }
    Json atHour = Json::object();
    // The last sample comes a little before the end of play: an hour counts from a minute short.
    for (int hour = 1; hour * 60.0 <= played + 1.0; ++hour) {
      // Only players who got as far as the hour count towards it. One who played 59.5 minutes
      // passes the one-minute allowance for hour 1 (60 <= 60.5) and is asked for the cash at 59.5,
      // within their play; hour 2 leaves them out.
      std::vector<double> values;
      for (const PlayerResult* player : group.players)
        if (const double e = EarnedAt(*player, std::min(hour * 60.0, PlayedMinutes(*player)));
            std::isfinite(e) && hour * 60.0 <= PlayedMinutes(*player) + 1.0)
          values.push_back(e);
      atHour[std::to_string(hour)] = QuantilesJson(values);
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
                      {"welcomeBackSharePercent", QuantilesJson(welcomeShare)},
                      {"deadMinutes", QuantilesJson(deadMinutes)},
                      {"unboughtMinutes", QuantilesJson(unbought)},
                      {"longestUnboughtMinutes", QuantilesJson(longestUnbought)},
                      {"playersWaitingOver10Minutes", waitedTooLong},
                      {"longestGapMinutes", QuantilesJson(longestGap)},
                      {"earnedAtHour", atHour},
                      {"minutesToWalletLevel", LevelsJson(group, "wallet")},
                      {"minutesToMilestone", LevelsJson(group, "milestone")}});
  }
  summary["groups"] = groups;
  if (configs.size() == 2) {
    Json rows = Json::array();
    // Pairs groups of the same policy across the two configurations. A policy found in just one of
    // them adds no rows, so the comparison may be an empty array.
    for (const Json& first : groups) {
      if (first["config"] != configs[0].first) continue;
      for (const Json& second : groups)
        if (second["config"] == configs[1].first && second["policy"] == first["policy"])
          CompareGroups(first, second, rows);
    }
    summary["comparison"] = rows;
  }
  Json pacing = Json::array();
  // A measurement that is not finite is stored as null, while measuredText keeps the wording that
  // the page shows.
  for (const PacingOutcome& outcome : input.pacing)
    pacing.push_back(
        {{"check", outcome.text},
         {"config", outcome.config},
         {"holds", outcome.holds},
         {"measured", std::isfinite(outcome.measured) ? Json(outcome.measured) : Json(nullptr)},
         {"detail", outcome.detail},
         {"who", outcome.who},
         {"measuredText", outcome.measuredText},
         {"limitText", outcome.limitText}});
  summary["pacing"] = pacing;
  summary["failures"] = input.failures;
  return summary;
}

std::vector<std::string> WriteStudyReport(const std::vector<PlayerResult>& players,
                                          const ReportInput& input, const fs::path& outDir,
                                          Json* summaryOut) {
  std::vector<std::string> errors;
  // Comes first because opening a file for writing does not make its folder. A failure here throws
  // instead of adding to the answered errors.
  fs::create_directories(outDir);
  WriteSeries(players, outDir / "series", errors);
  const Json summary = Summarise(players, input);
  WriteText(outDir / "summary.json", summary.dump(2) + "\n", errors);
  // The plots are written whether or not gnuplot is to run; input.plots decides only about running
  // it.
  std::vector<Plot> plots = WritePlots(GroupPlayers(players), outDir / "plots", errors);
  if (input.plots) {
    std::vector<std::string> names;
    for (const Plot& plot : plots) names.push_back(plot.name);
    for (const std::string& line : RunGnuplot(outDir / "plots", names)) errors.push_back(line);
  } else {
    // Without gnuplot this run makes no images, and the emptied list keeps the page from embedding
    // them.
    plots.clear();
  }
  WriteText(outDir / "index.html", HtmlPage(summary, plots), errors);
  // The caller may pass null when it has no use for the summary.
  if (summaryOut) *summaryOut = summary;
  return errors;
}

}  // namespace kx::sim
