-- The Crossing: two grunts and a caster hold the crossing; the way out opens at its middle.
StartLevel({exit = {8.5, 7.5}, music = 'Main', scores = true})
