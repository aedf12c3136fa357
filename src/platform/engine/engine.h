// The engine: the scene's objects, the frame loop, routines, delayed calls and input.
//
// One frame (Step):
//   1. advance the clocks (the frame time is handed in: tests pass an exact value, the window
//      runner real time, the headless runner a fixed value);
//   2. start components that have not started;
//   3. as many fixed steps as the accumulated scaled time allows: every component's
//      OnFixedStep, then each system's FixedStep (physics, then its trigger contacts);
//   4. start components added during the fixed steps; every component's OnFrame;
//   5. resume routines whose wait is over, then due delayed calls;
//   6. each system's Draw;
//   7. end of frame: destroy what Destroy marked, load a scene that was asked for, clear the
//      frame's input events.
// Structural changes never happen in the middle of a walk: destruction and scene loads wait for
// the end of the frame, and components added during a walk join the next one. Outside a frame
// they happen at once, except when asked from a hook the engine is running (adding a component,
// SetActive, SetEnabled, the application events, a routine's first stretch, a scene build):
// then they wait until the engine call that ran the hook returns.
//
// The current engine and its game context (platform/context/game_context.h) are per thread,
// so each thread drives engines of its own. Engine::Current() is the engine that game-side
// static accessors (scene singletons) search on this thread. An engine makes itself and its
// context current when it is made, when MakeCurrent is called, and at the start of each call
// that runs game code (Step, the application events, a scene load, its destruction); it stays
// current afterwards. Destroying the current engine leaves no engine (and the process's own
// context) current on its thread; destroying another puts back the one that was current. Two
// engines interleaved on one thread each see their own state as long as whoever calls game code
// outside these calls (a session, a test) makes its engine current first. An engine is driven by
// one thread at a time.
//
// The game context holds what would otherwise be the game's process-wide state (data folder,
// settings store, random stream, clocks, the SDK stand-ins' services, the record module's
// state, caches, the scene singletons' cache): the engine owns the context it is made with,
// shared with whoever handed it in (a session, or a simulated player that keeps one context
// across the visits it makes, as one process would), and it outlives the engine's objects. An
// engine made without one runs on the process's own context: one game per process, as tests
// and tools that make a bare engine expect.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/context/game_context.h"
#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/routine.h"
#include "platform/engine/time.h"
#include "platform/engine/type_registry.h"
#include "platform/engine/walk_list.h"

namespace kx::engine {

// A platform service stepped by the engine (physics, audio, the renderer).
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // After the components' fixed step, once per fixed step, with its length in seconds.
  virtual void FixedStep(float /*seconds*/) {}
  // After the routines phase, with the frame's unscaled time in seconds.
  virtual void Frame(float /*unscaledSeconds*/) {}
  // Last in the frame.
  virtual void Draw() {}
  // Just before a component goes away for good.
  virtual void ComponentDestroyed(Component& /*component*/) {}
};

// Builds the objects of a scene into the engine.
using SceneBuilder = std::function<void(class Engine&)>;

// A template for objects made at run time: builds the object (with its children and
// components) under `parent` and answers it.
using Prefab = std::function<GameObject&(class Engine&, GameObject* parent)>;

class Engine {
 public:
  // A new engine with `context` as its game's context; with none, the engine runs on the
  // process's own context (a test's engine, or a tool's: one game per process).
  explicit Engine(std::shared_ptr<context::GameContext> context = nullptr);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // This thread's current engine, or nullptr.
  static Engine* Current();
  // Makes this engine and its game context current on this thread.
  void MakeCurrent();
  context::GameContext& gameContext();
  const std::shared_ptr<context::GameContext>& sharedContext() const { return context_; }

  // --- objects -------------------------------------------------------------------------
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // Instantiates a template under `parent` at a world position.
  GameObject& Instantiate(const Prefab& prefab, GameObject* parent, const Vec3& worldPosition);
  // Marks the object, its descendants and their components for destruction at the end of the
  // frame (at once when called outside a frame).
  void Destroy(GameObject& object);
  void Destroy(Component& component);
  // Keeps a root object (and its subtree) across scene loads.
  void KeepAcrossScenes(GameObject& object);

