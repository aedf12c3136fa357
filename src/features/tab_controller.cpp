#include "features/tab_controller.h"

namespace CustomUtils {

void TabController::onTabButtonSelected(TabType t) {
  currentTabType = t;
  for (const auto& page : listTabPage)
    if (TabPage* p = page.get()) p->gameObject().SetActive(p->tabType == t);
}

}  // namespace CustomUtils
