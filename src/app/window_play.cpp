#include "app/window_play.h"

#include <cmath>
#include <cstdlib>

#include "app/bot.h"
#include "app/session.h"
#include "app/window_runner.h"

namespace kx::app {
namespace {

bool HasDisplay() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

int PlayInWindow(RunOptions options) {
  // Decide before the session starts, so a missing display does not load the record twice.
  if (!HasDisplay()) return kNoWindow;
  options.audioDevice = true;
  GameSession session(options);
  session.Start();

  WindowRunOptions window;
  if (options.seconds > 0.0)
    window.maxFrames = static_cast<std::uint64_t>(std::ceil(options.seconds * window.targetFps));
  window.screenshotPath = options.screenshot;
  // A bot may play in the window too (to watch it, or for screenshots); the mouse still works.
  std::unique_ptr<Bot> bot;
  if (!options.bot.empty()) {
    std::string error;
    if (const std::optional<BotSpec> spec = ParseBotSpec(options.bot, &error))
      bot = MakeBot(*spec, session.seed());
  }
  const int code = RunWindow(
      window, session.engine(),
      [&session, &bot](float seconds) {
        if (bot) bot->BeforeFrame(session.engine());
        session.StepFrame(seconds);
      },
      [&session] { session.Quit(); });
  if (code == kNoDisplay) return kNoWindow;
  return code;
}

}  // namespace kx::app
