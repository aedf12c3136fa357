/*
 * Decodes a request target into path and query pairs, and answers lookups over the parsed
 * parameters and headers. ParseTarget fills the request once; the lookups then scan the lists in
 * order. A bad escape does not stop parsing but sets queryMalformed, which the caller has to
 * check.
 */
#include "http_message.h"

#include <strings.h>

namespace kxs {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent escapes decoded ('+' as a space in a query); false on a broken escape.
bool Decode(std::string_view text, bool plusIsSpace, std::string* out) {
  out->clear();
  out->reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // Both digits must exist: "%4" has size 2, so at i = 0 the test 2 >= 2 fails it. "%2F" gives
      // 2 * 16 + 15 = 47, a slash.
      if (i + 2 >= text.size()) return false;
      const int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
      if (high < 0 || low < 0) return false;
      out->push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else if (c == '+' && plusIsSpace) {
      out->push_back(' ');
    } else {
      out->push_back(c);
    }
  }
  return true;
}

}  // namespace

bool HttpRequest::HasParam(std::string_view name) const { return ParamCount(name) > 0; }

std::size_t HttpRequest::ParamCount(std::string_view name) const {
  std::size_t count = 0;
  for (const auto& [key, value] : query) count += key == name ? 1 : 0;
  return count;
}

std::string HttpRequest::Param(std::string_view name, std::size_t index) const {
  // The index drops only on a matching key: in a=1&b=2&a=3, index 1 of "a" skips the first match
  // and returns "3".
  for (const auto& [key, value] : query)
    if (key == name && index-- == 0) return value;
  return "";
}

std::string HttpRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (key.size() == name.size() && ::strncasecmp(key.data(), name.data(), name.size()) == 0)
      return value;
  return "";
}

void ParseTarget(std::string_view target, HttpRequest* request) {
  const auto mark = target.find('?');
  const std::string_view path = target.substr(0, mark);
  if (!Decode(path, false, &request->path)) request->queryMalformed = true;
  request->query.clear();
  if (mark == std::string_view::npos) return;
  std::string_view rest = target.substr(mark + 1);
  while (!rest.empty()) {
    // Splitting comes before decoding, so an escaped "%26" or "%3D" stays inside its key or value.
    const auto amp = rest.find('&');
    const std::string_view pair = rest.substr(0, amp);
    rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
    if (pair.empty()) continue;
    // Only the first '=' splits, so "a=b=c" has the value "b=c"; "a" and "a=" both give an empty
    // value.
    const auto eq = pair.find('=');
    std::string key, value;
    if (!Decode(pair.substr(0, eq), true, &key) ||
        (eq != std::string_view::npos && !Decode(pair.substr(eq + 1), true, &value)))
      request->queryMalformed = true;
    request->query.emplace_back(std::move(key), std::move(value));
  }
}

}  // namespace kxs
