#include "app/cli.h"

#include <CLI/CLI.hpp>

namespace kx::app {

int RunFromCommandLine(int argc, char** argv) {
  CLI::App app{"Kestrix: a money-sorting idle game"};
  app.set_version_flag("--version", KESTRIX_VERSION);
  CLI11_PARSE(app, argc, argv);
  return 0;
}

}  // namespace kx::app
