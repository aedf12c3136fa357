/*
 * Turns each call of the client into a job that builds a JSON request, sends it and packs the
 * answer into a BackendResult. A successful login leaves the session token and install id on the
 * Worker; the calls after it send that token, and a refused one is renewed with the id. The
 * caller's callbacks run only inside Poll, so the game has to keep calling it to hear of any
 * outcome.
 */
#include "platform/sdk/backend_client.h"

#include "platform/codec/base64.h"
#include "platform/codec/display_name.h"

#ifdef __EMSCRIPTEN__
#include "platform/sdk/page_fetch.h"
#else
#include <httplib.h>
#endif

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

namespace kx::sdk {
namespace {

using nlohmann::json;

// Both transports reduce their outcome to this, so the code above Send need not know which one
// ran.
struct Answer {
  int status = 0;  // 0: no answer
  std::string body;
  std::string problem;  // why no answer came
};

BackendError ErrorOf(const Answer& a) {
  BackendError e;
  e.status = a.status;
  if (a.status == 0) {
    e.message = a.problem.empty() ? "no answer from the server" : a.problem;
    return e;
  }
  // With exceptions off, a body that is not JSON parses to a discarded value, which is no object.
  // A 502 with an HTML page therefore ends as "the server answered 502".
  const json body = json::parse(a.body, nullptr, false);
  if (body.is_object() && body.contains("message") && body["message"].is_string())
    e.message = body["message"];
  else if (body.is_object() && body.contains("error") && body["error"].is_string())
    e.message = body["error"];
  else
    e.message = "the server answered " + std::to_string(a.status);
  return e;
}

template <typename T>
BackendResult<T> Failure(BackendError e) {
  BackendResult<T> r;
  r.error = std::move(e);
  return r;
}

template <typename T>
BackendResult<T> Success(T value) {
  BackendResult<T> r;
  r.value = std::move(value);
  return r;
}

// The player's id and name from the session token's claims (the server signed them; the
// client only reads them, as every client of the API does).
std::optional<BackendSession> SessionOf(const std::string& token) {
  // The claims lie between the first and the last dot: in "aa.bb.cc" these are at 2 and 5, so
  // substr(3, 2) cuts out "bb".
  const auto first = token.find('.');
  const auto last = token.rfind('.');
  // An empty token ends here too, which lets callers use a missing session as "not logged in".
  if (first == std::string::npos || last == first) return std::nullopt;
  const auto payload = kx::codec::Base64Decode(
      std::string_view(token).substr(first + 1, last - first - 1), kx::codec::Base64Alphabet::Url);
  if (!payload) return std::nullopt;
  const json claims = json::parse(*payload, nullptr, false);
  // Only "uid" is required; a token without "usn" still gives a session, with the username left as
  // it was constructed.
  if (!claims.is_object() || !claims.contains("uid") || !claims["uid"].is_string())
    return std::nullopt;
  BackendSession s;
  s.playerId = claims["uid"];
  if (claims.contains("usn") && claims["usn"].is_string()) s.username = claims["usn"];
  return s;
}

// Takes a 64-bit number sent either as a JSON integer or as text: 1500 and "1500" both give 1500.
// A missing field, a fraction such as 1.5, or text that stoll rejects gives 0.
std::int64_t Int64Of(const json& j, const char* field) {
  if (!j.contains(field)) return 0;
  const json& v = j.at(field);
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_string()) {
    try {
      return std::stoll(v.get<std::string>());
    } catch (const std::exception&) {
      return 0;
    }
  }
  return 0;
}

// The record must be a JSON object, because json::value throws on other types; RanksOf and
// PostCash test for that first.
BackendRank RankOf(const json& record) {
  BackendRank r;
  r.playerId = record.value("owner_id", "");
  r.username = record.value("username", "");
  r.displayName = record.value("display_name", "");
  r.score = Int64Of(record, "score");
  r.rank = Int64Of(record, "rank");
  return r;
}

// An object without a "records" array gives an empty list, which counts as success. Only a body
// that is not a JSON object gives nullopt.
std::optional<std::vector<BackendRank>> RanksOf(const std::string& body) {
  const json list = json::parse(body, nullptr, false);
  if (!list.is_object()) return std::nullopt;
  std::vector<BackendRank> rows;
  if (list.contains("records") && list["records"].is_array())
    for (const json& r : list["records"])
      if (r.is_object()) rows.push_back(RankOf(r));
  return rows;
}

BackendError Malformed() { return BackendError{0, "the server's answer could not be read"}; }

// The completion of a ranking download: the rows, or why there are none.
std::function<void(BackendClient&)> RanksCompletion(
    const Answer& a, const BackendClient::Callback<std::vector<BackendRank>>& done) {
  // The parsing is done here, on the worker's side; the function returned only hands the finished
  // result over when Poll runs it.
  BackendResult<std::vector<BackendRank>> result;
  if (a.status != 200)
    result = Failure<std::vector<BackendRank>>(ErrorOf(a));
  else if (auto rows = RanksOf(a.body))
    result = Success(std::move(*rows));
  else
    result = Failure<std::vector<BackendRank>>(Malformed());
  return [result, done](BackendClient&) {
    if (done) done(result);
  };
}

}  // namespace

