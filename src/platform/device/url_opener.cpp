/*
 * Checks a link against a short list of schemes, records it, and then logs it or hands it to the
 * system, depending on the mode kept in the current game's context. Refused links are logged as
 * errors and never reach the record. A web build opens a new tab; elsewhere xdg-open is started
 * without waiting for it.
 */
#include "platform/device/url_opener.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cctype>

#include "platform/context/game_context.h"
#include "platform/device/program.h"
#include "platform/log/log.h"

namespace kx::device {
namespace {

// The game's (game_context.h): how it opens links, and what it opened.
struct UrlOpener {
  UrlOpening opening = UrlOpening::LogOnly;
  std::vector<std::string> opened;
};

UrlOpener& Game() { return context::Current().Get<UrlOpener>(); }

#ifdef __EMSCRIPTEN__
EM_JS(void, OpenInNewTab, (const char* url),
      { window.open(UTF8ToString(url), "_blank", "noopener"); });
#endif

std::vector<std::string>& Opened() { return Game().opened; }

// Schemes compare without regard to case, so "HTTPS" becomes "https". The unsigned char parameter
// matters because tolower is undefined for negative values.
std::string Lowered(std::string_view text) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lowered;
}

// What the log shows of a refused text: enough to recognise it, never a control character.
std::string Printable(std::string_view text) {
  std::string shown;
  for (const char c : text.substr(0, 200))
    shown.push_back(std::iscntrl(static_cast<unsigned char>(c)) ? '?' : c);
  if (text.size() > 200) shown += "...";
  return shown;
}

}  // namespace

void SetUrlOpening(UrlOpening opening) { Game().opening = opening; }
UrlOpening CurrentUrlOpening() { return Game().opening; }

std::optional<std::string> UrlRefusal(std::string_view url) {
  if (url.empty()) return "the link is empty";
  for (const char c : url) {
    const auto byte = static_cast<unsigned char>(c);
    // Compared unsigned, so UTF-8 bytes from 0x80 up pass; as signed chars they would be negative
    // and count as control characters.
    if (byte <= 0x20 || byte == 0x7f) return "the link holds a space or a control character";
  }
  const std::size_t colon = url.find(':');
  // A colon at position 0 leaves an empty scheme and is refused like a missing one.
  if (colon == std::string_view::npos || colon == 0) return "the link names no scheme";
  const std::string scheme = Lowered(url.substr(0, colon));
  const std::string_view rest = url.substr(colon + 1);
  if (scheme == "http" || scheme == "https") {
    if (rest.size() < 3 || rest.substr(0, 2) != "//" || rest[2] == '/')
      return "the link names no host";
    return std::nullopt;
  }
  if (scheme == "mailto") {
    if (rest.empty()) return "the mail link names no address";
    return std::nullopt;
  }
  return "the scheme \"" + Printable(scheme) + "\" is not opened (only http, https and mailto)";
}

bool OpenURL(std::string_view url) {
  if (std::optional<std::string> refusal = UrlRefusal(url)) {
    log::Error("Refused to open \"" + Printable(url) + "\": " + *refusal);
    return false;
  }
  // Recorded before the mode is looked at, so the list also holds links that were only logged or
  // whose opener then failed to start.
  Opened().emplace_back(url);
  if (Game().opening == UrlOpening::LogOnly) {
    log::Info("Open URL (not opened in this run): " + std::string(url));
    return true;
  }
  log::Info("Open URL: " + std::string(url));
#ifdef __EMSCRIPTEN__
  // A page opens links in a new tab, so the game stays where it was. The link is handed over
  // as text, never as script.
  OpenInNewTab(std::string(url).c_str());
  return true;
#endif
  std::string error;
  // Success means only that xdg-open started; its exit code is not seen here.
  if (!StartProgram({"xdg-open", std::string(url)}, &error)) {
    log::Error("Cannot open the link: " + error);
    return false;
  }
  return true;
}

const std::vector<std::string>& OpenedUrls() { return Opened(); }
void ClearOpenedUrls() { Opened().clear(); }

}  // namespace kx::device
