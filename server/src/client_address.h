// Who a request comes from. Behind a load balancer every request's socket peer is the
// balancer, so every player would share one address bucket of the rate limiter and the log
// would name the balancer. The balancer tells the player's address in X-Forwarded-For, but
// anybody can send that header: it is believed only from the proxies the operator trusts
// (trusted_proxies), and read from its right end (the hop nearest to us) leftwards, skipping
// the trusted proxies, so a player cannot choose their own bucket by writing the header.
//
// Plain values; a TrustedProxies is read-only after it is built and may be shared by threads.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kxs {

class TrustedProxies {
 public:
  struct Range {
    std::array<unsigned char, 16> bytes{};  // IPv4 as its IPv4-mapped IPv6 form
    int prefixBits = 128;
  };
  TrustedProxies() = default;
  // Entries that do not read as an address or a CIDR range are left out (the configuration
  // checks them with ParseOne first).
  explicit TrustedProxies(const std::vector<std::string>& entries);
  static std::optional<Range> ParseOne(std::string_view entry);

  bool Contains(std::string_view address) const;
  bool Empty() const { return ranges_.empty(); }

 private:
  std::vector<Range> ranges_;
};

// The player's address: `peer` itself unless `peer` is a trusted proxy, then the nearest
// address of `forwardedFor` that is not one (or the farthest one given, when all are).
std::string ClientAddress(std::string_view peer, std::string_view forwardedFor,
                          const TrustedProxies& trusted);

}  // namespace kxs
