/*
 * Turns pacing sentences into checks and holds them against groups of players. A line is cut into
 * normalised words and read left to right; the first word that does not fit throws, and
 * ParsePacingLine turns that into an error text. CheckPacing then takes one number per player,
 * reduces those numbers to a quantile and compares it with the limit. IsLowerBound settles both
 * the direction of that comparison and the end the quantile counts from, so a new kind needs a
 * place there as well as in Measure.
 */
#include "sim/pacing.h"

#include <cmath>
#include <set>
#include <sstream>

#include <fmt/format.h>

namespace kx::sim {

namespace {

// The line's words, lower case, with the words written only for reading's sake dropped.
std::vector<std::string> Words(const std::string& line) {
  // These words never reach the grammar: "in the first hour" arrives as in, first, hour. The
  // parser must therefore not expect any of them.
  static const std::set<std::string> filler = {"the", "a", "an", "player", "players", "of"};
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) {
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Trimmed before the filler test, so "the," is dropped too and a word made only of such marks
    // vanishes. Only the ends are touched: 1.5 keeps its point.
    while (!word.empty() && (word.back() == ',' || word.back() == '.' || word.back() == '"'))
      word.pop_back();
    while (!word.empty() && word.front() == '"') word.erase(word.begin());
    if (!word.empty() && !filler.count(word)) words.push_back(word);
  }
  return words;
}

// A cursor over the words that never moves back. Take advances only on a match, so alternatives
// can be tried one after another; Expect, Number, Duration, Quantile and Word throw when the words
// do not fit, and Here supplies the word for the message.
class Reader {
 public:
  explicit Reader(std::vector<std::string> words) : words_(std::move(words)) {}
  bool Take(const std::string& word) {
    if (at_ < words_.size() && words_[at_] == word) {
      ++at_;
      return true;
    }
    return false;
  }
  void Expect(const std::string& word) {
    if (!Take(word))
      throw std::runtime_error(fmt::format("expected '{}' where it says '{}'", word, Here()));
  }
  double Number() {
    if (at_ >= words_.size()) throw std::runtime_error("a number is missing at the end");
    std::size_t used = 0;
    double value = 0.0;
    try {
      value = std::stod(words_[at_], &used);
    } catch (...) {
      used = 0;
    }
    // stod stops at the first character it cannot use, so the used length must cover the whole
    // word: "15x" is refused. It also accepts "inf" and "nan", which the finite test turns away.
    if (used != words_[at_].size() || !std::isfinite(value) || value < 0.0)
      throw std::runtime_error(fmt::format("'{}' is not a number", words_[at_]));
    ++at_;
    return value;
  }
  // "N minute(s)", "N hour(s)", or a bare "hour" (one hour); answers minutes.
  double Duration() {
    // Tried before the number, because "in the first hour" has none. "2 hours" goes on below and
    // gives 120.
    if (Take("hour")) return 60.0;
    const double value = Number();
    if (Take("minute") || Take("minutes") || Take("min")) return value;
    if (Take("hour") || Take("hours")) return value * 60.0;
    throw std::runtime_error(
        fmt::format("a time needs 'minutes' or 'hours' where it says '{}'", Here()));
  }
  double Quantile() {
    if (Take("median")) return 0.5;
    if (Take("every") || Take("all") || Take("each")) return 1.0;
    // A lone "p" falls through to the error. "p90" gives 0.9, and "p100" gives 1, the same as
    // "every".
    if (at_ < words_.size() && words_[at_].size() > 1 && words_[at_][0] == 'p') {
      std::size_t used = 0;
      double value = -1.0;
      try {
        value = std::stod(words_[at_].substr(1), &used);
      } catch (...) {
      }
      if (used == words_[at_].size() - 1 && value >= 0.0 && value <= 100.0) {
        ++at_;
        return value / 100.0;
      }
    }
    throw std::runtime_error(
        fmt::format("expected 'median', 'every' or 'pNN' where it says '{}'", Here()));
  }
  std::string Word() {
    if (at_ >= words_.size()) throw std::runtime_error("a word is missing at the end");
    return words_[at_++];
  }
  bool AtEnd() const { return at_ >= words_.size(); }
  std::string Here() const { return at_ < words_.size() ? words_[at_] : "(end)"; }

