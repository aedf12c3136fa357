// Texts as the player reads them: each clear of its neighbours, inside the window, in colours
// that stand out from what lies behind, and saying what they are about. Boxes come from the
// picture itself: a widget's box is where the frame changes when it is hidden.
#include <gtest/gtest.h>

#include <string>

#include "features/more_button.h"
#include "features/tab_controller.h"
#include "features/upgrade_panel.h"
#include "floor/slot.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/toggle.h"
#include "scene_display.h"
#include "store/shop_screens.h"
#include "store/starter_pack_offer.h"
#include "ui/gameplay_view.h"
#include "ui/plus_money.h"
#include "ui/reward_dialog.h"
#include "ui/settings_dialog.h"
#include "ui/ui_manager.h"

namespace kx::scene::testing_scene {
namespace {

using engine::GameObject;
using engine::Vec3;

class TextFitDisplay : public SceneDisplayTest {
 protected:
  // Where the frame changes when `hide` runs (and `show` puts it back): the box round every
  // changed pixel; empty when nothing changed.
  template <typename Hide, typename Show>
  PixelBox ChangedBox(const render::FrameImage& shown, Hide hide, Show show) {
    hide();
    const render::FrameImage hidden = Draw();
    show();
    PixelBox box{kWidth, kHeight, 0, 0};
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (Differing(shown, hidden, {x, y, x + 1, y + 1}, 12) > 0)
          box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1),
                 std::max(box.y1, y + 1)};
    return box;
  }
  // The drawn box of an object and everything under it.
  PixelBox DrawnBoxOf(const render::FrameImage& shown, GameObject& object) {
    return ChangedBox(
        shown, [&] { object.SetActive(false); }, [&] { object.SetActive(true); });
  }
  // Pixels of `box` that change when `object` is hidden, and how many of them it makes
  // lighter than what lies behind.
  struct Ink {
    int drawn = 0, lighter = 0;
  };
  Ink InkOf(const render::FrameImage& shown, GameObject& object, PixelBox box) {
    object.SetActive(false);
    const render::FrameImage hidden = Draw();
    object.SetActive(true);
    const auto luma = [](Rgb p) { return (p.r * 3 + p.g * 6 + p.b) / 10; };
    Ink ink;
    for (int y = std::max(box.y0, 0); y < std::min(box.y1, kHeight); ++y)
      for (int x = std::max(box.x0, 0); x < std::min(box.x1, kWidth); ++x) {
        if (Differing(shown, hidden, {x, y, x + 1, y + 1}, 24) == 0) continue;
        ++ink.drawn;
        ink.lighter += luma(At(shown, x, y)) > luma(At(hidden, x, y)) + 12;
      }
    return ink;
  }
  // Whether two boxes come closer than `margin` pixels (or overlap).
  static bool Crowd(const PixelBox& a, const PixelBox& b, int margin) {
    return a.x0 < b.x1 + margin && b.x0 < a.x1 + margin && a.y0 < b.y1 + margin &&
           b.y0 < a.y1 + margin;
  }
  static std::string Describe(const PixelBox& b) {
    return "[" + std::to_string(b.x0) + "," + std::to_string(b.y0) + " - " + std::to_string(b.x1) +
           "," + std::to_string(b.y1) + "]";
  }
  template <typename T>
  T* Dialog(Kestrix::DialogType type) {
    return Kestrix::UIManager::Instance().GetDialogComponent<T>(type);
  }
};

