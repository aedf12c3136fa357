/*
 * Checks a store of pictures keyed by name, where adding under a taken name swaps the picture and
 * moves the version on, while a refused add leaves both alone.
 */
#include "platform/render/gl/gl_texture.h"

#include <gtest/gtest.h>

namespace kx::render::gl {
namespace {

Picture Solid(int width, int height) {
  Picture p;
  p.width = width;
  p.height = height;
  p.rgba.assign(static_cast<std::size_t>(width) * height * 4, 255);
  return p;
}

TEST(PictureBook, KeepsPicturesByNameAndCountsEveryChange) {
  PictureBook book;
  EXPECT_EQ(book.Find("star"), nullptr);
  ASSERT_TRUE(book.Add("star", Solid(4, 2)));
  const std::uint64_t first = book.version();
  ASSERT_TRUE(book.Add("star", Solid(8, 8)));  // replaced
  EXPECT_GT(book.version(), first);
  ASSERT_NE(book.Find("star"), nullptr);
  EXPECT_EQ(book.Find("star")->width, 8);
  EXPECT_EQ(book.size(), 1u);
}

TEST(PictureBook, RefusesPicturesWhosePixelsDoNotMatchTheirSize) {
  PictureBook book;
  Picture shortOfPixels = Solid(4, 4);
  // A 4 x 4 picture takes 4 * 4 * 4 = 64 bytes, so 10 cannot match.
  shortOfPixels.rgba.resize(10);
  EXPECT_FALSE(book.Add("short", shortOfPixels));
  // Zero bytes do match a 0 x 0 size, yet it is refused too.
  EXPECT_FALSE(book.Add("empty", Solid(0, 0)));
  EXPECT_FALSE(book.Contains("short"));
  EXPECT_EQ(book.version(), 0u);
}

}  // namespace
}  // namespace kx::render::gl
