// A seeded dock run with movement: vehicles drive to repair depots and refineries and aircraft fly
// to helipads at random frames, the buildings serve them, and the radio and the docks stay sound
// every frame; a save and load of the moving objects midway continues as the unbroken run does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/display.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "game/layer.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/drive.h"
#include "locomotion/fly.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/verdite.h"
#include "objects/mission.h"
#include "rules/rules.h"
#include "session/session.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/engine/units/units_test_support.h"

namespace building_dock_run_test {

struct DockRun : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(60, 60);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 60, 60));
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        ASSERT_TRUE(SUCCEEDED(Register_Track_Locomotors(&DriveCookie, &ShipCookie)));
        ASSERT_EQ(FlyLocomotionClass::Register(&FlyCookie), S_OK);
        Rule->URepairRate = 0.01;
        Rule->ReloadRate = 0.05;
        Own = new HouseClass(new HouseTypeClass("Dockland"));
        Own_Is_Human();
        Frame = 1000;
    }
    void TearDown() override {
        Clear_All();
        delete Own;
        PlayerPtr = nullptr;
        CoRevokeClassObject(DriveCookie);
        CoRevokeClassObject(FlyCookie);
        if (ShipCookie != 0) CoRevokeClassObject(ShipCookie);
        delete Resource;
        scenario.Stop();
        Frame = 0;
        UnitsWorld::TearDown();
    }
    // A player's base: a computer's harvester that has gathered is sold at a depot, not mended.
    void Own_Is_Human() { Own->IsHuman = true; }
    void Clear_All() {
        for (TechnoClass* techno : Users)
            for (int i = 0; i < techno->Links.Length(); i++) techno->Links[i] = nullptr;
        for (BuildingClass* building : Docks)
            for (int i = 0; i < building->Links.Length(); i++) building->Links[i] = nullptr;
        while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        Own->Buildings.Clear();
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        Process_Deferred_Deletion();
        Users.clear();
        Docks.clear();
    }
    void Set_Zones() {
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            CellZoneStruct& record = Map.CellZones[Map.Get_Cell_Zone_Index(cell->CellID)];
            record.Level = 0;
            record.Passability = (unsigned char)PASSABILITY_CLEAR;
        }
        Map.Compute_Zone_Connections();
        Map.Zone_Reset();
        Map.Reset_All_Subzones();
    }
    static BuildingTypeClass* Type(char const* id, char const* foundation) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        Load_Rules_Text(ArtINI, "[" + std::string(id) + "]\r\nFoundation=" + foundation + "\r\n");
        HXINIClass ini;
        Load_Rules_Text(ini, "[" + std::string(id) + "]\r\nStrength=500\r\n");
        EXPECT_TRUE(type->Read_INI(ini));
        return type;
    }
    // The run's cells lie well inside the map's diamond of cells: an aircraft off it is removed.
    static constexpr int O = 15;
    BuildingClass* Stand(BuildingTypeClass* type, int x, int y) {
        EXPECT_TRUE(Map.In_Local_Radar(Cell(short(x), short(y)), true)) << x << "," << y;
        BuildingClass* building = new BuildingClass(type, Own);
        ScenarioInit = 1;
        EXPECT_TRUE(building->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{0, 0}));
        ScenarioInit = 0;
        Docks.push_back(building);
        return building;
    }
    template <class T, class K> T* Put(K* type, int x, int y) {
        EXPECT_TRUE(Map.In_Local_Radar(Cell(short(x), short(y)), true)) << x << "," << y;
        T* thing = new T(type, Own);
        EXPECT_TRUE(thing->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{0, 0}));
        Users.push_back(thing);
        return thing;
    }

    // 3 depots, 2 two-dock helipads and 2 refineries in a row; 20 vehicles (every fourth a
    // harvester) and 10 aircraft south of them.
    void Build_World() {
        Set_Zones();
        if (Tank == nullptr) Make_Types();
        Own->Balance = 1000000;
        for (int i = 0; i < 3; i++) Stand(Depot, O + 22 + 6 * i, O + 20);
        for (int i = 0; i < 2; i++) Stand(Pad, O + 22 + 6 * i, O + 26);
        for (int i = 0; i < 2; i++) Stand(Refinery, O + 22 + 6 * i, O + 32);
        for (int i = 0; i < 20; i++) {
            UnitClass* unit = Put<UnitClass>(i % 4 == 0 ? Harv : Tank, O + 20 + i, O + 38 + i % 3);
            unit->Strength = 100 + 7 * i;
            unit->Mission = MISSION_GUARD;
            // Each harvester starts with a full hold for its first refinery.
            if (unit->Class == Harv) unit->VerditeStorage.Amounts[0] = float(HOLD);
        }
        for (int i = 0; i < 10; i++) {
            AircraftClass* plane = Put<AircraftClass>(Heli, O + 22 + 2 * i, O + 44);
            plane->Ammo = i % 3;
            plane->Mission = MISSION_GUARD;
        }
    }
    void Make_Types() {
        Depot = Type("DRDEPOT", "3x3");
        Depot->UnitRepair = true;
        // A depot's pad is driven onto.
        Depot->NumberImpassableRows = 0;
        Pad = Type("DRPAD", "2x2");
        Pad->Helipad = true;
        Pad->UnitReload = true;
        Pad->NumberOfDocks = 2;
        Pad->DockingOffsets.Clear();
        Pad->DockingOffsets.Resize(2);
        Pad->DockingOffsets[0] = TPoint3D<int>{-64, 32, 0};
        Pad->DockingOffsets[1] = TPoint3D<int>{96, -48, 0};
        // A refinery leaves its dock cell, (2, 1), out of the cells it stands on.
        Refinery = Type("DRREFN", "3x3Refinery");
        Refinery->Refinery = true;
        Refinery->DockUnload = true;
        Tank = new UnitTypeClass("DRTANK");
        Tank->Strength = 300;
        Tank->Speed = 8;
        Tank->SpeedType = SPEED_TRACK;
        Tank->Locomotor = LocomotionClass::CLSIDs::Drive;
        Tank->Dock.Add(Depot);
        Harv = new UnitTypeClass("DRHARV");
        Harv->Strength = 300;
        Harv->Speed = 6;
        Harv->Harvester = true;
        Harv->Storage = HOLD;
        if (Verdites.Count() == 0) Resource = new VerditeClass("DRVERD");
        Verdites[0]->Value = WORTH;
        Harv->SpeedType = SPEED_TRACK;
        Harv->Locomotor = LocomotionClass::CLSIDs::Drive;
        Harv->Dock.Add(Refinery);
        Harv->Dock.Add(Depot);
        Heli = new AircraftTypeClass("DRHELI");
        Heli->Strength = 200;
        Heli->Ammo = 3;
        Heli->Speed = 14;
        Heli->Landable = true;
        Heli->Locomotor = LocomotionClass::CLSIDs::Fly;
        Heli->Dock.Add(Pad);
    }

    int Index_Of(AbstractClass const* object) const {
        if (object == nullptr) return -1;
        for (size_t i = 0; i < Users.size(); i++)
            if (Users[i] == object) return int(i);
        for (size_t i = 0; i < Docks.size(); i++)
            if (Docks[i] == object) return int(100 + i);
        return -2;
    }
    // Every object's place, mission and radio links, the links as indices of the run's objects.
    std::string Trace() const {
        std::ostringstream out;
        auto one = [&](TechnoClass const* techno) {
            out << techno->Location.X << ',' << techno->Location.Y << ',' << techno->Location.Z << ' '
                << int(techno->Mission) << '/' << int(techno->MissionQueue) << ' ' << techno->Strength;
            for (int i = 0; i < techno->Links.Length(); i++) out << ' ' << Index_Of(techno->Links[i]);
            out << ';';
        };
        for (TechnoClass const* techno : Users) one(techno);
        for (BuildingClass const* building : Docks) one(building);
        return out.str();
    }

    // The invariants after a frame: radios at their slot counts, no link held twice, every link
    // mutual, and no two users at rest on one dock point.
    void Check(int frame) {
        for (BuildingClass* building : Docks) {
            int const slots = building->Class == Pad ? 2 : 1;
            ASSERT_EQ(building->Links.Length(), slots) << "frame " << frame;
            for (int i = 0; i < building->Links.Length(); i++) {
                TechnoClass* const link = building->Links[i];
                if (link == nullptr) continue;
                for (int j = i + 1; j < building->Links.Length(); j++)
                    ASSERT_NE(building->Links[j], link) << "frame " << frame << ": a contact held twice";
                ASSERT_TRUE(link->ContainsLink(building)) << "frame " << frame << ": a one-sided contact";
            }
            std::vector<Coord> points;
            if (building->Class == Pad) {
                for (int i = 0; i < building->Links.Length(); i++)
                    if (building->Links[i] != nullptr)
                        points.push_back(building->Docking_Coord(building->Links[i]));
            } else {
                points.push_back(building->Docking_Coord(nullptr));
            }
            for (Coord const& point : points) {
                int on = 0;
                for (TechnoClass* techno : Users) {
                    bool const moving = static_cast<FootClass*>(techno)->Locomotor &&
                                        static_cast<FootClass*>(techno)->Locomotor->Is_Moving_Now();
                    if (moving || techno->Get_Height_AGL() > 0) continue;
                    if (std::abs(techno->Location.X - point.X) < 64 &&
                        std::abs(techno->Location.Y - point.Y) < 64)
                        on++;
                }
                ASSERT_LE(on, 1) << "frame " << frame << ": two on one dock of building "
                                 << Index_Of(building);
            }
        }
        for (TechnoClass* techno : Users) {
            for (int i = 0; i < techno->Links.Length(); i++) {
                TechnoClass* const link = techno->Links[i];
                if (link != nullptr) {
                    ASSERT_TRUE(link->ContainsLink(techno))
                        << "frame " << frame << ": one-sided from " << Index_Of(techno);
                }
            }
        }
    }

    // Frames `from` to `to`: at random frames an idle user is sent to a dock of its kind; every
    // object thinks; the trace of each frame is kept.
    void Run(std::mt19937& random, int from, int to, bool check, std::vector<std::string>* traces) {
        testing::internal::CaptureStderr();
        for (int frame = from; frame <= to && !HasFatalFailure(); frame++) {
            if (random() % 4 == 0) {
                TechnoClass* const techno = Users[random() % Users.size()];
                unsigned const pick = random();
                auto* foot = static_cast<FootClass*>(techno);
                // A user in no contact and on no way anywhere is free for an errand.
                bool const idle = !techno->HasAnyLink() && foot->Destination == nullptr;
                if (idle) {
                    BuildingClass* site = nullptr;
                    if (techno->Fetch_RTTI() == RTTI_AIRCRAFT) {
                        site = Docks[3 + pick % 2];
                    } else if (static_cast<UnitClass*>(techno)->Class == Harv && pick % 2 == 0) {
                        site = Docks[5 + pick / 2 % 2];
                    } else {
                        site = Docks[pick % 3];
                    }
                    foot->QueueMission(MISSION_ENTER, false);
                    foot->Assign_Destination(site, true);
                    Sent++;
                }
            }
            ++Frame;
            std::vector<int> strength;
            std::vector<int> ammo;
            std::vector<int> mission;
            std::vector<int> before;
            std::vector<float> held;
            for (TechnoClass* techno : Users) {
                held.push_back(techno->VerditeStorage.Get_Total_Amount());
                before.push_back(Index_Of(techno->Radio_Link(0)) - 100);
                strength.push_back(techno->Strength);
                ammo.push_back(techno->Ammo);
                mission.push_back(int(techno->Mission));
            }
            for (TechnoClass* techno : Users) techno->AI();
            for (BuildingClass* building : Docks) building->AI();
            for (size_t i = 0; i < Users.size(); i++) {
                TechnoClass* const techno = Users[i];
                TechnoClass* const contact = techno->Radio_Link(0);
                int const dock = Index_Of(contact) - 100;
                int const full = techno->Techno_Type_Class()->Strength;
                if (before[i] >= 0 && before[i] < 5 && techno->Strength > strength[i]) Steps++;
                if (before[i] >= 0 && before[i] < 3 && strength[i] < full && techno->Strength == full)
                    Repaired++;
                if (dock >= 3 && dock < 5 && techno->Get_Height_AGL() == 0 && ammo[i] < techno->Ammo &&
                    techno->Ammo == 3)
                    Rearmed++;
                if (before[i] >= 5 && held[i] > 0.0f && techno->VerditeStorage.Get_Total_Amount() == 0.0f)
                    Unloaded++;
            }
            // Nothing here fights: a user lost is a fault of the run.
            for (TechnoClass* techno : Users)
                ASSERT_TRUE(techno->IsAlive && techno->Strength > 0)
                    << "frame " << frame << ": user " << Index_Of(techno) << " lost, mission "
                    << int(techno->Mission) << " at " << techno->Location.X << "," << techno->Location.Y
                    << "," << techno->Location.Z;
            Process_Deferred_Deletion();
            if (check) Check(frame);
            if (traces != nullptr) traces->push_back(Trace());
        }
        testing::internal::GetCapturedStderr();
    }

    // The vehicles and aircraft saved, deleted and loaded again in their places; the buildings stay,
    // their links and the cells' lists handed the loaded objects.
    void Save_And_Load_Users() {
        Random2Class const dice = Scen->RandomNumber;
        std::vector<tv2test::Bytes> images;
        std::vector<TechnoClass*> const old = Users;
        for (TechnoClass* techno : old)
            images.push_back(
                tv2test::Saved_In(false, [&](IStream* stream) { return techno->Save(stream, FALSE); }));
        // The buildings' contacts as saved: the deleted ones would leave them.
        std::vector<std::vector<TechnoClass*>> contacts;
        std::vector<ObjectClass*> nexts;
        for (BuildingClass* building : Docks) {
            contacts.emplace_back();
            for (int i = 0; i < building->Links.Length(); i++) contacts.back().push_back(building->Links[i]);
            nexts.push_back(building->NextObject);
        }
        for (TechnoClass* techno : old) {
            techno->IsInLimbo = true;
            techno->NextObject = nullptr;
            for (int i = 0; i < techno->Links.Length(); i++) techno->Links[i] = nullptr;
            delete techno;
        }
        Users.clear();
        for (size_t i = 0; i < images.size(); i++) {
            TechnoClass* techno = nullptr;
            if (old[i] == nullptr) continue;
            if (i < 20) {
                techno = new UnitClass();
            } else {
                techno = new AircraftClass();
            }
            EXPECT_EQ(
                tv2test::Loaded_In(images[i], false, [&](IStream* stream) { return techno->Load(stream); }),
                S_OK);
            Users.push_back(techno);
        }
        auto here = [](void const* was, void* is) {
            Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(was)), is);
        };
        for (void* type : {static_cast<void*>(Tank), static_cast<void*>(Harv), static_cast<void*>(Heli),
                           static_cast<void*>(Depot), static_cast<void*>(Pad), static_cast<void*>(Refinery)})
            here(type, type);
        here(Own, Own);
        for (BuildingClass* building : Docks) here(building, building);
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) here(cell, cell);
        Swizzler.Process_Tables();
        auto renamed = [&](ObjectClass* object) -> ObjectClass* {
            auto const found = std::find(old.begin(), old.end(), object);
            return found == old.end() ? object : Users[size_t(found - old.begin())];
        };
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate())
            for (ObjectClass** head : {&cell->OccupierPtr, &cell->AltOccupierPtr}) *head = renamed(*head);
        // The display's layers keep the aircraft aloft: they take the loaded ones in the same places.
        for (LayerClass& layer : DisplayClass::Layer)
            for (int i = 0; i < layer.Count(); i++) layer[i] = renamed(layer[i]);
        for (size_t n = 0; n < Docks.size(); n++) {
            BuildingClass* const building = Docks[n];
            building->NextObject = renamed(nexts[n]);
            for (int i = 0; i < building->Links.Length(); i++)
                building->Links[i] = static_cast<TechnoClass*>(renamed(contacts[n][size_t(i)]));
        }
        Scen->RandomNumber = dice;
    }

    tv2test::ScenarioInPlay scenario;
    DWORD DriveCookie = 0;
    DWORD ShipCookie = 0;
    DWORD FlyCookie = 0;
    HouseClass* Own = nullptr;
    BuildingTypeClass* Depot = nullptr;
    BuildingTypeClass* Pad = nullptr;
    BuildingTypeClass* Refinery = nullptr;
    UnitTypeClass* Tank = nullptr;
    UnitTypeClass* Harv = nullptr;
    AircraftTypeClass* Heli = nullptr;
    std::vector<TechnoClass*> Users;
    std::vector<BuildingClass*> Docks;
    // A hold of 20 units of a resource worth 25 a unit: 500 credits an unload.
    static constexpr int HOLD = 20;
    static constexpr int WORTH = 25;
    VerditeClass* Resource = nullptr;
    int Sent = 0;
    // Services finished: vehicles mended to full strength at a depot, aircraft rearmed to full on
    // a pad, harvester holds emptied at a refinery; and the repair steps paid for.
    int Repaired = 0;
    int Steps = 0;
    int Rearmed = 0;
    int Unloaded = 0;
};

