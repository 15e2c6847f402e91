// The passes of one frame: outlines into the off-screen buffer, debug lines, the lit main
// pass, then the stages of the passes other renderers add (particles, HUD text, UI pictures,
// the editor's overlay).
#include "Graphics/Graphics.h"

#include "Graphics/FBO.h"
#include "Graphics/GLSLShader.h"
#include "Graphics/Material.h"
#include "Graphics/Model.h"
#include "Main/Core.h"
#include "Platform/Platform.h"

#include <GL/glew.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstdio>

namespace {

// The model programs' light arrays hold this many lights; more are not uploaded.
constexpr size_t kMaxShaderLights = 16;
// No mesh or shape carries a specular colour of its own; every one shines alike.
const glm::vec3 s_specularColour(0.3f, 0.3f, 0.3f);

// glUniform calls write to the program in use, so this helper and its siblings need the shader's
// program made current first, as Material::Bind does. GL_FALSE asks for no transpose: glm already
// stores matrices column by column, as OpenGL reads them.
void SetMatrix(const GLSLShader* shader, UniformId id, const glm::mat4& m) {
    glUniformMatrix4fv(shader->GetUniform(id), 1, GL_FALSE, glm::value_ptr(m));
}

void SetVec3(const GLSLShader* shader, UniformId id, const glm::vec3& v) {
    glUniform3f(shader->GetUniform(id), v.x, v.y, v.z);
}

void SetInt(const GLSLShader* shader, UniformId id, int value) { glUniform1i(shader->GetUniform(id), value); }

void SetFloat(const GLSLShader* shader, UniformId id, float value) { glUniform1f(shader->GetUniform(id), value); }

void SetViewMatrices(const GLSLShader* shader, const glm::mat4& view, const glm::mat4& projection,
                     const DrawMatrices& m) {
    SetMatrix(shader, UNIFORM_VIEW_MATRIX, view);
    SetMatrix(shader, UNIFORM_PROJ_MATRIX, projection);
    SetMatrix(shader, UNIFORM_MODEL_MATRIX, m.model);
    SetMatrix(shader, UNIFORM_NORMAL_MATRIX, m.normal);
}

} // namespace

bool Graphics::IsEditorActive() const { return m_highlight != nullptr; }

// The alwaysDrawn flag is tested first, so such a component passes even without a world. For the
// others a missing world or level grid means hidden; otherwise the tile under the owner's position
// decides.
bool Graphics::IsVisible(const IRenderComponent& component) const {
    if (component.GetRenderSettings().alwaysDrawn)
        return true;
    if (!m_world)
        return false;
    LitGrid grid;
    if (!m_world->GetLevelGrid(grid.tileSize, grid.mapSizeX, grid.mapSizeY))
        return false;
    return IsOnLitTile(component.GetOwnerPosition(), grid, *m_world);
}

// The outline pass fills the texture that the main pass samples, so it goes first, and it hands
// back the default framebuffer before the clear. Particles, text and pictures then go over the lit
// scene; the particle and picture steps restore the depth and blend state they change. The overlay
// stage runs last, on top of all of these.
void Graphics::Render(float dt) {
    const glm::mat4& view = ActiveView();
    const glm::mat4& projection = ActiveProjection();
    RenderOutlinePass(view, projection);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_debugLines.Draw();
    RenderMainPass(view, projection);
    const FrameView frame{ActiveViewProjection(), m_orthographic, m_hudTexts, dt};
    RenderParticles(frame);
    RenderHudText(frame);
    RenderUIImages(frame);
    RunStage(FRAME_OVERLAY, frame);
}

// ---- Outlines into the off-screen buffer ---------------------------------------------------

