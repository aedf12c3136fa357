// kestrix-server: the game's backend. See server/README.md.
//
//   kestrix-server [settings...]              serve
//   kestrix-server migrate status|up          the database's schema, by hand
//   kestrix-server admin ACTION ...           the operator's tools (admin.h)
#include <pthread.h>
#include <systemd/sd-daemon.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include "access_log.h"
#include "admin.h"
#include "build_version.h"
#include "game_store.h"
#include "migrations.h"
#include "server_app.h"

namespace {

// The configuration and the database an admin or migrate command works on; prints why not.
struct Tools {
  kxs::ServerConfig config;
  std::unique_ptr<kxs::GameStore> store;
};

// Takes the configuration, the log file and the database in that order; a failure at any of them
// prints its reason on stderr and returns nothing, which `Migrate` and `Admin` turn into exit code
// 1.
std::optional<Tools> OpenForTools(const kxs::ServerOptions& options) {
  std::string error;
  auto config = kxs::LoadServerConfig(kxs::SourcesOf(options), &error);
  if (!config) {
    std::cerr << "kestrix-server: " << error << "\n";
    return std::nullopt;
  }
  // The tools print their results on stdout; their log lines go to the log file or stderr.
  if (!kxs::SetLogFile(config->logFile.empty() ? "/dev/stderr" : config->logFile, &error)) {
    std::cerr << "kestrix-server: " << error << "\n";
    return std::nullopt;
  }
  // Without a database URL the tools use the SQLite file in the data folder: a data folder of
  // /srv/kx gives sqlite:/srv/kx/kestrix.db.
  const std::filesystem::path dataDir =
      options.dataDir.empty() ? kxs::DefaultDataDir() : options.dataDir;
  const std::string url =
      config->dbUrl.empty() ? "sqlite:" + (dataDir / "kestrix.db").string() : config->dbUrl;
  try {
    Tools tools{*config, std::make_unique<kxs::GameStore>(kxs::OpenDatabase(url, 2))};
    return tools;
  } catch (const std::exception& e) {
    std::cerr << "kestrix-server: cannot open the database: " << e.what() << "\n";
    return std::nullopt;
  }
}

// Prints the schema's state as one line of JSON on stdout; `status` just reads it, `up` applies
// the migrations and prints the state that results.
int Migrate(const kxs::ServerOptions& options, const std::string& action) {
  auto tools = OpenForTools(options);
  if (!tools) return 1;
  try {
    kxs::SchemaState state = kxs::ReadSchemaState(tools->store->db());
    if (action == "up") state = kxs::ApplyMigrations(tools->store->db());
    nlohmann::json missing = state.missing;
    std::cout << nlohmann::json{{"database", state.applied},
                                {"binary", state.known},
                                {"missing", missing},
                                {"newer_than_binary", state.Newer()}}
                     .dump()
              << "\n";
    kxs::LogInfo("migrate", {{"action", action}, {"schema", state.applied}});
    // Missing migrations do not fail `status`: it exits with 0, and a script has to look at
    // `missing`. A database newer than the binary gives 1.
    return state.Newer() ? 1 : 0;
  } catch (const std::exception& e) {
    std::cerr << "kestrix-server migrate " << action << ": " << e.what() << "\n";
    return 1;
  }
}

int Admin(const kxs::ServerOptions& options, const kxs::AdminCommand& command) {
  auto tools = OpenForTools(options);
  if (!tools) return 1;
  try {
    const kxs::SchemaState state = kxs::ReadSchemaState(tools->store->db());
    // A newer database and one with migrations missing are both refused here, before RunAdmin gets
    // the store.
    if (state.Newer() || !state.missing.empty()) {
      std::cerr << "kestrix-server admin: the database has schema version " << state.applied
                << " and this binary " << state.known
                << (state.Newer() ? ": use the newer binary\n" : ": run `migrate up` first\n");
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << "kestrix-server admin: " << e.what() << "\n";
    return 1;
  }
  return kxs::RunAdmin(*tools->store, tools->config, command, std::cout, std::cerr);
}

// The 0 leaves NOTIFY_SOCKET in the environment, so later calls still reach systemd; when the
// server was not started by systemd, the call does nothing.
void Notify(const char* state) { sd_notify(0, state); }

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"kestrix-server: the game backend (accounts, cloud saves, leaderboards)"};
  cli.set_version_flag("--version", kxs::BuildVersion());
  // Subcommands inherit this when they are created, so it has to precede add_subcommand; it lets
  // the server's options follow a subcommand, as in `migrate status --db URL`.
  cli.fallthrough();
  kxs::ServerOptions options;
  options.readEnvironment = true;
  std::string dataDir = kxs::ProcessEnvironment("KESTRIX_DATA_DIR").value_or("");
  std::string configFile = kxs::ProcessEnvironment("KESTRIX_CONFIG").value_or("");
  cli.add_option("--data-dir", dataDir,
                 "folder of the configuration and the SQLite file (KESTRIX_DATA_DIR; default " +
                     kxs::DefaultDataDir().string() + ")");
  cli.add_option("--config", configFile,
                 "configuration file (KESTRIX_CONFIG; default: server.json in the data folder; "
                 "written with a fresh key and secret when missing)");
  // Every setting of the configuration that may come from the command line, by its key.
  for (const kxs::SettingInfo& setting : kxs::Settings()) {
    if (setting.flag.empty()) continue;
    std::string names = setting.flag;
    if (setting.key == "db_url") names += ",--db";
    if (setting.key == "web_dir") names += ",--web";
    // `key` is captured by value because the function runs during parsing, after the loop; a flag
    // not given leaves no entry in `options.flags`.
    cli.add_option_function<std::string>(
        names, [&options, key = setting.key](const std::string& v) { options.flags[key] = v; },
        setting.help + " (" + setting.env + ")");
  }

