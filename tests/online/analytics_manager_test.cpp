/*
 * Checks when TrackEvent sends an event to the analytics SDK, and the exact log line it writes for
 * it. The fixture builds both service components on one object of its own engine, with a scratch
 * assets folder for services.json and a recording SDK put in place for the life of the test. The
 * switches are read while MakeServices runs, so a test that needs its own services.json writes it
 * before that call. A log capture opened after MakeServices holds the lines of the events alone.
 */
#include "online/analytics_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "online/firebase_services_helper.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/sdk/analytics_sink.h"
#include "platform/storage/folders.h"
#include "support/scratch_folder.h"

namespace analytics_test_enums {
enum class Kind { GIFT_BOX, COUNTER_MACHINE };
// It lives in the enum's own namespace, where argument-dependent lookup can find it. Whatever is
// not GIFT_BOX reads as COUNTER_MACHINE, so a third enumerator would need its own branch.
inline std::string EnumIdentifier(Kind kind) {
  return kind == Kind::GIFT_BOX ? "GIFT_BOX" : "COUNTER_MACHINE";
}
}  // namespace analytics_test_enums

namespace {

using VantorGamePackage::AnalyticsManager;
using VantorGamePackage::AnalyticsParams;
using VantorGamePackage::AnalyticsText;
using VantorGamePackage::AnalyticsValue;
using VantorGamePackage::FirebaseServicesHelper;
using Pairs = std::vector<std::pair<std::string, std::string>>;

const std::string kLead = std::string(14, '>') + " Tracking : ";
// The separator ends in a space, so the line of an event without parameters ends in one too; the
// tests compare whole lines.
const std::string kSeparator = " " + std::string(19, '<') + " ";

struct RecordingSdk : kx::sdk::AnalyticsSdk {
  struct Call {
    std::string name;
    Pairs params;
  };
  std::vector<Call> calls;

  void LogEvent(std::string_view name,
                std::span<const kx::sdk::AnalyticsParameter> parameters) override {
    // The name arrives as a view, so it is copied into a string that stays valid after the
    // caller's text is gone.
    Call call{std::string(name), {}};
    for (const auto& p : parameters) call.params.emplace_back(p.name, p.value);
    calls.push_back(std::move(call));
  }
  void SetAnalyticsCollectionEnabled(bool) override {}
  void LogLoginEvent() override {}
};

struct ThrowingSdk : kx::sdk::AnalyticsSdk {
  void LogEvent(std::string_view, std::span<const kx::sdk::AnalyticsParameter>) override {
    // This text must come back in the error line that
    // AThrowingSdkCostsOneErrorLineAndTheCallerGoesOn expects.
    throw std::runtime_error("the SDK is not linked");
  }
  void SetAnalyticsCollectionEnabled(bool) override {}
  void LogLoginEvent() override {}
};

// A scene with the two service components on one object, reading switches from a
// services.json the test writes (or leaves out).
class AnalyticsManagerTest : public testing::Test {
 protected:
  // The old folder is remembered before the body replaces it, and assets_ is declared first so
  // that it already exists here.
  AnalyticsManagerTest() : previousAssets_(kx::storage::AssetsFolder()) {
    kx::storage::SetAssetsFolder(assets_.Path());
  }
  // The assets folder is a process-wide setting. The destructor body runs before the members go,
  // so the setting no longer points at assets_ when that is destroyed.
  ~AnalyticsManagerTest() override { kx::storage::SetAssetsFolder(previousAssets_); }

  void WriteServices(const std::string& json) {
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // anything reads it. Opening it truncates, so a second call replaces the first text.
    std::ofstream(assets_.Path() / "services.json") << json;
  }
  // Builds the scene; the switches are read now.
  AnalyticsManager& MakeServices() {
    auto& object = engine_.CreateObject("Services");
    helper_ = &object.AddComponent<FirebaseServicesHelper>();
    AnalyticsManager& manager = object.AddComponent<AnalyticsManager>();
    // The first read of a singleton logs which object it found; keep that out of the captures.
    FirebaseServicesHelper::Instance();
    AnalyticsManager::Instance();
    return manager;
  }

