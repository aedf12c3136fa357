// The shop's screens: the pack cards with their benefit rows (on the shop page, the starter
// pack offer and the remove-ads dialog), the remove-ads dialog and the not-enough-cash dialog.
//
// A pack card (IAPItemObject) fills itself once, when it starts: the pack's definition from
// IAPManager, the headline amount, the ribbon, one benefit row per benefit (none on the
// remove-ads card) and the store's price. Its buy button starts the purchase through the
// store's sheet (iap.h); only a confirmed, new receipt reaches processBenefits, the one place
// that grants a pack. Pressing a card plays no sound.
//
// NotEnoughCashDialog (DialogType::NotEnoughCash): how much of an upgrade's price the player
// has, what is missing and what an advert would give; its two advert buttons answer
// "upgrade_now" or "cash" to the opener's callback once a rewarded advert is watched (with no
// advert loaded nothing happens and the dialog stays). The opener decides what follows.
//
// ShopDialog (DialogType::Shop, opened by the HUD's shop button): the remove-ads offer. Its
// grant button buys the remove-ads pack through its card; the earn-booster sound follows the
// grant.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/button_binding.h"
#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "store/iap.h"
#include "ui/dialog.h"

namespace Vantorgames::IAP {

class IAPBenefit : public kx::engine::Component {
 public:
  kx::engine::Ref<kx::ui::UIText> txtName;
  kx::engine::Ref<kx::ui::UIImage> imgIcon;
  kx::engine::Ref<kx::ui::UIText> txtAmount;
  std::optional<IAPBenefitData> data;
  std::optional<MappingBenefitWithSprite> mappingData;

  void SetUp(const IAPBenefitData& benefit);
  void loadUI();

 protected:
  void OnStart() override { loadUI(); }
};

class IAPItemObject : public kx::engine::Component {
 public:
  static constexpr std::string_view kBestValueTag = "BEST VALUE";
  static constexpr std::string_view kOwnedText = "OWNED";

  ShopItemType iapPackType = ShopItemType::StarterPack;
  kx::engine::Prefab benefitTemplate;             // carries an IAPBenefit
  kx::engine::Ref<kx::engine::GameObject> pivot;  // parent of the benefit rows
  std::optional<ProductItemDefine> product;       // found when the card starts
  kx::engine::Ref<kx::ui::UIText> txtDirectAmount;
  kx::engine::Ref<kx::engine::GameObject> groupTag;
  kx::engine::Ref<kx::ui::UIText> txtTagName;
  std::string tagName;
  kx::engine::Ref<kx::ui::UIText> txtPrice;     // the store's price
  kx::engine::Ref<kx::ui::UIButton> buyButton;  // bound to PressPurchase
  // Told after each purchase whether it granted (the remove-ads dialog plays its sound).
  std::function<void(bool granted)> onPurchased;

  // Starts buying the pack; nothing is granted until the store confirms.
  void PressPurchase();
  // Grants every benefit of the pack, in order.
  void processBenefits();
  // Fills the card from its pack (once; OnStart calls it).
  void Fill();
  // Whether the card's pack is a one-time pack the player owns.
  bool IsOwned() const;
  // Shows an owned one-time pack as owned (its price reads OWNED, its buy button rests), or
  // the store's price.
  void refreshOwned();

 protected:
  void OnStart() override;
  void OnEnable() override;

 private:
  bool filled_ = false;
  Kestrix::ButtonBinding buyBinding_;
};

}  // namespace Vantorgames::IAP

namespace Kestrix {

class ShopDialog : public Dialog {
 public:
  ShopDialog() : Dialog(DialogType::Shop) {}

  kx::engine::Ref<Vantorgames::IAP::IAPItemObject> removeAdsCard;
  kx::engine::Ref<kx::ui::UIButton> grantButton;   // bound to PressShop
  kx::engine::Ref<kx::ui::UIButton> cancelButton;  // bound to PressCancel

  void PressShop();
  void PressCancel();
  void BindButtons() override;

 protected:
  // An owned remove-ads shows as owned and sells nothing.
  void OnShown() override;

 private:
  ButtonBinding grantBinding_, cancelBinding_;
};

class NotEnoughCashDialog : public Dialog {
 public:
  NotEnoughCashDialog() : Dialog(DialogType::NotEnoughCash) {}

  kx::engine::Ref<kx::ui::UIText> txtPercent;
  kx::engine::Ref<kx::ui::UIText> txtRemainingCash;
  kx::engine::Ref<kx::ui::UIText> txtRewardCash;
  kx::engine::Ref<kx::ui::UIImage> fillPercent;
  std::function<void(const std::string&)> callback;
  std::int32_t balance = 0;     // cash, whole units
  std::int32_t cost = 0;        // cash, whole units
  std::int32_t rewardCash = 0;  // cash an advert gives
  std::string formatRemaining = "You need {0}";
  std::string formatReward = "Get {0}";
  kx::engine::Ref<kx::ui::UIButton> upgradeNowButton;  // bound to PressUpgradeNow
  kx::engine::Ref<kx::ui::UIButton> claimCashButton;   // bound to PressClaimCash
  kx::engine::Ref<kx::ui::UIButton> cancelButton;      // bound to PressCancel

  void Setup(std::int32_t b, std::int32_t c, std::int32_t reward,
             std::function<void(const std::string&)> answer);
  void loadUI();
  void PressUpgradeNow();
  void PressClaimCash();
  void PressCancel();
  void BindButtons() override;

 protected:
  void OnStart() override {
    Dialog::OnStart();
    loadUI();
  }

 private:
  void askAdvert(const char* choice);
  ButtonBinding upgradeNowBinding_, claimCashBinding_, cancelBinding_;
};

}  // namespace Kestrix
