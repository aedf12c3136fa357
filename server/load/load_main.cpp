// kestrix-load: many simulated players against a kestrix-server over loopback, each playing
// the game's backend loop (log in, save the record, post the cash, read the top 20 and the
// rows around it), a bounded number of requests each. Prints throughput, latency p50/p99/max,
// errors and the machine's load average per phase; a trivial endpoint (the health check) and
// the score-top pair take turns for a few rounds in the same run, so the stack's own ceiling
// is measured beside what it is compared with.
//
// With --ledger F every acknowledged write is recorded; --verify F logs each player of the
// ledger in again and checks that everything acknowledged is there (for kill -9 tests).
// --fill N adds N players' records straight to a database first (for rank at scale).
// --idle N and --slow N hold that many idle connections and slow clients (a header line now
// and then, never the end of the head) open for the whole run, opening them again whenever the
// server closes one, so the players are measured beside them.
#include <httplib.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <latch>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "build_version.h"
#include "crypto.h"
#include "game_store.h"
#include "server_app.h"
#include "server_config.h"

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

struct Options {
  std::string url = "http://127.0.0.1:7350";
  std::string serverKey;
  int players = 200;
  int requests = 50;
  int trivial = 0;          // health checks per player in the ceiling phase (0: --requests)
  int rounds = 3;           // ceiling and score-top phases, measured in turn this often
  double retrySeconds = 0;  // keep retrying failed requests this long (fault runs)
  double timeLimit = 300;   // whole run, seconds
  std::string ledger, verify, runId = "run";
  std::string fillDb;
  int fill = 0;
  std::string phases = "game,trivial,score-top";
  int idle = 0;  // connections opened and left silent
  int slow = 0;  // clients sending a header line every slowEverySeconds
  double slowEverySeconds = 1;
};

// Idle connections and slow clients held open beside the players, on one thread.
class Nuisance {
 public:
  Nuisance(const Options& o, int port) : o_(o), port_(port) {
    for (int i = 0; i < o.idle + o.slow; ++i) held_.push_back({-1, i >= o.idle, Clock::now()});
    thread_ = std::thread([this] { Run(); });
    // The players start once every connection has been opened once.
    while (!opened_ && !stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ~Nuisance() {
    stop_ = true;
    thread_.join();
    for (auto& h : held_)
      if (h.fd >= 0) ::close(h.fd);
  }
  void Report() const {
    int open = 0, slowOpen = 0;
    for (const auto& h : held_) (h.slow ? slowOpen : open) += h.fd >= 0;
    std::printf(
        "held: %d of %d idle connections and %d of %d slow clients open at the end; the server "
        "closed %lld idle and %lld slow ones on the way, %lld could not be opened\n",
        open, o_.idle, slowOpen, o_.slow, static_cast<long long>(closedIdle_),
        static_cast<long long>(closedSlow_), static_cast<long long>(failed_));
  }

 private:
  struct Held {
    int fd;
    bool slow;
    Clock::time_point next;
  };

  void Open(Held& h) {
    h.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (h.fd < 0 || ::connect(h.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      if (h.fd >= 0) ::close(h.fd);
      h.fd = -1;
      ++failed_;
      return;
    }
    if (h.slow) Send(h, "GET /healthcheck HTTP/1.1\r\nHost: load\r\n");
  }
  void Send(Held& h, std::string_view text) {
    if (::send(h.fd, text.data(), text.size(), MSG_NOSIGNAL) <= 0) Closed(h);
    h.next = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(o_.slowEverySeconds));
  }
  void Closed(Held& h) {
    ::close(h.fd);
    h.fd = -1;
    ++(h.slow ? closedSlow_ : closedIdle_);
  }
  void Run() {
    std::vector<pollfd> polls;
    while (!stop_) {
      for (auto& h : held_)
        if (h.fd < 0) Open(h);
      opened_ = true;
      polls.clear();
      for (const auto& h : held_) polls.push_back({h.fd, POLLIN, 0});
      ::poll(polls.data(), polls.size(), 50);
      const auto now = Clock::now();
      char buffer[4096];
      for (std::size_t i = 0; i < held_.size(); ++i) {
        Held& h = held_[i];
        if (h.fd < 0) continue;
        if (polls[i].revents != 0 && ::recv(h.fd, buffer, sizeof buffer, MSG_DONTWAIT) <= 0) {
          Closed(h);
          continue;
        }
        if (h.slow && now >= h.next) Send(h, "X-Slow: 1\r\n");
      }
    }
  }

  const Options& o_;
  int port_;
  std::vector<Held> held_;
  std::thread thread_;
  std::atomic<bool> stop_{false}, opened_{false};
  std::int64_t closedIdle_ = 0, closedSlow_ = 0, failed_ = 0;
};

struct Stats {
  std::mutex mutex;
  std::vector<double> latencies;  // milliseconds
  std::int64_t errors = 0;
  std::int64_t requests = 0;
  void Add(double ms, bool ok) {
    std::lock_guard<std::mutex> lock(mutex);
    latencies.push_back(ms);
    ++requests;
    if (!ok) ++errors;
  }
};

struct PhaseResult {
  std::string name;
  std::int64_t requests = 0, errors = 0;
  double seconds = 0, perSecond = 0, p50 = 0, p99 = 0, max = 0;
};

double Percentile(std::vector<double>& v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const auto at = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1));
  return v[at];
}

