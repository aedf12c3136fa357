// HTTPS when the server is given a certificate and key: the API's calls over TLS, checked
// against the certificate, from a plain client and from the game's backend client.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/sdk/backend_client.h"
#include "server_fixture.h"

namespace kxs::test {
namespace {

class TlsTest : public ServerTest {};

TEST_F(TlsTest, TheApiAnswersOverHttpsWithTheGivenCertificate) {
  const auto cert = dir_ / "cert.pem", key = dir_ / "key.pem";
  const std::string make =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
      " -addext subjectAltName=IP:127.0.0.1 -keyout " +
      key.string() + " -out " + cert.string() + " >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0)
    GTEST_SKIP() << "the openssl command cannot make a test certificate";
  std::ofstream(dir_ / "server.json") << nlohmann::json{
      {"server_key", kServerKey},
      {"token_secret", std::string(40, 's')},
      {"leaderboards", {{{"id", "player_cash"}}}},
      {"log_requests", false}}.dump();
  ServerApp app;
  ServerOptions options;
  options.host = "127.0.0.1";
  options.port = 0;
  options.dataDir = dir_;
  options.dbUrl = dbUrl_;
  options.tlsCert = cert;
  options.tlsKey = key;
  std::string error;
  ASSERT_TRUE(app.Start(options, &error)) << error;
  app.ServeInBackground();

  httplib::SSLClient tls("127.0.0.1", app.Port());
  tls.set_ca_cert_path(cert.c_str());
  tls.enable_server_certificate_verification(true);
  const auto health = tls.Get("/healthcheck");
  ASSERT_TRUE(health) << httplib::to_string(health.error());
  EXPECT_EQ(health->status, 200);
  httplib::Client plain("127.0.0.1", app.Port());
  plain.set_read_timeout(1, 0);
  const auto refused = plain.Get("/healthcheck");
  EXPECT_TRUE(!refused || refused->status != 200) << "plain HTTP is not served on the TLS port";

  kx::sdk::BackendClient client(
      {"https://127.0.0.1:" + std::to_string(app.Port()), kServerKey, 5, cert.string()});
  std::optional<kx::sdk::BackendResult<kx::sdk::BackendSession>> login;
  client.Login("tls-install-id-000000001", [&](const auto& r) { login = r; });
  for (int i = 0; i < 2000 && !login; ++i) {
    client.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(login.has_value());
  EXPECT_TRUE(login->Ok()) << login->error.Report();
  app.Stop();
}

}  // namespace
}  // namespace kxs::test
