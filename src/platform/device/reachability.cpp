/*
 * Answers whether a network is reachable from one of three sources, held per game context: a
 * scripted guard first, then the machine's interfaces if switched on, else a fixed local-network
 * answer. The guards form a stack through their saved predecessors.
 */
#include "platform/device/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include "platform/context/game_context.h"

namespace kx::device {
namespace {

// The game's (game_context.h): a test's scripted answer, or whether to ask the machine.
struct Reachability {
  ScopedReachability* scripted = nullptr;
  bool machine = false;
};

Reachability& Game() { return context::Current().Get<Reachability>(); }

}  // namespace

NetworkReachability MachineReachability() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  NetworkReachability found = NetworkReachability::NotReachable;
  for (const ifaddrs* i = list; i; i = i->ifa_next) {
    // An interface without an address is listed with a null ifa_addr.
    if (!i->ifa_addr) continue;
    const int family = i->ifa_addr->sa_family;
    // Entries of other families, such as link-layer ones, do not show that the interface has an IP
    // address.
    if (family != AF_INET && family != AF_INET6) continue;
    const unsigned flags = i->ifa_flags;
    if ((flags & IFF_LOOPBACK) || !(flags & IFF_UP) || !(flags & IFF_RUNNING)) continue;
    found = NetworkReachability::ReachableViaLocalAreaNetwork;
    break;
  }
  ::freeifaddrs(list);
  return found;
}

NetworkReachability InternetReachability() {
  const Reachability& game = Game();
  if (game.scripted) return game.scripted->answer_;
  if (game.machine) return MachineReachability();
  return NetworkReachability::ReachableViaLocalAreaNetwork;
}

void UseMachineReachability(bool on) { Game().machine = on; }

// `previous_` is read before this guard installs itself, so guards must end in reverse order of
// creation, under the same current game.
ScopedReachability::ScopedReachability(NetworkReachability answer)
    : answer_(answer), previous_(Game().scripted) {
  Game().scripted = this;
}

ScopedReachability::~ScopedReachability() { Game().scripted = previous_; }

}  // namespace kx::device
