// Damage and explosions: the fall-off and armour scaling of one hit, the blast that gathers what
// stands around a point and hurts it, and the animation and flash a blast shows.
#include "combat/combat.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <new>

#include "buildings/builtype.h"
#include "combat/warhead.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/psys.h"
#include "effects/psystype.h"
#include "effects/spotlight.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "frontend/options.h"
#include "graphics/vanim.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/overtype.h"
#include "objects/object.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "techno/techno.h"
#include "units/atracker.h"
#include "units/unittype.h"

namespace {

// Distances in this code count 256 to a cell. Healing, passed as negative damage, works in full at
// distances 0 to 7 and not at all from 8 on.
constexpr int HEAL_REACH = 8;
// Flyers are tested with <= 84 and cell occupants with < 85, which is the same bound for whole
// distances, so both tests have to move together.
constexpr int NULLIFY_REACH = 85;
// Highest index Ring_Radius lets through to MapClass::RadiusCount.
constexpr int RING_RADIUS_MAX = 11;

bool Scenario_Inert() {
    return Scen != nullptr && Scen->Special.IsInert;
}

// The differences are taken as doubles, so squaring a long distance cannot overflow an int. The
// root is cut, not rounded: offsets of 1, 1, 0 give 1.
int Distance_Between(Coord const& a, Coord const& b) {
    double const dx = double(a.X) - b.X, dy = double(a.Y) - b.Y, dz = double(a.Z) - b.Z;
    return fastmath::Trunc32(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
}

OverlayTypeClass const* Overlay_Here(CellClass const& cell) {
    int const index = cell.OverlayTypeIndex;
    return index >= 0 && index < OverlayTypes.Count() ? OverlayTypes[index] : nullptr;
}

// A spread outside the ring tables is told once per warhead; the set only quiets the log.
void Report_Spread(WarheadTypeClass const* warhead, float spread) {
    static DynamicVectorClass<WarheadTypeClass const*> told;
    if (warhead == nullptr || told.ID(warhead) != -1) return;
    told.Add(warhead);
    std::fprintf(stderr, "combat: %s: CellSpread %g lies outside the ring tables; held at %d\n",
                 warhead->IDName, double(spread), spread < 0.0f ? 0 : RING_RADIUS_MAX);
}

int Ring_Radius(float spread) {
    int const radius = fastmath::Trunc32(double(spread) + 0.99);
    if (radius < 0) return 0;
    if (radius > RING_RADIUS_MAX) return RING_RADIUS_MAX;
    return radius;
}

// Decides whether a techno can nullify a narrow blast. In the expansion a curtained techno whose
// ForceShielded is not zero does not count, though the damage loop still lets it through by its
// curtain alone.
bool Invulnerable(TechnoClass const* techno) {
    if (!techno->IsIronCurtained()) return false;
#if TV2_EDITION_QM
    return techno->ForceShielded == 0;
#else
    return true;
#endif
}

bool Harvester_Spared(ObjectClass const* object) {
    if (Scen == nullptr || !Scen->Special.IsHarvesterImmune || Rule == nullptr) return false;
    // The kind has to be settled before the cast below, since only a unit's type may be read as a
    // UnitTypeClass.
    if (object->What_Am_I() != RTTI_UNIT) return false;
    auto const* type = static_cast<UnitTypeClass const*>(object->Techno_Type_Class());
    return type != nullptr && Rule->HarvesterUnit.Is_In_List(type);
}

// Keeps a source out of its own blast. The expansion makes two exceptions: a type with DamageSelf,
// and any blast of the rules' CrushWarhead.
bool Source_Spared(ObjectClass const* object, TechnoClass const* source, WarheadTypeClass const* warhead) {
    if (source == nullptr || object != static_cast<ObjectClass const*>(source)) return false;
#if TV2_EDITION_QM
    TechnoTypeClass const* type = source->Techno_Type_Class();
    if (type != nullptr && type->DamageSelf) return false;
    if (Rule != nullptr && warhead == Rule->CrushWarhead) return false;
#else
    (void)warhead;
#endif
    return true;
}

// The list owns each group until Free_Groups deletes it. When memory runs out the object is left
// out of the blast and the rest goes on, as the callers ignore the result.
bool Gather(DynamicVectorClass<DamageGroup*>& groups, ObjectClass* object, int distance) {
    DamageGroup* group = new (std::nothrow) DamageGroup{object, distance};
    if (group == nullptr) return false;
    if (!groups.Add(group)) {
        delete group;
        return false;
    }
    return true;
}

void Free_Groups(DynamicVectorClass<DamageGroup*>& groups) {
    for (int i = 0; i < groups.Count(); ++i) delete groups[i];
    groups.Clear();
}

// The chance roll of one bridge damage attempt; every attempt that gets here draws, except for
// the ion cannon's, which always passes.
bool Bridge_Attempt(int damage, WarheadTypeClass const* warhead) {
    if (warhead == Rule->IonCannonWarhead) return true;
    // The roll must be below the damage, so damage 1 fails on every roll and damage above
    // BridgeStrength passes on every roll. With a strength of 1000, damage 251 passes on 1 to 250,
    // a quarter of the time.
    return Scen->RandomNumber(1, Rule->BridgeStrength) < damage;
}

// Accepts four pieces in a row around the middle. With a set starting at tile 100 and a middle of
// 7, tiles 106 to 109 match. A negative set stands for none and matches nothing.
bool In_Middle(int tile, int set, int middle) {
    if (set < 0) return false;
    int const piece = tile - set;
    return piece >= middle - 1 && piece <= middle + 2;
}

void Mark_Dirty(Coord const& point, int size) {
    if (TacticalMap == nullptr) return;
    Point2D pixel{};
    TacticalMap->Coord_To_Pixel(point, pixel);
    TacticalMap->Register_Dirty_Area(TRect<int>(pixel.X - size / 2, pixel.Y - size / 2, size, size), false);
}

// Handles one bridge kind per call. The cell belongs to that kind if the owner cell carries either
// of the two overlays, or if its own tile is one of the set's middle pieces. A missing owner
// becomes -1, which equals neither overlay.
void Damage_High_Or_Train_Bridge(Coord const& point, int damage, WarheadTypeClass const* warhead,
                                 Cell const& centre, CellClass& cell, CellClass const* owner, int first,
                                 int second, int set, int size) {
    int const owner_overlay = owner != nullptr ? owner->OverlayTypeIndex : -1;
    bool applies = owner_overlay == first || owner_overlay == second ||
                   In_Middle(cell.IsoTileTypeIndex, set, IsometricTileTypeClass::BridgeMiddle1) ||
                   In_Middle(cell.IsoTileTypeIndex, set, IsometricTileTypeClass::BridgeMiddle2);
    if (!applies) return;
    if (cell.Is_Bridge_Here()) {
        // Only a blast near the deck counts: above the lower bound, up to and including the upper
        // one, a window three levels thick that shifts with the cell's level.
        int const low = BRIDGE_LEPTON_HEIGHT + (cell.Level - 2) * LEVEL_LEPTON_H;
        int const high = BRIDGE_LEPTON_HEIGHT + (cell.Level + 1) * LEVEL_LEPTON_H;
        if (point.Z <= low || point.Z > high) return;
    }
    if (Bridge_Attempt(damage, warhead)) {
        bool const ion = warhead == Rule->IonCannonWarhead;
        bool hit = false;
        // The ion cannon gets up to four tries and stops at the first that succeeds; any other
        // warhead leaves after one.
        for (int call = 0; call < 4 && !hit; ++call) {
            hit = Map.Damage_Bridge(centre);
            if (!ion) break;
        }
        if (hit) cell.BecomeUntargetable();
    }
    // Redrawn whether or not the deck gave way.
    Mark_Dirty(point, size);
}

void Damage_Bridges(Coord const& point, int damage, WarheadTypeClass const* warhead, Cell const& centre) {
    CellClass& cell = Map[centre];
    // A position off the map yields the one shared invalid cell, so comparing addresses is the
    // test for it.
    if (&cell == &MapClass::Invalid_Cell()) return;
    CellClass const* owner = cell.Is_Bridge_Here() ? MapClass::Bridge_Owner_Cell(cell) : nullptr;
    Damage_High_Or_Train_Bridge(point, damage, warhead, centre, cell, owner, 24, 25,
                                IsometricTileTypeClass::BridgeSet, 256);
    Damage_High_Or_Train_Bridge(point, damage, warhead, centre, cell, owner, 237, 238,
                                IsometricTileTypeClass::TrainBridgeSet, 192);
    // Read only after the two calls above, so a change they made to the cell's overlay is seen
    // here. The two ranges do not overlap, so at most one low bridge roll follows.
    int const overlay = cell.OverlayTypeIndex;
    if (overlay >= 74 && overlay <= 99) {
        if (Bridge_Attempt(damage, warhead) && Map.Damage_Low_Bridge(centre)) cell.BecomeUntargetable();
    } else if (overlay >= 205 && overlay <= 230) {
        if (Bridge_Attempt(damage, warhead) && Map.Damage_Low_Bridge2(centre)) cell.BecomeUntargetable();
    }
}

void Start_Particles(ParticleSystemTypeClass const* type, Coord const& point, HouseClass* house) {
    if (type == nullptr) return;
#if TV2_EDITION_QM
    auto* system = new ParticleSystemClass(type, point, nullptr, nullptr, COORD_NONE, house);
#else
    (void)house;
    // Gas goes into the one shared GasSystem instead of a system of its own, and is dropped when
    // that does not exist.
    if (type->BehavesLike == PSYSTEM_BEHAVIOR_GAS) {
        if (GasSystem != nullptr) GasSystem->Spawn_Held_Particle(point, point);
        return;
    }
    auto* system = new ParticleSystemClass(type, point, nullptr, nullptr, COORD_NONE);
#endif
    system->Spawn_Held_Particle(point, point);
}

void Explode_Overlay(Coord const& point, Cell const& centre, HouseClass* house) {
    CellClass& cell = Map[centre];
    if (&cell == &MapClass::Invalid_Cell()) return;
    OverlayTypeClass const* overlay = Overlay_Here(cell);
    if (overlay == nullptr || !overlay->Explodes) return;
    cell.Register_For_Redraw();
    // The overlay must be gone before the blast below. That blast has the same point, so it comes
    // back to this function for the same cell, and only the cleared overlay ends the recursion.
    cell.OverlayTypeIndex = OVERLAY_NONE;
    cell.OverlayData = 0;
    cell.Recalc_Attributes(-1);
    Map.Update_Cell_Zone(centre);
    Map.Update_Cell_Subzones(centre);
    cell.BecomeUntargetable();
    if (Rule->BarrelExplode != nullptr) {
        new AnimClass(Rule->BarrelExplode, point, 0, 1, ShapeFlags_Type(0x600), 0);
    }
    Explosion_Damage(point, Rule->AmmoCrateDamage, nullptr, Rule->C4Warhead, true, house);
    for (int i = 0; i < Rule->BarrelDebris.Count(); ++i) {
        // Each entry has 15 chances in 100 and the first win ends the loop, so at most one piece
        // flies. The second entry is reached only if the first fails, which leaves it 12.75 in
        // 100. A null entry that wins still ends the loop.
        if (Scen->RandomNumber(0, 99) < 15) {
            if (Rule->BarrelDebris[i] != nullptr) new VoxelAnimClass(Rule->BarrelDebris[i], point, nullptr);
            break;
        }
    }
    // The roll stands first so that a number is drawn even without a BarrelParticle; swapping the
    // two tests would shift the random numbers that follow.
    if (Scen->RandomNumber(0, 99) < 25 && Rule->BarrelParticle != nullptr) {
#if TV2_EDITION_QM
        auto* system =
            new ParticleSystemClass(Rule->BarrelParticle, point, nullptr, nullptr, COORD_NONE, nullptr);
#else
        auto* system = new ParticleSystemClass(Rule->BarrelParticle, point, nullptr, nullptr, COORD_NONE);
#endif
        system->Spawn_Held_Particle(point, point);
    }
}

void Rock_Around(Coord const& point, int damage, TechnoClass* source, WarheadTypeClass const* warhead,
                 Cell const& centre, bool bridge) {
    // Damage 100 gives force 1, and 400 or more is held at 4. Damage must be at least 31 to rock
    // anything, so healing does not.
    float const force = std::min(float(damage * 0.01), 4.0f);
    if (!warhead->Rocker || !(force > 0.3f)) return;
    // Covers 7 by 7 cells around the centre, whatever the warhead's spread.
    for (int x = centre.X - 3; x <= centre.X + 3; ++x) {
        for (int y = centre.Y - 3; y <= centre.Y + 3; ++y) {
            Cell const at{short(x), short(y)};
            CellClass& cell = Map[at];
            for (ObjectClass* object = bridge ? cell.AltOccupierPtr : cell.OccupierPtr; object != nullptr;) {
                // Fetched before the object is rocked, so the walk does not depend on its link
                // afterwards.
                ObjectClass* next = object->NextObject;
                if (object->Is_Techno_Kind()) {
                    TechnoClass* techno = static_cast<TechnoClass*>(object);
                    if (at == centre && source != nullptr) {
                        Coord const from = techno->Location;
                        Coord const to = source->Location;
                        float vx = float(to.X - from.X), vy = float(to.Y - from.Y), vz = float(to.Z - from.Z);
                        float const length =
                            float(fastmath::sqrt(double(vx) * vx + double(vy) * vy + double(vz) * vz));
                        // A source at the techno's own location has no direction. The vector then
                        // stays zero, which avoids a division by zero and makes the push point the
                        // techno's location.
                        if (length != 0.0f) {
                            vx /= length;
                            vy /= length;
                            vz /= length;
                        }
                        // In the centre cell the push comes from a point about 10 units from the
                        // techno towards the source, instead of from the blast point.
                        Coord const push(from.X + int(vx * 10.0f), from.Y + int(vy * 10.0f),
                                         from.Z + int(vz * 10.0f));
                        techno->Rock(push, force, false);
                    } else {
#if TV2_EDITION_QM
                        if (warhead->CellSpread > 0.0f) techno->Rock(point, force, false);
#else
                        techno->Rock(point, force, false);
#endif
                    }
                }
                object = next;
            }
        }
    }
}

} // namespace

int Modify_Damage(int damage, WarheadTypeClass const* warhead, ArmorType armor, int distance) {
    if (damage == 0 || warhead == nullptr || Scenario_Inert()) return 0;
    // Healing skips fall-off, armour and the cap.
    if (damage < 0) return distance < HEAL_REACH ? damage : 0;

    float const full = float(damage);
    float const least = full * warhead->PercentAtMax;
    if (least != full) {
        int const spread = fastmath::Trunc32(warhead->CellSpread * 256.0);
        // A spread that cuts to zero has no line to follow and would divide by zero, so the damage
        // stays full at any distance.
        if (spread != 0) {
            float const line = (full - least) * float(spread - distance) / float(spread) + least;
            damage = fastmath::Trunc32(line);
        }
    }
    // Beyond the spread the line keeps falling and can drop below zero: 100 at half PercentAtMax
    // and a spread of 256 gives -50 at distance 768. Without this hold the hit would turn into
    // healing.
    if (damage < 0) damage = 0;
    // An armour outside the table takes the damage unscaled.
    double const verses = (armor >= 0 && armor < ARMOR_COUNT) ? warhead->Verses[armor] : 1.0;
    double const scaled = damage * verses;
    // A product past the int range is held at its top before the rules cut.
    damage = scaled >= 2147483648.0 ? INT_MAX : fastmath::Trunc32(scaled);
    int const most = Rule != nullptr ? Rule->MaxDamage : INT_MAX;
    return damage < most ? damage : most;
}

// Uses the same lookup as the cell loop of Explosion_Damage, so the count matches the cells a
// blast visits, those off the map included.
int Explosion_Cell_Count(float spread) {
    return MapClass::RadiusCount[Ring_Radius(spread)];
}

// Works in two passes: first it gathers flyers and cell occupants with their distances and wears
// down overlays, then it hurts what it gathered. Rocking, bridges, exploding overlays and
// particles come last.
int Explosion_Damage(Coord const& point, int damage, TechnoClass* source, WarheadTypeClass const* warhead,
                     bool flag, HouseClass* house) {
    if (damage == 0 || warhead == nullptr || Scenario_Inert()) return EXPLOSION_NOTHING;

    float const cell_spread = warhead->CellSpread;
    int const spread = fastmath::Trunc32(cell_spread * 256.0);
    Cell const centre(short(point.X / 256), short(point.Y / 256));
    bool const narrow = cell_spread <= 0.5f;
    bool nullified = false;
    if (!(cell_spread >= 0.0f && double(cell_spread) + 0.99 < RING_RADIUS_MAX + 1)) {
        Report_Spread(warhead, cell_spread);
    }

    // Targets are collected first so that no occupier chain is being walked while Take_Damage
    // runs. Nothing removes duplicates: a building met in three cells gets three groups, each with
    // its own distance.
    DynamicVectorClass<DamageGroup*> groups;
    groups.GrowthStep = 10;

    // Flyers are searched for only when the blast lies above the ground of the centre cell.
    if (Map.Get_Height_GL(Cell_Centre(centre, 0)) < point.Z) {
        AircraftTracker.FillCurrentVector(&Map[centre], fastmath::Trunc32(cell_spread));
        for (TechnoClass* flyer = AircraftTracker.Get(); flyer != nullptr; flyer = AircraftTracker.Get()) {
            if (!flyer->IsAlive || !flyer->IsOnMap || flyer->Strength <= 0) continue;
            int const distance = Distance_Between(point, flyer->Location);
            if (distance > spread) continue;
            if (narrow && distance <= NULLIFY_REACH - 1 && Invulnerable(flyer)) nullified = true;
            Gather(groups, flyer, distance);
        }
    }

    CellClass const& centre_cell = Map[centre];
    // A blast more than half the bridge height above the ground counts as on the deck. Every cell
    // is then searched for what stands on top, and what stands below is left alone.
    bool const bridge =
        centre_cell.Is_Bridge_Here() && point.Z > Map.Get_Height_GL(point) + BRIDGE_LEPTON_HEIGHT / 2;

    int const cells = MapClass::RadiusCount[Ring_Radius(cell_spread)];
    for (int i = 0; i < cells; ++i) {
        Cell const offset = MapClass::RadiusOffset[i];
        Cell const at(short(centre.X + offset.X), short(centre.Y + offset.Y));
        CellClass& cell = Map[at];
        if (&cell == &MapClass::Invalid_Cell()) continue;

        if (OverlayTypeClass const* overlay = Overlay_Here(cell)) {
            // Only a blast with the flag set starts the reaction, and a verdite overlay also needs
            // a Verdite warhead. The amount is a tenth, cut: damage 95 takes 9.
            if (overlay->ChainReaction && flag && (!overlay->IsVerdite || warhead->Verdite)) {
                cell.Reduce_Verdite(damage / 10);
            }
            if (overlay->IsWall) {
                if (warhead->WallAbsoluteDestroyer) {
                    cell.Reduce_Wall(-1);
                } else if (warhead->Wall) {
                    cell.Reduce_Wall(damage);
                } else if (warhead->Wood && overlay->Armor == ARMOR_WOOD) {
                    cell.Reduce_Wall(damage);
                }
            }
            if (cell.OverlayTypeIndex == OVERLAY_NONE) cell.BecomeUntargetable();
        }

        for (ObjectClass* object = bridge ? cell.AltOccupierPtr : cell.OccupierPtr; object != nullptr;
             object = object->NextObject) {
            if (Source_Spared(object, source, warhead)) continue;
            if (!object->IsAlive) continue;
            if (Harvester_Spared(object)) continue;
            int distance;
            // A building is measured to the middle of the cell being visited, not to its own
            // centre, so a large one is hit by its nearest part. In the centre cell the distance
            // is 0 unless the blast is more than two levels up, and then two levels are taken off.
            if (object->What_Am_I() == RTTI_BUILDING) {
                Coord const middle = cell.Center_Coord();
                if (i == 0) {
                    int const dz = point.Z - middle.Z;
                    distance =
                        dz > 2 * LEVEL_LEPTON_H ? Distance_Between(point, middle) - 2 * LEVEL_LEPTON_H : 0;
                } else {
                    distance = Distance_Between(point, middle);
                }
            } else {
                distance = Distance_Between(point, object->Target_Coord());
            }
            if (i == 0 && narrow && distance < NULLIFY_REACH && object->Is_Techno_Kind() &&
                Invulnerable(static_cast<TechnoClass*>(object))) {
                nullified = true;
            }
            Gather(groups, object, distance);
        }
    }

    int result = EXPLOSION_NOTHING;
    for (int i = 0; i < groups.Count(); ++i) {
        ObjectClass* object = groups[i]->Object;
        int distance = groups[i]->Distance;
        // Asked again because an earlier hit in this loop may have ended the object.
        if (!object->IsAlive) continue;
        if (object->What_Am_I() == RTTI_BUILDING) {
            auto const* type = static_cast<BuildingTypeClass const*>(object->Class_Of());
            if (type != nullptr && type->InvisibleInGame) continue;
        }
        // Once nullified, the blast still reaches iron-curtained technos, but nothing else takes
        // damage.
        if (nullified && !(object->Is_Techno_Kind() && static_cast<TechnoClass*>(object)->IsIronCurtained()))
            continue;
        // Halving makes the fall-off milder for aircraft in flight. Those from the flyer search
        // were already held to the spread at their full distance, so it does not extend their
        // reach.
        if (object->What_Am_I() == RTTI_AIRCRAFT && object->In_Air()) distance /= 2;
        if (object->Strength >= 1 && object->IsOnMap && !object->IsInLimbo && distance <= spread) {
            // A fresh copy for each target, so whatever a call writes to it cannot carry over to
            // the next one.
            int copy = damage;
#if TV2_EDITION_QM
            object->Take_Damage(copy, distance, warhead, source, false, false, house);
#else
            object->Take_Damage(copy, distance, warhead, source, false, false);
#endif
            result = EXPLOSION_DAMAGED;
        }
    }
    Free_Groups(groups);

    // A nullified blast ends here, without rocking, bridge damage, exploding overlays or
    // particles. Walls and other overlays were already worn down during the gathering.
    if (nullified) return EXPLOSION_NULLIFIED;

    Rock_Around(point, damage, source, warhead, centre, bridge);
    // The bridge and overlay helpers below use Scen and Rule without testing them.
    if (Scen == nullptr || Rule == nullptr) return result;
    if (Scen->Special.IsDestroyableBridges && warhead->Wall) Damage_Bridges(point, damage, warhead, centre);
    Explode_Overlay(point, centre, house);
    Start_Particles(warhead->Particle, point, house);
    return result;
}

void Wide_Area_Damage(Coord const& point, int radius, int damage, TechnoClass* source,
                      WarheadTypeClass const* warhead) {
    if (warhead == nullptr || radius + 255 < -255) return;
    // Rounds up to whole cells: radius 256 gives 1, 257 gives 2. The loops then cover a square,
    // not a circle.
    int const reach = (radius + 255) / 256;
    Cell const centre(short(point.X / 256), short(point.Y / 256));
    for (int i = -reach; i <= reach; ++i) {
        for (int j = -reach; j <= reach; ++j) {
            int const x = centre.X + i, y = centre.Y + j;
            if (x < 0 || x > 512 || y < 0 || y > 512) continue;
            Cell const at{short(x), short(y)};
            if (!Map.In_Radar(at)) continue;
            int const u = fastmath::Trunc32(fastmath::sqrt(double(i * i + j * j)));
            // The corners lie farther than the reach and so take more than the full damage.
            double const factor = u == 0 ? 1.0 : 1.0 / (double(reach) / u);
            Explosion_Damage(Cell_Centre(at, point.Z), fastmath::Trunc32(damage * factor), source, warhead,
                             true, nullptr);
        }
    }
}

AnimTypeClass* Combat_Anim(int damage, WarheadTypeClass const* warhead, LandType land, Coord const& point) {
    if (damage == 0 || warhead == nullptr) return nullptr;
    if (land == LAND_WATER && warhead->Conventional && !Map[point].Is_Bridge_Here() &&
        point.Z < Map.Get_Height_GL(point) + 2 * LEVEL_LEPTON_H) {
        int const count = Rule != nullptr ? Rule->SplashList.Count() : 0;
        // Over water an empty splash list means no animation; the warhead's own list is not tried
        // instead.
        if (count == 0) return nullptr;
        // One entry for every 35 points of damage, the last one for all above. With three entries,
        // 34 picks the first, 35 the second and 500 the third.
        int const index = std::max(0, std::min(damage, count * 35 - 1) / 35);
        return const_cast<AnimTypeClass*>(Rule->SplashList[index]);
    }
    if (Rule != nullptr && warhead == Rule->LightningWarhead) return Rule->WeatherConBoltExplosion;
    int const count = warhead->AnimList.Count();
    if (count == 0) return nullptr;
    int index;
    if (warhead->EMEffect) {
        index = Scen != nullptr ? Scen->RandomNumber(0, count - 1) : 0;
    } else {
        // A healing blast shows the first entry rather than reading before the list.
        index = std::max(0, std::min(damage, count * 25 - 1) / 25);
    }
    return const_cast<AnimTypeClass*>(warhead->AnimList[index]);
}

AnimTypeClass* Combat_Anim(int damage, WarheadTypeClass const* warhead, LandType land, Coord const* point) {
    // Without a point the land is passed as clear, which keeps the call out of the water branch,
    // the only one that reads the point.
    return Combat_Anim(damage, warhead, point != nullptr ? land : LAND_CLEAR,
                       point != nullptr ? *point : COORD_NONE);
}

int Get_Explosion_Z(Coord const&) {
    return -15;
}

// Gives the light's size, or -1 for no light. Any of the low four flag bits overrides the detail
// level and frame rate tests, but not the Bright test, which only force can skip.
int Combat_Light_Size(int intensity, WarheadTypeClass const* warhead, bool force, unsigned flags) {
    bool const forced_by_flags = (flags & 0xF) != 0;
    if (Options.DetailLevel != 0) {
        if (!forced_by_flags &&
            (long long)FPSCounter::CurrentFrameRate < (long long)Detail::GetMinFrameRate()) {
            return -1;
        }
    } else if (!forced_by_flags) {
        return -1;
    }
    if (warhead == nullptr) return -1;
    if (!force && !warhead->Bright) return -1;
    if (warhead->CombatLightSize > 0.0f) {
        // A size of 0.5 gives 31; 1.0 and above give 63.
        return fastmath::Trunc32(std::min(double(warhead->CombatLightSize), 1.0) * 63);
    }
    // A quarter of the intensity, held between 21 and 63: 100 gives 25, anything under 84 gives
    // 21.
    int const size = intensity >> 2;
    return size < 21 ? 21 : (size > 63 ? 63 : size);
}

void Combat_Lighting(Coord const& point, int intensity, WarheadTypeClass const* warhead, bool force,
                     unsigned flags) {
    int const size = Combat_Light_Size(intensity, warhead, force, flags);
    if (size < 0) return;
    SpotLightClass* light = new SpotLightClass(point, size);
    // Added to the flags the light already has, so those its constructor set are kept.
    light->Flags |= int(flags);
}