// In gold time a sorted note's popup shows its cash and the gold "x10" side by side, never one
// over the other, for short and long amounts alike.
TEST_F(TextFitDisplay, TheGoldTagStandsClearOfTheCashItMultiplies) {
  if (!Ready()) return;
  StartGameAndSeeTheFloor();
  manager().playerData.goldNum = 1;
  manager().GoldTime();
  Run(0.2);
  Kestrix::Slot& slot = *manager().GetCorrectSlot(Kestrix::DollarType::USD);
  const Vec3 at = slot.transform().position() + Kestrix::Slot::kPopupOffset;
  for (const int amount : {5, 100, 25000}) {
    SCOPED_TRACE(amount);
    manager().CollectMoney({Kestrix::DollarType::USD, amount}, at);
    Run(0.15);
    std::vector<Kestrix::PLusMoney*> popups = engine.FindObjectsOfType<Kestrix::PLusMoney>();
    ASSERT_EQ(popups.size(), 1u);
    Kestrix::PLusMoney& popup = *popups[0];
    ASSERT_TRUE(popup.isGold());
    const render::FrameImage shown = Draw();
    if (amount == 100) Keep(shown, "gold_popup");
    render::TextMesh& cash = *popup.textPlus;
    // The cash's own letters and outline, not the gold tag under the same object.
    std::vector<render::TextMesh*> cashLetters{&cash};
    for (GameObject* child : cash.gameObject().children())
      if (child->name() == "Outline")
        cashLetters.push_back(child->GetComponent<render::TextMesh>());
    const PixelBox cashBox = ChangedBox(
        shown,
        [&] {
          for (auto* t : cashLetters) t->visible = false;
        },
        [&] {
          for (auto* t : cashLetters) t->visible = true;
        });
    const PixelBox goldBox = DrawnBoxOf(shown, popup.textPlusGold->gameObject());
    ASSERT_GT(cashBox.area(), 20);
    ASSERT_GT(goldBox.area(), 10);
    EXPECT_FALSE(Crowd(cashBox, goldBox, 1))
        << "cash " << Describe(cashBox) << " and x10 " << Describe(goldBox);
    popup.OnEndAnim();
    Run(0.05);
  }
}

// The not-enough-cash dialog's "You need ..." line keeps a margin from the button under it.
TEST_F(TextFitDisplay, TheCashStillNeededKeepsClearOfTheButtonUnderIt) {
  if (!Ready()) return;
  StartGameAndSeeTheFloor();
  auto* dialog = Dialog<Kestrix::NotEnoughCashDialog>(Kestrix::DialogType::NotEnoughCash);
  ASSERT_NE(dialog, nullptr);
  dialog->Setup(3000, 50000, 2000, [](const std::string&) {});
  Kestrix::UIManager::Instance().ShowDialog(true, Kestrix::DialogType::NotEnoughCash);
  Run(1.0);
  const render::FrameImage shown = Draw();
  Keep(shown, "not_enough_cash");
  EXPECT_EQ(dialog->txtRemainingCash->text, "You need 47K");
  const PixelBox line = DrawnBoxOf(shown, dialog->txtRemainingCash->gameObject());
  const PixelBox button = DrawnBoxOf(shown, dialog->upgradeNowButton->gameObject());
  ASSERT_GT(line.area(), 20);
  ASSERT_GT(button.area(), 200);
  EXPECT_FALSE(Crowd(line, button, kHeight / 120))
      << "line " << Describe(line) << " and button " << Describe(button);
}

// A prize of the wheel says what was got, in dark letters on the offer's pale well.
TEST_F(TextFitDisplay, APrizeSaysWhatWasGotInLettersThatStandOutFromTheWell) {
  if (!Ready()) return;
  StartGameAndSeeTheFloor();
  auto* reward = Dialog<Kestrix::RewardDialog>(Kestrix::DialogType::Reward);
  ASSERT_NE(reward, nullptr);
  const struct {
    Kestrix::RewardDialogType type;
    bool robot;
    int num;
    const char* says;
  } prizes[] = {{Kestrix::RewardDialogType::BOOSTER, true, 3, "You got 3 Robot Hands"},
                {Kestrix::RewardDialogType::BOOSTER, false, 1, "You got 1 Gold Time"},
                {Kestrix::RewardDialogType::RUBY, false, 3, "You got 3 Rubies"},
                {Kestrix::RewardDialogType::RUBY, false, 1, "You got 1 Ruby"}};
  for (const auto& prize : prizes) {
    SCOPED_TRACE(prize.says);
    ui::UIText* line = nullptr;
    if (prize.type == Kestrix::RewardDialogType::BOOSTER) {
      reward->SetBooster(prize.robot, prize.num);
      line = reward->valueText.get();
    } else {
      reward->SetRuby(prize.num);
      line = reward->rubyText.get();
    }
    reward->Setup(prize.type);
    reward->claimButton->SetActive(true);
    Kestrix::UIManager::Instance().ShowDialog(true, Kestrix::DialogType::Reward);
    Run(1.0);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text, prize.says);
    const render::FrameImage shown = Draw();
    if (prize.num == 3 && prize.robot) Keep(shown, "prize_booster");
    const PixelBox box = DrawnBoxOf(shown, line->gameObject());
    const Ink ink = InkOf(shown, line->gameObject(), box);
    ASSERT_GT(ink.drawn, 30);
    EXPECT_LT(ink.lighter, ink.drawn / 20) << "letters lighter than the pale well behind them";
    reward->PressNoThanksButton();
    Run(1.0);
  }
}

