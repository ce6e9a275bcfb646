// A moving object and the structures it works with: the gunner's hand-over, the dock search over
// buildings that answer by table, the landing zone, and the grinders and bunkers it goes into.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/spawnmanager.h"
#include "combat/weapon.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/mission.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "tests/engine/techno/battlefield.h"
#include "tests/fixtures/memory_stream.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace techno_cargo_test {

// A building that answers "may I come in?" as the case says.
class Dock : public BuildingClass {
public:
    using BuildingClass::BuildingClass;
    // Only message 15 is answered from the table. The rest go straight to the TechnoClass version,
    // so building-level handling takes no part in these cases.
    int Receive_Message(ObjectClass* from, int message, long& parameter) override {
        if (message == 15) return Answer;
        return TechnoClass::Receive_Message(from, message, parameter);
    }
    // Where the case put it.
    Coord Center_Coord() const override { return Location; }
    // The default 1 lets the caller in; the cases set 10 to turn it away.
    int Answer = 1;
};

// A vehicle that records the gun handed over and back.
class Carrier : public UnitClass {
public:
    using UnitClass::UnitClass;
    // Both overrides only record and don't call the base. The vectors keep order and repeats, so a
    // case can check who handed over the gun and how often.
    void ReceiveGunner(FootClass* gunner) override { Gunners.push_back(gunner); }
    void RemoveGunner(FootClass* gunner) override { Returns.push_back(gunner); }
    std::vector<FootClass*> Gunners;
    std::vector<FootClass*> Returns;
};

struct Docking : Battlefield {
    void SetUp() override {
        Battlefield::SetUp();
        Tank->SpeedType = SPEED_TRACK;
        Tank->MovementZone = MZONE_NORMAL;
        Bay = new BuildingTypeClass("TBAY");
        Bay->Strength = 500;
    }
    void TearDown() override {
#if TV2_EDITION_QM
        // The cases add docks to these house lists by hand and delete the docks themselves, so the
        // lists are emptied before the base fixture takes its objects down.
        Own->Grinders.Clear();
        Own->Bunkers.Clear();
#endif
        Battlefield::TearDown();
    }
    // The cases count cells from the middle of the map's diamond of valid cells.
    static constexpr int O = 40;
    // C(0, 0) is map cell 40,40 and C(-3, 0) is 37,40. A bare Cell(0, 0) skips the offset and lies
    // outside the diamond.
    static Cell C(int x, int y) {
        return Cell(short(x + O), short(y + O));
    }
    // Hides the base version, which takes absolute cells, so positions here use the same offset as
    // C.
    static Coord Centre(int x, int y) {
        return Battlefield::Centre(x + O, y + O);
    }
    // A dock of the type standing at the cell, counted among the owner's active buildings.
    Dock* Dock_At(int x, int y, BuildingTypeClass* type = nullptr) {
        BuildingTypeClass* kind = type != nullptr ? type : Bay;
        Dock* dock = new Dock(kind, Own);
        dock->IsInLimbo = false;
        dock->Location = Centre(x, y);
        // The dock is placed by setting its fields, not through Unlimbo, so the count is raised by
        // hand. The dock search finds nothing for a type whose active count is zero, even with
        // docks standing.
        Own->Counters[HouseClass::COUNTER_ACTIVE].Increment(kind->Fetch_Heap_ID());
        return dock;
    }
    UnitClass* Unit_At(int x, int y, UnitTypeClass* type = nullptr) {
        UnitClass* unit = new UnitClass(type != nullptr ? type : Tank, Own);
        // ASSERT_TRUE can't be used here, because it returns without a value and this function
        // returns a pointer.
        EXPECT_TRUE(unit->Unlimbo(Centre(x, y), DirType{0, 0}));
        return unit;
    }
    BuildingTypeClass* Bay = nullptr;
};

