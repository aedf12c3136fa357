// One physics step of the sorting floor: 90 notes thrown by the wallet and piled in front of
// it, asleep, with a few more being thrown onto the pile, and with the whole pile awake; and
// one engine frame of the same floor made of scene objects with Rigidbody and BoxCollider.
//
// Besides the mean per step, each benchmark reports the median and 99th percentile of single
// steps (p50_us, p99_us): a frame holds at most one or two steps, so those are what a frame
// pays.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"

namespace {

namespace engine = kx::engine;
using kx::physics::BodyDesc;
using kx::physics::BodyHandle;
using kx::physics::BodyType;
using kx::physics::NoteSetup;
using kx::physics::PhysicsWorld;
using kx::physics::Pose;

constexpr float kStep = 0.02f;
constexpr int kPileNotes = 90;
const glm::vec3 kWalletPosition{0.0f, 1.0f, 3.5f};

// A fixed sequence, so every run throws the same notes.
class Dice {
 public:
  float Range(float low, float high) {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    const auto bits = static_cast<std::uint32_t>(state_ >> 40);  // 24 bits
    return low + (high - low) * (static_cast<float>(bits) / 16777215.0f);
  }

 private:
  std::uint64_t state_ = 0x6b657374ull;
};

// The floor with notes on it, as the wallet leaves them.
class NoteFloor {
 public:
  NoteFloor() {
    BodyDesc floor;
    floor.type = BodyType::Static;
    floor.halfExtents = {3.0f, 0.5f, 5.0f};
    floor.pose.position = {0.0f, -0.5f, 0.0f};
    floor.tag = "Ground";
    floor.friction = 0.6f;
    world.CreateBody(floor);
  }

  BodyHandle Spawn() {
    BodyDesc note;
    note.halfExtents = NoteSetup::kHalfExtents;
    note.mass = NoteSetup::kMass;
    note.linearDrag = NoteSetup::kLinearDrag;
    note.angularDrag = NoteSetup::kAngularDrag;
    note.friction = NoteSetup::kFriction;
    note.tag = "Dollar";
    const BodyHandle made = world.CreateBody(note);
    BodyDesc sensor;
    sensor.type = BodyType::Trigger;
    sensor.halfExtents = NoteSetup::kTriggerHalfExtents;
    sensor.attachTo = made;
    sensor.tag = "Dollar";
    world.CreateBody(sensor);
    Throw(made);
    return made;
  }

  // The wallet's throw: from its mouth, a random yaw, a one-step push forward and a spin.
  void Throw(BodyHandle note) {
    const float yaw = glm::radians(dice.Range(-80.0f, 79.0f));
    world.SetPose(note, Pose{kWalletPosition, glm::angleAxis(yaw, glm::vec3(0, 1, 0))});
    world.SetLinearVelocity(note, glm::vec3(0.0f));
    world.SetAngularVelocity(note, glm::vec3(0.0f));
    world.AddForce(note, {dice.Range(-45.0f, 45.0f), 0.0f, dice.Range(-90.0f, -15.0f)});
    world.AddTorque(note, {0.0f, dice.Range(-15.0f, 15.0f), 0.0f});
  }

  // Throws the pile at four notes a second, then waits for it to settle.
  void BuildPile() {
    for (int i = 0; i < kPileNotes; ++i) {
      pile.push_back(Spawn());
      for (int s = 0; s < 12; ++s) world.Step(kStep);
    }
    for (int s = 0; s < 30 * 50 && !AllAsleep(); ++s) world.Step(kStep);
  }

  bool AllAsleep() const {
    for (BodyHandle note : pile)
      if (!world.IsSleeping(note)) return false;
    return true;
  }