 private:
  std::vector<std::string> words_;
  std::size_t at_ = 0;
};

// "for Q POLICY" at the end of every check.
void ReadWho(Reader& reader, PacingCheck& check) {
  reader.Expect("for");
  check.quantile = reader.Quantile();
  check.policy = reader.Word();
  std::string error;
  // Looking the policy up while parsing reports a misspelt name as an error on its line, instead
  // of as a check that later finds no players.
  if (!PolicyByName(check.policy, &error)) throw std::runtime_error(error);
}

// "in first DURATION", optional.
void ReadWindow(Reader& reader, PacingCheck& check) {
  // Without these words the window stays 0, which Measure takes as the whole play.
  if (reader.Take("in")) {
    reader.Expect("first");
    check.window = reader.Duration();
  }
}

// Named by value, not by the word written: "p50" also reads as the median. For a lower bound the
// player with the least value is the one that decides "every", hence the two wordings.
std::string QuantileName(double q, bool lowerBound) {
  if (q == 0.5) return "median";
  if (q == 1.0) return lowerBound ? "every player (the least)" : "every player (worst)";
  return fmt::format("p{:g}", q * 100.0);
}

// What the check reads of one player.
double Measure(const PacingCheck& check, const PlayerResult& player) {
  // A window of 0 becomes this player's own length of play, so players who stopped at different
  // times are each measured over their own span.
  const double window = check.window > 0.0 ? check.window : PlayedMinutes(player);
  switch (check.kind) {
    case PacingCheck::Kind::ReachBefore:
    // Both kinds read the same number; only the comparison in CheckPacing differs.
    case PacingCheck::Kind::ReachNotBefore: return MinutesTo(player, check.level, check.target);
    case PacingCheck::Kind::NoGapOver: return LongestGapWithin(player, window);
    case PacingCheck::Kind::MeanGapAtLeast:
    case PacingCheck::Kind::MeanGapAtMost: return MeanGapWithin(player, window);
    // Takes no window: the sentence for this kind has none, and the parser refuses one.
    case PacingCheck::Kind::UnboughtOver: return LongestUnbought(player);
    case PacingCheck::Kind::AdvertsAtMost:
    case PacingCheck::Kind::AdvertsAtLeast: return AdvertsPerHour(player, window);
    case PacingCheck::Kind::DeadAtMost: return DeadMinutes(player, window);
  }
  return std::nan("");
}

}  // namespace

// A kind not listed here counts as an upper bound and is compared with <=.
bool IsLowerBound(const PacingCheck& check) {
  return check.kind == PacingCheck::Kind::ReachNotBefore ||
         check.kind == PacingCheck::Kind::MeanGapAtLeast ||
         check.kind == PacingCheck::Kind::AdvertsAtLeast;
}

std::optional<PacingCheck> ParsePacingLine(const std::string& line, std::string* error) {
  PacingCheck check;
  check.text = line;
  Reader reader(Words(line));
  try {
    // The two Reach sentences only note what is being reached. A level that is not empty then
    // sends them to their shared ending after this chain.
    if (reader.Take("wallet")) {
      reader.Expect("level");
      check.level = "wallet";
    } else if (reader.Take("milestone")) {
      check.level = "milestone";
    } else if (reader.Take("no")) {
      if (reader.Take("upgrade")) {
        reader.Expect("left");
        reader.Expect("affordable");
        reader.Expect("over");
        check.kind = PacingCheck::Kind::UnboughtOver;
        check.limit = reader.Duration();
      } else {
        reader.Expect("gap");
        // The result is ignored on purpose: "between" may be left out.
        reader.Take("between");
        reader.Expect("purchases");
        reader.Expect("over");
        check.kind = PacingCheck::Kind::NoGapOver;
        check.limit = reader.Duration();
        ReadWindow(reader, check);
      }
    } else if (reader.Take("mean")) {
      reader.Expect("gap");
      reader.Take("between");
      reader.Expect("purchases");
      reader.Expect("at");
      check.kind = reader.Take("least") ? PacingCheck::Kind::MeanGapAtLeast
                   : reader.Take("most")
                       ? PacingCheck::Kind::MeanGapAtMost
                       : throw std::runtime_error("expected 'at least' or 'at most'");
      check.limit = reader.Duration();
      ReadWindow(reader, check);
    } else if (reader.Take("adverts") || reader.Take("ads")) {
      reader.Expect("per");
      reader.Expect("hour");
      reader.Expect("at");
      check.kind = reader.Take("most") ? PacingCheck::Kind::AdvertsAtMost
                   : reader.Take("least")
                       ? PacingCheck::Kind::AdvertsAtLeast
                       : throw std::runtime_error("expected 'at most' or 'at least'");
      check.limit = reader.Number();
      ReadWindow(reader, check);
    } else if (reader.Take("dead")) {
      reader.Expect("time");
      reader.Expect("at");
      reader.Expect("most");
      check.kind = PacingCheck::Kind::DeadAtMost;
      check.limit = reader.Duration();
      ReadWindow(reader, check);
    } else {
      throw std::runtime_error(
          fmt::format("a check starts with 'wallet level', 'milestone', 'no gap', 'mean gap', "
                      "'no upgrade left affordable', 'adverts per hour' or 'dead time', not '{}'",
                      reader.Here()));
    }
    // For "wallet level 5 not before 3 minutes" the target becomes 5, the kind ReachNotBefore and
    // the limit 3.
    if (!check.level.empty()) {
      check.target = static_cast<std::int64_t>(reader.Number());
      if (reader.Take("not")) {
        reader.Expect("before");
        check.kind = PacingCheck::Kind::ReachNotBefore;
      } else {
        reader.Expect("before");
        check.kind = PacingCheck::Kind::ReachBefore;
      }
      check.limit = reader.Duration();
    }
    ReadWho(reader, check);
    // Words left over make the line fail, so a condition the grammar does not know is reported,
    // not silently ignored.
    if (!reader.AtEnd())
      throw std::runtime_error(fmt::format("unexpected '{}' after the check", reader.Here()));
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
  return check;
}

std::vector<PacingCheck> ParsePacing(const std::string& text, std::vector<std::string>* errors) {
  std::vector<PacingCheck> checks;
  std::istringstream in(text);
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    // Counted before blank and comment lines are skipped, so the number in an error matches the
    // line in the file.
    ++number;
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#') continue;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    std::string error;
    // A bad line does not stop the rest. The result then holds just the good lines, so a caller
    // has to look at the errors to know that some were left out.
    if (std::optional<PacingCheck> check = ParsePacingLine(line.substr(first), &error))
      checks.push_back(*check);
    else if (errors)
      errors->push_back(fmt::format("line {}: {}", number, error));
  }
  return checks;
}