// The upgrade tab's slot rows each show their own currency's picture, not the dollar's.
TEST_F(TextFitDisplay, EverySlotRowShowsItsOwnCurrencysPicture) {
  if (!Ready()) return;
  StartGameAndSeeTheFloor();
  for (const auto currency :
       {Kestrix::DollarType::JPY, Kestrix::DollarType::EUR, Kestrix::DollarType::GBP}) {
    manager().ledger().ReachMilestone(currency);
    manager().UnlockNewSlot(currency);
  }
  engine.FindObjectOfType<CustomUtils::TabController>(true)->ForceOpenUpgrade();
  Run(1.0);
  auto* panel = engine.FindObjectOfType<Kestrix::UpgradePanel>(true);
  ASSERT_NE(panel, nullptr);
  const render::FrameImage shown = Draw();
  Keep(shown, "upgrade_rows");
  std::vector<PixelBox> pictures;
  for (const auto& row : panel->listUpgradeObject) {
    ASSERT_TRUE(row);
    if (row->data.type != Kestrix::UpgradeEnum::MoneySlot) continue;
    const PixelBox box = DrawnBoxOf(shown, row->imgBackground->gameObject());
    if (box.area() > 100 && box.y1 < kHeight) pictures.push_back(box);
  }
  ASSERT_GE(pictures.size(), 3u) << "the dollar, yen and euro rows are on screen";
  // The same picture drawn in two rows differs only by the rows' offset: compare each with the
  // dollar row's, shifted onto it.
  const PixelBox& dollar = pictures[0];
  for (std::size_t i = 1; i < pictures.size(); ++i) {
    const PixelBox& other = pictures[i];
    const int w = std::min(dollar.x1 - dollar.x0, other.x1 - other.x0);
    const int h = std::min(dollar.y1 - dollar.y0, other.y1 - other.y0);
    int differing = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const Rgb p = At(shown, dollar.x0 + x, dollar.y0 + y);
        const Rgb q = At(shown, other.x0 + x, other.y0 + y);
        differing += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60;
      }
    EXPECT_GT(differing, w * h / 5) << "row " << i << " shows the dollar's picture";
  }
}

// The shop's tags ("POPULAR", "BEST VALUE") sit clear of their cards' titles.
TEST_F(TextFitDisplay, TheShopsTagsKeepClearOfThePackTitles) {
  if (!Ready()) return;
  StartGameAndSeeTheFloor();
  engine.FindObjectOfType<CustomUtils::TabController>(true)->ForceOpenShop(true);
  Run(1.5);
  const render::FrameImage shown = Draw();
  Keep(shown, "shop_tags");
  int tagsSeen = 0;
  for (Vantorgames::IAP::IAPItemObject* card :
       engine.FindObjectsOfType<Vantorgames::IAP::IAPItemObject>()) {
    GameObject* tag = card->groupTag.get();
    GameObject* title = card->gameObject().FindChild("Title");
    if (!tag || !title || !tag->activeInHierarchy() || !card->gameObject().activeInHierarchy())
      continue;
    const PixelBox tagBox = DrawnBoxOf(shown, *tag);
    const PixelBox titleBox = DrawnBoxOf(shown, *title);
    if (tagBox.area() < 20 || titleBox.area() < 20) continue;  // scrolled out of view
    ++tagsSeen;
    EXPECT_FALSE(Crowd(tagBox, titleBox, 1))
        << card->gameObject().name() << ": tag " << Describe(tagBox) << " and title "
        << Describe(titleBox);
  }
  EXPECT_GE(tagsSeen, 2) << "the ruby packs' tags are on screen";
}

