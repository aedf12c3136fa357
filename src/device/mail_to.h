// MailTo: the feedback button. It opens the device's mail composer on a prepared mail to the
// makers: the feedback subject and a body with the device's details.
//
// The body, line by line, each line ended by a line break:
//   =====================
//   Operating System: Linux 6.1.0
//   Version: 0.1.0-100
//
//   Please send us some screenshots if possible.
// Subject and body are percent-encoded as UTF-8 (a space as %20, never "+"; line breaks as
// %0D%0A, as mail links want them; text that is not valid UTF-8 is mended with U+FFFD first),
// so whatever the device details hold (quotes, "&", "?", "#", line breaks, any script) the
// link stays one well-formed mailto link and the mail reads as it was written.
#pragma once

#include <string>
#include <string_view>

#include "platform/engine/engine.h"

namespace Kestrix {

// What the body tells of the device.
struct FeedbackDevice {
  std::string operatingSystem;
  std::string versionName;
  std::string buildNumber;
  // This device's details (platform/sdk/device_info.h).
  static FeedbackDevice Current();
};

std::string FeedbackMailBody(const FeedbackDevice& device);
// Percent-encoding for a mail link's subject or body (see the header comment).
std::string EscapeMailText(std::string_view text);
// "mailto:" + address + "?subject=" + encoded subject + "&body=" + encoded body.
std::string FeedbackMailLink(std::string_view address, std::string_view subject,
                             std::string_view body);

class MailTo : public kx::engine::Component {
 public:
  std::string strContent;  // the last mail body built
  std::string address;     // authored: the makers' feedback address
  std::string subject = "Kestrix_Feedback";

  void PressSendMail();
};

}  // namespace Kestrix
