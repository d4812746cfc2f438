/*
 * Compiles and links shader programs and reads GL's error flags as text. build() compiles the
 * vertex and the fragment shader, links them, and on failure puts the program's name, the stage
 * and the driver's log into the error text.
 */
#include "engine/render/gl/GlProgram.h"

#include <vector>

#include "engine/render/gl/GlShaders.h"

namespace carrot {
namespace {
// A shader's or a program's info log; the two differ only in the query functions.
template <class GetIv, class GetLog>
std::string infoLog(GLuint id, GetIv getIv, GetLog getLog) {
    // The length includes the closing zero and is 0 when there is no log; one zeroed byte then
    // gives an empty string.
    GLint n = 0;
    getIv(id, GL_INFO_LOG_LENGTH, &n);
    std::vector<char> text(static_cast<size_t>(n > 0 ? n : 1), '\0');
    getLog(id, n, nullptr, text.data());
    return text.data();
}

// Returns 0 on failure, with the reason in `log`; otherwise the caller must delete the shader.
GLuint compile(GLenum kind, const char* source, std::string& log) {
    GLuint s = glCreateShader(kind);
    const char* parts[] = {shaders::kHeader, source};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Must be read before the shader is deleted, since the log goes with it.
        log = infoLog(s, glGetShaderiv, glGetShaderInfoLog);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const char* name, const char* vertexSource, const char* fragmentSource, std::string& error) {
    std::string log;
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, log);
    if (!vs) {
        error = std::string(name) + " vertex shader: " + log;
        return false;
    }
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (!fs) {
        glDeleteShader(vs);
        error = std::string(name) + " fragment shader: " + log;
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // An attached shader is only marked here and goes away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        // The failed program stays in id_, and the destructor deletes it.
        error = std::string(name) + " program: " + infoLog(id_, glGetProgramiv, glGetProgramInfoLog);
        return false;
    }
    return true;
}

// Returns the first error's name, or an empty string, and clears the flags. Several can be set at
// once, hence the loop; its bound ends it if errors keep coming.
std::string takeGlError() {
    std::string first;
    for (int i = 0; i < 16; ++i) {
        GLenum e = glGetError();
        if (e == GL_NO_ERROR) break;
        if (!first.empty()) continue;
        switch (e) {
        case GL_INVALID_ENUM: first = "GL_INVALID_ENUM"; break;
        case GL_INVALID_VALUE: first = "GL_INVALID_VALUE"; break;
        case GL_INVALID_OPERATION: first = "GL_INVALID_OPERATION"; break;
        case GL_INVALID_FRAMEBUFFER_OPERATION: first = "GL_INVALID_FRAMEBUFFER_OPERATION"; break;
        case GL_OUT_OF_MEMORY: first = "GL_OUT_OF_MEMORY"; break;
        default: first = "GL error " + std::to_string(e); break;
        }
    }
    return first;
}

}  // namespace carrot
