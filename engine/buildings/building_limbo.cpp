// A standing building entering and leaving the map: the walls it replaces, its footprint in the
// cells, the wall-join counters around it, its owner's lists and counts, its light and its
// fogged image.
#include <strings.h>

#include "buildings/building.h"
#include "buildings/building_local.h"
#include "buildings/builtype.h"
#include "display/mouse.h"
#include "effects/blight.h"
#include "effects/lightsrc.h"
#include "effects/psys.h"
#include "effects/psystype.h"
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/fog.h"
#include "map/isotile.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/overlay.h"
#include "map/overtype.h"
#include "map/smudtype.h"
#include "rules/rules.h"
#include "session/session.h"
#include "units/airctype.h"
#include "units/infatype.h"
#include "units/unittype.h"

namespace {

// The wall overlays a tower or gate replaces: the two plain walls, and for a gate also the third.
bool Is_Plain_Wall(int overlay) {
    return overlay == 0 || overlay == 2;
}

// Without a house the answer is no, so an ownerless wall does not count as belonging to an
// ownerless building.
bool Same_House_Wall(CellClass const& cell, HouseClass const* house) {
    return house != nullptr && cell.WallOwner == house->ID;
}

HousesType Wall_Owner(HouseClass const* house) {
    return house != nullptr ? HousesType(house->ID) : HOUSE_NONE;
}

// A yard that packs back into a gathering vehicle, or a strange building, keeps no base area.
bool Reserves_Base(BuildingClass const& building) {
    BuildingTypeClass const* const type = building.Class;
    if (type == nullptr) return false;
#if TV2_EDITION_QM
    if (building.IsStrange()) return false;
    return type->UndeploysInto == nullptr || !type->UndeploysInto->ResourceGatherer;
#else
    return !building.Considered_Vehicle();
#endif
}

using building_local::Real_Cell;

// The footprint grown by one cell on every side counts the building in its wall-join counters.
void Count_Wall_Joins(BuildingClass const& building, int step) {
    // Placing passes 1 and removing passes -1, and both must cover the same rectangle. A 2 by 2
    // building at cell 10,10 touches X 9 to 12 and Y 9 to 12, 16 cells in all, its own footprint
    // included.
    Cell const at = building.Get_Cell();
    int const width = building.Class->Width();
    int const height = building.Class->Height(false);
    for (int y = at.Y - 1; y <= at.Y + height; ++y) {
        for (int x = at.X - 1; x <= at.X + width; ++x) {
            CellClass* const cell = Real_Cell(x, y);
            if (cell == nullptr) continue;
            // The sum is made in int and clamped before it is narrowed. Otherwise 0 minus 1 would
            // wrap to 255 and 255 plus 1 to 0.
            int const count = int(cell->NeighbourCount) + step;
            cell->NeighbourCount = static_cast<unsigned char>(count < 0 ? 0 : count > 255 ? 255 : count);
        }
    }
}

// This walks the same grown rectangle as Count_Wall_Joins, since neighbouring cells may change
// their look along with the building's own.
void Redraw_Around(BuildingClass const& building) {
    Cell const at = building.Get_Cell();
    int const width = building.Class->Width();
    int const height = building.Class->Height(false);
    for (int y = at.Y - 1; y <= at.Y + height; ++y) {
        for (int x = at.X - 1; x <= at.X + width; ++x) {
            if (CellClass* cell = Real_Cell(x, y)) cell->Register_For_Redraw();
        }
    }
}

// A smudge is cleared whole, also the part of it outside the cell that was asked.
void Remove_Smudge(CellClass& cell) {
    int const index = cell.SmudgeTypeIndex;
    if (index == -1) return;
    SmudgeTypeClass const* const type =
        index >= 0 && index < SmudgeTypes.Count() ? SmudgeTypes[index] : nullptr;
    // An unknown type or a size of zero counts as one cell, which also keeps the divisions below
    // from dividing by zero.
    int const width = type != nullptr && type->Width > 0 ? type->Width : 1;
    int const height = type != nullptr && type->Height > 0 ? type->Height : 1;
    // The cell's piece number gives its column and row in the smudge, and from these the top left
    // cell. In a smudge 3 wide, piece 4 is column 1, row 1, so the smudge starts one cell left and
    // one cell up.
    int const piece = cell.SmudgeData;
    int const x0 = cell.CellID.X - piece % width;
    int const y0 = cell.CellID.Y - piece / width;
    for (int y = y0; y < y0 + height; ++y) {
        for (int x = x0; x < x0 + width; ++x) {
            CellClass* const part = Real_Cell(x, y);
            if (part == nullptr) continue;
            part->SmudgeTypeIndex = -1;
            part->Register_As_Dirty();
        }
    }
}

// The walls beside a tower, or along a gate, join again.
void Update_Near_Walls(BuildingClass const& building, bool placing) {
    BuildingTypeClass const* const type = building.Class;
    if (Rule == nullptr || type == nullptr) return;
    Cell const at = building.Get_Cell();
    // Offsets count from the building's own cell, and a neighbour off the map is skipped.
    auto update = [placing, &building](int dx, int dy, bool reduce) {
        CellClass* const cell = Real_Cell(building.Get_Cell().X + dx, building.Get_Cell().Y + dy);
        if (cell == nullptr) return;
        cell->Wall_Update(placing);
#if !TV2_EDITION_QM
        // The overlay is read after Wall_Update has run, so the wall is weakened only if one is
        // still there with data below 16.
        if (reduce && cell->OverlayTypeIndex != -1 && cell->OverlayData < 16) cell->Reduce_Wall(200);
#else
        (void)reduce;
#endif
    };
    (void)at;
    if (type == Rule->WallTower) {
        // The base game's removal also weakens the walls beside a tower.
        bool const reduce = !placing;
        update(-1, 0, reduce);
        update(1, 0, reduce);
        update(0, -1, reduce);
        update(0, 1, reduce);
    } else if (type == Rule->AegisGateOne || type == Rule->VeilGateOne) {
        // The two cells just beyond a three-cell gate are updated: for a gate at X 10 these are X
        // 9 and X 13. The other pair of gates does the same along Y.
        update(-1, 0, false);
        update(3, 0, false);
    } else if (type == Rule->AegisGateTwo || type == Rule->VeilGateTwo) {
        update(0, -1, false);
        update(0, 3, false);
    }
}

template <class T> void Leave(DynamicVectorClass<T*>& list, T* item) {
    // Delete is repeated until it finds nothing more, so an item listed twice is gone as well.
    while (list.Delete(item)) {
    }
}

// The owner's role lists the type puts the building on.
template <class Visit> void Each_Role_List(HouseClass& house, BuildingTypeClass const& type, Visit&& visit) {
    // Joining and leaving both go through this function, so a list added here is handled in both
    // directions. The conditions must rest on the type and the rules, not on the state of the
    // building; if the answer changed while it stood, it would stay behind in a list it had
    // joined.
    if (Rule != nullptr && Rule->BuildConst.ID(&type) != -1) visit(house.ConYards);
    if (type.UnitRepair) visit(house.UnitRepairStations);
#if TV2_EDITION_QM
    if (type.Grinding) visit(house.Grinders);
    if (type.UnitAbsorb || type.InfantryAbsorb) visit(house.Absorbers);
    if (type.Bunker) visit(house.Bunkers);
    if (type.CanBeOccupied && type.MaxNumberOccupants >= 0) visit(house.Occupiables);
#endif
    if (type.Cloning) visit(house.CloningVats);
#if TV2_EDITION_QM
    if (type.SecretLab) visit(house.SecretLabs);
#endif
    if (type.PsychicDetectionRadius > 0) visit(house.PsychicDetectors);
#if TV2_EDITION_QM
    if (type.FactoryPlant) visit(house.FactoryPlants);
#endif
}

// No other building of the owner on the map is primary for the kind and the naval setting.
bool No_Primary_Yet(BuildingClass const& building) {
    // The owner must not be null. The building itself and those in limbo are passed over, and a
    // naval factory does not stand in the way of a land one of the same kind.
    BuildingTypeClass const* const type = building.Class;
    HouseClass const* const house = building.House;
    for (int i = 0; i < house->Buildings.Count(); ++i) {
        BuildingClass const* const other = house->Buildings[i];
        if (other == nullptr || other == &building || other->IsInLimbo || other->Class == nullptr) continue;
        if (other->Class->Factory == type->Factory && other->Class->Naval == type->Naval &&
            other->IsPrimaryFactory)
            return false;
    }
    return true;
}

// A type's Factory field names the kind of type it builds, while Update_Factories is given the
// kind of object made. Kinds outside these four become RTTI_NONE.
RTTIType Object_Kind(RTTIType type_kind) {
    switch (type_kind) {
    case RTTI_UNITTYPE:
        return RTTI_UNIT;
    case RTTI_INFANTRYTYPE:
        return RTTI_INFANTRY;
    case RTTI_AIRCRAFTTYPE:
        return RTTI_AIRCRAFT;
    case RTTI_BUILDINGTYPE:
        return RTTI_BUILDING;
    default:
        return RTTI_NONE;
    }
}

bool Is_Fog_Game() {
    return Scen != nullptr && Scen->Special.IsFogOfWar;
}

} // namespace

