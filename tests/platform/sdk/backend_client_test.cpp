// The backend client against a real kestrix-server (a child process): results only on Poll,
// the cloud record and the leaderboard, and offline, refused and slow servers as values.
#include "platform/sdk/backend_client.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/storage/files.h"
#include "support/backend_server.h"

namespace kx::sdk {
namespace {

using kx::test::BackendServer;

// Polls like a frame loop (a short sleep per frame) until `done` holds; bounded.
template <typename Done>
bool PollUntil(BackendClient& client, Done done, double seconds = 15) {
  // The steady clock keeps a change of the system time from cutting the wait short or stretching
  // it. Adding a duration of doubles lets callers give fractions of a second.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  // The condition is tested before the deadline and before another Poll, so a result delivered by
  // the last Poll still counts even if time ran out during the sleep after it.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    client.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Turns a callback call into a returned value: `call` starts the request with a callback that
// stores the result in `got`, and PollUntil then runs the client until `got` is filled. T has to
// be named by the caller, since it cannot be deduced from a lambda. After 15 seconds without an
// answer the test is marked failed and a default-made result comes back, so the caller goes on
// with that.
template <typename T>
BackendResult<T> Await(BackendClient& client,
                       std::function<void(BackendClient::Callback<T>)> call) {
  std::optional<BackendResult<T>> got;
  call([&](const BackendResult<T>& r) { got = r; });
  // EXPECT and not ASSERT: a failed ASSERT returns without a value, which a function that returns
  // a result cannot do.
  EXPECT_TRUE(PollUntil(client, [&] { return got.has_value(); })) << "no result arrived";
  return got.value_or(BackendResult<T>{});
}

// A loopback port of our own: listening (the kernel accepts, nobody ever answers) or, once
// closed, one nobody listens on.
class SilentPort {
 public:
  // `addr` starts zeroed, so the bind asks for port 0 and the kernel picks a free one; tests
  // running side by side do not collide on a fixed number.
  explicit SilentPort(bool listening) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // With listen the kernel completes connections by itself, so a client connects, sends and then
    // waits. Without it a connection attempt is refused.
    if (listening) ::listen(fd_, 4);
    // Only after the bind is the chosen port known, so it is read back from the socket. It comes
    // in network byte order, hence the ntohs below.
    socklen_t size = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &size);
    port_ = ntohs(addr.sin_port);
  }
  ~SilentPort() { ::close(fd_); }
  // The object owns its descriptor; a copy would close the same number a second time, by then
  // perhaps someone else's.
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  int fd_;
  int port_ = 0;
};

// The right key for this server and a limit of 5 seconds for a request, well inside the 15 seconds
// Await polls for.
BackendSettings SettingsFor(const BackendServer& server) {
  return BackendSettings{server.Url(), BackendServer::kServerKey, 5, ""};
}

// GoogleTest builds a new fixture for each test, so each has a BackendServer of its own. The
// leaderboard test needs this: it counts exactly two players.
class BackendClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so a machine without the server
    // binary reports skipped tests instead of a row of failures.
    if (!server_.Running()) GTEST_SKIP() << "no backend server: " << server_.Problem();
  }
  BackendResult<BackendSession> LogIn(BackendClient& client, const std::string& id) {
    return Await<BackendSession>(client, [&](auto cb) { client.Login(id, cb); });
  }
  BackendServer server_;
};

TEST_F(BackendClientTest, ResultsArriveOnlyWhenPolled) {
  BackendClient client(SettingsFor(server_));
  bool called = false;
  client.Login("0123456789abcdef0123456789abcdef", [&](const auto&) { called = true; });
  EXPECT_EQ(client.Pending(), 1u);
  // Long enough for a local server to answer, so a client that called back from a thread of its
  // own would be caught by the next check. No Poll runs here, and the login must not show in
  // IsLoggedIn either.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(called) << "a callback ran outside Poll";
  EXPECT_FALSE(client.IsLoggedIn());
  ASSERT_TRUE(PollUntil(client, [&] { return called; }));
  EXPECT_TRUE(client.IsLoggedIn());
  EXPECT_EQ(client.Pending(), 0u);
}

