// The counter machine: a cream counting machine standing over the floor, a feed tray with the
// input stack on its left, an output tray on its right, two rollers turning between them, a
// green three-digit counter in its front window and the bonus caption on a ribbon above it;
// confetti bursts from its sides. Its object stays hidden until a full slot runs it; while it
// runs a clear overlay on the HUD canvas keeps taps off the paused floor and the HUD.
//
// Everything but the confetti hangs under the body, so the machine leaves the screen whole
// while the reward dialog offers its bonus. The machine builds its stacks along the notes' own
// axes (the input along up, the output along forward), 0.03 and 0.01 apart: the input tray
// squashes its stack's height so twenty notes stay a low pile on the tray, and each output note
// stands its forward axis up (its mesh laid flat again inside it), so the output notes pile up
// in height instead of lying in one plane, where their pictures would fight for the same
// pixels.
#include "features/more_button.h"
#include "features/tab_controller.h"
#include "floor/counter_machine.h"
#include "floor/kestrix_manager.h"
#include "platform/anim/animator.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/render_assets.h"
#include "platform/render/text_mesh.h"
#include "platform/sdk/ad_network.h"
#include "scene/note_mesh.h"
#include "scene/scene_build.h"
#include "scene/scene_look.h"
#include "scene/scene_widgets.h"
#include "ui/ui_manager.h"

