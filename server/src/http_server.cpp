/*
 * Serves HTTP/1.1 over plain TCP or TLS with Boost.Asio and Beast. I/O threads accept connections
 * and move the bytes, while handlers run on a separate worker pool and their answers are posted
 * back to the connection's own executor. A Session loops through waiting, head, body, handler and
 * write until it is closed; its pending callbacks hold the shared pointer that keeps it alive. The
 * Registry limits the connections and evicts idle ones, and its count tells Stop when the sessions
 * are gone. Listen has to succeed before Start.
 */
#include "http_server.h"

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <atomic>
#include <chrono>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace kxs {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using std::chrono::milliseconds;

// What the registry knows of a connection, whatever its stream.
class Connection {
 public:
  virtual ~Connection() = default;
  // Closes the connection from any thread (on the connection's own executor).
  virtual void CloseSoon() = 0;

  // Set before Admit and left alone afterwards, since Release looks up the same per-address count
  // with it.
  std::string address;
  // Atomic because the thread in Stop reads it while the connection writes it. It is set only once
  // a request is fully read or refused, so a half-received request does not count as busy.
  std::atomic<bool> busy{false};  // a request is being answered
  // inAll is meaningful only while counted is true, and inIdle only while idle is true; both flags
  // change under the registry's mutex.
  std::list<std::weak_ptr<Connection>>::iterator inAll, inIdle;
  bool idle = false;
  bool counted = false;
};

// Every open connection, the idle ones in the order they fell idle, and the count per address.
class Registry {
 public:
  explicit Registry(const Limits& limits) : limits_(limits) {}

  // Takes a slot for a new connection: false when its address holds too many already, or
  // when every slot is taken by a connection with a request on its way.
  bool Admit(const std::shared_ptr<Connection>& c) {
    // Declared outside the locked block so that the last reference is never dropped under the
    // mutex: the session's destructor calls Release, which takes the same mutex.
    std::shared_ptr<Connection> evicted;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Indexing creates a zero entry for a new address, which the refusals below erase again so
      // that turned-away peers leave nothing in the map.
      int& fromAddress = perAddress_[c->address];
      if (fromAddress >= limits_.maxConnectionsPerAddress) {
        if (fromAddress == 0) perAddress_.erase(c->address);
        return false;
      }
      if (static_cast<int>(all_.size()) >= limits_.maxConnections) {
        while (!idle_.empty() && !evicted) {
          evicted = idle_.front().lock();
          if (evicted) {
            // The list entry is popped here, so the flag must fall too; otherwise Release or
            // SetIdle would erase the same iterator again.
            evicted->idle = false;
          }
          idle_.pop_front();
        }
        if (!evicted) {
          if (fromAddress == 0) perAddress_.erase(c->address);
          return false;
        }
      }
      ++fromAddress;
      // An evicted connection stays in the list until its destructor runs, so the size can pass
      // maxConnections briefly: at a limit of 100, it is 101 until the evicted one is gone.
      c->inAll = all_.insert(all_.end(), c);
      c->counted = true;
    }
    if (evicted) evicted->CloseSoon();
    return true;
  }

  void Release(Connection* c) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A connection that Admit refused also ends up here through its destructor; it never took a
    // slot, so there is nothing to give back.
    if (!c->counted) return;
    if (c->idle) idle_.erase(c->inIdle);
    all_.erase(c->inAll);
    if (--perAddress_[c->address] <= 0) perAddress_.erase(c->address);
    c->counted = false;
  }

  void SetIdle(const std::shared_ptr<Connection>& c, bool idle) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Repeating a state does nothing, which also covers an evicted connection whose read callback
    // later reports it as no longer idle.
    if (!c->counted || c->idle == idle) return;
    if (idle)
      c->inIdle = idle_.insert(idle_.end(), c);
    else
      idle_.erase(c->inIdle);
    c->idle = idle;
  }

  // Closes every connection with no request in flight; those in flight close once answered.
  void CloseAllButBusy() {
    std::vector<std::shared_ptr<Connection>> closing;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Busy connections need no call: Write sees the stopping flag, turns keep-alive off and
      // closes after the answer.
      for (const auto& weak : all_)
        if (auto c = weak.lock(); c && !c->busy) closing.push_back(std::move(c));
    }
    for (const auto& c : closing) c->CloseSoon();
  }

  std::size_t Count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return all_.size();
  }

 private:
  // Refers to the limits inside Impl's options, which must outlive the registry.
  const Limits& limits_;
  mutable std::mutex mutex_;
  std::list<std::weak_ptr<Connection>> all_;
  std::list<std::weak_ptr<Connection>> idle_;  // longest idle first
  std::unordered_map<std::string, int> perAddress_;
};

