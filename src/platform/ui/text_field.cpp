#include "platform/ui/text_field.h"

#include "platform/codec/utf8.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect.h"

namespace kx::ui {
namespace {

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

// `value` cut to at most `limit` whole code points.
std::string_view FirstCharacters(std::string_view value, std::size_t limit) {
  std::size_t at = 0;
  for (std::size_t n = 0; n < limit && at < value.size(); ++n) {
    const auto cp = codec::CodePointAt(value, at);
    at += cp ? cp->length : 1;
  }
  return value.substr(0, std::min(at, value.size()));
}

}  // namespace

void TextField::SetText(std::string_view value) {
  text_ = std::string(FirstCharacters(value, maxCharacters));
  setDuringSubmit_ = true;
  if (!editing_) show();
}

void TextField::StartEditing() {
  if (editing_) return;
  editing_ = true;
  draft_ = text_;
  caretShown_ = true;
  caretSince_ = engine().time().unscaledTime;
  engine().input().SetTextInputWanted(true);
  if (UIButton* done = doneButton.get(); done != boundDone_.get()) {
    if (UIButton* old = boundDone_.get()) old->onClick.RemoveListener(doneListener_);
    boundDone_ = done;
    doneListener_ = done ? done->onClick.AddListener([this] { Submit(); }) : 0;
  }
  if (editingLook) editingLook->SetActive(true);
  show();
}

void TextField::stopEditing() {
  editing_ = false;
  draft_.clear();
  engine().input().SetTextInputWanted(false);
  if (editingLook) editingLook->SetActive(false);
  show();
}

bool TextField::Submit() {
  if (!editing_) return false;
  // DONE tapped in the frame that also brought typing (a soft keyboard hands over a word as
  // the tap takes its focus): the typing counts, whichever of the two is handled first.
  applyTyping(false);
  if (!editing_) return false;
  setDuringSubmit_ = false;
  if (onSubmit && !onSubmit(draft_)) return false;
  // A handler that set the text itself (a cleaned-up form of the draft) keeps its own.
  if (!setDuringSubmit_) text_ = draft_;
  stopEditing();
  return true;
}

void TextField::Cancel() {
  if (!editing_) return;
  stopEditing();
  if (onCancel) onCancel();
}

void TextField::Type(std::string_view utf8) {
  if (!editing_) return;
  std::size_t count = codec::CodePointCount(draft_).value_or(0);
  for (std::size_t at = 0; at < utf8.size();) {
    const auto cp = codec::CodePointAt(utf8, at);
    if (!cp) {  // a malformed byte: skipped alone, so what follows it still counts
      ++at;
      continue;
    }
    if (!IsControl(cp->value) && count < maxCharacters) {
      draft_.append(utf8.substr(at, cp->length));
      ++count;
    }
    at += cp->length;
  }
  caretShown_ = true;
  caretSince_ = engine().time().unscaledTime;
  show();
}

void TextField::Backspace() {
  if (!editing_ || draft_.empty()) return;
  draft_.erase(codec::LastCodePointStart(draft_));
  caretShown_ = true;
  caretSince_ = engine().time().unscaledTime;
  show();
}

bool TextField::tapOutside(engine::Vec2 screenPoint) const {
  const UIRect* rect = gameObject().GetComponent<UIRect>();
  const Canvas* canvas = rect ? rect->canvas() : nullptr;
  if (!canvas) return true;
  const engine::Vec2 at = canvas->ScreenToReference(screenPoint);
  if (WorldRectOf(gameObject()).Contains(at)) return false;
  if (const UIButton* done = doneButton.get(); done && done->gameObject().activeInHierarchy())
    if (WorldRectOf(done->gameObject()).Contains(at)) return false;
  return true;
}

void TextField::OnFrame() {
  if (!editing_) return;
  engine::Input& input = engine().input();
  for (const engine::Vec2 tap : input.Taps())
    if (tapOutside(tap)) {
      Cancel();
      return;
    }
  applyTyping(true);
  if (!editing_) return;
  const double now = engine().time().unscaledTime;
  if (caretBlinkSeconds > 0.0f && now - caretSince_ >= caretBlinkSeconds) {
    caretShown_ = !caretShown_;
    caretSince_ = now;
    show();
  }
}

void TextField::applyTyping(bool withKeys) {
  const std::uint64_t frame = engine().time().frameCount;
  if (typedFrame_ == frame) return;
  typedFrame_ = frame;
  // In the order typed: "ab", Backspace, "c" leaves "ac".
  for (const engine::TextEdit& edit : engine().input().TextEdits()) {
    if (!editing_) break;
    switch (edit.key) {
      case engine::Key::Unknown: Type(edit.text); break;
      case engine::Key::Backspace: Backspace(); break;
      case engine::Key::Enter:
        if (withKeys) Submit();
        break;
      case engine::Key::Escape:
        if (withKeys) Cancel();
        break;
      default: break;
    }
  }
}

void TextField::OnDisable() { Cancel(); }

void TextField::OnDestroy() {
  if (editing_) engine().input().SetTextInputWanted(false);
  if (UIButton* done = boundDone_.get()) done->onClick.RemoveListener(doneListener_);
}

void TextField::show() {
  UIText* shown = label.get();
  if (!shown) return;
  if (editing_) {
    // The caret's place is kept when it blinks off, so the text does not shift.
    shown->text = draft_;
    shown->text += caretShown_ ? "|" : " ";
    return;
  }
  shown->text = text_.empty() ? placeholder : text_;
}

}  // namespace kx::ui
