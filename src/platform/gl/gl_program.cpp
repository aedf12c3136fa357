/*
 * Turns GLSL written once for desktop GL into a linked program, or into an error text carrying the
 * driver's log. Build compiles the vertex stage, then the fragment stage, and links them; each
 * stage's text first passes through ShaderSourceForContext, which swaps the header for OpenGL ES.
 * A failing step deletes the GL objects made before it and returns an empty program.
 */
#include "platform/gl/gl_program.h"

#include <string_view>
#include <vector>

namespace kx::render::gl {
namespace {

// The length GL reports counts the terminating zero. At least one byte is kept, so an empty log
// still yields a terminated, empty string.
std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
  return text.data();
}

std::string ProgramLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> text(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
  glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
  return text.data();
}

#ifdef __EMSCRIPTEN__
constexpr bool kOpenGlEs = true;
#else
constexpr bool kOpenGlEs = false;
#endif

// Returns 0 on failure, with `error` naming the stage; on success `error` is left untouched.
GLuint Compile(GLenum stage, const char* written, std::string& error) {
  const std::string text = ShaderSourceForContext(written, kOpenGlEs);
  const char* source = text.c_str();
  const GLuint shader = glCreateShader(stage);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
            " shader does not compile: " + ShaderLog(shader);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

std::string ShaderSourceForContext(const char* source, bool openGlEs) {
  std::string text = source;
  if (!openGlEs) return text;
  constexpr std::string_view kDesktop = "#version 330 core";
  if (text.compare(0, kDesktop.size(), kDesktop) == 0)
    text.replace(0, kDesktop.size(),
                 "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                 "precision mediump sampler2D;");
  return text;
}

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

// The old program is deleted before the new one is taken over, and the source is zeroed so that
// its destructor does not delete the same program.
GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
  if (this != &other) {
    if (id_) glDeleteProgram(id_);
    id_ = other.id_;
    other.id_ = 0;
  }
  return *this;
}

GlProgram GlProgram::Build(const char* vertexSource, const char* fragmentSource,
                           std::string& error) {
  const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!vertex) return {};
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!fragment) {
    glDeleteShader(vertex);
    return {};
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // Attached shaders are only marked for deletion here; GL frees them together with the program,
  // so no later cleanup is needed.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = "shader program does not link: " + ProgramLog(program);
    glDeleteProgram(program);
    return {};
  }
  return GlProgram(program);
}

}  // namespace kx::render::gl
