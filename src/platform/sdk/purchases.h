// In-app purchase stand-in: the store's product catalogue, the purchase sheet the player
// confirms or cancels, and the receipts of confirmed purchases.
//
// What it does behind the caller's back:
// - Buy opens the sheet (Sheet(): product, title, price) and waits: nothing is charged and
//   nothing is answered until the player presses confirm (Confirm) or cancel (Cancel) on it,
//   in the window or through a bot's tap, or a test scripts the answer. One purchase at a time.
// - Confirm answers Purchased with a receipt (product id, a transaction id never given
//   before, the time of the purchase in milliseconds since 1970 UTC); Cancel answers
//   Cancelled; a purchase the store turns down (FailNextConfirm) answers Failed with the
//   store's message. Buy of a product the catalogue does not hold, or while another purchase
//   is under way, answers Failed at once, inside the Buy call.
// - Answers are delivered from inside the call that decided them (Confirm, Cancel, Buy), on
//   the main thread, exactly once per Buy.
// - A store may send a receipt again after an interruption (the app was killed between the
//   charge and the grant): RedeliverLast sends the last receipt once more to the callback of
//   the next Buy that asks for the same product, as a store does on the next purchase flow.
//   A buyer therefore keeps the transaction ids it has granted and never grants one twice.
//
// - A non-consumable product (bought once, owned for good: no adverts, a one-time pack) is
//   owned once confirmed: a second Buy of it answers Failed ("already owned") at once, and
//   Restore answers the receipts of everything owned, as a store does for its account. With
//   an owned file (SetOwnedFile, one per install), what is owned survives restarts.
//
// The catalogue is the "products" text resource (assets/products.json):
//   {"version": 1, "products": [{"id": "...", "title": "...", "price": "$0.99",
//                                 "priceMicros": 990000, "currency": "USD",
//                                 "nonConsumable": false}, ...]}
// Entries without an id, or repeating one, are logged at error level and left out.
//
// The game reaches the service of the run through Purchases(); tests install their own with
// ScopedPurchaseService. Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/json_record.h"

namespace kx::sdk {

struct Product {
  std::string id;                // the store's product id
  std::string title;             // what the sheet calls it
  std::string price;             // the price as the store shows it ("$4.99")
  std::int64_t priceMicros = 0;  // the price in millionths of the currency unit
  std::string currency = "USD";
  bool nonConsumable = false;  // bought once and owned for good
};
KX_JSON_RECORD(Product, id, title, price, priceMicros, currency, nonConsumable)

struct ProductCatalogue {
  int version = 1;
  std::vector<Product> products;

  const Product* Find(std::string_view id) const;
};
KX_JSON_RECORD(ProductCatalogue, version, products)

// Reads a catalogue; nothing (and `error` filled) when the text is not a catalogue. Bad
// entries are dropped with an error line each.
std::optional<ProductCatalogue> ParseProductCatalogue(std::string_view text,
                                                      std::string* error = nullptr);

struct Receipt {
  std::string productId;
  std::string transactionId;
  std::int64_t purchaseTimeMs = 0;  // milliseconds since 1970-01-01 UTC
};
KX_JSON_RECORD(Receipt, productId, transactionId, purchaseTimeMs)

enum class PurchaseStatus : std::uint8_t { Purchased, Cancelled, Failed };
std::string_view PurchaseStatusName(PurchaseStatus status);

struct PurchaseResult {
  PurchaseStatus status = PurchaseStatus::Failed;
  Receipt receipt;      // Purchased only
  std::string message;  // Failed: why
};

// The sheet on screen while a purchase waits for the player.
struct PurchaseSheet {
  std::string productId;
  std::string title;
  std::string price;
};

class PurchaseService {
 public:
  using Done = std::function<void(const PurchaseResult&)>;

  explicit PurchaseService(ProductCatalogue catalogue = {});
  PurchaseService(const PurchaseService&) = delete;
  PurchaseService& operator=(const PurchaseService&) = delete;

  const ProductCatalogue& Catalogue() const { return catalogue_; }

  void Buy(std::string_view productId, Done done);
  // The sheet waiting for the player, or nullptr. Valid until the next call.
  const PurchaseSheet* Sheet() const { return pending_ ? &pending_->sheet : nullptr; }
  // The player's answer on the sheet: false when no sheet is open.
  bool Confirm();
  bool Cancel();

  // --- what is owned (non-consumables) ----------------------------------------------------
  // Keeps what is owned in `file` (read now; written after each such purchase). A file that
  // cannot be read as a list of receipts is logged and kept aside, and nothing is owned.
  void SetOwnedFile(std::filesystem::path file);
  bool Owns(std::string_view productId) const;
  // The receipts of every owned product, oldest first.
  const std::vector<Receipt>& Restore() const { return owned_; }

  // --- scripting (tests) ----------------------------------------------------------------
  // The next Confirm is turned down by the store with `message`.
  void FailNextConfirm(std::string message) { failNext_ = std::move(message); }
  // The last receipt comes again with the next purchase of its product (see above).
  void RedeliverLast();
  // Where transaction ids and purchase times come from (defaults: a random per-service
  // prefix with a counter; the system clock).
  void SetTransactionIds(std::function<std::string()> next) { nextId_ = std::move(next); }
  void SetClock(std::function<std::int64_t()> nowMs) { nowMs_ = std::move(nowMs); }

  // --- what happened (reports, tests) ---------------------------------------------------
  struct Counts {
    int started = 0;
    int purchased = 0;
    int cancelled = 0;
    int failed = 0;
  };
  const Counts& counts() const { return counts_; }
  const std::vector<Receipt>& receipts() const { return receipts_; }

 private:
  struct Pending {
    PurchaseSheet sheet;
    Done done;
  };
  void Answer(Done& done, const PurchaseResult& result);
  void writeOwned();

  ProductCatalogue catalogue_;
  std::optional<Pending> pending_;
  std::optional<std::string> failNext_;
  std::optional<Receipt> redeliver_;
  std::function<std::string()> nextId_;
  std::function<std::int64_t()> nowMs_;
  Counts counts_;
  std::vector<Receipt> receipts_;
  std::vector<Receipt> owned_;
  std::filesystem::path ownedFile_;
};

// The catalogue of the "products" resource (empty, after an error line, when it is missing or
// unreadable).
ProductCatalogue LoadRunCatalogue();

// The service of this run: the installed override, else the run's own, made on first use
// with the "products" resource.
PurchaseService& Purchases();

class ScopedPurchaseService {
 public:
  explicit ScopedPurchaseService(PurchaseService& service);
  ~ScopedPurchaseService();
  ScopedPurchaseService(const ScopedPurchaseService&) = delete;
  ScopedPurchaseService& operator=(const ScopedPurchaseService&) = delete;

 private:
  PurchaseService* previous_;
};

}  // namespace kx::sdk
