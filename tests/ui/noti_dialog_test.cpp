/*
 * Checks a notice with two buttons: its texts, which button it offers, and the order of sound,
 * hiding and answer when one is pressed. Open() sets the texts and whether watching pays, then
 * shows the dialog; a press hides it and calls the callback with true for watching and false for
 * cancelling. The callback belongs to the dialog and outlives an opening, while the advert button
 * is decided anew each time. Presses come in three ways: straight to the handler, through the
 * button component, or as a screen tap routed by the engine.
 */
#include "ui/noti_dialog.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/ui/canvas.h"
#include "platform/ui/rect.h"
#include "platform/ui/tap_router.h"
#include "ui_world.h"

namespace Kestrix {
namespace {

using testing_ui::UiWorld;

class NotificationDialogTest : public UiWorld {
 protected:
  NotificationDialogTest() {
    noti = &AddDialog<NotificationDialog>(DialogType::Noti);
    auto& root = noti->gameObject();
    noti->title = &TextUnder(root, "title");
    noti->content = &TextUnder(root, "content");
    noti->watchAdsButton = &Child(root, "watch").AddComponent<kx::ui::UIButton>();
    noti->cancelButton = &Child(root, "cancel").AddComponent<kx::ui::UIButton>();
  }

  // Watching does not pay unless asked for, so a test that wants to click the advert button has to
  // pass true.
  void Open(const char* title, const char* message, bool advertPays = false) {
    noti->Setup(title, message, advertPays);
    ui->ShowDialog(true, DialogType::Noti);
  }

  NotificationDialog* noti = nullptr;
};

TEST_F(NotificationDialogTest, ShowsItsTextsAndAnswersWhichButtonWasPressed) {
  std::vector<bool> answers;
  noti->callback = [&](bool watch) { answers.push_back(watch); };
  // The advert button must be on offer here, since Click() on a hidden button is refused and the
  // callback would never get its true.
  Open("ALERT", "Something to say", true);
  EXPECT_EQ(noti->title->text, "ALERT");
  EXPECT_EQ(noti->content->text, "Something to say");
  EXPECT_TRUE(Playing("popup"));

  ASSERT_TRUE(noti->watchAdsButton->Click());
  EXPECT_FALSE(noti->IsShown());
  Open("A", "B");
  ASSERT_TRUE(noti->cancelButton->Click());
  EXPECT_FALSE(noti->IsShown());
  EXPECT_EQ(answers, (std::vector<bool>{true, false}));
}

// A notice where watching earns nothing ("Purchase cancelled") offers OK alone, centred; the
// advert button comes back only for an opening that pays for watching.
TEST_F(NotificationDialogTest, TheAdvertButtonShowsOnlyWhereWatchingPays) {
  // The two buttons start side by side at 200 and -200. Alone, cancel moves to 0; with the advert
  // button back it must return to 200, so the dialog has to keep the original position across
  // openings.
  auto& cancelRect = noti->cancelButton->gameObject().AddComponent<kx::ui::UIRect>();
  cancelRect.anchoredPosition.x = 200.0f;
  noti->watchAdsButton->gameObject().AddComponent<kx::ui::UIRect>().anchoredPosition.x = -200.0f;
  Open("SHOP", "Purchase cancelled");
  EXPECT_FALSE(noti->watchAdsButton->gameObject().activeInHierarchy());
  EXPECT_FALSE(noti->watchAdsButton->Click());
  EXPECT_FLOAT_EQ(cancelRect.anchoredPosition.x, 0.0f);
  noti->PressCancelButton();
  Open("FREE RUBIES", "Watch a video for 5 rubies", true);
  EXPECT_TRUE(noti->watchAdsButton->gameObject().activeInHierarchy());
  EXPECT_FLOAT_EQ(cancelRect.anchoredPosition.x, 200.0f);
  noti->PressCancelButton();
  Open("ALERT", "Nothing to watch");
  EXPECT_FALSE(noti->watchAdsButton->gameObject().activeInHierarchy()) << "not carried over";
}

TEST_F(NotificationDialogTest, AnOpeningWithoutCallbackAnswersTheEarlierOne) {
  int earlier = 0;
  noti->callback = [&](bool) { ++earlier; };
  Open("first", "with a callback");
  noti->PressCancelButton();
  Open("second", "sets none");
  // The handler is called directly because this opening hides the advert button. It still answers,
  // which brings the count to 2.
  noti->PressWatchAdsButton();
  EXPECT_EQ(earlier, 2);
}

TEST_F(NotificationDialogTest, TheTapComesBeforeTheDialogHidesAndAnswers) {
  // An empty optional tells "the callback never ran" apart from "it ran and saw false"; a plain
  // bool starting at false would let the second check pass without any answer.
  std::optional<bool> tapPlaying;
  std::optional<bool> stillShown;
  noti->callback = [&](bool) {
    tapPlaying = Playing("tap");
    stillShown = noti->IsShown();
  };
  Open("t", "c");
  noti->PressCancelButton();
  EXPECT_EQ(tapPlaying, true);
  EXPECT_EQ(stillShown, false);
}

// A player (or the bot) taps the button's rectangle on the screen.
TEST_F(NotificationDialogTest, ATapOnTheButtonsRectangleClicksIt) {
  auto& canvasObject = engine.CreateObject("canvas");
  canvasObject.AddComponent<kx::ui::Canvas>();
  // The dialog root is created without a parent, so it has to be moved under the canvas before its
  // rectangles can be placed on one.
  noti->gameObject().SetParent(&canvasObject);
  noti->gameObject().AddComponent<kx::ui::UIRect>().Stretch();
  auto& rect = noti->cancelButton->gameObject().AddComponent<kx::ui::UIRect>();
  rect.Place(kx::engine::Vec2(0.5f), kx::engine::Vec2(0.0f, -300.0f), kx::engine::Vec2(400, 150));
  noti->cancelButton->gameObject().AddComponent<kx::ui::UIImage>();
  engine.CreateObject("router").AddComponent<kx::ui::TapRouter>();

  std::optional<bool> answer;
  noti->callback = [&](bool watch) { answer = watch; };
  Open("t", "c");
  engine.Step(kFrame);

  const kx::ui::Rect onCanvas = rect.WorldRect();
  const auto* canvas = rect.canvas();
  ASSERT_NE(canvas, nullptr);
  // The rectangle is in canvas units while a tap is in screen units, so the centre is converted
  // first.
  const kx::engine::Vec2 point = canvas->ReferenceToScreen(onCanvas.center());
  engine.input().TapAt(point);
  // TapAt() only supplies the input; the router turns it into a click during the next step.
  engine.Step(kFrame);
  EXPECT_EQ(answer, false);
  EXPECT_FALSE(noti->IsShown());
}

}  // namespace
}  // namespace Kestrix
