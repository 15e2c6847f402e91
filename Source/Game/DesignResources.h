// What the design loader needs from the resource manager: materials for render definitions,
// textures and shader programs for emitters. The graphics system provides the real one; tests
// provide a recorder, so design files load without a GL context.
#pragma once

#include <glm/vec3.hpp>

#include <string>

class GLSLShader;
class Material;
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
};