  // Root objects of the scene, in creation order (persistent ones included).
  std::vector<GameObject*> Roots() const;
  // First object with this name (active only unless asked), or nullptr.
  GameObject* FindObject(std::string_view name, bool includeInactive = false) const;
  GameObject* FindWithTag(std::string_view tag) const;

  // Components of a type (or of a type derived from it) in the scene, in creation order; by
  // default only those whose object is active in the hierarchy. Components are kept by type
  // (type_registry.h), so these cost what they find, not the size of the scene.
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  // The same into `out` (cleared first), so a per-frame caller reuses one vector.
  template <typename T>
  void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;

  // --- scenes --------------------------------------------------------------------------
  // Destroys every object not kept across scenes, then builds the scene. During a frame the
  // load waits for the end of the frame.
  void LoadScene(SceneBuilder builder);
  // Loads the last scene again.
  void ReloadScene();
  std::uint32_t SceneLoadCount() const { return sceneLoads_; }

  // --- the frame -----------------------------------------------------------------------
  void Step(float frameSeconds);
  bool InFrame() const { return inFrame_; }
  const Time& time() const { return time_; }
  void SetTimeScale(float scale) { time_.timeScale = scale < 0.0f ? 0.0f : scale; }
  // The frame rate the game asks of a real-time runner; 0 or less: the runner's own.
  void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
  int TargetFrameRate() const { return targetFrameRate_; }
  Input& input() { return input_; }
  const Input& input() const { return input_; }

  void AddSystem(EngineSystem& system);
  void RemoveSystem(EngineSystem& system);

  // --- application events ---------------------------------------------------------------
  void SendFocus(bool hasFocus);
  void SendPause(bool paused);
  // The quit path: every component's OnQuit. The runner stops stepping afterwards.
  void SendQuit();
  bool QuitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

  // --- routines (through Component) -------------------------------------------------------
  bool IsRunning(RoutineHandle handle) const;
  std::size_t LiveRoutineCount() const { return liveRoutines_; }
  std::size_t ObjectCount() const { return objects_.size(); }

 private:
  friend class Component;
  friend class GameObject;
  friend std::uint64_t RoutineFrameOf(const Engine&);
  friend double RoutineTimeOf(const Engine&);

  struct RoutineSlot {
    Routine::Handle handle;
    Component* host = nullptr;
    std::uint32_t generation = 1;
    bool stopped = false;
    bool running = false;
  };
  struct DelayedCall {
    Component* host = nullptr;
    std::uint32_t id = 0;
    double due = 0.0;
    std::uint64_t madeAtFrame = 0;
    float interval = 0.0f;  // 0 = once
    bool cancelled = false;
    std::function<void()> call;
  };

