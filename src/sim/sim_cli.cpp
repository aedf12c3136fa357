/*
 * Runs the command line of the simulator, either playing a new study or merging the player files
 * of earlier ones. SimMain parses the arguments; RunStudyCommand plans the players, runs them and
 * leaves their files in the output folder, while MergeCommand copies such files there from several
 * shards. Both end in ReportFolder, which reads the players back from disk, so a merged study and
 * a single run are reported the same way. The exit code is 0 when the pacing checks hold, 1 when
 * one does not, 2 for unusable arguments or input, and 3 when a player or the report failed or
 * there are no players.
 */
#include "sim/sim_cli.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <thread>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "app/options.h"
#include "sim/progress_bar.h"
#include "sim/report.h"
#include "sim/study.h"

namespace kx::sim {

namespace fs = std::filesystem;

namespace {

// "1-32, 40" for the seeds.
std::string SeedRanges(std::set<std::uint64_t> seeds) {
  std::string text;
  // The set is sorted and free of duplicates, so a run of neighbours is found in one pass. The
  // inner loop leaves `it` on the first seed after the run: {1, 2, 3, 40} gives "1-3, 40".
  auto it = seeds.begin();
  while (it != seeds.end()) {
    const std::uint64_t first = *it;
    std::uint64_t last = first;
    while (++it != seeds.end() && *it == last + 1) last = *it;
    text += (text.empty() ? "" : ", ") +
            (first == last ? std::to_string(first) : fmt::format("{}-{}", first, last));
  }
  return text;
}

// The settings as the players' files tell them, so a merge and one run agree.
nlohmann::ordered_json SettingsOf(const std::vector<PlayerResult>& players,
                                  const std::optional<fs::path>& pacing) {
  std::set<std::uint64_t> seeds;
  std::set<std::string> policies;
  std::map<std::string, std::string> configs;
  double hours = 0.0, sample = 0.0, frame = 0.0;
  for (const PlayerResult& player : players) {
    seeds.insert(player.spec.seed);
    policies.insert(player.spec.policy.name);
    configs[player.spec.config] =
        player.spec.assetsDir ? player.spec.assetsDir->string() : "(the game's own)";
    // Hours are the longest of any player, while the sample and frame times are those of the last
    // player read; shards to be merged are expected to share them.
    hours = std::max(hours, player.spec.seconds / 3600.0);
    sample = player.spec.sampleSeconds;
    frame = player.spec.frameSeconds;
  }
  std::string configText, policyText;
  for (const auto& [label, path] : configs)
    configText += (configText.empty() ? "" : "; ") + label + ": " + path;
  for (const std::string& policy : policies)
    policyText += (policyText.empty() ? "" : ", ") + policy;
  return {{"players", players.size()},
          {"seeds", SeedRanges(seeds)},
          {"policies", policyText},
          {"configurations", configText},
          {"hoursOfPlay", hours},
          {"sampleSeconds", sample},
          {"frameSeconds", frame},
          {"pacingFile", pacing ? pacing->string() : std::string("(none)")}};
}

// A line per check, every configuration's result on it (a comparison checks each line twice):
// "holds  <check>: median of 64 diligent player(s): assets 12.3 min, other 14.1 min (limit 15)".
struct PacingLine {
  std::string text;
  bool holds = true;
};
std::vector<PacingLine> PacingLines(const std::vector<PacingOutcome>& outcomes) {
  // Keeps the checks in the order they first appear; the map alone would sort them by their text.
  std::vector<std::string> order;
  std::map<std::string, std::vector<const PacingOutcome*>> byText;
  for (const PacingOutcome& outcome : outcomes) {
    if (!byText.count(outcome.text)) order.push_back(outcome.text);
    byText[outcome.text].push_back(&outcome);
  }
  std::vector<PacingLine> lines;
  for (const std::string& text : order) {
    const std::vector<const PacingOutcome*>& each = byText[text];
    PacingLine line{text + ": ", true};
    // An empty `who` on the first outcome marks a check that measured nothing. It counts as not
    // holding, so a check that finds no players cannot pass unnoticed.
    if (each.front()->who.empty()) {  // nothing measured: the reason
      line.holds = false;
      line.text += each.front()->detail;
      lines.push_back(line);
      continue;
    }
    line.text += each.front()->who + ": ";
    for (std::size_t i = 0; i < each.size(); ++i) {
      // One configuration missing the limit makes the whole line fail, though the results of the
      // others are still listed.
      line.holds = line.holds && each[i]->holds;
      // The configuration is named only when there are several to tell apart.
      line.text += (i ? ", " : "") + (each.size() > 1 ? each[i]->config + " " : std::string()) +
                   each[i]->measuredText;
    }
    line.text += " (" + each.front()->limitText + ")";
    lines.push_back(line);
  }
  return lines;
}

// Names a configuration after its asset folder. A path with a trailing slash has an empty file
// name, so "mods/fast-cash/" takes the parent's name and becomes "fast_cash". Anything but
// letters, digits, '_' and '.' turns into '_', and a path with no name at all, such as "/",
// becomes "assets".
std::string LabelOf(const fs::path& assets) {
  std::string label = assets.filename().string();
  if (label.empty()) label = assets.parent_path().filename().string();
  for (char& c : label)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '.') c = '_';
  return label.empty() ? "assets" : label;
}

}  // namespace

