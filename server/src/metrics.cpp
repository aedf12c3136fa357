/*
 * Counts requests, score batches and database pool use, and renders them as a Prometheus text
 * page. A request passes through RequestStarted and then RequestFinished, which reduces its path
 * to a fixed label with RouteLabel and updates that label's counter and histogram. Impl owns the
 * registry and holds references into it, with a cache in front so that a label set already seen
 * skips the registry's own lookup. The pool's figures are pulled from a callback when Page runs.
 */
#include "metrics.h"

#include <prometheus/counter.h>
#include <prometheus/gauge.h>
#include <prometheus/histogram.h>
#include <prometheus/registry.h>
#include <prometheus/text_serializer.h>

#include <array>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace kxs {
namespace {

// Positions matter: RouteLabel compares the first nine entries literally and returns entries 9 and
// 10 by index, so adding a fixed path among them shifts both indexes and the loop's bound.
constexpr std::array<std::string_view, 13> kRoutes = {
    "/healthcheck",
    "/readyz",
    "/metrics",
    "/v2/account/authenticate/device",
    "/v2/account/session/refresh",
    "/v2/session/logout",
    "/v2/account",
    "/v2/storage",
    "/v2/storage/delete",
    "/v2/leaderboard/{id}",
    "/v2/leaderboard/{id}/owner/{owner}",
    "other",
    "",
};

bool SessionRoute(std::string_view route) {
  return route == "/v2/account/authenticate/device" || route == "/v2/account/session/refresh";
}

}  // namespace

// Maps any path to one of a fixed set of labels, so made-up paths cannot multiply the time series.
// /v2/leaderboard/w1 gives the {id} label, /v2/leaderboard/w1/owner/u7 the {owner} one, and
// /v2/leaderboard/w1/x gives `other`. The result views static text, not `path`, so it may be kept.
std::string_view RouteLabel(std::string_view path) {
  static constexpr std::string_view kBoard = "/v2/leaderboard/";
  if (path.substr(0, kBoard.size()) == kBoard) {
    const std::string_view rest = path.substr(kBoard.size());
    const std::size_t slash = rest.find('/');
    if (slash == std::string_view::npos) return rest.empty() ? "other" : kRoutes[9];
    return rest.substr(slash).rfind("/owner/", 0) == 0 ? kRoutes[10] : "other";
  }
  for (std::size_t i = 0; i < 9; ++i)
    if (path == kRoutes[i]) return kRoutes[i];
  return "other";
}

// Members initialise in declaration order, so `registry` has to stay first and `rateLimited`
// before its two counters.
struct ServerMetrics::Impl {
  std::shared_ptr<prometheus::Registry> registry = std::make_shared<prometheus::Registry>();
  prometheus::Family<prometheus::Counter>& requests =
      prometheus::BuildCounter()
          .Name("kestrix_http_requests_total")
          .Help("Requests answered, by route, method and status")
          .Register(*registry);
  prometheus::Family<prometheus::Histogram>& latency =
      prometheus::BuildHistogram()
          .Name("kestrix_http_request_duration_seconds")
          .Help("Seconds from a request's arrival to its answer, by route")
          .Register(*registry);
  prometheus::Gauge& inFlight = prometheus::BuildGauge()
                                    .Name("kestrix_http_requests_in_flight")
                                    .Help("Requests arrived and not yet answered")
                                    .Register(*registry)
                                    .Add({});
  prometheus::Family<prometheus::Counter>& rateLimited =
      prometheus::BuildCounter()
          .Name("kestrix_rate_limited_total")
          .Help("Requests refused with 429, by what was limited")
          .Register(*registry);
  prometheus::Counter& rateLimitedAddress = rateLimited.Add({{"scope", "address"}});
  prometheus::Counter& rateLimitedPlayer = rateLimited.Add({{"scope", "player"}});
  prometheus::Counter& sessions = prometheus::BuildCounter()
                                      .Name("kestrix_sessions_issued_total")
                                      .Help("Session tokens issued by logins and refreshes")
                                      .Register(*registry)
                                      .Add({});
  prometheus::Histogram& batchPosts;
  prometheus::Histogram& batchSeconds;
  prometheus::Gauge& poolSize;
  prometheus::Gauge& poolInUse;
  prometheus::Counter& poolWaits;

  std::mutex poolMutex;
  std::function<PoolStats()> poolSource;
  // The part of the pool's running total already added to `poolWaits`; guarded by `poolMutex`,
  // like `poolSource`.
  std::uint64_t poolWaitsSeen = 0;

  // The counters and histograms of each (route, method, status), found without a lock once seen.
  std::shared_mutex cacheMutex;
  std::unordered_map<std::string, prometheus::Counter*> counters;
  std::unordered_map<std::string_view, prometheus::Histogram*> histograms;

