// Render components without GL: the model matrices from place, height and facing, the
// renderer's list while enabled, and the editor's edits shared by a definition.
#include "Game/RenderComponent.h"

#include "Game/ComponentDefs.h"
#include "Graphics/Graphics.h"
#include "Graphics/Material.h"
#include "Graphics/Model.h"
#include "Graphics/PrimitiveShapes.h"
#include "TestEntities.h"

#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <memory>

namespace {

// The tests make entities with a single render component against a real Graphics object and read
// back their matrices, their settings and their place in the render list. SetUp publishes that
// object as g_graphics before any entity exists, and TearDown destroys the entities before the
// graphics object goes. Entities of one definition share its RenderDef, so an edit made through
// one component must show on the others, and a second definition serves as the control that must
// stay unchanged. Matrices are compared here element by element within 1e-5.
void ExpectMatNear(const glm::mat4& a, const glm::mat4& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(a[c][r], b[c][r], 1e-5f) << "column " << c << " row " << r;
}

class RenderComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The graphics system's lists need no GL context.
        m_graphics = std::make_unique<Graphics>(64, 64);
        g_graphics = m_graphics.get();
        // An empty mesh is enough, because nothing is drawn. What counts is that one material
        // holds a Model and the other a plain shape, since the two are turned differently.
        m_model = std::make_unique<Model>(std::make_unique<ModelMesh>(), nullptr);
        m_modelMaterial.m_model = m_model.get();
        m_shapeMaterial.m_model = &m_cube;
        m_def.create = &RenderComponent::Create;
        m_def.material = &m_shapeMaterial;
        // Three different factors, so that mixed-up axes would show.
        m_def.m_scale = glm::vec3(2.0f, 3.0f, 4.0f);
        m_def.m_alpha = 0.5f;
        m_def.m_shininess = 8.0f;
        m_entityDef.name = "Crate";
        m_entityDef.height = 0.75f;
        // The entity definition keeps only the address, so m_def has to outlive every entity made
        // from it.
        m_entityDef.components.push_back(&m_def);
    }

    void TearDown() override {
        // The entities go first, while the definition and the render list that their components
        // use still exist.
        m_entities.DestroyAll();
        // Cleared before m_def is destroyed, because the material is a member of this fixture and
        // not the definition's to keep.
        m_def.material = nullptr;  // the test's own
        m_graphics.reset();
    }

    // Keeps the renderer's order, which the ordering test relies on. The cast holds because these
    // tests put nothing but RenderComponents in the list.
    std::vector<RenderComponent*> List() const {
        std::vector<RenderComponent*> list;
        for (IRenderComponent* component : m_graphics->GetRenderList())
            list.push_back(static_cast<RenderComponent*>(component));
        return list;
    }

    // The cast is unchecked, so the entity's definition must include a render component.
    static RenderComponent* Render(Entity* entity) {
        return static_cast<RenderComponent*>(entity->GetComponent(CT_RENDER));
    }

    std::unique_ptr<Graphics> m_graphics;
    Cube m_cube;
    std::unique_ptr<Model> m_model;
    Material m_shapeMaterial;
    Material m_modelMaterial;
    RenderDef m_def{"CrateRender", nullptr};
    EntityDef m_entityDef;
    TestEntities m_entities;
};

} // namespace

