/*
 * Queues file contents as numbered jobs and writes them on one worker thread. A submission goes
 * through enqueue into pending_; run takes the front job, passes it to write with the lock
 * released, then records each file's result in written_, where Wait looks for it. mutex_ guards
 * the queue and the results, while openJournal_ and openContents_ are touched by write on the
 * worker and by Settle once the worker is idle. Settle belongs before a run's first submission,
 * since it writes a left-over journal's contents over whatever is on disk.
 */
#include "platform/storage/background_writer.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "platform/context/game_context.h"
#include "platform/log/log.h"
#include "platform/storage/files.h"

namespace kx::storage {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

// ReadJournal accepts this number alone, so after a change Settle sets a journal left with the old
// number aside instead of replaying it.
constexpr int kJournalVersion = 1;

// Puts `content` into `contents`, replacing the content of the same file.
void Merge(std::vector<FileContent>& contents, FileContent content) {
  for (FileContent& known : contents) {
    if (known.file == content.file) {
      known = std::move(content);
      return;
    }
  }
  contents.push_back(std::move(content));
}

bool Write(const FileContent& f, std::string* error) {
  return f.modified ? WriteFileAtomically(f.file, f.contents, *f.modified, error)
                    : WriteFileAtomically(f.file, f.contents, error);
}

// A time as nanoseconds since 1970 and back, for the journal.
std::int64_t Nanoseconds(Clock::time_point at) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(at.time_since_epoch()).count();
}
Clock::time_point FromNanoseconds(std::int64_t ns) {
  // The cast truncates to the clock's own tick: where that is a microsecond, 1500 ns comes back as
  // 1 microsecond.
  return Clock::time_point(
      std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(ns)));
}

// Paths are compared as spelled, without asking the disk, so a file must be submitted under the
// same path each time to be recognised.
bool Holds(const std::vector<FileContent>& contents, const fs::path& file) {
  return std::any_of(contents.begin(), contents.end(),
                     [&](const FileContent& c) { return c.file == file; });
}

}  // namespace

