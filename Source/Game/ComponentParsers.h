// Internal to the design loader: the block reader of every component type and the link
// function of the types that resolve references in the second pass.
#pragma once

#include "Game/Design.h"

// Fills the parser and link tables; types without a reader or link function stay null.
void FillComponentParsers(DesignBlockFn (&parsers)[NUM_COMPONENT_TYPES],
                          DesignBlockFn (&linkers)[NUM_COMPONENT_TYPES]);
