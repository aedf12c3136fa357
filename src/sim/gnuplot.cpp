#include "sim/gnuplot.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

extern "C" char** environ;

namespace kx::sim {

namespace {

// One gnuplot for a script, in the script's folder, its messages into the log; -1 when it
// could not be started.
pid_t StartGnuplot(const std::filesystem::path& dir, const std::string& name) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string log = (dir / (name + ".log")).string();
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // The script names its data and picture relative to its folder: run it from there, given
  // by its full path (the folder's name is not parsed by any shell).
  const std::string script = (dir / (name + ".gp")).string();
  const std::string folder = dir.string();
  const char* argv[] = {"gnuplot", "-e", nullptr, script.c_str(), nullptr};
  const std::string cd = fmt::format("cd '{}'", [&] {
    std::string quoted;
    for (char c : folder) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted;
  }());
  argv[2] = cd.c_str();
  pid_t pid = -1;
  if (posix_spawnp(&pid, "gnuplot", &actions, nullptr, const_cast<char* const*>(argv), environ) !=
      0)
    pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace

std::vector<std::string> RunGnuplot(const std::filesystem::path& dir,
                                    const std::vector<std::string>& names) {
  std::vector<pid_t> children;
  for (const std::string& name : names) children.push_back(StartGnuplot(dir, name));
  std::vector<std::string> errors;
  for (std::size_t i = 0; i < names.size(); ++i) {
    int status = 0;
    const bool drawn = children[i] > 0 && waitpid(children[i], &status, 0) == children[i] &&
                       WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!drawn)
      errors.push_back(fmt::format("gnuplot could not make {}.png (see {})", names[i],
                                   (dir / (names[i] + ".log")).string()));
  }
  return errors;
}

}  // namespace kx::sim
