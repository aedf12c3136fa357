/*
 * Turns groups of simulated players into gnuplot scripts and the data files those scripts read.
 * WritePlots walks the groups once: for each it writes a data file per plot and appends the
 * group's curves to one growing plot command per plot. After the walk the commands go out as
 * scripts, with the unlock and milestone marks ahead of the command they decorate. File names
 * inside the scripts are bare, so gnuplot has to run with the plots folder as its working
 * directory. What WriteText reports goes to `errors`, and the remaining plots are still written.
 */
#include "sim/report_plots.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "sim/report_format.h"

namespace kx::sim {

namespace fs = std::filesystem;

namespace {

constexpr const char* kColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd",
                                    "#ff7f0e", "#8c564b", "#17becf", "#7f7f7f"};
constexpr double kBucketMinutes = 10.0;  // of the rate plots (adverts, dead time)
constexpr double kIncomeMinutes = 2.0;   // of the income plot

// The palette wraps after its eight entries, so group 8 gets the colour of group 0 again.
const char* Colour(std::size_t i) { return kColours[i % std::size(kColours)]; }

// A number for gnuplot's data files ("NaN" where there is none).
std::string DataNumber(double value) {
  // Infinities become NaN too; gnuplot leaves such a point out instead of stretching the axis.
  if (!std::isfinite(value)) return "NaN";
  // Six significant digits: 1234567 is written as 1.23457e+06.
  return fmt::format("{:.6g}", value);
}

// The median minute a group's players first reached each milestone, where the median player
// got there.
std::vector<std::pair<std::int64_t, double>> MedianMilestoneMinutes(const Group& group) {
  std::vector<std::pair<std::int64_t, double>> marks;
  for (std::int64_t level = 1; level <= HighestLevel(group, "milestone"); ++level) {
    std::vector<double> minutes;
    for (const PlayerResult* player : group.players)
      minutes.push_back(MinutesTo(*player, "milestone", level));
    const double median = Quantile(minutes, 0.5);
    // The level is stored with its minute because levels without a finite median are left out, so
    // a position in the list does not give the level.
    if (std::isfinite(median)) marks.emplace_back(level, median);
  }
  return marks;
}

// Dashed lines at the group's median unlocks, named at the top; with `milestones`, ticks at
// the foot for the median milestones too.
std::string Marks(const Group& group, const std::string& colour, bool milestones) {
  std::string marks;
  for (const auto& [currency, minute] : MedianUnlockMinutes(group)) {
    // A currency open from the start would only draw a line on top of the axis.
    if (minute <= 0.0) continue;
    marks += fmt::format(
        "set arrow from {0}, graph 0 to {0}, graph 1 nohead dt 2 lc rgb '{1}'\n"
        "set label '{2}' at {0}, graph 0.98 rotate by 90 right offset -0.6,0 tc rgb '{1}' "
        "font ',8'\n",
        DataNumber(minute), colour, currency);
  }
  // Milestone ticks reach 4% of the plot's height, while unlock lines span all of it, so the two
  // stay apart even at the same minute.
  if (milestones)
    for (const auto& [level, minute] : MedianMilestoneMinutes(group))
      marks += fmt::format(
          "set arrow from {0}, graph 0 to {0}, graph 0.04 nohead lw 2 lc rgb '{1}'\n"
          "set label 'M{2}' at {0}, graph 0.06 center tc rgb '{1}' font ',7'\n",
          DataNumber(minute), colour, level);
  return marks;
}

}  // namespace

