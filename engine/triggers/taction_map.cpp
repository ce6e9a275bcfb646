// Trigger actions on the map and the view: reveals and shroud, the visible area, scrolls and zoom;
// and the world effects started at waypoints: animations, explosions, meteors, storms, missiles,
// the iron curtain, particle systems, crates, growth switches, lighting and tint.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <windows.h>

#include "buildings/building.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/combat.h"
#include "combat/weapon.h"
#include "display/bkmous.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/ionblast.h"
#include "effects/ionstorm.h"
#include "effects/psys.h"
#include "effects/worldfx.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "game/vanquel.h"
#include "graphics/vanim.h"
#include "houses/house.h"
#include "input/keyboard.h"
#include "input/uicmnds.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "sound/audio.h"
#include "triggers/taction.h"
#include "originalglobals.h"

// The meteors a shower of each size starts with; the game's own data gives the values, these
// stand until it does.
int MeteorShowerSizes[METEOR_SHOWER_SIZES] = {3, 6, 9};
TV2_ORIGINAL_GLOBAL(MeteorShowerSizes, sizeof MeteorShowerSizes, 0)

namespace taction_map_steps {

using taction_shared::Waypoint_Cell;

// The waypoint number names an entry of the table.
bool In_Table(int waypoint) {
    // A true result also proves that Scen is not null. Several actions below rely on this and use
    // Scen without testing it again.
    return Scen != nullptr && waypoint >= 0 && waypoint < ScenarioClass::WAYPOINT_COUNT;
}

// Tests only the owner flag. The missile and storm actions use this narrower test through
// Bridge_Position, while views and animations accept either flag.
bool Has_Bridge_Flag_1(CellClass const& cell) {
    return (cell.Flags & CellClass::FLAG_BRIDGE_OWNER) != 0;
}

bool Has_Either_Bridge_Flag(CellClass const& cell) {
    return (cell.Flags & (CellClass::FLAG_BRIDGE_OWNER | CellClass::FLAG_BRIDGE_HERE)) != 0;
}

// The cell's centre on the ground.
Coord Ground_Position(Cell const& cell) {
    // A cell is 256 leptons wide, so adding 128 gives its middle: cell (10, 20) becomes (2688,
    // 5248). The height is looked up afterwards because it depends on the finished X and Y.
    Coord at(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
    at.Z = Map.Get_Height_GL(at);
    return at;
}

// On the deck where the cell carries a bridge; `either` takes the second bridge flag as one too.
Coord Bridge_Position(Cell const& cell, bool either) {
    Coord at = Ground_Position(cell);
    CellClass const& here = Map[cell];
    // Ground_Position gives only the terrain height, so the deck's height is added on top. Without
    // it an effect at a bridge would appear underneath.
    if (either ? Has_Either_Bridge_Flag(here) : Has_Bridge_Flag_1(here)) at.Z += BRIDGE_LEPTON_HEIGHT;
    return at;
}

// The player's whole map is revealed: a reveal has nothing left to do.
bool All_Revealed() {
    // Having no player also counts as revealed. Callers that get past this test can therefore use
    // PlayerPtr without checking it again.
    return PlayerPtr == nullptr || PlayerPtr->MapRevealed;
}

// The point a circle reveal or cover centres on: the cell half its height up and back, at its
// height, a bridge deck counting four levels.
Coord Raised_Centre(Cell const& cell) {
    CellClass const& here = Map[cell];
    // For a cell at level 3 under a bridge, height is 7 and half is 3, as the division drops the
    // remainder. Cell (50, 50) then gives the centre of (47, 47), raised by seven levels.
    int const height = int(here.Level) + (Has_Either_Bridge_Flag(here) ? 4 : 0);
    int const half = height / 2;
    return Cell_Centre(Cell(short(cell.X - half), short(cell.Y - half)), height * LEVEL_LEPTON_H);
}

// Revealed for the player in the two passes a sight makes.
void Reveal_Twice(Coord const& at, int radius) {
    // The two calls differ only in their last argument. The radius is in cells of sight, and the
    // player's house is the one that sees.
    Map.RevealArea2(&at, radius, PlayerPtr, 0, false, false, true, false);
    Map.RevealArea2(&at, radius, PlayerPtr, 0, false, false, true, true);
}

// The ground-level movement zone of zone kind 1 that `MapClass::Get_Cell_Zone` answers for a
// cell, with the map's tables looked up once: the reveal asks it of every cell of the view.
class Ground_Zones {
public:
    // Copies pointers and counts, not the tables themselves. An instance should therefore live
    // only as long as one action, since rebuilt zone tables would leave it pointing at old data.
    Ground_Zones()
        : Table(Map.MovementZoneTables[1]), Zones(Map.CellZones), Count(Map.CellZoneCount),
          Numbers(Map.ZoneCount), Side(static_cast<long long>(Map.MapSize.Width) + Map.MapSize.Height + 1) {}
    int operator()(Cell const& cell) const {
        // Missing tables give -1, the same answer as a zone number past the end of the table.
        if (Table == nullptr || Zones == nullptr) return -1;
        // Cells are numbered row by row, each row being map width plus height plus one. On a map
        // of 100 by 80 a row is 181, so cell (10, 5) has index 5 * 181 + 10 = 915. Side is a long
        // long, so the product cannot overflow an int.
        long long index = cell.Y * Side + cell.X;
        if (index < 0 || Count <= 0) {
            index = 0;
        } else if (index >= Count) {
            // A cell past the end is given the last entry instead of failing, just as a negative
            // index is given the first.
            index = Count - 1;
        }
        int const zone = Zones[index].Zone;
        return zone >= Numbers ? -1 : Table[zone];
    }

private:
    unsigned short const* Table;
    CellZoneStruct const* Zones;
    int Count;
    int Numbers;
    long long Side;
};

// The entry of a type list at the value, or null outside it.
template <class T> T* Entry(DynamicVectorClass<T*> const& list, int index) {
    // The entry itself may also be null, so callers treat null as one case: there is no such type.
    // A name lookup that returns a negative index can be passed straight in.
    return index >= 0 && index < list.Count() ? list[index] : nullptr;
}

// An animation of the type that plays nothing, harms nothing and leaves nothing behind.
AnimClass* Inert_Anim(AnimTypeClass* type, Coord const& at) {
    // A null type is passed through as null, so callers can hand over the result of a lookup
    // unchecked and report failure from the answer.
    if (type == nullptr) return nullptr;
    AnimClass* const anim = new AnimClass(type, at, 0, 1, ShapeFlags_Type(1536), 0, false);
    // Set right after construction, before the animation gets its first turn in the game.
    anim->IsInert = true;
    return anim;
}

// The value times ten, held inside an int.
int Tenfold(int value) {
    // The product is formed in 64 bits, since an int could overflow before the limits were tested.
    // 300000000 gives 3000000000 and is held to 2147483647.
    long long const ten = 10LL * value;
    return ten > INT_MAX ? INT_MAX : ten < INT_MIN ? INT_MIN : int(ten);
}

// The bits of the value read as a single-precision float.
float As_Float(int value) {
    // The bits are copied, not converted: 1065353216 is 0x3F800000 and reads as 1.0, while a plain
    // 1 reads as a number barely above zero. Using memcpy avoids the undefined behaviour of
    // reading an int through a float pointer.
    float result;
    static_assert(sizeof result == sizeof value);
    std::memcpy(&result, &value, sizeof result);
    return result;
}

// Gives the missile of the named weapon its flight toward the cell; whether it was made.
bool Launch_Missile(char const* weapon_name, Cell const& cell, Coord const& start,
                    TVelocity3D<double> const& velocity, int speed, bool record_weapon) {
    // An unknown name gives null here, and so does a weapon without a projectile on the next test,
    // so nothing is created when the rules lack the weapon.
    WeaponTypeClass const* const weapon = Entry(Weapons, WeaponTypeClass::From_Name(weapon_name));
    if (weapon == nullptr || weapon->Projectile == nullptr) return false;
    // The cell itself is the target, and no firing object is given. Damage and warhead come from
    // the weapon, but the speed is the caller's.
    BulletClass* const bullet =
        weapon->Projectile->Create_Bullet(&Map[cell], nullptr, weapon->Damage, weapon->Warhead, speed, false);
    if (bullet == nullptr) return false;
    // The weapon type is recorded before the bullet is placed, so it is already known when the
    // flight begins.
    if (record_weapon) bullet->Set_Weapon_Type(weapon);
    if (!bullet->Unlimbo(start, velocity)) {
        // One that cannot be placed would stay in the bullet list for ever.
        if (bullet->IsAlive) bullet->Delete_Me();
        return false;
    }
    return true;
}

// The angle the missiles fly at, a hair off the vertical or the horizontal.
constexpr double MISSILE_ANGLE = 1.5707483884323126;
constexpr double MISSILE_PITCH = -9.587672516830327e-5;

} // namespace taction_map_steps

using namespace taction_map_steps;

// ---- Shroud ----

bool TActionClass::TAction_REVEAL_ALL(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    // An already revealed map counts as success here, whereas the partial reveals below report
    // false.
    if (All_Revealed()) return true;
    PlayerPtr->MapRevealed = true;
    // The iterator is shared state of the map and must be reset before each walk, or it would
    // carry on from wherever the last one stopped.
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) Map.Map_Cell(cell->CellID, PlayerPtr);
    Map.Flag_To_Redraw(2);
    return true;
}

