// Shader loading, compilation, linking and the uniform-location cache.
#include "Graphics/GLSLShader.h"

#include "Base/Assert.h"
#include "Base/Log.h"

#include <GL/glew.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

namespace {

// Builds a GL program from two source files and remembers where its uniforms live. Load compiles
// both stages and links them; AddUniform then translates an id to its GLSL name through this table
// and stores the location that drawing code reads back. Entries must stay in the order of
// UniformId, since the id is the index.
const char* const s_uniformNames[UNIFORM_COUNT] = {
    "projMatrix",     "modelMatrix",    "viewMatrix",     "normalMatrix",   "viewInvMatrix",
    "MVP",            "skinningMatrices", "tex",          "normalMap",      "scaling",
    "texCoordXScale", "texCoordYScale", "light_position", "diffuse_color",  "globalAmbient",
    "light_number",   "specular_color", "shininess",      "alpha",          "effect",
    "BMatrix",        "fboTexture",     "effectTexture",  "diffuse_material", "right",
    "cameraPosition", "tintColor",      "animation"};

} // namespace

GLSLShader::GLSLShader() {
    // Location 0 is a valid one, so unregistered ids need -1, which GL ignores when a uniform is
    // set.
    for (int& location : m_locations)
        location = -1;
}

std::string GLSLShader::UniformName(UniformId id) {
    const int index = static_cast<int>(id);
    if (index >= 0 && index < UNIFORM_COUNT)
        return s_uniformNames[index];
    QASSERT(false);
    return std::string();
}

std::string GLSLShader::LoadFile(const std::string& path) {
    std::ifstream in(path);
    if (in.fail() || in.bad()) {
        std::cerr << "Failed to load file:" << path << "\n";
        return std::string();
    }
    std::string text;
    std::string line;
    // The read that hits the end still appends its line: "a\nb\n" comes back as "a\nb\n\n", and an
    // empty file as "\n".
    while (in.good()) {
        std::getline(in, line);
        text += line;
        text += "\n";
    }
    return text;
}

void GLSLShader::PrintCompileLog(unsigned int shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    if (length < 0)
        length = 0;
    // One byte more than the driver reports, zeroed, so an empty log is still terminated.
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    std::printf("Compile log %s\n", text.data());
}

unsigned int GLSLShader::CompileStage(unsigned int type, const std::string& path) {
    const std::string source = LoadFile(path);
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    // The null length array makes GL read up to the terminating zero. GL copies the text here, so
    // source may go out of scope afterwards.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    glGetShaderiv(shader, GL_COMPILE_STATUS, &m_compileStatus);
    if (m_compileStatus != GL_TRUE) {
        Log("%s Compile Failed\n", path.c_str());
        PrintCompileLog(shader);
    }
    return shader;
}

void GLSLShader::Load(const std::string& vertexPath, const std::string& fragmentPath) {
    m_vertexShader = CompileStage(GL_VERTEX_SHADER, vertexPath);
    m_fragmentShader = CompileStage(GL_FRAGMENT_SHADER, fragmentPath);
    m_program = glCreateProgram();
    glAttachShader(m_program, m_vertexShader);
    glAttachShader(m_program, m_fragmentShader);
    // Output bindings take effect only at link time, so this must come before glLinkProgram.
    glBindFragDataLocation(m_program, 0, "outColor");
    glLinkProgram(m_program);
    // Both shaders are still attached, so GL only marks them for deletion and frees them together
    // with the program.
    glDeleteShader(m_vertexShader);
    glDeleteShader(m_fragmentShader);
}

void GLSLShader::AddUniform(UniformId id) {
    const std::string name = UniformName(id);
    // UniformName has asserted on an unknown id; should the handler return, nothing is stored.
    const int index = static_cast<int>(id);
    if (index < 0 || index >= UNIFORM_COUNT)
        return;
    // Locations exist only in a linked program, so Load has to run first.
    m_locations[index] = glGetUniformLocation(m_program, name.c_str());
    // Set even when the location is -1: the count covers registered ids, not uniforms the program
    // really uses.
    m_registered.set(static_cast<size_t>(index));
}

void GLSLShader::DeleteProgram() {
    if (m_program != 0)
        glDeleteProgram(m_program);
    // Zeroing the name makes a second call do nothing.
    m_program = 0;
}
