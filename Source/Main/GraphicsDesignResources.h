// The design's resources as the graphics system's resource manager serves them: the materials
// of render definitions, the textures and programs of emitters. The system factory hands it to
// the world whenever a graphics system runs.
#pragma once

#include "Game/DesignResources.h"

class ResourceManager;

class GraphicsDesignResources : public IDesignResources {
public:
    // resources must outlive this adapter.
    explicit GraphicsDesignResources(ResourceManager& resources) : m_resources(resources) {}

    Material* CreateMaterial(const std::string& modelName, const std::string& diffuseName,
                             const std::string& shaderName, const std::string& normalName,
                             const glm::vec3& colour, const std::string& effectName) override;
    void DestroyMaterial(Material* material) override;
    Texture* GetTexture(const std::string& name) override;
    GLSLShader* GetShader(const std::string& name) override;
    Material* CloneMaterial(const Material* source) override;
    [[nodiscard]] MaterialNames GetMaterialNames(const Material* material) const override;
    [[nodiscard]] std::string GetTextureName(const Texture* texture) const override;
    [[nodiscard]] std::string GetShaderName(const GLSLShader* shader) const override;

private:
    ResourceManager& m_resources;
};
