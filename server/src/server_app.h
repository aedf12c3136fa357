// One running backend: the configuration read (or written on a first start), the database
// opened and migrated, the API behind the HTTP transport, serving until Stop.
//
// Start returns once the port is bound (port 0 picks a free one, told by Port); serving runs on
// threads of the transport's own. Stop stops accepting, lets the requests in flight finish and
// returns when the last worker is done. The command line (main.cpp) and the tests both run it.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace kxs {

struct ApiContext;
class GameStore;
class HttpServer;

struct ServerOptions {
  std::string host = "0.0.0.0";
  int port = 7350;
  std::filesystem::path dataDir;          // default: $XDG_DATA_HOME/kestrix-server
  std::string dbUrl;                      // default: sqlite:<dataDir>/kestrix.db
  std::filesystem::path configFile;       // default: <dataDir>/server.json
  std::optional<std::string> serverKey;   // replaces the configuration's key when given
  std::filesystem::path tlsCert, tlsKey;  // both or neither
  int workers = 0;                        // 0: the configuration's, else from the cores
};

std::filesystem::path DefaultDataDir();

// Raises this process's limit of open files to the hard limit (each connection is one) and
// answers the limit now in force.
std::uint64_t RaiseFileLimit();

class ServerApp {
 public:
  ServerApp();
  ~ServerApp();
  ServerApp(const ServerApp&) = delete;
  ServerApp& operator=(const ServerApp&) = delete;

  // False with `error` filled when the configuration, the database or the port fails.
  bool Start(const ServerOptions& options, std::string* error);
  // Serves until Stop is called from another thread (or a signal handler's thread).
  void Serve();
  // Starts serving and returns at once (for tests).
  void ServeInBackground();
  void Stop();
  int Port() const { return port_; }
  GameStore& Store();
  ApiContext& Context();
  std::size_t Connections() const;

 private:
  std::unique_ptr<GameStore> store_;
  std::unique_ptr<ApiContext> context_;
  std::unique_ptr<HttpServer> server_;  // after the context it answers with: stops first
  std::mutex stopMutex_;
  std::condition_variable stopped_;
  bool stopRequested_ = false;
  int port_ = 0;
};

}  // namespace kxs
