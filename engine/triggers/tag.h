// Trigger tags, as far as the cells that carry them and the map's tag list need them.
#pragma once

#include "foundation/globals.h"
#include "objects/abstract.h"

class TagClass : public AbstractClass {
public:
    // Counts the cells and objects that carry the tag.
    int AttachCount = 0;
};
