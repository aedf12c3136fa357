#include "platform/engine/type_registry.h"

#include <algorithm>
#include <atomic>

#include "platform/engine/component.h"

namespace kx::engine {

std::size_t TypeRegistry::NextQueryId() {
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

std::size_t NextKindQueryId() {
  static std::atomic<std::size_t> next{0};
  return next.fetch_add(1, std::memory_order_relaxed);
}

bool Component::IsKind(std::size_t queryId, bool (*matches)(Component&)) {
  std::vector<std::uint8_t>& kinds = typeBucket_->kinds;
  if (kinds.size() <= queryId) kinds.resize(queryId + 1, 0);
  if (kinds[queryId] == 0) kinds[queryId] = matches(*this) ? 1 : 2;
  return kinds[queryId] == 1;
}

TypeRegistry::Bucket& TypeRegistry::Add(Component& component) {
  std::unique_ptr<Bucket>& slot = buckets_[std::type_index(typeid(component))];
  if (!slot) slot = std::make_unique<Bucket>();
  Bucket& bucket = *slot;
  CatchUp(bucket, component);
  bucket.members.push_back(&component);
  component.typeBucket_ = &bucket;
  return bucket;
}

void TypeRegistry::Remove(Component& component) {
  Bucket* bucket = component.typeBucket_;
  if (!bucket) return;
  component.typeBucket_ = nullptr;
  // Notes and effects come and go in the order they were made, so the oldest ones (near the
  // front) go first; a bucket holds at most a few hundred members.
  auto& members = bucket->members;
  members.erase(std::find(members.begin(), members.end(), &component));
}

const std::vector<TypeRegistry::Bucket*>& TypeRegistry::MakeQuery(std::size_t id,
                                                                  Matcher matches) const {
  if (queries_.size() <= id) queries_.resize(id + 1);
  Query& query = queries_[id];
  query.made = true;
  query.matches = matches;
  madeOrder_.push_back(id);
  // Empty buckets have no member to test; they are matched when their next member comes.
  for (const auto& [type, bucket] : buckets_)
    if (!bucket->members.empty()) CatchUp(*bucket, *bucket->members.front());
  return query.buckets;
}

void TypeRegistry::CatchUp(Bucket& bucket, const Component& sample) const {
  for (; bucket.checkedQueries < madeOrder_.size(); ++bucket.checkedQueries) {
    Query& query = queries_[madeOrder_[bucket.checkedQueries]];
    if (query.matches(sample)) query.buckets.push_back(&bucket);
  }
}

}  // namespace kx::engine
