// Player creation, the network waiting screen and the lost-connection screen: the typed
// name, the search it starts, the wait's texts and countdown, and the ways back.
#include "Menus/PlayerCreationMenu.h"

#include "MenuFixture.h"
#include "Menus/LostConnectionMenu.h"
#include "Menus/MainMenu.h"
#include "Menus/NetworkGameMenu.h"

namespace {

class PlayerCreationMenuTest : public MenuTest {
protected:
    // The main menu with player creation open on it.
    PlayerCreationMenu* OpenPlayerCreation() {
        Menus().ShowMainMenu();
        Top()->m_buttons[1].Press();
        return dynamic_cast<PlayerCreationMenu*>(Top());
    }
    bool HasText(const std::string& text, const glm::vec2& at) const {
        for (const QueuedText& t : m_services.texts)
            if (t.text == text && t.position == at)
                return true;
        return false;
    }
};

TEST_F(PlayerCreationMenuTest, LettersTypeIntoTheNameAndArrowsNavigate) {
    PlayerCreationMenu* menu = OpenPlayerCreation();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->m_buttons.size(), 2u);
    EXPECT_EQ(DrawnNames().back(), "Assets\\Menu\\blankbackground.png");
    m_services.Clear();
    uint8_t keys[512] = {};
    m_services.keys = keys;
    Menus().OnKeyDown(26, keys);  // W types
    Menus().OnKeyDown(4, keys);   // A types
    Menus().OnKeyDown(31, keys);  // the 2 key
    EXPECT_EQ(menu->m_nameField.m_text, "wa2");
    EXPECT_EQ(menu->m_selected, 0);
    EXPECT_TRUE(m_services.sounds.empty());
    Menus().OnKeyDown(81, keys);  // DOWN moves
    EXPECT_EQ(menu->m_selected, 1);
    keys[225] = 1;
    Menus().OnKeyDown(7, keys);  // shift+D
    EXPECT_EQ(menu->m_nameField.m_text, "wa2D");
    // The name field is never drawn and never clicked.
    EXPECT_FALSE(IsDrawn(menu->m_nameField));
}

TEST_F(PlayerCreationMenuTest, ConnectSendsTheTypedNameAndOpensTheWaitingScreen) {
    PlayerCreationMenu* menu = OpenPlayerCreation();
    menu->m_nameField.m_text = "Rowan7";
    m_services.Clear();
    Menus().OnKeyDown(81, nullptr);
    Menus().OnKeyDown(40, nullptr);  // RETURN on connect
    EXPECT_EQ(m_services.startedNames, std::vector<std::string>{"Rowan7"});
    EXPECT_TRUE(dynamic_cast<NetworkGameMenu*>(Top()));
    // An empty name goes as it is.
    Menus().PopMenu();
    menu->m_nameField.m_text.clear();
    menu->m_buttons[1].Press();
    EXPECT_EQ(m_services.startedNames.back(), "");
}

TEST_F(PlayerCreationMenuTest, ServerNotFoundShowsForThreeSecondsThenTheNameIsStillThere) {
    PlayerCreationMenu* menu = OpenPlayerCreation();
    menu->m_nameField.m_text = "Ash";
    menu->m_buttons[1].Press();
    NetworkGameMenu* wait = dynamic_cast<NetworkGameMenu*>(Top());
    ASSERT_NE(wait, nullptr);
    Tick();
    EXPECT_TRUE(HasText("Searching for server", {100, 200}));
    EXPECT_EQ(m_services.texts.size(), 1u);
    WaitingForPlayersMsg waiting;
    Menus().HandleMessage(&waiting);
    m_services.texts.clear();
    Tick();
    EXPECT_TRUE(HasText("Waiting for players", {100, 300}));
    ServerNotFoundMsg notFound;
    Menus().HandleMessage(&notFound);
    for (int tick = 0; tick < 179; ++tick) {
        m_services.texts.clear();
        Tick();
    }
    EXPECT_TRUE(HasText("Server not found", {100, 400}));
    EXPECT_EQ(Top(), wait);
    // The menu's button keeps its first frame: this screen sets none.
    EXPECT_EQ(wait->m_buttons[0].m_picture.m_frameY, 0);
    m_services.Clear();
    Tick();
    Tick();
    EXPECT_EQ(Top(), menu);
    EXPECT_EQ(menu->m_nameField.m_text, "Ash");
    EXPECT_EQ(m_services.Count(MSG_CANCEL_WAITING_SERVER), 1u);
    ExpectRegisteredPicturesAreLive();
}

TEST_F(PlayerCreationMenuTest, TheTextsAreQueuedForEveryFrameFasterThanTheTick) {
    OpenPlayerCreation()->m_buttons[1].Press();
    ServerNotFoundMsg notFound;
    Menus().HandleMessage(&notFound);
    m_services.texts.clear();
    // Ten frames of 2 ms: one menu tick at most, yet every frame draws the lines.
    for (int frame = 0; frame < 10; ++frame)
        Menus().Update(0.002f);
    EXPECT_EQ(m_services.texts.size(), 20u);
    LostConnectionMsg lost;
    Menus().HandleMessage(&lost);
    m_services.texts.clear();
    for (int frame = 0; frame < 10; ++frame)
        Menus().Update(0.002f);
    ASSERT_EQ(m_services.texts.size(), 10u);
    EXPECT_EQ(m_services.texts[9].text, "Lost connection");
}

TEST_F(PlayerCreationMenuTest, EscapeCancelsTheSearchAtOnce) {
    OpenPlayerCreation()->m_buttons[1].Press();
    m_services.Clear();
    EXPECT_TRUE(Menus().OnKeyDown(41, nullptr));
    EXPECT_TRUE(dynamic_cast<PlayerCreationMenu*>(Top()));
    EXPECT_EQ(m_services.Count(MSG_CANCEL_WAITING_SERVER), 0u);  // at deletion, the next tick
    Tick();
    EXPECT_EQ(m_services.Count(MSG_CANCEL_WAITING_SERVER), 1u);
}

TEST_F(PlayerCreationMenuTest, LeavingALostConnection) {
    struct Row {
        const char* name;
        CoreState state;
        size_t menusLeft;  // of main menu, player creation, waiting
    };
    // In the main-menu state the waiting screen under it closes too; in a game the stack
    // held nothing else.
    for (const Row& row : {Row{"main menu", CORE_MAIN_MENU, 2}, Row{"game", CORE_GAME, 0}}) {
        SCOPED_TRACE(row.name);
        m_services.state = row.state;
        if (row.state == CORE_MAIN_MENU)
            OpenPlayerCreation()->m_buttons[1].Press();
        LostConnectionMsg lost;
        Menus().HandleMessage(&lost);
        ASSERT_TRUE(dynamic_cast<LostConnectionMenu*>(Top()));
        m_services.Clear();
        Tick();
        EXPECT_EQ(m_services.texts.size(), 1u);
        EXPECT_TRUE(HasText("Lost connection", {100, 200}));
        EXPECT_EQ(Top()->m_buttons[0].m_picture.m_frameY, 1);  // selected
        Top()->m_buttons[0].Press();
        EXPECT_EQ(Menus().Stack().size(), row.menusLeft);
        EXPECT_EQ(m_services.Count(MSG_EXITGAME), 1u);
        Menus().CloseAll();
        Tick();
    }
}

} // namespace
