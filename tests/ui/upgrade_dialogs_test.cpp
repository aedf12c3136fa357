/*
 * Checks the wallet and money-slot upgrade dialogs by driving them against a real configuration
 * and a simulated UI, then reading back label texts, sprites, player data and the saved record.
 * The fixture builds each dialog by hand, wiring its text, image and button fields to child
 * objects. Tests change the player's data, run the dialog's setup, press buttons and compare the
 * results. Both dialogs report their closing result into one shared list, so a test can tell
 * whether an upgrade was made while the dialog was open.
 */
#include "ui/upgrade_dialogs.h"

#include <gtest/gtest.h>

#include <memory>

#include "features/tab_controller.h"
#include "platform/storage/folders.h"
#include "ui/noti_dialog.h"
#include "ui/ui_world.h"

namespace Kestrix {
namespace {

using testing_ui::UiWorld;

// Each test gets a fresh fixture, so the configuration and player record are loaded again and
// edits to either are made on newly installed data.
class UpgradeDialogsTest : public UiWorld {
 protected:
  UpgradeDialogsTest() {
    std::optional<std::string> text = kx::storage::ReadTextResource("Configuration");
    Configuration::Install(*Configuration::Parse(*text));
    LoadRecord();  // a new player: one USD note, the wallet's first level
    // A refused wallet purchase shows its message here, so this dialog has to exist even in tests
    // that never read it.
    noti = &AddDialog<NotificationDialog>(DialogType::Noti);
    noti->title = &TextUnder(noti->gameObject(), "title");
    noti->content = &TextUnder(noti->gameObject(), "content");

    wallet = &AddDialog<WalletDialog>(DialogType::Wallet);
    wallet->currentSpeedText = &TextUnder(wallet->gameObject(), "now");
    wallet->nextSpeedText = &TextUnder(wallet->gameObject(), "next");
    wallet->cashText = &TextUnder(wallet->gameObject(), "cash");
    wallet->upgradeBtn =
        ButtonUnder(wallet->gameObject(), "upgrade").GetComponent<kx::ui::UIButton>();
    wallet->closeBtn = ButtonUnder(wallet->gameObject(), "close").GetComponent<kx::ui::UIButton>();
    wallet->callbackOnCancel = [this](bool upgraded) { answers.push_back(upgraded); };

    slot = &AddDialog<MoneySlotDialog>(DialogType::Slot);
    slot->titleText = &TextUnder(slot->gameObject(), "title");
    slot->currencyText = &TextUnder(slot->gameObject(), "code");
    slot->cashText = &TextUnder(slot->gameObject(), "cash");
    slot->symbolText = &Child(slot->gameObject(), "sign").AddComponent<kx::ui::UIImage>();
    // The current note sits inside the frame while the next note hangs directly under the dialog.
    // Hiding the frame therefore takes the current note with it and leaves the next note visible,
    // which is the unlock layout.
    auto& frame = Child(slot->gameObject(), "frame");
    auto note = [&](kx::engine::GameObject& parent, const char* name) {
      auto& object = Child(parent, name);
      auto& n = object.AddComponent<Note>();
      n.note = &object.AddComponent<kx::ui::UIImage>();
      return kx::engine::Ref<Note>(n);
    };
    slot->currentNote = note(frame, "current");
    slot->nextNote = note(slot->gameObject(), "next");
    slot->upgradeBtn = ButtonUnder(slot->gameObject(), "upgrade").GetComponent<kx::ui::UIButton>();
    slot->closeBtn = ButtonUnder(slot->gameObject(), "close").GetComponent<kx::ui::UIButton>();
    slot->callbackOnCancel = [this](bool upgraded) { answers.push_back(upgraded); };
  }
  PlayerData& player() { return manager->playerData; }
  // Setup fills the labels from the player's present level, so player data must be set before this
  // call.
  void OpenWallet() {
    wallet->Setup();
    ui->ShowDialog(true, DialogType::Wallet);
  }

