/*
 * Runs a PostgreSQL cluster for the tests, or uses the server named in the environment, and hands
 * out new databases on it. The constructor works in steps; a step that fails sets problem_ and
 * returns with baseUrl_ still empty, which is how Running tells. started_ is set only for a
 * cluster this process launched, and Stop, Start and the destructor's shutdown depend on it. Start
 * repeats the command the constructor stored, so port and options stay the same and URLs already
 * handed out work again.
 */
#include "pg_cluster.h"

#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <pqxx/pqxx>

namespace kxs::test {
namespace fs = std::filesystem;

// Binding to port 0 makes the kernel pick a port, which getsockname reads back. The socket is
// closed before returning because the caller's server has to bind the port itself.
int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t size = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size);
  const int port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

namespace {

fs::path FindPostgresBin() {
  fs::path best;
  std::error_code ec;
  // With the error code, a missing folder gives an empty loop instead of an exception.
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", ec)) {
    const fs::path bin = entry.path() / "bin";
    if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl") && (best.empty() || bin > best))
      best = bin;
  }
  return best;
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

}  // namespace

PgCluster::PgCluster() {
  // A variable that is set but empty counts as unset.
  if (const char* url = std::getenv("KESTRIX_TEST_PG_URL"); url && *url) {
    adminUrl_ = url;
    // Cuts the database name off at the last slash, so NewDatabase can append its own:
    // ".../postgres" leaves the part before "/postgres".
    baseUrl_ = adminUrl_.substr(0, adminUrl_.rfind('/'));
    return;
  }
  bin_ = FindPostgresBin();
  if (bin_.empty()) {
    problem_ =
        "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb; scripts/install-deps "
        "installs it)";
    return;
  }
  char pattern[] = "/tmp/kestrix-pg-XXXXXX";
  if (!::mkdtemp(pattern)) {
    problem_ = "cannot make a temporary folder";
    return;
  }
  dir_ = pattern;
  // mkdtemp makes a folder only its owner may enter, so it has to be handed to the user that will
  // run the cluster.
  if (::geteuid() == 0) {
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody || ::chown(dir_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
      problem_ = "running as root and cannot hand a folder to the user nobody";
      return;
    }
    asUser_ = "runuser -u nobody -- ";
  }
  const fs::path data = dir_ / "data";
  const std::string quiet = " >" + (dir_ / "setup.log").string() + " 2>&1";
  // Trust authentication is why the URLs built below carry no password.
  if (Shell(asUser_ + (bin_ / "initdb").string() + " -D " + data.string() +
            " -A trust -U kestrix --no-sync -E UTF8 --locale=C" + quiet) != 0) {
    problem_ = "initdb failed (see " + (dir_ / "setup.log").string() + ")";
    return;
  }
  const int port = FreePort();
  const std::string options =
      "-p " + std::to_string(port) + " -k " + dir_.string() +
      " -c listen_addresses=127.0.0.1 -c max_connections=300 -c shared_buffers=128MB";
  // -w makes pg_ctl wait, up to 60 seconds, until the server is ready, so its exit status tells
  // whether connections will work.
  startCommand_ = asUser_ + (bin_ / "pg_ctl").string() + " -D " + data.string() + " -l " +
                  (dir_ / "server.log").string() + " -w -t 60 -o \"" + options + "\" start" + quiet;
  if (Shell(startCommand_) != 0) {
    problem_ = "pg_ctl could not start the cluster (see " + (dir_ / "server.log").string() + ")";
    return;
  }
  started_ = true;
  // Should this process die without its destructors (an abort), a watcher stops the cluster
  // and removes its folder once the process is gone.
  Shell("(while kill -0 " + std::to_string(::getpid()) + " 2>/dev/null; do sleep 1; done; " +
        asUser_ + (bin_ / "pg_ctl").string() + " -D " + data.string() +
        " -m immediate -w stop; rm -rf " + dir_.string() + ") >/dev/null 2>&1 &");
  // Set last, because a non-empty baseUrl_ is what makes Running true.
  baseUrl_ = "postgresql://kestrix@127.0.0.1:" + std::to_string(port);
  adminUrl_ = baseUrl_ + "/postgres";
}

// For an external server started_ is false and dir_ is empty, so nothing is stopped or removed.
// The immediate mode skips a clean shutdown, as the data is deleted next.
PgCluster::~PgCluster() {
  if (started_)
    Shell(asUser_ + (bin_ / "pg_ctl").string() + " -D " + (dir_ / "data").string() +
          " -m immediate -w stop >/dev/null 2>&1");
  if (!dir_.empty()) {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
}

bool PgCluster::Stop() {
  if (!started_) return false;
  return Shell(asUser_ + (bin_ / "pg_ctl").string() + " -D " + (dir_ / "data").string() +
               " -m fast -w stop >/dev/null 2>&1") == 0;
}

bool PgCluster::Start() { return started_ && Shell(startCommand_) == 0; }

std::string PgCluster::NewDatabase() {
  if (!Running()) return "";
  // The process id keeps names apart when several test processes share one server, the counter
  // within one process.
  const std::string name =
      "kx_test_" + std::to_string(::getpid()) + "_" + std::to_string(++databases_);
  try {
    pqxx::connection admin(adminUrl_);
    // PostgreSQL refuses CREATE DATABASE inside a transaction block, hence no pqxx::work here.
    pqxx::nontransaction work(admin);
    work.exec("CREATE DATABASE " + name);  // the name is ours, made of digits and letters
  } catch (const std::exception& e) {
    problem_ = std::string("cannot create a test database: ") + e.what();
    return "";
  }
  return baseUrl_ + "/" + name;
}

PgCluster& SharedCluster() {
  // Built on the first call and destroyed at normal exit, which stops the cluster.
  static PgCluster cluster;
  return cluster;
}

}  // namespace kxs::test
