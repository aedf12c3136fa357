/*
 * Composes the scene's UI from small steps: a box or a stretched fill makes an object with its
 * rect, image and text helpers add graphics to it, and the button, ribbon, list and badge builders
 * stack these and return the component the caller goes on to wire. Icon and caption boxes are
 * computed from the size a widget is given. Text effects change the text in place and return it,
 * so calls can be nested. The clip helpers stand apart: they make scale animations tied to no
 * object.
 */
#include "scene/scene_widgets.h"

#include "features/badges.h"

namespace kx::scene {

using anim::Clip;
using anim::ClipProperty;
using anim::Curve;
using engine::Engine;
using engine::GameObject;

namespace {
// The drawn scale of a held button: it sinks in under the finger.
constexpr float kPressedScale = 0.93f;
}  // namespace

GameObject& UiBox(Engine& engine, GameObject& parent, std::string name, Vec2 anchor, Vec2 position,
                  Vec2 size) {
  GameObject& object = engine.CreateObject(std::move(name), &parent);
  object.AddComponent<ui::UIRect>().Place(anchor, position, size);
  return object;
}

GameObject& UiFill(Engine& engine, GameObject& parent, std::string name) {
  GameObject& object = engine.CreateObject(std::move(name), &parent);
  object.AddComponent<ui::UIRect>().Stretch();
  return object;
}

// `takesTaps` decides whether the image catches presses. Decoration laid over a button passes
// false, so the press reaches the button's own graphic.
ui::UIImage& AddImage(GameObject& object, std::string sprite, render::Color color, bool takesTaps) {
  auto& image = object.AddComponent<ui::UIImage>();
  image.sprite = std::move(sprite);
  image.color = color;
  image.raycastTarget = takesTaps;
  return image;
}

ui::UIText& AddText(GameObject& object, std::string text, float fontSize, render::Color color) {
  auto& label = object.AddComponent<ui::UIText>();
  label.text = std::move(text);
  label.fontSize = fontSize;
  label.color = color;
  return label;
}

ui::UIText& UiLabel(Engine& engine, GameObject& parent, std::string name, Vec2 anchor,
                    Vec2 position, Vec2 size, std::string text, float fontSize,
                    render::Color color) {
  GameObject& object = UiBox(engine, parent, std::move(name), anchor, position, size);
  return AddText(object, std::move(text), fontSize, color);
}

ui::UIButton& UiButton(Engine& engine, GameObject& parent, std::string name, Vec2 anchor,
                       Vec2 position, Vec2 size, std::string sprite, render::Color color,
                       std::string caption) {
  GameObject& object = UiBox(engine, parent, std::move(name), anchor, position, size);
  ui::UIImage& image = AddImage(object, std::move(sprite), color);
  auto& button = object.AddComponent<ui::UIButton>();
  button.targetGraphic = &image;
  button.pressedScale = kPressedScale;
  // Without a caption no label child is made; UiRoundButton relies on this and adds an icon
  // instead.
  if (!caption.empty()) {
    GameObject& label = UiFill(engine, object, "Caption");
    Outline(AddText(label, std::move(caption), ui_look::kCaptionSize, ui_look::kLight));
  }
  return button;
}

// The slice supplies sprite, border and border scale together, so the corners keep their shape
// while the middle stretches. A caller may still change the scale afterwards, as UiRibbon does.
ui::UIImage& AddPlate(GameObject& object, const art::slice::Slice& slice, render::Color color,
                      bool takesTaps) {
  ui::UIImage& image = AddImage(object, slice.name, color, takesTaps);
  image.imageType = ui::ImageType::Sliced;
  image.border = slice.border;
  image.borderScale = slice.scale;
  return image;
}

// Outline and Shadow write the same three effect fields, so a text has one or the other and the
// last call wins.
ui::UIText& Outline(ui::UIText& text, float width, render::Color color) {
  text.effect = ui::TextEffect::Outline;
  text.effectColor = color;
  text.effectDistance = Vec2(width, width);
  return text;
}

ui::UIText& Shadow(ui::UIText& text, float distance) {
  text.effect = ui::TextEffect::Shadow;
  text.effectColor = render::Color{0.0f, 0.0f, 0.0f, 0.45f};
  // The shadow falls down and half as far to the right: a distance of 4 gives (2, -4).
  text.effectDistance = Vec2(distance * 0.5f, -distance);
  return text;
}

ui::UIButton& UiPlateButton(Engine& engine, GameObject& parent, std::string name, Vec2 anchor,
                            Vec2 position, Vec2 size, render::Color color, std::string caption,
                            std::string icon) {
  GameObject& object = UiBox(engine, parent, std::move(name), anchor, position, size);
  ui::UIImage& plate = AddPlate(object, art::slice::kButton, color);
  auto& button = object.AddComponent<ui::UIButton>();
  button.targetGraphic = &plate;
  button.pressedScale = kPressedScale;

  // The plate's foot takes the lower part: captions sit on the face above it.
  const float face = size.y * 0.06f;
  float captionLeft = 0.0f;
  if (!icon.empty()) {
    const float side = size.y * 0.62f;
    // Measured from the plate's middle, this leaves a margin of a fifth of the height at the left.
    // On a 420 by 140 plate the side is 86.8 and x is -138.6, so the icon starts 28 in from the
    // edge.
    const float x = -size.x * 0.5f + size.y * 0.2f + side * 0.5f;
    AddImage(UiBox(engine, object, "Icon", kCentre, {x, face}, {side, side}), std::move(icon),
             render::Color::White(), false);
    captionLeft = size.y * 0.2f + side;
  }
  const float padding = size.y * 0.2f;
  // The caption is centred in what the icon leaves free, with padding at both ends. On a 420 by
  // 140 plate with an icon, captionLeft is 114.8, the middle lies 267.4 from the left edge and the
  // width is 249.2; without one they are 210 and 364. With an icon the plate must be wider than
  // 1.22 times its height, or no width is left for the text.
  ui::UIText& text =
      UiLabel(engine, object, "Caption", kLeft, {captionLeft + (size.x - captionLeft) * 0.5f, face},
              {size.x - captionLeft - 2.0f * padding, size.y * 0.7f}, std::move(caption),
              ui_look::kCaptionSize, ui_look::kLight);
  text.bestFit = true;
  text.minFontSize = 26.0f;
  Outline(text);
  return button;
}

ui::UIText& UiRibbon(Engine& engine, GameObject& panel, Vec2 size, std::string title) {
  GameObject& ribbon = UiBox(engine, panel, "Ribbon", kTopCentre, {0.0f, 0.0f}, size);
  ui::UIImage& band = AddPlate(ribbon, art::slice::kRibbon, render::Color::White(), false);
  // Replaces the slice's fixed border scale, so the tails grow with the ribbon's height instead of
  // keeping one size. The title's width below uses the same scale to stay clear of a tail at each
  // end.
  const float scale = size.y / art::slice::kRibbonHeightPixels;
  band.borderScale = scale;
  // The band fills the upper part of the picture; the tails hang below it.
  const float tails = art::slice::kRibbon.border.left * scale;
  ui::UIText& text = UiLabel(engine, ribbon, "Title", kCentre, {0.0f, size.y * 0.07f},
                             {size.x - 2.0f * tails, size.y * 0.7f}, std::move(title),
                             ui_look::kTitleSize, ui_look::kLight);
  text.bestFit = true;
  text.minFontSize = 30.0f;
  return Outline(text);
}

ui::UIButton& UiRoundButton(Engine& engine, GameObject& parent, std::string name, Vec2 anchor,
                            Vec2 position, float diameter, render::Color color, std::string icon) {
  ui::UIButton& button = UiButton(engine, parent, std::move(name), anchor, position,
                                  {diameter, diameter}, "ui_round", color);
  // The icon covers 60% of the diameter and sits slightly above the middle: at 100 across it is 60
  // wide and raised by 3.
  const float side = diameter * 0.6f;
  AddImage(
      UiBox(engine, button.gameObject(), "Icon", kCentre, {0.0f, diameter * 0.03f}, {side, side}),
      std::move(icon), render::Color::White(), false);
  return button;
}

ui::UIScrollView& UiScrollList(Engine& engine, GameObject& parent, std::string name, float topInset,
                               float contentHeight, GameObject*& content) {
  GameObject& viewport = engine.CreateObject(std::move(name), &parent);
  auto& viewportRect = viewport.AddComponent<ui::UIRect>();
  viewportRect.Stretch();
  // Shrinking a stretched rect takes half from each end, so it is also moved down by half the
  // inset. With an inset of 100, the 50 lost at the bottom is won back and the whole 100 opens at
  // the top.
  viewportRect.sizeDelta = Vec2(0.0f, -topInset);
  viewportRect.anchoredPosition = Vec2(0.0f, -topInset * 0.5f);
  // Fully transparent, but still a tap target, so a drag that starts between the rows lands on the
  // list.
  AddImage(viewport, "", render::Color{1.0f, 1.0f, 1.0f, 0.0f});
  viewport.AddComponent<ui::UIRectMask>();
  auto& scroll = viewport.AddComponent<ui::UIScrollView>();
  content = &engine.CreateObject("Content", &viewport);
  auto& contentRect = content->AddComponent<ui::UIRect>();
  // Anchored along the viewport's top edge with its pivot there, the content takes the viewport's
  // width and extends downward, so the list opens at its first row. The height is fixed by the
  // caller and does not follow the rows added later.
  contentRect.anchorMin = Vec2(0.0f, 1.0f);
  contentRect.anchorMax = Vec2(1.0f, 1.0f);
  contentRect.pivot = Vec2(0.5f, 1.0f);
  contentRect.sizeDelta = Vec2(0.0f, contentHeight);
  scroll.content = &contentRect;
  return scroll;
}

// X and Y share one curve, so the object keeps its proportions. Z is left untouched unless asked
// for, which a solid object needs. A looping clip jumps at the wrap when `from` and `to` differ.
anim::ClipRef ScaleClip(std::string name, float from, float to, float seconds, bool loop,
                        bool withZ) {
  Clip clip(std::move(name), seconds, loop);
  const Curve curve = Curve::EaseInOut(0.0f, from, seconds, to);
  clip.Track(ClipProperty::ScaleX, curve).Track(ClipProperty::ScaleY, curve);
  if (withZ) clip.Track(ClipProperty::ScaleZ, curve);
  return anim::MakeClip(std::move(clip));
}

// Starts and ends at scale 1, so it loops without a jump. A peak of 1.2 over 0.6 seconds is
// reached at 0.3 and gone again at 0.6.
anim::ClipRef PulseClip(std::string name, float peak, float seconds, bool loop) {
  const float half = seconds * 0.5f;
  const Curve curve{
      {0.0f, 1.0f, 0.0f, 0.0f}, {half, peak, 0.0f, 0.0f}, {seconds, 1.0f, 0.0f, 0.0f}};
  Clip clip(std::move(name), seconds, loop);
  clip.Track(ClipProperty::ScaleX, curve).Track(ClipProperty::ScaleY, curve);
  return anim::MakeClip(std::move(clip));
}

// A single key holds X and Y at 1, so playing this clip clears a scale that a pulse left half way.
// Z is not written.
anim::ClipRef RestClip(std::string name) {
  const Curve one{{0.0f, 1.0f, 0.0f, 0.0f}};
  Clip clip(std::move(name));
  clip.Track(ClipProperty::ScaleX, one).Track(ClipProperty::ScaleY, one);
  return anim::MakeClip(std::move(clip));
}

// A red badge in the top right corner of `parent`, hidden until its counter shows it.
CustomUtils::BadgeCounting& UiBadge(Engine& engine, GameObject& parent,
                                    CustomUtils::BadgeCountingType type, Vec2 position) {
  GameObject& holder = UiBox(engine, parent, "Badge", kTopRight, position, {56.0f, 56.0f});
  AddImage(holder, "ui_badge", render::Color::White(), false);
  ui::UIText& count = Outline(AddText(holder, "", 30.0f, ui_look::kLight), ui_look::kThinOutline);
  // The counter goes on `parent`, not on the holder it shows and hides, so hiding the badge does
  // not switch off the component that must bring it back.
  auto& badge = parent.AddComponent<CustomUtils::BadgeCounting>();
  badge.countingType = type;
  badge.content = &holder;
  badge.txtCount = &count;
  return badge;
}

}  // namespace kx::scene
