// The server's request handling: any request line, query and body, sent with no credentials,
// with the server key or with a good session, is routed and answered without a crash or
// undefined behaviour (the routes' JSON readers, the cursors, the score and storage checks),
// and every answer is a status the API gives with a JSON body.
//
// Input: the first byte picks the credentials (0 none, 1 server key, 2 a session), then
// "METHOD TARGET" up to the first newline, then the body.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "access_log.h"
#include "api.h"
#include "crypto.h"
#include "game_store.h"

namespace {

// The run's database folder, removed when the fuzzer exits.
std::string gFolder;

struct Server {
  Server() {
    kxs::SetLogEnabled(false);
    char folder[] = "/tmp/kestrix-fuzz-server-XXXXXX";
    if (!::mkdtemp(folder)) std::abort();
    gFolder = folder;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(gFolder, ignored);
    });
    store = std::make_unique<kxs::GameStore>(
        kxs::OpenDatabase(std::string("sqlite:") + folder + "/kestrix.db", 2));
    store->Migrate();
    kxs::ServerConfig config;
    config.serverKey = "fuzz-server-key";
    config.tokenSecret = std::string(40, 'f');
    config.leaderboards = {{"player_cash", kxs::SortOrder::Descending, kxs::ScoreOperator::Best},
                           {"low", kxs::SortOrder::Ascending, kxs::ScoreOperator::Set, 1000}};
    config.limits.playerRatePerSec = 1e9;
    config.limits.playerBurst = 1e9;
    config.limits.addressRatePerSec = 1e9;
    config.limits.addressBurst = 1e9;
    config.limits.newAccountsPerAddressPerHour = 1e9;
    config.logRequests = false;
    config.leaderboardCacheMs = 0;
    context = std::make_unique<kxs::ApiContext>(std::move(config), *store);
    store->FillBoard(context->config.leaderboards[0], {5, 50, 500, 5000}, "fuzz-");
    kxs::HttpRequest login;
    login.method = "POST";
    kxs::ParseTarget("/v2/account/authenticate/device", &login);
    login.headers = {{"Authorization", ServerKey()}};
    login.body = R"({"id":"fuzz-device-000001"})";
    login.peerAddress = "127.0.0.1";
    const auto answer = kxs::Answer(*context, login);
    session = "Bearer " + nlohmann::json::parse(answer.body).at("token").get<std::string>();
  }
  static std::string ServerKey() { return "Basic " + kxs::Base64Encode("fuzz-server-key:"); }

  std::unique_ptr<kxs::GameStore> store;
  std::unique_ptr<kxs::ApiContext> context;
  std::string session;
};

bool KnownStatus(int status) {
  for (const int s : {200, 400, 401, 403, 404, 409, 413, 429})
    if (s == status) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Server server;
  if (size < 1) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto newline = text.find('\n');
  const std::string_view line = text.substr(0, newline);
  kxs::HttpRequest request;
  const auto space = line.find(' ');
  if (space == std::string_view::npos) return 0;
  request.method = std::string(line.substr(0, space));
  kxs::ParseTarget(line.substr(space + 1), &request);
  if (newline != std::string_view::npos) request.body = std::string(text.substr(newline + 1));
  request.peerAddress = "127.0.0.1";
  if (data[0] % 3 == 1) request.headers = {{"Authorization", Server::ServerKey()}};
  if (data[0] % 3 == 2) request.headers = {{"Authorization", server.session}};
  const kxs::HttpResponse answer = kxs::Answer(*server.context, request);
  if (!KnownStatus(answer.status)) {
    std::fprintf(stderr, "status %d for %.*s: %s\n", answer.status, static_cast<int>(line.size()),
                 line.data(), answer.body.c_str());
    std::abort();
  }
  if (nlohmann::json::parse(answer.body, nullptr, false).is_discarded()) {
    std::fprintf(stderr, "an answer that is not JSON: %s\n", answer.body.c_str());
    std::abort();
  }
  return 0;
}
