// The tap router's picker through the scene's physics (PhysicsSystem's ray pick).
//
// A tap on a collider goes to the object of the Rigidbody the collider belongs to, or to the
// collider's own object when it has none: a note whose box sits on a child still gets its
// own tap. Triggers are not picked (a note's landing volume must not hide the floor around
// it). The physics system is looked up at each pick, so the picker can be made before it.
#pragma once

#include "platform/engine/engine.h"
#include "platform/ui/tap_router.h"

namespace kx::ui {

RayPicker PhysicsPicker(engine::Engine& engine);

}  // namespace kx::ui
