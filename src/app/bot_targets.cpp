/*
 * Both functions turn something in the scene into a screen point, or into nothing when a tap there
 * would not reach it. They work in the same order: place the target on the screen, drop a point
 * that falls outside, then ask the hit tester what the UI has there. A button must itself be the
 * hit; a note needs the UI to leave the point free, and then the router's own picker has to answer
 * a note.
 */
#include "app/bot_targets.h"

#include "floor/banknote.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect.h"

namespace kx::app {

namespace {

bool OnScreen(engine::Vec2 point, engine::Vec2 screen) {
  return point.x >= 0.0f && point.y >= 0.0f && point.x <= screen.x && point.y <= screen.y;
}

}  // namespace

std::optional<engine::Vec2> ButtonTapPoint(const engine::Engine& engine, ui::UISelectable& button,
                                           ui::HitTester& tester) {
  if (!button.IsInteractable()) return std::nullopt;
  const ui::Canvas* canvas = button.gameObject().GetComponentInParent<ui::Canvas>();
  if (!canvas) return std::nullopt;
  const engine::Vec2 screen = engine.input().ScreenSize();
  const engine::Vec2 point =
      canvas->FitTo(screen).ReferenceToScreen(ui::WorldRectOf(button.gameObject()).center());
  if (!OnScreen(point, screen)) return std::nullopt;
  const ui::UIHit hit = tester.Test(engine, point, screen);
  // Just the centre is tried: a widget covering that spot puts the button out of reach even if its
  // edges are free.
  if (hit.selectable != &button) return std::nullopt;
  return point;
}

std::optional<engine::Vec2> NoteTapPoint(const engine::Engine& engine, const Kestrix::Dollar& note,
                                         const ui::TapRouter& router, ui::HitTester& tester) {
  const render::Camera* camera = render::Camera::MainOf(engine);
  if (!camera || !router.picker) return std::nullopt;
  const engine::Vec3 seen = camera->WorldToScreenPoint(note.transform().position());
  const engine::Vec2 point(seen.x, seen.y);
  const engine::Vec2 screen = engine.input().ScreenSize();
  // The depth is tested too, because a point behind the camera can still project inside the
  // screen.
  if (seen.z <= 0.0f || !OnScreen(point, screen)) return std::nullopt;
  if (tester.Test(engine, point, screen).taken()) return std::nullopt;
  const engine::GameObject* picked =
      router.picker(camera->ScreenPointToRay(point), router.maxPickDistance);
  if (!picked) return std::nullopt;
  const auto* pickedNote = picked->GetComponent<Kestrix::Dollar>();
  if (!pickedNote) return std::nullopt;
  const Kestrix::DollarState state = pickedNote->CurrentState;
  if (state != Kestrix::DollarState::IDLE && state != Kestrix::DollarState::FLY_OUT)
    return std::nullopt;
  return point;
}

}  // namespace kx::app
