// The one store of the client's GPU resources: models (model files and the built-in shapes),
// the sixteen shader programs and textures, each found by name and owned until the manager
// ends, and the materials made of them.
#pragma once

#include "ArtPipeline/ResourceCache.h"

#include <glm/vec3.hpp>

#include <string>
#include <vector>

class GLSLShader;
class Material;
struct MaterialNames;
class RenderableObject;
class Texture;

class ResourceManager {
public:
    // rootFolder is put before every file name (empty: the working folder, the data root).
    explicit ResourceManager(std::string rootFolder = "");
    // Deletes the models, then the programs, then the textures; materials are their owners'.
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Builds the sixteen programs from "Shaders/" in their fixed order. Needs a GL context.
    void LoadShaders();
    // Builds "Sphere", "Cube" (green), "Quad", "Axis", "UIQuad" and "Cylinder".
    void LoadPrimitiveModels();

    // Loads the model file name and stores it under name. A file that cannot be read is fatal.
    RenderableObject* LoadModel(const std::string& name);
    // The stored model, or null; never touches the file system.
    [[nodiscard]] RenderableObject* FindModel(const std::string& name) const { return m_models.Find(name); }
    // The stored model (a built-in shape or a loaded file), or else LoadModel(name).
    RenderableObject* GetModel(const std::string& name);
    // The stored program; an unknown name is logged and fatal.
    GLSLShader* GetShader(const std::string& name);
    // The stored texture, or a new one loaded from the file name; "" gives null.
    Texture* GetTexture(const std::string& name);
    // A new material owned by the caller (freed with DestroyMaterial). Resolves the program,
    // the diffuse, normal and effect textures, then the model; each fatal as above.
    Material* CreateMaterial(const std::string& modelName, const std::string& diffuseName,
                             const std::string& shaderName, const std::string& normalName,
                             const glm::vec3& colour, const std::string& effectName);
    void DestroyMaterial(Material* material);
    Material* CloneMaterial(const Material* source);
    [[nodiscard]] MaterialNames GetMaterialNames(const Material* material) const;

    // The name a resource is stored under, or "" for one this manager does not own.
    [[nodiscard]] std::string GetTextureName(const Texture* texture) const;
    [[nodiscard]] std::string GetShaderName(const GLSLShader* shader) const;
    [[nodiscard]] std::string GetModelName(const RenderableObject* model) const;
    // The names of the programs it holds, in build order (none before LoadShaders).
    [[nodiscard]] std::vector<std::string> GetShaderNames() const;

    [[nodiscard]] size_t ModelCount() const { return m_models.Size(); }
    [[nodiscard]] size_t TextureCount() const { return m_textures.Size(); }

    // Where the file of a resource name lies.
    [[nodiscard]] std::string FilePath(const std::string& name) const;

private:

    std::string m_rootFolder;
    ResourceCache<RenderableObject> m_models;
    ResourceCache<GLSLShader> m_shaders;
    ResourceCache<Texture> m_textures;
};
