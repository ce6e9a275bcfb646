// The one line a stand-in for a later subsystem writes the first time it is used, and the one
// line a member that is declared but not carried yet writes before it fails.
#pragma once

// Writes "standin: NAME" once per run and call site.
#define STAND_IN(name)                                                                                       \
    do {                                                                                                     \
        static bool stand_in_said_;                                                                          \
        if (!stand_in_said_) {                                                                               \
            stand_in_said_ = true;                                                                           \
            Stand_In_Note(name);                                                                             \
        }                                                                                                    \
    } while (0)

// Writes "not carried: NAME" once per run and call site; the caller then fails as the routine
// would.
#define NOT_CARRIED(name)                                                                                    \
    do {                                                                                                     \
        static bool not_carried_said_;                                                                       \
        if (!not_carried_said_) {                                                                            \
            not_carried_said_ = true;                                                                        \
            Not_Carried_Note(name);                                                                          \
        }                                                                                                    \
    } while (0)

void Stand_In_Note(char const* name);
void Not_Carried_Note(char const* name);
