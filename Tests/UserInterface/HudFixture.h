// Shared by the HUD tests: an element script of C++ callbacks, a texture source that records
// what the pictures ask for, and a fixture with a window-sized graphics system (no GL), an
// active picture layer and a fresh UserInterface.
#pragma once

#include "Graphics/Graphics.h"
#include "Graphics/UIImageRenderer.h"
#include "Main/Messages.h"
#include "UserInterface/UserInterface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A script table whose callbacks are C++ functions; an empty function is a missing key, and
// a callback returning false stands for a script error.
struct FakeElementScript : public IUIElementScript {
    std::function<bool(UIElement&)> initialize;
    std::function<bool(float, UIElement&)> update;
    std::function<bool()> action;

    bool HasInitialize() const override { return bool(initialize); }
    bool HasUpdate() const override { return bool(update); }
    bool HasAction() const override { return bool(action); }
    bool CallInitialize(UIElement& element) override { return initialize(element); }
    bool CallUpdate(float dt, UIElement& element) override { return update(dt, element); }
    bool CallAction() override { return action(); }
};

// Distinct fake textures by name; names asked for are recorded. The textures are never bound.
class RecordingTextures : public IUITextureSource {
public:
    Texture* GetTexture(const std::string& name) override {
        lookups.push_back(name);
        auto& slot = textures[name];
        if (!slot)
            slot = std::make_unique<FloatTexture>();
        return slot.get();
    }
    Texture* GetMinimapTexture() override { return minimap; }

    std::vector<std::string> lookups;
    std::map<std::string, std::unique_ptr<FloatTexture>> textures;
    Texture* minimap = nullptr;
};

class HudFixture : public ::testing::Test {
protected:
    void SetUp() override {
        g_graphics = &m_graphics;
        m_renderer.SetTextureSource(&m_textures);
        m_ui.reset(UserInterface::Create());
        m_textures.minimap = &m_ui->GetMinimap();
    }
    void TearDown() override {
        m_ui.reset();
        EXPECT_EQ(g_userInterface, nullptr);
        EXPECT_TRUE(m_renderer.Layer(false).empty()) << "an element left its picture behind";
        g_graphics = nullptr;
    }

    // A new element whose Initialize runs init; its id.
    uint32_t Make(const std::function<void(UIElement&)>& init) {
        auto script = std::make_unique<FakeElementScript>();
        script->initialize = [init](UIElement& e) {
            init(e);
            return true;
        };
        return m_ui->CreateUIElement(std::move(script));
    }
    // A new element from a prepared script.
    uint32_t Make(std::unique_ptr<FakeElementScript> script) { return m_ui->CreateUIElement(std::move(script)); }
    // A relative element of that size, offset and corner.
    uint32_t MakeRelative(glm::vec2 size, glm::vec2 offset, int corner) {
        return Make([=](UIElement& e) { e.SetRelativePosition(size, offset, corner); });
    }
    UIElement& Get(uint32_t id) {
        UIElement* element = m_ui->GetUIElement(id);
        EXPECT_NE(element, nullptr) << "element " << id;
        return *element;
    }
    // The window takes a new size and the HUD hears of it as after a resize.
    void Resize(int width, int height) {
        m_graphics.m_width = width;
        m_graphics.m_height = height;
        ResolutionUpdateMsg update;
        m_ui->HandleMessage(&update);
    }

    Graphics m_graphics{1024, 768};
    RecordingTextures m_textures;
    UIImageRenderer m_renderer;
    std::unique_ptr<UserInterface> m_ui;
};
