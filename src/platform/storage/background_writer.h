// BackgroundWriter: atomic file writes on a worker thread, in the order they were asked for.
//
// A frame must not wait for a disk: a write with its flush can take tens of milliseconds on a
// busy or slow disk. Submit hands over the whole new content of a file and returns at once;
// the worker writes it with WriteFileAtomically (files.h).
//
// Order: submissions are written first come, first written, across files. Writes of one file
// are coalesced: a newer content of a file replaces its older content still waiting (which
// keeps its place in the queue), so the file never goes back to an older content and a slow
// disk never piles up old copies. A submission is never moved ahead of a group (below)
// submitted before it, so whatever was asked for before a group is on disk before it.
//
// Groups: SubmitTogether writes several files as one step. Their contents go first into one
// journal file (atomically), then to each file, and the journal is removed once every file
// holds its content. A crash at any point leaves the journal or none: Settle, at the next
// start, writes the journal's contents out again before anyone reads those files. Until the
// journal is removed (a file of the group cannot be replaced, say) it stays the newest word
// on its files: every later write of one of them rewrites the journal first, and Settle hands
// back what it could not write so the caller can use it in place of the stale file.
//
// Failures are logged at error level by the worker, naming the file; Wait answers whether the
// write of that submission succeeded.
//
// Lifetime: the worker starts with the first submission and stops in the destructor, after
// writing what is pending. Any thread may call every member.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kx::storage {

// One file's whole new content.
struct FileContent {
  std::filesystem::path file;
  std::string contents;
  // The file's modification time to set, when it carries a meaning (the save file's).
  std::optional<std::chrono::system_clock::time_point> modified;
};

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
  // Queues `files` (in one folder, with `journal` beside them) to be written as one step;
  // answers the ticket of each file's submission (one ticket for all).
  Ticket SubmitTogether(const std::filesystem::path& journal, std::vector<FileContent> files);
  // Blocks until the submission `ticket` of `file` is written or superseded by a newer one
  // that is; answers whether that write succeeded.
  bool Wait(const std::filesystem::path& file, Ticket ticket);
  // Blocks until everything submitted before the call is written (or superseded by a newer
  // content that is). Later submissions (another game's, on another thread) are not waited
  // for, so a game quitting beside busy ones is not held up by their saves.
  void Drain();
  // The newest content submitted for `file` that is not on disk yet, if any (a reader that
  // must see its own writes asks here before it reads the disk).
  std::optional<std::string> PendingContents(const std::filesystem::path& file) const;
  // Writes finished so far (successful or not), for tests and figures.
  std::uint64_t WritesDone() const;

  // Finishes the step a crash interrupted: when `journal` exists, writes its files again and
  // removes it. Answers the contents of the files it could not write (the journal then stays,
  // kept up to date by later writes of those files); empty when all is settled. Drains first.
  std::vector<FileContent> Settle(const std::filesystem::path& journal);

 private:
  struct Job {
    std::vector<FileContent> files;
    std::filesystem::path journal;  // empty: a single file
    Ticket ticket = 0;
  };
  struct Written {
    Ticket ticket = 0;  // the newest submission whose write has finished
    bool ok = true;
  };
  void run();
  // Worker: writes one job; answers per file whether it succeeded.
  std::vector<bool> write(Job& job);
  Ticket enqueue(Job job);

  mutable std::mutex mutex_;
  std::condition_variable wake_;  // the worker: something to write, or stop
  std::condition_variable done_;  // waiters: a write finished
  std::list<Job> pending_;
  std::map<std::filesystem::path, Written> written_;
  // A journal that could not be removed, with the newest content of each of its files.
  std::filesystem::path openJournal_;
  std::vector<FileContent> openContents_;
  bool writing_ = false;
  Ticket inFlightTicket_ = 0;  // the job being written, while it is
  std::vector<FileContent> inFlight_;
  bool stop_ = false;
  Ticket nextTicket_ = 1;
  std::uint64_t writesDone_ = 0;
  std::thread worker_;
};

// The journal of the files the player owns, beside them in the data folder.
inline constexpr std::string_view kJournalName = "saves.journal";

// The writer of the files the player owns (the record, the settings, the reminders): one per
// game (its game context's, platform/context/game_context.h), so a game's writes keep one
// order and games side by side never wait for each other's disk.
BackgroundWriter& PlayerFilesWriter();

// The journal's text for `files` (named by their file names) and the reverse; nothing when
// the text is not a journal or names a file outside `folder`.
std::string JournalText(const std::vector<FileContent>& files);
std::optional<std::vector<FileContent>> ReadJournal(std::string_view text,
                                                    const std::filesystem::path& folder);

}  // namespace kx::storage