// Walls the building replaces go first: a tower over a plain wall, a wall type over the same
// wall, a gate over every wall and fence section under it.
static void Sell_Replaced_Walls(BuildingClass& building, Cell const& at) {
    BuildingTypeClass const* const type = building.Class;
    HouseClass* const house = building.House;
    if (house == nullptr) return;
    CellClass& cell = Map[at];
    // The cell is held by reference, so the ToOverlay test further down sees the overlay as it is
    // after a sale here and does not act on the old wall.
    if (Rule != nullptr && type == Rule->WallTower && Is_Plain_Wall(cell.OverlayTypeIndex) &&
        Same_House_Wall(cell, house)) {
        house->Sell_Wall(at, false);
    }
    if (type->ToOverlay != nullptr && cell.OverlayTypeIndex == OverlayTypes.ID(type->ToOverlay) &&
        Same_House_Wall(cell, house)) {
        house->Sell_Wall(at, false);
    }
    if (type->Gate) {
        // The offset list ends with an entry whose X and Y are both 0x7FFF; one of them alone does
        // not end it.
        for (Cell const* offset = type->Occupy_List(true); offset->X != 0x7FFF || offset->Y != 0x7FFF;
             ++offset) {
            Cell const place{short(at.X + offset->X), short(at.Y + offset->Y)};
            CellClass& under = Map[place];
            // The map answers for a place outside it with one shared cell, recognised by its
            // address. It must be skipped, or the steps below would work on a cell that is not
            // part of the map.
            if (&under == &MapClass::Invalid_Cell()) continue;
            int const overlay = under.OverlayTypeIndex;
            if ((Is_Plain_Wall(overlay) || overlay == 26) && Same_House_Wall(under, house))
                house->Sell_Wall(place, false);
            // This is called for each real cell under the gate, whether or not a wall was sold
            // there.
            BuildingClass::Unlimbo_Laser_Fence_Helper(place);
        }
    }
}

