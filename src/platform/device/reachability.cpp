/*
 * Answers from the first source that applies: the innermost live guard, the machine's interfaces
 * if switched on, or a fixed answer. Guards form a stack through `scripted`, each remembering the
 * one before it. They must therefore end in reverse order of creation.
 */
#include "platform/device/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

namespace kx::device {
namespace {

ScopedReachability* scripted = nullptr;
bool machine = false;

}  // namespace

NetworkReachability MachineReachability() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
  NetworkReachability found = NetworkReachability::NotReachable;
  for (const ifaddrs* i = list; i; i = i->ifa_next) {
    // An interface can be listed without an address.
    if (!i->ifa_addr) continue;
    const int family = i->ifa_addr->sa_family;
    // Entries of other families, such as link-layer ones, do not show that an IP address is
    // assigned.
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
  if (scripted) return scripted->answer_;
  if (machine) return MachineReachability();
  return NetworkReachability::ReachableViaLocalAreaNetwork;
}

void UseMachineReachability(bool on) { machine = on; }

ScopedReachability::ScopedReachability(NetworkReachability answer)
    : answer_(answer), previous_(scripted) {
  scripted = this;
}

ScopedReachability::~ScopedReachability() { scripted = previous_; }

}  // namespace kx::device
