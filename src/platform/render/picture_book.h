// Pictures made in memory, by name: the book the renderer uploads from.
//
// PictureBook: the pictures the game paints for itself (RGBA, 8 bits a channel, rows from the
// top), by the names materials and UI images use ("note_usd_1", "icon_robot"). The scene keeps
// one on a scene object kept across loads; the renderer finds it there. Plain data, no GL, so
// painting is tested headless.
//
// Painting every picture takes a good part of a second, longer than a player should wait for
// the window to show anything, so the book can have them painted on a worker thread (in a web
// page, in turns between its frames): the window shows its first frames at once (things
// without their picture draw in their colour) and the pictures join the book at the first
// frame after the worker is done. The worker only writes into a book of its own; the job it
// is given must not touch the scene.
//
// A player's window draws only some of the pictures (one floor of sixteen, the posters of a
// dialog seldom opened), so it can have the worker keep them packed (deflated) until the
// renderer first asks for their pixels: the book then holds a few MiB where the painted
// pixels were more than twenty.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/device/steps_aside.h"
#include "platform/engine/engine.h"
#include "platform/render/renderer.h"

namespace kx::render {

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
  // The picture of `name` (its size always; its pixels empty while packed or once released),
  // or nullptr.
  const Picture* Find(std::string_view name) const;
  bool Contains(std::string_view name) const { return Find(name) != nullptr; }
  std::size_t size() const { return pictures_.size(); }
  // Goes up with every change, so caches know to look again.
  std::uint64_t version() const { return version_; }
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    for (const auto& [name, picture] : pictures_) visit(name, picture);
  }

  // Starts `paint` aside (steps_aside.h: a worker thread; in a web page, the page's turns
  // between frames), filling a book of its own; its pictures are added to this one (replacing
  // any of the same name) at the first frame after it is done. A job already running is
  // waited for first.
  using PaintStep = std::function<void(PictureBook&)>;
  void PaintInBackground(PaintStep paint);
  // The same with the job in steps, run in their order: a web page draws its frames between
  // them, so each should take some milliseconds, not hundreds.
  void PaintInBackground(std::vector<PaintStep> steps);
  bool painting() const { return job_.valid(); }
  // Blocks until the background job (if any) is done and takes its pictures in.
  void WaitForPainting();

  // The pixels of `name`'s picture: the picture itself, or while it is kept packed `scratch`
  // filled with it unpacked; nullptr when the book lacks it or its pixels were released.
  const Picture* PixelsOf(std::string_view name, Picture& scratch) const;
  // Whether PixelsOf can answer the pixels of `name` (kept plain or packed).
  bool HasPixels(std::string_view name) const;
  // Deflates every picture's pixels (the size is kept): PixelsOf unpacks them when asked.
  void Pack();
  // Bytes the packed pictures take.
  std::size_t packedBytes() const;
  // Whether a background job packs what it painted before handing it over (a player's
  // window); off by default, so tools and tests read plain pictures.
  bool packPainted = false;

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
  // The deflated pixels of the pictures kept packed (their entry in pictures_ has none).
  std::unordered_map<std::string, std::vector<std::uint8_t>, NameHash, std::equal_to<>> packed_;
  std::uint64_t version_ = 0;
  std::unique_ptr<PictureBook> painted_;  // the worker's book while it paints
  device::StepsAside job_;
};

}  // namespace kx::render
