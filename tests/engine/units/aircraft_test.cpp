// Aircraft and their types: the type's keys, lookups and checksum feed, the object's two COM
// faces, placement in and outside the radar area, the flying locomotor's landing answers, the
// gate of one-way errands, the [Aircraft] lines (old and new cell formats, health, short lines,
// python3's configparser as an outside reader), the checksum against a feed in the documented
// order, and the saved record in both layouts, cut anywhere.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bullettype.h"
#include "combat/weapon.h"
#include "effects/animtype.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unittype.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace aircraft_test {

using tv2test::Bytes;

// Each call starts a fresh engine, so two results can be compared directly: they differ when the
// type's fed values or their order differ, and nothing carries over from an earlier call.
int Crc_Of(AircraftTypeClass const& type) {
    CRCEngine crc;
    type.Compute_CRC(crc);
    return crc.Value();
}

struct FlyerTypes : tv2test::UnitsWorld {
    // Both texts are headed with the type's own IDName, the section its reading looks up. The art
    // text goes into the global ArtINI before Read_INI runs, because Read_INI is handed the rules
    // ini alone and takes the art keys from ArtINI.
    void Read(AircraftTypeClass& type, std::string const& rules, std::string const& art = "") {
        Load_Rules_Text(ArtINI, "[" + std::string(type.IDName) + "]\n" + art);
        HXINIClass ini;
        Load_Rules_Text(ini, "[" + std::string(type.IDName) + "]\nName=Some Flyer\n" + rules);
        EXPECT_TRUE(type.Read_INI(ini));
    }
};

// Besides the field values, this pins the edges of the lookups: a null name answers -1, a null
// output pointer answers E_POINTER, and both spellings of none give no type, whatever their case.
TEST_F(FlyerTypes, ANewTypeTakesTheFlyersDefaults) {
    AircraftTypeClass type("BARE");
    EXPECT_EQ(type.SpawnDelay, 3);
    EXPECT_EQ(type.Trailer, nullptr);
    EXPECT_EQ(type.RotCount, 32);
    EXPECT_TRUE(type.ConsideredAircraft);
    EXPECT_FALSE(type.Organic);
    EXPECT_TRUE(type.Parasiteable);
    EXPECT_FALSE(type.MoveToShroud);
    EXPECT_EQ(type.ArrayIndex, AircraftTypes.ID(&type));
    EXPECT_EQ(type.Fetch_Heap_ID(), type.ArrayIndex);
    EXPECT_EQ(type.Lepton_Dimensions(), Coord(256, 256, 208));
    EXPECT_EQ(type.Occupy_List()[0], Cell(0, 0));
    // The second entry is the mark that ends an occupy list, so a flyer covers exactly one cell,
    // its own.
    EXPECT_EQ(type.Occupy_List()[1], Cell(0x7FFF, 0x7FFF));
    EXPECT_EQ(type.GetClassID(nullptr), E_POINTER);
    EXPECT_EQ(AircraftTypeClass::From_Name(nullptr), -1);
    EXPECT_EQ(AircraftTypeClass::Find_Or_Make("<NoNe>"), nullptr);
    EXPECT_EQ(AircraftTypeClass::Find_Or_Make("NONE"), nullptr);
    // Finding by name ignores case, and a type already in the heap is handed back instead of a
    // second one being made under another spelling.
    EXPECT_EQ(AircraftTypeClass::Find_Or_Make("bare"), &type);
    EXPECT_EQ(AircraftTypeClass::From_Name("bArE"), type.ArrayIndex);
}

// The two ways of making an object differ here: placing refuses and leaves the heap as it was,
// while Create_One_Of gives an aircraft in limbo and accepts a null house. An aircraft joins the
// Aircraft heap when constructed and leaves it when deleted, which the counts before, between and
// after show.
TEST_F(FlyerTypes, CreateAndPlaceMakesNothingAndCreateOneOfAnUnplacedAircraft) {
    AircraftTypeClass type("DFLY");
    int const before = Aircraft.Count();
    EXPECT_FALSE(type.Create_And_Place(Cell(3, 3), nullptr));
    EXPECT_EQ(Aircraft.Count(), before);
    ObjectClass* made = type.Create_One_Of(nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Fetch_RTTI(), RTTI_AIRCRAFT);
    EXPECT_EQ(made->Class_Of(), &type);
    EXPECT_TRUE(made->IsInLimbo);
    EXPECT_EQ(Aircraft.Count(), before + 1);
    delete made;
    EXPECT_EQ(Aircraft.Count(), before);
}

TEST_F(FlyerTypes, TheKeysComeFromRulesAndArtAndAnEmptyTrailerKeepsTheLastOne) {
    AircraftTypeClass type("DFLY");
    Read(type, "Landable=yes\nAirportBound=yes\nFighter=yes\nCarryall=yes\nOrganic=yes\n",
         "Rotors=yes\nCustomRotor=yes\nTrailer=DSMOKE\nSpawnDelay=7\n");
    EXPECT_TRUE(type.Landable);
    EXPECT_TRUE(type.AirportBound);
    EXPECT_TRUE(type.Fighter);
    EXPECT_TRUE(type.Carryall);
    EXPECT_TRUE(type.Organic);
    EXPECT_TRUE(type.Rotors);
    EXPECT_TRUE(type.CustomRotor);
    EXPECT_EQ(type.SpawnDelay, 7);
    ASSERT_NE(type.Trailer, nullptr);
    EXPECT_STREQ(type.Trailer->IDName, "DSMOKE");
    AnimTypeClass* const smoke = type.Trailer;
    // An empty value and the word none are told apart: the empty one counts as no answer and
    // leaves DSMOKE in place, while none clears the pointer.
    Read(type, "", "Trailer=\n");
    EXPECT_EQ(type.Trailer, smoke);
    Read(type, "", "Trailer=none\n");
    EXPECT_EQ(type.Trailer, nullptr);
    // Rules keys in the art section and art keys in the rules section are not read.
    AircraftTypeClass other("DOTHER");
    // The keys are swapped between the two sections on purpose. Each field must keep its default,
    // such as 3 for SpawnDelay and not the 9 written in the rules text.
    Read(other, "Rotors=yes\nSpawnDelay=9\n", "Landable=yes\nFighter=yes\n");
    EXPECT_FALSE(other.Rotors);
    EXPECT_EQ(other.SpawnDelay, 3);
    EXPECT_FALSE(other.Landable);
    EXPECT_FALSE(other.Fighter);
}

