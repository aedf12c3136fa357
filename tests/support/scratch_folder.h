// Scratch folders for tests and benchmarks that touch files: each gets a fresh, empty folder
// under the system's temporary folder, removed with everything in it when it goes, and never
// the player's real data folder.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace kx::test {

class ScratchFolder {
 public:
  // `tag` names the folder ("kestrix-<tag>-XXXXXX"), so a folder left by a crash says whose
  // it was. Throws std::runtime_error when no folder can be made.
  explicit ScratchFolder(std::string_view tag = "test");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

  // The names of the entries directly inside the folder.
  std::set<std::string> Names() const;

 private:
  std::filesystem::path path_;
};

// Points the run's data folder at a scratch folder while it lives. The folder in use before is
// put back only if it exists, so a test never creates the real data folder.
class ScopedDataFolder {
 public:
  explicit ScopedDataFolder(std::string_view tag = "data");
  ~ScopedDataFolder();
  ScopedDataFolder(const ScopedDataFolder&) = delete;
  ScopedDataFolder& operator=(const ScopedDataFolder&) = delete;

  const ScratchFolder& Folder() const { return scratch_; }

 private:
  std::filesystem::path previous_;
  ScratchFolder scratch_;
};

}  // namespace kx::test
