/*
 * Connects the game's C++ to the browser page in both directions. Page listeners record resizes,
 * returns to view, back gestures and taps as flags on window.kestrix, and the frame code collects
 * them through TakePageEvents and PageTapped. Hiding the page and asking for the probe's answer
 * run the other way: JavaScript calls the exported functions at the end, which run whatever
 * callback was stored earlier. The entry points that depend on the listeners install them first,
 * because the flag readers expect window.kestrix to exist.
 */
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/window/page.h"

extern "C" void kestrix_keep_sdl_helpers();  // web/kestrix_library.js

namespace kx::window {

std::function<std::string()>& Probe() {
  static std::function<std::string()> probe;
  return probe;
}

std::function<void()>& HiddenHandler() {
  static std::function<void()> handler;
  return handler;
}

namespace {

// Listeners of the page's own events, set once; the frame reads and clears their flags.
// Back: a history entry of our own is pushed so the back gesture lands on the page instead of
// leaving it, and pushed again each time it is used.
EM_JS(void, InstallPageListeners, (), {
  const k = (window.kestrix = window.kestrix || {});
  k.events = {resized : 0, shown : 0, back : 0};
  k.tapped = 0;
  const tap = function() { k.tapped = 1; };
  window.addEventListener("pointerdown", tap, true);
  window.addEventListener("touchstart", tap, true);
  window.addEventListener("keydown", tap, true);
  window.addEventListener(
      "resize", function() { k.events.resized = 1; });
  window.addEventListener(
      "orientationchange", function() { k.events.resized = 1; });
  const hide = function() { Module._kestrix_page_hidden(); };
  document.addEventListener(
      "visibilitychange", function() {
        // Hiding calls into C++ at once instead of setting a flag: browsers stop repaint callbacks
        // for a hidden page, so no frame would come to read it.
        if (document.visibilityState == "hidden")
          hide();
        else
          k.events.shown = 1;
      });
  window.addEventListener("pagehide", hide);
  history.pushState({kestrix : 1}, "");
  window.addEventListener(
      "popstate", function() {
        k.events.back = 1;
        history.pushState({kestrix : 1}, "");
      });
  // The game's canvas takes touches itself: no scrolling, zooming or long-press menu.
  const canvas = document.getElementById("canvas");
  if (canvas)
    canvas.addEventListener(
        "contextmenu", function(e) { e.preventDefault(); });
});

// Reading and clearing happen in one uninterrupted script call, so no event can slip in between.
// Several resizes between two reads count as one.
EM_JS(int, TakePageFlag, (const char* name), {
  const k = window.kestrix;
  const key = UTF8ToString(name);
  const v = k.events[key];
  k.events[key] = 0;
  return v;
});

EM_JS(void, InstallProbe, (), {
  window.kestrix.probe = function() {
    // The text must be valid JSON, or the parse throws in the page's caller.
    return JSON.parse(UTF8ToString(Module._kestrix_page_probe()));
  };
});

// Unlike the event flags this one is not cleared by reading: after the first tap or key it stays
// 1.
EM_JS(int, PageTappedFlag, (), { return window.kestrix.tapped; });

// A missing parameter and an empty one both give "". The buffer has one extra byte for the
// terminator and belongs to the caller, which frees it through Take.
EM_JS(char*, QueryValue, (const char* name), {
  const v = new URLSearchParams(window.location.search).get(UTF8ToString(name)) || "";
  const size = lengthBytesUTF8(v) + 1;
  const out = _malloc(size);
  stringToUTF8(v, out, size);
  return out;
});

EM_JS(char*, OriginText, (), {
  const v = window.location.origin;
  const size = lengthBytesUTF8(v) + 1;
  const out = _malloc(size);
  stringToUTF8(v, out, size);
  return out;
});

EM_JS(void, PublishFigure, (const char* key, double value),
      { (window.kestrix = window.kestrix || {})[UTF8ToString(key)] = value; });

// Copies the text before freeing the buffer that the script allocated.
std::string Take(char* text) {
  std::string out = text ? text : "";
  std::free(text);
  return out;
}

std::function<void()>& LoopFrame() {
  static std::function<void()> frame;
  return frame;
}

// Emscripten's loop accepts only a plain function pointer, so the frame's closure waits in
// LoopFrame and this function forwards to it.
void CallFrame() {
  if (LoopFrame()) LoopFrame()();
}

bool& Installed() {
  static bool installed = false;
  return installed;
}

// A second installation would double the listeners, push another history entry and reset pending
// flags, hence the guard.
void EnsureListeners() {
  if (Installed()) return;
  Installed() = true;
  kestrix_keep_sdl_helpers();
  InstallPageListeners();
}

}  // namespace

void RunPageLoop(std::function<void()> frame) {
  EnsureListeners();
  LoopFrame() = std::move(frame);
  // 0 fps: the browser's own repaint rate; not simulating an infinite loop, so this returns.
  emscripten_set_main_loop(CallFrame, 0, 0);
}

std::string PageQueryValue(const std::string& name) { return Take(QueryValue(name.c_str())); }

// A 1600 x 900 page gives 506.25 x 900; a 400 x 800 page is already portrait and keeps its full
// width.
engine::Vec2 PageCanvasSize() {
  double width = 0.0;
  double height = 0.0;
  width = EM_ASM_DOUBLE({ return window.innerWidth; });
  height = EM_ASM_DOUBLE({ return window.innerHeight; });
  // A portrait column no wider than a tall phone's 9:16 when the page is landscape.
  if (width > height) width = height * 9.0 / 16.0;
  return {static_cast<float>(width), static_cast<float>(height)};
}

// Both sides grow by the scale, so pixels grow by its square: 400 x 800 at ratio 3 asks for 1200 x
// 2400, or 2,880,000. Above the limit, the square root finds the scale that just meets it, but
// never below 1, so a page whose CSS area alone exceeds the limit stays above it. A ratio of zero
// or less counts as 1.
engine::Vec2 CanvasPixelsFor(engine::Vec2 cssSize, float pixelRatio) {
  const float area = cssSize.x * cssSize.y;
  float scale = pixelRatio > 0.0f ? pixelRatio : 1.0f;
  if (area > 0.0f && area * scale * scale > kMaxCanvasPixels)
    scale = std::max(1.0f, std::sqrt(kMaxCanvasPixels / area));
  return {std::round(cssSize.x * scale), std::round(cssSize.y * scale)};
}

void SetCanvasCssSize(engine::Vec2 cssSize) {
  emscripten_set_element_css_size("#canvas", static_cast<double>(cssSize.x),
                                  static_cast<double>(cssSize.y));
}

float DevicePixelRatio() { return static_cast<float>(emscripten_get_device_pixel_ratio()); }

// Reading consumes the events: a second call in the same frame reports false unless something new
// happened.
PageEvents TakePageEvents() {
  EnsureListeners();
  PageEvents events;
  events.resized = TakePageFlag("resized") != 0;
  events.shown = TakePageFlag("shown") != 0;
  events.back = TakePageFlag("back") != 0;
  return events;
}

void OnPageHidden(std::function<void()> save) {
  EnsureListeners();
  HiddenHandler() = std::move(save);
}

void SetPageProbe(std::function<std::string()> probe) {
  EnsureListeners();
  Probe() = std::move(probe);
  InstallProbe();
}

bool PageTapped() {
  EnsureListeners();
  return PageTappedFlag() != 0;
}

void PublishPageFigure(const std::string& key, double value) { PublishFigure(key.c_str(), value); }

std::string PageOrigin() { return Take(OriginText()); }

}  // namespace kx::window

// The answer is static so that the pointer outlives the return while the script decodes it; the
// next call overwrites it. Without a probe the script still gets an empty object to parse.
extern "C" EMSCRIPTEN_KEEPALIVE const char* kestrix_page_probe() {
  static std::string answer;
  answer = kx::window::Probe() ? kx::window::Probe()() : std::string("{}");
  return answer.c_str();
}

// Leaving the page can fire both visibilitychange and pagehide, so the handler may run twice for
// one departure.
extern "C" EMSCRIPTEN_KEEPALIVE void kestrix_page_hidden() {
  if (kx::window::HiddenHandler()) kx::window::HiddenHandler()();
}
