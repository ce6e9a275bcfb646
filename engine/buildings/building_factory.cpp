// Factories: the hand-over of a finished object to the map through the building's door or exit
// cells, the per-frame delivery and retry, the primary-factory switch, the rally point and the
// weapons factory's bib.
#include <cmath>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/slavemanager.h"
#include "display/mouse.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/base.h"
#include "houses/house.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/factory.h"
#include "objects/target.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"
#include "sound/audio.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infantry.h"
#if !TV2_EDITION_QM
#include "winport/native/debug_output.h"
#endif

namespace {

constexpr RadioMessageType RADIO_LEAVE_NOW = RadioMessageType(9);
constexpr RadioMessageType RADIO_LOCK = RadioMessageType(24);
constexpr int EXIT_REFUSED = 0;
constexpr int EXIT_LATER = 1;
constexpr int EXIT_PLACED = 2;

// Scaled by 65534 to the turn, as the game's own direction between two cells is.
DirType Direction_Between(Coord const& from, Coord const& to) {
    if (from.X == to.X && from.Y == to.Y) return DirType{0, 0};
    return DirType::From_Radians(
        fastmath::atan2(double(from.Y) - double(to.Y), double(to.X) - double(from.X)));
}

Dir256 To_Dir256(DirType dir) {
    return Dir256(((dir.Raw >> 7) + 1) >> 1);
}

// Raised while an object is put down where ordinary movement would not let it.
struct ScenarioInitScope {
    ScenarioInitScope() { ScenarioInit++; }
    ~ScenarioInitScope() { ScenarioInit--; }
};

bool Is_Foot(TechnoClass const* techno) {
    RTTIType const kind = techno->Fetch_RTTI();
    return kind == RTTI_UNIT || kind == RTTI_INFANTRY || kind == RTTI_AIRCRAFT;
}

// The last entry before the end pair, counted from 0; -1 for an empty list.
int List_Length(Cell const* list) {
    if (list == nullptr) return 0;
    int count = 0;
    while (count < BuildingTypeClass::FOUNDATION_CELLS && list[count] != CELL_LIST_END) count++;
    return count;
}

// The unload order of a gap generator that can widen: widened it narrows, narrow it widens
// while powered; either way the owner recounts the extra drain.
void Toggle_Super_Gap(BuildingClass& building) {
    BuildingTypeClass const* const type = building.Class;
    building.DestroyGap();
    if (building.SuperGapActive) {
        building.SuperGapActive = false;
        building.ExtraPowerDrainOn = false;
        building.GapRadius = type->GapRadiusInCells;
        building.CreateGap();
        if (building.House != nullptr) building.House->IsPowerRecalcNeeded = true;
        return;
    }
    building.GapRadius = type->SuperGapRadiusInCells;
    if (building.IsPowerOnline()) {
        building.SuperGapActive = true;
        building.ExtraPowerDrainOn = true;
        building.CreateGap();
        if (building.House != nullptr) building.House->IsPowerRecalcNeeded = true;
    } else {
        building.GapRadius = type->GapRadiusInCells;
        building.CreateGap();
    }
}

// A burrower or a teleporter cannot drive out of a war factory's door: a drive locomotor
// carries its own for the way out, ending any piggyback it had first. False when no drive
// locomotor can carry it.
bool Drive_Out_Piggybacked(FootClass& foot) {
    if (ILocomotion* const current = foot.Locomotor.Get()) {
        IPiggyback* piggy = nullptr;
        if (SUCCEEDED(current->QueryInterface(IID_IPiggyback, reinterpret_cast<void**>(&piggy))) &&
            piggy != nullptr) {
            ILocomotion* carried = nullptr;
            bool const ended =
                piggy->Is_Piggybacking() && piggy->End_Piggyback(&carried) == S_OK && carried != nullptr;
            piggy->Release();
            if (ended) foot.Locomotor.Attach(carried);
        }
    }
    _com_ptr_t<ILocomotion> drive;
    if (FAILED(drive.CreateInstance(LocomotionClass::CLSIDs::Drive, nullptr, CLSCTX_ALL, IID_ILocomotion)) ||
        !drive)
        return false;
    return Begin_Piggyback_Locomotion(foot, drive);
}

} // namespace

Coord BuildingClass::Exit_Coord() const {
    Coord const offset = Class->ExitCoord;
    if (offset.X == 0 && offset.Y == 0 && offset.Z == 0) return Center_Coord();
    return Coord(Location.X + offset.X, Location.Y + offset.Y, Location.Z + offset.Z);
}

