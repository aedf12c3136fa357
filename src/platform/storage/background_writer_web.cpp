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

// Written at once, in order, within one turn of the page: the browser copies the folder to
// IndexedDB only after the turn, so the files of one step reach it together and no journal is
// needed (nor left for Settle to find).
BackgroundWriter::Ticket BackgroundWriter::SubmitTogether(const std::filesystem::path& /*journal*/,
                                                          std::vector<FileContent> files) {
  const Ticket ticket = nextTicket_++;
  for (FileContent& f : files) {
    std::string error;
    writing_ = true;
    const bool ok = f.modified ? WriteFileAtomically(f.file, f.contents, *f.modified, &error)
                               : WriteFileAtomically(f.file, f.contents, &error);
    writing_ = false;
    if (!ok) log::Error("Cannot save " + f.file.string() + ": " + error);
    ++writesDone_;
    written_[f.file] = Written{ticket, ok};
  }
  return ticket;
}

std::optional<std::string> BackgroundWriter::PendingContents(
    const std::filesystem::path& /*file*/) const {
  return std::nullopt;  // nothing waits: every submission is written when it is made
}

std::vector<FileContent> BackgroundWriter::Settle(const std::filesystem::path& /*journal*/) {
  return {};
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