// Status 401 with "not logged in" reads "HTTP 401: not logged in"; status 0 puts "no answer" in
// front instead.
std::string BackendError::Report() const {
  return (status == 0 ? std::string("no answer") : "HTTP " + std::to_string(status)) + ": " +
         message;
}

// The client's requests run one after another, in the order they were asked for. A job sends
// its request(s) and hands its completion to `finish`; completions wait in `finished` until
// Poll runs them on the game's thread. On the desktop the jobs run on a worker thread and each
// request blocks that thread; in a browser the page's one thread starts a job, the browser's
// fetch answers later, and the answer starts the next job: the same code above the transport.
struct BackendClient::Worker {
  using Completion = std::function<void(BackendClient&)>;
  using Finish = std::function<void(Completion)>;
  using Job = std::function<void(Finish)>;
  using Reply = std::function<void(Answer)>;

#ifndef __EMSCRIPTEN__
  explicit Worker(BackendSettings s) : settings(std::move(s)) {
    // Started in the body, once all members are built: mutex, wake and stopping are declared after
    // the thread, and Run uses them at once.
    thread = std::thread([this] { Run(); });
  }

  ~Worker() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      // Set under the mutex that Run waits with; otherwise the worker could test the flag, miss
      // the notify and sleep on, and the join would hang.
      stopping = true;
    }
    wake.notify_all();
    {
      std::lock_guard<std::mutex> lock(httpMutex);
      if (http) http->stop();  // cuts the request in flight
    }
    // The thread works on this object's members, so it has to end before they go. Jobs still
    // queued are not run, and completions not yet polled are dropped with their callbacks.
    thread.join();
  }

  void Enqueue(Job job) {
    ++pending;
    {
      std::lock_guard<std::mutex> lock(mutex);
      jobs.push_back(std::move(job));
    }
    wake.notify_one();
  }

  void Run() {
    for (;;) {
      Job job;
      {
        std::unique_lock<std::mutex> lock(mutex);
        wake.wait(lock, [&] { return stopping || !jobs.empty(); });
        // Tested before the queue is touched, so stopping wins over waiting jobs.
        if (stopping) return;
        // Moved out so that the lock is released before the job runs; Enqueue would otherwise
        // block the game's thread for a whole request.
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      // The desktop's requests block, so the job has finished when it returns.
      job([this](Completion done) {
        std::lock_guard<std::mutex> lock(doneMutex);
        finished.push_back(std::move(done));
      });
    }
  }
#else
  explicit Worker(BackendSettings s) : settings(std::move(s)) {}

  // A fetch still on its way finds the worker gone and drops its answer.
  ~Worker() { *alive = false; }

  void Enqueue(Job job) {
    ++pending;
    jobs.push_back(std::move(job));
    if (!busy) StartNext();
  }

  void StartNext() {
    if (jobs.empty()) return;
    // Set before the job runs, because a job that refuses its input calls finish at once, inside
    // job(). Setting it afterwards would leave it true with nothing on its way, and the queue
    // would stand still.
    busy = true;
    // Taken off the queue first, since finish may start the next job before this one has returned.
    Job job = std::move(jobs.front());
    jobs.pop_front();
    job([this](Completion done) {
      finished.push_back(std::move(done));
      busy = false;
      StartNext();
    });
  }
#endif

  std::deque<Completion> TakeFinished() {
    std::lock_guard<std::mutex> lock(doneMutex);
    std::deque<Completion> out;
    // The swap keeps the lock short and lets completions run without it. One that finishes
    // meanwhile waits for the next Poll.
    out.swap(finished);
    return out;
  }

  // ---- the worker's side (its thread on the desktop) ----

#ifndef __EMSCRIPTEN__
  httplib::Client& Http() {
    std::lock_guard<std::mutex> lock(httpMutex);
    if (!http) {
      http = std::make_unique<httplib::Client>(settings.url);
      // Splits the timeout into seconds and microseconds: 2.5 gives 2 and 500000. Connecting,
      // reading and writing each get the full timeout, so a request may take longer than one.
      const auto whole = static_cast<time_t>(settings.timeoutSeconds);
      const auto micros =
          static_cast<time_t>((settings.timeoutSeconds - static_cast<double>(whole)) * 1e6);
      http->set_connection_timeout(whole, micros);
      http->set_read_timeout(whole, micros);
      http->set_write_timeout(whole, micros);
      http->set_keep_alive(true);
      http->set_tcp_nodelay(true);
      // Without a caFile the library's default certificates apply; verification is on either way.
      if (!settings.caFile.empty()) http->set_ca_cert_path(settings.caFile.c_str());
      http->enable_server_certificate_verification(true);
    }
    return *http;
  }

  void Send(const std::string& method, const std::string& path, const std::string& body,
            bool serverKey, const Reply& then) {
    httplib::Client& client = Http();
    httplib::Headers headers = {{"Accept", "application/json"}};
    headers.insert(serverKey ? httplib::make_basic_authentication_header(settings.serverKey, "")
                             : std::make_pair(std::string("Authorization"), "Bearer " + token));
    // Any method other than GET and PUT goes out as POST, and GET leaves the body out. Each path
    // calls `then` before returning, which Run relies on.
    httplib::Result r = method == "GET" ? client.Get(path.c_str(), headers)
                        : method == "PUT"
                            ? client.Put(path.c_str(), headers, body, "application/json")
                            : client.Post(path.c_str(), headers, body, "application/json");
    Answer a;
    // The status stays 0 here, which ErrorOf reads as no answer.
    if (!r) {
      a.problem = "no answer from " + settings.url + " (" + httplib::to_string(r.error()) + ")";
      then(std::move(a));
      return;
    }
    a.status = r->status;
    a.body = r->body;
    then(std::move(a));
  }
#else
  void Send(const std::string& method, const std::string& path, const std::string& body,
            bool serverKey, Reply then) {
    // Basic authentication with the server key as user and no password, as on the desktop: a key
    // "abc" is encoded from "abc:" to "YWJjOg==".
    const std::string authorization =
        serverKey ? "Basic " + codec::Base64Encode(settings.serverKey + ":",
                                                   codec::Base64Alphabet::Standard)
                  : "Bearer " + token;
    FetchFromPage(method, settings.url + path, authorization, body, settings.timeoutSeconds, alive,
                  [then = std::move(then)](PageFetchAnswer a) {
                    then(Answer{a.status, std::move(a.body), std::move(a.problem)});
                  });
  }
#endif

  // Logs in with the install id; `then` gets the answer and, on success, the session.
  void LogIn(std::function<void(Answer, BackendSession)> then) {
    const std::string body = json{{"id", installId}}.dump();
    // There is no session to show yet, so this request goes out under the server key.
    Send("POST", "/v2/account/authenticate/device?create=true", body, true,
         [this, then = std::move(then)](Answer a) {
           if (a.status != 200) return then(std::move(a), BackendSession{});
           // A 200 whose body cannot be used is passed on with status 0, so callers that test only
           // for 200 see a failure.
           const json j = json::parse(a.body, nullptr, false);
           if (!j.is_object() || !j.contains("token") || !j["token"].is_string())
             return then(Answer{0, "", "the login answer could not be read"}, BackendSession{});
           auto s = SessionOf(j["token"].get<std::string>());
           if (!s) return then(Answer{0, "", "the session token could not be read"}, {});
           // Replaced only after SessionOf could read the new token; a failed login leaves the old
           // one in place.
           token = j["token"];
           s->created = j.value("created", false);
           then(std::move(a), *s);
         });
  }

  // A call on the player's session, logging in again once when the server refuses it.
  void Authed(const std::string& method, const std::string& path, const std::string& body,
              Reply then) {
    // Answered here without a request, in the form ErrorOf reads from a server.
    if (token.empty()) return then(Answer{401, R"({"message":"not logged in"})", ""});
    // The arguments are captured by value because in a browser the answer comes after this call
    // has returned.
    Send(method, path, body, false,
         [this, method, path, body, then = std::move(then)](Answer a) mutable {
           // The install id is empty after a failed Login, and then the 401 goes to the caller as
           // it is.
           if (a.status != 401 || installId.empty()) return then(std::move(a));
           LogIn([this, method, path, body, then = std::move(then)](Answer again,
                                                                    BackendSession) mutable {
             if (again.status != 200) return then(std::move(again));
             // Sent with the token LogIn has just stored. The answer goes straight to `then`, so a
             // second 401 is reported instead of starting another login.
             Send(method, path, body, false, std::move(then));
           });
         });
  }

  BackendSettings settings;
  std::deque<Job> jobs;
  std::mutex doneMutex;
  std::deque<Completion> finished;
  // Rises in Enqueue and falls in Poll, so it covers queued and running calls and those whose
  // callback has yet to run.
  std::atomic<std::size_t> pending{0};
#ifndef __EMSCRIPTEN__
  std::thread thread;
  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  std::mutex httpMutex;  // guards creating `http` against the destructor's stop
  std::unique_ptr<httplib::Client> http;
#else
  bool busy = false;  // a job's request is on its way
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
#endif
  std::string token;      // the session, the worker's side only
  std::string installId;  // the worker's side only
};

