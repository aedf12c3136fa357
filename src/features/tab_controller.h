// TabController: the bottom bar's tabs (shop, city, home, upgrade, ranking) and their pages.
//
// A page is a scene object shown while its tab is selected; several pages may share a tab.
// Other screens jump to a tab through the Force... calls (the floor's slots and the HUD's
// wallet button open the upgrade tab, the ruby counter the shop at its ruby section). When the
// controller starts it hands every tab button its selection callback and selects the home tab,
// whatever the scene authored.
//
// TabButton: one tab of the bar. Selected, its icon and name take `selectedColor` (else
// `normalColor`) and its `selectedMark` shows; pressing the tab already selected does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/button_binding.h"
#include "core/singleton_behavior.h"
#include "platform/engine/engine.h"
#include "platform/render/color.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/upgrade_tab.h"

namespace CustomUtils {

enum class TabType : std::int32_t { SHOP = 0, YOUR_CITY = 1, HOME = 2, UPGRADE = 3, RANKING = 4 };

// Marks the root object of one tab's page.
class TabPage : public kx::engine::Component {
 public:
  TabType tabType = TabType::HOME;
};

class TabButton : public kx::engine::Component {
 public:
  TabType tabType = TabType::HOME;
  kx::engine::Ref<kx::ui::UIImage> selectedImage;  // authored; the code leaves it alone
  kx::render::Color normalColor = kx::render::Color::White();
  kx::render::Color selectedColor = kx::render::Color::White();
  kx::engine::Ref<kx::ui::UIImage> icon;
  kx::engine::Ref<kx::ui::UIText> txtName;
  kx::engine::Ref<kx::engine::GameObject> selectedMark;  // shown while selected (may be empty)
  kx::engine::Ref<kx::ui::UIButton> button;              // bound to PressButton
  bool selected = false;
  std::function<void(TabType)> selectCallback;

  void SetUp(std::function<void(TabType)> callback) { selectCallback = std::move(callback); }
  void setSelected(bool s);
  void PressButton();

 protected:
  void OnStart() override { bind(); }

 private:
  friend class TabController;
  void bind();
  Kestrix::ButtonBinding binding_;
};

class ShopScrollHelper;

class TabController : public SingletonBehavior<TabController>, public Kestrix::UpgradeTabOpener {
 public:
  static constexpr std::string_view kTypeName = "CustomUtils.TabController";

  std::vector<kx::engine::Ref<TabButton>> listTabButton;  // authored
  std::vector<kx::engine::Ref<TabPage>> listTabPage;      // authored
  TabType currentTabType = TabType::HOME;
  kx::engine::Ref<ShopScrollHelper> shopScrollHelper;  // authored

  // Selects `t`: every button shows whether it is `t`, every page of that tab is shown and
  // every other page hidden. Applied again even when `t` is already the current tab.
  void onTabButtonSelected(TabType t);
  void ForceOpenHOME() { onTabButtonSelected(TabType::HOME); }
  void ForceOpenUpgrade() override { onTabButtonSelected(TabType::UPGRADE); }
  // The shop tab; with `rubyZone` its page also scrolls to the ruby packs.
  void ForceOpenShop(bool rubyZone);

 protected:
  void OnStart() override;
};

}  // namespace CustomUtils
