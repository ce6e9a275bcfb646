// What a cell does with the overlay lying on it: the resource (placing, growing, spreading,
// harvesting, its stage after a load), walls and gates, vein pieces, and rail-bridge track.
#include <cstdint>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/astar.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/overlay.h"
#include "map/overtype.h"
#include "map/terrtype.h"
#include "map/vein.h"
#include "map/verdite.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "techno/foot.h"
#include "techno/techno.h"

namespace {

// Null for an index outside the type list, so callers must test the result before reading a flag
// from it.
OverlayTypeClass const* Overlay_Of(CellClass const& cell) {
    int const t = cell.OverlayTypeIndex;
    return (t >= 0 && t < OverlayTypes.Count()) ? OverlayTypes[t] : nullptr;
}

VerditeClass* Verdite_Of(int index) {
    return (index >= 0 && index < Verdites.Count()) ? Verdites[index] : nullptr;
}

// The rectangle is moved by the origin of TacticalRect before it is registered. An empty rectangle
// or a missing TacticalMap is ignored, so callers may pass a union without testing it.
void Mark_Dirty(TRect<int> const& r) {
    if (TacticalMap == nullptr || r.Width < 1 || r.Height < 1) return;
    TacticalMap->Register_Dirty_Area(
        TRect<int>(r.X - TacticalRect.X, r.Y - TacticalRect.Y, r.Width, r.Height), false);
}

// The result follows the cell's present overlay. Vein code therefore takes it before and after a
// change and marks the union, so that both the old and the new picture are repainted.
TRect<int> Overlay_Area(CellClass const& cell) {
    return Union(cell.Overlay_Render_Rect(), cell.Overlay_Shadow_Render_Rect());
}

// The calls here pass -1 when a wall has left the cell, so every neighbour counts one blocked side
// less.
void Neighbour_Counts(CellClass const& cell, int step) {
    for (int f = FACING_N; f < FACING_COUNT; ++f) {
        CellClass& n = cell.Adjacent_Cell(FacingType(f));
        n.NeighbourCount = static_cast<unsigned char>(n.NeighbourCount + step);
    }
}

// |r| of one signed draw, taken in 64 bits so that -2^31 stays positive.
long long Magnitude(int r) {
    return r < 0 ? -static_cast<long long>(r) : r;
}

// Gives 0, 1 or 2, the picture variant within a group of three flat vein frames. A draw of -7
// gives 7 % 3 = 1.
int Vein_Variant_Flat() {
    return int(Magnitude(Scen->RandomNumber()) % 3);
}

int Vein_Variant_Slope() {
    return int(Magnitude(Scen->RandomNumber()) & 1);
}

// Goes by the type's flag, so it also accepts vein overlays other than OVERLAY_VEINS.
// Holds_Grown_Veins tests that one index.
bool Is_Veins_Type(CellClass const& cell) {
    OverlayTypeClass const* type = Overlay_Of(cell);
    return type != nullptr && type->IsVeins;
}

// OverlayData of OVERLAY_VEINS has three ranges. 0 to 47 is a connecting piece, 3 * mask +
// variant. 48 to 50 is a grown flat piece. 53 to 60 is a slope piece, 51 + 2 * slope + variant for
// slopes 1 to 4. The test for 48 or more thus takes in both grown flat pieces and slope pieces.
bool Holds_Grown_Veins(CellClass const& cell) {
    return cell.OverlayTypeIndex == OVERLAY_VEINS && cell.OverlayData >= 48;
}

bool Hostile_Land(int land) {
    return land == LAND_WATER || land == LAND_ROCK || land == LAND_BEACH || land == LAND_ICE;
}

// The order fixes the bits of the vein mask: north 1, east 2, south 4, west 8. Changing it would
// change which frame a mask selects.
FacingType const Orthogonal[4] = {FACING_N, FACING_E, FACING_S, FACING_W};

} // namespace

// ---- The resource. ----

int CellClass::Verdite_Type_Here() const {
    return Which_Verdite_Type(OverlayTypeIndex);
}

// Stages count from zero, so a cell at stage 0 is still worth one Value. With Value 25 and stage 3
// the cell is worth 100.
int CellClass::Verdite_Value() const {
    VerditeClass const* type = Verdite_Of(Verdite_Type_Here());
    return type != nullptr ? type->Value * (OverlayData + 1) : 0;
}

char const* CellClass::Verdite_Name() const {
    VerditeClass const* type = Verdite_Of(Verdite_Type_Here());
    return type != nullptr ? type->Full_Name() : nullptr;
}

