// The logic layer's list and the letting go of dying things.
#include "game/logic.h"

#include "foundation/globals.h"
#include "objects/object.h"

LogicClass Logic;

void LogicClass::Remove(ObjectClass* object) {
    if (!object->IsInLogic) return;
    Delete(object);
    object->IsInLogic = false;
}

void LogicClass::Detach(AbstractClass const* thing, bool) {
    if (thing->Fetch_RTTI() != RTTI_TAG) return;
    // Tags are kept by their own pointers; the comparison needs only the address.
    for (int i = LogicTags.Count() - 1; i >= 0; i--) {
        if (static_cast<void const*>(LogicTags[i]) == static_cast<void const*>(thing))
            LogicTags.Delete_Index(i);
    }
}
