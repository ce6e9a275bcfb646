// The vehicle type: its defaults, the shape frame layout as a table of cases, the movement type,
// the multi-turret vehicle's turret keys, the alternate image, the answers, the making and placing
// of vehicles, the CRC against a CRCEngine fed in the documented order, and the saved record in
// both layouts, cut anywhere.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "files/crc.h"
#include "game/scenario.h"
#include "map/map.h"
#include "rules/rules.h"
#include "units/unittype.h"
#include "tests/engine/units/units_test_support.h"

namespace {

using tv2test::Bytes;

// Fixture for the vehicle type tests: it builds types from INI text and saves and loads them in
// either layout. Read and Reread leave their outcome in the read and said members, which hold the
// latest reading only, so a test must check them before it reads another type.
struct VehicleTypes : tv2test::UnitsWorld {
    // A type named T read from the rules section and the art section given as "key=value" lines.
    std::unique_ptr<UnitTypeClass> Read(std::string const& rules, std::string const& art = "",
                                        char const* name = "T") {
        // The type is built first with its record defaults and then read, so a key missing from
        // the text shows what the reader makes of an untouched member.
        auto type = std::make_unique<UnitTypeClass>(name);
        Reread(*type, rules, art);
        return type;
    }
    // Reads an existing type again, with its members as the previous reading left them. Read uses
    // it for the first reading, and a test can call it a second time to see what survives.
    void Reread(UnitTypeClass& type, std::string const& rules, std::string const& art = "") {
        // The art text goes into the global ArtINI, which is not passed to Read_INI, so it must be
        // loaded before that call. Both sections carry the type's own IDName, whatever name the
        // test chose.
        Load_Rules_Text(ArtINI, "[" + std::string(type.IDName) + "]\n" + art);
        HXINIClass ini;
        Load_Rules_Text(ini, "[" + std::string(type.IDName) + "]\nName=Some Vehicle\n" + rules);
        // Error output is captured so that a test can look for a message in it. GoogleTest allows
        // one stderr capture at a time, so neither Read nor Reread may be called while a test
        // holds a capture of its own.
        testing::internal::CaptureStderr();
        read = type.Read_INI(ini);
        said = testing::internal::GetCapturedStderr();
    }

    // Saved_In already expects S_OK from the save, so a test that calls this needs no check of its
    // own and gets just the bytes.
    Bytes Save(UnitTypeClass& type, bool windows) {
        return tv2test::Saved_In(windows, [&](IStream* stream) { return type.Save(stream, FALSE); });
    }
    // The result is handed back unchecked, because the tests of whole records expect S_OK and the
    // test of cut records expects a failure.
    HRESULT Load(UnitTypeClass& into, Bytes const& bytes, bool windows) {
        return tv2test::Loaded_In(bytes, windows, [&](IStream* stream) { return into.Load(stream); });
    }