  RoutineHandle StartRoutine(Component& host, Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopRoutinesOf(Component& host);
  void ResumeRoutines();
  void ResumeSlot(std::uint32_t index);
  void FreeSlot(std::uint32_t index);
  std::uint32_t AddDelayedCall(Component& host, float delay, float interval,
                               std::function<void()> call);
  void CancelDelayedCall(Component& host, std::uint32_t id);
  void CancelDelayedCallsOf(Component& host);
  void RunDelayedCalls();

  void Register(Component& component);
  // Takes a component that goes away for good out of the walk list and the type registry.
  void Unlist(Component& component);
  static bool Eligible(const Component& c, bool includeInactive);
  // The members of several buckets, eligible ones only, in creation order.
  void MergeBuckets(const std::vector<TypeBucket*>& buckets, bool includeInactive,
                    std::vector<Component*>& out) const;
  template <typename T>
  static T* Downcast(Component* c) {
    if constexpr (requires { static_cast<T*>(c); })
      return static_cast<T*>(c);  // the bucket's type is T or derives from it
    else
      return dynamic_cast<T*>(c);
  }
  void ActivateComponent(Component& component);    // object became active (or added)
  void DeactivateComponent(Component& component);  // object became inactive
  void ComponentEnabledChanged(Component& component);
  void PropagateActive(GameObject& object);
  void RunPendingStarts();
  void FinishFrame();
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void DoLoadScene();
  // Runs a frame hook on every live, started component of the walk, and drops from it those
  // whose type turns out not to override the hook.
  void ForEachLive(WalkList& walk, void (Component::*hook)(), std::uint8_t defaultBit);
  // A component just became live and started: its frame walks may run it again.
  void MarkReady(const Component& c);
  void CompactWalks();
  void SweepObjects();
  void FlushDestroys();
  void RetireDelayedCall(DelayedCall& d);
  void SweepRoutineOrder();
  // Applies what hooks run outside a frame asked for (destruction, a scene load), once the
  // outermost engine call that ran them returns.
  class HookScope;
  void SettleOutsideFrame();

  // First, so it goes last: the objects' destruction hooks still reach the game's state.
  std::shared_ptr<context::GameContext> context_;
  Time time_;
  int targetFrameRate_ = 0;
  Input input_;
  double accumulator_ = 0.0;
  bool inFrame_ = false;
  bool flushing_ = false;
  bool delayedNeedSweep_ = false;
  bool quitRequested_ = false;
  int hookDepth_ = 0;  // engine calls running hooks outside a frame, nested

  std::vector<std::unique_ptr<GameObject>> objects_;
  WalkList components_{&Component::registryIndex_};      // creation order
  WalkList fixedSteppers_{&Component::fixedStepIndex_};  // those that may override OnFixedStep
  WalkList framers_{&Component::frameIndex_};            // those that may override OnFrame
  bool objectsToSweep_ = false;  // an object was marked for destruction since the last sweep
  TypeRegistry types_;           // the same components, by type
  std::uint64_t nextSerial_ = 1;
  mutable std::vector<Component*> mergeScratch_;
  std::vector<Component*> pendingStarts_;
  std::vector<GameObject*> pendingDestroy_;
  std::vector<Component*> pendingComponentDestroy_;
  std::vector<EngineSystem*> systems_;

  std::vector<RoutineSlot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  std::vector<std::uint32_t> routineOrder_;  // live slot indices in start order
  std::vector<std::uint32_t> retiredSlots_;  // freed this phase; reusable once the order is swept
  std::size_t liveRoutines_ = 0;

  std::vector<DelayedCall> delayed_;
  std::uint32_t nextDelayedId_ = 1;

  SceneBuilder sceneBuilder_;
  bool sceneLoadPending_ = false;
  std::uint32_t sceneLoads_ = 0;
};

inline bool Engine::Eligible(const Component& c, bool includeInactive) {
  return !c.destroying_ && (includeInactive || c.object_->activeInHierarchy());
}

template <typename T>
T* Engine::FindObjectOfType(bool includeInactive) const {
  // The first eligible member of each bucket; the earliest made of those.
  Component* first = nullptr;
  for (const TypeBucket* bucket : types_.BucketsOf<T>()) {
    for (Component* c : bucket->members) {
      if (first && c->serial_ > first->serial_) break;
      if (Eligible(*c, includeInactive)) {
        first = c;
        break;
      }
    }
  }
  return first ? Downcast<T>(first) : nullptr;
}

template <typename T>
void Engine::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
  out.clear();
  const std::vector<TypeBucket*>& buckets = types_.BucketsOf<T>();
  const TypeBucket* only = nullptr;
  std::size_t filled = 0;
  for (const TypeBucket* bucket : buckets)
    if (!bucket->members.empty()) {
      only = bucket;
      ++filled;
    }
  if (filled == 1) {
    for (Component* c : only->members)
      if (Eligible(*c, includeInactive)) out.push_back(Downcast<T>(c));
    return;
  }
  if (filled == 0) return;
  MergeBuckets(buckets, includeInactive, mergeScratch_);
  for (Component* c : mergeScratch_) out.push_back(Downcast<T>(c));
}

template <typename T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> found;
  FindObjectsOfType(found, includeInactive);
  return found;
}

}  // namespace kx::engine