struct Ledger {
  std::mutex mutex;
  std::map<std::string, std::pair<std::int64_t, std::int64_t>> acked;  // device -> (seq, score)
  void Ack(const std::string& device, std::int64_t seq, std::int64_t score) {
    std::lock_guard<std::mutex> lock(mutex);
    auto& e = acked[device];
    e.first = std::max(e.first, seq);
    e.second = std::max(e.second, score);
  }
};

class Player {
 public:
  Player(const Options& o, std::string device) : o_(o), device_(std::move(device)), http_(o.url) {
    http_.set_connection_timeout(5, 0);
    http_.set_read_timeout(10, 0);
    http_.set_write_timeout(10, 0);
    http_.set_keep_alive(true);
    http_.set_tcp_nodelay(true);
  }

  // One request, timed; with retrySeconds, failures are tried again (logging in again first)
  // until they succeed or the time is up. Answers the final reply (nothing on failure).
  std::optional<httplib::Response> Call(Stats& stats, const std::string& method,
                                        const std::string& path, const std::string& body,
                                        bool login = false) {
    const auto giveUp = Clock::now() + std::chrono::duration<double>(o_.retrySeconds);
    for (;;) {
      const auto start = Clock::now();
      httplib::Headers headers;
      if (login)
        headers.insert(httplib::make_basic_authentication_header(o_.serverKey, ""));
      else
        headers.emplace("Authorization", "Bearer " + token_);
      httplib::Result r = method == "GET" ? http_.Get(path.c_str(), headers)
                          : method == "PUT"
                              ? http_.Put(path.c_str(), headers, body, "application/json")
                              : http_.Post(path.c_str(), headers, body, "application/json");
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      const bool ok = r && r->status == 200;
      stats.Add(ms, ok);
      if (ok) return *r;
      if (Clock::now() > giveUp) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (!login && (!r || r->status == 401)) LogIn(stats);  // the way a client recovers
    }
  }

  bool LogIn(Stats& stats) {
    const auto r = Call(stats, "POST", "/v2/account/authenticate/device?create=true",
                        json{{"id", device_}}.dump(), true);
    if (!r) return false;
    const json j = json::parse(r->body, nullptr, false);
    if (!j.is_object() || !j.contains("token")) return false;
    token_ = j["token"];
    return true;
  }

  void Trivial(Stats& stats, int count) {
    for (int i = 0; i < count; ++i) {
      const auto start = Clock::now();
      auto r = http_.Get("/healthcheck");
      stats.Add(std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
                r && r->status == 200);
    }
  }

