/*
 * Tells the game which install, machine and version it is. The identifier is the one answer with
 * state: it comes from the cache, else from the data folder's file, else from fresh entropy that
 * is then written back. The machine and system answers ask uname on each call, and the version
 * answers derive from the compiled-in KESTRIX_VERSION.
 */
#include "platform/sdk/device_info.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>

#include "platform/context/game_context.h"
#include "platform/log/log.h"
#include "platform/storage/files.h"
#include "platform/storage/folders.h"

#ifndef KESTRIX_VERSION
#error "KESTRIX_VERSION must give the game's version (CMake sets it)"
#endif

namespace kx::device {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kIdentifierLength = 32;

// Accepts either letter case, though NewIdentifier writes lower case only.
bool IsIdentifier(const std::string& text) {
  return text.size() == kIdentifierLength &&
         std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// For text that is all spaces the reverse search ends at rend(), whose base() is begin(), so the
// first erase empties it.
std::string Trimmed(std::string text) {
  const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
  text.erase(std::find_if_not(text.rbegin(), text.rend(), isSpace).base(), text.end());
  text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), isSpace));
  return text;
}

// From the operating system's entropy, never from the game's seeded source: two installs
// started with the same --seed must not share an identity.
std::string NewIdentifier() {
  std::random_device entropy;
  std::string id;
  static constexpr char kHex[] = "0123456789abcdef";
  // Each draw supplies eight hex digits, lowest four bits first, so four draws fill the 32.
  while (id.size() < kIdentifierLength) {
    std::uint32_t bits = entropy();
    for (int nibble = 0; nibble < 8 && id.size() < kIdentifierLength; ++nibble, bits >>= 4)
      id.push_back(kHex[bits & 0xf]);
  }
  return id;
}

std::string ReadOrMakeIdentifier(const fs::path& file) {
  if (std::optional<std::string> stored = storage::ReadWholeFile(file)) {
    std::string id = Trimmed(std::move(*stored));
    if (IsIdentifier(id)) return id;
    // Moved away before the write below, which would otherwise replace the old content.
    const auto aside = storage::KeepAside(file, storage::BadFileSuffix());
    log::Error(
        "Device identifier file " + file.string() + " is not valid; " +
        (aside ? "kept aside as " + aside->string() : std::string("could not keep it aside")) +
        "; making a new identifier");
  }
  std::string id = NewIdentifier();
  // The identifier still holds for this run when it cannot be kept.
  std::string error;
  if (!storage::WriteFileAtomically(file, id + "\n", &error))
    log::Error("Cannot keep the device identifier: " + error);
  return id;
}

// A failed call yields zeroed fields, which read as empty strings and end up as "unknown".
utsname Uname() {
  utsname names{};
  if (::uname(&names) != 0) names = utsname{};
  return names;
}

std::string OrUnknown(const char* text) { return *text ? std::string(text) : "unknown"; }

}  // namespace

std::string DeviceUniqueIdentifier() {
  // Kept per data folder, so a run that moves its data folder asks the new folder; the game's
  // (game_context.h), so two games in one process keep their own.
  struct Cache {
    fs::path folder;
    std::string id;
  };
  Cache& cache = context::Current().Get<Cache>();
  const fs::path& folder = storage::DataFolder();
  // An identifier is never empty once made, so an empty one marks a cache not yet filled.
  if (cache.id.empty() || cache.folder != folder) {
    cache.id = ReadOrMakeIdentifier(folder / "device_id");
    cache.folder = folder;
  }
  return cache.id;
}

std::string DeviceModel() { return OrUnknown(Uname().machine); }

std::string OperatingSystem() {
  const utsname names = Uname();
  if (!*names.sysname) return "unknown";
  return std::string(names.sysname) + " " + names.release;
}

std::string AppVersion() { return KESTRIX_VERSION; }

// Packs three parts as two decimal digits each: "1.2.3" goes 1, 102, 10203. The second and third
// parts must stay below 100 to keep codes distinct, and a fourth is ignored.
std::string AppBuildNumber() {
  long long code = 0;
  int parts = 0;
  const std::string version = KESTRIX_VERSION;
  std::size_t start = 0;
  while (parts < 3) {
    const std::size_t dot = version.find('.', start);
    const std::string part = version.substr(start, dot == std::string::npos ? dot : dot - start);
    // atoll stops at the first non-digit, so a part "3-beta" counts as 3.
    code = code * 100 + std::atoll(part.c_str());
    ++parts;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  // Missing parts count as zero: "1.2" leaves the loop at 102 and becomes 10200, still in order
  // with "1.2.3".
  for (; parts < 3; ++parts) code *= 100;
  return std::to_string(code);
}

}  // namespace kx::device
