/*
 * Passes the arguments on and returns the exit code that comes back.
 */
#include "app/cli.h"

int main(int argc, char** argv) { return kx::app::RunFromCommandLine(argc, argv); }
