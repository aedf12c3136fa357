// The component lifecycle, one rule at a time (the order itself is written in component.h).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/engine.h"
#include "platform/engine/journal.h"
#include "platform/log/log.h"

namespace kx::engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::Journal;
using testing::Recorder;
using testing::SystemRecorder;
using ::testing::UnorderedElementsAre;

// Tests pass this to Step to get exactly one fixed step and one frame; 2 * kOneFixedStep gives two
// fixed steps and still one frame.
constexpr float kOneFixedStep = 0.02f;

// Engine is the last member, so it is destroyed first. Actions left on surviving recorders
// therefore still run for Disable and Destroy after the test body has returned. That is why such
// actions compare the hook name before they read any captured local.
class Lifecycle : public ::testing::Test {
 protected:
  // Forwards to the Recorder constructor. With noteSteps false the FixedStep and Frame lines stay
  // out of the journal, but the counters and the action still run for those hooks.
  Recorder& Add(GameObject& object, std::string name, bool noteSteps = true) {
    return object.AddComponent<Recorder>(journal, std::move(name), noteSteps);
  }

  Journal journal;  // outlives the engine, whose teardown still writes to it
  // Also declared before the engine, so it is destroyed after it. Its lines appear only in a test
  // that passes it to AddSystem.
  SystemRecorder system{journal};
  Engine engine;
};

TEST_F(Lifecycle, AddingToAnActiveObjectCreatesAndEnablesAtOnceThenStartsBeforeTheFirstStep) {
  GameObject& object = engine.CreateObject("object");
  Add(object, "a");
  Add(object, "b");
  // Each component is created and enabled inside its own add, so the pairs follow one another
  // instead of all Creates coming first. Take empties the journal, so the next expectation sees
  // only what happens after this point.
  EXPECT_THAT(journal.Take(), ElementsAre("a.Create", "a.Enable", "b.Create", "b.Enable"));

  engine.Step(kOneFixedStep);
  // Each phase finishes for both components before the next begins: every Start, then every
  // FixedStep, then every Frame.
  EXPECT_THAT(journal.Take(), ElementsAre("a.Start", "b.Start", "a.FixedStep", "b.FixedStep",
                                          "a.Frame", "b.Frame"));
  engine.Step(kOneFixedStep);
  EXPECT_THAT(journal.Take(), ElementsAre("a.FixedStep", "b.FixedStep", "a.Frame", "b.Frame"));
}

TEST_F(Lifecycle, ActivationRunsParentsBeforeChildrenAndComponentsInAddedOrder) {
  GameObject& root = engine.CreateObject("root");
  root.SetActive(false);
  GameObject& child = engine.CreateObject("child", &root);
  GameObject& grandchild = engine.CreateObject("grandchild", &child);
  GameObject& sleeper = engine.CreateObject("sleeper", &root);
  sleeper.SetActive(false);  // inactive on its own: its parent's changes do not reach it
  // The adds are deliberately out of tree order: g comes before r1, and c lies between r1 and r2.
  // The order expected below can then only come from the hierarchy, with add order deciding just
  // between r1 and r2.
  Add(grandchild, "g");
  Add(root, "r1");
  Add(child, "c");
  Add(root, "r2");
  Add(sleeper, "s");
  EXPECT_THAT(journal.Take(), IsEmpty());

  root.SetActive(true);
  EXPECT_THAT(journal.Take(), ElementsAre("r1.Create", "r1.Enable", "r2.Create", "r2.Enable",
                                          "c.Create", "c.Enable", "g.Create", "g.Enable"));
  root.SetActive(false);
  // Disabling uses the same parent-first order as enabling, not the reverse.
  EXPECT_THAT(journal.Take(), ElementsAre("r1.Disable", "r2.Disable", "c.Disable", "g.Disable"));
  root.SetActive(true);
  // Create belongs to the first activation only, so the second one notes nothing but Enable.
  EXPECT_THAT(journal.Take(), ElementsAre("r1.Enable", "r2.Enable", "c.Enable", "g.Enable"));
}