// A shape is turned by its facing minus 90 degrees: 90 gives no turn, 0 gives -90 and 180 gives
// 90. A model gets the same turn, but is first stood up by 90 degrees around x.
TEST_F(RenderComponentTest, RotationTable) {
    const glm::vec3 z(0.0f, 0.0f, 1.0f);
    const glm::vec3 x(1.0f, 0.0f, 0.0f);
    // Takes the y axis to z. As the right-hand factor in the last row it acts before the turn
    // around z.
    const glm::mat4 standUp = glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), x);
    struct Row {
        const char* name;
        bool model;
        float degrees;
        glm::mat4 expected;
    };
    const Row rows[] = {
        {"shape at 90 degrees faces along x", false, 90.0f, glm::mat4(1.0f)},
        {"shape at 0 degrees", false, 0.0f, glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), z)},
        {"shape at 180 degrees", false, 180.0f, glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), z)},
        {"model at 90 degrees is only stood up", true, 90.0f, standUp},
        {"model at 0 degrees: stood up, then turned", true, 0.0f,
         glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), z) * standUp},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set in the definition before Make, so the new component starts with the right kind of
        // material.
        m_def.material = row.model ? &m_modelMaterial : &m_shapeMaterial;
        Entity* entity = m_entities.Make(&m_entityDef, glm::vec2(1.0f, 2.0f));
        Render(entity)->OnRotationChanged(row.degrees);
        ExpectMatNear(Render(entity)->m_rotation, row.expected);
        // Destroyed before the next row changes the material of the shared definition.
        m_entities.Destroy(entity);
    }
}

TEST_F(RenderComponentTest, MatricesFollowPlaceHeightAndDefinition) {
    Entity* crate = m_entities.Make(&m_entityDef, glm::vec2(5.0f, 6.0f));
    RenderComponent* render = Render(crate);
    // The z value is the height from the entity definition.
    ExpectMatNear(render->m_translation, glm::translate(glm::mat4(1.0f), glm::vec3(5.0f, 6.0f, 0.75f)));
    ExpectMatNear(render->m_scale, glm::scale(glm::mat4(1.0f), glm::vec3(2.0f, 3.0f, 4.0f)));
    // Created facing 0: the model matrix maps x onto -y before scaling by 2.
    const glm::vec4 p = render->GetModelMatrix() * glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
    // The point (1, 0, 0) is scaled to (2, 0, 0), turned to (0, -2, 0) and moved to (5, 4, 0.75).
    // Turning before scaling would use the y factor 3 and give y = 3 instead of 4.
    EXPECT_NEAR(p.x, 5.0f, 1e-5f);
    EXPECT_NEAR(p.y, 4.0f, 1e-5f);
    EXPECT_NEAR(p.z, 0.75f, 1e-5f);
    EXPECT_EQ(render->GetRenderSettings().alpha, 0.5f);
    EXPECT_EQ(render->GetRenderSettings().shininess, 8.0f);
    EXPECT_EQ(render->GetRenderSettings().material, &m_shapeMaterial);
    // SetUp sets no order, so 2 is what a definition has by default.
    EXPECT_EQ(render->GetRenderSettings().order, 2);
    EXPECT_FALSE(render->OwnerHasBody());
    EXPECT_EQ(render->GetRenderableObject(), &m_cube);
    EXPECT_EQ(render->GetAnimationComponent(), nullptr);
}

TEST_F(RenderComponentTest, InTheRenderersListExactlyWhileAliveAndEnabled) {
    Entity* crate = m_entities.Make(&m_entityDef, glm::vec2(5.0f, 6.0f));
    RenderComponent* render = Render(crate);
    EXPECT_EQ(List(), std::vector<RenderComponent*>{render});
    // Disabling is counted: after two calls the first Enable is not enough, and only the second
    // brings the component back into the list.
    render->Disable();
    render->Disable();
    EXPECT_TRUE(List().empty());
    render->Enable();
    EXPECT_TRUE(List().empty());
    render->Enable();
    EXPECT_EQ(List(), std::vector<RenderComponent*>{render});
    // Leaves one Disable open across the destruction, so the later Enable is the one that would
    // normally put the component back.
    render->Disable();
    m_entities.Destroy(crate);
    EXPECT_TRUE(List().empty());
    render->Enable();  // flagged: stays out
    EXPECT_TRUE(List().empty());
}

