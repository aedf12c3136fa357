/*
 * Fills the mission dialog from the player's record. Opening sets each tab's state from the time
 * since the first login and loads the rows of the chosen day; after that, a digest of the
 * missions' progress, taken each frame, decides whether the rows are filled again. A pressed tab
 * hands its ID to the dialog, which moves the selection and loads that day. Rows are refilled in
 * place while the day and row count stay the same, and rebuilt from the template otherwise.
 */
#include "features/three_days_mission_dialog.h"

#include <cmath>

#include <fmt/format.h>

#include "data/load_save_data.h"
#include "device/sounds.h"
#include "features/mission_tracker.h"
#include "floor/kestrix_manager.h"
#include "platform/device/clock.h"
#include "platform/log/log.h"
#include "platform/ui/rect.h"

namespace Kestrix {

namespace {

std::string_view TabName(TabEnum t) {
  switch (t) {
    case TabEnum::DEACTIVE: return "DEACTIVE";
    case TabEnum::SELECTED: return "SELECTED";
    case TabEnum::NORMAL: return "NORMAL";
  }
  return "?";
}

// Looked up on each call instead of being kept; the result can be null, so callers check it.
MissionTracker* Tracker(const kx::engine::Engine& engine) {
  return engine.FindObjectOfType<MissionTracker>(true);
}

}  // namespace

// --- tabs --------------------------------------------------------------------------------

void TabUI::OnStart() {
  binding_.Bind(button.get(), [this] { PressTab(); });
}

void TabUI::SetID(int id) {
  ID = id;
  if (kx::ui::UIText* text = tabNameText.get()) text->text = fmt::format("Day {}", id + 1);
}

void TabUI::SetStatus(TabEnum t) {
  kx::log::Info(fmt::format("TabEnum {} status {}", gameObject().name(), TabName(t)));
  kx::render::Color back = normalColor, label = normalTextColor;
  float height = kHeight;
  if (t == TabEnum::DEACTIVE) {
    back = deactiveColor;
    label = deactiveTextColor;
  } else if (t == TabEnum::SELECTED) {
    back = selectedColor;
    label = selectTextColor;
    height = kSelectedHeight;
  }
  if (kx::ui::UIButton* b = button.get()) b->interactable = t != TabEnum::DEACTIVE;
  if (kx::ui::UIImage* image = bg.get()) image->color = back;
  if (kx::ui::UIText* text = tabNameText.get()) text->color = label;
  if (auto* rect = gameObject().GetComponent<kx::ui::UIRect>()) rect->sizeDelta.y = height;
  tabType = t;
}

void TabUI::PressTab() {
  sound::Tap();
  binding_.Bind(button.get(), [this] { PressTab(); });
  if (ThreeDaysMissionDialog* dialog = manager.get()) dialog->PressTab(ID);
}

// --- rows --------------------------------------------------------------------------------

std::string TaskUI::ProgressText(int level, int targetLevel) {
  // Nothing is clamped: 3 of 4 gives "75.0%" and 5 of 4 gives "125.0%". A target of zero or less
  // gives "00.0%" instead of dividing by it.
  const double fraction = targetLevel > 0 ? static_cast<double>(level) / targetLevel : 0.0;
  return fmt::format("{:04.1f}%", fraction * 100.0);
}

void TaskUI::Setup(const SharedTask& data, ThreeDaysMissionDialog& m) {
  _data = data;
  _manager = &m;
  // With an empty task the row's widgets keep what they showed; only _data and _manager have
  // changed.
  if (!data) return;
  if (kx::ui::UIText* text = descText.get()) text->text = data->content;
  if (kx::ui::UIText* text = progressText.get())
    text->text = ProgressText(data->level, data->targetLevel);
  if (kx::ui::UIImage* image = destination.get()) image->sprite = data->img;
  // Both sides are cast to float because integer division would turn 3 of 4 into 0.
  if (kx::ui::UIImage* fill = progressFill.get())
    fill->SetFillAmount(data->targetLevel > 0 ? static_cast<float>(data->level) /
                                                    static_cast<float>(data->targetLevel)
                                              : 0.0f);
  if (kx::engine::GameObject* tick = goTick.get()) tick->SetActive(data->isCompleted);
  if (kx::engine::GameObject* button = goCompleteButton.get()) button->SetActive(false);
}

// --- the dialog --------------------------------------------------------------------------

int ThreeDaysMissionDialog::TodayIndex(double elapsed) {
  // Each bound belongs to the next day: 86,399 seconds gives 0, 86,400 gives 1 and 259,200 gives
  // -1.
  if (elapsed < 86'400.0) return 0;
  if (elapsed < 172'800.0) return 1;
  if (elapsed < 259'200.0) return 2;
  return -1;
}

void ThreeDaysMissionDialog::OnCreate() {
  // A tab's ID is its position in listTabs. It is compared with today's index and also passed on
  // as the day to load, so the list must be in day order.
  for (std::size_t i = 0; i < listTabs.size(); ++i)
    if (TabUI* tab = listTabs[i].get()) tab->SetID(static_cast<int>(i));
}

void ThreeDaysMissionDialog::BindButtons() {
  withdrawBinding_.Bind(buttonWithdraw.get(), [this] { PressWithdraw(); });
  closeBinding_.Bind(closeButton.get(), [this] { PressCancel(); });
}

void ThreeDaysMissionDialog::OnShown() {
  BindButtons();
  const PlayerData& player = KestrixManager::Instance().playerData;
  // The stored login time is converted first so that both ends are on the same clock. Days count
  // from the login, not from midnight: after a first login at 23:00, the second day starts at
  // 23:00 the next evening.
  const double elapsed = std::chrono::duration<double>(
                             kx::device::UtcNow() - kx::device::FromFileTime(player.timeFirstLogin))
                             .count();
  const int today = TodayIndex(elapsed);
  kx::log::Info(fmt::format("Today is = {}", today));
  for (std::size_t i = 0; i < listTabs.size(); ++i) {
    TabUI* tab = listTabs[i].get();
    if (!tab) continue;
    tab->manager = this;
    tab->SetID(static_cast<int>(i));
    // With today at 1, tab 0 becomes NORMAL, tab 1 SELECTED and tab 2 DEACTIVE.
    if (today < 0 || tab->ID > today)
      tab->SetStatus(TabEnum::DEACTIVE);
    else
      tab->SetStatus(tab->ID == today ? TabEnum::SELECTED : TabEnum::NORMAL);
  }
  loadTabData(_curreSelectTabIdx);
  refreshWithdraw();
  // Makes the next frame take a new digest and fill the rows once more, whatever the digest of the
  // last opening was.
  progressShown_ = false;
}

void ThreeDaysMissionDialog::OnFrame() {
  // Progress moves while the dialog is open (a booster starts, a spin lands): the rows follow
  // it, refreshed only when some mission moved.
  std::uint64_t progress = 17;
  // Each mission adds twice its level plus its completed flag, so a change in either moves the
  // digest. From 17, a single mission at level 3 gives 17 * 31 + 6 = 533, and 534 once complete.
  // Overflow is harmless, as unsigned arithmetic wraps.
  for (const SharedTask& task : KestrixManager::Instance().playerData.listTasks)
    if (task)
      progress = progress * 31u +
                 static_cast<std::uint64_t>(static_cast<std::uint32_t>(task->level)) * 2u +
                 (task->isCompleted ? 1u : 0u);
  // Runs before the early return because the button can depend on more than the levels and flags
  // the digest covers.
  refreshWithdraw();
  if (progressShown_ && progress == shownProgress_) return;
  progressShown_ = true;
  shownProgress_ = progress;
  if (rowsShown_) loadTabData(_curreSelectTabIdx);
}

void ThreeDaysMissionDialog::refreshWithdraw() {
  if (kx::ui::UIButton* button = buttonWithdraw.get()) {
    const PlayerData& player = KestrixManager::Instance().playerData;
    const MissionTracker* tracker = Tracker(engine());
    button->interactable = tracker ? tracker->CanWithdraw(player) : player.CheckIfAllTaskDone();
  }
}

void ThreeDaysMissionDialog::PressTab(int id) {
  for (const auto& entry : listTabs) {
    TabUI* tab = entry.get();
    // DEACTIVE tabs are passed over, so they keep their state and their day is not loaded even if
    // their ID is given.
    if (!tab || tab->tabType == TabEnum::DEACTIVE) continue;
    tab->SetStatus(TabEnum::NORMAL);
    if (tab->ID == id) {
      tab->SetStatus(TabEnum::SELECTED);
      loadTabData(id);
    }
  }
}

void ThreeDaysMissionDialog::loadTabData(int idx) {
  const std::vector<SharedTask> tasks = KestrixManager::Instance().playerData.GetListTaskDay(idx);
  // rowsShown_ tells the first load from a repeat, since _curreSelectTabIdx already starts at 0.
  if (idx == _curreSelectTabIdx && rowsShown_ && listTasks.size() == tasks.size()) {
    for (std::size_t i = 0; i < listTasks.size(); ++i)
      if (TaskUI* row = listTasks[i].get()) row->Setup(tasks[i], *this);
    return;
  }
  kx::engine::GameObject* pivot = pivotTasks.get();
  // Loops over a copy of the child list, because destroying a child may alter the original.
  if (pivot)
    for (kx::engine::GameObject* child : std::vector<kx::engine::GameObject*>(pivot->children()))
      engine().Destroy(*child);
  listTasks.clear();
  _curreSelectTabIdx = idx;
  rowsShown_ = true;
  // Without a pivot or template listTasks stays empty, so a later call for a day that has missions
  // tries to build again.
  if (!pivot || !taskTemplate) return;
  for (const SharedTask& task : tasks) {
    kx::engine::GameObject& row = taskTemplate(engine(), pivot);
    if (auto* ui = row.GetComponent<TaskUI>()) {
      ui->Setup(task, *this);
      listTasks.emplace_back(ui);
    }
  }
}

void ThreeDaysMissionDialog::PressCancel() {
  sound::Tap();
  Close();
}

void ThreeDaysMissionDialog::PressWithdraw() {
  sound::Tap();
  if (MissionTracker* tracker = Tracker(engine()))
    tracker->Withdraw(KestrixManager::Instance().playerData);
  refreshWithdraw();
}

// The mission itself is not altered here; cheatData is only checked for being empty. Any change
// must be made before the call, which then refills the rows and saves.
void ThreeDaysMissionDialog::Cheat(const SharedTask& cheatData) {
  if (!cheatData) return;
  loadTabData(_curreSelectTabIdx);
  KestrixManager::Instance().ledger().SaveNow();
}

}  // namespace Kestrix
