#include "platform/storage/files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <system_error>

#include "platform/device/clock.h"
#include "platform/log/log.h"

namespace kx::storage {
namespace {

namespace fs = std::filesystem;

std::string ErrnoText(int error) { return std::generic_category().message(error); }

// Closes a descriptor on every path out of a function.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int Get() const { return fd_; }
  // Closes now so that a failing close (which can report a lost write) is seen.
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, std::string_view contents) {
  const char* next = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, next, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    next += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

// Creates a fresh temporary file beside `file`. A name left behind by a crashed write is
// skipped rather than reused, so two writers never share a temporary file.
int CreateTemporaryBeside(const fs::path& file, fs::path& temporary) {
  static std::atomic<unsigned> counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = file;
    temporary += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Makes the rename itself durable: without this a power loss can bring back the old entry.
bool SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  FileDescriptor guard(fd);
  if (::fsync(fd) != 0 && errno != EINVAL) return false;  // some file systems cannot sync folders
  return guard.Close();
}

bool Fail(const std::string& message, std::string* error) {
  if (error) *error = message;
  return false;
}

// Renames without ever replacing an existing file. False with errno EEXIST when the name is
// taken.
bool RenameNoReplace(const fs::path& from, const fs::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // The file system cannot rename exclusively: a hard link fails just as safely on a taken name.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno == EEXIST) return false;
  // Neither works (a file system without hard links): check, then rename.
  std::error_code ec;
  if (fs::exists(fs::symlink_status(to, ec))) {
    errno = EEXIST;
    return false;
  }
  return std::rename(from.c_str(), to.c_str()) == 0;
}

// Sets an open file's modification (and access) time, to the nanosecond where the file system
// keeps it; before its flush, so the time is as durable as the content.
bool SetModificationTime(int fd, std::chrono::system_clock::time_point when) {
  const auto sinceEpoch =
      std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
  timespec times[2];
  times[0].tv_sec = static_cast<time_t>(sinceEpoch / 1'000'000'000);
  times[0].tv_nsec = static_cast<long>(sinceEpoch % 1'000'000'000);
  if (times[0].tv_nsec < 0) {
    times[0].tv_nsec += 1'000'000'000;
    times[0].tv_sec -= 1;
  }
  times[1] = times[0];
  return ::futimens(fd, times) == 0;
}

bool WriteAtomically(const fs::path& file, std::string_view contents,
                     std::optional<std::chrono::system_clock::time_point> modified,
                     std::string* error) {
  const fs::path folder = file.parent_path();
  if (!folder.empty()) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return Fail("Cannot create the folder " + folder.string() + ": " + ec.message(), error);
  }

  // Renaming over a symlink, a FIFO or a device node would put a file where the caller
  // pointed at something else (as root, over /dev/full): only regular files are replaced.
  struct stat target {};
  if (::lstat(file.c_str(), &target) == 0 && !S_ISREG(target.st_mode))
    return Fail("Cannot replace " + file.string() + ": it is not a regular file", error);

  fs::path temporary;
  const int fd = CreateTemporaryBeside(file, temporary);
  if (fd < 0) {
    return Fail("Cannot create a temporary file for " + file.string() + ": " + ErrnoText(errno),
                error);
  }
  FileDescriptor guard(fd);
  const auto abandon = [&](const std::string& what) {
    const std::string message = what + " " + file.string() + ": " + ErrnoText(errno);
    if (guard.Get() >= 0) guard.Close();
    ::unlink(temporary.c_str());
    return Fail(message, error);
  };

  if (!WriteAll(fd, contents)) return abandon("Cannot write");
  if (modified && !SetModificationTime(fd, *modified)) return abandon("Cannot date");
  if (::fsync(fd) != 0) return abandon("Cannot flush");
  if (!guard.Close()) return abandon("Cannot close");
  if (std::rename(temporary.c_str(), file.c_str()) != 0) return abandon("Cannot replace");
  if (!SyncFolder(folder)) {
    // The new content is in place and readable; only its survival of a power loss is in
    // doubt, so this is not a failure of the write.
    log::Error("Cannot flush the folder of " + file.string() + ": " + ErrnoText(errno));
  }
  return true;
}

}  // namespace

std::optional<std::string> ReadWholeFile(const fs::path& file) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (!fs::exists(status)) return std::nullopt;
  if (!fs::is_regular_file(status)) {
    log::Error("Cannot read " + file.string() + ": not a regular file");
    return std::nullopt;
  }
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    log::Error("Cannot open " + file.string() + ": " + ErrnoText(errno));
    return std::nullopt;
  }
  FileDescriptor guard(fd);
  // read() rather than a stream: an I/O error must not pass for an empty file.
  std::string text;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof(buffer));
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      log::Error("Cannot read " + file.string() + ": " + ErrnoText(errno));
      return std::nullopt;
    }
    text.append(buffer, static_cast<std::size_t>(got));
  }
  return text;
}

