#include "scene/scene_widgets.h"

namespace kx::scene {

using anim::Clip;
using anim::ClipProperty;
using anim::Curve;
using engine::Engine;
using engine::GameObject;

GameObject& UiBox(Engine& engine, GameObject& parent, std::string name, Vec2 anchor,
                  Vec2 position, Vec2 size) {
  GameObject& object = engine.CreateObject(std::move(name), &parent);
  object.AddComponent<ui::UIRect>().Place(anchor, position, size);
  return object;
}

GameObject& UiFill(Engine& engine, GameObject& parent, std::string name) {
  GameObject& object = engine.CreateObject(std::move(name), &parent);
  object.AddComponent<ui::UIRect>().Stretch();
  return object;
}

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
  if (!caption.empty()) {
    GameObject& label = UiFill(engine, object, "Caption");
    AddText(label, std::move(caption), 48.0f, render::Color::White());
  }
  return button;
}

anim::ClipRef ScaleClip(std::string name, float from, float to, float seconds, bool loop,
                        bool withZ) {
  Clip clip(std::move(name), seconds, loop);
  const Curve curve = Curve::EaseInOut(0.0f, from, seconds, to);
  clip.Track(ClipProperty::ScaleX, curve).Track(ClipProperty::ScaleY, curve);
  if (withZ) clip.Track(ClipProperty::ScaleZ, curve);
  return anim::MakeClip(std::move(clip));
}

anim::ClipRef PulseClip(std::string name, float peak, float seconds, bool loop) {
  const float half = seconds * 0.5f;
  const Curve curve{{0.0f, 1.0f, 0.0f, 0.0f}, {half, peak, 0.0f, 0.0f}, {seconds, 1.0f, 0.0f, 0.0f}};
  Clip clip(std::move(name), seconds, loop);
  clip.Track(ClipProperty::ScaleX, curve).Track(ClipProperty::ScaleY, curve);
  return anim::MakeClip(std::move(clip));
}

anim::ClipRef RestClip(std::string name) {
  const Curve one{{0.0f, 1.0f, 0.0f, 0.0f}};
  Clip clip(std::move(name));
  clip.Track(ClipProperty::ScaleX, one).Track(ClipProperty::ScaleY, one);
  return anim::MakeClip(std::move(clip));
}

}  // namespace kx::scene