// The argument is not read, so the answer is the same for every resource type. Buildings and
// terrain are looked at only while GameActive is set; the ground tests apply at any time.
bool CellClass::Can_Verdite_Germinate(void const*) const {
    if (!Map.In_Local_Radar(CellID, true)) return false;
    if (Flags & (FLAG_BRIDGE_HERE | FLAG_BRIDGE_REMAINS)) return false;
    if (GameActive) {
        // A building with no strength left, or one of an invisible type, does not keep the
        // resource out.
        if (BuildingClass const* building = Cell_Building(); building != nullptr && building->Strength >= 1) {
            BuildingTypeClass const* type = building->Class;
            if (type == nullptr || !(type->Invisible || type->InvisibleInGame)) return false;
        }
        if (ObjectClass const* terrain = Cell_Find_Object(RTTI_TERRAIN); terrain != nullptr) {
            auto const* type = static_cast<TerrainTypeClass const*>(terrain->Class_Of());
            if (type != nullptr && type->IsSpawnsVerdite) return false;
        }
    }
    // The range test must come first, as Land is used as an index into Ground.
    if (Land < 0 || Land >= LAND_COUNT || !Ground[Land].Build) return false;
    // A cell that already has an overlay cannot germinate. Thickening an existing field is left to
    // the second half of Place_Verdite.
    if (OverlayTypeIndex != OVERLAY_NONE || SlopeIndex != 0) return false;
    if (IsoTileTypeIndex >= 0 && IsoTileTypeIndex < IsometricTileTypes.Count() &&
        !IsometricTileTypes[IsoTileTypeIndex]->IsAllowVerdite) {
        return false;
    }
    return true;
}

// Works in two ways: bare ground that can germinate gets a new overlay at stage amount, while a
// cell already holding the same type has amount added to its stage. A cell with another type is
// refused, and so is an amount that is not below the type's frame count.
bool CellClass::Place_Verdite(int type_index, int amount) {
    VerditeClass* type = Verdite_Of(type_index);
    if (type == nullptr || amount >= type->NumFrames) return false;
    if (Can_Verdite_Germinate(type)) {
        if (type->Image == nullptr) return false;
        // Takes one of twelve consecutive pictures, starting at the type's own image. The sum is
        // checked against the overlay list before it is used.
        int const picture = type->Image->HeapID + Scen->RandomNumber(0, 11);
        if (picture < 0 || picture >= OverlayTypes.Count()) return false;
        new OverlayClass(OverlayTypes[picture], CellID, HOUSE_NONE);
        type->Queue_Growth(CellID);
        // The stage is written after the overlay object has been made, so the requested amount is
        // what remains in the cell.
        OverlayData = static_cast<unsigned char>(amount);
        Register_For_Redraw();
        return true;
    }
    VerditeClass const* here = Verdite_Of(Verdite_Type_Here());
    if (Scen->VerditeGrowthEnabled && here != nullptr && SlopeIndex == 0 &&
        OverlayData < here->NumFrames - 1 && here->GrowthPercentage >= 0.00001 && here == type) {
        int const stage = OverlayData + amount;
        // Capped at the last frame. With 12 frames, stage 10 plus 3 gives 13 and is stored as 11.
        OverlayData = static_cast<unsigned char>(stage < type->NumFrames - 1 ? stage : type->NumFrames - 1);
        Mark_Dirty(Union(Union(Cell_Render_Rect(), Overlay_Render_Rect()), Overlay_Shadow_Render_Rect()));
        type->Queue_Spread(CellID);
        return true;
    }
    return false;
}

// Repeats the conditions of the thickening half of Place_Verdite; the two must be kept in step, or
// Grow_Verdite would pass cells that are then refused.
bool CellClass::Can_Verdite_Grow() const {
    VerditeClass const* type = Verdite_Of(Verdite_Type_Here());
    return Scen->VerditeGrowthEnabled && type != nullptr && SlopeIndex == 0 &&
           OverlayData < type->NumFrames - 1 && type->GrowthPercentage >= 0.00001;
}

// The cell already holds its overlay, so Place_Verdite cannot germinate here and takes the
// thickening path, adding one stage.
bool CellClass::Grow_Verdite() {
    if (!Can_Verdite_Grow()) return false;
    return Place_Verdite(Verdite_Type_Here(), 1);
}

// The stage needed rises with the type's place in the list: HeapID 0 or 1 needs stage 1, HeapID 3
// needs stage 2. Any object standing on the cell also stops the spread.
bool CellClass::Can_Verdite_Spread() const {
    VerditeClass const* type = Verdite_Of(Verdite_Type_Here());
    return Scen->Special.IsVerditeSpreads && type != nullptr && OverlayData > type->HeapID / 2 &&
           SlopeIndex == 0 && type->SpreadPercentage >= 0.00001 && OccupierPtr == nullptr;
}