// Two client objects with one install id stand for two runs of the game on one device. The first
// is destroyed at the end of its block, so the second can learn of the account and the record only
// from the server.
TEST_F(BackendClientTest, ANewDeviceGetsAnAccountAndItsCloudRecordBackOnAnotherRun) {
  const std::string installId = "aaaabbbbccccdddd0000111122223333";
  // The text must come back byte for byte. Its keys are not in alphabetical order, so a store that
  // parsed it and wrote it out sorted would be noticed.
  const std::string record =
      R"({"totalMoney":1234.9,"currentMoney":10,"listOwn":[{"currency":1,"num":1}]})";
  std::string playerId;
  {
    BackendClient client(SettingsFor(server_));
    const auto login = LogIn(client, installId);
    ASSERT_TRUE(login.Ok()) << login.error.Report();
    EXPECT_TRUE(login.value->created);
    playerId = client.PlayerId();
    const auto none = Await<std::string>(client, [&](auto cb) { client.LoadPlayerData(cb); });
    ASSERT_TRUE(none.Ok());
    // A missing record is a success with an empty string, not an error, so a caller can tell
    // "nothing saved yet" from a failed load.
    EXPECT_EQ(*none.value, "") << "a new player has no cloud copy";
    EXPECT_TRUE(
        Await<BackendDone>(client, [&](auto cb) { client.SavePlayerData(record, cb); }).Ok());
  }
  BackendClient nextRun(SettingsFor(server_));
  const auto login = LogIn(nextRun, installId);
  ASSERT_TRUE(login.Ok());
  EXPECT_FALSE(login.value->created);
  EXPECT_EQ(nextRun.PlayerId(), playerId);
  const auto loaded = Await<std::string>(nextRun, [&](auto cb) { nextRun.LoadPlayerData(cb); });
  ASSERT_TRUE(loaded.Ok());
  EXPECT_EQ(*loaded.value, record);
}

TEST_F(BackendClientTest, CashPostsFillTheLeaderboard) {
  BackendClient a(SettingsFor(server_)), b(SettingsFor(server_));
  ASSERT_TRUE(LogIn(a, "player-a-install-id-0001").Ok());
  ASSERT_TRUE(LogIn(b, "player-b-install-id-0002").Ok());
  // Each rank is the one held right after the post: 500 is alone and so first, then 900 passes it
  // and is first too. In the list read afterwards b leads with 900 and a has moved down to rank 2.
  EXPECT_EQ(Await<BackendRank>(a, [&](auto cb) { a.PostCash(500, cb); }).value->rank, 1);
  EXPECT_EQ(Await<BackendRank>(b, [&](auto cb) { b.PostCash(900, cb); }).value->rank, 1);
  const auto top = Await<std::vector<BackendRank>>(a, [&](auto cb) { a.LoadTop(20, cb); });
  ASSERT_TRUE(top.Ok());
  ASSERT_EQ(top.value->size(), 2u);
  EXPECT_EQ((*top.value)[0].playerId, b.PlayerId());
  EXPECT_EQ((*top.value)[0].score, 900);
  EXPECT_EQ((*top.value)[1].rank, 2);
  const auto around =
      Await<std::vector<BackendRank>>(a, [&](auto cb) { a.LoadAroundPlayer(5, cb); });
  ASSERT_TRUE(around.Ok());
  ASSERT_EQ(around.value->size(), 2u);
  // With two players the surroundings of a are the whole board, in the same order as the top list,
  // so a itself is the second entry.
  EXPECT_EQ((*around.value)[1].playerId, a.PlayerId());
}

TEST_F(BackendClientTest, CallsBeforeALoginAndRefusedLoginsFailAsValues) {
  BackendClient client(SettingsFor(server_));
  const auto early =
      Await<std::vector<BackendRank>>(client, [&](auto cb) { client.LoadTop(20, cb); });
  EXPECT_FALSE(early.Ok());
  // The refusal comes through the callback with an HTTP status like any other result; nothing is
  // thrown.
  EXPECT_EQ(early.error.status, 401);
  BackendClient wrongKey(BackendSettings{server_.Url(), "not-the-key", 5, ""});
  const auto refused = LogIn(wrongKey, "0123456789abcdef0123456789abcdef");
  EXPECT_FALSE(refused.Ok());
  EXPECT_EQ(refused.error.status, 401);
  EXPECT_FALSE(wrongKey.IsLoggedIn());
  // This client has the right key, so the 400 is about the id that is too short, while the 401
  // above is about the key.
  EXPECT_EQ(LogIn(client, "short").error.status, 400);
}

