// The page's hidden text box: a phone's soft keyboard opens only for a focused text box, so
// while a field of the game has the keyboard a box the player never sees holds the page's
// focus. A physical keyboard still types through SDL (its key handlers on the window take the
// keys first and keep them out of the box); what arrives in the box is what a soft keyboard
// typed there, read back as text and backspaces. The box always holds two no-break spaces with
// the caret after them, so a soft keyboard's backspace has something to delete; after each
// change it is set back. A word an input method is still composing is taken when it is done.
#include <emscripten.h>

#include <cstdlib>
#include <string>

#include "platform/window/page.h"

namespace kx::window {
namespace {

EM_JS(void, FocusTextBox, (int on), {
  const k = (window.kestrix = window.kestrix || {});
  if (!k.textBox) {
    const box = document.createElement("input");
    const kept = String.fromCharCode(160, 160);
    box.type = "text";
    box.id = "kestrix-text";
    box.setAttribute("autocomplete", "off");
    box.setAttribute("autocorrect", "off");
    box.setAttribute("autocapitalize", "off");
    box.setAttribute("spellcheck", "false");
    box.setAttribute("enterkeyhint", "done");
    box.setAttribute("aria-label", "Name");
    // Out of sight but focusable; 16 px so a phone does not zoom the page to it.
    box.style.cssText =
        "position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;border:0;padding:0;" +
        "font-size:16px;";
    k.typed = [];
    k.composing = false;
    const reset = function() {
      box.value = kept;
      box.setSelectionRange(kept.length, kept.length);
    };
    const take = function() {
      const v = box.value;
      if (v.startsWith(kept)) {
        if (v.length > kept.length) k.typed.push(v.slice(kept.length));
      } else if (kept.startsWith(v)) {
        for (let i = v.length; i < kept.length; ++i) k.typed.push(String.fromCharCode(8));
      } else {
        const text = v.split(String.fromCharCode(160)).join("");
        if (text.length > 0) k.typed.push(text);
      }
      reset();
    };
    box.addEventListener(
        "compositionstart", function() { k.composing = true; });
    box.addEventListener(
        "compositionend", function() {
          k.composing = false;
          take();
        });
    box.addEventListener(
        "input", function(e) {
          if (!k.composing && !e.isComposing) take();
        });
    document.body.appendChild(box);
    k.textBox = box;
    k.resetTextBox = reset;
  }
  if (on) {
    if (document.activeElement != k.textBox) {
      k.resetTextBox();
      k.textBox.focus({preventScroll : true});
    }
  } else if (document.activeElement == k.textBox) {
    k.textBox.blur();
    k.typed.length = 0;
  }
});

// What was typed since the last call, backspaces as '\b'; null when nothing.
EM_JS(char*, TakeTyped, (), {
  const k = window.kestrix;
  if (!k || !k.typed || k.typed.length == 0) return 0;
  const v = k.typed.join("");
  k.typed.length = 0;
  const size = lengthBytesUTF8(v) + 1;
  const out = _malloc(size);
  stringToUTF8(v, out, size);
  return out;
});

}  // namespace

void FocusPageTextInput(bool on) { FocusTextBox(on ? 1 : 0); }

void TakePageTyping(engine::Input& input) {
  char* raw = TakeTyped();
  if (!raw) return;
  const std::string typed = raw;
  std::free(raw);
  std::size_t start = 0;
  for (std::size_t i = 0; i <= typed.size(); ++i) {
    if (i < typed.size() && typed[i] != '\b') continue;
    if (i > start) input.TypeText(std::string_view(typed).substr(start, i - start));
    if (i < typed.size()) input.PressEditKey(engine::Key::Backspace);
    start = i + 1;
  }
}

}  // namespace kx::window
