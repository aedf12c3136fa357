// Network reachability: whether the machine can reach a network at all, as a phone reports
// it (not reachable, by carrier data, by a local network). It says nothing of whether a given
// server answers; the backend client finds that out by itself.
//
// The run's source: a fixed answer (reachable by a local network) unless a window run asks
// for the machine's own state (UseMachineReachability) or a test scripts it
// (ScopedReachability). Headless runs and tests so never depend on the machine's network.
// Main thread.
#pragma once

namespace kx::device {

enum class NetworkReachability {
  NotReachable = 0,
  ReachableViaCarrierDataNetwork = 1,
  ReachableViaLocalAreaNetwork = 2,
};

// The run's answer now.
NetworkReachability InternetReachability();

// The machine's own state: reachable by a local network when an interface other than
// loopback is up, running and has an address.
NetworkReachability MachineReachability();

// On: InternetReachability answers the machine's state (window runs); off: the fixed answer.
void UseMachineReachability(bool on);

// Scripts the answer while it lives (Set changes it); guards nest.
class ScopedReachability {
 public:
  explicit ScopedReachability(NetworkReachability answer);
  ~ScopedReachability();
  ScopedReachability(const ScopedReachability&) = delete;
  ScopedReachability& operator=(const ScopedReachability&) = delete;
  void Set(NetworkReachability answer) { answer_ = answer; }

 private:
  friend NetworkReachability InternetReachability();
  NetworkReachability answer_;
  ScopedReachability* previous_;
};

}  // namespace kx::device