// True means that the placement worked, not that this object still stands: an upgrade goes its own
// way, and a wall type leaves an overlay behind and passes itself to Delete_Me. Callers must not
// count on the building being on the map afterwards.
bool BuildingClass::Unlimbo(Coord const& coord, DirType facing) {
    BuildingTypeClass* const type = Class;
    if (type == nullptr) return TechnoClass::Unlimbo(coord, facing);
    if (type->PowersUpBuilding[0] != '\0') return Install_Upgrade(coord);

    // A cell is 256 units wide, so a coordinate of 2688 lies in cell 10.
    Cell const at(short(coord.X / 256), short(coord.Y / 256));
    // The answer is kept from before the walls are sold. They go only if the cell can be entered,
    // so a refused placement does not cost the owner its walls.
    bool const clear = Can_Enter_Cell(&Map[at], FACING_NONE, -1, nullptr, true) == MOVE_OK;
    if (clear) Sell_Replaced_Walls(*this, at);

    if (type->Wall) {
        // The cell is asked again, because selling a wall may have changed what stands there.
        if (Can_Enter_Cell(&Map[at], FACING_NONE, -1, nullptr, true) != MOVE_OK) return false;
        if (type->ToOverlay == nullptr) return false;
        HousesType const owner = Wall_Owner(House);
        // The overlay is created without a cell and placed by its own Unlimbo, so a failure can be
        // noticed and the overlay deleted before the building reports false.
        OverlayClass* const wall = new OverlayClass(type->ToOverlay, CELL_NONE, owner);
        if (!wall->Unlimbo(coord, DirType{0, 0})) {
            delete wall;
            return false;
        }
        Map[at].WallOwner = int(owner);
        Transmit_Message(RADIO_SIGN_OFF);
        if (House != nullptr) {
            Map.RevealArea2(&coord, type->Sight, House, 0, false, false, true, false);
            Map.RevealArea2(&coord, type->Sight, House, 0, false, false, true, true);
        }
        Delete_Me();
        return true;
    }

    if (type->LaserFence) {
        // The top byte of the facing is cut into sixteenths, and one is added before masking so
        // that values near a direction round to it. A facing of 0 gives 1, masked to 0, and so
        // frame 12; 0x4000 gives 4 plus 1, masked to 4, and so frame 8. Opposite directions come
        // out alike.
        int const step = ((facing.Raw >> 8) / 16 + 1) & 6;
        LaserFenceFrame = step == 4 ? 8 : 12;
    }
    if (type->LaserFencePost && clear) {
        LaserFenceFrame = 0;
        CellClass const& cell = Map[at];
        // A new post takes the place of its owner's own fence section in the cell. The loop stops
        // right after removing it, because the chain it was following has just lost that link.
        for (ObjectClass* other = cell.OccupierPtr; other != nullptr; other = other->NextObject) {
            if (other == this || other->Fetch_RTTI() != RTTI_BUILDING) continue;
            BuildingClass* const section = static_cast<BuildingClass*>(other);
            if (section->Class != nullptr && section->Class->LaserFence && section->House == House) {
                section->Limbo();
                section->Delete_Me();
                break;
            }
        }
    }

    if (!TechnoClass::Unlimbo(coord, facing)) return false;
    if (type->CloakGenerator && House != nullptr) House->IsCloakRecalcNeeded = true;
    // The base call may leave the building dead or back in limbo, as when Mark turns it into
    // tiles. The placement then counts as done, but the lists, counters and lights below must not
    // take it in.
    if (!IsAlive || IsInLimbo) return true;

    if (Session.Type != GAME_NORMAL && House != nullptr && !House->Is_Human_Player() &&
        House->Class != nullptr && !House->Class->MultiplayPassive) {
        AIRepairable = true;
    }
    if (Is_Fog_Game() && Should_Fog()) Make_Fogged(nullptr, nullptr, false);
    // Limbo gives this area back under the same Reserves_Base test, and also takes back the
    // wall-join count below; a change to one side needs the other changed too.
    if (Reserves_Base(*this)) Reserve_Base_Area(false);
    Count_Wall_Joins(*this, 1);
    if (House != nullptr) {
        House->Recalc_Center();
        House->IsRecalcNeeded = true;
    }
    LastStrength = 0;

    // Outside GAME_NORMAL both branches end in true. In GAME_NORMAL it becomes true only for a
    // building not yet discovered whose cell has been seen; one already discovered stays false and
    // goes to the light branch.
    bool revealed = false;
    if (IsDiscoveredByPlayer) {
        if (Session.Type != GAME_NORMAL) revealed = true;
    } else {
        CellClass const* const here = Get_Cell_Ptr();
        revealed =
            Session.Type != GAME_NORMAL || (here != nullptr && (here->Flags & CellClass::FLAG_SEEN) != 0);
    }
    if (revealed) {
        Revealed(PlayerPtr);
    } else if (type->LightIntensity != 0) {
        // A light source left from an earlier placement is used again instead of making a second
        // one.
        if (LightSource == nullptr) {
            LightSource = new LightSourceClass(Center_Coord(), type->LightVisibility, type->LightIntensity,
                                               type->LightRedTint, type->LightGreenTint, type->LightBlueTint);
        }
        LightSource->Enable(false);
    }
    // Steps of two pick the four straight directions out of eight. While a scenario is being set
    // up the links are not made here.
    if (type->LaserFencePost && !ScenarioInit && IsAlive && !IsInLimbo) {
        for (int facing8 = 0; facing8 < 8; facing8 += 2) Connect_Laser_Fence(FacingType(facing8));
        Toggle_Laser_Fence_Post(true);
    }
    if (House != nullptr && !House->Is_Human_Player()) Revealed(House);
    if (Is_Owned_By_Player()) {
        if (House != nullptr) House->IsRadarRecalcNeeded = true;
        Map.Flag_To_Redraw(1);
    }
    // The type's particle location is an offset from the building. The null test keeps a building
    // that is placed again from starting a second system.
    if (type->NaturalParticleSystem != nullptr && NaturalParticleSystem == nullptr) {
        Coord const from(Location.X + type->NaturalParticleLocation.X,
                         Location.Y + type->NaturalParticleLocation.Y,
                         Location.Z + type->NaturalParticleLocation.Z);
#if TV2_EDITION_QM
        NaturalParticleSystem =
            new ParticleSystemClass(type->NaturalParticleSystem, from, nullptr, this, COORD_NONE, House);
#else
        NaturalParticleSystem =
            new ParticleSystemClass(type->NaturalParticleSystem, from, nullptr, this, COORD_NONE);
#endif
    }
    Update_Near_Walls(*this, true);
    if (type->HasSpotlight && Spotlight == nullptr) Spotlight = new BuildingLightClass(this);

    if (type->Factory != RTTI_NONE && House != nullptr) {
        // This is asked before the building joins the owner's list. The first factory of its kind
        // and naval setting becomes primary, and a later one leaves that choice alone.
        if (No_Primary_Yet(*this)) {
            IsPrimaryFactory = true;
            if (type->Factory == RTTI_BUILDINGTYPE) House->PrimaryConstructionYard = this;
        }
#if TV2_EDITION_QM
        if (type->Factory == RTTI_BUILDINGTYPE) House->Recalc_Nearest_Edge(this);
#endif
    }
    if (House != nullptr) {
        Each_Role_List(*House, *type, [this](DynamicVectorClass<BuildingClass*>& list) { list.Add(this); });
#if TV2_EDITION_QM
        // The multipliers are worked out after the role lists have taken the building in, so that
        // the new plant is already in FactoryPlants.
        if (type->FactoryPlant) House->CalculateCostMultipliers();
#endif
        House->Buildings.Add(this);
        House->Active_Add(this);
        if (!House->Is_Human_Player()) House->Base.Mark_Node_Placed(this);
        if (type->Factory != RTTI_NONE) House->Update_Factories(Object_Kind(type->Factory), type->Naval, 0);
#if !TV2_EDITION_QM
        Adjust_House_Power(*House);
#endif
    }
#if !TV2_EDITION_QM
    if (type->FirestormWall) Update_FS_Wall_State();
#endif
    return true;
}

