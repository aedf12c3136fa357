// The test binary's entry: quiet log echo (captures still see every line).
#include <gtest/gtest.h>

#include "platform/log/log.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  kx::log::SetEcho(false);
  return RUN_ALL_TESTS();
}
