/*
 * Stores a fill fraction, testing for NaN first because clamping would not remove it.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

namespace kx::ui {

void UIImage::SetFillAmount(float fraction) {
  fillAmount_ = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
}

}  // namespace kx::ui