  // The largest batch boundary, 256, equals kMaxScoreBatch, and boundaries are inclusive, so a
  // full batch still lands in a finite bucket.
  Impl()
      : batchPosts(prometheus::BuildHistogram()
                       .Name("kestrix_score_batch_posts")
                       .Help("Score posts written by one transaction")
                       .Register(*registry)
                       .Add({}, prometheus::Histogram::BucketBoundaries{1, 2, 4, 8, 16, 32, 64, 128,
                                                                        256})),
        batchSeconds(
            prometheus::BuildHistogram()
                .Name("kestrix_score_batch_commit_seconds")
                .Help("Seconds one batch of score posts took to commit")
                .Register(*registry)
                .Add({}, prometheus::Histogram::BucketBoundaries{0.0005, 0.001, 0.002, 0.005, 0.01,
                                                                 0.02, 0.05, 0.1, 0.25, 0.5, 1})),
        poolSize(prometheus::BuildGauge()
                     .Name("kestrix_db_pool_size")
                     .Help("Database connections the pool may open")
                     .Register(*registry)
                     .Add({})),
        poolInUse(prometheus::BuildGauge()
                      .Name("kestrix_db_pool_in_use")
                      .Help("Database connections lent to a transaction")
                      .Register(*registry)
                      .Add({})),
        poolWaits(prometheus::BuildCounter()
                      .Name("kestrix_db_pool_waits_total")
                      .Help("Times a request waited for a free database connection")
                      .Register(*registry)
                      .Add({})) {}

  // Looks up a key such as `/v2/account GET 200` under the shared lock and adds a new one under
  // the exclusive lock. Two threads may both miss the same key: Family::Add returns the existing
  // counter for labels it already has, and the second emplace changes nothing.
  prometheus::Counter& RequestCounter(std::string_view route, std::string_view method, int status) {
    std::string key;
    key.reserve(route.size() + method.size() + 8);
    key.append(route).append(" ").append(method).append(" ").append(std::to_string(status));
    {
      std::shared_lock<std::shared_mutex> lock(cacheMutex);
      if (auto it = counters.find(key); it != counters.end()) return *it->second;
    }
    // The block above has released the shared lock by now; asking for the exclusive lock while
    // still holding it would deadlock.
    std::unique_lock<std::shared_mutex> lock(cacheMutex);
    auto& counter = requests.Add({{"route", std::string(route)},
                                  {"method", std::string(method)},
                                  {"status", std::to_string(status)}});
    counters.emplace(std::move(key), &counter);
    return counter;
  }

  // Same scheme as RequestCounter, but the map keeps the view itself, so callers must pass text
  // that outlives the map, as RouteLabel returns.
  prometheus::Histogram& Latency(std::string_view route) {
    {
      std::shared_lock<std::shared_mutex> lock(cacheMutex);
      if (auto it = histograms.find(route); it != histograms.end()) return *it->second;
    }
    std::unique_lock<std::shared_mutex> lock(cacheMutex);
    auto& histogram = latency.Add(
        {{"route", std::string(route)}},
        prometheus::Histogram::BucketBoundaries{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                                0.1, 0.25, 0.5, 1, 2.5, 5});
    histograms.emplace(route, &histogram);  // `route` is one of kRoutes: it outlives us
    return histogram;
  }
};

ServerMetrics::ServerMetrics(const std::string& version) : impl_(std::make_unique<Impl>()) {
  prometheus::BuildGauge()
      .Name("kestrix_build_info")
      .Help("The running build: always 1, its version in the label")
      .Register(*impl_->registry)
      .Add({{"version", version}})
      .Set(1);
}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
ServerMetrics::~ServerMetrics() = default;

void ServerMetrics::RequestStarted() { impl_->inFlight.Increment(); }

// Must be paired with one RequestStarted, or the in-flight gauge drifts. A 429 on a login or
// refresh route counts for the address scope, on another route for the player scope; a 200 on a
// login or refresh route counts as one session issued.
void ServerMetrics::RequestFinished(std::string_view method, std::string_view path, int status,
                                    double seconds) {
  impl_->inFlight.Decrement();
  const std::string_view route = RouteLabel(path);
  impl_->RequestCounter(route, method, status).Increment();
  impl_->Latency(route).Observe(seconds);
  if (status == 429) {
    (SessionRoute(route) ? impl_->rateLimitedAddress : impl_->rateLimitedPlayer).Increment();
  } else if (status == 200 && SessionRoute(route)) {
    impl_->sessions.Increment();
  }
}

// Leaves the in-flight gauge and the latency alone, so it must not be paired with RequestStarted.
void ServerMetrics::RequestRefused(int status) {
  impl_->RequestCounter("other", "", status).Increment();
}

void ServerMetrics::ScoreBatch(std::size_t posts, double seconds) {
  impl_->batchPosts.Observe(static_cast<double>(posts));
  impl_->batchSeconds.Observe(seconds);
}

// Page calls the source while holding `poolMutex`, which is not recursive, so the source must not
// call Page or SetPoolSource on this object. An empty function stops the sampling, and the gauges
// keep their last values.
void ServerMetrics::SetPoolSource(std::function<PoolStats()> source) {
  std::lock_guard<std::mutex> lock(impl_->poolMutex);
  impl_->poolSource = std::move(source);
}

std::string ServerMetrics::Page() {
  {
    std::lock_guard<std::mutex> lock(impl_->poolMutex);
    if (impl_->poolSource) {
      const PoolStats pool = impl_->poolSource();
      impl_->poolSize.Set(pool.size);
      impl_->poolInUse.Set(pool.inUse);
      // The pool reports a running total while the counter takes increments: totals of 5 and then
      // 8 add 5 and then 3. An unchanged or lower total adds nothing.
      if (pool.waits > impl_->poolWaitsSeen) {
        impl_->poolWaits.Increment(static_cast<double>(pool.waits - impl_->poolWaitsSeen));
        impl_->poolWaitsSeen = pool.waits;
      }
    }
  }
  return prometheus::TextSerializer().Serialize(impl_->registry->Collect());
}

}  // namespace kxs