BackendClient::BackendClient(BackendSettings settings)
    : worker_(std::make_unique<Worker>(std::move(settings))) {}

// Defined here because unique_ptr needs the complete Worker to destroy it.
BackendClient::~BackendClient() = default;

std::size_t BackendClient::Pending() const { return worker_->pending; }

void BackendClient::Poll() {
  for (auto& done : worker_->TakeFinished()) {
    // Lowered before the completion runs, so a callback that reads Pending() no longer counts its
    // own call.
    --worker_->pending;
    done(*this);
  }
}

void BackendClient::Login(std::string installId, Callback<BackendSession> done) {
  // The plain pointer is enough for a job: the desktop worker is joined before the Worker goes,
  // and the queue goes with it.
  Worker* w = worker_.get();
  w->Enqueue([w, id = std::move(installId), done = std::move(done)](Worker::Finish finish) {
    const auto complete = [done, finish](BackendResult<BackendSession> result) {
      finish([result, done](BackendClient& client) {
        // Written inside Poll, on the game's thread, and before the callback, which can then
        // already read the new id.
        if (result.Ok()) client.playerId_ = result.value->playerId;
        if (done) done(result);
      });
    };
    // 9 bytes are refused, 10 and 128 pass. A refusal sends nothing and leaves an earlier session
    // and install id as they were.
    if (id.size() < 10 || id.size() > 128)
      return complete(Failure<BackendSession>({400, "the install id must have 10 to 128 bytes"}));
    // Must be set before LogIn, which reads the id from here.
    w->installId = id;
    w->LogIn([w, complete](Answer a, BackendSession session) {
      BackendResult<BackendSession> result =
          a.status == 200 ? Success(session) : Failure<BackendSession>(ErrorOf(a));
      // Keeps Authed from logging in again with an id whose login failed.
      if (!result.Ok()) w->installId.clear();
      complete(std::move(result));
    });
  });
}

