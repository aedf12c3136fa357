/*
 * Checks the HUD in both directions: values pushed into its texts and fills, and presses that
 * start a booster, offer one or open another screen. The fixture wires a HUD and a reward dialog
 * into the shared UI world. A booster press goes to the manager when there is stock and otherwise
 * to the dialog, where an advert must be watched to its end before anything is paid. The advert
 * tests advance time with Run(), because the reward arrives after short delays, and then compare
 * the record in memory with the saved one.
 */
#include "ui/gameplay_view.h"

#include <gtest/gtest.h>

#include "features/tab_controller.h"
#include "floor/floor_screens.h"
#include "ui/reward_dialog.h"
#include "ui_world.h"

namespace Kestrix {
namespace {

using testing_ui::UiWorld;

// The HUD with every text, fill and button it pushes values into, and the reward dialog its
// booster offer opens.
class GamePlayViewTest : public UiWorld {
 protected:
  // Wires the HUD first, then the offer dialog. The dialog's buttons hang under popupPanel and its
  // pictures under booster, so showing or hiding those parents affects them too.
  GamePlayViewTest() {
    auto& root = engine.CreateObject("hud");
    hud = &root.AddComponent<GamePlayView>();
    hud->currentMoneyText = &TextUnder(root, "cash");
    hud->currentNotePerSecText = &TextUnder(root, "speed");
    hud->sliderMoney = &Child(root, "bar").AddComponent<kx::ui::UIImage>();
    hud->sliderText = &TextUnder(root, "need");
    hud->timerRobot = &TextUnder(root, "robotTimer");
    hud->robotIndicator = &TextUnder(root, "robotStock");
    hud->sliderRobot = &Child(root, "robotFill").AddComponent<kx::ui::UIImage>();
    hud->robotButton = &Child(root, "robot").AddComponent<kx::ui::UIButton>();
    hud->timerGoldTime = &TextUnder(root, "goldTimer");
    hud->goldTimeIndicator = &TextUnder(root, "goldStock");
    hud->sliderGoldTime = &Child(root, "goldFill").AddComponent<kx::ui::UIImage>();
    hud->goldTimeButton = &Child(root, "gold").AddComponent<kx::ui::UIButton>();
    hud->settingsButton = &Child(root, "settings").AddComponent<kx::ui::UIButton>();
    hud->shopButton = &Child(root, "shop").AddComponent<kx::ui::UIButton>();
    hud->walletButton = &Child(root, "wallet").AddComponent<kx::ui::UIButton>();
    // Has to follow the button assignments above, as it connects the buttons the fields point to.
    hud->BindButtons();
    ui->gamePlayView = hud;

    offer = &AddDialog<RewardDialog>(DialogType::Reward);
    auto& offerRoot = offer->gameObject();
    offer->booster = &Child(offerRoot, "booster");
    offer->robotImg = &Child(*offer->booster, "robotImg");
    offer->goldTimeImg = &Child(*offer->booster, "goldImg");
    offer->valueText = &TextUnder(*offer->booster, "value");
    offer->popupPanel = &Child(offerRoot, "offer");
    // Starts hidden, unlike the offer panel, so a new dialog shows the offer and not the reward.
    offer->rewardPanel = &Child(offerRoot, "reward", false);
    offer->claimAdsButton = &ButtonUnder(*offer->popupPanel, "claimAds");
    offer->noThanksButton = &ButtonUnder(*offer->popupPanel, "noThanks");
    offer->claimButton = &ButtonUnder(*offer->popupPanel, "claim");
    offer->doubleButton = &ButtonUnder(*offer->popupPanel, "double");
  }

  std::string Text(const kx::engine::Ref<kx::ui::UIText>& t) const { return t->text; }

