-- Hexes and Halls: the HUD's start-up script. It runs at every start of a game or of the level
-- editor, before the level and the HUD exist, so its top level only defines what buildUI.lua and
-- the heroes' events use later; it must not call the HUD functions here.
--
-- Everything here changes only the local display: nothing it does may decide anything in the
-- world, which every client must compute alike.

HudFolder = "Assets/UserInterface/"

-- The picture of each power-up type's buff icon.
BuffPictures = {
    [PU_MOVE] = HudFolder .. "buffmove.png",
    [PU_DISABLE] = HudFolder .. "buffdisable.png",
    [PU_COMBAT] = HudFolder .. "buffcombat.png",
    [PU_LIGHT] = HudFolder .. "bufflight.png",
    [PU_LIFE] = HudFolder .. "bufflife.png",
    [PU_MANA] = HudFolder .. "buffmana.png",
    [PU_ACTION] = HudFolder .. "buffaction.png",
}

-- The buff icons shown, by the power-up's id: {element = HUD element id, player = index, hero = id}.
local shownBuffs = {}

local function Clamp(value, low, high)
    if value < low then return low end
    if value > high then return high end
    return value
end

-- An element that only shows a picture: size {w, h} and offset {x, y} in pixels from corner.
function HudPicture(picture, size, offset, corner)
    return CreateUIElement({
        Initialize = function(self, element)
            element:SetRelativePosition(size, offset, corner)
            element:SetTexture(HudFolder .. picture)
        end,
    })
end

-- A bar anchored at its bottom-left corner whose width follows ratio() from 0 to the full
-- width; the left edge stays put as it shrinks. onRatio, when given, sees each new ratio and
-- gives the one to show (the health bar turns gold and full for an invulnerable hero).
function HudBar(picture, size, offset, ratio, onRatio)
    local shown = -1
    return CreateUIElement({
        Initialize = function(self, element)
            element:SetRelativePosition(size, offset, BOTTOMLEFT)
            element:SetTexture(HudFolder .. picture)
            element:SetUpdateable(true)
        end,
        UIUpdate = function(self, dt, element)
            local value = ratio()
            if onRatio then value = onRatio(value, element) end
            value = Clamp(value, 0, 1)
            if value ~= shown then
                shown = value
                element:UpdateTextureScale({size[1] * value, size[2]})
            end
        end,
    })
end

-- The health bar's picture: full and gold while the hero cannot be hurt (a negative ratio),
-- red else.
function HealthBarPicture()
    local shielded = false
    return function(value, element)
        if (value < 0) ~= shielded then
            shielded = value < 0
            element:ChangeTexture(HudFolder .. (shielded and "healthbarshield.png" or "healthbar.png"))
        end
        return shielded and 1 or value
    end
end

-- Shows the power-up's buff icon in the row when this machine's hero gets its effect, and takes
-- it away when the effect ends.
local function ShowBuff(hero, info)
    local player = GetPlayerType(hero)
    local picture = BuffPictures[info.powerup]
    if picture == nil then return end
    local element = CreateUIElementByPlayerID({
        Initialize = function(self, icon)
            icon:MarkAsBuffIcon()
            icon:SetRelativePosition(GetBuffSize(), AddPowerUpIcon(), TOPLEFT)
            icon:SetTexture(picture)
        end,
    }, player)
    if element ~= 0 then
        shownBuffs[info.powerupID] = {element = element, player = player, hero = hero}
    end
end

local function HideBuff(powerupID)
    local shown = shownBuffs[powerupID]
    if shown == nil then return end
    shownBuffs[powerupID] = nil
    SendMessage(MSG_DESTROY_UIELEMENT, {player = shown.player, elementID = shown.element})
end

-- The heroes' event handler (their Script component): power-up effects coming and going, and
-- the hero's death, which ends its effects without telling it.
function OnHeroEvent(event, id, info)
    -- A Lua state made without the HUD's interface (a world run on its own) has no icons to show.
    if CreateUIElementByPlayerID == nil then return end
    if event == MSG_APPLY_POWERUP then
        if info.apply then
            ShowBuff(id, info)
        else
            HideBuff(info.powerupID)
        end
    elseif event == MSG_ON_DESTROY then
        local gone = {}
        for powerupID, shown in pairs(shownBuffs) do
            if shown.hero == id then gone[#gone + 1] = powerupID end
        end
        -- Oldest first, so the row closes up the same way every time.
        table.sort(gone)
        for _, powerupID in ipairs(gone) do HideBuff(powerupID) end
    end
end
