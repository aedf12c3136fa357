#include "store/iap.h"

#include <sstream>

#include "floor/kestrix_manager.h"
#include "platform/log/log.h"
#include "platform/storage/settings_store.h"
#include "store/ads_manager.h"
#include "ui/noti_dialog.h"
#include "ui/ui_manager.h"

namespace Vantorgames::IAP {

namespace {

// The ids come oldest first, because rememberGranted appends. A missing key reads as empty text
// and gives an empty list.
std::vector<std::string> GrantedIds() {
  std::vector<std::string> ids;
  std::istringstream lines(kx::storage::Settings().GetString(IAPManager::kGrantedKey, ""));
  // getline clears `id` before it reads, so the string can be reused after it was moved from.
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
  Kestrix::RecordLedger& ledger = Kestrix::KestrixManager::Instance().ledger();
  switch (benefit.kind) {
    case KindOfBenefit::NoAds: VantorGamePackage::AdsManager::Instance().SetNoAds(true); break;
    case KindOfBenefit::SoftCurrency:
      ledger.GrantPrize({benefit.amount, Kestrix::RewardType::MONEY});
      break;
    case KindOfBenefit::HardCurrency:
      ledger.GrantPrize({benefit.amount, Kestrix::RewardType::RUBY});
      break;
    default: break;  // shown on the cards; the game has nothing to grant for them
  }
}

// The pointer leads into listIAPItems and is good only until that list changes; a card copies the
// pack it finds.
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
          {
            // The pack's benefits and the mark that its transaction was granted are one step
            // of the record: one save holds them all, and the settings travel with the record
            // in that save (one journal entry), so a crash keeps both or neither and the
            // receipt the store sends again grants once. Neither write waits on the frame.
            Kestrix::RecordLedger& ledger = Kestrix::KestrixManager::Instance().ledger();
            const Kestrix::RecordLedger::Step step = ledger.OneStep();
            if (grant) grant();
            rememberGranted(result.receipt.transactionId);
            ledger.SaveNow();  // a pack of nothing the record holds still saves, as it always did
          }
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
  // Only an object without a parent is kept here; a child is left to whatever its parent does.
  if (!gameObject().parent()) engine().KeepAcrossScenes(gameObject());
}

}  // namespace Vantorgames::IAP
