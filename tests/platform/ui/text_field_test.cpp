// The text field: typing through the window's events (as a keyboard or a phone's soft
// keyboard sends them), editing by whole characters, the length limit, submitting and
// cancelling, and the keyboard asked for only while editing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/text_field.h"
#include "platform/window/event_pump.h"
#include "platform/window/window_event.h"
#include "ui_fixture.h"

namespace kx::ui {
namespace {

using testing::UiScene;
using window::WindowEvent;

// One step of a player's typing: a text the keyboard sent, a key (held: repeating), or the
// end of a frame.
struct Step {
  // Frame is the default kind, so an empty Step means the end of a frame.
  enum class Kind { Text, Key, Frame } kind = Kind::Frame;
  std::string text;  // Text: UTF-8; Key: SDL's key name
  bool repeat = false;
};
Step Typed(std::string text) { return {Step::Kind::Text, std::move(text)}; }
Step Pressed(std::string key) { return {Step::Kind::Key, std::move(key)}; }
Step Held(std::string key) { return {Step::Kind::Key, std::move(key), true}; }
Step Frame() { return {}; }

class TextFieldTest : public ::testing::Test {
 protected:
  // The field covers y 920 to 1000 and the button below it 820 to 900, so a tap at either centre
  // hits just one of them. The limit of 6 leaves room for three characters after the starting
  // text.
  TextFieldTest() {
    scene.engine.CreateObject("router").AddComponent<TapRouter>();
    engine::GameObject& box = scene.Box("field", {540.0f, 960.0f}, {500.0f, 80.0f});
    box.AddComponent<UIImage>();
    field = &box.AddComponent<TextField>();
    field->label =
        &scene.Box("label", {250.0f, 40.0f}, {480.0f, 70.0f}, &box).AddComponent<UIText>();
    field->maxCharacters = 6;
    done = &scene.Button("done", {540.0f, 860.0f}, {200.0f, 80.0f});
    field->doneButton = done;
    field->SetText("Old");
    scene.engine.Step(0.016f);
  }

  // Only a Frame step runs the engine. Text and keys are turned into window events and handed to
  // ApplyWindowEvent, the same entry a real window's events use, so several of them can fall
  // within one frame.
  void Send(const Step& step) {
    if (step.kind == Step::Kind::Frame) {
      scene.engine.Step(0.016f);
      return;
    }
    WindowEvent e;
    if (step.kind == Step::Kind::Text) {
      e.type = WindowEvent::Type::TextInput;
      e.text = step.text;
    } else {
      e.type = WindowEvent::Type::KeyDown;
      e.key = window::KeyCodeNamed(step.text.c_str());
      e.repeat = step.repeat;
    }
    window::PumpResult result;
    window::ApplyWindowEvent(e, size, scene.engine, result);
  }
  // The closing step lets the field work through whatever was sent last. A list without a Frame in
  // it therefore arrives as a single frame's input.
  void Run(const std::vector<Step>& steps) {
    for (const Step& s : steps) Send(s);
    scene.engine.Step(0.016f);
  }
  void TapAt(Vec2 reference) {
    scene.engine.input().TapAt(UiScene::Screen(reference));
    scene.engine.Step(0.016f);
  }

