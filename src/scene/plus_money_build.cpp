// The "+$" popup a collected note raises over its slot: light figures with a dark outline
// (readable on the pale slots, the floor tiles and the notes alike), starting over the
// slot's middle and rising up the screen, away from the slot's upgrade pin at its near end,
// as they fade. Notes landing in one slot within a moment of each other share one popup.
#include <glm/glm.hpp>

#include <array>
#include <vector>

#include "floor/slot.h"
#include "platform/anim/animator.h"
#include "platform/render/camera.h"
#include "platform/render/text_mesh.h"
#include "scene/scene_build.h"
#include "scene/scene_look.h"
#include "ui/plus_money.h"

namespace kx::scene {

using anim::Clip;
using anim::ClipProperty;
using anim::Curve;
using engine::Engine;
using engine::GameObject;
using engine::Vec3;
using render::Color;

namespace {

constexpr float kPopupRise = 1.0f;  // world units the "+$" rises, up the screen
constexpr float kPopupSeconds = 0.8f;
// World units from the slot toward the camera where the "+$" starts: in front of the tray's
// rims and the notes in it.
constexpr float kPopupLift = 1.2f;
// A popup this young takes over the amounts of the ones that follow it into the same slot.
constexpr float kMergeSeconds = 0.3f;
constexpr Color kPopupCash{0.93f, 1.0f, 0.86f, 1.0f};
constexpr Color kPopupCashEdge{0.03f, 0.3f, 0.09f, 1.0f};
constexpr Color kPopupGold{1.0f, 0.84f, 0.2f, 1.0f};
constexpr Color kPopupGoldEdge{0.42f, 0.2f, 0.0f, 1.0f};
constexpr float kEdge = 0.028f;    // the outline's width, world units
constexpr float kCashLine = 0.4f;  // the cash's line height, world units
constexpr float kGoldLine = 0.26f;
// The "x10" tag's middle over the cash's: half of each line and a gap between them.
constexpr float kGoldTagRise = 0.5f * (kCashLine + kGoldLine) + 0.06f;

// Starts the popup over its slot as the camera sees it. The popup is made at a point above
// and beyond its slot's tray (where the slot says its cash shows); standing up from there,
// perspective would push it outward, off the edge slots and the floor. So its "Spot" is moved
// onto the line from the camera to the tray's middle. The popup's object is turned like the
// camera, so the text rises straight up the screen.
//
// It also merges: when another popup of the same slot started less than kMergeSeconds ago, that
// one takes this one's amount and this one goes before it is ever drawn.
class PopupOverItsSlot final : public engine::Component {
 public:
  engine::Ref<GameObject> spot;

 protected:
  void OnStart() override {
    bornAt_ = engine().time().time;
    tray_ = transform().position() - Kestrix::Slot::kPopupOffset;
    if (mergeIntoAnEarlierOne()) return;
    GameObject* moved = spot.get();
    const render::Camera* camera = render::Camera::MainOf(engine());
    if (!moved || !camera) return;
    const Vec3 toCamera = camera->transform().position() - tray_;
    if (glm::length(toCamera) <= kPopupLift) return;
    moved->transform.SetPosition(tray_ + glm::normalize(toCamera) * kPopupLift);
  }

 private:
  bool mergeIntoAnEarlierOne() {
    auto* mine = gameObject().GetComponent<Kestrix::PLusMoney>();
    if (!mine) return false;
    for (PopupOverItsSlot* other : engine().FindObjectsOfType<PopupOverItsSlot>()) {
      if (other == this || other->gameObject().IsDestroying() || !other->started_) continue;
      if (engine().time().time - other->bornAt_ > kMergeSeconds) continue;
      if (glm::length(other->tray_ - tray_) > 1e-3f) continue;
      auto* theirs = other->gameObject().GetComponent<Kestrix::PLusMoney>();
      if (!theirs || theirs->isGold() != mine->isGold()) continue;
      theirs->AddAmount(mine->amount());
      gameObject().SetActive(false);
      engine().Destroy(gameObject());
      return true;
    }
    started_ = true;
    return false;
  }

