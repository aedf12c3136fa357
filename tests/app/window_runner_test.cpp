// The window runner: no display is a clear answer; with one, frames run, the screenshot is
// written and the quit path runs once.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include <unistd.h>

#include "app/window_play.h"
#include "app/window_runner.h"
#include "platform/log/log.h"

namespace kx::app {
namespace {

class QuitCounter : public engine::Component {
 public:
  int quits = 0;

 protected:
  void OnQuit() override { ++quits; }
};

TEST(WindowRunner, WithoutADisplayItSaysSoAndRunsNothing) {
  const char* previous = std::getenv("SDL_VIDEODRIVER");
  const std::string saved = previous ? previous : "";
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  engine::Engine engine;
  auto& counter = engine.CreateObject("counter").AddComponent<QuitCounter>();
  int steps = 0;
  log::Capture capture;
  const int code = RunWindow({}, engine, [&](float) { ++steps; });
  if (previous)
    setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_VIDEODRIVER");
  EXPECT_EQ(code, kNoDisplay);
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(counter.quits, 0) << "the caller decides what to do instead";
  EXPECT_TRUE(capture.HasPiece("cannot open the game window: no display"));
}

TEST(WindowRunner, RunsItsFramesWritesTheScreenshotAndRunsTheQuitPathOnce) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  const std::filesystem::path shot =
      std::filesystem::temp_directory_path() /
      ("kestrix_window_runner_" + std::to_string(::getpid()) + ".png");
  std::filesystem::remove(shot);
  engine::Engine engine;
  auto& counter = engine.CreateObject("counter").AddComponent<QuitCounter>();
  WindowRunOptions options;
  options.window.width = 90;
  options.window.height = 160;
  options.window.hidden = true;
  options.maxFrames = 3;
  options.screenshotPath = shot.string();
  int steps = 0;
  int quitPaths = 0;
  float lastFrame = 0.0f;
  const int code = RunWindow(
      options, engine,
      [&](float seconds) {
        ++steps;
        lastFrame = seconds;
        engine.Step(seconds);
      },
      [&] {
        ++quitPaths;
        engine.SendQuit();
      });
  EXPECT_EQ(code, kWindowClosed);
  EXPECT_EQ(quitPaths, 1);
  EXPECT_EQ(steps, 3);
  EXPECT_GT(lastFrame, 0.0f);
  EXPECT_LE(lastFrame, 0.1f);
  EXPECT_EQ(counter.quits, 1);
  EXPECT_TRUE(std::filesystem::exists(shot));
  std::filesystem::remove(shot);
}

// A window run of --seconds N lasts N seconds of game time even when its frames are slower
// than the target rate (software GL): the frame count follows the machine, the clock the run.
TEST(WindowRunner, ARunOfSomeSecondsEndsOnTheGameClockWhateverTheFrameRate) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  RunOptions run;
  run.seconds = 0.5;
  WindowRunOptions options;
  options.window.width = 90;
  options.window.height = 160;
  options.window.hidden = true;
  LimitWindowRun(run, options);
  engine::Engine engine;
  int steps = 0;
  const int code = RunWindow(options, engine, [&](float seconds) {
    ++steps;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));  // a frame of 30 ms of work
    engine.Step(seconds);
  });
  EXPECT_EQ(code, kWindowClosed);
  EXPECT_GE(engine.time().time, 0.5);
  EXPECT_LT(engine.time().time, 0.5 + 0.1) << "one frame over at most";
  EXPECT_LT(steps, 25) << "fewer frames than 60 a second at this speed";

  // A screenshot's run steps the fixed frame time: exactly N seconds of frames.
  RunOptions shot = run;
  shot.screenshot = "unused.png";
  WindowRunOptions fixed;
  LimitWindowRun(shot, fixed);
  EXPECT_EQ(fixed.maxFrames, 30u);
  EXPECT_FLOAT_EQ(fixed.fixedFrameSeconds, 1.0f / 60.0f);
}

}  // namespace
}  // namespace kx::app
