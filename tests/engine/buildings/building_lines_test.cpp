// Buildings read from and written to a map's [Structures] lines (health, old and new cell forms,
// the optional fields, python3's configparser as an outside reader), the checksum against a feed
// written out in the documented order, upgrades placed onto their hosts, removed and sold, and
// the saved record in both layouts, cut anywhere.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "effects/anim.h"
#include "effects/blight.h"
#include "effects/animtype.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace building_lines_test {

// A 30 x 30 map with its whole area local, a scenario in play and two countries' houses.
struct BuildingLines : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        tv2test::Make_Map(30, 30);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        NewINIFormat = 4;
        Rule->ConditionYellow = 0.5;
        Hall = Type("LHALL", 1000);
        Hut = Type("LHUT", 100);
        OwnCountry = new HouseTypeClass("Ownland");
        OtherCountry = new HouseTypeClass("Otherland");
        Own = new HouseClass(OwnCountry);
        Other = new HouseClass(OtherCountry);
    }
    void TearDown() override {
        while (Buildings.Count() > 0) Gone(Buildings[Buildings.Count() - 1]);
        Process_Deferred_Deletion();
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
        delete Own;
        delete Other;
        scenario.Stop();
        ScenarioInit = 0;
        NewINIFormat = 4;
        Session.Type = GAME_NORMAL;
        Map.Free_Cells();
        RulesWorld::TearDown();
    }
    // A 1 x 1 type of that strength.
    static BuildingTypeClass* Type(char const* id, int strength) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        Load_Rules_Text(ArtINI, "[" + std::string(id) + "]\r\nFoundation=1x1\r\n");
        HXINIClass ini;
        Load_Rules_Text(ini, "[" + std::string(id) + "]\r\nStrength=" + std::to_string(strength) + "\r\n");
        EXPECT_TRUE(type->Read_INI(ini));
        return type;
    }
    static Coord Centre(int x, int y) { return Coord(x * 256 + 128, y * 256 + 128, 0); }
    // Placed as if by a human owner, so that the owner's first sight does not open it and its
    // record stays the one the cases spell out.
    BuildingClass* Place(BuildingTypeClass* type, HouseClass* house, int x, int y) {
        BuildingClass* building = new BuildingClass(type, house);
        bool const human = house != nullptr && house->IsHuman;
        if (house != nullptr) house->IsHuman = true;
        ScenarioInit = 1;
        EXPECT_TRUE(building->Unlimbo(Centre(x, y), DirType{0, 0}));
        ScenarioInit = 0;
        if (house != nullptr) house->IsHuman = human;
        return building;
    }
    // Reads the [Structures] lines given, one "key=value" a line, as a scenario's reader does.
    static void Read_Lines(std::string const& lines) {
        HXINIClass ini;
        Load_Rules_Text(ini, "[Structures]\n" + lines);
        ScenarioInit = 1;
        BuildingClass::Read_INI(ini);
        ScenarioInit = 0;
    }
    // The [Structures] section as written, "key=value" lines.
    static std::string Written() {
        HXINIClass ini;
        BuildingClass::Write_All(ini);
        return tv2test::Section_Lines(ini, "Structures");
    }
    static std::string Value_Of(std::string const& written) {
        size_t const equals = written.find('=');
        size_t const end = written.find('\n');
        return written.substr(equals + 1, end - equals - 1);
    }
    // Off the map first: a building deleted leaves its cells to the map.
    static void Gone(BuildingClass* building) {
        building->Limbo();
        delete building;
    }
    static BuildingClass* Last() {
        return Buildings.Count() > 0 ? Buildings[Buildings.Count() - 1] : nullptr;
    }

    tv2test::ScenarioInPlay scenario;
    BuildingTypeClass* Hall = nullptr;
    BuildingTypeClass* Hut = nullptr;
    HouseTypeClass* OwnCountry = nullptr;
    HouseTypeClass* OtherCountry = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Other = nullptr;
};

// Health in 256ths: truncated to the type's strength, and within three of full it is full.
TEST_F(BuildingLines, HealthFieldsGiveTheTruncatedStrength) {
    struct Case {
        char const* type;
        char const* health;
        int strength;
    };
    Case const cases[] = {
        {"LHALL", "255", 996}, {"LHALL", "254", 992}, {"LHALL", "256", 1000}, {"LHALL", "300", 1000},
        {"LHALL", "128", 500}, {"LHUT", "254", 100},  {"LHUT", "250", 97},    {"LHUT", "-5", 1},
    };
    for (Case const& c : cases) {
        Read_Lines(std::string("1=Ownland,") + c.type + "," + c.health + ",20,20,0,None\n");
        BuildingClass* building = Last();
        ASSERT_NE(building, nullptr) << c.type << " " << c.health;
        EXPECT_EQ(building->Strength, c.strength) << c.type << " " << c.health;
        EXPECT_FALSE(building->IsInLimbo);
        Gone(building);
    }
}

