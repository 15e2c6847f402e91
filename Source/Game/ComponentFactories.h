// The create functions of the component classes, by component type, and their installation on
// a loaded design's definitions.
#pragma once

#include "Game/ComponentDef.h"

class Design;

// Null for a type that has no component class yet.
[[nodiscard]] ComponentCreateFn GetComponentFactory(ComponentType type);
// Gives every component definition of the design the create function of its type; render and
// animation definitions get none when the design's resources are the headless stand-ins.
void InstallComponentFactories(const Design& design);
