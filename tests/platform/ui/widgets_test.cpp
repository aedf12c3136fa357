// Widgets as data: listener lists, buttons, toggles, drop-downs, fills and text widths.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/ui/ui.h"
#include "platform/ui/ui_fixture.h"

namespace kx::ui {
namespace {

using engine::GameObject;
using ::testing::ElementsAre;
using testing::UiScene;

// The id from AddListener is good for one removal: the first RemoveListener(b) answers true, the
// second false. Each call records the listener's letter and its argument, so the second Invoke
// must leave a2 and c2 with no b2 between them, and the listeners that stay keep their order.
TEST(UIEvents, ListenersRunInOrderAndCanBeRemoved) {
  UIEvent<int> event;
  std::vector<std::string> calls;
  event.AddListener([&](int v) { calls.push_back("a" + std::to_string(v)); });
  const ListenerId b = event.AddListener([&](int v) { calls.push_back("b" + std::to_string(v)); });
  event.AddListener([&](int v) { calls.push_back("c" + std::to_string(v)); });
  event.Invoke(1);
  EXPECT_TRUE(event.RemoveListener(b));
  EXPECT_FALSE(event.RemoveListener(b));
  event.Invoke(2);
  EXPECT_THAT(calls, ElementsAre("a1", "b1", "c1", "a2", "c2"));
  event.RemoveAllListeners();
  EXPECT_EQ(event.ListenerCount(), 0u);
}

TEST(UIEvents, ListenersMayChangeTheListWhileItRuns) {
  UIEvent<> event;
  std::vector<std::string> calls;
  // Both ids are declared ahead of the listeners because the first lambda captures them by
  // reference. Neither has its real value when that lambda is made; they are read only when the
  // event runs, after both have been assigned.
  ListenerId once = 0;
  ListenerId later = 0;
  once = event.AddListener([&] {
    calls.push_back("once");
    event.RemoveListener(once);                            // itself, while running
    event.RemoveListener(later);                           // one that has not run yet: skipped
    event.AddListener([&] { calls.push_back("added"); });  // from the next run on
  });
  later = event.AddListener([&] { calls.push_back("later"); });
  // The first run records "once", which takes out itself and `later` and adds a listener too late
  // for that run. The second run finds only the added one, so one listener of the three is left.
  event.Invoke();
  event.Invoke();
  EXPECT_THAT(calls, ElementsAre("once", "added"));
  EXPECT_EQ(event.ListenerCount(), 1u);
}

// Click answers whether the click was taken. It is refused in three separate ways: the
// interactable flag, an inactive object and a disabled component. Each is put back before the next
// is tried, so a refusal has one cause, and the final count of 1 shows that no refusal ran the
// listener.
TEST(Buttons, ClickRunsListenersOnlyWhenInteractable) {
  UiScene scene;
  UIButton& button = scene.Button("claim", {540, 960}, {200, 100});
  int clicks = 0;
  button.onClick.AddListener([&] { ++clicks; });
  EXPECT_TRUE(button.Click());
  button.interactable = false;
  EXPECT_FALSE(button.Click());
  button.interactable = true;
  button.gameObject().SetActive(false);
  EXPECT_FALSE(button.Click());
  button.gameObject().SetActive(true);
  button.SetEnabled(false);
  EXPECT_FALSE(button.Click());
  EXPECT_EQ(clicks, 1);
}

TEST(Buttons, PressedLookLastsAShortRealTimeAndDisabledLooksDisabled) {
  UiScene scene;
  UIButton& button = scene.Button("claim", {540, 960}, {200, 100});
  scene.engine.Step(0.016f);
  EXPECT_EQ(button.CurrentTint(), button.normalTint);
  button.Click();
  EXPECT_TRUE(button.isPressed());
  EXPECT_EQ(button.CurrentTint(), button.pressedTint);
  // Real time: a paused game (time scale 0) still lets the button spring back.
  scene.engine.SetTimeScale(0.0f);
  // Ten frames of 0.016 s pass 0.16 s of real time and no game time, so the pressed look has to be
  // shorter than that.
  for (int i = 0; i < 10; ++i) scene.engine.Step(0.016f);
  EXPECT_FALSE(button.isPressed());
  // No frame runs between this and the check: the tint follows the flag at once.
  button.interactable = false;
  EXPECT_EQ(button.CurrentTint(), button.disabledTint);
}

TEST(Toggles, TapsFlipAndNotifyWhileSilentSetsDoNot) {
  UiScene scene;
  GameObject& object = scene.Box("music", {540, 960}, {100, 100});
  UIToggle& toggle = object.AddComponent<UIToggle>();
  GameObject& mark = scene.engine.CreateObject("mark", &object);
  toggle.checkmark = mark;
  std::vector<bool> changes;
  toggle.onValueChanged.AddListener([&](bool on) { changes.push_back(on); });

  // The listener is already attached, so a call from this silent set would put an extra false at
  // the front of `changes`. The mark has to follow all the same.
  toggle.SetIsOnWithoutNotify(false);  // the stored setting shown at start
  EXPECT_FALSE(mark.activeSelf());
  EXPECT_TRUE(toggle.Click());
  EXPECT_TRUE(toggle.isOn());
  EXPECT_TRUE(mark.activeSelf());
  toggle.SetIsOn(true);  // no change, no call
  // A tap routed through the hit test flips it like Click.
  EXPECT_TRUE(Deliver(scene.HitAt({540, 960})));
  EXPECT_FALSE(toggle.isOn());
  EXPECT_THAT(changes, ElementsAre(true, false));
}

// A drop-down placed just above a wide button, so that its open rows cover part of the button and
// a tap there shows which of the two takes it.
class Dropdowns : public ::testing::Test {
 protected:
  void SetUp() override {
    // Covers x 0..1080 and y 500..900. The second and third rows lie wholly over it, and a point
    // beside the rows such as (40, 600) is still on it.
    below = &scene.Button("below", {540, 700}, {1080, 400});
    below->onClick.AddListener([&] { ++belowClicks; });
    GameObject& object = scene.Box("quality", {540, 1000}, {400, 100});  // y 950..1050
    object.AddComponent<UIImage>();
    dropdown = &object.AddComponent<UIDropdown>();
    GameObject& caption = scene.engine.CreateObject("caption", &object);
    dropdown->captionText = caption.AddComponent<UIText>();
    dropdown->itemHeight = 100.0f;  // rows at y 850..950, 750..850, 650..750
    dropdown->AddOptions({"Low", "Medium", "High"});
    // Attached after the options are in, so `changes` holds only what the tests themselves cause.
    dropdown->onValueChanged.AddListener([&](int v) { changes.push_back(v); });
    scene.engine.Step(0.016f);
  }
  // Takes the whole path of a tap, hit test and then delivery, and answers whether anything took
  // it.
  bool TapAt(Vec2 reference) { return Deliver(scene.HitAt(reference)); }

