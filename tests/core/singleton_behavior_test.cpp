/*
 * Checks how a singleton manager is found, cached, created and replaced, with two probe managers
 * that derive from the bases in two namespaces. The typed suite runs the same tests on both,
 * reading Instance against a fresh engine and comparing the object returned with the captured log.
 * Place puts a manager in the scene before the read; tests that skip it, or hide or destroy the
 * manager, make Instance search again or build its own object.
 */
#include "core/singleton_behavior.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "platform/engine/engine.h"
#include "platform/log/log.h"

namespace Kestrix {
// A game manager of the kind the game derives from its own base.
struct ProbeManager : SingletonBehavior<ProbeManager> {
  // The object that Instance makes for itself takes its name from this constant, after the prefix
  // "(singleton) ".
  static constexpr std::string_view kTypeName = "Kestrix.ProbeManager";
  int creations = 0;
  // The flag is static because Instance builds the manager and runs OnCreate before a test can
  // reach the object to set a member.
  static inline bool readInstanceOnCreate = false;
  ProbeManager* seenAtCreation = nullptr;
  void OnCreate() override {
    ++creations;
    // A manager's creation code may read its own Instance.
    if (readInstanceOnCreate) seenAtCreation = &Instance();
  }
};
}  // namespace Kestrix

namespace CustomUtils {
// A service manager on the shared base.
struct ProbeService : SingletonBehavior<ProbeService> {
  static constexpr std::string_view kTypeName = "CustomUtils.ProbeService";
  int creations = 0;
  static inline bool readInstanceOnCreate = false;
  ProbeService* seenAtCreation = nullptr;
  void OnCreate() override {
    ++creations;
    if (readInstanceOnCreate) seenAtCreation = &Instance();
  }
};
}  // namespace CustomUtils

