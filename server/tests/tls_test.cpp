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

// Makes a self-signed certificate for 127.0.0.1; false when the openssl command cannot.
bool MakeCertificate(const std::filesystem::path& cert, const std::filesystem::path& key) {
  const std::string make =
      "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1"
      " -addext subjectAltName=IP:127.0.0.1 -keyout " +
      key.string() + " -out " + cert.string() + " >/dev/null 2>&1";
  return std::system(make.c_str()) == 0;
}

class TlsTest : public ServerTest {
 protected:
  // Starts `app` on HTTPS with `cert` and `key` and the test's minimal configuration plus
  // `extra`; false (the test failed) when it does not start.
  bool StartTls(ServerApp& app, const nlohmann::json& extra = nlohmann::json::object()) {
    nlohmann::json config = MinimalConfig();
    config["log_requests"] = false;
    config.update(extra);
    WriteServerJson(config);
    ServerOptions options = OwnServerOptions();
    options.tlsCert = Cert();
    options.tlsKey = Key();
    std::string error;
    if (!app.Start(options, &error)) {
      ADD_FAILURE() << error;
      return false;
    }
    app.ServeInBackground();
    return true;
  }

  // The test's certificate and key (its folder is made in SetUp).
  std::filesystem::path Cert() const { return dir_ / "cert.pem"; }
  std::filesystem::path Key() const { return dir_ / "key.pem"; }
};

TEST_F(TlsTest, TheApiAnswersOverHttpsWithTheGivenCertificate) {
  const auto cert = Cert();
  if (!MakeCertificate(cert, Key()))
    GTEST_SKIP() << "the openssl command cannot make a test certificate";
  ServerApp app;
  ASSERT_TRUE(StartTls(app, {{"leaderboards", {{{"id", "player_cash"}}}}}));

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

// Whether a handshake with the server succeeds when only `ca` is trusted.
bool Trusts(int port, const std::filesystem::path& ca) {
  httplib::SSLClient tls("127.0.0.1", port);
  tls.set_ca_cert_path(ca.c_str());
  tls.enable_server_certificate_verification(true);
  const auto health = tls.Get("/healthcheck");
  return health && health->status == 200;
}

TEST_F(TlsTest, AReloadServesARenewedCertificateToNewConnections) {
  const auto cert = Cert(), key = Key();
  const auto renewed = dir_ / "renewed.pem", renewedKey = dir_ / "renewed-key.pem";
  if (!MakeCertificate(cert, key) || !MakeCertificate(renewed, renewedKey))
    GTEST_SKIP() << "the openssl command cannot make a test certificate";
  ServerApp app;
  ASSERT_TRUE(StartTls(app));
  std::string error;
  EXPECT_TRUE(Trusts(app.Port(), cert));
  EXPECT_FALSE(Trusts(app.Port(), renewed));

  // The renewal replaces the files under the same names, as a certificate tool does.
  std::filesystem::rename(renewed, cert);
  std::filesystem::rename(renewedKey, key);
  ASSERT_TRUE(app.Reload(&error)) << error;
  EXPECT_TRUE(Trusts(app.Port(), cert)) << "new connections get the renewed certificate";

  // A key that does not belong to the certificate is refused; the renewed pair stays served.
  ASSERT_TRUE(MakeCertificate(renewed, renewedKey));
  std::filesystem::rename(renewedKey, key);
  EXPECT_FALSE(app.Reload(&error));
  EXPECT_NE(error.find("does not belong"), std::string::npos) << error;
  EXPECT_TRUE(Trusts(app.Port(), cert));
  app.Stop();
}

}  // namespace
}  // namespace kxs::test
