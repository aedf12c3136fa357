/*
 * Drives the upgrade panel from opening its page to paying for a row, and checks row texts,
 * balances, dialogs and the saved record. The fixture installs the shipped balance table, loads a
 * new player and prepares a hidden page; showing that page builds the rows, and a purchase
 * replaces them. Presses are queued on a helper component and run inside an engine frame. A
 * typical test sets cash, rubies or slots first, opens the page, then presses buttons and fetches
 * the rows again.
 */
#include "features/upgrade_panel.h"

#include <gtest/gtest.h>

#include <memory>

#include "features/badges.h"
#include "platform/storage/folders.h"
#include "store/shop_screens.h"
#include "ui/ui_world.h"

namespace Kestrix {
namespace {

using testing_ui::UiWorld;

// The shipped balance table, so prices are the game's own.
Configuration ShippedConfiguration() {
  std::optional<std::string> text = kx::storage::ReadTextResource("Configuration");
  std::optional<Configuration> config = text ? Configuration::Parse(*text) : std::nullopt;
  // An ASSERT cannot be used in a function that returns a value, so a failed read or parse is
  // recorded here and the default configuration lets the caller carry on.
  EXPECT_TRUE(config) << "the shipped configuration";
  return config.value_or(Configuration{});
}

// A row with every text, both buttons, the overlay, the ready effect and the two notes.
kx::engine::Prefab TestRow() {
  // Returns a builder rather than an object: each call makes a fresh row with its own parts, wired
  // to the fields the panel fills in.
  return [](kx::engine::Engine& engine, kx::engine::GameObject* parent) -> kx::engine::GameObject& {
    auto& row = engine.CreateObject("row", parent);
    auto& item = row.AddComponent<UpgradeItem>();
    auto text = [&](const char* name) {
      return kx::engine::Ref<kx::ui::UIText>(
          engine.CreateObject(name, &row).AddComponent<kx::ui::UIText>());
    };
    item.txtTitle = text("title");
    item.txtLevel = text("level");
    item.txtCurLevelDesc = text("now");
    item.txtNextLevelDesc = text("next");
    item.txtCost = text("cost");
    item.txtRuby = text("ruby");
    item.txtCurrentyCode = text("code");
    item.btnUpgrade = &engine.CreateObject("cash", &row).AddComponent<kx::ui::UIButton>();
    item.btnUpgradeRuby = &engine.CreateObject("rubies", &row).AddComponent<kx::ui::UIButton>();
    item.overlay = &engine.CreateObject("overlay", &row);
    item.readyEff = &engine.CreateObject("ready", &row);
    item.fillProgressCost = &engine.CreateObject("cashFill", &row).AddComponent<kx::ui::UIImage>();
    item.fillProgressRuby = &engine.CreateObject("rubyFill", &row).AddComponent<kx::ui::UIImage>();
    auto note = [&](const char* name) {
      auto& object = engine.CreateObject(name, &row);
      auto& n = object.AddComponent<Note>();
      // The Note and its image sit on the same object; tests read the chosen sprite through this
      // pointer.
      n.note = &object.AddComponent<kx::ui::UIImage>();
      return kx::engine::Ref<Note>(n);
    };
    item.currentNote = note("current");
    item.nextNote = note("nextNote");
    return row;
  };
}

// Clicks buttons inside a frame, as the tap router does: a click that rebuilds the rows
// destroys the old ones at the end of that frame, not under the click.
class Clicker : public kx::engine::Component {
 public:
  std::vector<kx::engine::Ref<kx::ui::UIButton>> pending;

