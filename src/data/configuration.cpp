/*
 * Loads the balance table in three steps, read, parse and validate, and caches it only when all of
 * them succeed. The cache belongs to the current game context, and Install and Unload act on that
 * same slot. The lookups scan the loaded lists and answer a missing entry with a first entry,
 * position 0 or a null pointer. The formatters are static and work without a loaded table.
 */
#include "data/configuration.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "data/number_format.h"
#include "platform/context/game_context.h"
#include "platform/log/log.h"
#include "platform/storage/folders.h"

namespace Kestrix {
namespace {

constexpr const char* kResourceName = "Configuration";

// The game's (game_context.h): each game reads its own assets' table.
struct CachedConfiguration {
  // Sole owner of the table. Install and Unload destroy the old one, so pointers and references
  // taken from it must not be kept across those calls.
  std::unique_ptr<Configuration> table;
};

std::unique_ptr<Configuration>& Cached() {
  return kx::context::Current().Get<CachedConfiguration>().table;
}

// Text of `num` followed by `suffix`, built in one buffer.
template <typename Writer>
std::string WithSuffix(Writer write, char suffix) {
  // The extra char is room for the suffix. The string is built from the length n, so the buffer
  // needs no terminator.
  char text[kMaxNumberText + 1];
  std::size_t n = write(text);
  if (suffix != '\0') text[n++] = suffix;
  return std::string(text, n);
}

// Decides how strict Validate is: a currency that is not USD and that no milestone unlocks may
// lack an entry or a note table without being reported.
bool CanBeOwned(const Configuration& c, DollarType currency) {
  if (currency == DollarType::USD) return true;  // every player starts with USD
  return std::any_of(c.listMileStone.begin(), c.listMileStone.end(),
                     [currency](const Milestone& m) { return m.unlockNote == currency; });
}

}  // namespace

Configuration* Configuration::instance() {
  // A reference to the context's own slot, so the assignment at the end fills the cache for later
  // calls.
  auto& cached = Cached();
  if (cached) return cached.get();

  // The file name and path serve only the log lines; the read below goes by the bare resource
  // name.
  const std::string file = fmt::format("{}.json", kResourceName);
  const auto path = (kx::storage::AssetsFolder() / file).string();
  const std::optional<std::string> text = kx::storage::ReadTextResource(kResourceName);
  if (!text) {
    kx::log::Error(
        fmt::format("Configuration not loaded: the resource {} ({}) is missing or "
                    "unreadable",
                    file, path));
    return nullptr;
  }
  std::string error;
  std::optional<Configuration> parsed = Parse(*text, &error);
  if (!parsed) {
    kx::log::Error(
        fmt::format("Configuration not loaded: {} ({}) does not parse: {}", file, path, error));
    return nullptr;
  }
  const std::vector<std::string> problems = parsed->Validate();
  if (!problems.empty()) {
    for (const std::string& problem : problems)
      kx::log::Error(fmt::format("Configuration {}: {}", file, problem));
    kx::log::Error(fmt::format("Configuration not loaded: {} ({}) breaks {} rule(s) above", file,
                               path, problems.size()));
    return nullptr;
  }
  // Reached only with an empty problem list. Until here the slot stays empty, which is what makes
  // a later call try the load again.
  cached = std::make_unique<Configuration>(std::move(*parsed));
  return cached.get();
}

Configuration* Configuration::IfLoaded() { return Cached().get(); }

Configuration& Configuration::Install(Configuration configuration) {
  auto& cached = Cached();
  // The table is stored as given: Validate is not run here, so the caller answers for the
  // invariants. The returned reference lasts until the next Install or Unload.
  cached = std::make_unique<Configuration>(std::move(configuration));
  return *cached;
}

void Configuration::Unload() { Cached().reset(); }

std::optional<Configuration> Configuration::Parse(std::string_view text, std::string* error) {
  try {
    const auto j = nlohmann::ordered_json::parse(text);
    // Valid JSON such as [] or 5 gets past parse without an exception, so it is turned away here
    // with its own message.
    if (!j.is_object()) {
      if (error) *error = "the text is not one JSON object";
      return std::nullopt;
    }
    Configuration configuration;
    from_json(j, configuration);
    return configuration;
  } catch (const nlohmann::json::exception& e) {
    // Broken syntax and values of the wrong type both arrive here, as json::exception is the
    // common base of the library's errors.
    if (error) *error = e.what();
    return std::nullopt;
  }
}

std::vector<std::string> Configuration::Validate() const {
  // Problems are collected rather than stopping at the first, so later checks must cope with data
  // that an earlier one has already reported.
  std::vector<std::string> problems;
  if (listCurrency.empty()) problems.push_back("listCurrency is empty");

  for (DollarType currency : kAllDollarTypes) {
    if (!CanBeOwned(*this, currency)) continue;
    const std::string name = DollarTypeName(currency);
    const auto& currencies = listCurrency;
    const auto entry =
        std::find_if(currencies.begin(), currencies.end(),
                     [currency](const DollarData& d) { return d.currency == currency; });
    if (entry == currencies.end())
      problems.push_back(fmt::format("listCurrency has no entry for {}, which can be owned", name));
    const std::vector<NoteData>* notes = GetListNote(currency);
    if (!notes) {
      problems.push_back(
          fmt::format("listNotesData has no table for {}, which can be owned", name));
      continue;
    }
    if (notes->empty()) {
      problems.push_back(fmt::format("the note table of {} is empty", name));
      continue;
    }
    // The entry may be missing, as reported above, so it is tested again before sp is read. The
    // sizes must agree because GetNotePicture uses a note's table position as its index into sp.
    if (entry != currencies.end() && entry->sp.size() != notes->size())
      problems.push_back(fmt::format("{} has {} note textures (sp) for {} denominations", name,
                                     entry->sp.size(), notes->size()));
  }
  // An absent or empty USD table is passed over here because the loop above has already reported
  // it.
  if (const auto* usd = GetListNote(DollarType::USD); usd && !usd->empty() && usd->front().num != 1)
    problems.push_back(
        fmt::format("the USD table begins with {}, not with 1 (every new player's first note)",
                    usd->front().num));

  if (listMileStone.empty()) problems.push_back("listMileStone is empty");
  // Starting from 0 forces the first goal above 0 as well. The value moves on even after a broken
  // goal: 100, 50, 70 gives one line, for 50, since 70 is compared with 50.
  int previousGoal = 0;
  for (std::size_t i = 0; i < listMileStone.size(); ++i) {
    const int goal = listMileStone[i].goalMoney;
    if (goal <= previousGoal)
      problems.push_back(fmt::format("milestone {} has goal {}, not above the previous {}", i, goal,
                                     previousGoal));
    previousGoal = goal;
  }
  if (listWallet.empty()) problems.push_back("listWallet has no level 0");

  // Values the game divides by, multiplies cash with or counts down from.
  if (NUMBER_TO_COUNTER < 1)
    problems.push_back(
        fmt::format("NUMBER_TO_COUNTER is {}; it must be at least 1 (notes that fill "
                    "the counter machine)",
                    NUMBER_TO_COUNTER));
  // An enum filled from a JSON number can hold a value without a name. The range test relies on
  // the currencies being numbered without gaps from USD to KRW.
  const auto isCurrency = [](DollarType c) {
    return static_cast<int>(c) >= static_cast<int>(DollarType::USD) &&
           static_cast<int>(c) <= static_cast<int>(DollarType::KRW);
  };
  for (std::size_t i = 0; i < listCurrency.size(); ++i) {
    const DollarData& d = listCurrency[i];
    if (!isCurrency(d.currency))
      problems.push_back(fmt::format("listCurrency[{}].currency is {}; it must be 1 to 6", i,
                                     static_cast<int>(d.currency)));
    // The test is written as a negated requirement with isfinite because NaN would slip through a
    // plain "rate <= 0" check.
    if (!(std::isfinite(d.rate) && d.rate > 0.0f))
      problems.push_back(fmt::format("listCurrency[{}].rate is {}; it must be above 0", i, d.rate));
  }
  for (std::size_t t = 0; t < listNotesData.size(); ++t) {
    const NoteDatabase& table = listNotesData[t];
    if (!isCurrency(table.currency))
      problems.push_back(fmt::format("listNotesData[{}].currency is {}; it must be 1 to 6", t,
                                     static_cast<int>(table.currency)));
    for (std::size_t i = 0; i < table.listNoteUpgrade.size(); ++i) {
      const NoteData& note = table.listNoteUpgrade[i];
      if (note.num <= 0)
        problems.push_back(
            fmt::format("listNotesData[{}].listNoteUpgrade[{}].num is {}; it must be "
                        "above 0",
                        t, i, note.num));
      if (note.cost < 0)
        problems.push_back(
            fmt::format("listNotesData[{}].listNoteUpgrade[{}].cost is {}; it must not "
                        "be negative",
                        t, i, note.cost));
    }
  }
  for (std::size_t i = 0; i < listWallet.size(); ++i) {
    const WalletData& w = listWallet[i];
    if (!(std::isfinite(w.speed) && w.speed > 0.0f))
      problems.push_back(fmt::format("listWallet[{}].speed is {}; it must be above 0", i, w.speed));
    // Unlike speed, a cost of 0 is accepted: it makes a free level.
    if (!(std::isfinite(w.cost) && w.cost >= 0.0f))
      problems.push_back(
          fmt::format("listWallet[{}].cost is {}; it must not be negative", i, w.cost));
  }
  for (std::size_t i = 0; i < listMileStone.size(); ++i) {
    const Milestone& m = listMileStone[i];
    if (m.robotRewardNum < 0 || m.goldTimeRewardNum < 0)
      problems.push_back(fmt::format("listMileStone[{}] has a negative booster reward", i));
    if (!isCurrency(m.unlockNote))
      problems.push_back(fmt::format("listMileStone[{}].unlockNote is {}; it must be 1 to 6", i,
                                     static_cast<int>(m.unlockNote)));
  }
  for (std::size_t i = 0; i < DURATION_AM_ONLINE.size(); ++i) {
    if (!(std::isfinite(DURATION_AM_ONLINE[i]) && DURATION_AM_ONLINE[i] >= 0.0f))
      problems.push_back(fmt::format("DURATION_AM_ONLINE[{}] is {}; it must not be negative", i,
                                     DURATION_AM_ONLINE[i]));
  }
  return problems;
}

// Tests the largest unit first, so each later branch knows its upper bound. 2,350,000 gives 2.35M,
// 5,000 gives 5K and 1,234 gives 1.23K. Negative amounts fail both tests and are printed unscaled.
std::string Configuration::formatMoney(float num) {
  if (num >= 1000000.0f)
    return WithSuffix([&](char* out) { return WriteFixed(out, num / 1000000.0f, 2); }, 'M');
  if (num >= 1000.0f) {
    // The remainder is 0 only for whole thousands; 5,000.5 leaves 0.5 and takes the two-decimal
    // form, 5.00K.
    if (std::fmod(num, 1000.0f) == 0.0f)
      return WithSuffix([&](char* out) { return WriteGeneral(out, num / 1000.0f); }, 'K');
    return WithSuffix([&](char* out) { return WriteFixed(out, num / 1000.0f, 2); }, 'K');
  }
  return WithSuffix([&](char* out) { return WriteFixed(out, num, 2); }, '\0');
}

std::string Configuration::formatCoin(int num) {
  // The range tests use the exact int; only the scaled text uses this float, which may round whole
  // numbers above 16,777,216.
  const float value = static_cast<float>(num);
  if (num >= 1000000)
    return WithSuffix([&](char* out) { return WriteGeneral(out, value / 1000000.0f); }, 'M');
  if (num < 1000) return fmt::format("{}", num);
  if (std::fmod(value, 1000.0f) == 0.0f)
    return WithSuffix([&](char* out) { return WriteGeneral(out, value / 1000.0f); }, 'K');
  // No decimals are kept here, so 1,400 becomes 1K and 1,600 becomes 2K.
  return WithSuffix([&](char* out) { return WriteFixed(out, value / 1000.0f, 0); }, 'K');
}

const DollarData& Configuration::GetCurrency(DollarType currency) const {
  for (const DollarData& entry : listCurrency)
    if (entry.currency == currency) return entry;
  if (!listCurrency.empty()) return listCurrency.front();
  // Static, so the returned reference stays valid after the call. Its rate of 0 makes any note
  // converted with it worth 0.
  static const DollarData kNoCurrency{};
  return kNoCurrency;
}

float Configuration::ConvertMoneyCurrency(const DollarNoteData& note) const {
  // A rate of 1.5 and a denomination of 20 give 30. A currency without an entry is valued at the
  // first entry's rate, through the fallback in GetCurrency.
  return GetCurrency(note.currency).rate * static_cast<float>(note.num);
}

// The first table wins if a currency is listed twice. The pointer leads into listNotesData and is
// lost when that list is changed or the configuration is replaced.
const std::vector<NoteData>* Configuration::GetListNote(DollarType currency) const {
  for (const NoteDatabase& table : listNotesData)
    if (table.currency == currency) return &table.listNoteUpgrade;
  return nullptr;
}

// Position 0 is also the answer for a real first note, so callers cannot tell a missing
// denomination from the lowest one.
int Configuration::GetNoteIdx(DollarType currency, int num) const {
  const std::vector<NoteData>* notes = GetListNote(currency);
  if (!notes) return 0;
  for (std::size_t i = 0; i < notes->size(); ++i)
    if ((*notes)[i].num == num) return static_cast<int>(i);
  return 0;
}

const std::string* Configuration::GetNotePicture(const DollarNoteData& note) const {
  const DollarData& record = GetCurrency(note.currency);
  const auto idx = static_cast<std::size_t>(GetNoteIdx(note.currency, note.num));
  // The position comes from the note table but indexes sp, a separate list that may be shorter,
  // hence the bounds test.
  return idx < record.sp.size() ? &record.sp[idx] : nullptr;
}

// Returns a reference to this object's own field, so it lives only as long as the configuration.
const std::string& Configuration::GetSpriteSpinReward(RewardType type) const {
  switch (type) {
    case RewardType::ROBOT: return robotSprite;
    case RewardType::GOLD_TIME: return goldTimeSprite;
    case RewardType::RUBY: return rubySprite;
    default: return moneySprite;
  }
}

}  // namespace Kestrix
