/*
 * Hands the command line to SimMain and exits with its result.
 */
#include "sim/sim_cli.h"

int main(int argc, char** argv) { return kx::sim::SimMain(argc, argv); }