// Whether the head's framing is one an intermediary could read differently from us.
std::optional<std::string> AmbiguousFraming(const http::request_parser<http::string_body>& p) {
  const auto& head = p.get();
  const bool hasLength = head.find(http::field::content_length) != head.end();
  const bool hasEncoding = head.find(http::field::transfer_encoding) != head.end();
  if (hasLength && hasEncoding) return "Content-Length and Transfer-Encoding together.";
  // A lone "Transfer-Encoding: gzip", for example, leaves the end of the body undefined for a
  // request.
  if (hasEncoding && !p.chunked()) return "Transfer-Encoding other than chunked.";
  return std::nullopt;
}

}  // namespace

struct HttpServer::Impl {
  Impl(Handler h, ErrorAnswer e) : handler(std::move(h)), errorAnswer(std::move(e)) {}

  // Called from several worker threads at once when more than one is configured, so it must
  // tolerate concurrent calls. errorAnswer runs on both worker and I/O threads.
  Handler handler;
  ErrorAnswer errorAnswer;
  HttpServerOptions options;
  std::unique_ptr<Registry> registry;
  std::atomic<bool> stopping{false};
  std::optional<asio::ssl::context> tls;
  std::unique_ptr<asio::thread_pool> workers;
  // Declared after registry on purpose of order: members are destroyed in reverse, and callbacks
  // destroyed with the io_context may release sessions, whose destructors still use the registry.
  asio::io_context io;
  // Keeps io.run() from returning while no operation is pending; Stop resets it.
  std::optional<asio::executor_work_guard<asio::io_context::executor_type>> keepRunning;
  std::optional<tcp::acceptor> acceptor;
  std::vector<std::thread> ioThreads;
  std::mutex startStop;
  bool started = false;

  void Accept();
};

namespace {

using PlainStream = beast::tcp_stream;
using TlsStream = beast::ssl_stream<beast::tcp_stream>;

template <typename Stream>
class Session : public Connection, public std::enable_shared_from_this<Session<Stream>> {
 public:
  template <typename... Args>
  Session(HttpServer::Impl& server, Args&&... args)
      : server_(server), stream_(std::forward<Args>(args)...) {}
  // The slot is held for the life of the object, so it is freed once the last pending callback
  // lets go of the session.
  ~Session() override { server_.registry->Release(this); }

  void Begin() {
    if constexpr (std::is_same_v<Stream, TlsStream>) {
      // The handshake gets the head's time limit. If it fails, no further operation is started and
      // the session ends with its callback.
      Lowest().expires_after(milliseconds(server_.options.limits.headTimeoutMs));
      stream_.async_handshake(asio::ssl::stream_base::server,
                              [self = this->shared_from_this()](beast::error_code ec) {
                                if (!ec) self->AwaitRequest();
                              });
    } else {
      AwaitRequest();
    }
  }

  void CloseSoon() override {
    // The socket may only be touched on its own executor. Closing it makes pending operations
    // finish with an error, and their callbacks then drop the session.
    asio::post(stream_.get_executor(), [self = this->shared_from_this()] {
      beast::error_code ignored;
      self->Lowest().socket().shutdown(tcp::socket::shutdown_both, ignored);
      self->Lowest().socket().close(ignored);
    });
  }

 private:
  beast::tcp_stream& Lowest() { return beast::get_lowest_layer(stream_); }
  const Limits& limits() const { return server_.options.limits; }

  // Waits for the first byte of the next request under the idle limit; the head's own
  // deadline starts with that byte.
  void AwaitRequest() {
    // Returning without starting an operation leaves nothing holding the session, which closes it.
    if (server_.stopping) return;
    // Bytes of a further request may have arrived along with the previous one; waiting for new
    // input here could stall although a request is already buffered.
    if (buffer_.size() > 0) return ReadHead();
    server_.registry->SetIdle(this->shared_from_this(), true);
    Lowest().expires_after(milliseconds(limits().idleTimeoutMs));
    stream_.async_read_some(buffer_.prepare(4096),
                            [self = this->shared_from_this()](beast::error_code ec, std::size_t n) {
                              // Comes before the error check so that a connection that timed out
                              // or was closed leaves the idle list as well.
                              self->server_.registry->SetIdle(self, false);
                              if (ec || n == 0) return;
                              self->buffer_.commit(n);
                              self->ReadHead();
                            });
  }