// The pointer is cleared before the delete, so nothing that runs during the light's destruction
// can reach it through the building.
void building_local::Delete_Spotlight(BuildingClass& building) {
    BuildingLightClass* const light = building.Spotlight;
    if (light == nullptr) return;
    building.Spotlight = nullptr;
    delete light;
}

// No earlier entry is looked for, so the building should have left its former lists through
// Leave_House_Lists before it joins new ones.
void building_local::Join_House_Lists(BuildingClass& building, HouseClass& house) {
    BuildingTypeClass const* const type = building.Class;
    if (type == nullptr) return;
    Each_Role_List(house, *type,
                   [&building](DynamicVectorClass<BuildingClass*>& list) { list.Add(&building); });
#if TV2_EDITION_QM
    if (type->FactoryPlant) house.CalculateCostMultipliers();
#endif
    house.Buildings.Add(&building);
}

// A building without a type still leaves the main list; only the role lists need the type to tell
// which they are.
void building_local::Leave_House_Lists(BuildingClass& building, HouseClass& house) {
    BuildingTypeClass const* const type = building.Class;
    Leave(house.Buildings, &building);
    if (type == nullptr) return;
    Each_Role_List(house, *type,
                   [&building](DynamicVectorClass<BuildingClass*>& list) { Leave(list, &building); });
#if TV2_EDITION_QM
    if (type->FactoryPlant) house.CalculateCostMultipliers();
#endif
    // Only the reference is dropped; no other yard is chosen in its place here.
    if (house.PrimaryConstructionYard == &building) house.PrimaryConstructionYard = nullptr;
}

