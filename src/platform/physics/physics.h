// The physics layer's front door for scene code: components and the scene's system.
//
//   PhysicsSystem physics(engine);              // once, next to the engine
//   auto& body = note.AddComponent<Rigidbody>();
//   auto& box = note.AddComponent<BoxCollider>();
//   box.size = {0.6f, 0.02f, 0.3f};
//   body.AddForce({10, 0, -40});                // acts during the next fixed step
//
// PhysicsWorld (physics_world.h) is the engine-free simulation underneath, for tools and
// tests; physics_types.h has the values both share and the suggested banknote setup.
#pragma once

#include "platform/physics/box_collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/rigidbody.h"
