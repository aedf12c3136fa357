// ThreeDaysMissionDialog: the three days of missions. Registered as
// DialogType::ThreeDaysMission; opened from the more menu.
//
// One tab per mission day. Each opening marks the tab of today (24-hour steps since the first
// login) SELECTED, earlier ones NORMAL and later ones DEACTIVE (after the third day every tab
// is DEACTIVE), and lists the tab chosen last (day 1 at first). A row shows the mission's
// text, its progress as a percentage ("75.0%") and a tick once complete. The withdraw button
// is usable once every mission is complete and the reward was not taken yet
// (mission_tracker.h); it pays through the gift box.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/button_binding.h"
#include "data/player_data.h"
#include "platform/engine/engine.h"
#include "platform/render/color.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/dialog.h"

namespace Kestrix {

class ThreeDaysMissionDialog;

enum class TabEnum : std::int32_t { DEACTIVE = 0, SELECTED = 1, NORMAL = 2 };

class TabUI : public kx::engine::Component {
 public:
  static constexpr float kHeight = 150.0f;
  static constexpr float kSelectedHeight = 180.0f;

  kx::engine::Ref<ThreeDaysMissionDialog> manager;
  kx::engine::Ref<kx::ui::UIText> tabNameText;
  kx::engine::Ref<kx::ui::UIImage> bg;
  kx::engine::Ref<kx::ui::UIButton> button;
  int ID = 0;
  kx::render::Color selectedColor, deactiveColor, normalColor;
  kx::render::Color selectTextColor, deactiveTextColor, normalTextColor;
  TabEnum tabType = TabEnum::NORMAL;

  void SetID(int id);
  void SetStatus(TabEnum t);
  void PressTab();

 protected:
  void OnStart() override;

 private:
  ButtonBinding binding_;
};

class TaskUI : public kx::engine::Component {
 public:
  kx::engine::Ref<kx::ui::UIText> descText;
  kx::engine::Ref<kx::ui::UIText> progressText;
  kx::engine::Ref<kx::engine::GameObject> goTick;
  kx::engine::Ref<kx::engine::GameObject> goCompleteButton;  // always hidden
  kx::engine::Ref<kx::ui::UIImage> destination;
  kx::engine::Ref<kx::ui::UIImage> progressFill;  // the progress bar under the text
  SharedTask _data;
  kx::engine::Ref<ThreeDaysMissionDialog> _manager;

  void Setup(const SharedTask& data, ThreeDaysMissionDialog& m);
  // level / targetLevel as "50.0%", "05.0%", "100.0%".
  static std::string ProgressText(int level, int targetLevel);
};

class ThreeDaysMissionDialog : public Dialog {
 public:
  ThreeDaysMissionDialog() : Dialog(DialogType::ThreeDaysMission) {}

  std::vector<kx::engine::Ref<TabUI>> listTabs;
  int _curreSelectTabIdx = 0;
  kx::engine::Ref<kx::ui::UIButton> buttonWithdraw;
  std::vector<kx::engine::Ref<TaskUI>> listTasks;
  kx::engine::Ref<kx::engine::GameObject> pivotTasks;
  kx::engine::Prefab taskTemplate;
  kx::engine::Ref<kx::ui::UIButton> closeButton;

  // Today's tab: 0, 1 or 2, or -1 after the third day (a negative elapsed time gives 0).
  static int TodayIndex(double elapsedSeconds);

  void PressTab(int id);
  void loadTabData(int idx);
  void PressCancel();
  void PressWithdraw();
  void Cheat(const SharedTask& cheatData);

  void BindButtons() override;

 protected:
  void OnCreate() override;
  void OnShown() override;
  void OnFrame() override;

 private:
  void refreshWithdraw();
  ButtonBinding withdrawBinding_, closeBinding_;
  bool rowsShown_ = false;
  std::uint64_t shownProgress_ = 0;  // a digest of every mission's progress, as the rows show it
  bool progressShown_ = false;
};

}  // namespace Kestrix
