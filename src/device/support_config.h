// The deployment's support data, authored in "support.json" (assets): the game's title on its
// reminders, its package identifier (the reminders' channel), the feedback mail's address and
// subject, the terms and privacy pages and the tips of the tips label. A deployment changes
// them without a build.
//
//   { "version": 1, "app_title": "Kestrix", "package_id": "org.example.kestrix",
//     "feedback_address": "...", "feedback_subject": "Kestrix_Feedback",
//     "terms_url": "https://...", "privacy_url": "https://...", "tips": ["...", ...] }
#pragma once

#include <string>
#include <vector>

namespace Kestrix {

struct SupportConfig {
  std::string app_title = "Kestrix";
  std::string package_id = "org.example.kestrix";
  std::string feedback_address;
  std::string feedback_subject = "Kestrix_Feedback";
  std::string terms_url;
  std::string privacy_url;
  std::vector<std::string> tips;
};

// Reads the "support" text resource. Missing or unusable: an error line and the defaults
// above (no addresses: the links then refuse to open, with their own error line).
SupportConfig ReadSupportConfig();
// The same from a text (the resource's contents); nothing when it is not a usable record.
bool ParseSupportConfig(const std::string& text, SupportConfig& config);

}  // namespace Kestrix
