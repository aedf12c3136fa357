// SIGTERM, SIGINT and SIGHUP (a shutdown, Ctrl+C, a closed terminal) end a run the way a
// player's quit does: the runners see the request before their next frame and take the quit
// path, which saves the record and flushes the settings and the log.
//
// The handler only records the signal (async-signal-safe); everything else happens on the
// main thread. A second signal of the same kind while quitting is ignored.
#pragma once

namespace kx::app {

// Installs the handlers (once per process; later calls do nothing).
void InstallQuitSignals();
// The signal that asked the run to quit, or 0.
int QuitSignal();
// Forgets a recorded signal (tests).
void ClearQuitSignal();
// "SIGTERM", "SIGINT", "SIGHUP", or the number.
const char* QuitSignalName(int signal);

}  // namespace kx::app
