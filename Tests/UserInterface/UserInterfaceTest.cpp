// The HUD system: click tests, the buff icon row, the local player's element destruction,
// ids, the per-step walk while callbacks destroy elements, script errors, and the weapon icon
// following the local hero's inventory.
#include "UserInterface/UserInterface.h"

#include "Game/Player.h"
#include "HudFixture.h"
#include "HudWorld.h"
#include "Main/Messages.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the HUD with scripts whose initialize, update and action callbacks are lambdas, so a test
// can record which callbacks run and change the set of elements from inside them.
// UserInterfaceTest builds its elements directly and then clicks, updates or sends messages by
// hand. WeaponIconTest instead starts a small world from a text design and hands weapons to
// heroes, so the icon changes through the inventory. Tests that need players point g_players and
// g_localPlayer at objects on their own stack, and clear both before they return.
class UserInterfaceTest : public HudFixture {
protected:
    // A clickable element on that box whose UIAction (when withAction) appends name to clicks.
    uint32_t MakeButton(const std::string& name, glm::vec2 size, glm::vec2 offset, bool withAction = true,
                        bool clickable = true) {
        // The initialize lambda copies size, offset and clickable, so the script does not depend
        // on this call's parameters once it has been moved into Make.
        auto script = std::make_unique<FakeElementScript>();
        script->initialize = [=](UIElement& e) {
            e.SetRelativePosition(size, offset, TOPLEFT);
            e.SetClickable(clickable);
            return true;
        };
        // With withAction false no action is set here, which lets a test tell a click that is
        // taken from a click that runs something.
        if (withAction)
            script->action = [this, name] {
                // The name is captured by value: callers pass literals, so the parameter refers to
                // a temporary that is gone by the time a click runs this.
                clicks.push_back(name);
                return true;
            };
        return Make(std::move(script));
    }
    // A buff icon placed as the power-up scripts place theirs.
    uint32_t MakeBuffIcon() {
        // The icon marks itself before asking for its place, yet the first one still gets x = 246,
        // the same place AddPowerUpIcon gives for an empty row. An icon under construction must
        // therefore not count itself.
        return Make([this](UIElement& e) {
            e.MarkAsBuffIcon();
            e.SetRelativePosition(glm::vec2(kBuffIconSize), m_ui->AddPowerUpIcon(), TOPLEFT);
        });
    }

    // Names in the order their actions ran. Comparing the whole vector also catches an action that
    // runs twice or a second element that answers the same click.
    std::vector<std::string> clicks;
};

// A box is centred on its offset, so size 100 at 100 spans 50 to 150. The hidden button is the
// oldest and its box (0, 0)-(100, 100) also covers (50, 50) and (100, 100), so those rows show as
// well that an unclickable element does not shield the ones made after it.
TEST_F(UserInterfaceTest, AClickGoesToTheFirstCreatedClickableElementUnderIt) {
    MakeButton("hidden", {100, 100}, {50, 50}, true, false);  // not clickable: never hit
    MakeButton("first", {100, 100}, {100, 100});              // box (50, 50)-(150, 150)
    MakeButton("second", {100, 100}, {120, 120});             // box (70, 70)-(170, 170)
    MakeButton("silent", {20, 20}, {300, 300}, false);        // no UIAction
    struct Row {
        glm::vec2 at;
        bool taken;
        const char* action;  // null: none runs
    };
    // In the fifth row x = 150.01 is just past the right edge of "first", and y = 60 is above the
    // top of "second" at 70, so the point misses both.
    const Row rows[] = {
        {{100, 100}, true, "first"},   // both overlap here: the older one wins
        {{150, 150}, true, "first"},   // the right and bottom edges are inside
        {{50, 50}, true, "first"},     // so are the left and top ones
        {{160, 160}, true, "second"},  // only the second
        {{150.01f, 60}, false, nullptr},
        {{20, 20}, false, nullptr},    // only the unclickable one is here
        {{300, 300}, true, nullptr},   // taken without an action
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.at.x) + "," + std::to_string(row.at.y));
        clicks.clear();
        EXPECT_EQ(m_ui->HandleClick(row.at.x, row.at.y), row.taken);
        // A null action expects an empty list, so the row at (300, 300) checks that the click is
        // taken while nothing is logged.
        EXPECT_EQ(clicks, row.action ? std::vector<std::string>{row.action} : std::vector<std::string>{});
    }
}