// A vehicle sent to a free repair depot is called in and told to come: the depot's go-to names
// the depot again, which the vehicle takes as its destination without asking to dock once more.
TEST_F(DockRun, AVehicleSentToAFreeDepotTakesItAsDestinationOnce) {
    Set_Zones();
    Make_Types();
    BuildingClass* depot = Stand(Depot, O + 22, O + 20);
    UnitClass* tank = Put<UnitClass>(Tank, O + 22, O + 30);
    tank->Mission = MISSION_GUARD;
    tank->QueueMission(MISSION_ENTER, false);
    tank->Assign_Destination(depot, true);
    EXPECT_EQ(tank->Destination, depot);
    EXPECT_TRUE(tank->ContainsLink(depot));
    EXPECT_TRUE(depot->ContainsLink(tank));
    EXPECT_EQ(tank->DockSlot, -1);
}

// A tank of 100 of 300 driven onto a depot's pad reports its arrival and is mended for money: with
// `Cost` 1000, "RepairStep" 5 and "RepairPercent" 0.25 a step costs 1000 / (300 / 5) = 16 times 0.25,
// 4 credits, and the 40 steps to full strength 160; the depot then sends it away and stands guard.
TEST_F(DockRun, AVehicleDrivenOntoADepotIsRepairedForMoney) {
    Set_Zones();
    Make_Types();
    Rule->RepairStep = 5;
    Rule->RepairPercent = 0.25;
    Tank->Cost = 1000;
    Own->Balance = 10000;
    BuildingClass* depot = Stand(Depot, O + 22, O + 20);
    UnitClass* tank = Put<UnitClass>(Tank, O + 22, O + 30);
    tank->Strength = 100;
    tank->Mission = MISSION_GUARD;
    tank->QueueMission(MISSION_ENTER, false);
    tank->Assign_Destination(depot, true);
    bool repairing = false;
    int docked_at = -1;
    for (int frame = 1; frame <= 2000 && tank->Strength < 300; frame++) {
        ++Frame;
        tank->AI();
        depot->AI();
        if (depot->Mission == MISSION_REPAIR) repairing = true;
        if (docked_at < 0 && repairing) {
            docked_at = frame;
            // On the depot's one dock point, its centre: (37 * 256 + 128) + 128 and (35 * 256 + 128) + 128.
            EXPECT_EQ(tank->Location.X, 9856);
            EXPECT_EQ(tank->Location.Y, 9344);
        }
    }
    EXPECT_TRUE(repairing);
    EXPECT_EQ(tank->Strength, 300);
    EXPECT_EQ(Own->Balance, 10000 - 160);
    for (int frame = 0; frame < 200; frame++) {
        ++Frame;
        tank->AI();
        depot->AI();
    }
    EXPECT_EQ(depot->Mission, MISSION_GUARD);
    EXPECT_FALSE(depot->HasAnyLink());
    EXPECT_FALSE(tank->HasAnyLink());
    EXPECT_EQ(Own->Balance, 10000 - 160);
}

