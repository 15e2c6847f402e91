// The built-in program table and the loader that turns one entry into a ready GLSLShader.
#include "Graphics/ShaderPrograms.h"

namespace {

// Describes each built-in shader program as a table row and turns a row into a loaded GLSLShader.
// Range and Join assemble the uniform lists, BuildTable lays out the rows, and LoadShaderProgram
// reads a row's two source files and registers its ids. The ranges depend on the numeric values of
// UniformId, so inserting or reordering enumerators changes which uniforms a program registers.
std::vector<UniformId> Range(int first, int last) {
    std::vector<UniformId> ids;
    // Both ends are included: Range(0, 4) gives five ids, and first > last gives none.
    for (int id = first; id <= last; ++id)
        ids.push_back(static_cast<UniformId>(id));
    return ids;
}

// Extends its own copy of a and drops no duplicates, so overlapping lists would register an id
// twice.
std::vector<UniformId> Join(std::vector<UniformId> a, const std::vector<UniformId>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<ShaderProgramDef> BuildTable() {
    const std::string glslVs = "vertexShader.glsl";
    const std::string glslFs = "fragmentShader.glsl";
    const std::string vert = "vertex.vert";
    const std::string frag = "fragment.frag";
    const std::string pVert = "particle.vert";
    const std::string pFrag = "particle.frag";
    const std::vector<UniformId> mvp = {UNIFORM_MVP};
    // Shared by four programs. With UNIFORM_ANIMATION added for UIShader, these are the six
    // uniforms UIImageRenderer::Draw sets.
    const std::vector<UniformId> flat = {UNIFORM_PROJ_MATRIX, UNIFORM_MODEL_MATRIX,
                                         UNIFORM_VIEW_MATRIX, UNIFORM_TEX, UNIFORM_ALPHA};
    // For StaticModelShader, 5 ids from the first range, 13 from the second and 2 single ones make
    // 20; the gap between the ranges skips 5 and 6.
    return {
        {"StaticModelShader", "StaticModelShader", glslVs, glslFs,
         Join(Join(Range(0, 4), Range(7, 19)), {UNIFORM_EFFECT_TEXTURE, UNIFORM_TINT_COLOR})},
        {"SkinnedModelShader", "SkinnedModelShader", glslVs, glslFs,
         Join(Join(Range(0, 4), Range(6, 18)), {UNIFORM_TINT_COLOR})},
        {"CubeShader", "CubeShader", glslVs, glslFs,
         Join(Join(Range(0, 4), Range(7, 22)), {UNIFORM_TINT_COLOR})},
        {"StaticModelShaderFBO", "StaticModelShaderFBO", glslVs, glslFs,
         Join(Join(Range(0, 4), Range(7, 22)), {UNIFORM_TINT_COLOR})},
        {"StaticModelOutlineShader", "StaticModelOutlineShader", glslVs, glslFs, Range(0, 3)},
        {"SkinnedModelOutlineShader", "SkinnedModelOutlineShader", glslVs, glslFs,
         Join(Range(0, 3), {UNIFORM_SKINNING_MATRICES})},
        {"PointLightShader", "PointLightShader", vert, frag,
         Join(Range(0, 3), {UNIFORM_LIGHT_POSITION, UNIFORM_DIFFUSE_COLOR, UNIFORM_LIGHT_NUMBER,
                            UNIFORM_SPECULAR_COLOR, UNIFORM_SHININESS, UNIFORM_ALPHA,
                            UNIFORM_DIFFUSE_MATERIAL})},
        {"DebugShader", "DebugShader", vert, frag, mvp},
        {"FontShader", "fontShader", vert, frag,
         {UNIFORM_PROJ_MATRIX, UNIFORM_VIEW_MATRIX, UNIFORM_TEX}},
        {"ParticleShader", "ParticleShader", pVert, pFrag, mvp},
        {"PortalParticleShader", "PortalParticleShader", pVert, pFrag, mvp},
        {"ExplodeParticleShader", "ExplodeParticleShader", pVert, pFrag, mvp},
        {"QuadShader", "QuadShader", vert, frag, Join(flat, {UNIFORM_TINT_COLOR})},
        {"UIShader", "UIShader", vert, frag, Join(flat, {UNIFORM_ANIMATION})},
        {"GlowShader", "GlowShader", vert, frag, flat},
        {"BillBoardShader", "BillBoardShader", vert, frag, Join(flat, {UNIFORM_TINT_COLOR})},
    };
}

} // namespace

const std::vector<ShaderProgramDef>& BuiltInShaderPrograms() {
    // Built at the first call and not changed afterwards, so references to its entries stay valid
    // until static destruction.
    static const std::vector<ShaderProgramDef> s_programs = BuildTable();
    return s_programs;
}

void LoadShaderProgram(GLSLShader& shader, const ShaderProgramDef& def,
                       const std::string& shaderRoot) {
    // The FontShader row with root "Shaders" gives "Shaders/fontShader/".
    const std::string folder = shaderRoot + "/" + def.folder + "/";
    shader.Load(folder + def.vertexFile, folder + def.fragmentFile);
    // GL has uniform locations only for a linked program, so the ids are added after Load.
    for (UniformId id : def.uniforms)
        shader.AddUniform(id);
}
