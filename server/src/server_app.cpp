#include "server_app.h"

#include <httplib.h>

#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>

#include "access_log.h"
#include "api.h"
#include "build_version.h"
#include "game_store.h"
#include "metrics.h"
#include "tls_certificate.h"

namespace kxs {
namespace {

// Whether this worker thread's request has been counted in flight and not yet answered (a
// connection that broke before its answer was written is never logged: the next request on
// the thread closes its count).
thread_local bool tRequestOpen = false;

void ServeMetricsPage(httplib::Server& server, ServerMetrics& metrics) {
  server.Get("/metrics", [&metrics](const httplib::Request&, httplib::Response& res) {
    res.set_content(metrics.Page(), "text/plain; version=0.0.4; charset=utf-8");
  });
}

// Binds `server` to host:port (0 picks one) with a backlog fit for players arriving together:
// the HTTP library listens with a backlog of 5, so the listening socket is noted and its
// backlog raised once bound. The port bound, or 0 on failure.
int Bind(httplib::Server& server, const std::string& host, int port) {
  int listeningSocket = -1;
  server.set_socket_options([&listeningSocket](int sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listeningSocket = sock;
  });
  int bound = 0;
  if (port == 0) {
    bound = server.bind_to_any_port(host.c_str());
  } else if (server.bind_to_port(host.c_str(), port)) {
    bound = port;
  }
  if (bound > 0 && listeningSocket >= 0) ::listen(listeningSocket, SOMAXCONN);
  return std::max(bound, 0);
}

}  // namespace

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "kestrix-server";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local/share/kestrix-server";
  return "kestrix-server-data";
}