bool TActionClass::TAction_REVEAL_SOME(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (All_Revealed() || !In_Table(Value)) return false;
    // Without rules the radius falls back to 0.
    Reveal_Twice(Raised_Centre(Waypoint_Cell(Value)), Rule != nullptr ? Rule->RevealTriggerRadius : 0);
    return true;
}

bool TActionClass::TAction_REVEAL_ZONE(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (All_Revealed() || !In_Table(Value)) return false;
    Cell const start = Waypoint_Cell(Value);
    Ground_Zones const zones;
    // The zone of the waypoint's cell is found once, and each cell in the walk below is compared
    // with it.
    int const zone = zones(start);
    // This walk uses the map's local iterator, which has its own reset, and not the whole-map one
    // used by TAction_REVEAL_ALL.
    Map.Reset_Local_Iterator();
    while (CellClass* cell = Map.Local_Iterate()) {
        if (zones(cell->CellID) != zone) continue;
        // Raised cells are drawn higher on the screen, so the reveal is shifted back to match. A
        // cell at level 5 moves by 5 / 4 = 1 cell on each axis and is revealed at a height of 5 /
        // 2 = 2 levels.
        int const level = cell->Level;
        Cell const shifted(short(cell->CellID.X - level / 4), short(cell->CellID.Y - level / 4));
        // The small radius of 2 makes neighbouring reveals overlap, which closes gaps left by the
        // shift.
        Reveal_Twice(Cell_Centre(shifted, (level / 2) * LEVEL_LEPTON_H), 2);
    }
    return true;
}

