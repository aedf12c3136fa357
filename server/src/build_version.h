// The version this binary was built from: the project's version, then "+" and the commit when
// the build knew it ("0.1.0+1a2b3c4d5e6f"). Told by --version, the start-up line and /metrics.
#pragma once

namespace kxs {

const char* BuildVersion();

}  // namespace kxs
