// A page cannot start programs: every call answers so, and the callers fall back as they do
// on a desktop without the program.
#include "platform/device/program.h"

namespace kx::device {
namespace {
constexpr const char* kNoPrograms = "a web page cannot start programs";
}  // namespace

ProgramRun RunProgram(const std::vector<std::string>&, bool) {
  ProgramRun run;
  run.error = kNoPrograms;
  return run;
}

bool StartProgram(const std::vector<std::string>&, std::string* error) {
  if (error) *error = kNoPrograms;
  return false;
}

std::string ReplaceProcessWith(const std::vector<std::string>&) { return kNoPrograms; }

std::optional<std::filesystem::path> FindProgram(const std::string&) { return std::nullopt; }

std::optional<std::filesystem::path> OwnExecutable() { return std::nullopt; }

}  // namespace kx::device
