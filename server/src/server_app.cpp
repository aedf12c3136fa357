#include "server_app.h"

#include <httplib.h>

#include <sys/socket.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>

#include "access_log.h"
#include "api.h"
#include "game_store.h"
#include "web_files.h"

namespace kxs {

std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "kestrix-server";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local/share/kestrix-server";
  return "kestrix-server-data";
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
  const int workers = config->workers > 0 ? config->workers : std::clamp(16 * cores, 64, 512);

  const std::string url = o.dbUrl.empty() ? "sqlite:" + (dataDir / "kestrix.db").string() : o.dbUrl;
  try {
    store_ = std::make_unique<GameStore>(OpenDatabase(url, config->dbPool));
    store_->Migrate();
    store_->PruneRevocations(NowMs() / 1000);
  } catch (const std::exception& e) {
    return fail(std::string("cannot open the database: ") + e.what());
  }

  if (!o.tlsCert.empty() || !o.tlsKey.empty()) {
    if (o.tlsCert.empty() || o.tlsKey.empty()) return fail("--tls-cert and --tls-key go together");
    auto tls = std::make_unique<httplib::SSLServer>(o.tlsCert.c_str(), o.tlsKey.c_str());
    if (!tls->is_valid()) return fail("cannot load the TLS certificate or key");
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
  context_ = std::make_unique<ApiContext>(std::move(*config), *store_);
  InstallRoutes(*server_, *context_);
  const std::filesystem::path webDir =
      o.webDir.empty() ? std::filesystem::path(context_->config.webDir) : o.webDir;
  if (!webDir.empty()) {
    std::string webError;
    std::optional<WebFiles> web = WebFiles::Load(webDir, &webError);
    if (!web) return fail(webError);
    web_ = std::make_unique<WebFiles>(std::move(*web));
    // The page logs in as every game client does, with the client key (no secret: each
    // desktop copy carries it in services.json too).
    web_->Add("/kestrix-web.json",
              nlohmann::json{{"serverKey", context_->config.serverKey}}.dump());
    server_->Get(R"(/(?!v2/).*)", [this](const httplib::Request& req, httplib::Response& res) {
      const WebAnswer a = web_->Answer(req.path, req.get_header_value("Accept-Encoding"),
                                       req.get_header_value("If-None-Match"));
      res.status = a.status;
      for (const auto& [name, value] : a.headers) res.set_header(name, value);
      if (!a.contentEncoding.empty()) res.set_header("Content-Encoding", a.contentEncoding);
      // Through a provider: the shared body goes out without a copy, and the library does not
      // compress again what was compressed at start.
      if (a.body)
        res.set_content_provider(
            a.body->size(), a.contentType,
            [body = a.body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
              return sink.write(body->data() + offset, length);
            });
    });
  }

  // The HTTP library listens with a backlog of 5, which drops the connections of players
  // arriving together; the listening socket is noted here and its backlog raised once bound.
  int listeningSocket = -1;
  server_->set_socket_options([&listeningSocket](int sock) {
    int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    listeningSocket = sock;
  });
  if (o.port == 0) {
    port_ = server_->bind_to_any_port(o.host.c_str());
    if (port_ <= 0) return fail("cannot listen on " + o.host);
  } else {
    if (!server_->bind_to_port(o.host.c_str(), o.port))
      return fail("cannot listen on " + o.host + ":" + std::to_string(o.port));
    port_ = o.port;
  }
  if (listeningSocket >= 0) ::listen(listeningSocket, SOMAXCONN);
  LogInfo("listening", {{"host", o.host},
                        {"port", port_},
                        {"tls", !o.tlsCert.empty()},
                        {"db", database},
                        {"workers", workers},
                        {"leaderboards", context_->config.leaderboards.size()}});
  return true;
}

void ServerApp::Serve() {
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
}

}  // namespace kxs