  std::string migrateAction;
  CLI::App* migrate = cli.add_subcommand("migrate", "the database's schema: status or up");
  migrate->add_option("action", migrateAction, "status: what is applied; up: apply the rest")
      ->required()
      ->check(CLI::IsMember({"status", "up"}));
  kxs::AdminCommand adminCommand;
  CLI::App* admin = kxs::AddAdminCommands(cli, adminCommand);
  // Returns from main on a parse error, and also after --help or --version. Parsing may overwrite
  // the environment's values in `dataDir` and `configFile`, so they are copied into `options`
  // after it.
  CLI11_PARSE(cli, argc, argv);
  options.dataDir = dataDir;
  options.configFile = configFile;
  if (migrate->parsed()) return Migrate(options, migrateAction);
  if (admin->parsed()) return Admin(options, adminCommand);

  // Every thread started from here on leaves these signals to the watcher below.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGHUP);
  // sigwait needs these signals blocked, and a new thread inherits its creator's mask, so this has
  // to come before `app.Start`; a thread with SIGTERM unblocked would let the default action end
  // the process without `app.Stop`.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  // Writing to a connection the peer has closed then fails with an error instead of killing the
  // process.
  std::signal(SIGPIPE, SIG_IGN);

  kxs::ServerApp app;
  std::string error;
  if (!app.Start(options, &error)) {
    kxs::LogError("cannot start", {{"reason", error}, {"version", kxs::BuildVersion()}});
    return 1;
  }
  // An ordinary thread, not a signal handler, so it may log, lock and allocate. It goes round
  // again after a SIGHUP and ends after a SIGINT or SIGTERM; it holds `app` and `signals` by
  // reference, so main must join it before they go out of scope.
  std::thread watcher([&] {
    for (;;) {
      int signal = 0;
      sigwait(&signals, &signal);
      if (signal == SIGHUP) {
        // Reopens the log (after a rotation), reloads the certificate and the rate limits.
        Notify("RELOADING=1");
        std::string why;
        if (app.Reload(&why))
          kxs::LogInfo("reloaded");
        else
          kxs::LogError("reload incomplete", {{"reason", why}});
        // Sent after a failed reload too: the process goes on, and systemd would otherwise keep
        // the unit in its reloading state.
        Notify("READY=1");
        continue;
      }
      Notify("STOPPING=1");
      kxs::LogInfo("stopping", {{"signal", signal == SIGINT ? "SIGINT" : "SIGTERM"}});
      app.Stop();
      return;
    }
  });
  Notify("READY=1");
  app.Serve();
  // Serve returns when stopped by the watcher; requests in flight have been answered.
  watcher.join();
  kxs::LogInfo("stopped");
  return 0;
}