// Before format 4 the cell is one number, X in its low seven bits; the later fields follow one
// place earlier.
TEST_F(BuildingLines, CellsOfBothFormats) {
    struct Case {
        int format;
        char const* line;
        int x, y;
        bool sellable;
    };
    Case const cases[] = {
        {3, "1=Ownland,LHUT,256,1029,0,None,1\n", 5, 8, true},
        {3, "1=Ownland,LHUT,256,900,0,None,0\n", 4, 7, false},
        {4, "1=Ownland,LHUT,256,5,8,0,None,1\n", 5, 8, true},
    };
    // A narrow map holds the old numbers' cells.
    tv2test::Make_Map(6, 20);
    Map.Set_Local_Dimensions(TRect<int>(0, 0, 6, 20));
    for (Case const& c : cases) {
        NewINIFormat = c.format;
        Read_Lines(c.line);
        BuildingClass* building = Last();
        ASSERT_NE(building, nullptr) << c.line;
        EXPECT_EQ(building->Get_Cell(), Cell(short(c.x), short(c.y))) << c.line;
        EXPECT_EQ(building->AISellable, c.sellable) << c.line;
        Gone(building);
    }
}

// A line that ends after the tag takes every later field's default; unknown owners and types and
// cells off the map place nothing.
TEST_F(BuildingLines, ShortAndBadLines) {
    Read_Lines("1=Ownland,LHUT,256,20,20,0,None\n");
    BuildingClass* building = Last();
    ASSERT_NE(building, nullptr);
    EXPECT_FALSE(building->AISellable);
    EXPECT_FALSE(building->AIRebuild);
    EXPECT_TRUE(building->IsOn);
    EXPECT_EQ(building->UpgradeCount, 0);
    EXPECT_FALSE(building->AIRepairable);
    EXPECT_FALSE(building->SpareScenarioFlag);
    Gone(building);

    Read_Lines("1=Nowhere,LHUT,256,20,20,0,None\n2=Ownland,NOSUCH,256,20,20,0,None\n"
               "3=Ownland,LHUT,256,500,20,0,None\n4=Ownland,LHUT,256,2,2,0,None\n5=Ownland,LHUT,256,20,20\n");
    EXPECT_EQ(Buildings.Count(), 0);
}

// Each refused line says which and why, once; none of them leaves a building behind.
TEST_F(BuildingLines, RefusedLinesSayWhy) {
    testing::internal::CaptureStderr();
    Read_Lines("1=Nowhere,LHUT,256,20,20,0,None\n2=Ownland,NOSUCH,256,20,20,0,None\n"
               "3=Ownland,LHUT,256,500,20,0,None\n4=Ownland,LHUT,256,-40,20,0,None\n");
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Buildings.Count(), 0);
    EXPECT_NE(log.find("map: [Structures] 1 names no house \"Nowhere\"; skipped"), std::string::npos) << log;
    EXPECT_NE(log.find("map: [Structures] 2 names no building type \"NOSUCH\"; skipped"), std::string::npos)
        << log;
    EXPECT_NE(log.find("map: [Structures] 3 names no cell of the map; skipped"), std::string::npos) << log;
    EXPECT_NE(log.find("map: [Structures] 4 names no cell of the map; skipped"), std::string::npos) << log;
}

// A type's strength at the end of the integers: the health's rule stays within them.
TEST_F(BuildingLines, AStrengthAtTheEndsOfTheIntegersGivesAStandingBuilding) {
    for (int strength : {INT_MIN, INT_MAX}) {
        HXINIClass ini;
        Load_Rules_Text(ini, "[LHUT]\r\nStrength=" + std::to_string(strength) + "\r\n");
        ASSERT_TRUE(Hut->Read_INI(ini));
        Read_Lines("1=Ownland,LHUT,128,20,20,0,None\n");
        BuildingClass* building = Last();
        ASSERT_NE(building, nullptr) << strength;
        EXPECT_EQ(building->Strength, strength < 0 ? 1 : INT_MAX / 2) << strength;
        Gone(building);
    }
}

