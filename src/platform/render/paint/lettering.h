// Lettering: texts written into painted pictures (the number on a note, a currency sign),
// rasterised with the game's bold font.
//
// A text is fitted to a box: as large as its ink fits both ways, centred on its ink (not on
// the font's line box), so a "$" and a "10000" both sit in the middle of where they go.
// Without the font every Write draws nothing and answers false; the error is logged once.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/render/paint/canvas.h"

struct _TTF_Font;

namespace kx::render::paint {

inline constexpr const char* kArtFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

class Lettering {
 public:
  explicit Lettering(std::string fontPath = kArtFontPath);
  ~Lettering();
  Lettering(const Lettering&) = delete;
  Lettering& operator=(const Lettering&) = delete;

  bool isOpen() const { return started_ && opened_; }

  // Writes `text` (UTF-8) centred on (cx, cy), its ink at most `maxWidth` x `maxHeight`;
  // with `outline` > 0 a rim of `outlineColor` that many pixels wide goes round the letters.
  bool Write(Canvas& canvas, std::string_view text, Vec2 centre, Vec2 maxSize, Color color,
             float outline = 0.0f, Color outlineColor = Color::Clear());

 private:
  struct Ink {
    std::vector<float> coverage;
    int width = 0, height = 0;
    int inkX0 = 0, inkY0 = 0, inkX1 = 0, inkY1 = 0;  // ink box, exclusive ends
  };
  _TTF_Font* FontOfSize(int size);
  bool Render(std::string_view text, int size, Ink& out);

  std::string path_;
  bool started_ = false;
  bool opened_ = false;
  std::map<int, _TTF_Font*> fonts_;
};

}  // namespace kx::render::paint