std::vector<Plot> WritePlots(const std::vector<Group>& groups, const fs::path& dir,
                             std::vector<std::string>& errors) {
  fs::create_directories(dir);
  const std::string head =
      "set terminal pngcairo size 900,520 font 'DejaVu Sans,10'\nset termoption noenhanced\n"
      "set grid\nset key below\n";
  std::vector<Plot> made;
  // Writes one script and records its plot. The shared head comes first, then output and title,
  // then the plot's own commands, since gnuplot's settings only affect a plot command that follows
  // them. The plot is recorded whether or not the write succeeded.
  auto finish = [&](const std::string& name, const std::string& title, const std::string& script) {
    WriteText(dir / (name + ".gp"),
              head +
                  fmt::format("set output '{}.png'\nset title '{}'\n", name, GnuplotQuoted(title)) +
                  script,
              errors);
    made.push_back({name, title});
  };

  // Marks are gathered apart from the plot commands: a plot command is one comma-joined statement,
  // and no `set` line can stand in the middle of it.
  std::string cashMarks, incomeMarks;
  std::string cash =
      "set logscale y\nset format y '%.0s%c'\nset xlabel 'minutes of play'\n"
      "set ylabel 'lifetime cash earned (log)'\nplot ";
  std::string income =
      "set logscale y\nset format y '%.0s%c'\nset xlabel 'minutes of play'\n"
      "set ylabel 'cash earned per minute (log, 2-minute windows)'\nplot ";
  std::string adverts =
      "set xlabel 'minutes of play (10-minute windows)'\nset ylabel 'rewarded adverts per hour "
      "(mean over players)'\nplot ";
  std::string dead =
      "set xlabel 'minutes of play (10-minute windows)'\nset ylabel '% of time at the game "
      "(mean)'\nset yrange [0:100]\nplot ";
  std::string wallet =
      "set xlabel 'wallet level'\nset ylabel 'minutes of play to reach it (median, p10-p90)'\nset "
      "xtics 1\nplot ";
  std::string miles =
      "set xlabel 'milestone'\nset ylabel 'minutes of play to reach it (median, p10-p90)'\nset "
      "xtics 1\nplot ";
  // Tell whether some group had at least one level to draw; without any, the plot command would
  // find only empty data files and gnuplot would stop with an error.
  bool anyWallet = false, anyMilestone = false;
  std::string gaps =
      "set xlabel 'minutes between two purchases'\nset ylabel 'share of gaps (%)'\nset style fill "
      "transparent solid 0.35\nset boxwidth 0.9 relative\nplot ";
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const Group& group = groups[g];
    const std::string label = GnuplotQuoted(group.Label());
    // Every curve but the first group's needs a comma before it in the shared plot command.
    const std::string sep = g ? ", " : "";
    const std::string c = Colour(g);

    // The rows stop at the shortest player's series, so samples[i] exists for everyone: with 61
    // and 58 samples, 58 rows are written. SIZE_MAX surviving the loop means the group has no
    // players, and the file stays empty.
    std::size_t length = SIZE_MAX;
    for (const PlayerResult* player : group.players)
      length = std::min(length, player->samples.size());
    if (length == SIZE_MAX) length = 0;
    std::string data;
    for (std::size_t i = 0; i < length; ++i) {
      std::vector<double> minutes, earned;
      for (const PlayerResult* player : group.players) {
        minutes.push_back(player->samples[i].seconds / 60.0);
        // The axis is logarithmic and cannot show zero, so earnings below 1 are drawn as 1.
        earned.push_back(std::max(1.0, player->samples[i].earned));
      }
      // Columns are the median minute, p10, median and p90. The curves rely on this order: 1:2:4
      // fills the band between p10 and p90, and 1:3 draws the median line over it.
      data += fmt::format("{} {} {} {}\n", DataNumber(Quantile(minutes, 0.5)),
                          DataNumber(Quantile(earned, 0.1)), DataNumber(Quantile(earned, 0.5)),
                          DataNumber(Quantile(earned, 0.9)));
    }
    WriteText(dir / fmt::format("cash_{}.dat", g), data, errors);
    cash += sep + fmt::format(
                      "'cash_{0}.dat' using 1:2:4 with filledcurves fs transparent solid 0.2 lc "
                      "rgb '{1}' title '{2} p10-p90', "
                      "'cash_{0}.dat' using 1:3 with lines lw 2 lc rgb '{1}' title '{2} median'",
                      g, c, label);
    cashMarks += Marks(group, c, false);

    std::string incomeData;
    for (const IncomeRow& row : IncomePerMinute(group, kIncomeMinutes))
      incomeData +=
          fmt::format("{} {} {} {}\n", DataNumber(row.minute),  // log scale: 1 at least
                      DataNumber(std::max(1.0, row.p10)), DataNumber(std::max(1.0, row.median)),
                      DataNumber(std::max(1.0, row.p90)));
    WriteText(dir / fmt::format("income_{}.dat", g), incomeData, errors);
    income += sep + fmt::format(
                        "'income_{0}.dat' using 1:2:4 with filledcurves fs transparent solid 0.2 "
                        "lc rgb '{1}' title '{2} p10-p90', "
                        "'income_{0}.dat' using 1:3 with lines lw 2 lc rgb '{1}' title '{2} "
                        "median'",
                        g, c, label);
    incomeMarks += Marks(group, c, true);

    // The windows run to the longest player's time. With no players it stays 0 and the loop below
    // is skipped, which also keeps the division by the player count away from zero.
    double longest = 0.0;
    for (const PlayerResult* player : group.players)
      longest = std::max(longest, PlayedMinutes(*player));
    std::string advertData, deadData;
    for (double from = 0.0; from < longest; from += kBucketMinutes) {
      double advertSum = 0.0, deadSum = 0.0, unboughtSum = 0.0, atGameSum = 0.0;
      for (const PlayerResult* player : group.players) {
        const Sample* first = nullptr;
        const Sample* last = nullptr;
        // Works on intervals between neighbouring samples. The last sample starts none, and
        // writing the test as i + 1 < size also copes with an empty series, where size - 1 would
        // wrap around.
        for (std::size_t i = 0; i + 1 < player->samples.size(); ++i) {
          const Sample& s = player->samples[i];
          const Sample& next = player->samples[i + 1];
          const double at = s.seconds / 60.0;
          // An interval belongs wholly to the window its start falls in, start included and end
          // excluded. One running from minute 19.9 to 20.1 counts in full for the window 10-20, so
          // no time is counted twice.
          if (at < from || at >= from + kBucketMinutes) continue;
          if (!first) first = &s;
          last = &next;
          const double span = (next.seconds - s.seconds) / 60.0;
          // Time away from the game is left out of both the shares and their total. The two shares
          // cannot overlap: one needs nothing affordable at the start, the other something
          // affordable and no purchase by the next sample.
          if (s.atGame) {
            atGameSum += span;
            if (!s.affordable) deadSum += span;
            if (s.affordable && next.purchases == s.purchases) unboughtSum += span;
          }
        }
        // The rate uses the time the samples really cover, not the nominal ten minutes: 3 adverts
        // over 600 seconds give 3 / (600 / 3600) = 18 per hour. The test keeps out players without
        // an interval here, and a span of zero.
        if (first && last && last->seconds > first->seconds)
          advertSum += (last->advertsWatched - first->advertsWatched) /
                       ((last->seconds - first->seconds) / 3600.0);
      }
      const double players = static_cast<double>(group.players.size());
      // Points sit at the middle of their window, so the window from minute 10 to 20 is drawn at
      // 15.
      advertData += fmt::format("{} {:.3f}\n", from + kBucketMinutes / 2.0, advertSum / players);
      // Shares are taken from time pooled over the players, so someone longer at the game weighs
      // more: 2 dead minutes out of 8 at the game give 25%. A window nobody spent at the game is
      // written as 0.
      deadData += fmt::format("{} {:.2f} {:.2f}\n", from + kBucketMinutes / 2.0,
                              atGameSum > 0.0 ? 100.0 * deadSum / atGameSum : 0.0,
                              atGameSum > 0.0 ? 100.0 * unboughtSum / atGameSum : 0.0);
    }
    WriteText(dir / fmt::format("adverts_{}.dat", g), advertData, errors);
    WriteText(dir / fmt::format("dead_{}.dat", g), deadData, errors);
    adverts +=
        sep + fmt::format("'adverts_{}.dat' using 1:2 with linespoints lw 2 lc rgb '{}' title '{}'",
                          g, c, label);
    dead += sep + fmt::format(
                      "'dead_{0}.dat' using 1:2 with linespoints lw 2 lc rgb '{1}' title '{2} "
                      "nothing affordable', "
                      "'dead_{0}.dat' using 1:3 with linespoints lw 2 dt 2 pt 6 lc rgb '{1}' "
                      "title '{2} affordable, not bought'",
                      g, c, label);

    for (const std::string kind : {"wallet", "milestone"}) {
      std::string levels;
      for (std::int64_t level = 1; level <= HighestLevel(group, kind); ++level) {
        std::vector<double> minutes;
        for (const PlayerResult* player : group.players)
          minutes.push_back(MinutesTo(*player, kind, level));
        const double median = Quantile(minutes, 0.5);
        if (!std::isfinite(median)) continue;  // most never got there
        const double high = Quantile(minutes, 0.9);
        // Columns are level, median, p10 and p90, the order yerrorlines expects. When the median
        // is finite but p90 is not, the bar's upper end is set to the median, which keeps the
        // point and its lower half.
        levels += fmt::format("{} {} {} {}\n", level, DataNumber(median),
                              DataNumber(Quantile(minutes, 0.1)),
                              std::isfinite(high) ? DataNumber(high) : DataNumber(median));
      }
      if (!levels.empty()) (kind == std::string("wallet") ? anyWallet : anyMilestone) = true;
      const std::string file = fmt::format("{}_{}.dat", kind, g);
      // Each group is shifted right by 0.08 of a level so that error bars do not cover each other:
      // level 3 of the third group (g = 2) is drawn at 3.16. The file is written and named in the
      // command even when it has no rows.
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
    // One-minute bins by rounding down: a gap of 2.7 minutes falls in bin 2, whose box is centred
    // at 2.5. Heights are percentages of this group's own gaps, so groups of different sizes
    // compare.
    for (double gap : all) ++bins[static_cast<int>(std::floor(gap))];
    std::string gapData;
    for (const auto& [bin, count] : bins)
      gapData +=
          fmt::format("{} {:.3f}\n", bin + 0.5, 100.0 * count / static_cast<double>(all.size()));
    // A group without purchase gaps gets one box of height zero, so its data file is never empty.
    if (gapData.empty()) gapData = "0.5 0\n";
    WriteText(dir / fmt::format("gaps_{}.dat", g), gapData, errors);
    gaps +=
        sep + fmt::format("'gaps_{}.dat' using 1:2 with boxes lc rgb '{}' title '{}'", g, c, label);
  }
  // Without groups the commands end in a bare `plot`, which gnuplot rejects, so no script is
  // written and the answer is empty.
  if (groups.empty()) return made;
  // The marks go before the plot command, because arrows and labels set after it would miss the
  // picture.
  finish("cash", "Lifetime cash over time (median and p10-p90 of players; dashed: unlocks)",
         cashMarks + cash + "\n");
  finish("income", "Income per minute (median and p10-p90; dashed: unlocks, ticks: milestones)",
         incomeMarks + income + "\n");
  // A plot nobody's progress reached still comes out, saying so, rather than failing.
  const std::string none =
      "set label 'no median player got there' at graph 0.5,0.5 center\nplot [0:1][0:1] NaN "
      "notitle\n";
  finish("wallet_levels", "Time to each wallet level", anyWallet ? wallet + "\n" : none);
  finish("milestones", "Time to each milestone", anyMilestone ? miles + "\n" : none);
  finish("purchase_gaps", "Gaps between purchases (1-minute bins)", gaps + "\n");
  finish("adverts", "Rewarded adverts per hour", adverts + "\n");
  finish("dead_time", "Dead time (nothing affordable) and waiting (affordable, not bought)",
         dead + "\n");
  return made;
}

}  // namespace kx::sim
