// Stand-ins of the display chain until the display subsystem is built.
#include "display/display.h"
#include "display/tactical.h"
#include "foundation/standin.h"

DisplayClass Map;
Tactical* TacticalMap = nullptr;

void DisplayClass::Set_Cursor_Shape(Cell const*) {
    STAND_IN("DisplayClass::Set_Cursor_Shape");
}

void Tactical::Detach(AbstractClass const*, bool) {
    STAND_IN("Tactical::Detach");
}
