// The menus' test rig: recording services that hand every message back to the menu system
// as the Core would, a picture renderer without GL that lists what is registered, and the
// check that every listed picture belongs to a live menu.
#pragma once

#include "Graphics/UIImage.h"
#include "Graphics/UIImageRenderer.h"
#include "Main/Messages.h"
#include "Menus/IMenu.h"
#include "Menus/MenuSystem.h"
#include "Menus/OptionsMenu.h"
#include "Menus/ScoreBoardMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

// Textures stay unresolved: the layers are what the tests read.
class NoTextures : public IUITextureSource {
public:
    // No name resolves, so nothing here needs a GL texture; tests tell pictures apart by
    // m_textureName.
    Texture* GetTexture(const std::string&) override { return nullptr; }
    Texture* GetMinimapTexture() override { return nullptr; }
};

// One QueueText call, kept as it was passed.
struct QueuedText {
    std::string text;
    glm::vec2 position;
};

// Stands in for the game around the menus. The getters read the public fields on each call, so a
// test can change the state, screen or flags between two steps; the vectors collect what the menus
// send and draw as text.
class FakeMenuServices : public IMenuServices {
public:
    // Three steps in a fixed order: record, call the test's hook, deliver. Both the hook and the
    // delivery may send further messages through here, and as the type is recorded first, an outer
    // message comes before the ones it causes.
    void SendMessage(IMessage& msg) override {
        types.push_back(msg.type);
        // The casts rely on the type tag alone, so a message must carry the tag of its own class.
        if (msg.type == MSG_PLAYSOUND)
            sounds.push_back(static_cast<PlaySoundMsg&>(msg).m_name);
        if (msg.type == MSG_START_NW_GAME)
            startedNames.push_back(static_cast<StartNWGameMsg&>(msg).m_playerName);
        if (msg.type == MSG_WINDOW_RESIZE)
            resizeFullscreen.push_back(static_cast<WindowResizeMsg&>(msg).m_fullscreen);
        // Runs before delivery, so the hook sees the menus as they were when the message was sent.
        if (onSend)
            onSend(msg);
        // Delivered at once to every system, the menu system among them.
        if (deliver && g_menuSystem != nullptr)
            g_menuSystem->HandleMessage(&msg);
    }
    CoreState GetCoreState() override { return state; }
    glm::vec2 GetScreenSize() override { return screen; }
    void QueueText(const std::string& text, const glm::vec2& position) override { texts.push_back({text, position}); }
    NW_STATE GetNetworkState() override { return network; }
    glm::vec2 GetWindowSize() override { return window; }
    bool IsFullscreen() override { return fullscreen; }
    bool HasController() override { return controller; }
    bool IsDeveloperMode() override { return developer; }
    bool IsMusicOn() override { return music; }
    bool AreSoundEffectsOn() override { return effects; }
    const uint8_t* GetKeyboardState() override { return keys; }

    size_t Count(MSG_TYPE type) const { return size_t(std::count(types.begin(), types.end(), type)); }
    size_t CountSound(const std::string& name) const { return size_t(std::count(sounds.begin(), sounds.end(), name)); }
    // Empties only these three lists. startedNames, resizeFullscreen, the settings and the hook
    // keep their values.
    void Clear() {
        types.clear();
        sounds.clear();
        texts.clear();
    }

    CoreState state = CORE_MAIN_MENU;
    glm::vec2 screen{1024.0f, 768.0f};
    glm::vec2 window{1024.0f, 768.0f};
    NW_STATE network = NWS_NONE;
    bool fullscreen = false;
    bool controller = false;
    bool developer = false;
    bool music = true;
    bool effects = true;
    // Set to false to record messages without the menu system reacting to them.
    bool deliver = true;
    // Null stands for no keyboard state at all.
    const uint8_t* keys = nullptr;
    std::function<void(IMessage&)> onSend;

    std::vector<MSG_TYPE> types;
    std::vector<std::string> sounds;
    std::vector<std::string> startedNames;
    std::vector<uint8_t> resizeFullscreen;
    std::vector<QueuedText> texts;
};

// Creates a menu system for each test and deletes it in TearDown, while the renderer and services
// it works with are still alive as members. A derived fixture that overrides SetUp or TearDown has
// to call these versions too.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_renderer.SetTextureSource(&m_textures);
        MenuSystem::Create(m_services);
    }
    void TearDown() override {
        // A test may already have deleted the system; the pointer is null then and this does
        // nothing. The renderer is checked afterwards, since deleting the menus is what takes
        // their pictures out.
        delete g_menuSystem;
        EXPECT_TRUE(Registered().empty()) << "pictures left in the renderer";
    }

    // Not to be used after a test has deleted the system, as the pointer is followed without a
    // check.
    MenuSystem& Menus() { return *g_menuSystem; }
    IMenu* Top() { return Menus().GetTopMenu(); }
    // One menu tick.
    void Tick() { Menus().Update(MenuSystem::kTickSeconds); }
    // A reference to the renderer's own upper layer, so its contents change as menus open, close
    // and are deleted.
    const std::vector<UIImage*>& Registered() { return m_renderer.Layer(true); }
    // The picture names in drawing order.
    std::vector<std::string> DrawnNames() {
        // A copy of the names, which stays as it was when menus change later. A picture registered
        // twice appears twice.
        std::vector<std::string> names;
        for (const UIImage* image : Registered())
            names.push_back(image->m_textureName);
        return names;
    }
    bool IsDrawn(const MenuButton& button) {
        const std::vector<UIImage*>& layer = Registered();
        // Compares addresses and not names, so two buttons with the same picture are told apart.
        return std::find(layer.begin(), layer.end(), &button.m_picture) != layer.end();
    }

    // Every listed picture is a picture of a live menu (open or awaiting deletion): a moved
    // button or a deleted menu would leave a stale address here.
    void ExpectRegisteredPicturesAreLive() {
        std::set<const UIImage*> live;
        // Buttons, background and overlay belong to every menu; tick boxes, icons and places exist
        // only in the derived classes and need the casts. A new menu class with button members of
        // its own has to be added here, or its pictures are reported as stale.
        auto add = [&](const IMenu* menu) {
            for (const MenuButton& b : menu->m_buttons)
                live.insert(&b.m_picture);
            live.insert(&menu->m_background.m_picture);
            live.insert(&menu->m_overlay.m_picture);
            if (const auto* options = dynamic_cast<const OptionsMenu*>(menu))
                for (const MenuButton& b : options->m_tickBoxes)
                    live.insert(&b.m_picture);
            if (const auto* board = dynamic_cast<const ScoreBoardMenu*>(menu)) {
                for (const MenuButton& b : board->m_icons)
                    live.insert(&b.m_picture);
                for (const MenuButton& b : board->m_places)
                    live.insert(&b.m_picture);
            }
        };
        for (const IMenu* menu : Menus().Stack())
            add(menu);
        // Closed menus stay drawn until the next tick, so their pictures still count as live.
        for (const IMenu* menu : Menus().Pending())
            add(menu);
        // Checked in one direction only: a live picture that is not listed, such as one of a
        // hidden menu, is no failure.
        for (const UIImage* image : Registered())
            EXPECT_TRUE(live.count(image)) << "stale picture " << image << " (" << image->m_textureName << ")";
    }

    // Declared before the renderer and so destroyed after it, as the renderer is given its address
    // in SetUp.
    NoTextures m_textures;
    UIImageRenderer m_renderer;
    FakeMenuServices m_services;
};