std::string JournalText(const std::vector<FileContent>& files) {
  nlohmann::json list = nlohmann::json::array();
  for (const FileContent& f : files) {
    // The folder is left out; ReadJournal puts the names back under the folder it is given.
    nlohmann::json entry = {{"name", f.file.filename().string()}, {"contents", f.contents}};
    if (f.modified) entry["modified_ns"] = Nanoseconds(*f.modified);
    list.push_back(std::move(entry));
  }
  const nlohmann::json journal = {{"version", kJournalVersion}, {"files", std::move(list)}};
  // By default dump throws on bytes that are not valid UTF-8. With replace they become a
  // replacement character, so only valid UTF-8 contents come back from the journal unchanged.
  return journal.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::optional<std::vector<FileContent>> ReadJournal(std::string_view text, const fs::path& folder) {
  const nlohmann::json journal = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  // Text that does not parse gives a discarded value, which is no object, and a missing version
  // reads as 0; both are refused.
  if (!journal.is_object() || journal.value("version", 0) != kJournalVersion) return std::nullopt;
  const auto list = journal.find("files");
  if (list == journal.end() || !list->is_array()) return std::nullopt;
  std::vector<FileContent> files;
  for (const nlohmann::json& entry : *list) {
    // One bad entry refuses the whole journal: replaying part of a group would leave its files out
    // of step with each other.
    if (!entry.is_object()) return std::nullopt;
    const auto name = entry.find("name");
    const auto contents = entry.find("contents");
    if (name == entry.end() || !name->is_string() || contents == entry.end() ||
        !contents->is_string())
      return std::nullopt;
    // Only a plain name beside the journal: a journal never writes anywhere else.
    const std::string plain = name->get<std::string>();
    if (plain.empty() || plain == "." || plain == ".." || plain.find('/') != std::string::npos ||
        plain.find('\0') != std::string::npos)
      return std::nullopt;
    FileContent file{folder / plain, contents->get<std::string>(), std::nullopt};
    if (const auto modified = entry.find("modified_ns"); modified != entry.end()) {
      if (!modified->is_number_integer()) return std::nullopt;
      file.modified = FromNanoseconds(modified->get<std::int64_t>());
    }
    files.push_back(std::move(file));
  }
  return files;
}

BackgroundWriter& PlayerFilesWriter() {
  // The game's (game_context.h): games side by side never queue behind each other's disk, and
  // a game's writer finishes its writes when its context goes.
  return context::Current().Get<BackgroundWriter>();
}

BackgroundWriter::~BackgroundWriter() {
  {
    // Set under the mutex so that the worker cannot check stop_, miss the change and then sleep
    // through the notification.
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  // Without any submission no thread was started, and there is nothing to join.
  if (worker_.joinable()) worker_.join();
}

BackgroundWriter::Ticket BackgroundWriter::enqueue(Job job) {
  Ticket ticket = 0;
  {
    std::lock_guard lock(mutex_);
    ticket = nextTicket_++;
    job.ticket = ticket;
    bool merged = false;
    if (job.journal.empty()) {
      // The waiting content of the same file, unless a group waits behind it: the new content
      // must not reach the disk before that group does.
      for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
        if (!it->journal.empty()) break;
        // A job from Submit holds exactly one file, so front() is all of it.
        if (it->files.front().file == job.files.front().file) {
          it->files.front().contents = std::move(job.files.front().contents);
          it->files.front().modified = job.files.front().modified;
          // The job keeps its place but takes the newer number. If ticket 3 waits and the file is
          // submitted again as 6, the job becomes 6, and Wait for 3 is met because 6 >= 3.
          it->ticket = ticket;
          merged = true;
          break;
        }
      }
    }
    if (!merged) pending_.push_back(std::move(job));
    // Started under the lock, so two first submissions on different threads cannot both start a
    // worker.
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
  }
  wake_.notify_one();
  return ticket;
}

BackgroundWriter::Ticket BackgroundWriter::Submit(const fs::path& file, std::string contents,
                                                  std::optional<Clock::time_point> modified) {
  Job job;
  job.files.push_back(FileContent{file, std::move(contents), modified});
  return enqueue(std::move(job));
}

BackgroundWriter::Ticket BackgroundWriter::SubmitTogether(const fs::path& journal,
                                                          std::vector<FileContent> files) {
  Job job;
  job.files = std::move(files);
  // The journal path is what marks a job as a group, so it must not be empty: enqueue would take
  // the job for a single file.
  job.journal = journal;
  return enqueue(std::move(job));
}

bool BackgroundWriter::Wait(const fs::path& file, Ticket ticket) {
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] {
    const auto it = written_.find(file);
    return it != written_.end() && it->second.ticket >= ticket;
  });
  // This is the result of the newest finished write: if ticket 3 failed and 5 succeeded before the
  // caller looked, Wait for 3 answers true.
  return written_[file].ok;
}

void BackgroundWriter::Drain() {
  std::unique_lock lock(mutex_);
  // Before any submission nextTicket_ is 1, so asked is 0 and nothing is waited for.
  const Ticket asked = nextTicket_ - 1;  // the newest submission so far
  done_.wait(lock, [&] {
    if (writing_ && inFlightTicket_ <= asked) return false;
    for (const Job& job : pending_)
      if (job.ticket <= asked) return false;
    return true;
  });
}

std::optional<std::string> BackgroundWriter::PendingContents(const fs::path& file) const {
  std::lock_guard lock(mutex_);
  // Newest job first, and the job being written last, because whatever still waits was submitted
  // after it.
  for (auto it = pending_.rbegin(); it != pending_.rend(); ++it)
    for (const FileContent& f : it->files)
      if (f.file == file) return f.contents;
  for (const FileContent& f : inFlight_)
    if (f.file == file) return f.contents;
  return std::nullopt;
}

std::uint64_t BackgroundWriter::WritesDone() const {
  std::lock_guard lock(mutex_);
  return writesDone_;
}

