-- Hexes and Halls: the start-up script. It runs first at every start of a game or of the level
-- editor, before the players and the level exist, so it only defines what the engine and the
-- level scripts call later: the enemy behaviours, the entity event handlers and StartLevel.
--
-- Lockstep: every client runs these functions at the same steps with the same world, so they
-- decide only from the game's own state (positions, the closest hero, RandInt and RandFloat),
-- keep their lists as arrays walked with ipairs, and never let pairs() order over a table decide
-- anything. GetPlayerID, IsUsingController and ControllerActive differ between clients.

-- ---------------------------------------------------------------- helpers

local function Distance(a, b)
    local dx, dy = b[1] - a[1], b[2] - a[2]
    return math.sqrt(dx * dx + dy * dy)
end

-- The unit vector from a towards b; {1, 0} when they meet.
local function Direction(a, b)
    local d = Distance(a, b)
    if d < 0.0001 then return {1, 0} end
    return {(b[1] - a[1]) / d, (b[2] - a[2]) / d}
end

local function Rotate(v, degrees)
    local r = math.rad(degrees)
    local c, s = math.cos(r), math.sin(r)
    return {v[1] * c - v[2] * s, v[1] * s + v[2] * c}
end

-- True when no tile between a and b holds a wall, crate or other obstacle.
local function ClearLine(a, b)
    local d = Distance(a, b)
    local steps = math.floor(d / 0.3)
    for i = 1, steps do
        local t = i / (steps + 1)
        if GetCollisionData({a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t}) ~= 0 then
            return false
        end
    end
    return true
end

local function IsFree(p)
    return GetCollisionData(p) == 0
end

-- The closest hero and where it stands, when it is within range; nil otherwise.
local function FindTarget(pos, range)
    local target = GetClosestPlayer(pos)
    if target == 0 then return nil end
    local where = GetPosition(target)
    if where == nil or Distance(pos, where) > range then return nil end
    return target, where
end

local function MoveTo(id, where, pathing)
    SendMessage(MSG_MOVE_ORDER, {entity = id, position = where, pathing = pathing})
end

local function Stop(id)
    SendMessage(MSG_STOP_MOVING, {entity = id})
end

local function Strike(id, target, from, to)
    SendMessage(MSG_USE_ATTACK, {entity = id, target = target, weapon = 0, direction = Direction(from, to)})
end

-- Now and then a short walk to a free spot nearby: an enemy with no hero in sight.
local function Wander(brain, pos)
    if RandInt() % 4 ~= 0 then return end
    local goal = {pos[1] + RandFloat() * 4 - 2, pos[2] + RandFloat() * 4 - 2}
    if IsFree(goal) then MoveTo(brain.id, goal, true) end
end

-- ---------------------------------------------------------------- the enemies

-- Every enemy with a behaviour, in creation order, and the same by entity id.
Enemies = {}
local brains = {}