#if TV2_EDITION_QM
// FlyBack is first given in the art section, where it is ignored, and then in the rules section,
// where it takes effect. The first read alone therefore shows which section each key belongs to.
TEST_F(FlyerTypes, FlyByAndFlyBackAreReadFromTheRulesSection) {
    AircraftTypeClass type("DFLY");
    Read(type, "FlyBy=yes\n", "FlyBack=yes\n");
    EXPECT_TRUE(type.FlyBy);
    EXPECT_FALSE(type.FlyBack);
    Read(type, "FlyBack=yes\n");
    EXPECT_TRUE(type.FlyBack);
}
#endif

TEST_F(FlyerTypes, TheChecksumFeedsTheTechnoPartThenFiveFlagsAndTheIndex) {
    AircraftTypeClass type("DFLY");
    type.Landable = true;
    type.Fighter = true;
    // The expected sum is built by hand in the order the type must feed. A checksum depends on
    // order, so swapping two flags in Compute_CRC would show here as soon as their values differ.
    auto expected = [](AircraftTypeClass const& t) {
        CRCEngine crc;
        // The qualified name calls the base class's part directly. A plain call is virtual and
        // would run the aircraft type's own feed, making the comparison prove nothing.
        t.TechnoTypeClass::Compute_CRC(crc);
        crc(t.Rotors);
        crc(t.CustomRotor);
        crc(t.Landable);
        crc(t.AirportBound);
        crc(t.Fighter);
        crc(t.ArrayIndex);
        return crc.Value();
    };
    EXPECT_EQ(Crc_Of(type), expected(type));
    int const before = Crc_Of(type);
    // These members stay out of the sum. All of them are changed together and the value must not
    // move, whereas AirportBound, changed below, must move it.
    type.Carryall = true;
    type.SpawnDelay = 11;
    type.Trailer = AnimTypeClass::Find_Or_Make("DSMOKE");
#if TV2_EDITION_QM
    type.FlyBy = true;
    type.FlyBack = true;
#endif
    EXPECT_EQ(Crc_Of(type), before);
    type.AirportBound = true;
    EXPECT_NE(Crc_Of(type), before);
    EXPECT_EQ(Crc_Of(type), expected(type));
}

TEST_F(FlyerTypes, ASavedTypeComesBackWithItsTrailerInBothLayouts) {
    for (bool windows : {false, true}) {
        SCOPED_TRACE(windows);
        AircraftTypeClass type("DFLY");
        type.Landable = true;
        type.SpawnDelay = 5;
        type.Trailer = AnimTypeClass::Find_Or_Make("DSMOKE");
        // A saved pointer is written as a number, and loading leaves that number to be resolved
        // later. The Trailer of the loaded type is therefore good to read after Process_Tables has
        // run and not straight after Load.
        Bytes const bytes = tv2test::Saved_In(windows, [&](IStream* s) { return type.Save(s, FALSE); });
        AircraftTypeClass loaded("LOADED");
        ASSERT_EQ(tv2test::Loaded_In(bytes, windows, [&](IStream* s) { return loaded.Load(s); }), S_OK);
        LONGLONG const old = windows ? LONGLONG(tv2port::pointer_id(type.Trailer))
                                     : LONGLONG(reinterpret_cast<uintptr_t>(type.Trailer));
        // This tells the swizzler which live object the old number stands for. The number depends
        // on the layout: a pointer id in the Windows one, the address itself in the native one.
        // Process_Tables then writes the live pointer into each place that waits for it.
        Swizzler.Here_I_Am(old, type.Trailer);
        Swizzler.Process_Tables();
        EXPECT_EQ(loaded.Trailer, type.Trailer);
        EXPECT_TRUE(loaded.Landable);
        EXPECT_EQ(loaded.SpawnDelay, 5);
        // The saving state is cleared at the end of each round so that the numbers handed out for
        // one layout do not reach into the next.
        tv2test::Reset_Saving();
    }
}

// ---- the object ----

// A campaign player's aircraft may not enter shrouded cells, so the tests' map is all mapped.
void Map_Everything() {
    // The cell array has empty slots, so each pointer is tested before its flag is set.
    for (int i = 0; i < Map.Cells.Length(); ++i) {
        if (Map.Cells[i] != nullptr) Map.Cells[i]->VisFlags |= CellClass::VIS_MAPPED;
    }
    // The corners of the square outside the map's diamond are the spare cell.
    MapClass::Invalid_Cell().VisFlags |= CellClass::VIS_MAPPED;
}

