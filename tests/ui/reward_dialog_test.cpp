/*
 * Tests the dialog that offers a reward and lets the player claim it, double it by watching an
 * advert, or decline. Offer() prepares an offer page; a successful claim swaps it for the reward
 * page, runs an effect of a little over a second, then answers through the callback with the
 * amount and hides. Adverts are scripted: a test sets what is loaded, presses a button, then
 * decides how the shown advert ends. Amounts arrive in answers, advert events in the recorded
 * analytics names, and the plain claim additionally leads to the starter pack.
 */
#include "ui/reward_dialog.h"

#include <gtest/gtest.h>

#include <optional>

#include "ui/item_gift_box.h"
#include "ui/noti_dialog.h"
#include "ui_world.h"

namespace Kestrix {
namespace {

using testing_ui::UiWorld;

// The reward dialog with all its panels, an item template, the notification dialog it opens
// when no advert is ready, and a starter-pack root for the plain claim to open.
class RewardDialogTest : public UiWorld {
 protected:
  RewardDialogTest() {
    dialog = &AddDialog<RewardDialog>(DialogType::Reward);
    auto& root = dialog->gameObject();
    dialog->giftBox = &Child(root, "giftBox");
    // Each count sits in a row of its own because the dialog hides the text's parent when that
    // count is zero.
    dialog->robotNumText = &TextUnder(Child(*dialog->giftBox, "robotRow"), "robotNum");
    dialog->goldTimeNumText = &TextUnder(Child(*dialog->giftBox, "goldRow"), "goldNum");
    dialog->counterMachine = &Child(root, "cash");
    dialog->bonusText = &TextUnder(*dialog->counterMachine, "bonus");
    dialog->rubyPanel = &Child(root, "ruby");
    dialog->rubyText = &TextUnder(*dialog->rubyPanel, "rubyNum");
    dialog->booster = &Child(root, "booster");
    dialog->robotImg = &Child(*dialog->booster, "robotImg");
    dialog->goldTimeImg = &Child(*dialog->booster, "goldImg");
    dialog->valueText = &TextUnder(*dialog->booster, "value");
    dialog->popupPanel = &Child(root, "offer");
    dialog->rewardPanel = &Child(root, "reward", false);
    // The four buttons are children of the offer page, so hiding that page also makes them
    // unclickable.
    dialog->doubleButton = &ButtonUnder(*dialog->popupPanel, "double");
    dialog->claimButton = &ButtonUnder(*dialog->popupPanel, "claim");
    dialog->claimAdsButton = &ButtonUnder(*dialog->popupPanel, "claimAds");
    dialog->noThanksButton = &ButtonUnder(*dialog->popupPanel, "noThanks");
    dialog->confetti.emplace_back(
        &Child(root, "confetti").AddComponent<kx::render::ParticleSystem>());
    dialog->itemTemplate = [](kx::engine::Engine& e,
                              kx::engine::GameObject* parent) -> kx::engine::GameObject& {
      auto& item = e.CreateObject("item", parent);
      auto& gift = item.AddComponent<ItemGiftBox>();
      gift.numText = &e.CreateObject("num", &item).AddComponent<kx::ui::UIText>();
      gift.itemImg = &e.CreateObject("img", &item).AddComponent<kx::ui::UIImage>();
      return item;
    };
    dialog->callback = [this](int claimed) { answers.push_back(claimed); };

    // Only the texts are wired here. The notification's buttons stay unset, so tests close it
    // through its press handler.
    noti = &AddDialog<NotificationDialog>(DialogType::Noti);
    noti->title = &TextUnder(noti->gameObject(), "title");
    noti->content = &TextUnder(noti->gameObject(), "content");
    // A bare root is enough, since the tests look only at whether it has been activated.
    starterPack = &AddRoot(DialogType::StarterPackOffer);
  }

  // Opens the dialog the way an opener does: set-up, the offered buttons, then show.
  void Offer(RewardDialogType type, int amount) {
    // Setup() hides every button, so the offered ones have to be switched on after it; the other
    // way round nothing could be clicked.
    dialog->Setup(type);
    switch (type) {
      case RewardDialogType::RUBY: dialog->SetRuby(amount); break;
      case RewardDialogType::BOOSTER: dialog->SetBooster(true, amount); break;
      case RewardDialogType::GIFT_BOX: dialog->SetGiftbox(amount, 0); break;
      // CASH and COUNTER_MACHINE share the cash panel and therefore the same setter.
      default: dialog->SetCounterMachine(amount); break;
    }
    dialog->doubleButton->SetActive(true);
    dialog->claimButton->SetActive(true);
    ui->ShowDialog(true, DialogType::Reward);
  }

