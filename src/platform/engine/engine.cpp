#include "platform/engine/engine.h"

#include <algorithm>
#include <string>

#include "platform/log/log.h"

namespace kx::engine {
namespace {

// Per thread: each thread drives its own engines.
thread_local Engine* t_current = nullptr;

// Game times are sums of single-precision frame times; a wait that is due "now" may sit a
// rounding error away.
constexpr double kTimeEpsilon = 1e-6;

}  // namespace

// Counts an engine call that runs hooks while it lasts; see SettleOutsideFrame.
class Engine::HookScope {
 public:
  explicit HookScope(Engine& engine) : engine_(engine) { ++engine_.hookDepth_; }
  ~HookScope() {
    if (--engine_.hookDepth_ == 0) engine_.SettleOutsideFrame();
  }
  HookScope(const HookScope&) = delete;
  HookScope& operator=(const HookScope&) = delete;

 private:
  Engine& engine_;
};

std::uint64_t RoutineFrameOf(const Engine& engine) { return engine.time_.frameCount; }
double RoutineTimeOf(const Engine& engine) { return engine.time_.time; }

Engine::Engine(std::shared_ptr<context::GameContext> context) : context_(std::move(context)) {
  MakeCurrent();
  components_.Reserve(1024);
  fixedSteppers_.Reserve(1024);
  framers_.Reserve(1024);
  pendingStarts_.reserve(256);
  routineOrder_.reserve(256);
  slots_.reserve(256);
  delayed_.reserve(64);
}

Engine::~Engine() {
  // The components' destruction hooks are this game's code; whatever was current before comes
  // back after (nothing, if it was this engine).
  Engine* const before = t_current == this ? nullptr : t_current;
  context::GameContext* const beforeContext = before ? context::CurrentOrNull() : nullptr;
  MakeCurrent();
  inFrame_ = false;
  flushing_ = true;
  for (auto& object : objects_)
    if (!object->parent_ && !object->destroying_) Destroy(*object);
  flushing_ = false;
  FlushDestroys();
  SweepRoutineOrder();
  for (RoutineSlot& slot : slots_)
    if (slot.handle) slot.handle.destroy();
  t_current = before;
  context::MakeCurrent(beforeContext);
}

Engine* Engine::Current() { return t_current; }

void Engine::MakeCurrent() {
  t_current = this;
  context::MakeCurrent(context_.get());  // none: the process's own
}

context::GameContext& Engine::gameContext() {
  return context_ ? *context_ : context::ProcessContext();
}

// --- objects ---------------------------------------------------------------------------------

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
  objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
  GameObject& object = *objects_.back();
  if (parent) {
    object.parent_ = parent;
    parent->children_.push_back(&object);
    object.activeInHierarchy_ = parent->activeInHierarchy_;
    // Made under an object that is going away (from one of its destroy hooks, say): it goes
    // with it, or it would be left pointing at a freed parent.
    object.destroying_ = parent->destroying_;
    if (object.destroying_) objectsToSweep_ = true;
  }
  return object;
}

GameObject& Engine::Instantiate(const Prefab& prefab, GameObject* parent,
                                const Vec3& worldPosition) {
  GameObject& object = prefab(*this, parent);
  object.transform.SetPosition(worldPosition);
  return object;
}

void Engine::Destroy(GameObject& object) {
  if (object.destroying_) return;
  // Mark the subtree now so lookups stop finding it; the hooks run when destroys are flushed
  // (at the end of the frame, or at once outside a frame).
  std::vector<GameObject*> stack{&object};
  while (!stack.empty()) {
    GameObject* node = stack.back();
    stack.pop_back();
    node->destroying_ = true;
    for (const auto& c : node->components_) c->destroying_ = true;
    for (GameObject* child : node->children_) stack.push_back(child);
  }
  objectsToSweep_ = true;
  pendingDestroy_.push_back(&object);
  if (hookDepth_ == 0) SettleOutsideFrame();
}

