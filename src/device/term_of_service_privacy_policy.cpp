#include "device/term_of_service_privacy_policy.h"

#include "platform/device/url_opener.h"
#include "ui/ui_sounds.h"

namespace Kestrix {

void TermOfServicePrivacyPolicy::PressOpenTos() {
  ui_sound::Tap();
  kx::device::OpenURL(tosURL);
}

void TermOfServicePrivacyPolicy::PressOpenPP() {
  ui_sound::Tap();
  kx::device::OpenURL(ppURL);
}

}  // namespace Kestrix