// An empty aircraft sent to a two-dock pad lands on the dock of its link slot (the pad's centre
// (9728, 10752) plus the first offset (-64, 32)), stays linked, rearms to its 3 rounds and stands
// guard on the pad.
TEST_F(DockRun, AnAircraftSentToAPadLandsOnItsDockAndRearms) {
    Set_Zones();
    Make_Types();
    BuildingClass* pad = Stand(Pad, O + 22, O + 26);
    AircraftClass* plane = Put<AircraftClass>(Heli, O + 22, O + 36);
    plane->Ammo = 0;
    plane->Mission = MISSION_GUARD;
    plane->QueueMission(MISSION_ENTER, false);
    plane->Assign_Destination(pad, true);
    ASSERT_EQ(pad->Radio_Link(0), plane);
    int landed_at = -1;
    int full_at = -1;
    for (int frame = 1; frame <= 1500; frame++) {
        ++Frame;
        plane->AI();
        pad->AI();
        if (landed_at < 0 && plane->Get_Height_AGL() == 0 && plane->Location.Y < 11000) {
            landed_at = frame;
            EXPECT_EQ(plane->Location.X, 9664);
            EXPECT_EQ(plane->Location.Y, 10784);
            EXPECT_TRUE(plane->ContainsLink(pad)) << "the pad left at touchdown";
        }
        if (full_at < 0 && plane->Ammo == 3) full_at = frame;
    }
    ASSERT_GT(landed_at, 0);
    ASSERT_GT(full_at, landed_at);
    // A round every `ReloadRate` 0.05 x 900 = 45 frames.
    EXPECT_LE(full_at - landed_at, 4 * 45);
    EXPECT_EQ(plane->Get_Height_AGL(), 0);
    EXPECT_EQ(plane->Location.X, 9664);
    EXPECT_EQ(plane->Location.Y, 10784);
    EXPECT_EQ(plane->Mission, MISSION_GUARD);
    EXPECT_EQ(pad->Mission, MISSION_GUARD);
    EXPECT_TRUE(plane->ContainsLink(pad));
    EXPECT_TRUE(pad->ContainsLink(plane));
}

