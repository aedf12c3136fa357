// Where a bot taps: the screen point that reaches a given button or note, checked the way the
// tap router will route it, so a tap the bot feeds is one the game will deliver there.
#pragma once

#include <optional>

#include "platform/engine/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/hit_test.h"
#include "platform/ui/selectable.h"
#include "platform/ui/tap_router.h"

namespace Kestrix {
class Dollar;
}

namespace kx::app {

// The centre of the button's rectangle as a screen point, when the hit test sends a tap there
// to this button and the button would act on it; nothing otherwise (hidden, covered, greyed).
// Any tappable widget (a toggle too) works the same way.
std::optional<engine::Vec2> ButtonTapPoint(const engine::Engine& engine, ui::UISelectable& button,
                                           ui::HitTester& tester);

// The screen point where the main camera sees the note, when a tap there passes the UI and
// the router's picker answers a note that takes taps (this one, or one lying on it); nothing
// otherwise (off screen, under a widget, hidden by something else).
std::optional<engine::Vec2> NoteTapPoint(const engine::Engine& engine, const Kestrix::Dollar& note,
                                         const ui::TapRouter& router, ui::HitTester& tester);

}  // namespace kx::app
