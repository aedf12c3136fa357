#include "app/memory_use.h"

#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>

namespace kx::app {
namespace {

// The kibibytes of a "Name:   123 kB" line.
double KibibytesOf(const std::string& line) {
  std::istringstream fields(line.substr(line.find(':') + 1));
  double value = 0.0;
  fields >> value;
  return value;
}

double StatusKibibytes(std::initializer_list<const char*> names) {
  std::ifstream status("/proc/self/status");
  double kibibytes = 0.0;
  std::string line;
  while (std::getline(status, line))
    for (const char* name : names)
      if (line.rfind(name, 0) == 0) kibibytes += KibibytesOf(line);
  return kibibytes;
}

// Whether a mapping's header line ("start-end perms offset dev inode path") names a file.
bool MapsAFile(const std::string& header) {
  std::istringstream fields(header);
  std::string range, perms, offset, device, inode, path;
  fields >> range >> perms >> offset >> device >> inode;
  std::getline(fields >> std::ws, path);
  return inode != "0" && !path.empty() && path.front() == '/';
}

}  // namespace

double AnonymousResidentMebibytes() { return StatusKibibytes({"RssAnon:", "RssShmem:"}) / 1024.0; }

double OwnedResidentMebibytes() {
  std::ifstream smaps("/proc/self/smaps");
  if (!smaps) return 0.0;
  double kibibytes = 0.0;
  bool inFile = false;
  std::string line;
  while (std::getline(smaps, line)) {
    if (line.empty()) continue;
    // Field lines start with a capitalised name ("Anonymous:"), mapping headers with the
    // mapping's address in lower-case hex.
    const char first = line.front();
    if ((first >= '0' && first <= '9') || (first >= 'a' && first <= 'f')) {
      inFile = MapsAFile(line);
    } else if (!inFile && line.rfind("Anonymous:", 0) == 0) {
      kibibytes += KibibytesOf(line);
    }
  }
  return (kibibytes + StatusKibibytes({"RssShmem:"})) / 1024.0;
}

}  // namespace kx::app
