/*
 * Plays the part of a store: it holds a catalogue, takes one purchase at a time and answers each
 * through the caller's callback. Buy either answers at once or leaves a purchase pending, which
 * Confirm or Cancel then settles. A confirmed purchase yields a receipt, and one for a
 * non-consumable product is also written to the owned file, which SetOwnedFile reads back. The
 * game reaches the store through Purchases(), which a guard can point at another one for a while.
 */
#include "platform/sdk/purchases.h"

#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <utility>

#include "platform/context/game_context.h"
#include "platform/log/log.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"

namespace kx::sdk {

// The answer points into the product list, so it holds only while that list is unchanged.
const Product* ProductCatalogue::Find(std::string_view id) const {
  for (const Product& product : products)
    if (product.id == id) return &product;
  return nullptr;
}

std::optional<ProductCatalogue> ParseProductCatalogue(std::string_view text, std::string* error) {
  std::optional<ProductCatalogue> parsed = json::ParseRecord<ProductCatalogue>(text);
  if (!parsed) {
    if (error) *error = "not a product catalogue (an object with a list of products)";
    return std::nullopt;
  }
  ProductCatalogue kept;
  kept.version = parsed->version;
  std::set<std::string> seen;
  // A bad entry costs only itself: the ids "a", "" and "a" leave one product, the first "a", with
  // an error line for each of the others.
  for (Product& product : parsed->products) {
    if (product.id.empty()) {
      log::Error("products: an entry without an id is left out");
      continue;
    }
    if (!seen.insert(product.id).second) {
      log::Error("products: " + product.id + " is listed twice; the first entry is kept");
      continue;
    }
    kept.products.push_back(std::move(product));
  }
  return kept;
}

std::string_view PurchaseStatusName(PurchaseStatus status) {
  switch (status) {
    case PurchaseStatus::Purchased: return "Purchased";
    case PurchaseStatus::Cancelled: return "Cancelled";
    case PurchaseStatus::Failed: return "Failed";
  }
  return "Unknown";
}

namespace {

// A prefix no other run is likely to have drawn, so ids stay unique across runs and installs.
std::function<std::string()> RandomTransactionIds() {
  std::random_device device;
  const std::uint64_t prefix = (static_cast<std::uint64_t>(device()) << 32) ^ device();
  return [prefix, counter = std::uint64_t{0}]() mutable {
    // The longest id is 3 + 16 + 1 + 20 = 40 characters, so 48 bytes also hold the closing zero.
    char id[48];
    std::snprintf(id, sizeof id, "KX.%016llx.%llu", static_cast<unsigned long long>(prefix),
                  static_cast<unsigned long long>(++counter));
    return std::string(id);
  };
}

std::int64_t SystemMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace

PurchaseService::PurchaseService(ProductCatalogue catalogue)
    : catalogue_(std::move(catalogue)), nextId_(RandomTransactionIds()), nowMs_(SystemMs) {}

// Counts first and calls back second, so the callback already sees its own purchase in the counts.
// An empty callback is allowed.
void PurchaseService::Answer(Done& done, const PurchaseResult& result) {
  switch (result.status) {
    case PurchaseStatus::Purchased: ++counts_.purchased; break;
    case PurchaseStatus::Cancelled: ++counts_.cancelled; break;
    case PurchaseStatus::Failed: ++counts_.failed; break;
  }
  if (done) done(result);
}

void PurchaseService::Buy(std::string_view productId, Done done) {
  // Counts refused and redelivered purchases too, not just those that become pending.
  ++counts_.started;
  PurchaseResult failed;
  if (pending_) {
    failed.message = "another purchase is under way";
    Answer(done, failed);
    return;
  }
  const Product* product = catalogue_.Find(productId);
  if (!product) {
    failed.message = "the store has no product " + std::string(productId);
    Answer(done, failed);
    return;
  }
  // Checked before ownership, or a non-consumable product could not be redelivered, as it is
  // already owned. The old receipt is answered with its first transaction id, without a
  // confirmation, and is cleared before the callback so it is given once.
  if (redeliver_ && redeliver_->productId == productId) {
    PurchaseResult again;
    again.status = PurchaseStatus::Purchased;
    again.receipt = *std::exchange(redeliver_, std::nullopt);
    Answer(done, again);
    return;
  }
  if (product->nonConsumable && Owns(productId)) {
    failed.message = "already owned";
    Answer(done, failed);
    return;
  }
  // The callback is kept and nothing is answered until Confirm or Cancel.
  pending_ = Pending{{product->id, product->title, product->price}, std::move(done)};
}

bool PurchaseService::Confirm() {
  if (!pending_) return false;
  Pending pending = std::move(*pending_);
  // Cleared before the answer, so the callback may call Buy again without being told that another
  // purchase is under way.
  pending_.reset();
  PurchaseResult result;
  // A failure set for the next purchase is used up here: it leaves no receipt and the purchase
  // after it goes through.
  if (failNext_) {
    result.message = *std::exchange(failNext_, std::nullopt);
    Answer(pending.done, result);
    return true;
  }
  result.status = PurchaseStatus::Purchased;
  result.receipt = {pending.sheet.productId, nextId_(), nowMs_()};
  receipts_.push_back(result.receipt);
  if (const Product* product = catalogue_.Find(result.receipt.productId);
      product && product->nonConsumable) {
    // Ownership is written before the buyer is told, so a callback that asks Owns gets yes.
    owned_.push_back(result.receipt);
    writeOwned();
  }
  Answer(pending.done, result);
  return true;
}

namespace {

struct OwnedList {
  int version = 1;
  std::vector<Receipt> owned;
};
KX_JSON_RECORD(OwnedList, version, owned)

}  // namespace

void PurchaseService::SetOwnedFile(std::filesystem::path file) {
  ownedFile_ = std::move(file);
  // What was owned under the former file is dropped, and a file that cannot be read means nothing
  // is owned.
  owned_.clear();
  const std::optional<std::string> text = storage::ReadWholeFile(ownedFile_);
  if (!text) return;
  if (std::optional<OwnedList> list = json::ParseRecord<OwnedList>(*text)) {
    owned_ = std::move(list->owned);
    return;
  }
  log::Error("Store: " + ownedFile_.string() + " is not a list of owned products; kept aside");
  // Moved out of the way so that the next write of the owned list does not replace its contents.
  storage::KeepAside(ownedFile_, storage::BadFileSuffix());
}

bool PurchaseService::Owns(std::string_view productId) const {
  for (const Receipt& receipt : owned_)
    if (receipt.productId == productId) return true;
  return false;
}

void PurchaseService::writeOwned() {
  // Without a file, ownership lives in memory only.
  if (ownedFile_.empty()) return;
  std::string error;
  if (!storage::WriteFileAtomically(ownedFile_, json::WriteRecord(OwnedList{1, owned_}), &error))
    log::Error("Store: what is owned was not kept: " + error);
}

// A failure set for the next purchase is not used up by a cancel; it waits for the next Confirm.
bool PurchaseService::Cancel() {
  if (!pending_) return false;
  Pending pending = std::move(*pending_);
  pending_.reset();
  PurchaseResult result;
  result.status = PurchaseStatus::Cancelled;
  Answer(pending.done, result);
  return true;
}

void PurchaseService::RedeliverLast() {
  // Only marks the latest receipt; it is handed over when Buy next asks for the same product, and
  // buying another leaves it waiting.
  if (!receipts_.empty()) redeliver_ = receipts_.back();
}

namespace {

// The game's (game_context.h): a test's store while one is installed, else the run's own,
// made on first use from the game's catalogue.
struct Stores {
  PurchaseService* installed = nullptr;
  std::unique_ptr<PurchaseService> run;
};

Stores& GameStores() { return context::Current().Get<Stores>(); }

PurchaseService*& Override() { return GameStores().installed; }

}  // namespace

// Any failure gives an empty catalogue, so the game still runs and Buy answers that the store has
// no such product.
ProductCatalogue LoadRunCatalogue() {
  std::optional<std::string> text = storage::ReadTextResource("products");
  if (!text) {
    log::Error("products not found: the store sells nothing");
    return {};
  }
  std::string error;
  if (std::optional<ProductCatalogue> catalogue = ParseProductCatalogue(*text, &error))
    return *catalogue;
  log::Error("products: " + error);
  return {};
}

PurchaseService& Purchases() {
  Stores& stores = GameStores();
  if (stores.installed) return *stores.installed;
  // The catalogue is read once, at the first use with no other store installed.
  if (!stores.run) stores.run = std::make_unique<PurchaseService>(LoadRunCatalogue());
  return *stores.run;
}

// The guard does not own the store, which must outlive it. Guards may nest if they end in reverse
// order.
ScopedPurchaseService::ScopedPurchaseService(PurchaseService& service) : previous_(Override()) {
  Override() = &service;
}

ScopedPurchaseService::~ScopedPurchaseService() { Override() = previous_; }

}  // namespace kx::sdk
