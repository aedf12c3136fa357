// The server's HTTP/1.1 transport: a few I/O threads hold every connection (plain or TLS) and
// read requests with a real parser under the configured limits; each complete request is
// answered by `handler` on a pool of its own (the routes may block on the database there),
// and the answer goes back on the connection's I/O thread.
//
// What a connection may cost is bounded: connections in total and per address, a deadline for
// the whole request head (from its first byte) and one for the body, the head's size and its
// number of header lines, the body's size. When every connection slot is taken, the
// connection idle the longest is closed to make room. A request whose framing is ambiguous
// (Content-Length beside Transfer-Encoding, two different lengths, an encoding other than
// chunked) answers 400 and closes; a head or body over its limit answers 431 or 413 and
// closes, so no unread body is ever taken for the next request.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "http_message.h"
#include "server_config.h"
#include "tls_certificate.h"

namespace kxs {

struct HttpServerOptions {
  std::string host = "127.0.0.1";
  int port = 0;       // 0 picks a free one
  int ioThreads = 1;  // threads running the connections
  int workers = 8;    // threads running `handler`
  Limits limits;
  std::string tlsCertFile, tlsKeyFile;  // both or neither: serve HTTPS
};

class HttpServer {
 public:
  using Handler = std::function<HttpResponse(const HttpRequest&)>;
  // The answer the transport gives on its own (400, 413, 431, 500): status and a short text.
  using ErrorAnswer = std::function<HttpResponse(int status, const std::string& message)>;

  HttpServer(Handler handler, ErrorAnswer errorAnswer);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds and listens; false with `error` filled when the port or the TLS files fail.
  bool Listen(const HttpServerOptions& options, std::string* error);
  int Port() const;
  // Runs the I/O threads and the workers until Stop (returns at once; Stop joins them).
  void Start();
  // Stops accepting, closes the connections with no request in flight, lets those in flight
  // be answered, then joins every thread.
  void Stop();
  // Open connections now (for tests and the log).
  std::size_t Connections() const;
  // The TLS context new connections are made from (nothing without TLS), so a certificate
  // can be swapped in per handshake (tls_certificate.h).
  SSL_CTX* TlsContext() const;

  struct Impl;  // the connections reach their server through it

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace kxs