  bool OnOfferPage() const {
    return dialog->IsShown() && dialog->popupPanel->activeSelf() &&
           !dialog->rewardPanel->activeSelf();
  }
  // Null both before a claim creates the item and after the effect has removed it, so callers
  // check it before reading.
  ItemGiftBox* Item() const {
    auto* item = dialog->rewardItem();
    return item ? item->GetComponent<ItemGiftBox>() : nullptr;
  }

  RewardDialog* dialog = nullptr;
  NotificationDialog* noti = nullptr;
  kx::engine::GameObject* starterPack = nullptr;
  std::vector<int> answers;
};

TEST_F(RewardDialogTest, SetupShowsThePanelOfItsKindAndHidesEveryButton) {
  struct Case {
    RewardDialogType type;
    bool gift, cash, booster, ruby;
  };
  for (const Case& c : {Case{RewardDialogType::GIFT_BOX, true, false, false, false},
                        Case{RewardDialogType::COUNTER_MACHINE, false, true, false, false},
                        Case{RewardDialogType::CASH, false, true, false, false},
                        Case{RewardDialogType::BOOSTER, false, false, true, false},
                        Case{RewardDialogType::RUBY, false, false, false, true}}) {
    SCOPED_TRACE(RewardDialogTypeName(c.type));
    // Switched on beforehand to imitate what an earlier opening left behind; otherwise the checks
    // that they are hidden would pass even if Setup() did nothing.
    dialog->claimButton->SetActive(true);
    dialog->rewardPanel->SetActive(true);
    dialog->Setup(c.type);
    EXPECT_EQ(dialog->currentRewardType, c.type);
    EXPECT_EQ(dialog->giftBox->activeSelf(), c.gift);
    EXPECT_EQ(dialog->counterMachine->activeSelf(), c.cash);
    EXPECT_EQ(dialog->booster->activeSelf(), c.booster);
    EXPECT_EQ(dialog->rubyPanel->activeSelf(), c.ruby);
    for (auto* button : {dialog->doubleButton.get(), dialog->claimButton.get(),
                         dialog->claimAdsButton.get(), dialog->noThanksButton.get()})
      EXPECT_FALSE(button->activeSelf());
    EXPECT_TRUE(dialog->popupPanel->activeSelf());
    EXPECT_FALSE(dialog->rewardPanel->activeSelf());
  }
  // The dialog was never shown in this test, so the sound comes from Setup() itself.
  EXPECT_TRUE(Playing("popup"));
}

TEST_F(RewardDialogTest, AmountTexts) {
  dialog->SetCounterMachine(300);
  EXPECT_EQ(dialog->bonusText->text, "$300");
  EXPECT_EQ(dialog->_rewardNum, 300);
  dialog->SetRuby(25);
  EXPECT_EQ(dialog->rubyText->text, "You got 25 Rubies");
  dialog->SetBooster(false, 2);
  EXPECT_EQ(dialog->valueText->text, "You got 2 Gold Times");
  EXPECT_FALSE(dialog->robotImg->activeSelf());
  EXPECT_TRUE(dialog->goldTimeImg->activeSelf());
  EXPECT_EQ(dialog->_rewardNum, 2);

  // Three robots and no gold time: the robot row stays with "x3", the gold row is hidden, and the
  // stored amount is the robot count.
  dialog->SetGiftbox(3, 0);
  EXPECT_EQ(dialog->robotNumText->text, "x3");
  EXPECT_TRUE(dialog->robotNumText->gameObject().parent()->activeSelf());
  EXPECT_FALSE(dialog->goldTimeNumText->gameObject().parent()->activeSelf());
  EXPECT_EQ(dialog->_rewardNum, 3);
}

TEST_F(RewardDialogTest, PlainClaimAnswersAfterTheEffectAndOpensTheStarterPack) {
  Offer(RewardDialogType::CASH, 300);
  ASSERT_TRUE(ClickOn(dialog->claimButton.get()));
  // No interstitial loaded: the offer opens at once, over the running effect.
  EXPECT_TRUE(starterPack->activeSelf());
  EXPECT_TRUE(dialog->rewardPanel->activeSelf());
  EXPECT_FALSE(dialog->popupPanel->activeSelf());
  EXPECT_TRUE(dialog->confetti[0]->isPlaying());
  ASSERT_NE(Item(), nullptr);
  EXPECT_EQ(Item()->numText->text, "+300");
  EXPECT_EQ(Item()->itemImg->sprite, "icon_cash");
  // The buttons left with the offer page: a second press cannot start a second effect.
  EXPECT_FALSE(ClickOn(dialog->claimButton.get()));

  // The answer is still missing at 1.0 s and present at 1.25 s, which brackets the length of the
  // effect.
  Run(1.0);
  EXPECT_TRUE(answers.empty());
  Run(0.25);
  EXPECT_EQ(answers, std::vector<int>{300});
  EXPECT_FALSE(dialog->IsShown());
  // Run() rounds to whole frames, so 0.1 s becomes 6 frames, or about 0.094 s. The item must be
  // gone by then, a moment after the answer.
  Run(0.1);
  EXPECT_EQ(dialog->rewardItem(), nullptr);
  // No rewarded advert took part, so no advert event may be recorded.
  EXPECT_EQ(analytics.names, std::vector<std::string>{});
}

TEST_F(RewardDialogTest, PlainClaimWaitsForAShownInterstitialBeforeTheStarterPack) {
  ads->interstitialLoaded = true;
  Offer(RewardDialogType::COUNTER_MACHINE, 40);
  dialog->PressClaimButton();
  EXPECT_EQ(ads->interstitialShows, 1);
  EXPECT_FALSE(starterPack->activeSelf());
  // The scripted provider holds the completion callback until this call, which is what keeps the
  // starter pack closed in between.
  ads->FinishInterstitial();
  EXPECT_TRUE(starterPack->activeSelf());
}

TEST_F(RewardDialogTest, DoublingWithAWatchedAdvertAnswersTwiceTheAmount) {
  ads->rewardedLoaded = true;
  Offer(RewardDialogType::COUNTER_MACHINE, 300);
  ASSERT_TRUE(ClickOn(dialog->doubleButton.get()));
  EXPECT_EQ(ads->rewardedShows, 1);
  EXPECT_EQ(analytics.names, std::vector<std::string>{"Show_RewardAds_COUNTER_MACHINE"});

  ads->WatchToEnd();
  EXPECT_TRUE(OnOfferPage());  // the effect starts 0.1 s after the advert
  // 0.1 s falls between frames 6 and 7, so the 8 frames run here are enough to pass it. The effect
  // then shows 2 * 300 = 600.
  Run(0.125);
  EXPECT_EQ(analytics.names.back(), "Show_RewardAds_Success_COUNTER_MACHINE");
  EXPECT_TRUE(dialog->rewardPanel->activeSelf());
  ASSERT_NE(Item(), nullptr);
  EXPECT_EQ(Item()->numText->text, "+600");
  EXPECT_EQ(Item()->itemImg->sprite, "icon_cash");
  Run(1.25);
  EXPECT_EQ(answers, std::vector<int>{600});
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_FALSE(starterPack->activeSelf());  // only the plain claim opens it
}

// The doubled reward lands 0.1 s after the advert; a claim pressed in that moment must not
// replace it with the plain amount.
TEST_F(RewardDialogTest, AClaimPressedJustAfterTheAdvertKeepsTheDoubledReward) {
  ads->rewardedLoaded = true;
  Offer(RewardDialogType::COUNTER_MACHINE, 300);
  ASSERT_TRUE(ClickOn(dialog->doubleButton.get()));
  ads->WatchToEnd();
  // Calls the handler directly while the offer page is still up and the doubled amount is pending.
  // The press has to be ignored as a whole: it must neither pay 300 nor open the starter pack.
  dialog->PressClaimButton();
  // Long enough for the 0.1 s delay and the effect of at most 1.25 s together.
  Run(1.5);
  EXPECT_EQ(answers, std::vector<int>{600});
  EXPECT_FALSE(starterPack->activeSelf());
}

TEST_F(RewardDialogTest, ClaimingWithAnAdvertPaysTheAmountOnOffer) {
  ads->rewardedLoaded = true;
  // The amount is set before Setup() here, the reverse of Offer(), and still comes out as 1, so
  // Setup() must not reset it. Offer() is not used because it would show the other two buttons
  // instead of the advert claim.
  dialog->SetBooster(true, 1);
  dialog->Setup(RewardDialogType::BOOSTER);
  dialog->claimAdsButton->SetActive(true);
  ui->ShowDialog(true, DialogType::Reward);
  ASSERT_TRUE(ClickOn(dialog->claimAdsButton.get()));
  ads->WatchToEnd();
  Run(0.125);
  ASSERT_NE(Item(), nullptr);
  EXPECT_EQ(Item()->numText->text, "x1");
  EXPECT_EQ(Item()->itemImg->sprite, "icon_robot");
  Run(1.25);
  // Unlike the double button, this one pays the offered amount unchanged after the advert.
  EXPECT_EQ(answers, std::vector<int>{1});
  EXPECT_EQ(analytics.names,
            (std::vector<std::string>{"Show_RewardAds_BOOSTER", "Show_RewardAds_Success_BOOSTER"}));
}

TEST_F(RewardDialogTest, AnAdvertClosedEarlyAnswersNothingAndKeepsTheOffer) {
  ads->rewardedLoaded = true;
  Offer(RewardDialogType::RUBY, 5);
  dialog->PressDoubleButton();
  // The pending callback is dropped without being called, so the dialog gets no signal that the
  // advert ended. It must not depend on one to stay usable.
  ads->CloseEarly();
  // Well past the delay and the effect, so a payment started by a timer alone would have shown up
  // in answers.
  Run(3.0);
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(OnOfferPage());
  EXPECT_EQ(analytics.names, std::vector<std::string>{"Show_RewardAds_RUBY"});
  // The player may try again.
  EXPECT_TRUE(ClickOn(dialog->doubleButton.get()));
  EXPECT_EQ(ads->rewardedShows, 2);
}

TEST_F(RewardDialogTest, NoAdvertReadyShowsTheAlertOverTheOffer) {
  struct Case {
    RewardDialogType type;
    const char* event;
  };
  for (const Case& c :
       {Case{RewardDialogType::GIFT_BOX, "Show_RewardAds_Fail_GIFT_BOX"},
        Case{RewardDialogType::COUNTER_MACHINE, "Show_RewardAds_Fail_COUNTER_MACHINE"},
        Case{RewardDialogType::BOOSTER, "Show_RewardAds_Fail_BOOSTER"},
        Case{RewardDialogType::RUBY, "Show_RewardAds_Fail_RUBY"},
        Case{RewardDialogType::CASH, "Show_RewardAds_Fail_CASH"}}) {
    SCOPED_TRACE(c.event);
    // No advert is loaded in this test, so the press takes the failure path: an event named after
    // the reward kind, then the alert, with the offer left as it was.
    Offer(c.type, 10);
    ASSERT_TRUE(ClickOn(dialog->doubleButton.get()));
    EXPECT_EQ(analytics.names.back(), c.event);
    EXPECT_TRUE(noti->IsShown());
    EXPECT_EQ(noti->title->text, "ALERT");
    EXPECT_EQ(noti->content->text, "Rewarded video is not available now. Please try again later!");
    EXPECT_TRUE(OnOfferPage());
    Run(2.0);
    EXPECT_TRUE(answers.empty());
    // Both dialogs are closed by hand, so that the next kind starts from a closed state and its
    // alert is a new one.
    noti->PressCancelButton();
    ui->ShowDialog(false, DialogType::Reward);
  }
  EXPECT_EQ(ads->rewardedShows, 0);
}

TEST_F(RewardDialogTest, NoThanksAnswersZeroAtOnceWithoutEffect) {
  Offer(RewardDialogType::CASH, 300);
  // Offer() leaves this button hidden, and a hidden button refuses the click.
  dialog->noThanksButton->SetActive(true);
  ASSERT_TRUE(ClickOn(dialog->noThanksButton.get()));
  // No frame has run since the click, so the answer comes within the press itself. Zero tells the
  // opener that nothing was claimed.
  EXPECT_EQ(answers, std::vector<int>{0});
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_FALSE(dialog->rewardPanel->activeSelf());
  EXPECT_EQ(dialog->rewardItem(), nullptr);
  EXPECT_FALSE(starterPack->activeSelf());
}

TEST_F(RewardDialogTest, EveryButtonPlaysTapBeforeItsWork) {
  std::optional<bool> tapWhenAnswered;
  // Replaces the fixture's callback, so answers stays empty in this test.
  dialog->callback = [&](int) { tapWhenAnswered = Playing("tap"); };
  Offer(RewardDialogType::CASH, 1);
  dialog->noThanksButton->SetActive(true);
  dialog->PressNoThanksButton();
  EXPECT_EQ(tapWhenAnswered, true);

  // The claim's confetti sound comes after the tap.
  Offer(RewardDialogType::CASH, 1);
  dialog->PressClaimButton();
  const auto sounds = SoundsInOrder();
  // There were two openings and two presses, yet only three names: the list holds pooled voices in
  // the order they were first played, so a repeated popup or tap adds no entry.
  ASSERT_EQ(sounds.size(), 3u);
  EXPECT_EQ(sounds[0], "popup");  // from the set-up
  EXPECT_EQ(sounds[1], "tap");
  EXPECT_EQ(sounds[2], "confetti");
}

}  // namespace
}  // namespace Kestrix
