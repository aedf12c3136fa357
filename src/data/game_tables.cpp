/*
 * Turns reward names in raw table text into numbers and checks the rows of tables already parsed.
 * The replacement works on plain text, so it belongs before JSON parsing; the two validators run
 * on the parsed result and only read it. Neither validator stops at a broken rule, so one pass
 * gathers the problems of the whole table, with row and reward indices counted from 0. No state is
 * kept between calls.
 */
#include "data/game_tables.h"

#include <fmt/format.h>

#include <cmath>
#include <string_view>
#include <utility>

namespace Kestrix {
namespace {

// Tests a range, not a list of values, so it holds only while ROBOT and RUBY are the lowest and
// highest rewards with no gaps between them.
bool KnownReward(RewardType type) {
  const int value = static_cast<int>(type);
  return value >= static_cast<int>(RewardType::ROBOT) &&
         value <= static_cast<int>(RewardType::RUBY);
}

}  // namespace

std::string ReplaceRewardNames(std::string text) {
  static constexpr std::pair<std::string_view, std::string_view> kNames[] = {
      {"ROBOT", "1"}, {"GOLD_TIME", "2"}, {"MONEY", "3"}, {"RUBY", "4"}};
  for (const auto& [name, number] : kNames) {
    // The search resumes just past the inserted digit: "MONEY,RUBY" becomes "3,RUBY" in the MONEY
    // pass and "3,4" in the RUBY pass.
    for (std::size_t at = text.find(name); at != std::string::npos;
         at = text.find(name, at + number.size()))
      text.replace(at, name.size(), number);
  }
  return text;
}

std::vector<std::string> ValidateLoginTable(const LoginDatabase& table) {
  std::vector<std::string> problems;
  if (table.list.size() < 7)
    problems.push_back(fmt::format("list has {} days; the calendar needs 7", table.list.size()));
  for (std::size_t i = 0; i < table.list.size(); ++i) {
    const LoginData& day = table.list[i];
    if (day.day < 1)
      problems.push_back(fmt::format("list[{}].day is {}; days count from 1", i, day.day));
    for (std::size_t r = 0; r < day.listReward.size(); ++r) {
      const RewardData& reward = day.listReward[r];
      if (!KnownReward(reward.rewardType))
        problems.push_back(
            fmt::format("list[{}].listReward[{}].rewardType is {}; it must be 1 to 4", i, r,
                        static_cast<int>(reward.rewardType)));
      if (reward.rewardNum <= 0)
        problems.push_back(fmt::format(
            "list[{}].listReward[{}].rewardNum is {}; it must be above 0", i, r, reward.rewardNum));
    }
  }
  return problems;
}

std::vector<std::string> ValidateSpinTable(const SliceDatabase& table) {
  std::vector<std::string> problems;
  if (table.list.empty()) problems.push_back("list has no slices");
  double free = 0.0, premium = 0.0;
  for (std::size_t i = 0; i < table.list.size(); ++i) {
    const SliceData& slice = table.list[i];
    if (slice.numVal <= 0)
      problems.push_back(fmt::format("list[{}].numVal is {}; it must be above 0", i, slice.numVal));
    if (!KnownReward(slice.currency))
      problems.push_back(fmt::format("list[{}].currency is {}; it must be 1 to 4", i,
                                     static_cast<int>(slice.currency)));
    for (const auto& [name, weight] : {std::pair{"probabilityFree", slice.probabilityFree},
                                       std::pair{"probabilityPremium", slice.probabilityPremium}}) {
      // NaN and infinity fail the finite test, so they are reported here like a weight of 101.
      if (!(std::isfinite(weight) && weight >= 0.0f && weight <= 100.0f))
        problems.push_back(fmt::format("list[{}].{} is {}; it must be 0 to 100", i, name, weight));
    }
    // A non-finite weight is left out of its column's sum, since one NaN would make the whole sum
    // NaN. Weights of NaN and 40 add up to 40, giving the row's line but not the zero-sum one.
    if (std::isfinite(slice.probabilityFree)) free += slice.probabilityFree;
    if (std::isfinite(slice.probabilityPremium)) premium += slice.probabilityPremium;
  }
  if (!table.list.empty() && !(free > 0.0))
    problems.push_back("probabilityFree adds up to 0: a free spin could never pay a slice");
  if (!table.list.empty() && !(premium > 0.0))
    problems.push_back("probabilityPremium adds up to 0: a paid spin could never pay a slice");
  return problems;
}

}  // namespace Kestrix
