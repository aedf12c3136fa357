// TabController: the bottom bar's tabs (shop, city, home, upgrade, ranking) and their pages.
//
// A page is a scene object shown while its tab is selected; several pages may share a tab.
// Other screens jump to a tab through the Force... calls (the floor's slots and the HUD's
// wallet button open the upgrade tab). The home tab is selected when the controller starts,
// whatever the scene authored.
//
// This class holds the selection and the pages; the tab buttons' look (colours, icons) joins
// it with the tab bar itself.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/singleton_behavior.h"
#include "platform/engine/engine.h"

namespace CustomUtils {

enum class TabType : std::int32_t { SHOP = 0, YOUR_CITY = 1, HOME = 2, UPGRADE = 3, RANKING = 4 };

// Marks the root object of one tab's page.
class TabPage : public kx::engine::Component {
 public:
  TabType tabType = TabType::HOME;
};

class TabController : public SingletonBehavior<TabController> {
 public:
  static constexpr std::string_view kTypeName = "CustomUtils.TabController";

  std::vector<kx::engine::Ref<TabPage>> listTabPage;  // authored
  TabType currentTabType = TabType::HOME;

  // Selects `t`: every page of that tab is shown, every other page hidden. Applied again even
  // when `t` is already the current tab.
  void onTabButtonSelected(TabType t);
  void ForceOpenHOME() { onTabButtonSelected(TabType::HOME); }
  void ForceOpenUpgrade() { onTabButtonSelected(TabType::UPGRADE); }

 protected:
  void OnStart() override { onTabButtonSelected(TabType::HOME); }
};

}  // namespace CustomUtils
