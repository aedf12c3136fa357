// The analytics service's start-up component and the switches that gate analytics.
//
// FirebaseServicesHelper is a scene singleton kept across scene loads from its creation. It
// carries `isInited`, the second of the two switches AnalyticsManager::TrackEvent checks before
// it forwards an event to the analytics SDK. Both switches are authored in the "services" text
// resource (assets/services.json):
//   {"isUsingFirebase": true, "isInited": true}
// A missing file or a missing key means true; a file that cannot be used is logged at error
// level and also means true, so a broken deployment file never silences analytics unnoticed.
//
// Nothing at run time changes `isInited`: the SDK's start-up reports its outcome in the log
// only, so forwarding depends on the authored value alone.
//
// When the scene starts it asks the SDK to check its dependencies (on a worker thread). The
// completion is taken on the main thread at the next frame after the check: on success it
// enables data collection, logs the SDK's standard login event and a line that the SDK is
// initialised; otherwise an error line names the status. It touches only the SDK and the log,
// never game state. The worker is joined when the component goes.
#pragma once

#include <atomic>
#include <string_view>
#include <thread>

#include "core/singleton_behavior.h"
#include "platform/storage/json_record.h"

namespace VantorGamePackage {

// The authored service switches, as "services.json" holds them.
struct ServicesSwitches {
  bool isUsingFirebase = true;  // master switch for sending analytics events
  bool isInited = true;         // whether the analytics side counts as ready
};
KX_JSON_RECORD(ServicesSwitches, isUsingFirebase, isInited)

// Reads the "services" text resource. Missing: both true and a plain log line says so.
// Unusable (not JSON, not an object, a switch that is not a bool): both true and an error line.
ServicesSwitches ReadServicesSwitches();

class FirebaseServicesHelper : public CustomUtils::SingletonBehavior<FirebaseServicesHelper> {
 public:
  static constexpr std::string_view kTypeName = "VantorGamePackage.FirebaseServicesHelper";

  // Read by AnalyticsManager::TrackEvent: false drops every event. Given its value from
  // "services.json" when the component is created.
  bool isInited = true;

  // Waits for the dependency check's worker, if one runs (tests; the component's end); its
  // completion still comes with the next frame.
  void WaitForDependencyCheck();

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override { WaitForDependencyCheck(); }

 private:
  static constexpr int kPending = -1;
  static constexpr int kReported = -2;
  std::atomic<int> dependencyStatus_{kReported};  // a DependencyStatus once the check is done
  std::jthread dependencyCheck_;
};

}  // namespace VantorGamePackage
