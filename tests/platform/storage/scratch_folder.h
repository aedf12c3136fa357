// Scratch folders for tests that touch files: each test gets a fresh folder under the system's
// temporary folder, removed when it ends, and never the player's real data folder.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <set>
#include <string>
#include <system_error>

#include "platform/storage/folders.h"

namespace kx::test {

class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrix-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a scratch folder";
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

  // The names of the entries directly inside the folder.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
      names.insert(entry.path().filename().string());
    return names;
  }

 private:
  std::filesystem::path path_;
};

// Points the run's data folder at a scratch folder while it lives. The folder in use before is
// put back only if it exists, so a test never creates the real data folder.
class ScopedDataFolder {
 public:
  ScopedDataFolder() : previous_(storage::DataFolder()) { storage::SetDataFolder(scratch_.Path()); }
  ~ScopedDataFolder() {
    std::error_code ec;
    if (std::filesystem::is_directory(previous_, ec)) storage::SetDataFolder(previous_);
  }
  const ScratchFolder& Folder() const { return scratch_; }

 private:
  std::filesystem::path previous_;
  ScratchFolder scratch_;
};

}  // namespace kx::test
