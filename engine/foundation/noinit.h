// The tag that selects constructors leaving an object's bytes as they lie, for objects rebuilt
// in place over bytes restored from a saved game.
#pragma once

// C++ gives an object's storage no value when its constructor starts; the build defines it as the
// bytes found there (cmake/Edition.cmake, tv2_codegen_flags), so such constructors write nothing.
class NoInitClass {
public:
    void operator()() const {}
};
