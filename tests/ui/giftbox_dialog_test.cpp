/*
 * Drives a gift box dialog through its timed sequence: slide-in, claim, items appearing one by
 * one, then credit, save and answer. The fixture wires the dialog by hand and Open() sets it up
 * and shows it; a test then mixes presses with Run(), because time moves only when the engine is
 * stepped. Results are read from the items on the pivot, from the player record in memory or on
 * disk, and from the reward lists the callback stores. Counted from the claim press, the checks
 * allow 0.5 s to the first item, 0.5 s for each shown item and 1 s more to the answer.
 */
#include "ui/giftbox_dialog.h"

#include <gtest/gtest.h>

#include "ui/item_gift_box.h"
#include "ui_world.h"

namespace Kestrix {
namespace {

using testing_ui::UiWorld;

class GiftBoxDialogTest : public UiWorld {
 protected:
  GiftBoxDialogTest() {
    box = &AddDialog<GiftBoxDialog>(DialogType::Giftbox);
    auto& root = box->gameObject();
    box->bg = &Child(root, "bg").AddComponent<kx::ui::UIImage>();
    // Red is neither 0 nor 1, so a fade that swapped in plain black or white instead of changing
    // the alpha alone would fail the check on it.
    box->bg->color = kx::ui::Color{0.1f, 0.2f, 0.3f, 1.0f};
    box->giftBox = &Child(root, "box").AddComponent<kx::anim::Animator>();
    for (const char* state : {"SlideIn", "Ready", "Open"})
      box->giftBox->AddState(state, kx::anim::MakeClip(kx::anim::Clip(state, 0.5f)));
    box->claimBtn = &ButtonUnder(root, "claim");
    box->itemRewardPivot = &Child(root, "items");
    box->confetti.emplace_back(&Child(root, "confetti").AddComponent<kx::render::ParticleSystem>());
    box->itemRewardTemplate = [](kx::engine::Engine& e,
                                 kx::engine::GameObject* parent) -> kx::engine::GameObject& {
      // Items() reads both the text and the picture without a null check, so the template has to
      // fill in both.
      auto& item = e.CreateObject("item", parent);
      auto& gift = item.AddComponent<ItemGiftBox>();
      gift.numText = &e.CreateObject("num", &item).AddComponent<kx::ui::UIText>();
      gift.itemImg = &e.CreateObject("img", &item).AddComponent<kx::ui::UIImage>();
      return item;
    };
    box->callback = [this](const std::vector<RewardData>& list) { answers.push_back(list); };
  }

  void Open(std::vector<RewardData> rewards) {
    // Setup hands over the rewards before the dialog becomes visible, so the opening sequence
    // starts with its list in place.
    box->Setup(std::move(rewards));
    ui->ShowDialog(true, DialogType::Giftbox);
  }
  bool ClaimVisible() const { return box->claimBtn->activeSelf(); }
  // The items on the pivot now, as "text@picture".
  std::vector<std::string> Items() const {
    std::vector<std::string> shown;
    for (auto* child : box->itemRewardPivot->children()) {
      // A removed item can still hang on the pivot while it waits for destruction; counting it
      // would make a cleared box look full.
      if (child->IsDestroying()) continue;
      auto* item = child->GetComponent<ItemGiftBox>();
      shown.push_back(item->numText->text + "@" + item->itemImg->sprite);
    }
    return shown;
  }

