// A real server for each test, in this process, on a free loopback port, over the back end the
// run names (KESTRIX_SERVER_TEST_BACKEND: sqlite or postgresql; each test gets an empty
// database), with a known server key and limits written to its configuration.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "server_app.h"

namespace kxs::test {

inline constexpr const char* kServerKey = "test-server-key";

struct Reply {
  int status = 0;
  nlohmann::json body;
};

struct Session {
  std::string token, refresh, userId;
  bool created = false;
};

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes the configuration (the defaults of the tests merged with `overrides`) and starts.
  void StartServer(const nlohmann::json& overrides = nlohmann::json::object());
  void StopServer();
  // Stops and starts again on the same data folder and database.
  void RestartServer();

  // For a test that starts a server of its own: a free loopback port, the test's database and
  // `dataDir` (the test's folder unless named).
  ServerOptions OwnServerOptions(const std::filesystem::path& dataDir = {}) const;
  // The least configuration a server starts with: the test's server key and a token secret.
  static nlohmann::json MinimalConfig();
  // Writes `config` as server.json in the test's folder, where a server started on it reads it.
  void WriteServerJson(const nlohmann::json& config) const;

  Reply Call(const std::string& method, const std::string& path, const std::string& body = "",
             const std::string& token = "", bool basicKey = false,
             const std::string& key = kServerKey);
  Reply CallJson(const std::string& method, const std::string& path, const nlohmann::json& body,
                 const std::string& token) {
    return Call(method, path, body.dump(), token);
  }
  // A device login (created when new); fails the test when refused.
  Session Login(const std::string& deviceId, const std::string& username = "");
  Reply WriteScore(const Session& s, std::int64_t score, std::int64_t subscore = 0);

  std::filesystem::path dir_;
  std::string dbUrl_;
  nlohmann::json config_;
  std::unique_ptr<ServerApp> app_;
  int port_ = 0;
};

}  // namespace kxs::test
