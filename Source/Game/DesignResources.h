// What the design needs from the resource manager: materials for render definitions, textures
// and shader programs for emitters, and (for saving and cloning in the level editor) the names
// they were made from. The graphics system provides the real one; tests provide a recorder, so
// design files load and save without a GL context.
#pragma once

#include "Graphics/Material.h"

#include <glm/vec3.hpp>

#include <string>

class GLSLShader;
class Texture;

class IDesignResources {
public:
    virtual ~IDesignResources() = default;
    // A new material owned by the caller, who frees it with DestroyMaterial. Unknown shaders
    // and unreadable model or texture files are fatal inside the resource manager.
    virtual Material* CreateMaterial(const std::string& modelName, const std::string& diffuseName,
                                     const std::string& shaderName, const std::string& normalName,
                                     const glm::vec3& colour, const std::string& effectName) = 0;
    virtual void DestroyMaterial(Material* material) = 0;
    // Cached resources owned by the resource manager; an empty texture name gives null.
    virtual Texture* GetTexture(const std::string& name) = 0;
    virtual GLSLShader* GetShader(const std::string& name) = 0;

    // A new material owned by the caller with the same resources and colour as source (the
    // resources themselves stay shared). Freed with DestroyMaterial.
    virtual Material* CloneMaterial(const Material* source) = 0;
    [[nodiscard]] virtual MaterialNames GetMaterialNames(const Material* material) const = 0;
    // The name a texture or program is stored under; "" for null or an unknown one.
    [[nodiscard]] virtual std::string GetTextureName(const Texture* texture) const = 0;
    [[nodiscard]] virtual std::string GetShaderName(const GLSLShader* shader) const = 0;
};
