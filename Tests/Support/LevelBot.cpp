// The test player: a grid path to the closest enemy or the open exit, bolts from the stick and
// trigger once the enemy is in a clear line, a step back from one that comes too close.
#include "Support/LevelBot.h"

#include "Base/Log.h"
#include "Game/Entity.h"
#include "Game/Level.h"
#include "Game/ManaComponent.h"
#include "Game/Player.h"

#include <glm/geometric.hpp>

#include <array>
#include <cmath>
#include <deque>
#include <map>
#include <utility>

namespace {

// The walk keys as bits of LevelBot::m_keys, and their scancodes.
constexpr uint8_t KEY_BIT_W = 1, KEY_BIT_A = 2, KEY_BIT_S = 4, KEY_BIT_D = 8;
constexpr std::array<std::pair<uint8_t, SDL_Scancode>, 4> kWalkKeys = {{{KEY_BIT_W, SDL_SCANCODE_W},
                                                                        {KEY_BIT_A, SDL_SCANCODE_A},
                                                                        {KEY_BIT_S, SDL_SCANCODE_S},
                                                                        {KEY_BIT_D, SDL_SCANCODE_D}}};
// The follow camera looks along the ground diagonal (1, 1): W walks that way, D along (1, -1).
// The keys of the eight ground directions, counter-clockwise from +x in 45 degree steps.
constexpr std::array<uint8_t, 8> kSectorKeys = {KEY_BIT_W | KEY_BIT_D, KEY_BIT_W, KEY_BIT_W | KEY_BIT_A, KEY_BIT_A,
                                                KEY_BIT_S | KEY_BIT_A, KEY_BIT_S, KEY_BIT_S | KEY_BIT_D, KEY_BIT_D};

constexpr float kShotCost = 10.0f;    // the hero's bolt, in mana
constexpr float kShotRange = 7.0f;    // world units
constexpr float kTooClose = 1.6f;     // an awake enemy this near is stepped away from
constexpr float kKeepAway = 4.0f;     // without mana for a bolt the hero keeps this far off
constexpr float kTriggerHold = 0.32f;  // game seconds: longer than the bolt's wind-up and recovery
constexpr float kTriggerCycle = 0.46f; // from press to press: longer than the bolt's cooldown
constexpr int kStickValue = 30000;
// A bolt leaves after its wind-up and flies at its design speed of 8 (the physics moves a
// body about 2.45 design units a second): where a moving enemy will be when it arrives.
constexpr float kBoltWindUp = 0.15f;
constexpr float kBoltSpeed = 19.0f;
constexpr float kAimPickBelowCursor = 20.0f;  // window pixels

float HeroMana(const Entity& hero) {
    const ManaComponent* mana = static_cast<const ManaComponent*>(hero.GetComponent(CT_MANA));
    return mana ? mana->GetMana() : 0.0f;
}

bool IsAwake(const Entity& enemy) {
    const Component* ai = enemy.GetComponent(CT_AI);
    return ai && ai->IsEnabled();
}

bool IsFreeTile(int x, int y) {
    if (!g_level->IsIndexOnLevel(x, y))
        return false;
    const float size = static_cast<float>(g_level->m_tileSize);
    return Level::GetCollisionData(glm::vec2((x + 0.5f) * size, (y + 0.5f) * size)) == 0;
}

glm::vec2 TileCentre(int x, int y) {
    const float size = static_cast<float>(g_level->m_tileSize);
    return glm::vec2((x + 0.5f) * size, (y + 0.5f) * size);
}

// A line wide enough for a body of that radius: its middle and both edges are clear.
bool IsClearPassage(const glm::vec2& a, const glm::vec2& b, float radius = 0.36f) {
    const glm::vec2 d = b - a;
    const float length = glm::length(d);
    if (length < 0.001f)
        return true;
    const glm::vec2 side = glm::vec2(-d.y, d.x) / length * radius;
    return LevelBot::IsClearLine(a, b) && LevelBot::IsClearLine(a + side, b + side) &&
           LevelBot::IsClearLine(a - side, b - side);
}

SDL_Event KeyEvent(uint32_t type, SDL_Scancode scancode) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = scancode;
    return e;
}

// The left button's press and release, or a move of the mouse, at a window pixel.
SDL_Event MouseEvent(uint32_t type, const glm::vec2& pixel) {
    SDL_Event e{};
    e.type = type;
    const int x = static_cast<int>(std::lround(pixel.x));
    const int y = static_cast<int>(std::lround(pixel.y));
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        return e;
    }
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

} // namespace

// ---------------------------------------------------------------- world queries

Entity* LevelBot::FindExitPortal() {
    for (const auto& entry : g_entities)
        if (entry.second->GetDef()->name == "ExitPortal")
            return entry.second;
    return nullptr;
}

bool LevelBot::IsClearLine(const glm::vec2& a, const glm::vec2& b) {
    const float d = glm::length(b - a);
    const int steps = static_cast<int>(d / 0.2f);
    for (int i = 1; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps + 1);
        if (Level::GetCollisionData(a + (b - a) * t) != 0)
            return false;
    }
    return true;
}

