// One running backend: the configuration read (or written on a first start), the database
// opened and migrated (a database newer than this binary is refused), the API behind the HTTP
// transport, serving until Stop; /metrics on the API's port or on a listener of its own
// (metrics_listen), /readyz answering whether the database answers.
//
// Start returns once the ports are bound (port 0 picks a free one, told by Port); serving runs
// on threads of the transport's own. Stop stops accepting, lets the requests in flight finish
// and returns when the last worker is done. Reload (SIGHUP) reads the configuration again and
// applies what can change while serving: the rate limits, the log file (opened again under its
// name) and the TLS certificate (new connections get the new one). The command line (main.cpp)
// and the tests both run it. Start, Stop and Reload are called from one thread at a time.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "server_config.h"

namespace kxs {

struct ApiContext;
class GameStore;
class HttpServer;
class ServerMetrics;
class TlsCertificate;
class WebFiles;

// Where the configuration comes from, and the overrides of the command line. An unset field
// leaves the configuration's value.
struct ServerOptions {
  std::optional<std::string> host;
  std::optional<int> port;
  std::filesystem::path dataDir;         // default: $XDG_DATA_HOME/kestrix-server
  std::string dbUrl;                     // "" : the configuration's
  std::filesystem::path configFile;      // default: <dataDir>/server.json
  std::optional<std::string> serverKey;  // replaces the configuration's key when given
  std::filesystem::path tlsCert, tlsKey;
  int workers = 0;                           // 0: the configuration's
  std::map<std::string, std::string> flags;  // more settings by key ("db_pool" -> "8")
  // Reads KESTRIX_* variables of the process environment (the command line does; tests give
  // their own through `environment` instead, or none).
  bool readEnvironment = false;
  std::function<std::optional<std::string>(const std::string&)> environment;
};

std::filesystem::path DefaultDataDir();

// The configuration sources `options` stand for (the file found from the data folder).
ConfigSources SourcesOf(const ServerOptions& options);

// Raises this process's limit of open files to the hard limit (each connection is one) and
// answers the limit now in force.
std::uint64_t RaiseFileLimit();

class ServerApp {
 public:
  ServerApp();
  ~ServerApp();
  ServerApp(const ServerApp&) = delete;
  ServerApp& operator=(const ServerApp&) = delete;

  // False with `error` filled when the configuration, the database or a port fails.
  bool Start(const ServerOptions& options, std::string* error);
  // Serves until Stop is called from another thread (or a signal handler's thread).
  void Serve();
  // Starts serving and returns at once (for tests).
  void ServeInBackground();
  void Stop();
  // False with `error` when the configuration no longer reads or a new certificate fails to
  // load; what did load is applied and the server goes on serving either way.
  bool Reload(std::string* error);
  int Port() const { return port_; }
  int MetricsPort() const { return metricsPort_; }  // 0 without metrics_listen
  GameStore& Store();
  ApiContext& Context();
  std::size_t Connections() const;

 private:
  ConfigSources sources_;
  std::unique_ptr<TlsCertificate> tls_;
  std::unique_ptr<ServerMetrics> metrics_;
  std::unique_ptr<GameStore> store_;
  std::unique_ptr<ApiContext> context_;
  std::unique_ptr<WebFiles> web_;
  std::unique_ptr<HttpServer> server_;  // after the context it answers with: stops first
  std::unique_ptr<HttpServer> metricsServer_;
  std::mutex stopMutex_;
  std::condition_variable stopped_;
  bool stopRequested_ = false;
  int port_ = 0;
  int metricsPort_ = 0;
};

}  // namespace kxs