  GiftBoxDialog* box = nullptr;
  std::vector<std::vector<RewardData>> answers;
};

TEST_F(GiftBoxDialogTest, TheBoxSlidesInAndOffersTheClaimAfterOneAndAHalfSeconds) {
  Open({{2, RewardType::ROBOT}});
  EXPECT_FALSE(ClaimVisible());
  EXPECT_TRUE(box->giftBox->IsInState("SlideIn"));
  EXPECT_FLOAT_EQ(box->bg->color.a, 0.0f);
  EXPECT_FLOAT_EQ(box->bg->color.r, 0.1f);  // the fade keeps the colour
  EXPECT_TRUE(Playing("popup"));
  EXPECT_TRUE(Playing("slide"));

  // The checks stand at 0.75, 1.25 and 1.75 s after opening. The claim is hidden at the first two
  // and visible at the third, which brackets its 1.5 s delay.
  Run(0.75);
  EXPECT_FLOAT_EQ(box->bg->color.a, 0.8f);
  EXPECT_FALSE(ClaimVisible());
  EXPECT_FALSE(ClickOn(box->claimBtn.get()));  // a hidden button cannot be pressed
  Run(0.5);
  EXPECT_TRUE(box->giftBox->IsInState("Ready"));
  EXPECT_FALSE(ClaimVisible());
  Run(0.5);
  EXPECT_TRUE(ClaimVisible());
  EXPECT_TRUE(answers.empty());
}

TEST_F(GiftBoxDialogTest, AMilestoneBoxPaysItsBoostersThroughTheCallback) {
  manager->ledger().Load();  // saves write a loaded record only
  manager->playerData.robotNum = 1;
  Open({{2, RewardType::ROBOT}});
  Run(1.5);
  ASSERT_TRUE(ClickOn(box->claimBtn.get()));
  EXPECT_FALSE(ClaimVisible());
  EXPECT_TRUE(box->giftBox->IsInState("Open"));
  EXPECT_TRUE(box->confetti[0]->isPlaying());
  EXPECT_EQ(SoundsInOrder(), (std::vector<std::string>{"slide", "popup", "tap", "confetti"}));

  Run(0.5);
  EXPECT_EQ(Items(), std::vector<std::string>{"x2@icon_robot"});
  // This sound plays on a voice outside the pool, so it is counted with OneShots() and would not
  // appear in SoundsInOrder().
  EXPECT_EQ(OneShots("earnBooster"), 1);
  Run(0.5);
  // Credited and saved before the answer, which comes a second later.
  EXPECT_EQ(manager->playerData.robotNum, 3);
  EXPECT_EQ(SavedRecord().robotNum, 3);
  EXPECT_TRUE(answers.empty());
  Run(1.0);
  ASSERT_EQ(answers.size(), 1u);
  ASSERT_EQ(answers[0].size(), 1u);
  EXPECT_EQ(answers[0][0].rewardNum, 2);
  EXPECT_EQ(answers[0][0].rewardType, RewardType::ROBOT);
  EXPECT_FALSE(box->IsShown());
  EXPECT_EQ(manager->playerData.robotNum, 3);  // paid once
}

TEST_F(GiftBoxDialogTest, EveryKindIsCreditedAndOnlyPositiveOnesShowAnItem) {
  PlayerData& player = manager->playerData;
  player.currentMoney = 10.0f;
  player.totalMoney = 100.0f;
  Open({{500, RewardType::MONEY},
        {0, RewardType::ROBOT},
        {3, RewardType::GOLD_TIME},
        {7, RewardType::RUBY},
        {-20, RewardType::MONEY}});
  Run(1.5);
  box->PressClaimButton();
  // Three of the five entries are shown, so the wait is 0.5 + 3 * 0.5 = 2 s; the zero and the
  // negative entry take no time of their own.
  Run(0.5 + 3 * 0.5);
  EXPECT_EQ(Items(), (std::vector<std::string>{"+500@icon_cash", "x3@icon_gold", "+7@icon_ruby"}));
  EXPECT_EQ(OneShots("earnBooster"), 3);
  // A negative cash entry takes from the spendable cash only.
  EXPECT_FLOAT_EQ(player.currentMoney, 10.0f + 500.0f - 20.0f);
  EXPECT_FLOAT_EQ(player.totalMoney, 100.0f + 500.0f);
  EXPECT_EQ(player.robotNum, 0);
  EXPECT_EQ(player.goldNum, 3);
  EXPECT_EQ(player.currentRuby, 7);
  Run(1.0);
  ASSERT_EQ(answers.size(), 1u);
  // The answer carries the whole list, including the two entries that showed no item.
  EXPECT_EQ(answers[0].size(), 5u);
}

TEST_F(GiftBoxDialogTest, AnEmptyBoxStillSavesAndAnswers) {
  manager->ledger().Load();  // saves write a loaded record only
  manager->playerData.goldNum = 4;
  Open({});
  Run(1.5);
  box->PressClaimButton();
  Run(0.5);
  EXPECT_TRUE(Items().empty());
  // The 4 was written straight into the record in memory, so it can reach the disk only through
  // the save made for the empty box.
  EXPECT_EQ(SavedRecord().goldNum, 4);
  Run(1.0);
  EXPECT_EQ(answers.size(), 1u);
  EXPECT_FALSE(box->IsShown());
}

TEST_F(GiftBoxDialogTest, ASecondOpeningClearsTheFirstOpeningsItems) {
  Open({{1, RewardType::ROBOT}});
  Run(1.5);
  box->PressClaimButton();
  // One item needs 0.5 s to appear, 0.5 s to be credited and 1 s to the answer that hides the
  // dialog.
  Run(2.0);
  ASSERT_FALSE(box->IsShown());
  EXPECT_EQ(Items(), std::vector<std::string>{"x1@icon_robot"});  // they stay while hidden

  Open({{4, RewardType::GOLD_TIME}});
  // No frame has run since the opening, so the old item must already be gone or marked for
  // destruction.
  EXPECT_TRUE(Items().empty());
  Run(1.5);
  box->PressClaimButton();
  Run(0.5);
  EXPECT_EQ(Items(), std::vector<std::string>{"x4@icon_gold"});
}

}  // namespace
}  // namespace Kestrix
