-- Hexes and Halls: the HUD, built when a game starts (after the level and its script). The
-- status panel at the bottom-left holds the health and mana bars, the two weapon slots and the
-- cooldown of the slot-1 spell; the minimap sits below the menu button at the top-right, and the
-- buff icons line up from the top-left as the heroes' power-ups come and go (initUI.lua). The
-- level timer and the scores are drawn by the game itself; the score plate only frames this
-- player's score where the game writes it. Nothing here draws text.
--
-- Places are offsets in pixels from a window corner to the centre of each picture; the panel's
-- troughs and slots are at fixed places of hudpanel.png.

-- The panel, 440 x 112, 8 pixels from the left and bottom edges: its top-left at (8, H - 120).
HudPicture("hudpanel.png", {440, 112}, {228, 64}, BOTTOMLEFT)

HudBar("healthbar.png", {226, 18}, {168, 84}, GetPlayerHPRatio, HealthBarPicture())
HudBar("manabar.png", {226, 18}, {168, 48}, GetPlayerManaRatio)

-- Slot 0 always holds the bolt; slot 1 shows the spell the hero carries there.
HudPicture("BoltIcon.png", {48, 48}, {332, 76}, BOTTOMLEFT)
SetWeaponIcon(HudPicture("FireballIcon.png", {48, 48}, {404, 76}, BOTTOMLEFT))
HudBar("cooldownbar.png", {56, 6}, {404, 36}, GetPlayerWeaponCooldownRatio)

-- Around this player's score: the game writes it centred on (270, H - 166), its glyphs below
-- the point it is given (270, H - 210); the plate's clear inside is centred 16 pixels right of
-- the plate's centre.
HudPicture("scoreplate.png", {132, 60}, {254, 166}, BOTTOMLEFT)

-- The minimap: one texture pixel per world unit, 40 units across, drawn three times larger
-- between its backdrop and its ring. It stays below the second player's score, which the game
-- writes under (W - 120, 50). It is repainted ten times a second: the markers move a pixel or
-- so in that time, and each new picture costs its upload.
local kMinimapOffset = {90, 200}
local kMinimapRepaintSeconds = 0.1
HudPicture("minimapback.png", {148, 148}, kMinimapOffset, TOPRIGHT)
local sinceRepaint = kMinimapRepaintSeconds
CreateUIElement({
    Initialize = function(self, element)
        GenerateMinimap(40, 40)
        element:SetRelativePosition({120, 120}, kMinimapOffset, TOPRIGHT)
        element:SetTexture("Minimap")
        element:SetUpdateable(true)
    end,
    UIUpdate = function(self, dt, element)
        sinceRepaint = sinceRepaint + dt
        if sinceRepaint >= kMinimapRepaintSeconds then
            sinceRepaint = 0
            UpdateMinimap()
        end
    end,
})
HudPicture("minimapframe.png", {148, 148}, kMinimapOffset, TOPRIGHT)

-- The in-game menu.
CreateUIElement({
    Initialize = function(self, element)
        element:SetRelativePosition({44, 44}, {30, 30}, TOPRIGHT)
        element:SetTexture(HudFolder .. "menubutton.png")
        element:SetClickable(true)
    end,
    UIAction = LaunchInGameMenu,
})
