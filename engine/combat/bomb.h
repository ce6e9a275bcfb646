// The planted bombs and the bomb detectors, as far as the detaching of dying things and the
// logic tick need them.
#pragma once

class AbstractClass;

// A bomb planted on an object.
class BombClass {
public:
    // The bomb will not go off.
    void Disarm();
};

class BombListClass {
public:
    // Drops the bombs and detectors that refer to the thing.
    void PointerGotInvalid(AbstractClass const* thing);
    // Counts the bombs down and sets off those whose time has come.
    void Update();
};

#if TV2_EDITION_QM
extern BombListClass BombListInstance;
#else
extern BombListClass BombList;
#endif
