// Emptying the rules world between tests and at the end of the dump: every type, house, side,
// colour scheme and movie name, and the rules object.
#pragma once

#include <cstdlib>

#include "files/hxini.h"
#include "foundation/globals.h"
#include "graphics/scheme.h"
#include "houses/side.h"
#include "movies/movies.h"
#include "rules/rules.h"

inline void Clear_Rules_World() {
    if (Rule == nullptr) Rule = new RulesClass;
    // A reset over an empty file deletes the types, houses and schemes and reads nothing.
    HXINIClass empty;
    Rule->Initialize(empty);
    while (Sides.Count() > 0) delete Sides[0];
    for (int i = 0; i < Movies.Count(); ++i) std::free(const_cast<char*>(Movies[i]));
    Movies.Clear();
    ColorSchemes.Clear();
    SchemeLibrary_Free();
    delete Rule;
    Rule = nullptr;
    RuleINI = nullptr;
    ArtINI.Clear();
    AIINI.Clear();
}