// Every field read back as written; the second writing equals the first byte for byte, and an
// outside reader finds seventeen fields.
TEST_F(BuildingLines, WrittenLinesReadBackTheSame) {
    Hall->PowerDrain = 10; // only a drain can be switched off
    Read_Lines("7=Ownland,LHALL,128,20,21,64,None,1,1,0,0,1,None,None,None,1,1\n"
               "8=Otherland,LHUT,256,24,22,192,None,0,0,1,0,1,None,None,None,0,0\n");
    ASSERT_EQ(Buildings.Count(), 2);
    BuildingClass* hall = Buildings[0];
    EXPECT_EQ(hall->Strength, 500);
    EXPECT_TRUE(hall->AISellable);
    EXPECT_TRUE(hall->AIRebuild);
    EXPECT_FALSE(hall->IsOn);
    EXPECT_TRUE(hall->AIRepairable);
    EXPECT_TRUE(hall->SpareScenarioFlag);
    hall->SecondaryFacing.Set(DirType::From_Dir256(Dir256(64)));
    Buildings[1]->SecondaryFacing.Set(DirType::From_Dir256(Dir256(192)));
    std::string const first = Written();
    char expect_hall[128];
    std::snprintf(expect_hall, sizeof expect_hall,
                  "%d=Ownland,LHALL,128,20,21,64,None,1,1,0,0,0,None,None,None,1,1", hall->Fetch_ID());
    EXPECT_EQ(first.substr(0, first.find('\n')), expect_hall);

    while (Buildings.Count() > 0) Gone(Buildings[Buildings.Count() - 1]);
    Read_Lines(first);
    ASSERT_EQ(Buildings.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        int const dir = i == 0 ? 64 : 192;
        Buildings[i]->SecondaryFacing.Set(DirType::From_Dir256(Dir256(dir)));
    }
    std::string const second = Written();
    // The keys are the new buildings' numbers; the values are the same.
    std::vector<std::string> a, b;
    for (std::string const* text : {&first, &second}) {
        std::vector<std::string>& out = text == &first ? a : b;
        size_t at = 0;
        while (at < text->size()) {
            size_t const end = text->find('\n', at);
            out.push_back(Value_Of(text->substr(at, end - at + 1)));
            at = end + 1;
        }
    }
    EXPECT_EQ(a, b);

    tv2test::TempDir dir;
    std::string const path = dir.path() + "/lines.ini";
    std::ofstream(path) << "[Structures]\n" << second;
    tv2test::ChildResult const run =
        tv2test::run_child({"/usr/bin/python3", "-c",
                            "import configparser,sys\n"
                            "c=configparser.ConfigParser()\n"
                            "c.read(sys.argv[1])\n"
                            "print(' '.join(str(len(v.split(','))) for k,v in c['Structures'].items()))\n",
                            path});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "17 17\n");
}

// A searchlight tower gets its light on placing and loses it on leaving the map; the line's
// twelfth field sets how the light moves and is written back as it was read.
TEST_F(BuildingLines, ASearchlightTowerTakesItsLightsBehaviourFromItsLine) {
    BuildingTypeClass* tower = Type("LTOWER", 400);
    tower->HasSpotlight = true;
    int const lights = BuildingLights.Count();
    Read_Lines("1=Ownland,LTOWER,256,20,20,0,None,0,0,1,0,3,None,None,None,0,0\n"
               "2=Ownland,LTOWER,256,22,20,0,None,0,0,1,0,2,None,None,None,0,0\n"
               "3=Ownland,LHUT,256,24,20,0,None,0,0,1,0,3,None,None,None,0,0\n");
    ASSERT_EQ(Buildings.Count(), 3);
    ASSERT_NE(Buildings[0]->Spotlight, nullptr);
    ASSERT_NE(Buildings[1]->Spotlight, nullptr);
    EXPECT_EQ(Buildings[2]->Spotlight, nullptr) << "a hut has no searchlight";
    EXPECT_EQ(BuildingLights.Count(), lights + 2);
    EXPECT_EQ(Buildings[0]->Spotlight->Behavior, LIGHT_BEHAVIOR_FOLLOW);
    EXPECT_EQ(Buildings[1]->Spotlight->Behavior, LIGHT_BEHAVIOR_CIRCLE);
    EXPECT_EQ(Buildings[0]->Spotlight->Owner, Buildings[0]);
    std::string const written = Written();
    std::vector<std::string> fields;
    std::string const first = Value_Of(written);
    for (size_t at = 0, comma; at <= first.size(); at = comma + 1) {
        comma = first.find(',', at);
        if (comma == std::string::npos) comma = first.size();
        fields.push_back(first.substr(at, comma - at));
    }
    ASSERT_GT(fields.size(), 11u);
    EXPECT_EQ(fields[11], "3");
    // Off the map the light goes; back on, a new one sweeps.
    BuildingClass* const first_tower = Buildings[0];
    ASSERT_TRUE(first_tower->Limbo());
    EXPECT_EQ(first_tower->Spotlight, nullptr);
    EXPECT_EQ(BuildingLights.Count(), lights + 1);
    ASSERT_TRUE(first_tower->Unlimbo(Centre(20, 20), DirType{0, 0}));
    ASSERT_NE(first_tower->Spotlight, nullptr);
    EXPECT_EQ(first_tower->Spotlight->Behavior, LIGHT_BEHAVIOR_SWEEP);
    // Deleted with the building.
    delete Buildings[1];
    EXPECT_EQ(BuildingLights.Count(), lights + 1);
}

