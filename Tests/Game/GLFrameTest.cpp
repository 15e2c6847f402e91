// One game frame on a real driver with the real components: an animated hero beside a torch
// that lights its tiles and burns with particles, on floor tiles that stretch into the dark.
// The frame is saved as a PNG in the temporary folder for a look by eye.
#include "Game/AnimationComponent.h"
#include "Game/ComponentDefs.h"
#include "Game/EmitterComponent.h"
#include "Game/Entity.h"
#include "Game/Level.h"
#include "Game/LightComponent.h"
#include "Game/RenderComponent.h"
#include "Graphics/Graphics.h"
#include "Graphics/ParticleRenderer.h"
#include "Support/GLTestContext.h"
#include "Support/TestFiles.h"
#include "TestEntities.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <glm/gtc/matrix_transform.hpp>

#include <array>
#include <filesystem>
#include <memory>

namespace {

// The renderer's view of the real world: g_entities and the tiles of g_level.
class LevelWorld : public IGraphicsWorld {
public:
    // The lookup runs on every call, so an entity that has gone is noticed; an unknown id returns
    // false and leaves position as the caller had it.
    bool GetEntityPosition(uint32_t id, glm::vec2& position) const override {
        Entity* entity = GetEntity(id);
        if (!entity)
            return false;
        position = entity->GetPosition();
        return true;
    }
    // Without a level this returns false and writes none of the three outputs, so a caller may use
    // them only after a true result.
    bool GetLevelGrid(int& tileSize, int& mapSizeX, int& mapSizeY) const override {
        if (!g_level)
            return false;
        tileSize = g_level->m_tileSize;
        mapSizeX = g_level->m_mapSizeX;
        mapSizeY = g_level->m_mapSizeY;
        return true;
    }
    // Dereferences g_level directly, so it needs a loaded level; GetLevelGrid is the call that
    // tells whether there is one.
    int GetTileLightCount(int tileX, int tileY) const override { return g_level->GetTile(tileX, tileY).lights; }
    float GetGameTime() const override { return 0.0f; }
    std::vector<HudPlayer> GetHudPlayers(int& localPlayerId) const override {
        localPlayerId = 0;
        return {};
    }
    Entity* GetBodyOwnerAt(const glm::vec2&) const override { return nullptr; }
    Entity* GetTriggerOwnerAt(const glm::vec2&) const override { return nullptr; }
    bool IsLocalPlayer(const Player*) const override { return false; }
};

class GLFrameTest : public GLTest {
protected:
    // The order matters: the graphics must exist before the particle passes take its resources,
    // and the definitions come last because they create materials and fetch textures through the
    // same resources.
    void SetUp() override {
        GLTest::SetUp();
        // A skip or failure inside the base SetUp returns only from that function, so it is
        // checked again here. GoogleTest still calls TearDown afterwards, with m_level and the
        // materials null.
        if (IsSkipped() || HasFailure())
            return;
        m_graphics = std::make_unique<Graphics>(GLTestContext::Width(), GLTestContext::Height(), QUILL_DATA_ROOT);
        g_graphics = m_graphics.get();
        m_graphics->Initialize();
        m_graphics->SetWorld(&m_world);
        m_graphics->AddFramePass(FRAME_PARTICLES, &m_passes);
        m_passes.Init(m_graphics->m_resources);
        // Emitters find the manager through this static pointer, not through their definition, so
        // it is set before a torch is made and cleared again in TearDown.
        EmitterComponent::SetParticleManager(&m_passes.GetManager());

        // With a tile size of 1, world and tile coordinates agree: tile (4, 4) covers 4 to 5 on
        // both axes and has its centre at (4.5, 4.5).
        WriteWholeFile(m_folder.Path() / "Level.txt", "[INFO]\nmapsizex=12\nmapsizey=12\ntilesize=1\n");
        m_level = std::make_unique<Level>();
        // A failed load leaves SetUp here, so BuildDefinitions does not run and the test body is
        // skipped; TearDown then finds no materials to destroy.
        ASSERT_TRUE(m_level->Load((m_folder.Path() / "Level.txt").string()));
        BuildDefinitions();
    }

    // Takes things down in reverse order of need: entities while their definitions, level and
    // renderer still exist, then the particles and the level, then the materials, and the graphics
    // that owns the resources last.
    void TearDown() override {
        m_entities.DestroyAll();
        m_passes.ClearParticles();
        EmitterComponent::SetParticleManager(nullptr);
        if (m_level) {
            m_level->FreeTiles();
            m_level.reset();
        }
        for (RenderDef* def : {&m_heroRender, &m_floorRender}) {
            // The material is null when SetUp ended early, and m_graphics may be null then too;
            // this check keeps the next line from reaching through it.
            if (def->material)
                m_graphics->m_resources.DestroyMaterial(def->material);
            def->material = nullptr;
        }
        m_graphics.reset();
        // The light list is a global and outlives the fixture, so it is emptied here to give the
        // next test a clean start.
        g_lightList.clear();
    }