  UiScene scene;
  TextField* field = nullptr;
  UIButton* done = nullptr;
  window::SurfaceSize size{{1080.0f, 1920.0f}, {1080.0f, 1920.0f}};
};

// Every row starts from "Old" and ends with Return or Escape, so editing must be over afterwards.
// In the limit row, three letters and four euro signs make 7 characters; the field cuts the text
// to 6 and does not refuse it whole, leaving three signs and 12 bytes. In the last row the first
// Return closes the draft, so the "2" behind it in the same frame is lost. The literal with the
// malformed byte is split because a hex escape would otherwise take the following b as another
// digit.
TEST_F(TextFieldTest, KeySequencesGiveTheirText) {
  const struct {
    const char* what;
    std::vector<Step> steps;
    std::string text;  // committed once the steps ran
  } cases[] = {
      {"erased, typed, then Enter",
       {Pressed("Backspace"), Pressed("Backspace"), Pressed("Backspace"), Typed("Ann"),
        Pressed("Return")},
       "Ann"},
      {"the draft starts from the text", {Typed("!"), Pressed("Return")}, "Old!"},
      {"backspace drops the last character",
       {Pressed("Backspace"), Typed("n"), Pressed("Return")},
       "Oln"},
      {"backspace takes a whole code point",
       {Typed("\xc3\xa9\xe2\x82\xac"), Pressed("Backspace"), Pressed("Return")},
       "Old\xc3\xa9"},
      {"a four-byte character too",
       {Typed("\xf0\x9f\x92\xb5"), Pressed("Backspace"), Pressed("Backspace"), Pressed("Return")},
       "Ol"},
      {"backspace on nothing does nothing",
       {Pressed("Backspace"), Pressed("Backspace"), Pressed("Backspace"), Pressed("Backspace"),
        Typed("x"), Pressed("Return")},
       "x"},
      {"a held backspace repeats",
       {Pressed("Backspace"), Held("Backspace"), Frame(), Pressed("Return")},
       "O"},
      {"edits keep their order within a frame",
       {Typed("ab"), Pressed("Backspace"), Typed("c"), Pressed("Return")},
       "Oldac"},
      {"the limit counts characters, not bytes",
       {Typed("\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac"), Pressed("Return")},
       "Old\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac"},
      {"control characters are dropped", {Typed("a\tb\x7f"), Pressed("Return")}, "Oldab"},
      {"a malformed byte is dropped alone",
       {Typed("a\xff"
              "b"),
        Pressed("Return")},
       "Oldab"},
      {"escape keeps the old text", {Typed("zz"), Pressed("Escape")}, "Old"},
      {"enter twice submits once",
       {Typed("1"), Pressed("Return"), Typed("2"), Pressed("Return")},
       "Old1"},
  };
  for (const auto& c : cases) {
    // The row before may have committed another text, so the start is set again.
    field->SetText("Old");
    // Tap() opens the field directly, without the router or a frame.
    field->Tap();
    ASSERT_TRUE(field->IsEditing());
    Run(c.steps);
    EXPECT_FALSE(field->IsEditing()) << c.what;
    EXPECT_EQ(field->text(), c.text) << c.what;
  }
}

TEST_F(TextFieldTest, TheKeyboardTypesOnlyWhileEditing) {
  engine::Input& input = scene.engine.input();
  Run({Typed("abc"), Pressed("Q")});
  // Keys sent to an idle field neither open it nor ask for the keyboard.
  EXPECT_FALSE(input.TextInputWanted());
  EXPECT_TRUE(input.TextEdits().empty());
  EXPECT_EQ(field->text(), "Old");

  field->Tap();
  EXPECT_TRUE(input.TextInputWanted()) << "the window starts text input now";
  // While typing, letters and the editing keys are the field's, not the game's shortcuts.
  Send(Pressed("Q"));
  Send(Pressed("Escape"));
  // Checked before the step, while both key presses are still this frame's input: they went to the
  // field and never showed up as held keys. Escape takes effect only in the step below, where it
  // cancels the edit.
  EXPECT_FALSE(input.KeyDown(engine::Key::Q));
  EXPECT_FALSE(input.KeyDown(engine::Key::Escape));
  scene.engine.Step(0.016f);
  EXPECT_FALSE(field->IsEditing());
  EXPECT_FALSE(input.TextInputWanted()) << "and stops it when editing ends";
  Send(Pressed("Escape"));
  // With editing over, the same key reaches the game again as soon as its event is applied.
  EXPECT_TRUE(input.KeyDown(engine::Key::Escape));
}

TEST_F(TextFieldTest, TapsStartSubmitOrCancel) {
  TapAt({540.0f, 960.0f});
  ASSERT_TRUE(field->IsEditing()) << "a tap on the field";
  Run({Typed("X")});
  // The bar is drawn in the label only; text() and the submitted draft do not contain it, as the
  // checks after DONE show.
  EXPECT_EQ(field->label->text, "OldX|") << "the caret follows the draft";
  TapAt({540.0f, 860.0f});
  EXPECT_FALSE(field->IsEditing());
  EXPECT_EQ(field->text(), "OldX") << "DONE submits";
  EXPECT_EQ(field->label->text, "OldX");

  TapAt({540.0f, 960.0f});
  Run({Typed("Y")});
  // This point is outside the field, which spans x 290 to 790, and outside the button, so the Y
  // typed before is thrown away.
  TapAt({100.0f, 100.0f});
  EXPECT_FALSE(field->IsEditing());
  EXPECT_EQ(field->text(), "OldX") << "a tap outside cancels";

  // Typing and DONE in one frame (a soft keyboard hands over its word as the tap takes the
  // focus away): the word counts.
  TapAt({540.0f, 960.0f});
  // Send runs no frame, so the Z and the tap on DONE meet in the step inside TapAt. The typed text
  // has to be applied before the tap submits, or the result would be "OldX".
  Send(Typed("Z"));
  TapAt({540.0f, 860.0f});
  EXPECT_FALSE(field->IsEditing());
  EXPECT_EQ(field->text(), "OldXZ");

  field->Tap();
  // No frame is stepped after this, so hiding the object must itself end the edit and drop the
  // request for the keyboard.
  field->gameObject().SetActive(false);
  EXPECT_FALSE(field->IsEditing()) << "hidden, the field lets the keyboard go";
  EXPECT_FALSE(scene.engine.input().TextInputWanted());
}

TEST_F(TextFieldTest, ARefusedDraftKeepsEditing) {
  std::vector<std::string> heard;
  // The return value decides: false keeps the field open and the committed text as it was, true
  // commits the draft.
  field->onSubmit = [&](const std::string& draft) {
    heard.push_back(draft);
    return draft.size() > 3;
  };
  field->Tap();
  // "Ol" has 2 characters and is refused. The draft survives the refusal, so typing "ie" continues
  // from it and gives "Olie", which passes with 4.
  Run({Pressed("Backspace"), Pressed("Return")});
  EXPECT_TRUE(field->IsEditing());
  EXPECT_EQ(field->text(), "Old");
  Run({Typed("ie"), Pressed("Return")});
  EXPECT_FALSE(field->IsEditing());
  EXPECT_EQ(field->text(), "Olie");
  // Two entries for two Returns: the handler runs once for each attempt and gets the draft, not
  // the committed text.
  EXPECT_EQ(heard, (std::vector<std::string>{"Ol", "Olie"}));
}

}  // namespace
}  // namespace kx::ui
