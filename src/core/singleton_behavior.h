// Scene singletons: the base of every manager, reached from anywhere through T::Instance().
//
//   class KestrixManager : public Kestrix::SingletonBehavior<KestrixManager> {
//    public:
//     static constexpr std::string_view kTypeName = "Kestrix.KestrixManager";
//     ...
//   };
//   KestrixManager::Instance().CollectMoney(...);
//
// Instance() answers the component the current engine's scene holds, or makes one on a new
// object named "(singleton) " + kTypeName when the scene holds none, and caches it. The cache
// is the engine's (kept in its game context, one per T), and a Ref, so once the cached
// component (or its object) is destroyed, for example by a scene load, the next read searches
// again. Reads belong to the thread that drives the engine (Engine::Current() is per thread),
// so two engines on two threads each find their own managers and share no lock.
//
// kTypeName: the class's full name in dotted form with its namespace, which names the object
// made for it. C++ cannot spell a type's name portably, so each manager states it; a manager
// without one does not compile.
//
// The game's managers derive from Kestrix::SingletonBehavior, the shared service managers from
// CustomUtils::SingletonBehavior. Both are thin names for one implementation, each with its own
// cache and lock per T. The base never keeps its objects across scene loads; the managers that
// must survive do that themselves.
#pragma once

#include <concepts>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace kx::core {

template <typename T>
concept NamedSingleton = requires {
  { T::kTypeName } -> std::convertible_to<std::string_view>;
};

// The accessor shared by both singleton bases. `Family` is the base class itself, so each
// base gets its own static state per T.
template <typename T, typename Family>
class SingletonAccess : public kx::engine::Component {
 public:
  static T& Instance();

 protected:
  SingletonAccess() = default;

 private:
  static T& Resolve(kx::engine::Engine& engine);
  // The engine's cache of its T (of this family).
  struct Cache {
    kx::engine::Ref<T> instance;
  };
  static kx::engine::Ref<T>& Cached(kx::engine::Engine& engine) {
    return engine.gameContext().template Get<Cache>().instance;
  }
};

[[noreturn]] void SingletonWithoutEngine(std::string_view typeName);

template <typename T, typename Family>
T& SingletonAccess<T, Family>::Instance() {
  static_assert(NamedSingleton<T>,
                "a scene singleton states its full dotted type name as static constexpr "
                "std::string_view kTypeName");
  kx::engine::Engine* engine = kx::engine::Engine::Current();
  if (!engine) SingletonWithoutEngine(T::kTypeName);
  // A cached instance of an engine before this one that shared its context (a player's earlier
  // visit) does not count.
  if (T* cached = Cached(*engine).get(); cached && &cached->engine() == engine) return *cached;
  return Resolve(*engine);
}

template <typename T, typename Family>
T& SingletonAccess<T, Family>::Resolve(kx::engine::Engine& engine) {
  const std::vector<T*> found = engine.template FindObjectsOfType<T>();
  if (found.size() > 1) {
    Cached(engine) = found.front();
    kx::log::Error(
        "[Singleton] Something went really wrong  - there should never be more than 1 "
        "singleton! Reopening the scene might fix it.");
    return *found.front();
  }
  if (found.size() == 1) {
    Cached(engine) = found.front();
    kx::log::Trace("[Singleton] Using instance already created: " +
                   found.front()->gameObject().name());
    return *found.front();
  }
  // The object is named up front and activated only once the cache holds the new component,
  // so its creation hooks already find it through Instance().
  kx::engine::GameObject& object = engine.CreateObject("(singleton) " + std::string(T::kTypeName));
  object.SetActive(false);
  T& made = object.template AddComponent<T>();
  Cached(engine) = &made;
  object.SetActive(true);
  return made;
}

}  // namespace kx::core

namespace Kestrix {

// Base of the game's own managers.
template <typename T>
class SingletonBehavior : public kx::core::SingletonAccess<T, SingletonBehavior<T>> {};

}  // namespace Kestrix

namespace CustomUtils {

// Base of the shared service managers.
template <typename T>
class SingletonBehavior : public kx::core::SingletonAccess<T, SingletonBehavior<T>> {};

}  // namespace CustomUtils