    // Fills in the definitions by hand instead of loading them from a design file. Each create
    // pointer is the factory for its component, and the entity definitions hold plain addresses of
    // this fixture's members, so the fixture has to outlive the entities made from them.
    void BuildDefinitions() {
        ResourceManager& resources = m_graphics->m_resources;
        m_heroRender.create = &RenderComponent::Create;
        m_heroRender.material = resources.CreateMaterial("Assets/Model/Hero.bin", "Assets/Textures/HeroBlue.png",
                                                         "SkinnedModelShader", "Assets/Textures/FlatNormal.png",
                                                         glm::vec3(1.0f), "");
        m_heroAnimation.create = &AnimationComponent::Create;
        m_heroAnimation.m_lastFrame = 170;
        m_heroAnimation.filmClips = {MakeFilmClip("Idle", 0, 20, 0, "", 2.0f, ANIM_IDLE),
                                     MakeFilmClip("Move", 25, 45, 0, "", 0.8f, ANIM_MOVE)};
        // The values name clips from the list above, so renaming a clip means changing its entry
        // here as well.
        m_heroAnimation.startingAnimation[ANIM_IDLE] = "Idle";
        m_heroAnimation.startingAnimation[ANIM_MOVE] = "Move";
        m_hero.name = "Hero";
        m_hero.components = {&m_heroRender, &m_heroAnimation};

        m_floorRender.create = &RenderComponent::Create;
        m_floorRender.m_order = 1;
        m_floorRender.material = resources.CreateMaterial("Assets/Model/FloorTile.bin", "Assets/Textures/Floor.png",
                                                          "StaticModelShader", "Assets/Textures/FlatNormal.png",
                                                          glm::vec3(1.0f), "");
        m_floor.name = "Floor";
        m_floor.components = {&m_floorRender};

        m_torchLight.create = &LightComponent::Create;
        // The radius decides the test's sample points. From the torch at (3.5, 5.5), the point
        // (4.5, 4.5) is about 1.4 away and (10.5, 2.5) about 7.6, so one lies well inside 5 and
        // the other well outside.
        m_torchLight.m_radius = 5.0f;
        m_torchLight.m_height = 1.5f;
        m_torchLight.m_colour = glm::vec3(1.0f, 0.7f, 0.4f);
        m_torchFire.create = &EmitterComponent::Create;
        m_torchFire.m_params.pattern = 0;
        // Three particles a burst, with a burst in each frame, give the 90 that the test expects
        // after 30 frames.
        m_torchFire.m_params.quantity = 3;
        m_torchFire.m_params.frequency = 0.0f;
        m_torchFire.m_params.fade = 0.03f;
        m_torchFire.m_params.radius = 0.12f;
        m_torchFire.m_params.pointSize = 1.5f;
        m_torchFire.m_params.heightOffset = 1.1f;
        m_torchFire.m_params.texture = resources.GetTexture("Assets/Textures/Particle.png");
        m_torchFire.m_params.shader = resources.GetShader("ParticleShader");
        m_torch.name = "Torch";
        m_torch.components = {&m_torchLight, &m_torchFire};
    }

    // The window pixel a ground point is drawn at, through the frame's camera.
    std::array<float, 4> ColourAt(const glm::vec3& point) {
        // Dividing by w gives coordinates from -1 to 1, which the next lines map to pixels: 0
        // becomes half the width. The y axis needs no flip because glReadPixels also counts rows
        // from the bottom. The point has to be inside the view.
        const glm::vec4 clip = m_graphics->m_followCamera.m_viewProjection * glm::vec4(point, 1.0f);
        const int x = int((clip.x / clip.w * 0.5f + 0.5f) * float(GLTestContext::Width()));
        const int y = int((clip.y / clip.w * 0.5f + 0.5f) * float(GLTestContext::Height()));
        std::array<float, 4> rgba = {};
        glReadBuffer(GL_BACK);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, rgba.data());
        return rgba;
    }

    // Pixels of the 9 x 13 window at the frame's centre that are clearly bluer than red.
    int CountBluePixelsAtCentre() {
        int count = 0;
        glReadBuffer(GL_BACK);
        for (int dy = -6; dy <= 6; ++dy) {
            for (int dx = -4; dx <= 4; ++dx) {
                std::array<float, 4> rgba = {};
                glReadPixels(GLTestContext::Width() / 2 + dx, GLTestContext::Height() / 2 + dy, 1, 1, GL_RGBA,
                             GL_FLOAT, rgba.data());
                // The margin keeps grey pixels and rounding out of the count: in an 8-bit channel
                // a lead of 5 steps is 0.0196 and does not count, while 6 steps do.
                count += rgba[2] > rgba[0] + 0.02f ? 1 : 0;
            }
        }
        return count;
    }

