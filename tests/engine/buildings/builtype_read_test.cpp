// Reading the building types' keys: the animation slots and their borrowed positions, damage fires,
// the always-defaulted keys of a second reading, power, light, facings, foundations, docks, the
// speed type, the bounded arrays, the lookups and the INI getters of buildings.
#include <gtest/gtest.h>

#include <string>

#include "buildings/builtype.h"
#include "foundation/globals.h"
#include "map/overtype.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/engine/rules/rules_world.h"
#include "units/unittype.h"

namespace {

// Each test here writes INI text as a string, has a building type read it and checks the members
// that result. The fixture gives the type's rules and art sections the same ID, so tests whose
// image has another name load both files themselves. Read makes or finds the type and passes it to
// Read_Again, which can be called repeatedly on one object. That shows which members survive a
// reading whose keys are missing and which fall back to a fixed default. The tests of build
// categories and of the INI getters check the name conversions directly.
struct BuildingReading : RulesWorld {
    // Reads `rules` as the type's section and `art` as the art section of its ID (its image).
    BuildingTypeClass* Read(char const* id, std::string const& rules, std::string const& art = "") {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        Read_Again(*type, rules, art);
        return type;
    }
    void Read_Again(BuildingTypeClass& type, std::string const& rules, std::string const& art) {
        // The art has to be loaded before Read_INI runs, because the reading takes its art keys
        // from the shared ArtINI and is handed just the rules.
        Load_Rules_Text(ArtINI, "[" + std::string(type.IDName) + "]\r\n" + art);
        HXINIClass ini;
        // A section without entries is no section: every reading names the strength.
        Load_Rules_Text(ini, "[" + std::string(type.IDName) + "]\r\nStrength=100\r\n" + rules);
        EXPECT_TRUE(type.Read_INI(ini));
    }
};

// Several keys below are given so that they can be seen to be ignored: the position and power of a
// slot without names, and the power of a production slot.
TEST_F(BuildingReading, SlotsKeepTheirNamesPositionsAndPowerByTheRules) {
    BuildingTypeClass* type = Read("SLOTS", "",
                                   "ActiveAnimFour=FOUR\r\nActiveAnimFourX=10\r\nActiveAnimFourY=-4\r\n"
                                   "SuperAnim=SUPER\r\nSuperAnimZAdjust=3\r\n"
                                   "ActiveAnimTwoX=5\r\nActiveAnimTwoPowered=no\r\n"
                                   "ActiveAnim=ACT\r\nActiveAnimPoweredLight=yes\r\n"
                                   "ActiveAnimThreeDamaged=BROKEN\r\nActiveAnimThreeX=7\r\n"
                                   "ProductionAnim=MAKE\r\nProductionAnimPowered=no\r\n"
                                   "SuperAnimTwo=S2\r\nSuperAnimThree=S3\r\n");
    // No SuperAnimX or SuperAnimY is given, so the position can come from nowhere but
    // ActiveAnimFour: 10 and -4. ZAdjust is not borrowed and comes from the slot's own key.
    BuildingAnimData const& super = type->BuildingAnim[BANIM_SUPER_1];
    EXPECT_STREQ(super.Name, "SUPER");
    EXPECT_EQ(super.X, 10) << "the position of the fourth active slot";
    EXPECT_EQ(super.Y, -4);
    EXPECT_EQ(super.ZAdjust, 3);
    // A slot without names reads neither position nor power.
    BuildingAnimData const& two = type->BuildingAnim[BANIM_ACTIVE_2];
    // ActiveAnimTwoX=5 and ActiveAnimTwoPowered=no are both in the art, yet the slot keeps 0 and
    // true because neither ActiveAnimTwo nor a damaged name is given.
    EXPECT_EQ(two.X, 0);
    EXPECT_TRUE(two.Powered);
    // This slot does have a name, S2, so it takes a position. It takes the member of the second
    // active slot, which is still 0, and not the 5 written in the art.
    EXPECT_EQ(type->BuildingAnim[BANIM_SUPER_2].X, 0) << "borrowed from the empty second slot";
    // The damaged and garrisoned names fall back to the name.
    BuildingAnimData const& one = type->BuildingAnim[BANIM_ACTIVE_1];
    EXPECT_STREQ(one.DamagedName, "ACT");
    EXPECT_STREQ(one.GarrisonedName, "ACT");
    EXPECT_TRUE(one.PoweredLight);
    // A damaged name alone reads the position; the name stays empty.
    BuildingAnimData const& three = type->BuildingAnim[BANIM_ACTIVE_3];
    EXPECT_STREQ(three.Name, "");
    EXPECT_STREQ(three.DamagedName, "BROKEN");
    EXPECT_EQ(three.X, 7);
    EXPECT_EQ(type->BuildingAnim[BANIM_SUPER_3].X, 7) << "the third super slot borrows the third active";
    // Production slots have no power keys.
    EXPECT_TRUE(type->BuildingAnim[BANIM_PRODUCTION].Powered);
}

TEST_F(BuildingReading, TheTurretSlotComesFromTheRulesWithItsGarrisonedNameUnderTheImage) {
    HXINIClass ini;
    // The image differs from the ID here, so the keys are spread over two rules sections: the
    // name, X and YSort stand under GUN, the garrisoned name under GUNART.
    Load_Rules_Text(ini,
                    "[GUN]\r\nImage=GUNART\r\nTurretAnim=GUNTUR\r\nTurretAnimX=4\r\nTurretAnimYSort=9\r\n"
                    "[GUNART]\r\nTurretAnimGarrisoned=GUNFULL\r\n");
    // A competing X in the art. The turret slot must end with 4 from the rules, so 99 would show
    // that the art had been used.
    Load_Rules_Text(ArtINI, "[GUNART]\r\nTurretAnimX=99\r\n");
    BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make("GUN");
    ASSERT_TRUE(type->Read_INI(ini));
    BuildingAnimData const& turret = type->BuildingAnim[BANIM_TURRET];
    EXPECT_STREQ(turret.Name, "GUNTUR");
    // With no damaged name given, the turret slot falls back to its name, as the other slots do.
    // The garrisoned name has its own key and does not.
    EXPECT_STREQ(turret.DamagedName, "GUNTUR");
    EXPECT_STREQ(turret.GarrisonedName, "GUNFULL");
    EXPECT_EQ(turret.X, 4);
    EXPECT_EQ(turret.YSort, 9);
}

TEST_F(BuildingReading, AMissingDamageFireEndsTheListAndASecondReadingResetsTheAlwaysDefaultedKeys) {
    std::string all;
    // Entry i becomes (i + 1, 1), so all eight values differ from one another and from the second
    // reading's values, which have 0 as their second number.
    for (int i = 0; i < 8; ++i)
        all += "DamageFireOffset" + std::to_string(i) + "=" + std::to_string(i + 1) + ",1\r\n";
    BuildingTypeClass* type = Read(
        "FIRES", "", all + "QueueingCell=3,4\r\nAddOccupy1=1,1\r\nAddOccupy8=2,2\r\nRemoveOccupy2=5,5\r\n");
    EXPECT_EQ(type->DamageFireOffsets[7], (Point2D{8, 1}));
    EXPECT_EQ(type->QueueingCell, (Point2D{3, 4}));
    // The occupy keys count from 1 while the array counts from 0: AddOccupy8 lands in element 7,
    // whereas DamageFireOffset7 is element 7 itself.
    EXPECT_EQ(type->AddOccupy[7], (Point2D{2, 2}));

    // Offset 3 is left out on purpose. The reading takes 0 to 2, sets element 3 to (0, 0) and
    // stops there, so the 14,0 given for offset 4 is never reached and element 4 keeps (5, 1) from
    // the first reading.
    Read_Again(*type, "",
               "DamageFireOffset0=10,0\r\nDamageFireOffset1=11,0\r\nDamageFireOffset2=12,0\r\n"
               "DamageFireOffset4=14,0\r\nAddOccupy2=6,6\r\n");
    EXPECT_EQ(type->DamageFireOffsets[2], (Point2D{12, 0}));
    EXPECT_EQ(type->DamageFireOffsets[3], (Point2D{0, 0}));
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(type->DamageFireOffsets[i], (Point2D{i + 1, 1})) << "not read: " << i;
    EXPECT_EQ(type->QueueingCell, (Point2D{0, 0}));
    // An occupy entry without a key is reset to (65535, 65535) and does not keep its earlier cell.
    // (0, 0) would not do as the mark of an empty entry, since it can be a cell offset.
    EXPECT_EQ(type->AddOccupy[0], (Point2D{65535, 65535}));
    EXPECT_EQ(type->AddOccupy[1], (Point2D{6, 6}));
    EXPECT_EQ(type->AddOccupy[7], (Point2D{65535, 65535}));
    EXPECT_EQ(type->RemoveOccupy[1], (Point2D{65535, 65535}));
}

TEST_F(BuildingReading, PowerLightFacingsAndTheSpeedType) {
    struct Case {
        std::string rules;
        int bonus, drain;
    };
    BuildingTypeClass* type = Read("POWERED", "Power=-50\r\n");
    EXPECT_EQ(type->PowerBonus, 0);
    EXPECT_EQ(type->PowerDrain, 50);
    // The cases run in order on one object, and the empty ones depend on the case before them. A
    // given Power sets both members: 100 gives (100, 0), 0 clears both, -7 gives (0, 7). A missing
    // key leaves both as they were.
    for (Case const& c : {Case{"Power=100\r\n", 100, 0}, Case{"", 100, 0}, Case{"Power=0\r\n", 0, 0},
                          Case{"Power=-7\r\n", 0, 7}, Case{"", 0, 7}}) {
        Read_Again(*type, c.rules, "");
        EXPECT_EQ(type->PowerBonus, c.bonus) << c.rules;
        EXPECT_EQ(type->PowerDrain, c.drain) << c.rules;
    }
    // Extra power: a positive value leaves the extra drain as it was.
    Read_Again(*type, "ExtraPower=-30\r\n", "");
    EXPECT_EQ(type->ExtraPowerDrain, 30);
    Read_Again(*type, "ExtraPower=20\r\n", "");
    EXPECT_EQ(type->ExtraPowerBonus, 20);
    EXPECT_EQ(type->ExtraPowerDrain, 30);

    // Tints are held in thousandths, and a missing key uses the member's whole thousands as the
    // default. 1000000 / 1000 is 1000, stored again as 1000000, so an untouched tint stays stable
    // through all the readings above.
    EXPECT_EQ(type->LightRedTint, 1000000);
    Read_Again(*type, "LightRedTint=0.5\r\nLightIntensity=0.25\r\n", "");
    EXPECT_EQ(type->LightRedTint, 500);
    EXPECT_EQ(type->LightIntensity, 250);
    EXPECT_EQ(type->LightGreenTint, 1000000);
    Read_Again(*type, "", "");
    EXPECT_EQ(type->LightRedTint, 0) << "the default is the member in whole thousands: 500 / 1000 is 0";

    BuildingTypeClass* mover = Read("MOVER", "DeployFacing=2\r\nSpeedType=Track\r\nWaterBound=no\r\n");
    // SpeedType=Track is not taken from the rules for a building. The speed type follows
    // WaterBound, which is no here.
    EXPECT_EQ(mover->SpeedType, SPEED_NONE);
    EXPECT_EQ(mover->BarrelStartPitch, 64);
#if TV2_EDITION_QM
    EXPECT_EQ(mover->DeployFacing, 64);
    EXPECT_EQ(mover->Deploy_Facing(), 64);
#else
    struct Facing {
        char const* flag;
        int facing;
    };
    // The flag doubles as the type's ID. Gate is the contrasting case: it is not a mobile deployer
    // and has facing 128, which is why the second check can derive its expectation from the
    // facing.
    for (Facing const& f : {Facing{"Artillary", 0}, Facing{"SensorArray", 64}, Facing{"TickTank", 64},
                            Facing{"ICBMLauncher", 64}, Facing{"Gate", 128}}) {
        BuildingTypeClass* deployer = Read(f.flag, std::string(f.flag) + "=yes\r\n");
        EXPECT_EQ(deployer->Deploy_Facing(), f.facing) << f.flag;
        EXPECT_EQ(deployer->Is_Mobile_Deployer(), f.facing != 128) << f.flag;
    }
#endif
    BuildingTypeClass* floater = Read("FLOATER", "WaterBound=yes\r\n");
    EXPECT_EQ(floater->SpeedType, SPEED_FLOAT);
    // WaterBound is missing this time, so its default comes from the SPEED_FLOAT left by the first
    // reading, and the building stays a floating one.
    Read_Again(*floater, "", "");
    EXPECT_EQ(floater->SpeedType, SPEED_FLOAT) << "the default follows the speed type";
    BuildingTypeClass* turret = Read("TURRETED", "Turret=yes\r\n", "RotCount=8\r\n");
    // RotCount=8 in the art is overridden either way: a building with a turret gets 32, one
    // without gets 1.
    EXPECT_EQ(turret->RotCount, 32);
    EXPECT_EQ(Read("PLAIN", "", "RotCount=8\r\n")->RotCount, 1);
}

TEST_F(BuildingReading, TheImageSectionsFoundationGivesWayOnlyToAnotherFromTheOwnSection) {
    HXINIClass ini;
    // REFN and BIG name another section as their image. ODD names none, so its own art section
    // serves as the image section.
    Load_Rules_Text(ini, "[REFN]\r\nImage=REFNART\r\n[BIG]\r\nImage=BIGART\r\n[ODD]\r\nStrength=5\r\n");
    Load_Rules_Text(ArtINI, "[REFNART]\r\nFoundation=3x3Refinery\r\n[BIGART]\r\nFoundation=4x4\r\n[BIG]\r\n"
                            "Foundation=1x1\r\n[ODD]\r\nFoundation=7x7\r\n");
    struct Case {
        char const* id;
        BSizeType foundation;
        int width, height;
    };
    // REFN takes its foundation from the image section. BIG keeps 4x4 from the image although its
    // own art section says 1x1. ODD's 7x7 is no known foundation and becomes 1x1.
    for (Case const& c :
         {Case{"REFN", BSIZE_33_REFINERY, 3, 3}, Case{"BIG", BSIZE_44, 4, 4}, Case{"ODD", BSIZE_11, 1, 1}}) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(c.id);
        ASSERT_TRUE(type->Read_INI(ini));
        EXPECT_EQ(type->Foundation, c.foundation) << c.id;
        EXPECT_EQ(type->Width(), c.width) << c.id;
        EXPECT_EQ(type->Height(false), c.height) << c.id;
        // The occupy list has to match the foundation finally chosen, so it is compared with the
        // table entry at that foundation's index.
        EXPECT_EQ(type->OccupyList, BuildingTypeClass::OccupyLists[c.foundation]) << c.id;
    }
}

