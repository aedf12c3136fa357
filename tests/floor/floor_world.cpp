/*
 * Builds the audio, wallet, slots, counter machine and screens of the test floor. BuildFloor calls
 * these builders in that order, and each one creates engine objects, links their components and
 * keeps what tests need in the fixture's fields. Slots, machine and HUD are also handed to the
 * manager, which must exist by then. The machine and both dialogs start switched off, so a test
 * can tell when the game shows them.
 */
#include "floor_world.h"

#include "device/default_audio.h"

namespace Kestrix::floor_test {

using kx::engine::Engine;

namespace {

// Both kinds of stack note carry their mesh on a child object. Only a flipping one gets an
// animator, so code handling the input kind must not expect one.
GameObject& MakeStackNote(Engine& engine, GameObject* parent, bool flipping) {
  GameObject& object = engine.CreateObject("StackNote", parent);
  if (flipping) object.AddComponent<kx::anim::Animator>().AddState("Flip", nullptr);
  engine.CreateObject("Mesh", &object).AddComponent<kx::render::SkinnedMeshRenderer>();
  return object;
}

}  // namespace

// Runs before the manager is made, so nothing here may use `manager`. The audio system added to
// the engine is taken out again in the fixture's destructor.
void FloorWorld::buildAudio() {
  SetUpGameMixer(mixer);
  engine.AddSystem(audioSystem);
  auto& object = engine.CreateObject("AudioHandler");
  audio = &object.AddComponent<AudioHandler>(mixer);
  // Each table entry pairs a name with a pointer to a member of audioSettings, so a sound added to
  // that table gets its quarter-second clip here without further work. Playing finds a voice by
  // the same name.
  for (const auto& [name, field] : kAudioSettingsFields)
    (audio->audioSettings.*field).clip = testing_audio::MakeClip(std::string(name), 0.25f);
}

void FloorWorld::buildWallet() { wallet = &floor_support::MakeWallet(engine, *manager); }

void FloorWorld::buildSlots() {
  float x = -1.0f;
  // Slots follow the order of the configured currencies, two units apart: USD at x = -1 and JPY at
  // x = 1.
  for (const DollarData& currency : config->listCurrency) {
    Slot& slot = floor_support::MakeSlot(engine, currency.currency,
                                         "Slot_" + DollarTypeName(currency.currency), x);
    x += 2.0f;
    GameObject& object = slot.gameObject();
    slot.locker = &engine.CreateObject("Lock", &object);
    GameObject& pin = engine.CreateObject("Pin", &object);
    pin.SetActive(false);
    slot.upgradePin = &pin;
    slot.unlockParticle =
        &engine.CreateObject("Unlock", &object).AddComponent<kx::render::ParticleSystem>();
    // Closed only after lock, pin and particles are in place, so whatever the state change touches
    // is already there.
    slot.SetState(SlotState::CLOSE);
    manager->listSlot.emplace_back(slot);
  }
}

void FloorWorld::buildMachine() {
  GameObject& object = engine.CreateObject("CounterMachine");
  machine = &object.AddComponent<CounterMachine>();
  machine->pivot = &engine.CreateObject("Body", &object);
  // Created without a parent, so switching the machine off at the end does not switch the overlay
  // off with it.
  machine->overlayUI = &engine.CreateObject("Overlay");
  machine->inputPivot = &engine.CreateObject("Input", &object);
  machine->outputPivot = &engine.CreateObject("Output", &object);
  machine->counterNum =
      &engine.CreateObject("Counter", &object).AddComponent<kx::render::TextMesh>();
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
  // A function, not a finished object: each call makes a new note under the parent it is given. It
  // captures nothing and so does not depend on the fixture.
  machine->inputDollar = [](Engine& e, GameObject* parent) -> GameObject& {
    return MakeStackNote(e, parent, false);
  };
  machine->outputDollar = [](Engine& e, GameObject* parent) -> GameObject& {
    return MakeStackNote(e, parent, true);
  };
  // Children are attached first and the parent switched off last, which hides the whole machine in
  // one step.
  object.SetActive(false);
  manager->machine = machine;
}

void FloorWorld::buildScreens() {
  GameObject& uiObject = engine.CreateObject("UIManager");
  auto& ui = uiObject.AddComponent<UIManager>();
  // Both managers sit on one object. The dialog list filled below must belong to this instance,
  // since the UI manager points to it.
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
  // The list holds the ViewBase, which carries the dialog type, and not the GiftBoxDialog beside
  // it. A new dialog needs both components and an entry here.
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
