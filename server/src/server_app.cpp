/*
 * Builds one backend from its options and runs it until it is told to stop. Start works in
 * dependency order: configuration, log, metrics, database, certificate, API context, then the
 * listeners, with the API's own last, and the first failure ends it. The callbacks it wires hold
 * raw pointers to objects that the members own, so those objects must outlive both HTTP servers.
 * Serving needs a Start that succeeded. Serve sleeps on stopRequested_ until Stop sets it, and
 * Reload reads again from the sources Start kept.
 */
#include "server_app.h"

#include <sys/resource.h>

#include <algorithm>
#include <optional>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "access_log.h"
#include "api.h"
#include "build_version.h"
#include "game_store.h"
#include "http_server.h"
#include "metrics.h"
#include "tls_certificate.h"
#include "web_files.h"

namespace kxs {

std::filesystem::path DefaultDataDir() {
  // A variable that is set but empty counts as unset. Without either one the folder is relative to
  // the working directory.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "kestrix-server";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local/share/kestrix-server";
  return "kestrix-server-data";
}

std::uint64_t RaiseFileLimit() {
  rlimit limit{};
  // 0 stands for a limit that could not be read.
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  // The result of raising is not tested; the second read tells what holds. Soft 1024 and hard 4096
  // give 4096 if the system agrees, else 1024.
  if (limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    ::getrlimit(RLIMIT_NOFILE, &limit);
  }
  return limit.rlim_cur;
}

ConfigSources SourcesOf(const ServerOptions& o) {
  ConfigSources sources;
  const std::filesystem::path dataDir = o.dataDir.empty() ? DefaultDataDir() : o.dataDir;
  sources.file = o.configFile.empty() ? dataDir / "server.json" : o.configFile;
  // A lookup given by the caller wins over the process environment. With neither, the function
  // stays empty and LoadServerConfig skips that layer.
  if (o.environment)
    sources.environment = o.environment;
  else if (o.readEnvironment)
    sources.environment = ProcessEnvironment;
  sources.flags = o.flags;
  // The named options are written after the general flags, so they replace an entry of the same
  // key.
  if (o.host) sources.flags["host"] = *o.host;
  // Port is optional because 0 is a real choice (a free port), while for workers 0 can stand for
  // unset.
  if (o.port) sources.flags["port"] = std::to_string(*o.port);
  if (!o.dbUrl.empty()) sources.flags["db_url"] = o.dbUrl;
  if (o.serverKey) sources.flags["server_key"] = *o.serverKey;
  if (!o.tlsCert.empty()) sources.flags["tls_cert"] = o.tlsCert.string();
  if (!o.tlsKey.empty()) sources.flags["tls_key"] = o.tlsKey.string();
  if (o.workers > 0) sources.flags["workers"] = std::to_string(o.workers);
  return sources;
}

ServerApp::ServerApp() = default;

// Stopping here ends the serving threads while the context, store and metrics they use still
// exist.
ServerApp::~ServerApp() { Stop(); }

// Valid once Start has opened the database; before that the pointer is null.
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
  // hardware_concurrency may answer 0, hence the floor of 1. With 8 cores the defaults below are
  // 128 workers and 2 I/O threads; with 2 cores the clamps give 64 and 1.
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // The workers wait on the database (a score post waits for its group's commit), so there
  // are more of them than cores; the connections need only a few I/O threads.
  const int workers = config->workers > 0 ? config->workers : std::clamp(16 * cores, 64, 512);
  const int ioThreads =
      config->limits.ioThreads > 0 ? config->limits.ioThreads : std::clamp(cores / 4, 1, 4);