TEST_F(UserInterfaceTest, AClickCanDestroyTheElementItHit) {
    uint32_t id = 0;
    auto script = std::make_unique<FakeElementScript>();
    script->initialize = [](UIElement& e) {
        e.SetRelativePosition({10, 10}, {5, 5}, TOPLEFT);
        e.SetClickable(true);
        return true;
    };
    // The id is captured by reference because it is known only after Make returns; the click comes
    // later and reads the final value.
    script->action = [this, &id] {
        m_ui->DestroyUIElement(id);
        return true;
    };
    id = Make(std::move(script));
    // The click still counts as taken although its element is gone when the action returns, so
    // HandleClick may not rely on the element after running the action.
    EXPECT_TRUE(m_ui->HandleClick(5, 5));
    EXPECT_EQ(m_ui->GetUIElement(id), nullptr);
    EXPECT_FALSE(m_ui->HandleClick(5, 5));
}

// Slots are 24 apart from x = 246, so three icons stand at 246, 270 and 294 and the next free slot
// is 318.
TEST_F(UserInterfaceTest, BuffIconsLineUpAndMoveBackASlotWhenOneGoes) {
    EXPECT_EQ(m_ui->AddPowerUpIcon(), glm::vec2(246.0f, 128.25f));
    // Removing any one of three: each other one moves one icon width back along the row.
    for (size_t removed = 0; removed < 3; ++removed) {
        SCOPED_TRACE(removed);
        // A braced list is evaluated from left to right, so icons[0] is sure to hold the first
        // slot.
        const uint32_t icons[3] = {MakeBuffIcon(), MakeBuffIcon(), MakeBuffIcon()};
        const float placed[3] = {246.0f, 270.0f, 294.0f};
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(Get(icons[i]).GetOffset(), glm::vec2(placed[i], 128.25f));
        EXPECT_EQ(Get(icons[1]).GetBox().left, 258.0f);  // the centre is the offset, 24 x 24
        EXPECT_EQ(m_ui->AddPowerUpIcon(), glm::vec2(318.0f, 128.25f));

        m_ui->DestroyUIElement(icons[removed]);
        // The shift covers the icons before the gap too: with the third one removed, the first
        // goes from 246 to 222 and the second from 270 to 246.
        for (size_t i = 0; i < 3; ++i) {
            if (i == removed)
                continue;
            EXPECT_EQ(Get(icons[i]).GetOffset(), glm::vec2(placed[i] - 24.0f, 128.25f)) << "icon " << i;
            // The image has to move together with the element's offset, otherwise the picture
            // would stay drawn in the old slot.
            EXPECT_EQ(Get(icons[i]).GetImage().m_position, glm::vec2(placed[i] - 24.0f, 128.25f));
        }
        // The next slot follows from the number of icons left: 246 + 2 * 24 = 294, whichever one
        // was removed.
        EXPECT_EQ(m_ui->AddPowerUpIcon(), glm::vec2(294.0f, 128.25f));
        // This also passes the id that is already gone, which must do nothing. Emptying the row
        // lets the next round start at 246 again.
        for (size_t i = 0; i < 3; ++i)
            m_ui->DestroyUIElement(icons[i]);
        EXPECT_TRUE(m_ui->GetBuffIcons().empty());
    }
}

TEST_F(UserInterfaceTest, OnlyElementsMarkedWhileInitializingAreBuffIcons) {
    // Same size and place as the first buff icon, so only the moment of marking tells the two
    // apart.
    const uint32_t plain = MakeRelative({24, 24}, {246, 128.25f}, TOPLEFT);
    Get(plain).MarkAsBuffIcon();  // too late: not listed among the icons
    const uint32_t icon = MakeBuffIcon();
    EXPECT_EQ(m_ui->GetBuffIcons(), std::vector<UIElement*>{&Get(icon)});
    // Had the late mark counted, this icon would have been placed in the second slot at 270.
    EXPECT_EQ(Get(icon).GetOffset().x, 246.0f);
    // Removing the plain one moves no icon.
    m_ui->DestroyUIElement(plain);
    EXPECT_EQ(Get(icon).GetOffset().x, 246.0f);
}

