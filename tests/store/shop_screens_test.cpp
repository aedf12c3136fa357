/*
 * Runs the shop from a card to the benefits it grants, against a purchase service that the fixture
 * installs. A card finds its pack by type, shows the price from the catalogue and builds its
 * benefit rows. Pressing it opens a sheet in the service, and a confirmation, a cancellation or a
 * resent receipt then decides what reaches the player's record. Transaction ids count up from T1,
 * so a test can ask whether one particular transaction was granted. The last tests reach the store
 * and the adverts through dialogs instead of a bare card.
 */
#include "store/shop_screens.h"

#include <gtest/gtest.h>

#include "data/load_save_data.h"
#include "platform/sdk/purchases.h"
#include "platform/storage/settings_store.h"
#include "support/settings_stops.h"
#include "ui/noti_dialog.h"
#include "ui/ui_world.h"

namespace Vantorgames::IAP {
namespace {

using Kestrix::DialogType;
using Kestrix::testing_ui::UiWorld;

// The product ids have to match the packs the fixture lists. Each price comes twice, as display
// text and as a whole number a million times larger, so 1.99 goes with 1990000.
kx::sdk::ProductCatalogue TestCatalogue() {
  kx::sdk::ProductCatalogue catalogue;
  catalogue.products = {{"pack.a", "Pack A", "$1.99", 1990000, "USD"},
                        {"pack.noads", "No Ads", "$2.99", 2990000, "USD"}};
  return catalogue;
}

// A benefit row with its three widgets.
kx::engine::Prefab BenefitRow() {
  // The returned function builds a new row at every call, so no two rows share widgets. It also
  // has to work with a null parent, because one test builds a loose row that way.
  return [](kx::engine::Engine& engine, kx::engine::GameObject* parent) -> kx::engine::GameObject& {
    auto& row = engine.CreateObject("benefit", parent);
    auto& benefit = row.AddComponent<IAPBenefit>();
    benefit.txtName = &engine.CreateObject("name", &row).AddComponent<kx::ui::UIText>();
    benefit.txtAmount = &engine.CreateObject("amount", &row).AddComponent<kx::ui::UIText>();
    benefit.imgIcon = &engine.CreateObject("icon", &row).AddComponent<kx::ui::UIImage>();
    return row;
  };
}

class ShopTest : public UiWorld {
 protected:
  ShopTest() {
    LoadRecord();
    // The counter goes up before it is read, so the first id is T1 and the next T2. The fixture is
    // built anew for each test, which restarts the count.
    store.SetTransactionIds([this] { return "T" + std::to_string(++ids); });
    store.SetClock([] { return std::int64_t{1700000000000}; });
    auto& iapObject = engine.CreateObject("iap");
    iap = &iapObject.AddComponent<IAPManager>();
    // The starter pack lists HardCurrency twice, 50 and 7. Code that kept one entry per kind would
    // grant 50 or 7 instead of 57.
    iap->listIAPItems = {
        {ShopItemType::StarterPack,
         "pack.a",
         {{KindOfBenefit::SoftCurrency, 5000},
          {KindOfBenefit::HardCurrency, 50},
          {KindOfBenefit::Booster_1, 3},
          {KindOfBenefit::HardCurrency, 7}}},
        {ShopItemType::RemoveAds, "pack.noads", {{KindOfBenefit::NoAds, 0}}},
    };
    auto& meta = engine.CreateObject("meta").AddComponent<BenefitMetadata>();
    meta.listMappingData = {{KindOfBenefit::SoftCurrency, "Cash", "icon_cash"},
                            {KindOfBenefit::HardCurrency, "Rubies", "icon_ruby"},
                            {KindOfBenefit::Booster_1, "Robot", "icon_robot"},
                            {KindOfBenefit::NoAds, "No ads", "icon_no_ads"}};
    noti = &AddDialog<Kestrix::NotificationDialog>(DialogType::Noti);
    noti->title = &TextUnder(noti->gameObject(), "title");
    noti->content = &TextUnder(noti->gameObject(), "content");
  }
  // Builds a new card at each call, with its own widgets and row template. A type missing from
  // listIAPItems is allowed and gives a card without a product.
  IAPItemObject& Card(ShopItemType type, std::string tag = {}) {
    auto& object = engine.CreateObject("card");
    auto& card = object.AddComponent<IAPItemObject>();
    card.iapPackType = type;
    card.benefitTemplate = BenefitRow();
    card.pivot = &Child(object, "rows");
    card.txtDirectAmount = &TextUnder(object, "amount");
    card.txtPrice = &TextUnder(object, "price");
    card.groupTag = &Child(object, "tag");
    card.tagName = std::move(tag);
    // Filling comes last because it reads the type and tag and writes into the widgets assigned
    // above.
    card.Fill();
    return card;
  }
  // Returns a reference, so assigning to player() replaces the manager's record in place, as the
  // restart loop does.
  Kestrix::PlayerData& player() { return manager->playerData; }