RTTIType building_local::Made_Kind(RTTIType type_kind) {
    return Object_Kind(type_kind);
}

bool BuildingClass::Limbo() {
    BuildingTypeClass* const type = Class;
    // A building already off the map has given back its counts and left its lists. It skips all
    // that below, or docks and purifiers would be subtracted twice.
    if (IsInLimbo || type == nullptr) {
        bool const result = TechnoClass::Limbo();
        if (type != nullptr && type->Factory != RTTI_NONE && House != nullptr)
            House->Update_Factories(Object_Kind(type->Factory), type->Naval, 0);
        if (type != nullptr && type->LaserFencePost && !ScenarioInit) LaserFenceFrame = 0;
        return result;
    }

    Remove_Damage_Fires();
    // Only a building that has opened gives back what it added. The counts stop at zero: 3 docks
    // less 4 leaves 0, not -1.
    if (HasOpened && House != nullptr) {
        if (type->OrePurifier && House->OrePurifiers > 0) House->OrePurifiers--;
        if (type->Helipad) {
            House->AirportDocks -= type->NumberOfDocks;
            if (House->AirportDocks < 0) House->AirportDocks = 0;
        }
#if TV2_EDITION_QM
        House->InfantrySelfHealSources -= type->InfantryGainSelfHeal;
        if (House->InfantrySelfHealSources < 0) House->InfantrySelfHealSources = 0;
        House->UnitSelfHealSources -= type->UnitsGainSelfHeal;
        if (House->UnitSelfHealSources < 0) House->UnitSelfHealSources = 0;
#endif
    }
    // The fence links, sensors, disguise detection and base area are undone while the building is
    // still on the map, before the base call takes it off.
    if (type->LaserFencePost) Update_Laser_Fence_Connections(0);
    if (!ScenarioInit) {
        if (type->SensorArray) SensorArrayDeactivate(Get_Cell());
        if (type->DetectDisguise) DisguiseDetectorDeactivate(Get_Cell());
        if (Reserves_Base(*this)) Release_Base_Area();
    }
    // The upgrades are examined now, but the house acts on the result only after the base call.
    // One upgrade with the flag is enough, and empty slots are skipped.
    bool threat_node = false;
    for (BuildingTypeClass const* upgrade : Upgrades)
        threat_node = threat_node || (upgrade != nullptr && upgrade->IsThreatRatingNode);

    if (GameActive) {
        Update_Near_Walls(*this, false);
        // Types with ToTile are left out, since Mark lays them as tiles instead of leaving a
        // standing building that was counted.
        if (type->ToTile == nullptr) Count_Wall_Joins(*this, -1);
        Mark_For_Redraw();
        building_local::Delete_Spotlight(*this);
        if (House != nullptr) {
            House->IsRecalcNeeded = true;
            House->Recalc_Center();
            if (Is_Owned_By_Player()) House->IsRadarRecalcNeeded = true;
            House->Invalidate_Base_Node_Position(this);
        }
    }
    // No list of the owner keeps a building off the map, so none keeps one that is deleted.
    if (House != nullptr) {
        Leave(House->Buildings, this);
        // Unlike the block above, this does not depend on GameActive, so the owner's lists are
        // also left while a game is being torn down.
        House->Active_Remove(this);
        Each_Role_List(*House, *type,
                       [this](DynamicVectorClass<BuildingClass*>& list) { Leave(list, this); });
        if (House->PrimaryConstructionYard == this) House->PrimaryConstructionYard = nullptr;
    }
    bool const result = TechnoClass::Limbo();
    if (GameActive && threat_node && House != nullptr) House->Activate_Threat_Node();
    // The factories are brought up to date last, when the building is out of the owner's lists and
    // the base call has run.
    if (type->Factory != RTTI_NONE && House != nullptr)
        House->Update_Factories(Object_Kind(type->Factory), type->Naval, 0);
#if !TV2_EDITION_QM
    if (type->FirestormWall && GameActive) Update_FS_Wall_State();
#endif
    LaserFenceFrame = 0;
    return result;
}