// Tries the eight neighbours in turn and seeds the first that can germinate, at stage 3. With
// forced set, the checks on this cell are skipped, and a cell without the resource seeds type 0.
bool CellClass::Spread_Verdite(bool forced) {
    if (!forced && !Can_Verdite_Spread()) return false;
    int const here = Verdite_Type_Here();
    int const type = here >= 0 ? here : 0;
    if (Verdite_Of(type) == nullptr) return false;
    // A random first facing keeps fields from leaning to one side. The & 7 wraps the walk: start
    // 6, step 3 gives facing 1.
    int const d = Scen->RandomNumber(0, 7);
    for (int i = 0; i < 8; ++i) {
        CellClass& n = Adjacent_Cell(FacingType((d + i) & 7));
        if (&n == this || &n == &InvalidCell) continue;
        if (n.Can_Verdite_Germinate(nullptr)) return n.Place_Verdite(type, 3);
    }
    return false;
}

// Returns the number of stages taken, which may be less than asked. From stage 3, amount 5 empties
// the cell and returns 3, while amount 3 leaves the overlay in place at stage 0. Zero or negative
// amounts, and cells without the resource, return 0 and change nothing.
int CellClass::Reduce_Verdite(int amount) {
    // The area and the type are both read before the overlay is cleared, because neither can be
    // found from the cell afterwards.
    TRect<int> const area = Overlay_Area(*this);
    VerditeClass* type = Verdite_Of(Verdite_Type_Here());
    if (amount <= 0 || type == nullptr) return 0;
    int const stage = OverlayData;
    int taken;
    if (amount > stage) {
        OverlayTypeIndex = OVERLAY_NONE;
        OverlayData = 0;
        Recalc_Attributes(-1);
        Map.Radar_Background(CellID);
        // The cell is free to be seeded again, so its own spread state is dropped and the
        // neighbours inside the radar area are queued to spread. Those whose spread state is
        // already set are passed over, so they are not queued twice.
        VerditeClass::Clear_Spread_State(CellID);
        for (int f = FACING_N; f < FACING_COUNT; ++f) {
            Cell const at = ::Adjacent_Cell(CellID, FacingType(f));
            if (!Map.In_Radar(at)) continue;
            if (type->SpreadState != nullptr && type->SpreadState[Map_Cell_Index(at)] != 0) continue;
            type->Queue_Spread(at);
        }
        taken = stage;
    } else {
        OverlayData = static_cast<unsigned char>(stage - amount);
        taken = amount;
        // A full cell that is harvested grows again: queued once its stage is below the full
        // one, as a full cell is never queued.
        if (stage == 11) type->Queue_Growth(CellID);
    }
    Mark_Dirty(area);
    return taken;
}

// Derives the stage from how many of the eight neighbours hold the same type, so that fields are
// thick inside and thin at the edge. Five matching neighbours give adjust[5] = 7, and the returned
// value is Value * 8. With repick, a random picture of the same type is chosen first; the type
// itself does not change.
int CellClass::Verdite_Adjust(bool repick) {
    static int const adjust[9] = {0, 1, 3, 4, 6, 7, 8, 10, 11};
    int const index = Verdite_Type_Here();
    VerditeClass const* type = Verdite_Of(index);
    if (OverlayTypeIndex == OVERLAY_NONE || type == nullptr) return 0;
    if (repick && type->Image != nullptr && type->NumImages > 0)
        OverlayTypeIndex = type->Image->HeapID + Scen->RandomNumber(0, type->NumImages - 1);
    int count = 0;
    for (int f = FACING_N; f < FACING_COUNT; ++f) {
        if (Map[::Adjacent_Cell(CellID, FacingType(f))].Verdite_Type_Here() == index) ++count;
    }
    OverlayData = static_cast<unsigned char>(adjust[type->NumFrames > 0 ? count % type->NumFrames : count]);
    return type->Value * (OverlayData + 1);
}

// A vein with an owner is reduced through that owner; without one the cell shrinks its own piece.
// The result is 0 either way.
int CellClass::Reduce_Weed() {
    if (VeinholeMonsterClass* owner = VeinholeMonsterClass::Get_Vein_Owner_At(CellID); owner != nullptr) {
        owner->Reduce_Veins_At(this);
    } else {
        Redraw_Veins();
    }
    return 0;
}

// ---- Veins. ----

int CellClass::Get_Vein_Frame() const {
    int mask = 0;
    for (int i = 0; i < 4; ++i) {
        CellClass const& n = Adjacent_Cell(Orthogonal[i]);
        if (n.OverlayTypeIndex == OVERLAY_NONE) continue;
        bool const veins_type = Is_Veins_Type(n);
        if (n.SlopeIndex != 0 && !veins_type) continue;
        if (Holds_Grown_Veins(n) || (n.OverlayTypeIndex != OVERLAY_VEINS && veins_type)) mask |= 1 << i;
    }
    return mask;
}