void Engine::Destroy(Component& component) {
  if (component.destroying_) return;
  component.destroying_ = true;
  pendingComponentDestroy_.push_back(&component);
  if (hookDepth_ == 0) SettleOutsideFrame();
}

void Engine::FlushDestroys() {
  flushing_ = true;
  // Destruction hooks may destroy more; keep going until nothing is left.
  while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    std::vector<Component*> components;
    components.swap(pendingComponentDestroy_);
    for (Component* c : components) DestroyComponentNow(*c);
    std::vector<GameObject*> objects;
    objects.swap(pendingDestroy_);
    for (GameObject* o : objects) DestroyNow(*o);
  }
  SweepObjects();
  flushing_ = false;
}

// Outside a frame, destruction and scene loads asked for are applied as soon as no hook is
// running: a hook's caller (an AddComponent, a SetActive, a walk over every component) never
// finds the object it works on freed under it. In a frame, the end of the frame applies them;
// during a flush, the flush itself goes on with them.
void Engine::SettleOutsideFrame() {
  if (inFrame_ || flushing_) return;
  if (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) FlushDestroys();
  if (sceneLoadPending_) {
    sceneLoadPending_ = false;
    DoLoadScene();
  }
}

void Engine::KeepAcrossScenes(GameObject& object) {
  GameObject* root = &object;
  while (root->parent_) root = root->parent_;
  root->persistent_ = true;
}

std::vector<GameObject*> Engine::Roots() const {
  std::vector<GameObject*> roots;
  for (const auto& object : objects_)
    if (!object->parent_ && !object->destroying_) roots.push_back(object.get());
  return roots;
}

GameObject* Engine::FindObject(std::string_view name, bool includeInactive) const {
  for (const auto& object : objects_) {
    if (object->destroying_ || object->name_ != name) continue;
    if (includeInactive || object->activeInHierarchy_) return object.get();
  }
  return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  for (const auto& object : objects_)
    if (!object->destroying_ && object->activeInHierarchy_ && object->tag_ == tag)
      return object.get();
  return nullptr;
}

// --- activation and lifecycle ------------------------------------------------------------------

void Engine::Register(Component& component) {
  component.serial_ = nextSerial_++;
  components_.Add(component);
  const TypeBucket& bucket = types_.Add(component);
  // Types known not to override a frame hook are left out of its walk from the start.
  if (!(bucket.defaultHooks & Component::kDefaultFixedStep)) fixedSteppers_.Add(component);
  if (!(bucket.defaultHooks & Component::kDefaultFrame)) framers_.Add(component);
  // Added to an object that is going away: it is never created and goes with its object.
  if (component.object_->destroying_) component.destroying_ = true;
  if (component.object_->activeInHierarchy_) {
    HookScope scope(*this);
    ActivateComponent(component);
  }
}

void Engine::ActivateComponent(Component& c) {
  if (c.destroying_) return;
  if (!c.created_) {
    c.created_ = true;
    c.OnCreate();
  }
  if (c.enabled_ && !c.live_ && !c.destroying_ && c.object_->activeInHierarchy_) {
    c.live_ = true;
    if (c.started_) MarkReady(c);
    c.OnEnable();
    if (!c.started_) pendingStarts_.push_back(&c);
  }
}

void Engine::DeactivateComponent(Component& c) {
  if (c.live_) {
    c.live_ = false;
    c.OnDisable();
  }
  StopRoutinesOf(c);
}

void Engine::ComponentEnabledChanged(Component& c) {
  if (!c.object_->activeInHierarchy_ || c.destroying_) return;
  HookScope scope(*this);
  if (c.enabled_) {
    ActivateComponent(c);
  } else if (c.live_) {
    c.live_ = false;
    c.OnDisable();
  }
}