// The hand-over depends on the hold going from empty to occupied and back, so the case fills it,
// empties it in mixed order, then runs a second round with a single passenger.
TEST_F(Docking, AGunnerTypeTakesTheGunFromTheFirstPassengerAndGivesItBackWhenEmpty) {
    Tank->Gunner = true;
    Tank->Passengers = 5;
    Carrier* carrier = new Carrier(Tank, Own);
    ASSERT_TRUE(carrier->Unlimbo(Centre(2, 2), DirType{0, 0}));
    UnitClass* first = new UnitClass(Tank, Own);
    UnitClass* second = new UnitClass(Tank, Own);
    UnitClass* third = new UnitClass(Tank, Own);
#if TV2_EDITION_QM
    carrier->AddPassenger(first);
    carrier->AddPassenger(second);
    carrier->AddPassenger(third);
#else
    carrier->Load_Passenger(first);
    carrier->Load_Passenger(second);
    carrier->Load_Passenger(third);
#endif
    // Three passengers went in but only the first met an empty hold, so there is one hand-over.
    EXPECT_EQ(carrier->Gunners, (std::vector<FootClass*>{first}));
    EXPECT_EQ(carrier->Cargo.How_Many(), 3);
    // Either way of taking passengers out gives the gun back once the last is gone.
#if TV2_EDITION_QM
    carrier->RemovePassenger(second);
    EXPECT_TRUE(carrier->Returns.empty());
    // The head of the hold is the latest arrival: with second gone, third comes out before first.
    // One passenger is still inside, so the gun stays.
    EXPECT_EQ(carrier->RemoveFirstPassenger(), third);
    EXPECT_TRUE(carrier->Returns.empty());
    carrier->RemovePassenger(first);
#else
    carrier->Remove_Passenger(second);
    EXPECT_TRUE(carrier->Returns.empty());
    // As in the other branch, the latest arrival leaves first, and first, still aboard, keeps the
    // gun from being returned.
    EXPECT_EQ(carrier->Unload_Passenger(), third);
    EXPECT_TRUE(carrier->Returns.empty());
    carrier->Remove_Passenger(first);
#endif
    EXPECT_EQ(carrier->Returns, (std::vector<FootClass*>{first}));
    EXPECT_EQ(carrier->Cargo.How_Many(), 0);
    // The last one taken first, by the head of the hold.
#if TV2_EDITION_QM
    carrier->AddPassenger(first);
    EXPECT_EQ(carrier->RemoveFirstPassenger(), first);
#else
    carrier->Load_Passenger(first);
    EXPECT_EQ(carrier->Unload_Passenger(), first);
#endif
    // The hold was empty again before the second round, so the same passenger is recorded twice in
    // each list.
    EXPECT_EQ(carrier->Gunners, (std::vector<FootClass*>{first, first}));
    EXPECT_EQ(carrier->Returns, (std::vector<FootClass*>{first, first}));
    delete first;
    delete second;
    delete third;
}

// The docks are met in the order they are made, so the row order matters. With 3 then a primary at
// 9, the primary replaces the nearer one; with the primary at 9 then 3, the nearer one replaces
// the primary; with the primary at 5 then 9, nothing changes.
TEST_F(Docking, TheDockSearchTakesThePrimaryUnlessACloserOneComesLater) {
    struct Case {
        char const* what;
        std::vector<std::vector<int>> docks; // x, y, primary
        int answer;                          // the index of the dock chosen, -1 for none
    } const cases[] = {
        {"the nearest", {{8, 0, 0}, {3, 0, 0}, {6, 0, 0}}, 1},
        {"a farther primary after a near one", {{3, 0, 0}, {9, 0, 1}}, 1},
        {"a nearer one after the primary", {{9, 0, 1}, {3, 0, 0}}, 1},
        {"a farther one after the primary", {{5, 0, 1}, {9, 0, 0}}, 0},
        {"none", {}, -1},
    };
    for (Case const& c : cases) {
        UnitClass* unit = Unit_At(0, 0);
        std::vector<Dock*> docks;
        for (std::vector<int> const& d : c.docks) {
            docks.push_back(Dock_At(d[0], d[1]));
            docks.back()->IsPrimaryFactory = d[2] != 0;
        }
        BuildingClass* const found = unit->FindNearestDockBuilding(Bay, 0, 0);
        EXPECT_EQ(found, c.answer < 0 ? nullptr : docks[c.answer]) << c.what;
        TypeList<BuildingTypeClass*> kinds;
        kinds.Add(Bay);
        // A list holding a single kind must give the same answer as the direct search, including
        // null for the empty row.
        EXPECT_EQ(unit->TryNearestDockBuilding(&kinds, 0, 0), found) << c.what;
        for (Dock* dock : docks) delete dock;
        // Dock_At raised the count by hand, so it is cleared by hand and the next row starts from
        // its own docks alone.
        Own->Counters[HouseClass::COUNTER_ACTIVE].Clear();
        delete unit;
    }
}