// Accepts flat ground and slopes 1 to 4, on a cell that is empty or already has veins. All four
// orthogonal neighbours must also be free of other overlays and of water, rock, beach and ice.
bool CellClass::Can_Place_Veins() const {
    if (SlopeIndex > 4 || Hostile_Land(Land)) return false;
    if (OverlayTypeIndex != OVERLAY_NONE && !Is_Veins_Type(*this)) return false;
    for (FacingType f : Orthogonal) {
        CellClass const& n = Adjacent_Cell(f);
        bool const foreign = n.OverlayTypeIndex != OVERLAY_NONE && !Is_Veins_Type(n);
        // A neighbour with slope 5 or above blocks a flat cell unless veins already lie on it.
        if (n.SlopeIndex >= 5 && SlopeIndex == 0 && !Is_Veins_Type(n)) return false;
        if (Hostile_Land(n.Land) || foreign) return false;
    }
    return true;
}

// Makes this cell a grown piece and, on flat ground, surrounds it with pieces that connect to it.
// On a slope the neighbours are left alone.
void CellClass::Place_Veins() {
    if (!Can_Place_Veins()) return;
    TRect<int> const before = Overlay_Area(*this);
    Map.Radar_Background(CellID);
    OverlayTypeIndex = OVERLAY_VEINS;
    if (SlopeIndex != 0) {
        // Each slope has two frames: slope 3 gives 57 or 58.
        OverlayData = static_cast<unsigned char>(51 + 2 * SlopeIndex + Vein_Variant_Slope());
    } else {
        // Must be written before the loop. The neighbours build their masks from this cell, and it
        // counts only at 48 or more.
        OverlayData = static_cast<unsigned char>(48 + Vein_Variant_Flat());
        for (FacingType f : Orthogonal) {
            CellClass& n = Adjacent_Cell(f);
            if (&n == &InvalidCell) continue;
            // A neighbour that is already grown, or holds another vein overlay, is left as it is.
            if (Holds_Grown_Veins(n) || (n.OverlayTypeIndex != OVERLAY_VEINS && Is_Veins_Type(n))) continue;
            TRect<int> const old_area = Overlay_Area(n);
            bool rewritten = false;
            if (n.SlopeIndex != 0) {
                n.OverlayTypeIndex = OVERLAY_VEINS;
                // A slope has no connecting frames, so the neighbour gets a full slope piece at
                // once. Its data is at least 53, so later calls treat it as grown.
                n.OverlayData = static_cast<unsigned char>(51 + 2 * n.SlopeIndex + Vein_Variant_Slope());
                rewritten = true;
            } else {
                int const mask = n.Get_Vein_Frame();
                // Dividing by 3 recovers the mask from the stored frame. A piece whose mask is
                // unchanged keeps its random variant and does not flicker. A bare cell to the east
                // of a lone vein gets mask 8, so frames 24 to 26.
                if (n.OverlayTypeIndex == OVERLAY_NONE || mask != n.OverlayData / 3) {
                    n.OverlayTypeIndex = OVERLAY_VEINS;
                    n.OverlayData = static_cast<unsigned char>(3 * mask + Vein_Variant_Flat());
                    n.Recalc_Attributes(-1);
                    rewritten = true;
                }
            }
            if (rewritten) Mark_Dirty(Union(old_area, Overlay_Area(n)));
            Map.Radar_Background(n.CellID);
        }
        Trigger_Veins();
    }
    Mark_Dirty(Union(before, Overlay_Area(*this)));
    Recalc_Attributes(-1);
}

// Turns a grown piece back into a connecting one, or removes it when no grown neighbour is left or
// the cell is a slope. With one grown neighbour to the east the mask is 2 and the frame 6, 7 or 8.
void CellClass::Redraw_Veins() {
    TRect<int> const before = Overlay_Area(*this);
    // Takes the cell below 48 before the neighbours are examined, so they no longer connect to it.
    // It is also the value left behind when the overlay is removed.
    OverlayData = 0;
    int const mask = Get_Vein_Frame();
    if (mask == 0 || SlopeIndex != 0) {
        OverlayTypeIndex = OVERLAY_NONE;
    } else {
        OverlayData = static_cast<unsigned char>(3 * mask + Vein_Variant_Flat());
    }
    Map.Radar_Background(CellID);
    for (FacingType f : Orthogonal) {
        CellClass& n = Adjacent_Cell(f);
        if (&n == &InvalidCell || n.SlopeIndex != 0) continue;
        // Grown neighbours stand by themselves. Only connecting pieces depend on this cell and
        // need a new mask; one whose mask becomes 0 disappears.
        if (n.OverlayTypeIndex != OVERLAY_VEINS || n.OverlayData > 47) continue;
        TRect<int> const old_area = Overlay_Area(n);
        int const m = n.Get_Vein_Frame();
        if (m == 0) {
            n.OverlayTypeIndex = OVERLAY_NONE;
        } else {
            n.OverlayData = static_cast<unsigned char>(3 * m + Vein_Variant_Flat());
        }
        n.Recalc_Attributes(-1);
        Mark_Dirty(Union(old_area, Overlay_Area(n)));
        Map.Radar_Background(n.CellID);
    }
    Mark_Dirty(Union(before, Overlay_Area(*this)));
    Recalc_Attributes(-1);
}