namespace {

using kx::engine::Engine;
using kx::log::Capture;
using kx::log::Level;

// The two bases must be distinct templates even for the same manager type; if one were an alias of
// the other, the second run of the suite would prove nothing new.
static_assert(!std::is_same_v<Kestrix::SingletonBehavior<Kestrix::ProbeManager>,
                              CustomUtils::SingletonBehavior<Kestrix::ProbeManager>>);

constexpr const char* kTooMany =
    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
    "Reopening the scene might fix it.";

// Each test gets its own engine, so a manager left by one test is not in the scene of the next.
template <typename Manager>
class SingletonBehaviorTest : public ::testing::Test {
 protected:
  Manager& Place(const std::string& objectName) {
    return engine.CreateObject(objectName).template AddComponent<Manager>();
  }
  Engine engine;
  Capture log;
};

using Managers = ::testing::Types<Kestrix::ProbeManager, CustomUtils::ProbeService>;
// In the tests below, this-> is required because the fixture is a base class that depends on the
// type parameter.
TYPED_TEST_SUITE(SingletonBehaviorTest, Managers);

TYPED_TEST(SingletonBehaviorTest, UsesTheOneInTheSceneAndLogsOnlyTheFirstRead) {
  TypeParam& placed = this->Place("Managers");
  // Lines logged while the manager was being placed are dropped, so the comparison covers only the
  // read.
  this->log.Clear();

  EXPECT_EQ(&TypeParam::Instance(), &placed);
  EXPECT_EQ(this->log.AllTexts(),
            std::vector<std::string>{"[Singleton] Using instance already created: Managers"});

  // With the manager cached, later reads neither search nor log.
  this->log.Clear();
  EXPECT_EQ(&TypeParam::Instance(), &placed);
  EXPECT_EQ(&TypeParam::Instance(), &placed);
  EXPECT_TRUE(this->log.Lines().empty());
}

TYPED_TEST(SingletonBehaviorTest, MakesANamedObjectWhenTheSceneHasNone) {
  TypeParam::readInstanceOnCreate = true;
  TypeParam& made = TypeParam::Instance();
  // The flag is shared by later tests in the same process, so it is switched off again at once.
  TypeParam::readInstanceOnCreate = false;

  EXPECT_EQ(made.gameObject().name(), "(singleton) " + std::string(TypeParam::kTypeName));
  EXPECT_TRUE(made.gameObject().activeInHierarchy());
  EXPECT_EQ(made.creations, 1);
  // Its creation code ran with the cache already set, so it found itself, not a second one.
  EXPECT_EQ(made.seenAtCreation, &made);
  // A creation code that missed the cache would have made a second manager, which this count would
  // show.
  EXPECT_EQ(this->engine.template FindObjectsOfType<TypeParam>().size(), 1u);
  EXPECT_TRUE(this->log.Lines().empty());
  EXPECT_EQ(&TypeParam::Instance(), &made);
}

TYPED_TEST(SingletonBehaviorTest, WithTwoInTheSceneLogsTheErrorOnceAndKeepsTheFirst) {
  TypeParam& first = this->Place("First");
  this->Place("Second");
  this->log.Clear();

  EXPECT_EQ(&TypeParam::Instance(), &first);
  EXPECT_EQ(this->log.Texts(Level::Error), std::vector<std::string>{kTooMany});
  // The error stands alone: the line about using an existing instance must not appear beside it.
  EXPECT_EQ(this->log.Lines().size(), 1u);

  this->log.Clear();
  EXPECT_EQ(&TypeParam::Instance(), &first);
  EXPECT_TRUE(this->log.Lines().empty());
}

TYPED_TEST(SingletonBehaviorTest, SearchesAgainAfterTheCachedObjectIsDestroyed) {
  TypeParam& first = this->Place("First");
  ASSERT_EQ(&TypeParam::Instance(), &first);
  // Outside a frame the object goes at once, so the cached manager must not be returned after
  // this.
  this->engine.Destroy(first.gameObject());
  TypeParam& second = this->Place("Second");
  this->log.Clear();

  EXPECT_EQ(&TypeParam::Instance(), &second);
  EXPECT_TRUE(this->log.Has("[Singleton] Using instance already created: Second"));
}

TYPED_TEST(SingletonBehaviorTest, AnObjectDestroyedDuringAFrameStaysTheInstanceUntilItGoes) {
  TypeParam& first = this->Place("First");
  ASSERT_EQ(&TypeParam::Instance(), &first);
  struct Destroyer : kx::engine::Component {
    kx::engine::GameObject* target = nullptr;
    TypeParam* seen = nullptr;
    void OnFrame() override {
      // The target is set only after the component exists and is cleared after use, so the
      // destruction happens in a single frame.
      if (!target) return;
      engine().Destroy(*target);
      target = nullptr;
      seen = &TypeParam::Instance();
    }
  };
  auto& destroyer = this->engine.CreateObject("Destroyer").template AddComponent<Destroyer>();
  destroyer.target = &first.gameObject();

  this->engine.Step(1.0f / 60.0f);
  // Destruction during a frame is put off to its end, so a read in between still gets the old
  // manager and makes no second one.
  EXPECT_EQ(destroyer.seen, &first);
  // Gone at the end of that frame: the next read makes a new one.
  TypeParam& replacement = TypeParam::Instance();
  EXPECT_EQ(replacement.gameObject().name(), "(singleton) " + std::string(TypeParam::kTypeName));
}

TYPED_TEST(SingletonBehaviorTest, IgnoresManagersOnInactiveObjects) {
  TypeParam& hidden = this->Place("Hidden");
  hidden.gameObject().SetActive(false);

  TypeParam& made = TypeParam::Instance();
  // The search passes over the hidden manager, so the scene counts as having none and a new object
  // is made.
  EXPECT_NE(&made, &hidden);
  EXPECT_EQ(made.gameObject().name(), "(singleton) " + std::string(TypeParam::kTypeName));
}

TEST(SingletonBehavior, EachEngineResolvesItsOwn) {
  Kestrix::ProbeManager* fromFirst = nullptr;
  {
    Engine first;
    fromFirst = &Kestrix::ProbeManager::Instance();
    Engine second;  // now current
    Kestrix::ProbeManager& fromSecond = Kestrix::ProbeManager::Instance();
    // Creating the second engine makes it current, and the manager cached for the first must not
    // be carried over. The first engine is still alive here, so the two addresses cannot coincide.
    EXPECT_NE(&fromSecond, fromFirst);
    EXPECT_EQ(&fromSecond.engine(), &second);
  }
  Engine third;
  // Both earlier engines and their managers are gone by now, so a cache kept from either would
  // point to a destroyed object.
  EXPECT_EQ(&Kestrix::ProbeManager::Instance().engine(), &third);
}

}  // namespace
