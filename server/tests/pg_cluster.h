// A throwaway PostgreSQL cluster for tests: initdb and pg_ctl from Debian's postgresql package
// in a temporary folder, on a free loopback port, stopped and removed at the end. initdb
// refuses to run as root, so as root the cluster runs as the unprivileged user "nobody".
// KESTRIX_TEST_PG_URL names an existing server to use instead.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kxs::test {

class PgCluster {
 public:
  // Starts the cluster; Url is empty and Problem says why when it cannot.
  PgCluster();
  ~PgCluster();
  PgCluster(const PgCluster&) = delete;
  PgCluster& operator=(const PgCluster&) = delete;

  // The URL of a new empty database on the cluster, or "" on failure.
  std::string NewDatabase();
  const std::string& Problem() const { return problem_; }
  bool Running() const { return !baseUrl_.empty(); }
  const std::string& AdminUrl() const { return adminUrl_; }
  // Stops the cluster as a crash or an operator would (fast shutdown: clients are cut off)
  // and starts it again on the same port; false when the cluster is not this process's own.
  bool Stop();
  bool Start();

 private:
  std::filesystem::path dir_;
  std::filesystem::path bin_;
  std::string asUser_;   // command prefix that runs as the cluster's owner
  std::string baseUrl_;  // without the database name
  std::string adminUrl_;
  std::string problem_;
  std::string startCommand_;
  int databases_ = 0;
  bool started_ = false;
};

// The process's one cluster, started on first use.
PgCluster& SharedCluster();

int FreePort();

}  // namespace kxs::test