bool TActionClass::TAction_REVEAL_AROUND_WAYPOINT(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (All_Revealed() || !In_Table(Value)) return false;
    // Takes the same centre and radius as TAction_REVEAL_SOME, but hands them to the shroud call.
    // The refresh follows once the area has been changed.
    Map.Shroud_Gap_Area(Raised_Centre(Waypoint_Cell(Value)), Rule != nullptr ? Rule->RevealTriggerRadius : 0);
    Map.Refresh_Shroud();
    return true;
}

bool TActionClass::TAction_RESHROUD(HouseClass* house, ObjectClass*, TriggerClass*, Cell const&) {
#if TV2_EDITION_QM
    // This edition works on the trigger's own house; the other one ignores that house and shrouds
    // the map for the player.
    Map.Reset_Shroud_All(house);
#else
    (void)house;
    Map.Shroud_The_Map(PlayerPtr);
#endif
    return true;
}

bool TActionClass::TAction_CREEP_SHADOW(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    Map.Encroach_Shadow();
    return true;
}

// ---- The view ----

bool TActionClass::TAction_RESIZE_PLAYER_VIEW(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    // The radar's reset sizes the area anew, holding it inside the map.
    Map.LocalSize = TRect<int>(Bounds[0], Bounds[1], Bounds[2], Bounds[3]);
    // The new area must be stored before this call, which reads it. The steps after it depend on
    // the final area.
    Map.Reset_Radar();
    // The cells are recalculated before the zones are rebuilt, since zones are derived from what
    // the cells allow.
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cell->Recalc_Attributes(-1);
    Map.Zone_Reset();
    Map.Reset_All_Subzones();
    Map.Complete_Radar_Refresh();
    // The list is walked from the end and the index tested again on each step, so an update that
    // shortened the list could not cause a read past its end.
    for (int i = Buildings.Count() - 1; i >= 0; i--) {
        if (i < Buildings.Count() && Buildings[i] != nullptr) Buildings[i]->Update_Radar_Position(true);
    }
#if !TV2_EDITION_QM
    VoxClass::Play("EVA_NewTerrainDiscovered");
#endif
    return true;
}

