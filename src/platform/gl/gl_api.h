// The GL entry points the renderer draws with: desktop OpenGL 3.3 core through libepoxy, or
// WebGL 2 (OpenGL ES 3.0) in the browser build. The renderer keeps to what both offer, so one
// set of passes serves both; the shaders are written once in GLSL 3.30 and GlProgram gives them
// the ES 3.00 header in the browser (see ShaderSourceForContext).
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
