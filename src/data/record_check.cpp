#include "data/record_check.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>

#include "platform/storage/json_record.h"

namespace Kestrix {
namespace {

using Json = nlohmann::ordered_json;

constexpr double kFloatMax = std::numeric_limits<float>::max();
// The largest JSON number that still reads as a finite float: the shortest text of FLT_MAX.
constexpr double kFloatFitLimit = 3.4028235e38;

// A JSON value in a line, short even when the value is not.
std::string Shown(const Json& value) {
  std::string text = value.dump();
  if (text.size() > 64) text = text.substr(0, 60) + "...";
  return text;
}

class Mender {
 public:
  explicit Mender(std::vector<std::string>& lines) : lines_(lines) {}

  void Line(std::string_view field, const Json& was, std::string_view why, const Json& now) {
    lines_.push_back(fmt::format("=== LoadPlayerData - {} {} {}; mended to {}", field, Shown(was),
                                 why, Shown(now)));
  }

  // A whole number in [lo, hi]. Values that are not numbers are left for the reader to reject.
  void Whole(Json& object, const char* key, std::string_view field, std::int64_t lo,
             std::int64_t hi) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return;
    Json& value = *it;
    const std::string outOfRange = fmt::format("is out of range ({} to {})", lo, hi);
    if (value.is_number_float()) {
      const double d = value.get<double>();
      const double rounded = std::round(d);
      const bool inRange = rounded >= static_cast<double>(lo) && rounded <= static_cast<double>(hi);
      const std::int64_t mended = inRange ? static_cast<std::int64_t>(rounded)
                                          : (rounded < static_cast<double>(lo) ? lo : hi);
      if (inRange && rounded == d) {
        value = mended;  // a whole number written as 5.0 or 1e3: the same value
        return;
      }
      Set(value, field, inRange ? "is not a whole number" : outOfRange, Json(mended));
      return;
    }
    std::int64_t mended = 0;
    if (value.is_number_unsigned()) {
      const auto u = value.get<std::uint64_t>();
      mended = u > static_cast<std::uint64_t>(hi) ? hi : std::max(lo, static_cast<std::int64_t>(u));
    } else {
      mended = std::clamp(value.get<std::int64_t>(), lo, hi);
    }
    if (value == Json(mended)) return;
    Set(value, field, outOfRange, Json(mended));
  }

  // A float in [lo, hi]; a null becomes `whenNull` when given.
  void Real(Json& object, const char* key, std::string_view field, double lo, double hi,
            std::optional<double> whenNull) {
    auto it = object.find(key);
    if (it == object.end()) return;
    Json& value = *it;
    if (value.is_null() && whenNull) {
      value = kx::json::ShortestFloat(static_cast<float>(*whenNull));
      Line(field, Json(nullptr), "is not a number (cash past the float range)", value);
      return;
    }
    if (!value.is_number()) return;
    const double d = value.get<double>();
    const double top = hi >= kFloatMax ? kFloatFitLimit : hi;
    if (d >= lo && d <= top) return;
    const Json was = value;
    value = kx::json::ShortestFloat(static_cast<float>(d < lo ? lo : hi));
    Line(field, was,
         fmt::format("is out of range ({} to {})",
                     Shown(Json(kx::json::ShortestFloat(static_cast<float>(lo)))),
                     Shown(Json(kx::json::ShortestFloat(static_cast<float>(hi))))),
         value);
  }

  // Replaces a value that is out of place by `now` with a line saying why.
  void Set(Json& value, std::string_view field, std::string_view why, const Json& now) {
    const Json was = value;
    value = now;
    Line(field, was, why, now);
  }

  void Dropped(std::string_view field, const Json& was, std::string_view why) {
    lines_.push_back(
        fmt::format("=== LoadPlayerData - {} {} {}; the entry is dropped", field, Shown(was), why));
  }