// The starter pack's offer: the rows of what the pack gives keep clear of its price button.
TEST_F(TextFitDisplay, TheOffersBenefitRowsKeepClearOfItsPriceButton) {
  if (!Ready()) return;
  StartGameAndSeeTheFloor();
  Kestrix::UIManager::Instance().ShowDialog(true, Kestrix::DialogType::StarterPackOffer);
  Run(1.0);
  auto* dialog = Dialog<Kestrix::StarterPackDialog>(Kestrix::DialogType::StarterPackOffer);
  ASSERT_NE(dialog, nullptr);
  auto* card = dialog->gameObject().GetComponentInChildren<Vantorgames::IAP::IAPItemObject>();
  ASSERT_TRUE(card && card->pivot && card->buyButton);
  const render::FrameImage shown = Draw();
  Keep(shown, "starter_offer");
  const PixelBox rows = DrawnBoxOf(shown, *card->pivot);
  const PixelBox price = DrawnBoxOf(shown, card->buyButton->gameObject());
  ASSERT_GT(rows.area(), 100);
  ASSERT_GT(price.area(), 100);
  EXPECT_FALSE(Crowd(rows, price, 1)) << "rows " << Describe(rows) << " price " << Describe(price);
  // Its close button, near the screen's edge, is drawn whole.
  const PixelBox close = DrawnBoxOf(shown, *dialog->goCloseButton);
  ASSERT_GT(close.area(), 20);
  EXPECT_LE(close.x1, kWidth - 1) << "the close button is cut at the edge " << Describe(close);
}

// The more menu unfolded: each entry's caption keeps clear of its neighbours'.
TEST_F(TextFitDisplay, TheMoreMenusCaptionsKeepClearOfEachOther) {
  if (!Ready()) return;
  StartGameAndSeeTheFloor();
  auto& more = *engine.FindObjectOfType<Kestrix::MoreButton>();
  more.OnPressSettings();
  Run(1.0);
  ASSERT_TRUE(more._isShow);
  const render::FrameImage shown = Draw();
  Keep(shown, "more_menu");
  std::vector<PixelBox> captions;
  for (const ui::UIButton* entry : {more.spinButton.get(), more.dailyLoginButton.get(),
                                    more.missionButton.get(), more.settingsButton.get()}) {
    GameObject* label = entry->gameObject().FindChild("Label");
    ASSERT_NE(label, nullptr);
    captions.push_back(DrawnBoxOf(shown, *label));
    ASSERT_GT(captions.back().area(), 10);
  }
  // Neighbours read as two words: a gap of a few letters' width between them.
  const int gap = kWidth / 45;
  for (std::size_t i = 1; i < captions.size(); ++i) {
    EXPECT_FALSE(Crowd(captions[i - 1], captions[i], gap))
        << Describe(captions[i - 1]) << " and " << Describe(captions[i]);
  }
}

// The settings' switches read differently on and off: another colour and another word.
TEST_F(TextFitDisplay, TheSettingsSwitchesLookDifferentOnAndOff) {
  if (!Ready()) return;
  StartGameAndSeeTheFloor();
  auto* settings = Dialog<Kestrix::Settings>(Kestrix::DialogType::Settings);
  ASSERT_NE(settings, nullptr);
  Kestrix::UIManager::Instance().ShowDialog(true, Kestrix::DialogType::Settings);
  Run(1.0);
  ui::UIToggle& music = *settings->musicToggle;
  const bool wasOn = music.isOn();
  music.SetIsOn(true);
  Run(0.3);
  const render::FrameImage on = Draw();
  Keep(on, "settings_on");
  const PixelBox box = DrawnBoxOf(on, music.gameObject());
  ASSERT_GT(box.area(), 100);
  music.SetIsOn(false);
  Run(0.3);
  const render::FrameImage off = Draw();
  Keep(off, "settings_off");
  music.SetIsOn(wasOn);
  const auto average = [&](const render::FrameImage& frame) {
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = box.y0; y < box.y1; ++y)
      for (int x = box.x0; x < box.x1; ++x) {
        const Rgb p = At(frame, x, y);
        r += p.r, g += p.g, b += p.b, ++n;
      }
    return Rgb{static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
  };
  const Rgb a = average(on), b = average(off);
  EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 90)
      << "on " << a.r << "," << a.g << "," << a.b << " off " << b.r << "," << b.g << "," << b.b;
  const auto caption = [&](bool lookOn) {
    GameObject* look = music.gameObject().FindChild(lookOn ? "On" : "Off");
    return look ? look->GetComponentInChildren<ui::UIText>(true)->text : std::string();
  };
  EXPECT_NE(caption(true), caption(false));
}

