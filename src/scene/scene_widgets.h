// Small builders for the scene's UI objects and animations: boxes placed on a canvas, images,
// labels, buttons, and the short clips the screens play. Private to the scene.
//
// Positions and sizes are reference units of the 1080 x 1920 canvas (origin bottom left, y
// up), relative to the anchor point of the parent's rectangle.
#pragma once

#include <cstdint>
#include <string>

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/ui/ui.h"
#include "scene/art/ui_slices.h"
#include "scene/ui_look.h"

namespace CustomUtils {
enum class BadgeCountingType : std::int32_t;
class BadgeCounting;
}  // namespace CustomUtils

namespace kx::scene {

using engine::Vec2;

// Anchors of a parent's rectangle.
inline constexpr Vec2 kCentre{0.5f, 0.5f};
inline constexpr Vec2 kTopCentre{0.5f, 1.0f};
inline constexpr Vec2 kTopLeft{0.0f, 1.0f};
inline constexpr Vec2 kTopRight{1.0f, 1.0f};
inline constexpr Vec2 kBottomCentre{0.5f, 0.0f};
inline constexpr Vec2 kLeft{0.0f, 0.5f};
inline constexpr Vec2 kRight{1.0f, 0.5f};

// An empty object of `size` placed at `position` from the `anchor` point of its parent.
engine::GameObject& UiBox(engine::Engine& engine, engine::GameObject& parent, std::string name,
                          Vec2 anchor, Vec2 position, Vec2 size);
// An empty object stretched over its parent.
engine::GameObject& UiFill(engine::Engine& engine, engine::GameObject& parent, std::string name);

ui::UIImage& AddImage(engine::GameObject& object, std::string sprite, render::Color color,
                      bool takesTaps = true);
ui::UIText& AddText(engine::GameObject& object, std::string text, float fontSize,
                    render::Color color);

// A label in its own box.
ui::UIText& UiLabel(engine::Engine& engine, engine::GameObject& parent, std::string name,
                    Vec2 anchor, Vec2 position, Vec2 size, std::string text, float fontSize,
                    render::Color color);
// A button: a picture that takes the tap, with its caption as a child (empty: none). It sinks
// a little while pressed.
ui::UIButton& UiButton(engine::Engine& engine, engine::GameObject& parent, std::string name,
                       Vec2 anchor, Vec2 position, Vec2 size, std::string sprite,
                       render::Color color, std::string caption = {});

// --- the interface's styled pieces (ui_look.h, art/ui_slices.h) -----------------------------
// A nine-sliced plate: its corners keep their size whatever the box's size.
ui::UIImage& AddPlate(engine::GameObject& object, const art::slice::Slice& slice,
                      render::Color color, bool takesTaps = true);
// Light text with a dark outline round its letters, readable over any floor.
ui::UIText& Outline(ui::UIText& text, float width = ui_look::kThickOutline,
                    render::Color color = ui_look::kOutline);
// A soft drop shadow under the text.
ui::UIText& Shadow(ui::UIText& text, float distance = 4.0f);
// A big rounded button with an outlined caption and, when `icon` names one, that picture
// before the caption (the film of an advert button). It sinks a little while pressed.
ui::UIButton& UiPlateButton(engine::Engine& engine, engine::GameObject& parent, std::string name,
                            Vec2 anchor, Vec2 position, Vec2 size, render::Color color,
                            std::string caption, std::string icon = {});
// A title ribbon across the top edge of a panel, `size` its band and tails; answers the
// title's text.
ui::UIText& UiRibbon(engine::Engine& engine, engine::GameObject& panel, Vec2 size,
                     std::string title);
// A round button: a tinted glossy disc with `icon` on it.
ui::UIButton& UiRoundButton(engine::Engine& engine, engine::GameObject& parent, std::string name,
                            Vec2 anchor, Vec2 position, float diameter, render::Color color,
                            std::string icon);

// A scrolling list filling `parent` under its top `topInset` units: a clear viewport that takes
// drags, cuts its content at its edges and scrolls it (scroll_view.h); `content` is the list's
// object, anchored at the viewport's top, `contentHeight` tall.
ui::UIScrollView& UiScrollList(engine::Engine& engine, engine::GameObject& parent, std::string name,
                               float topInset, float contentHeight, engine::GameObject*& content);

// --- clips -------------------------------------------------------------------------------
// A uniform scale from `from` to `to` over `seconds` (x and y; z too when `withZ`).
anim::ClipRef ScaleClip(std::string name, float from, float to, float seconds, bool loop = false,
                        bool withZ = false);
// A scale that swells to `peak` and back to 1 over `seconds`.
anim::ClipRef PulseClip(std::string name, float peak, float seconds, bool loop);
// Holds the object at scale 1 (a resting state).
anim::ClipRef RestClip(std::string name);

// A red badge in the top right corner of `parent`, hidden until its counter shows it.
CustomUtils::BadgeCounting& UiBadge(engine::Engine& engine, engine::GameObject& parent,
                                    CustomUtils::BadgeCountingType type, Vec2 position);

}  // namespace kx::scene