void Engine::PropagateActive(GameObject& root) {
  // Work out every object whose effective state flips, update the flags first (so hooks see
  // a consistent hierarchy), then run the hooks parents first.
  std::vector<GameObject*> flipped;
  std::vector<std::pair<GameObject*, bool>> stack{
      {&root, root.parent_ ? root.parent_->activeInHierarchy_ : true}};
  while (!stack.empty()) {
    auto [node, parentActive] = stack.back();
    stack.pop_back();
    const bool now = node->activeSelf_ && parentActive;
    if (now == node->activeInHierarchy_) continue;  // this subtree keeps its state
    flipped.push_back(node);
    for (auto it = node->children_.rbegin(); it != node->children_.rend(); ++it)
      stack.emplace_back(*it, now);
  }
  for (GameObject* node : flipped) node->activeInHierarchy_ = !node->activeInHierarchy_;
  HookScope scope(*this);
  for (GameObject* node : flipped) {
    // Hooks may add components; walk by index over what was there.
    const bool active = node->activeInHierarchy_;
    for (std::size_t i = 0; i < node->components_.size(); ++i) {
      Component& c = *node->components_[i];
      if (active)
        ActivateComponent(c);
      else
        DeactivateComponent(c);
    }
  }
}

void Engine::RunPendingStarts() {
  for (std::size_t i = 0; i < pendingStarts_.size(); ++i) {
    Component* c = pendingStarts_[i];
    if (!c || c->started_ || !c->live_ || c->destroying_) continue;
    c->started_ = true;
    MarkReady(*c);
    c->OnStart();
  }
  pendingStarts_.clear();
}

void Engine::ForEachLive(WalkList& walk, void (Component::*hook)(), std::uint8_t defaultBit) {
  const std::size_t count = walk.size();
  for (std::size_t i = walk.NextReady(0, count); i < count; i = walk.NextReady(i + 1, count)) {
    Component* c = walk[i];
    if (!c->live_ || !c->started_ || c->destroying_) {
      walk.SetReady(*c, false);
      continue;
    }
    (c->*hook)();
    if (c->defaultHooks_ & defaultBit) {
      // Component's own empty hook ran: the type has none, so it leaves the walk for good.
      if (c->typeBucket_) c->typeBucket_->defaultHooks |= defaultBit;
      walk.Remove(*c);
    }
  }
}

void Engine::MarkReady(const Component& c) {
  fixedSteppers_.SetReady(c, true);
  framers_.SetReady(c, true);
}

void Engine::CompactWalks() {
  components_.Compact();
  fixedSteppers_.Compact();
  framers_.Compact();
}

// --- the frame -------------------------------------------------------------------------------

void Engine::Step(float frameSeconds) {
  MakeCurrent();
  if (frameSeconds < 0.0f) frameSeconds = 0.0f;
  inFrame_ = true;
  ++time_.frameCount;
  time_.unscaledDeltaTime = frameSeconds;
  time_.unscaledTime += frameSeconds;
  const float clamped = std::min(frameSeconds, time_.maximumDeltaTime);
  time_.deltaTime = clamped * time_.timeScale;
  time_.time += time_.deltaTime;

  RunPendingStarts();

  accumulator_ += time_.deltaTime;
  const double fixed = time_.fixedDeltaTime;
  while (fixed > 0.0 && accumulator_ >= fixed - 1e-7) {
    accumulator_ -= fixed;
    time_.fixedTime += fixed;
    ++time_.fixedStepCount;
    ForEachLive(fixedSteppers_, &Component::OnFixedStep, Component::kDefaultFixedStep);
    for (EngineSystem* system : systems_) system->FixedStep(time_.fixedDeltaTime);
    RunPendingStarts();
  }

  RunPendingStarts();
  ForEachLive(framers_, &Component::OnFrame, Component::kDefaultFrame);
  ResumeRoutines();
  RunDelayedCalls();
  for (EngineSystem* system : systems_) system->Frame(frameSeconds);
  for (EngineSystem* system : systems_) system->Draw();
  FinishFrame();
  inFrame_ = false;
}

void Engine::FinishFrame() {
  FlushDestroys();
  if (sceneLoadPending_) {
    sceneLoadPending_ = false;
    DoLoadScene();
  }
  // Close the holes destroyed components left in the walk lists.
  CompactWalks();
  input_.ClearFrameEvents();
}

