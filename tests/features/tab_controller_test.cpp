/*
 * Builds four tab pages, two of them sharing the UPGRADE tab, and checks which page objects are
 * active after the first engine step and after ForceOpenUpgrade.
 */
#include "features/tab_controller.h"

#include <gtest/gtest.h>

namespace CustomUtils {
namespace {

TEST(TabController, SelectsHomeAtStartAndShowsOnlyThePagesOfTheSelectedTab) {
  kx::engine::Engine engine;
  auto& tabs = engine.CreateObject("Tabs").AddComponent<TabController>();
  std::vector<kx::engine::GameObject*> pages;
  for (TabType type : {TabType::SHOP, TabType::HOME, TabType::UPGRADE, TabType::UPGRADE}) {
    auto& page = engine.CreateObject("Page").AddComponent<TabPage>();
    page.tabType = type;
    tabs.listTabPage.emplace_back(page);
    pages.push_back(&page.gameObject());
  }
  tabs.currentTabType = TabType::SHOP;  // as authored; the start overrides it
  // The controller starts within this step, so its pages are not checked before it.
  engine.Step(1.0f / 60.0f);
  EXPECT_EQ(tabs.currentTabType, TabType::HOME);
  EXPECT_FALSE(pages[0]->activeSelf());
  EXPECT_TRUE(pages[1]->activeSelf());
  EXPECT_FALSE(pages[2]->activeSelf());

  tabs.ForceOpenUpgrade();
  EXPECT_EQ(tabs.currentTabType, TabType::UPGRADE);
  EXPECT_FALSE(pages[1]->activeSelf());
  EXPECT_TRUE(pages[2]->activeSelf());
  EXPECT_TRUE(pages[3]->activeSelf()) << "pages sharing a tab follow it together";

  // Hides a page directly while currentTabType stays UPGRADE. A controller that returned early for
  // an unchanged tab would leave this page hidden.
  pages[2]->SetActive(false);
  tabs.ForceOpenUpgrade();
  EXPECT_TRUE(pages[2]->activeSelf()) << "selecting the current tab applies it again";
}

}  // namespace
}  // namespace CustomUtils
