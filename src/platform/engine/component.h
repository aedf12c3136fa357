// Component: the base of every behaviour placed on a scene object.
//
// Lifecycle, in this order, each hook called by the engine (never by game code):
//   OnCreate   once, when added to an active object, or when its object first becomes active
//   OnEnable   each time it becomes enabled on an active object (right after OnCreate too)
//   OnStart    once, before its first fixed step or frame, if enabled and active then
//   OnFixedStep  every fixed step (0.02 s of game time) while enabled and active
//   OnFrame    every frame while enabled and active
//   OnDisable  each time it stops being enabled-and-active (also before OnDestroy)
//   OnDestroy  once, when its object or the component itself is destroyed (end of frame)
// plus OnFocus, OnPause and OnQuit from the application, and trigger contacts from physics.
// Across a hierarchy, parents go before children and components in the order they were added.
//
// A component is owned by its GameObject; keep Ref<T> (ref.h), not raw pointers, where the
// target can be destroyed before you look at it again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "platform/engine/ref.h"
#include "platform/engine/routine.h"

namespace kx::engine {

class Engine;
class GameObject;
class TypeRegistry;
struct Transform;
struct TypeBucket;

// One address per component type, the same in every file (an inline function's static is one
// object in the program): lets a lookup for a final type compare a pointer instead of walking
// the class hierarchy by name as dynamic_cast does, which the UI's per-object lookups of
// every hit test would otherwise pay for on every component.
template <typename T>
const void* ComponentKind() {
  static constexpr char kTag = 0;
  return &kTag;
}

// A small number per type asked about through Component::As, the same in every engine.
std::size_t NextKindQueryId();
template <typename T>
std::size_t KindQueryIdOf() {
  static const std::size_t id = NextKindQueryId();
  return id;
}

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  Engine& engine() const;

  // This component as a T, or nullptr: dynamic_cast, but a pointer comparison for a final T,
  // and for a base class T an answer kept per exact type (in the component's type bucket), so
  // the class hierarchy is walked by name once per pair of types, not on every call.
  template <typename T>
  T* As() {
    if constexpr (std::is_final_v<T>) {
      return exactKind_ == ComponentKind<std::remove_cv_t<T>>() ? static_cast<T*>(this) : nullptr;
    } else if constexpr (std::is_base_of_v<T, Component>) {
      return this;
    } else if constexpr (std::is_base_of_v<Component, T> &&
                         requires(Component * c) { static_cast<T*>(c); }) {
      if (!typeBucket_) return dynamic_cast<T*>(this);
      return IsKind(KindQueryIdOf<std::remove_cv_t<T>>(),
                    [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; })
                 ? static_cast<T*>(this)
                 : nullptr;
    } else {
      return dynamic_cast<T*>(this);  // a cross-cast to an interface beside Component
    }
  }
  template <typename T>
  const T* As() const {
    return const_cast<Component*>(this)->As<T>();
  }

  bool enabled() const { return enabled_; }
  // Enables or disables the component; OnEnable/OnDisable run at once when its object is
  // active. Disabling does not stop its routines.
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;
  // Whether Destroy was called on it or its object (it goes away at the end of the frame).
  bool IsDestroying() const;

  // Routines hosted by this component. Starting on an object that is not active in the
  // hierarchy logs an error and starts nothing (empty handle).
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  // Delayed calls: `call` runs in the routines phase of the first frame whose game time is at
  // least `delay` seconds from now (never during this frame). Repeating calls run every
  // `interval` seconds after that. They end when this component is destroyed or cancelled.
  std::uint32_t Invoke(float delay, std::function<void()> call);
  std::uint32_t InvokeRepeating(float delay, float interval, std::function<void()> call);
  void CancelInvoke(std::uint32_t id);
  void CancelInvokes();

  std::weak_ptr<LifeToken> LifeWatch() const { return life_; }

 protected:
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  // The engine stops calling these on a type that does not override them (it notices when
  // these defaults run), so an override never calls Component's own.
  virtual void OnFixedStep() { defaultHooks_ |= kDefaultFixedStep; }
  virtual void OnFrame() { defaultHooks_ |= kDefaultFrame; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnFocus(bool /*hasFocus*/) {}
  virtual void OnPause(bool /*paused*/) {}
  virtual void OnQuit() {}
  // Physics: another collider started (or stopped) touching a trigger on this object, or
  // this object's collider touched another's trigger.
  virtual void OnTriggerEnter(GameObject& /*other*/) {}
  virtual void OnTriggerExit(GameObject& /*other*/) {}
  // Input: a tap landed on this object's collider (the tap router calls it when no UI
  // widget took the tap).
  virtual void OnTapped() {}

 public:
  // Lets the platform's routers deliver input and contacts without befriending every class.
  void DeliverTap() { OnTapped(); }
  void DeliverTriggerEnter(GameObject& other) { OnTriggerEnter(other); }
  void DeliverTriggerExit(GameObject& other) { OnTriggerExit(other); }

 protected:
 private:
  friend class Engine;
  friend class GameObject;
  friend class TypeRegistry;
  friend class WalkList;

  // Whether this component's exact type is a kind of the type numbered `queryId`; `matches`
  // answers it the first time for the type (the component must be filed in a type bucket).
  bool IsKind(std::size_t queryId, bool (*matches)(Component&));

  static constexpr std::uint8_t kDefaultFixedStep = 1;
  static constexpr std::uint8_t kDefaultFrame = 2;

  GameObject* object_ = nullptr;
  std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable has run and OnDisable not since
  bool destroying_ = false;
  std::uint32_t routineCount_ = 0;
  std::size_t registryIndex_ = static_cast<std::size_t>(-1);   // place in the engine's list
  std::size_t fixedStepIndex_ = static_cast<std::size_t>(-1);  // place in its fixed-step walk
  std::size_t frameIndex_ = static_cast<std::size_t>(-1);      // place in its frame walk
  std::uint8_t defaultHooks_ = 0;     // kDefault* bits: hooks found not overridden
  std::uint64_t serial_ = 0;          // grows with every add: the scene's creation order
  TypeBucket* typeBucket_ = nullptr;  // where the engine files it by type (nullptr: unfiled)
  const void* exactKind_ = nullptr;   // ComponentKind<T>() of the type it was added as
  std::uint32_t invokeCount_ = 0;
};

}  // namespace kx::engine
