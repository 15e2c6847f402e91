// HUD element layout: relative placement from every corner at two window sizes, the click box
// around it, absolute boxes that follow the window, resizing that keeps the anchored edges,
// and what the picture takes at initialization and afterwards.
#include "UserInterface/UIElement.h"

#include "HudFixture.h"

#include <gtest/gtest.h>

namespace {

class UIElementTest : public HudFixture {};

void ExpectBox(const UIBox& box, float left, float top, float right, float bottom) {
    EXPECT_FLOAT_EQ(box.left, left);
    EXPECT_FLOAT_EQ(box.top, top);
    EXPECT_FLOAT_EQ(box.right, right);
    EXPECT_FLOAT_EQ(box.bottom, bottom);
}

TEST_F(UIElementTest, RelativeElementsSitAtTheirCornerAtBothWindowSizes) {
    // Size (100, 50) at offset (60, 40): the centre from each anchor, worked out by hand.
    struct Row {
        int corner;
        glm::vec2 at1024x768;
        glm::vec2 at800x600;
    };
    const Row rows[] = {
        {TOPLEFT, {60, 40}, {60, 40}},          {TOPRIGHT, {964, 40}, {740, 40}},
        {BOTTOMLEFT, {60, 728}, {60, 560}},     {BOTTOMRIGHT, {964, 728}, {740, 560}},
        {TOPCENTER, {512, 40}, {400, 40}},      {BOTTOMCENTER, {512, 728}, {400, 560}},
        {SCREEN_CENTRE, {452, 344}, {340, 260}},
    };
    std::vector<uint32_t> ids;
    for (const Row& row : rows)
        ids.push_back(MakeRelative({100, 50}, {60, 40}, row.corner));
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < std::size(rows); ++i) {
            SCOPED_TRACE("corner " + std::to_string(rows[i].corner) + " pass " + std::to_string(pass));
            const glm::vec2 c = pass == 0 ? rows[i].at1024x768 : rows[i].at800x600;
            const UIElement& e = Get(ids[i]);
            ExpectBox(e.GetBox(), c.x - 50, c.y - 25, c.x + 50, c.y + 25);
            // The picture is drawn on the click box.
            EXPECT_EQ(e.GetImage().m_position, c);
            EXPECT_EQ(e.GetImage().m_size, glm::vec2(100, 50));
        }
        Resize(800, 600);
    }
}

TEST_F(UIElementTest, AnUnknownCornerKeepsItsPlace) {
    for (int corner : {int(CORNER_NONE), 7, -5}) {
        SCOPED_TRACE(corner);
        const uint32_t id = Make([&](UIElement& e) {
            e.SetPosition({0.1f, 0.1f}, {0.2f, 0.3f});
            e.SetRelativePosition({40, 40}, {10, 10}, corner);
        });
        // The box the absolute placement gave, (102.4, 76.8) to (204.8, 230.4), stays.
        ExpectBox(Get(id).GetBox(), 102.4f, 76.8f, 204.8f, 230.4f);
        EXPECT_EQ(Get(id).GetHalfSize(), glm::vec2(20, 20));
        Resize(640, 480);
        ExpectBox(Get(id).GetBox(), 102.4f, 76.8f, 204.8f, 230.4f);
        Resize(1024, 768);
    }
}

TEST_F(UIElementTest, AbsoluteBoxesFollowTheWindow) {
    const uint32_t id = Make([](UIElement& e) { e.SetPosition({0.25f, 0.5f}, {0.75f, 1.0f}); });
    ExpectBox(Get(id).GetBox(), 256, 384, 768, 768);
    EXPECT_EQ(Get(id).GetCentre(), glm::vec2(512, 576));
    EXPECT_EQ(Get(id).GetImage().m_size, glm::vec2(512, 384));
    Resize(800, 600);
    ExpectBox(Get(id).GetBox(), 200, 300, 600, 600);
    EXPECT_EQ(Get(id).GetImage().m_position, glm::vec2(400, 450));
    EXPECT_EQ(Get(id).GetImage().m_size, glm::vec2(400, 300));
    // The window-resize message lays out as well.
    m_graphics.m_width = 400;
    WindowResizeMsg resize;
    m_ui->HandleMessage(&resize);
    ExpectBox(Get(id).GetBox(), 100, 300, 300, 600);
}