// Only standing buildings are written: none in limbo, no laser fence section.
TEST_F(BuildingLines, LimboAndFenceSectionsAreNotWritten) {
    BuildingTypeClass* fence = Type("LFENCE", 50);
    fence->LaserFence = true;
    Place(fence, Own, 18, 18);
    BuildingClass* held = new BuildingClass(Hut, Own);
    (void)held;
    BuildingClass* standing = Place(Hut, Own, 22, 22);
    std::string const written = Written();
    char expect[128];
    std::snprintf(expect, sizeof expect, "%d=Ownland,LHUT,256,22,22,0,None,0,0,1,0,0,None,None,None,0,0\n",
                  standing->Fetch_ID());
    EXPECT_EQ(written, expect);
    fence->LaserFence = false;
}

// The checksum: the techno part, then the building's members in their documented order, with
// timers as the frames they have left.
TEST_F(BuildingLines, ChecksumFollowsTheDocumentedOrder) {
    BuildingClass* building = Place(Hall, Own, 20, 20);
    BuildingClass* planter = Place(Hut, Other, 24, 24);
    Frame = 100;
    building->CountdownTimer = 40;
    building->CashTimer = 77;
    building->BState = BSTATE_ACTIVE;
    building->QueuedBState = BSTATE_IDLE;
    building->LastDamagingHouse = 3;
    building->C4Planter = planter;
    building->LastStrength = 640;
    building->FactoryRetryTimer = 9;
    building->TurretIndex = 2;
    building->LaserFenceFrame = 12;
    building->IsOn = false;
    building->AIRebuild = true;
    building->HasOpened = true;
    building->IsDamagedLook = true;
    building->UpgradeCount = 2;
#if TV2_EDITION_QM
    building->AnimTranslucency = 25;
#else
    building->FirestormWallFrame = 5;
    building->IsCharged = true;
    building->ReservedFlag = true;
    building->AnimBrightness = 700;
#endif
    Frame = 130;

    CRCEngine expect;
    building->TechnoClass::Compute_CRC(expect);
    expect(10);
    expect(77 - 30);
    expect(int(BSTATE_ACTIVE));
    expect(int(BSTATE_IDLE));
    expect(3);
    expect(planter->Fetch_ID());
    expect(640);
    expect(0);
    expect(2);
    expect(12);
#if TV2_EDITION_QM
    for (bool flag :
         {false, true, true, false, false, false, false, false, false, false, false, true, false, true})
        expect(flag);
    expect(25);
#else
    expect(5);
    for (bool flag : {false, true, true, false, false, false, false, false, false, false, false, true, false,
                      true, false, true, true})
        expect(flag);
    expect(700);
#endif
    expect(2);
    CRCEngine crc;
    building->Compute_CRC(crc);
    EXPECT_EQ(crc.Value(), expect.Value());

    // An expired countdown adds 0 whatever its delay was.
    building->CashTimer = 0;
    building->FactoryRetryTimer = 0;
    CRCEngine a, b;
    Frame = 1000;
    building->CountdownTimer = 5;
    Frame = 2000;
    building->Compute_CRC(a);
    building->CountdownTimer = 500;
    Frame = 3000;
    building->Compute_CRC(b);
    EXPECT_EQ(a.Value(), b.Value()) << "both countdowns have run out";
}

// ---- Upgrades ----

struct Upgrades : BuildingLines {
    void SetUp() override {
        BuildingLines::SetUp();
        Hall->Upgrades = 3;
        Plate = Type("LPLATE", 10);
        std::strcpy(Plate->PowersUpBuilding, "lhall");
        Pair = Type("LPAIR", 10);
        std::strcpy(Pair->PowersUpBuilding, "LHALL");
        Pair->PowersUpToLevel = 2;
    }
    BuildingTypeClass* Plate = nullptr;
    BuildingTypeClass* Pair = nullptr;
    // Places an upgrade of the type for the house at the cell; the answer of its placement.
    bool Put(BuildingTypeClass* type, HouseClass* house, int x, int y) {
        BuildingClass* upgrade = new BuildingClass(type, house);
        bool const placed = upgrade->Unlimbo(Centre(x, y), DirType{0, 0});
        if (!placed) delete upgrade;
        Process_Deferred_Deletion();
        return placed;
    }
};

