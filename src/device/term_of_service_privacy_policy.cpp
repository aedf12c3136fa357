/*
 * Opens the two authored pages; PlayTap checks for a live audio handler first, so without one the
 * link still opens, just silently.
 */
#include "device/term_of_service_privacy_policy.h"

#include "device/audio_handler.h"
#include "platform/device/url_opener.h"

namespace Kestrix {
namespace {

void PlayTap() {
  if (AudioHandler* audio = AudioHandler::instance.get()) audio->Play(audio->audioSettings.tap);
}

}  // namespace

void TermOfServicePrivacyPolicy::PressOpenTos() {
  PlayTap();
  kx::device::OpenURL(tosURL);
}

void TermOfServicePrivacyPolicy::PressOpenPP() {
  PlayTap();
  kx::device::OpenURL(ppURL);
}

}  // namespace Kestrix