TEST_F(Docking, ADockMustLetTheObjectInAndHaveALinkFreeUnlessAskedInMode1) {
    UnitClass* unit = Unit_At(0, 0);
    UnitClass* other = Unit_At(5, 5);
    Dock* busy = Dock_At(2, 0);
    Dock* refusing = Dock_At(3, 0);
    Dock* far = Dock_At(7, 0);
    refusing->Answer = 10;
    // The link is held by another unit, so the nearest dock has no room for this one.
    busy->Links[0] = other;
    // The dock at 2 is taken and the one at 3 refuses, which leaves the one at 7.
    EXPECT_EQ(unit->FindNearestDockBuilding(Bay, 0, 0), far);
    // Mode 1 disregards the held link, so the distance of 2 decides.
    EXPECT_EQ(unit->FindNearestDockBuilding(Bay, 0, 1), busy);
    busy->Links[0] = nullptr;
    // Without an active building of the type there is nothing to look for.
    Own->Counters[HouseClass::COUNTER_ACTIVE].Clear();
    // All three docks still stand; the zero count alone ends the search.
    EXPECT_EQ(unit->FindNearestDockBuilding(Bay, 0, 0), nullptr);
    // Several kinds: the nearest of their nearest.
    BuildingTypeClass* pad = new BuildingTypeClass("TPAD");
    // One cell off on both axes is about 1.4 cells away, nearer than the closest Bay dock at 2.
    Dock* near_pad = Dock_At(1, 1, pad);
    // Bay's count was wiped above. Without raising it again the Bay docks would be passed over and
    // the pad would win unopposed.
    Own->Counters[HouseClass::COUNTER_ACTIVE].Increment(Bay->Fetch_Heap_ID());
    TypeList<BuildingTypeClass*> kinds;
    kinds.Add(Bay);
    kinds.Add(pad);
    EXPECT_EQ(unit->TryNearestDockBuilding(&kinds, 0, 0), near_pad);
    delete near_pad;
    delete busy;
    delete refusing;
    delete far;
}

TEST_F(Docking, OnlyAircraftLookForDocksAcrossZones) {
    // A wall of rock down x = 4 parts the zones.
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        // The zone search works from these records, not from the cell's terrain, so the wall is
        // written here: column 44 becomes rock and the other cells clear, all at level 0.
        CellZoneStruct& record = Map.CellZones[Map.Get_Cell_Zone_Index(cell->CellID)];
        record.Level = 0;
        record.Passability = (unsigned char)(cell->CellID.X == 4 + O ? PASSABILITY_ROCK : PASSABILITY_CLEAR);
    }
    // Connections, zones and subzones depend on the records just rewritten, so they are rebuilt
    // before anything searches.
    Map.Compute_Zone_Connections();
    Map.Zone_Reset();
    Map.Reset_All_Subzones();
    UnitClass* unit = Unit_At(0, 0);
    Dock* beyond = Dock_At(6, 0);
    Dock* behind = Dock_At(-3, 0);
    // This dock is also the nearer one, 3 cells against 6, so the wall is only proved to matter
    // once it is gone.
    EXPECT_EQ(unit->FindNearestDockBuilding(Bay, 0, 0), behind);
    AircraftTypeClass* wings = new AircraftTypeClass("TWINGS");
    AircraftClass* plane = new AircraftClass(wings, Own);
    plane->Location = Centre(0, 0);
    delete behind;
    Own->Counters[HouseClass::COUNTER_ACTIVE].Clear();
    // One dock is left, so the count is set back to one. The null that follows then comes from the
    // wall and not from an empty count.
    Own->Counters[HouseClass::COUNTER_ACTIVE].Increment(Bay->Fetch_Heap_ID());
    EXPECT_EQ(unit->FindNearestDockBuilding(Bay, 0, 0), nullptr);
    // The plane asks from the same cell as the unit and gets the dock the unit could not.
    EXPECT_EQ(plane->FindNearestDockBuilding(Bay, 0, 0), beyond);
    delete plane;
    delete beyond;
}