bool TActionClass::TAction_CENTER_VIEWPOINT(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (!In_Table(Waypoint) || TacticalMap == nullptr) return false;
    // Starts a scroll toward the point, with Value passed on as its setting;
    // TAction_JUMP_VIEWPOINT below sets the position at once.
    TacticalMap->Setup_Trigger_Scroll(Bridge_Position(Waypoint_Cell(Waypoint), true), Value);
    return true;
}

bool TActionClass::TAction_JUMP_VIEWPOINT(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (!In_Table(Waypoint) || TacticalMap == nullptr) return false;
    TacticalMap->Set_Tactical_Position(Bridge_Position(Waypoint_Cell(Waypoint), true));
    return true;
}

bool TActionClass::TAction_ZOOM_IN(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (TacticalMap != nullptr) TacticalMap->Zoom = Rule != nullptr ? Rule->ZoomInFactor : 1.0;
    // Input stays ignored after this action returns. TAction_ZOOM_OUT is its counterpart and sets
    // the flag again.
    IgnoreInput = true;
    // Drops keys already waiting, so they do not act once input is accepted again.
    if (Keyboard != nullptr) Keyboard->Clear();
    if (MouseCursor != nullptr) MouseCursor->Hide_Mouse();
    // A selection box being dragged would have its corners in the old scale, and its release may
    // never be seen while input is ignored.
    Map.Abort_Drag_Select();
    Map.Flag_To_Redraw(2);
    // Drawn here and now, because the pause that follows stops this thread and the new scale would
    // otherwise not be seen until it ended.
    Map.Render();
    // The view holds still on the new scale before play goes on.
    Sleep(1000);
    return true;
}

bool TActionClass::TAction_ZOOM_OUT(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (TacticalMap != nullptr) TacticalMap->Zoom = 1.0;
    if (Keyboard != nullptr) Keyboard->Clear();
    // Input is not simply switched back on: if the scenario has locked it, it stays ignored after
    // the zoom ends.
    IgnoreInput = Scen != nullptr && Scen->InputLocked;
    if (MouseCursor != nullptr) MouseCursor->Show_Mouse();
    Map.Flag_To_Redraw(2);
    Map.Render();
    return true;
}

#if TV2_EDITION_QM
bool TActionClass::TAction_CENTER_ON_BASE(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    // Reads neither Value nor Waypoint; the command function does all the work.
    Command_Center_Base();
    return true;
}
#endif

// ---- Animations and explosions ----

bool TActionClass::TAction_DZ(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (!In_Table(Waypoint) || Rule == nullptr) return false;
    // The animation type comes from the rules, and a rules set without one makes the action report
    // false.
    return Inert_Anim(Rule->DropZoneAnim, Bridge_Position(Waypoint_Cell(Waypoint), true)) != nullptr;
}

bool TActionClass::TAction_PLAY_ANIM(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (!In_Table(Waypoint)) return false;
    // Value indexes the animation types. An index outside the list gives a null type, and
    // Inert_Anim passes that on as a failure.
    return Inert_Anim(Entry(AnimTypes, Value), Bridge_Position(Waypoint_Cell(Waypoint), true)) != nullptr;
}

