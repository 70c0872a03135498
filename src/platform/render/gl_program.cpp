/*
 * Builds a GL program from two shader texts by compiling both stages, linking them and freeing
 * what a failed step leaves behind.
 */
#include "platform/render/gl_program.h"

#include <GLES3/gl3.h>

namespace ridgeline {

namespace {

GLuint Compile(GLenum type, const char* source, std::string* error) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  char info[2048] = {};
  glGetShaderInfoLog(s, sizeof info, nullptr, info);
  if (error)
    *error =
        std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader does not compile: " + info;
  glDeleteShader(s);
  return 0;
}

}  // namespace

// Success leaves `error` untouched, so test the returned id and not the text.
unsigned LinkGlProgram(const char* vertexSource, const char* fragmentSource, std::string* error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vertexSource, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
  if (!f) {
    glDeleteShader(v);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // Attached shaders are merely marked for deletion here: GL keeps them until the program itself
  // goes, so the later glDeleteProgram frees them too.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (ok) return p;
  char info[2048] = {};
  glGetProgramInfoLog(p, sizeof info, nullptr, info);
  if (error) *error = std::string("program does not link: ") + info;
  glDeleteProgram(p);
  return 0;
}

}  // namespace ridgeline
