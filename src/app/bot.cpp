/*
 * Turns the text of a bot request into a checked spec and builds the bot from it. The parser
 * accepts one name, so the factory does not choose by name.
 */
#include "app/bot.h"

#include <charconv>
#include <cmath>

#include "app/bot_tapper.h"

namespace kx::app {

std::optional<BotSpec> ParseBotSpec(std::string_view text, std::string* error) {
  auto fail = [error](std::string why) -> std::optional<BotSpec> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  BotSpec spec;
  const std::size_t colon = text.find(':');
  // Without a colon, substr takes the whole text, and "tapper" keeps the default rate.
  spec.name = std::string(text.substr(0, colon));
  if (spec.name != "tapper") return fail("unknown bot '" + spec.name + "' (known: tapper)");
  if (colon == std::string_view::npos) return spec;

  const std::string_view rate = text.substr(colon + 1);
  double value = 0.0;
  const auto [end, ec] = std::from_chars(rate.data(), rate.data() + rate.size(), value);
  // from_chars stops at the first unreadable character, so the end test refuses "5x". It also
  // reads "nan", which would slip past both range comparisons.
  if (ec != std::errc() || end != rate.data() + rate.size() || !std::isfinite(value) ||
      value <= 0.0 || value > kMaxBotTapsPerSecond)
    return fail(
        "the tapper's rate must be a number of taps per second above 0 and at most 60, not '" +
        std::string(rate) + "'");
  spec.tapsPerSecond = value;
  return spec;
}

std::unique_ptr<Bot> MakeBot(const BotSpec& spec, std::uint64_t runSeed) {
  return std::make_unique<TapperBot>(spec.tapsPerSecond, runSeed);
}

}  // namespace kx::app
