#include "platform/gl/gl_texture.h"

#include "platform/gl/gl_api.h"
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace kx::render::gl {

std::uint32_t UploadPicture(const Picture& picture) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  if (!texture) return 0;
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Row 0 of the picture is its top; it lands at t = 0, and the shaders read it so.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.width, picture.height, 0, GL_RGBA,
               GL_UNSIGNED_BYTE, picture.rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

std::uint32_t GlTextureCache::Lookup(std::string_view name, const PictureBook* book) {
  if (name.empty()) return 0;
  auto found = entries_.find(name);
  if (found != entries_.end()) {
    const Entry& entry = found->second;
    const bool sameBook = entry.book == book && (!book || entry.bookVersion == book->version());
    if (sameBook) return entry.texture;
  }
  const Picture* picture = book ? book->Find(name) : nullptr;
  if (found != entries_.end() && found->second.texture && found->second.book == book && picture &&
      !book->HasPixels(name)) {
    // The book changed, but not this picture: it was released after its upload (a replaced
    // picture comes with its pixels, plain or packed), so the texture is still its picture.
    found->second.bookVersion = book->version();
    return found->second.texture;
  }
  // Out of this frame's allowance: what was drawn before (perhaps nothing) stays a frame more.
  if (picture && uploadsThisFrame_ >= kUploadsPerFrame)
    return found != entries_.end() ? found->second.texture : 0;
  if (found != entries_.end()) {
    // The book changed: a texture made from an older picture may be stale.
    if (found->second.texture) {
      GLuint old = found->second.texture;
      glDeleteTextures(1, &old);
    }
    registry_.Remove(name);
    entries_.erase(found);
  }
  Entry entry;
  entry.book = book;
  entry.bookVersion = book ? book->version() : 0;
  Picture unpacked;  // a packed picture's pixels, only while it goes up
  const Picture* pixels = picture ? book->PixelsOf(name, unpacked) : nullptr;
  if (pixels) {
    ++uploadsThisFrame_;
    entry.texture = UploadPicture(*pixels);
    if (entry.texture) {
      registry_.Register(std::string(name), {picture->width, picture->height, entry.texture});
      uploaded_.emplace_back(name);
    }
  }
  entries_.emplace(std::string(name), entry);
  return entry.texture;
}

void GlTextureCache::ReleaseUploadedPixels(PictureBook& book) {
  if (book.releaseAfterUpload && !uploaded_.empty()) {
    for (const std::string& name : uploaded_) book.ReleasePixels(name);
#ifdef __GLIBC__
    // The pixels were painted on a worker, in its allocator arena, which keeps freed pages
    // unless told to hand them back.
    malloc_trim(0);
#endif
  }
  uploaded_.clear();
}

void GlTextureCache::Release() {
  for (auto& [name, entry] : entries_) {
    if (!entry.texture) continue;
    GLuint texture = entry.texture;
    glDeleteTextures(1, &texture);
    registry_.Remove(name);
  }
  entries_.clear();
}

}  // namespace kx::render::gl
