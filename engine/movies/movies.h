// The movie names from the art file's [Movies]; a movie's number is its place in the list.
#pragma once

#include "foundation/vector.h"

// Heap copies, owned by the list.
extern DynamicVectorClass<char const*> Movies;

// The number of a movie name (case ignored); -1 for none, "<none>" or a name not listed.
int VQ_From_Name(char const* name);