void Engine::DestroyNow(GameObject& root) {
  std::vector<GameObject*> subtree;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* node = stack.back();
    stack.pop_back();
    subtree.push_back(node);
    for (auto it = node->children_.rbegin(); it != node->children_.rend(); ++it)
      stack.push_back(*it);
  }
  for (GameObject* node : subtree) {
    node->destroying_ = true;
    for (const auto& c : node->components_) c->destroying_ = true;
  }
  // By index: a hook may add a component to its own object.
  for (GameObject* node : subtree)
    for (std::size_t i = 0; i < node->components_.size(); ++i)
      if (Component* c = node->components_[i].get(); c->live_) {
        c->live_ = false;
        c->OnDisable();
      }
  for (GameObject* node : subtree) {
    for (std::size_t i = 0; i < node->components_.size(); ++i) {
      Component* c = node->components_[i].get();
      StopRoutinesOf(*c);
      CancelDelayedCallsOf(*c);
      if (c->created_) c->OnDestroy();
      for (EngineSystem* system : systems_) system->ComponentDestroyed(*c);
      std::erase(pendingStarts_, c);
      Unlist(*c);
    }
  }
  if (root.parent_) {
    std::erase(root.parent_->children_, &root);
    root.parent_ = nullptr;
  }
}

void Engine::DestroyComponentNow(Component& c) {
  GameObject& owner = *c.object_;
  if (c.live_) {
    c.live_ = false;
    c.OnDisable();
  }
  StopRoutinesOf(c);
  CancelDelayedCallsOf(c);
  if (c.created_) c.OnDestroy();
  for (EngineSystem* system : systems_) system->ComponentDestroyed(c);
  std::erase(pendingStarts_, &c);
  Unlist(c);
  std::erase_if(owner.components_, [&](const auto& p) { return p.get() == &c; });
}

void Engine::Unlist(Component& c) {
  components_.Remove(c);
  fixedSteppers_.Remove(c);
  framers_.Remove(c);
  types_.Remove(c);
}

void Engine::MergeBuckets(const std::vector<TypeBucket*>& buckets, bool includeInactive,
                          std::vector<Component*>& out) const {
  out.clear();
  for (const TypeBucket* bucket : buckets)
    for (Component* c : bucket->members)
      if (Eligible(*c, includeInactive)) out.push_back(c);
  std::sort(out.begin(), out.end(),
            [](const Component* a, const Component* b) { return a->serial_ < b->serial_; });
}

void Engine::SweepObjects() {
  // Components added to an object after its destroy hooks ran are still listed; unlist them
  // before they are freed with it.
  if (objectsToSweep_) {
    objectsToSweep_ = false;
    for (const auto& object : objects_)
      if (object->destroying_)
        for (const auto& c : object->components_) Unlist(*c);
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroying_; });
  }
  if (!inFrame_) CompactWalks();
}

void Engine::AddSystem(EngineSystem& system) {
  if (std::find(systems_.begin(), systems_.end(), &system) == systems_.end())
    systems_.push_back(&system);
}

void Engine::RemoveSystem(EngineSystem& system) { std::erase(systems_, &system); }

// --- scenes ----------------------------------------------------------------------------------

void Engine::LoadScene(SceneBuilder builder) {
  sceneBuilder_ = std::move(builder);
  ReloadScene();
}

void Engine::ReloadScene() {
  MakeCurrent();
  // A load asked for from a hook or a destruction hook waits like a destroy: loading at once
  // would free the objects the caller is still walking.
  if (inFrame_ || flushing_ || hookDepth_ > 0)
    sceneLoadPending_ = true;
  else
    DoLoadScene();
}

void Engine::DoLoadScene() {
  const bool wasInFrame = inFrame_;
  inFrame_ = false;
  flushing_ = true;
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    GameObject& object = *objects_[i];
    if (!object.parent_ && !object.persistent_ && !object.destroying_) Destroy(object);
  }
  flushing_ = false;
  FlushDestroys();
  ++sceneLoads_;
  if (sceneBuilder_) {
    // A copy: the build may ask for another scene, which replaces sceneBuilder_.
    const SceneBuilder builder = sceneBuilder_;
    HookScope scope(*this);
    builder(*this);
  }
  inFrame_ = wasInFrame;
}

