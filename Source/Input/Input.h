// Input: the persistent input system and its exchangeable handlers, which turn keyboard,
// mouse and game-controller events into game and engine messages.
#pragma once

#include "Input/IGameInput.h"
#include "Input/InputServices.h"
#include "Input/InputSystem.h"
