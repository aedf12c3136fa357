/*
 * Checks the feedback mail from device details to opened link: the body text is built, subject and
 * body are percent-encoded, and both are joined into one mailto link. The last test presses the
 * real MailTo component and compares its link with one built by the same functions.
 */
#include "device/mail_to.h"

#include <gtest/gtest.h>

#include "platform/device/url_opener.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace Kestrix {
namespace {

TEST(FeedbackMail, TheBodyListsTheDeviceLineByLine) {
  EXPECT_EQ(FeedbackMailBody({"Linux 6.1.0", "0.1.0", "100"}),
            "=====================\n"
            "Operating System: Linux 6.1.0\n"
            "Version: 0.1.0-100\n"
            "\n"
            "Please send us some screenshots if possible.\n");
}

// Besides escaping, every kind of line end ("\n", "\r\n" and a lone "\r") comes out as %0D%0A, and
// broken UTF-8 bytes are replaced.
TEST(FeedbackMail, SubjectAndBodyArePercentEncodedWhateverTheDeviceHolds) {
  const struct {
    const char* text;
    const char* encoded;
  } cases[] = {
      {"Kestrix_Feedback", "Kestrix_Feedback"},
      {"a b", "a%20b"},  // a space is %20, never "+"
      {"1+1", "1%2B1"},  // a plus stays a plus
      {"say \"hi\" it's", "say%20%22hi%22%20it%27s"},
      {"a&body=b?c#d%", "a%26body%3Db%3Fc%23d%25"},  // cannot end or start a field
      {"line\nnext\r\nlast\r", "line%0D%0Anext%0D%0Alast%0D%0A"},
      {"Pixel \xC3\xA9t\xC3\xA9 \xE6\x89\x8B\xE6\x9C\xBA \xF0\x9F\x93\xB1",
       "Pixel%20%C3%A9t%C3%A9%20%E6%89%8B%E6%9C%BA%20%F0%9F%93%B1"},
      {"bad \xC3 byte \xFF", "bad%20%EF%BF%BD%20byte%20%EF%BF%BD"},  // mended to U+FFFD
  };
  for (const auto& c : cases) EXPECT_EQ(EscapeMailText(c.text), c.encoded) << c.text;
}

TEST(FeedbackMail, TheLinkOpensAsOneMailtoLinkWithTheBodyStored) {
  // LogOnly records links instead of opening a mail program. The record is shared, so it is
  // emptied before and after.
  kx::device::SetUrlOpening(kx::device::UrlOpening::LogOnly);
  kx::device::ClearOpenedUrls();
  // A device text with quotes, a line break, Cyrillic letters and something shaped like a second
  // subject field.
  const FeedbackDevice device{"Linux \"x\"\n&subject=evil \xD0\x9B\xD0\xB8", "0.1.0", "100"};
  const std::string body = FeedbackMailBody(device);
  const std::string link = FeedbackMailLink("feedback@kestrix.example", "Kestrix_Feedback", body);
  // rfind with position 0 can match only at the start, so this is a prefix check.
  EXPECT_EQ(link.rfind("mailto:feedback@kestrix.example?subject=Kestrix_Feedback&body=", 0), 0u);
  EXPECT_EQ(link.find("&subject=evil"), std::string::npos) << "the device text stays in the body";
  EXPECT_NE(link.find("Linux%20%22x%22%0D%0A%26subject%3Devil%20%D0%9B%D0%B8%0D%0A"),
            std::string::npos)
      << link;
  EXPECT_FALSE(kx::device::UrlRefusal(link)) << "no space or control character is left";

  kx::engine::Engine engine;
  auto& mail = engine.CreateObject("SupportLinks").AddComponent<MailTo>();
  mail.address = "feedback@kestrix.example";
  mail.PressSendMail();
  EXPECT_EQ(mail.strContent, FeedbackMailBody(FeedbackDevice::Current()));
  ASSERT_EQ(kx::device::OpenedUrls().size(), 1u);
  EXPECT_EQ(kx::device::OpenedUrls()[0],
            FeedbackMailLink(mail.address, "Kestrix_Feedback", mail.strContent));
  kx::device::ClearOpenedUrls();
}

}  // namespace
}  // namespace Kestrix
