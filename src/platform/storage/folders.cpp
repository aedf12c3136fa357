#include "platform/storage/folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/context/game_context.h"
#include "platform/log/log.h"
#include "platform/storage/files.h"

#ifndef KESTRIX_SOURCE_DIR
#error "KESTRIX_SOURCE_DIR must name the source tree (CMake sets it)"
#endif

namespace kx::storage {
namespace {

namespace fs = std::filesystem;

struct Folders {
  std::optional<fs::path> data;  // computed from the environment on first use
  fs::path assets = fs::path(KESTRIX_SOURCE_DIR) / "assets";
};

// The game's (game_context.h).
Folders& State() { return context::Current().Get<Folders>(); }

std::optional<fs::path> EnvironmentPath(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  fs::path path(value);
  // The XDG rules ignore relative paths: they would follow the working directory around.
  if (!path.is_absolute()) return std::nullopt;
  return path;
}

std::optional<fs::path> HomeFolder() {
  if (auto home = EnvironmentPath("HOME")) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && *found->pw_dir)
    return fs::path(found->pw_dir);
  return std::nullopt;
}

// A resource name stays inside the assets folder: relative, no "..", not empty.
bool IsSafeResourceName(const fs::path& name) {
  if (name.empty() || name.has_root_name() || name.has_root_directory()) return false;
  for (const fs::path& part : name)
    if (part == "..") return false;
  return true;
}

}  // namespace

fs::path DefaultDataFolder() {
  if (auto xdg = EnvironmentPath("XDG_DATA_HOME")) return *xdg / "kestrix";
  if (auto home = HomeFolder()) return *home / ".local" / "share" / "kestrix";
  // No home at all (a bare service account): a per-user folder under the temporary folder
  // still keeps the game running.
  std::error_code ec;
  return fs::temp_directory_path(ec) / ("kestrix-" + std::to_string(::getuid()));
}

void SetDataFolder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) log::Error("Cannot create the data folder " + folder.string() + ": " + ec.message());
  State().data = folder;
}

const fs::path& DataFolder() {
  Folders& state = State();
  if (!state.data) state.data = DefaultDataFolder();
  return *state.data;
}

void SetAssetsFolder(const fs::path& folder) { State().assets = folder; }

const fs::path& AssetsFolder() { return State().assets; }

std::optional<std::string> ReadTextResource(std::string_view name) {
  fs::path relative(name);
  if (!IsSafeResourceName(relative)) {
    log::Error("Rejected text resource name \"" + std::string(name) + "\": it must stay inside " +
               AssetsFolder().string());
    return std::nullopt;
  }
  if (!relative.has_extension()) relative += ".json";
  return ReadWholeFile(AssetsFolder() / relative);
}

}  // namespace kx::storage