// Which hosts take which upgrades: the owner's host of the named type (any case), one level at a
// time while there is room, a level of 1 to 3 only onto a bare host.
TEST_F(Upgrades, HostsTakeUpgradesByTheLevelRule) {
    BuildingClass* hall = Place(Hall, Own, 20, 20);
    BuildingClass* other = Place(Hall, Other, 24, 24);
    EXPECT_TRUE(hall->Can_Upgrade(Plate, Own));
    EXPECT_FALSE(hall->Can_Upgrade(Plate, Other)) << "another house's host";
    EXPECT_FALSE(hall->Can_Upgrade(Hut, Own)) << "not an upgrade";
    EXPECT_FALSE(Put(Plate, Own, 24, 24)) << "another house's host";
    EXPECT_EQ(other->UpgradeCount, 0);
    EXPECT_FALSE(Put(Plate, Own, 26, 26)) << "nothing there";

    EXPECT_TRUE(Put(Pair, Own, 20, 20));
    EXPECT_EQ(hall->UpgradeCount, 2);
    EXPECT_EQ(hall->Upgrades[0], nullptr);
    EXPECT_EQ(hall->Upgrades[1], Pair);
    EXPECT_FALSE(hall->Can_Upgrade(Pair, Own)) << "a level onto a host already raised";

    BuildingClass* second = Place(Hall, Own, 22, 25);
    EXPECT_TRUE(Put(Plate, Own, 22, 25));
    EXPECT_FALSE(Put(Pair, Own, 22, 25)) << "the host carries one already";
    EXPECT_TRUE(Put(Plate, Own, 22, 25));
    EXPECT_TRUE(Put(Plate, Own, 22, 25));
    EXPECT_EQ(second->UpgradeCount, 3);
    EXPECT_FALSE(Put(Plate, Own, 22, 25)) << "no room left";
    EXPECT_EQ(second->Upgrades[0], Plate);
    EXPECT_EQ(second->Upgrades[2], Plate);

    BuildingTypeClass* odd = Type("LODD", 10);
    std::strcpy(odd->PowersUpBuilding, "LHALL");
    odd->PowersUpToLevel = 4;
    EXPECT_FALSE(hall->Can_Upgrade(odd, Own)) << "no such level";
}

// A host that takes no upgrades takes one of the default level while it has none: its level does
// not rise, and nothing is stored before the array.
TEST_F(Upgrades, HostWithoutRoomTakesOneAndKeepsNothing) {
    BuildingTypeClass* bare = Type("LBARE", 100);
    BuildingTypeClass* cap = Type("LCAP", 10);
    std::strcpy(cap->PowersUpBuilding, "LBARE");
    BuildingClass* host = Place(bare, Own, 20, 20);
    EXPECT_TRUE(Put(cap, Own, 20, 20));
    EXPECT_EQ(host->UpgradeCount, 0);
    for (BuildingTypeClass* entry : host->Upgrades) EXPECT_EQ(entry, nullptr);
    EXPECT_FALSE(host->Add_Upgrade());
}

// The upgrade's image goes into the host type's slot of that level, at most fifteen characters,
// and so serves every host of the type.
TEST_F(Upgrades, ImageNameGoesIntoTheHostTypesSlot) {
    std::strcpy(Plate->ImageName, "ABCDEFGHIJKLMNOPQR");
    BuildingClass* first = Place(Hall, Own, 20, 20);
    BuildingClass* second = Place(Hall, Own, 24, 24);
    EXPECT_TRUE(Put(Plate, Own, 20, 20));
    EXPECT_STREQ(Hall->BuildingAnim[BANIM_UPGRADE_1].Name, "ABCDEFGHIJKLMNO");
    EXPECT_STREQ(Hall->BuildingAnim[BANIM_UPGRADE_2].Name, "");
    EXPECT_EQ(first->Class, second->Class);
    std::strcpy(Plate->ImageName, "LPLATE");
    EXPECT_TRUE(Put(Plate, Own, 24, 24));
    EXPECT_STREQ(Hall->BuildingAnim[BANIM_UPGRADE_1].Name, "LPLATE");
}

// A level repairs the host to full strength; a tower's level steps its turret round.
TEST_F(Upgrades, LevelsRepairAndTowersTurn) {
    BuildingClass* hall = Place(Hall, Own, 20, 20);
    hall->Strength = 300;
    EXPECT_TRUE(hall->Add_Upgrade());
    EXPECT_EQ(hall->Strength, 1000);
    EXPECT_EQ(hall->UpgradeCount, 1);

    BuildingTypeClass* tower = Type("LTOWER", 200);
    Rule->WallTower = tower;
    BuildingClass* post = Place(tower, Own, 24, 24);
    int const turrets[] = {0, 1, 2, 0, 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(post->Add_Upgrade());
        EXPECT_EQ(post->TurretIndex, turrets[i]) << i;
        EXPECT_EQ(post->UpgradeCount, i + 1);
    }
    Rule->WallTower = nullptr;
}

