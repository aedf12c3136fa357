// The shop's packs as data: what each pack grants (its benefits), the catalogue of packs, the
// names and icons of the benefit kinds, and the purchase of a pack through the store.
//
// A pack (ProductItemDefine) lists its benefits; the first one is the headline amount its card
// shows. Granting walks the list in order (IAPItemObject::processBenefits, shop_screens.h, is
// the one place that grants): cash adds cash (and lifetime cash), rubies add rubies, no-ads
// switches adverts off for good; the booster and rare-item kinds are shown but grant nothing.
//
// Buying (IAPManager::Purchase): the pack's store product goes to the purchase service
// (platform/sdk/purchases.h), which shows its sheet. Only a confirmed purchase with a receipt
// grants, and each receipt's transaction id grants once: the ids granted are kept in the
// settings store ("IAP_GRANTED"), so a receipt the store sends again (after an interruption)
// grants nothing more. Right after a grant the record is saved, then the id is kept. A
// cancelled or failed purchase grants nothing, and the player is told so in the notification
// dialog.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/singleton_behavior.h"
#include "platform/sdk/purchases.h"

namespace Vantorgames::IAP {

enum class ShopItemType : std::int32_t {
  RemoveAds = 0,
  StarterPack = 1,
  CityBox = 2,
  RubyPack_small = 3,
  RubyPack_popular = 4,
  RubyPack_greatvalue = 5,
};

enum class KindOfBenefit : std::int32_t {
  NoAds = 0,
  SoftCurrency = 1,  // cash
  HardCurrency = 2,  // rubies
  Booster_1 = 3,
  Booster_2 = 4,
  RareItem_1 = 5,
  RareItem_2 = 6,
  RareItem_3 = 7,
};

struct IAPBenefitData {
  KindOfBenefit kind = KindOfBenefit::SoftCurrency;
  std::int32_t amount = 0;  // cash, rubies or items; ignored for NoAds
};

// One pack, authored.
struct ProductItemDefine {
  ShopItemType productIdEnum = ShopItemType::StarterPack;
  std::string productId;  // the store's product id (assets/products.json)
  std::vector<IAPBenefitData> listOfBenefits;
};

// --- what the player owns (iap_owned.cpp) ----------------------------------------------------
// A one-time pack (the store's non-consumable: remove ads, the starter pack) once bought is
// owned for good: its cards say so and it is not offered or sold again.
bool OwnsPack(const ProductItemDefine& product);
bool OwnsPack(ShopItemType item);
// Gives back what the store says this install owns (restore purchases): no adverts again
// after remove-ads; the player is told what came back. Grants no rubies or cash a second time.
void RestorePurchases();

// The pack that gives the most for its price, from its authored contents: rubies, with cash
// counted at the upgrades' exchange (KestrixManager::convertCashToRuby, 1,000 cash a ruby),
// per unit of the store's price. Packs without a price, remove ads and owned one-time packs
// are left out; nothing when no pack qualifies.
std::optional<ShopItemType> BestValuePack(const std::vector<ProductItemDefine>& packs,
                                          const kx::sdk::ProductCatalogue& catalogue);

// Grants one benefit to the player (the kinds' table above).
void GrantBenefit(const IAPBenefitData& benefit);

class IAPManager : public CustomUtils::SingletonBehavior<IAPManager> {
 public:
  static constexpr std::string_view kTypeName = "Vantorgames.IAP.IAPManager";
  static constexpr std::string_view kGrantedKey = "IAP_GRANTED";
  static constexpr std::size_t kGrantedKept = 256;  // transaction ids remembered

  std::vector<ProductItemDefine> listIAPItems;  // authored

  // The first pack of `item`, or nullptr.
  const ProductItemDefine* GetProduct(ShopItemType item) const;

  // Buys `product` through the store. `grant` runs only for a confirmed receipt whose
  // transaction has not been granted before; `done` (may be empty) learns whether it did.
  void Purchase(const ProductItemDefine& product, std::function<void()> grant,
                std::function<void(bool granted)> done = {});
  // Whether a transaction id has already been granted.
  static bool WasGranted(std::string_view transactionId);

 private:
  static void rememberGranted(const std::string& transactionId);
};

struct MappingBenefitWithSprite {
  KindOfBenefit kindBenefit = KindOfBenefit::SoftCurrency;
  std::string name;    // shown as the benefit's name
  std::string sprite;  // the benefit's icon picture
};

class BenefitMetadata : public CustomUtils::SingletonBehavior<BenefitMetadata> {
 public:
  static constexpr std::string_view kTypeName = "Vantorgames.IAP.BenefitMetadata";

  std::vector<MappingBenefitWithSprite> listMappingData;  // authored

  const MappingBenefitWithSprite* GetBenefitWithKind(KindOfBenefit kind) const;

 protected:
  void OnStart() override;
};

}  // namespace Vantorgames::IAP
