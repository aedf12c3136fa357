/*
 * Makes uniquely named temporary folders and removes them on destruction, and can point the data
 * folder at one for a scope.
 */
#include "support/scratch_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "platform/storage/folders.h"

namespace kx::test {

ScratchFolder::ScratchFolder(std::string_view tag) {
  std::string pattern =
      (std::filesystem::temp_directory_path() / ("kestrix-" + std::string(tag) + "-XXXXXX"))
          .string();
  // mkdtemp() fills in the X's inside pattern itself, so afterwards pattern is the real path.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot make a scratch folder " + pattern + ": " +
                             std::strerror(errno));
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // Taking an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::set<std::string> ScratchFolder::Names() const {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_))
    names.insert(entry.path().filename().string());
  return names;
}

// previous_ is declared before scratch_, and the old folder is read before SetDataFolder()
// replaces it.
ScopedDataFolder::ScopedDataFolder(std::string_view tag)
    : previous_(storage::DataFolder()), scratch_(tag) {
  storage::SetDataFolder(scratch_.Path());
}

ScopedDataFolder::~ScopedDataFolder() {
  std::error_code ec;
  if (std::filesystem::is_directory(previous_, ec)) storage::SetDataFolder(previous_);
}

}  // namespace kx::test
