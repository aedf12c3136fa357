/*
 * Plays clips on an object in a bare engine and checks poses, state times, transitions, events and
 * end reports frame by frame. A test adds states, attaches listeners that write into ends and
 * events, calls Play, then advances time with Frames. Most frames last 0.125 s, an exact binary
 * fraction, so a one-second clip ends on the eighth frame without rounding. Listeners are attached
 * before the frames they should hear, since a report goes out during the step that reaches it. The
 * later tests cover listeners that change, destroy or remove things while being called.
 */
#include "platform/anim/animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer_alpha.h"
#include "platform/render/text_mesh.h"

namespace {

using kx::anim::Animator;
using kx::anim::AnimatorTransition;
using kx::anim::Clip;
using kx::anim::ClipProperty;
using kx::anim::ClipRef;
using kx::anim::Curve;
using kx::anim::MakeClip;

// Frame times that add up exactly in binary, so ends land on known frames.
constexpr float kFrame = 0.125f;

// Gives each test an object named Note with a child named Mesh and an Animator on Note. Clip
// tracks find the child by its name as a path.
class AnimatorTest : public ::testing::Test {
 protected:
  void Frames(int count, float seconds = kFrame) {
    for (int i = 0; i < count; ++i) engine.Step(seconds);
  }
  // A one-second clip (unless told otherwise) with no tracks.
  static ClipRef Plain(std::string name, float length = 1.0f, bool loop = false) {
    return MakeClip(Clip(std::move(name), length, loop));
  }
  // The state arrives as a string_view, so it is copied into a string that outlives the call.
  void RecordEnds() {
    animator.AddEndListener([this](std::string_view state) { ends.emplace_back(state); });
  }
  // Stores "state:event", so one list shows both the order of events and the state that fired
  // them.
  void RecordEvents() {
    animator.AddEventListener([this](std::string_view event, std::string_view state) {
      events.push_back(std::string(state) + ":" + std::string(event));
    });
  }