  UiScene scene;
  UIButton* below = nullptr;
  UIDropdown* dropdown = nullptr;
  int belowClicks = 0;
  std::vector<int> changes;
};

TEST_F(Dropdowns, ValuesAreHeldToTheListAndShownInTheCaption) {
  EXPECT_EQ(dropdown->captionText->text, "Low");
  // Three options give the indexes 0..2, so 7 is held to 2 and, further down, -3 to 0. The
  // listener hears the held value 2, not the 7 asked for.
  dropdown->SetValue(7);
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(dropdown->captionText->text, "High");
  dropdown->SetValue(2);  // unchanged: no call
  dropdown->SetValueWithoutNotify(-3);
  EXPECT_EQ(dropdown->value(), 0);
  EXPECT_THAT(changes, ElementsAre(2));
  dropdown->ClearOptions();
  EXPECT_EQ(dropdown->captionText->text, "");
  dropdown->Show();  // nothing to choose from: stays closed
  EXPECT_FALSE(dropdown->IsExpanded());
}

TEST_F(Dropdowns, AnOpenListTakesEveryTap) {
  EXPECT_TRUE(TapAt({540, 1000}));
  EXPECT_TRUE(dropdown->IsExpanded());
  // The second row lies over the button below, which does not click.
  EXPECT_TRUE(TapAt({540, 800}));
  // y 800 falls in the row at 750..850, the second one, which is index 1.
  EXPECT_EQ(dropdown->value(), 1);
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->captionText->text, "Medium");

  // Opened again, a tap beside the rows only closes the list.
  dropdown->Click();
  // x 40 is left of the drop-down's box at 340..740 and over the button. The tap still counts as
  // taken, because the open list uses it up to close itself.
  EXPECT_TRUE(TapAt({40, 600}));
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->value(), 1);
  EXPECT_EQ(belowClicks, 0);
  // Closed, the same tap reaches the button.
  TapAt({40, 600});
  EXPECT_EQ(belowClicks, 1);
  EXPECT_THAT(changes, ElementsAre(1));
}

TEST(Images, FillIsHeldWithinZeroAndOne) {
  struct Case {
    float set;
    float held;
  };
  // NaN compares false with both ends, so an ordinary clamp would hand it straight back; it has to
  // be caught and held at 0. Infinity simply ends at 1.
  const Case cases[] = {{0.3f, 0.3f},
                        {-1.0f, 0.0f},
                        {2.5f, 1.0f},
                        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                        {std::numeric_limits<float>::infinity(), 1.0f}};
  UIImage image;
  for (const Case& c : cases) {
    image.SetFillAmount(c.set);
    EXPECT_EQ(image.fillAmount(), c.held) << c.set;
  }
}

TEST(Texts, WidthCountsCharactersNotBytesAndTheRendererMayMeasure) {
  // The won sign is three bytes in UTF-8 but one character, so the string must be as wide as "$5".
  // The literal is split because a hex escape takes in every hex digit after it: unsplit, the 5
  // would become part of \xA9.
  EXPECT_FLOAT_EQ(UIText::EstimateWidth("\xE2\x82\xA9"
                                        "5",
                                        100.0f),  // the won sign and a 5
                  UIText::EstimateWidth("$5", 100.0f));
  UIText text;
  text.text = "NEW";
  text.fontSize = 20.0f;
  // The estimate is 0.55 of the font size for each character: 3 * 20 * 0.55 = 33.
  EXPECT_FLOAT_EQ(text.PreferredWidth(), 3 * 20.0f * 0.55f);
  // The measure is static and so shared by every text. While set it replaces the estimate, giving
  // 3 * 20 = 60.
  UIText::SetMeasure([](const std::string& s, float size) { return s.size() * size; });
  EXPECT_FLOAT_EQ(text.PreferredWidth(), 60.0f);
  // An empty function brings the estimate back. Without this, the measure would stay in force for
  // later tests in the same process.
  UIText::SetMeasure({});
  EXPECT_FLOAT_EQ(text.PreferredWidth(), 3 * 20.0f * 0.55f);
}

}  // namespace
}  // namespace kx::ui
