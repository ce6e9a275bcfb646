// What the resource, patch and forest fills share.
#pragma once

#include "foundation/coord.h"

// Sets the fill mark of every map cell's record to 0.
void Clear_Map_Spreads();
// A tree of the named terrain type on the cell; false, with one line per name, when no such type.
bool Plant_Named_Tree(char const* name, Cell const& cell);
// The trees the forests of a map may plant, from the size option, the vegetation percentage and
// the configuration's maximum.
int Forest_Budget(int width, int vegetation, int max_trees);
