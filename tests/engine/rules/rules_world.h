// Emptying the rules world between tests and at the end of the dump: every type, house, side,
// colour scheme and movie name, and the rules object.
#pragma once

#include <cstdlib>
#include <unordered_set>
#include <vector>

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
    // The sides leave their lists together, as the reset's types do.
    std::vector<SideClass*> sides;
    for (int i = 0; i < Sides.Count(); ++i) sides.push_back(Sides[i]);
    {
        AbstractTypesLeaving const leaving(
            std::unordered_set<AbstractTypeClass const*>(sides.begin(), sides.end()));
        Sides.Reset_Active();
        for (SideClass* side : sides) delete side;
    }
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
