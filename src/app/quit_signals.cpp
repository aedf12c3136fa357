/*
 * Turns termination signals into a number to poll: the handler only stores it, and acting on it is
 * left to whoever calls QuitSignal.
 */
#include "app/quit_signals.h"

#include <atomic>
#include <csignal>
#include <initializer_list>

namespace kx::app {
namespace {

std::atomic<int> g_signal{0};

extern "C" void RecordQuitSignal(int signal) { g_signal.store(signal); }

}  // namespace

void InstallQuitSignals() {
  // The static initialiser runs once, so repeated calls install nothing again.
  static const bool installed = [] {
    struct sigaction action {};
    action.sa_handler = RecordQuitSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls that can be restarted resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
    return true;
  }();
  (void)installed;
}

int QuitSignal() { return g_signal.load(); }

void ClearQuitSignal() { g_signal.store(0); }

const char* QuitSignalName(int signal) {
  switch (signal) {
    case SIGTERM: return "SIGTERM";
    case SIGINT: return "SIGINT";
    case SIGHUP: return "SIGHUP";
    default: return "a quit signal";
  }
}

}  // namespace kx::app
