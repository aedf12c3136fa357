/*
 * Turns the device's details into a mailto link and hands it to the URL opener. The body stays
 * plain text until FeedbackMailLink, which escapes subject and body separately so that the "?" and
 * "&" between them keep their meaning. Text passed there must not be escaped already, since its
 * "%" would become "%25". The address is inserted as given.
 */
#include "device/mail_to.h"

#include <cstdint>

#include "platform/device/url_opener.h"
#include "platform/sdk/device_info.h"

namespace Kestrix {
namespace {

// `text` with every byte sequence that is not UTF-8 replaced by U+FFFD.
std::string ValidUtf8(std::string_view text) {
  std::string valid;
  valid.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    // The smallest code point that needs this many bytes. It rejects overlong forms: E0 80 80
    // decodes to 0, below 0x800.
    std::uint32_t least = 0;
    if (lead < 0x80) {
      valid.push_back(text[i++]);
      continue;
    }
    // Leads C0 and C1 could only begin overlong forms, and those above F4 would pass U+10FFFF.
    // They and stray continuation bytes keep length 0 and are replaced.
    if (lead >= 0xc2 && lead <= 0xdf) {
      length = 2;
      least = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      length = 3;
      least = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      length = 4;
      least = 0x10000;
    }
    bool ok = length > 0 && i + length <= text.size();
    // The shift leaves the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // C3 A9 gives 3, then (3 << 6) | 0x29 = 0xE9.
    std::uint32_t code = ok ? (lead & (0x7fu >> length)) : 0;
    for (std::size_t k = 1; ok && k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xc0) != 0x80) ok = false;
      code = (code << 6) | (next & 0x3fu);
    }
    if (ok && (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))) ok = false;
    if (ok) {
      valid.append(text.substr(i, length));
      i += length;
    } else {
      valid += "\xEF\xBF\xBD";
      // Moving on by a single byte keeps a valid character that follows a broken one. A cut-off E2
      // 82 at the end therefore yields two replacement characters.
      ++i;
    }
  }
  return valid;
}

bool Unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~';
}

}  // namespace

FeedbackDevice FeedbackDevice::Current() {
  return {kx::device::OperatingSystem(), kx::device::AppVersion(), kx::device::AppBuildNumber()};
}

std::string FeedbackMailBody(const FeedbackDevice& device) {
  std::string body;
  const auto line = [&body](std::string_view text) {
    body += text;
    body += '\n';
  };
  line("=====================");
  line("Operating System: " + device.operatingSystem);
  line("Version: " + device.versionName + "-" + device.buildNumber);
  line("");
  line("Please send us some screenshots if possible.");
  return body;
}

std::string EscapeMailText(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const std::string valid = ValidUtf8(text);
  std::string escaped;
  // An escaped byte takes three characters. A lone line break takes six, so the string may still
  // grow beyond this.
  escaped.reserve(valid.size() * 3);
  for (std::size_t i = 0; i < valid.size(); ++i) {
    const auto c = static_cast<unsigned char>(valid[i]);
    if (c == '\r' || c == '\n') {
      // Any line break (CR, LF or CR LF) becomes the CR LF a mail's lines end with.
      if (c == '\r' && i + 1 < valid.size() && valid[i + 1] == '\n') ++i;
      escaped += "%0D%0A";
    } else if (Unreserved(c)) {
      escaped.push_back(static_cast<char>(c));
    } else {
      escaped.push_back('%');
      // The byte is unsigned, so the shift gives an index from 0 to 15: a space, 0x20, becomes
      // %20.
      escaped.push_back(kHex[c >> 4]);
      escaped.push_back(kHex[c & 0xf]);
    }
  }
  return escaped;
}

std::string FeedbackMailLink(std::string_view address, std::string_view subject,
                             std::string_view body) {
  return "mailto:" + std::string(address) + "?subject=" + EscapeMailText(subject) +
         "&body=" + EscapeMailText(body);
}

void MailTo::PressSendMail() {
  strContent = FeedbackMailBody(FeedbackDevice::Current());
  kx::device::OpenURL(FeedbackMailLink(address, subject, strContent));
}

}  // namespace Kestrix