// Starts an attack animation for each vulnerable occupant of a grown flat piece. The flag is
// tested on entry and not inside the loop, so several occupants each get one, but later calls do
// nothing until the flag is cleared.
void CellClass::Trigger_Veins() {
    if (!Holds_Grown_Veins(*this) || SlopeIndex != 0 || (Flags & FLAG_VEIN_ATTACK)) return;
    for (ObjectClass* o = OccupierPtr; o != nullptr; o = o->NextObject) {
        // Objects more than 5 above the ground are out of reach. The kind test must also come
        // before the cast to TechnoClass further down.
        if (o->Get_Height_AGL() > 5 || !o->Is_Techno_Kind()) continue;
        TechnoTypeClass const* type = o->Techno_Type_Class();
        if (type != nullptr && type->ImmuneToVeins) continue;
        if (static_cast<TechnoClass const*>(o)->Has_Ability(ABILITY_VEIN_PROOF)) continue;
        Coord const at(CellID.X * 256, CellID.Y * 256, Get_Height(Point2D{128, 128}));
        new AnimClass(Rule != nullptr ? Rule->VeinAttack : nullptr, at, 0, 1, ShapeFlags_Type(0x600), 0,
                      false);
        Flags |= FLAG_VEIN_ATTACK;
    }
}

// ---- Walls and gates. ----

namespace {

bool Holds_Wall(CellClass const& cell) {
    OverlayTypeClass const* type = Overlay_Of(cell);
    return type != nullptr && type->IsWall;
}

// The stage data at which an unconnected piece of a kind is worn out, and whether its owner goes.
bool Worn_Out(int kind, int data, bool& clears_owner) {
    clears_owner = true;
    switch (kind) {
    case 2:
    case 26:
        clears_owner = false;
        return data == 32 || data == 48;
    case 0:
    case 22:
        return data == 16 || data == 32;
    case 1:
        return data == 32;
    case 3:
        return data == 16;
    default:
        return false;
    }
}

} // namespace

// Tells whether a wall of the given overlay should join this cell, seen from the neighbour in
// direction facing. The same overlay joins; for overlays 0, 2 and 26 certain living buildings do
// too. With OVERLAY_NONE it asks instead whether particular wall overlays lie here.
bool CellClass::Has_Wall_Or_Gate(int overlay, FacingType facing) const {
    if (overlay != OVERLAY_NONE && OverlayTypeIndex == overlay) return true;
    if (overlay == OVERLAY_NONE) {
#if TV2_EDITION_QM
        if (OverlayTypeIndex == 243) return true;
#endif
        return OverlayTypeIndex == 2 || OverlayTypeIndex == 26;
    }
    // Clearing bit 4 folds opposite facings together: south 4 becomes 0 and west 6 becomes 2. A
    // gate then joins along one axis, from either end, while the wall tower joins on both.
    int const axis = int(facing) & ~4;
    if (Rule == nullptr) return false;
    if (overlay == 0 || overlay == 2 || overlay == 26) {
        for (ObjectClass* o = OccupierPtr; o != nullptr; o = o->NextObject) {
            if (o->Fetch_RTTI() != RTTI_BUILDING || o->Strength <= 0) continue;
            BuildingTypeClass const* type = static_cast<BuildingClass*>(o)->Class;
            if (overlay == 26) {
                if ((axis == 2 && type == Rule->VeilGateOne) || (axis == 0 && type == Rule->VeilGateTwo))
                    return true;
            } else {
                if ((axis == 2 && type == Rule->AegisGateOne) || (axis == 0 && type == Rule->AegisGateTwo) ||
                    type == Rule->WallTower) {
                    return true;
                }
            }
        }
    }
    return false;
}

