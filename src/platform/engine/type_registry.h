// TypeRegistry: the engine's live components kept by type, so a scene-wide lookup by type
// costs what it finds, not the size of the scene.
//
// Every component is filed in the bucket of its own (most derived) type when it is added and
// taken out when it goes away for good. A lookup for T answers the buckets of T and of every
// type derived from it; which buckets those are is worked out once per (T, bucket) pair, with
// one member of the bucket as the sample (dynamic_cast), and kept. Members of a bucket are in
// the order they were added; across buckets the order comes from each component's serial,
// which grows with every add, so a merged lookup keeps the scene's creation order.
//
// Components whose object is inactive, or that are marked for destruction, stay filed: the
// lookups filter them (an "include inactive" lookup wants the first kind, and the second kind
// still runs its destroy hooks at the end of the frame).
//
// Private to the engine (engine.h uses it); not thread-safe, like the engine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace kx::engine {

class Component;

// The components of one exact type.
struct TypeBucket {
  std::vector<Component*> members;  // in the order they were added
  std::size_t checkedQueries = 0;   // queries this bucket has been matched against
  std::uint8_t defaultHooks = 0;    // frame hooks the type does not override (Component bits)
  // Component::As answers for the bucket's type, by KindQueryIdOf: 0 not asked yet, 1 it is
  // one, 2 it is not.
  std::vector<std::uint8_t> kinds;
};

class TypeRegistry {
 public:
  using Bucket = TypeBucket;

  TypeRegistry() = default;
  TypeRegistry(const TypeRegistry&) = delete;
  TypeRegistry& operator=(const TypeRegistry&) = delete;

  // Files a component under its dynamic type and answers its bucket. Must not be filed already.
  Bucket& Add(Component& component);
  // Takes a filed component out (does nothing for one that is not filed).
  void Remove(Component& component);

  // The buckets holding T or types derived from T (some may be empty).
  template <typename T>
  const std::vector<Bucket*>& BucketsOf() const {
    const std::size_t id = QueryIdOf<T>();
    if (id < queries_.size() && queries_[id].made) return queries_[id].buckets;
    return MakeQuery(id, [](const Component& c) {
      if constexpr (std::is_base_of_v<T, Component>)
        return true;  // every component is one
      else
        return dynamic_cast<const T*>(&c) != nullptr;
    });
  }

  std::size_t BucketCount() const { return buckets_.size(); }

 private:
  using Matcher = bool (*)(const Component&);
  struct Query {
    bool made = false;
    Matcher matches = nullptr;
    std::vector<Bucket*> buckets;
  };

  // A small number per looked-up type, the same in every engine.
  static std::size_t NextQueryId();
  template <typename T>
  static std::size_t QueryIdOf() {
    static const std::size_t id = NextQueryId();
    return id;
  }

  const std::vector<Bucket*>& MakeQuery(std::size_t id, Matcher matches) const;
  // Matches a bucket against the queries made since it was last matched, with `sample`.
  void CatchUp(Bucket& bucket, const Component& sample) const;

  std::unordered_map<std::type_index, std::unique_ptr<Bucket>> buckets_;
  // Lookups are const; the query cache they fill is not part of the registry's state.
  mutable std::vector<Query> queries_;
  mutable std::vector<std::size_t> madeOrder_;  // query ids in the order they were made
};

}  // namespace kx::engine