 private:
  std::vector<std::string>& lines_;
};

// The denomination of `table` nearest to `num` (the lower one on a tie).
int NearestDenomination(const std::vector<NoteData>& table, std::int64_t num) {
  int best = table.front().num;
  for (const NoteData& note : table) {
    const auto gap = std::llabs(static_cast<long long>(note.num) - num);
    const auto bestGap = std::llabs(static_cast<long long>(best) - num);
    if (gap < bestGap || (gap == bestGap && note.num < best)) best = note.num;
  }
  return best;
}

void MendOwned(Json& record, const Configuration* config, Mender& mend) {
  auto it = record.find("listOwn");
  if (it == record.end() || !it->is_array()) return;
  Json kept = Json::array();
  std::set<std::int64_t> seen;
  for (std::size_t i = 0; i < it->size(); ++i) {
    Json entry = (*it)[i];
    const std::string at = fmt::format("listOwn[{}]", i);
    if (!entry.is_object()) {
      kept.push_back(std::move(entry));  // not a record: the reader rejects the file
      continue;
    }
    // An entry without a currency reads as the default, USD: it is checked as one.
    if (!entry.contains("currency")) entry["currency"] = static_cast<int>(DollarType::USD);
    auto currency = entry.find("currency");
    if (currency != entry.end() && currency->is_number()) {
      const double c = currency->get<double>();
      if (!(c >= 1 && c <= 6 && std::trunc(c) == c)) {
        mend.Dropped(at + ".currency", *currency, "is not a currency (1 to 6)");
        continue;
      }
      const auto type = static_cast<std::int64_t>(c);
      if (currency->is_number_float()) *currency = type;
      if (!seen.insert(type).second) {
        mend.Dropped(at + ".currency", *currency, "is owned twice");
        continue;
      }
      const std::vector<NoteData>* table =
          config ? config->GetListNote(static_cast<DollarType>(type)) : nullptr;
      if (config && (!table || table->empty())) {
        mend.Dropped(at + ".currency", *currency, "has no note table");
        continue;
      }
      if (table) {
        auto num = entry.find("num");
        if (num == entry.end()) {
          entry["num"] = table->front().num;
        } else if (num->is_number()) {
          const double n = num->get<double>();
          const bool listed = std::any_of(table->begin(), table->end(), [&](const NoteData& d) {
            return static_cast<double>(d.num) == n;
          });
          if (!listed || num->is_number_float()) {
            const double clamped = std::clamp(std::round(n), -1e18, 1e18);
            const int nearest = NearestDenomination(*table, static_cast<std::int64_t>(clamped));
            if (listed)
              *num = nearest;
            else
              mend.Set(*num, at + ".num",
                       fmt::format("is not a denomination of {}",
                                   DollarTypeName(static_cast<DollarType>(type))),
                       Json(nearest));
          }
        }
      } else {
        mend.Whole(entry, "num", at + ".num", 0, std::numeric_limits<std::int32_t>::max());
      }
    }
    kept.push_back(std::move(entry));
  }
  *it = std::move(kept);
}

void MendTasks(Json& record, Mender& mend) {
  auto it = record.find("listTasks");
  if (it == record.end() || !it->is_array()) return;
  for (std::size_t i = 0; i < it->size(); ++i) {
    Json& task = (*it)[i];
    if (!task.is_object()) continue;
    const std::string at = fmt::format("listTasks[{}]", i);
    mend.Whole(task, "type", at + ".type", 0, static_cast<int>(TaskTypeData::STAY_LEADERBOARD));
    for (const char* key : {"day", "targetLevel", "level"})
      mend.Whole(task, key, at + "." + key, 0, kMaxCount);
  }
}

}  // namespace

int HighestReachableMile(const Configuration& config) {
  if (config.listMileStone.empty()) return 0;
  const int last = static_cast<int>(config.listMileStone.size()) - 1;
  double goal = std::max(1, config.listMileStone.back().goalMoney);
  int mile = last;
  while (goal <= kFloatMax) {
    goal *= 2.0;
    ++mile;
  }
  // Every authored goal is a 32-bit int, well inside the float range: the milestone past the
  // last reachable one is the highest index.
  return mile;
}

