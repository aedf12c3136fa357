/*
 * Checks where a clip's length comes from, how a time outside that length is sampled, and how
 * events are ordered. Clips are built by chained calls and read back through accessors, with no
 * engine running, so the results depend on the clip and its curves alone.
 */
#include "platform/anim/clip.h"

#include <gtest/gtest.h>

namespace {

using kx::anim::Clip;
using kx::anim::ClipProperty;
using kx::anim::Curve;

TEST(ClipTest, LengthIsTheOneSetOrElseTheLatestKeyOrEvent) {
  EXPECT_EQ(Clip("Empty").length(), 0.0f);
  EXPECT_EQ(Clip("Set", 0.75f).Track(ClipProperty::ScaleX, Curve::Line(0, 1, 2, 2)).length(),
            0.75f);
  Clip fromKeys("Keys");
  fromKeys.Track(ClipProperty::ScaleX, Curve::Line(0, 1, 0.5f, 2))
      .Track(ClipProperty::PositionY, Curve::Line(0, 0, 1.5f, 1));
  EXPECT_EQ(fromKeys.length(), 1.5f);
  fromKeys.Event(2.0f, "Late");
  EXPECT_EQ(fromKeys.length(), 2.0f);
  // An explicit length replaces the derived 2.0 even though it cuts off keys and events already
  // added.
  fromKeys.Length(0.25f);
  EXPECT_EQ(fromKeys.length(), 0.25f);
}

TEST(ClipTest, SamplingClampsToTheClip) {
  Clip clip("Cut", 0.5f);
  // The line rises 10 per second, so time 3 held to 0.5 gives 5.
  clip.Track(ClipProperty::PositionX, Curve::Line(0, 0, 1, 10));
  const auto& track = clip.tracks().front();
  EXPECT_FLOAT_EQ(clip.Sample(track, 0.25f), 2.5f);
  EXPECT_FLOAT_EQ(clip.Sample(track, 3.0f), 5.0f);  // the clip ends before the curve does
  EXPECT_FLOAT_EQ(clip.Sample(track, -1.0f), 0.0f);
}

TEST(ClipTest, EventsAreKeptInTimeOrderAndEqualTimesInTheOrderAdded) {
  Clip clip("Fly");
  clip.Event(0.5f, "b").Event(0.1f, "a").Event(0.5f, "c").Event(-1.0f, "start");
  ASSERT_EQ(clip.events().size(), 4u);
  EXPECT_EQ(clip.events()[0].name, "start");
  EXPECT_EQ(clip.events()[0].time, 0.0f);  // negative times count as the start
  EXPECT_EQ(clip.events()[1].name, "a");
  EXPECT_EQ(clip.events()[2].name, "b");
  EXPECT_EQ(clip.events()[3].name, "c");
}

}  // namespace
