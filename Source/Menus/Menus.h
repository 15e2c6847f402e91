// Menus: the menu system, the last persistent system. It shows the stacked menus (splash
// screens, main menu, player creation and network waiting, pause, options, how to play,
// credits, the confirmations, lost connection and the score board) as picture buttons in the
// UI image layer, and takes keys, controller buttons, the stick and the mouse while a menu is
// open. The Core's splash and main-menu states open their menus through it; every other menu
// opens on a message, a key or a button. It talks to the rest of the engine through
// IMenuServices and messages.
#pragma once

#include "Menus/MenuServices.h"
#include "Menus/MenuSystem.h"
