/*
 * Answers which packs the player owns, restores them, and ranks the packs by value. Ownership is
 * asked of the purchase service on each call and nothing is cached here, so an answer follows the
 * store's current state.
 */
#include <string>

#include "floor/kestrix_manager.h"
#include "store/ads_manager.h"
#include "store/iap.h"
#include "ui/noti_dialog.h"
#include "ui/ui_manager.h"

namespace Vantorgames::IAP {

namespace {

// What a pack is worth in rubies: its rubies, and its cash at the upgrades' exchange.
double RubyWorth(const ProductItemDefine& pack) {
  // Written out here, so a change to the upgrades' exchange must be made here too. Being a double,
  // it keeps fractions: 1,500 cash counts as 1.5 rubies.
  constexpr double kCashPerRuby = 1000.0;
  double rubies = 0.0;
  for (const IAPBenefitData& benefit : pack.listOfBenefits) {
    if (benefit.kind == KindOfBenefit::HardCurrency) rubies += benefit.amount;
    if (benefit.kind == KindOfBenefit::SoftCurrency) rubies += benefit.amount / kCashPerRuby;
  }
  return rubies;
}

}  // namespace

bool OwnsPack(const ProductItemDefine& product) {
  const kx::sdk::Product* sold = kx::sdk::Purchases().Catalogue().Find(product.productId);
  // A consumable pack answers false whatever the store says it owns, so it stays on sale. So does
  // a pack whose product is not in the catalogue.
  return sold && sold->nonConsumable && kx::sdk::Purchases().Owns(product.productId);
}

bool OwnsPack(ShopItemType item) {
  const ProductItemDefine* product = IAPManager::Instance().GetProduct(item);
  return product && OwnsPack(*product);
}

void RestorePurchases() {
  std::string restored;
  for (const kx::sdk::Receipt& receipt : kx::sdk::Purchases().Restore()) {
    const kx::sdk::Product* product = kx::sdk::Purchases().Catalogue().Find(receipt.productId);
    if (!product) continue;
    // Switches adverts off directly instead of going through GrantBenefit; the other restored
    // products are only named in the message.
    if (const ProductItemDefine* pack = IAPManager::Instance().GetProduct(ShopItemType::RemoveAds);
        pack && pack->productId == receipt.productId)
      VantorGamePackage::AdsManager::Instance().SetNoAds(true);
    restored += (restored.empty() ? "" : ", ") + product->title;
  }
  Kestrix::UIManager& ui = Kestrix::UIManager::Instance();
  if (auto* noti = ui.GetDialogComponent<Kestrix::NotificationDialog>(Kestrix::DialogType::Noti))
    noti->Setup("RESTORE", restored.empty() ? "Nothing to restore: this device owns no packs."
                                            : "Restored: " + restored + ".");
  ui.ShowDialog(true, Kestrix::DialogType::Noti);
}

std::optional<ShopItemType> BestValuePack(const std::vector<ProductItemDefine>& packs,
                                          const kx::sdk::ProductCatalogue& catalogue) {
  std::optional<ShopItemType> best;
  double bestWorth = 0.0;
  for (const ProductItemDefine& pack : packs) {
    if (pack.productIdEnum == ShopItemType::RemoveAds) continue;
    const kx::sdk::Product* sold = catalogue.Find(pack.productId);
    // The price is the divisor below, so a product with no positive price has to drop out first.
    if (!sold || sold->priceMicros <= 0) continue;
    if (sold->nonConsumable && kx::sdk::Purchases().Owns(pack.productId)) continue;
    // 100 rubies at 1,000,000 micros give 0.0001 and 600 at 5,000,000 give 0.00012, so the second
    // pack wins. Only the comparison matters, not the size of the number.
    const double worth = RubyWorth(pack) / static_cast<double>(sold->priceMicros);
    // Strictly greater: on a tie the earlier pack in the list stays, and a pack worth nothing in
    // rubies can never be chosen, since the bar starts at 0.
    if (worth > bestWorth) {
      bestWorth = worth;
      best = pack.productIdEnum;
    }
  }
  return best;
}

}  // namespace Vantorgames::IAP