bool LevelBot::NextWaypoint(const glm::vec2& from, const glm::vec2& goal, glm::vec2& waypoint) {
    int sx = 0, sy = 0, gx = 0, gy = 0;
    if (!g_level->TileOf(from, sx, sy) || !g_level->TileOf(goal, gx, gy))
        return false;
    if (sx == gx && sy == gy) {
        waypoint = goal;
        return true;
    }
    const int w = g_level->m_mapSizeX;
    const int h = g_level->m_mapSizeY;
    // Breadth first from the goal, so every tile knows its next step towards it.
    std::vector<int> next(static_cast<size_t>(w) * static_cast<size_t>(h), -1);
    std::deque<int> open;
    next[static_cast<size_t>(gy * w + gx)] = gy * w + gx;
    open.push_back(gy * w + gx);
    const int steps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    while (!open.empty() && next[static_cast<size_t>(sy * w + sx)] < 0) {
        const int tile = open.front();
        open.pop_front();
        const int x = tile % w, y = tile / w;
        for (const auto& s : steps) {
            const int nx = x + s[0], ny = y + s[1];
            if (!g_level->IsIndexOnLevel(nx, ny) || next[static_cast<size_t>(ny * w + nx)] >= 0)
                continue;
            const bool start = nx == sx && ny == sy;  // the hero may stand half on an obstacle
            if (!start && !IsFreeTile(nx, ny))
                continue;
            if (s[0] != 0 && s[1] != 0 && (!IsFreeTile(x, ny) || !IsFreeTile(nx, y)))
                continue;  // no cutting round a corner
            next[static_cast<size_t>(ny * w + nx)] = tile;
            open.push_back(ny * w + nx);
        }
    }
    int tile = next[static_cast<size_t>(sy * w + sx)];
    if (tile < 0)
        return false;
    // The furthest of the next few tiles the hero can walk to in a straight line.
    waypoint = TileCentre(tile % w, tile / w);
    for (int ahead = 1; ahead < 4 && tile != gy * w + gx; ++ahead) {
        tile = next[static_cast<size_t>(tile)];
        const glm::vec2 centre = tile == gy * w + gx ? goal : TileCentre(tile % w, tile / w);
        if (!IsClearPassage(from, centre))
            break;
        waypoint = centre;
    }
    return true;
}

glm::vec2 LevelBot::RetreatPoint(const glm::vec2& hero, const glm::vec2& threat) {
    int x = 0, y = 0;
    if (!g_level->TileOf(hero, x, y))
        return hero;
    glm::vec2 best = hero;
    float bestDistance = glm::length(hero - threat);
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            if (!IsFreeTile(x + dx, y + dy) || !IsClearPassage(hero, TileCentre(x + dx, y + dy)))
                continue;
            const float d = glm::length(TileCentre(x + dx, y + dy) - threat);
            if (d > bestDistance + 0.2f) {
                bestDistance = d;
                best = TileCentre(x + dx, y + dy);
            }
        }
    return best;
}

// ---------------------------------------------------------------- deciding

bool LevelBot::Plan(const glm::vec2& hero, glm::vec2& walkTo, Aim& aim) {
    walkTo = hero;
    if (Entity* exit = FindExitPortal())
        return NextWaypoint(hero, exit->GetPosition(), walkTo);
    // The closest awake enemy that can die, in a clear line before one behind a wall. One that
    // waits for its wave is left alone: the level's script wakes it.
    Entity* target = nullptr;
    float best = 1e9f;
    float threat = 1e9f;
    glm::vec2 threatAt(0.0f);
    for (const auto& entry : g_players.back()->m_entities) {
        Entity* enemy = entry.second;
        if (enemy->IsDestroyed() || !enemy->GetComponent(CT_LIFE) || !IsAwake(*enemy))
            continue;
        const glm::vec2 at = enemy->GetPosition();
        const float d = glm::length(at - hero);
        if (d < threat) {
            threat = d;
            threatAt = at;
        }
        // Casters first among those close: they keep away and stun from afar.
        const bool caster = enemy->GetDef()->name == "Caster";
        const float score = d + (IsClearLine(hero, at) ? 0.0f : 6.0f) - (caster ? 3.0f : 0.0f);
        if (score < best) {
            best = score;
            target = enemy;
        }
    }
    if (!target)
        return false;
    const glm::vec2 at = target->GetPosition();
    const float d = glm::length(at - hero);
    const bool canShoot = HeroMana(*g_localPlayer->m_hero) >= kShotCost;
    if (threat < kTooClose || (!canShoot && threat < kKeepAway)) {
        walkTo = RetreatPoint(hero, threatAt);
        return true;
    }
    const glm::vec2 lead = at + VelocityOf(*target) * (kBoltWindUp + d / kBoltSpeed);
    if (canShoot && d <= kShotRange && IsClearPassage(hero, lead, 0.15f)) {
        aim.shoot = true;
        aim.direction = lead - hero;
        return true;
    }
    if (!canShoot)
        return true;  // wait for the mana out of reach
    return NextWaypoint(hero, at, walkTo);
}

