// Screenshots: a frame written as a PNG reads back pixel for pixel; bad frames are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "platform/gl/frame_png.h"

namespace kx::render::gl {
namespace {

namespace fs = std::filesystem;

// Checks WriteFramePng against real files: one test decodes the written PNG with stb_image and
// compares bytes, the other expects false for bad input. Each test works in its own temporary
// folder, made before it and deleted after it.
class FramePng : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = fs::temp_directory_path() /
             ("kestrix_png_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The same name can come up in a later run, and a leftover b.png would break the check that
    // none was written.
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  fs::path folder;
};

TEST_F(FramePng, AFrameReadsBackRowsFromTheTop) {
  FrameImage frame{2,
                   2,
                   {255, 0, 0, 255, /**/ 0, 255, 0, 255,  // top row
                    0, 0, 255, 255, /**/ 9, 8, 7, 255}};
  std::string error;
  const fs::path file = folder / "shot.png";
  ASSERT_TRUE(WriteFramePng(frame, file, error)) << error;
  int w = 0, h = 0, channels = 0;
  // Asking for 4 channels makes the buffer 2 * 2 * 4 = 16 bytes, whatever channel count the file
  // stores.
  unsigned char* read = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);
  EXPECT_EQ(std::vector<std::uint8_t>(read, read + 16), frame.rgba);
  stbi_image_free(read);
}

TEST_F(FramePng, AnEmptyOrShortFrameOrAnUnwritablePlaceIsAnError) {
  std::string error;
  EXPECT_FALSE(WriteFramePng(FrameImage{}, folder / "a.png", error));
  EXPECT_NE(error.find("no frame"), std::string::npos) << error;
  // One byte short of the 16 that 2x2 RGBA needs.
  EXPECT_FALSE(
      WriteFramePng(FrameImage{2, 2, std::vector<std::uint8_t>(15)}, folder / "b.png", error));
  EXPECT_FALSE(fs::exists(folder / "b.png"));
  error.clear();
  // The frame itself is valid, so the absent parent folder is what must fail.
  EXPECT_FALSE(WriteFramePng(FrameImage{1, 1, {1, 2, 3, 4}}, folder / "missing" / "c.png", error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
}

}  // namespace
}  // namespace kx::render::gl
