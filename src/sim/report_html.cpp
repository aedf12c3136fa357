/*
 * Builds the report's single HTML page as one string from the summary JSON and the list of plots.
 * HtmlPage appends the sections in reading order, and the small helpers above it turn quantiles,
 * settings and levels into table cells. Missing figures become a dash, so groups that got to
 * different levels or hours still line up in one table. Text from the summary is escaped where it
 * enters a cell or heading, mostly through Cell and Head, which therefore take raw text. The
 * summary must have the shape that Summarise gives it; the sections for a comparison are the ones
 * tested for before use.
 */
#include "sim/report_html.h"

#include <cmath>
#include <functional>
#include <map>
#include <set>

#include <fmt/format.h>

#include "sim/analysis.h"
#include "sim/report_format.h"

namespace kx::sim {

namespace {

using Json = nlohmann::ordered_json;

// Escapes its argument, so callers pass plain text: markup would show up as written, and text
// already escaped would be escaped twice.
std::string Cell(const std::string& text) { return "<td>" + EscapeHtml(text) + "</td>"; }
std::string Head(const std::string& text) { return "<th>" + EscapeHtml(text) + "</th>"; }

// A quantile as written in the summary: a number, "never", or null.
double Value(const Json& value) {
  // Strings other than "never" count as missing, the same as null.
  if (value.is_number()) return value.get<double>();
  if (value.is_string() && value.get<std::string>() == "never") return kNever;
  return std::nan("");
}

// "median (p10-p90)" of a quantiles object, each part by `show`.
template <typename Show>
std::string Spread(const Json& q, Show show) {
  if (!q.is_object()) return "-";
  const std::string median = show(Value(q["median"]));
  const std::string low = show(Value(q["p10"])), high = show(Value(q["p90"]));
  // Compares the formatted texts and not the numbers: 12.31, 12.32 and 12.34 minutes all read
  // "12.3 min", so the range would add nothing and is left out.
  if (low == high && low == median) return median;
  return fmt::format("{} ({} to {})", median, low, high);
}

// Strings are shown bare, other values that are not numbers as JSON, and a few known keys get a
// unit. An hoursOfPlay of 0.5 reads "30.0 min" and one of 2 reads "2 h".
std::string SettingText(const std::string& key, const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (!value.is_number()) return value.dump();
  const double number = value.get<double>();
  if (key == "hoursOfPlay")
    return number < 1.0 ? Minutes(number * 60.0) : fmt::format("{} h", Human(number));
  // Shows a frame's length as a fraction of a second. Rounding takes out the error of the stored
  // decimal: 1 / 0.016667 is about 59.999 and reads "1/60 s". The test for above zero guards the
  // division.
  if (key == "frameSeconds" && number > 0.0)
    return fmt::format("1/{} s", Human(std::round(1.0 / number)));
  if (key == "sampleSeconds") return fmt::format("{} s", Human(number));
  return Human(number);
}

std::string GroupName(const Json& group) {
  return group["config"].get<std::string>() + " " + group["policy"].get<std::string>();
}

// Minutes to each level of `key` ("minutesToMilestone", "minutesToWalletLevel"), a row a level,
// its authored values first (`authored` answers them per configuration), a column per group.
std::string LevelTable(const Json& summary, const std::string& key, const std::string& what,
                       const std::vector<std::string>& authoredHeads,
                       const std::function<std::vector<std::string>(const Json&, int)>& authored) {
  // The union of the levels in the groups, as integers so that the rows run 9, 10, 11 and not in
  // text order. Groups may stop at different levels.
  std::set<int> levels;
  for (const Json& group : summary["groups"])
    for (const auto& [level, entry] : group[key].items()) levels.insert(std::stoi(level));
  if (levels.empty()) return "<p>No player reached a " + EscapeHtml(what) + ".</p>";
  // The authored values of the first configuration; a comparison shows its own table above.
  const Json* economy = nullptr;
  // Takes the first entry and stops. The pointer refers into summary and is good for as long as
  // summary is; it stays null when there are no authored values.
  for (const auto& [config, values] : summary["authored"].items()) {
    economy = &values;
    break;
  }
  std::string html = "<div class='wide'><table><tr>" + Head(what);
  for (const std::string& head : authoredHeads) html += Head(head);
  for (const Json& group : summary["groups"])
    html += Head(GroupName(group) + ": minutes, median (p10 to p90), reached");
  html += "</tr>";
  for (int level : levels) {
    html += "<tr><td>" + std::to_string(level) + "</td>";
    // authored must answer one value per entry of authoredHeads, or the group columns slip out
    // from under their headings. Without an economy, dashes fill the same number of cells.
    const std::vector<std::string> values =
        economy ? authored(*economy, level) : std::vector<std::string>(authoredHeads.size(), "-");
    for (const std::string& value : values) html += Cell(value);
    for (const Json& group : summary["groups"]) {
      const std::string name = std::to_string(level);
      // This group's levels ended earlier, so its cell is a dash and the columns to its right keep
      // their place.
      if (!group[key].contains(name)) {
        html += Cell("-");
        continue;
      }
      const Json& entry = group[key][name];
      // Adds the share of players who got there: a reached of 0.75 ends the cell with ", 75%".
      html += Cell(fmt::format("{}, {:.0f}%", Spread(entry, [](double v) { return Minutes(v); }),
                               100.0 * entry["reached"].get<double>()));
    }
    html += "</tr>";
  }
  return html + "</table></div>";
}

}  // namespace

std::string HtmlPage(const Json& summary, const std::vector<Plot>& plots) {
  std::string html =
      "<!doctype html><html><head><meta charset='utf-8'><title>Kestrix balance study</title>"
      "<style>body{font-family:sans-serif;margin:2em;max-width:1100px}"
      "table{border-collapse:collapse;margin:1em 0}"
      "td,th{border:1px solid #ccc;padding:3px 8px;text-align:left;vertical-align:top}"
      "th{background:#f4f4f4}.wide{max-width:100%;overflow-x:auto}"
      ".fail{color:#b00;font-weight:bold}.ok{color:#070}"
      "img{max-width:100%;border:1px solid #ddd;margin:0.5em 0}</style></head><body>"
      "<h1>Kestrix balance study</h1><h2>Settings</h2><table>";
  for (const auto& [key, value] : summary["settings"].items())
    html += "<tr>" + Head(key) + Cell(SettingText(key, value)) + "</tr>";
  html += "</table>";

  // The key is there only when two configurations were compared, which is what makes at(0) and
  // at(1) below valid.
  if (summary.contains("authoredDifferences")) {
    const Json& differences = summary["authoredDifferences"];
    html += "<h2>Authored values that differ</h2>";
    // An empty list still gets its heading and a sentence, so the reader can tell that the folders
    // were compared and agreed.
    if (differences.empty()) {
      html += "<p>None: the two asset folders author the same values.</p>";
    } else {
      const std::vector<std::string> configs = summary["configurations"];
      html += "<table><tr>" + Head("file") + Head("value") + Head(configs.at(0)) +
              Head(configs.at(1)) + "</tr>";
      // An empty path stands for a difference in the file as a whole and is spelled out in the
      // table.
      for (const Json& d : differences)
        html += "<tr>" + Cell(d["file"].get<std::string>()) +
                Cell(d["path"].get<std::string>().empty() ? "(the whole file)"
                                                          : d["path"].get<std::string>()) +
                Cell(d["first"].get<std::string>()) + Cell(d["second"].get<std::string>()) +
                "</tr>";
      html += "</table>";
    }
  }
  // The comparison can be present but empty, when the two configurations share no policy. The
  // section is then left out instead of showing a bare header.
  if (summary.contains("comparison") && !summary["comparison"].empty()) {
    const std::vector<std::string> configs = summary["configurations"];
    html += "<h2>What changed</h2><div class='wide'><table><tr>" + Head("policy") +
            Head("reading (median player)") + Head(configs.at(0)) + Head(configs.at(1)) +
            Head("change") + "</tr>";
    for (const Json& row : summary["comparison"])
      html += "<tr>" + Cell(row["policy"].get<std::string>()) +
              Cell(row["reading"].get<std::string>()) + Cell(row["first"].get<std::string>()) +
              Cell(row["second"].get<std::string>()) + Cell(row["change"].get<std::string>()) +
              "</tr>";
    html += "</table></div>";
  }

  // The groups side by side: a row per reading, a column per group.
  struct Reading {
    const char* title;
    const char* key;
    // Formats one quantile at a time. Spread calls it for the median and both ends, so it must
    // cope with NaN and infinity, as Human and Minutes do.
    std::function<std::string(double)> show;
  };
  const auto count = [](double v) { return Human(v); };
  const auto minutes = [](double v) { return Minutes(v); };
  // Each key must match one that Summarise writes for a group. A key that is not found shows as
  // "-" across the row, with no error, so a misspelt one is easy to overlook.
  const std::vector<Reading> readings = {
      {"lifetime cash at the end", "finalEarned", count},
      {"wallet level at the end", "finalWalletLevel", count},
      {"milestone at the end", "finalMilestone", count},
      {"upgrades bought", "upgradesBought", count},
      {"packs bought", "packsBought", count},
      {"money spent in the shop ($)", "spent", count},
      {"calendar days", "calendarDays", count},
      {"rewarded adverts per hour", "advertsPerHour", count},
      {"share of lifetime cash paid on coming back (%)", "welcomeBackSharePercent", count},
      {"dead time: nothing affordable", "deadMinutes", minutes},
      {"waiting: an upgrade affordable, not bought", "unboughtMinutes", minutes},
      {"longest wait with an upgrade affordable", "longestUnboughtMinutes", minutes},
      {"longest gap between purchases", "longestGapMinutes", minutes},
  };
  html +=
      "<h2>Groups</h2><p>Median over the group's players, the 10th to 90th percentile in "
      "brackets.</p><div class='wide'><table><tr>" +
      Head("reading");
  for (const Json& group : summary["groups"])
    html += Head(fmt::format("{} ({} players)", GroupName(group), group["players"].get<int>()));
  html += "</tr>";
  for (const Reading& reading : readings) {
    html += "<tr>" + Head(reading.title);
    for (const Json& group : summary["groups"])
      html += Cell(group.contains(reading.key) ? Spread(group[reading.key], reading.show) : "-");
    html += "</tr>";
  }
  // Kept apart from the readings because it is a plain count for the group, with no quantiles to
  // spread.
  html += "<tr>" + Head("players who waited over 10 minutes with an upgrade affordable");
  for (const Json& group : summary["groups"])
    html += Cell(std::to_string(group["playersWaitingOver10Minutes"].get<int>()));
  html += "</tr>";
  // The rows follow the hours of the first group, and a group that played less shows "-". Without
  // the check for empty, index 0 would reach past the end of the array.
  if (!summary["groups"].empty())
    for (const auto& [hour, q] : summary["groups"][0]["earnedAtHour"].items()) {
      html += "<tr>" + Head("lifetime cash at hour " + hour);
      for (const Json& group : summary["groups"])
        html +=
            Cell(group["earnedAtHour"].contains(hour) ? Spread(group["earnedAtHour"][hour], count)
                                                      : "-");
      html += "</tr>";
    }
  html += "</table></div>";

  html += "<h2>Minutes to each milestone</h2>";
  html += LevelTable(summary, "minutesToMilestone", "milestone",
                     {"goal (lifetime cash)", "unlocks"}, [](const Json& economy, int level) {
                       const Json& list = economy["milestones"];
                       // Milestones count from 1 while the list counts from 0, so level 1 reads
                       // entry 0. Players can pass the last authored milestone, and such a row
                       // says so instead of reading beyond the list.
                       if (level < 1 || level > static_cast<int>(list.size()))
                         return std::vector<std::string>{"(past the list)", "-"};
                       const Json& m = list[static_cast<std::size_t>(level - 1)];
                       return std::vector<std::string>{Human(m["goal"].get<double>()),
                                                       m["unlocks"].get<std::string>()};
                     });
  html += "<h2>Minutes to each wallet level</h2>";
  html +=
      LevelTable(summary, "minutesToWalletLevel", "wallet level",
                 {"speed (notes a second)", "price (cash)"}, [](const Json& economy, int level) {
                   const Json& list = economy["wallet"];
                   // Unlike milestones, a wallet level is itself the index: level 1 reads entry 1,
                   // and with 20 entries the last level with values is 19.
                   if (level < 0 || level >= static_cast<int>(list.size()))
                     return std::vector<std::string>{"-", "-"};
                   const Json& w = list[static_cast<std::size_t>(level)];
                   return std::vector<std::string>{Human(w["speed"].get<double>()),
                                                   Human(w["cost"].get<double>())};
                 });
  // The slots' prices, which the gaps between purchases follow.
  for (const auto& [config, economy] : summary["authored"].items()) {
    std::map<std::string, std::vector<std::string>> rows;
    // The map sorts its keys by name, so this list keeps the currencies in the order in which the
    // notes first mention them.
    std::vector<std::string> order;
    for (const Json& note : economy["notes"]) {
      const std::string currency = note["currency"].get<std::string>();
      // Must come before the line below, whose lookup creates the entry; afterwards each currency
      // would look known and order would stay empty.
      if (!rows.count(currency)) order.push_back(currency);
      rows[currency].push_back(fmt::format("{} for {}", Human(note["num"].get<double>()),
                                           Human(note["cost"].get<double>())));
    }
    html += "<h3>Slot denominations and their prices (" + EscapeHtml(config) + ")</h3><table>";
    for (const std::string& currency : order) {
      std::string list;
      // Joins one currency's slots into a single cell, with a comma before each but the first.
      for (const std::string& entry : rows[currency]) list += (list.empty() ? "" : ", ") + entry;
      html += "<tr>" + Head(currency) + Cell(list) + "</tr>";
    }
    html += "</table>";
    break;  // one configuration's; the differences of a second are listed above
  }

  if (!summary["pacing"].empty()) {
    // A row per check, every configuration's result in it.
    std::vector<std::string> texts;
    // Gathers the outcomes that share a check's text, while texts keeps the order in which the
    // checks first appear. The pointers refer into summary, which is not changed while the page is
    // built.
    std::map<std::string, std::vector<const Json*>> byText;
    for (const Json& outcome : summary["pacing"]) {
      const std::string text = outcome["check"].get<std::string>();
      if (!byText.count(text)) texts.push_back(text);
      byText[text].push_back(&outcome);
    }
    html += "<h2>Pacing checks</h2><div class='wide'><table><tr>" + Head("check") +
            Head("outcome") + Head("measured") + "</tr>";
    for (const std::string& text : texts) {
      // One outcome per check is shown for all configurations together: it holds only if it holds
      // in each of them.
      bool holds = true;
      const Json& first = *byText[text].front();
      std::string measured;
      // An empty "who" marks a check with no measurement to show. Its row fails and gives the
      // detail text in place of figures.
      if (first["who"].get<std::string>().empty()) {
        holds = false;
        measured = EscapeHtml(first["detail"].get<std::string>());
      } else {
        for (const Json* outcome : byText[text]) {
          holds = holds && (*outcome)["holds"].get<bool>();
          const std::string config = (*outcome)["config"].get<std::string>();
          // The configuration's name is put before the figure only when several share the row, as
          // in "first 8 min, second 12 min".
          measured += (measured.empty() ? "" : ", ") +
                      EscapeHtml((byText[text].size() > 1 ? config + " " : std::string()) +
                                 (*outcome)["measuredText"].get<std::string>());
        }
        // The parts are escaped one by one as they are joined, so the row below writes measured
        // straight into its td. Passing it through Cell would escape it a second time.
        measured = EscapeHtml(first["who"].get<std::string>()) + ": " + measured + " (" +
                   EscapeHtml(first["limitText"].get<std::string>()) + ")";
      }
      html +=
          "<tr>" + Cell(text) +
          fmt::format("<td class='{}'>{}</td>", holds ? "ok" : "fail", holds ? "holds" : "FAILS") +
          "<td>" + measured + "</td></tr>";
    }
    html += "</table></div>";
  }
  if (!summary["failures"].empty()) {
    html += "<h2 class='fail'>Players that wrote nothing</h2><ul>";
    for (const auto& line : summary["failures"])
      html += "<li>" + EscapeHtml(line.get<std::string>()) + "</li>";
    html += "</ul>";
  }
  html += "<h2>Plots</h2>";
  // The name goes into the path as it stands and must be the base name of the image under plots/.
  // An empty list leaves the heading with nothing below it.
  for (const Plot& plot : plots)
    html += fmt::format("<h3>{0}</h3><img src='plots/{1}.png' alt='{0}'>", EscapeHtml(plot.title),
                        plot.name);
  // The links are relative, like the image paths, so the report folder can be moved or copied as a
  // whole and still work.
  html +=
      "<p>Series: <a href='series/'>series/*.csv</a> (one row per player and sample; events.csv "
      "has every upgrade, unlock and pack bought). Figures: <a "
      "href='summary.json'>summary.json</a>.</p></body></html>\n";
  return html;
}

}  // namespace kx::sim
