// Sizes of and places in row-major pixel buffers (pictures, canvases, coverage masks, read
// back frames), from the int coordinates pictures are measured in. Coordinates and sizes
// passed are never negative: callers clip before they index.
#pragma once

#include <cstddef>

namespace kx::render {

// Pixels in a width x height buffer.
constexpr std::size_t PixelCount(int width, int height) {
  return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

// The place of pixel (x, y) in a buffer `width` pixels wide (multiply by the channels).
constexpr std::size_t PixelIndex(int x, int y, int width) {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
         static_cast<std::size_t>(x);
}

}  // namespace kx::render
