/*
 * Returns the version text the build passes in as a macro.
 */
#include "build_version.h"

#ifndef KESTRIX_BUILD_VERSION
#error "KESTRIX_BUILD_VERSION must give the build's version (CMake sets it)"
#endif

namespace kxs {

const char* BuildVersion() { return KESTRIX_BUILD_VERSION; }

}  // namespace kxs