 protected:
  void OnFrame() override {
    // Empty references are skipped. A click handler must not add to pending, since that could
    // invalidate this loop; clearing afterwards keeps a press from repeating in the next frame.
    for (auto& button : pending)
      if (button) button->Click();
    pending.clear();
  }
};

class UpgradePanelTest : public UiWorld {
 protected:
  UpgradePanelTest() {
    // The fixture is built anew for each test, so a test may edit the installed table, as the
    // fractional price test does, without changing the prices seen by the next one.
    Configuration::Install(ShippedConfiguration());
    LoadRecord();  // a new player: one USD note, the wallet's first level
    notEnough = &AddDialog<NotEnoughCashDialog>(DialogType::NotEnoughCash);
    offer = &AddRoot(DialogType::StarterPackOffer);
    auto& page = engine.CreateObject("page");
    // Switched off before the panel is added, so that the panel is first shown only after its row
    // template and pivot are set.
    page.SetActive(false);
    panel = &page.AddComponent<UpgradePanel>();
    panel->rowTemplate = TestRow();
    panel->pivot = &engine.CreateObject("rows", &page);
    clicker = &engine.CreateObject("clicker").AddComponent<Clicker>();
  }
  PlayerData& player() { return manager->playerData; }
  // Clicks the buttons, in order, in one frame.
  void Click(std::initializer_list<kx::engine::Ref<kx::ui::UIButton>> buttons) {
    // All presses are queued before the single Step, so two presses of one button meet the same
    // row, even when the first press replaces it.
    for (const auto& b : buttons) clicker->pending.push_back(b);
    engine.Step(kFrame);
  }
  void Click(const kx::engine::Ref<kx::ui::UIButton>& button) { Click({button}); }
  void Open() {
    // Hiding first makes the next call a real change even if the page is already shown, so the
    // rows are built again from the player's present state.
    panel->gameObject().SetActive(false);
    panel->gameObject().SetActive(true);
  }
  // Looks the row up on each call, and at() throws if there is none. Call it again after a
  // purchase instead of keeping the reference, because the old row is destroyed at the end of that
  // frame.
  UpgradeItem& Row(std::size_t i) { return *panel->listUpgradeObject.at(i); }
  void OwnAll() {
    for (DollarType c : kAllDollarTypes)
      if (!player().IsOwnCurrency(c)) {
        // The first note in a currency's table is its level 0. Currencies already owned keep their
        // note, and the added ones get rows at the next Open.
        const auto& first = Configuration::instance()->GetListNote(c)->front();
        player().listOwn.push_back(std::make_shared<DollarNoteData>(DollarNoteData{c, first.num}));
      }
  }
  void SetSlot(DollarType c, int index) {
    // The slot stores the note's value, not its index: index 2 for EUR stores 20. The currency
    // must already be owned and the index must lie inside its table, as neither is checked here.
    player().GetCurrency(c)->num =
        (*Configuration::instance()->GetListNote(c))[static_cast<std::size_t>(index)].num;
  }

