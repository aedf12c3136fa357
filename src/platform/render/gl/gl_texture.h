// Pictures made in memory and the GL textures they become.
//
// PictureBook: the pictures the game paints for itself (RGBA, 8 bits a channel, rows from the
// top), by the names materials and UI images use ("note_usd_1", "icon_robot"). The scene keeps
// one on a scene object kept across loads; the renderer finds it there. Plain data, no GL, so
// painting is tested headless.
//
// Painting every picture takes a good part of a second, longer than a player should wait for
// the window to show anything, so the book can have them painted on a worker thread: the
// window shows its first frames at once (things without their picture draw in their colour)
// and the pictures join the book at the first frame after the worker is done. The worker only
// writes into a book of its own; the job it is given must not touch the scene.
//
// GlTextureCache: the GL side. Asked for a name, it answers the texture already made from the
// book's picture, or uploads it on first use and records it in the renderer's TextureRegistry
// (size and GL handle). A name the book lacks answers 0 (drawn as its colour alone) and is
// looked up again only once the book changes, so a missing picture costs nothing a frame.
// Needs the GL context current for Lookup and Release; the header itself carries no GL.
#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"

namespace kx::render::gl {

using Picture = FrameImage;  // RGBA8, rows from the top

class PictureBook : public engine::Component {
 public:
  PictureBook() = default;
  ~PictureBook() override;  // waits for a background job still painting
  PictureBook(const PictureBook&) = delete;
  PictureBook& operator=(const PictureBook&) = delete;

  // Adds (or replaces) the picture of `name`. A picture whose pixels do not match its size
  // is refused (false): it would read past its end when uploaded.
  bool Add(std::string name, Picture picture);
  const Picture* Find(std::string_view name) const;
  bool Contains(std::string_view name) const { return Find(name) != nullptr; }
  std::size_t size() const { return pictures_.size(); }
  // Goes up with every change, so caches know to look again.
  std::uint64_t version() const { return version_; }
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    for (const auto& [name, picture] : pictures_) visit(name, picture);
  }

  // Starts `paint` on a worker thread, filling a book of its own; its pictures are added to
  // this one (replacing any of the same name) at the first frame after it is done. A job
  // already running is waited for first.
  void PaintInBackground(std::function<void(PictureBook&)> paint);
  bool painting() const { return job_.valid(); }
  // Blocks until the background job (if any) is done and takes its pictures in.
  void WaitForPainting();

  // Frees the pixels of `name`'s picture, keeping its size: once a renderer has made a texture
  // of it the game need not hold a second copy. A released picture is kept by every texture
  // already made of it; a renderer that never uploaded it draws the colour alone.
  void ReleasePixels(std::string_view name);
  // Whether the renderer releases each picture's pixels once it has uploaded them (a player's
  // window); off by default, so tools and tests can read every picture.
  bool releaseAfterUpload = false;

  // The first book of the scene (inactive objects included), or nullptr.
  static const PictureBook* Find(const engine::Engine& engine) {
    return engine.FindObjectOfType<PictureBook>(/*includeInactive=*/true);
  }

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  void OnFrame() override;
  void TakePainted();

  std::unordered_map<std::string, Picture, NameHash, std::equal_to<>> pictures_;
  std::uint64_t version_ = 0;
  std::unique_ptr<PictureBook> painted_;  // the worker's book while it paints
  std::future<void> job_;
};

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
