#pragma once
// A linked GLSL program (internal to platform/render). Needs a current GL context.

#include <cstdint>
#include <string>

namespace platform {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; false with the compiler's log in error on failure.
    bool Build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);
    /// Makes this the current program.
    void Use() const;
    /// The location of a uniform (-1 when the program has none by that name).
    int Location(const char* uniform) const;
    uint32_t Id() const { return program_; }

private:
    uint32_t program_ = 0;
};

} // namespace platform