TEST_F(Docking, ALandingZoneHeldByTheOwnContactOrACarrierCountsAsClear) {
    UnitTypeClass* drone = new UnitTypeClass("TDRONE");
    drone->SpeedType = SPEED_TRACK;
    UnitClass* unit = Unit_At(0, 0, drone);
    UnitClass* partner = Unit_At(3, 0);
    Unit_At(5, 0);        // a stranger
    Unit_At(7, 0, drone); // its kin
    // The contact has to be made for real, since the landing check lets the unit's radio partner
    // hold the cell.
    ASSERT_EQ(unit->Transmit_Message(RADIO_HELLO, partner), RADIO_ROGER);
    EXPECT_FALSE(unit->Is_LZ_Clear(nullptr));
    EXPECT_TRUE(unit->Is_LZ_Clear(&Map[C(0, 0)])) << "its own cell";
    EXPECT_TRUE(unit->Is_LZ_Clear(&Map[C(3, 0)])) << "its radio contact";
    EXPECT_FALSE(unit->Is_LZ_Clear(&Map[C(5, 0)])) << "a stranger";
    // Being of the same type is not enough while the type's Spawned flag is off.
    EXPECT_FALSE(unit->Is_LZ_Clear(&Map[C(7, 0)])) << "a spawned kin, for one not spawned";
    EXPECT_TRUE(unit->Is_LZ_Clear(&Map[C(1, 1)])) << "an empty cell";
    EXPECT_FALSE(unit->Is_LZ_Clear(&Map[Cell(0, 0)])) << "off the visible map";
    // The flag sits on the type, so it turns on for the asking unit and the occupant at once.
    drone->Spawned = true;
    EXPECT_TRUE(unit->Is_LZ_Clear(&Map[C(7, 0)])) << "a spawned kin";
    UnitClass* carrier = Unit_At(9, 0);
    EXPECT_FALSE(unit->Is_LZ_Clear(&Map[C(9, 0)])) << "no carrier yet";
    SpawnManagerClass* manager = new SpawnManagerClass();
    carrier->SpawnManager = manager;
    EXPECT_TRUE(unit->Is_LZ_Clear(&Map[C(9, 0)])) << "a carrier";
    // The manager belongs to this case, so the carrier lets go of it before it is deleted.
    carrier->SpawnManager = nullptr;
    delete manager;
    EXPECT_FALSE(unit->Is_LZ_Clear(&Map[C(5, 0)])) << "a stranger neither carrier nor spawned";
}

#if TV2_EDITION_QM
// West and east are both 4 cells away, so a later grinder replaces an earlier one on equal
// distance. The one at 9 is last in the list and still loses, so order only settles ties.
TEST_F(Docking, OfTwoGrindersAtTheSameDistanceTheLaterInTheListWins) {
    BuildingTypeClass* grinding = new BuildingTypeClass("TGRIND");
    UnitClass* unit = Unit_At(0, 0);
    // With no grinder in the house's list the call reports failure.
    EXPECT_FALSE(unit->EnterGrinder());
    Dock* west = Dock_At(-4, 0, grinding);
    Dock* east = Dock_At(4, 0, grinding);
    Dock* far = Dock_At(9, 0, grinding);
    Own->Grinders.Add(west);
    Own->Grinders.Add(east);
    Own->Grinders.Add(far);
    EXPECT_TRUE(unit->EnterGrinder());
    EXPECT_EQ(unit->Destination, east);
    EXPECT_EQ(unit->MissionQueue, MISSION_EATEN);
    delete west;
    delete east;
    delete far;
}

