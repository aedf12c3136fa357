// The server's TLS certificate, replaceable while serving: each new connection's handshake
// takes the certificate loaded last (through OpenSSL's certificate callback, on that
// connection alone), so a renewed certificate is served after a reload without a restart and
// without touching the shared context that other handshakes read at the same moment.
//
// Thread-safe: Load may run while handshakes run on the worker threads.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;

namespace kxs {

class TlsCertificate {
 public:
  TlsCertificate();
  ~TlsCertificate();
  TlsCertificate(const TlsCertificate&) = delete;
  TlsCertificate& operator=(const TlsCertificate&) = delete;

  // Reads the PEM chain and key and checks they belong together; false with `error` (the
  // certificate loaded before stays) when they cannot be read or do not match.
  bool Load(const std::filesystem::path& chain, const std::filesystem::path& key,
            std::string* error);
  // Makes `ctx` serve the certificate loaded last; `this` must outlive every connection.
  void Serve(SSL_CTX* ctx);

  struct Pair;
  // The pair a handshake starting now gets (for the OpenSSL callback).
  std::shared_ptr<const Pair> CurrentForHandshake() const;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<const Pair> current_;
};

}  // namespace kxs