RecordReading ReadPlayerRecord(std::string_view text, const Configuration* config) {
  RecordReading reading;
  Json json = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (json.is_discarded()) {
    reading.problem = "not JSON";
    return reading;
  }
  if (!json.is_object()) {
    reading.problem = "not a JSON object";
    return reading;
  }

  Mender mend(reading.mended);
  const bool haveWallets = config && !config->listWallet.empty();
  const bool haveMiles = config && !config->listMileStone.empty();

  mend.Real(json, "totalMoney", "totalMoney", 0.0, kFloatMax, kFloatMax);
  {
    // Spendable cash that overflowed can be no more than the lifetime cash.
    std::optional<double> spendableWhenNull = kFloatMax;
    if (auto total = json.find("totalMoney"); total != json.end() && total->is_number())
      spendableWhenNull = total->get<double>();
    mend.Real(json, "currentMoney", "currentMoney", 0.0, kFloatMax, spendableWhenNull);
  }
  mend.Whole(json, "speedIdx", "speedIdx", 0,
             haveWallets ? static_cast<std::int64_t>(config->listWallet.size()) - 1 : kMaxCount);
  {
    // The speed is a copy of the wallet level's; a value no level has is taken from the level.
    double fastest = kFloatFitLimit;  // without the tables only a positive speed is asked for
    double levelSpeed = 2.0;
    if (haveWallets) {
      fastest = 2.0;  // a new record's speed
      for (const WalletData& w : config->listWallet)
        fastest = std::max(fastest, static_cast<double>(w.speed));
      std::int64_t level = 0;
      if (auto idx = json.find("speedIdx"); idx != json.end() && idx->is_number_integer())
        level = idx->get<std::int64_t>();
      levelSpeed = config->listWallet[static_cast<std::size_t>(level)].speed;
    }
    auto speed = json.find("notePerSecsIdle");
    if (speed != json.end() && speed->is_number()) {
      const double s = speed->get<double>();
      if (!(s > 0.0 && s <= std::min(fastest, kFloatFitLimit)))
        mend.Set(*speed, "notePerSecsIdle",
                 fmt::format("is out of range (above 0, at most {})",
                             Shown(Json(kx::json::ShortestFloat(static_cast<float>(fastest))))),
                 Json(kx::json::ShortestFloat(static_cast<float>(levelSpeed))));
    } else if (speed != json.end() && speed->is_null()) {
      mend.Set(*speed, "notePerSecsIdle", "is not a number",
               Json(kx::json::ShortestFloat(static_cast<float>(levelSpeed))));
    }
  }
  MendOwned(json, config, mend);
  for (const char* key : {"robotNum", "goldNum"}) mend.Whole(json, key, key, 0, kMaxCount);
  mend.Whole(json, "currentMile", "currentMile", 0,
             haveMiles ? HighestReachableMile(*config) : kMaxCount);
  for (const char* key : {"currentRuby", "loginCount"}) mend.Whole(json, key, key, 0, kMaxCount);
  mend.Whole(json, "timeFirstLogin", "timeFirstLogin", 0, kMaxFileTime);
  mend.Whole(json, "spinFree", "spinFree", 0, kMaxCount);
  MendTasks(json, mend);

  double speedOfLevel = 2.0;  // a new record's speed
  if (haveWallets) {
    std::size_t level = 0;
    if (auto idx = json.find("speedIdx"); idx != json.end() && idx->is_number_integer())
      level = static_cast<std::size_t>(idx->get<std::int64_t>());
    speedOfLevel = config->listWallet[level].speed;
  }
  try {
    PlayerData record;
    from_json(json, record);
    // A record without a speed would have none at all (the constructor's 0): it takes its
    // level's. Nothing was in the file to mend, so no line.
    if (!(record.notePerSecsIdle > 0.0f)) record.notePerSecsIdle = static_cast<float>(speedOfLevel);
    reading.record = std::move(record);
  } catch (const nlohmann::json::exception& e) {
    reading.problem = kx::json::ReasonOf(e);
    reading.mended.clear();  // nothing is mended in a file that is kept aside whole
  }
  return reading;
}

}  // namespace Kestrix