// The world shared by the object, map line and record tests: a 30 by 30 map with all its cells
// mapped, two houses, and one ordinary helicopter type that the tests alter as they need. Aircraft
// made here go into the global heap, which TearDown empties.
struct AircraftObjects : tv2test::UnitsWorld {
    // The order matters: the base world comes first, then the map, and the land and visibility
    // flags last, since they are written into the cells that Make_Map creates.
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(30, 30);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
        tv2test::Clear_Land();
        Map_Everything();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        // Format 4 gives a line's cell as separate x and y fields; format 3 gives one cell number.
        // The setting is global, so it is set here and put back in TearDown after tests that lower
        // it.
        NewINIFormat = 4;
        Heli = new AircraftTypeClass("DHELI");
        Heli->Strength = 300;
        // Landable and Selectable are both set because a type lacking either makes its aircraft a
        // one-way flight, which would enter the map flying and not standing on the ground.
        Heli->Landable = true;
        Heli->Selectable = true;
        Heli->FlightLevel = 600;
        Heli->Ammo = 4;
        // At -1 a new aircraft starts with the full Ammo of 4. A value such as 2 is taken as the
        // starting load instead.
        Heli->InitialAmmo = -1;
        OwnCountry = new HouseTypeClass("Ownland");
        OtherCountry = new HouseTypeClass("Otherland");
        Own = new HouseClass(OwnCountry);
        Other = new HouseClass(OtherCountry);
        PlayerPtr = Own;
    }
    // Aircraft and infantry are deleted before the houses that own them, and PlayerPtr is cleared
    // before its house goes, so that no deletion reads a house already freed. Each delete takes
    // the object off its heap, which is what ends the loops.
    void TearDown() override {
        while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        PlayerPtr = nullptr;
        delete Own;
        delete Other;
        scenario.Stop();
        NewINIFormat = 4;
        UnitsWorld::TearDown();
    }
    // The aircraft is owned by Own and still in limbo. Without a type given, the helicopter is
    // used.
    AircraftClass* Make(AircraftTypeClass* type = nullptr) {
        return new AircraftClass(type ? type : Heli, Own);
    }
    // The coordinate is the centre of the cell: a cell is 256 leptons wide, so cell 20 gives 20 x
    // 256 + 128 = 5248. The height passed is 0, and Unlimbo decides whether the aircraft stands
    // there or rises to its flight level.
    AircraftClass* Place(int x, int y, AircraftTypeClass* type = nullptr) {
        AircraftClass* plane = Make(type);
        EXPECT_TRUE(plane->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{0, 0}));
        return plane;
    }
    // Standard error is captured around the reading because skipped lines are reported there. Log
    // holds the output of the latest call and replaces what an earlier one left.
    void Read_Lines(std::string const& lines) {
        HXINIClass ini;
        Load_Rules_Text(ini, "[Aircraft]\n" + lines);
        testing::internal::CaptureStderr();
        AircraftClass::Read_INI(ini);
        Log = testing::internal::GetCapturedStderr();
    }
    std::string Written() {
        HXINIClass ini;
        AircraftClass::Write_INI(ini);
        return tv2test::Section_Lines(ini, "Aircraft");
    }
    // Null stands for an empty heap, so a test can tell a skipped line from a read one before it
    // looks into the object.
    AircraftClass* Last() { return Aircraft.Count() > 0 ? Aircraft[Aircraft.Count() - 1] : nullptr; }

    tv2test::ScenarioInPlay scenario;
    AircraftTypeClass* Heli = nullptr;
    HouseTypeClass* OwnCountry = nullptr;
    HouseTypeClass* OtherCountry = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Other = nullptr;
    std::string Log;
};

TEST_F(AircraftObjects, ANewAircraftTakesItsTypesValuesAndTheFieldDefaults) {
    AircraftClass* plane = Make();
    EXPECT_EQ(plane->Strength, 300);
    EXPECT_EQ(plane->PredictedStrength, 300);
    EXPECT_EQ(plane->Ammo, 4);
    EXPECT_EQ(plane->DropPassesLeft, 5);
    EXPECT_TRUE(plane->IsReadyForNextMission);
    EXPECT_TRUE(plane->CanAdvancePlan);
    EXPECT_TRUE(plane->IsNotWarpingIn());
    EXPECT_FALSE(plane->IsLocked);
    EXPECT_EQ(plane->PreferredDock, nullptr);
    EXPECT_EQ(plane->Fetch_RTTI(), RTTI_AIRCRAFT);
    EXPECT_STREQ(plane->Full_Name(), Heli->Full_Name());
    // The type is changed after the first aircraft was made, so the second one shows that the
    // starting load is taken at construction.
    Heli->InitialAmmo = 2;
    EXPECT_EQ(Make()->Ammo, 2);
}

