#include "platform/render/picture_book.h"

#include <chrono>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <exception>

#include "platform/log/log.h"
#include "platform/render/pixel_index.h"

namespace kx::render {

bool PictureBook::Add(std::string name, Picture picture) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.rgba.size() != PixelCount(picture.width, picture.height) * 4)
    return false;
  pictures_.insert_or_assign(std::move(name), std::move(picture));
  ++version_;
  return true;
}

PictureBook::~PictureBook() {
  if (job_.valid()) job_.wait();
}

void PictureBook::PaintInBackground(std::function<void(PictureBook&)> paint) {
  WaitForPainting();
  painted_ = std::make_unique<PictureBook>();
  job_ = std::async(std::launch::async,
                    [paint = std::move(paint), into = painted_.get()] { paint(*into); });
}

void PictureBook::WaitForPainting() {
  if (!job_.valid()) return;
  job_.wait();
  TakePainted();
}

void PictureBook::OnFrame() {
  if (job_.valid() && job_.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
    TakePainted();
}

void PictureBook::TakePainted() {
  try {
    job_.get();
  } catch (const std::exception& e) {
    // What it painted before failing is still worth showing; the rest draw in their colour.
    log::Error(std::string("Painting the pictures failed: ") + e.what());
  }
  for (auto& [name, picture] : painted_->pictures_) pictures_.insert_or_assign(name, std::move(picture));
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
}

const Picture* PictureBook::Find(std::string_view name) const {
  const auto found = pictures_.find(name);
  return found == pictures_.end() ? nullptr : &found->second;
}

}  // namespace kx::render
