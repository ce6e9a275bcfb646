// The logic layer: the objects that take part in the simulation each frame.
#pragma once

#include "foundation/vector.h"

class AbstractClass;
class ObjectClass;

class LogicClass : public DynamicVectorClass<ObjectClass*> {
public:
    // Only for an object in the logic layer: takes it out, keeping the others' order, and
    // clears its in-logic flag (also when it was not found).
    void Remove(ObjectClass* object);
    // A dying tag leaves LogicTags, every occurrence of it; anything else is ignored.
    void Detach(AbstractClass const* thing, bool all);
};

extern LogicClass Logic;