TEST_F(BackendClientTest, ASessionTheServerNoLongerKnowsIsRenewedByLoggingInAgain) {
  BackendClient client(SettingsFor(server_));
  ASSERT_TRUE(LogIn(client, "renew-install-id-00000001").Ok());
  // Awaited before the kill: only a write the server has acknowledged can be demanded back after
  // the restart.
  ASSERT_TRUE(
      Await<BackendDone>(client, [&](auto cb) { client.SavePlayerData(R"({"a":1})", cb); }).Ok());
  // Killed, and its configuration (and so the token secret) replaced: old tokens are void.
  server_.Kill();
  // Removed while the process is down and before Start, so that the new process finds no
  // configuration and makes another.
  std::filesystem::remove(server_.DataDir() / "server.json");
  ASSERT_TRUE(server_.Start()) << server_.Problem();
  // No LogIn stands here. The client still holds the void session and has to renew it within this
  // one call, and the caller sees just the final result.
  const auto loaded = Await<std::string>(client, [&](auto cb) { client.LoadPlayerData(cb); });
  ASSERT_TRUE(loaded.Ok()) << loaded.error.Report();
  EXPECT_EQ(*loaded.value, R"({"a":1})") << "the write acknowledged before the kill is there";
}

TEST_F(BackendClientTest, TheServersLogHoldsNoKeyTokenOrInstallId) {
  const std::string installId = "log-check-install-id-0123456789";
  BackendClient client(SettingsFor(server_));
  ASSERT_TRUE(LogIn(client, installId).Ok());
  ASSERT_TRUE(Await<BackendDone>(client, [&](auto cb) {
                client.SavePlayerData(R"({"totalMoney":5})", cb);
              }).Ok());
  ASSERT_TRUE(Await<BackendRank>(client, [&](auto cb) { client.PostCash(5, cb); }).Ok());
  // Read only after the login, the save and the post have been answered, so that each kind of
  // request had its chance to leave something in a log.
  std::string log;
  for (const auto& entry : std::filesystem::directory_iterator(server_.DataDir()))
    if (entry.path().extension() == ".log")
      log += kx::storage::ReadWholeFile(entry.path()).value_or("");
  // Without this check an empty or unfound log would pass all the searches below.
  ASSERT_NE(log.find("\"request\""), std::string::npos) << "the server logs its requests";
  EXPECT_EQ(log.find(installId), std::string::npos);
  EXPECT_EQ(log.find(BackendServer::kServerKey), std::string::npos);
  // A brace, a quote and a letter, the start of a compact JSON object, always encode to these
  // three characters in base64.
  EXPECT_EQ(log.find("eyJ"), std::string::npos) << "no token (base64 of a JSON header) in the log";
  EXPECT_EQ(log.find("totalMoney"), std::string::npos) << "no request body in the log";
}

TEST(BackendClientOffline, NoServerAnswersStatusZero) {
  // A port nobody listens on.
  std::string url;
  {
    // Held for a moment to get a port number that was free; the end of the block closes the socket
    // and leaves only the URL.
    SilentPort unused(false);
    url = unused.Url();
  }
  BackendClient client(BackendSettings{url, "key-key-key", 1, ""});
  std::optional<BackendResult<BackendSession>> got;
  client.Login("0123456789abcdef0123456789abcdef", [&](const auto& r) { got = r; });
  ASSERT_TRUE(PollUntil(client, [&] { return got.has_value(); }));
  EXPECT_FALSE(got->Ok());
  // Status 0 means that no HTTP answer came at all, as opposed to the 400 and 401 of a server that
  // refused.
  EXPECT_EQ(got->error.status, 0);
  EXPECT_FALSE(client.IsLoggedIn());
}

TEST(BackendClientOffline, ASilentServerTimesOut) {
  SilentPort silent(true);
  // The connection succeeds, so only the client's own limit of 0.3 seconds can end this request;
  // the 10 seconds below merely bound the test.
  BackendClient client(BackendSettings{silent.Url(), "key-key-key", 0.3, ""});
  std::optional<BackendResult<BackendSession>> got;
  client.Login("0123456789abcdef0123456789abcdef", [&](const auto& r) { got = r; });
  ASSERT_TRUE(PollUntil(
      client, [&] { return got.has_value(); }, 10));
  EXPECT_EQ(got->error.status, 0);
}

TEST(BackendClientOffline, DestroyingTheClientMidRequestReturns) {
  SilentPort silent(true);
  {
    BackendClient client(BackendSettings{silent.Url(), "key-key-key", 30, ""});
    // Empty callbacks: this test never polls, so no result would be delivered to them.
    client.Login("0123456789abcdef0123456789abcdef", {});
    client.LoadTop(20, {});
    // Gives the requests time to get under way, so the destructor meets them waiting for an answer
    // and not still unsent.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }  // must not wait the 30 s
}

}  // namespace
}  // namespace kx::sdk