TEST_F(UIElementTest, ResizingARelativeElementKeepsTheEdgesAtItsCorner) {
    // From (100, 50) at offset (60, 40) to (50, 20). Corners 0-3 keep the two edges at the
    // corner; the centres keep their place.
    struct Row {
        int corner;
        UIBox before;
        UIBox after;
    };
    const Row rows[] = {
        {TOPLEFT, {10, 15, 110, 65}, {10, 15, 60, 35}},
        {TOPRIGHT, {914, 15, 1014, 65}, {964, 15, 1014, 35}},
        {BOTTOMLEFT, {10, 703, 110, 753}, {10, 733, 60, 753}},
        {BOTTOMRIGHT, {914, 703, 1014, 753}, {964, 733, 1014, 753}},
        {TOPCENTER, {462, 15, 562, 65}, {487, 30, 537, 50}},
        {BOTTOMCENTER, {462, 703, 562, 753}, {487, 718, 537, 738}},
        {SCREEN_CENTRE, {402, 319, 502, 369}, {427, 334, 477, 354}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.corner);
        UIElement& e = Get(MakeRelative({100, 50}, {60, 40}, row.corner));
        ExpectBox(e.GetBox(), row.before.left, row.before.top, row.before.right, row.before.bottom);
        e.UpdateTextureScale({50, 20});
        ExpectBox(e.GetBox(), row.after.left, row.after.top, row.after.right, row.after.bottom);
        EXPECT_EQ(e.GetImage().m_size, glm::vec2(50, 20));
    }
    // A bar shrinking step by step from its left edge never drifts.
    UIElement& bar = Get(MakeRelative({200, 16}, {120, 700}, TOPLEFT));
    for (float width : {150.0f, 90.0f, 0.0f, 200.0f}) {
        bar.UpdateTextureScale({width, 16});
        EXPECT_FLOAT_EQ(bar.GetBox().left, 20.0f);
        EXPECT_FLOAT_EQ(bar.GetBox().right, 20.0f + width);
    }
}

TEST_F(UIElementTest, ResizingAnAbsoluteElementLastsUntilTheNextLayout) {
    UIElement& e = Get(Make([](UIElement& el) { el.SetPosition({0, 0}, {0.5f, 0.5f}); }));
    e.UpdateTextureScale({30, 10});
    EXPECT_EQ(e.GetImage().m_size, glm::vec2(30, 10));
    ExpectBox(e.GetBox(), 0, 0, 512, 384);  // the click box stays
    Resize(1024, 768);
    EXPECT_EQ(e.GetImage().m_size, glm::vec2(512, 384));
}

TEST_F(UIElementTest, ThePictureTakesTextureAndRotationAtInitializationOnly) {
    const uint32_t id = Make([](UIElement& e) {
        e.SetRelativePosition({64, 32}, {100, 100}, TOPLEFT);
        e.SetTexture("Assets/UserInterface/first.png");
        e.SetRotation(90.0f);
    });
    UIElement& e = Get(id);
    EXPECT_EQ(m_renderer.Layer(false), (std::vector<UIImage*>{const_cast<UIImage*>(&e.GetImage())}));
    EXPECT_EQ(e.GetImage().m_texture, m_textures.textures["Assets/UserInterface/first.png"].get());
    EXPECT_FLOAT_EQ(e.GetImage().m_rotation, 90.0f);
    const glm::mat4 matrix = e.GetImage().m_modelMatrix;

    // Later rotations and stored names change nothing on screen...
    e.SetRotation(10.0f);
    e.SetTexture("Assets/UserInterface/second.png");
    Resize(800, 600);
    EXPECT_FLOAT_EQ(e.GetImage().m_rotation, 90.0f);
    EXPECT_EQ(e.GetImage().m_modelMatrix, matrix);
    EXPECT_EQ(e.GetImage().m_texture, m_textures.textures["Assets/UserInterface/first.png"].get());
    // ...a changed texture shows at once.
    e.ChangeTexture("Assets/UserInterface/third.png");
    EXPECT_EQ(e.GetImage().m_texture, m_textures.textures["Assets/UserInterface/third.png"].get());
    EXPECT_EQ(e.GetImage().m_textureName, "Assets/UserInterface/third.png");

    // An element that names no texture shows the blank picture, in the layer's order.
    const uint32_t plain = Make([](UIElement&) {});
    EXPECT_EQ(Get(plain).GetImage().m_textureName, DEFAULT_ELEMENT_TEXTURE);
    EXPECT_EQ(m_textures.lookups.back(), DEFAULT_ELEMENT_TEXTURE);
    EXPECT_EQ(m_renderer.Layer(false).size(), 2u);
    EXPECT_EQ(m_renderer.Layer(false)[1], &Get(plain).GetImage());
}

TEST_F(UIElementTest, TheMinimapNameShowsTheLiveMinimap) {
    const uint32_t id = Make([](UIElement& e) { e.SetTexture(MINIMAP_TEXTURE_NAME); });
    EXPECT_EQ(Get(id).GetImage().m_texture, &m_ui->GetMinimap());
}

} // namespace
