// Headless design resources: existence checks of the named files and opaque handles.
#include "Game/HeadlessResources.h"

#include "Base/Assert.h"
#include "Base/Log.h"

#include <filesystem>

namespace {

// The error_code overload keeps a failed lookup from throwing. A folder or an unreachable path
// counts as missing.
bool FileExists(const std::string& name) {
    std::error_code ec;
    return std::filesystem::is_regular_file(name, ec);
}

} // namespace

bool IsBuiltInShapeName(const std::string& name) {
    for (const char* shape : {"Sphere", "Cube", "Quad", "Axis", "UIQuad", "Cylinder"}) {
        if (name == shape)
            return true;
    }
    // The comparison is exact and case-sensitive: "Cube" is a shape, while "cube" must exist as a
    // file.
    return false;
}

bool IsShaderProgramName(const std::string& name) {
    static const char* const kPrograms[] = {
        "StaticModelShader",     "SkinnedModelShader",        "CubeShader",       "StaticModelShaderFBO",
        "StaticModelOutlineShader", "SkinnedModelOutlineShader", "PointLightShader", "DebugShader",
        "FontShader",            "ParticleShader",            "PortalParticleShader", "ExplodeParticleShader",
        "QuadShader",            "UIShader",                  "GlowShader",       "BillBoardShader",
    };
    for (const char* program : kPrograms) {
        if (name == program)
            return true;
    }
    return false;
}

HeadlessDesignResources::Handle* HeadlessDesignResources::Cached(
    std::map<std::string, std::unique_ptr<Handle>>& cache, const std::string& name) {
    // operator[] makes an empty slot for a name seen for the first time, and the handle is then
    // made once. Later requests for that name get the same pointer, which the map owns, so callers
    // must not delete it.
    std::unique_ptr<Handle>& slot = cache[name];
    if (!slot)
        slot.reset(new Handle{name});
    return slot.get();
}

Material* HeadlessDesignResources::CreateMaterial(const std::string& modelName, const std::string& diffuseName,
                                                  const std::string& shaderName, const std::string& normalName,
                                                  const glm::vec3& colour, const std::string& effectName) {
    // Names are recorded before any check, so a refused material still shows up in GetRequested.
    // Empty names mean "not used" and are left out.
    for (const std::string* name : {&modelName, &diffuseName, &shaderName, &normalName, &effectName}) {
        if (!name->empty())
            m_requested.push_back(*name);
    }
    // The model is mandatory: an empty name is neither a shape nor a file and is refused here. The
    // textures below may be empty.
    if (!IsBuiltInShapeName(modelName) && !FileExists(modelName)) {
        Log("Resources: model \"%s\" not found", modelName.c_str());
        return nullptr;
    }
    for (const std::string* texture : {&diffuseName, &normalName, &effectName}) {
        if (!texture->empty() && !FileExists(*texture)) {
            Log("Resources: texture \"%s\" not found", texture->c_str());
            return nullptr;
        }
    }
    if (!IsShaderProgramName(shaderName)) {
        Log("Resources: shader \"%s\" is no shader program", shaderName.c_str());
        return nullptr;
    }
    // Unlike textures and shaders, materials are not cached. Each call makes a handle of its own,
    // which lives until DestroyMaterial gets it.
    MaterialHandle* handle = new MaterialHandle();
    handle->names = MaterialNames{modelName, diffuseName, shaderName, normalName, effectName, colour};
    return reinterpret_cast<Material*>(handle);
}

void HeadlessDesignResources::DestroyMaterial(Material* material) {
    // The handle was allocated as a MaterialHandle, so it must be cast back to that type before
    // the delete. Null does nothing.
    delete reinterpret_cast<MaterialHandle*>(material);
}

Material* HeadlessDesignResources::CloneMaterial(const Material* source) {
    QASSERT(source);
    // The clone copies the names and shares nothing with its source, so each needs its own
    // DestroyMaterial.
    return reinterpret_cast<Material*>(new MaterialHandle(*reinterpret_cast<const MaterialHandle*>(source)));
}

MaterialNames HeadlessDesignResources::GetMaterialNames(const Material* material) const {
    return material ? reinterpret_cast<const MaterialHandle*>(material)->names : MaterialNames();
}

std::string HeadlessDesignResources::GetTextureName(const Texture* texture) const {
    return texture ? reinterpret_cast<const Handle*>(texture)->name : std::string();
}

std::string HeadlessDesignResources::GetShaderName(const GLSLShader* shader) const {
    return shader ? reinterpret_cast<const Handle*>(shader)->name : std::string();
}

// An empty name gives null without a log line and without a record, because no texture was asked
// for.
Texture* HeadlessDesignResources::GetTexture(const std::string& name) {
    if (name.empty())
        return nullptr;
    m_requested.push_back(name);
    if (!FileExists(name)) {
        Log("Resources: texture \"%s\" not found", name.c_str());
        return nullptr;
    }
    return reinterpret_cast<Texture*>(Cached(m_textures, name));
}

GLSLShader* HeadlessDesignResources::GetShader(const std::string& name) {
    // There is no early return for an empty name here: it is recorded, then refused as an unknown
    // program.
    m_requested.push_back(name);
    if (!IsShaderProgramName(name)) {
        Log("Resources: shader \"%s\" is no shader program", name.c_str());
        return nullptr;
    }
    return reinterpret_cast<GLSLShader*>(Cached(m_shaders, name));
}