void Graphics::RenderOutlinePass(const glm::mat4& view, const glm::mat4& projection) {
    if (!m_fbo)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, m_fbo->framebuffer);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (IRenderComponent* component : m_renderList) {
        const RenderSettings* def = &component->GetRenderSettings();
        Material* material = def->material;
        Model* model = dynamic_cast<Model*>(material->m_model);
        // Only Model geometry of order 2 is drawn here. A plain shape makes the cast return null
        // and is skipped before the visibility lookup.
        if (!model || def->order != 2 || !IsVisible(*component))
            continue;
        IAnimationComponent* animation = component->GetAnimation();
        GLSLShader* own = material->m_shader;
        // The component's own material is lent the outline program so that Bind and the draw use
        // it. No path may leave the loop body before the program is put back; an added continue in
        // between would carry the outline program into the main pass.
        material->m_shader = animation ? m_skinnedOutlineShader : m_staticOutlineShader;
        material->Bind();
        const GLSLShader* shader = material->m_shader;
        const glm::mat4 modelMatrix = component->GetTranslation() * component->GetRotation() * component->GetScale();
        // Normals need the inverse transpose of the model-view matrix to stay perpendicular under
        // uneven scale: stretching x by 2 multiplies the normal's x by 0.5.
        SetViewMatrices(shader, view, projection, {modelMatrix, glm::transpose(glm::inverse(view * modelMatrix))});
        SetVec3(shader, UNIFORM_TINT_COLOR, glm::vec3(0.0f));
        if (animation)
            model->DrawSkinned(animation->GetCurrentClip(), animation->GetClipTime(), material->m_shader);
        else if (model->mesh)
            model->DrawStatic(material->m_shader);
        material->m_shader = own;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// ---- The lit main pass -----------------------------------------------------------------------

void Graphics::RenderMainPass(const glm::mat4& view, const glm::mat4& projection) {
    // The game shows nothing where no light shines; the level editor shows everything in its
    // ambient light, so a level without lights can still be edited.
    const bool editor = IsEditorActive();
    // This return also leaves out components marked alwaysDrawn, since IsVisible has not been
    // asked yet.
    if (m_lightCollector.m_positions.empty() && !editor)
        return;
    for (IRenderComponent* component : m_renderList) {
        if (!editor && !IsVisible(*component))
            continue;
        DrawLitComponent(*component, view, projection);
    }
    // A later index buffer binding would otherwise be recorded in the last model's vertex array.
    glBindVertexArray(0);
}

void Graphics::DrawLitComponent(IRenderComponent& component, const glm::mat4& view, const glm::mat4& projection) {
    const RenderSettings* def = &component.GetRenderSettings();
    const Material* material = def->material;
    material->Bind();
    const GLSLShader* shader = material->m_shader;
    const DrawMatrices m = MakeDrawMatrices(view, component.GetTranslation(), component.GetRotation(),
                                            component.GetScale(), def->order);
    // Collect fills positions and colours together, so one count serves both arrays. With 20
    // lights, the first 16 are sent. RenderMainPass lets zero through only for the editor, and
    // then element 0 must not be touched because the vectors are empty.
    const GLsizei lights = GLsizei(std::min(m_lightCollector.m_positions.size(), kMaxShaderLights));
    if (lights > 0) {
        glUniform3fv(shader->GetUniform(UNIFORM_LIGHT_POSITION), lights, glm::value_ptr(m_lightCollector.m_positions[0]));
        glUniform4fv(shader->GetUniform(UNIFORM_DIFFUSE_COLOR), lights, glm::value_ptr(m_lightCollector.m_colours[0]));
    }
    SetVec3(shader, UNIFORM_GLOBAL_AMBIENT, m_lightCollector.m_ambient);
    SetVec3(shader, UNIFORM_SPECULAR_COLOR, s_specularColour);
    SetFloat(shader, UNIFORM_SHININESS, def->shininess);
    SetFloat(shader, UNIFORM_ALPHA, def->alpha);
    // Sent even when zero, because a program keeps its uniform values between draws and would go
    // on using the old count.
    SetInt(shader, UNIFORM_LIGHT_NUMBER, lights);
    SetViewMatrices(shader, view, projection, m);
    // A non-null m_highlight is itself the editor flag, so the pointer can be followed on this
    // branch.
    const glm::vec3 tint = IsEditorActive() ? m_highlight->GetHighlightTint(component) : glm::vec3(0.0f);
    SetVec3(shader, UNIFORM_TINT_COLOR, tint);

    Model* model = dynamic_cast<Model*>(material->m_model);
    if (!model) {
        SetVec3(shader, UNIFORM_DIFFUSE_MATERIAL, material->m_colour);
        // Billboards leave the depth buffer unchanged, so their area does not hide what is drawn
        // after them. Depth writing comes back on at once for the next component.
        const bool billboard = material->m_shader == m_billboardShader;
        if (billboard)
            glDepthMask(GL_FALSE);
        material->m_model->Draw();
        if (billboard)
            glDepthMask(GL_TRUE);
        return;
    }
    SetInt(shader, UNIFORM_TEX, 0);
    SetInt(shader, UNIFORM_NORMAL_MAP, 1);
    SetFloat(shader, UNIFORM_TEX_COORD_X_SCALE, def->texCoordXScale);
    SetFloat(shader, UNIFORM_TEX_COORD_Y_SCALE, def->texCoordYScale);
    SetInt(shader, UNIFORM_EFFECT, component.HasEffect() ? 1 : 0);
    // Animated components end here, so they get neither the scaling uniform nor the outline
    // texture.
    if (IAnimationComponent* animation = component.GetAnimation()) {
        model->DrawSkinned(animation->GetCurrentClip(), animation->GetClipTime(), material->m_shader);
        return;
    }
    const glm::mat4& scale = component.GetScale();
    SetVec3(shader, UNIFORM_SCALING, glm::vec3(scale[0][0], scale[1][1], scale[2][2]));
    // Orders 0 and 1 sample what the outline pass drew for order 2. Unit 0 is made active again
    // after the bind, so a later bind that selects no unit does not replace the outline texture on
    // unit 2.
    if ((def->order == 0 || def->order == 1) && m_fbo) {
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, m_fbo->colourTexture);
        glActiveTexture(GL_TEXTURE0);
        SetMatrix(shader, UNIFORM_B_MATRIX, m_biasMatrix);
        SetInt(shader, UNIFORM_FBO_TEXTURE, 2);
        SetInt(shader, UNIFORM_EFFECT_TEXTURE, 3);
    }
    if (model->mesh)
        model->DrawStatic(material->m_shader);
}