TEST_F(UserInterfaceTest, OnlyTheLocalPlayersDestroyMessageRemovesAnElement) {
    Player p1("P1", PLAYER_KIND_HUMAN, 0), p2("P2", PLAYER_KIND_HUMAN, 1), p3("P3", PLAYER_KIND_HUMAN, 2);
    Player enemy("Enemy", PLAYER_KIND_ENEMY, PLAYER_ENEMY);
    g_players = {&p1, &p2, &p3, &enemy};
    g_localPlayer = &p3;
    struct Row {
        uint32_t player;
        bool destroyed;
    };
    // Only 2, the local player's number, may destroy. 3 is the enemy's place in g_players, 4 is
    // one past its end, and 0xFFFFFFFF turns into -1 when read as a signed 32-bit number.
    const Row rows[] = {{0, false}, {1, false}, {2, true}, {3, false}, {4, false}, {0xFFFFFFFFu, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.player);
        // A fresh element for each row, so the one destroyed in the third row does not affect the
        // rows after it.
        const uint32_t id = MakeRelative({10, 10}, {10, 10}, TOPLEFT);
        DestroyUIElementMsg msg;
        msg.m_player = row.player;
        msg.m_elementId = id;
        m_ui->HandleMessage(&msg);
        EXPECT_EQ(m_ui->GetUIElement(id) == nullptr, row.destroyed);
    }
    // An unknown id does nothing.
    DestroyUIElementMsg unknown;
    unknown.m_player = 2;
    unknown.m_elementId = 999;
    const size_t before = m_ui->GetElements().size();
    m_ui->HandleMessage(&unknown);
    EXPECT_EQ(m_ui->GetElements().size(), before);
    // The players are locals of this test; without this the globals would point at dead objects in
    // the next one.
    g_players.clear();
    g_localPlayer = nullptr;
}

TEST_F(UserInterfaceTest, ElementsAreMadeForTheLocalHumanPlayerOnlyAndIdsAreNeverReused) {
    Player p1("P1", PLAYER_KIND_HUMAN, 0), p2("P2", PLAYER_KIND_HUMAN, 1), p3("P3", PLAYER_KIND_HUMAN, 2),
        p4("P4", PLAYER_KIND_HUMAN, 3);
    Player enemy("Enemy", PLAYER_KIND_ENEMY, PLAYER_ENEMY);
    g_players = {&p1, &p2, &p3, &p4, &enemy};
    g_localPlayer = &p3;
    std::vector<uint32_t> ids;
    // The casts give the list a single type, as a braced list in a range-for needs. Id 0 means no
    // element was made, and the four refusals before player 2 use up no id, since the first
    // element still gets 1.
    for (int player : {int(PLAYER_NEUTRAL), int(PLAYER_ENEMY), 0, 1, 2, 3, 4, 100})
        ids.push_back(m_ui->CreateUIElementByPlayerID(std::make_unique<FakeElementScript>(), player));
    EXPECT_EQ(ids, (std::vector<uint32_t>{0, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(m_ui->GetElements().size(), 1u);

    const uint32_t second = Make([](UIElement&) {});
    const uint32_t third = Make([](UIElement&) {});
    EXPECT_EQ(second, 2u);
    // Id 3 is free now, yet the next element gets 4. A script that still holds an old id can then
    // not reach a newer element by mistake.
    m_ui->DestroyUIElement(third);
    EXPECT_EQ(Make([](UIElement&) {}), 4u);
    g_players.clear();
    g_localPlayer = nullptr;
}

TEST_F(UserInterfaceTest, UpdateRunsUpdateableElementsInOrderAndSurvivesDestruction) {
    std::vector<std::string> calls;
    uint32_t a = 0, b = 0;
    // Builds a script that logs its name and id, then runs the extra step if there is one. The
    // name and the extra step are copied into the callback, because it runs after this lambda has
    // returned.
    auto updating = [&](const std::string& name, std::function<void()> also) {
        auto script = std::make_unique<FakeElementScript>();
        script->initialize = [](UIElement& e) {
            e.SetUpdateable(true);
            return true;
        };
        script->update = [&calls, name, also](float dt, UIElement& e) {
            EXPECT_FLOAT_EQ(dt, 1.0f / 60.0f);
            calls.push_back(name + std::to_string(e.GetId()));
            if (also)
                also();
            return true;
        };
        return script;
    };
    // a destroys itself and b, the next one; c makes a new element, which runs in the same walk.
    a = Make(updating("a", [&] {
        // The element destroys itself while its own callback is running, and the next line still
        // reads from that callback's captures. The script must therefore stay alive until the
        // callback returns.
        m_ui->DestroyUIElement(a);
        m_ui->DestroyUIElement(b);
    }));
    b = Make(updating("b", nullptr));
    Make(updating("c", [&] {
        // The log holds a1 and c3 at this point in the first walk, so d is made. In the second
        // walk it holds only c3, so no further element appears.
        if (calls.size() == 2)
            Make(updating("d", nullptr));
    }));
    auto idle = std::make_unique<FakeElementScript>();
    idle->update = [&](float, UIElement&) {
        calls.push_back("idle");
        return true;
    };
    Make(std::move(idle));  // not updateable

    m_ui->Update(1.0f / 60.0f);
    // Ids follow creation: a 1, b 2, c 3, idle 4, d 5. b is missing because a removed it before
    // its turn came.
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "c3", "d5"}));
    EXPECT_EQ(m_ui->GetUIElement(a), nullptr);
    EXPECT_EQ(m_ui->GetUIElement(b), nullptr);
    // c, idle and d remain.
    EXPECT_EQ(m_ui->GetElements().size(), 3u);
    calls.clear();
    m_ui->Update(1.0f / 60.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"c3", "d5"}));
}

