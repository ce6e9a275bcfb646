// The tactical view, as far as the detaching of dying things needs it.
#pragma once

class AbstractClass;

class Tactical {
public:
    void Detach(AbstractClass const* thing, bool all);
};

// The one tactical view, null until a game makes it.
extern Tactical* TacticalMap;