// --- application events ----------------------------------------------------------------------

void Engine::SendFocus(bool hasFocus) {
  MakeCurrent();
  HookScope scope(*this);
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i)
    if (Component* c = components_[i]; c && c->live_ && !c->destroying_) c->OnFocus(hasFocus);
}

void Engine::SendPause(bool paused) {
  MakeCurrent();
  HookScope scope(*this);
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i)
    if (Component* c = components_[i]; c && c->live_ && !c->destroying_) c->OnPause(paused);
}

void Engine::SendQuit() {
  MakeCurrent();
  quitRequested_ = true;
  HookScope scope(*this);
  const std::size_t count = components_.size();
  for (std::size_t i = 0; i < count; ++i)
    if (Component* c = components_[i]; c && c->live_ && !c->destroying_) c->OnQuit();
}

// --- routines --------------------------------------------------------------------------------

RoutineHandle Engine::StartRoutine(Component& host, Routine routine) {
  if (!routine.valid()) return {};
  if (host.IsDestroying() || !host.object_->activeInHierarchy_) {
    kx::log::Error("A routine cannot start on '" + host.object_->name_ +
                   "': the object is not active");
    return {};
  }
  std::uint32_t index;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    index = static_cast<std::uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  RoutineSlot& slot = slots_[index];
  slot.handle = routine.Release();
  slot.host = &host;
  slot.stopped = false;
  slot.running = false;
  slot.handle.promise().engine = this;
  routineOrder_.push_back(index);
  ++host.routineCount_;
  ++liveRoutines_;
  const RoutineHandle handle{index, slot.generation};
  HookScope scope(*this);
  ResumeSlot(index);
  return handle;
}

void Engine::ResumeSlot(std::uint32_t index) {
  Routine::Handle handle = slots_[index].handle;
  slots_[index].running = true;
  handle.resume();
  // The routine may have started others, which can move the slot table.
  RoutineSlot& slot = slots_[index];
  slot.running = false;
  if (handle.done() || slot.stopped) FreeSlot(index);
}

void Engine::FreeSlot(std::uint32_t index) {
  RoutineSlot& slot = slots_[index];
  if (!slot.handle) return;
  Routine::Handle handle = slot.handle;
  Component* host = slot.host;
  slot.handle = {};
  slot.host = nullptr;
  slot.stopped = false;
  if (++slot.generation == 0) slot.generation = 1;
  --liveRoutines_;
  if (host) --host->routineCount_;
  retiredSlots_.push_back(index);
  handle.destroy();
}

bool Engine::IsRunning(RoutineHandle handle) const {
  if (handle.empty() || handle.index >= slots_.size()) return false;
  const RoutineSlot& slot = slots_[handle.index];
  return slot.generation == handle.generation && slot.handle && !slot.stopped;
}

void Engine::StopRoutine(RoutineHandle handle) {
  if (!IsRunning(handle)) return;
  RoutineSlot& slot = slots_[handle.index];
  slot.stopped = true;
  if (!slot.running) FreeSlot(handle.index);
}

void Engine::StopRoutinesOf(Component& host) {
  if (host.routineCount_ == 0) return;
  for (std::size_t i = 0; i < routineOrder_.size() && host.routineCount_ > 0; ++i) {
    const std::uint32_t index = routineOrder_[i];
    RoutineSlot& slot = slots_[index];
    if (slot.host != &host || !slot.handle || slot.stopped) continue;
    slot.stopped = true;
    if (!slot.running) FreeSlot(index);
  }
}

