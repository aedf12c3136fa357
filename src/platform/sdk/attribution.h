// The attribution SDK the game starts (install attribution for advertising campaigns): our
// stand-in keeps what it was given and logs it, so a run and a test can see the start-up.
// There is no attribution service behind it; nothing is sent anywhere. Main thread.
#pragma once

#include <string>

namespace kx::sdk {

class AttributionSdk {
 public:
  // Takes the developer key (never logged: it belongs to the deployment) and the app's id.
  void InitSDK(const std::string& devKey, const std::string& appId);
  // Starts after InitSDK; a start without it is logged at error level and ignored.
  void StartSDK();

  bool Initialised() const { return !appId_.empty(); }
  bool Started() const { return started_; }
  const std::string& AppId() const { return appId_; }
  bool HasDevKey() const { return !devKey_.empty(); }

 private:
  std::string devKey_;
  std::string appId_;
  bool started_ = false;
};

// The run's attribution SDK.
AttributionSdk& Attribution();
// A fresh one for the next run in the same process.
void ResetAttribution();

}  // namespace kx::sdk
