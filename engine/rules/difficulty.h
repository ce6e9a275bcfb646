// The keys of a difficulty section in reading order, each with its fixed default. Apart from
// rules.h: the saved-layout generator lays out that header's records, and member pointers have
// no Windows layout it knows.
#pragma once

#include "rules/rules.h"

struct DifficultyField {
    char const* Key;
    double DifficultyClass::*Real; // null for a flag
    bool DifficultyClass::*Flag;
    double Default;
};
extern DifficultyField const DifficultyFields[12];
