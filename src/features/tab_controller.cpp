/*
 * Switches the bottom bar between tabs. A press reaches the controller through the callback it
 * gave the button, and the controller then repaints the listed buttons and shows or hides the
 * listed pages from that one tab value. Jumps from other screens take the same path, so buttons
 * and pages stay in step.
 */
#include "features/tab_controller.h"

#include "features/badges.h"

namespace CustomUtils {

void TabButton::setSelected(bool s) {
  selected = s;
  const kx::render::Color colour = s ? selectedColor : normalColor;
  if (kx::ui::UIImage* i = icon.get()) i->color = colour;
  if (kx::ui::UIText* t = txtName.get()) t->color = colour;
  if (kx::engine::GameObject* mark = selectedMark.get()) mark->SetActive(s);
}

void TabButton::PressButton() {
  // Marking the tab before the callback makes a repeated press a no-op, even when no callback is
  // set.
  if (selected) return;
  selected = true;
  if (selectCallback) selectCallback(tabType);
}

void TabButton::bind() {
  binding_.Bind(button.get(), [this] { PressButton(); });
}

void TabController::OnStart() {
  for (const auto& entry : listTabButton) {
    if (TabButton* tab = entry.get()) {
      tab->SetUp([this](TabType t) { onTabButtonSelected(t); });
      tab->bind();
    }
  }
  onTabButtonSelected(TabType::HOME);
}

void TabController::onTabButtonSelected(TabType t) {
  currentTabType = t;
  for (const auto& entry : listTabButton)
    if (TabButton* tab = entry.get()) tab->setSelected(tab->tabType == t);
  for (const auto& page : listTabPage)
    if (TabPage* p = page.get()) p->gameObject().SetActive(p->tabType == t);
}

void TabController::ForceOpenShop(bool rubyZone) {
  onTabButtonSelected(TabType::SHOP);
  if (rubyZone)
    if (ShopScrollHelper* helper = shopScrollHelper.get()) helper->ForceRubyZone();
}

}  // namespace CustomUtils