TEST_F(AircraftObjects, QueryInterfaceHandsOutTheFlyControlFace) {
    AircraftClass* plane = Make();
    // The pointer starts with a value that is neither null nor valid. A refused request must
    // overwrite it with null, and starting from null would hide a call that forgot to.
    void* out = reinterpret_cast<void*>(1);
    EXPECT_EQ(plane->QueryInterface(IID_IFlyControl, &out), S_OK);
    // The comparison is made after a cast to the interface: with several bases, each interface has
    // its own address inside the object, and a caller given the object's plain address would reach
    // the wrong function table.
    EXPECT_EQ(out, static_cast<IFlyControl*>(plane));
    // The face answers as the aircraft does.
    plane->IsLocked = true;
    EXPECT_TRUE(static_cast<IFlyControl*>(out)->Is_Locked());
    GUID const unknown = {0x12345678, 0x1, 0x2, {0, 1, 2, 3, 4, 5, 6, 7}};
    out = reinterpret_cast<void*>(1);
    EXPECT_EQ(plane->QueryInterface(unknown, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(plane->QueryInterface(IID_IFlyControl, nullptr), E_POINTER);
    out = nullptr;
    EXPECT_EQ(plane->QueryInterface(IID_IPersistStream, &out), S_OK);
    EXPECT_EQ(out, static_cast<IPersistStream*>(plane));
    EXPECT_EQ(plane->GetClassID(nullptr), E_POINTER);
}

// Placement is tried four ways: inside the radar area, outside it, as a missile with a given
// height, and as a one-way flight inside. The local dimensions are shrunk and restored in between,
// so the same point counts first as outside and later as inside.
TEST_F(AircraftObjects, InsideTheMapItStandsLandedAndFromOutsideItFliesAtItsLevel) {
    AircraftClass* landed = Place(20, 20);
    EXPECT_EQ(landed->Get_Height_AGL(), 0);
    EXPECT_EQ(landed->Speed, 0.0);
    EXPECT_TRUE(landed->On_Ground());
    EXPECT_FALSE(landed->In_Air());
    EXPECT_FALSE(landed->IsScriptedFlight);
    // Off the radar area it comes in at flight level.
    Map.Set_Local_Dimensions(TRect<int>(10, 10, 2, 2));
    Coord const edge(20 * 256 + 128, 20 * 256 + 128, 0);
    // This checks the premise: were the point still inside the small area, the aircraft would land
    // and the checks after it would fail for another reason.
    ASSERT_FALSE(Map.In_Local_Radar(edge));
    AircraftClass* flying = Make();
    ASSERT_TRUE(flying->Unlimbo(edge, DirType{0x4000, 0}));
    EXPECT_EQ(flying->Get_Height_AGL(), 600);
    EXPECT_EQ(flying->Speed, 1.0);
    EXPECT_TRUE(flying->In_Air());
    EXPECT_FALSE(flying->On_Ground());
    // The facing handed to Unlimbo, a quarter turn of the 0x10000 in a full circle, must be the
    // current one at once and not a goal still being turned to. The turret and the direction of
    // fire follow it.
    EXPECT_EQ(flying->SecondaryFacing.Current().Raw, 0x4000);
    EXPECT_EQ(flying->Turret_Facing().Raw, 0x4000);
    EXPECT_EQ(flying->Fire_Direction().Raw, 0x4000);
    // A spawned missile keeps the height it was given.
    AircraftTypeClass* missile = new AircraftTypeClass("DMSL");
    // The given height of 333 differs from both 0 and the flight level of 600, so the result shows
    // that neither of the other placement rules was used.
    missile->MissileSpawn = true;
    missile->FlightLevel = 600;
    AircraftClass* spawned = Make(missile);
    ASSERT_TRUE(spawned->Unlimbo(Coord(20 * 256 + 128, 20 * 256 + 128, 333), DirType{0, 0}));
    EXPECT_EQ(spawned->Get_Height_AGL(), 333);
    EXPECT_EQ(spawned->Speed, 0.0);
    // Not landable, or not selectable: a one-way flight, whose placement flies even inside.
    EXPECT_TRUE(spawned->IsScriptedFlight);
    Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
    AircraftClass* again = Make();
    again->IsScriptedFlight = true;
    ASSERT_TRUE(again->Unlimbo(Coord(20 * 256 + 128, 20 * 256 + 128, 0), DirType{0, 0}));
    EXPECT_EQ(again->Get_Height_AGL(), 600);
}

TEST_F(AircraftObjects, ARocketTypeIsInTheAirOnlyWhileItsLocomotorMoves) {
    AircraftTypeClass* rocket = new AircraftTypeClass("DROCKET");
    rocket->FlightLevel = 600;
    // A type counts as a rocket because the rules name it, not because of a flag of its own.
    // Clearing this pointer further down turns the same aircraft, at the same height of 900, back
    // into one judged by its height.
    Rule->V3Rocket.Type = rocket;
    AircraftClass* plane = Make(rocket);
    ASSERT_TRUE(plane->Unlimbo(Coord(1 * 256 + 128, 1 * 256 + 128, 0), DirType{0, 0}));
    plane->Set_Height_AGL(900);
    // It has no locomotor to move it, so it stands.
    EXPECT_FALSE(plane->In_Air());
    EXPECT_TRUE(plane->On_Ground());
    Rule->V3Rocket.Type = nullptr;
    EXPECT_TRUE(plane->In_Air());
}

TEST_F(AircraftObjects, DetachOfItsOwnTypeOrDockClearsThem) {
    AircraftClass* plane = Make();
    BuildingTypeClass* pad_type = new BuildingTypeClass("DPAD");
    BuildingClass* pad = new BuildingClass(pad_type, Own);
    plane->PreferredDock = pad;
    // Detach clears just the references that match what is going away: losing the dock leaves
    // Class alone, and losing the type afterwards clears Class.
    plane->Detach(pad, true);
    EXPECT_EQ(plane->PreferredDock, nullptr);
    EXPECT_EQ(plane->Class, Heli);
    plane->Detach(Heli, true);
    EXPECT_EQ(plane->Class, nullptr);
    // TearDown sweeps aircraft and infantry, so a building made in a test is deleted by the test,
    // while its house still exists.
    delete pad;
}

TEST_F(AircraftObjects, ACarryallHoversWhileLoadedAndSetsDownEmptyOnAPad) {
    Heli->Carryall = true;
    AircraftClass* plane = Place(10, 10);
    EXPECT_EQ(plane->Landing_Altitude(), 0);
    InfantryTypeClass* gi = new InfantryTypeClass("DGI");
    InfantryClass* rider = new InfantryClass(gi, Own);
    plane->Cargo.Attach(rider);
    EXPECT_TRUE(plane->Is_Loaded());
    EXPECT_EQ(plane->Landing_Altitude(), 100);
    // The facing is reduced to one of eight directions. The shift gives sixteenths of a circle,
    // and adding one before halving rounds to the nearest eighth: 4 becomes 5 and then 2. With no
    // dock in contact, the aircraft's own facing is the one used.
    plane->SecondaryFacing.Set(DirType{0x4000, 0});
    // ((0x4000 >> 12) + 1) >> 1 = 2.
    EXPECT_EQ(plane->Landing_Direction(), 2);
    plane->Cargo.Detach_Object();
    EXPECT_FALSE(plane->Is_Loaded());

    BuildingTypeClass* pad_type = new BuildingTypeClass("DPAD");
    pad_type->Helipad = true;
    BuildingClass* pad = new BuildingClass(pad_type, Own);
    pad->PrimaryFacing.Set(DirType{0xE000, 0});
    // Room for one link is made before the slot is written. The pad is put in directly, which
    // gives the aircraft a contact without any radio exchange.
    plane->SetLinkCount(1);
    plane->Links[0] = pad;
    // In contact, not entering: the hook's height.
    plane->Mission = MISSION_GUARD;
    EXPECT_EQ(plane->Landing_Altitude(), 100);
    // Height 0 for an empty carryall in contact takes two things together: the mission must be to
    // enter and the building must be a helipad. Each is taken away in turn, here and below, and
    // either loss brings back 100.
    plane->Mission = MISSION_ENTER;
    EXPECT_EQ(plane->Landing_Altitude(), 0);
    // The dock's facing decides: ((0xE000 >> 12) + 1) >> 1 = 7.
    EXPECT_EQ(plane->Landing_Direction(), 7);
    pad_type->Helipad = false;
    EXPECT_EQ(plane->Landing_Altitude(), 100);
    // With the link gone and Carryall off, the rider is attached again: cargo alone does not make
    // an aircraft hover, so the answer is 0.
    plane->Links[0] = nullptr;
    Heli->Carryall = false;
    plane->Cargo.Attach(rider);
    EXPECT_EQ(plane->Landing_Altitude(), 0);
    plane->Cargo.Detach_Object();
    // Alone and empty: the rules' pose as it stands.
    Rule->PoseDir = 5;
    EXPECT_EQ(plane->Landing_Direction(), 5);
    delete pad;
}

TEST_F(AircraftObjects, StrafingNeedsAProjectileThatCannotTurnAndIsSeen) {
    AircraftClass* plane = Make();
    EXPECT_FALSE(plane->Is_Strafe());
    WeaponTypeClass* gun = WeaponTypeClass::Find_Or_Make("DGUN");
    BulletTypeClass* shell = BulletTypeClass::Find_Or_Make("DSHELL");
    gun->Projectile = shell;
    Heli->GetWeapon(0).WeaponType = gun;
    struct StrafeCase {
        int Rot;
        bool Inviso;
        bool Strafe;
    };
    // A turn rate of 0 or 1 counts as unable to turn, and 2 is the first that does not. The last
    // row repeats rate 0 with an invisible projectile, which rules strafing out by itself.
    for (StrafeCase const& c : {StrafeCase{0, false, true}, StrafeCase{1, false, true},
                                StrafeCase{2, false, false}, StrafeCase{0, true, false}}) {
        SCOPED_TRACE(c.Rot);
        shell->ROT = c.Rot;
        shell->Inviso = c.Inviso;
        EXPECT_EQ(plane->Is_Strafe(), c.Strafe);
    }
    EXPECT_FALSE(plane->Is_Fighter());
    Heli->Fighter = true;
    EXPECT_TRUE(plane->Is_Fighter());
    Heli->GetWeapon(0).WeaponType = nullptr;
}

// The gate is tried through each of the three ways of giving a mission: set, queued and
// overriding. While the current mission is an errand, an ordinary one is dropped without a trace,
// and even the queue stays empty.
TEST_F(AircraftObjects, AOneWayErrandIgnoresOtherMissionsButTakesAnotherErrand) {
    AircraftClass* plane = Place(10, 10);
    plane->Set_Mission(MISSION_RETREAT);
    ASSERT_EQ(plane->Mission, MISSION_RETREAT);
    plane->Set_Mission(MISSION_ATTACK);
    EXPECT_EQ(plane->Mission, MISSION_RETREAT);
    plane->QueueMission(MISSION_GUARD, false);
    EXPECT_EQ(plane->MissionQueue, MISSION_NONE);
    plane->Override_Mission(MISSION_HUNT, nullptr, nullptr);
    EXPECT_EQ(plane->Mission, MISSION_RETREAT);
    plane->Set_Mission(MISSION_PARADROP_APPROACH);
    EXPECT_EQ(plane->Mission, MISSION_PARADROP_APPROACH);
    plane->Set_Mission(MISSION_ATTACK);
    EXPECT_EQ(plane->Mission, MISSION_PARADROP_APPROACH);
#if TV2_EDITION_QM
    // An air strike's plane may be sent on.
    alignas(8) unsigned char strike[8] = {};
    // Eight zero bytes serve as the strike: they make the pointer non-null without constructing an
    // object. The pointer must be cleared again before the aircraft is deleted, since there is no
    // real air strike behind it.
    plane->Airstrike = reinterpret_cast<AirstrikeClass*>(strike);
    plane->Set_Mission(MISSION_ATTACK);
    EXPECT_EQ(plane->Mission, MISSION_ATTACK);
    plane->Airstrike = nullptr;
    // With the strike gone, the aircraft is on an ordinary mission, so the gate no longer applies
    // and orders are taken freely.
    plane->Set_Mission(MISSION_GUARD);
    plane->Set_Mission(MISSION_ATTACK);
    EXPECT_EQ(plane->Mission, MISSION_ATTACK);
#endif
}

// An aircraft is ready when its flag is set and its path is not locked; each condition is broken
// alone to show that either one holds it back.
TEST_F(AircraftObjects, ALockedPathHoldsTheNextMissionUntilCommenceClearsIt) {
    AircraftClass* plane = Place(10, 10);
    plane->Set_Mission(MISSION_GUARD);
    EXPECT_TRUE(plane->Ready_To_Next_Mission());
    plane->IsReadyForNextMission = false;
    EXPECT_FALSE(plane->Ready_To_Next_Mission());
    plane->IsReadyForNextMission = true;
    plane->IsLocked = true;
    EXPECT_FALSE(plane->Ready_To_Next_Mission());
    // Commence needs a queued mission to start. Starting it releases the lock, so a path locked
    // for one mission does not hold up the one after.
    plane->QueueMission(MISSION_HUNT, false);
    plane->Commence();
    EXPECT_FALSE(plane->IsLocked);
    // These two missions answer not ready by themselves, although the lock has just been released.
    plane->Set_Mission(MISSION_STICKY);
    EXPECT_FALSE(plane->Ready_To_Next_Mission());
    plane->Set_Mission(MISSION_REPAIR);
    EXPECT_FALSE(plane->Ready_To_Next_Mission());
}

// ---- map lines ----

TEST_F(AircraftObjects, TheHealthFieldScalesTheStrength) {
    // Health is in 256ths of the type's 300 points: 128 gives 150, and 1 gives 1.17, cut to 1. The
    // result is held between 1 and 300, so 0 still leaves a living aircraft and 999, which would
    // be 1170, gives full strength.
    struct HealthCase {
        int Health;
        int Strength;
    };
    // 255 x 300 / 256 = 298.8, above 297; 254 gives 297.6, truncated to 297.
    HealthCase const cases[] = {{256, 300}, {255, 300}, {254, 297}, {128, 150}, {1, 1}, {0, 1}, {999, 300}};
    for (HealthCase const& c : cases) {
        SCOPED_TRACE(c.Health);
        Read_Lines("0=Ownland,DHELI," + std::to_string(c.Health) + ",20,20,0,Guard,None\n");
        ASSERT_NE(Last(), nullptr) << Log;
        EXPECT_EQ(Last()->Strength, c.Strength);
        EXPECT_EQ(Last()->PredictedStrength, c.Strength);
        // The aircraft is removed before the next row, so that Last cannot answer with one left
        // from an earlier line.
        delete Last();
    }
}

TEST_F(AircraftObjects, AnOldFormatLineNamesOneCellNumber) {
    NewINIFormat = 3;
    struct OldCell {
        int Number, X, Y;
    };
    // The number is y x 128 + x: 7 x 128 + 104 = 1000 and 64 x 128 + 108 = 8300. Both cells need a
    // larger map than the fixture's.
    for (OldCell const& c : {OldCell{1000, 104, 7}, OldCell{8300, 108, 64}}) {
        SCOPED_TRACE(c.Number);
        // The map is made anew for each row, so its land and its mapped flags have to be set again
        // before the line is read.
        tv2test::Make_Map(100, 100);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 100, 100));
        tv2test::Clear_Land();
        Map_Everything();
        Read_Lines("0=Ownland,DHELI,256," + std::to_string(c.Number) + ",64,Guard,None\n");
        ASSERT_NE(Last(), nullptr) << Log;
        EXPECT_EQ(Last()->Get_Cell(), Cell(short(c.X), short(c.Y)));
        // The facing field counts 256 steps to the circle and the raw value 65536, so 64 becomes
        // 64 x 256 = 0x4000.
        EXPECT_EQ(Last()->PrimaryFacing.Current().Raw, 64 * 256);
        // Placed at the cell's centre, landed inside the radar area and flying outside it.
        int const height = Map.In_Local_Radar(Last()->Location) ? 0 : 600;
        if (c.Number == 1000) {
            // The cell's centre is worked out as 104 x 256 + 128 = 26752 and 7 x 256 + 128 = 1920.
            EXPECT_EQ(Last()->Location, Coord(26752, 1920, height));
        }
        delete Last();
    }
}

