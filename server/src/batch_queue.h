// Many request threads hand items to one worker thread, which takes whatever has queued up
// while it was busy and runs it as one batch; each caller waits until its own batch has run.
// This is how writes share one commit: under load, a batch holds the requests that arrived
// during the commit before it, and nobody is answered before the batch's commit. (A second
// worker was tried for PostgreSQL: the batches then wait on each other's locks on the same
// count rows, and the two together wrote fewer scores per second than one.)
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kxs {

template <typename Item>
class BatchQueue {
 public:
  // `run` gets each batch in arrival order; what it throws reaches every caller of that batch.
  using Runner = std::function<void(const std::vector<Item*>&)>;

  BatchQueue(std::size_t maxBatch, Runner run) : maxBatch_(maxBatch), run_(std::move(run)) {
    thread_ = std::thread([this] { Loop(); });
  }
  // Runs what is queued, then stops.
  ~BatchQueue() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    ready_.notify_all();
    thread_.join();
  }
  BatchQueue(const BatchQueue&) = delete;
  BatchQueue& operator=(const BatchQueue&) = delete;

  // Blocks until the batch holding `item` has run.
  void Submit(Item& item) {
    std::shared_ptr<Batch> batch;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (queued_.empty() || queued_.back()->items.size() >= maxBatch_)
        queued_.push_back(std::make_shared<Batch>());
      batch = queued_.back();
      batch->items.push_back(&item);
    }
    ready_.notify_one();
    batch->done.wait(false, std::memory_order_acquire);
    if (batch->failure) std::rethrow_exception(batch->failure);
  }

 private:
  struct Batch {
    std::vector<Item*> items;
    std::exception_ptr failure;
    std::atomic<bool> done{false};
  };

  void Loop() {
    for (;;) {
      std::shared_ptr<Batch> batch;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [&] { return stopping_ || !queued_.empty(); });
        if (queued_.empty()) return;  // stopping, and every caller has been answered
        batch = std::move(queued_.front());
        queued_.pop_front();
      }
      try {
        run_(batch->items);
      } catch (...) {
        batch->failure = std::current_exception();
      }
      batch->done.store(true, std::memory_order_release);
      batch->done.notify_all();
    }
  }

  const std::size_t maxBatch_;
  Runner run_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::shared_ptr<Batch>> queued_;
  bool stopping_ = false;
  std::thread thread_;  // last: it starts once everything above exists
};

}  // namespace kxs
