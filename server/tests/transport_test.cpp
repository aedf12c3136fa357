// The transport under clients that try to starve or confuse it: idle and slow connections by
// the hundred, floods of header lines, bodies that hide a second request, ambiguous framing.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "raw_client.h"
#include "server_fixture.h"

namespace kxs::test {
namespace {

using std::chrono::milliseconds;

// Speaks hand-written bytes over raw sockets to a running server, and checks the answers, the
// closed connections and the connection count. Tests set small limits so that they are reached
// quickly, then open RawClients, send partial, excessive or ambiguous requests, and read the
// answer or wait for the close. The count in app_ is polled before it is relied on, because a
// client's connect can finish before the server has taken the connection in. Several tests end
// with a health check on a fresh connection, to show that other clients are still served.
const char kHealth[] = "GET /healthcheck HTTP/1.1\r\nHost: t\r\n\r\n";

// This process's resident memory in KiB.
long ResidentKib() {
  // The line looks like "VmRSS:   12345 kB": the name takes six characters, and stol skips the
  // blanks and stops at the unit. The result is 0 when no such line is found.
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

class TransportTest : public ServerTest {
 protected:
  // Wraps the given values as the "limits" section, so a test names only the limits it cares
  // about.
  void StartWith(const nlohmann::json& limits) { StartServer({{"limits", limits}}); }

  // One health check on a fresh connection, answered within a client's patience.
  int HealthOnFreshConnection() {
    RawClient c(port_);
    c.Send(kHealth);
    return StatusOf(c.ReadAnswer(milliseconds(3000)));
  }
};

TEST_F(TransportTest, IdleAndSlowConnectionsByTheHundredDoNotStarveAPlayer) {
  // The head timeout is short so that the slow connections expire during the test; the idle
  // timeout is long so that the idle ones outlast it.
  StartWith({{"head_timeout_ms", 1500}, {"idle_timeout_ms", 60000}});
  std::vector<std::unique_ptr<RawClient>> idle, slow;
  for (int i = 0; i < 300; ++i) idle.push_back(std::make_unique<RawClient>(port_));
  for (int i = 0; i < 200; ++i) {
    slow.push_back(std::make_unique<RawClient>(port_));
    // The request line is sent without the empty line that ends a head, so the server keeps
    // waiting for more.
    slow.back()->Send("GET /healthcheck HTTP/1.1\r\n");
  }
  for (const auto& c : idle) ASSERT_TRUE(c->Connected());
  // Waits up to two seconds for the server to count all 300 idle and 200 slow connections.
  for (int i = 0; i < 400 && app_->Connections() < 500; ++i)
    std::this_thread::sleep_for(milliseconds(5));
  EXPECT_GE(app_->Connections(), 500u);
  // The slow ones dribble a header line now and then; a player's calls are answered meanwhile.
  const Session player = Login("transport-player-0001");
  for (int round = 0; round < 5; ++round) {
    // Each line makes the head longer but does not finish it, so these requests stay incomplete
    // through the rounds.
    for (const auto& c : slow) c->Send("X-Slow: 1\r\n");
    EXPECT_EQ(Call("GET", "/v2/account", "", player.token).status, 200) << round;
    EXPECT_EQ(HealthOnFreshConnection(), 200) << round;
    std::this_thread::sleep_for(milliseconds(100));
  }
  // A head that is not complete by its deadline closes the connection, however busy it is.
  for (const auto& c : slow) EXPECT_TRUE(c->ClosedByServer(milliseconds(3000)));
  // The idle ones are still held (their limit is a minute) and can still ask.
  idle.front()->Send(kHealth);
  EXPECT_EQ(StatusOf(idle.front()->ReadAnswer(milliseconds(3000))), 200);
}

TEST_F(TransportTest, PastTheConnectionLimitTheLongestIdleConnectionMakesRoom) {
  // All clients come from one address, so the limit per address is set well above 20; otherwise it
  // could be the one that acts.
  StartWith({{"max_connections", 20}, {"max_connections_per_address", 100}});
  std::vector<std::unique_ptr<RawClient>> held;
  for (int i = 0; i < 20; ++i) {
    held.push_back(std::make_unique<RawClient>(port_));
    // The short gap spaces out the arrivals, so that the first connection is the longest idle one.
    std::this_thread::sleep_for(milliseconds(2));
  }
  for (int i = 0; i < 200 && app_->Connections() < 20; ++i)
    std::this_thread::sleep_for(milliseconds(5));
  // This is the 21st connection: it can be served only if the server closes one of the 20 held.
  EXPECT_EQ(HealthOnFreshConnection(), 200);
  EXPECT_TRUE(held.front()->ClosedByServer(milliseconds(2000))) << "the oldest idle one goes";
  held[5]->Send(kHealth);
  EXPECT_EQ(StatusOf(held[5]->ReadAnswer(milliseconds(2000))), 200) << "the others stay";
}

TEST_F(TransportTest, OneAddressHoldsNoMoreConnectionsThanItsLimit) {
  StartWith({{"max_connections_per_address", 5}});
  std::vector<std::unique_ptr<RawClient>> held;
  for (int i = 0; i < 5; ++i) held.push_back(std::make_unique<RawClient>(port_));
  for (int i = 0; i < 200 && app_->Connections() < 5; ++i)
    std::this_thread::sleep_for(milliseconds(5));
  // The sixth connection may still be accepted by the system, so the test looks for the server
  // closing it, not for a failed connect.
  RawClient extra(port_);
  EXPECT_TRUE(extra.ClosedByServer(milliseconds(2000)));
  held.pop_back();
  // The server notices the closed client a little later; a new connection made before the count
  // drops could still be turned away.
  for (int i = 0; i < 200 && app_->Connections() >= 5; ++i)
    std::this_thread::sleep_for(milliseconds(5));
  EXPECT_EQ(HealthOnFreshConnection(), 200) << "a slot given back is free again";
}

TEST_F(TransportTest, HeaderFloodsAreCutOffAndMemoryStaysBounded) {
  StartWith({{"max_header_bytes", 16384}, {"max_header_count", 64}});
  // Too many small lines, and too many bytes: 431 and the connection closes.
  {
    RawClient c(port_);
    std::string head = "GET /healthcheck HTTP/1.1\r\nHost: t\r\n";
    // With Host that is 101 header lines against a limit of 64, but only about 926 bytes, so the
    // count limit is the one tested here.
    for (int i = 0; i < 100; ++i) head += "X-" + std::to_string(i) + ": 1\r\n";
    c.Send(head + "\r\n");
    EXPECT_EQ(StatusOf(c.ReadAnswer(milliseconds(3000))), 431);
    EXPECT_TRUE(c.ClosedByServer(milliseconds(3000)));
  }
  // Server and clients share this process, so the growth measured covers both sides.
  const long before = ResidentKib();
  // One line is 8203 bytes, so two come to 16406 and already pass the limit of 16384.
  const std::string line = "X-Flood: " + std::string(8192, 'a') + "\r\n";
  std::vector<std::thread> flooders;
  for (int t = 0; t < 8; ++t)
    flooders.emplace_back([&] {
      for (int connection = 0; connection < 4; ++connection) {
        RawClient c(port_);
        c.Send("GET /healthcheck HTTP/1.1\r\nHost: t\r\n");
        // 20,000 lines of 8 KiB would be 160 MiB; the server stops reading long before.
        for (int i = 0; i < 20000 && c.Send(line); ++i) {
        }
      }
    });
  // The threads use `line` and the fixture by reference, so they must end before this scope does,
  // and before the memory is measured again.
  for (auto& f : flooders) f.join();
  const long grown = ResidentKib() - before;
  // The bound is 64 MiB, less than half of what a single connection's full flood would take if it
  // were kept.
  EXPECT_LT(grown, 64 * 1024) << "KiB grown under 32 flooding connections";
  EXPECT_EQ(HealthOnFreshConnection(), 200);
}

TEST_F(TransportTest, ABodyIsNeverReadAsTheNextRequest) {
  StartServer();
  // A refused call (no session) whose body is a whole request of its own.
  const std::string hidden = "GET /healthcheck HTTP/1.1\r\nHost: t\r\n\r\n";
  RawClient c(port_);
  // No token is sent, so the call can be refused without looking at the body. If the body were
  // then left in the stream, the hidden GET would be read as the next request and a second answer
  // would arrive.
  c.Send(
      "POST /v2/storage HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\n"
      "Content-Length: " +
      std::to_string(hidden.size()) + "\r\n\r\n" + hidden);
  const std::string first = c.ReadAnswer(milliseconds(3000));
  EXPECT_EQ(StatusOf(first), 401);
  EXPECT_EQ(AnswerCount(c.ReadFor(milliseconds(300))), 0) << "the body ran as a request";
  // The connection goes on with the next real request.
  c.Send(kHealth);
  EXPECT_EQ(StatusOf(c.ReadAnswer(milliseconds(3000))), 200);
}

TEST_F(TransportTest, AmbiguousOrOversizedFramingAnswersOnceAndCloses) {
  StartWith({{"max_body_bytes", 4096}});
  struct Case {
    const char* what;
    std::string request;
    int status;
  };
  const std::string post = "POST /v2/storage HTTP/1.1\r\nHost: t\r\n";
  const std::string smuggled = "GET /healthcheck HTTP/1.1\r\nHost: t\r\n\r\n";
  // Most cases carry a GET after the unclear part. With "two lengths", a reader taking 2 sees {}
  // as the body and the GET as a new request, while one taking 40 swallows both, as 2 + 38 bytes
  // make exactly 40. The chunk size 2000 is hexadecimal, 8192 bytes, twice the body limit.
  const Case cases[] = {
      {"length and chunked",
       post + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n" + smuggled, 400},
      {"chunked and length",
       post + "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n0\r\n\r\n" + smuggled, 400},
      {"two lengths", post + "Content-Length: 2\r\nContent-Length: 40\r\n\r\n{}" + smuggled, 400},
      {"a list of lengths", post + "Content-Length: 2, 40\r\n\r\n{}" + smuggled, 400},
      {"an encoding not chunked", post + "Transfer-Encoding: gzip\r\n\r\n" + smuggled, 400},
      {"a length past the limit", post + "Content-Length: 100000\r\n\r\n{}" + smuggled, 413},
      {"a chunked body past the limit",
       post + "Transfer-Encoding: chunked\r\n\r\n2000\r\n" + std::string(8192, 'a') +
           "\r\n0\r\n\r\n",
       413},
      {"not HTTP", "HELLO THERE\r\n\r\n" + smuggled, 400},
  };
  for (const Case& k : cases) {
    RawClient c(port_);
    c.Send(k.request);
    const std::string answer = c.ReadAnswer(milliseconds(3000));
    EXPECT_EQ(StatusOf(answer), k.status) << k.what << ": " << answer;
    EXPECT_NE(answer.find("\"code\""), std::string::npos) << k.what << ": the API's error shape";
    // A second answer would mean that the trailing GET had been run.
    EXPECT_EQ(AnswerCount(c.ReadFor(milliseconds(200))), 0) << k.what;
    EXPECT_TRUE(c.ClosedByServer(milliseconds(3000))) << k.what;
  }
  // The same length twice is one length: served.
  RawClient same(port_);
  // The 404 comes from routing, which shows that the framing was accepted; a framing error would
  // give 400.
  same.Send(
      "POST /healthcheck HTTP/1.1\r\nHost: t\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\n{}");
  EXPECT_EQ(StatusOf(same.ReadAnswer(milliseconds(3000))), 404) << "no such route, but framed";
}

TEST_F(TransportTest, AClientWaitingToBeAskedForItsBodyIsAsked) {
  StartServer();
  RawClient c(port_);
  // Only the head goes out: the client holds its two-byte body back until the interim answer 100
  // arrives.
  c.Send(
      "POST /v2/account/authenticate/device HTTP/1.1\r\nHost: t\r\nContent-Length: 2\r\n"
      "Expect: 100-continue\r\n\r\n");
  EXPECT_EQ(StatusOf(c.ReadAnswer(milliseconds(3000))), 100);
  c.Send("{}");
  EXPECT_EQ(StatusOf(c.ReadAnswer(milliseconds(3000))), 401) << "no server key, but heard";
}

TEST_F(TransportTest, ABodyTooSlowForItsDeadlineClosesTheConnection) {
  StartWith({{"body_timeout_ms", 500}});
  RawClient c(port_);
  // Promises 100 bytes and sends one, so the body cannot complete before the 500 ms deadline.
  c.Send("POST /v2/storage HTTP/1.1\r\nHost: t\r\nContent-Length: 100\r\n\r\n{");
  EXPECT_TRUE(c.ClosedByServer(milliseconds(3000)));
  EXPECT_EQ(HealthOnFreshConnection(), 200);
}

}  // namespace
}  // namespace kxs::test
