// kestrix-server: the game's backend. See server/README.md.
#include <pthread.h>
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <thread>

#include "access_log.h"
#include "server_app.h"

int main(int argc, char** argv) {
  CLI::App cli{"kestrix-server: the game backend (accounts, cloud saves, leaderboards)"};
  kxs::ServerOptions options;
  std::string dataDir, configFile, tlsCert, tlsKey, serverKey;
  cli.add_option("--port", options.port, "TCP port to listen on (0 picks a free one)")
      ->capture_default_str()
      ->check(CLI::Range(0, 65535));
  cli.add_option("--host", options.host, "address to listen on")->capture_default_str();
  cli.add_option("--data-dir", dataDir,
                 "folder of the configuration and the SQLite file (default " +
                     kxs::DefaultDataDir().string() + ")");
  cli.add_option(
      "--db", options.dbUrl,
      "database: sqlite:PATH (default: kestrix.db in the data folder) or postgresql://...");
  cli.add_option("--config", configFile,
                 "configuration file (default: server.json in the data folder; "
                 "written with a fresh key and secret when missing)");
  cli.add_option("--server-key", serverKey,
                 "server key clients log in with, instead of the configuration's");
  cli.add_option("--tls-cert", tlsCert, "PEM certificate: serve HTTPS (with --tls-key)");
  cli.add_option("--tls-key", tlsKey, "PEM private key of --tls-cert");
  cli.add_option(
      "--web", options.webDir,
      "serve the game's browser build from this folder at / (make web builds build-web)");
  cli.add_option("--workers", options.workers,
                 "worker threads (default: the configuration's, else from the cores)")
      ->check(CLI::Range(0, 1024));
  CLI11_PARSE(cli, argc, argv);
  options.dataDir = dataDir;
  options.configFile = configFile;
  options.tlsCert = tlsCert;
  options.tlsKey = tlsKey;
  if (!serverKey.empty()) options.serverKey = serverKey;

  // Every thread started from here on leaves SIGINT and SIGTERM to the watcher below.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  kxs::ServerApp app;
  std::string error;
  if (!app.Start(options, &error)) {
    kxs::LogError("cannot start", {{"reason", error}});
    return 1;
  }
  std::thread watcher([&] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    kxs::LogInfo("stopping", {{"signal", signal == SIGINT ? "SIGINT" : "SIGTERM"}});
    app.Stop();
  });
  app.Serve();
  // Serve returns when stopped by the watcher; requests in flight have been answered.
  watcher.join();
  kxs::LogInfo("stopped");
  return 0;
}
