// The one base64 both the server and the game's client decode with: the padding rules they
// once disagreed on, both alphabets, and round trips of every length of a short group.
#include "platform/codec/base64.h"

#include <gtest/gtest.h>

namespace kx::codec {
namespace {

struct DecodeCase {
  const char* text;
  Base64Alphabet alphabet;
  std::optional<std::string> expected;
};

TEST(Base64, DecodesWithOrWithoutPaddingAndRefusesMalformedTexts) {
  const DecodeCase cases[] = {
      {"", Base64Alphabet::Url, std::string()},
      {"YQ", Base64Alphabet::Url, std::string("a")},
      {"YQ==", Base64Alphabet::Url, std::string("a")},
      {"YWI", Base64Alphabet::Url, std::string("ab")},
      {"YWI=", Base64Alphabet::Url, std::string("ab")},
      {"YWJj", Base64Alphabet::Url, std::string("abc")},
      {"YQ=", Base64Alphabet::Url, std::nullopt},     // half the padding its group needs
      {"YWJj=", Base64Alphabet::Url, std::nullopt},   // padding after a full group
      {"YQ===", Base64Alphabet::Url, std::nullopt},   // more padding than any group needs
      {"Y", Base64Alphabet::Url, std::nullopt},       // a sixth of a byte left over
      {"YQ==YQ", Base64Alphabet::Url, std::nullopt},  // text after the padding
      {"YQ=x", Base64Alphabet::Url, std::nullopt},
      {"-_8", Base64Alphabet::Url, std::string("\xfb\xff")},
      {"+/8", Base64Alphabet::Url, std::nullopt},  // the standard letters are not URL-safe
      {"+/8=", Base64Alphabet::Standard, std::string("\xfb\xff")},
      {"-_8=", Base64Alphabet::Standard, std::nullopt},
      {"a2V5Og==", Base64Alphabet::Standard, std::string("key:")},
      {"a2V5 Og==", Base64Alphabet::Standard, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Base64Decode(c.text, c.alphabet), c.expected) << '"' << c.text << '"';
}

TEST(Base64, EncodesPaddingOnlyInTheStandardAlphabetAndRoundTrips) {
  EXPECT_EQ(Base64Encode("a", Base64Alphabet::Standard), "YQ==");
  EXPECT_EQ(Base64Encode("a", Base64Alphabet::Url), "YQ");
  EXPECT_EQ(Base64Encode("\xfb\xff", Base64Alphabet::Url), "-_8");
  std::string data;
  for (int length = 0; length < 8; ++length) {
    for (const auto alphabet : {Base64Alphabet::Standard, Base64Alphabet::Url})
      EXPECT_EQ(Base64Decode(Base64Encode(data, alphabet), alphabet), data) << length;
    data.push_back(static_cast<char>(0xf0 + length));
  }
}

}  // namespace
}  // namespace kx::codec
