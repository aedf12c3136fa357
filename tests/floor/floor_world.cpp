#include "floor_world.h"

#include "device/default_audio.h"

namespace Kestrix::floor_test {

using kx::engine::Engine;

namespace {

// A note as the template authors it: a thin box with a body, a landing trigger, an animator
// with "Idle" and "Hold", a sparkle and a star.
GameObject& MakeNote(Engine& engine, GameObject* parent) {
  GameObject& object = engine.CreateObject("Dollar", parent);
  object.SetTag("Dollar");
  auto& mesh = object.AddComponent<kx::render::SkinnedMeshRenderer>();
  auto& body = object.AddComponent<kx::physics::Rigidbody>();
  body.SetMass(kx::physics::NoteSetup::kMass);
  body.SetDrag(kx::physics::NoteSetup::kLinearDrag);
  body.SetAngularDrag(kx::physics::NoteSetup::kAngularDrag);
  auto& solid = object.AddComponent<kx::physics::BoxCollider>();
  solid.size = 2.0f * kx::physics::NoteSetup::kHalfExtents;
  auto& trigger = object.AddComponent<kx::physics::BoxCollider>();
  trigger.size = 2.0f * kx::physics::NoteSetup::kTriggerHalfExtents;
  trigger.isTrigger = true;
  auto& anim = object.AddComponent<kx::anim::Animator>();
  anim.AddState("Idle", nullptr);
  anim.AddState("Hold", nullptr);
  GameObject& star = engine.CreateObject("Star", &object);
  star.SetActive(false);
  auto& sparkle = engine.CreateObject("Sparkle", &object).AddComponent<kx::render::ParticleSystem>();

  auto& note = object.AddComponent<Dollar>();
  note.mesh = &mesh;
  note.rigid = &body;
  note.anim = &anim;
  note.star = &star;
  note.goldTimeEffect = &sparkle;
  return object;
}

GameObject& MakeStackNote(Engine& engine, GameObject* parent, bool flipping) {
  GameObject& object = engine.CreateObject("StackNote", parent);
  if (flipping) object.AddComponent<kx::anim::Animator>().AddState("Flip", nullptr);
  engine.CreateObject("Mesh", &object).AddComponent<kx::render::SkinnedMeshRenderer>();
  return object;
}

}  // namespace

void FloorWorld::buildAudio() {
  SetUpGameMixer(mixer);
  engine.AddSystem(audioSystem);
  auto& object = engine.CreateObject("AudioHandler");
  audio = &object.AddComponent<AudioHandler>(mixer);
  for (const auto& [name, field] : kAudioSettingsFields)
    (audio->audioSettings.*field).clip = testing_audio::MakeClip(std::string(name), 0.25f);
}

void FloorWorld::buildWallet() {
  GameObject& object = engine.CreateObject("Wallet");
  object.transform.localPosition = Vec3(0.0f, 0.3f, 4.0f);
  wallet = &object.AddComponent<Wallet>();
  wallet->pivot = &engine.CreateObject("Notes");
  wallet->floor = &engine.CreateObject("Floor").AddComponent<kx::render::MeshRenderer>();
  wallet->templateDollar = [](Engine& e, GameObject* parent) -> GameObject& { return MakeNote(e, parent); };
  manager->wallet = wallet;
}

void FloorWorld::buildSlots() {
  float x = -1.0f;
  for (const DollarData& currency : config->listCurrency) {
    GameObject& object = engine.CreateObject("Slot_" + DollarTypeName(currency.currency));
    object.transform.localPosition = Vec3(x, 0.0f, -4.0f);
    x += 2.0f;
    auto& slot = object.AddComponent<Slot>();
    slot.Setup(DollarNoteData{currency.currency, 0});
    slot.slotText = &engine.CreateObject("Text", &object).AddComponent<kx::render::TextMesh>();
    slot.symbolText = &engine.CreateObject("Symbol", &object).AddComponent<kx::render::TextMesh>();
    slot.mesh = &object.AddComponent<kx::render::MeshRenderer>();
    slot.locker = &engine.CreateObject("Lock", &object);
    GameObject& pin = engine.CreateObject("Pin", &object);
    pin.SetActive(false);
    slot.upgradePin = &pin;
    slot.unlockParticle = &engine.CreateObject("Unlock", &object).AddComponent<kx::render::ParticleSystem>();
    slot.SetState(SlotState::CLOSE);
    manager->listSlot.emplace_back(slot);
  }
}

void FloorWorld::buildMachine() {
  GameObject& object = engine.CreateObject("CounterMachine");
  machine = &object.AddComponent<CounterMachine>();
  machine->pivot = &engine.CreateObject("Body", &object);
  machine->overlayUI = &engine.CreateObject("Overlay");
  machine->inputPivot = &engine.CreateObject("Input", &object);
  machine->outputPivot = &engine.CreateObject("Output", &object);
  machine->counterNum = &engine.CreateObject("Counter", &object).AddComponent<kx::render::TextMesh>();
  machine->plus = &engine.CreateObject("Plus", &object).AddComponent<kx::render::TextMesh>();
  auto& plusAnim = engine.CreateObject("PlusAnim", &object).AddComponent<kx::anim::Animator>();
  plusAnim.AddState("Fly", nullptr);
  machine->plusAnim = &plusAnim;
  auto& wheels = engine.CreateObject("Wheels", &object).AddComponent<kx::anim::Animator>();
  wheels.AddState("Idle", nullptr);
  wheels.AddState("Rotation", nullptr);
  machine->wheelAnim = &wheels;
  machine->confetti.emplace_back(
      engine.CreateObject("Confetti", &object).AddComponent<kx::render::ParticleSystem>());
  machine->inputDollar = [](Engine& e, GameObject* parent) -> GameObject& {
    return MakeStackNote(e, parent, false);
  };
  machine->outputDollar = [](Engine& e, GameObject* parent) -> GameObject& {
    return MakeStackNote(e, parent, true);
  };
  object.SetActive(false);
  manager->machine = machine;
}

void FloorWorld::buildScreens() {
  GameObject& uiObject = engine.CreateObject("UIManager");
  auto& ui = uiObject.AddComponent<UIManager>();
  auto& dialogs = uiObject.AddComponent<DialogManager>();
  ui.dialogManager = &dialogs;

  GameObject& hudObject = engine.CreateObject("HUD");
  hud = &hudObject.AddComponent<GamePlayView>();
  robotCountdown = &engine.CreateObject("RobotTime", &hudObject).AddComponent<kx::ui::UIText>();
  hud->timerRobot = robotCountdown;
  cashBar = &engine.CreateObject("CashBar", &hudObject).AddComponent<kx::ui::UIImage>();
  hud->sliderMoney = cashBar;
  auto& gift = engine.CreateObject("Gift", &hudObject).AddComponent<kx::anim::Animator>();
  gift.AddState("Idle", nullptr);
  gift.AddState("Reward", nullptr);
  hud->giftAnim = &gift;
  auto& robot = engine.CreateObject("Robot", &hudObject).AddComponent<kx::anim::Animator>();
  robot.AddState("Idle", nullptr);
  hud->robotAnim = &robot;
  ui.gamePlayView = hud;
  manager->gameplayView = hud;

  GameObject& boxObject = engine.CreateObject("Giftbox");
  boxObject.AddComponent<ViewBase>().dialogType = DialogType::Giftbox;
  giftbox = &boxObject.AddComponent<GiftBoxDialog>();
  dialogs.listDialogs.emplace_back(*boxObject.GetComponent<ViewBase>());
  boxObject.SetActive(false);

  GameObject& rewardObject = engine.CreateObject("Reward");
  rewardObject.AddComponent<ViewBase>().dialogType = DialogType::Reward;
  reward = &rewardObject.AddComponent<RewardDialog>();
  reward->doubleButton = &engine.CreateObject("Double", &rewardObject);
  reward->claimButton = &engine.CreateObject("Claim", &rewardObject);
  dialogs.listDialogs.emplace_back(*rewardObject.GetComponent<ViewBase>());
  rewardObject.SetActive(false);
}

}  // namespace Kestrix::floor_test
