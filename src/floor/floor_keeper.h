// FloorKeeper: keeps every free note (thrown, or lying idle) where the player can tap it.
//
// A throw can carry a note over a rail, a pile can push one onto the rim or into the strip in
// front of the slots, and a tunnelling note can drop through the floor; there it could never be
// tapped or sorted, yet it would keep its place in the wallet's list of at most 90 notes. Every
// kCheckSeconds of game time the keeper looks at the wallet's notes: one that is not high in
// the air and lies outside the open floor (`openMin` .. `openMax`, world units) is put back on
// the floor at the nearest point kMargin inside it, dropped from kDropHeight with no motion,
// and lands again as a thrown note does. Notes on their way to a slot or in one are not free
// and are never touched. Needs the wallet; without one it does nothing.
#pragma once

#include "platform/engine/engine.h"

namespace Kestrix {

class Dollar;
class Wallet;

class FloorKeeper : public kx::engine::Component {
 public:
  static constexpr float kCheckSeconds = 0.5f;
  static constexpr float kMargin = 0.3f;      // units inside the open floor's edge
  static constexpr float kDropHeight = 0.3f;  // units above the floor's top

  kx::engine::Ref<Wallet> wallet;
  // The open floor: x and z between the rails and in front of the slots; y from the floor's top
  // to the height above which a note still counts as in the air.
  kx::engine::Vec3 openMin{0.0f};
  kx::engine::Vec3 openMax{0.0f};

  // Whether a free note at `p` lies where a tap can reach it.
  bool OnOpenFloor(const kx::engine::Vec3& p) const;
  // Looks at every free note now (the routine does it every kCheckSeconds).
  void KeepNotesOnTheFloor();

 protected:
  void OnStart() override { StartRoutine(watch()); }

 private:
  kx::engine::Routine watch();
  void putBack(Dollar& note) const;
};

}  // namespace Kestrix