  void ReadHead() {
    // A Beast parser handles a single message, so each request gets a fresh one, with its limits
    // set before any byte is parsed.
    parser_.emplace();
    parser_->header_limit(static_cast<std::uint32_t>(limits().maxHeaderBytes));
    parser_->body_limit(limits().maxBodyBytes);
    Lowest().expires_after(milliseconds(limits().headTimeoutMs));
    http::async_read_header(
        stream_, buffer_, *parser_,
        [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->OnHead(ec); });
  }

  void OnHead(beast::error_code ec) {
    if (ec == http::error::header_limit) return Refuse(431, "Request header fields too large.");
    if (ec == http::error::body_limit) return Refuse(413, "Request body too large.");
    // The peer has gone, the deadline has passed or the socket was closed from this side, so there
    // is nobody to answer.
    if (ec == beast::error::timeout || ec == asio::error::eof ||
        ec == asio::error::operation_aborted || ec == asio::error::connection_reset)
      return;
    if (ec) return Refuse(400, "Malformed request.");
    const auto& head = parser_->get();
    // Repeated fields count one by one, and a head with exactly maxHeaderCount fields passes.
    if (std::distance(head.begin(), head.end()) > limits().maxHeaderCount)
      return Refuse(431, "Too many request header fields.");
    if (const auto why = AmbiguousFraming(*parser_)) return Refuse(400, *why);
    // Rejects a declared length before any body is requested. A chunked body declares none and is
    // held to the parser's limit while it is read.
    if (const auto length = parser_->content_length(); length && *length > limits().maxBodyBytes)
      return Refuse(413, "Request body too large.");
    Lowest().expires_after(milliseconds(limits().bodyTimeoutMs));
    // A client that waits to be asked for its body (curl does for large ones) is asked now
    // that its head has passed every check.
    const auto expect = head.find(http::field::expect);
    if (expect != head.end() && beast::iequals(expect->value(), "100-continue") &&
        !parser_->is_done()) {
      // Static because the write finishes after this function has returned and the buffer only
      // points at the text.
      static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      return asio::async_write(
          stream_, asio::buffer(kContinue.data(), kContinue.size()),
          [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
            if (!ec) self->ReadBody();
          });
    }
    ReadBody();
  }

  void ReadBody() {
    // Must go on with the same buffer and parser, since reading the head may already have pulled
    // in part of the body. Bytes beyond the body stay in buffer_ for the next request.
    http::async_read(
        stream_, buffer_, *parser_,
        [self = this->shared_from_this()](beast::error_code ec, std::size_t) { self->OnBody(ec); });
  }

  void OnBody(beast::error_code ec) {
    if (ec == http::error::body_limit) return Refuse(413, "Request body too large.");
    if (ec == beast::error::timeout || ec == asio::error::eof ||
        ec == asio::error::operation_aborted || ec == asio::error::connection_reset)
      return;
    if (ec) return Refuse(400, "Malformed request body.");
    auto message = parser_->release();
    parser_.reset();
    auto request = std::make_shared<HttpRequest>();
    request->method = std::string(message.method_string());
    const auto target = message.target();
    // The target is a view into message, so it is parsed while message is alive; the request keeps
    // decoded copies.
    ParseTarget(std::string_view(target.data(), target.size()), request.get());
    for (const auto& field : message)
      request->headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    request->body = std::move(message.body());
    request->peerAddress = address;
    const bool keepAlive = message.keep_alive();
    busy = true;
    // The handler may take longer than any network limit, so no deadline applies until Write sets
    // its own.
    Lowest().expires_never();
    // A slow handler occupies a worker and not an I/O thread. The captured self keeps the session
    // alive until the answer has been posted back.
    asio::post(*server_.workers, [self = this->shared_from_this(), request, keepAlive] {
      HttpResponse answer;
      try {
        answer = self->server_.handler(*request);
      } catch (const std::exception&) {
        answer = self->server_.errorAnswer(500, "Internal error, please try again.");
      }
      // The stream must not be used from a worker thread, so the write is started on the
      // connection's executor.
      asio::post(self->stream_.get_executor(),
                 [self, answer = std::move(answer), keepAlive]() mutable {
                   self->Write(std::move(answer), keepAlive);
                 });
    });
  }

