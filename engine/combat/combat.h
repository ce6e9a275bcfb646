// The explosions of combat: the animation a blast shows and the damage it spreads around.
#pragma once

#include <cstring>

#include "foundation/coord.h"
#include "foundation/defines.h"
#include "foundation/vector.h"

class AnimTypeClass;
class HouseClass;
class TechnoClass;
class WarheadTypeClass;

// The explosion animation of `warhead` for a blast of `damage` on `land`; null for none.
AnimTypeClass* Combat_Anim(int damage, WarheadTypeClass const* warhead, LandType land, Coord const* coord);
// Damages everything around `coord` with the warhead.
void Explosion_Damage(Coord const& coord, int damage, TechnoClass* source, WarheadTypeClass const* warhead,
                      bool flag, HouseClass* house);

// The height offset of explosion animations.
int Get_Explosion_Z(Coord const& coord);
// The flash of light of a blast.
void Combat_Lighting(Coord const& coord, int damage, WarheadTypeClass const* warhead);

// What the stand-ins of the blasts were asked, for the tests of their callers.
struct CombatCall {
    char const* Call;
    Coord Where;
    int Damage;
    WarheadTypeClass const* Warhead;

    bool operator==(CombatCall const& other) const {
        return std::strcmp(Call, other.Call) == 0 && Where == other.Where && Damage == other.Damage &&
               Warhead == other.Warhead;
    }
};
extern DynamicVectorClass<CombatCall> CombatCalls;