bool TActionClass::TAction_DO_EXPLOSION(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    WeaponTypeClass const* const weapon = Entry(Weapons, Value);
    if (!In_Table(Waypoint) || weapon == nullptr) return false;
    Coord const at = Bridge_Position(Waypoint_Cell(Waypoint), true);
    int const damage = weapon->Damage;
    WarheadTypeClass const* const warhead = weapon->Warhead;
    // The picture depends on the damage, the warhead and the kind of land at the point. There may
    // be none, in which case the light and the damage below still happen.
    if (AnimTypeClass* const type = Combat_Anim(damage, warhead, LandType(Map[at].Land), at))
        new AnimClass(type, at, 0, 1, ShapeFlags_Type(9728), Get_Explosion_Z(at), false);
    Combat_Lighting(at, damage, warhead, false, 0);
    // The damage comes last, so the land type used to choose the animation is read before the
    // blast can change the cell. No source object or house is named.
    Explosion_Damage(at, damage, nullptr, warhead, true, nullptr);
    return true;
}

bool TActionClass::TAction_METEOR_IMPACT(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    VoxelAnimTypeClass* const type = Entry(VoxelAnimTypes, Value);
    if (!In_Table(Waypoint) || type == nullptr) return false;
    // The pointer is not kept here; the engine looks after the object once it has been
    // constructed.
    new VoxelAnimClass(type, Bridge_Position(Waypoint_Cell(Waypoint), true), nullptr);
    return true;
}

bool TActionClass::TAction_METEOR_SHOWER(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    // Value selects the size of the shower and must be a valid index of the table before it is
    // read.
    if (!In_Table(Waypoint) || Value < 0 || Value >= METEOR_SHOWER_SIZES) return false;
    Coord const centre = Bridge_Position(Waypoint_Cell(Waypoint), true);
    // A table entry from outside data sizes the loop: it is held to what a map can take.
    int entry = MeteorShowerSizes[Value];
    if (entry < 0 || entry > 1000) {
        std::fprintf(stderr, "triggers: a meteor shower of %d meteors is held to 0 to 1000\n", entry);
        entry = entry < 0 ? 0 : 1000;
    }
    // Adds 0, 1 or 2 meteors at random, so an entry of 6 gives 6 to 8. The number is widened first
    // because the absolute value of the lowest int does not fit in an int.
    int const count = entry + int(std::llabs(static_cast<long long>(Scen->RandomNumber())) % 3);
    AnimTypeClass* const large = Entry(AnimTypes, Anim_From_Name("METLARGE"));
    AnimTypeClass* const small = Entry(AnimTypes, Anim_From_Name("METSMALL"));
    // The area grows with the number of meteors: 7 of them give a spread of 490 leptons, nearly
    // two cells. A count of 0 gives a spread of 0, but then the loop does not run and nothing is
    // divided by it.
    int const spread = count * 70;
    for (int i = 0; i < count; i++) {
        Coord at = centre;
        at.X = centre.X + Scen->RandomNumber() % spread;
        at.Y = centre.Y + Scen->RandomNumber() % spread;
        // The height is looked up for each scattered point, since the ground there may differ from
        // that at the centre.
        at.Z = Map.Get_Height_GL(at);
        // The random number is drawn even when a type is missing, so the sequence of random
        // numbers does not depend on which animations exist.
        AnimTypeClass* const type = (Scen->RandomNumber() & 1) != 0 ? large : small;
        if (type != nullptr) new AnimClass(type, at, 0, 1, ShapeFlags_Type(1536), 0, false);
    }
    return true;
}

bool TActionClass::TAction_DAMAGE(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    // In this action Value is the waypoint, not Waypoint as in most of the effects around it.
    if (!In_Table(Value)) return false;
    Coord const point = Scen->Get_Waypoint_Coord(Value);
    WarheadTypeClass const* const warhead = Rule != nullptr ? Rule->C4Warhead : nullptr;
    // One blast at the point and four around it. 85 leptons is about a third of a cell, so from a
    // cell's centre at 128 the blasts fall at 43 and 213, still inside the same cell.
    static constexpr int offsets[5][2] = {{0, 0}, {85, 85}, {-85, 85}, {85, -85}, {-85, -85}};
    for (auto const& offset : offsets) {
        Coord const at(point.X + offset[0], point.Y + offset[1], point.Z);
        Explosion_Damage(at, 100, nullptr, warhead, true, nullptr);
    }
    // The blasts have been set off by now; only the bridge and the redraw depend on the waypoint
    // being valid.
    if (!Scen->Is_Valid_Waypoint(Value)) return true;
    Cell const cell = Scen->Get_Waypoint_Cell(Value);
    // Strikes the bridge up to four times and stops as soon as a call returns true.
    for (int blow = 0; blow < 4; blow++)
        if (Map.Damage_Bridge(cell)) break;
    if (TacticalMap != nullptr) {
        Point2D pixel{};
        TacticalMap->Coord_To_Pixel(Cell_Centre(cell, BRIDGE_LEPTON_HEIGHT), pixel);
        // Marks a square of 256 pixels centred on the cell at deck height. A pixel at (400, 300)
        // gives a square from (272, 172) to (528, 428).
        TacticalMap->Register_Dirty_Area(TRect<int>(pixel.X - 128, pixel.Y - 128, 256, 256), false);
    }
    return true;
}

