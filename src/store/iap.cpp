#include "store/iap.h"

#include <sstream>

#include "data/load_save_data.h"
#include "floor/kestrix_manager.h"
#include "floor/save_policy.h"
#include "platform/log/log.h"
#include "platform/storage/settings_store.h"
#include "store/ads_manager.h"
#include "ui/noti_dialog.h"
#include "ui/ui_manager.h"

namespace Vantorgames::IAP {

namespace {

std::vector<std::string> GrantedIds() {
  std::vector<std::string> ids;
  std::istringstream lines(kx::storage::Settings().GetString(IAPManager::kGrantedKey, ""));
  for (std::string id; std::getline(lines, id);)
    if (!id.empty()) ids.push_back(std::move(id));
  return ids;
}

void Tell(const std::string& message) {
  Kestrix::UIManager& ui = Kestrix::UIManager::Instance();
  if (auto* noti = ui.GetDialogComponent<Kestrix::NotificationDialog>(Kestrix::DialogType::Noti))
    noti->Setup("SHOP", message);
  ui.ShowDialog(true, Kestrix::DialogType::Noti);
}

}  // namespace

void GrantBenefit(const IAPBenefitData& benefit) {
  Kestrix::PlayerData& player = Kestrix::KestrixManager::Instance().playerData;
  switch (benefit.kind) {
    case KindOfBenefit::NoAds: VantorGamePackage::AdsManager::Instance().SetNoAds(true); break;
    case KindOfBenefit::SoftCurrency: player.AddMoney(static_cast<float>(benefit.amount)); break;
    case KindOfBenefit::HardCurrency: player.AddRuby(benefit.amount); break;
    default: break;  // shown on the cards; the game has nothing to grant for them
  }
}

const ProductItemDefine* IAPManager::GetProduct(ShopItemType item) const {
  for (const ProductItemDefine& product : listIAPItems)
    if (product.productIdEnum == item) return &product;
  return nullptr;
}

bool IAPManager::WasGranted(std::string_view transactionId) {
  for (const std::string& id : GrantedIds())
    if (id == transactionId) return true;
  return false;
}

void IAPManager::rememberGranted(const std::string& transactionId) {
  std::vector<std::string> ids = GrantedIds();
  ids.push_back(transactionId);
  if (ids.size() > kGrantedKept)
    ids.erase(ids.begin(), ids.end() - static_cast<std::ptrdiff_t>(kGrantedKept));
  std::string text;
  for (const std::string& id : ids) text += id + "\n";
  // Written with the record's next save, in the same step as the pack it marks.
  kx::storage::Settings().SetString(kGrantedKey, text);
}

void IAPManager::Purchase(const ProductItemDefine& product, std::function<void()> grant,
                          std::function<void(bool)> done) {
  const std::string productId = product.productId;
  kx::sdk::Purchases().Buy(productId, [productId, grant = std::move(grant), done = std::move(done)](
                                          const kx::sdk::PurchaseResult& result) {
    bool granted = false;
    switch (result.status) {
      case kx::sdk::PurchaseStatus::Purchased:
        if (result.receipt.productId != productId) {
          kx::log::Error("Receipt for " + result.receipt.productId + " answered a purchase of " +
                         productId + "; nothing granted");
        } else if (WasGranted(result.receipt.transactionId)) {
          kx::log::Info("Purchase " + result.receipt.transactionId + " was already granted");
        } else {
          if (grant) grant();
          // The pack and the mark that it was granted reach the disk in one step (the
          // settings travel with the record's save): a crash keeps both or neither, so the
          // receipt the store sends again grants once. (A purchase is rare: waiting for the
          // save worker here costs a frame a few milliseconds once.)
          rememberGranted(result.receipt.transactionId);
          Kestrix::save_policy::SaveRecordNow();
          Kestrix::LoadSaveData::WaitForSaves();
          kx::log::Info("Purchase " + result.receipt.transactionId + " of " + productId +
                        " granted");
          granted = true;
        }
        break;
      case kx::sdk::PurchaseStatus::Cancelled:
        Tell("Purchase cancelled. Nothing was charged.");
        break;
      case kx::sdk::PurchaseStatus::Failed:
        kx::log::Info("Purchase of " + productId + " failed: " + result.message);
        Tell("The purchase did not go through (" + result.message + "). Nothing was charged.");
        break;
    }
    if (done) done(granted);
  });
}

const MappingBenefitWithSprite* BenefitMetadata::GetBenefitWithKind(KindOfBenefit kind) const {
  for (const MappingBenefitWithSprite& mapping : listMappingData)
    if (mapping.kindBenefit == kind) return &mapping;
  return nullptr;
}

void BenefitMetadata::OnStart() {
  if (!gameObject().parent()) engine().KeepAcrossScenes(gameObject());
}

}  // namespace Vantorgames::IAP
