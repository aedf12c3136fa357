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
  // ASCII only, so cutting it short never splits a character.
  std::string text = value.dump(-1, ' ', /*ensure_ascii=*/true);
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
      mend.Dropped(at, entry, "is not a currency entry");
      continue;
    }
    // An entry without a currency reads as the default, USD: it is checked as one.
    if (!entry.contains("currency")) entry["currency"] = static_cast<int>(DollarType::USD);
    auto currency = entry.find("currency");
    if (!currency->is_number()) {
      // Which currency it was cannot be told, and a guess could own one twice.
      mend.Dropped(at + ".currency", *currency, "is not a currency (1 to 6)");
      continue;
    }
    {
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
        } else if (!num->is_number()) {
          mend.Set(*num, at + ".num",
                   fmt::format("is not a denomination of {}",
                               DollarTypeName(static_cast<DollarType>(type))),
                   Json(table->front().num));
        } else {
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
    const std::string at = fmt::format("listTasks[{}]", i);
    if (!task.is_object()) continue;  // dropped with the unreadable fields below
    mend.Whole(task, "type", at + ".type", 0, static_cast<int>(TaskTypeData::STAY_LEADERBOARD));
    for (const char* key : {"day", "targetLevel", "level"})
      mend.Whole(task, key, at + "." + key, 0, kMaxCount);
  }
}

// Why `value` cannot be read as the field `key` of T, or nothing when it can.
template <typename T>
std::optional<std::string> WhyUnreadable(const std::string& key, const Json& value) {
  Json probe = Json::object();
  probe[key] = value;
  try {
    T scratch{};
    from_json(probe, scratch);
    return std::nullopt;
  } catch (const kx::json::FieldError& e) {
    return e.reason();
  } catch (const nlohmann::json::exception& e) {
    return kx::json::ReasonOf(e);
  }
}

// Every field of `object` that cannot be read as T's takes the value of `defaults` (T's JSON).
template <typename T>
void MendUnreadableFields(Json& object, const Json& defaults, const std::string& at, Mender& mend) {
  for (const auto& [key, fallback] : defaults.items()) {
    auto it = object.find(key);
    if (it == object.end()) continue;
    if (const auto why = WhyUnreadable<T>(key, *it))
      mend.Set(*it, at + key, fmt::format("cannot be read ({})", *why), fallback);
  }
}

// A list field: not a list becomes an empty one; an entry that is not an object is dropped;
// an entry's unreadable fields take the entry's defaults.
template <typename Entry>
void MendUnreadableList(Json& record, const char* key, Mender& mend) {
  auto it = record.find(key);
  if (it == record.end()) return;
  if (!it->is_array()) {
    mend.Set(*it, key, "is not a list", Json::array());
    return;
  }
  Json defaults;
  to_json(defaults, Entry{});
  Json kept = Json::array();
  for (std::size_t i = 0; i < it->size(); ++i) {
    Json& entry = (*it)[i];
    const std::string at = fmt::format("{}[{}]", key, i);
    if (!entry.is_object()) {
      mend.Dropped(at, entry, "is not an entry");
      continue;
    }
    MendUnreadableFields<Entry>(entry, defaults, at + ".", mend);
    kept.push_back(std::move(entry));
  }
  *it = std::move(kept);
}

// The last net: what the range checks left unreadable (a value of the wrong kind: a string, a
// null, a boolean, an object) takes the field's default, so one bad value never costs the rest.
void MendUnreadable(Json& record, Mender& mend) {
  MendUnreadableList<DollarNoteData>(record, "listOwn", mend);
  MendUnreadableList<TaskMetaData>(record, "listTasks", mend);
  PlayerData fresh;
  fresh.notePerSecsIdle = 2.0f;
  Json defaults;
  to_json(defaults, fresh);
  MendUnreadableFields<PlayerData>(record, defaults, "", mend);
}

// Whether text[i..] starts a well-formed UTF-8 sequence; its length in `length`.
bool Utf8SequenceAt(std::string_view text, std::size_t i, std::size_t& length) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    length = 1;
    return true;
  }
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) lo = 0xA0;  // no overlong forms
    if (lead == 0xED) hi = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
  } else {
    return false;
  }
  if (i + length > text.size()) return false;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return false;
  for (std::size_t k = 2; k < length; ++k)
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return false;
  return true;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The text with every byte that is not part of well-formed UTF-8 replaced by U+FFFD (the
// parser refuses such text whole); nothing when the text is well formed already.
std::optional<std::string> MendedUtf8(std::string_view text) {
  std::optional<std::string> mended;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t length = 0;
    const bool good = Utf8SequenceAt(text, i, length);
    if (!good && !mended) mended.emplace(text.substr(0, i));
    if (mended) {
      if (good)
        mended->append(text.substr(i, length));
      else
        mended->append(kReplacement);
    }
    i += good ? length : 1;
  }
  return mended;
}

// Names the texts of the record that hold a replaced byte, one line each.
void ReportReplacedBytes(const Json& value, const std::string& at, Mender& mend, int& found) {
  if (value.is_string()) {
    if (value.get_ref<const std::string&>().find(kReplacement) != std::string::npos) {
      mend.Line(at, value, "held bytes that are not UTF-8 text", value);
      ++found;
    }
  } else if (value.is_object()) {
    for (const auto& [key, inner] : value.items())
      ReportReplacedBytes(inner, at.empty() ? key : at + "." + key, mend, found);
  } else if (value.is_array()) {
    for (std::size_t i = 0; i < value.size(); ++i)
      ReportReplacedBytes(value[i], fmt::format("{}[{}]", at, i), mend, found);
  }
}

// The lines in the order of the record's keys (then as they were made), whatever check
// made them.
void SortByKeyOrder(std::vector<std::string>& lines) {
  static const std::vector<std::string> keys = [] {
    Json defaults;
    to_json(defaults, PlayerData{});
    std::vector<std::string> names;
    for (const auto& [key, value] : defaults.items()) names.push_back(key);
    return names;
  }();
  constexpr std::string_view prefix = "=== LoadPlayerData - ";
  const auto rank = [&](const std::string& line) {
    std::string_view field =
        std::string_view(line).substr(line.starts_with(prefix) ? prefix.size() : 0);
    field = field.substr(0, field.find_first_of(" .["));
    const auto at = std::find(keys.begin(), keys.end(), field);
    return static_cast<std::size_t>(at - keys.begin());
  };
  std::stable_sort(lines.begin(), lines.end(),
                   [&](const std::string& a, const std::string& b) { return rank(a) < rank(b); });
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
  const std::optional<std::string> wellFormed = MendedUtf8(text);
  Json json = Json::parse(wellFormed ? std::string_view(*wellFormed) : text, nullptr,
                          /*allow_exceptions=*/false);
  if (json.is_discarded()) {
    reading.problem = "not JSON";
    return reading;
  }
  if (!json.is_object()) {
    reading.problem = "not a JSON object";
    return reading;
  }

  Mender mend(reading.mended);
  if (wellFormed) {
    int found = 0;
    ReportReplacedBytes(json, "", mend, found);
    // The bytes were outside any text of the record (a key, say): the file still changed.
    if (found == 0)
      reading.mended.push_back(
          "=== LoadPlayerData - bytes that are not UTF-8 text "
          "were replaced by U+FFFD");
  }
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
    } else if (speed != json.end()) {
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
  MendUnreadable(json, mend);
  SortByKeyOrder(reading.mended);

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