  PhysicsWorld world;
  Dice dice;
  std::vector<BodyHandle> pile;
};

void ReportSteps(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  state.counters["p50_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[micros.size() * 99 / 100];
  state.counters["max_us"] = micros.back();
}

template <typename BeforeStep>
void TimedSteps(benchmark::State& state, BeforeStep&& beforeStep, PhysicsWorld& world) {
  std::vector<double> micros;
  micros.reserve(1 << 16);
  for (auto _ : state) {
    beforeStep();
    const auto start = std::chrono::steady_clock::now();
    world.Step(kStep);
    const auto end = std::chrono::steady_clock::now();
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    benchmark::DoNotOptimize(world.ContactEvents().size());
  }
  ReportSteps(state, micros);
}

// Ninety notes asleep on the floor: the cost of a floor nobody touches.
void BM_PhysicsStep_PileAsleep(benchmark::State& state) {
  NoteFloor floor;
  floor.BuildPile();
  state.counters["asleep"] = floor.AllAsleep() ? 1 : 0;
  TimedSteps(
      state, [] {}, floor.world);
}
BENCHMARK(BM_PhysicsStep_PileAsleep);

// Ninety notes on the floor and three more thrown in turn, one every 17 steps: they fly,
// land on the pile, wake what they hit and settle again.
void BM_PhysicsStep_PileWithNotesInFlight(benchmark::State& state) {
  NoteFloor floor;
  floor.BuildPile();
  std::vector<BodyHandle> flying;
  for (int i = 0; i < 3; ++i) flying.push_back(floor.Spawn());
  std::int64_t step = 0;
  TimedSteps(
      state,
      [&] {
        if (step % 17 == 0) floor.Throw(flying[(step / 17) % flying.size()]);
        ++step;
      },
      floor.world);
}
BENCHMARK(BM_PhysicsStep_PileWithNotesInFlight)->Iterations(3000);

// The worst case: the whole pile awake and solved every step.
void BM_PhysicsStep_PileAwake(benchmark::State& state) {
  NoteFloor floor;
  floor.BuildPile();
  TimedSteps(
      state,
      [&] {
        for (BodyHandle note : floor.pile) floor.world.WakeUp(note);
      },
      floor.world);
}
BENCHMARK(BM_PhysicsStep_PileAwake)->Iterations(500);

// The same floor as scene objects: one engine frame (one fixed step) with 90 notes lying
// there and three more thrown in turn, everything the physics system does per frame.
class SceneFloor {
 public:
  SceneFloor() {
    engine::GameObject& floor = engine.CreateObject("floor");
    floor.SetTag("Ground");
    floor.transform.localPosition = {0.0f, -0.5f, 0.0f};
    kx::physics::BoxCollider& box = floor.AddComponent<kx::physics::BoxCollider>();
    box.size = {6.0f, 1.0f, 10.0f};
    box.friction = 0.6f;
  }

  kx::physics::Rigidbody& Spawn() {
    engine::GameObject& note = engine.CreateObject("note");
    note.SetTag("Dollar");
    kx::physics::Rigidbody& body = note.AddComponent<kx::physics::Rigidbody>();
    body.SetMass(NoteSetup::kMass);
    body.SetDrag(NoteSetup::kLinearDrag);
    body.SetAngularDrag(NoteSetup::kAngularDrag);
    kx::physics::BoxCollider& box = note.AddComponent<kx::physics::BoxCollider>();
    box.size = NoteSetup::kHalfExtents * 2.0f;
    box.friction = NoteSetup::kFriction;
    kx::physics::BoxCollider& sensor = note.AddComponent<kx::physics::BoxCollider>();
    sensor.size = NoteSetup::kTriggerHalfExtents * 2.0f;
    sensor.isTrigger = true;
    Throw(body);
    return body;
  }

  void Throw(kx::physics::Rigidbody& body) {
    engine::Transform& transform = body.gameObject().transform;
    transform.SetPosition(kWalletPosition);
    transform.SetEulerAngles({0.0f, dice.Range(-80.0f, 79.0f), 0.0f});
    body.SetVelocity(glm::vec3(0.0f));
    body.SetAngularVelocity(glm::vec3(0.0f));
    body.AddForce({dice.Range(-45.0f, 45.0f), 0.0f, dice.Range(-90.0f, -15.0f)});
    body.AddTorque({0.0f, dice.Range(-15.0f, 15.0f), 0.0f});
  }

  engine::Engine engine;
  kx::physics::PhysicsSystem physics{engine};
  Dice dice;
};

void BM_EngineFrame_NotesOnFloorWithNotesInFlight(benchmark::State& state) {
  SceneFloor floor;
  for (int i = 0; i < kPileNotes; ++i) {
    floor.Spawn();
    for (int s = 0; s < 12; ++s) floor.engine.Step(kStep);
  }
  for (int s = 0; s < 10 * 50; ++s) floor.engine.Step(kStep);
  std::vector<kx::physics::Rigidbody*> flying;
  for (int i = 0; i < 3; ++i) flying.push_back(&floor.Spawn());
  std::int64_t frame = 0;
  std::vector<double> micros;
  micros.reserve(1 << 16);
  for (auto _ : state) {
    if (frame % 17 == 0) floor.Throw(*flying[(frame / 17) % flying.size()]);
    ++frame;
    const auto start = std::chrono::steady_clock::now();
    floor.engine.Step(kStep);
    const auto end = std::chrono::steady_clock::now();
    micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
  }
  ReportSteps(state, micros);
}
BENCHMARK(BM_EngineFrame_NotesOnFloorWithNotesInFlight)->Iterations(3000);

}  // namespace
