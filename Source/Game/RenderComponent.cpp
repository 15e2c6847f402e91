// Render components: their model matrices, their place in the renderer's draw list while
// enabled, and the editor's scale edits shared by every entity of one definition.
#include "Game/RenderComponent.h"

#include "Base/Assert.h"
#include "Game/AnimationComponent.h"
#include "Game/ComponentDefs.h"
#include "Game/Entity.h"
#include "Graphics/Graphics.h"
#include "Graphics/Material.h"
#include "Graphics/Model.h"

#include <glm/gtc/matrix_transform.hpp>

namespace {

// Without a graphics system (a world run headless) there is no list to join or leave.
void JoinRenderList(RenderComponent* component) {
    if (g_graphics)
        g_graphics->AddRenderComponent(component);
}

void LeaveRenderList(RenderComponent* component) {
    if (g_graphics)
        g_graphics->RemoveRenderComponent(component);
}

glm::mat4 ScaleMatrix(const glm::vec3& scale) {
    return glm::scale(glm::mat4(1.0f), scale);
}

} // namespace

Component* RenderComponent::Create() {
    return new RenderComponent();
}

void RenderComponent::OnDestroy(bool silent) {
    (void)silent;
    LeaveRenderList(this);
}

// SetDef has to come before the rotation, because OnRotationChanged looks at the definition's
// model to choose the extra tilt. Joining the draw list comes last: the list is ordered by
// m_settings.order, which SetDef fills in.
void RenderComponent::Initialize(Entity* owner, ComponentDef* def) {
    m_owner = owner;
    SetDef(def);
    OnRotationChanged(0.0f);
    JoinRenderList(this);
}

void RenderComponent::SetDef(ComponentDef* def) {
    QASSERT(def && def->type == CT_RENDER);
    m_renderDef = static_cast<RenderDef*>(def);
    m_scale = ScaleMatrix(m_renderDef->m_scale);
    // These are copies, so changing one entity's alpha or shininess leaves the definition alone.
    // The reverse also holds: a later edit of the definition reaches live components only if it is
    // written to their settings too, as the SetDef... editor methods below do.
    m_settings.material = m_renderDef->material;
    m_settings.order = m_renderDef->m_order;
    m_settings.alwaysDrawn = m_renderDef->m_alwaysDrawn;
    m_settings.alpha = m_renderDef->m_alpha;
    m_settings.texCoordXScale = m_renderDef->m_texCoordXScale;
    m_settings.texCoordYScale = m_renderDef->m_texCoordYScale;
    m_settings.shininess = m_renderDef->m_shininess;
    Component::SetDef(def);
}

// Until this has run, GetAnimation returns null. The pointer is looked up once and not refreshed
// here.
void RenderComponent::PostInit() {
    m_animation = static_cast<AnimationComponent*>(m_owner->GetComponent(CT_ANIMATION));
}

void RenderComponent::OnPositionChanged(const glm::vec2& oldPos, const glm::vec2& newPos) {
    (void)oldPos;
    // The definition's height becomes z: position (3, 4) with height 0.5 gives a translation of
    // (3, 4, 0.5).
    m_translation = glm::translate(glm::mat4(1.0f), glm::vec3(newPos.x, newPos.y, m_owner->GetDef()->height));
}

void RenderComponent::OnRotationChanged(float degrees) {
    // Rebuilt from identity on each call, so turns do not add up. A facing of 90 gives no turn and
    // a facing of 0 gives -90. The tilt for models is multiplied on the right, so it acts on the
    // vertices before the turn about z.
    m_rotation = glm::rotate(glm::mat4(1.0f), glm::radians(degrees - 90.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    // Model files lie on their back; the built-in shapes are already upright.
    if (dynamic_cast<Model*>(GetRenderableObject()))
        m_rotation = m_rotation * glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1.0f, 0.0f, 0.0f));
}

void RenderComponent::CopyFrom(Component* other) {
    QASSERT(other && other->GetType() == CT_RENDER);
    const RenderComponent* source = static_cast<const RenderComponent*>(other);
    // The material, order and scales stay as SetDef left them.
    m_settings.alpha = source->m_settings.alpha;
    m_effect = source->m_effect;
}

