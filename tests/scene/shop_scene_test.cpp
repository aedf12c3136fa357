// The shop as the scene authors it: every pack names a product the shipped store sells, the
// dialogs of spending are registered (the reward dialog's plain claim really shows the
// starter-pack offer), and the tab bar starts at home with its five tabs.
#include <gtest/gtest.h>

#include "features/tab_controller.h"
#include "platform/sdk/purchases.h"
#include "scene_fixture.h"
#include "store/iap.h"
#include "store/shop_screens.h"
#include "store/starter_pack_offer.h"
#include "ui/reward_dialog.h"
#include "ui/ui_manager.h"

namespace kx::scene {
namespace {

using testing_scene::SceneTest;

class ShopScene : public SceneTest {};

TEST_F(ShopScene, EveryPackIsAProductOfTheShippedStoreAndEveryShopCardFindsItsPack) {
  StartGame();
  auto& iap = Vantorgames::IAP::IAPManager::Instance();
  ASSERT_EQ(iap.listIAPItems.size(), 6u);
  for (const auto& pack : iap.listIAPItems)
    EXPECT_NE(sdk::Purchases().Catalogue().Find(pack.productId), nullptr) << pack.productId;
  for (int type = 0; type <= 5; ++type)
    EXPECT_NE(iap.GetProduct(static_cast<Vantorgames::IAP::ShopItemType>(type)), nullptr) << type;

  // Of the shipped packs the chest gives most for its price: its card, and only its, is the
  // best value; the starter pack says it is sold once.
  CustomUtils::TabController::Instance().onTabButtonSelected(CustomUtils::TabType::SHOP);
  Run(2 * kFrame);
  int best = 0;
  for (auto* card : engine.FindObjectsOfType<Vantorgames::IAP::IAPItemObject>()) {
    if (card->tagName != "BEST VALUE") continue;
    ++best;
    EXPECT_EQ(card->iapPackType, Vantorgames::IAP::ShopItemType::RubyPack_greatvalue);
  }
  EXPECT_EQ(best, 1);
}

TEST_F(ShopScene, TheTabBarStartsAtHomeAndThePlainClaimsOfferReallyShows) {
  StartGame();
  auto& tabs = CustomUtils::TabController::Instance();
  EXPECT_EQ(tabs.currentTabType, CustomUtils::TabType::HOME);
  EXPECT_EQ(tabs.listTabButton.size(), 5u);
  EXPECT_EQ(tabs.listTabPage.size(), 5u);

  Kestrix::UIManager& ui = Kestrix::UIManager::Instance();
  auto* offer =
      ui.GetDialogComponent<Kestrix::StarterPackDialog>(Kestrix::DialogType::StarterPackOffer);
  ASSERT_NE(offer, nullptr) << "registered in the scene";
  auto* reward = ui.GetDialogComponent<Kestrix::RewardDialog>(Kestrix::DialogType::Reward);
  ASSERT_NE(reward, nullptr);
  reward->Setup(Kestrix::RewardDialogType::CASH);
  reward->SetCash(10);
  reward->claimButton->SetActive(true);
  ui.ShowDialog(true, Kestrix::DialogType::Reward);
  reward->PressClaimButton();
  Run(1.5);
  EXPECT_TRUE(offer->IsShown()) << "after the interstitial (none shown here), the offer";
}

}  // namespace
}  // namespace kx::scene