// The base class marks first, and its refusal ends the matter. A step below that refuses
// afterwards must therefore undo that mark with MARK_UP before it returns false.
bool BuildingClass::Mark(MarkType mark) {
    if (!TechnoClass::Mark(mark)) return false;
    Cell const at = Get_Cell();
    BuildingTypeClass* const type = Class;
    if (mark == MARK_UP) {
#if TV2_EDITION_QM
        Map.RemoveContentAt(&at, this);
#else
        Map.Pick_Up(at, this);
#endif
        return true;
    }
    if (mark == MARK_CHANGE) {
        Update_Anim_Appearance();
        return true;
    }
    // Besides MARK_DOWN, the mark with value 3 also goes through the placing steps; other marks
    // succeed without further work.
    if ((mark != MARK_DOWN && int(mark) != 3) || type == nullptr) return true;

    if (type->ToTile != nullptr) {
        if (Can_Enter_Cell(&Map[at], FACING_NONE, -1, nullptr, true) != MOVE_OK) {
            TechnoClass::Mark(MARK_UP);
            return false;
        }
        int const tile = type->ToTile->ArrayIndex;
        int laid = 0;
        for (int i = 0; i < type->Height(false); ++i) {
            for (int j = 0; j < type->Width(); ++j) {
                CellClass* const cell = Real_Cell(at.X + j, at.Y + i);
                // A cell that is blocked or off the map is passed over and does not stop the rest
                // of the footprint from being laid.
                if (cell == nullptr || !cell->Is_Clear_To_Build(type->SpeedType, type, House)) continue;
                // Cells that already have this tile, or are road, are left as they are and do not
                // count as laid.
                if (cell->IsoTileTypeIndex == tile || cell->Land == LAND_ROAD) continue;
                Remove_Smudge(*cell);
                ObjectClass* const piece = type->ToTile->Create_One_Of(House);
                if (piece == nullptr) continue;
                // The piece is placed at the middle of its cell: cell 10 gives 10 * 256 + 128,
                // which is 2688.
                Coord const centre(cell->CellID.X * 256 + 128, cell->CellID.Y * 256 + 128, 0);
                if (!piece->Unlimbo(centre, DirType{0, 0})) {
                    delete piece;
                    continue;
                }
                laid++;
                if (House != nullptr && House == PlayerPtr) {
                    Map.RevealArea2(&centre, 1, PlayerPtr, 0, false, false, true, false);
                    Map.RevealArea2(&centre, 1, PlayerPtr, 0, false, false, true, true);
                }
            }
        }
        Redraw_Around(*this);
        // One laid cell is enough for success, and the building then gives way to its tiles. With
        // none laid the placement is refused, so a footprint already wholly covered yields false.
        if (laid > 0) {
            SendToEachLink(RADIO_SIGN_OFF);
            Delete_Me();
            return true;
        }
        TechnoClass::Mark(MARK_UP);
        return false;
    }

    if (type->Wall) {
        if (type->ToOverlay != nullptr) {
            // Here the overlay gets its cell in the constructor, unlike in Unlimbo, where it is
            // placed by a separate call whose failure is checked.
            new OverlayClass(type->ToOverlay, at, Wall_Owner(House));
        }
        SendToEachLink(RADIO_SIGN_OFF);
        Delete_Me();
        return true;
    }

    // A refused building stays off the map: the object layer's mark is taken back, or no later
    // placement could put it down.
    if (mark == MARK_DOWN && Can_Enter_Cell(&Map[at], FACING_NONE, -1, nullptr, true) != MOVE_OK) {
        TechnoClass::Mark(MARK_UP);
        return false;
    }
#if TV2_EDITION_QM
    Map.AddContentAt(&at, this);
#else
    Map.Place_Down(at, this);
#endif
    // The type adjusts the middle of the corner cell to the building's own position. The
    // animations are moved after this, as their places follow from the new coordinate.
    Set_Coord(type->Coord_Fixup(Coord(at.X * 256 + 128, at.Y * 256 + 128, 0)));
    Set_Anim_Coords();
    for (int i = 0; i < type->Height(false); ++i) {
        for (int j = 0; j < type->Width(); ++j) {
            if (CellClass* cell = Real_Cell(at.X + j, at.Y + i)) Remove_Smudge(*cell);
        }
    }
    Redraw_Around(*this);
    return true;
}

