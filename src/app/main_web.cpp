// The game in a web page: the same session, scene and renderer as the desktop window, driven
// by the browser's repaint loop instead of a loop of our own.
//
// Start: mount the data folder over IndexedDB and read back what an earlier visit saved; then
// open the canvas with its WebGL 2 context and the renderer, build the scene, and hand the
// frame to the browser. The page's address may carry a bot and a seed (?bot=tapper&seed=7),
// as the desktop's --bot and --seed. The pictures are painted while the splash shows, in turns
// between frames. Sound opens after the player's first tap, when browsers allow it. A hidden,
// closed or reloaded page saves at once, inside the browser's event.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/bot.h"
#include "app/options.h"
#include "app/page_probe.h"
#include "app/run_clock.h"
#include "app/session.h"
#include "data/load_save_data.h"
#include "floor/kestrix_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/gl/window_renderer.h"
#include "platform/log/log.h"
#include "platform/render/picture_book.h"
#include "platform/sdk/page_fetch.h"
#include "platform/storage/browser_files.h"
#include "platform/window/event_pump.h"
#include "platform/window/frame_pacer.h"
#include "platform/window/page.h"
#include "platform/window/window.h"
#include "scene/splash_view.h"

namespace kx::app {
namespace {

constexpr const char* kBrowserData = "/data";

double NowMs() {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

// Everything the page keeps alive between frames.
struct WebGame {
  RunOptions options;
  std::unique_ptr<GameSession> session;
  std::unique_ptr<window::Window> window;
  std::unique_ptr<render::Renderer> renderer;
  std::unique_ptr<Bot> bot;
  window::FramePacer pacer{60.0};
  std::uint64_t frames = 0;
  bool soundOpen = false;
  bool hidden = false;
  bool typing = false;  // the page's hidden text box has the focus (a field has the keyboard)
  double workMsTotal = 0.0;
  // ?frames=N: step exactly N frames of 1/60 s each, then keep the last picture (the seeded
  // picture a desktop --screenshot run of the same seed and frame count draws). 0: play on.
  std::uint64_t stopAfter = 0;
  double tapsSeen = 0;
  // The start as the page's figures tell it (bench/web-figures): when the pictures were in and
  // the splash had gone, and the longest wait between two frames until then.
  bool picturesIn = false;
  bool floorShown = false;
  double lastFrameAt = 0.0;
  double longestStartGapMs = 0.0;
};

WebGame& Game() {
  static WebGame game;
  return game;
}

// The canvas's drawable in pixels (the game's screen), shown stretched to the page's size.
engine::Vec2 CanvasPixels() {
  return window::CanvasPixelsFor(window::PageCanvasSize(), window::DevicePixelRatio());
}

void FitCanvas(WebGame& game) {
  const engine::Vec2 pixels = CanvasPixels();
  game.window->SetSize(static_cast<int>(pixels.x), static_cast<int>(pixels.y));
  window::SetCanvasCssSize(window::PageCanvasSize());
}

void WatchTheStart(WebGame& game, double frameStart) {
  engine::Engine& engine = game.session->engine();
  if (game.lastFrameAt > 0.0)
    game.longestStartGapMs = std::max(game.longestStartGapMs, frameStart - game.lastFrameAt);
  game.lastFrameAt = frameStart;
  if (!game.picturesIn) {
    const render::PictureBook* book = render::PictureBook::Find(engine);
    game.picturesIn = !book || !book->painting();
    if (game.picturesIn) window::PublishPageFigure("picturesInAt", NowMs());
  }
  const auto* splash = engine.FindObjectOfType<scene::SplashView>(true);
  game.floorShown = !splash || !splash->Showing();
  if (game.floorShown) {
    window::PublishPageFigure("floorShownAt", NowMs());
    window::PublishPageFigure("longestStartGapMs", game.longestStartGapMs);
  }
}

void Frame() {
  WebGame& game = Game();
  engine::Engine& engine = game.session->engine();
  const window::PageEvents page = window::TakePageEvents();
  if (page.resized) FitCanvas(game);
  if (page.shown && game.hidden) {
    game.hidden = false;
    engine.SendFocus(true);
  }
  // While a field has the keyboard the back gesture cancels the typing, as Escape does.
  if (page.back) {
    if (engine.input().TextInputWanted())
      engine.input().PressEditKey(engine::Key::Escape);
    else
      engine.input().PressKey(engine::Key::Escape);
  }
  if (engine.input().TextInputWanted() || game.typing) {
    game.typing = engine.input().TextInputWanted();
    window::FocusPageTextInput(game.typing);
    window::TakePageTyping(engine.input());
  }
  const window::PumpResult events = window::PumpEvents(*game.window, engine);
  if (!engine.input().Taps().empty()) window::PublishPageFigure("tapsSeen", ++game.tapsSeen);
  if (events.resized) game.renderer->SetDrawableSize(game.window->drawableSize());
  if (!game.soundOpen && window::PageTapped()) {
    game.soundOpen = true;
    game.session->OpenSoundDevice();
  }

  if (game.stopAfter != 0 && game.frames >= game.stopAfter) return;
  const double start = NowMs();
  const float frameSeconds = game.pacer.BeginFrame(start / 1000.0);
  if (game.bot) game.bot->BeforeFrame(engine);
  game.session->StepFrame(game.stopAfter != 0 ? game.options.frameSeconds : frameSeconds);
  const double work = NowMs() - start;
  game.workMsTotal += work;
  ++game.frames;
  if (game.frames == 1) window::PublishPageFigure("firstFrameAt", NowMs());
  if (!game.floorShown) WatchTheStart(game, start);
  window::PublishPageFigure("frames", static_cast<double>(game.frames));
  window::PublishPageFigure("lastFrameWorkMs", work);
  window::PublishPageFigure("frameWorkMsTotal", game.workMsTotal);
}

void StartGame() {
  WebGame& game = Game();
  game.session = std::make_unique<GameSession>(game.options);
  game.session->Begin();
  window::PublishPageFigure("sessionBegunAt", NowMs());

  window::WindowOptions windowOptions;
  const engine::Vec2 pixels = CanvasPixels();
  windowOptions.width = static_cast<int>(pixels.x);
  windowOptions.height = static_cast<int>(pixels.y);
  // The pixel ratio is applied here (CanvasPixels), not by SDL, so it can be capped.
  windowOptions.highDpi = false;
  window::WindowOpening opening = window::Window::Open(windowOptions);
  if (!opening.window) {
    log::Error("cannot open the game's canvas: " + opening.error);
    return;
  }
  game.window = std::move(opening.window);
  window::SetCanvasCssSize(window::PageCanvasSize());
  std::string error;
  // Smooth edges by drawing a multisampled frame and copying it in, as the desktop window does;
  // ?edges=plain draws straight into the canvas (a software GL's frames cost far less).
  game.renderer = window::PageQueryValue("edges") == "plain"
                      ? render::gl::CreateDirectWindowRenderer(game.session->engine(),
                                                               game.window->drawableSize(), error)
                      : render::gl::CreateWindowRenderer(game.session->engine(),
                                                         game.window->drawableSize(), error);
  if (!game.renderer) {
    log::Error("cannot draw on the game's canvas: " + error);
    return;
  }
  engine::Engine& engine = game.session->engine();
  engine.AddSystem(*game.renderer);
  engine.input().SetScreenSize(game.window->drawableSize());
  window::PublishPageFigure("canvasOpenAt", NowMs());
  game.session->BuildScene();
  window::PublishPageFigure("sceneBuiltAt", NowMs());
  window::OnPageHidden([] {
    WebGame& g = Game();
    if (g.hidden) return;
    g.hidden = true;
    // As on a phone: losing the focus saves the record (to the cloud copy while logged in).
    // A page may be gone before that answer, so the record is also written to the local file,
    // whose atomic write copies the folder to IndexedDB, and kept in the page's journal.
    engine::Engine& engine = g.session->engine();
    engine.SendFocus(false);
    if (auto* manager = engine.FindObjectOfType<Kestrix::KestrixManager>(true))
      Kestrix::LoadSaveData::SaveLocalInBackground(manager->playerData);
    storage::JournalBrowserFiles();
    storage::PersistBrowserFiles();
  });
  window::SetPageProbe([] {
    WebGame& g = Game();
    nlohmann::ordered_json probe = ProbeGame(g.session->engine());
    probe["frames"] = g.frames;
    probe["savesPending"] = storage::BrowserFilesPending();
    return probe.dump();
  });
  window::RunPageLoop(Frame);
}

}  // namespace
}  // namespace kx::app

int main() {
  using namespace kx;
  app::WebGame& game = app::Game();
  app::RunOptions& options = game.options;
  options.dataDir = std::filesystem::path(app::kBrowserData) / "kestrix";
  options.assetsDir = std::filesystem::path("/assets");
  // The pictures are painted between the page's frames while the splash shows (steps_aside.h);
  // a seeded picture (?frames=N) paints them first, as the desktop's --screenshot does.
  options.art = app::RunOptions::Art::InBackground;
  options.desktopServices = true;  // links in a new tab, reminders as the browser's notifications
  options.frameSeconds = 1.0f / 60.0f;
  if (const std::string seed = window::PageQueryValue("seed"); !seed.empty()) {
    options.seed = std::strtoull(seed.c_str(), nullptr, 10);
    options.seedGiven = true;
  }
  if (const std::string bot = window::PageQueryValue("bot"); !bot.empty()) {
    std::string error;
    if (const std::optional<app::BotSpec> spec = app::ParseBotSpec(bot, &error)) {
      options.bot = bot;
    } else {
      log::Error("?bot=" + bot + ": " + error);
    }
  }
  // ?clock=2027-01-05T09:00: the calendar starts there, as the desktop's --clock-start.
  options.clockStart = window::PageQueryValue("clock");
  if (std::string clockError; !app::StartRunClock(options, false, &clockError))
    log::Error("?clock=: " + clockError);
  if (const std::string frames = window::PageQueryValue("frames"); !frames.empty())
    game.stopAfter = std::strtoull(frames.c_str(), nullptr, 10);
  if (game.stopAfter != 0) options.art = app::RunOptions::Art::BeforeFirstFrame;
  // The saved files first, then what the serving kestrix-server says of itself (its client
  // key, for the cloud save and the ranking on the same origin), then the game. A page served
  // by anything else plays offline.
  window::PublishPageFigure("mainAt", app::NowMs());
  storage::MountBrowserDataFolder(app::kBrowserData, [] {
    window::PublishPageFigure("filesReadyAt", app::NowMs());
    const std::string origin = window::PageOrigin();
    sdk::FetchFromPage(
        "GET", origin + "/kestrix-web.json", "", "", 5.0, std::make_shared<bool>(true),
        [origin](sdk::PageFetchAnswer answer) {
          window::PublishPageFigure("serverAnsweredAt", app::NowMs());
          app::WebGame& g = app::Game();
          const auto about = nlohmann::json::parse(answer.body, nullptr, false);
          if (answer.status == 200 && about.is_object() && about.contains("serverKey") &&
              about["serverKey"].is_string()) {
            g.options.serverUrl = origin;
            g.options.serverKey = about["serverKey"].get<std::string>();
          }
          app::StartGame();
          if (!g.options.bot.empty() && g.session) {
            std::string error;
            if (const std::optional<app::BotSpec> spec = app::ParseBotSpec(g.options.bot, &error))
              g.bot = app::MakeBot(*spec, g.session->seed());
          }
        });
  });
  return 0;
}