TEST_F(AircraftObjects, AShortLineIsSkippedWithOneLogLineAndEightFieldsKeepTheDefaults) {
    // This line has seven fields, one short of the eight that format 4 needs. The old format needs
    // seven, having one cell field in place of two, so the six fields read below are one short as
    // well.
    Read_Lines("0=Ownland,DHELI,256,20,20,0,Guard\n");
    EXPECT_EQ(Aircraft.Count(), 0);
    EXPECT_NE(Log.find("[Aircraft] 0"), std::string::npos) << Log;
    NewINIFormat = 3;
    Read_Lines("0=Ownland,DHELI,256,2580,0,Guard\n");
    EXPECT_EQ(Aircraft.Count(), 0);
    EXPECT_NE(Log.find("fewer than 7"), std::string::npos) << Log;
    NewINIFormat = 4;
    // The defaults are taken from an aircraft made on the spot instead of being written out as
    // numbers. It is deleted before the reading, so that index 0 is the aircraft from the line.
    AircraftClass* fresh = Make();
    int const veterancy = fresh->Veterancy.To_Integer();
    int const group = fresh->GroupNumber;
    bool const a = fresh->RecruitableA;
    bool const b = fresh->RecruitableB;
    delete fresh;
    Read_Lines("0=Ownland,DHELI,256,20,20,0,Guard,None\n");
    ASSERT_EQ(Aircraft.Count(), 1) << Log;
    EXPECT_EQ(Log.find("[Aircraft]"), std::string::npos) << Log;
    EXPECT_EQ(Aircraft[0]->Veterancy.To_Integer(), veterancy);
    EXPECT_EQ(Aircraft[0]->GroupNumber, group);
    EXPECT_EQ(Aircraft[0]->RecruitableA, a);
    EXPECT_EQ(Aircraft[0]->RecruitableB, b);
}

