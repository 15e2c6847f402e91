-- The Cellars: the grunts and the caster come first; when they fall, the gate opens and the
-- brute that waited behind it charges. Beat it and the way out opens by the south wall.
StartLevel({exit = {9.5, 2.5}, music = 'Main', waves = {Brute = 2}, gatesAfterWave = 1, scores = true})
