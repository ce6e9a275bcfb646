// The tag that selects constructors leaving an object's bytes as they lie, for objects rebuilt
// in place over bytes restored from a saved game.
#pragma once

class NoInitClass {
public:
    void operator()() const {}
};