// ---- The stages of the passes other renderers add ------------------------------------------

void Graphics::RunStage(FrameStage stage, const FrameView& frame) {
    for (IFramePass* pass : m_framePasses[stage])
        pass->Draw(frame);
}

// Colour times alpha is added to what is already there, so overlapping particles brighten in any
// order: 0.5 at alpha 0.5 over 0.2 gives 0.45. With depth writes off, one particle cannot hide
// another. Writes must come back on, because the next frame's depth clear obeys the same mask.
void Graphics::RenderParticles(const FrameView& frame) {
    glDepthMask(GL_FALSE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    RunStage(FRAME_PARTICLES, frame);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
}

void Graphics::RenderHudText(const FrameView& frame) {
    char text[32];
    if (Platform::IsDeveloperMode()) {
        std::snprintf(text, sizeof(text), "FPS: %4.2f", double(m_frameRate.GetFramesPerSecond()));
        QueueHudText({text, glm::vec2(5.0f, 0.0f), 0.5f, false, glm::vec3(1.0f)});
    }
    if (g_core && g_core->m_state == CORE_GAME && m_world) {
        const Countdown countdown = MakeCountdown(m_world->GetGameTime());
        QueueHudText({countdown.text, glm::vec2(float(m_width) * 0.5f, 30.0f), 0.56f, true,
                      countdown.red ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(1.0f)});
        int localId = 0;
        const std::vector<HudPlayer> players = m_world->GetHudPlayers(localId);
        for (const ScoreSlot& slot : MakeScoreSlots(int(players.size()), localId, m_width, m_height)) {
            std::snprintf(text, sizeof(text), "%d", players[size_t(slot.playerIndex)].score);
            QueueHudText({text, slot.position, 0.56f, true, glm::vec3(1.0f)});
        }
    }
    // The frame's texts are m_hudTexts itself, so the stage sees what was just queued.
    RunStage(FRAME_TEXT, frame);
    // Cleared only after the stage has drawn, so a text lasts one frame and must be queued again
    // to stay on screen.
    m_hudTexts.clear();
}

// Without the depth test, pictures cover the scene whatever its depth, and a later picture covers
// an earlier one. The test is back on before the overlay stage.
void Graphics::RenderUIImages(const FrameView& frame) {
    glDisable(GL_DEPTH_TEST);
    RunStage(FRAME_PICTURES, frame);
    glEnable(GL_DEPTH_TEST);
}
