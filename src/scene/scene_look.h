// The look of the game scene that several of its areas share: where the floor, the wallet,
// the slots and the camera stand, and the colours of the game. Private to the scene.
//
// World layout (units; the game treats one unit as a metre): the floor's top is y = 0; +z is
// the far end, where the wallet throws from, -z the near edge with the six slots. The camera
// stands over the near edge and looks down at the floor, tilted toward the far end, with +z up
// the portrait screen: the slots are seen large at the bottom, the floor recedes a little,
// and the HUD's top strip lies over the floor behind the wallet, where no note lands.
#pragma once

#include "platform/engine/engine.h"
#include "platform/render/color.h"

namespace kx::scene::look {

using engine::Vec2;
using engine::Vec3;
using render::Color;

// --- the floor -------------------------------------------------------------------------
inline constexpr float kFloorMinX = -2.45f;
inline constexpr float kFloorMaxX = 2.45f;
inline constexpr float kFloorNearZ = -4.1f;
inline constexpr float kFloorFarZ = 4.5f;
inline constexpr float kFloorThickness = 0.2f;
// Low invisible rails round the floor keep thrown notes from sliding off it.
inline constexpr float kRailHeight = 0.4f;
inline constexpr float kRailThickness = 0.1f;

// --- the wallet ------------------------------------------------------------------------
// Its world position is where every note is thrown from (one unit above the floor).
inline constexpr Vec3 kWalletPosition{0.0f, 1.0f, 3.55f};
// The wallet leans back on the floor under that point, its open top where the notes come out.
inline constexpr float kWalletLean = 55.0f;  // degrees up from the floor

// --- the slots -------------------------------------------------------------------------
inline constexpr float kSlotZ = -3.35f;
inline constexpr float kSlotSpacing = 0.78f;  // centre to centre, along x
inline constexpr Vec3 kTraySize{0.68f, 0.06f, 1.0f};

// --- the camera ------------------------------------------------------------------------
// Pitch 90 would look straight down; 70 leans the view toward the far end.
inline constexpr float kCameraPitch = 70.0f;
inline constexpr Vec3 kCameraPosition{0.0f, 9.6f, -3.2f};
inline constexpr Vec3 kCameraEuler{kCameraPitch, 0.0f, 0.0f};  // +z up the screen
inline constexpr float kCameraFieldOfView = 56.0f;             // vertical, degrees
// Rotations that turn a flat thing toward the camera: a quad or a 3D text (both face their
// local -Z) standing up at this angle, a face (its local +Y) leaning back by the rest.
inline constexpr Vec3 kFacingCamera{kCameraPitch, 0.0f, 0.0f};
inline constexpr Vec3 kLyingFlat{90.0f, 0.0f,
                                 0.0f};  // a quad or text on the floor, read from above

// --- the counter machine ---------------------------------------------------------------
// Stands over the floor on the camera's line of sight, a little above the screen's middle,
// between the camera and the notes, and a little nearer than the floor's middle, so that on
// the screen a band of floor stays open between it and the wallet for the "BONUS TIME!"
// caption.
inline constexpr Vec3 kMachinePosition{0.0f, 3.6f, -0.95f};

// --- colours ---------------------------------------------------------------------------
inline constexpr Color kBackdrop{0.0f, 0.0f, 0.0f, 0.8f};
inline constexpr Color kPanel{0.98f, 0.95f, 0.88f, 1.0f};
inline constexpr Color kInk{0.16f, 0.13f, 0.1f, 1.0f};
inline constexpr Color kCash{0.2f, 0.62f, 0.27f, 1.0f};
inline constexpr Color kGold{0.98f, 0.78f, 0.18f, 1.0f};
inline constexpr Color kRobot{0.3f, 0.6f, 0.95f, 1.0f};
inline constexpr Color kButton{0.99f, 0.66f, 0.15f, 1.0f};
inline constexpr Color kAdvertButton{0.36f, 0.75f, 0.3f, 1.0f};
inline constexpr Color kQuietButton{0.7f, 0.7f, 0.7f, 1.0f};

}  // namespace kx::scene::look