std::vector<PacingOutcome> CheckPacing(const std::vector<PacingCheck>& checks,
                                       const std::vector<Group>& groups) {
  std::vector<PacingOutcome> outcomes;
  for (const PacingCheck& check : checks) {
    bool any = false;
    for (const Group& group : groups) {
      // An exact comparison, while the check's policy was lower-cased in Words: a group matches
      // only if its policy is spelt in lower case.
      if (group.policy != check.policy) continue;
      any = true;
      std::vector<double> values;
      for (const PlayerResult* player : group.players) values.push_back(Measure(check, *player));
      // A lower bound is met by the q-th player from the bottom: every player means the least.
      const double q = IsLowerBound(check) ? 1.0 - check.quantile : check.quantile;
      PacingOutcome outcome;
      outcome.text = check.text;
      outcome.config = group.config;
      outcome.measured = Quantile(values, q);
      // For "p90 not before 3 minutes" q is 0.1, so the value a tenth of the way up must be at
      // least 3. A level never reached is infinite, which passes >= and fails <=. A group without
      // players measures NaN, which fails both.
      outcome.holds =
          IsLowerBound(check) ? outcome.measured >= check.limit : outcome.measured <= check.limit;
      const bool perHour = check.kind == PacingCheck::Kind::AdvertsAtMost ||
                           check.kind == PacingCheck::Kind::AdvertsAtLeast;
      // Infinity is tested first, so a level not reached, or a mean gap without even one purchase,
      // reads "never" whatever the unit.
      const std::string measured = std::isinf(outcome.measured) ? std::string("never")
                                   : perHour ? fmt::format("{:.1f} per hour", outcome.measured)
                                             : fmt::format("{:.1f} min", outcome.measured);
      outcome.who =
          fmt::format("{} of {} {} player(s)", QuantileName(check.quantile, IsLowerBound(check)),
                      group.players.size(), group.policy);
      outcome.measuredText = measured;
      outcome.limitText = fmt::format("{} {:g}{}", IsLowerBound(check) ? "at least" : "limit",
                                      check.limit, perHour ? " per hour" : " min");
      outcome.detail = fmt::format("{}: {} ({})", outcome.who, measured, outcome.limitText);
      outcomes.push_back(outcome);
    }
    // A policy absent from the study still yields one failed outcome, with no configuration named,
    // so the check does not drop out of the results.
    if (!any)
      outcomes.push_back({.text = check.text,
                          .config = "",
                          .holds = false,
                          .measured = std::nan(""),
                          .detail = fmt::format("no {} players in this study", check.policy),
                          .who = "",
                          .measuredText = "",
                          .limitText = ""});
  }
  return outcomes;
}

}  // namespace kx::sim