  GamePlayView* hud = nullptr;
  RewardDialog* offer = nullptr;
};

// Amounts from a thousand up are shortened with a K: 1234.5 gives $1.23K and 5000 gives $5K
// without decimals. Smaller ones keep two decimals, as 12 gives $12.00. The speed has two decimals
// throughout.
TEST_F(GamePlayViewTest, StatusShowsCashAndSpeedThroughTheCashFormat) {
  struct Case {
    float cash, speed;
    const char* cashText;
    const char* speedText;
  };
  for (const Case& c :
       {Case{1234.5f, 2.0f, "$1.23K", "2.00 notes/s"}, Case{5000.0f, 0.5f, "$5K", "0.50 notes/s"},
        Case{12.0f, 10.0f, "$12.00", "10.00 notes/s"}}) {
    PlayerData player;
    player.currentMoney = c.cash;
    player.notePerSecsIdle = c.speed;
    hud->UpdateStatus(player);
    EXPECT_EQ(Text(hud->currentMoneyText), c.cashText);
    EXPECT_EQ(Text(hud->currentNotePerSecText), c.speedText);
  }
}

// The needed amount has one decimal, so 12.34 reads $12.3. Past the goal, a fraction of 1.2 fills
// the bar to 1 and -40 needed reads $0.0; a fraction of -0.5 fills to 0.
TEST_F(GamePlayViewTest, MilestoneBarFillsByFractionAndNeverAsksForLessThanZero) {
  struct Case {
    float fraction, needed, fill;
    const char* text;
  };
  for (const Case& c :
       {Case{0.25f, 750.0f, 0.25f, "Need $750.0"}, Case{0.0f, 12.34f, 0.0f, "Need $12.3"},
        Case{1.2f, -40.0f, 1.0f, "Need $0.0"}, Case{-0.5f, 0.0f, 0.0f, "Need $0.0"}}) {
    hud->UpdateMoneySlider(c.fraction, c.needed);
    EXPECT_FLOAT_EQ(hud->sliderMoney->fillAmount(), c.fill) << c.text;
    EXPECT_EQ(Text(hud->sliderText), c.text);
  }
}

// Stock is padded to two digits but not cut, so 7 reads 07 and 123 stays 123.
TEST_F(GamePlayViewTest, BoosterStockCountdownAndFill) {
  hud->UpdateRobotIndicator(7);
  hud->UpdateGoldIndicator(123);
  EXPECT_EQ(Text(hud->robotIndicator), "07");
  EXPECT_EQ(Text(hud->goldTimeIndicator), "123");

  struct Case {
    int seconds;
    const char* text;
  };
  // Seconds split into minutes and a remainder: 75 = 1 x 60 + 15 reads 01:15. Minutes do not roll
  // over into hours, so 3600 reads 60:00, and 0 clears the text instead of showing 00:00.
  for (const Case& c : {Case{75, "01:15"}, Case{3600, "60:00"}, Case{9, "00:09"}, Case{0, ""}}) {
    hud->UpdateRobotSec(c.seconds);
    hud->UpdateGoldTimeSec(c.seconds);
    EXPECT_EQ(Text(hud->timerRobot), c.text);
    EXPECT_EQ(Text(hud->timerGoldTime), c.text);
  }

  hud->UpdateRobotPercent(0.4f);
  // A share above 1 is limited to a full bar.
  hud->UpdateGoldTimePercent(2.0f);
  EXPECT_FLOAT_EQ(hud->sliderRobot->fillAmount(), 0.4f);
  EXPECT_FLOAT_EQ(hud->sliderGoldTime->fillAmount(), 1.0f);
}

// Sets the stock in the manager's record first, since InitUI() reads it from there and takes no
// arguments.
TEST_F(GamePlayViewTest, InitUIShowsTheManagersStock) {
  manager->playerData.robotNum = 3;
  manager->playerData.goldNum = 12;
  hud->InitUI();
  EXPECT_EQ(Text(hud->robotIndicator), "03");
  EXPECT_EQ(Text(hud->goldTimeIndicator), "12");
}

// A press with stock takes one booster and starts it without the dialog: 2 robots become 1, and
// the last gold time leaves 0.
TEST_F(GamePlayViewTest, ABoosterInStockStartsAtOnceWithoutAnOffer) {
  manager->playerData.robotNum = 2;
  EXPECT_TRUE(hud->robotButton->Click());
  EXPECT_TRUE(manager->IsRobotTime);
  EXPECT_EQ(manager->playerData.robotNum, 1);
  EXPECT_FALSE(offer->IsShown());

  // A second press while it runs does nothing.
  hud->PressRobot();
  EXPECT_EQ(manager->playerData.robotNum, 1);

  manager->playerData.goldNum = 1;
  EXPECT_TRUE(hud->goldTimeButton->Click());
  EXPECT_TRUE(manager->IsGoldTime);
  EXPECT_EQ(manager->playerData.goldNum, 0);
}

// With no stock the press opens the offer for one booster, showing the picture of the kind
// pressed. The claim and double buttons stay hidden, since only the advert can pay here.
TEST_F(GamePlayViewTest, AnEmptyStockOffersOneBoosterForAnAdvert) {
  hud->PressRobot();
  ASSERT_TRUE(offer->IsShown());
  EXPECT_EQ(offer->currentRewardType, RewardDialogType::BOOSTER);
  // Nothing is got before the advert: the line says what it gives.
  EXPECT_EQ(offer->valueText->text, "Watch a video to get 1 Robot Hand");
  EXPECT_TRUE(offer->robotImg->activeSelf());
  EXPECT_FALSE(offer->goldTimeImg->activeSelf());
  EXPECT_TRUE(offer->claimAdsButton->activeSelf());
  EXPECT_TRUE(offer->noThanksButton->activeSelf());
  EXPECT_FALSE(offer->claimButton->activeSelf());
  EXPECT_FALSE(offer->doubleButton->activeSelf());
  // The button's tap comes before the offer's popup.
  EXPECT_EQ(SoundsInOrder(), (std::vector<std::string>{"tap", "popup"}));
}

// Nothing may change in memory or on disk, so both records are checked after the refusal.
TEST_F(GamePlayViewTest, DecliningTheBoosterOfferChangesNothing) {
  hud->PressGoldTime();
  ASSERT_TRUE(ClickOn(offer->noThanksButton.get()));
  EXPECT_FALSE(offer->IsShown());
  EXPECT_EQ(manager->playerData.goldNum, 0);
  EXPECT_FALSE(manager->IsGoldTime);
  EXPECT_EQ(SavedRecord().goldNum, 0);
}

// Plays the same offer for both boosters. The memory and the saved record are expected to differ
// at the end.
TEST_F(GamePlayViewTest, AWatchedBoosterAdvertGrantsSavesAndUsesTheBooster) {
  manager->ledger().Load();  // saves write a loaded record only
  struct Case {
    bool robot;
  };
  for (const Case& c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.robot ? "robot" : "gold time");
    // Set in every round, so the second advert does not depend on what the first one left behind.
    ads->rewardedLoaded = true;
    c.robot ? hud->PressRobot() : hud->PressGoldTime();
    ASSERT_TRUE(ClickOn(offer->claimAdsButton.get()));
    ads->WatchToEnd();
    Run(1.5);  // the 0.1 s after the advert, then the 1.2 s reward effect
    EXPECT_FALSE(offer->IsShown());
    // One granted, saved, and used at once by the booster it starts.
    EXPECT_EQ(c.robot ? manager->IsRobotTime : manager->IsGoldTime, true);
    EXPECT_EQ(c.robot ? manager->playerData.robotNum : manager->playerData.goldNum, 0);
    const PlayerData saved = SavedRecord();
    // The grant takes the stock from 0 to 1 and is saved; starting the booster then takes the one
    // in memory back to 0. The saved record therefore still holds 1.
    EXPECT_EQ(c.robot ? saved.robotNum : saved.goldNum, 1);
  }
}

// The robot fills a slot while the player watches an advert for a robot hand: the counter
// machine's bonus waits its turn, the advert pays the robot hand, then the bonus is offered.
TEST_F(GamePlayViewTest,
       AnAdvertWatchedForABoosterPaysTheBoosterWhenTheCounterMachineOffersMeanwhile) {
  manager->ledger().Load();     // saves write a loaded record only
  // A robot already running keeps the granted one from being used at once, so the stock ends at 1
  // here and not at 0.
  manager->IsRobotTime = true;  // the robot is sorting; its stock is empty
  ads->rewardedLoaded = true;
  hud->PressRobot();
  ASSERT_TRUE(ClickOn(offer->claimAdsButton.get()));
  ASSERT_TRUE(ads->RewardedOnScreen());

  std::vector<int> bonus;
  // The offer is accepted although the dialog is busy: true here means it was queued, as the
  // waiting count of 1 below shows.
  ASSERT_TRUE(floor_screens::OfferCounterBonus(20, [&](int claimed) { bonus.push_back(claimed); }));
  EXPECT_EQ(offer->currentRewardType, RewardDialogType::BOOSTER) << "the offer on screen stays";
  EXPECT_EQ(offer->WaitingOffers(), 1u);

  ads->WatchToEnd();
  Run(1.5);
  EXPECT_EQ(manager->playerData.robotNum, 1) << "the robot hand the advert was watched for";
  EXPECT_EQ(SavedRecord().robotNum, 1);
  // Watching the advert must not pay the waiting bonus, which needs a claim of its own.
  EXPECT_TRUE(bonus.empty());
  EXPECT_EQ(analytics.names,
            (std::vector<std::string>{"Show_RewardAds_BOOSTER", "Show_RewardAds_Success_BOOSTER"}));

  // Then the bonus has the dialog, with its own buttons, and pays itself.
  ASSERT_TRUE(offer->IsShown());
  EXPECT_EQ(offer->currentRewardType, RewardDialogType::COUNTER_MACHINE);
  EXPECT_EQ(offer->WaitingOffers(), 0u);
  EXPECT_FALSE(offer->claimAdsButton->activeSelf());
  // A counter bonus is claimed without an advert, so this click alone pays the 20 and leaves the
  // robot stock at 1.
  ASSERT_TRUE(ClickOn(offer->claimButton.get()));
  Run(1.5);
  EXPECT_EQ(bonus, std::vector<int>{20});
  EXPECT_EQ(manager->playerData.robotNum, 1);
}

// Even an opener that sets the dialog up over a running advert (not waiting its turn) cannot
// redirect what the advert pays.
TEST_F(GamePlayViewTest, AWatchedAdvertPaysTheOfferItWasWatchedForEvenWhenTheDialogWasRefilled) {
  manager->IsRobotTime = true;
  ads->rewardedLoaded = true;
  hud->PressRobot();
  ASSERT_TRUE(ClickOn(offer->claimAdsButton.get()));
  std::vector<int> other;
  // Calling Setup() directly skips the queue and overwrites the type, amount and callback while
  // the advert is still on screen. The payment must therefore rest on what was fixed when the
  // advert began, not on the dialog's present fields.
  offer->Setup(RewardDialogType::COUNTER_MACHINE);
  offer->SetCounterMachine(20);
  offer->callback = [&](int n) { other.push_back(n); };
  ads->WatchToEnd();
  Run(1.5);
  EXPECT_EQ(manager->playerData.robotNum, 1);
  EXPECT_TRUE(other.empty());
  // The success event names the offer the advert was watched for, even though the dialog now holds
  // a counter machine offer.
  EXPECT_EQ(analytics.names.back(), "Show_RewardAds_Success_BOOSTER");
}

// The first two buttons open dialogs, while the wallet button switches a tab. The tabs start on
// HOME so that the change to UPGRADE can be seen.
TEST_F(GamePlayViewTest, SettingsShopAndWalletButtons) {
  auto& settings = AddRoot(DialogType::Settings);
  auto& shop = AddRoot(DialogType::Shop);
  auto& tabs = engine.CreateObject("tabs").AddComponent<CustomUtils::TabController>();
  tabs.currentTabType = CustomUtils::TabType::HOME;

  EXPECT_TRUE(hud->settingsButton->Click());
  EXPECT_TRUE(settings.activeSelf());
  EXPECT_TRUE(hud->shopButton->Click());
  EXPECT_TRUE(shop.activeSelf());
  EXPECT_TRUE(hud->walletButton->Click());
  EXPECT_EQ(tabs.currentTabType, CustomUtils::TabType::UPGRADE);
  EXPECT_TRUE(Playing("tap"));
}

}  // namespace
}  // namespace Kestrix
