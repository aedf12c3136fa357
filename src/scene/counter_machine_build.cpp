// The counter machine: a body standing over the floor with an input stack on its left and an
// output stack on its right, a three-digit counter, the bonus caption, wheels and confetti.
// Its object stays hidden until a full slot runs it; while it runs a clear overlay on the HUD
// canvas keeps taps off the paused floor and the HUD.
#include "floor/counter_machine.h"
#include "floor/kestrix_manager.h"
#include "platform/anim/animator.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_assets.h"
#include "platform/render/text_mesh.h"
#include "scene/scene_build.h"
#include "scene/scene_look.h"
#include "scene/scene_widgets.h"

namespace kx::scene {

using anim::Clip;
using anim::ClipProperty;
using anim::Curve;
using engine::Engine;
using engine::GameObject;
using engine::Vec3;
using render::Color;

namespace {

constexpr Vec3 kFlat{90.0f, 0.0f, 0.0f};
constexpr Vec3 kBodySize{2.2f, 1.0f, 1.4f};
constexpr Vec3 kStackNoteScale{0.6f, 2.0f, 0.6f};  // the note mesh at the floor's note size
constexpr float kFlipSeconds = 0.25f;

render::MaterialRef Material(Engine& engine, std::string_view name) {
  auto* assets = render::RenderAssets::Find(engine);
  return assets ? assets->materials.Get(name) : nullptr;
}

GameObject& StackNote(Engine& engine, GameObject* parent, std::string name) {
  GameObject& object = engine.CreateObject(std::move(name), parent);
  GameObject& mesh = engine.CreateObject("Mesh", &object);
  mesh.transform.localScale = kStackNoteScale;
  mesh.AddComponent<render::SkinnedMeshRenderer>().SetSharedMaterial(Material(engine, "note"));
  return object;
}

engine::Prefab OutputNoteTemplate() {
  const anim::ClipRef flip = [] {
    Clip clip("Flip", kFlipSeconds);
    clip.Track(ClipProperty::RotationZ, Curve::EaseInOut(0.0f, 0.0f, kFlipSeconds, 180.0f), "Mesh");
    return anim::MakeClip(std::move(clip));
  }();
  return [flip](Engine& engine, GameObject* parent) -> GameObject& {
    GameObject& note = StackNote(engine, parent, "OutputNote");
    note.AddComponent<anim::Animator>().AddState("Flip", flip);
    return note;
  };
}

render::TextMesh& FlatText(Engine& engine, GameObject& parent, std::string name, Vec3 at,
                           float size, Color colour) {
  GameObject& object = engine.CreateObject(std::move(name), &parent);
  object.transform.localPosition = at;
  object.transform.localEulerAngles = kFlat;
  auto& text = object.AddComponent<render::TextMesh>();
  text.characterSize = size;
  text.color = colour;
  return text;
}

render::ParticleSystem& Confetti(Engine& engine, GameObject& parent, std::string name, Vec3 at) {
  GameObject& object = engine.CreateObject(std::move(name), &parent);
  object.transform.localPosition = at;
  auto& confetti = object.AddComponent<render::ParticleSystem>();
  confetti.SetSharedMaterial(Material(engine, "confetti"));
  confetti.duration = 1.5f;
  confetti.emission.ratePerSecond = 0.0f;
  confetti.emission.burstCount = 60;
  confetti.emission.maxParticles = 60;
  confetti.emission.lifetime = 1.4f;
  confetti.emission.startSpeed = 3.0f;
  confetti.emission.spreadDegrees = 50.0f;
  confetti.emission.startSize = 0.12f;
  confetti.emission.gravity = 4.0f;
  return confetti;
}

}  // namespace

void BuildCounterMachine(Engine& engine, SceneParts& parts) {
  GameObject& object = engine.CreateObject("CounterMachine");
  object.transform.localPosition = look::kMachinePosition;
  auto& machine = object.AddComponent<Kestrix::CounterMachine>();

  GameObject& body = engine.CreateObject("Body", &object);
  body.transform.localScale = kBodySize;
  body.AddComponent<render::MeshRenderer>().SetSharedMaterial(Material(engine, "machine"));
  machine.pivot = &body;

  GameObject& input = engine.CreateObject("Input", &object);
  input.transform.localPosition = Vec3(-0.7f, 0.55f, 0.0f);
  machine.inputPivot = &input;
  GameObject& output = engine.CreateObject("Output", &object);
  output.transform.localPosition = Vec3(0.7f, 0.55f, 0.0f);
  machine.outputPivot = &output;
  machine.inputDollar = [](Engine& e, GameObject* parent) -> GameObject& {
    return StackNote(e, parent, "InputNote");
  };
  machine.outputDollar = OutputNoteTemplate();

  machine.counterNum = &FlatText(engine, object, "Counter", Vec3(0.0f, 0.52f, -0.45f), 0.3f,
                                 Color{0.3f, 1.0f, 0.4f, 1.0f});
  machine.counterNum->text = "000";

  render::TextMesh& bonus = FlatText(engine, object, "Bonus", Vec3(0.0f, 1.0f, 0.1f), 0.34f, look::kGold);
  auto& plusAnim = bonus.gameObject().AddComponent<anim::Animator>();
  plusAnim.AddState("Fly", ScaleClip("Fly", 0.4f, 1.0f, 0.35f, false, true));
  machine.plus = &bonus;
  machine.plusAnim = &plusAnim;
  bonus.gameObject().SetActive(false);

  GameObject& wheels = engine.CreateObject("Wheels", &object);
  wheels.transform.localPosition = Vec3(0.0f, 0.5f, 0.45f);
  wheels.AddComponent<render::MeshRenderer>().mesh = render::MeshKind::Cylinder;
  wheels.transform.localScale = Vec3(0.4f, 0.1f, 0.4f);
  auto& wheelAnim = wheels.AddComponent<anim::Animator>();
  wheelAnim.AddState("Idle", nullptr);
  wheelAnim.AddState(
      "Rotation",
      anim::MakeClip(Clip("Rotation", 0.5f, true)
                         .Track(ClipProperty::RotationY, Curve::Line(0.0f, 0.0f, 0.5f, 360.0f))));
  wheelAnim.defaultState = "Idle";
  machine.wheelAnim = &wheelAnim;

  machine.confetti.emplace_back(Confetti(engine, object, "ConfettiLeft", Vec3(-0.9f, 0.6f, 0.0f)));
  machine.confetti.emplace_back(Confetti(engine, object, "ConfettiRight", Vec3(0.9f, 0.6f, 0.0f)));

  GameObject& overlay = UiFill(engine, *parts.hudCanvas, "CounterMachineOverlay");
  AddImage(overlay, "", Color::Clear());
  UiLabel(engine, overlay, "Title", kTopCentre, {0.0f, -420.0f}, {900.0f, 100.0f}, "BONUS TIME!",
          72.0f, look::kGold);
  overlay.SetActive(false);
  machine.overlayUI = &overlay;

  object.SetActive(false);
  parts.manager->machine = &machine;
}

}  // namespace kx::scene
