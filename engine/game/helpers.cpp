// Shared helpers that reach the game's objects.
#include "game/helpers.h"

#include "foundation/globals.h"
#include "input/beacon.h"
#include "input/command.h"
#include "objects/object.h"

void Unselect_All() {
    while (CurrentObject.Count() > 0) {
        ObjectClass* object = CurrentObject[0];
        int const count = CurrentObject.Count();
        object->Unselect();
        // An object that stays selected would hold the loop for ever.
        if (CurrentObject.Count() == count && CurrentObject[0] == object) CurrentObject.Delete_Index(0);
    }
    Set_Type_Select_Mode(0);
    BeaconManager.ClearSelection();
}
