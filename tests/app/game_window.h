// The real game in a hidden window for the display tests: the session stepped as the window
// runner steps it, the picture read back from the renderer, mouse clicks put in SDL's queue,
// and small helpers to look at regions of the frame.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "app/bot.h"
#include "app/session.h"
#include "platform/gl/frame_png.h"
#include "platform/render/camera.h"
#include "platform/render/color.h"
#include "platform/storage/folders.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect.h"
#include "support/hidden_window.h"
#include "support/scratch_folder.h"
#include "support/window_click.h"

namespace kx::app::testing_window {

using engine::Vec2;
using engine::Vec3;

using engine::Vec2;
using engine::Vec3;

struct Pixel {
  int r = 0, g = 0, b = 0;
  bool operator<(const Pixel& o) const { return r != o.r ? r < o.r : g != o.g ? g < o.g : b < o.b; }
};

inline bool Near(const Pixel& p, const Pixel& q, int tolerance) {
  return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance &&
         std::abs(p.b - q.b) <= tolerance;
}

inline Pixel At(const render::FrameImage& frame, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * frame.width + x) * 4;
  return {frame.rgba[i], frame.rgba[i + 1], frame.rgba[i + 2]};
}

inline Pixel ToPixel(const render::Color& c) {
  const auto channel = [](float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  return {channel(c.r), channel(c.g), channel(c.b)};
}

// A rectangle of screen pixels (top left origin), clipped to the frame.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive

  PixelBox Inset(int margin) const { return {x0 + margin, y0 + margin, x1 - margin, y1 - margin}; }
  PixelBox ClippedTo(const render::FrameImage& frame) const {
    return {std::max(x0, 0), std::max(y0, 0), std::min(x1, frame.width),
            std::min(y1, frame.height)};
  }
  int area() const { return std::max(0, x1 - x0) * std::max(0, y1 - y0); }
  bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

inline std::map<Pixel, int> Histogram(const render::FrameImage& frame, PixelBox box) {
  std::map<Pixel, int> counts;
  box = box.ClippedTo(frame);
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x) ++counts[At(frame, x, y)];
  return counts;
}

inline Pixel MostCommon(const std::map<Pixel, int>& counts) {
  return std::max_element(counts.begin(), counts.end(),
                          [](const auto& a, const auto& b) { return a.second < b.second; })
      ->first;
}

template <typename Test>
int CountPixels(const render::FrameImage& frame, PixelBox box, Test test) {
  int count = 0;
  box = box.ClippedTo(frame);
  for (int y = box.y0; y < box.y1; ++y)
    for (int x = box.x0; x < box.x1; ++x)
      if (test(x, y, At(frame, x, y))) ++count;
  return count;
}

