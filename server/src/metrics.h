// The figures an operator watches, served as the Prometheus text format on /metrics (through
// prometheus-cpp): requests by route, method and status; latency per route; requests in
// flight; the database pool (size, in use, waits); score batches (posts per batch, commit
// seconds); rate-limit refusals; sessions issued; the build's version.
//
// The HTTP layer calls a few small functions and knows nothing else of this: RequestStarted
// when a request arrives, RequestFinished with its route, status and seconds once answered
// (RequestRefused for what the transport refused itself), and Page to answer /metrics. Routes
// are the API's patterns ("/v2/leaderboard/{id}"), never raw paths, so a caller cannot grow the
// page with made-up paths.
//
// Thread-safe: every request thread calls it at once; nothing here blocks on the database.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "sql.h"

namespace kxs {

class ServerMetrics {
 public:
  explicit ServerMetrics(const std::string& version);
  ~ServerMetrics();
  ServerMetrics(const ServerMetrics&) = delete;
  ServerMetrics& operator=(const ServerMetrics&) = delete;

  void RequestStarted();
  // `path` the request's path (mapped to its route here); `seconds` from arrival to answer.
  void RequestFinished(std::string_view method, std::string_view path, int status, double seconds);
  // An answer the transport gave on its own (a framing or a size it refused), which never
  // reached the routes.
  void RequestRefused(int status);
  // A batch of score posts committed.
  void ScoreBatch(std::size_t posts, double seconds);
  // Where the pool's figures come from; read when the page is made.
  void SetPoolSource(std::function<PoolStats()> source);

  // The page, in the Prometheus text format.
  std::string Page();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The route a path belongs to, as the metrics label it.
std::string_view RouteLabel(std::string_view path);

}  // namespace kxs
