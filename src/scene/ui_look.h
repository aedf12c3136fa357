// The look of the interface (HUD, dialogs, advert layer): its colours and text styles, so
// every screen speaks the same visual language. Private to the scene.
//
// Hierarchy: white figures with a dark outline over the floor (cash, countdowns, captions);
// dark ink on the cream dialog panels; green means an advert pays (film icon), orange the
// plain main action, grey the quiet way out.
#pragma once

#include "platform/render/color.h"

namespace kx::scene::ui_look {

using render::Color;

// --- surfaces -----------------------------------------------------------------------------
inline constexpr Color kBackdrop{0.03f, 0.02f, 0.08f, 0.78f};
inline constexpr Color kTopShade{0.06f, 0.07f, 0.2f, 0.9f};

// --- text ---------------------------------------------------------------------------------
inline constexpr Color kInk{0.26f, 0.17f, 0.36f, 1.0f};      // on the cream panels
inline constexpr Color kLight{1.0f, 1.0f, 1.0f, 1.0f};       // over the floor and buttons
inline constexpr Color kOutline{0.08f, 0.05f, 0.18f, 0.9f};  // round light text
inline constexpr Color kCashText{0.55f, 1.0f, 0.45f, 1.0f};
inline constexpr Color kGoldText{1.0f, 0.85f, 0.28f, 1.0f};

// --- buttons and bars ---------------------------------------------------------------------
inline constexpr Color kMainButton{1.0f, 0.64f, 0.12f, 1.0f};     // claim, open, OK
inline constexpr Color kAdvertButton{0.32f, 0.82f, 0.26f, 1.0f};  // pays through an advert
inline constexpr Color kQuietButton{0.66f, 0.66f, 0.76f, 1.0f};   // no thanks, cancel
inline constexpr Color kSettingsButton{0.36f, 0.55f, 0.98f, 1.0f};
inline constexpr Color kShopButton{1.0f, 0.5f, 0.2f, 1.0f};
inline constexpr Color kRobot{0.25f, 0.55f, 0.98f, 1.0f};
inline constexpr Color kGoldTime{1.0f, 0.7f, 0.1f, 1.0f};
inline constexpr Color kCashBar{0.35f, 0.86f, 0.3f, 1.0f};
inline constexpr Color kRays{1.0f, 0.9f, 0.45f, 0.9f};

// --- text sizes (reference units) ---------------------------------------------------------
inline constexpr float kTitleSize = 64.0f;
inline constexpr float kCaptionSize = 50.0f;
inline constexpr float kBodySize = 42.0f;
// Outline widths that read at the size of the text they go round.
inline constexpr float kThickOutline = 4.0f;
inline constexpr float kThinOutline = 2.5f;

}  // namespace kx::scene::ui_look