// The screen box round a set of world points as the main camera sees them.
inline PixelBox ScreenBoxOf(const render::Camera& camera, const std::vector<Vec3>& corners) {
  float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
  for (const Vec3& corner : corners) {
    const Vec3 p = camera.WorldToScreenPoint(corner);
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return {static_cast<int>(std::ceil(minX)), static_cast<int>(std::ceil(minY)),
          static_cast<int>(std::floor(maxX)), static_cast<int>(std::floor(maxY))};
}

// The screen box of a UI object's rectangle on its canvas.
inline PixelBox ScreenBoxOf(const engine::GameObject& object, const ui::Canvas& canvas) {
  const ui::Rect rect = ui::WorldRectOf(object);
  // Reference units have y up; screen pixels have y down, so the top edge maps to the top.
  const Vec2 topLeft = canvas.ReferenceToScreen({rect.min.x, rect.max().y});
  const Vec2 bottomRight = canvas.ReferenceToScreen({rect.max().x, rect.min.y});
  return {static_cast<int>(std::floor(topLeft.x)), static_cast<int>(std::floor(topLeft.y)),
          static_cast<int>(std::ceil(bottomRight.x)), static_cast<int>(std::ceil(bottomRight.y))};
}

// The game session in a hidden window with the GL renderer, in a scratch data folder, with
// the tapper bot. Frames are stepped as the window runner steps them (events, the session's
// frame, present), at a fixed frame time so a seed replays the same picture.
class GameInAWindow {
 public:
  static constexpr int kWidth = test::HiddenWindow::kWidth;
  static constexpr int kHeight = test::HiddenWindow::kHeight;
  static constexpr float kFrameSeconds = 1.0f / 60.0f;

  GameInAWindow() : previousFolder_(storage::DataFolder()), folder_("game_render") {}
  ~GameInAWindow() {
    // As the window runner ends: the quit path while the renderer is still registered.
    if (session_) session_->Quit();
    display_.Close();  // while the session's engine is still there
    session_.reset();
    storage::SetDataFolder(previousFolder_);
    storage::ReopenSettings();
  }
  GameInAWindow(const GameInAWindow&) = delete;
  GameInAWindow& operator=(const GameInAWindow&) = delete;

  // Opens the window and starts the session; false with `error` when either fails.
  bool Start(std::uint64_t seed, std::string& error) {
    if (!display_.Open(error, kWidth, kHeight)) return false;

    RunOptions options;
    options.seed = seed;
    options.seedGiven = true;
    options.dataDir = folder_.Path();
    session_ = std::make_unique<GameSession>(options);
    session_->Start();
    if (!display_.DrawInto(session_->engine(), error)) return false;

    std::string botError;
    const std::optional<BotSpec> spec = ParseBotSpec("tapper", &botError);
    if (!spec) {
      error = botError;
      return false;
    }
    bot_ = MakeBot(*spec, seed);
    return true;
  }

  void Play(int frames, bool withBot) { PlayWith(withBot ? bot_.get() : nullptr, frames); }
  // Steps frames with `bot` (may be null) choosing its taps before each frame's events.
  template <typename Done = bool (*)()>
  void PlayWith(
      Bot* bot, int frames, Done done = [] { return false; }) {
    engine::Engine& engine = session_->engine();
    for (int i = 0; i < frames && !engine.QuitRequested() && !done(); ++i) {
      if (bot) bot->BeforeFrame(engine);
      display_.PumpEvents();
      session_->StepFrame(kFrameSeconds);
      display_.Present();
    }
  }

  render::FrameImage Frame() const { return display_.Frame(); }
  // Draws the scene again as it stands, without stepping it.
  render::FrameImage Redraw() { return display_.Redraw(); }
  // The same picture with these parts left out, to see which pixels are theirs.
  template <typename Part>
  render::FrameImage RedrawWithout(const std::vector<Part*>& parts) {
    std::vector<Part*> hidden;
    for (Part* part : parts)
      if (part->enabled()) {
        part->SetEnabled(false);
        hidden.push_back(part);
      }
    render::FrameImage frame = Redraw();
    for (Part* part : hidden) part->SetEnabled(true);
    return frame;
  }

  engine::Engine& engine() { return session_->engine(); }
  render::Renderer& renderer() { return display_.renderer(); }

  // A click as the player makes it: the mouse button pressed and released at a point of
  // the window, put in SDL's queue for the next frame's event pump.
  static void Click(Vec2 windowPoint) { ASSERT_TRUE(kx::testing_support::PushClick(windowPoint)); }

 private:
  std::filesystem::path previousFolder_;
  kx::test::ScratchFolder folder_;
  std::unique_ptr<GameSession> session_;
  test::HiddenWindow display_;
  std::unique_ptr<Bot> bot_;
};

// Keeps the picture for a look when the test fails (or when asked to keep it).
class Screenshot {
 public:
  explicit Screenshot(std::string name)
      : path_(std::filesystem::temp_directory_path() /
              ("kestrix_" + name + "_" + std::to_string(::getpid()) + ".png")) {}
  ~Screenshot() {
    if (!::testing::Test::HasFailure() && !std::getenv("KESTRIX_KEEP_SCREENSHOTS"))
      std::filesystem::remove(path_);
  }
  void Write(const render::FrameImage& frame) {
    std::string error;
    EXPECT_TRUE(render::gl::WriteFramePng(frame, path_, error)) << error;
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace kx::app::testing_window