// Recomputes the connections of the four orthogonal neighbours and then of this cell. Losing a
// connection may leave a damaged piece worn out, in which case it is removed here as well.
void CellClass::Wall_Update(bool placing) {
    static FacingType const offsets[4] = {FACING_N, FACING_E, FACING_S, FACING_W};
    for (int k = 0; k <= 4; ++k) {
        CellClass& q = k < 4 ? Adjacent_Cell(offsets[k]) : *this;
        if (k < 4 || !placing) {
            (void)q.Overlay_Render_Rect();
            (void)q.Overlay_Shadow_Render_Rect();
        }
        q.Register_For_Redraw();
        if (!Holds_Wall(q) || &q == &InvalidCell) continue;
        int bits = 0;
        for (int i = 0; i < 4; ++i) {
            if (q.Adjacent_Cell(offsets[i]).Has_Wall_Or_Gate(q.OverlayTypeIndex, offsets[i])) bits |= 1 << i;
        }
        // Replaces the connection bits and keeps the damage stage: 0x21 that now joins north and
        // east becomes 0x23.
        q.OverlayData = static_cast<unsigned char>((q.OverlayData & 0xF0) | bits);
        // Saved before Recalc_Attributes changes it. The zone updates are run only when
        // passability really differs.
        int const passability = q.Passability;
        int const kind = q.OverlayTypeIndex;
        bool clears_owner = false;
        bool const removed = Worn_Out(kind, q.OverlayData, clears_owner);
        if (removed) {
            if (clears_owner) q.WallOwner = HOUSE_NONE;
            q.OverlayTypeIndex = OVERLAY_NONE;
            q.OverlayData = 0;
            Detach_This_From_All(&q, true);
        }
        q.Recalc_Attributes(-1);
        if (q.Passability == passability) continue;
        if (removed) {
            Map.Update_Cell_Zone(q.CellID);
            Map.Update_Cell_Subzones(q.CellID);
            Neighbour_Counts(q, -1);
        } else {
            Map.Update_Cell_Zone_Constructively(q.CellID);
            Map.Update_Cell_Subzones(q.CellID);
        }
    }
}

// Returns true only when the wall is gone; a hit that merely damages it returns false. A damage of
// -1 skips the roll and removes the wall whatever its stage.
bool CellClass::Reduce_Wall(int damage) {
    OverlayTypeClass const* type = Overlay_Of(*this);
    if (type == nullptr || !type->IsWall) return false;
    if (damage != -1 && damage < type->Strength && !ScenarioInit) {
        // Damage below the wall's strength gets through by chance. With strength 100 and damage
        // 30, 30 of the 101 possible rolls let it pass.
        if (Scen->RandomNumber(0, type->Strength) >= damage) return false;
    }
    Mark_Dirty(Overlay_Area(*this));
    // Adds one damage stage and leaves the connection bits alone.
    OverlayData = static_cast<unsigned char>(OverlayData + 16);
    int const stage = OverlayData >> 4;
    // On reaching the last stage, undamaged neighbours of the same overlay are hit too. This
    // cannot run along the wall: they go from stage 0 to 1, and the last stage is at least 2 here.
    if (type->DamageLevels >= 3 && stage == type->DamageLevels - 1) {
        for (FacingType f : Orthogonal) {
            CellClass& n = Adjacent_Cell(f);
            if (&n != this && n.OverlayTypeIndex == OverlayTypeIndex && n.OverlayData <= 15)
                n.Reduce_Wall(200);
        }
    }
    // The wall survives below DamageLevels unless it is at the last stage with no connections.
    // With three levels, 0x25 stays and 0x20 is removed.
    if (damage != -1 && stage < type->DamageLevels &&
        !(stage == type->DamageLevels - 1 && (OverlayData & 0x0F) == 0)) {
        return false;
    }
    // The overlay is cleared before the neighbours run Wall_Update, as they would otherwise still
    // connect to this cell.
    WallOwner = HOUSE_NONE;
    OverlayTypeIndex = OVERLAY_NONE;
    OverlayData = 0;
    Recalc_Attributes(-1);
    Map.Update_Cell_Zone(CellID);
    Map.Update_Cell_Subzones(CellID);
    Map.Radar_Background(CellID);
    for (FacingType f : {FACING_N, FACING_W, FACING_S, FACING_E}) {
        CellClass& n = Adjacent_Cell(f);
        if (&n != &InvalidCell) n.Wall_Update(false);
    }
    Detach_This_From_All(this, true);
    Neighbour_Counts(*this, -1);
    return true;
}

// Gives the wall to the nearest living building on the map whose house type may own walls. On
// equal distance the earlier one in the list wins; with no candidate the wall has no owner.
void CellClass::Set_Wall_Owner() {
    if (!Holds_Wall(*this)) return;
    BuildingClass const* best = nullptr;
    int best_distance = 0;
    for (int i = 0; i < Buildings.Count(); ++i) {
        BuildingClass const* b = Buildings[i];
        if (b == nullptr || !b->IsAlive || b->IsInLimbo || b->House == nullptr || b->House->Class == nullptr)
            continue;
        if (!b->House->Class->WallOwner) continue;
        int const distance = b->Distance(this);
        if (best == nullptr || distance < best_distance) {
            best = b;
            best_distance = distance;
        }
    }
    WallOwner = best != nullptr ? best->House->ID : HOUSE_NONE;
}

BuildingClass* CellClass::Get_Gate() const {
    if (!GameActive) return nullptr;
    BuildingClass* building = Cell_Building();
    if (building == nullptr || building->Class == nullptr || !building->Class->Gate) return nullptr;
    return building;
}

// ---- Rail-bridge track and bridges on cells. ----