TEST_F(BuildingReading, DocksGrowTheOffsetsAndStopAtTheRadioSlots) {
    BuildingTypeClass* type =
        Read("PAD", "NumberOfDocks=3\r\n", "DockingOffset0=1,2,3\r\nDockingOffset2=7,8,9\r\n");
    // The length is asserted, not merely expected, because the lines below index the offsets and
    // must not run on a shorter list.
    ASSERT_EQ(type->DockingOffsets.Length(), 3);
    EXPECT_EQ(type->DockingOffsets[0], TPoint3D<int>(1, 2, 3));
    // DockingOffset1 is missing between two given offsets. It becomes zero and, unlike a missing
    // damage fire, does not end the reading.
    EXPECT_EQ(type->DockingOffsets[1], TPoint3D<int>(0, 0, 0));
    EXPECT_EQ(type->DockingOffsets[2], TPoint3D<int>(7, 8, 9));

    BuildingTypeClass* none = Read("NODOCK", "NumberOfDocks=0\r\n", "DockingOffset0=5,5,5\r\n");
    // One element remains even with no docks, but DockingOffset0 is not read into it: the 5,5,5
    // stays out.
    ASSERT_EQ(none->DockingOffsets.Length(), 1);
    EXPECT_EQ(none->DockingOffsets[0], TPoint3D<int>(0, 0, 0));
    Read_Again(*type, "NumberOfDocks=1\r\n", "");
    EXPECT_EQ(type->DockingOffsets.Length(), 3) << "the offsets never shrink";

    testing::internal::CaptureStderr();
    // The count is cut from 500 to 64, so element 63 is the last one and DockingOffset64 has no
    // place. Both keys are given to test the two sides of that edge.
    BuildingTypeClass* many =
        Read("MANY", "NumberOfDocks=500\r\n", "DockingOffset63=1,1,1\r\nDockingOffset64=2,2,2\r\n");
    // Fetching the text also ends the capture. That must happen before the next CaptureStderr,
    // since gtest allows one stderr capture at a time.
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(many->NumberOfDocks, 64);
    ASSERT_EQ(many->DockingOffsets.Length(), 64);
    EXPECT_EQ(many->DockingOffsets[63], TPoint3D<int>(1, 1, 1));
    EXPECT_NE(said.find("MANY: NumberOfDocks 500 is more than 64"), std::string::npos) << said;

    testing::internal::CaptureStderr();
    // A negative count is raised to 0 and then behaves like NODOCK: one zero offset, with the
    // art's key unread.
    BuildingTypeClass* below = Read("BELOW", "NumberOfDocks=-3\r\n", "DockingOffset0=5,5,5\r\n");
    std::string const below_said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(below->NumberOfDocks, 0) << "a count below none sizes no slot";
    ASSERT_EQ(below->DockingOffsets.Length(), 1);
    EXPECT_EQ(below->DockingOffsets[0], TPoint3D<int>(0, 0, 0));
    EXPECT_NE(below_said.find("BELOW: NumberOfDocks -3 is below 0"), std::string::npos) << below_said;
}

