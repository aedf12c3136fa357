#include "platform/sdk/analytics_dependencies.h"

#include <cstdio>
#include <system_error>

namespace kx::sdk {
namespace {

DependencyStatus Check(const std::filesystem::path& file) {
  std::error_code ec;
  const std::filesystem::path folder = file.parent_path();
  if (!folder.empty()) {
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) return DependencyStatus::UnavailableMissing;
  }
  // Appending nothing leaves the file as it was (or makes it empty, as the sink would).
  std::FILE* f = std::fopen(file.c_str(), "a");
  if (!f) return DependencyStatus::UnavailablePermission;
  std::fclose(f);
  return DependencyStatus::Available;
}

}  // namespace

std::jthread CheckAndFixDependenciesAsync(std::filesystem::path analyticsFile,
                                          std::function<void(DependencyStatus)> done) {
  return std::jthread([file = std::move(analyticsFile), done = std::move(done)] {
    const DependencyStatus status = Check(file);
    if (done) done(status);
  });
}

}  // namespace kx::sdk
