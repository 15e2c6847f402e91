// Resource loading, caching by name and the fatal refusals of missing resources.
#include "Graphics/ResourceManager.h"

#include "Base/Assert.h"
#include "Base/Log.h"
#include "Graphics/GLSLShader.h"
#include "Graphics/Material.h"
#include "Graphics/Model.h"
#include "Graphics/PrimitiveShapes.h"
#include "Graphics/ShaderPrograms.h"
#include "Graphics/Texture.h"

#include <memory>
#include <utility>

namespace {

// Keeps models, shader programs and textures in three caches keyed by name and builds materials
// that point into them. LoadShaders and LoadPrimitiveModels fill their caches up front; GetModel
// and GetTexture load a file on a miss, while GetShader only looks up. Materials borrow the cached
// pointers, so they must not be drawn once the manager has gone.
template <typename Shape>
std::unique_ptr<RenderableObject> InitShape(std::unique_ptr<Shape> shape) {
    // Init uploads the geometry, so a shape is ready to draw before it enters the cache.
    shape->Init();
    return shape;
}

} // namespace

ResourceManager::ResourceManager(std::string rootFolder) : m_rootFolder(std::move(rootFolder)) {}

// The programs are deleted by explicit calls while the cache still holds their shaders, so the GL
// context must still be current here.
ResourceManager::~ResourceManager() {
    m_models.Clear();
    // Only the built-in programs are ever stored.
    for (const ShaderProgramDef& def : BuiltInShaderPrograms())
        if (GLSLShader* shader = m_shaders.Find(def.name))
            shader->DeleteProgram();
    m_shaders.Clear();
    m_textures.Clear();
}

std::string ResourceManager::FilePath(const std::string& name) const {
    // Without this case an empty root would turn "a.png" into "/a.png", an absolute path; with
    // root "Data" the result is "Data/a.png".
    if (m_rootFolder.empty())
        return name;
    return m_rootFolder + "/" + name;
}

void ResourceManager::LoadShaders() {
    const std::string root = FilePath(ShaderRootFolder());
    for (const ShaderProgramDef& def : BuiltInShaderPrograms()) {
        auto shader = std::make_unique<GLSLShader>();
        LoadShaderProgram(*shader, def, root);
        // On a repeated call the earlier GL program is deleted before the new shader is stored
        // under the same name.
        if (GLSLShader* old = m_shaders.Find(def.name))
            old->DeleteProgram();
        m_shaders.Store(def.name, std::move(shader));
    }
}

void ResourceManager::LoadPrimitiveModels() {
    m_models.Store("Sphere", InitShape(std::make_unique<UVSphere>()));
    auto cube = std::make_unique<Cube>();
    cube->m_colour = glm::vec3(0.0f, 1.0f, 0.0f);
    m_models.Store("Cube", InitShape(std::move(cube)));
    m_models.Store("Quad", InitShape(std::make_unique<Quad>()));
    m_models.Store("Axis", InitShape(std::make_unique<Axis>()));
    m_models.Store("UIQuad", InitShape(std::make_unique<UIQuad>()));
    m_models.Store("Cylinder", InitShape(std::make_unique<Cylinder>()));
}

RenderableObject* ResourceManager::LoadModel(const std::string& name) {
    // The file is opened under the root folder, but the cache key below stays the bare name, which
    // is what GetModel looks up.
    std::unique_ptr<Model> model = Model::Load(FilePath(name));
    if (!model) {
        QASSERT(!"Model Doesn't Exist!");
        return nullptr;
    }
    model->Init();
    return m_models.Store(name, std::move(model));
}

RenderableObject* ResourceManager::GetModel(const std::string& name) {
    if (RenderableObject* model = m_models.Find(name))
        return model;
    return LoadModel(name);
}

GLSLShader* ResourceManager::GetShader(const std::string& name) {
    if (GLSLShader* shader = m_shaders.Find(name))
        return shader;
    // Nothing is loaded on a miss, so before LoadShaders every name ends up here.
    Log("%s doesn't exist", name.c_str());
    QASSERT(!"Shader Doesn't Exist!");
    return nullptr;
}

Texture* ResourceManager::GetTexture(const std::string& name) {
    if (Texture* texture = m_textures.Find(name))
        return texture;
    // An empty name means no texture, so a material without a normal map gets null here instead of
    // a load attempt.
    if (name.empty())
        return nullptr;
    return m_textures.Store(name, std::make_unique<Texture>(FilePath(name)));
}

Material* ResourceManager::CreateMaterial(const std::string& modelName, const std::string& diffuseName,
                                          const std::string& shaderName, const std::string& normalName,
                                          const glm::vec3& colour, const std::string& effectName) {
    // The unique_ptr frees the material if one of the lookups throws; release then hands it to the
    // caller.
    auto material = std::make_unique<Material>();
    material->m_shader = GetShader(shaderName);
    material->m_diffuse = GetTexture(diffuseName);
    material->m_normalMap = GetTexture(normalName);
    material->m_effectTexture = GetTexture(effectName);
    material->m_model = GetModel(modelName);
    material->m_colour = colour;
    return material.release();
}

void ResourceManager::DestroyMaterial(Material* material) { delete material; }

Material* ResourceManager::CloneMaterial(const Material* source) {
    // The source is dereferenced below, so it must not be null; the caller owns the copy and frees
    // it with DestroyMaterial.
    QASSERT(source);
    return new Material(*source);
}

MaterialNames ResourceManager::GetMaterialNames(const Material* material) const {
    MaterialNames names;
    if (!material)
        return names;
    names.model = GetModelName(material->m_model);
    names.diffuse = GetTextureName(material->m_diffuse);
    names.shader = GetShaderName(material->m_shader);
    names.normal = GetTextureName(material->m_normalMap);
    names.effect = GetTextureName(material->m_effectTexture);
    names.colour = material->m_colour;
    return names;
}

std::string ResourceManager::GetTextureName(const Texture* texture) const { return m_textures.NameOf(texture); }

std::string ResourceManager::GetShaderName(const GLSLShader* shader) const { return m_shaders.NameOf(shader); }

std::string ResourceManager::GetModelName(const RenderableObject* model) const { return m_models.NameOf(model); }

std::vector<std::string> ResourceManager::GetShaderNames() const {
    std::vector<std::string> names;
    // Walking the table instead of the cache is what gives the names their build order.
    for (const ShaderProgramDef& def : BuiltInShaderPrograms())
        if (m_shaders.Find(def.name))
            names.push_back(def.name);
    return names;
}
