/*
 * Turns an argument vector into a child process with posix_spawn, then either collects its output
 * and exit code on the calling thread or leaves the wait to a detached one. Both ways share one
 * spawn helper, which points the child's standard streams at /dev/null or a pipe, and one wait
 * helper. Replacing the process skips the spawn and goes straight to execv. The program lookup
 * only inspects the file system and starts nothing.
 */
#include "platform/device/program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>

extern char** environ;

namespace kx::device {
namespace {

constexpr std::size_t kMaxCapturedOutput = 64 * 1024;

std::string ErrnoText(int error) { return std::generic_category().message(error); }

// The argument vector as execv wants it: pointers into `argv`, ended by a null.
std::vector<char*> CArguments(const std::vector<std::string>& argv) {
  std::vector<char*> pointers;
  pointers.reserve(argv.size() + 1);
  // The pointers borrow each string's buffer, so `argv` must stay alive and unchanged until the
  // spawn or exec call has used them.
  for (const std::string& argument : argv) pointers.push_back(const_cast<char*>(argument.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

// A child that exits with 3 gives 3; one ended by a signal has no exit status and gives -1.
int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    // A signal handled by this thread can interrupt the wait while the child still runs, hence the
    // retry.
    if (errno != EINTR) return -1;
  }
  return ExitCodeOf(status);
}

// Spawns `argv` with stdin (and stdout unless `outputFd` >= 0) on /dev/null. Answers the
// child's pid, or -1 with `error` filled.
pid_t Spawn(const std::vector<std::string>& argv, int outputFd, std::string& error) {
  if (argv.empty() || argv.front().empty()) {
    error = "no program named";
    return -1;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (outputFd >= 0)
    posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
  else
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> arguments = CArguments(argv);
  pid_t pid = -1;
  // Only the posix_spawnp form searches PATH. Both return the error number instead of setting
  // errno, so the text is built from `failed`.
  const int failed =
      argv.front().find('/') == std::string::npos
          ? ::posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ)
          : ::posix_spawn(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) {
    error = argv.front() + ": " + ErrnoText(failed);
    return -1;
  }
  return pid;
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& argv, bool captureOutput) {
  ProgramRun run;
  int pipeFds[2] = {-1, -1};
  // Close-on-exec keeps the pipe's own descriptors out of started programs; the copy that dup2
  // puts on the child's stdout stays open.
  if (captureOutput && ::pipe2(pipeFds, O_CLOEXEC) != 0) {
    run.error = "pipe: " + ErrnoText(errno);
    return run;
  }
  const pid_t pid = Spawn(argv, captureOutput ? pipeFds[1] : -1, run.error);
  // The parent must drop its write end before reading, or the read loop would never see end of
  // file.
  if (captureOutput) ::close(pipeFds[1]);
  if (pid < 0) {
    if (captureOutput) ::close(pipeFds[0]);
    return run;
  }
  run.started = true;
  if (captureOutput) {
    char buffer[4096];
    for (;;) {
      const ssize_t got = ::read(pipeFds[0], buffer, sizeof(buffer));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      // Past the limit the loop still reads but drops the bytes, so the child never blocks on a
      // full pipe. With 65000 bytes held and 4096 read, room is 536; after that it is 0.
      const std::size_t room = kMaxCapturedOutput - std::min(kMaxCapturedOutput, run.output.size());
      run.output.append(buffer, std::min(room, static_cast<std::size_t>(got)));
    }
    ::close(pipeFds[0]);
  }
  // Waiting comes after the pipe is drained: a child stuck writing to a full pipe would never
  // exit.
  run.exitCode = WaitFor(pid);
  return run;
}

bool StartProgram(const std::vector<std::string>& argv, std::string* error) {
  std::string problem;
  const pid_t pid = Spawn(argv, -1, problem);
  if (pid < 0) {
    if (error) *error = problem;
    return false;
  }
  // Reaped when it ends, so no zombie is left behind; the game never waits for it.
  std::thread([pid] { WaitFor(pid); }).detach();
  return true;
}

std::string ReplaceProcessWith(const std::vector<std::string>& argv) {
  if (argv.empty()) return "no program named";
  std::vector<char*> arguments = CArguments(argv);
  ::execv(arguments[0], arguments.data());
  // Reached only when execv failed, as success does not return.
  return argv.front() + ": " + ErrnoText(errno);
}

std::optional<std::filesystem::path> FindProgram(const std::string& name) {
  if (name.empty()) return std::nullopt;
  const auto executable = [](const std::filesystem::path& path) {
    // Directories usually carry the execute bit too, so access alone would accept them.
    return ::access(path.c_str(), X_OK) == 0 && !std::filesystem::is_directory(path);
  };
  if (name.find('/') != std::string::npos) {
    if (executable(name)) return std::filesystem::path(name);
    return std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "/usr/bin:/bin";
  while (!folders.empty()) {
    // "/usr/bin::/bin" yields "/usr/bin", then an empty entry that is skipped, then "/bin", whose
    // missing colon empties `folders` and ends the loop.
    const std::size_t colon = folders.find(':');
    const std::string_view folder = folders.substr(0, colon);
    folders = colon == std::string_view::npos ? std::string_view{} : folders.substr(colon + 1);
    if (folder.empty()) continue;
    std::filesystem::path candidate = std::filesystem::path(folder) / name;
    if (executable(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> OwnExecutable() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec || self.empty()) return std::nullopt;
  return self;
}

}  // namespace kx::device
