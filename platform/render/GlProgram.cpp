/*
 * Compiles a vertex and a fragment shader, links them into one program and owns it until
 * destruction. Build has to succeed before Use or Location is of any use. When a stage fails,
 * Build deletes what it made and passes on the driver's log, prefixed with the program's name and
 * the stage.
 */
#include "platform/render/GlProgram.h"

#include <epoxy/gl.h>

#include <vector>

namespace platform {
namespace {

std::string ShaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The length counts the terminating null and can be 0 without a log, so one zeroed char keeps
    // the text a valid empty string.
    std::vector<char> text(static_cast<size_t>(std::max(length, 1)));
    glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

GLuint Compile(GLenum type, const char* source, std::string& error) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log has to be read before the shader is deleted.
        error = ShaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GlProgram::~GlProgram() {
    if (program_) glDeleteProgram(program_);
}

bool GlProgram::Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error) {
    std::string log;
    GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource, log);
    if (!vertex) {
        error = std::string(name) + " vertex shader: " + log;
        return false;
    }
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (!fragment) {
        glDeleteShader(vertex);
        error = std::string(name) + " fragment shader: " + log;
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vertex);
    glAttachShader(program_, fragment);
    glLinkProgram(program_);
    // Attached shaders are only marked here and go when the program is deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> text(static_cast<size_t>(std::max(length, 1)));
        glGetProgramInfoLog(program_, static_cast<GLsizei>(text.size()), nullptr, text.data());
        error = std::string(name) + " program: " + text.data();
        glDeleteProgram(program_);
        // Back to 0 so the destructor does not delete the same name again.
        program_ = 0;
        return false;
    }
    return true;
}

void GlProgram::Use() const { glUseProgram(program_); }

int GlProgram::Location(const char* uniform) const { return glGetUniformLocation(program_, uniform); }

} // namespace platform
