/*
 * Plays a list of players to the end, several at a time, and counts which of them left a result
 * file. Both ways of running go through PlayAndWrite, which turns an exception into text, so one
 * player's failure does not stop the rest. On threads, workers take the next index from a shared
 * atomic counter while the calling thread polls their progress; with processes, the calling thread
 * forks children, reads their progress from pipes and reaps them. Progress callbacks run on the
 * calling thread in both. Failure lines follow the order of `specs` on threads and the order of
 * reaping with processes.
 */
#include "sim/study.h"

#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <fmt/format.h>

#include "platform/log/log.h"

namespace kx::sim {

namespace {

// What the parent keeps for a running child: its index into `specs`, the read end of its pipe and
// the last game seconds it reported.
struct Child {
  std::size_t spec = 0;
  int pipe = -1;
  double played = 0.0;
};

// One player's whole life: play, write the file atomically, leave the data folder. Answers
// what went wrong, or nothing. `tell` hears the game seconds played now and then.
std::optional<std::string> PlayAndWrite(const PlayerSpec& spec,
                                        const std::filesystem::path& playersDir,
                                        const std::function<void(double)>& tell) {
  std::optional<std::string> failure;
  try {
    const PlayerResult result = RunPlayer(spec, tell);
    const std::filesystem::path file = playersDir / PlayerFileName(spec);
    const std::filesystem::path temporary = file.string() + ".part";
    {
      std::ofstream out(temporary);
      out << ToJson(result).dump();
      // The flush pushes the buffered text out here, so a full disk counts as a failure and the
      // rename is skipped. The end of this block closes the file before it gets its final name.
      if (!out.flush()) failure = "cannot write " + temporary.string();
    }
    if (!failure) std::filesystem::rename(temporary, file);
  } catch (const std::exception& e) {
    failure = e.what();
  } catch (...) {
    // An exception that left a pool thread would end the whole process, so unknown types have to
    // stop here too.
    failure = "the game threw something that is not an exception";
  }
  // With an error code the removal reports trouble instead of throwing, so it cannot replace the
  // player's own outcome.
  std::error_code ignored;
  std::filesystem::remove_all(spec.dataDir, ignored);  // the player's save and log: done with
  return failure;
}

// The child's whole life: play, write the file, report through the pipe.
[[noreturn]] void PlayInChild(const PlayerSpec& spec, const std::filesystem::path& playersDir,
                              int pipe) {
  log::SetEcho(false);
  auto tell = [pipe](double seconds) {
    // One reading is a raw double, small enough for a pipe to take in one piece, so the parent
    // reads whole values. A failed write costs a progress reading and nothing else.
    [[maybe_unused]] const ssize_t written = write(pipe, &seconds, sizeof seconds);
  };
  const std::optional<std::string> failure = PlayAndWrite(spec, playersDir, tell);
  if (failure)
    std::fprintf(stderr, "player %llu: %s\n", static_cast<unsigned long long>(spec.seed),
                 failure->c_str());
  close(pipe);
  // _exit does not flush stdio buffers, so they are flushed by hand first.
  std::fflush(nullptr);
  _exit(failure ? 4 : 0);  // no parent's exit handlers in the child
}

// CPU seconds the whole process has used so far (user and system, every thread).
double ProcessCpuSeconds();

// For example 2 s and 500000 us give 2.5.
double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

// CPU seconds a running process has used so far (user and system), from /proc; 0 where it
// cannot be read.
double RunningCpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::size_t close = text.rfind(')');  // the name may hold spaces
  if (close == std::string::npos) return 0.0;
  // Two characters past the last ')' skip it and the space after it, so the first word read is
  // field 3.
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double ticks = 0.0;
  // Fields 3 on; utime and stime are the 14th and 15th of the line.
  for (int index = 3; index <= 15 && fields >> field; ++index)
    if (index >= 14) ticks += std::strtod(field.c_str(), nullptr);
  // The kernel counts these in clock ticks: 250 user and 50 system ticks at 100 per second give
  // 3.0 seconds.
  const long perSecond = sysconf(_SC_CLK_TCK);
  return perSecond > 0 ? ticks / static_cast<double>(perSecond) : 0.0;
}

double ProcessCpuSeconds() {
  // RUSAGE_SELF includes threads that have already ended but not child processes, so the process
  // study adds up its children's times instead.
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0.0;
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

StudyResult RunStudyOnThreads(const std::vector<PlayerSpec>& specs,
                              const std::filesystem::path& outDir, int jobs,
                              const std::function<void(const StudyProgress&)>& onProgress) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  // The process may have used CPU before the study; the reports subtract this starting value.
  const double cpuAtStart = ProcessCpuSeconds();
  const std::filesystem::path playersDir = outDir / "players";
  std::filesystem::create_directories(playersDir);

  StudyProgress progress;
  progress.players = static_cast<int>(specs.size());
  // No more threads than players, and at least one: 8 jobs for 3 players give 3, and 0 jobs give
  // 1.
  progress.jobs = std::max(1, std::min(jobs, static_cast<int>(specs.size())));
  for (const PlayerSpec& spec : specs) progress.gameSecondsTotal += spec.seconds;

  // Written by the player's thread, read by this one for the progress bar.
  std::vector<std::atomic<double>> played(specs.size());
  std::vector<std::optional<std::string>> failures(specs.size());  // each by its player's thread
  std::atomic<std::size_t> next{0};
  std::atomic<int> done{0};
  // The players' lines go to their own log files, as a child process's did; the terminal
  // keeps the progress bar.
  const bool echo = log::SetEcho(false);
  std::vector<std::thread> pool;
  pool.reserve(static_cast<std::size_t>(progress.jobs));
  for (int i = 0; i < progress.jobs; ++i)
    pool.emplace_back([&] {
      // fetch_add hands out each index once, so no two threads play the same player; a thread ends
      // when its index reaches the end of the list.
      for (std::size_t index; (index = next.fetch_add(1)) < specs.size();) {
        std::atomic<double>& mine = played[index];
        failures[index] =
            PlayAndWrite(specs[index], playersDir, [&mine](double seconds) { mine = seconds; });
        // A player that failed early is credited with its full time too, so the bar still reaches
        // the total.
        mine = specs[index].seconds;
        // Counted last, after the failure slot and the played time are written.
        ++done;
      }
    });

  // Runs on the calling thread alone, so `progress` needs no lock; what the workers share with it
  // is atomic.
  auto report = [&] {
    progress.playersDone = done.load();
    progress.gameSeconds = 0.0;
    for (const std::atomic<double>& seconds : played) progress.gameSeconds += seconds.load();
    progress.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    progress.cpuSeconds = ProcessCpuSeconds() - cpuAtStart;
    if (onProgress) onProgress(progress);
  };
  while (done.load() < static_cast<int>(specs.size())) {
    report();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // The joins make the workers' plain writes to `failures` visible here. The report after them
  // shows every player done and sets the times that the result copies.
  for (std::thread& thread : pool) thread.join();
  report();
  log::SetEcho(echo);

  StudyResult result;
  for (std::size_t i = 0; i < specs.size(); ++i) {
    const PlayerSpec& spec = specs[i];
    // Success takes both no reported failure and a file on disk; a player with neither failure nor
    // file is listed as "wrote no file".
    if (!failures[i] && std::filesystem::exists(playersDir / PlayerFileName(spec)))
      ++result.playersWritten;
    else
      result.failures.push_back(fmt::format("player {} ({}, {}) failed: {}", spec.seed,
                                            spec.policy.name, spec.config,
                                            failures[i].value_or("wrote no file")));
  }
  result.wallSeconds = progress.wallSeconds;
  result.cpuSeconds = progress.cpuSeconds;
  return result;
}

StudyResult RunStudyInProcesses(const std::vector<PlayerSpec>& specs,
                                const std::filesystem::path& outDir, int jobs,
                                const std::function<void(const StudyProgress&)>& onProgress) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const std::filesystem::path playersDir = outDir / "players";
  std::filesystem::create_directories(playersDir);

  StudyResult result;
  StudyProgress progress;
  progress.players = static_cast<int>(specs.size());
  progress.jobs = std::max(1, jobs);
  double finishedCpu = 0.0;
  for (const PlayerSpec& spec : specs) progress.gameSecondsTotal += spec.seconds;
  double finishedSeconds = 0.0;

  std::map<pid_t, Child> running;
  std::size_t next = 0;
  // Set a second back so that the first pass already reports.
  auto lastReport = Clock::now() - std::chrono::seconds(1);
  while (next < specs.size() || !running.empty()) {
    while (next < specs.size() && static_cast<int>(running.size()) < jobs) {
      int fds[2];
      if (pipe(fds) != 0) throw std::runtime_error("cannot make a pipe for a player");
      // Buffered output would be copied into the child by fork and printed a second time when the
      // child flushes.
      std::fflush(nullptr);
      const pid_t pid = fork();
      if (pid < 0) throw std::runtime_error("cannot start a player process");
      if (pid == 0) {
        close(fds[0]);
        // The child inherits the parent's read ends for the players already running and has no use
        // for them.
        for (const auto& [other, child] : running) close(child.pipe);
        PlayInChild(specs[next], playersDir, fds[1]);
      }
      // The parent gives up its copy of the write end, so the pipe reads as closed once the child
      // is gone, and children forked later do not inherit it.
      close(fds[1]);
      running[pid] = Child{next, fds[0], 0.0};
      ++next;
    }

    std::vector<pollfd> polls;
    for (const auto& [pid, child] : running) polls.push_back({child.pipe, POLLIN, 0});
    // Sleeps for up to 100 ms but wakes early when a child reports or closes its pipe. Readings
    // left over make the next poll return at once.
    poll(polls.data(), polls.size(), 100);
    for (auto& [pid, child] : running) {
      double seconds = 0.0;
      for (const pollfd& p : polls)
        if (p.fd == child.pipe && (p.revents & POLLIN))
          while (read(child.pipe, &seconds, sizeof seconds) ==
                 static_cast<ssize_t>(sizeof seconds)) {
            child.played = seconds;
            break;  // one reading per poll keeps a closing pipe from blocking
          }
    }
    int status = 0;
    pid_t done;
    rusage usage{};
    // Reaps every child that has ended without waiting for the others: 0 means the rest still run,
    // -1 that there are none, and both end the loop. wait4 also gives the CPU time of the child it
    // reaps.
    while ((done = wait4(-1, &status, WNOHANG, &usage)) > 0) {
      auto found = running.find(done);
      if (found == running.end()) continue;
      const PlayerSpec& spec = specs[found->second.spec];
      close(found->second.pipe);
      // The full time counts even for a failed player, as on threads, and replaces its last
      // reading once it leaves `running`.
      finishedSeconds += spec.seconds;
      finishedCpu += Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
      ++progress.playersDone;
      // A normal exit with code 0 and the file on disk are all needed. PlayInChild exits with 4 on
      // a failure it caught, while a crash shows as a signal.
      const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                      std::filesystem::exists(playersDir / PlayerFileName(spec));
      if (ok)
        ++result.playersWritten;
      else
        result.failures.push_back(fmt::format(
            "player {} ({}, {}) {}", spec.seed, spec.policy.name, spec.config,
            WIFSIGNALED(status) ? fmt::format("died of signal {}", WTERMSIG(status))
                                : fmt::format("ended with code {}", WEXITSTATUS(status))));
      running.erase(found);
    }
    progress.gameSeconds = finishedSeconds;
    for (const auto& [pid, child] : running) progress.gameSeconds += child.played;
    progress.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (onProgress &&
        (Clock::now() - lastReport > std::chrono::milliseconds(100) || running.empty())) {
      // Reaped children have exact times; those still running are read from /proc, which costs a
      // file per child and so is done on reporting passes alone.
      progress.cpuSeconds = finishedCpu;
      for (const auto& [pid, child] : running) progress.cpuSeconds += RunningCpuSeconds(pid);
      onProgress(progress);
      lastReport = Clock::now();
    }
  }
  result.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
  // The loop ends with no child running, so the reaped times are the whole sum.
  result.cpuSeconds = finishedCpu;
  return result;
}

}  // namespace

StudyResult RunStudy(const std::vector<PlayerSpec>& specs, const std::filesystem::path& outDir,
                     int jobs, const std::function<void(const StudyProgress&)>& onProgress,
                     StudyIsolation isolation) {
  return isolation == StudyIsolation::Processes
             ? RunStudyInProcesses(specs, outDir, jobs, onProgress)
             : RunStudyOnThreads(specs, outDir, jobs, onProgress);
}

}  // namespace kx::sim