  // Answers on its own and closes: the rest of what the peer sent is never read as a request.
  void Refuse(int status, const std::string& message) {
    // Marks the refusal as an answer in progress, so that a shutdown does not cut it off.
    busy = true;
    Write(server_.errorAnswer(status, message), false);
  }

  void Write(HttpResponse answer, bool keepAlive) {
    keepAlive = keepAlive && !server_.stopping;
    // Kept as a member because async_write needs the message to live until its callback.
    response_ = {};
    response_.version(11);
    response_.result(static_cast<unsigned>(answer.status));
    response_.set(http::field::content_type, answer.contentType);
    // set replaces a field of the same name, so a content type among the answer's headers
    // overrides the one above.
    for (const auto& [name, value] : answer.headers) response_.set(name, value);
    response_.body() = std::move(answer.body);
    response_.keep_alive(keepAlive);
    // Comes after the body is in place, because it derives Content-Length from the body's size.
    response_.prepare_payload();
    Lowest().expires_after(milliseconds(limits().bodyTimeoutMs));
    http::async_write(
        stream_, response_,
        [self = this->shared_from_this(), keepAlive](beast::error_code ec, std::size_t) {
          self->busy = false;
          if (ec) return;
          if (keepAlive) return self->AwaitRequest();
          self->Finish();
        });
  }

  // Closes after an answer: a plain connection stops sending and reads what is still coming
  // for a moment (so the peer sees the answer, not a reset); TLS says goodbye.
  void Finish() {
    // Set once for the whole closing phase: Drain does not renew it, so a peer that keeps sending
    // gets one second in total.
    Lowest().expires_after(milliseconds(1000));
    if constexpr (std::is_same_v<Stream, TlsStream>) {
      stream_.async_shutdown([self = this->shared_from_this()](beast::error_code) {});
    } else {
      beast::error_code ignored;
      Lowest().socket().shutdown(tcp::socket::shutdown_send, ignored);
      Drain();
    }
  }

  void Drain() {
    Lowest().async_read_some(asio::buffer(drain_), [self = this->shared_from_this()](
                                                       beast::error_code ec, std::size_t n) {
      self->drained_ += n;
      // Bounds the discarded bytes as well as the time: with maxBodyBytes at 1048576, no new read
      // starts once 1114112 bytes have been drained.
      if (!ec && self->drained_ < self->limits().maxBodyBytes + 65536) self->Drain();
    });
  }

  HttpServer::Impl& server_;
  Stream stream_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  http::response<http::string_body> response_;
  std::array<char, 4096> drain_{};
  std::size_t drained_ = 0;
};

}  // namespace

void HttpServer::Impl::Accept() {
  // Each socket gets its own strand, so the completion callbacks of one session do not overlap
  // even with several I/O threads. Only one accept is pending at a time, and each callback starts
  // the next.
  acceptor->async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted || stopping) return;
    if (!ec) {
      beast::error_code ignored;
      socket.set_option(tcp::no_delay(true), ignored);
      // Overwrites the result of set_option, so the tests of ignored below concern only the peer
      // address. Connections without a readable address share the count of the empty one.
      const auto peer = socket.remote_endpoint(ignored);
      std::shared_ptr<Connection> connection;
      if (tls) {
        auto s = std::make_shared<Session<TlsStream>>(*this, std::move(socket), *tls);
        s->address = ignored ? "" : peer.address().to_string();
        // Begin needs the shared pointer to exist already. On refusal s goes out of scope, which
        // closes the socket without an answer.
        if (registry->Admit(s)) s->Begin();
      } else {
        auto s = std::make_shared<Session<PlainStream>>(*this, std::move(socket));
        s->address = ignored ? "" : peer.address().to_string();
        if (registry->Admit(s)) s->Begin();
      }
    }
    // Out of file descriptors and the like: carry on a moment later rather than spin.
    if (ec) std::this_thread::sleep_for(milliseconds(10));
    Accept();
  });
}

HttpServer::HttpServer(Handler handler, ErrorAnswer errorAnswer)
    : impl_(std::make_unique<Impl>(std::move(handler), std::move(errorAnswer))) {}

HttpServer::~HttpServer() { Stop(); }