#if TV2_EDITION_QM
Cell BuildingClass::Find_Exit_Cell(TechnoClass const* techno, Cell const& preferred) const {
#else
Cell BuildingClass::Find_Exit_Cell(TechnoClass const* techno) const {
#endif
    if (techno == nullptr) return CELL_NONE;
    BuildingTypeClass const* const type = Class;
    Cell const origin = Cell_Of(Location);
    auto fits = [&](Cell const& cell, bool check) {
        return Map.In_Radar(cell) &&
               techno->Can_Enter_Cell(&Map[cell], FACING_NONE, -1, nullptr, check) == MOVE_OK;
    };
    auto at = [&](int x, int y) { return Cell(short(origin.X + x), short(origin.Y + y)); };

    if (type->AegisBarracks && fits(at(1, 2), true)) return at(1, 2);
    if (type->VEILBarracks && fits(at(2, 2), true)) return at(2, 2);
#if TV2_EDITION_QM
    if (type->KaldorBarracks && fits(at(2, 1), true)) return at(2, 1);
#endif
    if (type->WeaponsFactory && type->Naval) {
        Cell const dock = Cell_Of(Docking_Coord());
        Cell const tries[] = {Cell(short(dock.X + 1), short(dock.Y + 1)), Cell(short(dock.X + 1), dock.Y),
                              Cell(dock.X, short(dock.Y + 1))};
        for (Cell const& cell : tries) {
            if (fits(cell, false)) return cell;
        }
    }
#if TV2_EDITION_QM
    if (preferred != CELL_NONE && fits(preferred, false)) return preferred;
#endif
    if (type->ExitList != nullptr && !type->Hospital) {
        for (int i = 0; i < BuildingTypeClass::FOUNDATION_CELLS && type->ExitList[i] != CELL_LIST_END; i++) {
            Cell const cell = at(type->ExitList[i].X, type->ExitList[i].Y);
            if (fits(cell, false)) return cell;
        }
        return CELL_NONE;
    }
    int const width = type->Width();
    int const height = type->Height();
    for (int x = -1; x <= width; x++) {
        if (fits(at(x, height), true)) return at(x, height);
        if (fits(at(x, -1), true)) return at(x, -1);
    }
    for (int y = -1; y <= height; y++) {
        if (fits(at(width, y), true)) return at(width, y);
        if (fits(at(-1, y), true)) return at(-1, y);
    }
    return CELL_NONE;
}

// A computer house's finished building goes where its plan node says, or to a site chosen now and
// kept in the node.
static int Exit_Planned_Building(HouseClass& owner, BuildingClass& building) {
    BuildingTypeClass const* const type = building.Class;
    if (type == nullptr) return EXIT_REFUSED;
    BaseClass& base = owner.Base;
    int const node_index = base.Next_Buildable_Index(BuildingTypes.ID(const_cast<BuildingTypeClass*>(type)));
    BaseNodeClass* const node = node_index >= 0 ? &base.Nodes[node_index] : nullptr;
    bool const upgrade = type->PowersUpBuilding[0] != '\0';
    Cell cell = CELL_NONE;
    if (node == nullptr || node->Cell == CELL_NONE) {
        cell = upgrade ? owner.Where_To_Place_Upgrade(type)
                       : owner.Where_To_Place_Building(type, HouseClass::Base_Cell_Weight_By_Distance, -1);
        if (node != nullptr && cell != CELL_NONE) node->Cell = cell;
    } else if (upgrade || owner.Can_Build_Here(type, node->Cell)) {
        cell = node->Cell;
    } else {
        cell = owner.Where_To_Place_Building(type, HouseClass::Base_Cell_Weight_By_Distance, -1);
        if (cell == CELL_NONE) return EXIT_REFUSED;
        node->Cell = cell;
    }
    if (cell == CELL_NONE) {
        // An upgrade with no host would hold up the whole plan.
        if (upgrade && node != nullptr && node_index == base.Next_Buildable_Index())
            base.Nodes.Delete_Index(node_index);
        return EXIT_REFUSED;
    }

    // A node that cannot be built on any more: walls and gates are dropped, others planned again.
    auto const give_up = [&] {
        if (node == nullptr) return;
        BuildingTypeClass const* const kind =
            node->Type >= 0 && node->Type < BuildingTypes.Count() ? BuildingTypes[node->Type] : nullptr;
        if (kind != nullptr && (kind->Wall || kind->Gate)) {
            base.Nodes.Delete_Index(node_index);
            return;
        }
        for (int i = 0; i < base.Nodes.Count(); i++) {
            if (base.Nodes[i].Cell == cell) base.Nodes[i].Cell = CELL_NONE;
        }
    };

    int const flush = type->Flush_For_Placement(cell, &owner);
    if (flush == 1) {
        int const failures = base.FailedToPlaceNode(node);
        if (node != nullptr && Session.Type != GAME_NORMAL && Rule != nullptr &&
            failures > Rule->MaximumBuildingPlacementFailures) {
            base.Nodes.Delete_Index(node_index);
        }
        return EXIT_LATER;
    }
    if (flush != 0) {
#if !TV2_EDITION_QM
        if (flush == 2) give_up();
#endif
        return EXIT_REFUSED;
    }
    if (!building.Unlimbo(Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0), DirType{0, 0})) {
#if TV2_EDITION_QM
        give_up();
#endif
        return EXIT_REFUSED;
    }
#if TV2_EDITION_QM
    if (SlaveManagerClass* const slaves = building.SlaveManager) slaves->Deploy2();
#endif
    if (building.Mission == MISSION_NONE && building.MissionQueue == MISSION_CONSTRUCTION)
        building.Commence();
    if (type->FirestormWall) {
        Map.Place_Firestorm_Wall(cell, &owner, type);
    } else if (type->ToOverlay != nullptr) {
        Map.Place_Wall(cell, &owner, type);
    }
    if (Rule != nullptr && type == Rule->WallTower && node != nullptr) {
        for (int i = node_index + 1; i < base.Nodes.Count(); i++) {
            int const t = base.Nodes[i].Type;
            if (t >= 0 && t < BuildingTypes.Count() && BuildingTypes[t]->IsBaseDefense) {
                base.Nodes[i].Cell = cell;
                break;
            }
        }
    }
    return EXIT_PLACED;
}