void CellClass::Set_Under_Rail_Bridge(FacingType facing, bool intact) {
    Cell const d = (facing >= FACING_N && facing < FACING_COUNT) ? AdjacentCell[facing] : Cell(0, 0);
    // Flipping bit 4 gives the opposite facing, north 0 to south 4. A facing out of range gives a
    // zero offset, so nothing outside this cell is reached.
    Cell const back =
        (facing >= FACING_N && facing < FACING_COUNT) ? AdjacentCell[(int(facing) & 7) ^ 4] : Cell(0, 0);
    unsigned const north = facing == FACING_N ? unsigned(FLAG_EAST_WEST_BRIDGE) : 0u;
    // A broken section has no owner, so the owner links of its cells are cleared to null.
    CellClass* owner = intact ? this : nullptr;
    unsigned char const frame = facing == FACING_N ? 0 : 9;
    // Null for a position off the map; the callers test for it, so a section may hang over the
    // edge.
    auto at = [&](Cell const& offset, int times) -> CellClass* {
        Cell const c(short(CellID.X + offset.X * times), short(CellID.Y + offset.Y * times));
        int const slot = c.X + c.Y * MapClass::MAP_CELL_W;
        if (c.X < 0 || c.Y < 0 || c.X >= MapClass::MAP_CELL_W || slot >= Map.Cells.VectorMax) return nullptr;
        return Map.Cells.Vector[slot];
    };
    unsigned const span_bits = FLAG_BRIDGE_HERE | FLAG_BRIDGE_FOOTPRINT_1 | FLAG_BRIDGE_REMAINS |
                               FLAG_EAST_WEST_BRIDGE | FLAG_BRIDGE_FOOTPRINT_2 | FLAG_BRIDGE_FOOTPRINT_3;
    // Old span bits are cleared before new ones are set, so nothing from an earlier state or
    // direction lingers. Destroy_Bridge comes after the flags, when the cell is already marked as
    // remains.
    auto lay = [&](CellClass* c, unsigned cleared, unsigned set_intact, bool owned) {
        if (c == nullptr) return;
        c->Flags &= ~cleared;
        c->Flags |= intact ? set_intact : (FLAG_BRIDGE_REMAINS | north);
        if (owned) c->BridgeOwnerCell = owner;
        c->OverlayData = intact ? frame : 0;
        if (!intact) c->Destroy_Bridge();
        Map.Radar_Background(c->CellID);
    };
    lay(this, span_bits | FLAG_BRIDGE_OWNER,
        FLAG_BRIDGE_OWNER | FLAG_BRIDGE_HERE | FLAG_BRIDGE_FOOTPRINT_1 | FLAG_BRIDGE_FOOTPRINT_2 |
            FLAG_BRIDGE_FOOTPRINT_3 | north,
        false);
    lay(at(d, 1), span_bits,
        FLAG_BRIDGE_HERE | FLAG_BRIDGE_FOOTPRINT_1 | FLAG_BRIDGE_FOOTPRINT_2 | FLAG_BRIDGE_FOOTPRINT_3 |
            north,
        true);
    lay(at(d, 2), span_bits, FLAG_BRIDGE_HERE | FLAG_BRIDGE_FOOTPRINT_2 | FLAG_BRIDGE_FOOTPRINT_3 | north,
        true);
    // The third cell ahead carries just one footprint bit; its overlay data, owner and occupants
    // are not touched.
    if (CellClass* c = at(d, 3); c != nullptr) {
        c->Flags &= ~unsigned(FLAG_BRIDGE_FOOTPRINT_2);
        if (intact) c->Flags |= FLAG_BRIDGE_FOOTPRINT_2;
    }
    lay(at(back, 1), span_bits, FLAG_BRIDGE_HERE | FLAG_BRIDGE_FOOTPRINT_1 | FLAG_BRIDGE_FOOTPRINT_3 | north,
        true);
    if (facing == FACING_W) {
        if (CellClass* c = at(AdjacentCell[FACING_E], 2); c != nullptr) {
            c->Flags &= ~unsigned(FLAG_BRIDGE_FOOTPRINT_3);
            if (intact) c->Flags |= FLAG_BRIDGE_FOOTPRINT_3;
            c->BridgeOwnerCell = owner;
        }
    }
}