TEST_F(AircraftObjects, UnknownHousesTypesAndCellsOffTheMapSkipTheLine) {
    // Each line is wrong in a single field, the house, the type or the cell, so each of the three
    // checks must reject its line alone.
    Read_Lines("0=Nowhere,DHELI,256,20,20,0,Guard,None\n1=Ownland,NOSUCH,256,20,20,0,Guard,None\n"
               "2=Ownland,DHELI,256,400,400,0,Guard,None\n");
    EXPECT_EQ(Aircraft.Count(), 0);
}

TEST_F(AircraftObjects, WriteReadWriteGivesEqualLinesThatConfigparserSplitsInTwelve) {
    AircraftClass* a = Place(20, 20);
    a->PrimaryFacing.Set(DirType{0x4000, 0});
    a->GroupNumber = 3;
    a->RecruitableA = true;
    a->Set_Mission(MISSION_GUARD);
    AircraftClass* b = Place(21, 19);
    b->House = Other;
    // This facing is one step short of a full circle. Dropping the low byte would write 255, but
    // the line is expected to hold 0, so the facing is rounded and wraps round to north.
    b->PrimaryFacing.Set(DirType{0xFFFF, 0});
    b->RecruitableB = true;
    // Half of the type's 300 points is written as 128 of 256.
    b->Strength = 150;
    AircraftClass* away = Make();
    (void)away;
    std::string const first = Written();
    EXPECT_NE(first.find("0=Ownland,DHELI,256,20,20,64,Guard,None,"), std::string::npos) << first;
    EXPECT_NE(first.find("1=Otherland,DHELI,128,21,19,0,"), std::string::npos) << first;
    // The aircraft in limbo keeps its index out of the lines.
    EXPECT_EQ(first.find("2="), std::string::npos) << first;
    while (Aircraft.Count() > 0) delete Aircraft[0];
    Read_Lines(first);
    // The heap was emptied before the reading, so these two came from the text alone. Writing them
    // out again must give the same lines, which shows that the values rounded in the first writing
    // are stable from then on.
    ASSERT_EQ(Aircraft.Count(), 2) << Log << first;
    EXPECT_EQ(Written(), first);

    tv2test::TempDir dir;
    std::string const file = dir.write("map.ini", "[Aircraft]\n" + first);
    std::string const script = "import configparser,sys\n"
                               "c=configparser.ConfigParser()\n"
                               "c.read(sys.argv[1])\n"
                               "for k in c['Aircraft']:\n"
                               "    print(k, len(c['Aircraft'][k].split(',')))\n";
    std::string const program = dir.write("split.py", script);
    tv2test::ChildResult const run = tv2test::run_child({"/usr/bin/python3", program, file});
    // The script must succeed before its output is compared. It prints the key and number of
    // fields of each line: the eight required ones and the four optional ones that follow them.
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "0 12\n1 12\n");
}

