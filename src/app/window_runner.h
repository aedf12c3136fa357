// The window runner: the game in a desktop window, at real time, until the player closes it.
//
// RunWindow opens the window and its GL renderer, registers the renderer with the engine,
// then loops: drain the window's events into the engine (taps, keys, focus, resize), take the
// frame time from the wall clock through the pacer, call `step` (which runs Engine::Step and
// whatever the session does around it), show the frame, and sleep off the rest of the frame
// when the display does not pace the loop. When the window is closed (or the game asks to
// quit) it runs the quit path once (the session's, or Engine::SendQuit), unregisters the
// renderer and closes the window.
//
// The session is the caller's: it builds the scene before calling and owns the engine.
// Without a display RunWindow logs why and answers kNoDisplay, so the caller can run
// headless instead.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "app/frame_stats.h"
#include "platform/engine/engine.h"
#include "platform/window/window.h"

namespace kx::app {

// What a window run measured, for its report.
struct WindowRunStats {
  std::uint64_t frames = 0;
  double firstFrameMs = 0.0;  // from the program's start to the first frame shown
  FrameStats frameMs;         // wall time of each frame's work (game step and drawing)
  FrameStats frameCpuMs;      // the main thread's CPU time of the same
  FrameStats presentMs;       // handing the frame to the display (vsync waits included)
};

struct WindowRunOptions {
  window::WindowOptions window;
  double targetFps = 60.0;
  // Stop after this many frames (0: run until closed); with `screenshotPath` the last frame
  // is written there as a PNG. For a quick look and for tests.
  std::uint64_t maxFrames = 0;
  // Stop once the engine's game clock has run this many seconds (0: no such limit). A real-time
  // run's frames take what the machine needs, so only the clock tells when N seconds are over.
  double maxGameSeconds = 0.0;
  std::string screenshotPath;
  // Edges smoothed by drawing a multisampled frame and copying it to the window; without, frames
  // go straight into the window (less memory and time under a software GL). A screenshot run
  // always smooths them.
  bool smoothEdges = true;
  // When above 0, every frame steps exactly this much game time whatever the clock says, so a
  // seeded run with a bot shows the same picture at the same frame (screenshots).
  float fixedFrameSeconds = 0.0f;
  WindowRunStats* stats = nullptr;  // filled while running when given
  // Runs once the window and its renderer are up, before the first frame: start-up work that
  // can wait for the window (building the scene).
  std::function<void()> beforeFirstFrame;
  // Runs once the first frame is shown: start-up work the first frame need not wait for.
  std::function<void()> afterFirstFrame;
};

// Exit codes of RunWindow.
inline constexpr int kWindowClosed = 0;
inline constexpr int kNoDisplay = 2;         // no window could be opened
inline constexpr int kRendererFailed = 3;    // the window opened but GL could not draw
inline constexpr int kScreenshotFailed = 4;  // the run ended but its screenshot was not written

// One frame of the session: `frameSeconds` of real time, clamped by the pacer.
using FrameStep = std::function<void(float frameSeconds)>;
// The session's quit path, run once when the loop ends; empty: Engine::SendQuit alone.
using QuitPath = std::function<void()>;

int RunWindow(const WindowRunOptions& options, engine::Engine& engine, const FrameStep& step,
              const QuitPath& quit = {});

}  // namespace kx::app