  kx::sdk::PurchaseService store{TestCatalogue()};
  // Built from store, so it must stay declared after it. Members are destroyed in reverse order,
  // which ends the installation while the service still exists.
  kx::sdk::ScopedPurchaseService installed{store};
  int ids = 0;
  IAPManager* iap = nullptr;
  Kestrix::NotificationDialog* noti = nullptr;
};

TEST_F(ShopTest, ACardFillsFromItsPackAndItsRowsShowNamesIconsAndAmounts) {
  IAPItemObject& card = Card(ShopItemType::StarterPack);
  EXPECT_EQ(card.txtDirectAmount->text, "5000");
  EXPECT_EQ(card.txtPrice->text, "$1.99");
  EXPECT_FALSE(card.groupTag->activeSelf()) << "no tag name: no ribbon";
  // Four benefits give four rows: the two HardCurrency entries are not merged.
  ASSERT_EQ(card.pivot->children().size(), 4u);
  auto* cash = card.pivot->children()[0]->GetComponent<IAPBenefit>();
  EXPECT_EQ(cash->txtName->text, "Cash");
  // The row shows cash through the money format, while the card's direct amount above is the plain
  // number 5000.
  EXPECT_EQ(cash->txtAmount->text, Kestrix::Configuration::formatMoney(5000.0f));
  EXPECT_EQ(cash->imgIcon->sprite, "icon_cash");
  EXPECT_EQ(card.pivot->children()[1]->GetComponent<IAPBenefit>()->txtAmount->text, "50");

  IAPItemObject& noAds = Card(ShopItemType::RemoveAds, "SALE");
  EXPECT_TRUE(noAds.groupTag->activeSelf());
  EXPECT_TRUE(noAds.pivot->children().empty()) << "a remove-ads card has no rows";
  // The remove-ads card builds no rows, so a loose row is made here to check how a NoAds benefit
  // looks. Its amount text stays empty even though the amount passed is 1.
  auto& row = BenefitRow()(engine, nullptr).GetComponent<IAPBenefit>()->gameObject();
  auto* benefit = row.GetComponent<IAPBenefit>();
  benefit->SetUp({KindOfBenefit::NoAds, 1});
  EXPECT_EQ(benefit->txtName->text, "No ads");
  EXPECT_EQ(benefit->txtAmount->text, "");
  EXPECT_EQ(benefit->imgIcon->sprite, "icon_no_ads");

  // CityBox is not among the fixture's packs, so the lookup finds nothing and the amount text
  // keeps its initial empty value.
  IAPItemObject& missing = Card(ShopItemType::CityBox);
  EXPECT_FALSE(missing.product) << "no definition: the card keeps its look";
  EXPECT_EQ(missing.txtDirectAmount->text, "");
  EXPECT_EQ(BenefitMetadata::Instance().GetBenefitWithKind(KindOfBenefit::RareItem_2), nullptr);
}

// Takes one card through a cancelled, a failed and a confirmed purchase, then a resent receipt and
// a second purchase. The steps share one player record, so each expected total builds on the one
// before.
TEST_F(ShopTest, OnlyAConfirmedPurchaseGrantsEveryBenefitInOrderOncePerTransaction) {
  IAPItemObject& card = Card(ShopItemType::StarterPack);
  player().currentMoney = 10.0f;
  player().totalMoney = 10.0f;

  card.PressPurchase();
  ASSERT_NE(store.Sheet(), nullptr);
  EXPECT_EQ(store.Sheet()->price, "$1.99");
  EXPECT_EQ(player().currentRuby, 0) << "nothing before the confirmation";
  store.Cancel();
  EXPECT_EQ(player().currentRuby, 0);
  EXPECT_TRUE(noti->IsShown()) << "a cancelled purchase says so";
  EXPECT_NE(noti->content->text.find("Nothing was charged"), std::string::npos);
  noti->Close();

  card.PressPurchase();
  // The failure is armed after the sheet opens and applies to the next Confirm() alone, so the
  // purchase that follows can succeed.
  store.FailNextConfirm("card declined");
  store.Confirm();
  EXPECT_EQ(player().currentRuby, 0);
  EXPECT_NE(noti->content->text.find("card declined"), std::string::npos);

  card.PressPurchase();
  store.Confirm();
  // 10 in hand plus the pack's 5000 gives 5010, for the current and the total money alike.
  EXPECT_FLOAT_EQ(player().currentMoney, 5010.0f);
  EXPECT_FLOAT_EQ(player().totalMoney, 5010.0f) << "granted cash counts as earned";
  // 0 + 50 + 7 = 57.
  EXPECT_EQ(player().currentRuby, 57) << "both ruby benefits, the booster grants nothing";
  EXPECT_EQ(SavedNow().currentRuby, 57) << "saved at once";
  // The granted purchase holds the first id, so neither the cancelled nor the failed attempt used
  // one up.
  EXPECT_TRUE(IAPManager::WasGranted("T1"));

  store.RedeliverLast();  // the store sends the same receipt again
  // No Confirm() comes between this press and the check, so a change in rubies could only come
  // from the resent receipt.
  card.PressPurchase();
  EXPECT_EQ(player().currentRuby, 57) << "a transaction grants once";
  card.PressPurchase();
  store.Confirm();
  // 57 from the first purchase plus another 57 makes 114.
  EXPECT_EQ(player().currentRuby, 114) << "a new purchase grants again";
}

// The pack is on disk, the mark that its transaction was granted missed the settings file:
// the receipt the store sends again after a restart still grants nothing.
class PurchaseMarks : public ShopTest,
                      public testing::WithParamInterface<kx::test::SettingsStop> {};

// Pays once while the settings file cannot take the mark, then plays three restarts that each
// receive the same receipt again. Later rounds also show that handling the receipt in an earlier
// one left nothing behind that would grant again.
TEST_P(PurchaseMarks, ATransactionIsGrantedOnceAcrossStarts) {
  IAPItemObject& card = Card(ShopItemType::StarterPack);
  // Must come before the purchase, or the mark could reach the settings file and there would be no
  // missed write to test.
  kx::test::BlockSettingsFile();
  card.PressPurchase();
  store.Confirm();
  ASSERT_EQ(player().currentRuby, 57);
  kx::test::AfterThePayment(GetParam());

  for (int start = 1; start <= 3; ++start) {
    SCOPED_TRACE(start);
    // A start from the disk alone: the settings read again, the record loaded again.
    Kestrix::LoadSaveData::WaitForSaves();
    // Pending saves are waited for first, otherwise the reload could read files older than the
    // state under test.
    kx::storage::ReopenSettings();
    player() = Kestrix::LoadSaveData::LoadPlayerData();
    EXPECT_EQ(player().currentRuby, 57);
    // Asked before the receipt comes again, so the mark must already be known from loading, not
    // from handling the redelivery.
    EXPECT_TRUE(IAPManager::WasGranted("T1"));
    store.RedeliverLast();
    card.PressPurchase();
    EXPECT_EQ(player().currentRuby, 57) << "granted once";
  }
}

// The name function gives each case a readable suffix; GoogleTest accepts only unique names of
// letters and digits there.
INSTANTIATE_TEST_SUITE_P(Stops, PurchaseMarks,
                         testing::Values(kx::test::SettingsStop::CannotBeReplaced,
                                         kx::test::SettingsStop::BetweenTheWrites),
                         [](const auto& info) { return kx::test::StopName(info.param); });

TEST_F(ShopTest, TheRemoveAdsDialogBuysNoAdsThroughTheStore) {
  auto& dialog = AddDialog<Kestrix::ShopDialog>(DialogType::Shop);
  IAPItemObject& card = Card(ShopItemType::RemoveAds);
  dialog.removeAdsCard = &card;
  ui->ShowDialog(true, DialogType::Shop);
  // The dialog buys through the card it was given, so the same sheet and confirmation apply. The
  // pack's NoAds amount is 0, and the benefit is granted all the same.
  dialog.PressShop();
  EXPECT_FALSE(adsManager->IsNoAds()) << "not before the store confirms";
  store.Confirm();
  EXPECT_TRUE(adsManager->IsNoAds());
  EXPECT_TRUE(Playing("earnBooster"));
  dialog.PressCancel();
  EXPECT_FALSE(dialog.IsShown());
}

TEST_F(ShopTest, TheNotEnoughCashDialogShowsTheShareAndAnswersOnlyAWatchedAdvert) {
  auto& dialog = AddDialog<Kestrix::NotEnoughCashDialog>(DialogType::NotEnoughCash);
  dialog.txtPercent = &TextUnder(dialog.gameObject(), "percent");
  dialog.txtRemainingCash = &TextUnder(dialog.gameObject(), "remaining");
  dialog.txtRewardCash = &TextUnder(dialog.gameObject(), "reward");
  dialog.fillPercent = &Child(dialog.gameObject(), "fill").AddComponent<kx::ui::UIImage>();
  std::vector<std::string> choices;
  dialog.Setup(1, 3, 4, [&](const std::string& c) { choices.push_back(c); });
  // The text is cut to whole percent, 1/3 giving 33%, while the fill keeps the exact fraction.
  EXPECT_EQ(dialog.txtPercent->text, "33%");
  EXPECT_FLOAT_EQ(dialog.fillPercent->fillAmount(), 1.0f / 3.0f);
  dialog.Setup(250, 1000, 800, [&](const std::string& c) { choices.push_back(c); });
  EXPECT_EQ(dialog.txtPercent->text, "25%");
  // The missing cash is 1000 - 250 = 750. The reward line shows the third argument, 800,
  // independently of the other two.
  EXPECT_EQ(dialog.txtRemainingCash->text, "You need " + Kestrix::Configuration::formatCoin(750));
  EXPECT_EQ(dialog.txtRewardCash->text, "Get " + Kestrix::Configuration::formatCoin(800));

  ui->ShowDialog(true, DialogType::NotEnoughCash);
  dialog.PressClaimCash();  // no advert loaded
  EXPECT_TRUE(choices.empty());
  EXPECT_TRUE(dialog.IsShown());
  ads->rewardedLoaded = true;
  // Both buttons need a watched advert. This one is closed early, so its choice is dropped and the
  // later list holds only "cash".
  dialog.PressUpgradeNow();
  ads->CloseEarly();
  EXPECT_TRUE(choices.empty()) << "an advert closed early answers nothing";
  dialog.PressClaimCash();
  ads->WatchToEnd();
  EXPECT_EQ(choices, std::vector<std::string>{"cash"});
  EXPECT_TRUE(dialog.IsShown()) << "the opener decides what follows";
}

}  // namespace
}  // namespace Vantorgames::IAP
