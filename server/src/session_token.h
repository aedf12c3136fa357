// Session tokens: HS256-signed JWTs carrying the claims the API's client libraries read
// (`exp` expiry in Unix seconds, `uid` the player's id, `usn` the username, `vrs` the session
// variables) plus `tid`, the id of the login they belong to, which logout revokes, `fam`, the
// first login of its chain of refreshes (tokens signed before it existed count as their own
// chain), and `iat`.
//
// A session token and its refresh token are signed with different keys, both derived from the
// configured token secret, so one can never stand in for the other. Nothing here is kept in
// memory between requests: any server holding the same secret accepts the token, and so does
// the same server after a restart.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kxs {

enum class TokenKind { Session, Refresh };

struct TokenClaims {
  std::string tokenId;   // `tid`: shared by a session token and its refresh token
  std::string familyId;  // `fam`: the device login the chain of refreshes started from
  std::string userId;    // `uid`
  std::string username;  // `usn`
  std::map<std::string, std::string> vars;  // `vrs`
  std::int64_t issuedAt = 0;                // `iat`, Unix seconds
  std::int64_t expiresAt = 0;               // `exp`, Unix seconds
};

class TokenSigner {
 public:
  explicit TokenSigner(std::string_view secret);

  std::string Sign(TokenKind kind, const TokenClaims& claims) const;
  // The claims of a well-formed token of this kind with a valid signature that has not expired
  // at `nowSeconds`; nothing otherwise (the reason is not told: a forger learns nothing).
  std::optional<TokenClaims> Verify(TokenKind kind, std::string_view token,
                                    std::int64_t nowSeconds) const;

 private:
  const std::string& KeyOf(TokenKind kind) const;
  std::string sessionKey_;
  std::string refreshKey_;
};

}  // namespace kxs
