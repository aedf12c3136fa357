/*
 * Keeps a chosen index into a list of options and an open flag, and copies the chosen text to a
 * caption. Changes to the index go through Clamp and then rewrite the caption; SetValue alone
 * raises the event, and SelectItem reaches it through there. The open list's rows are computed
 * from the object's own rectangle, so ItemRect and ItemAt must keep the same stacking.
 */
#include "platform/ui/dropdown.h"

#include <algorithm>

namespace kx::ui {

int UIDropdown::Clamp(int index) const {
  // With no options the upper bound below would be -1, under the lower one, which std::clamp does
  // not allow.
  if (options.empty()) return 0;
  return std::clamp(index, 0, static_cast<int>(options.size()) - 1);
}

void UIDropdown::SetValue(int index) {
  const int clamped = Clamp(index);
  if (clamped == value_) return;
  value_ = clamped;
  RefreshShownValue();
  // Runs last, so listeners already read the new value and caption.
  onValueChanged.Invoke(value_);
}

void UIDropdown::SetValueWithoutNotify(int index) {
  value_ = Clamp(index);
  RefreshShownValue();
}

void UIDropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const std::string& t : texts) options.push_back({t, {}});
  RefreshShownValue();
}

void UIDropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  expanded_ = false;
  RefreshShownValue();
}

void UIDropdown::RefreshShownValue() {
  UIText* caption = captionText.get();
  if (!caption) return;
  // The value may point past a list shortened by hand; show what it is held to.
  const int shown = Clamp(value_);
  caption->text = options.empty() ? std::string() : options[static_cast<std::size_t>(shown)].text;
}

void UIDropdown::Show() {
  if (!IsInteractable() || options.empty()) return;
  expanded_ = true;
}

void UIDropdown::Hide() { expanded_ = false; }

Rect UIDropdown::ItemRect(int index) const {
  const Rect self = WorldRectOf(gameObject());
  return {Vec2(self.min.x, self.min.y - static_cast<float>(index + 1) * itemHeight),
          Vec2(self.size.x, itemHeight)};
}

int UIDropdown::ItemAt(Vec2 referencePoint) const {
  if (itemHeight <= 0.0f) return -1;
  const Rect self = WorldRectOf(gameObject());
  if (referencePoint.x < self.min.x || referencePoint.x > self.max().x) return -1;
  const float below = self.min.y - referencePoint.y;  // distance down from the bottom edge
  if (below < 0.0f) return -1;
  // With rows of 80, a point 170 below the edge gives 2.125, so row 2; exactly 80 belongs to row
  // 1.
  const int row = static_cast<int>(below / itemHeight);
  return row < static_cast<int>(options.size()) ? row : -1;
}

bool UIDropdown::SelectItem(int index) {
  if (!expanded_ || index < 0 || index >= static_cast<int>(options.size())) return false;
  // Closed before listeners run. Choosing the current option still closes the list and returns
  // true, without an event.
  Hide();
  SetValue(index);
  return true;
}

void UIDropdown::OnPressed() {
  if (expanded_)
    Hide();
  else
    Show();
}

}  // namespace kx::ui
