/*
 * Loads the support settings from a JSON text resource, logging an error and falling back to the
 * struct's defaults when the text is absent or does not parse.
 */
#include "device/support_config.h"

#include <optional>

#include "platform/log/log.h"
#include "platform/storage/folders.h"
#include "platform/storage/json_record.h"

namespace Kestrix {

KX_JSON_RECORD(SupportConfig, app_title, package_id, feedback_address, feedback_subject, terms_url,
               privacy_url, tips)

bool ParseSupportConfig(const std::string& text, SupportConfig& config) {
  std::optional<SupportConfig> parsed = kx::json::ParseRecord<SupportConfig>(text);
  if (!parsed) return false;
  // Assigned only after the whole text has parsed, so a failure leaves the caller's values
  // untouched; ReadSupportConfig relies on this to return its defaults.
  config = std::move(*parsed);
  return true;
}

SupportConfig ReadSupportConfig() {
  SupportConfig config;
  const std::optional<std::string> text = kx::storage::ReadTextResource("support");
  if (!text) {
    kx::log::Error("support.json not found: the support links and tips keep their defaults");
    return config;
  }
  if (!ParseSupportConfig(*text, config))
    kx::log::Error(
        "support.json cannot be used (a JSON object of texts and a list of tips): "
        "the support links and tips keep their defaults");
  return config;
}

}  // namespace Kestrix
