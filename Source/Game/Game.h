// Game: the game world. Offers the GameLogic state system with the services the program gives
// it (the session, the design's resources), the design (g_design), the entities (g_entities),
// the players, the level with its tile grid (g_level) and the world's state hash. The
// components, their definitions and the grid path finder have headers of their own.
#pragma once

#include "Game/Design.h"
#include "Game/DesignResources.h"
#include "Game/Entity.h"
#include "Game/GameLogic.h"
#include "Game/GameSession.h"
#include "Game/Level.h"
#include "Game/Player.h"
#include "Game/StateHash.h"
