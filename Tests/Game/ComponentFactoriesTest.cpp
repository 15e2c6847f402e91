// The create functions given to a loaded design: the render, light, animation, emitter and
// sprite animation definitions get theirs, except the drawing ones over headless resources.
#include "Game/ComponentFactories.h"

#include "DesignFixture.h"
#include "Game/AnimationComponent.h"
#include "Game/EmitterComponent.h"
#include "Game/HeadlessResources.h"
#include "Game/LightComponent.h"
#include "Game/RenderComponent.h"
#include "Game/SpriteAnimationComponent.h"

namespace {

// One block for each row of the table below, so that a row's name finds its definition. Each block
// gives only a few keys, since the test looks at nothing but the create pointer.
const char* const kDesign =
    "[R]\ntype = Render\nmodelfile = Cube\nshaderfile = PointLightShader\n"
    "[L]\ntype = Light\n"
    "[A]\ntype = Animation\nfilmclip = x(0|10)\nidle = Idle(0|10|L)\n"
    "[E]\ntype = EmitterComponent\nshader = ParticleShader\n"
    "[S]\ntype = SpriteAnimation\n";

class ComponentFactoriesTest : public DesignFixture {};

} // namespace

TEST_F(ComponentFactoriesTest, DrawingComponentsOnlyOverResourcesThatDraw) {
    struct Row {
        const char* name;
        ComponentCreateFn withGraphics;
        ComponentCreateFn headless;
    };
    // A nullptr in the last column means that the definition still loads but is left without a
    // create function, as R and A are over headless resources.
    const Row rows[] = {
        {"R", &RenderComponent::Create, nullptr},
        {"L", &LightComponent::Create, &LightComponent::Create},
        {"A", &AnimationComponent::Create, nullptr},
        {"E", &EmitterComponent::Create, &EmitterComponent::Create},
        {"S", &SpriteAnimationComponent::Create, &SpriteAnimationComponent::Create},
    };
    Load(kDesign);
    InstallComponentFactories(*m_design);
    for (const Row& row : rows)
        EXPECT_EQ(Def<ComponentDef>(row.name)->create, row.withGraphics) << row.name;

    // The fixture's Load ties the design to its recording resources, so this one is built by hand.
    // The resources are declared first and thus outlive the design that was given their address.
    HeadlessDesignResources headless;
    Design design(&headless);
    TextSerializer file;
    file.Parse("design.txt", kDesign);
    ASSERT_TRUE(design.LoadFrom(file, nullptr));
    file.Close();
    InstallComponentFactories(design);
    for (const Row& row : rows)
        EXPECT_EQ(design.GetComponentDef(row.name)->create, row.headless) << row.name;
}