TEST_F(Docking, OnlyABunkerableUnitEntersAFreeTankBunker) {
    BuildingTypeClass* bunker_type = new BuildingTypeClass("TBUNK");
    WeaponTypeClass* gun = new WeaponTypeClass("TGUN");
    // The gun and the turret are in place from the start, so Bunkerable is the one thing changed
    // on the type between the refused attempt and the accepted one.
    Tank->GetWeapon(0).WeaponType = gun;
    Tank->Turret = true;
    Tank->Bunkerable = false;
    UnitClass* unit = Unit_At(0, 0);
    UnitClass* sitter = Unit_At(6, 6);
    Dock* held = Dock_At(2, 0, bunker_type);
    Dock* linked = Dock_At(3, 0, bunker_type);
    Dock* free_one = Dock_At(8, 0, bunker_type);
    Own->Bunkers.Add(held);
    Own->Bunkers.Add(linked);
    Own->Bunkers.Add(free_one);
    EXPECT_FALSE(unit->EnterTankBunker());
    EXPECT_EQ(unit->Destination, nullptr);
    Tank->Bunkerable = true;
    // A bunker can be taken in two ways, by a radio link or by its BunkerLink. Each marks one of
    // the nearer bunkers, at 2 and 3, leaving the one at 8.
    held->Links[0] = sitter;
    linked->BunkerLink = sitter;
    EXPECT_TRUE(unit->EnterTankBunker());
    EXPECT_EQ(unit->Destination, free_one);
    // The order may already have started or may still be queued, and either will do.
    EXPECT_TRUE(unit->Mission == MISSION_ENTER || unit->MissionQueue == MISSION_ENTER);
    held->Links[0] = nullptr;
    linked->BunkerLink = nullptr;
    // The unit drops its destination before the bunker it points to is deleted.
    unit->Assign_Destination(nullptr, true);
    delete held;
    delete linked;
    delete free_one;
}
#endif

} // namespace techno_cargo_test

#if !TV2_EDITION_QM
namespace techno_cargo_test {

TEST_F(Docking, TheBaseGamesDockSearchTakesFriendsOnlyWhenAskedAndFreeOnesWhenAsked) {
    UnitClass* unit = Unit_At(0, 0);
    UnitClass* other = Unit_At(5, 5);
    EXPECT_EQ(unit->Find_Docking_Bay(Bay, false, false), nullptr) << "the owner has none";
    Dock* near = Dock_At(2, 0);
    Dock* far = Dock_At(8, 0);
    // This search goes by the owned count, while Dock_At raises only the active one.
    Own->Counters[HouseClass::COUNTER_OWNED].Increment(Bay->Fetch_Heap_ID());
    EXPECT_EQ(unit->Find_Docking_Bay(Bay, false, false), near);
    near->Links[0] = other;
    // The last argument asks for a free dock, so the held one at 2 gives way to the one at 8;
    // without it the held one is still accepted.
    EXPECT_EQ(unit->Find_Docking_Bay(Bay, false, true), far);
    EXPECT_EQ(unit->Find_Docking_Bay(Bay, false, false), near);
    near->Links[0] = nullptr;
    far->IsPrimaryFactory = true;
    // Primary status outweighs distance here, 8 cells against 2.
    EXPECT_EQ(unit->Find_Docking_Bay(Bay, false, false), far) << "a primary met later";
    near->Answer = 10;
    far->IsPrimaryFactory = false;
    EXPECT_EQ(unit->Find_Docking_Bay(Bay, false, false), far) << "one that lets it in";
    // An ally's dock counts only for a friendly search.
    Dock* allied = new Dock(Bay, Enemy);
    allied->IsInLimbo = false;
    allied->Location = Centre(1, 0);
    // The alliance is set in both directions, each house holding the other's ID as a bit.
    Own->Allies |= 1 << Houses.ID(Enemy);
    Enemy->Allies |= 1 << Houses.ID(Own);
    EXPECT_EQ(unit->Find_Docking_Bay(Bay, false, false), far);
    // The allied dock, one cell away, is the nearest, yet it is considered only when the second
    // argument is true.
    EXPECT_EQ(unit->Find_Docking_Bay(Bay, true, false), allied);
    Own->Allies = 0;
    Enemy->Allies = 0;
    delete allied;
    delete near;
    delete far;
}

} // namespace techno_cargo_test
#endif

