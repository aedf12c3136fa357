/*
 * Puts PictureBook through its public calls alone: pictures go in by name with Add, are looked up
 * with Find, and may be packed, after which PixelsOf is the way to their pixels. Background jobs
 * paint into the book they are handed, and the results reach the owning book at an engine step or
 * in WaitForPainting. Solid and Stripes make the input, one flat and easy to pack, the other
 * varied enough to show a damaged byte. The version count ties the tests together: it has to grow
 * with a change and stay put when an Add is refused.
 */
#include "platform/render/picture_book.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace kx::render {
namespace {

Picture Solid(int width, int height) {
  Picture p;
  p.width = width;
  p.height = height;
  // Widening the width first makes the whole product a size_t rather than an int. Four bytes per
  // pixel, so a 4 by 2 picture gets 32 bytes.
  p.rgba.assign(static_cast<std::size_t>(width) * height * 4, 255);
  return p;
}

TEST(PictureBook, KeepsPicturesByNameAndCountsEveryChange) {
  PictureBook book;
  EXPECT_EQ(book.Find("star"), nullptr);
  ASSERT_TRUE(book.Add("star", Solid(4, 2)));
  // Taken after the first Add, so the replacement alone has to raise it; the size stays 1 because
  // the name is reused.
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
  // A 4 by 4 picture needs 64 bytes, so ten cannot match.
  shortOfPixels.rgba.resize(10);
  EXPECT_FALSE(book.Add("short", shortOfPixels));
  // Zero bytes do agree with a size of 0 by 0, so this refusal is about the empty size itself.
  EXPECT_FALSE(book.Add("empty", Solid(0, 0)));
  EXPECT_FALSE(book.Contains("short"));
  EXPECT_EQ(book.version(), 0u);
}

// Painting on a worker: the pictures appear at the first frame after the job is done, not
// before, and replace pictures of the same name; a job that fails keeps what it painted.
TEST(PictureBook, PicturesPaintedInTheBackgroundJoinAtTheFirstFrameAfterTheJobEnds) {
  engine::Engine engine;
  auto& book = engine.CreateObject("pictures").AddComponent<PictureBook>();
  ASSERT_TRUE(book.Add("star", Solid(2, 2)));
  // Atomic because the test thread writes it while the worker polls it. Holding the job here makes
  // the step below certain to run during painting.
  std::atomic<bool> release{false};
  book.PaintInBackground([&release](PictureBook& into) {
    while (!release) std::this_thread::yield();
    into.Add("star", Solid(4, 4));
    into.Add("gift", Solid(8, 8));
  });
  EXPECT_TRUE(book.painting());
  engine.Step(1.0f / 60.0f);
  EXPECT_FALSE(book.Contains("gift")) << "still painting";
  EXPECT_EQ(book.Find("star")->width, 2);

  release = true;
  // Still the old count even with the worker let go, since its pictures join only inside a Step.
  const std::uint64_t before = book.version();
  // The frame limit lets a job that never ends show up as a failed expectation after the loop.
  for (int frame = 0; frame < 10000 && book.painting(); ++frame) {
    std::this_thread::yield();
    engine.Step(1.0f / 60.0f);
  }
  EXPECT_FALSE(book.painting());
  EXPECT_TRUE(book.Contains("gift"));
  EXPECT_EQ(book.Find("star")->width, 4);
  EXPECT_GT(book.version(), before);

  log::Capture capture;
  book.PaintInBackground([](PictureBook& into) {
    into.Add("ruby", Solid(2, 2));
    throw std::runtime_error("out of paint");
  });
  // Waiting also joins the pictures: ruby is in the book without another engine step, though the
  // job threw after adding it.
  book.WaitForPainting();
  EXPECT_TRUE(book.Contains("ruby"));
  EXPECT_TRUE(capture.HasPiece("out of paint"));
}

// A picture painted with a pattern, so packing and unpacking have something to get wrong.
Picture Stripes(int width, int height) {
  Picture p = Solid(width, height);
  // The bytes run 0, 1, 2, 4, 5, 7 and wrap at 256: index 182 gives 254, index 183 gives 256,
  // stored as 0.
  for (std::size_t i = 0; i < p.rgba.size(); ++i)
    p.rgba[i] = static_cast<std::uint8_t>((i * 7) / 5);
  return p;
}

// Kept packed: the size stays readable, the pixels come back exactly when asked, a picture
// added again comes plain, and a released one is gone, packed or not.
TEST(PictureBook, PackedPicturesKeepTheirSizeAndGiveBackTheirPixels) {
  PictureBook book;
  ASSERT_TRUE(book.Add("stripes", Stripes(64, 32)));
  ASSERT_TRUE(book.Add("flat", Solid(256, 256)));
  const std::uint64_t before = book.version();
  book.Pack();
  EXPECT_GT(book.version(), before);
  ASSERT_NE(book.Find("flat"), nullptr);
  EXPECT_EQ(book.Find("flat")->width, 256);
  EXPECT_TRUE(book.Find("flat")->rgba.empty()) << "packed, not plain";
  EXPECT_TRUE(book.HasPixels("flat"));
  // The bound is 262144 / 20, or 13107 bytes, and the packed stripes are in the book too.
  EXPECT_LT(book.packedBytes(), std::size_t{256} * 256 * 4 / 20) << "flat colour packs small";

  Picture scratch;
  const Picture* stripes = book.PixelsOf("stripes", scratch);
  ASSERT_NE(stripes, nullptr);
  EXPECT_EQ(stripes->width, 64);
  EXPECT_EQ(stripes->height, 32);
  EXPECT_EQ(stripes->rgba, Stripes(64, 32).rgba);
  EXPECT_EQ(book.PixelsOf("missing", scratch), nullptr);

  ASSERT_TRUE(book.Add("stripes", Solid(2, 2)));  // replaced: plain again
  // A plain picture is handed out as the book's own object, so both pointers are equal and scratch
  // is not needed.
  EXPECT_EQ(book.PixelsOf("stripes", scratch), book.Find("stripes"));
  book.ReleasePixels("flat");
  EXPECT_FALSE(book.HasPixels("flat"));
  EXPECT_EQ(book.PixelsOf("flat", scratch), nullptr);
  EXPECT_EQ(book.Find("flat")->width, 256) << "the size stays";
}

TEST(PictureBook, ABackgroundJobPacksWhatItPaintedWhenTheBookAsks) {
  PictureBook book;
  book.packPainted = true;
  book.PaintInBackground([](PictureBook& into) { into.Add("stripes", Stripes(16, 16)); });
  book.WaitForPainting();
  ASSERT_NE(book.Find("stripes"), nullptr);
  EXPECT_TRUE(book.Find("stripes")->rgba.empty());
  Picture scratch;
  const Picture* pixels = book.PixelsOf("stripes", scratch);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ(pixels->rgba, Stripes(16, 16).rgba);
}

// In steps, each step's pictures are packed before the next step runs, and a later step can
// still read them (the balance data's names copy pictures painted before).
TEST(PictureBook, ABackgroundJobInStepsPacksAsItGoesAndALaterStepReadsWhatCameBefore) {
  engine::Engine engine;
  auto& book = engine.CreateObject("pictures").AddComponent<PictureBook>();
  book.packPainted = true;
  std::vector<PictureBook::PaintStep> steps;
  steps.push_back([](PictureBook& into) { into.Add("stripes", Stripes(16, 16)); });
  steps.push_back([](PictureBook& into) {
    EXPECT_TRUE(into.Find("stripes")->rgba.empty()) << "packed after its step";
    Picture scratch;
    // A null here skips the copy, and the HasPixels check on stripes_again then fails on the test
    // thread.
    if (const Picture* earlier = into.PixelsOf("stripes", scratch)) {
      EXPECT_TRUE(into.Add("stripes_again", *earlier));
    }
  });
  book.PaintInBackground(std::move(steps));
  for (int frame = 0; frame < 100000 && book.painting(); ++frame) {
    std::this_thread::yield();
    engine.Step(1.0f / 60.0f);
  }
  ASSERT_FALSE(book.painting());
  Picture scratch;
  for (const char* name : {"stripes", "stripes_again"}) {
    ASSERT_TRUE(book.HasPixels(name)) << name;
    EXPECT_TRUE(book.Find(name)->rgba.empty()) << name << " kept packed";
    EXPECT_EQ(book.PixelsOf(name, scratch)->rgba, Stripes(16, 16).rgba) << name;
  }
}

TEST(PictureBook, GoingAwayWhilePaintingWaitsForTheWorker) {
  std::atomic<bool> painted{false};
  {
    PictureBook book;
    book.PaintInBackground([&painted](PictureBook& into) {
      // Keeps the job busy past the end of the book's scope, so the destructor has to wait. The
      // flag lives outside that scope because the job writes to it until the end.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      into.Add("star", Solid(2, 2));
      painted = true;
    });
  }
  EXPECT_TRUE(painted);
}

}  // namespace
}  // namespace kx::render