TEST_F(Lifecycle, ObjectAddedInactiveIsCreatedOnFirstActivationAndStartsOnlyOnce) {
  GameObject& object = engine.CreateObject("object");
  object.SetActive(false);
  Recorder& a = Add(object, "a");
  engine.Step(kOneFixedStep);
  EXPECT_THAT(journal.Take(), IsEmpty());
  // The counter rises whether or not Frame is noted, so zero here shows that the hook itself did
  // not run.
  EXPECT_EQ(a.frames, 0);

  object.SetActive(true);
  EXPECT_THAT(journal.Take(), ElementsAre("a.Create", "a.Enable"));
  engine.Step(kOneFixedStep);
  EXPECT_THAT(journal.Take(), ElementsAre("a.Start", "a.FixedStep", "a.Frame"));

  // Both hooks run inside SetActive, so the pair shows up although no step lies between the calls.
  // Start is not repeated afterwards.
  object.SetActive(false);
  object.SetActive(true);
  engine.Step(kOneFixedStep);
  EXPECT_THAT(journal.Take(), ElementsAre("a.Disable", "a.Enable", "a.FixedStep", "a.Frame"));
}

TEST_F(Lifecycle, DisabledComponentGetsNoStartStepOrFrameUntilEnabled) {
  GameObject& object = engine.CreateObject("object");
  Add(object, "a");
  Recorder& b = Add(object, "b");
  // b has been created and enabled but not yet started. Its Start stays pending until it is
  // enabled again.
  b.SetEnabled(false);
  EXPECT_THAT(journal.Take(),
              ElementsAre("a.Create", "a.Enable", "b.Create", "b.Enable", "b.Disable"));

  engine.Step(kOneFixedStep);
  EXPECT_THAT(journal.Take(), ElementsAre("a.Start", "a.FixedStep", "a.Frame"));

  b.SetEnabled(true);
  engine.Step(kOneFixedStep);
  // Enable is noted by SetEnabled itself, Start by the following step. Start still comes before
  // a.FixedStep although a is first in the object.
  EXPECT_THAT(journal.Take(), ElementsAre("b.Enable", "b.Start", "a.FixedStep", "b.FixedStep",
                                          "a.Frame", "b.Frame"));
}

TEST_F(Lifecycle, DestroyDuringAFrameWaitsForTheEndOfTheFrame) {
  engine.AddSystem(system);
  GameObject& doomed = engine.CreateObject("doomed");
  Ref<Recorder> doomedComponent = Add(doomed, "d", false);
  Ref<GameObject> doomedObject = doomed;
  // The killer is created after the doomed object, so both its component and d are started before
  // it acts in the frame walk.
  Recorder& killer = Add(engine.CreateObject("killer"), "k", false);
  killer.action = [&](Recorder&, std::string_view hook) {
    // The name check has to come first, because this action also runs at engine teardown, when
    // doomedObject no longer exists.
    if (hook != "Frame" || !doomedObject) return;
    engine.Destroy(*doomedObject);
    // Marked, so lookups stop finding it, but still there for the rest of the frame.
    EXPECT_TRUE(doomedComponent);
    EXPECT_TRUE(doomedObject->IsDestroying());
    EXPECT_EQ(engine.FindObject("doomed"), nullptr);
  };
  journal.Take();

  engine.Step(kOneFixedStep);
  // The removal comes after system.Draw, so the object lasts through drawing too. Frame and
  // FixedStep of d and k are missing only because both recorders were added with noteSteps false.
  EXPECT_THAT(journal.Take(), ElementsAre("d.Start", "k.Start", "system.FixedStep", "system.Frame",
                                          "system.Draw", "d.Disable", "d.Destroy"));
  EXPECT_FALSE(doomedComponent);
  EXPECT_FALSE(doomedObject);
  EXPECT_EQ(engine.ObjectCount(), 1u);
}

TEST_F(Lifecycle, DestroyOutsideAFrameDisablesTheWholeSubtreeBeforeAnyDestroy) {
  GameObject& parent = engine.CreateObject("parent");
  GameObject& child = engine.CreateObject("child", &parent);
  GameObject& sleeper = engine.CreateObject("sleeper", &parent);
  sleeper.SetActive(false);
  Add(parent, "p1");
  Add(parent, "p2");
  Ref<Recorder> childComponent = Add(child, "c");
  Add(sleeper, "s");  // never created, so never destroyed either
  Ref<GameObject> parentRef = parent;
  journal.Take();

  // No frame is running, so the whole removal is finished when this call returns and needs no
  // step.
  engine.Destroy(parent);
  // There are two passes over the subtree, each parent first: p2 and c are already disabled when
  // p1.Destroy runs.
  EXPECT_THAT(journal.Take(), ElementsAre("p1.Disable", "p2.Disable", "c.Disable", "p1.Destroy",
                                          "p2.Destroy", "c.Destroy"));
  EXPECT_FALSE(childComponent);
  EXPECT_FALSE(parentRef);
  // The sleeper is freed with its parent even though its component noted nothing.
  EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesItsObjectAndSiblings) {
  GameObject& object = engine.CreateObject("object");
  Recorder& keep = Add(object, "keep", false);
  Ref<Recorder> drop = Add(object, "drop", false);
  keep.action = [&](Recorder&, std::string_view hook) {
    // drop turns empty once the component is gone, which keeps a later frame from dereferencing
    // it. The name is tested first for the sake of teardown.
    if (hook == "Frame" && drop) engine.Destroy(*drop);
  };
  journal.Take();

  engine.Step(kOneFixedStep);
  EXPECT_THAT(journal.Take(),
              ElementsAre("keep.Start", "drop.Start", "drop.Disable", "drop.Destroy"));
  EXPECT_FALSE(drop);
  // The lookup must find the remaining component, not the one just removed.
  EXPECT_EQ(object.GetComponent<Recorder>(), &keep);
  EXPECT_EQ(object.components().size(), 1u);
}

