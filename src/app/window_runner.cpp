/*
 * Runs the game loop in a desktop window and returns an exit code saying how it ended. Each pass
 * takes in events, steps the engine, presents the frame and records timings, then checks the run's
 * limits and sleeps if vsync is off. After the loop come the screenshot and then the quit path,
 * both while the renderer is still an engine system. The window, the renderer and its registration
 * are locals made in that order, so they are torn down in reverse.
 */
#include "app/window_runner.h"

#include <cmath>
#include "app/quit_signals.h"

#include <time.h>

#include <chrono>
#include <thread>

#include "app/run_report.h"
#include "platform/gl/frame_png.h"
#include "platform/gl/window_renderer.h"
#include "platform/log/log.h"
#include "platform/window/event_pump.h"
#include "platform/window/frame_pacer.h"

namespace kx::app {
namespace {

double NowSeconds() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// Counts the calling thread alone; work done on other threads does not show in it.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Keeps the renderer registered only while the loop runs, whichever way it leaves.
class SystemRegistration {
 public:
  // Holds references only: the engine and the system must both outlive this object.
  SystemRegistration(engine::Engine& engine, engine::EngineSystem& system)
      : engine_(engine), system_(system) {
    engine_.AddSystem(system_);
  }
  ~SystemRegistration() { engine_.RemoveSystem(system_); }
  SystemRegistration(const SystemRegistration&) = delete;
  SystemRegistration& operator=(const SystemRegistration&) = delete;

 private:
  engine::Engine& engine_;
  engine::EngineSystem& system_;
};

}  // namespace

// When the window or the renderer cannot be made, it returns before any callback has run, quit
// included, so the caller's session still has to be ended by its owner.
int RunWindow(const WindowRunOptions& options, engine::Engine& engine, const FrameStep& step,
              const QuitPath& quit) {
  window::WindowOpening opening = window::Window::Open(options.window);
  if (!opening.window) {
    log::Error("cannot open the game window: " + opening.error);
    return kNoDisplay;
  }
  window::Window& win = *opening.window;

  std::string error;
  // Smooth edges need the multisampled frame drawn aside and copied in; plain ones go straight
  // into the window (under a software GL four samples a pixel cost 17 MiB and a third of the
  // frame's time). A screenshot reads its frame after it is shown, so it always draws aside.
  const bool drawAside = options.smoothEdges || !options.screenshotPath.empty();
  std::unique_ptr<render::Renderer> renderer =
      drawAside ? render::gl::CreateWindowRenderer(engine, win.drawableSize(), error)
                : render::gl::CreateDirectWindowRenderer(engine, win.drawableSize(), error);
  if (!renderer) {
    log::Error("cannot draw in the game window: " + error);
    return kRendererFailed;
  }
  // Set before beforeFirstFrame, so a scene built there already finds the real drawable size.
  engine.input().SetScreenSize(win.drawableSize());
  if (options.beforeFirstFrame) options.beforeFirstFrame();

  int exitCode = kWindowClosed;
  {
    SystemRegistration registration(engine, *renderer);
    window::FramePacer pacer(options.targetFps);
    std::uint64_t frames = 0;
    for (;;) {
      const window::PumpResult events = window::PumpEvents(win, engine);
      if (events.resized) renderer->SetDrawableSize(win.drawableSize());
      // Checked before the step, so a request that arrives between frames ends the run without
      // playing another one.
      if (events.quit || engine.QuitRequested() || QuitSignal() != 0) break;

      const double frameStart = NowSeconds();
      const double cpuStart = ThreadCpuSeconds();
      // A new pacer is made only when the rate really changes, say from 60 to 30; replacing it
      // every frame would lose the time of the previous frame. An asked rate of 0 or less keeps
      // the current pacer.
      if (const int asked = engine.TargetFrameRate();
          asked > 0 && std::abs(pacer.targetFrameSeconds() - 1.0 / asked) > 1e-9)
        pacer = window::FramePacer(asked);
      // Called even when the step is fixed, because the pacer also works out the sleep below.
      const float frameSeconds = pacer.BeginFrame(frameStart);
      step(options.fixedFrameSeconds > 0.0f ? options.fixedFrameSeconds : frameSeconds);
      // Taken before Present to keep waiting apart from work: work done at 6 ms and a frame shown
      // at 16 ms record 6 and 10.
      const double workEnd = NowSeconds();
      const double cpuEnd = ThreadCpuSeconds();
      win.Present();
      ++frames;
      if (options.stats) {
        WindowRunStats& stats = *options.stats;
        const double shown = NowSeconds();
        if (frames == 1)
          stats.firstFrameMs = std::chrono::duration<double, std::milli>(
                                   std::chrono::steady_clock::now() - ProgramStart())
                                   .count();
        stats.frames = frames;
        stats.frameMs.Record(1000.0 * (workEnd - frameStart));
        stats.frameCpuMs.Record(1000.0 * (cpuEnd - cpuStart));
        stats.presentMs.Record(1000.0 * (shown - workEnd));
      }
      // Runs after the first frame's figures are recorded, so slow start-up work here does not
      // count in them.
      if (frames == 1 && options.afterFirstFrame) options.afterFirstFrame();
      // Both limits are tested after a frame is shown: maxFrames = 1 still shows one, and the game
      // clock may pass its limit by part of a frame.
      if (options.maxFrames != 0 && frames >= options.maxFrames) break;
      if (options.maxGameSeconds > 0.0 && engine.time().time >= options.maxGameSeconds) break;
      if (!win.vsyncOn()) {
        const double wait = pacer.SleepBeforeNext(NowSeconds());
        if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
      }
    }

    if (!options.screenshotPath.empty()) {
      render::FrameImage frame;
      // A failed read skips the PNG writing, and an empty error is then logged as "no frame
      // drawn". Either failure changes only the exit code; the quit path below still runs.
      if (!renderer->ReadFrame(frame) ||
          !render::gl::WriteFramePng(frame, options.screenshotPath, error)) {
        log::Error("screenshot not written: " + (error.empty() ? "no frame drawn" : error));
        exitCode = kScreenshotFailed;
      } else {
        log::Info("screenshot written to " + options.screenshotPath);
      }
    }
    // While the renderer is still registered: quit hooks may still look at the scene.
    if (quit)
      quit();
    else
      engine.SendQuit();
  }
  return exitCode;
}

}  // namespace kx::app