  // The game's loop: save the record, post the cash, read the top 20, read the rows around.
  void Game(Stats& stats, int count, Ledger* ledger) {
    for (int i = 0; i < count; ++i) {
      const std::int64_t seq = ++seq_;
      const std::int64_t score =
          seq * 1000 + static_cast<std::int64_t>(std::hash<std::string>{}(device_) % 997);
      switch (i % 4) {
        case 0: {
          const json value = {{"seq", seq},
                              {"totalMoney", score},
                              {"listOwn", json::array({{{"currency", 1}, {"num", 1}}})}};
          const json body = {
              {"objects",
               {{{"collection", "user_data"}, {"key", "player_data"}, {"value", value.dump()}}}}};
          if (Call(stats, "PUT", "/v2/storage", body.dump()) && ledger)
            ledger->Ack(device_, seq, 0);
          break;
        }
        case 1:
          if (Call(stats, "POST", "/v2/leaderboard/player_cash",
                   json{{"score", std::to_string(score)}}.dump()) &&
              ledger)
            ledger->Ack(device_, 0, score);
          break;
        case 2: Call(stats, "GET", "/v2/leaderboard/player_cash?limit=20", ""); break;
        default:
          Call(stats, "GET", "/v2/leaderboard/player_cash/owner/" + UserId() + "?limit=5", "");
          break;
      }
    }
  }

  // Score post plus top-20 read, the pair the leaderboard screen costs.
  void ScoreTop(Stats& stats, int count) {
    for (int i = 0; i < count; ++i) {
      const std::int64_t score = ++seq_ * 1000;
      if (i % 2 == 0)
        Call(stats, "POST", "/v2/leaderboard/player_cash",
             json{{"score", std::to_string(score)}}.dump());
      else
        Call(stats, "GET", "/v2/leaderboard/player_cash?limit=20", "");
    }
  }

  std::string UserId() const {
    const auto first = token_.find('.'), last = token_.rfind('.');
    if (first == std::string::npos || last == first) return "none";
    const auto payload =
        kxs::Base64UrlDecode(std::string_view(token_).substr(first + 1, last - first - 1));
    const json claims = payload ? json::parse(*payload, nullptr, false) : json();
    return claims.is_object() ? claims.value("uid", "none") : "none";
  }

  const std::string& Device() const { return device_; }
  const std::string& Token() const { return token_; }

 private:
  const Options& o_;
  std::string device_;
  httplib::Client http_;
  std::string token_;
  std::int64_t seq_ = 0;
};

// The machine's load average, printed beside every figure: on a shared machine the same
// server measures very differently when other work competes for the processors.
std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  double one = 0, five = 0;
  if (!(in >> one >> five)) return "load average unknown";
  char text[64];
  std::snprintf(text, sizeof text, "load %.1f/%.1f", one, five);
  return text;
}

template <typename Body>
PhaseResult RunPhase(const std::string& name, std::vector<std::unique_ptr<Player>>& players,
                     Body body) {
  Stats stats;
  // Every player's thread exists before the clock starts, so no phase pays for starting them.
  std::latch ready(static_cast<std::ptrdiff_t>(players.size()) + 1);
  std::vector<std::thread> threads;
  for (auto& p : players)
    threads.emplace_back([&, player = p.get()] {
      ready.arrive_and_wait();
      body(*player, stats);
    });
  ready.arrive_and_wait();
  const auto start = Clock::now();
  for (auto& t : threads) t.join();
  PhaseResult r;
  r.name = name;
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  r.requests = stats.requests;
  r.errors = stats.errors;
  r.perSecond = static_cast<double>(r.requests) / r.seconds;
  r.p50 = Percentile(stats.latencies, 0.5);
  r.p99 = Percentile(stats.latencies, 0.99);
  r.max = Percentile(stats.latencies, 1.0);  // a stall shows here
  std::printf(
      "%-10s %8lld requests in %7.2f s: %9.0f req/s  p50 %7.3f ms  p99 %7.3f ms  max %7.1f ms  "
      "errors %lld  (%s)\n",
      name.c_str(), static_cast<long long>(r.requests), r.seconds, r.perSecond, r.p50, r.p99, r.max,
      static_cast<long long>(r.errors), LoadAverage().c_str());
  std::fflush(stdout);
  return r;
}

