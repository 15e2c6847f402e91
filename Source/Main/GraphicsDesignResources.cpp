// Hands the design loader's requests to the resource manager.
#include "Main/GraphicsDesignResources.h"

#include "Graphics/Material.h"
#include "Graphics/ResourceManager.h"

// Forwards each call with its arguments unchanged to the one ResourceManager held by reference and
// returns that manager's result as it is. No table of materials, textures or programs is kept
// here, so the manager alone decides what a name finds and what a failed lookup gives.
Material* GraphicsDesignResources::CreateMaterial(const std::string& modelName, const std::string& diffuseName,
                                                  const std::string& shaderName, const std::string& normalName,
                                                  const glm::vec3& colour, const std::string& effectName) {
    return m_resources.CreateMaterial(modelName, diffuseName, shaderName, normalName, colour, effectName);
}

void GraphicsDesignResources::DestroyMaterial(Material* material) {
    m_resources.DestroyMaterial(material);
}

Texture* GraphicsDesignResources::GetTexture(const std::string& name) {
    return m_resources.GetTexture(name);
}

GLSLShader* GraphicsDesignResources::GetShader(const std::string& name) {
    return m_resources.GetShader(name);
}

// The copy is made by the same manager that DestroyMaterial passes materials to.
Material* GraphicsDesignResources::CloneMaterial(const Material* source) {
    return m_resources.CloneMaterial(source);
}

// This and the two methods below look up the other way, from a resource to its names.
MaterialNames GraphicsDesignResources::GetMaterialNames(const Material* material) const {
    return m_resources.GetMaterialNames(material);
}

std::string GraphicsDesignResources::GetTextureName(const Texture* texture) const {
    return m_resources.GetTextureName(texture);
}

std::string GraphicsDesignResources::GetShaderName(const GLSLShader* shader) const {
    return m_resources.GetShaderName(shader);
}
