/*
 * Polls the wallet's notes and drops strays back onto the open floor. A routine calls
 * KeepNotesOnTheFloor after each wait; that filters by state and position and passes strays to
 * putBack. Setting them to FLY_OUT keeps them under watch until they land.
 */
#include "floor/floor_keeper.h"

#include <algorithm>

#include "floor/banknote.h"
#include "floor/wallet.h"
#include "platform/log/log.h"

namespace Kestrix {

using kx::engine::Vec3;

// Sets no upper height limit; the caller tests openMax.y itself, because a note above it may still
// land inside.
bool FloorKeeper::OnOpenFloor(const Vec3& p) const {
  return p.x >= openMin.x && p.x <= openMax.x && p.z >= openMin.z && p.z <= openMax.z &&
         p.y >= openMin.y;
}

void FloorKeeper::KeepNotesOnTheFloor() {
  Wallet* w = wallet.get();
  if (!w) return;
  for (const auto& entry : w->listDollars) {
    Dollar* note = entry.get();
    if (!note) continue;
    if (note->CurrentState != DollarState::IDLE && note->CurrentState != DollarState::FLY_OUT)
      continue;
    const Vec3 p = note->transform().position();
    if (p.y > openMax.y || OnOpenFloor(p)) continue;  // still in the air, or where it should be
    putBack(*note);
  }
}

kx::engine::Routine FloorKeeper::watch() {
  for (;;) {
    co_await kx::engine::WaitSeconds{kCheckSeconds};
    KeepNotesOnTheFloor();
  }
}

void FloorKeeper::putBack(Dollar& note) const {
  const Vec3 from = note.transform().position();
  // With openMax.x at 5, a note at x 6.2 returns at 4.7. The floor must be at least 0.6 wide in x
  // and z, or clamp's bounds would cross.
  const Vec3 to(std::clamp(from.x, openMin.x + kMargin, openMax.x - kMargin),
                openMin.y + kDropHeight,
                std::clamp(from.z, openMin.z + kMargin, openMax.z - kMargin));
  kx::log::Info("Floor: " + note.gameObject().name() + " had left the floor; put back");
  note.transform().SetPosition(to);
  note.transform().localEulerAngles = Vec3(0.0f, note.transform().localEulerAngles.y, 0.0f);
  if (kx::physics::Rigidbody* body = note.rigid.get()) {
    body->SetVelocity(Vec3(0.0f));
    body->SetAngularVelocity(Vec3(0.0f));
    body->WakeUp();
  }
  note.SetState(DollarState::FLY_OUT);  // lands again, then lies idle
}

}  // namespace Kestrix
