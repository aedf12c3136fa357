/*
 * Fills the shop's pack cards and runs the remove-ads and not-enough-cash dialogs. A card takes
 * its pack from IAPManager once, in Fill; after that refreshOwned alone brings the price text and
 * buy button up to date. A press goes through PressPurchase to IAPManager::Purchase, which calls
 * back first to grant the benefits and then to report the outcome. The not-enough-cash dialog
 * sells nothing: it passes the chosen answer on only after a rewarded advert.
 */
#include "store/shop_screens.h"

#include <cmath>

#include "data/configuration.h"
#include "device/sounds.h"
#include "store/ads_manager.h"

namespace Vantorgames::IAP {

namespace {

void SetText(const kx::engine::Ref<kx::ui::UIText>& text, std::string value) {
  if (kx::ui::UIText* t = text.get()) t->text = std::move(value);
}

}  // namespace

void IAPBenefit::SetUp(const IAPBenefitData& benefit) {
  data = benefit;
  loadUI();
}

void IAPBenefit::loadUI() {
  if (!data) return;
  const MappingBenefitWithSprite* mapping =
      BenefitMetadata::Instance().GetBenefitWithKind(data->kind);
  // A kind without metadata leaves the row's texts and icon as they were authored.
  if (!mapping) return;
  mappingData = *mapping;
  SetText(txtName, mapping->name);
  // Cash gets the money format, and no-ads a blank because its amount carries no meaning; the
  // other kinds show the plain number.
  switch (data->kind) {
    case KindOfBenefit::SoftCurrency:
      SetText(txtAmount, Kestrix::Configuration::formatMoney(static_cast<float>(data->amount)));
      break;
    case KindOfBenefit::NoAds: SetText(txtAmount, ""); break;
    default: SetText(txtAmount, std::to_string(data->amount)); break;
  }
  if (kx::ui::UIImage* icon = imgIcon.get()) icon->sprite = mapping->sprite;
}

void IAPItemObject::OnStart() {
  buyBinding_.Bind(buyButton.get(), [this] { PressPurchase(); });
  Fill();
}

void IAPItemObject::OnEnable() {
  // An enable that comes before Fill has nothing to refresh, and Fill calls refreshOwned itself.
  // This serves the later ones, when ownership may have changed while the card was hidden.
  if (filled_) refreshOwned();
}

bool IAPItemObject::IsOwned() const { return product && OwnsPack(*product); }

void IAPItemObject::refreshOwned() {
  if (!product) return;
  const bool owned = IsOwned();
  if (owned) {
    SetText(txtPrice, std::string(kOwnedText));
  } else if (const kx::sdk::Product* item =
                 kx::sdk::Purchases().Catalogue().Find(product->productId)) {
    SetText(txtPrice, item->price);
  }
  // Set in both directions, so the button also comes back when the pack is not owned. If the
  // catalogue lacks the product, the price text above stays as it was.
  if (kx::ui::UIButton* buy = buyButton.get()) buy->interactable = !owned;
}

void IAPItemObject::Fill() {
  if (filled_) return;
  // Set before the lookup, so a card whose pack is not found does not try again. The flag also
  // keeps a second call from adding the benefit rows twice.
  filled_ = true;
  const ProductItemDefine* found = IAPManager::Instance().GetProduct(iapPackType);
  if (!found) return;  // the card keeps its authored look
  product = *found;
  if (!product->listOfBenefits.empty())
    SetText(txtDirectAmount, std::to_string(product->listOfBenefits.front().amount));
  // The best value is worked out from what the packs hold, whatever tag a card was given.
  if (BestValuePack(IAPManager::Instance().listIAPItems, kx::sdk::Purchases().Catalogue()) ==
      iapPackType)
    tagName = std::string(kBestValueTag);
  // A card that is not the best value keeps its authored tag; with an empty one the whole tag
  // group is hidden.
  if (kx::engine::GameObject* tag = groupTag.get()) tag->SetActive(!tagName.empty());
  SetText(txtTagName, tagName);
  refreshOwned();
  // The remove-ads card gets no benefit rows, and neither does a card without a row template.
  if (iapPackType == ShopItemType::RemoveAds || !benefitTemplate) return;
  kx::engine::GameObject* parent = pivot.get();
  for (const IAPBenefitData& benefit : product->listOfBenefits) {
    kx::engine::GameObject& row = engine().Instantiate(benefitTemplate, parent, {});
    if (auto* view = row.GetComponent<IAPBenefit>()) view->SetUp(benefit);
  }
}

void IAPItemObject::PressPurchase() {
  // Ownership is checked here as well as on the button, because ShopDialog calls this method
  // without going through the card's button.
  if (!product || IsOwned()) return;
  kx::engine::Ref<IAPItemObject> self(this);
  IAPManager::Instance().Purchase(
      *product,
      [self] {
        if (IAPItemObject* card = self.get()) card->processBenefits();
      },
      [self](bool granted) {
        // The card may be gone by the time the store answers, so it is looked up again through the
        // handle. The refresh runs for refused purchases too, and before the listener hears the
        // result.
        IAPItemObject* card = self.get();
        if (!card) return;
        card->refreshOwned();
        if (card->onPurchased) card->onPurchased(granted);
      });
}

// Has no guard against repeats: a second call grants everything again. The check on the
// transaction id sits in IAPManager::Purchase, so this must run only as its grant callback.
void IAPItemObject::processBenefits() {
  if (!product) return;
  for (const IAPBenefitData& benefit : product->listOfBenefits) GrantBenefit(benefit);
}

}  // namespace Vantorgames::IAP

