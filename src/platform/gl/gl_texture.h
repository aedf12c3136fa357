// The GL textures made from the scene's pictures (platform/render/picture_book.h).
//
// GlTextureCache: the GL side. Asked for a name, it answers the texture already made from the
// book's picture, or uploads it on first use and records it in the renderer's TextureRegistry
// (size and GL handle). A name the book lacks answers 0 (drawn as its colour alone) and is
// looked up again only once the book changes, so a missing picture costs nothing a frame.
// Needs the GL context current for Lookup and Release; the header itself carries no GL.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/render/picture_book.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"

namespace kx::render::gl {

class GlTextureCache {
 public:
  explicit GlTextureCache(TextureRegistry& registry) : registry_(registry) {}
  ~GlTextureCache() = default;  // Release() first, with the context current
  GlTextureCache(const GlTextureCache&) = delete;
  GlTextureCache& operator=(const GlTextureCache&) = delete;

  // The GL texture of `name` (0: none). `book` may be null (no pictures in this scene).
  // Uploads are spread over frames: after kUploadsPerFrame new textures in one frame, a
  // picture not yet uploaded answers 0 (drawn in its colour) until a later frame, so the
  // arrival of a whole book costs a few frames a little each instead of one long frame.
  std::uint32_t Lookup(std::string_view name, const PictureBook* book);
  // Starts a frame's upload allowance.
  void BeginFrame() { uploadsThisFrame_ = 0; }
  static constexpr int kUploadsPerFrame = 4;
  // Deletes every texture made and forgets them (also from the registry).
  void Release();
  // At the end of a frame: releases in `book` the pixels of the pictures uploaded since the
  // last call, when the book asks for it (PictureBook::releaseAfterUpload).
  void ReleaseUploadedPixels(PictureBook& book);

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  struct Entry {
    std::uint32_t texture = 0;      // 0: the book had no such picture
    std::uint64_t bookVersion = 0;  // the book's version when looked up
    const PictureBook* book = nullptr;
  };
  TextureRegistry& registry_;
  std::unordered_map<std::string, Entry, NameHash, std::equal_to<>> entries_;
  std::vector<std::string> uploaded_;  // since the last ReleaseUploadedPixels
  int uploadsThisFrame_ = 0;
};

// Makes a GL texture of `picture` (linear filtering, mipmaps, edges clamped); 0 on failure.
std::uint32_t UploadPicture(const Picture& picture);

}  // namespace kx::render::gl
