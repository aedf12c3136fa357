// The real game in a real (hidden) window: a few seconds of the tapper bot, stepped the way the
// window runner steps it, then the picture read back from the renderer and looked at: the
// floor in its colour, notes on it, the cash in the HUD and a dialog over everything. Regions
// come from the scene (the floor's corners through the camera, the cash label's rectangle
// through the canvas), not from fixed pixels. Needs an X display (run under xvfb-run);
// skipped without one. In the WindowRunner suite, which the display run of CI picks up.
//
// The pictures go to the temporary folder; they stay there when the test fails, or always
// with KESTRIX_KEEP_SCREENSHOTS set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <SDL2/SDL.h>
#include <unistd.h>

#include "../data/temp_folder.h"
#include "app/bot.h"
#include "app/bot_targets.h"
#include "app/bot_tapper.h"
#include "app/session.h"
#include "floor/banknote.h"
#include "platform/render/camera.h"
#include "platform/render/gl/frame_png.h"
#include "platform/render/gl/gl_renderer.h"
#include "platform/render/mesh_renderer.h"
#include "platform/storage/folders.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/tap_router.h"
#include "platform/ui/text.h"
#include "platform/window/event_pump.h"
#include "platform/window/window.h"
#include "ui/gameplay_view.h"
#include "ui/noti_dialog.h"
#include "ui/ui_manager.h"
#include "scene/play_observer.h"

namespace kx::app {
namespace {

using engine::Vec2;
using engine::Vec3;

struct Pixel {
  int r = 0, g = 0, b = 0;
  bool operator<(const Pixel& o) const {
    return r != o.r ? r < o.r : g != o.g ? g < o.g : b < o.b;
  }
};

bool Near(const Pixel& p, const Pixel& q, int tolerance) {
  return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
         std::abs(p.b - q.b) <= tolerance;
}

Pixel At(const render::FrameImage& frame, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * frame.width + x) * 4;
  return {frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2]};
}

Pixel ToPixel(const render::Color& c) {
  const auto channel = [](float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return {channel(c.r), channel(c.g), channel(c.b)};
}

// A rectangle of screen pixels (top left origin), clipped to the frame.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive

  PixelBox Inset(int margin) const { return {x0 + margin, y0 + margin, x1 - margin, y1 - margin}; }
  PixelBox ClippedTo(const render::FrameImage& frame) const {
    return {std::max(x0, 0), std::max(y0, 0), std::min(x1, frame.width),
            std::min(y1, frame.height)};
  }
  int area() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
  bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

std::map<Pixel, int> Histogram(const render::FrameImage& frame, PixelBox box) {
  std::map<Pixel, int> counts;
  box = box.ClippedTo(frame);
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x) ++counts[At(frame, x, y)];
  return counts;
}

