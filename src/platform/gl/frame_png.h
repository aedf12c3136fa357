// Writing a frame read back from a renderer as a PNG file (screenshots).
#pragma once

#include <filesystem>
#include <string>

#include "platform/render/renderer.h"

namespace kx::render::gl {

// Writes `frame` to `path` (replacing it); false with `error` filled for an empty or
// inconsistent frame or a file that cannot be written.
bool WriteFramePng(const FrameImage& frame, const std::filesystem::path& path, std::string& error);

}  // namespace kx::render::gl
