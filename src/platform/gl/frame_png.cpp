/*
 * Checks that a frame's byte count fits its size, then hands the pixels to stb_image_write as
 * four-channel PNG data.
 */
#include "platform/gl/frame_png.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace kx::render::gl {

bool WriteFramePng(const FrameImage& frame, const std::filesystem::path& path, std::string& error) {
  // Negative sides count as 0, so the cast cannot wrap to a huge size; a 2x3 frame must hold 2 * 3
  // * 4 = 24 bytes.
  const auto expected = static_cast<std::size_t>(frame.width > 0 ? frame.width : 0) *
                        static_cast<std::size_t>(frame.height > 0 ? frame.height : 0) * 4;
  if (expected == 0 || frame.rgba.size() != expected) {
    error = "no frame to write (" + std::to_string(frame.width) + "x" +
            std::to_string(frame.height) + ", " + std::to_string(frame.rgba.size()) + " bytes)";
    return false;
  }
  if (!stbi_write_png(path.string().c_str(), frame.width, frame.height, 4, frame.rgba.data(),
                      frame.width * 4)) {
    error = "cannot write the screenshot \"" + path.string() + "\"";
    return false;
  }
  return true;
}

}  // namespace kx::render::gl