namespace Kestrix {

namespace {

// Replaces only the first "{0}", three characters long: "Need {0}" with "750" gives "Need 750". A
// format without the marker comes back unchanged.
std::string FillFormat(const std::string& format, const std::string& value) {
  std::string out = format;
  if (const std::size_t at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, value);
  return out;
}

}  // namespace

// --- the remove-ads dialog --------------------------------------------------------------

void ShopDialog::OnShown() {
  // The dialog can be opened again after a purchase or a restore, so the card and the grant button
  // are both brought up to date on each showing.
  if (Vantorgames::IAP::IAPItemObject* card = removeAdsCard.get()) card->refreshOwned();
  if (kx::ui::UIButton* grant = grantButton.get())
    grant->interactable = !Vantorgames::IAP::OwnsPack(Vantorgames::IAP::ShopItemType::RemoveAds);
}

void ShopDialog::PressShop() {
  sound::Tap();
  Vantorgames::IAP::IAPItemObject* card = removeAdsCard.get();
  if (!card || card->IsOwned()) return;
  kx::engine::Ref<ShopDialog> self(this);
  // Set before the purchase starts, so that the listener is in place whenever the answer comes.
  // Each press replaces the previous listener.
  card->onPurchased = [self](bool granted) {
    if (!granted) return;
    sound::Play(&AudioSettings::earnBooster);
    if (ShopDialog* dialog = self.get())
      if (kx::ui::UIButton* grant = dialog->grantButton.get()) grant->interactable = false;
  };
  card->PressPurchase();
}

void ShopDialog::PressCancel() {
  sound::Tap();
  Close();
}

void ShopDialog::BindButtons() {
  grantBinding_.Bind(grantButton.get(), [this] { PressShop(); });
  cancelBinding_.Bind(cancelButton.get(), [this] { PressCancel(); });
}

// --- the not-enough-cash dialog ---------------------------------------------------------

void NotEnoughCashDialog::Setup(std::int32_t b, std::int32_t c, std::int32_t reward,
                                std::function<void(const std::string&)> answer) {
  balance = b;
  cost = c;
  rewardCash = reward;
  callback = std::move(answer);
  loadUI();
}

void NotEnoughCashDialog::loadUI() {
  // A price of 0 (never authored) counts as fully in hand rather than dividing by zero.
  const float share = cost > 0 ? static_cast<float>(balance) / static_cast<float>(cost) : 1.0f;
  // Truncated, not rounded: 999 of 1,000 shows 99%, not 100%.
  if (kx::ui::UIText* t = txtPercent.get())
    t->text = std::to_string(static_cast<int>(std::trunc(share * 100.0f))) + "%";
  if (kx::ui::UIText* t = txtRemainingCash.get())
    t->text = FillFormat(formatRemaining, Configuration::formatCoin(cost - balance));
  if (kx::ui::UIText* t = txtRewardCash.get())
    t->text = FillFormat(formatReward, Configuration::formatCoin(rewardCash));
  // Takes the untruncated share, so the bar can stand slightly ahead of the printed percentage.
  if (kx::ui::UIImage* fill = fillPercent.get()) fill->SetFillAmount(share);
}

void NotEnoughCashDialog::askAdvert(const char* choice) {
  kx::engine::Ref<NotEnoughCashDialog> self(this);
  // Copied into a string the callback owns, because the advert may finish long after this call has
  // returned.
  const std::string answer = choice;
  VantorGamePackage::AdsManager::Instance().ShowRewardVideo(
      [self, answer](bool rewarded) {
        NotEnoughCashDialog* dialog = self.get();
        // An advert that earns no reward, or a dialog that is gone by then, leaves the callback
        // uncalled.
        if (rewarded && dialog && dialog->callback) dialog->callback(answer);
      },
      VantorGamePackage::AdsPlacement::NONE);
}

void NotEnoughCashDialog::PressUpgradeNow() {
  sound::Tap();
  // This text and "cash" below are what the callback tells the two choices apart by, so they must
  // match what the code that passed it to Setup compares against.
  askAdvert("upgrade_now");
}

void NotEnoughCashDialog::PressClaimCash() {
  sound::Tap();
  askAdvert("cash");
}

void NotEnoughCashDialog::PressCancel() {
  sound::Tap();
  Close();
}

void NotEnoughCashDialog::BindButtons() {
  upgradeNowBinding_.Bind(upgradeNowButton.get(), [this] { PressUpgradeNow(); });
  claimCashBinding_.Bind(claimCashButton.get(), [this] { PressClaimCash(); });
  cancelBinding_.Bind(cancelButton.get(), [this] { PressCancel(); });
}

}  // namespace Kestrix