namespace {
// Produces only the flash and deals no damage. The three light actions differ only in the size
// they pass: 50, 100 or 300. Scen is used without a test because In_Table has already proved it
// exists.
bool Light_At(int waypoint, int size) {
    if (!In_Table(waypoint)) return false;
    Combat_Lighting(Scen->Get_Waypoint_Coord(waypoint), size, Rule != nullptr ? Rule->C4Warhead : nullptr,
                    false, 0);
    return true;
}
} // namespace

bool TActionClass::TAction_LIGHT_SMALL(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    return Light_At(Value, 50);
}

bool TActionClass::TAction_LIGHT_MEDIUM(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    return Light_At(Value, 100);
}

bool TActionClass::TAction_LIGHT_LARGE(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    return Light_At(Value, 300);
}

// ---- Storms, blasts and missiles ----

bool TActionClass::TAction_ION_CANNON(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (!In_Table(Waypoint)) return false;
    // The blast is placed at ground height even where the cell carries a bridge, since
    // Ground_Position adds nothing for a deck.
    new IonBlastClass(Ground_Position(Waypoint_Cell(Waypoint)));
    return true;
}

bool TActionClass::TAction_MULTI_MISSILE(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (!In_Table(Waypoint)) return false;
    Cell const cell = Waypoint_Cell(Waypoint);
    Coord const target = Bridge_Position(cell, false);
    // The angle is nearly a quarter turn, so c is about 0.00005 and s about 1. The velocity comes
    // out at about (0, -0.005, -100): almost straight down, with a trace of sideways movement.
    double const c = std::cos(MISSILE_ANGLE), s = std::sin(MISSILE_ANGLE);
    TVelocity3D<double> const velocity(-100.0 * c * c, -100.0 * s * c, -100.0 * s);
    // The missile starts 20000 leptons above its target, and its weapon type is recorded on the
    // bullet.
    return Launch_Missile("NukePayload", cell, Coord(target.X, target.Y, target.Z + 20000), velocity, 50,
                          true);
}

bool TActionClass::TAction_CHEM_MISSILE(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (!In_Table(Waypoint)) return false;
    Cell const cell = Waypoint_Cell(Waypoint);
    // The flight starts at the map edge nearest the target, at height 0 whatever the terrain
    // there.
    Coord const start = Cell_Centre(Map.Closest_Edge_Cell(cell, false), 0);
    double const cp = std::cos(MISSILE_PITCH);
    // With the yaw near a quarter turn and the pitch near zero, this is about (0.005, 100, -0.01):
    // level flight along Y. It is the same whichever edge the missile starts from, so the velocity
    // itself does not point at the target.
    TVelocity3D<double> const velocity(100.0 * std::cos(MISSILE_ANGLE) * cp,
                                       100.0 * std::sin(MISSILE_ANGLE) * cp, 100.0 * std::sin(MISSILE_PITCH));
    return Launch_Missile("ChemLauncher", cell, start, velocity, 20, false);
}

bool TActionClass::TAction_LIGHTNING_STORM(HouseClass* house, ObjectClass*, TriggerClass*, Cell const&) {
    // Only one storm can run at a time, so a second request is refused and does not replace or
    // extend the first.
    if (IonStormClass::Is_Ion_Storm_Active() || !In_Table(Waypoint)) return false;
    Coord const at = Bridge_Position(Waypoint_Cell(Waypoint), false);
    IonStormClass::Ion_Storm_Begin(Rule != nullptr ? Rule->LightningStormDuration : 0,
                                   Rule != nullptr ? Rule->LightningDeferment : 0, Cell_Of(at), house);
    return true;
}