TEST_F(Lifecycle, ComponentAddedDuringTheFrameWalkJoinsTheNextFrame) {
  GameObject& object = engine.CreateObject("object");
  Recorder& a = Add(object, "a");
  bool added = false;
  a.action = [&](Recorder&, std::string_view hook) {
    // Without the flag, every later Frame of a would add another b. It is set before Add so that
    // it already holds while the hooks of b run.
    if (hook != "Frame" || added) return;
    added = true;
    Add(object, "b");
  };
  journal.Take();

  engine.Step(kOneFixedStep);
  // Create and Enable run inside the add, even in the middle of the walk. Start and the first
  // Frame of b wait for the next step.
  EXPECT_THAT(journal.Take(),
              ElementsAre("a.Start", "a.FixedStep", "a.Frame", "b.Create", "b.Enable"));
  engine.Step(kOneFixedStep);
  EXPECT_THAT(journal.Take(),
              ElementsAre("b.Start", "a.FixedStep", "b.FixedStep", "a.Frame", "b.Frame"));
}

TEST_F(Lifecycle, ComponentAddedDuringAFixedStepStartsBeforeTheNextFixedStep) {
  GameObject& object = engine.CreateObject("object");
  Recorder& a = Add(object, "a");
  bool added = false;
  a.action = [&](Recorder&, std::string_view hook) {
    if (hook != "FixedStep" || added) return;
    added = true;
    Add(object, "b");
  };
  journal.Take();

  // 0.04 seconds hold two fixed steps: b is added in the first, started between the two, and takes
  // part in the second.
  engine.Step(2 * kOneFixedStep);
  EXPECT_THAT(journal.Take(),
              ElementsAre("a.Start", "a.FixedStep", "b.Create", "b.Enable", "b.Start",
                          "a.FixedStep", "b.FixedStep", "a.Frame", "b.Frame"));
}

// The parameter says whether first is destroyed from a frame hook (true) or between frames
// (false).
class DestroyFromADestroyHook : public Lifecycle, public ::testing::WithParamInterface<bool> {};