void BackendClient::LoadPlayerData(Callback<std::string> done) {
  Worker* w = worker_.get();
  w->Enqueue([w, done = std::move(done)](Worker::Finish finish) {
    // The id comes from the token because playerId_ belongs to the game's thread. Without a
    // session the id is empty, but Authed then answers 401 before anything is sent.
    const auto session = SessionOf(w->token);
    const json body = {{"object_ids",
                        {{{"collection", kPlayerDataCollection},
                          {"key", kPlayerDataKey},
                          {"user_id", session ? session->playerId : ""}}}}};
    w->Authed("POST", "/v2/storage", body.dump(), [done, finish](const Answer& a) {
      BackendResult<std::string> result;
      if (a.status != 200) {
        result = Failure<std::string>(ErrorOf(a));
      } else {
        // Having nothing stored is not an error: an empty or absent "objects" list succeeds with
        // empty text, and so does an object without "value".
        const json j = json::parse(a.body, nullptr, false);
        if (!j.is_object())
          result = Failure<std::string>(Malformed());
        else if (!j.contains("objects") || !j["objects"].is_array() || j["objects"].empty())
          result = Success(std::string());
        else
          result = Success(j["objects"][0].value("value", std::string()));
      }
      finish([result, done](BackendClient&) {
        if (done) done(result);
      });
    });
  });
}

