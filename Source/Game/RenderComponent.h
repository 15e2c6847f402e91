// What the renderer draws for an entity: its definition's material, and the translation,
// rotation and scale matrices kept in step with the entity's place, height and facing, with
// the per-entity alpha, effect flag, texture-coordinate scales and shininess the passes send.
#pragma once

#include "Game/Component.h"
#include "Graphics/RenderSeams.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class AnimationComponent;
class Material;
class RenderDef;
class RenderableObject;

class RenderComponent : public Component, public IRenderComponent {
public:
    // The factory that render definitions use as their create function.
    static Component* Create();

    void OnDestroy(bool silent) override;
    // Owner, definition, facing 0, then into the renderer's draw list.
    void Initialize(Entity* owner, ComponentDef* def) override;
    // Scale matrix, alpha, texture-coordinate scales and shininess from the definition.
    void SetDef(ComponentDef* def) override;
    void PostInit() override;
    void OnPositionChanged(const glm::vec2& oldPos, const glm::vec2& newPos) override;
    // Turns by (degrees - 90) about z; a loaded model is first stood up by 90 degrees about x.
    void OnRotationChanged(float degrees) override;
    // Editor duplication: alpha and the effect flag.
    void CopyFrom(Component* other) override;
    ComponentType GetType() const override { return CT_RENDER; }
    void OnDisable() override;
    void OnEnable() override;

    // Editor: the definition's scale and this component's, then every live render component of
    // the same definition takes this one's scale matrix.
    void SetDefScale(const glm::vec3& scale);
    // Editor: the texture-coordinate scales of the definition and every live component of it.
    void SetDefTexCoordScale(const glm::vec2& scale);
    // Editor: the definition's material becomes material (owned by the definition from now on;
    // the caller frees the old one after this call) and every live component of it draws it.
    // Asserts that it has a model.
    void SetDefMaterial(Material* material);
    // Editor: the draw order and always-drawn flag of the definition and every live component
    // of it; registered components take their new place in the renderer's ordered list.
    void SetDefDrawing(int order, bool alwaysDrawn);

    // The material's geometry; null when the definition has no material.
    [[nodiscard]] RenderableObject* GetRenderableObject() const;
    RenderDef* GetRenderDef() const { return m_renderDef; }
    // The owner's animation component, or null.
    AnimationComponent* GetAnimationComponent() const { return m_animation; }
    // translation x rotation x scale.
    [[nodiscard]] glm::mat4 GetModelMatrix() const { return m_translation * m_rotation * m_scale; }

    // What the renderer reads each frame.
    const RenderSettings& GetRenderSettings() const override { return m_settings; }
    Entity* GetOwnerEntity() const override { return m_owner; }
    glm::vec2 GetOwnerPosition() const override;
    bool OwnerHasBody() const override;
    const glm::mat4& GetTranslation() const override { return m_translation; }
    const glm::mat4& GetRotation() const override { return m_rotation; }
    const glm::mat4& GetScale() const override { return m_scale; }
    bool HasEffect() const override { return m_effect; }
    IAnimationComponent* GetAnimation() const override;

    glm::mat4 m_translation{1.0f};
    glm::mat4 m_scale{1.0f};
    glm::mat4 m_rotation{1.0f};
    // The definition's material, order and always-drawn flag, and this entity's alpha,
    // texture-coordinate scales and shininess (from the definition, then changed per entity).
    RenderSettings m_settings;
    bool m_effect = false;  // the destroy, build and life processes raise it

private:
    RenderDef* m_renderDef = nullptr;
    AnimationComponent* m_animation = nullptr;
};
