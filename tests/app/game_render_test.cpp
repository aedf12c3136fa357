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

#include <unistd.h>

#include "app/bot.h"
#include "app/bot_tapper.h"
#include "app/bot_targets.h"
#include "app/game_window.h"
#include "app/play_observer.h"
#include "app/session.h"
#include "floor/banknote.h"
#include "platform/gl/frame_png.h"
#include "platform/gl/window_renderer.h"
#include "platform/render/camera.h"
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
#include "platform/window/window_event.h"
#include "ui/gameplay_view.h"
#include "ui/noti_dialog.h"
#include "ui/ui_manager.h"

namespace kx::app {
namespace {

using engine::Vec2;
using engine::Vec3;
using namespace testing_window;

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
  const PixelBox floorBox = ScreenBoxOf(*camera, {{centre.x - half.x, top, centre.z - half.z},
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
  const Pixel background = ToPixel(render::gl::kDefaultClearColor);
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
  const render::FrameImage withoutPanel = game.RedrawWithout(std::vector{panel});
  const int panelPixels = CountPixels(withDialog, panelBox, [&](int x, int y, const Pixel& p) {
    return !Near(p, At(withoutPanel, x, y), 8);
  });
  EXPECT_GT(panelPixels, panelBox.area() * 3 / 4) << "the panel is drawn";

  // Left out, the backdrop no longer dims what lies outside the panel.
  const render::FrameImage withoutBackdrop = game.RedrawWithout(std::vector{backdrop});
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
  auto* observer = engine.FindObjectOfType<app::PlayObserver>(true);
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

  auto* observer = game.engine().FindObjectOfType<app::PlayObserver>(true);
  ASSERT_NE(observer, nullptr);
  const auto reachedBoth = [observer] {
    observer->Poll();
    return observer->tally().counterMachinePayouts > 0 && observer->tally().giftBoxesOpened > 0;
  };
  game.PlayWith(&player, 60 * 240, reachedBoth);  // four minutes of game time at the most
  game.PlayWith(&player, 60 * 10);                // the gift box's rewards are taken
  observer->Poll();

  const app::PlayTally& tally = observer->tally();
  EXPECT_GT(tally.counterMachinePayouts, 0) << "the first counter machine paid";
  EXPECT_GT(tally.giftBoxesOpened, 0) << "the first gift box opened";
  EXPECT_GT(tally.milestonesReached, 0);
  EXPECT_GE(tally.currenciesOwned.size(), 2u) << "the milestone unlocked a second currency";
  EXPECT_GT(player.counts().tapsOnNotes, 0);
  EXPECT_GE(tally.notesTapped, player.counts().tapsOnNotes / 2) << "the clicks reached the notes";
}

}  // namespace
}  // namespace kx::app