  double bornAt_ = 0.0;
  Vec3 tray_{0.0f};
  bool started_ = false;  // shown on its own (not merged away)
};

// A text with its outline: copies in the edge colour a little behind it, around it.
render::TextMesh& OutlinedText(Engine& engine, GameObject& parent, std::string name, float size,
                               Color colour, Color edge) {
  GameObject& object = engine.CreateObject(std::move(name), &parent);
  auto& text = object.AddComponent<render::TextMesh>();
  text.characterSize = size;
  text.color = colour;
  constexpr std::array<std::array<float, 2>, 8> kAround{{{1, 0},
                                                         {-1, 0},
                                                         {0, 1},
                                                         {0, -1},
                                                         {0.7f, 0.7f},
                                                         {-0.7f, 0.7f},
                                                         {0.7f, -0.7f},
                                                         {-0.7f, -0.7f}}};
  for (const auto& [dx, dy] : kAround) {
    GameObject& copy = engine.CreateObject("Outline", &object);
    // Behind the letters (the popup faces the camera along -z), so it is drawn first.
    copy.transform.localPosition = Vec3(dx * kEdge, dy * kEdge, 0.01f);
    auto& outline = copy.AddComponent<render::TextMesh>();
    outline.characterSize = size;
    outline.color = edge;
  }
  return text;
}

// The popup's fade reaches each text's outline too; the copies follow the text's words.
void FadeWithOutline(GameObject& target, float alpha) {
  if (auto* text = target.GetComponent<render::TextMesh>()) text->color.a = alpha;
  for (GameObject* child : target.children())
    if (child->name() == "Outline")
      if (auto* copy = child->GetComponent<render::TextMesh>()) copy->color.a = alpha;
}

// Keeps every outline copy saying what its text says (the game writes the text only).
class OutlineFollowsText final : public engine::Component {
 public:
  struct Pair {
    engine::Ref<render::TextMesh> text, copy;
  };
  std::vector<Pair> pairs;

  void Follow(render::TextMesh& text) {
    for (GameObject* child : text.gameObject().children())
      if (child->name() == "Outline")
        if (auto* copy = child->GetComponent<render::TextMesh>()) pairs.push_back({&text, copy});
  }

 protected:
  void OnStart() override { OnFrame(); }
  void OnFrame() override {
    for (const Pair& pair : pairs) {
      const render::TextMesh* text = pair.text.get();
      render::TextMesh* copy = pair.copy.get();
      if (!text || !copy) continue;
      if (copy->text != text->text) copy->text = text->text;
      copy->alignment = text->alignment;
    }
  }
};

}  // namespace

engine::Prefab PlusMoneyTemplate() {
  const anim::ClipRef fly = [] {
    Clip clip("Fly", kPopupSeconds);
    clip.Track(ClipProperty::PositionY, Curve::EaseInOut(0.0f, 0.0f, kPopupSeconds, kPopupRise),
               "Spot/Text")
        .Track(ClipProperty::Alpha, Curve::Line(0.4f, 1.0f, kPopupSeconds, 0.0f), "Spot/Text")
        .Track(ClipProperty::Alpha, Curve{{0.0f, 0.0f, 0.0f, 0.0f}}, "Spot/Text/Gold");
    return anim::MakeClip(std::move(clip));
  }();
  const anim::ClipRef flyGold = [] {
    Clip clip("FlyGold", kPopupSeconds);
    clip.Track(ClipProperty::PositionY, Curve::EaseInOut(0.0f, 0.0f, kPopupSeconds, kPopupRise),
               "Spot/Text")
        .Track(ClipProperty::Alpha, Curve::Line(0.4f, 1.0f, kPopupSeconds, 0.0f), "Spot/Text")
        .Track(ClipProperty::Alpha, Curve::Line(0.4f, 1.0f, kPopupSeconds, 0.0f), "Spot/Text/Gold");
    return anim::MakeClip(std::move(clip));
  }();
  return [fly, flyGold](Engine& engine, GameObject* parent) -> GameObject& {
    GameObject& object = engine.CreateObject("PlusMoney", parent);
    object.transform.localEulerAngles = look::kFacingCamera;
    GameObject& spot = engine.CreateObject("Spot", &object);
    object.AddComponent<PopupOverItsSlot>().spot = &spot;
    render::TextMesh& text =
        OutlinedText(engine, spot, "Text", kCashLine, kPopupCash, kPopupCashEdge);
    render::TextMesh& gold =
        OutlinedText(engine, text.gameObject(), "Gold", kGoldLine, kPopupGold, kPopupGoldEdge);
    // Over the cash, centred: beside it, a long amount would run under the tag.
    gold.gameObject().transform.localPosition = Vec3(0.0f, kGoldTagRise, 0.0f);
    auto& outlines = object.AddComponent<OutlineFollowsText>();
    outlines.Follow(text);
    outlines.Follow(gold);

    auto& animator = object.AddComponent<anim::Animator>();
    animator.alphaSetter = FadeWithOutline;
    animator.AddState("Fly", fly);
    animator.AddState("FlyGold", flyGold);
    auto& plus = object.AddComponent<Kestrix::PLusMoney>();
    plus.textPlus = &text;
    plus.textPlusGold = &gold;
    plus.anim = &animator;
    return object;
  };
}

}  // namespace kx::scene
