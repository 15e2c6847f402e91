// The HUD's Lua interface in a real Lua state: elements made, placed and called back from
// script tables, the global functions' answers, the checks on script values, the player-bound
// creation and destruction, and every function where there is no HUD (the level editor).
#include "UserInterface/UserInterfaceScript.h"

#include "Game/Design.h"
#include "Game/Entity.h"
#include "Game/Inventory.h"
#include "Game/LifeComponent.h"
#include "Game/Player.h"
#include "HudFixture.h"
#include "Script/ScriptFixture.h"
#include "UserInterface/UserInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

// Life starts at 10, so a hit of 5 leaves a ratio of exactly 0.5. Mana starts full at 80 with no
// regeneration, which reads as 1. The hero has neither weapon nor inventory, so the tests expect
// its weapon cooldown and attack bar to read 0.
const char* kDesign = R"(
[Hero]
type = Entity
life = HeroLife
mana = HeroMana
[HeroLife]
type = Life
health = 10
[HeroMana]
type = Mana
mana = 80
regen = 0
)";

// The level's player1 to player4 are g_players[0] to g_players[3] in C++ and players 0 to 3 in
// Lua. The scriptfile named here is the one SetUp writes.
const char* kLevel = R"(
[INFO]
mapsizex = 8
mapsizey = 8
tilesize = 1
nextlevel =
scriptfile = Scripts/Test.lua

[ENTITIES]
player1 = Hero(2.5|2.5)
player2 = Hero(4.5|2.5)
player3 = Hero(2.5|4.5)
player4 = Hero(4.5|4.5)
)";

// Fixture that joins a real Lua state and a scripted world to a HUD whose textures are only
// recorded. A test calls StartHud first, then drives the HUD from Lua through Run and Eval or
// directly through m_ui. The window is 1024 x 768, and the pixel values expected below depend on
// that size.
class UserInterfaceScriptTest : public ScriptFixture {
public:
    void SetUp() override {
        ScriptFixture::SetUp();
        Write("Scripts/Test.lua", "");
        // The folder has to exist before the pictures are written into it. Its bare path also
        // serves as a refused texture name further down: a folder that exists is still no picture.
        std::filesystem::create_directories(m_folder.Path() / "Assets/UserInterface");
        // The pictures are never loaded here (the texture source is a recorder); they must exist.
        Write("Assets/UserInterface/bar.png", "");
        Write("Assets/UserInterface/icon.png", "");
        // Set before any HUD is created, because layout takes the window size from the graphics
        // system.
        g_graphics = &m_graphics;
        m_renderer.SetTextureSource(&m_textures);
    }
    void TearDown() override {
        // The HUD goes while its window, its textures and the Core are still there. The base
        // fixture takes its own parts down last.
        EndHud();
        g_graphics = nullptr;
        ScriptFixture::TearDown();
    }

    // Lua with the HUD's interface, a world of four heroes (the local player in slot
    // localSlot), then the HUD as the last state system.
    void StartHud(int localSlot = 0, bool withHud = true) {
        // The HUD's functions are registered as Lua starts, before the world brings in the level's
        // script. The player count is likewise set before the world is built.
        StartLua({&RegisterUserInterfaceScript});
        m_session.playerCount = 4;
        StartScriptedWorld(kDesign, kLevel);
        // The local player decides which calls of CreateUIElementByPlayerID make an element and
        // which destroy messages count, so it is chosen before the HUD and any test script run.
        g_localPlayer = g_players[size_t(localSlot)];
        if (!withHud)
            return;
        m_ui = UserInterface::Create();
        m_textures.minimap = &m_ui->GetMinimap();
        // The Core's list holds a plain pointer to the HUD, so EndHud has to take it out before
        // deleting it.
        m_core->m_stateSystems.push_back(m_ui);
    }
    void EndHud() {
        // Covers tests started without a HUD, and makes a second call harmless because m_ui is
        // reset at the end.
        if (!m_ui)
            return;
        std::vector<ISystem*>& systems = m_core->m_stateSystems;
        systems.erase(std::remove(systems.begin(), systems.end(), m_ui), systems.end());
        delete m_ui;
        m_ui = nullptr;
    }
    // The id must belong to a live element. A miss is reported with EXPECT_NE because gtest's
    // ASSERT macros need a function that returns void.
    UIElement& Element(uint32_t id) {
        UIElement* element = m_ui->GetUIElement(id);
        EXPECT_NE(element, nullptr) << "element " << id;
        return *element;
    }

