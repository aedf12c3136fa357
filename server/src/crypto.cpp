/*
 * Wraps libcrypto and the shared base64 codec in functions over std::string, which here carries
 * raw bytes as well as text. Random values and SHA-256 digests pass through ToHex to become text,
 * while HmacSha256 hands back raw bytes for the caller to encode. The functions share no state,
 * and a failing random generator ends the process, so callers have no error to check there.
 */
#include "crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/codec/base64.h"

namespace kxs {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// Writes the high four bits first, so the byte 0x4f becomes "4f". The input must be unsigned: a
// negative char would shift to a negative index into kHex.
std::string ToHex(const unsigned char* data, std::size_t size) {
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out.push_back(kHex[data[i] >> 4]);
    out.push_back(kHex[data[i] & 0xf]);
  }
  return out;
}

}  // namespace

std::string RandomHex(std::size_t bytes) {
  std::string raw(bytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1) {
    std::fputs("kestrix-server: the random generator failed\n", stderr);
    std::abort();
  }
  return ToHex(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

std::string RandomUuid() {
  std::array<unsigned char, 16> b{};
  if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1) {
    std::fputs("kestrix-server: the random generator failed\n", stderr);
    std::abort();
  }
  // The top four bits of byte 6 hold the version and the top two of byte 8 the variant: 0xab
  // becomes 0x4b, and 0xff becomes 0xbf. The other 122 bits stay random.
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
  const std::string hex = ToHex(b.data(), b.size());
  return hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
         hex.substr(16, 4) + "-" + hex.substr(20);
}

bool IsUuid(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    // The cast matters because isxdigit is undefined for a negative char, which a byte above 0x7f
    // can be.
    if (dash ? text[i] != '-' : std::isxdigit(static_cast<unsigned char>(text[i])) == 0)
      return false;
  }
  return true;
}

std::string Sha256Hex(std::string_view data) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
  return ToHex(digest, sizeof digest);
}

std::string HmacSha256(std::string_view key, std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest, &size);
  // Built with an explicit length, since a digest may contain zero bytes.
  return std::string(reinterpret_cast<const char*>(digest), size);
}

using kx::codec::Base64Alphabet;

std::string Base64UrlEncode(std::string_view data) {
  return kx::codec::Base64Encode(data, Base64Alphabet::Url);
}
std::optional<std::string> Base64UrlDecode(std::string_view text) {
  return kx::codec::Base64Decode(text, Base64Alphabet::Url);
}
std::string Base64Encode(std::string_view data) {
  return kx::codec::Base64Encode(data, Base64Alphabet::Standard);
}
std::optional<std::string> Base64Decode(std::string_view text) {
  return kx::codec::Base64Decode(text, Base64Alphabet::Standard);
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  // CRYPTO_memcmp reads the same number of bytes from both sides, so unequal lengths must leave
  // first.
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace kxs