namespace techno_cargo_test {

// Saves the object to memory and loads it into a new one that the caller must delete. Pointers
// inside the copy can't be relied on until the Swizzler has processed its tables.
template <class T> T* Saved_And_Loaded(T& thing) {
    tv2test::MemoryStream stream;
    EXPECT_EQ(thing.Save(&stream, FALSE), S_OK);
    stream.rewind();
    T* copy = new T();
    EXPECT_EQ(copy->Load(&stream), S_OK);
    return copy;
}

TEST_F(Docking, AnAircraftTetheredToItsPadStaysSoThroughASave) {
    AircraftTypeClass* wings = new AircraftTypeClass("TWINGS");
    wings->Ammo = 4;
    AircraftClass* plane = new AircraftClass(wings, Own);
    plane->Location = Centre(2, 2);
    plane->Ammo = 2;
    BuildingClass* pad = new BuildingClass(Bay, Own);
    pad->IsInLimbo = false;
    pad->Location = Centre(2, 2);
    // Tied as the handshake and the tether leave them.
    plane->Links[0] = pad;
    // The tie has two sides, so both the links and the tether flags are set on plane and pad
    // alike.
    pad->Links[0] = plane;
    plane->IsTethered = true;
    pad->IsTethered = true;
    AircraftClass* plane_copy = Saved_And_Loaded(*plane);
    BuildingClass* pad_copy = Saved_And_Loaded(*pad);
    // The house and the types are not saved here, so each is announced under its own address and
    // the copies' references to them resolve to the live objects.
    for (void* thing : {static_cast<void*>(Own), static_cast<void*>(wings), static_cast<void*>(Bay)})
        Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(thing)), thing);
    // Runs after both loads, because plane and pad refer to each other and the first one loaded
    // can't yet know where the second will be.
    Swizzler.Process_Tables();
    EXPECT_TRUE(plane_copy->IsTethered);
    EXPECT_TRUE(pad_copy->IsTethered);
    EXPECT_EQ(plane_copy->Radio_Link(0), pad_copy);
    EXPECT_EQ(pad_copy->Radio_Link(0), plane_copy);
    // It answers as before the save: tied already, and rearmed one round at a time.
    long parameter = 0;
    EXPECT_EQ(plane_copy->TechnoClass::Receive_Message(pad_copy, 24, parameter), 0);
    EXPECT_EQ(plane_copy->TechnoClass::Receive_Message(pad_copy, 31, parameter), 1);
    // The copy was saved with 2 rounds of the type's 4, so one rearm message brings it to 3.
    EXPECT_EQ(plane_copy->Ammo, 3);
    EXPECT_EQ(plane->TechnoClass::Receive_Message(pad, 24, parameter), 0);
    // All four are untied first, so that none is deleted while a partner still links to it.
    for (TechnoClass* t : std::initializer_list<TechnoClass*>{plane, pad, plane_copy, pad_copy}) {
        t->Links[0] = nullptr;
        t->IsTethered = false;
    }
    delete plane_copy;
    delete plane;
    delete pad_copy;
    delete pad;
}

} // namespace techno_cargo_test