// Lists every player to run: each configuration with each policy on the same seeds, so that
// differences between configurations do not come from different seeds. Two configurations, two
// policies and 32 players make 128 specs. An unknown policy name answers nullopt, with the reason
// left to PolicyByName in `error`.
std::optional<std::vector<PlayerSpec>> PlanStudy(const StudyOptions& options, std::string* error) {
  std::vector<std::pair<std::string, std::optional<fs::path>>> configs;
  configs.emplace_back(options.assets ? LabelOf(*options.assets) : "assets", options.assets);
  if (options.compare) {
    std::string label = LabelOf(*options.compare);
    // Results are grouped by label, so two folders with the same name must not share one:
    // "a/assets" against "b/assets" become "assets" and "assets_2".
    if (label == configs.front().first) label += "_2";
    configs.emplace_back(label, options.compare);
  }
  std::vector<PlayerSpec> specs;
  for (std::size_t index = 0; index < configs.size(); ++index)
    for (const std::string& name : options.policies) {
      const auto& [label, assets] = configs[index];
      std::optional<Policy> policy = PolicyByName(name, error);
      if (!policy) return std::nullopt;
      for (int i = 0; i < options.players; ++i) {
        PlayerSpec spec;
        // Consecutive seeds: a first seed of 101 with 3 players gives 101, 102 and 103. Shards of
        // one study need first seeds at least a shard's player count apart.
        spec.seed = options.firstSeed + static_cast<std::uint64_t>(i);
        spec.policy = *policy;
        spec.config = label;
        spec.configIndex = static_cast<int>(index);
        spec.assetsDir = assets ? std::optional<fs::path>(fs::absolute(*assets)) : std::nullopt;
        spec.seconds = options.hours * 3600.0;
        spec.sampleSeconds = options.sampleSeconds;
        spec.frameSeconds = options.frameSeconds;
        spec.physics = options.physics;
        // Set last, because the file name is made from the spec's other fields. Dropping the
        // extension then turns the player's file name into a folder name, one under .data per
        // player.
        spec.dataDir = fs::absolute(options.out) / ".data" / PlayerFileName(spec);
        spec.dataDir.replace_extension();
        specs.push_back(spec);
      }
    }
  return specs;
}