TEST_F(BuildingReading, MuzzleFlashesAndUpgradeSlotsStopAtTheArrays) {
    std::string art;
    // Twelve flashes are written for an array of ten, so the last one kept is element 9 with (9,
    // -1).
    for (int i = 0; i < 12; ++i)
        art += "MuzzleFlash" + std::to_string(i) + "=" + std::to_string(i) + ",-1\r\n";
    // Upgrade keys count from 1, and the position is ten times the number, so PowerUp3 should give
    // the name UP3 and X 30. PowerUp4 and PowerUp5 are beyond the three upgrade slots.
    for (int j = 1; j <= 5; ++j)
        art += "PowerUp" + std::to_string(j) + "Anim=UP" + std::to_string(j) + "\r\nPowerUp" +
               std::to_string(j) + "LocXX=" + std::to_string(j * 10) + "\r\n";
    testing::internal::CaptureStderr();
    BuildingTypeClass* type = Read("BUNKER", "MaxNumberOccupants=12\r\nUpgrades=5\r\n", art);
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(type->MuzzleFlash[9], (Point2D{9, -1}));
    // Unlike NumberOfDocks, these two counts are stored as given, 12 and 5. What is limited is how
    // many array elements are read, so neither member can serve as the bound of its array.
    EXPECT_EQ(type->MaxNumberOccupants, 12);
    EXPECT_EQ(type->Upgrades, 5);
    EXPECT_STREQ(type->BuildingAnim[BANIM_UPGRADE_3].Name, "UP3");
    EXPECT_EQ(type->BuildingAnim[BANIM_UPGRADE_3].X, 30);
    EXPECT_STREQ(type->BuildingAnim[BANIM_ACTIVE_1].Name, "") << "the slot after the upgrades is not written";
    EXPECT_NE(said.find("BUNKER: MaxNumberOccupants 12 is more than the 10 muzzle flashes"),
              std::string::npos);
    EXPECT_NE(said.find("BUNKER: Upgrades 5 is more than the 3 upgrade slots"), std::string::npos);
    // Fewer occupants read fewer flashes; a flash the art lacks is (0, 0).
    BuildingTypeClass* two =
        Read("TWO", "MaxNumberOccupants=3\r\n", "MuzzleFlash0=4,4\r\nMuzzleFlash5=6,6\r\n");
    EXPECT_EQ(two->MuzzleFlash[0], (Point2D{4, 4}));
    // Element 1 is within the three occupants but has no key. Element 5 does have a key, 6,6, but
    // lies beyond the occupants and is not read.
    EXPECT_EQ(two->MuzzleFlash[1], (Point2D{0, 0}));
    EXPECT_EQ(two->MuzzleFlash[5], (Point2D{0, 0}));
}

