// The display layer of the map's class chain, as far as the map and the detaching of dying
// things need it: the placement that waits for the player.
#pragma once

#include "foundation/point.h"
#include "map/map.h"

class ObjectClass;
class ObjectTypeClass;
class Surface;

class DisplayClass : public MapClass {
public:
    DisplayClass() : PendingObject(nullptr), PendingObjectType(nullptr) {}
    DisplayClass(NoInitClass const& x) : MapClass(x) {}

    // The cells of the placement footprint, ended by (32767, 32767); null clears it.
    void Set_Cursor_Shape(Cell const* list);

    ObjectClass* PendingObject;
    ObjectTypeClass* PendingObjectType;
};

// Presents a surface (its rectangle, or all of it) on the screen.
void Update_Visible_Surface(bool wait, Surface* surface, TRect<int>* rect);

// The one display object, Map, is of the chain's last class: whoever reaches the display layer
// reaches it too.
#include "display/mouse.h"