// A level heals the look as well: a host showing its damaged animations shows the healthy ones,
// and an active slot without an animation starts; the level's own slot plays its healthy form.
TEST_F(Upgrades, ALevelHealsTheAnimationsOfADamagedHost) {
    AnimTypeClass* healthy = AnimTypeClass::Find_Or_Make("LFINE");
    AnimTypeClass* hurt = AnimTypeClass::Find_Or_Make("LHURT");
    AnimTypeClass* busy = AnimTypeClass::Find_Or_Make("LBUSY");
    AnimTypeClass* raised = AnimTypeClass::Find_Or_Make("LRAISE");
    AnimTypeClass* raised_hurt = AnimTypeClass::Find_Or_Make("LRAISEH");
    std::strcpy(Hall->BuildingAnim[BANIM_IDLE].Name, "LFINE");
    std::strcpy(Hall->BuildingAnim[BANIM_IDLE].DamagedName, "LHURT");
    std::strcpy(Hall->BuildingAnim[BANIM_ACTIVE_1].Name, "LBUSY");
    std::strcpy(Hall->BuildingAnim[BANIM_UPGRADE_1].Name, "LRAISE");
    std::strcpy(Hall->BuildingAnim[BANIM_UPGRADE_1].DamagedName, "LRAISEH");
    BuildingClass* hall = Place(Hall, Own, 20, 20);
    hall->Strength = 400;
    hall->IsDamagedLook = true;
    ASSERT_TRUE(hall->PlayAnim("LHURT", BANIM_IDLE, true, false, 0));
    if (hall->Anims[BANIM_ACTIVE_1] != nullptr) hall->End_Anim(BANIM_ACTIVE_1);
    ASSERT_EQ(hall->Anims[BANIM_IDLE]->Class_Of(), hurt);
    EXPECT_TRUE(hall->Add_Upgrade());
    EXPECT_EQ(hall->Strength, 1000);
    EXPECT_FALSE(hall->IsDamagedLook);
    ASSERT_NE(hall->Anims[BANIM_IDLE], nullptr);
    EXPECT_EQ(hall->Anims[BANIM_IDLE]->Class_Of(), healthy);
    ASSERT_NE(hall->Anims[BANIM_ACTIVE_1], nullptr);
    EXPECT_EQ(hall->Anims[BANIM_ACTIVE_1]->Class_Of(), busy);
    ASSERT_NE(hall->Anims[BANIM_UPGRADE_1], nullptr);
    EXPECT_EQ(hall->Anims[BANIM_UPGRADE_1]->Class_Of(), raised);
    (void)raised_hurt;
    for (BAnimType slot : {BANIM_IDLE, BANIM_ACTIVE_1, BANIM_UPGRADE_1}) {
        Hall->BuildingAnim[slot].Name[0] = '\0';
        Hall->BuildingAnim[slot].DamagedName[0] = '\0';
    }
}

// Removing takes the last level; a turret upgrade takes every level with it; selling pays each
// upgrade's refund, last first, and then sells the building.
TEST_F(Upgrades, RemovingAndSelling) {
    BuildingClass* hall = Place(Hall, Own, 20, 20);
    EXPECT_FALSE(hall->Remove_Upgrade());
    EXPECT_TRUE(Put(Plate, Own, 20, 20));
    EXPECT_TRUE(Put(Plate, Own, 20, 20));
    EXPECT_TRUE(hall->Remove_Upgrade());
    EXPECT_EQ(hall->UpgradeCount, 1);
    EXPECT_EQ(hall->Upgrades[1], nullptr);
    EXPECT_EQ(hall->Upgrades[0], Plate);

    BuildingTypeClass* gun = Type("LGUN", 10);
    std::strcpy(gun->PowersUpBuilding, "LHALL");
    gun->Turret = true;
    EXPECT_TRUE(Put(gun, Own, 20, 20));
    hall->TurretIndex = 1;
    EXPECT_EQ(hall->UpgradeCount, 2);
    EXPECT_TRUE(hall->Remove_Upgrade());
    EXPECT_EQ(hall->UpgradeCount, 0);
    EXPECT_EQ(hall->TurretIndex, -1);
    EXPECT_EQ(hall->Upgrades[1], nullptr);
    EXPECT_EQ(hall->Upgrades[0], Plate) << "only the turret's entry is cleared";

    hall->Upgrades[0] = nullptr;
    Plate->Cost = 300;
    Pair->Cost = 500;
    EXPECT_TRUE(Put(Plate, Own, 20, 20));
    EXPECT_TRUE(Put(Plate, Own, 20, 20));
    int const refund = Plate->GetRefund(Own, true);
    int const before = Own->Available_Money();
    hall->Sell_All_Upgrades();
    EXPECT_EQ(hall->UpgradeCount, 0);
    EXPECT_EQ(Own->Available_Money() - before, 2 * refund);
}

