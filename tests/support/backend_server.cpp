/*
 * Runs the server binary as a child process and follows its state through pid_, which is positive
 * only while a child is held. Start() forks, sends the child's output to a log file and polls that
 * log until the server reports its port. Stop() and Kill() differ only in the signal, and both
 * wait for the child, so a later Start() may reuse the same port and data folder.
 */
#include "support/backend_server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#ifndef KESTRIX_SERVER_BIN
#error "KESTRIX_SERVER_BIN must name the kestrix-server binary (tests/CMakeLists.txt sets it)"
#endif

namespace kx::test {

BackendServer::BackendServer(std::filesystem::path dataDir) : dir_(std::move(dataDir)) {
  if (dir_.empty()) {
    // mkdtemp() writes the chosen name over the X's, so this must be a writable array. Only a
    // folder made here is owned and later removed.
    char pattern[] = "/tmp/kestrix-backend-XXXXXX";
    if (::mkdtemp(pattern)) {
      dir_ = pattern;
      ownsDir_ = true;
    }
  }
  Start();
}

BackendServer::~BackendServer() {
  // The server must be gone before its folder is deleted, or it could still be writing there.
  Stop();
  if (ownsDir_) {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
}

bool BackendServer::Start() {
  if (Running()) return true;
  // Each start gets its own log, server-1.log then server-2.log, so a restart cannot read the port
  // line of an earlier run.
  const std::filesystem::path log = dir_ / ("server-" + std::to_string(++starts_) + ".log");
  // The port of the first start is kept, so clients find the server again after a restart.
  const std::string port = std::to_string(port_);
  pid_ = ::fork();
  if (pid_ == 0) {
    const int fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd >= 0) {
      ::dup2(fd, STDOUT_FILENO);
      ::dup2(fd, STDERR_FILENO);
    }
    const std::string dir = dir_.string();
    ::execl(KESTRIX_SERVER_BIN, KESTRIX_SERVER_BIN, "--host", "127.0.0.1", "--port", port.c_str(),
            "--data-dir", dir.c_str(), "--server-key", kServerKey, "--workers", "16",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pid_ < 0) {
    problem_ = "cannot fork";
    return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    if (const auto at = s.find("\"port\":");
        at != std::string::npos && s.find("\"listening\"") != std::string::npos) {
      // The key "port": is 7 characters long, so the number starts at at + 7, and stoi() stops at
      // the first character after its digits.
      port_ = std::stoi(s.substr(at + 7));
      return true;
    }
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // waitpid() has already reaped the child, so its pid must not be signalled or waited for
      // again.
      pid_ = -1;
      problem_ = "kestrix-server stopped at start: " + s;
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Kill();
  problem_ = "kestrix-server did not start within 15 s";
  return false;
}

void BackendServer::Stop() {
  if (!Running()) return;
  ::kill(pid_, SIGTERM);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

void BackendServer::Kill() {
  if (!Running()) return;
  ::kill(pid_, SIGKILL);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
}

}  // namespace kx::test