// Destroys what is under the bridge, drops what is on it and queues the cell for collapse. Effects
// come last, so missing rules or an empty explosion list skip only those.
void CellClass::Destroy_Bridge() {
    if (Debug_Map) return;
    WarheadTypeClass const* warhead = Rule != nullptr ? Rule->C4Warhead : nullptr;
    for (ObjectClass* o = OccupierPtr; o != nullptr;) {
        // The next link is read first, because destroying the object can take it out of the chain.
        ObjectClass* next = o->NextObject;
        int damage = o->Strength;
        o->Take_Damage(damage, 0, warhead, nullptr, true, true);
        o = next;
    }
    for (ObjectClass* o = AltOccupierPtr; o != nullptr;) {
        ObjectClass* next = o->NextObject;
        o->Fall_From_Height();
        o = next;
    }
    Map.BridgeCollapseList.Add(CellID);
    if (Rule == nullptr || Rule->BridgeExplosions.Count() == 0) return;
    auto unit = [] { return double(Scen->RandomNumber(0, 2147483646)) / 2147483646.0; };
    // About one cell in twenty shows no explosion. The draws come from the scenario's generator,
    // so adding or reordering one changes all later results.
    double const r0 = unit();
    if (r0 >= 0.95) return;
    double const r1 = unit();
    double const r2 = unit();
    // Scatters the effect up to 25 units either way from the cell's centre, at the height of the
    // deck.
    Coord const at(int(256 * CellID.X + 128 + (r1 - 0.5) * 50), int(256 * CellID.Y + 128 + (r2 - 0.5) * 50),
                   BRIDGE_LEPTON_HEIGHT + LEVEL_LEPTON_H * Level);
    double const r3 = unit();
    if (r3 < 0.5 && Rule->MetallicDebris.Count() > 0) {
        AnimTypeClass const* debris =
            Rule->MetallicDebris[Scen->RandomNumber(0, Rule->MetallicDebris.Count() - 1)];
        new AnimClass(const_cast<AnimTypeClass*>(debris), at, 0, 1, ShapeFlags_Type(0x600), 0, false);
    }
    AnimTypeClass const* blast =
        Rule->BridgeExplosions[Scen->RandomNumber(0, Rule->BridgeExplosions.Count() - 1)];
    // A random start delay keeps the blasts of neighbouring cells from going off together.
    int const delay = Scen->RandomNumber(1, 5);
    new AnimClass(const_cast<AnimTypeClass*>(blast), at, delay, 1, ShapeFlags_Type(0x600), 0, false);
}

// Destroys units in the surrounding 24 cells, on the ground or on a bridge, that are moving to
// this cell's deck point. Does nothing if the deck's occupation flags are clear.
void CellClass::On_Bridge_Collapse() {
    if (AltOccupationFlags == 0) return;
    Coord deck(256 * CellID.X + 128, 256 * CellID.Y + 128, 0);
    // The height must be that of the deck, so that units heading for the ground below are told
    // apart.
    deck.Z = Map.Get_Height_GL(deck) + BRIDGE_LEPTON_HEIGHT;
    WarheadTypeClass const* warhead = Rule != nullptr ? Rule->C4Warhead : nullptr;
    for (int dx = -2; dx <= 2; ++dx) {
        for (int dy = -2; dy <= 2; ++dy) {
            if (dx == 0 && dy == 0) continue;
            CellClass& near = Map[Cell(short(CellID.X + dx), short(CellID.Y + dy))];
            for (ObjectClass* chain : {near.AltOccupierPtr, near.OccupierPtr}) {
                for (ObjectClass* o = chain; o != nullptr;) {
                    ObjectClass* next = o->NextObject;
                    if (o->Is_Foot_Kind() &&
                        Locomotor_Is_Moving_Here(static_cast<FootClass const*>(o), deck)) {
                        int damage = o->Strength;
                        o->Take_Damage(damage, 0, warhead, nullptr, true, true);
                    }
                    o = next;
                }
            }
        }
    }
}

// Looks up to two cells north and west for a tunnel cell whose next cell outward is not a tunnel.
// If the first is a tunnel and the second is not, the answer is true; if the first three all are,
// that direction does not count.
bool CellClass::Is_Near_Tunnel_NW() const {
    if (Has_Tunnel()) return true;
    auto step = [this](FacingType f, int times) -> CellClass const& {
        Cell c = CellID;
        for (int i = 0; i < times; ++i) c = ::Adjacent_Cell(c, f);
        return Map[c];
    };
    for (FacingType f : {FACING_N, FACING_W}) {
        for (int i = 1; i <= 2; ++i) {
            if (step(f, i).Has_Tunnel() && !step(f, i + 1).Has_Tunnel()) return true;
        }
    }
    return false;
}

// Looks at the two cells diagonally south-east and at the south and east neighbours of the first.
// Unlike the north-west test, it does not ask where the tunnel ends.
bool CellClass::Is_Near_Tunnel_ES() const {
    if (Has_Tunnel()) return true;
    CellClass const& s1 = Adjacent_Cell(FACING_SE);
    CellClass const& s2 = s1.Adjacent_Cell(FACING_SE);
    return s1.Has_Tunnel() || s2.Has_Tunnel() || s1.Adjacent_Cell(FACING_S).Has_Tunnel() ||
           s1.Adjacent_Cell(FACING_E).Has_Tunnel();
}
