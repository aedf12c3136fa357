/*
 * Sends and reads raw bytes over one loopback connection, so a test controls the framing itself.
 * The two readers share pending_: ReadAnswer leaves there whatever arrived after its answer, and
 * the next read starts from it. ClosedByServer instead throws away what it reads, so call it after
 * the answers that matter.
 */
#include "raw_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace kxs::test {

// If the socket or the connection fails, fd_ is -1 and Connected is false; nothing is thrown.
RawClient::RawClient(int port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd_);
    fd_ = -1;
    return;
  }
  // Without this the kernel may hold small writes back and join them, which would spoil tests that
  // send a few bytes at a time.
  int yes = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
}

RawClient::~RawClient() {
  if (fd_ >= 0) ::close(fd_);
}

bool RawClient::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error; a SIGPIPE would end the
    // whole test process. send may take only part of the bytes, hence the loop.
    const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string RawClient::ReadFor(std::chrono::milliseconds wait) {
  std::string out = std::move(pending_);
  // A moved-from string has no promised content, so it is emptied explicitly.
  pending_.clear();
  char buffer[16384];
  for (;;) {
    pollfd p{fd_, POLLIN, 0};
    // The wait starts anew after each piece, so the total time can be longer than `wait`.
    if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) break;
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return out;
}

std::string RawClient::ReadAnswer(std::chrono::milliseconds deadline) {
  const auto until = std::chrono::steady_clock::now() + deadline;
  std::string text = std::move(pending_);
  pending_.clear();
  char buffer[16384];
  for (;;) {
    const auto headEnd = text.find("\r\n\r\n");
    if (headEnd != std::string::npos) {
      std::size_t length = 0;
      const auto at = text.find("Content-Length: ");
      // The header must stand inside the head; a match in the body is ignored, and no header means
      // length 0. The 16 skips "Content-Length: ". With headEnd at 80 and a length of 5 the answer
      // is 80 + 4 + 5 = 89 bytes, and the rest goes to pending_.
      if (at != std::string::npos && at < headEnd)
        length = std::strtoul(text.c_str() + at + 16, nullptr, 10);
      if (text.size() >= headEnd + 4 + length) {
        pending_ = text.substr(headEnd + 4 + length);
        return text.substr(0, headEnd + 4 + length);
      }
    }
    // Recomputed on each round, so the deadline covers the whole answer however many pieces it
    // comes in.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return "";
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return "";
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return "";
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

bool RawClient::ClosedByServer(std::chrono::milliseconds wait) {
  const auto until = std::chrono::steady_clock::now() + wait;
  char buffer[4096];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return true;  // the end, or a reset
  }
}

int StatusOf(const std::string& text) {
  // "HTTP/1.1 " is 9 characters and the code 3 more, hence the minimum of 12.
  if (text.rfind("HTTP/1.1 ", 0) != 0 || text.size() < 12) return 0;
  return std::atoi(text.c_str() + 9);
}

int AnswerCount(const std::string& text) {
  int count = 0;
  for (std::size_t at = text.find("HTTP/1.1 "); at != std::string::npos;
       at = text.find("HTTP/1.1 ", at + 1))
    ++count;
  return count;
}

}  // namespace kxs::test