    Graphics m_graphics{1024, 768};
    // Declared before the renderer that points to it, so it is destroyed after the renderer.
    RecordingTextures m_textures;
    UIImageRenderer m_renderer;
    // Owned by the fixture from Create until EndHud deletes it; null means there is no HUD.
    UserInterface* m_ui = nullptr;
};

TEST_F(UserInterfaceScriptTest, AScriptTablePlacesItsElementAndGetsItsCallbacks) {
    StartHud();
    // The results go into Lua globals so that Eval can read them afterwards. UIAction adds 1 plus
    // the number of its arguments, so a single call with no arguments leaves clicks at 1, while
    // one stray argument would make it 2.
    Write("UIScripts/buildUI.lua", R"(
        updates, clicks, seenSelf = 0, 0, "unset"
        bar = CreateUIElement({
            Initialize = function(self, e)
                seenSelf = self
                e:SetRelativePosition({100, 50}, {60, 40}, BOTTOMRIGHT)
                e:SetTexture("Assets/UserInterface/bar.png")
                e:SetRotation(90)
                e:SetClickable(true)
                e:SetUpdateable(true)
            end,
            UIUpdate = function(self, dt, e)
                updates, lastDt = updates + 1, dt
                e:UpdateTextureScale({50, 50})
            end,
            UIAction = function(...) clicks = clicks + 1 + select("#", ...) end,
        })
        plain = CreateUIElement({Initialize = function(self, e) e:SetPosition({0.25, 0.5}, {0.75, 1}) end})
    )");
    // Runs the script written above, so the file has to be on disk before this call.
    m_ui->Initialize();
    EXPECT_EQ(Eval("bar"), "1");
    EXPECT_EQ(Eval("plain"), "2");
    // The variable began as "unset", so nil shows that Initialize did run and that it gets nil for
    // self instead of the script's table.
    EXPECT_EQ(Eval("seenSelf"), "nil");
    UIElement& bar = Element(1);
    EXPECT_EQ(bar.GetTextureName(), "Assets/UserInterface/bar.png");
    EXPECT_EQ(bar.GetImage().m_rotation, 90.0f);
    // The centre is (1024 - 60, 768 - 40) = (964, 728). Half of 100 x 50 on each side gives 914 to
    // 1014 across and 703 to 753 down.
    EXPECT_EQ(bar.GetBox().left, 914.0f);
    EXPECT_EQ(bar.GetBox().top, 703.0f);
    EXPECT_EQ(bar.GetBox().right, 1014.0f);
    EXPECT_EQ(bar.GetBox().bottom, 753.0f);
    // Absolute positions are fractions of the window: 0.25 * 1024 = 256 for the left edge and 1 *
    // 768 = 768 for the bottom.
    EXPECT_EQ(Element(2).GetBox().left, 256.0f);
    EXPECT_EQ(Element(2).GetBox().bottom, 768.0f);

    // UIAction gets no arguments; a click elsewhere reaches no element.
    EXPECT_TRUE(m_ui->HandleClick(1014.0f, 753.0f));
    // The click that hit was on the bar's bottom right corner (1014, 753), so the edges belong to
    // the box. This one lies outside both elements.
    EXPECT_FALSE(m_ui->HandleClick(10.0f, 10.0f));
    EXPECT_EQ(Eval("clicks"), "1");
    // UIUpdate gets the step; the smaller bar keeps its right and bottom edges.
    m_ui->Update(0.25f);
    EXPECT_EQ(Eval("updates"), "1");
    EXPECT_EQ(Eval("lastDt"), "0.25");
    // UIUpdate asked for 50 x 50. The right edge stays at 1014, so the left moves to 1014 - 50 =
    // 964; the height was 50 already, so top and bottom stay.
    EXPECT_EQ(bar.GetBox().left, 964.0f);
    EXPECT_EQ(bar.GetBox().top, 703.0f);
    EXPECT_EQ(bar.GetBox().right, 1014.0f);
    EXPECT_EQ(bar.GetBox().bottom, 753.0f);
    // Rotation is taken only when shown; a texture change is at once.
    ASSERT_TRUE(Run("GetUIElement(1):SetRotation(10) GetUIElement(1):ChangeTexture('Assets/UserInterface/icon.png')"));
    EXPECT_EQ(bar.GetImage().m_rotation, 90.0f);
    EXPECT_EQ(bar.GetImage().m_textureName, "Assets/UserInterface/icon.png");
}