TEST_P(DestroyFromADestroyHook, DestroysEverythingItNamesOnce) {
  const bool duringFrame = GetParam();
  GameObject& first = engine.CreateObject("first");
  GameObject& second = engine.CreateObject("second");
  GameObject& third = engine.CreateObject("third");
  Recorder& f = Add(first, "f", false);
  Add(second, "s", false);
  Recorder& t = Add(third, "t", false);
  Recorder& t2 = Add(third, "t2", false);
  // Runs while first is being torn down, and asks for one whole object and for one component of an
  // object that survives.
  f.action = [&](Recorder& self, std::string_view hook) {
    if (hook != "Destroy") return;
    engine.Destroy(self.gameObject());  // already going: a no-op
    engine.Destroy(second);
    engine.Destroy(t2);
  };
  bool destroyed = false;
  t.action = [&](Recorder&, std::string_view hook) {
    // duringFrame is tested last because it is a local of the test, like destroyed, and teardown
    // calls this action as well.
    if (hook != "Frame" || destroyed || !duringFrame) return;
    destroyed = true;
    engine.Destroy(first);
  };
  engine.Step(kOneFixedStep);
  if (!duringFrame) engine.Destroy(first);

  const std::vector<std::string> lines = journal.Take();
  // Stops the test before lines.end() - 6 could point in front of the first line.
  ASSERT_GE(lines.size(), 6u);
  // The earlier lines are the Create, Enable and Start of the four recorders. The order among the
  // last six is left open; only their set is checked.
  EXPECT_THAT(std::vector(lines.end() - 6, lines.end()),
              UnorderedElementsAre("f.Disable", "f.Destroy", "s.Disable", "s.Destroy", "t2.Disable",
                                   "t2.Destroy"));
  // Only third is left, and it keeps t after losing t2.
  EXPECT_EQ(engine.ObjectCount(), 1u);
  EXPECT_EQ(third.components().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Frames, DestroyFromADestroyHook, ::testing::Bool(), [](const auto& info) {
  return info.param ? "DuringAFrame" : "OutsideAFrame";
});

// What a destroy hook adds to or moves under its dying object goes with it or is refused, so
// nothing is left listed or parented in freed memory.
TEST_F(Lifecycle, DestroyHookCannotGiveItsDyingObjectNewComponentsOrChildren) {
  GameObject& dying = engine.CreateObject("dying");
  GameObject& bystander = engine.CreateObject("bystander");
  Recorder& r = Add(dying, "r", false);
  r.action = [&](Recorder& self, std::string_view hook) {
    // The body runs twice, once for Disable and once for Destroy, so sixteen late components, two
    // sparks and two moves are attempted.
    if (hook != "Disable" && hook != "Destroy") return;
    GameObject& own = self.gameObject();
    for (int i = 0; i < 8; ++i) own.AddComponent<Recorder>(journal, "late", false);
    // CreateObject must still return an object that can take a component, even though its parent
    // is dying.
    engine.CreateObject("spark", &own).AddComponent<Recorder>(journal, "spark", false);
    bystander.SetParent(&own);
  };
  engine.Step(kOneFixedStep);
  journal.Take();
  kx::log::Capture capture;

  engine.Destroy(dying);
  // A late or spark component left behind would note at least a Start in these steps, since
  // noteSteps false hides only FixedStep and Frame.
  for (int i = 0; i < 3; ++i) engine.Step(kOneFixedStep);
  EXPECT_THAT(journal.Take(), ElementsAre("r.Disable", "r.Destroy"));
  const std::string refused =
      "'bystander' cannot be moved under 'dying': that object is being destroyed";
  // One refusal per hook that tried the move: Disable and Destroy.
  EXPECT_THAT(capture.Texts(kx::log::Level::Error), ElementsAre(refused, refused));
  EXPECT_EQ(bystander.parent(), nullptr);
  EXPECT_EQ(engine.ObjectCount(), 1u);
  // Neither r nor anything its hooks added can be found any more.
  EXPECT_EQ(engine.FindObjectOfType<Recorder>(true), nullptr);
}

// Destroy from a hook that runs outside a frame (adding a component, activating an object)
// waits until the engine has finished the call that ran the hook: the engine never keeps
// walking over something already freed.
TEST_F(Lifecycle, ComponentDestroyingItsObjectFromCreateIsGoneWhenTheAddReturns) {
  struct SelfDestroying : Recorder {
    using Recorder::Recorder;
    void OnCreate() override {
      // The base call notes d.Create before the destroy request is made.
      Recorder::OnCreate();
      engine().Destroy(gameObject());
    }
  };
  GameObject& duplicate = engine.CreateObject("duplicate");
  Ref<GameObject> duplicateRef = duplicate;

  // The returned reference is dropped on purpose: the component is already gone when the call
  // returns.
  duplicate.AddComponent<SelfDestroying>(journal, "d");
  // There is no Enable, and so no matching Disable either; a component that was created still gets
  // its Destroy.
  EXPECT_THAT(journal.Take(), ElementsAre("d.Create", "d.Destroy"));
  EXPECT_FALSE(duplicateRef);
  EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST_F(Lifecycle, DestroyFromAnEnableHookDuringActivationWaitsForTheActivation) {
  GameObject& parent = engine.CreateObject("parent");
  parent.SetActive(false);
  GameObject& child = engine.CreateObject("child", &parent);
  Ref<GameObject> childRef = child;
  Recorder& p = Add(parent, "p");
  Add(child, "c");
  p.action = [&](Recorder&, std::string_view hook) {
    // Runs while SetActive is still walking the tree and has not yet reached the child.
    if (hook == "Enable" && childRef) engine.Destroy(*childRef);
  };

  parent.SetActive(true);
  // The activation passes over the marked child: c is never created, so it has no Destroy line.
  EXPECT_THAT(journal.Take(), ElementsAre("p.Create", "p.Enable"));
  EXPECT_FALSE(childRef);
  EXPECT_TRUE(parent.children().empty());
}

}  // namespace
}  // namespace kx::engine
