-- Training Hall: one grunt to beat, then the way out opens in the far corner of the hall.
StartLevel({exit = {12.5, 1.5}, music = 'Main', scores = true})