TEST_F(UserInterfaceTest, WhileItInitializesAnElementIsFoundByItsHandleButNotListed) {
    // Both start at the opposite of the expected value, so the test also fails if the callback
    // never runs.
    bool listed = true, found = false;
    const uint32_t id = Make([&](UIElement& e) {
        // The two lookups differ on purpose: an initialize callback can already use its own
        // handle, while the rest of the HUD does not see a half-built element.
        listed = m_ui->GetUIElement(e.GetId()) != nullptr;
        found = m_ui->FindScriptElement(e.GetId()) == &e;
    });
    EXPECT_FALSE(listed);
    EXPECT_TRUE(found);
    EXPECT_EQ(m_ui->FindScriptElement(id), &Get(id));
    m_ui->DestroyUIElement(id);
    EXPECT_EQ(m_ui->FindScriptElement(id), nullptr);
}

TEST_F(UserInterfaceTest, ScriptErrorsDropTheElementOrItsUpdatesAndTheGameGoesOn) {
    auto broken = std::make_unique<FakeElementScript>();
    broken->initialize = [](UIElement& e) {
        e.SetRelativePosition({10, 10}, {10, 10}, TOPLEFT);
        // False stands for a script error. The element has already been placed by then, so
        // dropping it has to take its picture out of the renderer as well.
        return false;
    };
    EXPECT_EQ(Make(std::move(broken)), 0u);
    EXPECT_TRUE(m_ui->GetElements().empty());
    EXPECT_TRUE(m_renderer.Layer(false).empty());

    int updates = 0;
    auto failing = std::make_unique<FakeElementScript>();
    failing->initialize = [](UIElement& e) {
        e.SetUpdateable(true);
        return true;
    };
    failing->update = [&](float, UIElement&) {
        ++updates;
        return false;
    };
    const uint32_t id = Make(std::move(failing));
    // Three steps but one call: the first failure switches the updates off, while the element
    // itself stays.
    for (int i = 0; i < 3; ++i)
        m_ui->Update(1.0f / 60.0f);
    EXPECT_EQ(updates, 1);
    EXPECT_NE(m_ui->GetUIElement(id), nullptr);
}

TEST_F(UserInterfaceTest, TheWeaponIconElementCanGoAndComeBack) {
    const uint32_t icon = MakeRelative({32, 32}, {40, 40}, TOPLEFT);
    m_ui->SetWeaponIcon(icon);
    EXPECT_EQ(m_ui->GetWeaponIcon(), &Get(icon));
    m_ui->DestroyUIElement(icon);
    EXPECT_EQ(m_ui->GetWeaponIcon(), nullptr);
    // An id that was never handed out leaves the HUD without a weapon icon.
    m_ui->SetWeaponIcon(12345);
    EXPECT_EQ(m_ui->GetWeaponIcon(), nullptr);
}

// Each weapon differs in what matters to the icon: Wand and Staff are plain slot 1 weapons, Sword
// names no slot, Club names a picture that SetUp does not create, and Axe names a file that is no
// HUD picture.
const char* kArmoury = R"(
[Wand]
type = Entity
weapon = WandWeapon
[Staff]
type = Entity
weapon = StaffWeapon
[Sword]
type = Entity
weapon = SwordWeapon
[Hero]
type = Entity
combat = HeroCombat
inventory = HeroInventory
[HeroCombat]
type = Combat
[HeroInventory]
type = Inventory
[WandWeapon]
type = Weapon
weapontype = Melee
weaponslot = 1
icon = Assets/UserInterface/WandIcon.png
[StaffWeapon]
type = Weapon
weapontype = Melee
weaponslot = 1
droppable = 1
icon = Assets/UserInterface/StaffIcon.png
[SwordWeapon]
type = Weapon
weapontype = Melee
icon = Assets/UserInterface/SwordIcon.png
[Club]
type = Entity
weapon = ClubWeapon
[ClubWeapon]
type = Weapon
weapontype = Melee
weaponslot = 1
icon = Assets/UserInterface/Missing.png
[Axe]
type = Entity
weapon = AxeWeapon
[AxeWeapon]
type = Weapon
weapontype = Melee
weaponslot = 1
icon = design.txt
)";

