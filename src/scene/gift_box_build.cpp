// The present of the gift box dialog: the box, its lid on top, and the lid tipped open that
// takes the closed lid's place as the box bursts open. UI pictures do not move or turn, so the
// lid comes off as a swap of two pictures while the whole gift swells.
#include "platform/ui/image.h"
#include "scene/scene_build.h"
#include "scene/scene_widgets.h"
#include "ui/giftbox_dialog.h"

namespace kx::scene {

using anim::Clip;
using anim::ClipProperty;
using anim::Curve;
using engine::Engine;
using engine::GameObject;

namespace {

constexpr float kOpenSeconds = 0.4f;
constexpr float kLidSwapSeconds = 0.1f;  // the closed lid gives way to the open one

// The lid's two pictures as a fresh showing needs them: closed on, open off.
Clip& WithTheLidOn(Clip& clip) {
  return clip.Track(ClipProperty::Alpha, Curve{{0.0f, 1.0f, 0.0f, 0.0f}}, "Lid")
      .Track(ClipProperty::Alpha, Curve{{0.0f, 0.0f, 0.0f, 0.0f}}, "LidOpen");
}

void SetImageAlpha(GameObject& target, float alpha) {
  if (auto* image = target.GetComponent<ui::UIImage>()) image->color.a = alpha;
}

}  // namespace

anim::Animator& BuildGiftBoxLook(Engine& engine, GameObject& present) {
  AddImage(present, "gift_box_base", render::Color::White(), false);
  AddImage(UiFill(engine, present, "Lid"), "gift_box_lid", render::Color::White(), false);
  // Tipped open, it floats up and to the side of the box.
  GameObject& open = UiBox(engine, present, "LidOpen", kCentre, {-40.0f, 150.0f}, {440.0f, 440.0f});
  AddImage(open, "gift_box_lid_open", render::Color::White().WithAlpha(0.0f), false);

  auto& animator = present.AddComponent<anim::Animator>();
  animator.alphaSetter = SetImageAlpha;
  {
    const float s = Kestrix::GiftBoxDialog::kSlideInSeconds;
    Clip clip("SlideIn", s);
    const Curve grow = Curve::EaseInOut(0.0f, 0.0f, s, 1.0f);
    clip.Track(ClipProperty::ScaleX, grow).Track(ClipProperty::ScaleY, grow);
    animator.AddState("SlideIn", anim::MakeClip(std::move(WithTheLidOn(clip))));
  }
  {
    const float s = 0.8f;
    const Curve pulse{
        {0.0f, 1.0f, 0.0f, 0.0f}, {s * 0.5f, 1.06f, 0.0f, 0.0f}, {s, 1.0f, 0.0f, 0.0f}};
    Clip clip("Ready", s, true);
    clip.Track(ClipProperty::ScaleX, pulse).Track(ClipProperty::ScaleY, pulse);
    animator.AddState("Ready", anim::MakeClip(std::move(WithTheLidOn(clip))));
  }
  {
    Clip clip("Open", kOpenSeconds);
    const Curve swell = Curve::EaseInOut(0.0f, 1.0f, kOpenSeconds, 1.35f);
    clip.Track(ClipProperty::ScaleX, swell)
        .Track(ClipProperty::ScaleY, swell)
        .Track(ClipProperty::Alpha, Curve::Line(0.0f, 1.0f, kLidSwapSeconds, 0.0f), "Lid")
        .Track(ClipProperty::Alpha, Curve::Line(0.0f, 0.0f, kLidSwapSeconds, 1.0f), "LidOpen");
    animator.AddState("Open", anim::MakeClip(std::move(clip)));
  }
  animator.defaultState = "SlideIn";
  return animator;
}

}  // namespace kx::scene
