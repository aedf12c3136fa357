// The headless runner: the real game without a window, at a fixed frame time, as fast as the
// machine allows; then the quit path and the report.
#pragma once

#include "app/options.h"

namespace kx::app {

// Answers the process exit code (0 on success; 1 when the report cannot be written).
int RunHeadless(const RunOptions& options);

}  // namespace kx::app