local function Register(id, interval, kind, update)
    local brain = {id = id, interval = interval, kind = kind, update = update, state = 'hunt', ticks = 0}
    brains[id] = brain
    Enemies[#Enemies + 1] = brain
    return brain
end

function UpdateAI(id)
    local brain = brains[id]
    local pos = GetPosition(id)
    if brain == nil or pos == nil then return end
    brain.update(brain, pos)
end

-- The grunt chases the closest hero along the grid and clubs it once it is in reach.
local GRUNT_SIGHT = 10
local GRUNT_REACH = 1.0

local function UpdateGrunt(brain, pos)
    local target, where = FindTarget(pos, GRUNT_SIGHT)
    if target == nil then return Wander(brain, pos) end
    if Distance(pos, where) <= GRUNT_REACH then
        Stop(brain.id)
        Strike(brain.id, target, pos, where)
    else
        MoveTo(brain.id, where, true)
    end
end

function Grunt(id, interval)
    Register(id, interval, 'Grunt', UpdateGrunt)
end

-- The caster keeps out of reach: it backs away from a hero that comes close, closes in on one
-- too far or out of its line of fire, and shoots orbs from in between while its mana lasts.
local CASTER_SIGHT = 11
local CASTER_NEAR = 3.5
local CASTER_FAR = 6.5
local CASTER_SHOT_COST = 10
local CASTER_REST_TICKS = 6

-- A free spot about 2.5 units further from the hero, turning aside when a wall is behind.
local function BackAway(pos, from)
    local away = Direction(from, pos)
    for _, turn in ipairs({0, 40, -40, 80, -80}) do
        local d = Rotate(away, turn)
        local spot = {pos[1] + d[1] * 2.5, pos[2] + d[2] * 2.5}
        if IsFree(spot) and ClearLine(pos, spot) then return spot end
    end
    return nil
end

local function UpdateCaster(brain, pos)
    if brain.ticks > 0 then brain.ticks = brain.ticks - 1 end
    local target, where = FindTarget(pos, CASTER_SIGHT)
    if target == nil then return Wander(brain, pos) end
    local d = Distance(pos, where)
    if d < CASTER_NEAR then
        local spot = BackAway(pos, where)
        if spot then
            MoveTo(brain.id, spot, true)
            return
        end
    end
    if d > CASTER_FAR or not ClearLine(pos, where) then
        MoveTo(brain.id, where, true)
        return
    end
    Stop(brain.id)
    if brain.ticks > 0 then return end
    if HasMana(brain.id, CASTER_SHOT_COST) then
        Strike(brain.id, target, pos, where)
    else
        brain.ticks = CASTER_REST_TICKS
    end
end

function Caster(id, interval)
    Register(id, interval, 'Caster', UpdateCaster)
end

-- The brute lumbers in heavy steps; with a hero in a clear line close enough it stops for a
-- moment, then charges at full speed straight through where the hero stood, strikes whatever
-- hero it reaches, and stands winded afterwards.
local BRUTE_SIGHT = 9
local BRUTE_CHARGE_RANGE = 6
local BRUTE_OVERSHOOT = 2
local BRUTE_REACH = 1.3
local BRUTE_CHARGE_TICKS = 5
local BRUTE_WINDED_TICKS = 3

-- The last free spot on the line from pos through where, at most overshoot beyond it.
local function ChargeGoal(pos, where)
    local dir = Direction(pos, where)
    local goal = where
    for i = 1, BRUTE_OVERSHOOT * 4 do
        local spot = {where[1] + dir[1] * i * 0.25, where[2] + dir[2] * i * 0.25}
        if not IsFree(spot) then break end
        goal = spot
    end
    return goal
end

local function UpdateBrute(brain, pos)
    local target, where = FindTarget(pos, BRUTE_SIGHT)
    local d = where and Distance(pos, where) or math.huge
    if brain.state == 'charge' then
        brain.ticks = brain.ticks - 1
        if d <= BRUTE_REACH then
            Stop(brain.id)
            Strike(brain.id, target, pos, where)
            brain.state, brain.ticks = 'winded', BRUTE_WINDED_TICKS
        elseif brain.ticks <= 0 or Distance(pos, brain.goal) < 0.3 then
            Stop(brain.id)
            brain.state, brain.ticks = 'winded', BRUTE_WINDED_TICKS - 1
        end
        return
    end
    if brain.state == 'winded' then
        brain.ticks = brain.ticks - 1
        if brain.ticks <= 0 then brain.state = 'hunt' end
        return
    end
    if target == nil then
        brain.state = 'hunt'
        return Wander(brain, pos)
    end
    if d <= BRUTE_REACH then
        Strike(brain.id, target, pos, where)
        brain.state, brain.ticks = 'winded', BRUTE_WINDED_TICKS
    elseif brain.state == 'windup' then
        brain.goal = ChargeGoal(pos, where)
        MoveTo(brain.id, brain.goal, false)
        brain.state, brain.ticks = 'charge', BRUTE_CHARGE_TICKS
    elseif d <= BRUTE_CHARGE_RANGE and ClearLine(pos, where) then
        Stop(brain.id)
        brain.state = 'windup'
    else
        -- One step in three: a heavy, halting walk.
        brain.ticks = (brain.ticks + 1) % 3
        if brain.ticks == 0 then MoveTo(brain.id, where, true) else Stop(brain.id) end
    end
end

function Brute(id, interval)
    Register(id, interval, 'Brute', UpdateBrute)
end

-- ---------------------------------------------------------------- entity events

-- Enemies waiting for their wave have their AI switched off; a melee blow wakes them (bolts
-- and fireballs hurt them without a hit event, so they do not).
function WakeEnemy(id)
    local brain = brains[id]
    if brain and brain.dormant then
        brain.dormant = false
        EnableComponent(id, AI)
    end
end

function OnEnemyEvent(event, id, info)
    if event == MSG_ON_HIT then WakeEnemy(id) end
end

-- The gates of the level, in creation order; the level opens them.
Gates = {}

function OnGateEvent(event, id, info)
    if event == MSG_ON_CREATE then Gates[#Gates + 1] = id end
end

-- ---------------------------------------------------------------- the level

-- The running level's plan and progress (see StartLevel).
local level = nil

local function FinishLevel()
    if level.finishing then return end
    level.finishing = true
    SendMessage(MSG_PLAYSOUND, {sound = 'Cheer', position = {-1, -1}})
    if level.plan.scores then SendMessage(MSG_LAUNCH_SCORESCREEN, nil) end
    AttachProcess(CreateProcess({
        frequency = level.plan.scores and 8 or 1.5,
        OnUpdate = function(self)
            SendMessage(MSG_NEXT_LEVEL, nil)
            self:Succeed()
        end,
    }))
end

-- A hero stepping into the open exit ends the level.
function OnExitEvent(event, id, info)
    if event == MSG_TRIGGER and level and IsMainPlayer(info.entity) and info.entity ~= 0 then
        FinishLevel()
    end
end

local function WaveOf(kind)
    return level.plan.waves and level.plan.waves[kind] or 1
end

local function AliveInWave(wave)
    local alive = 0
    for _, brain in ipairs(Enemies) do
        if brain.wave == wave and GetPosition(brain.id) ~= nil then alive = alive + 1 end
    end
    return alive
end

local function StartWave(wave)
    level.wave = wave
    for _, brain in ipairs(Enemies) do
        if brain.wave == wave then WakeEnemy(brain.id) end
    end
end

local function OpenGates()
    for _, gate in ipairs(Gates) do
        local where = GetPosition(gate)
        if where then
            SendMessage(MSG_PLAYSOUND, {sound = 'Gate', position = where})
            DestroyEntity(gate)
        end
    end
    Gates = {}
end

local function OpenExit()
    level.exitOpen = true
    CreateEntity('ExitPortal', PLAYER_NEUTRAL, level.plan.exit)
end

local function UpdateLevel()
    if level.exitOpen then return end
    if AliveInWave(level.wave) > 0 then return end
    if level.plan.gatesAfterWave == level.wave then OpenGates() end
    if level.wave < level.lastWave then
        StartWave(level.wave + 1)
    else
        OpenExit()
    end
end

-- What the objective line says now; short, so it stays clear of the clock at the top centre.
local function Objective()
    if level.finishing then return level.plan.victory or 'Hall cleared!' end
    if level.exitOpen then return 'Find the portal' end
    local left = 0
    for wave = level.wave, level.lastWave do left = left + AliveInWave(wave) end
    return 'Enemies left: ' .. left
end

-- The level logic every shipped level script starts:
--   exit            where the exit portal opens once every wave is beaten, {x, y}
--   waves           optional: the wave of each enemy kind, {Brute = 2}; others are wave 1.
--                   Later waves wait with their AI off until the wave before is beaten.
--   gatesAfterWave  optional: the level's gates open when this wave is beaten
--   music           optional: the music to start
--   victory         optional: the objective line once the exit is taken ('Hall cleared!')
--   scores          optional: the exit opens the score board, which stays 8 s before the
--                   next-level message (after the last level it ends the game)
-- The level's entities do not exist yet while its script runs, so the plan is applied in the
-- first step.
function StartLevel(plan)
    level = {plan = plan, wave = 1, lastWave = 1}
    AttachProcess(CreateProcess({
        OnInit = function(self)
            if plan.music then SendMessage(MSG_PLAYMUSIC, {music = plan.music}) end
            for _, brain in ipairs(Enemies) do
                brain.wave = WaveOf(brain.kind)
                level.lastWave = math.max(level.lastWave, brain.wave)
                if brain.wave > 1 then
                    brain.dormant = true
                    DisableComponent(brain.id, AI)
                end
            end
        end,
        OnUpdate = function(self, elapsed)
            UpdateLevel()
            RenderText(Objective(), 12, 44, 0.45)
        end,
    }))
end

-- ---------------------------------------------------------------- the controller

-- Whether a game controller is plugged in, for the HUD's hints (this client only).
UsingController = false

function ControllerActive(active)
    UsingController = active
end
