// Files the player owns: whole-file reads, atomic writes, keeping a broken file aside.
//
// An atomic write goes to a temporary file beside the target, is flushed to disk, then
// renamed over the target, so a crash or power loss leaves either the old or the new
// content, never a torn file.
//
// Failures: WriteFileAtomically hands its reason (naming the file) to the caller, who logs it
// in its own words; it logs only a write that succeeded but whose folder could not be synced.
// ReadWholeFile and KeepAside, which answer only "nothing", log their reason as an error line. A
// missing file is not a failure of ReadWholeFile and is not logged.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kx::storage {

// The whole file as bytes; nothing when it does not exist or cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);

// Writes `contents` atomically (temporary file, fsync, rename; the folder is created when
// missing). On failure returns false, fills `error` when given (a short text naming the file
// and the cause), and leaves the old file as it was with no temporary file behind.
// Only a regular file is ever replaced: a symlink, a FIFO, a device node or a folder in the
// file's place is a failure ("... is not a regular file"), never renamed over.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents,
                         std::string* error = nullptr);
// The same, and the new file's modification time is `modified` (set on the temporary file
// before the rename, so the time and the content land together or not at all). Callers keep a
// moment of their own clock in the file this way without changing its content.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents,
                         std::chrono::system_clock::time_point modified,
                         std::string* error = nullptr);
// A file's modification time on the system clock; nothing when it has none to read.
std::optional<std::chrono::system_clock::time_point> ModificationTime(
    const std::filesystem::path& file);

// Renames a file that could not be used to "<file name><suffix>" beside it (for example
// "PlayerData.txt.bad-20261222T203457Z") and answers the new path; nothing on failure.
// A name already taken gets "-1", "-2", ... appended, so nothing is overwritten, even by a
// racing writer. Logs an error line on failure only: the caller says why it kept the file.
std::optional<std::filesystem::path> KeepAside(const std::filesystem::path& file,
                                               std::string_view suffix);

// ".bad-" followed by the current UTC time as YYYYMMDDTHHMMSSZ.
std::string BadFileSuffix();

// Writes `contents` atomically to a new file "<file name><suffix>" beside `file` (with "-1",
// "-2", ... when taken) and answers its path; nothing (and an error line) on failure. For
// keeping a copy of a file that is about to be rewritten: the file itself stays in place.
std::optional<std::filesystem::path> KeepCopyAside(const std::filesystem::path& file,
                                                   std::string_view contents,
                                                   std::string_view suffix);

// Removes the temporary files an atomic write of `file` left behind when its process died
// mid-write ("<file name>.tmp-<pid>-<n>" of a process that is gone); answers how many.
int RemoveLeftoverTemporaries(const std::filesystem::path& file);
// The same for every file of `folder` (a start-up sweep after a kill); answers how many.
int RemoveLeftoverTemporariesIn(const std::filesystem::path& folder);

// Removes `file` and makes the removal durable (the folder is synced); false when it could not
// be removed (a missing file is no failure).
bool RemoveDurably(const std::filesystem::path& file);

// What a look at a path finds: nothing there, a regular file, or something that cannot be
// looked at or read as a file (a permission, an I/O error, a folder in its place).
enum class PathState { Missing, File, Unusable };
// `why` gets the reason for Unusable.
PathState ProbeFile(const std::filesystem::path& file, std::string* why = nullptr);

}  // namespace kx::storage
