/*
 * Turns a JSON file, environment variables and flags into one checked ServerConfig, each later
 * layer overriding the one before. LoadServerConfig drives it: the file is read, or first created
 * with fresh keys, and its key names are checked. Overrides are then converted from text and put
 * into the same JSON document. Parse copies that document into the struct and tests the ranges, so
 * an override meets the same limits as a value in the file. One table of settings feeds the name
 * check, the environment and flag names and the help. The first failure ends the load, with its
 * text in `error`.
 */
#include "server_config.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <nlohmann/json.hpp>

#include "client_address.h"
#include "crypto.h"
#include "platform/storage/files.h"

namespace kxs {
namespace {

using nlohmann::json;

// How the text of an environment variable or flag is read. Values in the file already have a JSON
// type, so this does not apply to them.
enum class Kind { Text, Int, Number, Bool, List, Json };

struct Setting {
  // A dot in the key means a member of a nested object: "limits.io_threads" is io_threads inside
  // "limits". A new setting needs a row in the table and a read in Parse or ParseGuards; with the
  // row alone it is accepted and has no effect.
  const char* key;
  Kind kind;
  bool flag;  // false: no command-line flag (a secret would show in the process list)
  const char* help;
};

// Every setting the file may hold. The flag and the environment variable follow from the key.
constexpr Setting kSettings[] = {
    {"version", Kind::Int, false, "the file's format (1)"},
    {"host", Kind::Text, true, "address the API listens on"},
    {"port", Kind::Int, true, "TCP port of the API; 0 picks a free one"},
    {"db_url", Kind::Text, true,
     "sqlite:PATH or postgresql://user@host:port/db (default: kestrix.db in the data folder)"},
    {"tls_cert", Kind::Text, true, "PEM certificate: serve HTTPS (with tls_key)"},
    {"tls_key", Kind::Text, true, "PEM private key of tls_cert"},
    {"metrics_listen", Kind::Text, true,
     "HOST:PORT serving /metrics alone (default: /metrics on the API's port)"},
    {"trusted_proxies", Kind::List, true,
     "addresses or CIDR ranges whose X-Forwarded-For is believed (comma-separated)"},
    {"log_file", Kind::Text, true, "file the log is appended to (default: stdout)"},
    {"log_requests", Kind::Bool, true, "one log line per request"},
    {"server_key", Kind::Text, true, "the key clients log in with (a client value, not a secret)"},
    {"token_secret", Kind::Text, false, "signs the session tokens; the same on every instance"},
    {"token_expiry_sec", Kind::Int, true, "seconds a session token lasts"},
    {"refresh_token_expiry_sec", Kind::Int, true, "seconds a refresh token lasts"},
    {"leaderboards", Kind::Json, true, "the boards: [{\"id\", \"sort_order\", \"operator\"}]"},
    {"web_dir", Kind::Text, true,
     "the game's browser build, served at / beside the API (make web builds build-web)"},
    // The limits of one request and of each caller.
    {"limits.max_body_bytes", Kind::Int, true, "largest request body (bytes)"},
    {"limits.player_rate_per_sec", Kind::Number, true, "requests per second per player"},
    {"limits.player_burst", Kind::Number, true, "requests a player may send at once"},
    {"limits.address_rate_per_sec", Kind::Number, true,
     "requests per second per address before a login"},
    {"limits.address_burst", Kind::Number, true, "logins an address may send at once"},
    // What one connection, one address and one player may hold of the server.
    {"limits.io_threads", Kind::Int, true, "threads reading and writing connections (0: 1 to 4)"},
    {"limits.max_connections", Kind::Int, true,
     "open connections; past it the longest-idle one closes"},
    {"limits.max_connections_per_address", Kind::Int, true, "open connections per address"},
    {"limits.head_timeout_ms", Kind::Int, true, "milliseconds for a whole request head"},
    {"limits.body_timeout_ms", Kind::Int, true, "milliseconds for a whole body"},
    {"limits.idle_timeout_ms", Kind::Int, true, "milliseconds a kept-alive connection may idle"},
    {"limits.max_header_count", Kind::Int, true, "header lines in one request"},
    {"limits.max_header_bytes", Kind::Int, true, "bytes of one request head"},
    {"limits.new_accounts_per_address_per_hour", Kind::Number, true,
     "accounts one address may create per hour"},
    {"limits.max_object_bytes", Kind::Int, true, "bytes of one storage value"},
    {"limits.max_objects_per_player", Kind::Int, true, "storage objects per player"},
    {"limits.max_bytes_per_player", Kind::Int, true, "bytes of all of a player's storage"},
    {"workers", Kind::Int, true, "worker threads (0: from the cores)"},
    {"db_pool", Kind::Int, true, "PostgreSQL connections per instance"},
    {"leaderboard_cache_ms", Kind::Int, true, "milliseconds a first page is kept in memory"},
    {"revocation_cache_ms", Kind::Int, true, "milliseconds a checked session is not looked up"},
};

// Must list each key Parse reads from a board, or CheckKeys refuses a file that uses it.
const char* const kLeaderboardKeys[] = {"id", "sort_order", "operator", "max_score"};

// "limits.io_threads" becomes KESTRIX_LIMITS_IO_THREADS. The cast to unsigned char is needed
// because toupper is undefined for negative values.
std::string EnvName(std::string key) {
  std::string out = "KESTRIX_";
  for (const char c : key)
    out.push_back(c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return out;
}

// "limits.io_threads" becomes --limits-io-threads.
std::string FlagName(std::string key) {
  std::replace(key.begin(), key.end(), '_', '-');
  std::replace(key.begin(), key.end(), '.', '-');
  return "--" + key;
}

// Levenshtein distance kept in a single row: when a round starts, row[j] is the cost of turning
// the first i-1 characters of `a` into the first j of `b`. "prot" to "port" costs 2, as a swap
// counts as two replacements.
std::size_t EditDistance(const std::string& a, const std::string& b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    // Holds the previous round's value one column to the left, which the loop is about to
    // overwrite.
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t above = row[j];
      // The cheapest of dropping a character of `a`, adding one of `b`, or replacing one, which is
      // free when the two are equal.
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The known key a misspelt one most likely meant: the fewest edits, ignoring case; a key the
// name begins (a cut-short "sort" for "sort_order") counts as one edit away.
std::string Nearest(const std::string& name, const std::vector<std::string>& known) {
  std::string best;
  std::size_t bestDistance = 0;
  const std::string lower = Lower(name);
  for (const std::string& k : known) {
    // It works both ways: "hostname" begins with "host" and so counts 1 instead of 4. An empty
    // name is left out because it begins every key.
    const bool prefix = !lower.empty() && (k.rfind(lower, 0) == 0 || lower.rfind(k, 0) == 0);
    const std::size_t d = prefix ? 1 : EditDistance(lower, k);
    // The strict comparison lets the earlier key in the list win a tie.
    if (best.empty() || d < bestDistance) {
      best = k;
      bestDistance = d;
    }
  }
  return best;
}

// Returns false in every case, so a bool check can report and leave in one statement. Functions
// that return an optional call it and then return nullopt. A null `error` drops the text.
bool Fail(std::string* error, std::string text) {
  if (error) *error = std::move(text);
  return false;
}

// `where` says where the key sits ("leaderboards[]." for a board's own keys).
bool UnknownKey(std::string* error, const std::string& where, const std::string& key,
                const std::vector<std::string>& known) {
  return Fail(error, "unknown setting \"" + where + key +
                         "\" in the configuration (did you mean \"" + Nearest(key, known) + "\"?)");
}

// Every key of the file must be one the server reads.
bool CheckKeys(const json& j, std::string* error) {
  std::vector<std::string> known;
  for (const Setting& s : kSettings) known.emplace_back(s.key);
  for (const auto& [key, value] : j.items()) {
    // The table holds only dotted names for the limits, so the object itself is handled apart and
    // its members are looked up with the prefix put back.
    if (key == "limits") {
      if (!value.is_object()) return Fail(error, "limits must be an object");
      for (const auto& [sub, subValue] : value.items())
        if (std::find(known.begin(), known.end(), "limits." + sub) == known.end())
          return UnknownKey(error, "", "limits." + sub, known);
      continue;
    }
    if (std::find(known.begin(), known.end(), key) == known.end())
      return UnknownKey(error, "", key, known);
  }
  // Boards have a key list of their own, so the suggestion is a board key: "sort" is answered with
  // "sort_order". A value that is not an array is left to Parse.
  if (j.contains("leaderboards") && j.at("leaderboards").is_array()) {
    const std::vector<std::string> boardKeys(std::begin(kLeaderboardKeys),
                                             std::end(kLeaderboardKeys));
    for (const json& board : j.at("leaderboards")) {
      if (!board.is_object()) return Fail(error, "each leaderboard must be an object");
      for (const auto& [key, value] : board.items())
        if (std::find(boardKeys.begin(), boardKeys.end(), key) == boardKeys.end())
          return UnknownKey(error, "leaderboards[].", key, boardKeys);
    }
  }
  return true;
}

// `text` as the setting's JSON value; nothing (with `error`) when it does not read as one.
std::optional<json> ValueOf(const Setting& s, const std::string& text, const std::string& from,
                            std::string* error) {
  // `from` is the variable or flag name, giving for instance: KESTRIX_PORT: "80a" is not a whole
  // number.
  const auto bad = [&](const char* what) {
    Fail(error, from + ": \"" + text + "\" is not " + what);
    return std::nullopt;
  };
  switch (s.kind) {
    case Kind::Text: return json(text);
    case Kind::Int: {
      std::int64_t n = 0;
      // from_chars takes no leading space or plus sign and reports overflow. The test of `end`
      // refuses trailing text such as "80a". A negative number passes here and meets its range
      // check in Parse.
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
      if (ec != std::errc() || end != text.data() + text.size() || text.empty())
        return bad("a whole number");
      return json(n);
    }
    case Kind::Number: {
      char* end = nullptr;
      // strtod stops at the first character it cannot use, so "2.5" reads whole and "20x" is
      // refused. Its decimal point follows the C locale.
      const double d = std::strtod(text.c_str(), &end);
      if (text.empty() || end != text.c_str() + text.size()) return bad("a number");
      return json(d);
    }
    case Kind::Bool:
      // Only these four spellings count; "True" is refused.
      if (text == "true" || text == "1") return json(true);
      if (text == "false" || text == "0") return json(false);
      return bad("true or false");
    case Kind::List: {
      json list = json::array();
      std::size_t at = 0;
      // Empty text gives an empty list, which clears the one in the file. For "a, b" (4
      // characters) the rounds start at 0 and 2, and the next start, 5, ends the loop.
      while (at <= text.size() && !text.empty()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        std::string item = text.substr(at, comma - at);
        // Trims spaces at both ends. An item of spaces alone becomes empty and is dropped, as is
        // the one after a trailing comma.
        item.erase(0, item.find_first_not_of(' '));
        item.erase(item.find_last_not_of(' ') + 1);
        if (!item.empty()) list.push_back(item);
        at = comma + 1;
      }
      return list;
    }
    case Kind::Json: {
      // With exceptions off, bad text comes back as a discarded value, so it is reported like any
      // other bad setting.
      json parsed = json::parse(text, nullptr, false);
      if (parsed.is_discarded()) return bad("JSON");
      return parsed;
    }
  }
  return std::nullopt;
}

// Replaces what the file said. For a dotted key, indexing creates the "limits" object when the
// file has none; CheckKeys has made sure that an existing one is an object.
void Put(json& j, const std::string& key, json value) {
  const std::size_t dot = key.find('.');
  if (dot == std::string::npos) {
    j[key] = std::move(value);
  } else {
    j[key.substr(0, dot)][key.substr(dot + 1)] = std::move(value);
  }
}

// What a first start writes. The two keys are drawn anew on each call, and Parse demands both.
// Settings not listed here keep the defaults of ServerConfig. Tokens last 7200 seconds (two
// hours), refresh tokens 2592000 (30 days).
json DefaultJson() {
  return json{
      {"version", 1},
      {"server_key", RandomHex(16)},
      {"token_secret", RandomHex(32)},
      {"token_expiry_sec", 7200},
      {"refresh_token_expiry_sec", 2592000},
      {"leaderboards",
       json::array({{{"id", "player_cash"}, {"sort_order", "desc"}, {"operator", "best"}}})},
      {"limits",
       {{"max_body_bytes", 262144},
        {"player_rate_per_sec", 20},
        {"player_burst", 100},
        {"address_rate_per_sec", 100},
        {"address_burst", 400}}},
      {"workers", 0},
      {"db_pool", 16},
      {"log_requests", true},
      {"leaderboard_cache_ms", 1000},
      {"revocation_cache_ms", 1000}};
}

// Writes `text` to `file` only when no file is there: the text goes to a private temporary
// file first, which is then linked under the final name (which fails when the name exists),
// so the file appears whole or not at all. False when another process won the race (its file
// is then the one to read); throws nothing.
enum class Created { Written, Existed, Failed };
Created CreateExclusively(const std::filesystem::path& file, const std::string& text,
                          std::string* error) {
  // The temporary file sits in the target's folder because a hard link cannot cross file systems.
  // The random suffix keeps servers starting together off each other's file.
  const std::string temp = file.string() + ".new-" + RandomHex(8);
  // Mode 0600 leaves the file to its owner, since it holds token_secret. The final name links to
  // the same file and so has the same mode.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    Fail(error, "cannot write " + temp + ": " + std::strerror(errno));
    return Created::Failed;
  }
  std::size_t done = 0;
  bool ok = true;
  while (ok && done < text.size()) {
    // write may take only part of the text, so the loop goes on from `done`. An interrupted call
    // is tried again; any other error, or no progress, ends it as failed.
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  // The content must reach the disk before the name does, or a crash could leave the final name on
  // an incomplete file.
  ok = ok && ::fsync(fd) == 0;
  ::close(fd);
  Created result = Created::Failed;
  if (!ok) {
    Fail(error, "cannot write " + temp + ": " + std::strerror(errno));
  } else if (::link(temp.c_str(), file.c_str()) == 0) {
    // The file has two names now; removing the temporary one below leaves the final one.
    result = Created::Written;
  } else if (errno == EEXIST) {
    // Not an error: the caller reads the file that is there.
    result = Created::Existed;
  } else {
    Fail(error, "cannot create " + file.string() + ": " + std::strerror(errno));
  }
  ::unlink(temp.c_str());
  if (result == Created::Written) {
    // The new name is durable once its folder is.
    const std::string folder = file.has_parent_path() ? file.parent_path().string() : ".";
    // If the folder cannot be opened the result is still Written, since the file is in place and
    // only its survival of a crash is less certain.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
      ::fsync(dir);
      ::close(dir);
    }
  }
  return result;
}

std::optional<json> ReadOrCreate(const std::filesystem::path& file, std::string* error) {
  std::error_code ec;
  // With `ec` the test does not throw. A path that cannot be examined counts as absent, and the
  // attempt to create or read it then reports the problem.
  if (!std::filesystem::exists(file, ec)) {
    std::string writeError;
    if (CreateExclusively(file, DefaultJson().dump(2) + "\n", &writeError) == Created::Failed) {
      Fail(error, "cannot write the new configuration: " + writeError);
      return std::nullopt;
    }
    // Written here or by a server that started at the same moment: read back what is there.
  }
  // Reading back matters when two servers start together: each made its own random keys, and both
  // must use the pair that was linked first.
  const auto text = kx::storage::ReadWholeFile(file);
  if (!text) {
    Fail(error, "cannot read the configuration " + file.string());
    return std::nullopt;
  }
  json j = json::parse(*text, nullptr, false);
  if (j.is_discarded()) {
    Fail(error, "the configuration " + file.string() + " is not valid JSON");
    return std::nullopt;
  }
  // CheckKeys and Put both treat the document as an object, so other JSON, such as an array, stops
  // here.
  if (!j.is_object()) {
    Fail(error, "the configuration " + file.string() + " is not a JSON object");
    return std::nullopt;
  }
  return j;
}

// The connection, request and quota limits of "limits" (the rates are read with the rest).
bool ParseGuards(const json& l, Limits& c, std::string* error) {
  // A missing key keeps the value already in the struct. A value of the wrong type throws, which
  // Parse catches, so this must be called from inside its try block.
  c.ioThreads = l.value("io_threads", c.ioThreads);
  c.maxConnections = l.value("max_connections", c.maxConnections);
  c.maxConnectionsPerAddress = l.value("max_connections_per_address", c.maxConnectionsPerAddress);
  c.headTimeoutMs = l.value("head_timeout_ms", c.headTimeoutMs);
  c.bodyTimeoutMs = l.value("body_timeout_ms", c.bodyTimeoutMs);
  c.idleTimeoutMs = l.value("idle_timeout_ms", c.idleTimeoutMs);
  c.maxHeaderCount = l.value("max_header_count", c.maxHeaderCount);
  c.maxHeaderBytes = l.value("max_header_bytes", c.maxHeaderBytes);
  c.newAccountsPerAddressPerHour =
      l.value("new_accounts_per_address_per_hour", c.newAccountsPerAddressPerHour);
  c.maxObjectBytes = l.value("max_object_bytes", c.maxObjectBytes);
  c.maxObjectsPerPlayer = l.value("max_objects_per_player", c.maxObjectsPerPlayer);
  c.maxBytesPerPlayer = l.value("max_bytes_per_player", c.maxBytesPerPlayer);
  // 0 is allowed and lets ServerApp::Start choose from the number of cores.
  if (c.ioThreads < 0 || c.ioThreads > 64) return Fail(error, "limits.io_threads must be 0 to 64");
  if (c.maxConnections < 1 || c.maxConnectionsPerAddress < 1)
    return Fail(error, "limits.max_connections and max_connections_per_address must be positive");
  if (c.headTimeoutMs < 100 || c.bodyTimeoutMs < 100 || c.idleTimeoutMs < 100)
    return Fail(error,
                "limits.head_timeout_ms, body_timeout_ms and idle_timeout_ms must be at "
                "least 100");
  if (c.maxHeaderCount < 8 || c.maxHeaderBytes < 1024)
    return Fail(error, "limits.max_header_count must be at least 8, max_header_bytes 1024");
  // A player's total must hold at least one object of the largest size. As that size is 1 or more,
  // the last test also keeps the total positive.
  if (c.newAccountsPerAddressPerHour < 1 || c.maxObjectBytes < 1 || c.maxObjectsPerPlayer < 1 ||
      c.maxBytesPerPlayer < c.maxObjectBytes)
    return Fail(error,
                "limits: the account and storage quotas must be positive (and "
                "max_bytes_per_player at least max_object_bytes)");
  return true;
}

bool Parse(const json& j, ServerConfig& c, std::string* error) {
  if (!j.is_object()) return Fail(error, "the configuration is not a JSON object");
  try {
    c.host = j.value("host", c.host);
    c.port = j.value("port", c.port);
    c.dbUrl = j.value("db_url", c.dbUrl);
    c.tlsCert = j.value("tls_cert", c.tlsCert);
    c.tlsKey = j.value("tls_key", c.tlsKey);
    c.metricsListen = j.value("metrics_listen", c.metricsListen);
    c.trustedProxies = j.value("trusted_proxies", c.trustedProxies);
    c.logFile = j.value("log_file", c.logFile);
    // at() throws when the key is missing, so these two have no default, unlike the settings read
    // with value().
    c.serverKey = j.at("server_key").get<std::string>();
    c.tokenSecret = j.at("token_secret").get<std::string>();
    c.tokenExpirySec = j.value("token_expiry_sec", c.tokenExpirySec);
    c.refreshTokenExpirySec = j.value("refresh_token_expiry_sec", c.refreshTokenExpirySec);
    c.workers = j.value("workers", c.workers);
    c.dbPool = j.value("db_pool", c.dbPool);
    c.logRequests = j.value("log_requests", c.logRequests);
    c.leaderboardCacheMs = j.value("leaderboard_cache_ms", c.leaderboardCacheMs);
    c.revocationCacheMs = j.value("revocation_cache_ms", c.revocationCacheMs);
    c.webDir = j.value("web_dir", c.webDir);
    // Without this object the defaults of Limits stand and ParseGuards does not run.
    if (j.contains("limits")) {
      const json& l = j.at("limits");
      c.limits.maxBodyBytes = l.value("max_body_bytes", c.limits.maxBodyBytes);
      c.limits.playerRatePerSec = l.value("player_rate_per_sec", c.limits.playerRatePerSec);
      c.limits.playerBurst = l.value("player_burst", c.limits.playerBurst);
      c.limits.addressRatePerSec = l.value("address_rate_per_sec", c.limits.addressRatePerSec);
      c.limits.addressBurst = l.value("address_burst", c.limits.addressBurst);
      if (!ParseGuards(l, c.limits, error)) return false;
    }
    // A missing list counts as empty, which gives a server with no boards.
    for (const json& b : j.value("leaderboards", json::array())) {
      LeaderboardConfig board;
      board.id = b.at("id").get<std::string>();
      // A board needs only its id: the order falls back to descending and the operator to best.
      // Any other spelling is refused, not replaced by the default.
      const std::string sort = b.value("sort_order", "desc");
      const std::string op = b.value("operator", "best");
      if (sort == "desc")
        board.sortOrder = SortOrder::Descending;
      else if (sort == "asc")
        board.sortOrder = SortOrder::Ascending;
      else
        return Fail(error, "leaderboard " + board.id + ": sort_order must be desc or asc");
      if (op == "best")
        board.op = ScoreOperator::Best;
      else if (op == "set")
        board.op = ScoreOperator::Set;
      else if (op == "incr")
        board.op = ScoreOperator::Increment;
      else if (op == "decr")
        board.op = ScoreOperator::Decrement;
      else
        return Fail(error,
                    "leaderboard " + board.id + ": operator must be best, set, incr or decr");
      board.maxScore = b.value("max_score", board.maxScore);
      if (board.maxScore < 0) return Fail(error, "leaderboard " + board.id + ": max_score < 0");
      // size() counts bytes, so a letter that takes two bytes in UTF-8 uses two of the 128.
      if (board.id.empty() || board.id.size() > 128)
        return Fail(error, "a leaderboard id must have 1 to 128 characters");
      c.leaderboards.push_back(board);
    }
  } catch (const json::exception& e) {
    return Fail(error,
                std::string("the configuration has a missing or mistyped field: ") + e.what());
  }
  // The checks from here on see the final values, whichever layer they came from.
  if (c.port < 0 || c.port > 65535) return Fail(error, "port must be 0 to 65535");
  // True when exactly one of the two is given; both or neither pass.
  if (c.tlsCert.empty() != c.tlsKey.empty()) return Fail(error, "tls_cert and tls_key go together");
  for (const std::string& proxy : c.trustedProxies)
    if (!TrustedProxies::ParseOne(proxy))
      return Fail(error, "trusted_proxies: \"" + proxy + "\" is not an address or a CIDR range");
  // ServerApp::Start reads the result of the same split without testing it and relies on this
  // check.
  if (!c.metricsListen.empty() && !SplitHostPort(c.metricsListen))
    return Fail(error, "metrics_listen must be HOST:PORT (\"" + c.metricsListen + "\")");
  if (c.serverKey.size() < 8) return Fail(error, "server_key must have at least 8 characters");
  if (c.tokenSecret.size() < 32)
    return Fail(error, "token_secret must have at least 32 characters");
  // A refresh token must last at least as long as the session token it renews. The defaults, 7200
  // and 2592000, pass.
  if (c.tokenExpirySec < 60 || c.refreshTokenExpirySec < c.tokenExpirySec)
    return Fail(error, "token_expiry_sec must be at least 60 and at most refresh_token_expiry_sec");
  if (c.limits.maxBodyBytes < 1024)
    return Fail(error, "limits.max_body_bytes must be at least 1024");
  if (c.limits.playerRatePerSec <= 0 || c.limits.playerBurst < 1 ||
      c.limits.addressRatePerSec <= 0 || c.limits.addressBurst < 1)
    return Fail(error, "the rate limits must be positive");
  // 0 leaves the number to ServerApp::Start, which derives it from the cores.
  if (c.workers < 0 || c.workers > 1024) return Fail(error, "workers must be 0 to 1024");
  if (c.dbPool < 1 || c.dbPool > 1024) return Fail(error, "db_pool must be 1 to 1024");
  // Both are in milliseconds, so a cached answer is kept for a minute at most.
  if (c.leaderboardCacheMs < 0 || c.leaderboardCacheMs > 60000 || c.revocationCacheMs < 0 ||
      c.revocationCacheMs > 60000)
    return Fail(error, "leaderboard_cache_ms and revocation_cache_ms must be 0 to 60000");
  return true;
}

}  // namespace

const std::vector<SettingInfo>& Settings() {
  // Built on the first call and shared afterwards; C++ makes that first call exclusive between
  // threads.
  static const std::vector<SettingInfo> settings = [] {
    std::vector<SettingInfo> out;
    for (const Setting& s : kSettings) {
      // The version describes the file itself, so it has no override to list.
      if (std::string(s.key) == "version") continue;
      // An empty flag name marks a setting that has no command-line flag, as for token_secret.
      out.push_back({s.key, EnvName(s.key), s.flag ? FlagName(s.key) : "", s.help});
    }
    return out;
  }();
  return settings;
}

// A variable set to nothing gives an empty string, not nullopt, and so still overrides: it empties
// a text or a list and is an error for a number.
std::optional<std::string> ProcessEnvironment(const std::string& name) {
  if (const char* value = std::getenv(name.c_str())) return std::string(value);
  return std::nullopt;
}

// The first board wins if an id appears twice. The pointer leads into `leaderboards` and holds
// only while that vector is unchanged; an unknown id gives null.
const LeaderboardConfig* ServerConfig::Leaderboard(std::string_view id) const {
  for (const auto& board : leaderboards)
    if (board.id == id) return &board;
  return nullptr;
}

std::optional<ServerConfig> LoadServerConfig(const ConfigSources& sources, std::string* error) {
  auto j = ReadOrCreate(sources.file, error);
  if (!j) return std::nullopt;
  // Checked before any override is added, so an unknown key reported here comes from the file.
  if (!CheckKeys(*j, error)) return std::nullopt;
  // The loop below walks the known settings and would pass over a flag it does not know, so flags
  // are checked first. They are keyed by setting name, "db_pool" and not "--db-pool".
  for (const auto& [key, value] : sources.flags) {
    const std::string& name = key;  // a lambda may not capture a structured binding (clang 14)
    const auto known = std::find_if(std::begin(kSettings), std::end(kSettings),
                                    [&](const Setting& s) { return name == s.key; });
    if (known == std::end(kSettings)) {
      Fail(error, "unknown setting \"" + key + "\" given as a flag");
      return std::nullopt;
    }
  }
  for (const Setting& s : kSettings) {
    if (std::string(s.key) == "version") continue;
    // The environment goes in first and the flag after it, so the flag wins: port 8080 in the
    // file, 9000 in the environment and 0 as a flag give 0. A malformed variable still fails the
    // load even if a flag would replace it.
    if (sources.environment) {
      const std::string name = EnvName(s.key);
      if (const auto text = sources.environment(name)) {
        const auto value = ValueOf(s, *text, name, error);
        if (!value) return std::nullopt;
        Put(*j, s.key, *value);
      }
    }
    if (const auto flag = sources.flags.find(s.key); flag != sources.flags.end()) {
      const auto value = ValueOf(s, flag->second, FlagName(s.key), error);
      if (!value) return std::nullopt;
      Put(*j, s.key, *value);
    }
  }
  ServerConfig config;
  if (!Parse(*j, config, error)) return std::nullopt;
  return config;
}

std::optional<ServerConfig> LoadOrCreateConfig(const std::filesystem::path& file,
                                               std::string* error) {
  // With no environment lookup and no flags, the file alone decides.
  return LoadServerConfig({file, {}, {}}, error);
}

std::optional<std::pair<std::string, int>> SplitHostPort(std::string_view text) {
  // The last colon divides the text, because an IPv6 host has colons of its own: "[::1]:9100"
  // gives "::1" and 9100. A text that starts with its only colon has no host and is refused.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::string host(text.substr(0, colon));
  // The brackets only mark where the address ends, so they are taken off.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  int port = -1;
  const std::string_view digits = text.substr(colon + 1);
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
  // Nothing after the colon, trailing characters as in "80x" and values above 65535 are all
  // refused. Port 0 passes.
  if (ec != std::errc() || end != digits.data() + digits.size() || port < 0 || port > 65535)
    return std::nullopt;
  return std::pair{host, port};
}

}  // namespace kxs