// The base edition idles a computer's aircraft in a multiplayer map whatever its line says: landed
// and unarmed, it guards. The expansion takes the line's mission.
TEST_F(AircraftObjects, InAMultiplayerMapAComputersAircraftSkipsItsLineMissionInTheBaseEditionOnly) {
    // Two conditions are set together: a game that is not a campaign, and an owner that no human
    // plays.
    Session.Type = GAME_SKIRMISH;
    Own->IsHuman = false;
    Read_Lines("0=Ownland,DHELI,256,20,20,0,Hunt,None\n");
    ASSERT_EQ(Aircraft.Count(), 1) << Log;
#if TV2_EDITION_QM
    EXPECT_EQ(Aircraft[0]->Mission, MISSION_HUNT);
#else
    EXPECT_NE(Aircraft[0]->MissionQueue, MISSION_HUNT);
    EXPECT_EQ(Aircraft[0]->Mission, MISSION_GUARD);
#endif
    Session.Type = GAME_NORMAL;
}

// ---- checksum and record ----

TEST_F(AircraftObjects, TheChecksumFeedsTheFootPartThenTheAircraftFlagsInOrder) {
    AircraftClass* plane = Place(20, 20);
    plane->IsCargoFlight = true;
    // A negative count shows that the sign survives the widening to int before it is fed.
    plane->DropPassesLeft = -3;
    auto expected = [](AircraftClass const& p) {
        CRCEngine crc;
        p.FootClass::Compute_CRC(crc);
        crc(p.IsCargoFlight);
        crc(p.SpareFlag1);
        crc(p.SpareFlag2);
        crc(int(p.DropPassesLeft));
        return crc.Value();
    };
    auto actual = [](AircraftClass const& p) {
        CRCEngine crc;
        p.Compute_CRC(crc);
        return crc.Value();
    };
    EXPECT_EQ(actual(*plane), expected(*plane));
    int const before = actual(*plane);
    // The lock and the kamikaze flag are not part of the feed, so changing both leaves the sum as
    // it was. SpareFlag2, changed next, is fed and must alter it.
    plane->IsLocked = true;
    plane->IsKamikaze = true;
    EXPECT_EQ(actual(*plane), before);
    plane->SpareFlag2 = true;
    EXPECT_NE(actual(*plane), before);
    EXPECT_EQ(actual(*plane), expected(*plane));
}

// The parameter chooses the layout of the record: true for the Windows one, false for the native
// one.
struct AircraftRecord : AircraftObjects, ::testing::WithParamInterface<bool> {};

