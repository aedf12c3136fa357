// The web page around the game's canvas (the browser build only; the desktop has no page).
//
// The browser owns the loop: RunPageLoop hands `frame` to the browser, which calls it before
// every repaint (requestAnimationFrame) and returns at once; the program keeps running after
// main returns. Everything here runs on the page's one thread, so no frame ever blocks: the
// page's own events (hidden, closed, back gesture, the first tap) are recorded by small
// listeners and read by the frame.
//
// Page sizes are in CSS pixels; the canvas's drawable is that times the device's pixel ratio.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/input.h"
#include "platform/engine/math.h"

namespace kx::window {

// Starts calling `frame` once per browser repaint; returns at once.
void RunPageLoop(std::function<void()> frame);

// The value of `name` in the page address's query (?bot=tapper&seed=7), "" when absent.
std::string PageQueryValue(const std::string& name);

// The size the canvas should take on the page: the whole page, kept portrait (a landscape page
// shows a portrait column in its middle), in CSS pixels.
engine::Vec2 PageCanvasSize();

// The canvas's drawable for a page size: the CSS size times the device's pixel ratio, but at
// most kMaxCanvasPixels in all (a phone at ratio 3 would draw 3.3 million pixels, each
// multisampled, for a picture the eye cannot tell from one at 1.7).
inline constexpr float kMaxCanvasPixels = 1.0e6f;
engine::Vec2 CanvasPixelsFor(engine::Vec2 cssSize, float pixelRatio);

// Shows the canvas at `cssSize` on the page, whatever its drawable's size.
void SetCanvasCssSize(engine::Vec2 cssSize);

// The device's pixel ratio (CSS pixel to screen pixel).
float DevicePixelRatio();

// What happened on the page since the last call; each flag is cleared by reading it.
struct PageEvents {
  bool resized = false;  // the page changed size (or orientation)
  bool shown = false;    // hidden before, visible again
  bool back = false;     // the browser's back gesture or button
};
PageEvents TakePageEvents();

// Runs `save` at once, inside the browser's event, when the page is hidden, closed or reloaded:
// a hidden page gets no more frames, so this cannot wait for one.
void OnPageHidden(std::function<void()> save);

// Whether the player has touched or clicked the page yet (browsers start sound only then).
bool PageTapped();

// Marks the page's readiness for its scripts and tests: window.kestrix.firstFrameMs and the
// like (`key` under window.kestrix, `value` a number).
void PublishPageFigure(const std::string& key, double value);

// Lets the page's scripts ask the game for a JSON text: window.kestrix.probe() answers
// JSON.parse(`probe()`), computed between frames on the page's thread.
void SetPageProbe(std::function<std::string()> probe);

// A phone's soft keyboard opens only for a focused text box of the page: while `on` (a text
// field has the keyboard, Input::TextInputWanted) a hidden box takes the page's focus, and
// takes it back each frame if a tap moved it; off, it lets go. Called once a frame. (A phone
// browser may open its keyboard only for a focus given soon after the player's tap.)
void FocusPageTextInput(bool on);
// What a soft keyboard typed into the hidden box since the last call, handed to `input` in
// order (Input::TypeText, Input::PressEditKey of Backspace).
void TakePageTyping(engine::Input& input);

// The address the page was served from ("http://host:port"), for the backend on the same origin.
std::string PageOrigin();

}  // namespace kx::window
