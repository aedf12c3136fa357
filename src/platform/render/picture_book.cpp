#include "platform/render/picture_book.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <exception>

#include <zlib.h>

#include "platform/log/log.h"
#include "platform/render/pixel_index.h"

namespace kx::render {

bool PictureBook::Add(std::string name, Picture picture) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgba.size() != PixelCount(picture.width, picture.height) * 4)
    return false;
  // Bytes packed for an older picture of this name must not outlive it. This comes before the
  // insert, which moves name away.
  packed_.erase(name);
  pictures_.insert_or_assign(std::move(name), std::move(picture));
  ++version_;
  return true;
}

void PictureBook::Pack() {
  for (auto& [name, picture] : pictures_) {
    if (picture.rgba.empty()) continue;
    uLongf size = compressBound(static_cast<uLong>(picture.rgba.size()));
    std::vector<std::uint8_t> packed(size);
    // The fastest level: painted pictures are mostly flat colour, which deflates well anyway.
    if (compress2(packed.data(), &size, picture.rgba.data(),
                  static_cast<uLong>(picture.rgba.size()), Z_BEST_SPEED) != Z_OK)
      continue;  // kept plain
    packed.resize(size);
    packed.shrink_to_fit();
    packed_.insert_or_assign(name, std::move(packed));
    std::vector<std::uint8_t>().swap(picture.rgba);
  }
  ++version_;
}

std::size_t PictureBook::packedBytes() const {
  std::size_t bytes = 0;
  for (const auto& entry : packed_) bytes += entry.second.size();
  return bytes;
}

bool PictureBook::HasPixels(std::string_view name) const {
  const Picture* picture = Find(name);
  return picture && (!picture->rgba.empty() || packed_.find(name) != packed_.end());
}

const Picture* PictureBook::PixelsOf(std::string_view name, Picture& scratch) const {
  const Picture* picture = Find(name);
  if (!picture) return nullptr;
  if (!picture->rgba.empty()) return picture;
  const auto packed = packed_.find(name);
  if (packed == packed_.end()) return nullptr;  // released
  scratch.width = picture->width;
  scratch.height = picture->height;
  scratch.rgba.resize(PixelCount(picture->width, picture->height) * 4);
  // size goes in as the room available and comes back as the bytes written, so a picture that
  // unpacks short is refused too.
  uLongf size = static_cast<uLongf>(scratch.rgba.size());
  if (uncompress(scratch.rgba.data(), &size, packed->second.data(),
                 static_cast<uLong>(packed->second.size())) != Z_OK ||
      size != scratch.rgba.size()) {
    log::Error("the packed picture " + std::string(name) + " cannot be unpacked");
    return nullptr;
  }
  return &scratch;
}

// The job is abandoned with the book: its steps write into painted_.
PictureBook::~PictureBook() = default;

void PictureBook::PaintInBackground(PaintStep paint) {
  std::vector<PaintStep> steps;
  steps.push_back(std::move(paint));
  PaintInBackground(std::move(steps));
}

void PictureBook::PaintInBackground(std::vector<PaintStep> steps) {
  WaitForPainting();
  painted_ = std::make_unique<PictureBook>();
  std::vector<device::StepsAside::Step> job;
  job.reserve(steps.size());
  // Packed as they come, step by step: in a page one packing of every picture at the end
  // would be the longest turn of all.
  for (PaintStep& step : steps)
    job.push_back([step = std::move(step), into = painted_.get(), pack = packPainted] {
      step(*into);
      if (pack) into->Pack();
    });
  job_ = device::StepsAside(std::move(job));
}

void PictureBook::WaitForPainting() {
  if (job_.valid()) TakePainted();
}

void PictureBook::OnFrame() {
  if (job_.Ready()) TakePainted();
}

void PictureBook::TakePainted() {
  try {
    job_.Get();
  } catch (const std::exception& e) {
    // What it painted before failing is still worth showing; the rest draw in their colour.
    log::Error(std::string("Painting the pictures failed: ") + e.what());
  }
  for (auto& [name, picture] : painted_->pictures_) {
    packed_.erase(name);
    pictures_.insert_or_assign(name, std::move(picture));
  }
  for (auto& [name, packed] : painted_->packed_) packed_.insert_or_assign(name, std::move(packed));
  painted_.reset();
  ++version_;
#ifdef __GLIBC__
  // The worker's scratch canvases are freed by now, but its allocator arena keeps the pages;
  // hand them back, or the game holds the painting's peak for the whole run.
  malloc_trim(0);
#endif
}

void PictureBook::ReleasePixels(std::string_view name) {
  const auto found = pictures_.find(name);
  if (found == pictures_.end()) return;
  std::vector<std::uint8_t>().swap(found->second.rgba);
  if (const auto packed = packed_.find(name); packed != packed_.end()) packed_.erase(packed);
}

const Picture* PictureBook::Find(std::string_view name) const {
  const auto found = pictures_.find(name);
  return found == pictures_.end() ? nullptr : &found->second;
}

}  // namespace kx::render
