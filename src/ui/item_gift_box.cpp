/*
 * Builds a reward's count label: 2 robots read "x2", 500 cash reads "+500".
 */
#include "ui/item_gift_box.h"

namespace Kestrix {

std::string RewardItemText(RewardType type, int num) {
  const bool booster = type == RewardType::ROBOT || type == RewardType::GOLD_TIME;
  return (booster ? "x" : "+") + std::to_string(num);
}

}  // namespace Kestrix