    // What the last Read_INI answered, true when the type's section was read.
    bool read = false;
    // What the last reading wrote to stderr.
    std::string said;
};

// The -1 defaults matter beyond this test: a start frame, a death counter limit, a sync frame or a
// burst delay of -1 means not set, and the layout tests below depend on unset starts being filled
// in by the reading.
TEST_F(VehicleTypes, ANewTypeHasTheDefaultsOfTheRecord) {
    UnitTypeClass type("BARE");
    // The index a type carries has to be its place in the UnitTypes list, which is also the heap
    // ID it reports.
    EXPECT_EQ(type.ArrayIndex, UnitTypes.ID(&type));
    EXPECT_EQ(type.Fetch_Heap_ID(), type.ArrayIndex);
    EXPECT_EQ(type.MovementRestrictedTo, LAND_NONE);
    EXPECT_TRUE(type.IsTilter);
    EXPECT_FALSE(type.Harvester);
    EXPECT_EQ(type.DeathFrameRate, 1);
    EXPECT_EQ(type.StartStandFrame, -1);
    EXPECT_EQ(type.StartDeathFrame, -1);
    EXPECT_EQ(type.MaxDeathCounter, -1);
    EXPECT_EQ(type.Facings, 8);
    EXPECT_EQ(type.WalkFrames, 12);
    EXPECT_EQ(type.FiringFrames, 0);
    for (int i = 0; i < UnitTypeClass::FIRING_SYNC_COUNT; ++i) EXPECT_EQ(type.FiringSyncFrame[i], -1);
    for (int i = 0; i < UnitTypeClass::BURST_DELAY_COUNT; ++i) EXPECT_EQ(type.BurstDelay[i], -1);
    EXPECT_EQ(type.AltImage[0], '\0');
    EXPECT_EQ(type.AltImageShape, nullptr);
    EXPECT_EQ(type.SpeedType, SPEED_NONE);
    EXPECT_EQ(type.RotCount, 32);
    EXPECT_TRUE(type.Parasiteable);
    EXPECT_FALSE(type.Organic);
    EXPECT_FALSE(type.ConsideredAircraft);
    EXPECT_EQ(type.Fetch_RTTI(), RTTI_UNITTYPE);
    EXPECT_EQ(type.Fetch_Object_Size(), int(sizeof(UnitTypeClass)));
    // A second type takes the next place.
    UnitTypeClass next("NEXT");
    EXPECT_EQ(next.ArrayIndex, type.ArrayIndex + 1);
}

TEST_F(VehicleTypes, TheClassIdentifierIsWrittenAndANullPlaceRefused) {
    UnitTypeClass type("ID");
    CLSID id{};
    EXPECT_EQ(type.GetClassID(&id), S_OK);
    CLSID const expected = {0xDCBD42EA, 0x0546, 0x11D2, {0xAC, 0xA4, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};
    EXPECT_EQ(id, expected);
    EXPECT_EQ(type.GetClassID(nullptr), E_POINTER);
}

// The shape frame layout: the counts of the art section, the starts derived while unset.
struct FrameCase {
    // Shown through SCOPED_TRACE, so that a failed check names its case.
    char const* name;
    char const* rules;
    char const* art;
    // The expected members after one reading. A -1 in death_start or max_death means that the
    // value is still unset because the type has no death frames.
    int standing, facings, walk_start, stand_start, firing_start, death_start, max_death, death_rate;
};

// The blocks follow each other in the shape file. With 8 facings and 6 walk frames, walking takes
// 0 to 47 and standing starts at 48; one standing frame per facing puts firing at 56; two firing
// frames per facing put death at 72; five death frames, which are not multiplied by the facings,
// give a limit of 77.
TEST_F(VehicleTypes, TheShapeFrameLayoutIsDerivedFromTheCounts) {
    // Rows three to seven have neither turret nor firing frames and fall to one facing unless
    // Facings is given. A death rate of 0 or below is raised to 1. In the turret row the limit is
    // 56 + 4 = 60. In the last row the given MaxDeathCounter of 30 stands, where deriving it would
    // give 20 + 2 = 22.
    FrameCase const cases[] = {
        {"walking, firing and dying", "", "Facings=8\nWalkFrames=6\nFiringFrames=2\nDeathFrames=5\n", 1, 8, 0,
         48, 56, 72, 77, 1},
        {"neither firing nor standing frames", "Turret=yes\n", "WalkFrames=6\nStandingFrames=0\n", 0, 8, 0, 0,
         0, -1, -1, 1},
        {"no turret and no firing frames: one facing", "", "WalkFrames=4\n", 0, 1, 0, 0, 0, -1, -1, 1},
        {"an explicit facing count wins", "", "WalkFrames=4\nFacings=16\n", 0, 16, 0, 0, 0, -1, -1, 1},
        {"death rate 0", "", "DeathFrameRate=0\n", 0, 1, 0, 0, 0, -1, -1, 1},
        {"death rate -5", "", "DeathFrameRate=-5\n", 0, 1, 0, 0, 0, -1, -1, 1},
        {"death rate 3", "", "DeathFrameRate=3\n", 0, 1, 0, 0, 0, -1, -1, 3},
        {"standing frames with a turret", "Turret=yes\n", "WalkFrames=6\nStandingFrames=2\nDeathFrames=4\n",
         2, 8, 0, 48, 48, 56, 60, 1},
        {"explicit starts", "",
         "FiringFrames=2\nStartWalkFrame=3\nStartStandFrame=9\nStartFiringFrame=11\n"
         "StartDeathFrame=20\nMaxDeathCounter=30\nDeathFrames=2\n",
         1, 8, 3, 9, 11, 20, 30, 1},
    };
    for (FrameCase const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const type = Read(c.rules, c.art);
        // Stops at a failed reading, since the members would then hold defaults and every check
        // after it would mislead.
        ASSERT_TRUE(read);
        EXPECT_EQ(type->StandingFrames, c.standing);
        EXPECT_EQ(type->Facings, c.facings);
        EXPECT_EQ(type->StartWalkFrame, c.walk_start);
        EXPECT_EQ(type->StartStandFrame, c.stand_start);
        EXPECT_EQ(type->StartFiringFrame, c.firing_start);
        EXPECT_EQ(type->StartDeathFrame, c.death_start);
        EXPECT_EQ(type->MaxDeathCounter, c.max_death);
        EXPECT_EQ(type->DeathFrameRate, c.death_rate);
    }
}

// The starts are derived once: a later file with other counts keeps them.
TEST_F(VehicleTypes, ASecondReadingKeepsTheDerivedStarts) {
    auto const type = Read("", "Facings=8\nWalkFrames=6\nFiringFrames=2\nDeathFrames=5\n");
    // The second art text names only Facings. Deriving again with 4 facings would move the stand
    // start to 4 * 6 = 24, so the 48 below shows that a start which is no longer -1 is left alone.
    Reread(*type, "", "Facings=4\n");
    EXPECT_EQ(type->Facings, 4);
    EXPECT_EQ(type->StartStandFrame, 48);
    EXPECT_EQ(type->StartFiringFrame, 56);
    EXPECT_EQ(type->StartDeathFrame, 72);
    EXPECT_EQ(type->MaxDeathCounter, 77);
    EXPECT_EQ(type->WalkFrames, 6);
}

// The speed type has a default that depends on another key: Crusher picks tracks, anything else
// wheels. An explicit SpeedType beats both, as the hovering crusher shows.
TEST_F(VehicleTypes, ACrusherTracksAndAnyOtherVehicleRollsUnlessTheKeySaysOtherwise) {
    EXPECT_EQ(Read("Crusher=yes\n")->SpeedType, SPEED_TRACK);
    EXPECT_EQ(Read("")->SpeedType, SPEED_WHEEL);
    EXPECT_EQ(Read("Crusher=yes\nSpeedType=Hover\n")->SpeedType, SPEED_HOVER);
    EXPECT_EQ(Read("SpeedType=Float\n")->SpeedType, SPEED_FLOAT);
}

TEST_F(VehicleTypes, TheVehicleKeysAreRead) {
    // Each flag is set to the opposite of what an absent key would leave, so IsTilter, which
    // defaults to true, is the one given as no. FiringSyncFrame0 is placed in the rules text and
    // FiringSyncFrame1 in the art text to tell the two sources apart.
    auto const type = Read("Harvester=yes\nCrateGoodie=yes\nDeployToFire=yes\nIsSimpleDeployer=yes\n"
                           "IsTilter=no\nCarriesCrate=yes\nTooBigToFitUnderBridge=yes\n"
                           "HalfDamageSmokeLocation=1,-2,3\nPassive=yes\nMovementRestrictedTo=Railroad\n"
                           "CanBeach=yes\nSmallVisceroid=yes\nLargeVisceroid=yes\nNonVehicle=yes\n"
                           "BurstDelay0=4\nBurstDelay3=7\nFiringSyncFrame0=9\n",
                           "UseTurretShadow=yes\nWalkFrames=300\nFiringFrames=-3\nFiringSyncFrame1=5\n");
    EXPECT_TRUE(type->Harvester);
    EXPECT_TRUE(type->CrateGoodie);
    EXPECT_TRUE(type->DeployToFire);
    EXPECT_TRUE(type->IsSimpleDeployer);
    EXPECT_FALSE(type->IsTilter);
    EXPECT_TRUE(type->CarriesCrate);
    EXPECT_TRUE(type->TooBigToFitUnderBridge);
    EXPECT_EQ(type->HalfDamageSmokeLocation, TPoint3D<int>(1, -2, 3));
    EXPECT_TRUE(type->Passive);
    EXPECT_EQ(type->MovementRestrictedTo, LAND_RAILROAD);
    EXPECT_TRUE(type->CanBeach);
    EXPECT_TRUE(type->SmallVisceroid);
    EXPECT_TRUE(type->LargeVisceroid);
    EXPECT_TRUE(type->NonVehicle);
    EXPECT_TRUE(type->UseTurretShadow);
    // Kept in one signed byte each.
    EXPECT_EQ(type->WalkFrames, 44);
    EXPECT_EQ(type->FiringFrames, -3);
    EXPECT_EQ(type->BurstDelay[0], 4);
    // BurstDelay1 was not given, so its slot stays at -1 although the slots on both sides of it
    // were read.
    EXPECT_EQ(type->BurstDelay[1], -1);
    EXPECT_EQ(type->BurstDelay[3], 7);
    // The sync frames are art keys: the rules' key is not read.
    EXPECT_EQ(type->FiringSyncFrame[0], -1);
    EXPECT_EQ(type->FiringSyncFrame[1], 5);
    // No Turret key was given, which makes the type turretless. The value 10 goes with that and 15
    // with a turret; Weeder alone leaves it at 10.
    EXPECT_TRUE(type->IsTurretless);
    EXPECT_EQ(type->VehicleTypeValue, 10);
    EXPECT_EQ(Read("Weeder=yes\n")->VehicleTypeValue, 10);
    EXPECT_EQ(Read("Turret=yes\n")->VehicleTypeValue, 15);
    EXPECT_FALSE(Read("Turret=yes\n")->IsTurretless);
}

// Goes round Reread, which would write a section for the type. Here the INI holds only OTHER, so
// the base reading fails and the vehicle part must stop before it derives anything: a successful
// reading would have turned StartWalkFrame into 0 and SpeedType into wheels.
TEST_F(VehicleTypes, AFailedTechnoReadingLeavesTheVehicleKeysUnread) {
    UnitTypeClass type("ABSENT");
    HXINIClass ini;
    Load_Rules_Text(ini, "[OTHER]\nHarvester=yes\n");
    EXPECT_FALSE(type.Read_INI(ini));
    EXPECT_EQ(type.StartWalkFrame, -1);
    EXPECT_EQ(type.SpeedType, SPEED_NONE);
}

// Only the one multi-turret vehicle maps weapons to turrets; a weapon outside the slots changes
// nothing.
TEST_F(VehicleTypes, TurretKeysCountOnlyForTheMultiTurretVehicle) {
    // Each pair says which turret a weapon number uses. RepairTurretIndex=5 with
    // RepairTurretWeapon=2 makes weapon 2 answer 5. The normal and machine gun turrets give no
    // index and fall back to 0 and 2. The weapon numbers 40 and -2 are the ones outside the slots.
    std::string const keys = "NormalTurretWeapon=1\nRepairTurretIndex=5\nRepairTurretWeapon=2\n"
                             "MachineGunTurretWeapon=3\nFlakTurretWeapon=40\nSniperTurretIndex=6\n"
                             "SniperTurretWeapon=-2\nCowTurretIndex=7\nCowTurretWeapon=4\n";
    // The lower-case name is enough to be taken as the multi-turret vehicle. IFV2 below gets the
    // same keys and must answer -1 for every slot.
    auto const fv = Read(keys, "", "fv");
    EXPECT_EQ(fv->Get_Turret_Weapon(1), 0);
    EXPECT_EQ(fv->Get_Turret_Weapon(2), 5);
    EXPECT_EQ(fv->Get_Turret_Weapon(3), 2);
    EXPECT_EQ(fv->Get_Turret_Weapon(4), 7);
    // Weapon 0 was named by no key, so it has no turret; -1 keeps that apart from turret 0, which
    // is a real answer for weapon 1.
    EXPECT_EQ(fv->Get_Turret_Weapon(0), -1);
    for (int n = 5; n < TechnoTypeClass::WEAPON_SLOTS; ++n) EXPECT_EQ(fv->Get_Turret_Weapon(n), -1) << n;
    auto const other = Read(keys, "", "IFV2");
    for (int n = 0; n < TechnoTypeClass::WEAPON_SLOTS; ++n) EXPECT_EQ(other->Get_Turret_Weapon(n), -1) << n;
}

TEST_F(VehicleTypes, AnAlternateImageIsAFileStemAndAMissingFileGivesNoShape) {
    auto const type = Read("AltImage=NOSUCHPICTURE\n");
    EXPECT_STREQ(type->AltImage, "NOSUCHPICTURE");
    EXPECT_EQ(type->AltImageShape, nullptr);
    // The name has 30 characters and is cut after the 24th, the letter X, with the terminator
    // still in place.
    auto const long_name = Read("AltImage=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123\n");
    EXPECT_STREQ(long_name->AltImage, "ABCDEFGHIJKLMNOPQRSTUVWX");
    // A stem with a path in it is refused with a message instead of being looked up, so the shape
    // stays null. The message is read from said, which belongs to this latest reading.
    auto const path = Read("AltImage=../OUTSIDE\n");
    EXPECT_EQ(path->AltImageShape, nullptr);
    EXPECT_NE(said.find("is not a file name"), std::string::npos) << said;
}

TEST_F(VehicleTypes, TheAnswersOfTheType) {
    UnitTypeClass type("ANSWERS");
    // The expected size is three quarters of MaxDimension on each axis, up to 60: 40 gives 30 and
    // 8 gives 6, while 100 would give 75 and is held at 60.
    type.MaxDimension = 40;
    EXPECT_EQ(type.Pixel_Dimensions(), TPoint3D<int>(30, 30, 30));
    type.MaxDimension = 100;
    EXPECT_EQ(type.Pixel_Dimensions(), TPoint3D<int>(60, 60, 60));
    type.MaxDimension = 8;
    EXPECT_EQ(type.Pixel_Dimensions(), TPoint3D<int>(6, 6, 6));
    EXPECT_EQ(type.Lepton_Dimensions(), Coord(256, 256, 208));
    // The two repair steps get different values so that an answer taken from the infantry one
    // would show.
    Rule->RepairStep = 7;
    Rule->IRepairStep = 3;
    EXPECT_EQ(type.Repair_Step(), 7);
    EXPECT_TRUE(type.CanUseWaypoint());
    EXPECT_FALSE(type.CanAttackMove());
#if !TV2_EDITION_QM
    EXPECT_EQ(type.Turret_Adjust(Dir256(64), TPoint2D<int>{3, -4}), (TPoint2D<int>{3, -4}));
#endif
}

TEST_F(VehicleTypes, FindOrMakeAndFromName) {
    // Names are matched without regard to case, so "made" finds the type instead of making a
    // second one. Both spellings of none give null and make no type.
    UnitTypeClass* made = UnitTypeClass::Find_Or_Make("MADE");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(UnitTypeClass::Find_Or_Make("made"), made);
    EXPECT_EQ(UnitTypeClass::Find_Or_Make("none"), nullptr);
    EXPECT_EQ(UnitTypeClass::Find_Or_Make("<NONE>"), nullptr);
    EXPECT_EQ(UnitTypeClass::From_Name("Made"), made->ArrayIndex);
    EXPECT_EQ(UnitTypeClass::From_Name(nullptr), -1);
    // Unlike Find_Or_Make, From_Name only looks a name up: an unknown one gives -1.
    EXPECT_EQ(UnitTypeClass::From_Name("OTHER"), -1);
}

// ---- vehicles made and placed ----

struct VehicleTypesOnAMap : VehicleTypes {
    // The rules world has to stand before the map and scenario are started on top of it. TearDown
    // goes the other way, so that the remaining vehicles are deleted while the rules world still
    // exists.
    void SetUp() override {
        VehicleTypes::SetUp();
        map.Start();
    }
    void TearDown() override {
        map.Stop();
        VehicleTypes::TearDown();
    }
    tv2test::ClearMapInPlay map;
};

TEST_F(VehicleTypesOnAMap, CreateOneOfMakesAVehicleInLimbo) {
    UnitTypeClass type("MAKER");
    type.Strength = 250;
    ObjectClass* made = type.Create_One_Of(nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Fetch_RTTI(), RTTI_UNIT);
    EXPECT_EQ(made->Class_Of(), &type);
    EXPECT_TRUE(made->IsInLimbo);
    // A new vehicle goes to the end of the Units list, so its index is the count less one, however
    // many stood there before.
    EXPECT_EQ(Units.ID(static_cast<UnitClass*>(made)), Units.Count() - 1);
    // The one draw is the techno's own random value.
    EXPECT_EQ(tv2test::Draws_Since(0x1234), 1);
}

// One draw gives the facing, after the techno's own value; the vehicle stands at the cell's centre.
TEST_F(VehicleTypesOnAMap, CreateAndPlaceDrawsOneNumberAndPlacesAtTheCellCentre) {
    UnitTypeClass type("PLACER");
    type.Strength = 100;
    ASSERT_TRUE(type.Create_And_Place(Cell(5, 7), nullptr));
    EXPECT_EQ(tv2test::Draws_Since(0x1234), 2);
    ASSERT_EQ(Units.Count(), 1);
    UnitClass const* unit = Units[0];
    EXPECT_FALSE(unit->IsInLimbo);
    Coord const at = unit->Center_Coord();
    // A cell is 256 leptons wide and its centre lies 128 in, so cell (5, 7) gives X 1408 and Y
    // 1920.
    EXPECT_EQ(at.X, 5 * 256 + 128);
    EXPECT_EQ(at.Y, 7 * 256 + 128);
}

// ---- the CRC ----

TEST_F(VehicleTypes, TheCrcFeedsTheTechnoPartThenTheVehicleRowsInOrder) {
    // These keys make the flags differ from one another, so that most swaps in the order of
    // feeding would change the CRC.
    auto const type =
        Read("Harvester=yes\nPassive=yes\nMovementRestrictedTo=Water\n", "UseTurretShadow=yes\n");
    CRCEngine expected;
    // The qualified call runs the base version alone, so the expected engine starts with the
    // techno part and the vehicle rows are then fed by hand.
    type->TechnoTypeClass::Compute_CRC(expected);
    expected(int(LAND_WATER));
    // The three true values are Passive, Harvester and IsTurretless, the last because no Turret
    // key was given. A CRC depends on order, so moving a row in Compute_CRC breaks this test even
    // when no value changes.
    for (bool flag : {true, false, true, false, false, true}) expected(flag); // Passive .. IsTurretless
    expected(true);                                                           // IsTilter
    expected(false);                                                          // IsSimpleDeployer
    expected(true);                                                           // UseTurretShadow
    CRCEngine crc;
    type->Compute_CRC(crc);
    EXPECT_EQ(crc.Value(), expected.Value());

    // A member outside the rows leaves the CRC as it is; one inside changes it.
    auto crc_of = [](UnitTypeClass const& t) {
        CRCEngine engine;
        t.Compute_CRC(engine);
        return engine.Value();
    };
    // Deploying to fire, beaching and the death start are not fed to the CRC, so changing them
    // together must leave it equal. SpareFlag is one of the fed rows and must change it.
    unsigned const before = crc_of(*type);
    type->DeployToFire = true;
    type->CanBeach = true;
    type->StartDeathFrame = 99;
    EXPECT_EQ(crc_of(*type), before);
    type->SpareFlag = true;
    EXPECT_NE(crc_of(*type), before);
}

// ---- the saved record ----

struct VehicleTypeRecord : VehicleTypes, ::testing::WithParamInterface<bool> {};

// Gives the members values unlike the defaults of a new type, so that one left out of the record
// shows up after loading. The start frames and counts run through different numbers to expose two
// members stored in each other's place. A member added to the record belongs here and in
// Expect_Every_Member.
void Set_Every_Member(UnitTypeClass& type) {
    type.MovementRestrictedTo = LAND_ROAD;
    type.HalfDamageSmokeLocation = TPoint3D<int>(4, 5, 6);
    type.Passive = type.CrateGoodie = type.Harvester = type.Weeder = type.SpareFlag = true;
    type.IsTurretless = type.DeployToFire = type.IsSimpleDeployer = type.UseTurretShadow = true;
    type.TooBigToFitUnderBridge = type.CanBeach = type.SmallVisceroid = type.LargeVisceroid = true;
    type.CarriesCrate = type.NonVehicle = true;
    type.IsTilter = false;
    type.StandingFrames = 2;
    type.DeathFrames = 3;
    type.DeathFrameRate = 4;
    type.StartStandFrame = 5;
    type.StartWalkFrame = 6;
    type.StartFiringFrame = 7;
    type.StartDeathFrame = 8;
    type.MaxDeathCounter = 9;
    type.Facings = 16;
    type.FiringSyncFrame[0] = 10;
    type.FiringSyncFrame[1] = 11;
    for (int i = 0; i < UnitTypeClass::BURST_DELAY_COUNT; ++i) type.BurstDelay[i] = 20 + i;
    // A negative value checks that the byte comes back with its sign.
    type.WalkFrames = -7;
    type.FiringFrames = 3;
    std::strcpy(type.AltImage, "ALTSTEM");
}

// Compares member by member, so that a failure names the one that was lost; the CRC would only
// tell that something differs.
void Expect_Every_Member(UnitTypeClass const& loaded, UnitTypeClass const& saved) {
    EXPECT_EQ(loaded.MovementRestrictedTo, saved.MovementRestrictedTo);
    EXPECT_EQ(loaded.HalfDamageSmokeLocation, saved.HalfDamageSmokeLocation);
    EXPECT_EQ(loaded.Passive, saved.Passive);
    EXPECT_EQ(loaded.CrateGoodie, saved.CrateGoodie);
    EXPECT_EQ(loaded.Harvester, saved.Harvester);
    EXPECT_EQ(loaded.Weeder, saved.Weeder);
    EXPECT_EQ(loaded.SpareFlag, saved.SpareFlag);
    EXPECT_EQ(loaded.IsTurretless, saved.IsTurretless);
    EXPECT_EQ(loaded.DeployToFire, saved.DeployToFire);
    EXPECT_EQ(loaded.IsSimpleDeployer, saved.IsSimpleDeployer);
    EXPECT_EQ(loaded.IsTilter, saved.IsTilter);
    EXPECT_EQ(loaded.UseTurretShadow, saved.UseTurretShadow);
    EXPECT_EQ(loaded.TooBigToFitUnderBridge, saved.TooBigToFitUnderBridge);
    EXPECT_EQ(loaded.CanBeach, saved.CanBeach);
    EXPECT_EQ(loaded.SmallVisceroid, saved.SmallVisceroid);
    EXPECT_EQ(loaded.LargeVisceroid, saved.LargeVisceroid);
    EXPECT_EQ(loaded.CarriesCrate, saved.CarriesCrate);
    EXPECT_EQ(loaded.NonVehicle, saved.NonVehicle);
    EXPECT_EQ(loaded.StandingFrames, saved.StandingFrames);
    EXPECT_EQ(loaded.DeathFrames, saved.DeathFrames);
    EXPECT_EQ(loaded.DeathFrameRate, saved.DeathFrameRate);
    EXPECT_EQ(loaded.StartStandFrame, saved.StartStandFrame);
    EXPECT_EQ(loaded.StartWalkFrame, saved.StartWalkFrame);
    EXPECT_EQ(loaded.StartFiringFrame, saved.StartFiringFrame);
    EXPECT_EQ(loaded.StartDeathFrame, saved.StartDeathFrame);
    EXPECT_EQ(loaded.MaxDeathCounter, saved.MaxDeathCounter);
    EXPECT_EQ(loaded.Facings, saved.Facings);
    for (int i = 0; i < UnitTypeClass::FIRING_SYNC_COUNT; ++i)
        EXPECT_EQ(loaded.FiringSyncFrame[i], saved.FiringSyncFrame[i]);
    for (int i = 0; i < UnitTypeClass::BURST_DELAY_COUNT; ++i)
        EXPECT_EQ(loaded.BurstDelay[i], saved.BurstDelay[i]);
    EXPECT_EQ(loaded.WalkFrames, saved.WalkFrames);
    EXPECT_EQ(loaded.FiringFrames, saved.FiringFrames);
    EXPECT_STREQ(loaded.AltImage, saved.AltImage);
    // The loading type was made second and had its own index, so equality here means that the
    // index came from the record.
    EXPECT_EQ(loaded.ArrayIndex, saved.ArrayIndex);
}

// Runs once for each layout, writing and reading in the same one. The CRC taken before and after
// also covers techno members that Expect_Every_Member does not compare.
TEST_P(VehicleTypeRecord, ATripKeepsEveryMember) {
    bool const windows = GetParam();
    UnitTypeClass saved("SAVED");
    Set_Every_Member(saved);
    CRCEngine before;
    saved.Compute_CRC(before);
    testing::internal::CaptureStderr();
    Bytes const bytes = Save(saved, windows);
    UnitTypeClass loaded("LOADED");
    ASSERT_EQ(Load(loaded, bytes, windows), S_OK);
    // Loading queues pointer fix-ups, and this resolves them. It has to come before the loaded
    // type is examined.
    Swizzler.Process_Tables();
    testing::internal::GetCapturedStderr();
    Expect_Every_Member(loaded, saved);
    // The alternate image was never found, so none is looked for again.
    EXPECT_EQ(loaded.AltImageShape, nullptr);
    CRCEngine after;
    loaded.Compute_CRC(after);
    EXPECT_EQ(after.Value(), before.Value());
}

// The parameter is the windows flag of Save and Load; the generator turns it into a readable
// suffix for the test name.
INSTANTIATE_TEST_SUITE_P(Layouts, VehicleTypeRecord, ::testing::Values(false, true),
                         [](auto const& info) { return info.param ? "Windows" : "Native"; });

// A record cut at any byte fails cleanly and leaves a type that still answers and dies cleanly.
TEST_F(VehicleTypes, ARecordCutAnywhereLoadsWithoutFault) {
    UnitTypeClass saved("WHOLE");
    Set_Every_Member(saved);
    // Only the native layout is cut here.
    Bytes const bytes = Save(saved, false);
    testing::internal::CaptureStderr();
    // A cut within the techno type's lists is refused as one within its image is.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        // A new type for each cut, so that nothing half loaded by one is carried into the next.
        auto loaded = std::make_unique<UnitTypeClass>("CUT");
        HRESULT const result =
            Load(*loaded, Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)), false);
        ASSERT_TRUE(FAILED(result)) << cut;
        // The CRC and the dimensions are asked for to exercise the half-loaded type. Their values
        // depend on where the cut fell, so they are not compared with the saved type's.
        CRCEngine crc;
        loaded->Compute_CRC(crc);
        EXPECT_GE(loaded->Lepton_Dimensions().X, 0);
        // A failed load may leave fix-ups queued for places inside this type. They are dropped
        // before it is destroyed at the end of the pass, or the table would keep addresses of
        // freed memory.
        Swizzler.Reset();
    }
    testing::internal::GetCapturedStderr();
}

} // namespace
