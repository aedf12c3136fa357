// A real kestrix-server for game tests: started as a child process on a free loopback port
// with its data (configuration and SQLite file) in a temporary folder, stopped with SIGTERM
// (or killed) at the end. Tests of the game and of its backend client talk to it over HTTP.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace kx::test {

class BackendServer {
 public:
  static constexpr const char* kServerKey = "game-test-server-key";

  // Starts at once; Running() says whether it came up (Problem() why not).
  explicit BackendServer(std::filesystem::path dataDir = {});
  ~BackendServer();
  BackendServer(const BackendServer&) = delete;
  BackendServer& operator=(const BackendServer&) = delete;

  bool Start();
  void Stop();  // SIGTERM, then wait
  void Kill();  // SIGKILL, then wait: the server gets no chance to finish anything
  bool Running() const { return pid_ > 0; }
  const std::string& Problem() const { return problem_; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int Port() const { return port_; }
  const std::filesystem::path& DataDir() const { return dir_; }

 private:
  std::filesystem::path dir_;
  bool ownsDir_ = false;
  pid_t pid_ = -1;
  int port_ = 0;
  int starts_ = 0;
  std::string problem_;
};

}  // namespace kx::test
