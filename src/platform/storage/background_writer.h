// BackgroundWriter: atomic file writes on a worker thread, in the order they were asked for.
//
// A frame must not wait for a disk: a write with its flush can take tens of milliseconds on a
// busy or slow disk. Submit hands over the whole new content of a file and returns at once;
// the worker writes it with WriteFileAtomically (files.h). Writes of one file are coalesced:
// when a newer content of the same file is submitted before the older one was written, only
// the newer is written, so the file never goes back to an older content. The coalesced write
// keeps the place in the queue of the oldest submission it replaces: what was asked for before
// a write of another file lands before that write, even when it was replaced meanwhile (a
// record saved, then a settings file saying the record holds a payment: the record always
// lands first). Wait blocks until a
// given submission (or a newer one of the same file) is on disk; Drain until every submission
// is.
//
// Failures are logged at error level by the worker, naming the file; Wait answers whether the
// write of that submission succeeded.
//
// Lifetime: the worker starts with the first Submit and stops in the destructor, after
// writing what is pending. Any thread may call every member.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace kx::storage {

class BackgroundWriter {
 public:
  using Ticket = std::uint64_t;

  BackgroundWriter() = default;
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Queues `contents` as the next content of `file`; answers its ticket. With `modified`, the
  // file is written with that modification time (WriteFileAtomically's dated form).
  Ticket Submit(const std::filesystem::path& file, std::string contents,
                std::optional<std::chrono::system_clock::time_point> modified = std::nullopt);
  // Blocks until the submission `ticket` of `file` is written or superseded by a newer one
  // that is; answers whether that write succeeded.
  bool Wait(const std::filesystem::path& file, Ticket ticket);
  // Blocks until nothing is pending.
  void Drain();
  // Writes finished so far (successful or not), for tests and figures.
  std::uint64_t WritesDone() const;

 private:
  struct Pending {
    std::string contents;
    Ticket ticket = 0;  // the newest submission, whose contents these are
    Ticket place = 0;   // the oldest submission still pending: the write's place in the queue
    std::optional<std::chrono::system_clock::time_point> modified;
  };
  struct Written {
    Ticket ticket = 0;  // the newest submission whose write has finished
    bool ok = true;
  };
  void run();

  mutable std::mutex mutex_;
  std::condition_variable wake_;  // the worker: something to write, or stop
  std::condition_variable done_;  // waiters: a write finished
  std::map<std::filesystem::path, Pending> pending_;
  std::map<std::filesystem::path, Written> written_;
  bool writing_ = false;
  bool stop_ = false;
  Ticket nextTicket_ = 1;
  std::uint64_t writesDone_ = 0;
  std::thread worker_;
};

// The one writer of the run's player files (the save file and the settings store of
// Settings()), so their writes land in the order they were asked for.
BackgroundWriter& PlayerFilesWriter();

}  // namespace kx::storage
