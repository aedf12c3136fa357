/*
 * Finds the address a request counts as coming from. Addresses and configured ranges are both
 * brought to one 16-byte form, so a single prefix comparison serves IPv4 and IPv6. The forwarded
 * list is consulted only when the socket peer lies in a trusted range, and each hop is then tested
 * against the same ranges.
 */
#include "client_address.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstring>

namespace kxs {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// An address as 16 bytes (IPv4 mapped into IPv6); nothing when it is not an address.
std::optional<std::array<unsigned char, 16>> Bytes(std::string_view text) {
  // Trimming comes first so that the brackets, if there are any, stand at the very ends.
  text = Trim(text);
  if (text.size() > 2 && text.front() == '[' && text.back() == ']')
    text = text.substr(1, text.size() - 2);
  if (text.empty() || text.size() >= INET6_ADDRSTRLEN) return std::nullopt;
  // inet_pton needs text that ends in a zero byte, which a string_view does not promise.
  const std::string s(text);
  std::array<unsigned char, 16> out{};
  in_addr v4{};
  if (::inet_pton(AF_INET, s.c_str(), &v4) == 1) {
    // This is the mapped form, so an IPv4 address and the same one written as mapped IPv6 give
    // equal bytes.
    out[10] = out[11] = 0xff;
    std::memcpy(out.data() + 12, &v4, 4);
    return out;
  }
  in6_addr v6{};
  if (::inet_pton(AF_INET6, s.c_str(), &v6) == 1) {
    std::memcpy(out.data(), &v6, 16);
    return out;
  }
  return std::nullopt;
}

bool InRange(const std::array<unsigned char, 16>& address, const TrustedProxies::Range& range) {
  int bits = range.prefixBits;
  for (std::size_t i = 0; i < 16 && bits > 0; ++i, bits -= 8) {
    // With 20 bits the masks are ff, ff and f0, then the loop ends. A prefix of 0 compares nothing
    // and matches every address.
    const unsigned mask = bits >= 8 ? 0xffu : (0xffu << (8 - bits)) & 0xffu;
    if ((address[i] & mask) != (range.bytes[i] & mask)) return false;
  }
  return true;
}

}  // namespace

std::optional<TrustedProxies::Range> TrustedProxies::ParseOne(std::string_view entry) {
  entry = Trim(entry);
  const std::size_t slash = entry.find('/');
  const auto bytes = Bytes(entry.substr(0, slash));
  if (!bytes) return std::nullopt;
  // Any colon makes it IPv6, so a mapped address takes a prefix of up to 128.
  const bool v4 = entry.substr(0, slash).find(':') == std::string_view::npos;
  Range range;
  range.bytes = *bytes;
  range.prefixBits = 128;
  if (slash != std::string_view::npos) {
    const std::string_view digits = entry.substr(slash + 1);
    int prefix = -1;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), prefix);
    // A slash with nothing after it is refused, as are trailing characters.
    if (ec != std::errc() || end != digits.data() + digits.size() || prefix < 0 ||
        prefix > (v4 ? 32 : 128))
      return std::nullopt;
    // The 96 bits before the IPv4 part must match too: /8 becomes 104, and even an IPv4 /0 matches
    // no ordinary IPv6 address.
    range.prefixBits = v4 ? 96 + prefix : prefix;
  }
  return range;
}

TrustedProxies::TrustedProxies(const std::vector<std::string>& entries) {
  for (const std::string& entry : entries)
    if (const auto range = ParseOne(entry)) ranges_.push_back(*range);
}

bool TrustedProxies::Contains(std::string_view address) const {
  if (ranges_.empty()) return false;
  const auto bytes = Bytes(address);
  if (!bytes) return false;
  for (const Range& range : ranges_)
    if (InRange(*bytes, range)) return true;
  return false;
}

std::string ClientAddress(std::string_view peer, std::string_view forwardedFor,
                          const TrustedProxies& trusted) {
  if (forwardedFor.empty() || !trusted.Contains(peer)) return std::string(peer);
  std::string_view nearest = peer;
  std::string_view rest = forwardedFor;
  while (!rest.empty()) {
    // Taken from the right: for "A, B, P" with only P trusted, P is passed over, B is returned and
    // A is never looked at.
    const std::size_t comma = rest.rfind(',');
    const std::string_view hop =
        Trim(comma == std::string_view::npos ? rest : rest.substr(comma + 1));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
    // A hop that is no address was written by someone we cannot vouch for: the hop that
    // handed it to us is the client as far as we can tell.
    if (!Bytes(hop)) break;
    // This must come before the trust test, so that the first untrusted hop is the one returned.
    nearest = hop;
    if (!trusted.Contains(hop)) break;
  }
  return std::string(nearest);
}

}  // namespace kxs