// The start beside the exit cell, one step back towards the foundation, and the faction
// barracks' door offset.
static Coord Exit_Start(BuildingClass const& building, Cell const& exit) {
    BuildingTypeClass const* const type = building.Class;
    Cell const origin = Cell_Of(building.Location);
    int const width = type->Width();
    int const height = type->Height();
    Cell start = exit;
    if (exit.X < origin.X) start.X++;
    if (exit.X >= origin.X + width) start.X--;
    if (exit.Y < origin.Y) start.Y++;
    if (exit.Y >= origin.Y + height) start.Y--;
    Coord coord = Cell_Centre(start);
    int const dx = exit.X - origin.X;
    int const dy = exit.Y - origin.Y;
    bool door = (type->AegisBarracks && dx == 1 && dy == 2) || (type->VEILBarracks && dx == 2 && dy == 2);
#if TV2_EDITION_QM
    door = door || (type->KaldorBarracks && dx == 2 && dy == 1);
#endif
    if (door) {
        coord.X += type->ExitCoord.X;
        coord.Y += type->ExitCoord.Y;
        coord.Z += type->ExitCoord.Z;
    }
    return coord;
}

#if TV2_EDITION_QM
int BuildingClass::Exit_Object(TechnoClass* techno, Cell const& preferred) {
#else
int BuildingClass::Exit_Object(TechnoClass* techno) {
#endif
    if (techno == nullptr || Class == nullptr) return EXIT_REFUSED;
    BuildingTypeClass const* const type = Class;
    HouseClass* const owner = House;
    techno->IsInsideMap = true;

    switch (techno->Fetch_RTTI()) {
    case RTTI_AIRCRAFT: {
        if (owner != nullptr) {
            owner->Update_Production_Mode(RTTI_AIRCRAFT);
            owner->BuildAircraft = -1;
        }
        AircraftTypeClass const* const aircraft_type =
            static_cast<AircraftTypeClass const*>(techno->Techno_Type_Class());
        if (!HasFreeLink(techno)) {
            if (aircraft_type != nullptr && aircraft_type->AirportBound) return EXIT_REFUSED;
            TRect<int> const& local = Map.LocalSize;
            int const x0 = local.X + local.Y + 1;
            int const y0 = (Map.MapSize.Width - local.X) + local.Y;
            Cell const centre = Cell_Of(Center_Coord());
            int const skew = short(centre.X - x0) - short(centre.Y - y0);
            int const side = skew > local.Width ? local.Width : 0;
            int const r = Scen != nullptr ? Scen->RandomNumber(0, local.Height) : 0;
            Cell const arrival(short(x0 + r + side - 1), short(y0 - side + r));
            bool placed;
            {
                ScenarioInitScope scope;
                placed = techno->Unlimbo(Cell_Centre(arrival), DirType{0, 0});
            }
            if (!placed) return EXIT_REFUSED;
            AbstractClass* destination = ArchiveTarget;
            if (destination == nullptr) {
                TechnoTypeClass const* const kind = techno->Techno_Type_Class();
                Cell const near = Map.Nearby_Location(
                    Cell_Of(Center_Coord()), kind != nullptr ? kind->SpeedType : SPEED_WINGED, -1, MZONE_FLY,
                    false, Point2D{1, 1}, false, false, false, true, CELL_NONE, false, false);
                if (near != CELL_NONE) destination = &Map[near];
            }
            techno->Assign_Destination(destination, true);
            techno->Set_Mission(MISSION_MOVE);
            return EXIT_PLACED;
        }
        techno->Location.Z = 0;
        bool placed;
        {
            ScenarioInitScope scope;
            placed = techno->Unlimbo(Docking_Coord(), DirType{0, 0});
        }
        if (!placed) return EXIT_REFUSED;
        Transmit_Message(RADIO_HELLO, techno);
        Transmit_Message(RADIO_LOCK, techno);
        techno->Set_Coord(Docking_Coord(techno));
        if (ArchiveTarget != nullptr && (aircraft_type == nullptr || !aircraft_type->AirportBound)) {
            techno->Assign_Destination(ArchiveTarget, true);
            techno->QueueMission(MISSION_MOVE, false);
        }
        return EXIT_PLACED;
    }

    case RTTI_BUILDING:
        if (owner == nullptr || owner->Is_Human_Player()) return EXIT_REFUSED;
        owner->Update_Production_Mode(RTTI_BUILDING);
        owner->BuildStructure = -1;
        return Exit_Planned_Building(*owner, *static_cast<BuildingClass*>(techno));

    case RTTI_UNIT:
    case RTTI_INFANTRY:
        break;

    default:
        return EXIT_REFUSED;
    }

    // Vehicles and infantry.
    if (!type->Hospital) {
        if (!type->Armory && !type->WeaponsFactory && !HasFreeLink()) return EXIT_LATER;
        if (!type->Armory && owner != nullptr) {
            owner->Update_Production_Mode(techno->Fetch_RTTI());
            if (techno->Fetch_RTTI() == RTTI_UNIT) owner->BuildUnit = -1;
            if (techno->Fetch_RTTI() == RTTI_INFANTRY) owner->BuildInfantry = -1;
        }
    }

    if (type->Refinery || type->Weeder) {
        if (techno->Fetch_RTTI() != RTTI_UNIT) {
            techno->Scatter(COORD_NONE, true, false);
            return EXIT_REFUSED;
        }
        Cell const centre = Cell_Of(Center_Coord());
        Cell const spot(short(centre.X - 1), short(centre.Y + 2));
        bool placed;
        {
            ScenarioInitScope scope;
            placed = techno->Unlimbo(Cell_Centre(spot), DirType::From_Dir256(160));
        }
        if (placed) {
            techno->PrimaryFacing.Set(DirType{0x8000, 0});
            techno->QueueMission(MISSION_HARVEST, false);
        }
        // The free harvester is placed, yet the refinery's factory has nothing to report.
        return EXIT_REFUSED;
    }

    bool const human = owner != nullptr && owner->Is_Human_Player();

    if (!type->WeaponsFactory) {
        bool const infantry_door =
            type->Factory == RTTI_INFANTRYTYPE || type->Hospital || type->Armory || type->Cloning;
        if (infantry_door) techno->Assign_Archive_Target(ArchiveTarget);
#if TV2_EDITION_QM
        Cell const exit = Find_Exit_Cell(techno, infantry_door ? CELL_NONE : preferred);
#else
        Cell const exit = Find_Exit_Cell(techno);
#endif
        if (exit == CELL_NONE) return EXIT_REFUSED;

        if (infantry_door && type->Factory == RTTI_INFANTRYTYPE && !type->Cloning && owner != nullptr) {
#if TV2_EDITION_QM
            bool const clones = true;
#else
            bool const clones = false;
#endif
            TechnoTypeClass const* const kind = techno->Techno_Type_Class();
            for (int i = 0; clones && kind != nullptr && i < owner->Buildings.Count(); i++) {
                BuildingClass* const vat = owner->Buildings[i];
                if (vat == nullptr || vat == this || vat->Class == nullptr || !vat->Class->Cloning) continue;
                if (vat->IsInLimbo || !vat->IsAlive) continue;
                ObjectClass* const copy = kind->Create_One_Of(vat->House);
                if (copy == nullptr) continue;
                if (!copy->Is_Techno_Kind()) {
                    delete copy;
                    continue;
                }
#if TV2_EDITION_QM
                if (vat->Exit_Object(static_cast<TechnoClass*>(copy), CELL_NONE) == EXIT_REFUSED) delete copy;
#else
                if (vat->Exit_Object(static_cast<TechnoClass*>(copy)) == EXIT_REFUSED) delete copy;
#endif
            }
        }

        Coord const start = Exit_Start(*this, exit);
        Dir256 const facing = To_Dir256(Direction_Between(Center_Coord(), Cell_Centre(exit)));
        bool placed;
        {
            ScenarioInitScope scope;
            placed = techno->Unlimbo(start, DirType::From_Dir256(facing));
        }
        if (!placed) return EXIT_REFUSED;

        FootClass* const foot = Is_Foot(techno) ? static_cast<FootClass*>(techno) : nullptr;
        TechnoTypeClass const* const kind = techno->Techno_Type_Class();
        if (infantry_door) {
            if (foot != nullptr && foot->Destination != nullptr && kind != nullptr && !kind->JumpJet &&
                !kind->Teleporter) {
                techno->Assign_Archive_Target(foot->Destination);
                techno->QueueMission(MISSION_MOVE, false);
                techno->Assign_Destination(&Map[exit], true);
            }
        } else {
            techno->QueueMission(MISSION_MOVE, false);
            techno->Assign_Destination(&Map[exit], true);
        }
        if (!human || (infantry_door && type->Hospital)) {
            techno->QueueMission(MISSION_GUARD_AREA, false);
            Cell const go = owner != nullptr && foot != nullptr ? owner->Where_To_Go(foot) : CELL_NONE;
            if (go != CELL_NONE && type->Factory != RTTI_NONE) {
                techno->Assign_Archive_Target(&Map[go]);
                if (infantry_door && foot != nullptr) foot->Queue_Navigation_List(&Map[go]);
            } else {
                techno->Assign_Archive_Target(nullptr);
            }
        }
        if (infantry_door && Transmit_Message(RADIO_HELLO, techno) == RADIO_ROGER)
            Transmit_Message(RADIO_LEAVE_NOW, techno);
        return EXIT_PLACED;
    }

    if (!type->Naval) {
        techno->Assign_Archive_Target(ArchiveTarget);
        if (Get_Mission() == MISSION_UNLOAD) {
            if (owner == nullptr) return EXIT_LATER;
            for (int i = 0; i < owner->Buildings.Count(); i++) {
                BuildingClass* const twin = owner->Buildings[i];
                if (twin == nullptr || twin == this || twin->Class != type) continue;
                if (twin->Get_Mission() != MISSION_GUARD || twin->ActiveFactory != nullptr) continue;
                twin->ActiveFactory = ActiveFactory;
#if TV2_EDITION_QM
                int const result = twin->Exit_Object(techno, preferred);
#else
                int const result = twin->Exit_Object(techno);
#endif
                twin->ActiveFactory = nullptr;
                return result;
            }
            return EXIT_LATER;
        }
        Coord const door = Exit_Coord();
        bool placed;
        {
            ScenarioInitScope scope;
            placed = techno->Unlimbo(door, DirType::From_Dir256(64));
        }
        if (!placed) return EXIT_REFUSED;
        techno->Mark(MARK_UP);
        techno->Set_Coord(door);
        techno->Mark(MARK_DOWN);
        Transmit_Message(RADIO_HELLO, techno);
        Transmit_Message(RADIO_LOCK, techno);
        QueueMission(MISSION_UNLOAD, false);
        return EXIT_PLACED;
    }

    // A naval yard.
    if (!HasAnyLink()) QueueMission(MISSION_UNLOAD, false);
    Cell const centre = Cell_Of(Center_Coord());
    Cell spot = CELL_NONE;
    if (ArchiveTarget != nullptr) {
        Coord const rally = ArchiveTarget->Center_Coord();
        DirType const dir = Direction_Between(Cell_Centre(centre), Cell_Centre(Cell_Of(rally)));
        FacingType const facing = FacingType(((dir.Raw >> 12) + 1) >> 1 & 7);
        Cell cell = centre;
        for (int steps = 0; steps < 64 && Map.In_Radar(cell) && Map[cell].Cell_Building() == this; steps++)
            cell = Adjacent_Cell(cell, facing);
        CellClass const& there = Map[cell];
        if (there.Land == LAND_WATER && there.Cell_Techno(Point2D{0, 0}) == nullptr &&
            Map.In_Local_Radar(cell))
            spot = cell;
    }
    if (spot == CELL_NONE) {
        TechnoTypeClass const* const kind = techno->Techno_Type_Class();
        SpeedType const speed = kind != nullptr ? kind->SpeedType : SPEED_FOOT;
        spot = Map.Nearby_Location(centre, speed, -1, MZONE_NORMAL, false, Point2D{1, 1}, false, false, false,
                                   true, CELL_NONE, false, false);
    }
    if (!techno->Unlimbo(Cell_Centre(spot), DirType::From_Dir256(64))) return EXIT_REFUSED;
    if (ArchiveTarget != nullptr) {
        techno->Assign_Destination(ArchiveTarget, true);
        techno->QueueMission(MISSION_MOVE, false);
    }
    techno->Mark(MARK_UP);
    Coord full = Cell_Centre(spot);
    full.Z = Map.Get_Height_GL(full);
    techno->Set_Coord(full);
    techno->Mark(MARK_DOWN);
    return EXIT_PLACED;
}

void BuildingClass::Factory_AI() {
    BuildingTypeClass const* const type = Class;
    if (ActiveFactory != nullptr && ActiveFactory->Has_Completed() && FactoryRetryTimer.Value() == 0) {
        TechnoClass* const product = ActiveFactory->Get_Object();
        if (product != nullptr) {
#if TV2_EDITION_QM
            int const result = Exit_Object(product, CELL_NONE);
#else
            int const result = Exit_Object(product);
#endif
            if (result == EXIT_PLACED) {
                if (type->CreateUnitSound != -1) VocClass::PlayAt(type->CreateUnitSound, Location, nullptr);
                if (House != nullptr) House->Just_Built(product);
                ActiveFactory->Completed();
                FactoryClass* const done = ActiveFactory;
                ActiveFactory = nullptr;
                delete done;
            } else if (result == EXIT_LATER) {
                int const delay = Rule != nullptr ? int(Rule->PlacementDelay * 900.0) : 0;
                FactoryRetryTimer = delay;
            } else {
                FactoryClass* const refused = ActiveFactory;
                ActiveFactory = nullptr;
                refused->Abandon();
                delete refused;
            }
        }
    }

    if (House == nullptr || !House->ProductionStarted || type->Factory == RTTI_NONE) return;
    int const mission = Get_Mission();
    if (mission == MISSION_CONSTRUCTION || mission == MISSION_SELLING) return;
    if (ActiveFactory != nullptr) {
        if (FactoryRetryTimer.Value() > 0) return;
#if TV2_EDITION_QM
        if (ActiveFactory->Get_Object() != nullptr && !ActiveFactory->IsSuspended) return;
#else
        if (ActiveFactory->Production.Rate != 0 && !ActiveFactory->IsSuspended) return;
#endif
        FactoryClass* const idle = ActiveFactory;
        ActiveFactory = nullptr;
        idle->Abandon();
        delete idle;
        return;
    }
    if (House->Available_Money() < 11) return;
    RTTIType kind = RTTI_NONE;
    switch (type->Factory) {
    case RTTI_UNITTYPE:
        kind = RTTI_UNIT;
        break;
    case RTTI_INFANTRYTYPE:
        kind = RTTI_INFANTRY;
        break;
    case RTTI_AIRCRAFTTYPE:
        kind = RTTI_AIRCRAFT;
        break;
    case RTTI_BUILDINGTYPE:
        kind = RTTI_BUILDING;
        break;
    default:
        return;
    }
    TechnoTypeClass const* const suggestion = House->Suggest_New_Object(kind, false);
    if (suggestion == nullptr) return;
    if (suggestion->Fetch_RTTI() == RTTI_UNITTYPE && suggestion->Naval != type->Naval) return;
    FactoryClass* const factory = new FactoryClass;
    ActiveFactory = factory;
    if (factory->Set(*suggestion, *House, false)) {
        factory->Start(false);
    } else {
        ActiveFactory = nullptr;
        delete factory;
    }
}

bool BuildingClass::Exit_New_Object(TechnoTypeClass const* type) {
    if (type == nullptr) return false;
    ObjectClass* const made = type->Create_One_Of(House);
    if (made == nullptr) return false;
    if (!made->Is_Techno_Kind()) {
        delete made;
        return false;
    }
#if TV2_EDITION_QM
    return Exit_Object(static_cast<TechnoClass*>(made), CELL_NONE) != EXIT_REFUSED;
#else
    return Exit_Object(static_cast<TechnoClass*>(made)) != EXIT_REFUSED;
#endif
}

bool BuildingClass::Clear_Weapons_Factory_Bib() {
    if (Class == nullptr || !Class->WeaponsFactory) return false;
    Cell const* const list = Class->Exit_List();
    // A foundation whose list has no eleventh entry has no bib cell.
    if (List_Length(list) < 11) return false;
    Cell const origin = Cell_Of(Location);
    Cell const bib(short(origin.X + list[10].X - 1), short(origin.Y + list[10].Y));
    if (!Map.In_Radar(bib)) return false;
    CellClass& cell = Map[bib];
    TechnoClass* const standing = cell.Cell_Techno(Point2D{0, 0}, false, this);
    if (standing == nullptr) return false;
    cell.Incoming(COORD_NONE, true, true, false);
#if !TV2_EDITION_QM
    TechnoTypeClass const* const standing_type = standing->Techno_Type_Class();
    DebugString("Weapons factory clearing %s from bib\n",
                standing_type != nullptr ? standing_type->IDName : "");
#endif
    for (int f = 0; f < 8; f++) {
        Cell const next = Adjacent_Cell(bib, FacingType(f));
        if (!Map.In_Radar(next)) continue;
        CellClass& around = Map[next];
        TechnoClass* const there = around.Cell_Techno(Point2D{0, 0}, false, this);
        if (there == nullptr) continue;
#if !TV2_EDITION_QM
        TechnoTypeClass const* const there_type = there->Techno_Type_Class();
        DebugString("Weapons factory clearing %s from bib area\n",
                    there_type != nullptr ? there_type->IDName : "");
#endif
        around.Incoming(Cell_Centre(bib), true, true, false);
    }
    return true;
}

void BuildingClass::Abandon_Orphaned_Production(FactoryClass* factory) {
    if (factory == nullptr || House == nullptr) return;
    TechnoClass const* const product = factory->Get_Object();
    if (product == nullptr) return;
    TechnoTypeClass const* const type = product->Techno_Type_Class();
    if (type == nullptr) return;
    bool const was = IsInLimbo;
    IsInLimbo = true;
    BuildingClass const* const other = type->Who_Can_Build_Me(true, false, false, House);
    IsInLimbo = was;
    if (other == nullptr)
        House->Abandon_Production(Class->Factory, type->Fetch_Heap_ID(), Class->Naval, false);
}

bool BuildingClass::Become_Primary(bool force) {
    if (Class == nullptr || Class->Factory == RTTI_NONE || House == nullptr) return false;
    for (int i = 0; i < House->Buildings.Count(); i++) {
        BuildingClass* const other = House->Buildings[i];
        if (other == nullptr || other == this || other->IsInLimbo || !other->IsPrimaryFactory) continue;
        if (other->Class == nullptr || other->Class->Factory != Class->Factory) continue;
        if (other->Class->Naval != Class->Naval) continue;
        if (!force) return false;
        other->IsPrimaryFactory = false;
        break;
    }
    bool const was = IsPrimaryFactory;
    IsPrimaryFactory = true;
#if TV2_EDITION_QM
    if (!was && Class->Factory == RTTI_BUILDINGTYPE) House->Recalc_Nearest_Edge(this);
#endif
    return !was;
}

bool BuildingClass::Toggle_Primary() {
    if (Class == nullptr || Class->Factory == RTTI_NONE) return IsPrimaryFactory;
    if (IsPrimaryFactory) {
        IsPrimaryFactory = false;
    } else {
        if (House != nullptr) {
            for (int i = 0; i < House->Buildings.Count(); i++) {
                BuildingClass* const other = House->Buildings[i];
                if (other == nullptr || other->IsInLimbo || other->Class == nullptr) continue;
                if (other->Class->Factory == Class->Factory && other->Class->Naval == Class->Naval)
                    other->IsPrimaryFactory = false;
            }
        }
        IsPrimaryFactory = true;
        if (House != nullptr && House->Is_Player_Control()) VoxClass::Play("EVA_PrimaryBuildingSelected");
#if TV2_EDITION_QM
        if (House != nullptr && Class->Factory == RTTI_BUILDINGTYPE) House->Recalc_Nearest_Edge(this);
#endif
    }
    Mark(MARK_CHANGE);
    return IsPrimaryFactory;
}

void BuildingClass::Assign_Rally_Point(Cell const& cell, bool announce) {
    if (Class == nullptr || House == nullptr) return;
    SpeedType speed = SPEED_FOOT;
    MZoneType mzone = MZONE_NORMAL;
    if (Class->Factory == RTTI_AIRCRAFTTYPE) {
        speed = SPEED_WINGED;
        mzone = MZONE_FLY;
    } else if (Class->Naval) {
        speed = SPEED_AMPHIBIOUS;
        mzone = MZONE_AMPHIBIOUS_CRUSHER;
    }
    if (!Map.In_Radar(cell)) return;
    Cell const own = Cell_Of(Location);
    int const zone = Map.Get_Cell_Zone(&own, mzone, false);
    Cell const rally = Map.Nearby_Location(cell, speed, zone, mzone, Map[cell].Is_Bridge_Here(),
                                           Point2D{1, 1}, false, false, false, true, CELL_NONE, false, false);
    if (rally == CELL_NONE) {
        // A redeployable yard of a human player takes its own cell.
#if TV2_EDITION_QM
        bool const controlled = IsMindControlled();
#else
        bool const controlled = false;
#endif
        if (Class->ConstructionYard && House->Is_Human_Player() && Session.Type != GAME_NORMAL &&
            Session.Options.MCVRedeploys && !controlled)
            OutList.Add(EventClass(House->ID, EVENT_ARCHIVE, TargetClass(this),
                                   TargetClass(Cell_Of(Center_Coord()))));
        return;
    }
    OutList.Add(EventClass(House->ID, EVENT_ARCHIVE, TargetClass(this), TargetClass(rally)));
#if TV2_EDITION_QM
    bool const quiet = Class->ConstructionYard || Class->ResourceDestination;
#else
    bool const quiet = Class->ConstructionYard;
#endif
    if (announce && House->Is_Player_Control() && !quiet) VoxClass::Play("EVA_NewRallyPointEstablished");
}

Cell BuildingClass::Check_Point(int kind) const {
    Cell const centre = Cell_Of(Center_Coord());
    int dx = 0;
    int dy = 0;
    switch (kind) {
    case 0:
        dy = 5;
        break;
    case 1:
        dx = 6;
        dy = 5;
        break;
    case 2:
        dx = 6;
        break;
    default:
        return centre;
    }
    TRect<int> const& local = Map.LocalSize;
    if (centre.X > local.X + local.Width / 2) dx = -dx;
    if (centre.Y > local.Y + local.Height / 2) dy = -dy;
    return Cell(short(centre.X + dx), short(centre.Y + dy));
}

#if TV2_EDITION_QM
// One passenger of an absorbing building leaves per call, behind the turret if it can: first
// where it can go two cells on, then where it can stand at all.
static void Unload_One(BuildingClass& building) {
    FootClass* const passenger = building.Cargo.Detach_Object();
    if (passenger == nullptr) return;
    BuildingTypeClass const* const type = building.Class;
    int const start = ((int(building.SecondaryFacing.Current().Raw) + 32767) / 4096 + 1) / 2;
    Cell const home = building.Get_Cell();
    int const level = Map[home].Level;
    bool const infantry = passenger->Fetch_RTTI() == RTTI_INFANTRY;
    for (int pass = 0; pass < 2; pass++) {
        for (int i = 0; i < 8; i++) {
            FacingType const facing = FacingType((start + i) % 8);
            Cell const near = Adjacent_Cell(home, facing);
            Cell const far = Adjacent_Cell(near, facing);
            if (!Map.In_Radar(near) || (Map[near].Flags & CellClass::FLAG_FULLY_SEEN) != 0) continue;
            if (passenger->Can_Enter_Cell(&Map[near], FACING_NONE, level, nullptr, true) != MOVE_OK) continue;
            if (pass == 0 && (!Map.In_Radar(far) || passenger->Can_Enter_Cell(&Map[far], FACING_NONE, level,
                                                                              nullptr, true) != MOVE_OK))
                continue;
            Coord at;
            if (infantry) {
                at = Map.Closest_Free_Spot(Cell_Centre(near), false);
            } else {
                TechnoTypeClass const* const kind = passenger->Techno_Type_Class();
                Cell const spot = Map.Nearby_Location(near, kind != nullptr ? kind->SpeedType : SPEED_TRACK,
                                                      -1, MZONE_NORMAL, false, Point2D{1, 1}, false, false,
                                                      false, true, CELL_NONE, false, false);
                at = Cell_Centre(spot);
            }
            bool placed;
            {
                ScenarioInitScope scope;
                placed = passenger->Unlimbo(at, DirType::From_Dir256(Dir256(facing * 32)));
            }
            if (!placed) {
                building.Cargo.Attach(passenger);
                return;
            }
            if (passenger->House != nullptr) passenger->House->Tracking_Release(passenger);
            if (type->InfantryAbsorb && Rule != nullptr)
                VocClass::PlayAt(Rule->LeaveBioReactorSound, building.Center_Coord(), nullptr);
            passenger->QueueMission(MISSION_MOVE, false);
            passenger->Assign_Destination(&Map[pass == 0 ? far : near], true);
            if (type->ExtraPowerBonus > 0 && building.House != nullptr)
                building.House->IsPowerRecalcNeeded = true;
            return;
        }
    }
    building.Cargo.Attach(passenger);
}
#endif

// The door's stages: opened for the vehicle, waiting for the bib, driving out, the vehicle gone,
// shutting.
int BuildingClass::Do_MISSION_UNLOAD() {
    BuildingTypeClass const* const type = Class;
    MissionControlClass const* const control = Current_Mission_Control();
    int const rate = control != nullptr ? control->Normal_Delay() : 1;

    if (Occupants.Count() > 0) {
#if TV2_EDITION_QM
        Eject_Occupants(false, false);
#else
        Eject_Occupants(false);
#endif
    }
#if TV2_EDITION_QM
    if ((type->UnitAbsorb || type->InfantryAbsorb) && Cargo.How_Many() > 0) {
        Unload_One(*this);
        return rate;
    }
#endif
    if (!type->WeaponsFactory) {
        if (type->GapGenerator && type->SuperGapRadiusInCells != 0) Toggle_Super_Gap(*this);
        QueueMission(MISSION_GUARD, false);
        return 1;
    }

    TechnoClass* const vehicle = Radio_Link(0);
    FootClass* const foot =
        vehicle != nullptr && Is_Foot(vehicle) ? static_cast<FootClass*>(vehicle) : nullptr;
    Coord exit = COORD_NONE;
    Cell const* const list = type->Exit_List();
    if (!type->Naval && List_Length(list) >= 11) {
        Cell const origin = Cell_Of(Location);
        exit = Cell_Centre(Cell(short(origin.X + list[10].X - 1), short(origin.Y + list[10].Y)));
    }
    double const door_time = type->DeployTime;

    switch (MissionStep) {
    case 0:
        if (vehicle != nullptr) {
            vehicle->QueueMission(MISSION_GUARD, false);
            vehicle->Commence();
        }
        UnloadTimer.Count_Up(door_time);
        MissionStep = type->Naval ? 4 : 1;
        Mark_For_Redraw();
        End_Anim(BANIM_IDLE);
        {
            bool const damaged = Rule != nullptr && Get_Health_Ratio() <= Rule->ConditionYellow;
#if TV2_EDITION_QM
            Begin_Anim(BANIM_PRODUCTION, damaged, 0);
#else
            Begin_Anim(BANIM_PRODUCTION, damaged, false, 0);
#endif
        }
        break;
    case 1:
        if (!Clear_Weapons_Factory_Bib()) {
#if !TV2_EDITION_QM
            DebugString("Weapons factory bib clear - kicking out unit\n");
#endif
            MissionStep = 2;
        }
        break;
    case 2:
        if (!UnloadTimer.Has_Ended()) break;
        if (foot == nullptr) {
            UnloadTimer.Count_Down(door_time);
            MissionStep = 4;
            break;
        }
        foot->QueueMission(MISSION_MOVE, false);
        {
            TechnoTypeClass const* const kind = foot->Techno_Type_Class();
            CLSID const loco = kind != nullptr ? kind->Locomotor : CLSID{};
            if (loco == LocomotionClass::CLSIDs::Tunnel || loco == LocomotionClass::CLSIDs::Teleport) {
                if (!Drive_Out_Piggybacked(*foot)) {
                    // The factory must never keep a vehicle it cannot let out.
                    int damage = foot->Strength;
                    foot->Take_Damage(damage, 0, Rule != nullptr ? Rule->C4Warhead : nullptr, nullptr, true);
                    MissionStep = 3;
                    break;
                }
                foot->Locomotor->Force_Track(66, exit);
            } else if (loco == LocomotionClass::CLSIDs::Drive && foot->Has_Locomotor()) {
                foot->Locomotor->Force_Track(66, exit);
            } else {
                Cell const origin = Cell_Of(Location);
                foot->Assign_Destination(&Map[Cell(short(origin.X + 4), short(origin.Y + 1))], true);
            }
        }
        foot->Set_Speed(0.5);
        MissionStep = 3;
        break;
    case 3:
        if (!IsTethered) {
            UnloadTimer.Count_Down(door_time);
            MissionStep = 4;
        }
        break;
    case 4:
        if (UnloadTimer.Has_Ended() || type->Naval) {
            Enter_Idle_Mode(false, true);
            Mark_For_Redraw();
        }
        break;
    default:
        break;
    }
    return rate;
}
