// An ordered list of game objects: the display's five drawing layers and the logic layer. It
// does not own what it lists.
#pragma once

#include <windows.h>

#include "foundation/vector.h"

class ObjectClass;

class LayerClass : public DynamicVectorClass<ObjectClass*> {
public:
    // With `sort`, at the object's sorted place; otherwise at the end. False when the list is
    // full and cannot grow.
    virtual bool Submit(ObjectClass const* object, bool sort = false);
    // Empties the list.
    virtual void Init();
    virtual void One_Time();

    // Before the first entry whose key is greater than the object's, so that equal keys keep
    // their order of insertion; false when the list cannot grow.
    bool Sorted_Add(ObjectClass const* object);
    // One bubble pass from the front; a layer whose keys change comes back into order over
    // successive passes.
    void Sort();

    // The count, then each entry's pointer for the pointer fix-up after loading.
    HRESULT Save(IStream* stream);
    // Appends the saved entries and registers each with the pointer fix-up. The count is bounded
    // by what the stream holds: reading stops at the first failed read.
    HRESULT Load(IStream* stream);
};