bool TActionClass::TAction_ION_STORM_START(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (IonStormClass::Is_Ion_Storm_Active()) return false;
    // Here Value is the duration, and the storm has neither a target cell nor an owning house.
    // TAction_LIGHTNING_STORM takes its duration from the rules and supplies both.
    IonStormClass::Ion_Storm_Begin(Value, Rule != nullptr ? Rule->LightningDeferment : 0, CELL_NONE, nullptr);
    return true;
}

bool TActionClass::TAction_ION_STORM_STOP(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (!IonStormClass::Is_Ion_Storm_Active()) return false;
    IonStormClass::Ion_Storm_End();
    return true;
}

bool TActionClass::TAction_ION_LIGHTNING_STRIKE(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (!In_Table(Waypoint)) return false;
    // A single bolt; no storm has to be running for it.
    IonStormClass::Lightning_Bolt(Waypoint_Cell(Waypoint));
    return true;
}

bool TActionClass::TAction_IRON_CURTAIN(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (!In_Table(Waypoint)) return false;
    Cell const cell = Waypoint_Cell(Waypoint);
    // The animation is optional: without it the curtain is still applied to the objects below.
    if (Rule != nullptr && Rule->IronCurtainInvokeAnim != nullptr) {
        Coord at = Map[cell].Center_Coord();
        at.Z += 5;
        new AnimClass(Rule->IronCurtainInvokeAnim, at);
    }
    int const duration = Rule != nullptr ? Rule->IronCurtainDuration : 0;
    // The first RadiusCount[1] entries of the offset table are the cells within a radius of 1, so
    // the curtain covers the waypoint's cell and those next to it.
    for (int i = 0; i < MapClass::RadiusCount[1]; i++) {
        Cell const at(short(cell.X + MapClass::RadiusOffset[i].X),
                      short(cell.Y + MapClass::RadiusOffset[i].Y));
        // A waypoint at the map's edge has neighbours outside it, which must be skipped before the
        // cell is read.
        if (!Map.Is_Valid(at)) continue;
        // A chain is never longer than the objects in play; a bound keeps a broken one from looping.
        int left = 4096;
        for (ObjectClass* object = Map[at].OccupierPtr; object != nullptr && left-- > 0;) {
            // The next object is read before the call, since the effect may remove this one from
            // the cell and break its link.
            ObjectClass* const next = object->NextObject;
#if TV2_EDITION_QM
            object->IronCurtain(duration, nullptr, false);
#else
            object->IronCurtain(duration);
#endif
            object = next;
        }
    }
    return true;
}

// ---- Particle systems and crates ----

bool TActionClass::TAction_PARTICLE_ANIM(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    ParticleSystemTypeClass* const type = Entry(ParticleSystemTypes, Value);
    if (!In_Table(Waypoint) || type == nullptr) return false;
    // Particle systems start at ground height, with no allowance for a bridge.
    Coord const at = Ground_Position(Waypoint_Cell(Waypoint));
#if TV2_EDITION_QM
    new ParticleSystemClass(type, at, nullptr, nullptr, COORD_NONE, nullptr);
#else
    new ParticleSystemClass(type, at, nullptr, nullptr, COORD_NONE);
#endif
    return true;
}

bool TActionClass::TAction_REMOVE_PARTICLE_ANIM(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (!In_Table(Waypoint)) return false;
    Cell const cell = Waypoint_Cell(Waypoint);
    // A deletion only marks the system: the list stays as it is during the walk.
    for (int i = 0; i < ParticleSystems.Count(); i++) {
        ParticleSystemClass* const system = ParticleSystems[i];
        // Systems already marked for deletion remain in the list, so they are skipped to avoid
        // deleting them twice. The match is by cell, so every live system in the cell goes,
        // whichever action made it.
        if (system != nullptr && !system->ToDelete && system->Get_Cell() == cell) system->Delete_Me();
    }
    return true;
}

bool TActionClass::TAction_CREATE_CRATE(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (!In_Table(Waypoint)) return false;
    // Value is cast to the crate type without a check here, and the map's own answer is returned,
    // so a crate that could not be placed reports false.
    return Map.PlacePowerupCrate(Waypoint_Cell(Waypoint), CrateType(Value));
}

