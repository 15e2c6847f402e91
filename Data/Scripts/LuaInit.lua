-- Runs first at every start of a game or of the level editor, before the players and the level
-- exist: it defines the functions the engine calls by name.

function ControllerActive(active)
end

function UpdateAI(id)
end
