// In a page the check runs at once on the page's thread (there are no worker threads); the
// answer still arrives through `done`, and the thread handed back is empty.
#include <cstdio>
#include <system_error>

#include "platform/sdk/analytics_dependencies.h"

namespace kx::sdk {

std::jthread CheckAndFixDependenciesAsync(std::filesystem::path analyticsFile,
                                          std::function<void(DependencyStatus)> done) {
  std::error_code ec;
  DependencyStatus status = DependencyStatus::Available;
  const std::filesystem::path folder = analyticsFile.parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
    status = DependencyStatus::UnavailableMissing;
  } else if (std::FILE* f = std::fopen(analyticsFile.c_str(), "a")) {
    std::fclose(f);
  } else {
    status = DependencyStatus::UnavailablePermission;
  }
  if (done) done(status);
  return {};
}

}  // namespace kx::sdk