// Upgrades named on the map line are placed onto the building read, as many as its count says.
TEST_F(Upgrades, MapLinesPlaceTheirUpgrades) {
    Read_Lines("1=Ownland,LHALL,256,20,20,0,None,0,0,1,2,0,LPLATE,LPLATE,LPLATE\n"
               "2=Ownland,LHALL,256,24,20,0,None,0,0,1,1,0,NOSUCH,LPLATE\n");
    Process_Deferred_Deletion();
    ASSERT_EQ(Buildings.Count(), 2);
    EXPECT_EQ(Buildings[0]->UpgradeCount, 2);
    EXPECT_EQ(Buildings[0]->Upgrades[1], Plate);
    EXPECT_EQ(Buildings[1]->UpgradeCount, 0) << "the one named is unknown";
    std::string const written = Written();
    EXPECT_NE(written.find(",0,0,1,2,0,LPLATE,LPLATE,None,0,0\n"), std::string::npos) << written;
}

// An upgrade field naming a whole building is no upgrade: it is not placed on the host's cell.
TEST_F(Upgrades, UpgradeFieldsTakeOnlyUpgradeTypes) {
    testing::internal::CaptureStderr();
    Read_Lines("1=Ownland,LHALL,256,20,20,0,None,0,0,1,2,0,LHUT,LPLATE\n");
    std::string const log = testing::internal::GetCapturedStderr();
    Process_Deferred_Deletion();
    ASSERT_EQ(Buildings.Count(), 1);
    EXPECT_EQ(Buildings[0]->Class, Hall);
    EXPECT_EQ(Buildings[0]->UpgradeCount, 1);
    EXPECT_EQ(Buildings[0]->Upgrades[0], Plate);
    EXPECT_NE(log.find("map: [Structures] 1: \"LHUT\" is no upgrade; it is not placed"), std::string::npos)
        << log;
}

} // namespace building_lines_test

