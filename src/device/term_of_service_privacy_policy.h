// TermOfServicePrivacyPolicy: the two links to the terms of service and the privacy policy,
// opened in the browser. The addresses are authored (the deployment's support data); the
// buttons that call these may sit wherever the settings screen puts them.
#pragma once

#include <string>

#include "platform/engine/engine.h"

namespace Kestrix {

class TermOfServicePrivacyPolicy : public kx::engine::Component {
 public:
  std::string tosURL;
  std::string ppURL;

  // Each plays the tap sound, then opens its page.
  void PressOpenTos();
  void PressOpenPP();
};

}  // namespace Kestrix
