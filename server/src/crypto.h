// Small cryptographic helpers of the backend, all over OpenSSL's libcrypto: random values
// from the operating system's generator, SHA-256 and HMAC-SHA256, base64url and hex codings,
// and a comparison that takes the same time whatever the inputs hold.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kxs {

// `bytes` random bytes as lower-case hex (twice as many characters). Aborts when the
// operating system's generator fails: a server must not carry on with guessable secrets.
std::string RandomHex(std::size_t bytes);
// A random version-4 UUID in its 36-character text form.
std::string RandomUuid();
// Whether `text` is a UUID in its 36-character text form (any version, either case).
bool IsUuid(std::string_view text);

std::string Sha256Hex(std::string_view data);
// The raw 32-byte HMAC-SHA256 of `data` under `key`.
std::string HmacSha256(std::string_view key, std::string_view data);

std::string Base64UrlEncode(std::string_view data);  // no padding
std::optional<std::string> Base64UrlDecode(std::string_view text);
// Standard base64 with padding, as HTTP Basic authentication uses it.
std::optional<std::string> Base64Decode(std::string_view text);
std::string Base64Encode(std::string_view data);

// Equal contents, in time that depends only on the lengths.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace kxs