bool HttpServer::Listen(const HttpServerOptions& options, std::string* error) {
  const auto fail = [&](std::string text) {
    if (error) *error = std::move(text);
    return false;
  };
  Impl& s = *impl_;
  s.options = options;
  // Built from the server's own copy of the options, not the caller's, since the registry keeps a
  // reference to the limits.
  s.registry = std::make_unique<Registry>(s.options.limits);
  if (!options.tlsCertFile.empty()) {
    try {
      s.tls.emplace(asio::ssl::context::tls_server);
      // With these versions switched off, TLS 1.2 is the oldest that can be negotiated.
      s.tls->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                         asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                         asio::ssl::context::no_tlsv1_1);
      s.tls->use_certificate_chain_file(options.tlsCertFile);
      s.tls->use_private_key_file(options.tlsKeyFile, asio::ssl::context::pem);
    } catch (const std::exception&) {
      return fail("cannot load the TLS certificate or key");
    }
  }
  beast::error_code ec;
  // Takes only a literal address and does no name lookup, so "localhost" fails here.
  const auto address = asio::ip::make_address(options.host, ec);
  if (ec) return fail("cannot listen on " + options.host + ": not an address");
  const tcp::endpoint endpoint(address, static_cast<unsigned short>(options.port));
  s.acceptor.emplace(s.io);
  s.acceptor->open(endpoint.protocol(), ec);
  // Each step runs only if the one before succeeded, so ec still holds the first failure for the
  // message below.
  if (!ec) s.acceptor->set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) s.acceptor->bind(endpoint, ec);
  if (!ec) s.acceptor->listen(asio::socket_base::max_listen_connections, ec);
  if (ec)
    return fail("cannot listen on " + options.host + ":" + std::to_string(options.port) + ": " +
                ec.message());
  return true;
}

int HttpServer::Port() const {
  if (!impl_->acceptor) return 0;
  beast::error_code ec;
  // Gives the port actually bound, which matters when port 0 let the system choose; a closed
  // acceptor yields 0.
  return impl_->acceptor->local_endpoint(ec).port();
}

void HttpServer::Start() {
  Impl& s = *impl_;
  std::lock_guard<std::mutex> lock(s.startStop);
  if (s.started || !s.acceptor) return;
  s.started = true;
  s.workers = std::make_unique<asio::thread_pool>(static_cast<std::size_t>(s.options.workers));
  s.keepRunning.emplace(s.io.get_executor());
  // Queues the first accept before any thread runs the io_context; it takes effect once the
  // threads below start.
  s.Accept();
  for (int i = 0; i < std::max(1, s.options.ioThreads); ++i)
    s.ioThreads.emplace_back([&s] { s.io.run(); });
}

// Must not be called from a handler: joining the workers would wait for the very task that made
// the call.
void HttpServer::Stop() {
  Impl& s = *impl_;
  std::lock_guard<std::mutex> lock(s.startStop);
  if (!s.started) return;
  s.started = false;
  // Set before the acceptor is closed, so that an accept completing in between does not start
  // another.
  s.stopping = true;
  asio::post(s.io, [&s] {
    beast::error_code ignored;
    s.acceptor->close(ignored);
  });
  // Answers in flight go out; everything else closes now. Bounded, should a peer stall.
  const auto deadline =
      std::chrono::steady_clock::now() + milliseconds(s.options.limits.bodyTimeoutMs + 2000);
  // Repeated because connections change state between passes; one that was busy may since have
  // answered. The count reaches zero only as session destructors release their slots.
  while (std::chrono::steady_clock::now() < deadline) {
    s.registry->CloseAllButBusy();
    if (s.registry->Count() == 0) break;
    std::this_thread::sleep_for(milliseconds(5));
  }
  // Waits for running handlers even past the deadline. The workers end before the io_context is
  // stopped because they post their answers to it.
  s.workers->join();
  s.keepRunning.reset();
  s.io.stop();
  for (auto& t : s.ioThreads) t.join();
  s.ioThreads.clear();
}

// The server keeps ownership of the returned context, so the pointer must not outlive it; null
// means plain HTTP.
SSL_CTX* HttpServer::TlsContext() const {
  return impl_->tls ? impl_->tls->native_handle() : nullptr;
}

std::size_t HttpServer::Connections() const {
  return impl_->registry ? impl_->registry->Count() : 0;
}

}  // namespace kxs
