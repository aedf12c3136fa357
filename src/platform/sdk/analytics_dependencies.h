// The analytics SDK's start-up check: can it record at all? For our file sink that means its
// folder exists (made when missing, the "fix") and its file can be opened for appending.
//
// The check runs on a worker thread, as a phone SDK's task does, and calls `done` there with
// the status; `done` may touch only the SDK (which locks) and the log. The returned thread is
// the caller's to join (a std::jthread joins when it goes).
#pragma once

#include <filesystem>
#include <functional>
#include <thread>

namespace kx::sdk {

enum class DependencyStatus {
  Available = 0,              // everything the SDK needs is there
  UnavailableMissing = 1,     // the folder is missing and cannot be made
  UnavailablePermission = 2,  // the file cannot be opened for appending
};

std::jthread CheckAndFixDependenciesAsync(std::filesystem::path analyticsFile,
                                          std::function<void(DependencyStatus)> done);

}  // namespace kx::sdk