// Both boosters' stock counts are drawn whole, a margin inside the window's edges.
TEST_F(TextFitDisplay, TheBoostersCountsStayInsideTheWindow) {
  if (!Ready()) return;
  StartGameAndSeeTheFloor();
  manager().ledger().GrantBoosters(Kestrix::Booster::Robot, 12);
  manager().ledger().GrantBoosters(Kestrix::Booster::GoldTime, 12);
  Run(0.3);
  const render::FrameImage shown = Draw();
  Keep(shown, "booster_counts");
  Kestrix::GamePlayView& hud = *manager().gameplayView;
  for (ui::UIText* count : {hud.robotIndicator.get(), hud.goldTimeIndicator.get()}) {
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text, "12");
    GameObject& badge = *count->gameObject().parent();
    SCOPED_TRACE(badge.parent()->name());
    // The badge's disc and the figures on it.
    const PixelBox box = ChangedBox(
        shown,
        [&] { badge.GetComponent<ui::UIImage>()->SetEnabled(false), count->SetEnabled(false); },
        [&] { badge.GetComponent<ui::UIImage>()->SetEnabled(true), count->SetEnabled(true); });
    ASSERT_GT(box.area(), 20);
    const int margin = kWidth / 40;  // the outer 2.5 % of the window on each side
    EXPECT_GE(box.x0, margin) << Describe(box);
    EXPECT_LE(box.x1, kWidth - margin) << Describe(box);
  }
}

// A window narrower than the portrait: the tips strip over the tab bar leaves every slot's
// denomination label in view.
class NarrowTextFitDisplay : public TextFitDisplay {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    std::string error;
    ASSERT_TRUE(display_.Open(error, kNarrowWidth, kHeight)) << error;
    ASSERT_TRUE(display_.DrawInto(engine, error)) << error;
  }
  static constexpr int kNarrowWidth = kHeight * 2 / 5;  // 2:5, well under 9:16
};

TEST_F(NarrowTextFitDisplay, TheTipsStripLeavesTheSlotsLabelsInView) {
  if (!Ready()) return;
  StartGameAndSeeTheFloor();
  for (const auto currency : {Kestrix::DollarType::JPY, Kestrix::DollarType::EUR}) {
    manager().ledger().ReachMilestone(currency);
    manager().UnlockNewSlot(currency);
  }
  Run(0.3);
  GameObject* tips = engine.FindObject("Tips");
  ASSERT_NE(tips, nullptr);
  const render::FrameImage shown = Draw();
  Keep(shown, "narrow_tips");
  const PixelBox strip = DrawnBoxOf(shown, *tips);
  ASSERT_GT(strip.area(), 100);
  int labels = 0;
  for (const auto& entry : manager().listSlot) {
    Kestrix::Slot* slot = entry.get();
    if (!slot || !slot->gameObject().activeInHierarchy() || !slot->slotText) continue;
    if (slot->slotText->text.empty()) continue;
    const PixelBox label = DrawnBoxOf(shown, slot->slotText->gameObject());
    if (label.area() == 0) continue;
    ++labels;
    EXPECT_FALSE(Crowd(label, strip, 1))
        << slot->slotText->text << " " << Describe(label) << " under the strip " << Describe(strip);
  }
  EXPECT_GE(labels, 3);
}

}  // namespace
}  // namespace kx::scene::testing_scene
