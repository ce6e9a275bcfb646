// The log lines of stand-ins and of routines that are not carried yet.
#include "foundation/standin.h"

#include <cstdio>

void Stand_In_Note(char const* name) {
    std::fprintf(stderr, "standin: %s\n", name);
}

void Not_Carried_Note(char const* name) {
    std::fprintf(stderr, "not carried: %s\n", name);
}
