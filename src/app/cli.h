// The kestrix command line: parses the options and runs the window or the headless runner.
#pragma once

namespace kx::app {

// Answers the process exit code.
int RunFromCommandLine(int argc, char** argv);

}  // namespace kx::app