TEST_F(RenderComponentTest, EditorScaleEditsReachEveryEntityOfTheDefinition) {
    Entity* a = m_entities.Make(&m_entityDef, glm::vec2(1.0f, 1.0f));
    Entity* b = m_entities.Make(&m_entityDef, glm::vec2(3.0f, 1.0f));
    // A second definition with its own default scale, to show that edits stay within one
    // definition.
    RenderDef otherDef("OtherRender", nullptr);
    otherDef.create = &RenderComponent::Create;
    otherDef.material = &m_shapeMaterial;
    EntityDef other;
    other.name = "Other";
    other.components.push_back(&otherDef);
    Entity* c = m_entities.Make(&other, glm::vec2(5.0f, 1.0f));

    Render(a)->SetDefScale(glm::vec3(0.5f));
    Render(a)->SetDefTexCoordScale(glm::vec2(2.0f, 3.0f));
    EXPECT_EQ(m_def.m_scale, glm::vec3(0.5f));
    ExpectMatNear(Render(b)->m_scale, glm::scale(glm::mat4(1.0f), glm::vec3(0.5f)));
    EXPECT_EQ(Render(b)->m_settings.texCoordXScale, 2.0f);
    EXPECT_EQ(Render(b)->m_settings.texCoordYScale, 3.0f);
    ExpectMatNear(Render(c)->m_scale, glm::mat4(1.0f));
    EXPECT_EQ(Render(c)->m_settings.texCoordXScale, 1.0f);

    // Changed on this one component and not in the definition, so CopyFrom has to carry it over,
    // here even to an entity of another definition.
    Render(b)->m_settings.alpha = 0.25f;
    Render(b)->m_effect = true;
    Render(c)->CopyFrom(Render(b));
    EXPECT_EQ(Render(c)->m_settings.alpha, 0.25f);
    EXPECT_TRUE(Render(c)->m_effect);
    // The local definitions end with this test, before TearDown runs, so the entities using them
    // must go now.
    m_entities.DestroyAll();
    otherDef.material = nullptr;
}

TEST_F(RenderComponentTest, EditorMaterialAndDrawingEditsReachEveryEntityAndKeepTheListOrdered) {
    RenderDef wallDef("WallRender", nullptr);
    wallDef.create = &RenderComponent::Create;
    wallDef.material = &m_shapeMaterial;
    wallDef.m_order = 1;
    EntityDef wall;
    wall.name = "Wall";
    wall.components.push_back(&wallDef);
    m_def.m_order = 2;
    Entity* wallEntity = m_entities.Make(&wall, glm::vec2(0.0f));
    Entity* a = m_entities.Make(&m_entityDef, glm::vec2(1.0f, 1.0f));
    Entity* b = m_entities.Make(&m_entityDef, glm::vec2(3.0f, 1.0f));
    // Disabled before the edits, to show that a component outside the list still takes the new
    // settings.
    Render(b)->Disable();
    EXPECT_EQ(List(), (std::vector<RenderComponent*>{Render(wallEntity), Render(a)}));

    // Order 0 puts the crates before the wall; the disabled one stays out of the list and
    // joins it in its new place once enabled.
    Render(a)->SetDefDrawing(0, true);
    EXPECT_EQ(List(), (std::vector<RenderComponent*>{Render(a), Render(wallEntity)}));
    EXPECT_EQ(Render(b)->m_settings.order, 0);
    EXPECT_TRUE(Render(b)->m_settings.alwaysDrawn);
    EXPECT_FALSE(Render(wallEntity)->m_settings.alwaysDrawn);
    Render(b)->Enable();
    // Only the wall's place is checked, since both crates have order 0 and either may come first.
    EXPECT_EQ(List().back(), Render(wallEntity));

    // A model material stands the crates up; the wall keeps its shape.
    Render(a)->SetDefMaterial(&m_modelMaterial);
    EXPECT_EQ(m_def.material, &m_modelMaterial);
    EXPECT_EQ(Render(b)->m_settings.material, &m_modelMaterial);
    EXPECT_EQ(Render(wallEntity)->m_settings.material, &m_shapeMaterial);
    // The crates still face 0, so this is the matrix of a model at 0 degrees: stood up, then
    // turned by -90.
    ExpectMatNear(Render(a)->m_rotation, glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(0, 0, 1)) *
                                             glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0)));
    m_entities.DestroyAll();
    wallDef.material = nullptr;
}
