/*
 * Feeds Configuration::Parse small JSON texts whose number or type does not suit its field, and
 * checks that each is refused with an error naming the field by its dotted path. The last part
 * parses values that sit right at the edge of what is accepted.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "data/configuration.h"

namespace Kestrix {
namespace {

TEST(StrictNumbersTest, ANumberThatDoesNotFitItsFieldIsRefusedNamingTheField) {
  const struct {
    const char* json;
    const char* message;
  } cases[] = {
      {R"({"NUMBER_TO_COUNTER":1e10})",
       "NUMBER_TO_COUNTER: 10000000000.0 is not a whole number in range"},
      {R"({"NUMBER_TO_COUNTER":2.5})", "NUMBER_TO_COUNTER: 2.5 is not a whole number in range"},
      {R"({"NUMBER_TO_COUNTER":4294967296})", "NUMBER_TO_COUNTER: 4294967296 is out of range"},
      {R"({"listWallet":[{"speed":1e39}]})", "listWallet.speed: 1e+39 is out of range"},
      {R"({"listMileStone":[{"unlockNote":1e300}]})",
       "listMileStone.unlockNote: 1e+300 is not a whole number in range"},
      {R"({"DURATION_AM_ONLINE":[1,2,1e40,4]})", "DURATION_AM_ONLINE: 1e+40 is out of range"},
      {R"({"listCurrency":[{"dark":{"r":"red"}}]})",
       "listCurrency.dark.r: type must be number, but is string"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Configuration::Parse(c.json, &error)) << c.json;
    // The message is searched for within the error, so the parser may put other text around it.
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  // Whole numbers written as floats, and the largest float as written, still read.
  auto ok =
      Configuration::Parse(R"({"NUMBER_TO_COUNTER":3.0,"listWallet":[{"speed":3.4028235e+38}]})");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->NUMBER_TO_COUNTER, 3);
  // As a double, 3.4028235e+38 lies slightly above FLT_MAX (about 3.40282347e+38), so a plain
  // "greater than the largest float" check would wrongly refuse it.
  EXPECT_EQ(ok->listWallet[0].speed, FLT_MAX);
}

}  // namespace
}  // namespace Kestrix
