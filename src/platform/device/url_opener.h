// Opening a link with the operating system: the browser for http and https, the mail
// composer for mailto.
//
//   kx::device::OpenURL("https://kestrix.example/terms");
//
// Only those three schemes are accepted; anything else (file:, javascript:, a bare path, a
// text that starts with "-" and would read as an option) is refused with an error line and
// opened nowhere. An accepted link is logged ("Open URL: ...") and then, when the run opens
// links for real, handed to the desktop's opener (xdg-open) as one argument, without a shell.
// By default links are only logged: headless runs and tests never start a browser; the window
// run of the command line switches to the system opener.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx::device {

enum class UrlOpening {
  LogOnly,  // logged, not opened (headless runs, tests)
  System,   // logged and handed to xdg-open
};
void SetUrlOpening(UrlOpening opening);
UrlOpening CurrentUrlOpening();

// Why `url` may not be opened, or nothing when it may: its scheme must be http, https (with a
// host after "//") or mailto (with something after the colon), and it must hold no space or
// control character (those are percent-encoded in a well-formed link).
std::optional<std::string> UrlRefusal(std::string_view url);

// Opens `url` as described above. True when it was accepted (and, for the system opener,
// handed over); false with an error line when refused or when no opener could be started.
bool OpenURL(std::string_view url);

// The links accepted since the run started (or since the last clear), in order, opened or
// only logged: what the player asked to see, for tests and the bot's report.
const std::vector<std::string>& OpenedUrls();
void ClearOpenedUrls();

}  // namespace kx::device