  UpgradePanel* panel = nullptr;
  Clicker* clicker = nullptr;
  // The two shortfalls lead to different places: too little cash shows this dialog, too few rubies
  // activates the offer object.
  NotEnoughCashDialog* notEnough = nullptr;
  kx::engine::GameObject* offer = nullptr;
};

TEST_F(UpgradePanelTest, ANewPlayerSeesTheWalletAndTheUsdSlotAndAllSixCurrenciesGiveSevenRows) {
  Open();
  ASSERT_EQ(panel->listUpgradeObject.size(), 2u);
  EXPECT_EQ(Row(0).txtTitle->text, "WALLET");
  EXPECT_EQ(Row(0).txtLevel->text, "Level 0");
  EXPECT_EQ(Row(0).txtCurLevelDesc->text, "2.0 notes/s");
  EXPECT_EQ(Row(0).txtNextLevelDesc->text, "2.2 notes/s");
  EXPECT_EQ(Row(0).txtCost->text, "$80");
  EXPECT_FALSE(Row(0).txtCurrentyCode->gameObject().activeSelf());
  EXPECT_EQ(Row(1).txtTitle->text, "MONEY SLOT");
  EXPECT_EQ(Row(1).txtCurrentyCode->text, "USD");
  EXPECT_EQ(Row(1).txtLevel->text, "Level 0");
  EXPECT_EQ(Row(1).txtCost->text, "280") << "slot prices carry no $";
  EXPECT_EQ(Row(1).nextNote->note->sprite, "note_usd_2");

  OwnAll();
  Open();
  Run(0.1);  // the old rows go at the end of the frame
  ASSERT_EQ(panel->listUpgradeObject.size(), 7u);
  EXPECT_EQ(Row(6).data.dollarType, DollarType::KRW);
  // Counts the objects under the pivot as well as the list: if the two rows of the first opening
  // had stayed, there would be nine.
  EXPECT_EQ(panel->pivot->children().size(), 7u);
}

TEST_F(UpgradePanelTest, AWalletPriceWithAFractionShowsItsWholePartAndIsPaidExactly) {
  // Entry 1 holds the price of going from level 0 to level 1. The label, the ruby price and the
  // dialog work with 1,500, while the payment compares and deducts 1,500.7.
  Configuration::instance()->listWallet[1].cost = 1500.7f;
  player().currentMoney = 1500.5f;  // above the shown $1.5K's whole part, short of the price
  Open();
  EXPECT_EQ(Row(0).txtCost->text, "$" + Configuration::formatCoin(1500));
  EXPECT_EQ(Row(0).rubyCost, 1);
  EXPECT_FALSE(Row(0).overlay->activeSelf()) << "the look compares the whole price";

  Click(Row(0).btnUpgrade);
  EXPECT_EQ(player().speedIdx, 0) << "1,500.5 is short of 1,500.7";
  EXPECT_TRUE(notEnough->IsShown());
  EXPECT_EQ(notEnough->balance, 1500);
  EXPECT_EQ(notEnough->cost, 1500);
  EXPECT_TRUE(Playing("notUpgrade"));

  notEnough->Close();
  // The same float as the price, so this also checks that cash equal to the price is enough and
  // leaves exactly nothing.
  player().currentMoney = 1500.7f;
  Click(Row(0).btnUpgrade);
  EXPECT_EQ(player().speedIdx, 1);
  EXPECT_FLOAT_EQ(player().notePerSecsIdle, 2.2f);
  EXPECT_FLOAT_EQ(player().currentMoney, 0.0f);
  EXPECT_EQ(SavedNow().speedIdx, 1) << "saved at once";
}

TEST_F(UpgradePanelTest, RubyPricesFollowTheCashPriceAndExactlyEnoughRubiesPay) {
  struct Case {
    int cash;
    int rubies;
  };
  // One ruby stands for each full 1,000 cash, with a minimum of one: 1,999 gives 1, 2,000 gives 2,
  // and zero or a negative price still gives 1.
  for (const Case c :
       {Case{0, 1}, Case{-5, 1}, Case{999, 1}, Case{1999, 1}, Case{2000, 2}, Case{25000, 25}})
    EXPECT_EQ(KestrixManager::convertCashToRuby(c.cash), c.rubies) << c.cash;

  OwnAll();
  SetSlot(DollarType::EUR, 2);  // next: 35,000 cash, 35 rubies
  Open();
  // Found by its data, so the test does not depend on the order of the currencies. The pointer
  // survives the refused press below, but must not be used after the successful one, which
  // replaces the rows.
  UpgradeItem* eur = nullptr;
  for (const auto& row : panel->listUpgradeObject)
    if (row->data.type == UpgradeEnum::MoneySlot && row->data.dollarType == DollarType::EUR)
      eur = row.get();
  ASSERT_NE(eur, nullptr);
  EXPECT_EQ(eur->rubyCost, 35);
  EXPECT_EQ(eur->txtRuby->text, "35");

  player().currentRuby = 34;
  Click(eur->btnUpgradeRuby);
  EXPECT_TRUE(offer->activeSelf()) << "short of rubies: the starter pack offer";
  EXPECT_EQ(player().currentRuby, 34);
  EXPECT_EQ(player().GetCurrencyBaseValue(DollarType::EUR), 20);

  player().currentRuby = 35;
  Click(eur->btnUpgradeRuby);
  EXPECT_EQ(player().currentRuby, 0);
  EXPECT_EQ(player().GetCurrencyBaseValue(DollarType::EUR), 50);
  EXPECT_EQ(SavedNow().currentRuby, 0);
}

TEST_F(UpgradePanelTest, TheTopOfEveryTableBuysNothing) {
  const auto& wallet = Configuration::instance()->listWallet;
  player().speedIdx = static_cast<int>(wallet.size()) - 1;
  SetSlot(DollarType::USD, 6);  // $100, the top
  // Ample cash and rubies, so a shortage cannot be the reason that nothing is bought.
  player().currentMoney = 1e9f;
  player().currentRuby = 1000;
  Open();
  EXPECT_EQ(Row(0).txtCost->text, "");
  EXPECT_EQ(Row(0).txtNextLevelDesc->text, "");
  // With no next level the wallet has no cash price, and its ruby price rests at the minimum of 1.
  // The slot row keeps showing 10,000, hence its 10 rubies.
  EXPECT_EQ(Row(0).rubyCost, 1);
  EXPECT_EQ(Row(1).txtLevel->text, "MAX");
  EXPECT_EQ(Row(1).txtCost->text, Configuration::formatCoin(10000));
  EXPECT_EQ(Row(1).rubyCost, 10);
  // Both rows at the top offer nothing to press: no price button, no glow of an affordable one.
  for (std::size_t i : {0u, 1u}) {
    EXPECT_EQ(Row(i).txtLevel->text, "MAX") << i;
    EXPECT_FALSE(Row(i).btnUpgrade->gameObject().activeSelf()) << i;
    EXPECT_FALSE(Row(i).btnUpgradeRuby->gameObject().activeSelf()) << i;
    EXPECT_FALSE(Row(i).readyEff->activeSelf()) << i;
  }

  for (std::size_t i : {0u, 1u}) {
    // The buttons are pressed although their objects are inactive, so the check does not rest on
    // hiding alone.
    Click({Row(i).btnUpgrade, Row(i).btnUpgradeRuby});
  }
  EXPECT_EQ(player().speedIdx, static_cast<int>(wallet.size()) - 1);
  EXPECT_EQ(player().GetCurrencyBaseValue(DollarType::USD), 100);
  EXPECT_FLOAT_EQ(player().currentMoney, 1e9f);
  EXPECT_EQ(player().currentRuby, 1000);
}

TEST_F(UpgradePanelTest, PressingBuyTwiceQuicklyBuysOncePerPressAndNeverGoesBelowZero) {
  // That is 309 in hand: paying 80 leaves 229, one short of the 230 for the second level.
  player().currentMoney = 80.0f + 230.0f - 1.0f;  // the first level, not the second
  Open();
  // The first press buys and replaces the rows. The old button still exists until the frame ends,
  // so the second press reaches it and must neither buy nor open the dialog.
  Click({Row(0).btnUpgrade, Row(0).btnUpgrade});  // twice in one frame, on the same row
  EXPECT_EQ(player().speedIdx, 1);
  EXPECT_FLOAT_EQ(player().currentMoney, 229.0f);
  EXPECT_FALSE(notEnough->IsShown()) << "the replaced row takes no second press";
  Click(Row(0).btnUpgrade);  // the new row: the next level's price
  EXPECT_EQ(player().speedIdx, 1);
  EXPECT_FLOAT_EQ(player().currentMoney, 229.0f);
  EXPECT_TRUE(notEnough->IsShown());
}

TEST_F(UpgradePanelTest, TheRewardedShortfallChoicesGrantTheUpgradeOrTheCash) {
  player().currentMoney = 50.0f;
  Open();
  Click(Row(1).btnUpgrade);  // USD $2 at 280
  ASSERT_TRUE(notEnough->IsShown());
  EXPECT_EQ(notEnough->cost, 280);
  // Only the range of the reward is fixed, so the sum is taken from the dialog for the later
  // balance check. For a cost of 280 the limits are 280 x 1.10 = 308 and 280 x 1.15 = 322; the 50
  // in hand is below half, 140.
  const int reward = notEnough->rewardCash;
  EXPECT_GE(reward, 308);  // 10-15 % over the cost with less than half in hand
  EXPECT_LE(reward, 322);

  ads->rewardedLoaded = true;
  notEnough->PressClaimCash();
  ads->WatchToEnd();
  EXPECT_FLOAT_EQ(player().currentMoney, 50.0f + static_cast<float>(reward));
  EXPECT_FALSE(notEnough->IsShown());
  EXPECT_EQ(player().GetCurrencyBaseValue(DollarType::USD), 1) << "cash only";

  player().currentMoney = 0.0f;
  Run(0.1);
  Click(Row(0).btnUpgrade);  // the wallet, now short
  ASSERT_TRUE(notEnough->IsShown());
  // The other choice grants the level itself: the speed index rises while the cash stays at zero,
  // so no price is deducted.
  notEnough->PressUpgradeNow();
  ads->WatchToEnd();
  EXPECT_EQ(player().speedIdx, 1) << "upgraded for the advert";
  EXPECT_FLOAT_EQ(player().currentMoney, 0.0f);
  EXPECT_EQ(SavedNow().speedIdx, 1);
}

TEST_F(UpgradePanelTest, AffordabilityShowsTheOverlayOrTheReadyEffectAndTheFills) {
  player().currentMoney = 40.0f;
  player().currentRuby = 0;
  Open();
  EXPECT_TRUE(Row(0).overlay->activeSelf());
  EXPECT_FALSE(Row(0).readyEff->activeSelf());
  // 40 of the 80 needed fills half the bar.
  EXPECT_FLOAT_EQ(Row(0).fillProgressCost->fillAmount(), 0.5f);
  EXPECT_FLOAT_EQ(Row(0).fillProgressRuby->fillAmount(), 0.0f);
  player().currentMoney = 80.0f;
  // The balance was written directly, so the page is opened again to work out the looks afresh.
  // Cash equal to the price already counts as affordable.
  Open();
  EXPECT_FALSE(Row(0).overlay->activeSelf());
  EXPECT_TRUE(Row(0).readyEff->activeSelf());
}

// While the page is shown, cash earned meanwhile (a note sorted, a bonus claimed) shows at
// once: the cash in hand and the price buttons turning ready.
TEST_F(UpgradePanelTest, AShownPageFollowsTheCashAsItComesIn) {
  auto& cash = engine.CreateObject("cash", &panel->gameObject()).AddComponent<kx::ui::UIText>();
  panel->txtYourCash = &cash;
  player().currentMoney = 40.0f;
  Open();
  EXPECT_TRUE(Row(0).overlay->activeSelf());
  // Earning through the ledger is what tells the shown page about the change; 40 + 40 reaches the
  // price of 80 without another Open.
  manager->ledger().Earn(40.0f);
  EXPECT_EQ(cash.text, Configuration::formatMoney(80.0f));
  EXPECT_FALSE(Row(0).overlay->activeSelf());
  EXPECT_TRUE(Row(0).readyEff->activeSelf());
  panel->gameObject().SetActive(false);
  // The player now has 120, but the text must stay at the 80 it showed when the page was hidden.
  manager->ledger().Earn(40.0f);
  EXPECT_EQ(cash.text, Configuration::formatMoney(80.0f)) << "a hidden page listens to nothing";
}

TEST_F(UpgradePanelTest, TheUpgradeBadgeChangesAtMostOncePerSecond) {
  auto& badge = engine.CreateObject("badge").AddComponent<CustomUtils::UpgradeCounting>();
  // Kept apart from the badge's own object, so hiding the content does not switch off the
  // component that has to show it again.
  auto& content = engine.CreateObject("content");
  content.SetActive(false);
  badge.goContent = &content;
  manager->TotalSlotValidUpgrade = 2;
  Run(0.5);
  EXPECT_FALSE(content.activeSelf());
  // The runs add up to 1.05 seconds here and 2.1 at the end, each just past a whole second, while
  // the checks at 0.5 and 1.55 fall between two updates.
  Run(0.55);
  EXPECT_TRUE(content.activeSelf());
  manager->TotalSlotValidUpgrade = 0;
  Run(0.5);
  EXPECT_TRUE(content.activeSelf()) << "not before the next second";
  Run(0.55);
  EXPECT_FALSE(content.activeSelf());
}

}  // namespace
}  // namespace Kestrix
