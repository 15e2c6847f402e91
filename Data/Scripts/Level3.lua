-- The Throne of Bones, the last hall: the grunts, then the casters, then the brute on the
-- throne. The portal where the throne stood shows the scores and ends the game.
StartLevel({exit = {10.5, 10.5}, music = 'Main', waves = {Caster = 2, Brute = 3}, victory = 'Victory!',
            scores = true})