TEST_F(BuildingReading, InvisibilityEngineersPathsAndTheLookups) {
    BuildingTypeClass* hidden =
        Read("HIDDEN", "InvisibleInGame=yes\r\nRadarVisible=yes\r\nNeedsEngineer=yes\r\n"
                       "Sight=3\r\n");
    EXPECT_TRUE(hidden->Invisible);
    // InvisibleInGame wins over the explicit RadarVisible=yes.
    EXPECT_FALSE(hidden->RadarVisible);
    EXPECT_EQ(hidden->Sight, TV2_EDITION_QM ? 3 : 6) << "the base edition's engineer buildings see six cells";

    testing::internal::CaptureStderr();
    // The three values contain a drive colon, a forward slash and a backslash in turn. Each is
    // refused with a message naming the type, the key and the value, and the member stays empty or
    // null.
    BuildingTypeClass* paths =
        Read("PATHS", "VoxelBarrelFile=..\\BARL\r\n", "Buildup=C:BUILD\r\nBibShape=../BIB\r\n");
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_STREQ(paths->Buildup, "");
    EXPECT_STREQ(paths->VoxelBarrelFile, "");
    EXPECT_EQ(paths->BibShape, nullptr);
    for (char const* line : {"PATHS: Buildup \"C:BUILD\" is not a file name", "PATHS: BibShape \"../BIB\"",
                             "PATHS: VoxelBarrelFile \"..\\BARL\""})
        EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;

    // The count is taken before the two none names are looked up, so the count + 1 below also
    // proves that neither of them added a type.
    int const count = BuildingTypes.Count();
    EXPECT_EQ(BuildingTypeClass::Find_Or_Make("NONE"), nullptr);
    EXPECT_EQ(BuildingTypeClass::Find_Or_Make("<none>"), nullptr);
    BuildingTypeClass* made = BuildingTypeClass::Find_Or_Make("FRESH");
    EXPECT_EQ(BuildingTypes.Count(), count + 1);
    EXPECT_EQ(BuildingTypes[count], made);
    // The lookup ignores case, so the lowercase name finds the existing type and adds no second
    // one.
    EXPECT_EQ(BuildingTypeClass::Find_Or_Make("fresh"), made);
    EXPECT_EQ(BuildingTypeClass::From_Name("FRESH"), count);
    EXPECT_EQ(BuildingTypeClass::From_Name(nullptr), -1);
    // FRESH was made without a reading, so the test sets its display name by hand. From_Given_Name
    // searches this name and From_Name the ID, which is why FRESH is not found as a given name.
    std::strcpy(made->Name, "Fresh Hall");
    EXPECT_EQ(BuildingTypeClass::From_Given_Name("fresh hall"), count);
    EXPECT_EQ(BuildingTypeClass::From_Given_Name("FRESH"), -1);
    EXPECT_EQ(made->Fetch_RTTI(), RTTI_BUILDINGTYPE);
    EXPECT_FALSE(made->CanUseWaypoint());
    EXPECT_FALSE(made->CanAttackMove());

    // An unknown vehicle name makes the vehicle type.
    BuildingTypeClass* yard = Read("YARD", "FreeUnit=NEWTRUCK\r\nFactory=UnitType\r\nBuildCat=power\r\n");
    ASSERT_NE(yard->FreeUnit, nullptr);
    EXPECT_STREQ(yard->FreeUnit->IDName, "NEWTRUCK");
    EXPECT_EQ(yard->Factory, RTTI_UNITTYPE);
    EXPECT_EQ(yard->BuildCat, BUILDCAT_POWER);
}

