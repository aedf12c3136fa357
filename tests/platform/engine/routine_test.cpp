// Routines: when their stretches run, how they wait, and every way they end.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/journal.h"
#include "platform/log/log.h"

namespace kx::engine {
namespace {

using ::testing::Each;
using testing::Host;
using testing::Journal;
using testing::Recorder;

// One Step of this length is one frame and, at time scale 1, a tenth of a second of game time.
constexpr float kFrame = 0.1f;

// Lives in a routine's frame; tells when the frame (and so the routine) is gone.
struct Probe {
  bool* alive;
  explicit Probe(bool* flag) : alive(flag) { *alive = true; }
  ~Probe() { *alive = false; }
  // Copying is deleted because the destructor of a copy would clear the flag while the original
  // still lives.
  Probe(const Probe&) = delete;
  Probe& operator=(const Probe&) = delete;
};

// Never finishes by itself. The probe is a local of the coroutine, so its destructor runs when the
// suspended frame is destroyed, which is how a test sees the frame being freed.
Routine CountEachFrame(int* stretches, bool* alive) {
  Probe probe(alive);
  for (;;) {
    ++*stretches;
    co_await NextFrame{};
  }
}

// The same counter without a probe. It counts before it waits, so after n further frames the count
// is 1 + n.
Routine CountEachFrame(int* stretches) {
  for (;;) {
    ++*stretches;
    co_await NextFrame{};
  }
}

class Routines : public ::testing::Test {
 protected:
  Journal journal;  // outlives the engine, whose teardown still writes to it
  // The order matters: object is made from engine and host from object, and initialisers run in
  // declaration order.
  Engine engine;
  GameObject& object = engine.CreateObject("host");
  Host& host = object.AddComponent<Host>();
};

TEST_F(Routines, FirstStretchRunsInsideStartThenOneStretchPerFrame) {
  int stretches = 0;
  // StartRoutine runs the body up to its first co_await before it returns, which gives the count
  // of 1 below.
  const RoutineHandle handle = host.StartRoutine(CountEachFrame(&stretches));
  EXPECT_EQ(stretches, 1);
  EXPECT_TRUE(engine.IsRunning(handle));
  engine.Step(kFrame);
  EXPECT_EQ(stretches, 2);
  engine.Step(kFrame);
  EXPECT_EQ(stretches, 3);
}

// Starts another routine while the engine is resuming routines, so the new one joins in the middle
// of that phase.
Routine StartCounterNextFrame(Host* host, int* stretches) {
  co_await NextFrame{};
  host->StartRoutine(CountEachFrame(stretches));
}

TEST_F(Routines, NextFrameMeansTheNextFrameAlsoWhenStartedDuringAFrame) {
  int fromRoutine = 0;
  int fromFrame = 0;
  host.StartRoutine(StartCounterNextFrame(&host, &fromRoutine));
  Recorder& starter = engine.CreateObject("starter").AddComponent<Recorder>(journal, "s", false);
  starter.action = [&](Recorder& self, std::string_view hook) {
    // The first stretch raises fromFrame to 1 at once, so the test for 0 makes this start happen
    // only once.
    if (hook == "Frame" && fromFrame == 0) self.StartRoutine(CountEachFrame(&fromFrame));
  };

  engine.Step(kFrame);
  EXPECT_EQ(fromRoutine, 1) << "started in the routines phase, not resumed again in it";
  EXPECT_EQ(fromFrame, 1) << "started in the frame walk, not resumed in this frame's routines";
  // From here both counters advance together, one stretch per frame, wherever they were started.
  engine.Step(kFrame);
  EXPECT_EQ(fromRoutine, 2);
  EXPECT_EQ(fromFrame, 2);
}

// Writes the frame number at which the wait ended. The target stays 0 while the routine is still
// waiting.
Routine WakeAfter(const Engine* engine, float seconds, std::uint64_t* wokeAtFrame) {
  co_await WaitSeconds{seconds};
  *wokeAtFrame = engine->time().frameCount;
}

struct WaitCase {
  const char* name;
  // Set before the wait starts and left unchanged for the whole case.
  float timeScale;
  float seconds;
  std::uint64_t framesToWake;  // frames of 0.1 s after the start; 0 = never
};

class WaitSecondsCases : public Routines, public ::testing::WithParamInterface<WaitCase> {};

// Three frames pass first, so a wait of ten frames must end at frame 13. The match is exact:
// rounding in the summed time may not cost an extra frame.
TEST_P(WaitSecondsCases, WakeAfterThatMuchScaledGameTime) {
  const WaitCase& c = GetParam();
  engine.SetTimeScale(c.timeScale);
  for (int i = 0; i < 3; ++i) engine.Step(kFrame);  // waits count from the start, not from 0
  std::uint64_t wokeAt = 0;
  const RoutineHandle handle = host.StartRoutine(WakeAfter(&engine, c.seconds, &wokeAt));
  // Fifty frames are well beyond the longest finite wait, which takes 20, so a routine still
  // waiting afterwards counts as never waking.
  for (int i = 0; i < 50; ++i) engine.Step(kFrame);
  EXPECT_EQ(wokeAt, c.framesToWake == 0 ? 0 : 3 + c.framesToWake);
  // A routine that woke has also finished, because nothing follows its write.
  EXPECT_EQ(engine.IsRunning(handle), c.framesToWake == 0);
}

INSTANTIATE_TEST_SUITE_P(Waits, WaitSecondsCases,
                         ::testing::Values(WaitCase{"OneSecond", 1.0f, 1.0f, 10},
                                           WaitCase{"HalfSpeed", 0.5f, 1.0f, 20},
                                           WaitCase{"ZeroSecondsIsNextFrame", 1.0f, 0.0f, 1},
                                           WaitCase{"FrozenTime", 0.0f, 0.5f, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routines, WaitFrozenByTimeScaleZeroGoesOnWhenTimeRunsAgain) {
  std::uint64_t wokeAt = 0;
  host.StartRoutine(WakeAfter(&engine, 0.5f, &wokeAt));
  engine.Step(kFrame);
  engine.SetTimeScale(0.0f);
  for (int i = 0; i < 20; ++i) engine.Step(kFrame);
  EXPECT_EQ(wokeAt, 0u);
  engine.SetTimeScale(1.0f);
  for (int i = 0; i < 10; ++i) engine.Step(kFrame);
  // One frame gives 0.1 of the 0.5 seconds, 20 frozen frames give nothing, and the remaining 0.4
  // takes 4 more: 1 + 20 + 4 = 25.
  EXPECT_EQ(wokeAt, 25u);
}

// The condition holds the pointer, not the value, so it sees changes the test makes between
// frames.
Routine WaitForFlag(const bool* flag, int* woke) {
  co_await WaitUntil{[flag] { return *flag; }};
  ++*woke;
}

TEST_F(Routines, WaitUntilWakesInTheFirstFrameItsConditionHolds) {
  bool flag = true;  // already true: still not before the next frame
  int woke = 0;
  host.StartRoutine(WaitForFlag(&flag, &woke));
  // The condition is already true, yet the start alone does not carry the routine past its wait.
  EXPECT_EQ(woke, 0);
  engine.Step(kFrame);
  EXPECT_EQ(woke, 1);

  flag = false;
  // The first routine has finished, so this is a fresh one, and woke can only rise again through
  // it.
  host.StartRoutine(WaitForFlag(&flag, &woke));
  engine.Step(kFrame);
  engine.Step(kFrame);
  EXPECT_EQ(woke, 1);
  flag = true;
  engine.Step(kFrame);
  EXPECT_EQ(woke, 2);
  EXPECT_EQ(engine.LiveRoutineCount(), 0u);
}

TEST_F(Routines, StoppedThroughTheHandleNeverResumesAndFreesItsFrame) {
  int stretches = 0;
  bool alive = false;
  RoutineHandle handle = host.StartRoutine(CountEachFrame(&stretches, &alive));
  // StopRoutine empties the handle it is given, so the copy is what can still ask about the
  // stopped routine.
  const RoutineHandle copy = handle;
  engine.Step(kFrame);
  host.StopRoutine(handle);
  EXPECT_TRUE(handle.empty());
  EXPECT_FALSE(engine.IsRunning(copy));
  // Between frames the coroutine frame is freed before StopRoutine returns, with no step needed.
  EXPECT_FALSE(alive);
  engine.Step(kFrame);
  // One stretch from the start and one from the step before the stop.
  EXPECT_EQ(stretches, 2);
  EXPECT_EQ(engine.LiveRoutineCount(), 0u);
}

// A host that keeps the handles of its routines, so they can stop each other.
class Keeper : public Component {
 public:
  // Filled in only when StartRoutine returns, so a routine cannot find its own handle here during
  // its first stretch.
  RoutineHandle first;
  RoutineHandle second;
};

Routine StopSelfOnSecondStretch(Keeper* keeper, int* stretches, bool* alive) {
  Probe probe(alive);
  ++*stretches;
  co_await NextFrame{};
  ++*stretches;
  // The body is running, so its frame cannot be freed yet. The stretch goes on to the next
  // co_await, and the routine ends there.
  keeper->StopRoutine(keeper->first);
  co_await NextFrame{};
  ++*stretches;  // never reached
}

TEST_F(Routines, RoutineStoppingItselfIsNeverResumedAgain) {
  Keeper& keeper = object.AddComponent<Keeper>();
  int stretches = 0;
  bool alive = false;
  keeper.first = keeper.StartRoutine(StopSelfOnSecondStretch(&keeper, &stretches, &alive));
  // Copied because the routine empties keeper.first when it stops itself.
  const RoutineHandle handle = keeper.first;
  engine.Step(kFrame);
  EXPECT_FALSE(engine.IsRunning(handle));
  // The frame is freed by the end of the step in which the routine stopped itself.
  EXPECT_FALSE(alive);
  for (int i = 0; i < 3; ++i) engine.Step(kFrame);
  EXPECT_EQ(stretches, 2);
  EXPECT_EQ(engine.LiveRoutineCount(), 0u);
}

// With inFirstStretch the stop happens inside the starter's own StartRoutine call; otherwise it
// comes from the routines phase, one frame later.
Routine StopTheStarter(Keeper* keeper, bool inFirstStretch, int* stretches) {
  if (inFirstStretch) keeper->StopRoutine(keeper->first);  // the starter is running right now
  for (;;) {
    ++*stretches;
    co_await NextFrame{};
    // This runs on each later stretch, but the first call empties the handle, so the following
    // ones pass an empty handle.
    if (!inFirstStretch) keeper->StopRoutine(keeper->first);
  }
}

Routine StartTheStopper(Keeper* keeper, bool inFirstStretch, int* stretches, int* stopperStretches,
                        bool* alive) {
  Probe probe(alive);
  co_await NextFrame{};  // so that keeper->first is set when the stopper looks at it
  // The starter may already be stopped when this call returns. Its stretch still carries on, so
  // keeper->second is set and one count is added before the next co_await ends it.
  keeper->second = keeper->StartRoutine(StopTheStarter(keeper, inFirstStretch, stopperStretches));
  for (;;) {
    ++*stretches;
    co_await NextFrame{};
  }
}

class StopTheStarterCases : public Routines, public ::testing::WithParamInterface<bool> {};

TEST_P(StopTheStarterCases, StarterEndsAndTheStopperGoesOn) {
  const bool inFirstStretch = GetParam();
  Keeper& keeper = object.AddComponent<Keeper>();
  int starter = 0;
  int stopper = 0;
  bool starterAlive = false;
  // The local copy is needed because the stopper empties keeper.first.
  const RoutineHandle first = keeper.first = keeper.StartRoutine(
      StartTheStopper(&keeper, inFirstStretch, &starter, &stopper, &starterAlive));
  engine.Step(kFrame);  // the starter starts the stopper
  engine.Step(kFrame);  // the stopper's second stretch
  // From here the starter must not count again, whichever case runs.
  const int starterStretches = starter;
  for (int i = 0; i < 3; ++i) engine.Step(kFrame);

  EXPECT_FALSE(engine.IsRunning(first));
  EXPECT_FALSE(starterAlive);
  EXPECT_EQ(starter, starterStretches);
  // It is 1 when stopped in the stopper's first stretch. In the later case the starter may get one
  // more stretch in the second step, depending on which of the two is resumed first.
  EXPECT_LE(starter, 2);
  // The stopper counts once in the step that starts it and once in each of the four steps after: 1
  // + 4 = 5.
  EXPECT_EQ(stopper, 5);
  EXPECT_TRUE(engine.IsRunning(keeper.second));
  EXPECT_EQ(engine.LiveRoutineCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(StopInFirstOrLaterStretch, StopTheStarterCases, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "FirstStretch" : "Later"; });

// --- ending with the host --------------------------------------------------------------------

struct HostCase {
  const char* name;
  // Receives all the pieces, so each case can hit the host at its own level: parent, object or
  // component.
  std::function<void(Engine&, GameObject& parent, GameObject& child, Host& host)> act;
  bool duringFrame;  // act from a frame hook rather than between frames
  bool keepsRunning;
};

class HostEndCases : public ::testing::TestWithParam<HostCase> {};

TEST_P(HostEndCases, RoutineEndsWithItsHostButNotWhenTheHostIsMerelyDisabled) {
  const HostCase& c = GetParam();
  Journal journal;
  Engine engine;
  GameObject& parent = engine.CreateObject("parent");
  GameObject& child = engine.CreateObject("child", &parent);
  Host& host = child.AddComponent<Host>();
  int stretches = 0;
  bool alive = false;
  const RoutineHandle handle = host.StartRoutine(CountEachFrame(&stretches, &alive));
  engine.Step(kFrame);
  // One stretch from the start and one from the step. If this is wrong, the totals below mean
  // nothing, so the test stops here.
  ASSERT_EQ(stretches, 2);

  bool acted = false;
  if (c.duringFrame) {
    // The actor sits on an object outside the parent's tree, so no case removes the component that
    // is acting.
    Recorder& actor = engine.CreateObject("actor").AddComponent<Recorder>(journal, "a", false);
    actor.action = [&](Recorder&, std::string_view hook) {
      // acted makes the case run once, in the first of the three steps below.
      if (hook != "Frame" || acted) return;
      acted = true;
      c.act(engine, parent, child, host);
    };
  } else {
    c.act(engine, parent, child, host);
  }
  for (int i = 0; i < 3; ++i) engine.Step(kFrame);

  // A survivor gets one stretch in each of three steps, 2 + 3 = 5. An ended routine stays at 2, so
  // it gets no stretch even in the step whose frame hook acted.
  EXPECT_EQ(stretches, c.keepsRunning ? 5 : 2);
  EXPECT_EQ(engine.IsRunning(handle), c.keepsRunning);
  EXPECT_EQ(alive, c.keepsRunning);
  EXPECT_EQ(engine.LiveRoutineCount(), c.keepsRunning ? 1u : 0u);
}

// Destroying or deactivating ends the routine, whether done to the object or to its parent.
// Disabling just the component does not. Several actions are tried both between frames and from a
// frame hook.
INSTANTIATE_TEST_SUITE_P(
    Hosts, HostEndCases,
    ::testing::Values(
        HostCase{"DestroyObject",
                 [](Engine& e, GameObject&, GameObject& child, Host&) { e.Destroy(child); }, false,
                 false},
        HostCase{"DestroyObjectDuringFrame",
                 [](Engine& e, GameObject&, GameObject& child, Host&) { e.Destroy(child); }, true,
                 false},
        HostCase{"DestroyParent",
                 [](Engine& e, GameObject& parent, GameObject&, Host&) { e.Destroy(parent); },
                 false, false},
        HostCase{"DestroyComponentDuringFrame",
                 [](Engine& e, GameObject&, GameObject&, Host& host) { e.Destroy(host); }, true,
                 false},
        HostCase{"DeactivateObject",
                 [](Engine&, GameObject&, GameObject& child, Host&) { child.SetActive(false); },
                 false, false},
        HostCase{"DeactivateParentThenReactivate",
                 [](Engine&, GameObject& parent, GameObject&, Host&) {
                   // Switching the parent off ends the child's routines for good. They do not come
                   // back although the object is active again before the hook returns.
                   parent.SetActive(false);
                   parent.SetActive(true);
                 },
                 true, false},
        HostCase{"DisableComponent",
                 [](Engine&, GameObject&, GameObject&, Host& host) { host.SetEnabled(false); },
                 false, true},
        HostCase{"DisableComponentDuringFrame",
                 [](Engine&, GameObject&, GameObject&, Host& host) { host.SetEnabled(false); },
                 true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Destroys its own host in the first stretch, while StartRoutine is still on the call stack.
Routine DestroyHostAtOnce(Engine* engine, GameObject* object, int* stretches) {
  ++*stretches;
  engine->Destroy(*object);
  ++*stretches;  // the object is still there while the stretch runs
  co_await NextFrame{};
  ++*stretches;
}

TEST_F(Routines, FirstStretchDestroyingItsHostOutsideAFrameEndsItOnceTheStartReturns) {
  int stretches = 0;
  // The plain references object and host dangle after the start, so the test checks through this
  // Ref.
  Ref<GameObject> objectRef = object;
  const RoutineHandle handle = host.StartRoutine(DestroyHostAtOnce(&engine, &object, &stretches));
  // Both counts before the co_await happen; the third would need a resume.
  EXPECT_EQ(stretches, 2);
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(engine.IsRunning(handle));
  EXPECT_EQ(engine.LiveRoutineCount(), 0u);
  engine.Step(kFrame);
  EXPECT_EQ(stretches, 2);
}

// --- finishing, slots, refusals and faults ---------------------------------------------------

Routine FinishAfter(int frames) {
  // With 0 frames the loop is skipped, so the routine finishes inside StartRoutine without ever
  // suspending.
  for (int i = 0; i < frames; ++i) co_await NextFrame{};
}

TEST_F(Routines, FinishedRoutineIsNotRunning) {
  const RoutineHandle atOnce = host.StartRoutine(FinishAfter(0));
  // A handle that is not empty says the start was accepted, not that the routine is still running.
  EXPECT_FALSE(atOnce.empty());
  EXPECT_FALSE(engine.IsRunning(atOnce));

  const RoutineHandle later = host.StartRoutine(FinishAfter(2));
  engine.Step(kFrame);
  EXPECT_TRUE(engine.IsRunning(later));
  // Two waits mean the body ends in the second step, and the routine stops counting as live then.
  engine.Step(kFrame);
  EXPECT_FALSE(engine.IsRunning(later));
  EXPECT_EQ(engine.LiveRoutineCount(), 0u);
}

// Each pass starts and stops 50 routines during the routines phase, while the engine is busy
// resuming others.
Routine StartAndStopMany(Host* host, int* scratch) {
  for (;;) {
    for (int i = 0; i < 50; ++i) {
      RoutineHandle h = host->StartRoutine(CountEachFrame(scratch));
      host->StopRoutine(h);
    }
    co_await NextFrame{};
  }
}

TEST_F(Routines, ReusedSlotsNeverResumeTwiceNorObeyAStaleHandle) {
  constexpr int kCount = 100;
  std::vector<int> oldCounts(kCount, 0);
  std::vector<int> newCounts(kCount, 0);
  std::vector<RoutineHandle> stale;
  for (int i = 0; i < kCount; ++i) {
    stale.push_back(host.StartRoutine(CountEachFrame(&oldCounts[i])));
    // The stop is given a copy, so the vector keeps the original handle, which still names the old
    // slot.
    RoutineHandle stop = stale.back();
    host.StopRoutine(stop);
  }
  engine.Step(kFrame);  // the freed slots become reusable

  std::vector<RoutineHandle> fresh;
  for (int i = 0; i < kCount; ++i)
    fresh.push_back(host.StartRoutine(CountEachFrame(&newCounts[i])));
  for (RoutineHandle h : stale) {
    EXPECT_FALSE(engine.IsRunning(h));
    // h is a copy again; the entry in stale is left as it was.
    host.StopRoutine(h);  // must not reach the routine now in that slot
  }

  // Churn from the frame walk and from the routines phase, every frame.
  int scratch = 0;
  Recorder& churner = object.AddComponent<Recorder>(journal, "churner", false);
  churner.action = [&](Recorder&, std::string_view hook) {
    // Acts only in the frame walk. Teardown hooks fall through here, after the locals captured
    // below are gone.
    if (hook != "Frame") return;
    for (int i = 0; i < 50; ++i) {
      RoutineHandle h = host.StartRoutine(CountEachFrame(&scratch));
      host.StopRoutine(h);
    }
  };
  host.StartRoutine(StartAndStopMany(&host, &scratch));

  for (int i = 0; i < 5; ++i) engine.Step(kFrame);
  // Each stopped routine had only its first stretch. A higher count would mean an old frame was
  // resumed.
  EXPECT_THAT(oldCounts, Each(1));
  // One first stretch plus five steps gives 6. Less would mean a stale handle or the churn stopped
  // a fresh routine, more that one was resumed twice in a frame.
  EXPECT_THAT(newCounts, Each(6));
  for (RoutineHandle h : fresh) EXPECT_TRUE(engine.IsRunning(h));
  // The hundred fresh routines plus StartAndStopMany itself; the churned ones leave nothing
  // behind.
  EXPECT_EQ(engine.LiveRoutineCount(), kCount + 1u);
}

struct InactiveCase {
  const char* name;
  // True makes only the parent inactive: sleeper is still active on its own, but not in the
  // hierarchy.
  bool parentInactive;
};

class StartOnInactive : public Routines, public ::testing::WithParamInterface<InactiveCase> {};

TEST_P(StartOnInactive, LogsAnErrorAndAnswersAnEmptyHandle) {
  GameObject& parent = engine.CreateObject("parent");
  GameObject& sleeper = engine.CreateObject("sleeper", &parent);
  // Added while the objects are active, so it is the later SetActive(false) that causes the
  // refusal.
  Host& sleepy = sleeper.AddComponent<Host>();
  (GetParam().parentInactive ? parent : sleeper).SetActive(false);

  kx::log::Capture capture;
  int stretches = 0;
  const RoutineHandle handle = sleepy.StartRoutine(CountEachFrame(&stretches));
  EXPECT_TRUE(handle.empty());
  // The start is refused before any of the body runs.
  EXPECT_EQ(stretches, 0);
  EXPECT_TRUE(capture.Has("A routine cannot start on 'sleeper': the object is not active"));
  // Exactly one error, so the refusal is not reported twice.
  EXPECT_EQ(capture.Texts(kx::log::Level::Error).size(), 1u);
  EXPECT_EQ(engine.LiveRoutineCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Objects, StartOnInactive,
                         ::testing::Values(InactiveCase{"Self", false},
                                           InactiveCase{"Parent", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Throws in stretch frames + 1, so 0 means inside StartRoutine and 2 means in the second step.
Routine ThrowAfter(int frames, bool standardException, bool* alive) {
  Probe probe(alive);
  for (int i = 0; i < frames; ++i) co_await NextFrame{};
  if (standardException) throw std::runtime_error("the wallet is empty");
  // An int does not derive from std::exception, so it has no message to log.
  throw 7;
}

struct ThrowCase {
  const char* name;
  int frames;
  bool standardException;
  const char* logged;
};

class ThrowingRoutine : public Routines, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(ThrowingRoutine, LogsAnErrorAndEndsWhileOthersGoOn) {
  const ThrowCase& c = GetParam();
  int others = 0;
  // Started before the faulty routine, to show that a throw does not upset its neighbours.
  host.StartRoutine(CountEachFrame(&others));
  kx::log::Capture capture;
  bool alive = false;
  // For the case with 0 frames the exception must be caught inside StartRoutine, which still
  // returns a handle.
  const RoutineHandle handle = host.StartRoutine(ThrowAfter(c.frames, c.standardException, &alive));
  for (int i = 0; i < 3; ++i) engine.Step(kFrame);

  EXPECT_THAT(capture.Texts(kx::log::Level::Error), ::testing::ElementsAre(c.logged));
  EXPECT_FALSE(engine.IsRunning(handle));
  EXPECT_FALSE(alive);
  // One stretch from the start and one from each of the three steps, including the step in which
  // the other routine throws.
  EXPECT_EQ(others, 4);
  EXPECT_EQ(engine.LiveRoutineCount(), 1u);
}

// The faults cover the first stretch, which runs inside the start, and later ones, which run
// inside a step. The logged text carries what() only for a standard exception.
INSTANTIATE_TEST_SUITE_P(
    Faults, ThrowingRoutine,
    ::testing::Values(
        ThrowCase{"InFirstStretch", 0, true,
                  "A routine ended with an exception: the wallet is empty"},
        ThrowCase{"Later", 2, true, "A routine ended with an exception: the wallet is empty"},
        ThrowCase{"NotAStandardException", 1, false, "A routine ended with an unknown exception"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kx::engine

namespace kx::engine {
namespace {

// resumed turns true only if the body continues past the wait.
Routine WaitForCondition(std::function<bool()> condition, bool* resumed) {
  co_await WaitUntil{std::move(condition)};
  *resumed = true;
}

// The condition lives in the routine's own frame; stopping the routine from inside it must
// not free that frame while the condition still runs (AddressSanitizer guards this one).
TEST_F(Routines, AConditionThatStopsItsOwnRoutineEndsItCleanly) {
  bool resumed = false;
  // Declared before the start because the condition captures it by reference. It is assigned when
  // StartRoutine returns, before the next step evaluates the condition.
  RoutineHandle handle;
  handle = host.StartRoutine(WaitForCondition(
      [&] {
        // Stops the routine and then reports the wait as fulfilled, so the engine has to notice
        // the stop after the condition returns and not resume the body.
        host.StopRoutine(handle);
        return true;
      },
      &resumed));
  engine.Step(kFrame);
  EXPECT_FALSE(resumed);
  EXPECT_FALSE(engine.IsRunning(handle));
  EXPECT_EQ(engine.LiveRoutineCount(), 0u);
}

}  // namespace
}  // namespace kx::engine