glm::vec2 LevelBot::VelocityOf(const Entity& enemy) const {
    const auto seen = m_seen.find(enemy.GetId());
    if (seen == m_seen.end() || !(g_gameTime > m_seenAt))
        return glm::vec2(0.0f);
    return (enemy.GetPosition() - seen->second) / (g_gameTime - m_seenAt);
}

void LevelBot::RememberPositions() {
    m_seen.clear();
    for (const auto& entry : g_players.back()->m_entities)
        m_seen[entry.first] = entry.second->GetPosition();
    m_seenAt = g_gameTime;
}

std::vector<SDL_Event> LevelBot::Decide() {
    Entity* hero = g_localPlayer ? g_localPlayer->m_hero : nullptr;
    if (!hero || !g_level || g_players.empty())
        return ReleaseAll();
    // Only moves seen within one level and a few frames make a speed.
    if (g_gameTime < m_seenAt || g_gameTime - m_seenAt > 0.2f)
        m_seen.clear();
    const glm::vec2 position = hero->GetPosition();
    glm::vec2 walkTo(position);
    Aim aim;
    Plan(position, walkTo, aim);

    std::vector<SDL_Event> events;
    // Timed in game seconds, so the rhythm holds at any game speed and frame rate.
    const float now = g_gameTime;
    if (now < m_triggerDownAt)
        m_triggerDownAt = -1.0f;  // a new level's clock
    if (m_triggerHeld && now - m_triggerDownAt >= kTriggerHold) {
        if (m_project)
            events.push_back(MouseEvent(SDL_MOUSEBUTTONUP, m_cursor));
        else
            SetStick(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0, events);
        m_triggerHeld = false;
    }
    if (aim.shoot && m_project) {
        // The game aims at the ground a little below the cursor.
        m_cursor = m_project(position + aim.direction) - glm::vec2(0.0f, kAimPickBelowCursor);
        events.push_back(MouseEvent(SDL_MOUSEMOTION, m_cursor));
        if (!m_triggerHeld && !(now - m_triggerDownAt < kTriggerCycle)) {
            events.push_back(MouseEvent(SDL_MOUSEBUTTONDOWN, m_cursor));
            m_triggerHeld = true;
            m_triggerDownAt = now;
            ++m_shots;
        }
    } else if (aim.shoot) {
        // The stick in ground terms: x along the camera's right (1, -1), y along its down (-1, -1).
        const glm::vec2 d = glm::normalize(aim.direction);
        int x = static_cast<int>(std::lround((d.x - d.y) * 0.70710678f * kStickValue));
        int y = static_cast<int>(std::lround((-d.x - d.y) * 0.70710678f * kStickValue));
        if (x == y || x == -y)
            ++x;  // the input takes no aim exactly along a ground axis
        SetStick(SDL_CONTROLLER_AXIS_RIGHTX, x, events);
        SetStick(SDL_CONTROLLER_AXIS_RIGHTY, y, events);
        if (!m_triggerHeld && !(now - m_triggerDownAt < kTriggerCycle)) {
            SetStick(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, events);
            m_triggerHeld = true;
            m_triggerDownAt = now;
            ++m_shots;
        }
    }
    uint8_t keys = 0;
    const glm::vec2 d = walkTo - position;
    if (!m_triggerHeld && !aim.shoot && glm::length(d) > 0.05f) {
        const float sector = std::atan2(d.y, d.x) / 0.78539816f;
        keys = kSectorKeys[static_cast<size_t>((std::lround(sector) % 8 + 8) % 8)];
    }
    SetKeys(keys, events);
    RememberPositions();
    return events;
}

void LevelBot::AimWithMouse(std::function<glm::vec2(const glm::vec2&)> project) {
    m_project = std::move(project);
}

std::vector<SDL_Event> LevelBot::ReleaseAll() {
    std::vector<SDL_Event> events;
    SetKeys(0, events);
    if (m_project && m_triggerHeld)
        events.push_back(MouseEvent(SDL_MOUSEBUTTONUP, m_cursor));
    for (int axis = 0; axis < 6; ++axis)
        SetStick(axis, 0, events);
    m_triggerHeld = false;
    m_triggerDownAt = -1.0f;
    return events;
}

void LevelBot::SetKeys(uint8_t wanted, std::vector<SDL_Event>& events) {
    for (const auto& key : kWalkKeys) {
        const bool held = (m_keys & key.first) != 0;
        const bool want = (wanted & key.first) != 0;
        if (held != want)
            events.push_back(KeyEvent(want ? SDL_KEYDOWN : SDL_KEYUP, key.second));
    }
    m_keys = wanted;
}

void LevelBot::SetStick(int axis, int value, std::vector<SDL_Event>& events) {
    if (m_axes[axis] == value)
        return;
    m_axes[axis] = value;
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<uint8_t>(axis);
    e.caxis.value = static_cast<int16_t>(value);
    events.push_back(e);
}