  const std::string url =
      config->dbUrl.empty() ? "sqlite:" + (dataDir / "kestrix.db").string() : config->dbUrl;
  // Made before the store, whose observer below keeps a pointer to it. The member order also
  // destroys the store first.
  metrics_ = std::make_unique<ServerMetrics>(BuildVersion());
  // A failure to open, migrate or prune arrives as an exception and leaves as error text, so Start
  // keeps its bool contract.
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
  }

  const std::uint64_t files = RaiseFileLimit();
  const std::string database = store_->db().Describe();
  // The configuration moves into the context here. Code below must read `settings`, which refers
  // to the context's own, and not `config`.
  context_ = std::make_unique<ApiContext>(std::move(*config), *store_);
  const ServerConfig& settings = context_->config;
  HttpServerOptions http;
  http.host = settings.host;
  http.port = settings.port;
  http.ioThreads = ioThreads;
  http.workers = workers;
  http.limits = settings.limits;
  http.tlsCertFile = settings.tlsCert;
  http.tlsKeyFile = settings.tlsKey;
  ApiContext* context = context_.get();
  ServerMetrics* metrics = metrics_.get();
  context_->onRequestStart = [metrics] { metrics->RequestStarted(); };
  context_->onRequest = [metrics](const RequestRecord& r) {
    // The transport's own refusals never started: they count as answers only.
    if (!r.method.empty())
      metrics->RequestFinished(r.method, r.route, r.status, r.ms / 1000);
    else
      metrics->RequestRefused(r.status);
  };
  // What the transport refuses on its own (a framing, a head or body over its limit) is
  // counted like any answer, under no route.
  const auto refused = [context](int status, const std::string& message) {
    // The empty method is what makes onRequest count this as a refusal.
    if (context->onRequest) context->onRequest({"", "", status, 0});
    return ErrorAnswer(status, message);
  };
  if (settings.metricsListen.empty()) {
    context_->metricsPage = [metrics] { return metrics->Page(); };
  } else {
    // The optional can be read unchecked: Parse has already refused a non-empty metrics_listen
    // that does not split.
    const auto [metricsHost, metricsPort] = *SplitHostPort(settings.metricsListen);
    metricsServer_ = std::make_unique<HttpServer>(
        [metrics](const HttpRequest& request) {
          if (request.method != "GET" || request.path != "/metrics")
            return ErrorAnswer(404, "Not found.");
          HttpResponse res;
          res.body = metrics->Page();
          res.contentType = "text/plain; version=0.0.4; charset=utf-8";
          return res;
        },
        ErrorAnswer);
    // This listener has its own few threads, so reading the metrics does not wait for a free API
    // worker.
    HttpServerOptions apart;
    apart.host = metricsHost;
    apart.port = metricsPort;
    apart.ioThreads = 1;
    apart.workers = 2;
    apart.limits = settings.limits;
    // Listen fills `error` itself, so `fail` is not used.
    if (!metricsServer_->Listen(apart, error)) return false;
    metricsPort_ = metricsServer_->Port();
  }
  // The game's browser build at / beside the API (kestrix-server --web DIR, or web_dir).
  const std::filesystem::path webDir = settings.webDir;
  if (!webDir.empty()) {
    std::string webError;
    std::optional<WebFiles> web = WebFiles::Load(webDir, &webError);
    if (!web) return fail(webError);
    web_ = std::make_unique<WebFiles>(std::move(*web));
    // The page logs in as every game client does, with the client key (no secret: each
    // desktop copy carries it in services.json too).
    web_->Add("/kestrix-web.json",
              nlohmann::json{{"serverKey", context_->config.serverKey}}.dump());
  }
  // Null without a web folder; the handler below tests for that.
  const WebFiles* web = web_.get();
  server_ = std::make_unique<HttpServer>(
      [context, web](const HttpRequest& request) {
        // A GET outside the API's paths tries the web files first. Their 404 falls through to the
        // API, except for "/", where it is the final answer. So GET /readyz reaches Answer when
        // the build has no such file.
        if (web && request.method == "GET" && request.path.rfind("/v2/", 0) != 0 &&
            request.path != "/healthcheck" && request.path != "/metrics")
          if (WebAnswer a = web->Answer(request.path, request.Header("Accept-Encoding"),
                                        request.Header("If-None-Match"));
              a.status != 404 || request.path == "/") {
            HttpResponse page{a.status, a.body ? *a.body : std::string(), a.contentType,
                              std::move(a.headers)};
            if (!a.contentEncoding.empty())
              page.headers.emplace_back("Content-Encoding", a.contentEncoding);
            return page;
          }
        return Answer(*context, request);
      },
      refused);
  if (!server_->Listen(http, error)) return false;
  // The TLS context is asked for after Listen and before serving starts.
  if (tls_) tls_->Serve(server_->TlsContext());
  // With port 0 configured, this is the port the system picked.
  port_ = server_->Port();
  nlohmann::json fields = {{"version", BuildVersion()},
                           {"host", settings.host},
                           {"port", port_},
                           {"tls", !settings.tlsCert.empty()},
                           {"db", database},
                           {"workers", workers},
                           {"io_threads", ioThreads},
                           {"max_connections", http.limits.maxConnections},
                           {"open_files", files},
                           {"leaderboards", settings.leaderboards.size()}};
  if (metricsPort_ > 0) fields["metrics_port"] = metricsPort_;
  LogInfo("listening", std::move(fields));
  return true;
}

void ServerApp::Serve() {
  ServeInBackground();
  std::unique_lock<std::mutex> lock(stopMutex_);
  // The predicate also covers a Stop that came before the wait: Serve then goes straight on.
  stopped_.wait(lock, [this] { return stopRequested_; });
  // Released first, so that a Stop on another thread is not held up while the server drains. Both
  // threads then call server_->Stop, which must bear the repeat.
  lock.unlock();
  server_->Stop();
}

void ServerApp::ServeInBackground() {
  if (metricsServer_) metricsServer_->Start();
  if (server_) server_->Start();
}

bool ServerApp::Reload(std::string* error) {
  if (!context_) return false;
  bool ok = true;
  // Keeps the first error; later steps still run and can only leave `ok` false.
  const auto note = [&](const std::string& text) {
    if (ok && error) *error = text;
    ok = false;
  };
  std::string why;
  // Done before the configuration is read, so a rotated log is reopened even when the file no
  // longer parses.
  if (!ReopenLog(&why)) note(why);
  // The saved sources include flags and environment, so these still override an edited file.
  const auto config = LoadServerConfig(sources_, &why);
  if (!config) {
    note(why);
    return false;
  }
  if (config->logFile != context_->config.logFile && !SetLogFile(config->logFile, &why)) note(why);
  // New rates go into the live limiters; the rest of the context's configuration stays as Start
  // read it.
  context_->players.SetRates(config->limits.playerRatePerSec, config->limits.playerBurst);
  context_->addresses.SetRates(config->limits.addressRatePerSec, config->limits.addressBurst);
  // Renews the certificate of a server that started with TLS. One configured later needs a
  // restart.
  if (tls_ && !tls_->Load(config->tlsCert, config->tlsKey, &why)) note(why);
  return ok;
}

void ServerApp::Stop() {
  {
    // Setting the flag under the mutex keeps Serve from missing the wake-up between its test and
    // its sleep.
    std::lock_guard<std::mutex> lock(stopMutex_);
    stopRequested_ = true;
  }
  stopped_.notify_all();
  // Either server may be null after a Start that failed early.
  if (server_) server_->Stop();
  if (metricsServer_) metricsServer_->Stop();
}

std::size_t ServerApp::Connections() const { return server_ ? server_->Connections() : 0; }

ApiContext& ServerApp::Context() { return *context_; }

}  // namespace kxs
