// GlProgram: a linked GLSL program, owned (move-only); the GL context must be current while
// one is built, used or destroyed.
#pragma once

#include "platform/gl/gl_api.h"

#include <string>

namespace kx::render::gl {

// The shader text the current context compiles: `source` as written (GLSL 3.30 core, starting
// with its #version line) for desktop GL; for OpenGL ES 3.0 / WebGL 2 the same text under the
// ES 3.00 header with float and int precision stated, which ES fragment shaders require.
std::string ShaderSourceForContext(const char* source, bool openGlEs);

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(GlProgram&& other) noexcept : id_(other.id_) { other.id_ = 0; }
  GlProgram& operator=(GlProgram&& other) noexcept;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; on failure an empty program and `error` holds the driver's log.
  static GlProgram Build(const char* vertexSource, const char* fragmentSource, std::string& error);

  bool valid() const { return id_ != 0; }
  GLuint id() const { return id_; }
  void Use() const { glUseProgram(id_); }
  // -1 for a name the program does not use (GL ignores uniforms set at -1).
  GLint Uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  explicit GlProgram(GLuint id) : id_(id) {}
  GLuint id_ = 0;
};

}  // namespace kx::render::gl
