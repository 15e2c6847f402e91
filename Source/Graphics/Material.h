// What one draw binds: a model's geometry, a shader program and up to three textures, plus
// the colour the render passes read. Made by the resource manager and owned by the caller;
// the resources it points to stay the resource manager's.
#pragma once

#include <glm/vec3.hpp>

#include <string>

class GLSLShader;
class RenderableObject;
class Texture;

// What a material was made from: the names its resources are stored under ("" for none, or for
// one stored under no name) and its colour. The level editor saves designs from it.
struct MaterialNames {
    std::string model;
    std::string diffuse;
    std::string shader;
    std::string normal;
    std::string effect;
    glm::vec3 colour{1.0f, 1.0f, 1.0f};
};

class Material {
public:
    // Makes the program current, binds the diffuse texture on unit 0, the normal map on 1 and
    // the effect texture on 3 (each only when present: unit 2 belongs to the outline buffer,
    // and an absent texture leaves its unit as it was), then the model's geometry.
    void Bind() const;

    Texture* m_diffuse = nullptr;
    Texture* m_normalMap = nullptr;
    Texture* m_effectTexture = nullptr;
    RenderableObject* m_model = nullptr;
    GLSLShader* m_shader = nullptr;
    glm::vec3 m_colour{0.0f};
};
