#pragma once
#include <string>

#include "engine/render/gl/GlApi.h"

namespace carrot {

// A linked vertex + fragment shader program; owns its GL name.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // The sources come without a version line: the GL's own header goes first. False with the compiler's
    // or linker's words, prefixed by `name`.
    bool build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error);
    GLuint id() const { return id_; }
    GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

private:
    GLuint id_ = 0;
};

// The first GL error since the last check as words ("GL_INVALID_OPERATION"), empty when none; the
// queue is drained so one fault is reported once.
std::string takeGlError();

}  // namespace carrot