namespace kx::scene {

using anim::Clip;
using anim::ClipProperty;
using anim::Curve;
using engine::Engine;
using engine::GameObject;
using engine::Vec3;
using render::Color;

namespace {

constexpr Vec3 kCaseSize{2.2f, 1.0f, 1.4f};
constexpr float kTop = kCaseSize.y * 0.5f;
constexpr Vec3 kStackNoteScale{0.6f, 2.0f, 0.6f};  // the note mesh at the floor's note size
// The input tray's height scale: 0.03 apart becomes 0.012, the notes 0.008 thick, so a full
// batch of twenty is a pile 0.24 high.
constexpr float kInputSquash = 0.4f;
// Output notes are 0.008 thick in their 0.01 spacing, so neighbours never touch.
constexpr float kOutputThickness = 0.8f;  // of the stack note's thickness
constexpr float kFlipSeconds = 0.25f;
constexpr float kTrayX = 0.61f;  // the trays' centres, left and right
constexpr float kTrayZ = 0.03f;
constexpr float kDisplayZ = -0.5f;      // the counter's window, at the front
constexpr float kRollerSeconds = 0.5f;  // one turn
constexpr Color kDigits{0.35f, 1.0f, 0.45f, 1.0f};
// The caption's middle, reference units down from the top of the HUD: in that band.
constexpr float kCaptionFromTop = 625.0f;

render::MaterialRef Material(Engine& engine, std::string_view name) {
  auto* assets = render::RenderAssets::Find(engine);
  return assets ? assets->materials.Get(name) : nullptr;
}

GameObject& Part(Engine& engine, GameObject& parent, std::string name, Vec3 at, Vec3 size,
                 std::string_view material, render::MeshKind mesh = render::MeshKind::Box) {
  GameObject& object = engine.CreateObject(std::move(name), &parent);
  object.transform.localPosition = at;
  object.transform.localScale = size;
  auto& renderer = object.AddComponent<render::MeshRenderer>();
  renderer.mesh = mesh;
  renderer.SetSharedMaterial(Material(engine, material));
  return object;
}

GameObject& StackNote(Engine& engine, GameObject* parent, std::string name) {
  GameObject& object = engine.CreateObject(std::move(name), parent);
  GameObject& mesh = engine.CreateObject("Mesh", &object);
  mesh.transform.localScale = kStackNoteScale;
  auto& renderer = mesh.AddComponent<render::SkinnedMeshRenderer>();
  UseNoteMesh(engine, renderer);
  renderer.SetSharedMaterial(Material(engine, "note"));
  return object;
}

// An output note: its forward axis (along which the machine spaces the stack) points up, and
// its mesh lies flat again inside it; the flip turns the mesh about its own length.
GameObject& OutputNote(Engine& engine, GameObject* parent) {
  GameObject& note = StackNote(engine, parent, "OutputNote");
  note.transform.localEulerAngles = Vec3(-90.0f, 0.0f, 0.0f);
  GameObject& mesh = *note.children().front();
  mesh.transform.localEulerAngles = Vec3(90.0f, 0.0f, 0.0f);
  mesh.transform.localScale.y *= kOutputThickness;
  return note;
}

engine::Prefab OutputNoteTemplate() {
  const anim::ClipRef flip = [] {
    Clip clip("Flip", kFlipSeconds);
    clip.Track(ClipProperty::RotationZ, Curve::EaseInOut(0.0f, 0.0f, kFlipSeconds, 180.0f), "Mesh");
    return anim::MakeClip(std::move(clip));
  }();
  return [flip](Engine& engine, GameObject* parent) -> GameObject& {
    GameObject& note = OutputNote(engine, parent);
    note.AddComponent<anim::Animator>().AddState("Flip", flip);
    return note;
  };
}

render::TextMesh& Text(Engine& engine, GameObject& parent, std::string name, Vec3 at, Vec3 euler,
                       float size, Color colour) {
  GameObject& object = engine.CreateObject(std::move(name), &parent);
  object.transform.localPosition = at;
  object.transform.localEulerAngles = euler;
  auto& text = object.AddComponent<render::TextMesh>();
  text.characterSize = size;
  text.color = colour;
  return text;
}

render::ParticleSystem& Confetti(Engine& engine, GameObject& parent, std::string name, Vec3 at,
                                 Vec3 euler) {
  GameObject& object = engine.CreateObject(std::move(name), &parent);
  object.transform.localPosition = at;
  object.transform.localEulerAngles = euler;
  auto& confetti = object.AddComponent<render::ParticleSystem>();
  // The run shows the counted note on every piece (it sets each burst's picture).
  confetti.SetSharedMaterial(Material(engine, "confetti"));
  confetti.duration = 1.6f;
  confetti.emission.ratePerSecond = 0.0f;
  confetti.emission.burstCount = 22;
  confetti.emission.maxParticles = 22;
  confetti.emission.lifetime = 1.6f;
  confetti.emission.startSpeed = 3.6f;
  confetti.emission.spreadDegrees = 40.0f;
  confetti.emission.startSize = 0.18f;
  confetti.emission.gravity = 4.5f;
  confetti.emission.endColor = Color::White().WithAlpha(0.3f);
  return confetti;
}

// Two rollers between the trays, lying along the feed's width; "Rotation" turns them the
// way a feed turns, opposite ways.
anim::Animator& Rollers(Engine& engine, GameObject& body) {
  GameObject& wheels = engine.CreateObject("Wheels", &body);
  wheels.transform.localPosition = Vec3(0.0f, kTop, kTrayZ);
  for (const auto& [name, x] : {std::pair{"A", -0.09f}, std::pair{"B", 0.09f}}) {
    // The holder lays the roller's axis along z; the roller turns about its own axis.
    GameObject& holder = engine.CreateObject(std::string("Roller") + name, &wheels);
    holder.transform.localPosition = Vec3(x, 0.0f, 0.0f);
    holder.transform.localEulerAngles = Vec3(90.0f, 0.0f, 0.0f);
    Part(engine, holder, std::string("Spin") + name, Vec3(0.0f), Vec3(0.16f, 0.62f, 0.16f),
         "machine_roller", render::MeshKind::Cylinder);
  }
  auto& animator = wheels.AddComponent<anim::Animator>();
  animator.AddState("Idle", nullptr);
  animator.AddState(
      "Rotation",
      anim::MakeClip(Clip("Rotation", kRollerSeconds, true)
                         .Track(ClipProperty::RotationY,
                                Curve::Line(0.0f, 0.0f, kRollerSeconds, 360.0f), "RollerA/SpinA")
                         .Track(ClipProperty::RotationY,
                                Curve::Line(0.0f, 0.0f, kRollerSeconds, -360.0f),
                                "RollerB/SpinB")));
  animator.defaultState = "Idle";
  return animator;
}

}  // namespace

void BuildCounterMachine(Engine& engine, SceneParts& parts) {
  GameObject& object = engine.CreateObject("CounterMachine");
  object.transform.localPosition = look::kMachinePosition;
  auto& machine = object.AddComponent<Kestrix::CounterMachine>();

  GameObject& body = engine.CreateObject("Body", &object);
  machine.pivot = &body;
  Part(engine, body, "Case", Vec3(0.0f), kCaseSize, "machine_case");
  for (const float x : {-0.9f, 0.9f})
    for (const float z : {-0.55f, 0.55f})
      Part(engine, body, "Foot", Vec3(x, -kTop - 0.05f, z), Vec3(0.24f, 0.1f, 0.2f),
           "machine_foot");
  Part(engine, body, "Display", Vec3(0.0f, kTop + 0.05f, kDisplayZ), Vec3(0.86f, 0.1f, 0.28f),
       "machine_display");

  GameObject& input = engine.CreateObject("Input", &body);
  input.transform.localPosition = Vec3(-kTrayX, kTop + 0.02f, kTrayZ);
  input.transform.localScale = Vec3(1.0f, kInputSquash, 1.0f);
  machine.inputPivot = &input;
  GameObject& output = engine.CreateObject("Output", &body);
  output.transform.localPosition = Vec3(kTrayX, kTop + 0.02f, kTrayZ - 0.1f);
  machine.outputPivot = &output;
  machine.inputDollar = [](Engine& e, GameObject* parent) -> GameObject& {
    return StackNote(e, parent, "InputNote");
  };
  machine.outputDollar = OutputNoteTemplate();

  machine.counterNum = &Text(engine, body, "Counter", Vec3(0.0f, kTop + 0.11f, kDisplayZ),
                             look::kLyingFlat, 0.24f, kDigits);
  machine.counterNum->text = "000";

  // The bonus caption hangs in front of the machine, under its counter, facing the camera on
  // its ribbon (the screen's title stands above the machine).
  render::TextMesh& bonus = Text(engine, body, "Bonus", Vec3(0.0f, -0.6f, -1.05f),
                                 look::kFacingCamera, 0.3f, look::kGold);
  GameObject& ribbon = engine.CreateObject("Ribbon", &bonus.gameObject());
  ribbon.transform.localPosition = Vec3(0.0f, 0.0f, 0.03f);  // just behind the letters
  ribbon.transform.localScale = Vec3(1.7f, 0.85f, 1.0f);
  auto& ribbonMesh = ribbon.AddComponent<render::MeshRenderer>();
  ribbonMesh.mesh = render::MeshKind::Quad;
  ribbonMesh.SetSharedMaterial(Material(engine, "caption_plate"));
  auto& plusAnim = bonus.gameObject().AddComponent<anim::Animator>();
  plusAnim.AddState("Fly", ScaleClip("Fly", 0.4f, 1.0f, 0.35f, false, true));
  machine.plus = &bonus;
  machine.plusAnim = &plusAnim;
  bonus.gameObject().SetActive(false);

  machine.wheelAnim = &Rollers(engine, body);

  // Bursts up and out from both sides and one straight up from the middle.
  machine.confetti.emplace_back(
      Confetti(engine, object, "ConfettiLeft", Vec3(-1.0f, kTop, 0.0f), Vec3(0.0f, 0.0f, 30.0f)));
  machine.confetti.emplace_back(
      Confetti(engine, object, "ConfettiRight", Vec3(1.0f, kTop, 0.0f), Vec3(0.0f, 0.0f, -30.0f)));
  machine.confetti.emplace_back(
      Confetti(engine, object, "ConfettiMiddle", Vec3(0.0f, kTop, 0.3f), Vec3(0.0f)));

  GameObject& overlay = UiFill(engine, *parts.hudCanvas, "CounterMachineOverlay");
  AddImage(overlay, "", Color::Clear());
  Outline(UiLabel(engine, overlay, "Title", kTopCentre, {0.0f, -kCaptionFromTop}, {900.0f, 100.0f},
                  "BONUS TIME!", 72.0f, look::kGold));
  overlay.SetActive(false);
  machine.overlayUI = &overlay;

  object.SetActive(false);
  parts.manager->machine = &machine;
  // The machine takes the screen only over the bare floor: never over a dialog, a page, the
  // unfolded more menu or an advert.
  parts.manager->floorInView = [&engine] {
    if (sdk::Ads().Overlay()) return false;
    if (Kestrix::UIManager::Instance().AnyDialogShown()) return false;
    if (CustomUtils::TabController::Instance().currentTabType != CustomUtils::TabType::HOME)
      return false;
    const auto* more = engine.FindObjectOfType<Kestrix::MoreButton>();
    return !more || !more->_isShow;
  };
}

}  // namespace kx::scene