int Verify(const Options& o) {
  std::ifstream in(o.verify);
  const json ledger = json::parse(in, nullptr, false);
  if (!ledger.is_object()) {
    std::fprintf(stderr, "cannot read the ledger %s\n", o.verify.c_str());
    return 2;
  }
  Stats stats;
  int missing = 0, checked = 0;
  for (const auto& [device, acked] : ledger.items()) {
    Player p(o, device);
    if (!p.LogIn(stats)) {
      std::printf("player %s cannot log in again\n", device.c_str());
      ++missing;
      continue;
    }
    const std::string uid = p.UserId();
    const auto seq = acked.at(0).get<std::int64_t>();
    const auto score = acked.at(1).get<std::int64_t>();
    if (seq > 0) {
      const json body = {
          {"object_ids",
           {{{"collection", "user_data"}, {"key", "player_data"}, {"user_id", uid}}}}};
      const auto r = p.Call(stats, "POST", "/v2/storage", body.dump());
      const json j = r ? json::parse(r->body, nullptr, false) : json();
      const json value = j.is_object() && !j["objects"].empty()
                             ? json::parse(j["objects"][0].value("value", "{}"), nullptr, false)
                             : json();
      if (!value.is_object() || value.value("seq", std::int64_t{0}) < seq) {
        std::printf("player %s: acknowledged record %lld missing\n", device.c_str(),
                    static_cast<long long>(seq));
        ++missing;
      }
    }
    if (score > 0) {
      const auto r =
          p.Call(stats, "GET", "/v2/leaderboard/player_cash?limit=1&owner_ids=" + uid, "");
      const json j = r ? json::parse(r->body, nullptr, false) : json();
      const bool there = j.is_object() && !j["owner_records"].empty() &&
                         std::stoll(j["owner_records"][0].value("score", "0")) >= score;
      if (!there) {
        std::printf("player %s: acknowledged score %lld missing\n", device.c_str(),
                    static_cast<long long>(score));
        ++missing;
      }
    }
    ++checked;
  }
  std::printf("verify: %d players checked, %d acknowledged writes missing\n", checked, missing);
  return missing == 0 ? 0 : 1;
}

