// The fading line an object trails behind it, as far as the map objects make and drop theirs.
#pragma once

#include "graphics/palette.h"

class ObjectClass;

class LineTrail {
public:
    // The owner lets go; the trail fades out by itself.
    void Release_Owner();
};

#include "foundation/vector.h"

extern DynamicVectorClass<LineTrail*> LineTrailArray;

// A new trail behind the owner; null when none can be made.
LineTrail* New_Line_Trail(RGBClass const& color, int decrement, ObjectClass* owner);
