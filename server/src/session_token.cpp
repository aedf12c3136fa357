/*
 * Turns claims into a header.payload.signature text and back. Sign and Verify share one header
 * string and choose their key through KeyOf, so both sides hash the same bytes with the same key.
 * Verify checks the signature over the received text before decoding or parsing the payload, and
 * every refusal gives the same empty result.
 */
#include "session_token.h"

#include <nlohmann/json.hpp>

#include "crypto.h"

namespace kxs {
namespace {

const std::string& Header() {
  static const std::string header = Base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})");
  return header;
}

}  // namespace

// Each label is the message hashed under the secret, so changing a label invalidates the
// outstanding tokens of that kind.
TokenSigner::TokenSigner(std::string_view secret)
    : sessionKey_(HmacSha256(secret, "kestrix session token")),
      refreshKey_(HmacSha256(secret, "kestrix refresh token")) {}

const std::string& TokenSigner::KeyOf(TokenKind kind) const {
  return kind == TokenKind::Session ? sessionKey_ : refreshKey_;
}

std::string TokenSigner::Sign(TokenKind kind, const TokenClaims& claims) const {
  // An empty familyId starts a chain: tokenId "a1" alone is signed with fam "a1".
  nlohmann::json payload = {{"tid", claims.tokenId},
                            {"uid", claims.userId},
                            {"usn", claims.username},
                            {"vrs", claims.vars},
                            {"fam", claims.familyId.empty() ? claims.tokenId : claims.familyId},
                            {"iat", claims.issuedAt},
                            {"exp", claims.expiresAt}};
  std::string signingInput = Header() + "." + Base64UrlEncode(payload.dump());
  const std::string signature = Base64UrlEncode(HmacSha256(KeyOf(kind), signingInput));
  return signingInput + "." + signature;
}

std::optional<TokenClaims> TokenSigner::Verify(TokenKind kind, std::string_view token,
                                               std::int64_t nowSeconds) const {
  if (token.size() > 4096) return std::nullopt;
  const auto firstDot = token.find('.');
  if (firstDot == std::string_view::npos) return std::nullopt;
  // Exactly two dots are accepted. In "aa.bb.cc" they sit at 2 and 5: the first 5 characters are
  // signed and the signature starts at 6.
  const auto secondDot = token.find('.', firstDot + 1);
  if (secondDot == std::string_view::npos ||
      token.find('.', secondDot + 1) != std::string_view::npos)
    return std::nullopt;
  const std::string_view signingInput = token.substr(0, secondDot);
  const std::string expected = Base64UrlEncode(HmacSha256(KeyOf(kind), signingInput));
  if (!ConstantTimeEquals(expected, token.substr(secondDot + 1))) return std::nullopt;
  // The signature holds, so the header is ours; still insist on it so no other algorithm
  // can ever be talked into.
  if (token.substr(0, firstDot) != Header()) return std::nullopt;
  const auto payloadText = Base64UrlDecode(token.substr(firstDot + 1, secondDot - firstDot - 1));
  if (!payloadText) return std::nullopt;
  // With exceptions off, malformed text gives a discarded value, which is_object() refuses.
  const auto payload = nlohmann::json::parse(*payloadText, nullptr, false);
  if (!payload.is_object()) return std::nullopt;
  try {
    TokenClaims claims;
    claims.tokenId = payload.at("tid").get<std::string>();
    claims.familyId = payload.value("fam", claims.tokenId);
    claims.userId = payload.at("uid").get<std::string>();
    claims.username = payload.at("usn").get<std::string>();
    claims.vars = payload.at("vrs").get<std::map<std::string, std::string>>();
    const auto& iat = payload.at("iat");
    const auto& exp = payload.at("exp");
    // get() would silently truncate a fraction such as 1.9, so the type is checked first.
    if (!iat.is_number_integer() || !exp.is_number_integer()) return std::nullopt;
    claims.issuedAt = iat.get<std::int64_t>();
    claims.expiresAt = exp.get<std::int64_t>();
    // Expiry is exclusive: exp 1000 passes at 999 and fails at 1000.
    if (claims.expiresAt <= nowSeconds) return std::nullopt;
    return claims;
  } catch (const nlohmann::json::exception&) {
    // A missing claim or one of the wrong type ends here.
    return std::nullopt;
  }
}

}  // namespace kxs