bool WriteFileAtomically(const fs::path& file, std::string_view contents, std::string* error) {
  return WriteAtomically(file, contents, std::nullopt, error);
}

bool WriteFileAtomically(const fs::path& file, std::string_view contents,
                         std::chrono::system_clock::time_point modified, std::string* error) {
  return WriteAtomically(file, contents, modified, error);
}

std::optional<std::chrono::system_clock::time_point> ModificationTime(const fs::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return std::nullopt;
  const auto sinceEpoch =
      std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec);
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(sinceEpoch));
}

std::optional<fs::path> KeepAside(const fs::path& file, std::string_view suffix) {
  const std::string base = file.filename().string() + std::string(suffix);
  for (int counter = 0; counter < 1000; ++counter) {
    fs::path target = file.parent_path() / base;
    if (counter > 0) target += "-" + std::to_string(counter);
    if (RenameNoReplace(file, target)) return target;
    if (errno != EEXIST) {
      log::Error("Cannot keep " + file.string() + " aside as " + target.string() + ": " +
                 ErrnoText(errno));
      return std::nullopt;
    }
  }
  log::Error("Cannot keep " + file.string() + " aside: every name is taken");
  return std::nullopt;
}

std::optional<fs::path> KeepCopyAside(const fs::path& file, std::string_view contents,
                                      std::string_view suffix) {
  const std::string base = file.filename().string() + std::string(suffix);
  for (int counter = 0; counter < 1000; ++counter) {
    fs::path target = file.parent_path() / base;
    if (counter > 0) target += "-" + std::to_string(counter);
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec))) continue;
    std::string error;
    if (WriteFileAtomically(target, contents, &error)) return target;
    log::Error("Cannot keep a copy of " + file.string() + ": " + error);
    return std::nullopt;
  }
  log::Error("Cannot keep a copy of " + file.string() + ": every name is taken");
  return std::nullopt;
}

namespace {

// Removes the temporaries "<name>.tmp-<pid>-<n>" in `folder` of writers that are gone, for
// names starting with `prefix` (empty: every file).
int RemoveTemporariesOfDeadWriters(const fs::path& folder, std::string_view prefix) {
  std::error_code ec;
  fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
  if (ec) return 0;
  int removed = 0;
  for (const fs::directory_entry& entry : it) {
    const std::string name = entry.path().filename().string();
    if (!name.starts_with(prefix)) continue;
    const auto mark = name.rfind(".tmp-");
    // With a prefix, the temporaries of that one file only (not "<file>.x.tmp-...").
    if (mark == std::string::npos || (!prefix.empty() && mark + 5 != prefix.size())) continue;
    const std::string rest = name.substr(mark + 5);
    char* end = nullptr;
    const long pid = std::strtol(rest.c_str(), &end, 10);
    // Only our own pattern: "<pid>-<n>" and nothing else.
    if (end == rest.c_str() || *end != '-' || end[1] == '\0' ||
        std::string_view(end + 1).find_first_not_of("0123456789") != std::string_view::npos)
      continue;
    // A writer that is still alive (this process, or another on the same folder) keeps its own.
    if (pid <= 0 || pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0) continue;
    if (!entry.is_regular_file(ec)) continue;
    if (fs::remove(entry.path(), ec)) ++removed;
  }
  return removed;
}

}  // namespace

int RemoveLeftoverTemporaries(const fs::path& file) {
  return RemoveTemporariesOfDeadWriters(file.parent_path(), file.filename().string() + ".tmp-");
}

int RemoveLeftoverTemporariesIn(const fs::path& folder) {
  return RemoveTemporariesOfDeadWriters(folder, "");
}

bool RemoveDurably(const fs::path& file) {
  if (::unlink(file.c_str()) != 0) return errno == ENOENT;
  if (!SyncFolder(file.parent_path()))
    log::Error("Cannot flush the folder of " + file.string() + ": " + ErrnoText(errno));
  return true;
}

PathState ProbeFile(const fs::path& file, std::string* why) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (ec && status.type() != fs::file_type::not_found) {
    if (why) *why = ec.message();
    return PathState::Unusable;
  }
  if (!fs::exists(status)) return PathState::Missing;
  if (!fs::is_regular_file(status)) {
    if (why) *why = "not a regular file";
    return PathState::Unusable;
  }
  if (::access(file.c_str(), R_OK) != 0) {
    if (why) *why = ErrnoText(errno);
    return PathState::Unusable;
  }
  return PathState::File;
}

std::string BadFileSuffix() {
  const std::time_t now = std::chrono::system_clock::to_time_t(device::UtcNow());
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char text[32];
  const std::size_t length = std::strftime(text, sizeof(text), "%Y%m%dT%H%M%SZ", &utc);
  return ".bad-" + std::string(text, length);
}

}  // namespace kx::storage