ConfigSources SourcesOf(const ServerOptions& o) {
  ConfigSources sources;
  const std::filesystem::path dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
  sources.file = o.configFile.empty() ? dataDir / "server.json" : o.configFile;
  if (o.environment)
    sources.environment = o.environment;
  else if (o.readEnvironment)
    sources.environment = ProcessEnvironment;
  sources.flags = o.flags;
  if (o.host) sources.flags["host"] = *o.host;
  if (o.port) sources.flags["port"] = std::to_string(*o.port);
  if (!o.dbUrl.empty()) sources.flags["db_url"] = o.dbUrl;
  if (o.serverKey) sources.flags["server_key"] = *o.serverKey;
  if (!o.tlsCert.empty()) sources.flags["tls_cert"] = o.tlsCert.string();
  if (!o.tlsKey.empty()) sources.flags["tls_key"] = o.tlsKey.string();
  if (o.workers > 0) sources.flags["workers"] = std::to_string(o.workers);
  return sources;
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
  sources_ = SourcesOf(o);
  std::string configError;
  auto config = LoadServerConfig(sources_, &configError);
  if (!config) return fail(configError);
  if (!SetLogFile(config->logFile, &configError)) return fail(configError);
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const int workers = config->workers > 0 ? config->workers : std::clamp(16 * cores, 64, 512);

  const std::string url =
      config->dbUrl.empty() ? "sqlite:" + (dataDir / "kestrix.db").string() : config->dbUrl;
  metrics_ = std::make_unique<ServerMetrics>(BuildVersion());
  try {
    store_ = std::make_unique<GameStore>(OpenDatabase(url, config->dbPool));
    store_->Migrate();
    store_->PruneRevocations(NowMs() / 1000);
  } catch (const std::exception& e) {
    return fail(std::string("cannot open the database: ") + e.what());
  }
  store_->SetScoreBatchObserver(
      [m = metrics_.get()](std::size_t posts, double seconds) { m->ScoreBatch(posts, seconds); });
  metrics_->SetPoolSource([db = &store_->db()] { return db->Pool(); });

  if (!config->tlsCert.empty()) {
    tls_ = std::make_unique<TlsCertificate>();
    if (!tls_->Load(config->tlsCert, config->tlsKey, &configError)) return fail(configError);
    auto tls =
        std::make_unique<httplib::SSLServer>(config->tlsCert.c_str(), config->tlsKey.c_str());
    if (!tls->is_valid()) return fail("cannot load the TLS certificate or key");
    tls_->Serve(tls->ssl_context());
    server_ = std::move(tls);
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  server_->new_task_queue = [workers] {
    return new httplib::ThreadPool(static_cast<size_t>(workers));
  };
  // Small answers go out at once instead of waiting on the peer's delayed acknowledgement.
  server_->set_tcp_nodelay(true);
  server_->set_keep_alive_max_count(100);
  server_->set_keep_alive_timeout(5);
  server_->set_read_timeout(10, 0);
  server_->set_write_timeout(10, 0);
  const std::string database = store_->db().Describe();
  const ServerConfig settings = *config;
  context_ = std::make_unique<ApiContext>(std::move(*config), *store_);
  context_->onRequestStart = [m = metrics_.get()] {
    if (tRequestOpen) m->RequestFinished("", "", 0, 0);  // see tRequestOpen
    tRequestOpen = true;
    m->RequestStarted();
  };
  context_->onRequestEnd = [m = metrics_.get()](std::string_view method, std::string_view path,
                                                int status, double seconds) {
    if (!tRequestOpen) return;
    tRequestOpen = false;
    m->RequestFinished(method, path, status, seconds);
  };
  InstallRoutes(*server_, *context_);
  // Readiness for the load balancer and the orchestrator: the liveness answer (/healthcheck)
  // says the process serves; this one says the database answers too.
  server_->Get("/readyz", [store = store_.get()](const httplib::Request&, httplib::Response& res) {
    const bool ready = store->Ready();
    res.status = ready ? 200 : 503;
    res.set_content(ready ? "{}" : R"({"error":"database unreachable"})", "application/json");
  });
  if (settings.metricsListen.empty()) {
    ServeMetricsPage(*server_, *metrics_);
  } else {
    const auto [metricsHost, metricsPort] = *SplitHostPort(settings.metricsListen);
    metricsServer_ = std::make_unique<httplib::Server>();
    metricsServer_->new_task_queue = [] { return new httplib::ThreadPool(2); };
    ServeMetricsPage(*metricsServer_, *metrics_);
    metricsPort_ = Bind(*metricsServer_, metricsHost, metricsPort);
    if (metricsPort_ == 0) return fail("cannot listen on " + settings.metricsListen);
  }

  port_ = Bind(*server_, settings.host, settings.port);
  if (port_ == 0)
    return fail("cannot listen on " + settings.host + ":" + std::to_string(settings.port));
  nlohmann::json fields = {{"version", BuildVersion()},
                           {"host", settings.host},
                           {"port", port_},
                           {"tls", !settings.tlsCert.empty()},
                           {"db", database},
                           {"workers", workers},
                           {"leaderboards", context_->config.leaderboards.size()}};
  if (metricsPort_ > 0) fields["metrics_port"] = metricsPort_;
  LogInfo("listening", std::move(fields));
  return true;
}

bool ServerApp::Reload(std::string* error) {
  if (!context_) return false;
  bool ok = true;
  const auto note = [&](const std::string& text) {
    if (ok && error) *error = text;
    ok = false;
  };
  std::string why;
  if (!ReopenLog(&why)) note(why);
  const auto config = LoadServerConfig(sources_, &why);
  if (!config) {
    note(why);
    return false;
  }
  if (config->logFile != context_->config.logFile && !SetLogFile(config->logFile, &why)) note(why);
  context_->players.SetRates(config->limits.playerRatePerSec, config->limits.playerBurst);
  context_->addresses.SetRates(config->limits.addressRatePerSec, config->limits.addressBurst);
  if (tls_ && !tls_->Load(config->tlsCert, config->tlsKey, &why)) note(why);
  return ok;
}

void ServerApp::Serve() {
  if (metricsServer_)
    metricsThread_ = std::thread([server = metricsServer_.get()] { server->listen_after_bind(); });
  if (server_) server_->listen_after_bind();
}

void ServerApp::ServeInBackground() {
  thread_ = std::thread([this] { Serve(); });
  // Serving has begun once the server says it runs; requests wait in the backlog until then.
  while (server_ && !server_->is_running()) std::this_thread::yield();
}

void ServerApp::Stop() {
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
  if (metricsServer_) metricsServer_->stop();
  if (metricsThread_.joinable()) metricsThread_.join();
}

}  // namespace kxs
