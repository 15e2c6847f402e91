// The world's state hash: a desync check for tests and developers. It reads the world and
// changes nothing, draws no random numbers and sends nothing, so it may run at any step.
#pragma once

#include <cstdint>

// FNV-1a over every live entity in id order (its id, definition name, position, facing, and
// the health and mana of the components that have them) and then every player of g_players
// in order (id and score). Floats count by their bit patterns, so two worlds hash alike only
// when every bit of those values does.
[[nodiscard]] uint64_t HashWorldState();
