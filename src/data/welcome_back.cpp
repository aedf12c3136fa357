/*
 * Turns an absence into a cash offer from the player's record and a set of authored rules.
 * ReadWelcomeBackRules takes the authored set whole or falls back to the defaults, so rules that
 * come from it have a share and a cap in range when OfferForAbsence multiplies with them. The
 * record is only read here; paying out is left to the caller.
 */
#include "data/welcome_back.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "data/configuration.h"
#include "platform/log/log.h"
#include "platform/storage/folders.h"

namespace Kestrix {

namespace {

// Finiteness needs its own test, because an infinite cap would pass the comparisons below. The cap
// may equal the minimum, but a minimum of 300 with a cap of 200 is refused.
bool RulesHold(const WelcomeBackRules& rules) {
  const auto finite = [](double v) { return std::isfinite(v); };
  return finite(rules.minSecondsAway) && finite(rules.share) && finite(rules.capSeconds) &&
         rules.minSecondsAway >= 0.0 && rules.share >= 0.0 && rules.share <= 1.0 &&
         rules.capSeconds >= rules.minSecondsAway;
}

}  // namespace

WelcomeBackRules ReadWelcomeBackRules() {
  const std::optional<std::string> text = kx::storage::ReadTextResource("welcome_back");
  if (!text) {
    kx::log::Error("Table welcome_back.json is missing from " +
                   kx::storage::AssetsFolder().string() + "; the default rules apply");
    return {};
  }
  WelcomeBackRules rules;
  try {
    from_json(nlohmann::ordered_json::parse(*text), rules);
  } catch (const nlohmann::json::exception& e) {
    kx::log::Error(fmt::format(
        "Table welcome_back.json does not parse ({}); the default rules apply", e.what()));
    // Fresh defaults, since from_json may have filled part of `rules` before it threw.
    return {};
  }
  if (!RulesHold(rules)) {
    kx::log::Error(
        "Table welcome_back.json: minSecondsAway and capSeconds must not be negative, the cap "
        "not below the minimum, and share between 0 and 1; the default rules apply");
    return {};
  }
  return rules;
}

float MeanThrownNoteValue(const PlayerData& record, const Configuration& config) {
  // Without this the division below would be 0 / 0.
  if (record.listOwn.empty()) return 0.0f;
  double sum = 0.0;
  for (const OwnedNote& note : record.listOwn)
    if (note) sum += config.ConvertMoneyCurrency(*note);
  return static_cast<float>(sum / static_cast<double>(record.listOwn.size()));
}

std::optional<WelcomeBackOffer> OfferForAbsence(const PlayerData& record,
                                                const Configuration& config,
                                                const WelcomeBackRules& rules, double secondsAway) {
  // The test against zero still matters when the authored minimum is 0.
  if (!std::isfinite(secondsAway) || secondsAway < rules.minSecondsAway || secondsAway <= 0.0)
    return std::nullopt;
  WelcomeBackOffer offer;
  offer.secondsAway = secondsAway;
  offer.secondsPaid = std::min(secondsAway, rules.capSeconds);
  const double speed = std::max(0.0, static_cast<double>(record.notePerSecsIdle));
  // For example, speed 2, mean 50, share 0.05 and 10000 seconds held at 7200 pay 2 * 50 * 0.05 *
  // 7200 = 36000.
  const double cash = speed * static_cast<double>(MeanThrownNoteValue(record, config)) *
                      rules.share * offer.secondsPaid;
  // Whole cash, as every other reward pays; held in the float range the record keeps.
  offer.cash = static_cast<float>(std::min(std::floor(cash), 1.0e30));
  // Written as a negation so that a NaN sum is refused too; a sum below 1 has already been floored
  // to 0.
  if (!(offer.cash >= 1.0f)) return std::nullopt;
  return offer;
}

double SecondsBetween(kx::device::SystemTime since, kx::device::SystemTime now) {
  return std::chrono::duration<double>(now - since).count();
}

}  // namespace Kestrix