// One image is made for the whole building and the same pointer goes into the list of each cell of
// the footprint, so code that removes it must allow for the other cells that hold it. When cell
// names a footprint cell but list is null, that cell receives nothing.
void BuildingClass::Make_Fogged(DynamicVectorClass<FoggedObjectClass*>* list, Cell const* cell, bool flag) {
    if (Class == nullptr) return;
    Unselect();
    FoggedObjectClass* const image = new FoggedObjectClass(this, flag);
    Cell const at = Get_Cell();
    for (Cell const* offset = Class->Occupy_List(); offset->X != 0x7FFF || offset->Y != 0x7FFF; ++offset) {
        Cell const place{short(at.X + offset->X), short(at.Y + offset->Y)};
        CellClass* const here = Real_Cell(place.X, place.Y);
        if (here == nullptr) continue;
        // The caller's list serves the one cell it is walking; every other cell keeps its own.
        if (cell != nullptr && *cell == place) {
            if (list != nullptr) list->Add(image);
            continue;
        }
        // A cell's list is created when its first image arrives, and it starts with room for one
        // and grows by one.
        if (here->FoggedObjects == nullptr) {
            here->FoggedObjects = new DynamicVectorClass<FoggedObjectClass*>();
            here->FoggedObjects->Resize(1);
            here->FoggedObjects->Set_Growth_Step(1);
        }
        here->FoggedObjects->Add(image);
    }
}