int Fill(const Options& o) {
  kxs::GameStore store(kxs::OpenDatabase(o.fillDb, 4));
  store.Migrate();
  kxs::LeaderboardConfig board{"player_cash", kxs::SortOrder::Descending, kxs::ScoreOperator::Best};
  std::mt19937_64 random(42);
  std::vector<std::int64_t> scores(static_cast<std::size_t>(o.fill));
  for (auto& s : scores) s = static_cast<std::int64_t>(random() % 1'000'000'000'000ULL);
  const auto start = Clock::now();
  store.FillBoard(board, scores, "fill-" + o.runId + "-");
  std::printf("filled %d records in %.1f s\n", o.fill,
              std::chrono::duration<double>(Clock::now() - start).count());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App cli{"kestrix-load: simulated players against a kestrix-server"};
  cli.set_version_flag("--version", kxs::BuildVersion());
  Options o;
  cli.add_option("--url", o.url, "server address")->capture_default_str();
  cli.add_option("--server-key", o.serverKey, "the server's client key");
  cli.add_option("--players", o.players, "concurrent players")
      ->capture_default_str()
      ->check(CLI::Range(1, 5000));
  cli.add_option("--requests", o.requests, "requests per player per phase")
      ->capture_default_str()
      ->check(CLI::Range(1, 100000));
  cli.add_option("--trivial", o.trivial,
                 "health checks per player in the ceiling phase (0: as --requests)")
      ->capture_default_str();
  cli.add_option("--rounds", o.rounds,
                 "ceiling and score-top phases measured in turn this many times")
      ->capture_default_str()
      ->check(CLI::Range(1, 100));
  cli.add_option("--phases", o.phases, "comma-separated: trivial, game, score-top")
      ->capture_default_str();
  cli.add_option("--retry-seconds", o.retrySeconds,
                 "retry failed requests (logging in again) this long")
      ->capture_default_str();
  cli.add_option("--run-id", o.runId, "names this run's players (same id: same players)")
      ->capture_default_str();
  cli.add_option("--ledger", o.ledger, "write the acknowledged writes to this file");
  cli.add_option("--verify", o.verify, "check the acknowledged writes of this ledger file");
  cli.add_option("--fill", o.fill, "add this many records to --fill-db first, then exit");
  cli.add_option("--fill-db", o.fillDb,
                 "database URL for --fill (sqlite:PATH or postgresql://...)");
  cli.add_option("--idle", o.idle, "idle connections held open for the whole run")
      ->capture_default_str()
      ->check(CLI::Range(0, 60000));
  cli.add_option("--slow", o.slow, "slow clients (a header line now and then) held for the run")
      ->capture_default_str()
      ->check(CLI::Range(0, 60000));
  cli.add_option("--slow-every", o.slowEverySeconds, "seconds between a slow client's lines")
      ->capture_default_str();
  CLI11_PARSE(cli, argc, argv);
  if (o.fill > 0) return Fill(o);
  kxs::RaiseFileLimit();
  if (!o.verify.empty()) return Verify(o);

  std::vector<std::unique_ptr<Player>> players;
  for (int i = 0; i < o.players; ++i)
    players.push_back(
        std::make_unique<Player>(o, "load-" + o.runId + "-" + std::to_string(100000 + i)));
  std::unique_ptr<Nuisance> nuisance;
  if (o.idle + o.slow > 0) {
    const auto colon = o.url.rfind(':');
    const int port = colon == std::string::npos ? 80 : std::atoi(o.url.c_str() + colon + 1);
    nuisance = std::make_unique<Nuisance>(o, port);
    std::printf("holding %d idle connections and %d slow clients (%s)\n", o.idle, o.slow,
                LoadAverage().c_str());
  }
  std::vector<PhaseResult> results;
  Ledger ledger;
  results.push_back(RunPhase("login", players, [](Player& p, Stats& s) { p.LogIn(s); }));
  const auto has = [&](const char* phase) { return o.phases.find(phase) != std::string::npos; };
  if (has("game"))
    results.push_back(RunPhase("game", players, [&](Player& p, Stats& s) {
      p.Game(s, o.requests, o.ledger.empty() ? nullptr : &ledger);
    }));
  // The ceiling and the score-top phase take turns, each round with the same players, the
  // same kept-alive connections and the same number of requests, so that a burst of other
  // work on the machine cannot favour one of them; the ratio is that of each round.
  const int trivialRequests = o.trivial > 0 ? o.trivial : o.requests;
  std::vector<double> ratios;
  for (int round = 0; round < o.rounds; ++round) {
    double trivial = 0, scoreTop = 0;
    if (has("trivial")) {
      results.push_back(RunPhase("trivial", players,
                                 [&](Player& p, Stats& s) { p.Trivial(s, trivialRequests); }));
      trivial = results.back().perSecond;
    }
    if (has("score-top")) {
      results.push_back(
          RunPhase("score-top", players, [&](Player& p, Stats& s) { p.ScoreTop(s, o.requests); }));
      scoreTop = results.back().perSecond;
    }
    if (trivial > 0 && scoreTop > 0) ratios.push_back(scoreTop / trivial);
    if (!has("trivial") && !has("score-top")) break;
  }

  if (nuisance) nuisance->Report();
  std::int64_t errors = 0;
  for (const auto& r : results) errors += r.errors;
  if (!ratios.empty()) {
    std::string each;
    for (const double ratio : ratios)
      each += (each.empty() ? "" : ", ") + std::to_string(ratio).substr(0, 4);
    std::sort(ratios.begin(), ratios.end());
    std::printf("score-top / trivial: %.2f, the median of %zu rounds (%s) (goal: at least 0.50)\n",
                ratios[ratios.size() / 2], ratios.size(), each.c_str());
  }
  std::printf("errors: %lld\n", static_cast<long long>(errors));
  if (!o.ledger.empty()) {
    json out = json::object();
    for (const auto& [device, acked] : ledger.acked) out[device] = {acked.first, acked.second};
    std::ofstream(o.ledger) << out.dump();
  }
  return errors == 0 ? 0 : 1;
}