// These conversions need no types or rules, so the test does without the fixture.
TEST(BuildCategories, NamesAndValues) {
    struct Case {
        char const* name;
        BuildCat cat;
    };
    // Names match in any case. An unknown or empty name gives DontCare, as does the null pointer
    // below.
    for (Case const& c : {Case{"DontCare", BUILDCAT_DONTCARE}, Case{"tech", BUILDCAT_TECH},
                          Case{"RESOURCE", BUILDCAT_RESOURCE}, Case{"Power", BUILDCAT_POWER},
                          Case{"Infrastructure", BUILDCAT_INFRASTRUCTURE}, Case{"combat", BUILDCAT_COMBAT},
                          Case{"Bogus", BUILDCAT_DONTCARE}, Case{"", BUILDCAT_DONTCARE}}) {
        EXPECT_EQ(BuildCat_From_Name(c.name), c.cat) << c.name;
    }
    EXPECT_EQ(BuildCat_From_Name(nullptr), BUILDCAT_DONTCARE);
    EXPECT_STREQ(Name_From_BuildCat(2), "Resource");
    EXPECT_STREQ(Name_From_BuildCat(5), "Combat");
    // 6 is one past the last category and -1 is below the first. Both give a usable name, not an
    // index outside the names.
    EXPECT_STREQ(Name_From_BuildCat(6), "DontCare");
    EXPECT_STREQ(Name_From_BuildCat(-1), "DontCare");
}

