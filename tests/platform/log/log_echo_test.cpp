// The console echo: a player's console carries the plain and error lines, developer traces
// only when asked for; the log file and captures always get everything.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/log/log.h"
#include "support/scratch_folder.h"

namespace kx::log {
namespace {

std::string ConsoleOf(bool echoTraces) {
  SetEcho(true);
  SetEchoTraces(echoTraces);
  testing::internal::CaptureStderr();
  Info("a plain line");
  Trace("Play = tap");
  Error("an error line");
  std::string console = testing::internal::GetCapturedStderr();
  SetEchoTraces(false);
  SetEcho(false);
  return console;
}

TEST(LogEcho, TracesReachTheConsoleOnlyWhenAskedAndTheFileAlways) {
  kx::test::ScratchFolder folder{"log_echo"};
  const auto file = folder.Path() / "kestrix.log";
  ASSERT_TRUE(OpenFile(file));
  Capture capture;
  const std::string quiet = ConsoleOf(false);
  EXPECT_NE(quiet.find("a plain line"), std::string::npos);
  EXPECT_NE(quiet.find("an error line"), std::string::npos);
  EXPECT_EQ(quiet.find("Play = tap"), std::string::npos);
  EXPECT_NE(ConsoleOf(true).find("Play = tap"), std::string::npos);
  CloseFile();

  EXPECT_TRUE(capture.Has("Play = tap"));
  EXPECT_EQ(capture.Texts(Level::Plain).size(), 4u) << "a trace is a plain line";
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Play = tap"), std::string::npos);
}

}  // namespace
}  // namespace kx::log
