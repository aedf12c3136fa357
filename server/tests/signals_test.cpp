// The real binary under signals: SIGHUP reopens the log (after a rotation moved it) and keeps
// serving; SIGTERM still stops it cleanly.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "server_fixture.h"

#ifndef KESTRIX_SERVER_BIN
#error \
    "KESTRIX_SERVER_BIN must name the kestrix-server binary (server/tests/CMakeLists.txt sets it)"
#endif

namespace kxs::test {
namespace {

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Waits up to 15 s for `file` to hold `text`.
bool WaitFor(const std::filesystem::path& file, const std::string& text) {
  for (int i = 0; i < 1500; ++i) {
    if (ReadAll(file).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST_F(ServerTest, SighupReopensTheLogAndKeepsServing) {
  const auto log = dir_ / "server.log";
  std::ofstream(dir_ / "server.json") << nlohmann::json{
      {"server_key", kServerKey},
      {"token_secret", std::string(40, 's')},
      {"log_file", log.string()}}.dump();
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The database URL through the environment, as an operator keeps a password off the
    // command line.
    ::setenv("KESTRIX_DB_URL", dbUrl_.c_str(), 1);
    const std::string dir = dir_.string();
    ::execl(KESTRIX_SERVER_BIN, KESTRIX_SERVER_BIN, "--host", "127.0.0.1", "--port", "0",
            "--data-dir", dir.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ASSERT_TRUE(WaitFor(log, "\"listening\"")) << ReadAll(log);
  const std::string first = ReadAll(log);
  const auto at = first.find("\"port\":");
  ASSERT_NE(at, std::string::npos);
  port_ = std::stoi(first.substr(at + 7));

  std::filesystem::rename(log, dir_ / "server.log.1");
  ASSERT_EQ(::kill(pid, SIGHUP), 0);
  EXPECT_TRUE(WaitFor(log, "\"reloaded\"")) << "the log opened again under its name";
  EXPECT_EQ(Call("GET", "/healthcheck").status, 200);
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "still running after SIGHUP";

  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_NE(ReadAll(log).find("\"stopping\""), std::string::npos);
}

}  // namespace
}  // namespace kxs::test
