// Stand-ins of the object model's later members until their issues build them: factories make
// nothing, the drawing order is the centre's, and selecting succeeds for any object on the map.
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "objects/factory.h"
#include "objects/object.h"

void FactoryClass::AI() {
    STAND_IN("FactoryClass::AI");
}

int ObjectClass::Sort_Y() const {
    STAND_IN("ObjectClass::Sort_Y");
    Coord const center = Center_Coord();
    return center.X + center.Y;
}

bool ObjectClass::Select() {
    STAND_IN("ObjectClass::Select");
    if (IsSelected || IsInLimbo) return false;
    if (!CurrentObject.Add(this)) return false;
    IsSelected = true;
    return true;
}