// The INI getters and putters of buildings.
TEST_F(BuildingReading, GettersOfFoundationsCategoriesKindsAndBuildingSets) {
    // The order matters: a building's index is its bit in a building set, and the check of key G
    // below expects GABARR, made second, at bit 1.
    for (char const* id : {"GAPOWR", "GABARR", "DEMOBARR"}) BuildingTypeClass::Find_Or_Make(id);
    HXINIClass ini;
    Load_Rules_Text(ini,
                    "[Keys]\r\nA=3X3REFINERY\r\nB=7x7\r\nC=POWER,DEMOBARR\r\nD=combat\r\nE=InfantryType\r\n"
                    "F=Nothing\r\nG=radar,factory,gabarr,NOSUCH\r\n");
    EXPECT_EQ(ini.Get_BSizeType("Keys", "A", BSIZE_11), BSIZE_33_REFINERY);
    // A present but unknown name gives 1x1 and not the caller's default of 2x2. The default
    // applies when the entry is missing, as with Z.
    EXPECT_EQ(ini.Get_BSizeType("Keys", "B", BSIZE_22), BSIZE_11);
    EXPECT_EQ(ini.Get_BSizeType("Keys", "Z", BSIZE_22), BSIZE_22);
    // BSIZE_NONE has no text to write, so the putter reports false and leaves no entry behind.
    EXPECT_FALSE(ini.Put_BSizeType("Out", "None", BSIZE_NONE));
    EXPECT_EQ(ini.Find_Entry("Out", "None"), nullptr);
    EXPECT_TRUE(ini.Put_BSizeType("Out", "Size", BSIZE_64));
    char text[32];
    ini.Get_String("Out", "Size", "", text, sizeof text);
    EXPECT_STREQ(text, "6x4");

    int const demobarr = BuildingTypeClass::From_Name("DEMOBARR");
    int const bits = ini.Get_Buildings("Keys", "C", 0);
    // POWER is a group word with bit 31, and DEMOBARR adds the bit of its index. The comparison is
    // unsigned because bit 31 is the sign bit of the int returned.
    EXPECT_EQ(unsigned(bits), 1u << 31 | 1u << demobarr);
    // The words radar and factory account for bits 28 and 30, gabarr matches in lowercase and sets
    // bit 1, and NOSUCH adds nothing.
    EXPECT_EQ(unsigned(ini.Get_Buildings("Keys", "G", 0)), 1u << 28 | 1u << 30 | 1u << 1);
    EXPECT_EQ(ini.Get_Buildings("Keys", "Z", 77), 77);
    EXPECT_TRUE(ini.Put_Buildings("Out", "Set", bits));
    ini.Get_String("Out", "Set", "", text, sizeof text);
    // Reading and writing a set is therefore not a round trip: POWER,DEMOBARR comes back as
    // DEMOBARR alone.
    EXPECT_STREQ(text, "DEMOBARR") << "the group words are not written back";

    EXPECT_EQ(ini.Get_BuildCat("Keys", "D", 0), BUILDCAT_COMBAT);
    // As with foundations, an unknown name does not fall back to the default: F gives DontCare
    // although Power was passed in. The missing Z does return it.
    EXPECT_EQ(ini.Get_BuildCat("Keys", "F", BUILDCAT_POWER), BUILDCAT_DONTCARE);
    EXPECT_EQ(ini.Get_BuildCat("Keys", "Z", BUILDCAT_POWER), BUILDCAT_POWER);
    EXPECT_TRUE(ini.Put_BuildCat("Out", "Cat", BUILDCAT_INFRASTRUCTURE));
    ini.Get_String("Out", "Cat", "", text, sizeof text);
    EXPECT_STREQ(text, "Infrastructure");
    EXPECT_EQ(ini.Get_RTTIType("Keys", "E", RTTI_NONE), RTTI_INFANTRYTYPE);
    // The same split holds for kinds: the unknown word gives RTTI_NONE, the missing entry gives
    // the default.
    EXPECT_EQ(ini.Get_RTTIType("Keys", "F", RTTI_UNITTYPE), RTTI_NONE);
    EXPECT_EQ(ini.Get_RTTIType("Keys", "Z", RTTI_UNITTYPE), RTTI_UNITTYPE);
    EXPECT_EQ(ini.Get_SuperWeaponType("Keys", "F", -1), -1);
    EXPECT_EQ(ini.Get_SuperWeaponType("Keys", "Z", -1), -1);
}

} // namespace
