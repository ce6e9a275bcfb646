// The explosions of combat: the animation a blast shows, its flash, and the damage it spreads
// around the point.
#pragma once

#include "foundation/coord.h"
#include "foundation/defines.h"
#include "foundation/vector.h"

class AnimTypeClass;
class HouseClass;
class ObjectClass;
class TechnoClass;
class WarheadTypeClass;

// One object an explosion gathered, with its distance from the point in leptons.
struct DamageGroup {
    ObjectClass* Object;
    int Distance;
};

// What Explosion_Damage answers.
enum : int {
    EXPLOSION_DAMAGED = 0,
    EXPLOSION_NOTHING = 1,
    EXPLOSION_NULLIFIED = 2,
};

// The explosion animation of `warhead` for a blast of `damage` on `land`; null for none.
AnimTypeClass* Combat_Anim(int damage, WarheadTypeClass const* warhead, LandType land, Coord const& coord);
// A null point is never over water.
AnimTypeClass* Combat_Anim(int damage, WarheadTypeClass const* warhead, LandType land, Coord const* coord);
// Damages everything around `coord` with the warhead; `flag` lets it eat into chain-reacting
// overlays. 0 when something was damaged, 1 when nothing was, 2 when an iron curtain nullified it.
int Explosion_Damage(Coord const& coord, int damage, TechnoClass* source, WarheadTypeClass const* warhead,
                     bool flag, HouseClass* house);
// Explosions of `damage` in the cells of a square around `coord`, each scaled by its distance in
// cells from the middle.
void Wide_Area_Damage(Coord const& coord, int radius, int damage, TechnoClass* source,
                      WarheadTypeClass const* warhead);

// The height offset of explosion animations.
int Get_Explosion_Z(Coord const& coord);
// The flash of light of a blast; the low four bits of `flags` force it at a low frame rate.
void Combat_Lighting(Coord const& coord, int damage, WarheadTypeClass const* warhead, bool force = false,
                     unsigned flags = 0);
// The size Combat_Lighting gives its light, or -1 when it makes none.
int Combat_Light_Size(int intensity, WarheadTypeClass const* warhead, bool force, unsigned flags);

// The number of ring cells an explosion of `spread` cells scans; the ring radius is held within
// the ring tables.
int Explosion_Cell_Count(float spread);