TEST_P(AircraftRecord, ATripKeepsEveryMember) {
    AircraftClass* plane = Place(20, 20);
    BuildingTypeClass* pad_type = new BuildingTypeClass("DPAD");
    BuildingClass* pad = new BuildingClass(pad_type, Own);
    // Values are chosen to differ from those of a new aircraft where that matters: the passes are
    // -2 and not 5, and the two flags that start true are made false. A member missing from the
    // record would then show its default.
    plane->IsAmmoOwed = true;
    plane->IsCargoFlight = true;
    plane->IsKamikaze = true;
    plane->PreferredDock = pad;
    plane->SpareFlag1 = true;
    plane->SpareFlag2 = true;
    plane->IsLocked = true;
    plane->DropPassesLeft = -2;
    plane->IsReadyForNextMission = false;
    plane->CanAdvancePlan = false;
    bool const windows = GetParam();
    Bytes const bytes = tv2test::Saved_In(windows, [&](IStream* s) { return plane->Save(s, FALSE); });
    AircraftClass* loaded = new AircraftClass();
    ASSERT_EQ(tv2test::Loaded_In(bytes, windows, [&](IStream* s) { return loaded->Load(s); }), S_OK);
    auto const old = [&](void const* pointer) {
        return windows ? LONGLONG(tv2port::pointer_id(pointer))
                       : LONGLONG(reinterpret_cast<uintptr_t>(pointer));
    };
    // The type, the pad and the owner are the pointers checked below, and each is announced under
    // its old number before the tables are processed.
    for (void* thing : {static_cast<void*>(Heli), static_cast<void*>(pad), static_cast<void*>(Own)})
        Swizzler.Here_I_Am(old(thing), thing);
    Swizzler.Process_Tables();
    EXPECT_EQ(loaded->Class, Heli);
    EXPECT_EQ(loaded->PreferredDock, pad);
    EXPECT_EQ(loaded->House, Own);
    EXPECT_TRUE(loaded->IsAmmoOwed);
    EXPECT_TRUE(loaded->IsCargoFlight);
    EXPECT_TRUE(loaded->IsKamikaze);
    EXPECT_TRUE(loaded->SpareFlag1);
    EXPECT_TRUE(loaded->SpareFlag2);
    EXPECT_TRUE(loaded->IsLocked);
    EXPECT_EQ(loaded->DropPassesLeft, -2);
    EXPECT_FALSE(loaded->IsReadyForNextMission);
    EXPECT_FALSE(loaded->CanAdvancePlan);
    EXPECT_EQ(loaded->Strength, 300);
    EXPECT_EQ(loaded->Location, plane->Location);
    // The face is the loaded object's own.
    void* face = nullptr;
    EXPECT_EQ(loaded->QueryInterface(IID_IFlyControl, &face), S_OK);
    EXPECT_EQ(face, static_cast<IFlyControl*>(loaded));
    EXPECT_TRUE(static_cast<IFlyControl*>(face)->Is_Locked());
    // Both aircraft name the pad, so both let go of it before it is deleted.
    loaded->PreferredDock = nullptr;
    plane->PreferredDock = nullptr;
    // The copy took over the state of a placed aircraft without having been put on the map itself.
    // Marking it as in limbo lets TearDown delete it without lifting it off cells it does not
    // occupy.
    loaded->IsInLimbo = true;
    delete pad;
}

INSTANTIATE_TEST_SUITE_P(Layouts, AircraftRecord, ::testing::Values(false, true),
                         [](::testing::TestParamInfo<bool> const& info) {
                             return info.param ? std::string("Windows") : std::string("Native");
                         });

// A saved aircraft type that names a thing of another kind (the owner's house, a vehicle type) is
// dropped at the end of the load, so nothing, its deletion included, reads it as an aircraft type;
// one that names an aircraft type stays.
TEST_F(AircraftObjects, AnAircraftTypeOfTheWrongKindIsDroppedAtTheLoadsEnd) {
    UnitTypeClass* truck = new UnitTypeClass("DTRUCK");
    struct Case {
        char const* name;
        void* saved;
        AircraftTypeClass* after;
    } const cases[] = {
        {"a house", Own, nullptr},
        {"a vehicle type", truck, nullptr},
        {"an aircraft type", Heli, Heli},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        AircraftClass* plane = Place(20, 20);
        // The cast from a plain pointer lets an object of another kind into the field. It is there
        // to be saved as a number, and the proper type is put back before the aircraft is deleted.
        plane->Class = static_cast<AircraftTypeClass*>(c.saved);
        Bytes const bytes = tv2test::Saved_In(false, [&](IStream* s) { return plane->Save(s, FALSE); });
        // Gone before the load, so that its number is the loaded copy's alone.
        plane->Class = Heli;
        delete plane;
        AircraftClass* loaded = new AircraftClass();
        ASSERT_EQ(tv2test::Loaded_In(bytes, false, [&](IStream* s) { return loaded->Load(s); }), S_OK);
        Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(c.saved)), c.saved);
        // In the row where the house itself is the saved type, it has already been announced under
        // this number, so it is not announced twice.
        if (c.saved != Own) Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(Own)), Own);
        Swizzler.Process_Tables();
        // The swizzler restores whatever object has the number, without regard to its kind. The
        // wrong pointer is therefore still there at this stage, and Post_Load_Game is the step
        // that drops it.
        ASSERT_EQ(static_cast<void*>(loaded->Class), c.saved);
        AircraftClass::Post_Load_Game();
        EXPECT_EQ(loaded->Class, c.after);
        EXPECT_EQ(loaded->House, Own);
        loaded->IsInLimbo = true;
        delete loaded;
        tv2test::Reset_Saving();
    }
}

TEST_F(AircraftObjects, ARecordCutAnywhereLoadsWithoutFault) {
    AircraftClass* plane = Place(20, 20);
    plane->DropPassesLeft = 2;
    Bytes const bytes = tv2test::Saved_In(false, [&](IStream* s) { return plane->Save(s, FALSE); });
    // A record this long gives the loop many cuts to try; with an empty one it would pass without
    // testing anything.
    ASSERT_GT(bytes.size(), 100u);
    // The cuts fall at 0, 7, 14 and so on, so they land inside fields as well as between them.
    // Each is shorter than the whole record, so each load must report a failure.
    for (size_t cut = 0; cut < bytes.size(); cut += 7) {
        Bytes const part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        AircraftClass* loaded = new AircraftClass();
        HRESULT const result = tv2test::Loaded_In(part, false, [&](IStream* s) { return loaded->Load(s); });
        EXPECT_TRUE(FAILED(result)) << cut;
        // A failed load may have left pointers waiting, with nothing announced to answer them.
        // Processing must cope with that, and the reset empties the tables before the next cut.
        Swizzler.Process_Tables();
        Swizzler.Reset();
        loaded->IsInLimbo = true;
        delete loaded;
    }
}

} // namespace aircraft_test
