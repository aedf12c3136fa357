/*
 * Checks which links may be handed to the system and what is left behind when one is refused or
 * merely logged. UrlRefusal gives a reason or nothing; OpenURL answers whether the link was taken,
 * writes to the log and keeps a list of opened links that the tests read back.
 */
#include "platform/device/url_opener.h"

#include <gtest/gtest.h>

#include "platform/log/log.h"

namespace kx::device {
namespace {

class UrlOpenerTest : public testing::Test {
 protected:
  UrlOpenerTest() {
    // Set before each test body, so that an accepted link starts no browser on the machine running
    // the tests.
    SetUrlOpening(UrlOpening::LogOnly);
    ClearOpenedUrls();
  }
  // The list is shared by the whole process, so it is emptied after each test as well as before.
  ~UrlOpenerTest() override { ClearOpenedUrls(); }
};

TEST_F(UrlOpenerTest, OnlyHttpHttpsAndMailtoLinksAreAccepted) {
  const struct {
    const char* url;
    bool accepted;
  } cases[] = {
      {"https://kestrix.example/terms", true},
      {"HTTP://kestrix.example", true},
      {"mailto:feedback@kestrix.example?subject=Hi%20there", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://kestrix.example/file", false},
      {"-https://kestrix.example", false},  // would read as an option of the opener
      {"/usr/bin/xterm", false},
      {"https:///no-host", false},
      {"https:kestrix.example", false},
      {"mailto:", false},
      {"https://kestrix.example/a b", false},  // spaces belong percent-encoded
      {"https://kestrix.example/\n--help", false},
      {"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(!UrlRefusal(c.url).has_value(), c.accepted) << c.url;
  }
}

TEST_F(UrlOpenerTest, ARefusedSchemeIsAnErrorLineAndOpensNothing) {
  log::Capture capture;
  EXPECT_FALSE(OpenURL("file:///home/player/.ssh/id_rsa"));
  // Asserted, not just expected, because the next check reads the first entry.
  ASSERT_EQ(capture.Texts(log::Level::Error).size(), 1u);
  EXPECT_NE(capture.Texts(log::Level::Error)[0].find("\"file\" is not opened"), std::string::npos)
      << capture.Texts(log::Level::Error)[0];
  EXPECT_TRUE(OpenedUrls().empty());
}

TEST_F(UrlOpenerTest, AHeadlessRunLogsTheLinkInsteadOfOpeningIt) {
  log::Capture capture;
  EXPECT_TRUE(OpenURL("https://store.example/apps/ripple_pond"));
  EXPECT_TRUE(
      capture.Has("Open URL (not opened in this run): https://store.example/apps/ripple_pond"));
  EXPECT_TRUE(capture.Texts(log::Level::Error).empty());
  // In this mode an accepted link still joins the list, though nothing was opened.
  EXPECT_EQ(OpenedUrls(), std::vector<std::string>{"https://store.example/apps/ripple_pond"});
}

}  // namespace
}  // namespace kx::device