void BackendClient::SavePlayerData(std::string text, Callback<BackendDone> done) {
  Worker* w = worker_.get();
  w->Enqueue([w, text = std::move(text), done = std::move(done)](Worker::Finish finish) {
    // The text travels as one JSON string under the collection and key that LoadPlayerData asks
    // for; change them together.
    const json body = {{"objects",
                        {{{"collection", kPlayerDataCollection},
                          {"key", kPlayerDataKey},
                          {"value", text},
                          {"permission_read", 1},
                          {"permission_write", 1}}}}};
    w->Authed("PUT", "/v2/storage", body.dump(), [done, finish](const Answer& a) {
      const auto result =
          a.status == 200 ? Success(BackendDone{}) : Failure<BackendDone>(ErrorOf(a));
      finish([result, done](BackendClient&) {
        if (done) done(result);
      });
    });
  });
}

void BackendClient::PostCash(std::int64_t cash, Callback<BackendRank> done) {
  Worker* w = worker_.get();
  w->Enqueue([w, cash, done = std::move(done)](Worker::Finish finish) {
    // Sent as text, so 1500 becomes "1500" and a large 64-bit amount keeps all its digits; Int64Of
    // reads either form back.
    const json body = {{"score", std::to_string(cash)}};
    w->Authed("POST", std::string("/v2/leaderboard/") + kCashBoard, body.dump(),
              [done, finish](const Answer& a) {
                BackendResult<BackendRank> result;
                if (a.status != 200) {
                  result = Failure<BackendRank>(ErrorOf(a));
                } else {
                  const json j = json::parse(a.body, nullptr, false);
                  result = j.is_object() ? Success(RankOf(j)) : Failure<BackendRank>(Malformed());
                }
                finish([result, done](BackendClient&) {
                  if (done) done(result);
                });
              });
  });
}

void BackendClient::SetDisplayName(std::string name, Callback<BackendDone> done) {
  Worker* w = worker_.get();
  w->Enqueue([w, name = std::move(name), done = std::move(done)](Worker::Finish finish) {
    const auto complete = [done, finish](BackendResult<BackendDone> result) {
      finish([result, done](BackendClient&) {
        if (done) done(result);
      });
    };
    // Checked before any request: a refused name fails with 400 and the check's own problem text.
    // What is sent is check.name, not the caller's input.
    const codec::DisplayNameCheck check = codec::CheckDisplayName(name);
    if (!check.Ok()) return complete(Failure<BackendDone>({400, check.problem}));
    const json body = {{"display_name", check.name}};
    w->Authed("PUT", "/v2/account", body.dump(), [complete](const Answer& a) {
      complete(a.status == 200 ? Success(BackendDone{}) : Failure<BackendDone>(ErrorOf(a)));
    });
  });
}

void BackendClient::LoadTop(int count, Callback<std::vector<BackendRank>> done) {
  Worker* w = worker_.get();
  w->Enqueue([w, count, done = std::move(done)](Worker::Finish finish) {
    // A count of 10 ends the path with "?limit=10".
    w->Authed("GET",
              std::string("/v2/leaderboard/") + kCashBoard + "?limit=" + std::to_string(count), "",
              [done, finish](const Answer& a) { finish(RanksCompletion(a, done)); });
  });
}

void BackendClient::LoadAroundPlayer(int count, Callback<std::vector<BackendRank>> done) {
  Worker* w = worker_.get();
  w->Enqueue([w, count, done = std::move(done)](Worker::Finish finish) {
    const auto session = SessionOf(w->token);
    // The path needs the player's id, so a missing session is caught here rather than in Authed.
    if (!session) {
      const auto result = Failure<std::vector<BackendRank>>({401, "not logged in"});
      // Every early way out of a job must still call finish. Without it the callback would never
      // run, Pending() would stay raised, and in a browser no later job would start.
      return finish([result, done](BackendClient&) {
        if (done) done(result);
      });
    }
    w->Authed("GET",
              std::string("/v2/leaderboard/") + kCashBoard + "/owner/" + session->playerId +
                  "?limit=" + std::to_string(count),
              "", [done, finish](const Answer& a) { finish(RanksCompletion(a, done)); });
  });
}

}  // namespace kx::sdk
