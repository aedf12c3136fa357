/*
 * Drives the tutorial hint frame by frame. A frame looks for a tap first, then keeps or replaces
 * the note held in target_, then projects that note through the main camera into the canvas's
 * units. ShowTutorial is called only once the projection has succeeded; with no suitable note an
 * active hand is hidden and the search runs again next frame.
 */
#include "scene/tutorial_binding.h"

#include "features/tutorial_manager.h"
#include "floor/kestrix_manager.h"
#include "floor/wallet.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect.h"

namespace kx::scene {

namespace {
constexpr float kStillSpeed = 0.05f;  // units a second: a note this slow lies where it is seen
}

bool TutorialBinding::pointAt(const Kestrix::Dollar& note) {
  Kestrix::TutorialManager* t = tutorial.get();
  const render::Camera* camera = render::Camera::MainOf(engine());
  const ui::Canvas* ui = canvas ? canvas->GetComponent<ui::Canvas>() : nullptr;
  engine::GameObject* pos = t ? t->treePos.get() : nullptr;
  if (!camera || !ui || !pos) return false;
  const engine::Vec3 screen = camera->WorldToScreenPoint(note.transform().position());
  // Depth must be positive: a point behind the camera can still yield x and y, but they name no
  // visible place.
  if (screen.z <= 0.0f) return false;
  if (auto* rect = pos->GetComponent<ui::UIRect>())
    rect->anchoredPosition = ui->ScreenToReference({screen.x, screen.y});
  return true;
}

void TutorialBinding::OnFrame() {
  Kestrix::TutorialManager* t = tutorial.get();
  if (!t || !t->IsTutorial()) return;
  if (!manager_) manager_ = engine().FindObjectOfType<Kestrix::KestrixManager>(true);
  Kestrix::KestrixManager* manager = manager_.get();
  if (!manager || !manager->IsRecordLoaded() || !manager->wallet) return;
  engine::GameObject* hand = t->handTutorial.get();
  const bool pointing = hand && hand->activeSelf();

  // The player's first tap on any note ends the hint.
  if (pointing) {
    // Runs before the target is chosen: a tapped note is no longer IDLE, so the search below would
    // simply move on to another.
    for (const auto& entry : manager->wallet->listDollars)
      if (const Kestrix::Dollar* note = entry.get();
          note && note->CurrentState == Kestrix::DollarState::ONTAP) {
        t->CompleteTapTree();
        return;
      }
  }
  if (t->IsEnding()) return;
  const Kestrix::Dollar* note = target_.get();
  // Speed matters only when picking: a chosen note is kept while it stays IDLE, even if something
  // pushes it.
  if (!note || note->CurrentState != Kestrix::DollarState::IDLE) {
    target_ = {};
    note = nullptr;
    for (const auto& entry : manager->wallet->listDollars) {
      const Kestrix::Dollar* candidate = entry.get();
      if (!candidate || candidate->CurrentState != Kestrix::DollarState::IDLE) continue;
      const physics::Rigidbody* body = candidate->rigid.get();
      // A note without a rigidbody passes as still.
      if (body && glm::length(body->velocity()) >= kStillSpeed) continue;
      target_ = entry;
      note = candidate;
      break;
    }
  }
  if (!note) {
    if (pointing) hand->SetActive(false);
    return;
  }
  if (pointAt(*note)) t->ShowTutorial();
}

}  // namespace kx::scene