void Engine::ResumeRoutines() {
  const std::size_t count = routineOrder_.size();
  const std::uint64_t frame = time_.frameCount;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t index = routineOrder_[i];
    RoutineSlot& slot = slots_[index];
    if (!slot.handle || slot.stopped || slot.running) continue;
    if (slot.host && slot.host->IsDestroying()) continue;
    auto& promise = slot.handle.promise();
    if (frame <= promise.suspendedAtFrame) continue;
    bool due = false;
    switch (promise.wait) {
      case WaitKind::None:
      case WaitKind::Frame: due = true; break;
      case WaitKind::Seconds: due = time_.time >= promise.wakeTime - kTimeEpsilon; break;
      case WaitKind::Until:
        // The condition lives in the routine's frame: mark it running so a condition that
        // stops its own routine defers the free instead of destroying what is executing.
        slots_[index].running = true;
        due = !promise.condition || promise.condition();
        slots_[index].running = false;
        if (slots_[index].stopped) {
          FreeSlot(index);
          continue;
        }
        break;
    }
    if (!due) continue;
    promise.wait = WaitKind::None;
    ResumeSlot(index);
  }
  SweepRoutineOrder();
}

void Engine::SweepRoutineOrder() {
  if (retiredSlots_.empty()) return;
  std::erase_if(routineOrder_, [this](std::uint32_t index) { return !slots_[index].handle; });
  freeSlots_.insert(freeSlots_.end(), retiredSlots_.begin(), retiredSlots_.end());
  retiredSlots_.clear();
}

// --- delayed calls ---------------------------------------------------------------------------

std::uint32_t Engine::AddDelayedCall(Component& host, float delay, float interval,
                                     std::function<void()> call) {
  DelayedCall entry;
  entry.host = &host;
  entry.id = nextDelayedId_++;
  if (nextDelayedId_ == 0) nextDelayedId_ = 1;
  entry.due = time_.time + static_cast<double>(delay);
  entry.madeAtFrame = time_.frameCount;
  entry.interval = interval;
  entry.call = std::move(call);
  // Sweeping happens in the routines phase; outside it the list may hold retired entries.
  delayed_.push_back(std::move(entry));
  ++host.invokeCount_;
  return delayed_.back().id;
}

void Engine::RetireDelayedCall(DelayedCall& d) {
  if (d.cancelled) return;
  d.cancelled = true;
  if (d.host) --d.host->invokeCount_;
  d.host = nullptr;  // the host may go away before the list is swept
  delayedNeedSweep_ = true;
}

void Engine::CancelDelayedCall(Component& host, std::uint32_t id) {
  for (DelayedCall& d : delayed_)
    if (d.id == id && d.host == &host) RetireDelayedCall(d);
}

void Engine::CancelDelayedCallsOf(Component& host) {
  if (host.invokeCount_ == 0) return;
  for (DelayedCall& d : delayed_)
    if (d.host == &host) RetireDelayedCall(d);
}

void Engine::RunDelayedCalls() {
  const std::size_t count = delayed_.size();
  const std::uint64_t frame = time_.frameCount;
  for (std::size_t i = 0; i < count; ++i) {
    DelayedCall& d = delayed_[i];
    if (d.cancelled) continue;
    if (frame <= d.madeAtFrame || time_.time < d.due - kTimeEpsilon) continue;
    if (d.host->IsDestroying()) continue;
    if (d.interval > 0.0f) {
      d.due += d.interval;
      d.madeAtFrame = frame;
      // The list may grow (and move) while the call runs: hold the function outside it and
      // put it back by id afterwards. Moving a std::function does not allocate.
      const std::uint32_t id = d.id;
      std::function<void()> call = std::move(d.call);
      call();
      for (DelayedCall& again : delayed_)
        if (again.id == id) {
          if (!again.cancelled) again.call = std::move(call);
          break;
        }
    } else {
      std::function<void()> call = std::move(d.call);
      RetireDelayedCall(d);
      call();
    }
  }
  if (delayedNeedSweep_) {
    delayedNeedSweep_ = false;
    std::erase_if(delayed_, [](const DelayedCall& d) { return d.cancelled; });
  }
}

}  // namespace kx::engine
