// TextField: a one-line text entry (a player's name), typed with a keyboard or a phone's soft
// keyboard.
//
// Lifecycle: the field shows its committed `text` (or `placeholder` while that is empty). A
// tap on it (it is a selectable: its rectangle and the label on it take the tap) starts
// editing: the draft starts as the committed text, a caret follows it, and the field asks the
// engine for the keyboard (Input::SetTextInputWanted, so the window starts the system's text
// input only now, and stops it when editing ends). While editing:
//   typed text           appended, character by character, up to `maxCharacters` code points;
//                        control characters and malformed UTF-8 are dropped
//   Backspace            removes the last whole character (never half of a UTF-8 sequence)
//   Enter, or `doneButton` clicked
//                        Submit: `onSubmit` hears the draft; when it accepts (or is unset)
//                        the draft becomes `text` (or what the handler set with SetText, a
//                        cleaned-up form) and editing ends; when it refuses, editing goes on
//                        (the caller shows why)
//   Escape, a tap outside the field and its DONE button, or the field hidden
//                        Cancel: the draft is dropped, `text` stays, `onCancel` runs
// Characters the font lacks are kept and drawn as the font's missing-glyph box.
//
// The headless form is the same component: a test feeds Input::TypeText / PressEditKey (or
// window events through the event pump) and steps frames, or calls Type/Backspace directly.
// `editingLook` (optional) is shown only while editing (a highlight, the DONE button).
// Main thread only; one field has the keyboard at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/button.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace kx::ui {

class TextField : public UISelectable {
 public:
  engine::Ref<UIText> label;                    // shows the text, the draft and the caret
  engine::Ref<UIButton> doneButton;             // optional: its click submits
  engine::Ref<engine::GameObject> editingLook;  // optional: shown only while editing
  std::size_t maxCharacters = 24;               // code points
  std::string placeholder;                      // shown while `text` is empty
  float caretBlinkSeconds = 0.5f;               // real seconds the caret shows, then hides
  std::function<bool(const std::string& draft)> onSubmit;  // false: keep editing
  std::function<void()> onCancel;

  const std::string& text() const { return text_; }
  // Sets the committed text (cut to maxCharacters); an edit under way keeps its draft.
  void SetText(std::string_view value);
  bool IsEditing() const { return editing_; }
  const std::string& Draft() const { return draft_; }

  void StartEditing();
  bool Submit();  // answers whether the draft was accepted
  void Cancel();
  // The editing steps the keyboard's events make (they do nothing while not editing).
  void Type(std::string_view utf8);
  void Backspace();

 protected:
  void OnPressed() override { StartEditing(); }
  void OnFrame() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void stopEditing();
  void show();
  bool tapOutside(engine::Vec2 screenPoint) const;
  // This frame's typing, once a frame (`withKeys`: Enter and Escape act too).
  void applyTyping(bool withKeys);

  std::string text_, draft_;
  bool editing_ = false;
  bool setDuringSubmit_ = false;                  // SetText ran inside onSubmit
  std::uint64_t typedFrame_ = ~std::uint64_t{0};  // the frame whose typing was applied
  bool caretShown_ = false;
  double caretSince_ = 0.0;  // unscaled engine time of the caret's last blink
  ListenerId doneListener_ = 0;
  engine::Ref<UIButton> boundDone_;
};

}  // namespace kx::ui
