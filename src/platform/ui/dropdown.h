// UIDropdown: a choice of one option from a list (a language, a quality level).
//
// Closed, it shows the chosen option's text in `captionText`. A tap opens its list: one row
// of `itemHeight` reference units per option, stacked downwards from the drop-down's bottom
// edge and as wide as it. While a list is open it takes every tap: a tap on a row chooses
// that option and closes the list; a tap anywhere else only closes it (nothing under it is
// tapped). onValueChanged runs with the new index when the value changes through a row,
// SetValue or SelectItem; SetValueWithoutNotify changes it silently.
//
// The value is an index into `options`, held within the list (0 while the list is empty).
#pragma once

#include <string>
#include <vector>

#include "platform/ui/rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_event.h"

namespace kx::ui {

struct DropdownOption {
  std::string text;
  std::string sprite;  // optional picture name shown beside the text
};

class UIDropdown : public UISelectable {
 public:
  std::vector<DropdownOption> options;
  engine::Ref<UIText> captionText;
  float itemHeight = 80.0f;  // reference units
  UIEvent<int> onValueChanged;

  int value() const { return value_; }
  void SetValue(int index);
  void SetValueWithoutNotify(int index);
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();
  // Writes the chosen option's text into the caption.
  void RefreshShownValue();

  bool IsExpanded() const { return expanded_; }
  void Show();  // opens the list (when interactable and there are options)
  void Hide();  // closes it

  // A row of the open list on the canvas, in reference units.
  Rect ItemRect(int index) const;
  // The row under a reference point, or -1.
  int ItemAt(Vec2 referencePoint) const;
  // Chooses a row as a tap on it would: only while the list is open; closes it.
  bool SelectItem(int index);

  // A tap on the closed drop-down: opens (or closes) its list when interactable.
  bool Click() { return Tap(); }

 protected:
  void OnStart() override { RefreshShownValue(); }
  void OnDisable() override { expanded_ = false; }
  void OnPressed() override;

 private:
  int Clamp(int index) const;
  int value_ = 0;
  bool expanded_ = false;
};

}  // namespace kx::ui
