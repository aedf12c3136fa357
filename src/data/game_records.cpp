/*
 * Turns currency and reward values into short text. Named values go through a switch, and other
 * numbers fall out of it to be written in decimal.
 */
#include "data/game_records.h"

namespace Kestrix {

std::string DollarTypeName(DollarType currency) {
  switch (currency) {
    case DollarType::USD: return "USD";
    case DollarType::JPY: return "JPY";
    case DollarType::EUR: return "EUR";
    case DollarType::GBP: return "GBP";
    case DollarType::PHP: return "PHP";
    case DollarType::KRW: return "KRW";
  }
  // A value of 9, for example, matches no case and comes out as "9".
  return std::to_string(static_cast<int>(currency));
}

std::string RewardTypeName(RewardType type) {
  switch (type) {
    case RewardType::ROBOT: return "ROBOT";
    case RewardType::GOLD_TIME: return "GOLD_TIME";
    case RewardType::MONEY: return "MONEY";
    case RewardType::RUBY: return "RUBY";
  }
  return std::to_string(static_cast<int>(type));
}

}  // namespace Kestrix