Pixel MostCommon(const std::map<Pixel, int>& counts) {
  return std::max_element(counts.begin(), counts.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

template <typename Test>
int CountPixels(const render::FrameImage& frame, PixelBox box, Test test) {
  int count = 0;
  box = box.ClippedTo(frame);
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x)
      if (test(x, y, At(frame, x, y))) ++count;
  return count;
}

// The screen box round a set of world points as the main camera sees them.
PixelBox ScreenBoxOf(const render::Camera& camera, const std::vector<Vec3>& corners) {
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (const Vec3& corner : corners) {
    const Vec3 p = camera.WorldToScreenPoint(corner);
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return {static_cast<int>(std::ceil(minX)), static_cast<int>(std::ceil(minY)),
          static_cast<int>(std::floor(maxX)), static_cast<int>(std::floor(maxY))};
}

// The screen box of a UI object's rectangle on its canvas.
PixelBox ScreenBoxOf(const engine::GameObject& object, const ui::Canvas& canvas) {
  const ui::Rect rect = ui::WorldRectOf(object);
  // Reference units have y up; screen pixels have y down, so the top edge maps to the top.
  const Vec2 topLeft = canvas.ReferenceToScreen({rect.min.x, rect.max().y});
  const Vec2 bottomRight = canvas.ReferenceToScreen({rect.max().x, rect.min.y});
  return {static_cast<int>(std::floor(topLeft.x)), static_cast<int>(std::floor(topLeft.y)),
          static_cast<int>(std::ceil(bottomRight.x)), static_cast<int>(std::ceil(bottomRight.y))};
}

// The game session in a hidden window with the GL renderer, in a scratch data folder, with
// the tapper bot. Frames are stepped as the window runner steps them (events, the session's
// frame, present), at a fixed frame time so a seed replays the same picture.
class GameInAWindow {
 public:
  static constexpr int kWidth = 270;  // a quarter of the reference canvas
  static constexpr int kHeight = 480;
  static constexpr float kFrameSeconds = 1.0f / 60.0f;

  GameInAWindow() : previousFolder_(storage::DataFolder()), folder_("game_render") {}
  ~GameInAWindow() {
    // As the window runner ends: the quit path while the renderer is still registered.
    if (session_) session_->Quit();
    if (renderer_) session_->engine().RemoveSystem(*renderer_);
    renderer_.reset();  // before its GL context goes
    window_.reset();
    session_.reset();
    storage::SetDataFolder(previousFolder_);
    storage::ReopenSettings();
  }
  GameInAWindow(const GameInAWindow&) = delete;
  GameInAWindow& operator=(const GameInAWindow&) = delete;

  // Opens the window and starts the session; false with `error` when either fails.
  bool Start(std::uint64_t seed, std::string& error) {
    window::WindowOptions windowOptions;
    windowOptions.width = kWidth;
    windowOptions.height = kHeight;
    windowOptions.hidden = true;
    windowOptions.highDpi = false;
    windowOptions.vsync = false;
    window::WindowOpening opening = window::Window::Open(windowOptions);
    if (!opening.window) {
      error = opening.error;
      return false;
    }
    window_ = std::move(opening.window);

    RunOptions options;
    options.seed = seed;
    options.seedGiven = true;
    options.dataDir = folder_.path();
    session_ = std::make_unique<GameSession>(options);
    session_->Start();
    engine::Engine& engine = session_->engine();
    renderer_ = render::gl::GlRenderer::Create(engine, window_->drawableSize(), {}, error);
    if (!renderer_) return false;
    engine.input().SetScreenSize(window_->drawableSize());
    engine.AddSystem(*renderer_);

    std::string botError;
    const std::optional<BotSpec> spec = ParseBotSpec("tapper", &botError);
    if (!spec) {
      error = botError;
      return false;
    }
    bot_ = MakeBot(*spec, seed);
    return true;
  }

  void Play(int frames, bool withBot) { PlayWith(withBot ? bot_.get() : nullptr, frames); }
  // Steps frames with `bot` (may be null) choosing its taps before each frame's events.
  template <typename Done = bool (*)()>
  void PlayWith(Bot* bot, int frames, Done done = [] { return false; }) {
    engine::Engine& engine = session_->engine();
    for (int i = 0; i < frames && !engine.QuitRequested() && !done(); ++i) {
      if (bot) bot->BeforeFrame(engine);
      const window::PumpResult events = window::PumpEvents(*window_, engine);
      if (events.resized) renderer_->SetDrawableSize(window_->drawableSize());
      session_->StepFrame(kFrameSeconds);
      window_->Present();
    }
  }

  render::FrameImage Frame() const {
    render::FrameImage frame;
    EXPECT_TRUE(renderer_->ReadFrame(frame));
    return frame;
  }
  // Draws the scene again as it stands, without stepping it.
  render::FrameImage Redraw() {
    renderer_->Draw();
    return Frame();
  }
  // The same picture with these parts left out, to see which pixels are theirs.
  template <typename Part>
  render::FrameImage RedrawWithout(const std::vector<Part*>& parts) {
    std::vector<Part*> hidden;
    for (Part* part : parts)
      if (part->enabled()) {
        part->SetEnabled(false);
        hidden.push_back(part);
      }
    render::FrameImage frame = Redraw();
    for (Part* part : hidden) part->SetEnabled(true);
    return frame;
  }

  engine::Engine& engine() { return session_->engine(); }
  render::gl::GlRenderer& renderer() { return *renderer_; }

  // A click as the player makes it: the mouse button pressed and released at a point of
  // the window, put in SDL's queue for the next frame's event pump.
  static void Click(Vec2 windowPoint) {
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event event{};
      event.type = type;
      event.button.button = SDL_BUTTON_LEFT;
      event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      event.button.x = static_cast<Sint32>(std::lround(windowPoint.x));
      event.button.y = static_cast<Sint32>(std::lround(windowPoint.y));
      ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
  }

 private:
  std::filesystem::path previousFolder_;
  Kestrix::testing_support::TempFolder folder_;
  std::unique_ptr<window::Window> window_;
  std::unique_ptr<GameSession> session_;
  std::unique_ptr<render::gl::GlRenderer> renderer_;
  std::unique_ptr<Bot> bot_;
};

// Keeps the picture for a look when the test fails (or when asked to keep it).
class Screenshot {
 public:
  explicit Screenshot(std::string name)
      : path_(std::filesystem::temp_directory_path() /
              ("kestrix_" + name + "_" + std::to_string(::getpid()) + ".png")) {}
  ~Screenshot() {
    if (!::testing::Test::HasFailure() && !std::getenv("KESTRIX_KEEP_SCREENSHOTS"))
      std::filesystem::remove(path_);
  }
  void Write(const render::FrameImage& frame) {
    std::string error;
    EXPECT_TRUE(render::gl::WriteFramePng(frame, path_, error)) << error;
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

TEST(WindowRunner, TheGameAfterAFewSecondsOfTheTapperShowsFloorNotesCashAndDialogs) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  GameInAWindow game;
  std::string error;
  ASSERT_TRUE(game.Start(7, error)) << error;
  game.Play(360, true);  // six seconds: the wallet has thrown notes and the bot tapped some

  const render::FrameImage frame = game.Frame();
  Screenshot shot("game_render");
  shot.Write(frame);
  SCOPED_TRACE("picture: " + shot.path().string());
  ASSERT_EQ(frame.width, GameInAWindow::kWidth);
  ASSERT_EQ(frame.height, GameInAWindow::kHeight);
  const PixelBox whole{0, 0, frame.width, frame.height};

  // Not blank: a drawn scene has many colours, a cleared one has one.
  EXPECT_GT(Histogram(frame, whole).size(), 20u);

  // The floor: its top face through the camera, inset so edges and rails stay out.
  engine::Engine& engine = game.engine();
  const render::Camera* camera = render::Camera::MainOf(engine);
  ASSERT_NE(camera, nullptr);
  engine::GameObject* ground = engine.FindObject("Ground");
  ASSERT_NE(ground, nullptr);
  const Vec3 centre = ground->transform.localPosition;
  const Vec3 half = ground->transform.localScale * 0.5f;
  const float top = centre.y + half.y;
  const PixelBox floorBox =
      ScreenBoxOf(*camera, {{centre.x - half.x, top, centre.z - half.z},
                            {centre.x + half.x, top, centre.z - half.z},
                            {centre.x - half.x, top, centre.z + half.z},
                            {centre.x + half.x, top, centre.z + half.z}})
          .Inset(4)
          .ClippedTo(frame);
  ASSERT_GT(floorBox.area(), frame.width * frame.height / 4) << "the floor fills most of the view";

  // Its colour: the most common one in its region, and it is the floor's: left out, the floor
  // no longer shows it there.
  auto* floorRenderer = ground->GetComponent<render::MeshRenderer>();
  ASSERT_NE(floorRenderer, nullptr);
  const std::map<Pixel, int> floorColours = Histogram(frame, floorBox);
  const Pixel floorColour = MostCommon(floorColours);
  EXPECT_GT(floorColours.at(floorColour), floorBox.area() / 3) << "the floor shows its colour";
  const render::FrameImage withoutFloor = game.RedrawWithout(std::vector{floorRenderer});
  const int floorOwn = CountPixels(withoutFloor, floorBox, [&](int x, int y, const Pixel& p) {
    return Near(At(frame, x, y), floorColour, 0) && !Near(p, floorColour, 2);
  });
  EXPECT_GE(floorOwn, floorColours.at(floorColour) * 99 / 100) << "its colour is the floor's";
  // Beside the floor, the cleared background shows instead.
  const Pixel background = ToPixel(render::gl::GlRendererOptions{}.clearColor);
  EXPECT_FALSE(Near(floorColour, background, 6));
  if (floorBox.x0 > 4) {
    EXPECT_TRUE(Near(At(frame, 1, frame.height / 2), background, 3)) << "left of the floor";
  }

  // Notes on the floor: left out, the pixels round them change.
  std::vector<Kestrix::Dollar*> notes = engine.FindObjectsOfType<Kestrix::Dollar>();
  ASSERT_FALSE(notes.empty()) << "the wallet threw notes";
  std::vector<render::SkinnedMeshRenderer*> noteMeshes;
  for (Kestrix::Dollar* note : notes)
    if (note->mesh) noteMeshes.push_back(note->mesh.get());
  const render::FrameImage withoutNotes = game.RedrawWithout(noteMeshes);
  const int notePixels = CountPixels(frame, floorBox, [&](int x, int y, const Pixel& p) {
    return !Near(p, At(withoutNotes, x, y), 2) && !Near(p, floorColour, 2);
  });
  EXPECT_GT(notePixels, 50) << "notes drawn over the floor";

  // The cash in the HUD: its label in the top band, with pixels in the text's colour.
  auto* hud = engine.FindObjectOfType<Kestrix::GamePlayView>();
  ASSERT_NE(hud, nullptr);
  ASSERT_TRUE(hud->currentMoneyText);
  const ui::UIText& cash = *hud->currentMoneyText;
  EXPECT_FALSE(cash.text.empty());
  const ui::Canvas* canvas = cash.gameObject().GetComponentInParent<ui::Canvas>();
  ASSERT_NE(canvas, nullptr);
  const PixelBox cashBox = ScreenBoxOf(cash.gameObject(), *canvas).ClippedTo(frame);
  EXPECT_LT(cashBox.y1, frame.height / 5) << "the cash sits at the top";
  const Pixel ink = ToPixel(cash.color);
  const int inkPixels =
      CountPixels(frame, cashBox, [&](int, int, const Pixel& p) { return Near(p, ink, 24); });
  EXPECT_GT(inkPixels, 20) << "the cash text is drawn";

  // A dialog: the notification's panel over the middle of the picture in the panel's colour,
  // its backdrop dimming what lies outside the panel.
  Kestrix::UIManager* uiManager = engine.FindObjectOfType<Kestrix::UIManager>(true);
  ASSERT_NE(uiManager, nullptr);
  auto* noti =
      uiManager->GetDialogComponent<Kestrix::NotificationDialog>(Kestrix::DialogType::Noti);
  ASSERT_NE(noti, nullptr);
  ASSERT_FALSE(noti->IsShown()) << "the bot closed what it saw";
  ui::UIImage* backdrop = noti->gameObject().GetComponent<ui::UIImage>();
  ASSERT_NE(backdrop, nullptr);
  // The panel: the largest image under the dialog's root.
  std::vector<ui::UIImage*> images;
  noti->gameObject().GetComponentsInChildren<ui::UIImage>(images, true);
  ui::UIImage* panel = nullptr;
  float panelArea = 0.0f;
  for (ui::UIImage* image : images) {
    if (image == backdrop) continue;
    const ui::Rect rect = ui::WorldRectOf(image->gameObject());
    if (rect.width() * rect.height() > panelArea) {
      panelArea = rect.width() * rect.height();
      panel = image;
    }
  }
  ASSERT_NE(panel, nullptr);

  noti->Setup("ALERT", "Rewarded video is not available now. Please try again later!");
  uiManager->ShowDialog(true, Kestrix::DialogType::Noti);
  game.Play(60, false);  // its opening animation plays out; no bot, so it stays open
  ASSERT_TRUE(noti->IsShown());
  const render::FrameImage withDialog = game.Frame();
  Screenshot dialogShot("game_render_dialog");
  dialogShot.Write(withDialog);
  SCOPED_TRACE("picture with the dialog: " + dialogShot.path().string());

  const ui::Canvas* dialogCanvas = noti->gameObject().GetComponentInParent<ui::Canvas>();
  ASSERT_NE(dialogCanvas, nullptr);
  const PixelBox panelBox =
      ScreenBoxOf(panel->gameObject(), *dialogCanvas).Inset(4).ClippedTo(withDialog);
  ASSERT_GT(panelBox.area(), 0);
  EXPECT_TRUE(panelBox.Contains(withDialog.width / 2, withDialog.height / 2))
      << "the panel sits in the middle";
  // Left out, the panel's pixels change: it is drawn, opaque, over the middle.
  const render::FrameImage withoutPanel =
      game.RedrawWithout(std::vector{panel});
  const int panelPixels = CountPixels(withDialog, panelBox, [&](int x, int y, const Pixel& p) {
    return !Near(p, At(withoutPanel, x, y), 8);
  });
  EXPECT_GT(panelPixels, panelBox.area() * 3 / 4) << "the panel is drawn";

  // Left out, the backdrop no longer dims what lies outside the panel.
  const render::FrameImage withoutBackdrop =
      game.RedrawWithout(std::vector{backdrop});
  const PixelBox outside{0, panelBox.y1 + 8, frame.width, std::min(panelBox.y1 + 28, frame.height)};
  const int dimmedPixels = CountPixels(withDialog, outside, [&](int x, int y, const Pixel& p) {
    const Pixel bare = At(withoutBackdrop, x, y);
    const int bareLight = bare.r + bare.g + bare.b;
    return bareLight == 0 || p.r + p.g + p.b < bareLight;
  });
  EXPECT_EQ(dimmedPixels, outside.ClippedTo(withDialog).area()) << "the backdrop dims the rest";
}

// The player's own way in: mouse clicks through SDL's queue, the event pump, the tap router
// and the ray pick, on the notes the wallet throws. A clicked note flies to its slot and its
// cash is collected.
TEST(WindowRunner, MouseClicksOnNotesSortThemAndEarnCash) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  GameInAWindow game;
  std::string error;
  ASSERT_TRUE(game.Start(11, error)) << error;
  game.Play(300, false);  // five seconds: the game has started and the wallet has thrown

  engine::Engine& engine = game.engine();
  auto* observer = engine.FindObjectOfType<scene::PlayObserver>(true);
  auto* router = engine.FindObjectOfType<ui::TapRouter>(true);
  ASSERT_NE(observer, nullptr);
  ASSERT_NE(router, nullptr);
  ui::HitTester tester;
  int clicks = 0;
  for (int round = 0; round < 20 && clicks < 5; ++round) {
    for (Kestrix::Dollar* note : engine.FindObjectsOfType<Kestrix::Dollar>()) {
      // The hidden window is not high-DPI: its points are its drawable pixels.
      if (const std::optional<Vec2> point = NoteTapPoint(engine, *note, *router, tester)) {
        GameInAWindow::Click(*point);
        ++clicks;
        break;
      }
    }
    game.Play(30, false);
  }
  ASSERT_GT(clicks, 0) << "a note lay where the mouse could reach it";
  game.Play(180, false);  // the flights land and the slots collect
  observer->Poll();
  EXPECT_GE(observer->tally().notesTapped, clicks);
  EXPECT_GT(observer->tally().notesCollected, 0);
  EXPECT_GT(observer->tally().cashEarned, 0.0);
}

// What the game promises a player at a desk: from a new record, with nothing but mouse clicks
// (the tapper choosing where, every click going through SDL's queue, the event pump, the press
// tracking and the tap router), the first counter machine runs and pays, and the first
// milestone's gift box opens.
TEST(WindowRunner, ANewPlayerWithTheMouseReachesTheCounterMachineAndTheFirstGiftBox) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  GameInAWindow game;
  std::string error;
  ASSERT_TRUE(game.Start(5, error)) << error;
  TapperBot player(3.0, 5);
  player.SetTapSink([](engine::Engine&, Vec2 point) { GameInAWindow::Click(point); });

  auto* observer = game.engine().FindObjectOfType<scene::PlayObserver>(true);
  ASSERT_NE(observer, nullptr);
  const auto reachedBoth = [observer] {
    observer->Poll();
    return observer->tally().counterMachinePayouts > 0 && observer->tally().giftBoxesOpened > 0;
  };
  game.PlayWith(&player, 60 * 240, reachedBoth);  // four minutes of game time at the most
  game.PlayWith(&player, 60 * 10);                 // the gift box's rewards are taken
  observer->Poll();

  const scene::PlayTally& tally = observer->tally();
  EXPECT_GT(tally.counterMachinePayouts, 0) << "the first counter machine paid";
  EXPECT_GT(tally.giftBoxesOpened, 0) << "the first gift box opened";
  EXPECT_GT(tally.milestonesReached, 0);
  EXPECT_GE(tally.currenciesOwned.size(), 2u) << "the milestone unlocked a second currency";
  EXPECT_GT(player.counts().notes, 0);
  EXPECT_GE(tally.notesTapped, player.counts().notes / 2) << "the clicks reached the notes";
}

}  // namespace
}  // namespace kx::app
