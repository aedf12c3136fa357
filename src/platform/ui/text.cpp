#include "platform/ui/text.h"

#include <utility>

namespace kx::ui {
namespace {

TextMeasure& InstalledMeasure() {
  static TextMeasure measure;
  return measure;
}

}  // namespace

float UIText::EstimateWidth(const std::string& text, float fontSize) {
  // One advance per code point: UTF-8 continuation bytes (10xxxxxx) start no character.
  std::size_t codePoints = 0;
  for (const char c : text)
    if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++codePoints;
  return static_cast<float>(codePoints) * fontSize * 0.55f;
}

void UIText::SetMeasure(TextMeasure measure) { InstalledMeasure() = std::move(measure); }

float UIText::PreferredWidth() const {
  const TextMeasure& measure = InstalledMeasure();
  return measure ? measure(text, fontSize) : EstimateWidth(text, fontSize);
}

}  // namespace kx::ui