namespace building_lines_test {

// ---- Saved records ----

struct BuildingRecord : BuildingLines, ::testing::WithParamInterface<bool> {
    void TearDown() override {
        tv2test::Reset_Saving();
        BuildingLines::TearDown();
    }
};

// The soldiers stand in for real ones: the record only carries their addresses.
InfantryClass* Soldier(int i) {
    return reinterpret_cast<InfantryClass*>(uintptr_t(0x10000 + 64 * i));
}

// A building kept off the map, every member it saves away from its default.
BuildingClass* Filled(BuildingTypeClass* type, HouseClass* house, BuildingTypeClass* upgrade,
                      BuildingClass* planter) {
    BuildingClass* building = new BuildingClass(type, house);
    building->BState = BSTATE_ACTIVE;
    building->QueuedBState = BSTATE_IDLE;
    building->LastStrength = 640;
    building->UpgradeCount = 2;
    building->Upgrades[1] = upgrade;
    building->TurretIndex = 2;
    building->LaserFenceFrame = 8;
    building->C4Planter = planter;
    building->HasOpened = true;
    building->SpareScenarioFlag = true;
    building->AIRepairable = true;
    building->FillLevel = 3;
    building->Strength = 321;
    building->Overpowerers.Add(Soldier(1));
    building->Overpowerers.Add(Soldier(2));
    building->Occupants.Add(Soldier(3));
    return building;
}

TEST_P(BuildingRecord, ATripKeepsEveryMember) {
    BuildingClass* planter = new BuildingClass(Hut, Other);
    BuildingClass* building = Filled(Hall, Own, Hut, planter);
    bool const windows = GetParam();
    tv2test::Bytes const bytes =
        tv2test::Saved_In(windows, [&](IStream* s) { return building->Save(s, FALSE); });
    BuildingClass* loaded = new BuildingClass();
    ASSERT_EQ(tv2test::Loaded_In(bytes, windows, [&](IStream* s) { return loaded->Load(s); }), S_OK);
    // The Windows layout names a pointer by a 32-bit id.
    auto const old = [&](void const* pointer) {
        return windows ? LONGLONG(tv2port::pointer_id(pointer))
                       : LONGLONG(reinterpret_cast<uintptr_t>(pointer));
    };
    std::vector<void*> things = {planter, Own, Hall, Hut};
    for (int i = 1; i <= 3; ++i) things.push_back(Soldier(i));
    for (void* thing : things) Swizzler.Here_I_Am(old(thing), thing);
    Swizzler.Process_Tables();
    EXPECT_EQ(loaded->Class, Hall);
    EXPECT_EQ(loaded->House, Own);
    EXPECT_EQ(loaded->C4Planter, planter);
    EXPECT_EQ(loaded->Upgrades[0], nullptr);
    EXPECT_EQ(loaded->Upgrades[1], Hut);
    EXPECT_EQ(loaded->BState, BSTATE_ACTIVE);
    EXPECT_EQ(loaded->QueuedBState, BSTATE_IDLE);
    EXPECT_EQ(loaded->LastStrength, 640);
    EXPECT_EQ(loaded->UpgradeCount, 2);
    EXPECT_EQ(loaded->TurretIndex, 2);
    EXPECT_EQ(loaded->LaserFenceFrame, 8);
    EXPECT_TRUE(loaded->HasOpened);
    EXPECT_TRUE(loaded->SpareScenarioFlag);
    EXPECT_TRUE(loaded->AIRepairable);
    EXPECT_EQ(loaded->FillLevel, 3);
    EXPECT_EQ(loaded->Strength, 321);
    ASSERT_EQ(loaded->Overpowerers.Count(), 2);
    EXPECT_EQ(loaded->Overpowerers[0], Soldier(1));
    EXPECT_EQ(loaded->Overpowerers[1], Soldier(2));
    ASSERT_EQ(loaded->Occupants.Count(), 1);
    EXPECT_EQ(loaded->Occupants[0], Soldier(3));
    EXPECT_EQ(loaded->LightSource, nullptr);
    for (BuildingClass* made : {building, loaded}) {
        made->Overpowerers.Clear();
        made->Occupants.Clear();
        made->C4Planter = nullptr;
    }
}

#if TV2_EDITION_QM
// A loaded building is never initialised, so the end of the load lists the secret labs again:
// every lab once, nothing else.
TEST_P(BuildingRecord, TheSecretLabsAreListedAgainAfterALoad) {
    Hall->SecretLab = true;
    BuildingClass* lab = new BuildingClass(Hall, Own);
    BuildingClass* hut = new BuildingClass(Hut, Own);
    ASSERT_EQ(SecretLabs.Count(), 1);
    bool const windows = GetParam();
    tv2test::Bytes const bytes = tv2test::Saved_In(windows, [&](IStream* s) { return lab->Save(s, FALSE); });
    // The loading run starts with no labs.
    SecretLabs.Clear();
    BuildingClass* loaded = new BuildingClass();
    ASSERT_EQ(tv2test::Loaded_In(bytes, windows, [&](IStream* s) { return loaded->Load(s); }), S_OK);
    auto const old = [&](void const* pointer) {
        return windows ? LONGLONG(tv2port::pointer_id(pointer))
                       : LONGLONG(reinterpret_cast<uintptr_t>(pointer));
    };
    for (void* thing : std::vector<void*>{Own, Hall, Hut}) Swizzler.Here_I_Am(old(thing), thing);
    Swizzler.Process_Tables();
    ASSERT_EQ(loaded->Class, Hall);
    BuildingClass::Post_Load_Game();
    ASSERT_EQ(SecretLabs.Count(), 2);
    EXPECT_EQ(SecretLabs[0], lab);
    EXPECT_EQ(SecretLabs[1], loaded);
    // Twice over, still once each.
    BuildingClass::Post_Load_Game();
    EXPECT_EQ(SecretLabs.Count(), 2);
    (void)hut;
    Hall->SecretLab = false;
}
#endif

INSTANTIATE_TEST_SUITE_P(Layouts, BuildingRecord, ::testing::Values(false, true),
                         [](::testing::TestParamInfo<bool> const& info) {
                             return info.param ? std::string("Windows") : std::string("Native");
                         });

// Every prefix of a record fails cleanly (or, whole, loads), and a cut load keeps no address of
// the saving run in either soldier list.
TEST_F(BuildingLines, ARecordCutAnywhereLoadsWithoutFault) {
    BuildingClass* building = Filled(Hall, Own, Hut, nullptr);
    tv2test::Bytes const bytes =
        tv2test::Saved_In(false, [&](IStream* s) { return building->Save(s, FALSE); });
    ASSERT_GT(bytes.size(), 100u);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        tv2test::Bytes const part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        BuildingClass* loaded = new BuildingClass();
        HRESULT const result = tv2test::Loaded_In(part, false, [&](IStream* s) { return loaded->Load(s); });
        EXPECT_TRUE(FAILED(result)) << cut;
        Swizzler.Process_Tables();
        EXPECT_EQ(loaded->Overpowerers.Count(), 0) << cut;
        EXPECT_EQ(loaded->Occupants.Count(), 0) << cut;
        Swizzler.Reset();
        delete loaded;
    }
    building->Overpowerers.Clear();
    building->Occupants.Clear();
    tv2test::Reset_Saving();
}

} // namespace building_lines_test
