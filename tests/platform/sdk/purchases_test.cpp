/*
 * Checks the reading of a product list and a purchase service that asks the player through a
 * sheet. Buy opens the sheet and answers nothing yet; Confirm or Cancel closes it and passes the
 * result to the callback given to Buy. Refused purchases and redelivered receipts are answered
 * inside Buy, with no sheet of their own. The fixture collects the answers in one list, so its
 * length shows when an answer came.
 */
#include "platform/sdk/purchases.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/log/log.h"

namespace kx::sdk {
namespace {

TEST(ProductCatalogue, ReadsProductsAndLeavesOutEntriesWithoutOrRepeatingAnId) {
  // The count runs on through the whole process, so only the difference belongs to this test: one
  // error for the entry without an id and one for the repeated "a", whose first entry is kept.
  const int errors = log::ErrorCount();
  std::optional<ProductCatalogue> catalogue = ParseProductCatalogue(
      R"({"version":1,"products":[{"id":"a","title":"A","price":"$1","priceMicros":1000000},)"
      R"({"title":"no id"},{"id":"a","title":"again"},{"id":"b","price":"$2"}]})");
  ASSERT_TRUE(catalogue);
  ASSERT_EQ(catalogue->products.size(), 2u);
  EXPECT_EQ(catalogue->Find("a")->title, "A");
  EXPECT_EQ(catalogue->Find("b")->price, "$2");
  EXPECT_EQ(catalogue->Find("c"), nullptr);
  EXPECT_EQ(log::ErrorCount() - errors, 2);

  std::string error;
  // Valid JSON, but an array where an object is expected: no catalogue comes back and the reason
  // is put in `error`.
  EXPECT_FALSE(ParseProductCatalogue("[1,2]", &error));
  EXPECT_FALSE(error.empty());
}

class PurchaseServiceTest : public ::testing::Test {
 protected:
  PurchaseServiceTest() {
    ProductCatalogue catalogue;
    // Prices in micros are the amount times 1,000,000, so $1.99 is 1990000.
    catalogue.products = {{"a", "Pack A", "$1.99", 1990000, "USD"},
                          {"b", "Pack B", "$4.99", 4990000, "USD"}};
    service = std::make_unique<PurchaseService>(catalogue);
  }
  PurchaseService::Done Record() {
    return [this](const PurchaseResult& r) { results.push_back(r); };
  }
  std::unique_ptr<PurchaseService> service;
  std::vector<PurchaseResult> results;
};

TEST_F(PurchaseServiceTest, ASheetWaitsForThePlayerAndAnswersOnceWithAReceiptOnlyWhenConfirmed) {
  service->SetClock([] { return std::int64_t{42}; });
  service->Buy("a", Record());
  ASSERT_NE(service->Sheet(), nullptr);
  EXPECT_EQ(service->Sheet()->title, "Pack A");
  EXPECT_EQ(service->Sheet()->price, "$1.99");
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(service->Confirm());
  EXPECT_FALSE(service->Confirm()) << "no sheet left";
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].status, PurchaseStatus::Purchased);
  EXPECT_EQ(results[0].receipt.productId, "a");
  EXPECT_EQ(results[0].receipt.purchaseTimeMs, 42);
  EXPECT_FALSE(results[0].receipt.transactionId.empty());

  service->Buy("b", Record());
  EXPECT_TRUE(service->Cancel());
  EXPECT_EQ(results.back().status, PurchaseStatus::Cancelled);
  service->Buy("b", Record());
  // Set while the sheet is open and used up by the Confirm that follows.
  service->FailNextConfirm("declined");
  service->Confirm();
  EXPECT_EQ(results.back().status, PurchaseStatus::Failed);
  EXPECT_EQ(results.back().message, "declined");
  // Of the three sheets only the confirmed one leaves a receipt; the cancelled and the declined
  // one are merely counted.
  EXPECT_EQ(service->receipts().size(), 1u);
  EXPECT_EQ(service->counts().purchased, 1);
  EXPECT_EQ(service->counts().cancelled, 1);
  EXPECT_EQ(service->counts().failed, 1);
}

TEST_F(PurchaseServiceTest, AnUnknownProductOrASecondPurchaseFailsAtOnceAndTheFirstGoesOn) {
  service->Buy("nope", Record());
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].status, PurchaseStatus::Failed);
  service->Buy("a", Record());
  service->Buy("b", Record());
  ASSERT_EQ(results.size(), 2u);
  // The refusal goes to the second purchase's own callback, while the sheet for "a" stays open and
  // can still be confirmed as the third result.
  EXPECT_EQ(results[1].status, PurchaseStatus::Failed);
  EXPECT_EQ(service->Sheet()->productId, "a");
  service->Confirm();
  EXPECT_EQ(results[2].receipt.productId, "a");
}

TEST_F(PurchaseServiceTest, TransactionIdsAreNeverRepeatedAndARedeliveredReceiptComesOnce) {
  std::set<std::string> ids;
  for (int i = 0; i < 20; ++i) {
    service->Buy("a", Record());
    service->Confirm();
    ids.insert(results.back().receipt.transactionId);
  }
  // The set drops duplicates, so 20 entries mean 20 different ids.
  EXPECT_EQ(ids.size(), 20u);
  PurchaseService other;
  EXPECT_EQ(ids.count(results.back().receipt.transactionId), 1u);

  const std::string last = results.back().receipt.transactionId;
  // Only prepares the receipt; the next Buy hands it over with its old transaction id, by which a
  // receiver can recognise a payment it has already granted.
  service->RedeliverLast();
  service->Buy("a", Record());
  EXPECT_EQ(results.back().receipt.transactionId, last);
  EXPECT_EQ(service->Sheet(), nullptr) << "the redelivered receipt answers without a sheet";
  service->Buy("a", Record());
  EXPECT_NE(service->Sheet(), nullptr) << "only once";
}

}  // namespace
}  // namespace kx::sdk