  NotificationDialog* noti = nullptr;
  WalletDialog* wallet = nullptr;
  MoneySlotDialog* slot = nullptr;
  // One entry per close, in order; true means at least one upgrade succeeded during that opening.
  std::vector<bool> answers;
};

TEST_F(UpgradeDialogsTest, TwoWalletUpgradesThenAFailedThirdStillAnswerTrueOnClose) {
  // Covers the first two prices and leaves 100: 410 - 80 = 330, then 330 - 230 = 100, which is
  // short of the third price.
  player().currentMoney = 80.0f + 230.0f + 100.0f;
  OpenWallet();
  EXPECT_EQ(wallet->currentSpeedText->text, "2.0 notes/s");
  EXPECT_EQ(wallet->nextSpeedText->text, "2.2 notes/s");
  EXPECT_EQ(wallet->cashText->text, "$80");
  wallet->upgradeBtn->Click();
  wallet->upgradeBtn->Click();
  EXPECT_EQ(player().speedIdx, 2);
  EXPECT_FLOAT_EQ(player().currentMoney, 100.0f);
  EXPECT_EQ(wallet->currentSpeedText->text, "2.4 notes/s")
      << "the dialog shows the following level";
  EXPECT_EQ(SavedNow().speedIdx, 2);

  wallet->upgradeBtn->Click();  // 670 needed
  EXPECT_EQ(player().speedIdx, 2);
  EXPECT_TRUE(noti->IsShown());
  EXPECT_EQ(noti->title->text, "ALERT");
  EXPECT_EQ(noti->content->text, "You don't have enough cash!");
  EXPECT_TRUE(Playing("notUpgrade"));
  EXPECT_TRUE(wallet->IsShown());

  wallet->closeBtn->Click();
  // Two purchases and one refusal yield a single answer, and the late refusal does not reset it to
  // false.
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_FALSE(wallet->IsShown());
  EXPECT_EQ(OneShots("land"), 1);
}

TEST_F(UpgradeDialogsTest, TheLastWalletLevelShowsMaxAndAFractionalPriceIsPaidExactly) {
  // The label drops the fraction, so 80.9 reads as $80. A balance of 80.5 looks sufficient on
  // screen, yet the comparison uses the full price and refuses it.
  Configuration::instance()->listWallet[1].cost = 80.9f;
  player().currentMoney = 80.5f;
  OpenWallet();
  EXPECT_EQ(wallet->cashText->text, "$80");
  wallet->upgradeBtn->Click();
  EXPECT_EQ(player().speedIdx, 0) << "80.5 is short of 80.9";
  player().currentMoney = 80.9f;
  wallet->upgradeBtn->Click();
  EXPECT_EQ(player().speedIdx, 1);
  EXPECT_FLOAT_EQ(player().currentMoney, 0.0f);

  // The last valid index has no following level to show or buy. Writing the field directly does
  // not refresh the labels, hence the second Setup.
  player().speedIdx = static_cast<int>(Configuration::instance()->listWallet.size()) - 1;
  wallet->Setup();
  EXPECT_EQ(wallet->cashText->text, "MAX");
  EXPECT_EQ(wallet->nextSpeedText->text, "");
  EXPECT_FALSE(wallet->upgradeBtn->interactable);
}

TEST_F(UpgradeDialogsTest, TheSlotDialogShowsUpgradeMaxAndUnlockAndNeverBuys) {
  slot->Setup(DollarType::USD);
  EXPECT_EQ(slot->titleText->text, "UPGRADE");
  EXPECT_EQ(slot->currencyText->text, "USD");
  EXPECT_EQ(slot->currentNote->note->sprite, "note_usd_1");
  EXPECT_EQ(slot->nextNote->note->sprite, "note_usd_2");
  EXPECT_EQ(slot->cashText->text, "$280");
  EXPECT_EQ(slot->symbolText->sprite, "sign_usd");

  player().GetCurrency(DollarType::USD)->num = 100;  // the top
  slot->Setup(DollarType::USD);
  EXPECT_EQ(slot->cashText->text, "MAX");
  EXPECT_FALSE(slot->upgradeBtn->interactable);
  EXPECT_FALSE(slot->nextNote->gameObject().activeSelf());

  // Reuses the dialog straight after the MAX state, so Setup must bring back the next note that
  // state had hidden.
  slot->Setup(DollarType::EUR);  // not owned
  EXPECT_EQ(slot->titleText->text, "UNLOCK");
  EXPECT_EQ(slot->cashText->text, "$" + Configuration::formatCoin(0));
  EXPECT_FALSE(slot->currentNote->gameObject().parent()->activeSelf())
      << "the current note's frame";
  EXPECT_TRUE(slot->nextNote->gameObject().activeSelf());
  EXPECT_EQ(slot->nextNote->note->sprite, "note_eur_5");
  // The enabled flag and interactable are separate: the button component is on here while
  // interactable keeps the false set by the MAX case.
  EXPECT_TRUE(slot->upgradeBtn->enabled());
  EXPECT_FALSE(slot->upgradeBtn->interactable) << "as the earlier opening left it";

  auto& tabs = engine.CreateObject("tabs").AddComponent<CustomUtils::TabController>();
  // Starts on a different tab so that the switch to UPGRADE can be observed.
  tabs.currentTabType = CustomUtils::TabType::HOME;
  ui->ShowDialog(true, DialogType::Slot);
  const float money = player().currentMoney;
  // Calls the handler directly, so the outcome does not depend on the button's interactable state.
  // It only changes the tab: the dialog stays open and the balance is untouched.
  slot->PressUpgrade();
  EXPECT_EQ(tabs.currentTabType, CustomUtils::TabType::UPGRADE);
  EXPECT_TRUE(slot->IsShown());
  EXPECT_FLOAT_EQ(player().currentMoney, money);
  slot->closeBtn->Click();
  // Nothing was bought, so closing reports false.
  EXPECT_EQ(answers, std::vector<bool>{false});
}

}  // namespace
}  // namespace Kestrix
