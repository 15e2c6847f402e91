// Game: the game world. Offers the design (entity and component definitions read from the
// design file, g_design), the component types and every definition class the components read.
#pragma once

#include "Game/ComponentDef.h"
#include "Game/ComponentDefs.h"
#include "Game/Design.h"
#include "Game/DesignResources.h"