std::vector<bool> BackgroundWriter::write(Job& job) {
  std::vector<FileContent> files = std::move(job.files);
  fs::path journal = job.journal;
  // While a journal is open, it is the newest word on its files: a write of one of them
  // goes through it too (and tries the others again, so the journal closes once it can).
  const bool throughOpenJournal =
      !openJournal_.empty() && (journal == openJournal_ ||
                                std::any_of(files.begin(), files.end(), [&](const FileContent& f) {
                                  return Holds(openContents_, f.file);
                                }));
  if (throughOpenJournal) {
    // With A and B in the open journal, a write of A makes the list new A, old B; both go into the
    // journal, then to their files.
    std::vector<FileContent> all = openContents_;
    for (FileContent& f : files) Merge(all, std::move(f));
    files = std::move(all);
    journal = openJournal_;
  }

  std::vector<bool> ok(files.size(), true);
  std::string error;
  bool journalWritten = false;
  if (!journal.empty()) {
    journalWritten = WriteFileAtomically(journal, JournalText(files), &error);
    if (!journalWritten)
      log::Error("Cannot write the journal " + journal.string() + ": " + error +
                 "; the files are written one after another");
  }
  bool allOk = true;
  for (std::size_t i = 0; i < files.size(); ++i) {
    ok[i] = Write(files[i], &error);
    if (!ok[i]) {
      allOk = false;
      log::Error("Cannot save " + files[i].file.string() + ": " + error);
    }
  }
  if (journalWritten) {
    if (allOk) {
      RemoveDurably(journal);
      openJournal_.clear();
      openContents_.clear();
    } else {
      openJournal_ = journal;
      // Files that were written stay listed too: the journal on disk still names them, and
      // replaying it after a later direct write would bring back old contents.
      openContents_ = files;
    }
  }
  // The list may have grown by the open journal's files; run needs it to match ok index by index.
  job.files = std::move(files);
  return ok;
}

void BackgroundWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || !pending_.empty(); });
    // stop_ alone does not end the loop, so the queue is emptied before the destructor's join
    // returns.
    if (pending_.empty()) return;  // stopping, and everything is written
    Job job = std::move(pending_.front());
    pending_.pop_front();
    writing_ = true;
    inFlightTicket_ = job.ticket;
    // Still the newest content of its files while it is being written: a reader asking for
    // what is on its way must not fall back to the older file on the disk meanwhile.
    inFlight_ = job.files;
    // Released during the disk work, so submitting and reading pending contents do not wait for
    // it.
    lock.unlock();

    const std::vector<bool> ok = write(job);

    lock.lock();
    writing_ = false;
    inFlight_.clear();
    // Counts jobs, not files: a group of three adds one.
    ++writesDone_;
    for (std::size_t i = 0; i < job.files.size(); ++i) {
      Written& record = written_[job.files[i].file];
      if (job.ticket > record.ticket) record = Written{job.ticket, ok[i]};
    }
    done_.notify_all();
  }
}

std::vector<FileContent> BackgroundWriter::Settle(const fs::path& journal) {
  // Held throughout: the worker, once idle, takes no job (nor touches the journal) until done.
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return pending_.empty() && !writing_; });
  const std::optional<std::string> text = ReadWholeFile(journal);
  // No journal text to read means no step to finish.
  if (!text) return {};
  std::optional<std::vector<FileContent>> files = ReadJournal(*text, journal.parent_path());
  if (!files) {
    const auto aside = KeepAside(journal, BadFileSuffix());
    log::Error("The journal " + journal.string() + " cannot be read; " +
               (aside ? "kept aside as " + aside->string() : std::string("left as it is")));
    return {};
  }
  log::Info("Finishing the save a stop interrupted: " + journal.string());
  std::vector<FileContent> unwritten;
  for (const FileContent& f : *files) {
    std::string error;
    if (!Write(f, &error)) {
      log::Error("Cannot save " + f.file.string() + " from the journal: " + error);
      unwritten.push_back(f);
    }
  }
  if (unwritten.empty()) {
    RemoveDurably(journal);
    // The journal may also have been left open by a write earlier in this run; that state must go
    // with the file.
    if (openJournal_ == journal) {
      openJournal_.clear();
      openContents_.clear();
    }
  } else {
    openJournal_ = journal;
    // Keeps the whole list, not just the unwritten files, so later writes of any of them go
    // through the journal.
    openContents_ = std::move(*files);
  }
  return unwritten;
}

}  // namespace kx::storage