    // Returns void because ASSERT_TRUE needs that; a failed assertion leaves only this function
    // and the test goes on.
    void SaveFrame(const std::filesystem::path& file) {
        const int w = GLTestContext::Width();
        const int h = GLTestContext::Height();
        // Rows are w * 4 bytes long, a multiple of OpenGL's default pack alignment of 4, so no
        // padding is added and the buffer size is exact.
        std::vector<unsigned char> pixels(size_t(w) * size_t(h) * 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        std::vector<unsigned char> flipped(pixels.size());
        // OpenGL delivers the bottom row first and an image file starts at the top, so row 0 of
        // the result is row h - 1 of the frame.
        for (int y = 0; y < h; ++y)
            std::copy_n(pixels.begin() + (h - 1 - y) * w * 4, w * 4, flipped.begin() + y * w * 4);
        // The surface borrows the pixels without copying them, so flipped has to live until the
        // surface is freed. On a little-endian machine ABGR8888 means the bytes R, G, B, A in
        // memory, the order glReadPixels wrote.
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(flipped.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_ABGR8888);
        ASSERT_TRUE(surface);
        EXPECT_EQ(IMG_SavePNG(surface, file.string().c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(surface);
    }

    std::unique_ptr<Graphics> m_graphics;
    LevelWorld m_world;
    ParticleRenderer m_passes;
    TempFolder m_folder;
    std::unique_ptr<Level> m_level;
    RenderDef m_heroRender{"HeroRender", nullptr};
    AnimationDef m_heroAnimation{"CharacterAnimation"};
    EntityDef m_hero;
    RenderDef m_floorRender{"FloorRender", nullptr};
    EntityDef m_floor;
    LightDef m_torchLight{"TorchLight"};
    EmitterComponentDef m_torchFire{"TorchFire"};
    EntityDef m_torch;
    TestEntities m_entities;
};

} // namespace

TEST_F(GLFrameTest, LitTorchWithParticlesAndAnAnimatedHero) {
    // One floor entity per tile, placed at the tile's centre by the added half.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            m_entities.Make(&m_floor, glm::vec2(float(x) + 0.5f, float(y) + 0.5f));
    Entity* torch = m_entities.Make(&m_torch, glm::vec2(3.5f, 5.5f));
    Entity* hero = m_entities.Make(&m_hero, glm::vec2(5.5f, 4.5f));
    static_cast<RenderComponent*>(hero->GetComponent(CT_RENDER))->OnRotationChanged(225.0f);
    // Following the hero puts it in the middle of the frame, which CountBluePixelsAtCentre relies
    // on.
    m_graphics->m_followCamera.FollowEntity(hero->GetId());

    AnimationComponent* animation = static_cast<AnimationComponent*>(hero->GetComponent(CT_ANIMATION));
    for (int f = 0; f < 30; ++f)
        m_graphics->Update(1.0f / 60.0f);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    // The renderer advanced the idle clip, and the fire burst once a frame.
    EXPECT_GT(animation->GetClipTime(), 0.0f);
    const ParticleEmitter* fire = static_cast<EmitterComponent*>(torch->GetComponent(CT_EMITTER))->GetEmitter();
    ASSERT_TRUE(fire);
    EXPECT_EQ(fire->GetUsedCount(), 90);

    // The torch's tile is lit and drawn; a floor tile beyond its reach is not.
    glReadBuffer(GL_BACK);
    const std::array<float, 4> lit = ColourAt(glm::vec3(4.5f, 4.5f, 0.0f));
    const std::array<float, 4> dark = ColourAt(glm::vec3(10.5f, 2.5f, 0.0f));
    // The sums run over three channels, and the margin of 0.1 keeps a tiny difference from passing
    // as light.
    EXPECT_GT(lit[0] + lit[1] + lit[2], dark[0] + dark[1] + dark[2] + 0.1f)
        << lit[0] << " " << lit[1] << " " << lit[2] << " / " << dark[0] << " " << dark[1] << " " << dark[2];
    // The same two points are checked in the level's own light data, which helps to tell a fault
    // in spreading the light from one in drawing it.
    EXPECT_TRUE(m_level->IsLit(glm::vec2(4.5f, 4.5f)));
    EXPECT_FALSE(m_level->IsLit(glm::vec2(10.5f, 2.5f)));
    // The hero stands lit beside the torch, at the centre of the view that follows it: the
    // centre of the frame turns blue where the hero is drawn, and stays the torch-lit floor
    // (redder than blue) in the same frame without the hero.
    const int heroPixels = CountBluePixelsAtCentre();
    // The name is fixed, so each run overwrites the last picture, and the file is left in place
    // after the test.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "quill_lit_torch_frame.png";
    SaveFrame(file);
    EXPECT_GT(std::filesystem::file_size(file), 1000u);
    RenderComponent* heroRender = static_cast<RenderComponent*>(hero->GetComponent(CT_RENDER));
    // Only the renderer lets go of the component; the hero entity stays in the world, so the
    // camera still has its target and the two frames show the same view.
    m_graphics->RemoveRenderComponent(heroRender);
    m_graphics->Update(1.0f / 60.0f);
    const int floorPixels = CountBluePixelsAtCentre();
    // Registered again before TearDown destroys the hero, so its removal starts from the normal
    // state.
    m_graphics->AddRenderComponent(heroRender);
    EXPECT_GT(heroPixels, 15) << "of 117 pixels at the centre; without the hero " << floorPixels;
    EXPECT_EQ(floorPixels, 0) << "with the hero " << heroPixels;
}