// A full harvester sent to a refinery at cell (37, 47) is guided into the refinery's dock cell,
// (37 + 2, 47 + 1), the cell its footprint leaves open, and unloads there: 20 units worth 25, 500
// credits; the hold is empty after.
TEST_F(DockRun, AHarvesterSentToARefineryDocksInItsDockCellAndUnloads) {
    Set_Zones();
    Make_Types();
    Own->Balance = 0;
    BuildingClass* refinery = Stand(Refinery, O + 22, O + 32);
    UnitClass* harvester = Put<UnitClass>(Harv, O + 22, O + 40);
    harvester->VerditeStorage.Amounts[0] = float(HOLD);
    harvester->Mission = MISSION_GUARD;
    harvester->QueueMission(MISSION_ENTER, false);
    harvester->Assign_Destination(refinery, true);
    int paid_at = -1;
    for (int frame = 1; frame <= 1500 && paid_at < 0; frame++) {
        ++Frame;
        harvester->AI();
        refinery->AI();
        if (Own->Balance > 0) paid_at = frame;
    }
    ASSERT_GT(paid_at, 0) << "no unload";
    EXPECT_EQ(harvester->Get_Cell(), Cell(O + 24, O + 33));
    EXPECT_EQ(Own->Balance, HOLD * WORTH);
    EXPECT_EQ(harvester->VerditeStorage.Get_Total_Amount(), 0.0f);
}

