#include "server_app.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>

#include "access_log.h"
#include "api.h"
#include "game_store.h"
#include "http_server.h"

namespace kxs {

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "kestrix-server";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local/share/kestrix-server";
  return "kestrix-server-data";
}

std::uint64_t RaiseFileLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  if (limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    ::getrlimit(RLIMIT_NOFILE, &limit);
  }
  return limit.rlim_cur;
}

ServerApp::ServerApp() = default;

ServerApp::~ServerApp() { Stop(); }

GameStore& ServerApp::Store() { return *store_; }

bool ServerApp::Start(const ServerOptions& o, std::string* error) {
  const auto fail = [&](std::string text) {
    if (error) *error = std::move(text);
    return false;
  };
  const std::filesystem::path dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  if (ec) return fail("cannot make the data folder " + dataDir.string() + ": " + ec.message());
  const std::filesystem::path configFile =
      o.configFile.empty() ? dataDir / "server.json" : o.configFile;
  std::string configError;
  auto config = LoadOrCreateConfig(configFile, &configError);
  if (!config) return fail(configError);
  if (o.serverKey) {
    if (o.serverKey->size() < 8) return fail("--server-key must have at least 8 characters");
    config->serverKey = *o.serverKey;
  }
  if (o.workers > 0) config->workers = o.workers;
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // The workers wait on the database (a score post waits for its group's commit), so there
  // are more of them than cores; the connections need only a few I/O threads.
  const int workers = config->workers > 0 ? config->workers : std::clamp(16 * cores, 64, 512);
  const int ioThreads =
      config->limits.ioThreads > 0 ? config->limits.ioThreads : std::clamp(cores / 4, 1, 4);
  if (o.tlsCert.empty() != o.tlsKey.empty()) return fail("--tls-cert and --tls-key go together");

  const std::string url = o.dbUrl.empty() ? "sqlite:" + (dataDir / "kestrix.db").string() : o.dbUrl;
  try {
    store_ = std::make_unique<GameStore>(OpenDatabase(url, config->dbPool));
    store_->Migrate();
    store_->PruneRevocations(NowMs() / 1000);
  } catch (const std::exception& e) {
    return fail(std::string("cannot open the database: ") + e.what());
  }

  const std::uint64_t files = RaiseFileLimit();
  const std::string database = store_->db().Describe();
  context_ = std::make_unique<ApiContext>(std::move(*config), *store_);
  HttpServerOptions http;
  http.host = o.host;
  http.port = o.port;
  http.ioThreads = ioThreads;
  http.workers = workers;
  http.limits = context_->config.limits;
  http.tlsCertFile = o.tlsCert.string();
  http.tlsKeyFile = o.tlsKey.string();
  ApiContext* context = context_.get();
  // What the transport refuses on its own (a framing, a head or body over its limit) is
  // counted like any answer, under no route.
  const auto refused = [context](int status, const std::string& message) {
    if (context->onRequest) context->onRequest({"", "", status, 0});
    return ErrorAnswer(status, message);
  };
  server_ = std::make_unique<HttpServer>(
      [context](const HttpRequest& request) { return Answer(*context, request); }, refused);
  if (!server_->Listen(http, error)) return false;
  port_ = server_->Port();
  LogInfo("listening", {{"host", o.host},
                        {"port", port_},
                        {"tls", !o.tlsCert.empty()},
                        {"db", database},
                        {"workers", workers},
                        {"io_threads", ioThreads},
                        {"max_connections", http.limits.maxConnections},
                        {"open_files", files},
                        {"leaderboards", context_->config.leaderboards.size()}});
  return true;
}

void ServerApp::Serve() {
  ServeInBackground();
  std::unique_lock<std::mutex> lock(stopMutex_);
  stopped_.wait(lock, [this] { return stopRequested_; });
  lock.unlock();
  server_->Stop();
}

void ServerApp::ServeInBackground() {
  if (server_) server_->Start();
}

void ServerApp::Stop() {
  {
    std::lock_guard<std::mutex> lock(stopMutex_);
    stopRequested_ = true;
  }
  stopped_.notify_all();
  if (server_) server_->Stop();
}

std::size_t ServerApp::Connections() const { return server_ ? server_->Connections() : 0; }

ApiContext& ServerApp::Context() { return *context_; }

}  // namespace kxs