void RenderComponent::OnDisable() {
    LeaveRenderList(this);
}

void RenderComponent::OnEnable() {
    // OnDestroy has already taken a destroyed component off the draw list; joining again would
    // leave the renderer holding a pointer to an entity on its way out.
    if (IsDestroyed())
        return;
    JoinRenderList(this);
}

glm::vec2 RenderComponent::GetOwnerPosition() const {
    return m_owner->GetPosition();
}

bool RenderComponent::OwnerHasBody() const {
    return m_owner->GetComponent(CT_BODY) || m_owner->GetComponent(CT_TRIGGERBODY);
}

// Defined here because the conversion to IAnimationComponent needs the full AnimationComponent
// type, which the header only declares.
IAnimationComponent* RenderComponent::GetAnimation() const {
    return m_animation;
}

RenderableObject* RenderComponent::GetRenderableObject() const {
    // Also null when the material has no model; the dynamic_cast in OnRotationChanged then yields
    // null and the tilt is left out.
    return m_renderDef && m_renderDef->material ? m_renderDef->material->m_model : nullptr;
}

void RenderComponent::SetDefScale(const glm::vec3& scale) {
    m_renderDef->m_scale = scale;
    m_scale = ScaleMatrix(scale);
    // Components share a definition when their pointers are equal, not when the contents match.
    // The finished matrix is copied instead of being built again for each one.
    for (const auto& entry : g_entities) {
        RenderComponent* other = static_cast<RenderComponent*>(entry.second->GetComponent(CT_RENDER));
        if (other && other != this && other->m_renderDef == m_renderDef)
            other->m_scale = m_scale;
    }
}

void RenderComponent::SetDefTexCoordScale(const glm::vec2& scale) {
    m_renderDef->m_texCoordXScale = scale.x;
    m_renderDef->m_texCoordYScale = scale.y;
    m_settings.texCoordXScale = scale.x;
    m_settings.texCoordYScale = scale.y;
    for (const auto& entry : g_entities) {
        RenderComponent* other = static_cast<RenderComponent*>(entry.second->GetComponent(CT_RENDER));
        if (other && other->m_renderDef == m_renderDef) {
            other->m_settings.texCoordXScale = scale.x;
            other->m_settings.texCoordYScale = scale.y;
        }
    }
}

void RenderComponent::SetDefMaterial(Material* material) {
    QASSERT(material && material->m_model);
    // Must be set before the loop, since OnRotationChanged reads the model through the definition.
    // The loop also updates this component, and replaces the old material pointer in the settings
    // of each match.
    m_renderDef->material = material;
    for (const auto& entry : g_entities) {
        RenderComponent* other = static_cast<RenderComponent*>(entry.second->GetComponent(CT_RENDER));
        if (!other || other->m_renderDef != m_renderDef)
            continue;
        other->m_settings.material = material;
        // A model file and a built-in shape stand differently.
        other->OnRotationChanged(entry.second->GetRotation());
    }
}

void RenderComponent::SetDefDrawing(int order, bool alwaysDrawn) {
    m_renderDef->m_order = order;
    m_renderDef->m_alwaysDrawn = alwaysDrawn;
    for (const auto& entry : g_entities) {
        RenderComponent* other = static_cast<RenderComponent*>(entry.second->GetComponent(CT_RENDER));
        if (!other || other->m_renderDef != m_renderDef)
            continue;
        // The renderer's list is kept sorted by order as components join it.
        const bool registered = other->IsEnabled() && !other->IsDestroyed();
        // A disabled component only takes the new values here; it gets its place by the new order
        // when OnEnable joins it to the list.
        if (registered)
            LeaveRenderList(other);
        // Changed while the component is off the list, so no entry already in the list changes its
        // sort key.
        other->m_settings.order = order;
        other->m_settings.alwaysDrawn = alwaysDrawn;
        if (registered)
            JoinRenderList(other);
    }
}