// 3,000 frames of errands with the invariants after every frame; the run is a drive and a
// flight, not a standstill.
TEST_F(DockRun, VehiclesAndAircraftSentToDocksKeepEveryRadioAndDockSound) {
    Build_World();
    std::vector<Coord> first;
    for (TechnoClass* techno : Users) first.push_back(techno->Location);
    std::mt19937 random(118);
    Run(random, 1, 3000, true, nullptr);
    int moved = 0;
    for (size_t i = 0; i < Users.size(); i++)
        if (Users[i]->Location != first[i]) moved++;
    EXPECT_GT(Sent, 100);
    EXPECT_GT(moved, 10);
    // The depots, pads and refineries serve: every harvester's first load is paid, and the money
    // moves by 500 an unload and 1 a repair step (types without `Cost` pay the least step, 1).
    EXPECT_GT(Repaired, 0);
    EXPECT_GT(Rearmed, 0);
    EXPECT_EQ(Unloaded, 5);
    EXPECT_GT(Steps, 0);
    EXPECT_EQ(Own->Balance, 1000000 + Unloaded * HOLD * WORTH - Steps);
}

// The same run saved and loaded at frame 1,500 goes on, frame by frame to 3,000, as the unbroken
// run does: every object's place, mission, strength and radio links.
TEST_F(DockRun, ASaveAndLoadAtFrame1500ContinuesAsTheUnbrokenRun) {
    int const start = Frame;
    Random2Class const dice = Scen->RandomNumber;
    int const ids = Scen->UniqueIDCounter;
    Build_World();
    std::mt19937 random(1181);
    std::vector<std::string> unbroken;
    Run(random, 1, 3000, false, &unbroken);
    // The run the load must continue serves as well.
    EXPECT_GT(Repaired, 0);
    EXPECT_GT(Rearmed, 0);
    EXPECT_GT(Unloaded, 0);

    Clear_All();
    // A fresh house as well: the first run left its own bookkeeping behind.
    HouseTypeClass const* const country = Own->Class;
    delete Own;
    Own = new HouseClass(country);
    Own_Is_Human();
    tv2test::Make_Map(60, 60);
    Map.Set_Local_Dimensions(TRect<int>(0, 0, 60, 60));
    tv2test::Clear_Land();
    Frame = start;
    Scen->RandomNumber = dice;
    Scen->UniqueIDCounter = ids;
    Build_World();
    random.seed(1181);
    std::vector<std::string> resumed;
    Run(random, 1, 1500, false, &resumed);
    ASSERT_EQ(resumed.size(), 1500u);
    for (size_t i = 0; i < resumed.size(); i++)
        ASSERT_EQ(resumed[i], unbroken[i]) << "frame " << i + 1 << " before the save";
    Save_And_Load_Users();
    ASSERT_EQ(Trace(), unbroken[1499]) << "the loaded objects as saved";
    Run(random, 1501, 3000, false, &resumed);
    ASSERT_EQ(resumed.size(), unbroken.size());
    for (size_t i = 1500; i < resumed.size(); i++) ASSERT_EQ(resumed[i], unbroken[i]) << "frame " << i + 1;
}

} // namespace building_dock_run_test
