// Main: the engine core other subsystems use: the Core with its states and message bus, the
// system interface and the message catalogue.
#pragma once

#include "Main/Core.h"
#include "Main/ISystem.h"
#include "Main/Messages.h"
