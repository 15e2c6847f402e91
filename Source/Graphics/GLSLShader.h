// One linked GL program built from a vertex and a fragment source file, with its uniform
// locations cached once by engine-wide id, so that no pass asks the driver while drawing.
#pragma once

#include <bitset>
#include <string>

// The uniforms every pass sets, by id; GLSLShader::UniformName gives the GLSL name of each.
enum UniformId {
    UNIFORM_PROJ_MATRIX = 0,
    UNIFORM_MODEL_MATRIX = 1,
    UNIFORM_VIEW_MATRIX = 2,
    UNIFORM_NORMAL_MATRIX = 3,       // mat4: inverse-transpose of view * model
    UNIFORM_VIEW_INV_MATRIX = 4,     // registered by the model programs but never set
    UNIFORM_MVP = 5,
    UNIFORM_SKINNING_MATRICES = 6,
    UNIFORM_TEX = 7,
    UNIFORM_NORMAL_MAP = 8,
    UNIFORM_SCALING = 9,
    UNIFORM_TEX_COORD_X_SCALE = 10,
    UNIFORM_TEX_COORD_Y_SCALE = 11,
    UNIFORM_LIGHT_POSITION = 12,
    UNIFORM_DIFFUSE_COLOR = 13,      // per light: red, green, blue, radius
    UNIFORM_GLOBAL_AMBIENT = 14,
    UNIFORM_LIGHT_NUMBER = 15,
    UNIFORM_SPECULAR_COLOR = 16,
    UNIFORM_SHININESS = 17,
    UNIFORM_ALPHA = 18,
    UNIFORM_EFFECT = 19,
    UNIFORM_B_MATRIX = 20,
    UNIFORM_FBO_TEXTURE = 21,
    UNIFORM_EFFECT_TEXTURE = 22,
    UNIFORM_DIFFUSE_MATERIAL = 23,
    UNIFORM_RIGHT = 24,              // named, but no program registers it
    UNIFORM_CAMERA_POSITION = 25,    // named, but no program registers it
    UNIFORM_TINT_COLOR = 26,
    UNIFORM_ANIMATION = 27,          // ivec2: (frame count, current frame) of a sprite sheet
    UNIFORM_COUNT = 28
};

class GLSLShader {
public:
    GLSLShader();
    GLSLShader(const GLSLShader&) = delete;
    GLSLShader& operator=(const GLSLShader&) = delete;

    // Reads, compiles and links. A missing file or a failed compile is logged, not fatal: the
    // program object stays in place, unusable. The link status is left to the caller.
    void Load(const std::string& vertexPath, const std::string& fragmentPath);
    // Caches the location of the id's uniform (-1 when the program does not use it),
    // replacing an earlier entry for the same id.
    void AddUniform(UniformId id);
    // The cached location, or -1 for an id never registered with this program (or no id at
    // all). Called for every uniform of every draw, so it is one array read.
    [[nodiscard]] int GetUniform(UniformId id) const {
        const int index = static_cast<int>(id);
        return index >= 0 && index < UNIFORM_COUNT ? m_locations[index] : -1;
    }
    // The GL program name; 0 before Load. The owner deletes it with DeleteProgram.
    [[nodiscard]] unsigned int GetProgram() const { return m_program; }
    void DeleteProgram();
    [[nodiscard]] size_t RegisteredUniformCount() const { return m_registered.count(); }

    // The GLSL name of an id; any other value is a programming error (assertion), "" after it.
    [[nodiscard]] static std::string UniformName(UniformId id);
    // The whole text, each line followed by "\n" (so a final newline yields one extra "\n");
    // "" and a line on standard error when the file cannot be opened.
    [[nodiscard]] static std::string LoadFile(const std::string& path);
    // Writes the shader object's compile log to standard output.
    static void PrintCompileLog(unsigned int shader);

private:
    unsigned int CompileStage(unsigned int type, const std::string& path);

    int m_compileStatus = 0;
    unsigned int m_program = 0;
    unsigned int m_vertexShader = 0;
    unsigned int m_fragmentShader = 0;
    int m_locations[UNIFORM_COUNT];         // by id; -1 for an id never registered
    std::bitset<UNIFORM_COUNT> m_registered;
};