TEST_F(UserInterfaceScriptTest, TheFunctionsAnswerAsTheHudAndTheWorldSay) {
    StartHud();
    // Only the hero in slot 0 is hurt. Player 1 still reads 1 below, which shows that the bar
    // ratio belongs to the player asked for.
    static_cast<LifeComponent*>(g_players[0]->m_hero->GetComponent(CT_LIFE))->TakeDamage(5);
    // AddPowerUpIcon only answers where the next icon goes; the marked elements fill the row. Two
    // icons of 24 pixels move the slot from 246 to 246 + 2 * 24 = 294. Had each of the three
    // earlier calls taken a place, the answer would be 318.
    ASSERT_TRUE(Run(R"(
        function Buff() return CreateUIElement({Initialize = function(self, e)
            e:MarkAsBuffIcon()
            e:SetRelativePosition(GetBuffSize(), AddPowerUpIcon(), TOPLEFT)
        end}) end
        function Vec(v) return v[1] .. "," .. v[2] end
        firstSlot = Vec(AddPowerUpIcon())
        Buff() Buff()
        thirdSlot = Vec(AddPowerUpIcon())
    )"));
    // Eval gives its answer as text, so numbers, nil and handles are all compared as strings. The
    // constants are joined into one string to check their values together.
    struct Row {
        const char* expression;
        const char* expected;
    } rows[] = {
        {"firstSlot", "246,128.25"},
        {"thirdSlot", "294,128.25"},
        {"Vec(GetBuffSize())", "24,24"},
        {"GetPlayerHPRatio()", "0.5"},
        {"GetPlayerManaRatio()", "1"},
        {"GetPlayerWeaponCooldownRatio()", "0"},  // no weapon in slot 1
        {"GetPlayerBarRatio(HEALTHBAR, 0)", "0.5"},
        {"GetPlayerBarRatio(HEALTHBAR, 1)", "1"},
        {"GetPlayerBarRatio(MANABAR, 3)", "1"},
        {"GetPlayerBarRatio(ATTACKBAR, 0)", "0"},
        {"GetPlayerBarRatio(HEALTHBAR, 4)", "0"},    // the enemy player
        {"GetPlayerBarRatio(HEALTHBAR, 0.5)", "0"},  // no player index
        {"GetPlayerBarRatio(HEALTHBAR, -1)", "0"},
        {"GetPlayerBarRatio(7, 0)", "0"},
        {"GetUIElement(2)", "UIElement 2"},
        {"GetUIElement(2) == GetUIElement(2)", "true"},
        {"GetUIElement(3)", "nil"},
        {"GetUIElement(-1)", "nil"},
        {"GetUIElement(1.5)", "nil"},
        {"TOPLEFT .. TOPRIGHT .. BOTTOMLEFT .. BOTTOMRIGHT .. TOPCENTER .. BOTTOMCENTER", "012345"},
        {"HEALTHBAR .. MANABAR .. ATTACKBAR", "012"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Eval(row.expression), row.expected) << row.expression;
    // Asking for firstSlot and thirdSlot added no icons; only the two elements that marked
    // themselves count.
    EXPECT_EQ(m_ui->GetBuffIcons().size(), 2u);
}

TEST_F(UserInterfaceScriptTest, ElementsForThePlayerOfThisMachineOnlyAndIdsAreNeverReused) {
    StartHud(2);
    ASSERT_TRUE(Run(R"(
        made = {}
        for player = 0, 4 do
            made[#made + 1] = CreateUIElementByPlayerID({Initialize = function() end}, player)
        end
        made = table.concat(made, ",")
        SendMessage(MSG_DESTROY_UIELEMENT, {player = 1, elementID = 1})
        afterOther = tostring(GetUIElement(1))
        SendMessage(MSG_DESTROY_UIELEMENT, {player = 2, elementID = 1})
        afterOwn = tostring(GetUIElement(1))
        nextId = CreateUIElement({Initialize = function() end})
    )"));
    // Only player 2 is local, so only the third call makes an element. It gets id 1, which shows
    // that the two refused calls before it used up no id.
    EXPECT_EQ(Eval("made"), "0,0,1,0,0");
    EXPECT_EQ(Eval("afterOther"), "UIElement 1");
    EXPECT_EQ(Eval("afterOwn"), "nil");
    // Id 1 is free again by now, yet the next element gets 2, so an old id kept by a script cannot
    // come to mean a newer element.
    EXPECT_EQ(Eval("nextId"), "2");
}

TEST_F(UserInterfaceScriptTest, BadScriptValuesAreRefusedWithALuaError) {
    StartHud();
    // Each body runs inside Initialize and has to raise an error. The last row uses a dot where a
    // colon belongs, so true arrives in the place of the element.
    struct Row {
        const char* initialize;  // the body of an element's Initialize(self, e)
        const char* logged;
    } rows[] = {
        {"e:SetRelativePosition({-1, 5}, {0, 0}, TOPLEFT)", "SetRelativePosition: size"},
        {"e:SetRelativePosition({20000, 5}, {0, 0}, TOPLEFT)", "SetRelativePosition: size"},
        {"e:SetRelativePosition({x = 1, y = 2}, {0, 0}, TOPLEFT)", "bad argument #1 to 'SetRelativePosition'"},
        {"e:SetRelativePosition({1, 1}, {0, 0}, 1e20)", "int range"},
        {"e:UpdateTextureScale({1, 0/0})", "bad argument #1 to 'UpdateTextureScale'"},
        {"e:SetRotation(math.huge)", "SetRotation"},
        {"e:SetTexture('../design.txt')", "texture \"../design.txt\" refused"},
        {"e:SetTexture('Assets/UserInterface/../../design.txt')", "refused"},
        {"e:SetTexture('Assets/UserInterface/missing.png')", "refused"},
        {"e:SetTexture('Assets/UserInterface/')", "refused"},
        {"e:ChangeTexture('Scripts/Test.lua')", "refused"},
        {"e:SetClickable(1)", "boolean expected"},
        {"GenerateMinimap(0, 64)", "GenerateMinimap: size 0 x 64 refused"},
        {"GenerateMinimap(64, 4096)", "refused"},
        {"GenerateMinimap(1e12, 64)", "int range"},
        {"e.SetClickable(true)", "'SetClickable' called on a boolean value"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.initialize);
        const std::string code =
            std::string("made = CreateUIElement({Initialize = function(self, e) ") + row.initialize + " end})";
        // Run succeeds because the error is logged and does not spread to the calling script,
        // which simply gets 0 as the id.
        EXPECT_TRUE(Run(code)) << "the error stays inside the element's Initialize";
        EXPECT_EQ(Eval("made"), "0") << "no element is made";
        EXPECT_NE(LogText().find(row.logged), std::string::npos) << LogText();
    }
    EXPECT_TRUE(m_ui->GetElements().empty());
    // Three rows asked for a minimap of a bad size, and none of them left one behind.
    EXPECT_FALSE(m_ui->GetMinimap().IsGenerated());

    // Without Initialize the creation itself fails; a non-function Initialize is ignored.
    EXPECT_FALSE(Run("CreateUIElement({UIUpdate = function() end})"));
    EXPECT_NE(LogText().find("UI must have Initialize function"), std::string::npos);
    // An argument that is no table fails in the calling script itself, unlike an error raised
    // inside Initialize.
    EXPECT_FALSE(Run("CreateUIElement(5)"));
    EXPECT_TRUE(Run("quiet = CreateUIElement({Initialize = 5})"));
    // Every refused element took an id: ids are never given twice.
    EXPECT_EQ(Eval("quiet"), std::to_string(std::size(rows) + 1));
    // Of all the ids given so far, only the quiet element's belongs to a live element.
    EXPECT_EQ(m_ui->GetElements().size(), 1u);
    // Both spellings of a HUD picture and the minimap are accepted.
    EXPECT_TRUE(Run(R"(
        ok = CreateUIElement({Initialize = function(self, e)
            e:SetTexture("Assets\\UserInterface\\icon.png")
            e:ChangeTexture("Minimap")
            GenerateMinimap(200, 100)
        end})
    )"));
    // With 16 rows the quiet element got 17 and this one gets 18. The two creations that failed
    // outright took no id.
    EXPECT_EQ(Eval("ok"), std::to_string(std::size(rows) + 2));
    EXPECT_EQ(m_ui->GetElements().size(), 2u);
    EXPECT_TRUE(m_ui->GetMinimap().IsGenerated());
    // The halves of 200 x 100 are 100 and 50, and their mean is 75.
    EXPECT_EQ(m_ui->GetMinimap().GetRadius(), 75.0f);
}

// The script keeps the handle in a global beyond Initialize, destroys the element by message, then
// calls setters through the handle. Each call has to pass without a Lua error and without bringing
// the element back.
TEST_F(UserInterfaceScriptTest, AHandleOfADestroyedElementDoesNothing) {
    StartHud();
    ASSERT_TRUE(Run(R"(
        id = CreateUIElement({Initialize = function(self, e) kept = e e:SetClickable(true) end})
        SendMessage(MSG_DESTROY_UIELEMENT, {player = 0, elementID = id})
        kept:SetRelativePosition({10, 10}, {5, 5}, TOPLEFT)
        kept:SetClickable(true)
        kept:ChangeTexture("Minimap")
        kept:MarkAsBuffIcon()
    )"));
    EXPECT_TRUE(m_ui->GetElements().empty());
    // Had the placement worked, the element would cover 0 to 10 both ways and take this click.
    EXPECT_FALSE(m_ui->HandleClick(5.0f, 5.0f));
}

TEST_F(UserInterfaceScriptTest, WithoutAHudEveryFunctionIsSafe) {
    // StartHud returns before it creates the HUD, so m_ui stays null for the whole test.
    StartHud(0, false);
    ASSERT_EQ(g_userInterface, nullptr);
    // Counted beforehand so that the check at the end concerns only what the rows below send.
    const int menusBefore = m_recorder.Count(MSG_LAUNCH_INGAMEMENU);
    // The order matters: "ran" is read after both creations and has to be nil, which shows that
    // neither Initialize was called.
    struct Row {
        const char* expression;
        const char* expected;
    } rows[] = {
        {"LaunchInGameMenu()", "nil"},
        {"GetPlayerHPRatio()", "1"},
        {"GenerateMinimap(128, 128)", "nil"},
        {"CreateUIElement({Initialize = function() ran = true end})", "0"},
        {"CreateUIElementByPlayerID({Initialize = function() ran = true end}, 0)", "0"},
        {"ran", "nil"},
        {"UpdateMinimap()", "nil"},
        {"AddPowerUpIcon()", "nil"},
        {"GetUIElement(1)", "nil"},
        {"SetWeaponIcon(1)", "nil"},
        {"GetBuffSize()[1]", "24"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Eval(row.expression), row.expected) << row.expression;
    // A table without Initialize is still refused: the script is wrong in the game too.
    EXPECT_EQ(Eval("CreateUIElement({})").rfind("error: ", 0), 0u);
    EXPECT_EQ(m_recorder.Count(MSG_LAUNCH_INGAMEMENU), menusBefore);
}

TEST_F(UserInterfaceScriptTest, TheMenuButtonAndTheWeaponIconReachTheHud) {
    StartHud();
    ASSERT_TRUE(Run(R"(
        icon = CreateUIElement({Initialize = function(self, e) e:SetRelativePosition({32, 32}, {20, 20}, TOPLEFT) end})
        SetWeaponIcon(icon)
        LaunchInGameMenu()
    )"));
    EXPECT_EQ(m_recorder.Count(MSG_LAUNCH_INGAMEMENU), 1);
    EXPECT_EQ(m_ui->GetWeaponIcon(), m_ui->GetUIElement(1));
    // An id without an element clears the weapon icon instead of keeping the old one.
    ASSERT_TRUE(Run("SetWeaponIcon(77)"));
    EXPECT_EQ(m_ui->GetWeaponIcon(), nullptr);
}

// The shipped HUD start-up script's buff icons: a hero of this machine that gets power-ups shows
// them in the row, in order, and loses them as they end or when it dies; another machine's hero
// shows nothing here.
const char* kBuffDesign = R"(
[Hero]
type = Entity
inventory = HeroInventory
script = HeroScript
[HeroInventory]
type = Inventory
[HeroScript]
type = Script
messagehandler = OnHeroEvent
[Haste]
type = Entity
powerup = HastePowerup
[Fury]
type = Entity
powerup = FuryPowerup
[HastePowerup]
type = Powerup
powertype = Move
maxspeedboost = 2
expiretime = 1
[FuryPowerup]
type = Powerup
powertype = Combat
damage = 3
expiretime = 2
)";

// Runs the shipped start-up script against heroes that have an inventory and a script. It uses
// StartBuffWorld in place of StartHud and shares the rest of the fixture, including the HUD's
// removal in TearDown.
class ShippedBuffIconTest : public UserInterfaceScriptTest {
public:
    void StartBuffWorld() {
        // The shipped script is copied into the test's folder before Lua and the world start.
        // g_localPlayer is not set here; the test relies on slot 0 being the local player.
        Write("UIScripts/initUI.lua", ReadWholeFile(std::filesystem::path(QUILL_DATA_ROOT) / "UIScripts/initUI.lua"));
        // SetTexture refuses a picture that does not exist, so both buff pictures need a file even
        // though their contents are not read.
        for (const char* picture : {"buffmove.png", "buffcombat.png"})
            Write(std::string("Assets/UserInterface/") + picture, "");
        StartLua({&RegisterUserInterfaceScript});
        m_session.playerCount = 4;
        StartScriptedWorld(kBuffDesign, kLevel);
        m_ui = UserInterface::Create();
        m_core->m_stateSystems.push_back(m_ui);
    }
    // Hands a new power-up of that definition to the hero.
    void GivePowerup(Entity* hero, const char* def) {
        // The item belongs to the neutral player and appears at (6.5, 6.5), away from the four
        // heroes. PickupPowerup then hands it over directly, so no hero has to walk to it.
        Entity* item = Entity::Create(g_design->GetEntityDef(def), g_neutralPlayer, glm::vec2(6.5f, 6.5f));
        ASSERT_NE(item, nullptr);
        static_cast<Inventory*>(hero->GetComponent(CT_INVENTORY))->PickupPowerup(item);
    }
    // The buff row: each icon's picture and left edge.
    std::vector<std::pair<std::string, float>> Row() {
        // Keeps the HUD's own order, so a comparison checks the sequence as well as the pictures.
        // The folder is cut off by its length, which relies on each texture name starting with it.
        std::vector<std::pair<std::string, float>> row;
        for (const UIElement* icon : m_ui->GetBuffIcons())
            row.emplace_back(icon->GetTextureName().substr(std::string("Assets/UserInterface/").size()),
                             icon->GetBox().left);
        return row;
    }
    using Icons = std::vector<std::pair<std::string, float>>;
};

TEST_F(ShippedBuffIconTest, TheLocalHerosPowerupsComeAndGoInTheRow) {
    StartBuffWorld();
    Entity* hero = g_players[0]->m_hero;
    Entity* other = g_players[1]->m_hero;
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(other, nullptr);
    GivePowerup(hero, "Haste");
    GivePowerup(hero, "Fury");
    GivePowerup(other, "Fury");
    // Centres at 246 and 270 on the row at 128.25, 24 pixels wide.
    EXPECT_EQ(Row(), (Icons{{"buffmove.png", 234.0f}, {"buffcombat.png", 258.0f}}));
    // The row's centre at 128.25 less half of the 24 pixel icon.
    EXPECT_EQ(m_ui->GetBuffIcons().front()->GetBox().top, 116.25f);
    StepWorld(70);  // the haste ends after one second: the fury icon moves up to the front
    EXPECT_EQ(Row(), (Icons{{"buffcombat.png", 234.0f}}));
    // The first 70 steps went past the haste's one second but not the fury's two; these 70 go past
    // the two.
    StepWorld(70);
    EXPECT_EQ(Row(), Icons{});
    // The icons are destroyed along with their place in the row, and the other player's fury made
    // no element here.
    EXPECT_TRUE(m_ui->GetElements().empty());

    // A hero that dies takes its icons with it.
    GivePowerup(hero, "Fury");
    EXPECT_EQ(Row().size(), 1u);
    // The new fury has not run out, so only the hero's death can remove its icon.
    hero->FlagForDeletion();
    hero->OnDestroy(false);
    EXPECT_EQ(Row(), Icons{});
    // An error in a script's handler may show only in the log, so the log is searched as well.
    EXPECT_EQ(LogText().find("Script error"), std::string::npos) << LogText();
}

} // namespace
