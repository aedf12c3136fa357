#include "platform/storage/json_record.h"

#include <gtest/gtest.h>

#include <string>

namespace kx::storage {
namespace {

struct CashRecord {
  float currentMoney = 0.0f;
};
KX_JSON_RECORD(CashRecord, currentMoney)

// Saved cash must come back to the very same float, and short: the text goes through a
// double on the way back, which for a few floats rounds to a neighbour of the shortest text.
TEST(JsonRecordFloatTest, FloatsReadBackExactly) {
  for (float value : {0.1f, 1234.9f, 3.0f, 7.038531e-26f, -7.038531e-26f, 3.4028235e38f}) {
    const std::string text = json::WriteRecord(CashRecord{value});
    const auto back = json::ParseRecord<CashRecord>(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(back->currentMoney, value) << text;
  }
  EXPECT_EQ(json::WriteRecord(CashRecord{0.1f}), R"({"currentMoney":0.1})");
}

}  // namespace
}  // namespace kx::storage
