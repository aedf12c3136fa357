/*
 * Changes and searches one player's record in memory; saving is left to the caller. Cash and
 * rubies stop at the ends of their number types instead of overflowing. GetCurrency is the one
 * search of the owned notes, and the ownership test, the base value and AddNote all rest on it.
 */
#include "data/player_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestrix {

float PlayerData::SaturatedSum(float cash, float amount) {
  const float sum = cash + amount;
  if (std::isfinite(sum)) return sum;
  // Reached also when cash is NaN itself, which then stays NaN.
  if (std::isnan(sum)) return cash;  // an amount that is not a number adds nothing
  return sum > 0.0f ? std::numeric_limits<float>::max() : std::numeric_limits<float>::lowest();
}

void PlayerData::AddMoney(float num) {
  if (num > 0.0f) totalMoney = SaturatedSum(totalMoney, num);
  currentMoney = SaturatedSum(currentMoney, num);
}

void PlayerData::AddRuby(int num) {
  // Widened before adding, because int overflow is undefined: 2147483647 + 1 is computed exactly,
  // then clamped back to 2147483647.
  const long long sum = static_cast<long long>(currentRuby) + num;
  currentRuby = static_cast<int>(
      std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void PlayerData::UpgradeSpeed(int level, float speed) {
  notePerSecsIdle = speed;
  speedIdx = level;
}

bool PlayerData::IsOwnCurrency(DollarType currency) const {
  return GetCurrency(currency) != nullptr;
}

int PlayerData::GetCurrencyBaseValue(DollarType currency) const {
  const OwnedNote owned = GetCurrency(currency);
  return owned ? owned->num : 0;
}

OwnedNote PlayerData::GetCurrency(DollarType currency) const {
  for (const OwnedNote& note : listOwn)
    if (note && note->currency == currency) return note;
  return nullptr;
}

void PlayerData::AddNote(const OwnedNote& note) {
  if (!note) return;
  if (const OwnedNote owned = GetCurrency(note->currency)) {
    // Written through the shared entry, so other holders of that pointer see the new denomination;
    // the passed note is not stored.
    owned->num = note->num;
    return;
  }
  listOwn.push_back(note);
}

bool PlayerData::CheckIfAllTaskDone() const {
  // A null entry counts as unfinished, so a single one makes the answer false.
  return std::all_of(listTasks.begin(), listTasks.end(),
                     [](const SharedTask& task) { return task && task->isCompleted; });
}

std::vector<SharedTask> PlayerData::GetListTaskDay(int day) const {
  std::vector<SharedTask> tasks;
  for (const SharedTask& task : listTasks)
    if (task && task->day == day) tasks.push_back(task);
  return tasks;
}

}  // namespace Kestrix
