// The banknote's mesh: a thin sheet 1 wide (X), 0.01 thick (Y) and 0.5 deep (Z), centred on its
// object, bent along its length like paper so its ends rise off the floor. Every note the
// scene shows (thrown, peeking from the wallet, stacked in the counter machine) draws it,
// scaled by its object; colliders stay boxes, the bend is drawn only.
//
// The note's picture lies over the sheet seen from above, its top edge along the far side
// (+Z); the underside shows it turned over, so a note landing face down reads upside down
// rather than mirrored. Private to the scene.
#pragma once

#include "platform/engine/engine.h"
#include "platform/render/mesh_library.h"
#include "platform/render/mesh_renderer.h"

namespace kx::scene {

// The paper's bend: the ends stand this much (object units) above the middle, which lies where
// a flat note's would, so a resting note never sinks into the floor. Kept under the note's
// thickness once scaled, so notes piled on each other do not poke through.
inline constexpr float kNoteCurl = 0.008f;
inline constexpr int kNoteSegments = 8;  // flat pieces along its length

render::MeshData NoteMeshData();

// Makes `renderer` draw the note mesh, registering it in the scene's RenderAssets the first
// time; a scene without RenderAssets leaves the renderer as it is.
void UseNoteMesh(engine::Engine& engine, render::MeshRenderer& renderer);

}  // namespace kx::scene
