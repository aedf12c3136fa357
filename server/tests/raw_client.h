// A bare TCP connection to the test server, for what an HTTP client library will not send:
// ambiguous framing, floods of header lines, bytes one at a time, connections left idle.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace kxs::test {

class RawClient {
 public:
  explicit RawClient(int port);
  ~RawClient();
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool Connected() const { return fd_ >= 0; }
  // False once the server has closed its side (or reset the connection).
  bool Send(std::string_view bytes);
  // Everything that arrives until `wait` passes with nothing new, or the server closes.
  std::string ReadFor(std::chrono::milliseconds wait);
  // One whole answer (head and Content-Length body), waiting up to `deadline`; "" if none.
  std::string ReadAnswer(std::chrono::milliseconds deadline);
  // Whether the server has closed the connection (waits up to `wait` for it).
  bool ClosedByServer(std::chrono::milliseconds wait);

 private:
  int fd_ = -1;
  std::string pending_;
};

// The status code of the first answer in `text` (0 when there is none).
int StatusOf(const std::string& text);
// How many answers `text` holds.
int AnswerCount(const std::string& text);

}  // namespace kxs::test
