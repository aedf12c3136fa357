/*
 * Checks that good bot text gives a name and a tap rate, that bad text gives no spec but a
 * message, and that the command line answers it with 2.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/bot.h"
#include "app/cli.h"

namespace kx::app {
namespace {

TEST(BotSpec, ReadsTheTapperAndItsRate) {
  struct Case {
    const char* text;
    double rate;
  };
  for (const Case& c : {Case{"tapper", 3.0}, Case{"tapper:5", 5.0}, Case{"tapper:0.5", 0.5},
                        Case{"tapper:60", 60.0}}) {
    std::string error;
    const std::optional<BotSpec> spec = ParseBotSpec(c.text, &error);
    ASSERT_TRUE(spec) << c.text << ": " << error;
    EXPECT_EQ(spec->name, "tapper");
    EXPECT_DOUBLE_EQ(spec->tapsPerSecond, c.rate) << c.text;
  }
}

TEST(BotSpec, RefusesUnknownBotsAndRatesOutOfRange) {
  // The edges: 61 is one past the accepted 60, 3x is a number with a tail, and nan compares false
  // with any bound.
  for (const char* text : {"walker", "", "tapper:", "tapper:0", "tapper:-2", "tapper:61",
                           "tapper:fast", "tapper:3x", "tapper:nan", "tapper:inf"}) {
    std::string error;
    EXPECT_FALSE(ParseBotSpec(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }
}

TEST(BotSpec, TheCommandLineRefusesABadBotBeforeRunning) {
  std::vector<std::string> args{"kestrix", "--headless", "--seconds", "1", "--bot", "tapper:0"};
  // The pointers lead into the strings in args, so args must stay unchanged until the call
  // returns.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  EXPECT_EQ(RunFromCommandLine(static_cast<int>(argv.size()), argv.data()), 2);
}

}  // namespace
}  // namespace kx::app
