// InternetConnection: the connectivity watch. Every 10 seconds of game time (on its timer) it
// asks the device whether any network is reachable; while none is, it keeps the notification
// dialog up with an offline notice whose closing runs the check again, so closing it while
// still offline shows it again at once, and closing it once the network is back restarts the
// 10-second checks. No timer runs while the notice is up.
//
// With the development keys on, the Q key shows the notice at once (a way to try the offline
// path by hand).
#pragma once

#include "core/timer_counter.h"
#include "platform/engine/engine.h"

namespace VantorGamePackage {

class InternetConnection : public kx::engine::Component {
 public:
  static constexpr float kCheckSeconds = 10.0f;
  static constexpr const char* kTitle = "Internet Connection";
  static constexpr const char* kMessage =
      "Please turn on your internet connection to continue playing!";

  kx::engine::Ref<Kestrix::TimerCounter> timer;  // authored
  bool developmentKeys = false;

  // Asks for reachability: restarts the timer when any, else shows the notice.
  void Check();

 protected:
  void OnStart() override;
  void OnFrame() override;

 private:
  void startWaiting();
  void showNotice();
};

}  // namespace VantorGamePackage