  // Declared first because the members below are initialised from it, and destroyed last because
  // they refer to objects it owns.
  kx::engine::Engine engine;
  kx::engine::GameObject& object = engine.CreateObject("Note");
  kx::engine::GameObject& mesh = engine.CreateObject("Mesh", &object);
  Animator& animator = object.AddComponent<Animator>();
  std::vector<std::string> ends;
  std::vector<std::string> events;
};

TEST_F(AnimatorTest, AClipMovesAndScalesExactlyByItsKeys) {
  animator.AddState(
      "Grow", MakeClip(Clip("Grow")
                           .Track(ClipProperty::PositionX, Curve::Line(0, 0, 1, 2))
                           .Track(ClipProperty::ScaleY, Curve::Line(0, 1, 1, 3))
                           .Track(ClipProperty::RotationZ, Curve::Line(0, 0, 1, 90), "Mesh")));
  object.transform.localPosition.y = 7.0f;  // not keyed: the game's to move
  animator.Play("Grow");
  EXPECT_FLOAT_EQ(object.transform.localPosition.x, 0.0f);  // the first pose at once
  // Four frames are 0.5 s, halfway: 0 to 2 gives 1, 1 to 3 gives 2, and 0 to 90 gives 45.
  Frames(4);
  EXPECT_FLOAT_EQ(object.transform.localPosition.x, 1.0f);
  EXPECT_FLOAT_EQ(object.transform.localScale.y, 2.0f);
  EXPECT_FLOAT_EQ(mesh.transform.localEulerAngles.z, 45.0f);
  EXPECT_FLOAT_EQ(object.transform.localEulerAngles.z, 0.0f);  // the path names the child
  EXPECT_FLOAT_EQ(object.transform.localPosition.y, 7.0f);
  // Fourteen frames in all, 1.75 s of a one-second clip, so the time must stop at the end and not
  // run on or wrap.
  Frames(10);  // past the end it holds the last keys
  EXPECT_FLOAT_EQ(object.transform.localPosition.x, 2.0f);
  EXPECT_FLOAT_EQ(object.transform.localScale.y, 3.0f);
  EXPECT_TRUE(animator.isFinished());
  EXPECT_FLOAT_EQ(animator.normalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, PlayRestartsTheStateFromItsStart) {
  animator.AddState("Fly",
                    MakeClip(Clip("Fly").Track(ClipProperty::PositionY, Curve::Line(0, 0, 1, 1))));
  RecordEnds();
  animator.Play("Fly");
  Frames(6);
  EXPECT_FLOAT_EQ(animator.stateTime(), 0.75f);
  animator.Play("Fly");
  EXPECT_EQ(animator.stateTime(), 0.0f);
  EXPECT_FLOAT_EQ(object.transform.localPosition.y, 0.0f);
  // 0.75 s had passed before the restart. Had that time been kept, the end would fall on the
  // second of these frames, but counted from zero seven frames reach only 0.875 s.
  Frames(7);
  EXPECT_TRUE(ends.empty());  // the restart put the end a full second away again
  Frames(1);
  EXPECT_EQ(ends, std::vector<std::string>{"Fly"});
}

struct SpeedCase {
  float animatorSpeed;
  float stateSpeed;
  int framesToEnd;  // of 0.125 s, for a 1 s clip
};

class AnimatorSpeedTest : public AnimatorTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(AnimatorSpeedTest, EndsAfterTheClipLengthOverItsSpeed) {
  // The animator's and the state's speeds multiply. At 2 and 2 a frame advances the clip by 0.125
  // * 4 = 0.5 s, so it ends on frame 2; at 0.5 and 1 it advances 0.0625 s and needs 16.
  const SpeedCase c = GetParam();
  animator.speed = c.animatorSpeed;
  animator.AddState("Spin", Plain("Spin"), c.stateSpeed);
  RecordEnds();
  animator.Play("Spin");
  // One frame short of the end, so ending too early fails here and ending too late fails below.
  Frames(c.framesToEnd - 1);
  EXPECT_TRUE(ends.empty());
  Frames(1);
  EXPECT_EQ(ends.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Speeds, AnimatorSpeedTest,
                         ::testing::Values(SpeedCase{1.0f, 1.0f, 8}, SpeedCase{2.0f, 1.0f, 4},
                                           SpeedCase{1.0f, 2.0f, 4}, SpeedCase{0.5f, 1.0f, 16},
                                           SpeedCase{2.0f, 2.0f, 2}));

TEST_F(AnimatorTest, AnEndOfPlayIsReportedOncePerNonLoopingPlay) {
  animator.AddState("Flip", Plain("Flip", 0.5f));
  RecordEnds();
  animator.Play("Flip");
  // The clip ends on the fourth frame; the other sixteen must not report it again.
  Frames(20);
  EXPECT_EQ(ends.size(), 1u);
  animator.Play("Flip");
  Frames(20);
  EXPECT_EQ(ends.size(), 2u);
}

TEST_F(AnimatorTest, ALoopReportsTheEndOfEveryCycle) {
  animator.AddState("Rotation", Plain("Rotation", 0.5f, /*loop=*/true));
  RecordEnds();
  animator.Play("Rotation");
  // Sixteen frames are 2 s, four cycles of 0.5 s. For a loop normalizedTime counts whole cycles as
  // well, so it reads 4 and does not wrap to 0.
  Frames(16);  // 2 s
  EXPECT_EQ(ends.size(), 4u);
  EXPECT_FALSE(animator.isFinished());
  EXPECT_FLOAT_EQ(animator.normalizedTime(), 4.0f);
}

TEST_F(AnimatorTest, ALongFrameReportsEveryCycleAndEventItCovers) {
  animator.AddState("Blink", MakeClip(Clip("Blink", 0.125f, true).Event(0.0625f, "Mid")));
  RecordEnds();
  RecordEvents();
  animator.Play("Blink");
  // The playhead passes Mid at 0.0625, 0.1875 and exactly at 0.3125, and the end at 0.125 and
  // 0.25. That makes three events and two ends, with 0.3125 - 0.25 = 0.0625 left as the state's
  // time.
  Frames(1, 0.3125f);  // two and a half cycles
  EXPECT_EQ(ends.size(), 2u);
  EXPECT_EQ(events, (std::vector<std::string>{"Blink:Mid", "Blink:Mid", "Blink:Mid"}));
  EXPECT_FLOAT_EQ(animator.stateTime(), 0.0625f);
}

TEST_F(AnimatorTest, ClipEventsFireOnceAsThePlayheadPassesThem) {
  // The events are added out of time order on purpose: they must fire by their time in the clip,
  // not by the order they were added.
  animator.AddState(
      "Fly",
      MakeClip(
          Clip("Fly", 1.0f).Event(1.0f, "OnEndAnim").Event(0.0f, "Start").Event(0.5f, "Half")));
  RecordEvents();
  RecordEnds();
  animator.Play("Fly");
  EXPECT_TRUE(events.empty());  // nothing before the playhead moves
  Frames(1);
  EXPECT_EQ(events, std::vector<std::string>{"Fly:Start"});
  // The fourth frame counted from Play is at 0.5 and fires Half. The fifth, at 0.625, must not
  // fire it again.
  Frames(4);  // lands exactly on 0.5
  EXPECT_EQ(events, (std::vector<std::string>{"Fly:Start", "Fly:Half"}));
  // Runs well past the end, so the event placed exactly at the clip's length must fire, and only
  // once.
  Frames(10);
  EXPECT_EQ(events, (std::vector<std::string>{"Fly:Start", "Fly:Half", "Fly:OnEndAnim"}));
  EXPECT_EQ(ends.size(), 1u);
}

// The end of one cycle and the start of the next share an instant. End has to come before the
// following Begin, and landing exactly on 1 s already reports the third Begin.
TEST_F(AnimatorTest, LoopingEventsFireOncePerCycle) {
  animator.AddState("Idle",
                    MakeClip(Clip("Idle", 0.5f, true).Event(0.0f, "Begin").Event(0.5f, "End")));
  RecordEvents();
  animator.Play("Idle");
  Frames(8);  // two cycles, landing on the start of the third
  EXPECT_EQ(events, (std::vector<std::string>{"Idle:Begin", "Idle:End", "Idle:Begin", "Idle:End",
                                              "Idle:Begin"}));
  Frames(1);
  EXPECT_EQ(events.size(), 5u);  // the third cycle's start is not reported twice
}

TEST_F(AnimatorTest, BoolParametersDriveTransitionsOnTheNextFrame) {
  animator.AddState("Idle", Plain("Idle", 1.0f, true));
  animator.AddState("Run", Plain("Run", 1.0f, true));
  // Reads as: from Idle go to Run when Robot is true. The second transition is the reverse, for
  // when it is false.
  animator.AddTransition(AnimatorTransition{"Idle", "Run", "Robot", true});
  animator.AddTransition(AnimatorTransition{"Run", "Idle", "Robot", false});
  Frames(1);
  EXPECT_EQ(animator.currentState(), "Idle");  // the first state is the default
  EXPECT_FALSE(animator.GetBool("Robot"));     // unknown parameters read false

  // Setting the parameter only records it; the state changes when the next frame checks the
  // transitions.
  animator.SetBool("Robot", true);
  EXPECT_TRUE(animator.GetBool("Robot"));
  EXPECT_EQ(animator.currentState(), "Idle");
  Frames(1);
  EXPECT_EQ(animator.currentState(), "Run");
  EXPECT_FLOAT_EQ(animator.stateTime(), kFrame);  // from its start, then this frame's time
  Frames(3);
  EXPECT_EQ(animator.currentState(), "Run");  // a held condition does not restart it
  EXPECT_FLOAT_EQ(animator.stateTime(), 4 * kFrame);

  animator.SetBool("Robot", false);
  Frames(1);
  EXPECT_EQ(animator.currentState(), "Idle");
}

TEST_F(AnimatorTest, AnyStateTransitionDoesNotRestartItsTarget) {
  animator.AddState("Idle", Plain("Idle"));
  animator.AddState("Reward", Plain("Reward", 1.0f, true));
  // An empty source state means the transition applies from whichever state is current. Since
  // Ready stays true, it would match in Reward as well, and restarting there would hold the
  // state's time at one frame.
  animator.AddTransition(AnimatorTransition{"", "Reward", "Ready", true});
  animator.SetBool("Ready", true);
  Frames(5);  // the first frame starts Idle, then goes over at once
  EXPECT_EQ(animator.currentState(), "Reward");
  // Idle uses up none of the first frame, so all five frames count for Reward.
  EXPECT_FLOAT_EQ(animator.stateTime(), 5 * kFrame);
}

TEST_F(AnimatorTest, ANextStateFollowsWhenTheClipEnds) {
  // The state to follow once this clip ends, with no parameter involved. SlideIn lasts 0.5 s, so
  // the change comes on the fourth frame, and its end is still reported under its own name.
  animator.AddState("SlideIn", Plain("SlideIn", 0.5f)).next = "Ready";
  animator.AddState("Ready", Plain("Ready", 1.0f, true));
  RecordEnds();
  animator.Play("SlideIn");
  Frames(3);
  EXPECT_EQ(animator.currentState(), "SlideIn");
  Frames(1);
  EXPECT_EQ(animator.currentState(), "Ready");
  EXPECT_EQ(ends, std::vector<std::string>{"SlideIn"});
}

TEST_F(AnimatorTest, NothingMovesWhileTimeIsHeld) {
  animator.AddState("Fly",
                    MakeClip(Clip("Fly").Track(ClipProperty::PositionX, Curve::Line(0, 0, 1, 1))));
  RecordEnds();
  animator.Play("Fly");
  // Stops at 0.25 s. Each hold below runs twenty frames, 2.5 s, which would finish the clip if
  // time leaked through.
  Frames(2);
  const float held = animator.stateTime();

  // Four separate ways to hold time are tried in turn: the engine's time scale, the animator's
  // speed, a disabled component and an inactive object. Each is undone before the next so that
  // only one acts at once.
  engine.SetTimeScale(0.0f);
  Frames(20);
  EXPECT_EQ(animator.stateTime(), held);
  engine.SetTimeScale(1.0f);

  animator.speed = 0.0f;
  Frames(20);
  EXPECT_EQ(animator.stateTime(), held);
  animator.speed = 1.0f;

  animator.SetEnabled(false);
  Frames(20);
  EXPECT_EQ(animator.stateTime(), held);
  animator.SetEnabled(true);

  object.SetActive(false);
  Frames(20);
  object.SetActive(true);
  EXPECT_EQ(animator.currentState(), "Fly");  // reactivation keeps the state and its time
  EXPECT_EQ(animator.stateTime(), held);
  EXPECT_TRUE(ends.empty());

  // The clip moves x from 0 to 1 in one second, so position equals state time: both go from 0.25
  // to 0.375, showing that play resumes without a jump.
  Frames(1);
  EXPECT_FLOAT_EQ(animator.stateTime(), held + kFrame);
  EXPECT_FLOAT_EQ(object.transform.localPosition.x, held + kFrame);
}

TEST_F(AnimatorTest, TheDefaultStatePlaysUnlessSomethingWasPlayedFirst) {
  animator.AddState("Idle", Plain("Idle"));
  animator.AddState("Hold", Plain("Hold"));
  // Overrides the rule that the first state added is the default.
  animator.defaultState = "Hold";
  kx::engine::GameObject& other = engine.CreateObject("Other");
  Animator& played = other.AddComponent<Animator>();
  played.AddState("Idle", Plain("Idle"));
  played.AddState("Hold", Plain("Hold"));
  // Played before the first frame, so the automatic start must notice that a state is already
  // running and leave it alone.
  played.Play("Idle");
  Frames(1);
  EXPECT_EQ(animator.currentState(), "Hold");
  EXPECT_EQ(played.currentState(), "Idle");
}

TEST_F(AnimatorTest, AnUnknownStateIsLoggedAndTheCurrentOneGoesOn) {
  animator.AddState("Idle", Plain("Idle"));
  animator.Play("Idle");
  Frames(2);
  // Capturing starts just before the bad Play, so the message found is the one that call wrote.
  kx::log::Capture log;
  animator.Play("Missing");
  EXPECT_TRUE(log.Has("Animator on Note has no state Missing"));
  EXPECT_EQ(animator.currentState(), "Idle");
  EXPECT_FLOAT_EQ(animator.stateTime(), 2 * kFrame);
}

TEST_F(AnimatorTest, AListenerThatPlaysAnotherStateDropsTheRestOfTheOldOne) {
  animator.AddState("Fly", MakeClip(Clip("Fly", 0.25f).Event(0.125f, "Land").Event(0.25f, "Gone")));
  animator.AddState("Idle", Plain("Idle"));
  RecordEvents();
  RecordEnds();
  // Added after the recorder, so the recorder has already noted Land when this one changes the
  // state.
  animator.AddEventListener([this](std::string_view event, std::string_view) {
    if (event == "Land") animator.Play("Idle");
  });
  animator.Play("Fly");
  // Land comes first and switches to Idle, so Gone and Fly's end, due later in the same frame, are
  // dropped. Idle also gets none of the frame's remaining time and stays at 0.
  Frames(1, 0.25f);  // covers both events and the end in one frame
  EXPECT_EQ(events, std::vector<std::string>{"Fly:Land"});
  EXPECT_TRUE(ends.empty());
  EXPECT_EQ(animator.currentState(), "Idle");
  EXPECT_EQ(animator.stateTime(), 0.0f);
}

TEST_F(AnimatorTest, AnEndListenerMayDestroyItsObject) {
  animator.AddState("Fly", Plain("Fly", 0.25f));
  int calls = 0;
  // A Ref turns false once its object is destroyed, which a plain reference cannot show.
  kx::engine::Ref<kx::engine::GameObject> watched(object);
  animator.AddEndListener([this, &calls](std::string_view) {
    ++calls;
    engine.Destroy(object);
  });
  animator.Play("Fly");
  // The 0.25 s clip ends on the second frame. After this the fixture's object and animator refer
  // to something destroyed, so the test looks only at calls and watched.
  Frames(2);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(watched);
}

TEST_F(AnimatorTest, ARemovedListenerIsNotCalledAgain) {
  animator.AddState("Loop", Plain("Loop", 0.125f, true));
  int calls = 0;
  // Declared before the listener because the lambda captures it by reference, and the value is
  // filled in when AddEndListener returns, before a frame can call the listener.
  Animator::ListenerId id = 0;
  id = animator.AddEndListener([&](std::string_view) {
    ++calls;
    animator.RemoveListener(id);  // from inside itself
  });
  animator.Play("Loop");
  // The loop ends on each of the four frames, so a listener that was still attached would count 4.
  // Removing it during its own call must not upset the reporting in progress.
  Frames(4);
  EXPECT_EQ(calls, 1);
}

TEST_F(AnimatorTest, AlphaGoesThroughTheSetterOrOntoTheTargetsColour) {
  const ClipRef fade =
      MakeClip(Clip("Fade").Track(ClipProperty::Alpha, Curve::Line(0, 1, 1, 0), "Mesh"));
  animator.AddState("Fade", fade);

  std::vector<std::pair<std::string, float>> seen;
  // A custom setter takes the place of writing the colour and is handed the track's target, Mesh,
  // not the object that holds the animator.
  animator.alphaSetter = [&](kx::engine::GameObject& target, float alpha) {
    seen.emplace_back(target.name(), alpha);
  };
  animator.Play("Fade");
  Frames(4);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().first, "Mesh");
  EXPECT_FLOAT_EQ(seen.back().second, 0.5f);

  // Through the renderers' setter: a mesh fades through its own material, not the shared one.
  animator.alphaSetter = kx::render::SetRendererAlpha;
  auto shared = kx::render::MakeMaterial("note");
  auto& renderer = mesh.AddComponent<kx::render::MeshRenderer>();
  // The fade must give this renderer a material of its own before writing. Otherwise other objects
  // using the shared one would fade with it, which the check that shared alpha stays 1 would
  // catch.
  renderer.SetSharedMaterial(shared);
  animator.Play("Fade");
  // 0.25 s into a fade from 1 to 0 leaves 0.75.
  Frames(2);
  EXPECT_FLOAT_EQ(renderer.sharedMaterial()->color.a, 0.75f);
  EXPECT_FLOAT_EQ(shared->color.a, 1.0f);

  // Added while the clip is playing, so the setter has to look for the text at the time it writes.
  // Two more frames bring the fade to 0.5 s and the alpha to 0.5.
  auto& text = mesh.AddComponent<kx::render::TextMesh>();  // a text wins over the mesh
  Frames(2);
  EXPECT_FLOAT_EQ(text.color.a, 0.5f);
}

TEST_F(AnimatorTest, AMissingTrackTargetIsLoggedAndTheRestPlays) {
  animator.AddState(
      "Wheel", MakeClip(Clip("Wheel")
                            .Track(ClipProperty::RotationX, Curve::Line(0, 0, 1, 90), "Body/Wheel")
                            .Track(ClipProperty::PositionZ, Curve::Line(0, 0, 1, 1))));
  kx::log::Capture log;
  // Track paths are looked up when the state starts, so the message is there before a frame has
  // run. Only the track with the bad path is dropped.
  animator.Play("Wheel");
  EXPECT_TRUE(log.HasPiece("names a missing object Body/Wheel"));
  Frames(4);
  EXPECT_FLOAT_EQ(object.transform.localPosition.z, 0.5f);
}

TEST_F(AnimatorTest, ADestroyedTargetIsSkipped) {
  animator.AddState("Spin", MakeClip(Clip("Spin").Track(ClipProperty::RotationY,
                                                        Curve::Line(0, 0, 1, 90), "Mesh")));
  animator.Play("Spin");
  Frames(1);
  // The track has already found its target and been used once, so it is an existing binding that
  // loses its object here.
  engine.Destroy(mesh);
  Frames(4);  // would write through a dangling pointer if the binding did not check
  EXPECT_EQ(animator.currentState(), "Spin");
}

TEST_F(AnimatorTest, AnEmptyStateEndsOnItsFirstFrame) {
  // A state without a clip has no length to divide by. Its normalizedTime reads 0 before the first
  // frame and 1 after it, and it still reports one end, so code waiting for the end is not stuck.
  animator.AddState("Empty", nullptr);
  RecordEnds();
  animator.Play("Empty");
  EXPECT_EQ(animator.normalizedTime(), 0.0f);
  Frames(1);
  EXPECT_EQ(ends.size(), 1u);
  EXPECT_EQ(animator.normalizedTime(), 1.0f);
}

}  // namespace