class WeaponIconTest : public HudWorld {
public:
    void SetUp() override {
        HudWorld::SetUp();
        // The icons the design names exist, but for the club's.
        std::filesystem::create_directories(m_folder.Path() / "Assets/UserInterface");
        for (const char* icon : {"WandIcon.png", "StaffIcon.png", "SwordIcon.png"})
            WriteWholeFile(m_folder.Path() / "Assets/UserInterface" / icon, "");
    }
    // Puts the weapon straight into the inventory, so no hero has to walk to it. The hero must
    // have an inventory, as the design's Hero does.
    void PickUp(Entity* hero, const std::string& weapon) {
        Get<Inventory>(hero, CT_INVENTORY)->PickupWeapon(Spawn(weapon, {2, 2}));
    }
    // The element must still exist, since the lookup is not checked for null.
    std::string Shown(uint32_t id) { return m_ui->GetUIElement(id)->GetImage().m_textureName; }
};

TEST_F(WeaponIconTest, TheIconFollowsTheLocalHerosSlotOneWeapon) {
    StartHud(kArmoury);
    Entity* hero = SpawnLocalHero("Hero", {5, 5});
    // The enemy is built from the same Hero section, so its pickup differs from the local hero's
    // only in who owns it.
    Entity* enemy = Spawn("Hero", {9, 9}, Enemy());
    const uint32_t icon = MakeIcon();
    m_ui->SetWeaponIcon(icon);
    EXPECT_EQ(Shown(icon), DEFAULT_ELEMENT_TEXTURE) << "nothing carried yet";
    struct Row {
        Entity* carrier;
        const char* weapon;
        const char* shown;
    };
    // The rows build on each other: where a pickup must change nothing, the expected picture is
    // the one left by an earlier row, so their order matters.
    const Row rows[] = {
        {hero, "Wand", "Assets/UserInterface/WandIcon.png"},
        {hero, "Sword", "Assets/UserInterface/WandIcon.png"},    // slot 0 shows nothing
        {enemy, "Staff", "Assets/UserInterface/WandIcon.png"},   // not this machine's hero
        {hero, "Staff", "Assets/UserInterface/StaffIcon.png"},
        {hero, "Club", "Assets/UserInterface/StaffIcon.png"},  // a missing picture: the icon stays
        {hero, "Axe", "Assets/UserInterface/StaffIcon.png"},   // not a HUD picture
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.weapon);
        PickUp(row.carrier, row.weapon);
        EXPECT_EQ(Shown(icon), row.shown);
        // The texture is checked beside the name, so a new name with the old picture still bound
        // would fail.
        EXPECT_EQ(m_ui->GetUIElement(icon)->GetImage().m_texture, m_textures.textures[row.shown].get());
    }
}

TEST_F(WeaponIconTest, AnIconElementMadeLaterShowsTheWeaponAlreadyCarried) {
    StartHud(kArmoury);
    Entity* hero = SpawnLocalHero("Hero", {5, 5});
    PickUp(hero, "Wand");  // before any icon element: as the first weapons at a level's start
    const uint32_t icon = MakeIcon();
    // No pickup follows, so setting the icon must itself look up what the hero carries.
    m_ui->SetWeaponIcon(icon);
    EXPECT_EQ(Shown(icon), "Assets/UserInterface/WandIcon.png");
}

TEST_F(WeaponIconTest, ADestroyedIconElementTakesNoMorePickups) {
    StartHud(kArmoury);
    Entity* hero = SpawnLocalHero("Hero", {5, 5});
    const uint32_t icon = MakeIcon();
    // Never set as the weapon icon. It shows that a pickup after the destruction is not passed on
    // to some other element.
    const uint32_t other = MakeIcon();
    m_ui->SetWeaponIcon(icon);
    DestroyUIElementMsg destroy;
    destroy.m_player = 0;
    destroy.m_elementId = icon;
    Send(destroy);
    EXPECT_EQ(m_ui->GetUIElement(icon), nullptr);
    PickUp(hero, "Wand");
    EXPECT_EQ(Shown(other), DEFAULT_ELEMENT_TEXTURE);
}

} // namespace