// Loads the players in `outDir`, checks their pacing, writes the report there and answers the exit
// code. An unreadable or malformed pacing file returns 2 before anything is written.
int ReportFolder(const fs::path& outDir, const std::optional<fs::path>& pacing, bool plots,
                 const std::vector<std::string>& failures, bool quiet) {
  std::vector<std::string> errors;
  const std::vector<PlayerResult> players = LoadPlayers(outDir, &errors);
  ReportInput input;
  input.plots = plots;
  input.failures = failures;
  input.settings = SettingsOf(players, pacing);
  if (pacing) {
    std::ifstream in(*pacing);
    if (!in) {
      std::cerr << "kestrix-sim: cannot read the pacing file " << pacing->string() << "\n";
      return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> pacingErrors;
    const std::vector<PacingCheck> checks = ParsePacing(text.str(), &pacingErrors);
    // All the faults of the pacing file are printed before giving up, so they can be mended in one
    // go.
    for (const std::string& line : pacingErrors)
      std::cerr << pacing->string() << ": " << line << "\n";
    if (!pacingErrors.empty()) return 2;
    input.pacing = CheckPacing(checks, GroupPlayers(players));
  }
  for (const std::string& line : WriteStudyReport(players, input, outDir, nullptr))
    errors.push_back(line);
  for (const std::string& line : errors) std::cerr << "kestrix-sim: " << line << "\n";
  bool holds = true;
  for (const PacingLine& line : PacingLines(input.pacing)) {
    holds = holds && line.holds;
    // Quiet hides only the lines that hold; a failed check is printed either way.
    if (!quiet || !line.holds)
      std::cout << (line.holds ? "holds  " : "FAILS  ") << line.text << "\n";
  }
  if (!quiet) std::cout << "report: " << (outDir / "index.html").string() << "\n";
  // Tested before the pacing result: with players missing or the report incomplete, the checks
  // rest on partial data, so 3 wins over 1.
  if (!failures.empty() || !errors.empty() || players.empty()) return 3;
  return holds ? 0 : 1;
}

int RunStudyCommand(const StudyOptions& options) {
  std::string error;
  // Planned before the old players are removed, so a misspelt policy leaves the previous study in
  // place.
  const std::optional<std::vector<PlayerSpec>> specs = PlanStudy(options, &error);
  if (!specs) {
    std::cerr << "kestrix-sim: " << error << "\n";
    return 2;
  }
  std::error_code ec;
  fs::remove_all(options.out / "players", ec);  // a new study, not a mix with the last one
  fs::create_directories(options.out, ec);
  // Zero jobs means one per core. hardware_concurrency may answer 0 when it cannot tell, hence the
  // floor of 1.
  const int jobs = options.jobs > 0
                       ? options.jobs
                       : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  ProgressBar bar(stderr, options.quiet);
  // Keeps the latest progress after the run ends; the bar's final line and the game time in
  // run.json are taken from it.
  StudyProgress last;
  const StudyResult result = RunStudy(
      *specs, options.out, jobs,
      [&](const StudyProgress& progress) {
        last = progress;
        bar.Show(progress);
      },
      options.processes ? StudyIsolation::Processes : StudyIsolation::Threads);
  bar.Finish(last);
  for (const std::string& line : result.failures) std::cerr << "kestrix-sim: " << line << "\n";
  // The players' working folders are needed only while they play; the report reads players/
  // instead.
  fs::remove_all(options.out / ".data", ec);
  // The wall-clock side of the run, kept apart so the summary depends on the seeds alone.
  std::ofstream(options.out / "run.json")
      << nlohmann::ordered_json{{"jobs", jobs},
                                {"isolation", options.processes ? "processes" : "threads"},
                                {"physics",
                                 options.physics == physics::Simulation::Full ? "full" : "model"},
                                {"players", specs->size()},
                                {"wallSeconds", result.wallSeconds},
                                {"cpuSeconds", result.cpuSeconds},
                                {"gameHours", last.gameSecondsTotal / 3600.0},
                                {"cpuSecondsPerGameHour",
                                 last.gameSecondsTotal > 0.0
                                     ? result.cpuSeconds / (last.gameSecondsTotal / 3600.0)
                                     : 0.0},
                                {"realTimeFactor", result.wallSeconds > 0.0
                                                       ? last.gameSecondsTotal / result.wallSeconds
                                                       : 0.0}}
             .dump(2)
      << "\n";
  return ReportFolder(options.out, options.pacing, options.plots, result.failures, options.quiet);
}

// Gathers the shards' player files under `out` and reports on them as one study. `out` has to be a
// different folder from the shards, as its players/ is emptied before the first shard is read.
// Stopping on an error leaves the files copied so far.
int MergeCommand(const std::vector<fs::path>& shards, const fs::path& out,
                 const std::optional<fs::path>& pacing, bool plots, bool quiet) {
  std::error_code ec;
  fs::remove_all(out / "players", ec);
  fs::create_directories(out / "players", ec);
  for (const fs::path& shard : shards) {
    if (!fs::is_directory(shard / "players")) {
      std::cerr << "kestrix-sim: " << shard.string()
                << " is not a study folder (no players/ in it)\n";
      return 2;
    }
    for (const auto& entry : fs::directory_iterator(shard / "players")) {
      if (entry.path().extension() != ".json") continue;
      const fs::path target = out / "players" / entry.path().filename();
      // The same file name in two shards would mean one result overwriting another, so the merge
      // stops. Shards run on separate seeds avoid this.
      if (fs::exists(target)) {
        std::cerr << "kestrix-sim: " << entry.path().filename().string()
                  << " is in more than one shard\n";
        return 2;
      }
      fs::copy_file(entry.path(), target, ec);
      if (ec) {
        std::cerr << "kestrix-sim: cannot copy " << entry.path().string() << ": " << ec.message()
                  << "\n";
        return 2;
      }
    }
  }
  // The failure list is empty because no player is run here.
  return ReportFolder(out, pacing, plots, {}, quiet);
}

int SimMain(int argc, char** argv) {
  CLI::App app{
      "kestrix-sim: many simulated players of the real game, their series, plots and pacing "
      "checks"};
  app.set_version_flag("--version", KESTRIX_BUILD_VERSION);
  StudyOptions options;
  std::string policies = "diligent";
  // Plain strings stand in for the optional paths while parsing; one left empty means the option
  // was not given.
  std::string pacing, assets, compare;
  app.add_option("--players", options.players, "players per policy and configuration")
      ->check(CLI::Range(1, 100000));
  app.add_option("--first-seed", options.firstSeed,
                 "the first player's seed (shards of a study start apart)");
  app.add_option("--hours", options.hours, "hours of play per player")
      ->check(CLI::Range(0.001, 1000.0));
  app.add_option("--policy", policies, "comma-separated: diligent, idle, refuser, spender");
  app.add_option("--jobs", options.jobs, "players at once (default: every core)")
      ->check(CLI::Range(0, 4096));
  app.add_flag("--processes", options.processes,
               "a process per player instead of threads (one crashing game costs one player)");
  app.add_flag("--quiet", options.quiet, "no progress bar; only failed checks and errors");
  // The callback runs only when the flag is present, so otherwise the default in StudyOptions
  // stands.
  app.add_flag(
      "--no-plots", [&](std::int64_t) { options.plots = false; }, "skip gnuplot");
  app.add_option("--pacing", pacing, "a file of pacing checks");
  app.add_option("--assets", assets, "the asset folder to play (default: the game's own)");
  app.add_option("--compare", compare, "a second asset folder, played on the same seeds");
  app.add_option("--sample-seconds", options.sampleSeconds, "game seconds between samples")
      ->check(CLI::Range(0.1, 3600.0));
  app.add_option("--frame-seconds", options.frameSeconds, "the game's fixed frame time")
      ->check(CLI::Range(0.001f, 0.1f));
  app.add_option("--out", options.out, "the report's folder");
  std::string physicsName = "model";
  app.add_option("--physics", physicsName,
                 "how the floor's notes move: model (default) or full (Bullet's simulation)")
      ->check(CLI::Validator(app::CheckPhysicsName, "model|full"));

  // The subcommand has variables of its own, since --out, --pacing, --quiet and --no-plots exist
  // at both levels and would otherwise write to the study's options.
  std::vector<std::string> shards;
  std::string mergeOut = "sim-merged";
  std::string mergePacing;
  bool mergeQuiet = false, mergeNoPlots = false;
  CLI::App* merge = app.add_subcommand("merge", "fold shards' folders into one report");
  merge->add_option("shards", shards, "the shards' folders")
      ->required()
      ->check(CLI::ExistingDirectory);
  merge->add_option("--out", mergeOut, "the merged report's folder")->required();
  merge->add_option("--pacing", mergePacing, "a file of pacing checks");
  merge->add_flag("--quiet", mergeQuiet, "only failed checks and errors");
  merge->add_flag("--no-plots", mergeNoPlots, "skip gnuplot");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // CLI11 also throws for --help and --version, whose exit code is 0. Its other codes are folded
    // into 2, which keeps 1 and 3 for the meanings ReportFolder gives them.
    return app.exit(e) == 0 ? 0 : 2;
  }
  // No subcommand is required: without `merge` the program plays a study.
  if (merge->parsed()) {
    std::vector<fs::path> folders(shards.begin(), shards.end());
    return MergeCommand(folders, mergeOut,
                        mergePacing.empty() ? std::nullopt : std::optional<fs::path>(mergePacing),
                        !mergeNoPlots, mergeQuiet);
  }
  options.policies.clear();
  std::stringstream list(policies);
  // Empty pieces are skipped, so "diligent,,idle," gives two policies. Spaces are not trimmed, so
  // names are written right after the comma.
  for (std::string name; std::getline(list, name, ',');)
    if (!name.empty()) options.policies.push_back(name);
  if (!pacing.empty()) options.pacing = pacing;
  // The option's validator has already checked the name; the fallback to the model only covers a
  // name that yields no value.
  options.physics = app::PhysicsByName(physicsName).value_or(physics::Simulation::Model);
  if (!assets.empty()) options.assets = assets;
  if (!compare.empty()) options.compare = compare;
  return RunStudyCommand(options);
}

}  // namespace kx::sim
