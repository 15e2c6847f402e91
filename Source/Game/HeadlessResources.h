// Design resources for a world without a GL context (headless runs and tests): every model and
// texture a design names must exist as a file in the working folder (or be a built-in shape),
// and every shader must be one of the engine's programs, but nothing is loaded.
#pragma once

#include "Game/DesignResources.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class HeadlessDesignResources : public IDesignResources {
public:
    // Null, with a log line, when the model or a texture is missing or the shader is unknown.
    // The handles it returns stand for the resource only: nothing but this class may read
    // through them, and no component that draws exists without the graphics system.
    Material* CreateMaterial(const std::string& modelName, const std::string& diffuseName,
                             const std::string& shaderName, const std::string& normalName,
                             const glm::vec3& colour, const std::string& effectName) override;
    void DestroyMaterial(Material* material) override;
    Texture* GetTexture(const std::string& name) override;
    GLSLShader* GetShader(const std::string& name) override;
    Material* CloneMaterial(const Material* source) override;
    MaterialNames GetMaterialNames(const Material* material) const override;
    std::string GetTextureName(const Texture* texture) const override;
    std::string GetShaderName(const GLSLShader* shader) const override;

    // Every name asked for so far, in order, for tests of shipped data.
    const std::vector<std::string>& GetRequested() const { return m_requested; }

private:
    struct Handle {
        std::string name;
    };
    // What a material handle stands for: the names it was made from.
    struct MaterialHandle {
        MaterialNames names;
    };
    Handle* Cached(std::map<std::string, std::unique_ptr<Handle>>& cache, const std::string& name);

    std::map<std::string, std::unique_ptr<Handle>> m_textures;  // by name
    std::map<std::string, std::unique_ptr<Handle>> m_shaders;   // by name
    std::vector<std::string> m_requested;
};

// The model names of the built-in shapes, which need no file.
[[nodiscard]] bool IsBuiltInShapeName(const std::string& name);
// The sixteen shader program names.
[[nodiscard]] bool IsShaderProgramName(const std::string& name);