bool TActionClass::TAction_REDUCE_VERDITE(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    // The waypoint is read from Value here, not from Waypoint.
    if (!In_Table(Value)) return false;
    Map.Area_Reduce_Verdite(Waypoint_Cell(Value));
    return true;
}

// ---- Scenario switches, lighting and tint ----

bool TActionClass::TAction_VEIN_GROWTH(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (Scen == nullptr) return false;
    // Only the low byte of Value is looked at: 1 switches growth on, 0 switches it off, and 256
    // also counts as off. The two growth switches below work the same way.
    Scen->VeinGrowthEnabled = (Value & 0xFF) != 0;
    return true;
}

bool TActionClass::TAction_VRD_GROWTH(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (Scen == nullptr) return false;
    Scen->VerditeGrowthEnabled = (Value & 0xFF) != 0;
    return true;
}

bool TActionClass::TAction_ICE_GROWTH(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (Scen == nullptr) return false;
    Scen->IceGrowthEnabled = (Value & 0xFF) != 0;
    return true;
}

bool TActionClass::TAction_FLIP_TRAIN_CARGO(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (Scen == nullptr) return false;
    // A toggle and not a setting, so running the action twice restores the earlier state.
    Scen->TrainCrate = !Scen->TrainCrate;
    return true;
}

#if TV2_EDITION_QM
bool TActionClass::TAction_CLEAR_SMUDGES(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    Map.Clear_All_Smudges();
    // The view is redrawn so that the removed marks do not linger on the screen.
    Map.Flag_To_Redraw(2);
    return true;
}
#endif

bool TActionClass::TAction_SET_AMBIENT_STEP(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (Rule == nullptr) return false;
    // Value carries the bits of a float, not a whole number, so it must go through As_Float; a
    // plain conversion would give a huge step.
    Rule->AmbientChangeStep = As_Float(Value);
    return true;
}

bool TActionClass::TAction_SET_AMBIENT_RATE(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (Rule == nullptr) return false;
    Rule->AmbientChangeRate = As_Float(Value);
    return true;
}

bool TActionClass::TAction_SET_AMBIENT_LIGHT(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (Scen == nullptr) return false;
    Scen->AmbientOriginal = Value;
    // During an ion storm the target is left alone so the storm keeps its own light. The original
    // level is stored either way, ready for when the storm is over.
    if (!IonStormClass::Is_Ion_Storm_Active()) Scen->AmbientTarget = Value;
    return true;
}

#if TV2_EDITION_QM
bool TActionClass::TAction_SET_TINT_RED(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (Scen == nullptr) return false;
    ScenarioClass::LightingStruct& light = Scen->NormalLighting;
    // The lighting call takes all three colours at ten times the stored scale, so a Value of 50 is
    // passed as 500. The two colours not being changed are read from the scenario and passed
    // along, or they would be lost.
    IonStormClass::Set_Lighting(Tenfold(Value), Tenfold(light.Green), Tenfold(light.Blue), false);
    // Stored in the original scale, not the tenfold one, so that a later green or blue change
    // passes on the right red.
    light.Red = Value;
    return true;
}

bool TActionClass::TAction_SET_TINT_GREEN(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (Scen == nullptr) return false;
    ScenarioClass::LightingStruct& light = Scen->NormalLighting;
    // Red and blue come from the stored lighting, including any earlier change made by the other
    // tint actions.
    IonStormClass::Set_Lighting(Tenfold(light.Red), Tenfold(Value), Tenfold(light.Blue), false);
    light.Green = Value;
    return true;
}

bool TActionClass::TAction_SET_TINT_BLUE(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    if (Scen == nullptr) return false;
    ScenarioClass::LightingStruct& light = Scen->NormalLighting;
    IonStormClass::Set_Lighting(Tenfold(light.Red), Tenfold(light.Green), Tenfold(Value), false);
    light.Blue = Value;
    return true;
}

bool TActionClass::TAction_SET_CHRONO_SCREEN_EFFECT(HouseClass*, ObjectClass*, TriggerClass*, Cell const&) {
    ChronoScreenEffect::Start(Value);
    return true;
}
#endif
