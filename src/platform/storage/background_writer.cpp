#include "platform/storage/background_writer.h"

#include <algorithm>

#include "platform/log/log.h"
#include "platform/storage/files.h"

namespace kx::storage {

BackgroundWriter::~BackgroundWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
}

BackgroundWriter::Ticket BackgroundWriter::Submit(
    const std::filesystem::path& file, std::string contents,
    std::optional<std::chrono::system_clock::time_point> modified) {
  Ticket ticket = 0;
  {
    std::lock_guard lock(mutex_);
    ticket = nextTicket_++;
    const auto it = pending_.find(file);
    const Ticket place = it != pending_.end() ? it->second.place : ticket;
    pending_[file] = Pending{std::move(contents), ticket, place, modified};
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
  }
  wake_.notify_one();
  return ticket;
}

bool BackgroundWriter::Wait(const std::filesystem::path& file, Ticket ticket) {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] {
    const auto it = written_.find(file);
    return it != written_.end() && it->second.ticket >= ticket;
  });
  return written_[file].ok;
}

void BackgroundWriter::Drain() {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return pending_.empty() && !writing_; });
}

std::uint64_t BackgroundWriter::WritesDone() const {
  std::lock_guard lock(mutex_);
  return writesDone_;
}

void BackgroundWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || !pending_.empty(); });
    if (pending_.empty()) return;  // stopping, and everything is written
    auto next = std::min_element(
        pending_.begin(), pending_.end(),
        [](const auto& a, const auto& b) { return a.second.place < b.second.place; });
    const std::filesystem::path file = next->first;
    Pending job = std::move(next->second);
    pending_.erase(next);
    writing_ = true;
    lock.unlock();

    std::string error;
    const bool ok = job.modified ? WriteFileAtomically(file, job.contents, *job.modified, &error)
                                 : WriteFileAtomically(file, job.contents, &error);
    if (!ok) log::Error("Cannot save " + file.string() + ": " + error);

    lock.lock();
    writing_ = false;
    ++writesDone_;
    Written& record = written_[file];
    if (job.ticket > record.ticket) record = Written{job.ticket, ok};
    done_.notify_all();
  }
}

BackgroundWriter& PlayerFilesWriter() {
  static BackgroundWriter writer;
  return writer;
}

}  // namespace kx::storage
