// The browser's BackgroundWriter: a page has one thread and its files live in memory, so each
// submission is written at once (a copy in memory, no disk to wait for) and the copy to
// IndexedDB that every atomic write asks for runs in the browser's background (browser_files.h).
// Order and coalescing hold trivially: writes happen in submission order.
#include "platform/log/log.h"
#include "platform/storage/background_writer.h"
#include "platform/storage/files.h"

namespace kx::storage {

BackgroundWriter::~BackgroundWriter() { stop_ = true; }

BackgroundWriter::Ticket BackgroundWriter::Submit(
    const std::filesystem::path& file, std::string contents,
    std::optional<std::chrono::system_clock::time_point> modified) {
  const Ticket ticket = nextTicket_++;
  std::string error;
  writing_ = true;
  const bool ok = modified ? WriteFileAtomically(file, contents, *modified, &error)
                           : WriteFileAtomically(file, contents, &error);
  writing_ = false;
  if (!ok) log::Error("Cannot save " + file.string() + ": " + error);
  ++writesDone_;
  written_[file] = Written{ticket, ok};
  return ticket;
}

bool BackgroundWriter::Wait(const std::filesystem::path& file, Ticket ticket) {
  const auto it = written_.find(file);
  return it != written_.end() && it->second.ticket >= ticket && it->second.ok;
}

void BackgroundWriter::Drain() {}

std::uint64_t BackgroundWriter::WritesDone() const { return writesDone_; }

void BackgroundWriter::run() {}

BackgroundWriter& PlayerFilesWriter() {
  static BackgroundWriter writer;
  return writer;
}

}  // namespace kx::storage