// Choices are offered only by a building of the current player that is on the map, discovered and
// switched on; otherwise nothing is added. Nothing is taken away here either.
void BuildingClass::Update_Buildables() {
    BuildingTypeClass const* const type = Class;
    if (type == nullptr || House == nullptr || House != PlayerPtr || IsInLimbo || !IsDiscoveredByPlayer ||
        !IsOn)
        return;
    // The position in the type list is what the map is given, so empty entries are skipped without
    // shifting the numbers of those after them. The lambda is generic because the four lists hold
    // different types.
    auto offer = [this](auto const& list, RTTIType kind) {
        for (int i = 0; i < list.Count(); ++i) {
            if (list[i] != nullptr && House->Can_Build(list[i], false, false) > 0) Map.Add(kind, i);
        }
    };
    switch (type->Factory) {
    case RTTI_AIRCRAFTTYPE:
        offer(AircraftTypes, RTTI_AIRCRAFTTYPE);
        break;
    case RTTI_BUILDINGTYPE:
        offer(BuildingTypes, RTTI_BUILDINGTYPE);
        break;
    case RTTI_INFANTRYTYPE:
        offer(InfantryTypes, RTTI_INFANTRYTYPE);
        break;
    case RTTI_UNITTYPE:
        offer(UnitTypes, RTTI_UNITTYPE);
        break;
    default:
        break;
    }
}
