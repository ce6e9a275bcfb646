// Animations on the map, as far as the logic tick walks the move flashes and the map objects
// hang parachutes on themselves.
#pragma once

#include "objects/object.h"

class AnimTypeClass;

class AnimClass : public ObjectClass {
public:
    // Rides along with the object.
    void Attach_To(ObjectClass* object);
    // Plays to its end without starting again.
    void Stop_Looping();
    // Takes the object's colour and the light of its cell.
    void Set_Remap_And_Light(int remap, CellClass const* cell);
};

// A new animation of the type at the place; null when none can be made.
AnimClass* New_Anim(AnimTypeClass const* type, Coord const& coord);
#if !TV2_EDITION_QM
// Every animation attached to the object plays out its last loop.
void Shorten_Attached_Anims(ObjectClass* object);
#endif