  kx::test::ScratchFolder assets_{"analytics_assets"};
  std::filesystem::path previousAssets_;
  kx::engine::Engine engine_;
  RecordingSdk sdk_;
  // Declared after sdk_, so it is destroyed first and the override never outlives the recorder it
  // refers to.
  kx::sdk::ScopedAnalyticsSdk useSdk_{sdk_};
  // Not owned, and null until MakeServices has run.
  FirebaseServicesHelper* helper_ = nullptr;
};

TEST_F(AnalyticsManagerTest, EitherSwitchOffDropsTheEventWithoutALogLine) {
  WriteServices(R"({"isUsingFirebase": true, "isInited": true})");
  AnalyticsManager& manager = MakeServices();
  const struct {
    bool usingFirebase;
    bool inited;
  } cases[] = {{false, true}, {true, false}, {false, false}};
  // The three combinations with at least one switch off; changing the fields after the build shows
  // that TrackEvent looks at them on each call.
  for (const auto& c : cases) {
    manager.isUsingFirebase = c.usingFirebase;
    helper_->isInited = c.inited;
    kx::log::Capture capture;
    manager.TrackEvent("Spin", {{"isPremium", "NO"}});
    EXPECT_TRUE(sdk_.calls.empty()) << c.usingFirebase << c.inited;
    EXPECT_TRUE(capture.Lines().empty()) << c.usingFirebase << c.inited;
  }
}

TEST_F(AnalyticsManagerTest, SwitchesComeFromServicesJson) {
  WriteServices(R"({"isUsingFirebase": false, "isInited": true})");
  AnalyticsManager& manager = MakeServices();
  EXPECT_FALSE(manager.isUsingFirebase);
  EXPECT_TRUE(helper_->isInited);
  manager.TrackEvent("Spin");
  EXPECT_TRUE(sdk_.calls.empty());
}

TEST_F(AnalyticsManagerTest, AMissingOrBrokenServicesFileLeavesBothSwitchesOnAndSaysSo) {
  {
    kx::log::Capture capture;
    AnalyticsManager& manager = MakeServices();  // no services.json at all
    EXPECT_TRUE(manager.isUsingFirebase);
    EXPECT_TRUE(helper_->isInited);
    EXPECT_TRUE(capture.HasPiece("services.json not found"));
    EXPECT_TRUE(capture.Texts(kx::log::Level::Error).empty());
  }
  // A value of the wrong type, text that is not JSON and a root that is not an object: each costs
  // one error line and leaves isInited on. The reader is called directly because the scene is
  // already built.
  for (const char* broken : {R"({"isInited": "yes"})", "{not json", "[true]"}) {
    WriteServices(broken);
    kx::log::Capture capture;
    EXPECT_TRUE(VantorGamePackage::ReadServicesSwitches().isInited) << broken;
    EXPECT_EQ(capture.Texts(kx::log::Level::Error).size(), 1u) << broken;
  }
}

TEST_F(AnalyticsManagerTest, NoParametersSendsAnEmptyListAndTheLineEndsWithTheSeparator) {
  AnalyticsManager& manager = MakeServices();
  kx::log::Capture capture;
  manager.TrackEvent("Press_ClaimOnline");
  ASSERT_EQ(sdk_.calls.size(), 1u);
  EXPECT_EQ(sdk_.calls[0].name, "Press_ClaimOnline");
  EXPECT_TRUE(sdk_.calls[0].params.empty());
  EXPECT_EQ(capture.AllTexts(), std::vector<std::string>{kLead + "Press_ClaimOnline" + kSeparator});
}

TEST_F(AnalyticsManagerTest, ParametersGoInInsertionOrderAsTextAndFormTheSummary) {
  AnalyticsManager& manager = MakeServices();
  kx::log::Capture capture;
  manager.TrackEvent("Spin", {{"isPremium", "NO"}});
  manager.TrackEvent("LevelUp", {{"Event", 7}});
  AnalyticsParams two;
  two.Set("b", 2);
  two.Set("a", 1);
  two.Set("b", 3);  // a key set again keeps its place
  manager.TrackEvent("ordered", two);

  ASSERT_EQ(sdk_.calls.size(), 3u);
  EXPECT_EQ(sdk_.calls[0].params, (Pairs{{"isPremium", "NO"}}));
  EXPECT_EQ(sdk_.calls[1].params, (Pairs{{"Event", "7"}}));
  EXPECT_EQ(sdk_.calls[2].params, (Pairs{{"b", "3"}, {"a", "1"}}));
  // Each parameter adds key:value and a closing bar, the last one included, so b=2, a=1, b=3 gives
  // b:3|a:1|.
  EXPECT_EQ(capture.AllTexts(),
            (std::vector<std::string>{kLead + "Spin" + kSeparator + "isPremium:NO|",
                                      kLead + "LevelUp" + kSeparator + "Event:7|",
                                      kLead + "ordered" + kSeparator + "b:3|a:1|"}));
}

TEST_F(AnalyticsManagerTest, ANameWithASpaceIsSentUnchanged) {
  AnalyticsManager& manager = MakeServices();
  kx::log::Capture capture;
  manager.TrackEvent("collect_dailyLogin 1");
  ASSERT_EQ(sdk_.calls.size(), 1u);
  EXPECT_EQ(sdk_.calls[0].name, "collect_dailyLogin 1");
  EXPECT_TRUE(capture.Has(kLead + "collect_dailyLogin 1" + kSeparator));
}

TEST_F(AnalyticsManagerTest, AThrowingSdkCostsOneErrorLineAndTheCallerGoesOn) {
  AnalyticsManager& manager = MakeServices();
  ThrowingSdk broken;
  {
    kx::sdk::ScopedAnalyticsSdk useBroken(broken);
    kx::log::Capture capture;
    EXPECT_NO_THROW(manager.TrackEvent("Spin", {{"isPremium", "YES"}}));
    // The error is the only line, so an event the SDK throws on leaves no Tracking line.
    EXPECT_EQ(capture.AllTexts(),
              std::vector<std::string>{"Analytics SDK is not available: the SDK is not linked"});
    EXPECT_EQ(capture.Texts(kx::log::Level::Error).size(), 1u);
  }
  manager.TrackEvent("Spin", {{"isPremium", "NO"}});  // nothing was left half done
  ASSERT_EQ(sdk_.calls.size(), 1u);
  EXPECT_EQ(sdk_.calls[0].params, (Pairs{{"isPremium", "NO"}}));
}

TEST_F(AnalyticsManagerTest, QuittingLogsTheSessionLengthInRunningSeconds) {
  MakeServices();
  engine_.SetTimeScale(0.0f);  // the session counts real running time, not game time
  // Three steps of 0.5 s make 1.5 s of running time, while game time at scale 0 stays at 0.
  for (int i = 0; i < 3; ++i) engine_.Step(0.5f);
  kx::log::Capture capture;
  engine_.SendQuit();
  EXPECT_TRUE(capture.Has("TRACKINGsession_length = 1.5"));
  EXPECT_TRUE(sdk_.calls.empty());
}

TEST_F(AnalyticsManagerTest, BothServicesSurviveASceneLoad) {
  AnalyticsManager& manager = MakeServices();
  // The new scene creates nothing, so equal addresses mean the same components were kept, not
  // rebuilt.
  engine_.LoadScene([](kx::engine::Engine&) {});
  EXPECT_EQ(&AnalyticsManager::Instance(), &manager);
  EXPECT_EQ(&FirebaseServicesHelper::Instance(), helper_);
}

TEST_F(AnalyticsManagerTest, EventsReachTheAnalyticsFileWithTheirParameters) {
  kx::test::ScratchFolder data("analytics_data");
  kx::sdk::AnalyticsFileSink file(data.Path() / "analytics.jsonl");
  kx::sdk::ScopedAnalyticsSdk useFile(file);
  AnalyticsManager& manager = MakeServices();
  manager.TrackEvent("Unlock_Slot", {{"Event", "USD"}, {"count", 2}});
  // The sink must be flushed before the file is read back through a separate stream.
  ASSERT_TRUE(file.Flush());

  std::ifstream in(data.Path() / "analytics.jsonl");
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  const auto record = nlohmann::ordered_json::parse(line);
  EXPECT_EQ(record["event"], "Unlock_Slot");
  // The count was given as the number 2 and is stored as the text "2", as parameters reach any SDK
  // as strings.
  EXPECT_EQ(record["params"].dump(), R"({"Event":"USD","count":"2"})");
}

TEST(AnalyticsText, EachKindOfValueHasItsTextForm) {
  using analytics_test_enums::Kind;
  // The edge cases are the largest unsigned 64-bit value, which no signed type of that width
  // holds, an empty literal that must stay text and not turn into a bool, and 0.1f, which must not
  // show the digits it gains when widened to double.
  const struct {
    AnalyticsValue value;
    std::string text;
  } cases[] = {
      {7, "7"},
      {-12, "-12"},
      {std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
      {std::string("YES"), "YES"},
      {"", ""},
      {12.5f, "12.5"},
      {0.1f, "0.1"},
      {1.0f, "1"},
      {true, "true"},
      {Kind::GIFT_BOX, "GIFT_BOX"},
  };
  for (const auto& c : cases) EXPECT_EQ(AnalyticsText(c.value), c.text) << c.text;
}

}  // namespace
