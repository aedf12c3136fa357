// Pooled coroutine frames and the routine promise's out-of-line parts.
//
// Frames are carved in 64-byte granules; each size class keeps a free list. Routines run on
// the main thread only, so the pool needs no lock. Under AddressSanitizer frames go straight
// to the allocator so use-after-free stays visible.
#include <cstdlib>
#include <new>
#include <vector>

#include "platform/engine/routine.h"
#include "platform/log/log.h"

#if defined(__SANITIZE_ADDRESS__)
#define KX_ROUTINE_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KX_ROUTINE_POOL 0
#endif
#endif
#ifndef KX_ROUTINE_POOL
#define KX_ROUTINE_POOL 1
#endif

namespace kx::engine {
#if KX_ROUTINE_POOL
namespace {

constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32;  // frames up to 2 KiB are pooled

struct FreeNode {
  FreeNode* next;
};

struct FramePool {
  FreeNode* heads[kClasses] = {};
  ~FramePool() {
    for (FreeNode*& head : heads) {
      while (head) {
        FreeNode* next = head->next;
        ::operator delete(static_cast<void*>(head));
        head = next;
      }
    }
  }
};

// One per thread, so engines on several threads never share a free list. A block freed on
// another thread than the one that made it simply joins that thread's list.
FramePool& Pool() {
  thread_local FramePool pool;
  return pool;
}

}  // namespace
#endif

void* Routine::promise_type::operator new(std::size_t size) {
#if KX_ROUTINE_POOL
  const std::size_t cls = (size + kGranule - 1) / kGranule;
  if (cls < kClasses) {
    FreeNode*& head = Pool().heads[cls];
    if (head) {
      FreeNode* node = head;
      head = node->next;
      return node;
    }
    return ::operator new(cls* kGranule);
  }
#endif
  return ::operator new(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
#if KX_ROUTINE_POOL
  const std::size_t cls = (size + kGranule - 1) / kGranule;
  if (cls < kClasses) {
    auto* node = static_cast<FreeNode*>(frame);
    node->next = Pool().heads[cls];
    Pool().heads[cls] = node;
    return;
  }
#endif
  ::operator delete(frame);
  (void)size;
}

void Routine::promise_type::unhandled_exception() noexcept {
  // A routine that throws is a programming error in the game; it ends, the game goes on.
  try {
    throw;
  } catch (const std::exception& e) {
    kx::log::Error(std::string("A routine ended with an exception: ") + e.what());
  } catch (...) {
    kx::log::Error("A routine ended with an unknown exception");
  }
}

}  // namespace kx::engine
