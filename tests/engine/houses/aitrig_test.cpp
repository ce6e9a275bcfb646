// AI trigger types: their lines read and written, the two sections of a file, the gates and
// condition tests for a house and its enemy, the reach of their teams, the weights' learning, the
// checksum and the save forms.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "buildings/builtype.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "files/pipe.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/aitrig.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "houses/side.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/record_stream.h"
#include "tests/engine/rules/rules_test_support.h"
#include "triggers/taskforc.h"
#include "triggers/team.h"
#include "triggers/teamtype.h"
#include "units/infatype.h"
#include "units/unittype.h"
#include "winport/original/original_save.h"

// The zones of the map are the suite's where it names them: a base centre's cell and a movement
// zone give the zone the table holds.
static std::map<std::pair<int, int>, int> ZoneAnswers;
// Process-wide, so SetUp and TearDown both switch it off. While it is off, the wrapper passes
// every query through and the other tests see the map's real zones.
static bool WrapZones = false;
// These names follow the linker's --wrap convention: calls to the mangled symbol arrive at
// __wrap_, and __real_ reaches the function that was replaced. The mangled name spells out the
// signature, so a change to the parameters or constness of Get_Cell_Zone must be repeated in both
// names. extern "C" stops them from being mangled again, and the object pointer becomes an
// explicit first parameter.
extern "C" int __real__ZNK8MapClass13Get_Cell_ZoneEPK4Cell9MZoneTypeb(MapClass const*, Cell const*, MZoneType,
                                                                      bool);
extern "C" int __wrap__ZNK8MapClass13Get_Cell_ZoneEPK4Cell9MZoneTypeb(MapClass const* map, Cell const* cell,
                                                                      MZoneType mzone, bool bridge) {
    // A null cell goes to the real function too, because the table lookup below dereferences it.
    if (!WrapZones || cell == nullptr)
        return __real__ZNK8MapClass13Get_Cell_ZoneEPK4Cell9MZoneTypeb(map, cell, mzone, bridge);
    // The key packs the cell into one number, so Cell (20, 20) becomes 20020. Two cells cannot
    // collide while Y stays below 1000. The bridge flag plays no part in the lookup.
    auto const found = ZoneAnswers.find({cell->X * 1000 + cell->Y, int(mzone)});
    // A cell and movement zone the test did not list gives -1. Two unlisted cells therefore
    // compare equal, so a test must set both ends of the route it asks about.
    return found != ZoneAnswers.end() ? found->second : -1;
}

namespace aitrig_test {

// Uses a fresh engine for each call, so two results differ only through what the object itself
// feeds in.
template <class T> unsigned Crc_Of(T const& thing) {
    CRCEngine crc;
    thing.Compute_CRC(crc);
    return unsigned(crc.Value());
}

// Collects a saved INI in memory: Save writes to a local pipe whose Put appends to the string. Put
// reports the full length as written and passes nothing on to another pipe.
std::string Text_Of(HXINIClass& ini) {
    std::string text;
    struct Sink : Pipe {
        std::string* To;
        int Put(void const* source, int length) override {
            To->append(static_cast<char const*>(source), size_t(length));
            return length;
        }
    } sink;
    // Must be set before Save, since Put writes through this pointer and it has no default.
    sink.To = &text;
    ini.Save(sink);
    return text;
}

// The shared world of these tests: one red and one blue house, two team types, and one object type
// each for infantry, vehicles and buildings. Its defaults let a trigger from Trigger() hold for
// Own against Rival, so a test changes one thing and sees that gate alone.
struct Triggers : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Scen = new ScenarioClass;
        // Setting 1 makes a campaign read IsNormal, which a new trigger has set.
        Scen->Difficulty = 1;
        tv2test::Make_Map(32, 32);
        Session.Type = GAME_NORMAL;
        ScenarioInit = 0;
        Frame = 0;
        ZoneAnswers.clear();
        WrapZones = false;
        // The super weapon types are made before the houses because the tests look for a weapon of
        // each type in a house's Supers and never add one themselves.
        Curtain = new SuperWeaponTypeClass("AICURTAIN");
        Curtain->Type = SPECIAL_IRON_CURTAIN;
        Curtain->RechargeTime = 1000;
        Sphere = new SuperWeaponTypeClass("AISPHERE");
        Sphere->Type = SPECIAL_RAZEZO_ZAZEVO;
        Sphere->RechargeTime = 1000;
        Red = new HouseTypeClass("AIRed");
        Blue = new HouseTypeClass("AIBlue");
        Gi = new InfantryTypeClass("AIGI");
        Tank = new UnitTypeClass("AITANK");
        Plant = new BuildingTypeClass("AIPLANT");
        Own = new HouseClass(Red);
        Rival = new HouseClass(Blue);
        // High enough for a trigger of TechLevel 0 to 10. The gate is inclusive, as the tech level
        // test shows with 10 and 11.
        Own->Static.TechLevel = 10;
        Own->Difficulty = DIFF_NORMAL;
        Own->Side = 0;
        // The names matter: the trigger lines in the tests refer to these team types as AITEAM and
        // AIOTHER.
        Team = TeamTypeClass::Find_Or_Make("AITEAM");
        Other = TeamTypeClass::Find_Or_Make("AIOTHER");
        // A force of no lines: any house can make the suite's teams.
        Team->TaskForce = Other->TaskForce = TaskForceClass::Find_Or_Make("AIFNONE");
    }
    void TearDown() override {
        // GoogleTest runs TearDown even when an ASSERT has cut the test body short, so the global
        // switches, save modes and pointer tables are put back here and not at the end of the
        // tests that change them.
        WrapZones = false;
        Swizzler.Reset();
        tv2port_original_save_mode = 0;
        tv2port_original_write_mode = 0;
        tv2port::reset_original_save();
        while (::Teams.Count() > 0) delete ::Teams[::Teams.Count() - 1];
        while (AITriggerTypes.Count() > 0) delete AITriggerTypes[AITriggerTypes.Count() - 1];
        while (TeamTypes.Count() > 0) delete TeamTypes[TeamTypes.Count() - 1];
        while (TaskForces.Count() > 0) delete TaskForces[TaskForces.Count() - 1];
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        while (SuperWeapons.Count() > 0) delete SuperWeapons[SuperWeapons.Count() - 1];
        // The loops above finish only because each destructor takes its object off its global
        // list. They delete from the back, and teams go before the triggers, team types, task
        // forces and houses they may refer to.
        Session.Type = GAME_NORMAL;
        delete Scen;
        Scen = nullptr;
        Map.Free_Cells();
        RulesWorld::TearDown();
    }

    // A trigger any house may use whose condition always holds, making the suite's team type.
    AITriggerTypeClass* Trigger(char const* id = "AIT1") {
        // Returns the existing trigger when the id is already in use, so calling this twice with
        // one id gives one object with any earlier changes still on it.
        AITriggerTypeClass* trigger = AITriggerTypeClass::Find_Or_Make(id);
        // A new trigger starts disabled, and ConditionMet refuses a disabled one.
        trigger->IsEnabled = true;
        // Kind 2 is what an owner of <all> reads as; 1 is a named country and 0 is none.
        trigger->OwnerKind = 2;
        trigger->FirstTeamType = Team;
        return trigger;
    }

    // Lays out the first eight comparator bytes as the engine reads them: the value in bytes 0 to
    // 3 and the operator in bytes 4 to 7, lowest byte first. Value 250 with operator 5 gives fa 00
    // 00 00 05 00 00 00. The casts to unsigned keep the shifts well defined for -1, which fills
    // its four bytes with ff. Bytes 8 to 31 are left alone.
    static void Set_Comparator(AITriggerTypeClass& trigger, int value, int op) {
        for (int i = 0; i < 4; ++i) {
            trigger.Comparator[i] = static_cast<unsigned char>(unsigned(value) >> (8 * i));
            trigger.Comparator[4 + i] = static_cast<unsigned char>(unsigned(op) >> (8 * i));
        }
    }

    static void Ini(HXINIClass& ini, std::string const& text) { Load_Rules_Text(ini, text); }

    // The line of the trigger in a file holding only it.
    static bool Read_Line(AITriggerTypeClass& trigger, std::string const& line) {
        // The entry is keyed by the trigger's own IDName, which is how Read_INI finds its line.
        // The result is passed straight back, and it is false for a line with too few fields.
        HXINIClass ini;
        Ini(ini, std::string("[AITriggerTypes]\n") + trigger.IDName + "=" + line + "\n");
        return trigger.Read_INI(ini);
    }

    // Finds the house's own weapon by type pointer. The result still belongs to the house, and it
    // is null when the house has no such weapon, so callers check it first.
    SuperClass* Super_Of(HouseClass* house, SuperWeaponTypeClass* type) {
        for (int i = 0; i < house->Supers.Count(); ++i)
            if (house->Supers[i]->Type == type) return house->Supers[i];
        return nullptr;
    }

    SuperWeaponTypeClass* Curtain = nullptr;
    SuperWeaponTypeClass* Sphere = nullptr;
    HouseTypeClass* Red = nullptr;
    HouseTypeClass* Blue = nullptr;
    InfantryTypeClass* Gi = nullptr;
    UnitTypeClass* Tank = nullptr;
    BuildingTypeClass* Plant = nullptr;
    // Houses and team types are never deleted through these pointers. TearDown reaches them
    // through the global lists, so a test must not keep using one after removing it.
    HouseClass* Own = nullptr;
    HouseClass* Rival = nullptr;
    TeamTypeClass* Team = nullptr;
    TeamTypeClass* Other = nullptr;
};

// ---- reading a line ----

TEST_F(Triggers, ALineFillsEveryFieldAndTheWeightsAreWholeAndNotNegative) {
    AITriggerTypeClass* trigger = AITriggerTypeClass::Find_Or_Make("AIT1");
    // The fill pattern makes untouched bytes visible, so the loop below can tell "not written"
    // from "written as zero".
    std::memset(trigger->Comparator, 0xAA, sizeof trigger->Comparator);
    // All eighteen fields are present. The blanks around AITEAM and AITANK check that names are
    // trimmed before they are looked up. The fourth field, 7, is there to be disregarded.
    ASSERT_TRUE(Read_Line(*trigger, "Tank rush, AITEAM ,AIRed,7,0, AITANK ,0100000003000000,37.9,-5,99.99,1,"
                                    "5,2,1,AIOTHER,0,1,0"));
    EXPECT_STREQ(trigger->Name, "Tank rush");
    EXPECT_EQ(trigger->FirstTeamType, Team);
    EXPECT_EQ(trigger->OwnerKind, 1);
    EXPECT_EQ(trigger->OwnerHouse, int(Red->CountryIndex));
    EXPECT_EQ(trigger->ConditionType, 0);
    EXPECT_EQ(trigger->ConditionObject, Tank);
    // The digits are byte pairs with the lowest byte first: 01000000 is 1 and 03000000 is 3, not
    // 0x01000000 and 0x03000000.
    EXPECT_EQ(trigger->Comparator_Value(), 1);
    EXPECT_EQ(trigger->Comparator_Operator(), 3);
    // Sixteen digits reach bytes 0 to 7 only.
    for (int i = 8; i < 32; ++i) EXPECT_EQ(trigger->Comparator[i], 0xAA) << i;
    // The fraction is cut, not rounded: 37.9 gives 37 and 99.99 gives 99. The negative minimum,
    // -5, becomes 0.
    EXPECT_EQ(trigger->Weight, 37.0);
    EXPECT_EQ(trigger->MinWeight, 0.0);
    EXPECT_EQ(trigger->MaxWeight, 99.0);
    EXPECT_TRUE(trigger->IsForSkirmish);
    EXPECT_EQ(trigger->Side, 2);
    EXPECT_TRUE(trigger->IsBaseDefense);
    EXPECT_EQ(trigger->SecondTeamType, Other);
    EXPECT_FALSE(trigger->IsEasy);
    EXPECT_TRUE(trigger->IsNormal);
    EXPECT_FALSE(trigger->IsDifficult);
    // The line's tech level is not read: neither team type has a task force.
    EXPECT_EQ(trigger->TechLevel, 0);
    // Not a field of the line.
    EXPECT_FALSE(trigger->IsEnabled);
}

TEST_F(Triggers, TheComparatorSkipsBlanksBeforeAPairAndALastDigitIsAByte) {
    struct Case {
        char const* Field;
        std::vector<int> Bytes; // the leading bytes; the rest stay 0x55
    };
    // Digits are taken in pairs from the left. In "ff7" the last digit has no partner and becomes
    // the byte 7, not 0x70, while bytes that no digit reaches keep their old value.
    Case const cases[] = {
        {"01000000 03000000", {1, 0, 0, 0, 3, 0, 0, 0}},
        {"ff7", {0xFF, 7}},
        {"AbcD", {0xAB, 0xCD}},
        // Decoding stops at the first character that is no digit.
        {"12zz34", {0x12}},
        // Thirty-three bytes' digits set thirty-two.
        {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20",
         {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
          16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Field);
        AITriggerTypeClass* trigger = AITriggerTypeClass::Find_Or_Make("AIT1");
        // Every pass finds the same AIT1, so the pattern is laid down again to remove the bytes of
        // the case before.
        std::memset(trigger->Comparator, 0x55, sizeof trigger->Comparator);
        // The line ends after its seventh field, the comparator, and still counts as read. Seven
        // fields are enough, while the next test shows that six are not.
        ASSERT_TRUE(Read_Line(*trigger, std::string("N,AITEAM,<all>,0,0,<none>,") + c.Field));
        for (int i = 0; i < 32; ++i) {
            int const want = i < int(c.Bytes.size()) ? c.Bytes[size_t(i)] : 0x55;
            EXPECT_EQ(trigger->Comparator[i], want) << i;
        }
    }
}

TEST_F(Triggers, AShortLineIsFalseAndKeepsWhatItRead) {
    AITriggerTypeClass* trigger = AITriggerTypeClass::Find_Or_Make("AIT1");
    // A value other than the default weight of 1, so the later check shows that the old weight was
    // kept and not reset.
    trigger->Weight = 12;
    // A false result does not mean the trigger is unchanged. The fields that were present have
    // already been stored, and nothing is rolled back.
    EXPECT_FALSE(Read_Line(*trigger, "Six fields,AITEAM,<all>,3,1,AIGI"));
    EXPECT_STREQ(trigger->Name, "Six fields");
    EXPECT_EQ(trigger->FirstTeamType, Team);
    EXPECT_EQ(trigger->OwnerKind, 2);
    EXPECT_EQ(trigger->ConditionType, 1);
    EXPECT_EQ(trigger->ConditionObject, Gi);
    EXPECT_EQ(trigger->Weight, 12.0);
    // An empty value changes nothing.
    EXPECT_FALSE(Read_Line(*trigger, ""));
    EXPECT_STREQ(trigger->Name, "Six fields");
    // Commas in a row are one: "a,,b" holds two fields.
    ASSERT_TRUE(Read_Line(*trigger, "Gaps,,AITEAM,,,<all>,,0,,-1,,AIPLANT,,00,,,4"));
    // With the comma runs collapsed, the line holds eight fields: Gaps, AITEAM, <all>, 0, -1,
    // AIPLANT, 00 and 4. The 4 therefore lands in Weight.
    EXPECT_EQ(trigger->FirstTeamType, Team);
    EXPECT_EQ(trigger->ConditionType, -1);
    EXPECT_EQ(trigger->ConditionObject, Plant);
    EXPECT_EQ(trigger->Weight, 4.0);
    // Fields past the eighteenth are ignored; a long name is cut to 48 characters.
    std::string const name(60, 'n');
    ASSERT_TRUE(Read_Line(*trigger, name + ",AITEAM,<all>,0,-1,<none>,00,1,1,1,0,0,0,0,<none>,1,1,1,9,9,9"));
    EXPECT_EQ(std::string(trigger->Name), name.substr(0, 48));
    EXPECT_EQ(trigger->SecondTeamType, nullptr);
}

TEST_F(Triggers, AnOwnerOfNoneOrAnUnknownCountryIsKindNoneAndNeverHolds) {
    struct Case {
        char const* Owner;
        int Kind;
        int House;
    };
    Case const cases[] = {
        {"<all>", 2, -1},  {"<ALL>", 2, -1},   {"AIBlue", 1, int(Blue->CountryIndex)},
        {"<none>", 0, -1}, {"Nowhere", 0, -1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Owner);
        AITriggerTypeClass* trigger = AITriggerTypeClass::Find_Or_Make("AIT1");
        // The same trigger serves every case and the third one stores the blue country's index, so
        // this reset keeps a value from one pass out of the next.
        trigger->OwnerHouse = -1;
        ASSERT_TRUE(Read_Line(*trigger, std::string("N,AITEAM,") + c.Owner + ",0,-1,<none>,00"));
        EXPECT_EQ(trigger->OwnerKind, c.Kind);
        EXPECT_EQ(trigger->OwnerHouse, c.House);
        // Reading a line leaves the enable alone, so the test sets it to let ConditionMet get as
        // far as the owner.
        trigger->IsEnabled = true;
        // The blue country's house may use the blue trigger; the red one never.
        EXPECT_EQ(trigger->ConditionMet(Own, Rival, false), c.Kind == 2);
        // Rival is the blue country's house, so it passes for <all> and for AIBlue, and only the
        // two owners of kind 0 stop it.
        EXPECT_EQ(trigger->ConditionMet(Rival, Own, false), c.Kind != 0);
    }
}

TEST_F(Triggers, TheTechLevelIsTheHighestTheTaskForcesNeed) {
    TaskForceClass* low = TaskForceClass::Find_Or_Make("AIFLOW");
    TaskForceClass* high = TaskForceClass::Find_Or_Make("AIFHIGH");
    // Levels 3 and 6 lie far from the 99 written in the lines below, so the result shows which
    // source was used.
    Gi->TechLevel = 3;
    Tank->TechLevel = 6;
    low->Members[0] = {1, Gi};
    low->Count = 1;
    high->Members[0] = {2, Tank};
    high->Count = 1;
    Team->TaskForce = low;
    Other->TaskForce = high;
    AITriggerTypeClass* trigger = AITriggerTypeClass::Find_Or_Make("AIT1");
    // Two task forces are in play, needing 3 and 6, and the higher one wins.
    ASSERT_TRUE(Read_Line(*trigger, "N,AITEAM,<all>,99,-1,<none>,00,1,1,1,0,0,0,0,AIOTHER"));
    EXPECT_EQ(trigger->TechLevel, 6);
    ASSERT_TRUE(Read_Line(*trigger, "N,AITEAM,<all>,99,-1,<none>,00,1,1,1,0,0,0,0,<none>"));
    EXPECT_EQ(trigger->TechLevel, 3);
    // The owner's scenario tech level gates it (the team's force now one any house can make).
    trigger->IsEnabled = true;
    // The trigger's level was worked out when the line was read, so replacing the force now leaves
    // it at 3.
    Team->TaskForce = TaskForceClass::Find_Or_Make("AIFNONE");
    // Level 2 is below the trigger's 3 and fails. Level 3 passes, so equal is enough.
    Own->Static.TechLevel = 2;
    EXPECT_FALSE(trigger->ConditionMet(Own, Rival, false));
    Own->Static.TechLevel = 3;
    EXPECT_TRUE(trigger->ConditionMet(Own, Rival, false));
}

// ---- the sections of a file ----

TEST_F(Triggers, TheScenarioRereadsGlobalTriggersAndItsOwnStayOffInACampaign) {
    HXINIClass global;
    // The third entry is keyed "none", a name that Find_Or_Make answers with null. It makes no
    // trigger, and the count stays at 2.
    Ini(global, "[AITriggerTypes]\nG1=Global one,AITEAM,<all>,0,-1,<none>,00,5,1,9\n"
                "G2=Global two,AITEAM,<all>,0,-1,<none>,00\nnone=x,AITEAM,<all>,0,-1,<none>,00\n");
    // The second argument becomes the Scope of the triggers read: 1 for the global file, 0 for a
    // scenario.
    AITriggerTypeClass::Read_All(global, 1);
    ASSERT_EQ(AITriggerTypes.Count(), 2);
    EXPECT_EQ(AITriggerTypes[0]->Scope, 1);
    EXPECT_TRUE(AITriggerTypes[0]->IsEnabled);
    EXPECT_TRUE(AITriggerTypes[1]->IsEnabled);

    HXINIClass scenario;
    // G1 exists already and is updated where it stands, while S1 to S3 are appended at indexes 2
    // to 4. The enable list names S1 to S3, one unknown trigger and G2, but not G1.
    Ini(scenario, "[AITriggerTypes]\nG1=Now the scenario's,AITEAM,<all>,0,-1,<none>,00,3,1,9\n"
                  "S1=Own,AITEAM,<all>,0,-1,<none>,00\nS2=Own too,AITEAM,<all>,0,-1,<none>,00\n"
                  "S3=And more,AITEAM,<all>,0,-1,<none>,00\n"
                  "[AITriggerTypesEnable]\nS1=yes\nS2=no\nS3=maybe\nNOSUCH=yes\nG2=no\n");
    // The unknown name in the enable list creates nothing: two old triggers and three new ones
    // make five.
    AITriggerTypeClass::Read_All(scenario, 0);
    ASSERT_EQ(AITriggerTypes.Count(), 5);
    AITriggerTypeClass* g1 = AITriggerTypes[0];
    EXPECT_STREQ(g1->Name, "Now the scenario's");
    EXPECT_EQ(g1->Scope, 0);
    EXPECT_EQ(g1->Weight, 3.0);
    // Read again in place, it keeps the enable of the global read.
    EXPECT_TRUE(g1->IsEnabled);
    EXPECT_FALSE(AITriggerTypes[1]->IsEnabled) << "the enable list switches a global trigger off";
    // The enable list changes only IsEnabled. G2 has no line in the scenario's trigger section, so
    // its Scope remains 1.
    EXPECT_EQ(AITriggerTypes[1]->Scope, 1);
    EXPECT_TRUE(AITriggerTypes[2]->IsEnabled);
    EXPECT_FALSE(AITriggerTypes[3]->IsEnabled);
    EXPECT_FALSE(AITriggerTypes[4]->IsEnabled) << "not a boolean";

    // Any skirmish enables every listed trigger whatever the entry says.
    Session.Type = GAME_SKIRMISH;
    // The same file read a second time finds all five triggers by name, so the indexes used above
    // still hold. G2 and S2, listed as "no", and S3, listed as "maybe", now come on.
    AITriggerTypeClass::Read_All(scenario, 0);
    EXPECT_TRUE(AITriggerTypes[1]->IsEnabled);
    EXPECT_TRUE(AITriggerTypes[3]->IsEnabled);
    EXPECT_TRUE(AITriggerTypes[4]->IsEnabled);
}

TEST_F(Triggers, WritingGivesTheLineFormatAndWriteReadWriteIsEqual) {
    AITriggerTypeClass* trigger = Trigger("AIT1");
    std::strcpy(trigger->Name, "Tank rush");
    trigger->OwnerKind = 1;
    trigger->OwnerHouse = int(Blue->CountryIndex);
    trigger->TechLevel = 4;
    trigger->ConditionType = 0;
    trigger->ConditionObject = Tank;
    Set_Comparator(*trigger, 1, 3);
    // The last byte is set so that the expected line proves all 32 bytes are written, not just the
    // value and operator.
    trigger->Comparator[31] = 0xAB;
    trigger->Weight = 37;
    trigger->MinWeight = 0;
    trigger->MaxWeight = 99;
    trigger->IsForSkirmish = true;
    trigger->Side = 2;
    trigger->IsBaseDefense = true;
    trigger->SecondTeamType = Other;
    trigger->IsEasy = false;
    trigger->IsDifficult = false;
    AITriggerTypeClass* global = Trigger("AIT2");
    global->Scope = 1;
    global->IsEnabled = false;

    HXINIClass first;
    AITriggerTypeClass::Write_All(first, 0);
    char line[600] = {};
    first.Get_String("AITriggerTypes", "AIT1", "", line, sizeof line);
    // Weights are written with six decimals and comparator digits in lower case. The twelfth field
    // is written as 0, and the tech level is the stored 4 even though a later read would not take
    // it back.
    EXPECT_STREQ(line, "Tank rush,AITEAM,AIBlue,4,0,AITANK,"
                       "01000000030000000000000000000000000000000000000000000000000000ab,"
                       "37.000000,0.000000,99.000000,1,0,2,1,AIOTHER,0,1,0");
    // Only the scenario's lines, but an enable entry for every trigger.
    EXPECT_EQ(first.Entry_Count("AITriggerTypes"), 1);
    // AIT2 has Scope 1, so it gets no line when Scope 0 is written, yet its enable is recorded.
    EXPECT_EQ(first.Entry_Count("AITriggerTypesEnable"), 2);
    EXPECT_TRUE(first.Get_Bool("AITriggerTypesEnable", "AIT1", false));
    EXPECT_FALSE(first.Get_Bool("AITriggerTypesEnable", "AIT2", true));

    // A read takes the tech level from the task forces: none here.
    global->Scope = 0;
    // Left at 4, the tech level would be written once as 4 and, after the read, as 0, and the two
    // texts could not match.
    trigger->TechLevel = 0;
    HXINIClass both;
    AITriggerTypeClass::Write_All(both, 0);
    std::string const text = Text_Of(both);
    // Both triggers are removed so that the read has to build them from the text alone and cannot
    // find the old ones by name.
    delete trigger;
    delete global;
    HXINIClass back;
    Ini(back, text);
    AITriggerTypeClass::Read_All(back, 0);
    ASSERT_EQ(AITriggerTypes.Count(), 2);
    HXINIClass second;
    AITriggerTypeClass::Write_All(second, 0);
    // Comparing the whole text covers the order of the entries and both sections as well as the
    // values.
    EXPECT_EQ(Text_Of(second), text);
}

TEST_F(Triggers, WritingClearsTheOldSectionsAndANoneOwnerOrObjectIsWrittenAsNone) {
    AITriggerTypeClass* trigger = Trigger("AIT1");
    trigger->OwnerKind = 1;
    trigger->OwnerHouse = 77; // no such country
    trigger->FirstTeamType = nullptr;
    HXINIClass ini;
    Ini(ini, "[AITriggerTypes]\nOLD=x\n[AITriggerTypesEnable]\nOLD=yes\n");
    AITriggerTypeClass::Write_All(ini, 0);
    char line[600] = {};
    ini.Get_String("AITriggerTypes", "AIT1", "", line, sizeof line);
    // The trigger was never given a name, so its id AIT1 stands in the first field. The 22
    // characters end at the minus sign of the condition type -1.
    EXPECT_EQ(std::string(line).substr(0, 22), "AIT1,<none>,<none>,0,-");
    // One entry in each section means that OLD has gone from both.
    EXPECT_EQ(ini.Entry_Count("AITriggerTypes"), 1);
    EXPECT_EQ(ini.Entry_Count("AITriggerTypesEnable"), 1);
}

// ---- the gates of ConditionMet ----

TEST_F(Triggers, WithoutAnEnemyOnlyDefenceTriggersHoldWhileDefendersAreWanted) {
    AITriggerTypeClass* trigger = Trigger();
    trigger->ConditionType = 1;
    // Own has none of the condition's objects, and 0 equals 0, so the condition itself holds. The
    // false result that follows can then only come from the missing enemy.
    Set_Comparator(*trigger, 0, 2);
    EXPECT_FALSE(trigger->ConditionMet(Own, nullptr, false));
    EXPECT_TRUE(trigger->ConditionMet(Own, Rival, false));
    trigger->ConditionType = -1;
    Team->IsBaseDefense = true;
    EXPECT_TRUE(trigger->ConditionMet(Own, nullptr, false));
    // The third argument says that the house already has all the defenders it wants, which stops a
    // defence trigger with or without an enemy.
    EXPECT_FALSE(trigger->ConditionMet(Own, nullptr, true));
    // With an enemy the full-defence flag stops only defence triggers.
    EXPECT_FALSE(trigger->ConditionMet(Own, Rival, true));
    Team->IsBaseDefense = false;
    EXPECT_TRUE(trigger->ConditionMet(Own, Rival, true));
    // The conditions that look at the enemy, or at nothing but need one, do not hold without it.
    Team->IsBaseDefense = true;
    // Type 1 is left out because it counts the owner's own objects and needs no enemy.
    for (int type : {0, 2, 3, 4, 5, 6, 7}) {
        trigger->ConditionType = type;
        EXPECT_FALSE(trigger->ConditionMet(Own, nullptr, false)) << type;
    }
    // A defence trigger by its second team type: the expansion takes either, the base game both.
    Team->IsBaseDefense = false;
    Other->IsBaseDefense = true;
    trigger->SecondTeamType = Other;
    trigger->ConditionType = -1;
    EXPECT_EQ(trigger->ConditionMet(Own, nullptr, false), bool(TV2_EDITION_QM));
    // No first team type never holds.
    trigger->FirstTeamType = nullptr;
    EXPECT_FALSE(trigger->ConditionMet(Own, Rival, false));
}

TEST_F(Triggers, TheMinimumDefenceRuleHoldsBackOtherTriggers) {
    AITriggerTypeClass* trigger = Trigger();
    Rule->UseMinDefenseRule = true;
    Rule->MinimumAIDefensiveTeams.Clear();
    // The list has one entry per difficulty. At DIFF_NORMAL the second applies, so two defence
    // teams are wanted: a count of 1 blocks an ordinary trigger and 2 lets it through.
    for (int n : {1, 2, 3}) Rule->MinimumAIDefensiveTeams.Add(n);
    Own->Difficulty = DIFF_NORMAL;
    Own->BaseDefenseTeamCount = 1;
    EXPECT_FALSE(trigger->ConditionMet(Own, Rival, false));
    Own->BaseDefenseTeamCount = 2;
    EXPECT_TRUE(trigger->ConditionMet(Own, Rival, false));
    // A defence trigger is held back by the flag alone.
    Own->BaseDefenseTeamCount = 0;
    Team->IsBaseDefense = true;
    EXPECT_TRUE(trigger->ConditionMet(Own, Rival, false));
    EXPECT_FALSE(trigger->ConditionMet(Own, Rival, true));
    // The team count is still 0 here, so the last check passes only because the rule is off.
    Rule->UseMinDefenseRule = false;
    Team->IsBaseDefense = false;
    EXPECT_TRUE(trigger->ConditionMet(Own, Rival, false));
}

TEST_F(Triggers, ScopeEnableDifficultyOwnerSideAndTechLevelGate) {
    AITriggerTypeClass* trigger = Trigger();
    EXPECT_TRUE(trigger->ConditionMet(Own, Rival, false));

    trigger->Scope = 1;
    // This stays set for the rest of the test. It does no harm there, because the trigger goes
    // back to Scope 0.
    Scen->IgnoreGlobalAITriggers = true;
    EXPECT_FALSE(trigger->ConditionMet(Own, Rival, false));
    trigger->Scope = 0;
    EXPECT_TRUE(trigger->ConditionMet(Own, Rival, false));

    trigger->IsEnabled = false;
    EXPECT_FALSE(trigger->ConditionMet(Own, Rival, false));
    trigger->IsEnabled = true;

    // A campaign's difficulty setting 0 reads IsEasy; a skirmish house's Difficulty 0 reads
    // IsDifficult, and a skirmish needs IsForSkirmish.
    struct Case {
        GameType Game;
        int Setting;
        bool Skirmish, Easy, Normal, Difficult;
        bool Holds;
    };
    // Each failing case has only the flag under test turned off, or IsForSkirmish missing. Setting
    // 5 matches none of the three difficulties, so no flag is asked and the trigger holds with all
    // of them false.
    Case const cases[] = {
        {GAME_NORMAL, 0, false, true, false, false, true},
        {GAME_NORMAL, 0, false, false, true, true, false},
        {GAME_NORMAL, 1, false, false, true, false, true},
        {GAME_NORMAL, 2, false, true, true, false, false},
        {GAME_NORMAL, 5, false, false, false, false, true},
        {GAME_SKIRMISH, 0, true, false, false, true, true},
        {GAME_SKIRMISH, 0, true, true, true, false, false},
        {GAME_SKIRMISH, 2, true, true, false, false, true},
        {GAME_SKIRMISH, 1, false, true, true, true, false},
        {GAME_SKIRMISH, 1, true, false, true, false, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "game " << int(c.Game) << " setting " << c.Setting);
        Session.Type = c.Game;
        if (c.Game == GAME_NORMAL) {
            Scen->Difficulty = c.Setting;
        } else {
            // Out of range on purpose: if a skirmish read the scenario's setting by mistake, no
            // difficulty flag would be tested and the failing skirmish case would wrongly hold.
            Scen->Difficulty = 9;
            Own->Difficulty = DiffType(c.Setting);
        }
        trigger->IsForSkirmish = c.Skirmish;
        trigger->IsEasy = c.Easy;
        trigger->IsNormal = c.Normal;
        trigger->IsDifficult = c.Difficult;
        EXPECT_EQ(trigger->ConditionMet(Own, Rival, false), c.Holds);
    }
    // The game type and all three flags go back to values that pass, so the checks below depend on
    // owner, side and tech level alone.
    Session.Type = GAME_NORMAL;
    Scen->Difficulty = 1;
    trigger->IsEasy = trigger->IsNormal = trigger->IsDifficult = true;

    trigger->OwnerKind = 1;
    trigger->OwnerHouse = int(Red->CountryIndex);
    EXPECT_TRUE(trigger->ConditionMet(Own, Rival, false));
    EXPECT_FALSE(trigger->ConditionMet(Rival, Own, false));
    trigger->OwnerKind = 2;

    // Side 1, 2, 3 want the house's side 0, 1, 2; the base game knows no third side.
    for (int side : {0, 1, 2, 3, 4}) {
        trigger->Side = side;
        for (int house_side : {0, 1, 2}) {
            Own->Side = house_side;
            // A side value outside the checked range means any side, so 0 and 4 hold for every
            // house. Value 3 is a real restriction in one edition and unchecked in the other.
            bool const checked = side >= 1 && side <= (TV2_EDITION_QM ? 3 : 2);
            EXPECT_EQ(trigger->ConditionMet(Own, Rival, false), !checked || house_side == side - 1)
                << side << " " << house_side;
        }
    }
    Own->Side = 0;
    trigger->Side = 0;

    // One above the house's 10 fails and exactly 10 passes.
    trigger->TechLevel = 11;
    EXPECT_FALSE(trigger->ConditionMet(Own, Rival, false));
    trigger->TechLevel = 10;
    EXPECT_TRUE(trigger->ConditionMet(Own, Rival, false));
}

TEST_F(Triggers, ATeamTypeAtItsMaxBlocks) {
    AITriggerTypeClass* trigger = Trigger();
    trigger->SecondTeamType = Other;
    Team->Max = 1;
    EXPECT_TRUE(trigger->ConditionMet(Own, Rival, false));
    // The new team is not kept in a variable. TearDown finds it through the global team list and
    // deletes it before the team types.
    new TeamClass(Team, Own, nullptr);
    EXPECT_FALSE(trigger->ConditionMet(Own, Rival, false));
    // Another house's team does not count.
    EXPECT_TRUE(trigger->ConditionMet(Rival, Own, false));
    // A Max of -1 sets no limit, while 0 blocks before any team exists. Setting it on Other shows
    // that the second team type is held to its own limit.
    Team->Max = -1;
    Other->Max = 0;
    EXPECT_FALSE(trigger->ConditionMet(Own, Rival, false));
    Other->Max = -1;
    EXPECT_TRUE(trigger->ConditionMet(Own, Rival, false));
}

// ---- the condition tests ----

TEST_F(Triggers, CountsComparedByEachOperator) {
    AITriggerTypeClass* trigger = Trigger();
    trigger->ConditionType = 0;
    trigger->ConditionObject = Tank;
    Set_Comparator(*trigger, 1, 0);
    // The enemy owning none: 0 < 1.
    EXPECT_TRUE(trigger->ConditionMet(Own, Rival, false));
    // Counted at the type's index among the active vehicles; other counters do not count.
    Rival->Counters[HouseClass::COUNTER_OWNED + 1].Increment(Tank->Fetch_Heap_ID());
    Rival->Counters[HouseClass::COUNTER_ACTIVE + 2].Increment(Tank->Fetch_Heap_ID());
    EXPECT_TRUE(trigger->ConditionMet(Own, Rival, false));
    // Now the right counter is 1, and 1 < 1 fails.
    Rival->Counters[HouseClass::COUNTER_ACTIVE + 1].Increment(Tank->Fetch_Heap_ID());
    EXPECT_FALSE(trigger->ConditionMet(Own, Rival, false));

    // count 1 against value 1 by each operator, then an operator outside the table.
    bool const holds[] = {false, true, true, true, false, false, false, false};
    // Equal numbers separate the operators: 1, 2 and 3 accept equality, while 0, 4 and 5 refuse
    // it. Numbers 6 and 7 lie past the table and give false.
    for (int op = 0; op < 8; ++op) {
        Set_Comparator(*trigger, 1, op);
        EXPECT_EQ(trigger->ConditionMet(Own, Rival, false), holds[op]) << op;
    }
    Set_Comparator(*trigger, 1, -1);
    EXPECT_FALSE(trigger->ConditionMet(Own, Rival, false));

    // The owner's own count; no condition object counts 0.
    trigger->ConditionType = 1;
    trigger->ConditionObject = nullptr;
    // A comparator of 0 with operator 2 asks for a count of exactly 0, which a missing condition
    // object satisfies.
    Set_Comparator(*trigger, 0, 2);
    EXPECT_TRUE(trigger->ConditionMet(Own, Rival, false));
    trigger->ConditionObject = Gi;
    Own->Counters[HouseClass::COUNTER_ACTIVE + 2].Increment(Gi->Fetch_Heap_ID());
    EXPECT_FALSE(trigger->ConditionMet(Own, Rival, false));
    Set_Comparator(*trigger, 1, 2);
    EXPECT_TRUE(trigger->ConditionMet(Own, Rival, false));
    trigger->ConditionObject = Plant;
    // The infantry counted a moment ago does not help: for a building type the building counter is
    // read, and it is still 0.
    EXPECT_FALSE(trigger->ConditionMet(Own, Rival, false));
    Own->Counters[HouseClass::COUNTER_ACTIVE + 0].Increment(Plant->Fetch_Heap_ID());
    EXPECT_TRUE(trigger->ConditionMet(Own, Rival, false));

    // Condition types outside the table never hold.
    for (int type : {8, -2, 100}) {
        trigger->ConditionType = type;
        EXPECT_FALSE(trigger->ConditionMet(Own, Rival, false)) << type;
    }
}

TEST_F(Triggers, PowerAndMoneyOfTheEnemy) {
    AITriggerTypeClass* trigger = Trigger();
    struct Case {
        int Output, Drain;
        bool Yellow, Red;
    };
    // Type 2 holds while the surplus is below 100: 159 - 60 is 99 and holds, 160 - 60 is 100 and
    // does not. Type 3 needs a real shortage: 50 against 60 holds, and 60 against 60 does not.
    Case const cases[] = {{150, 60, true, false},
                          {160, 60, false, false},
                          {159, 60, true, false},
                          {50, 60, true, true},
                          {60, 60, true, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Output << " - " << c.Drain);
        Rival->PowerOutput = c.Output;
        Rival->PowerDrain = c.Drain;
        trigger->ConditionType = 2;
        EXPECT_EQ(trigger->ConditionMet(Own, Rival, false), c.Yellow);
        trigger->ConditionType = 3;
        EXPECT_EQ(trigger->ConditionMet(Own, Rival, false), c.Red);
    }
    trigger->ConditionType = 4;
    Rival->Balance = 500;
    // Own has no money, so the test for at least 500 can pass only if Rival's balance is read.
    Own->Balance = 0;
    Set_Comparator(*trigger, 500, 3);
    EXPECT_TRUE(trigger->ConditionMet(Own, Rival, false));
    Set_Comparator(*trigger, 501, 3);
    EXPECT_FALSE(trigger->ConditionMet(Own, Rival, false));
}

TEST_F(Triggers, ASuperWeaponIsChargedWhenWhatIsLeftIsAtMostTheReadyShare) {
    AITriggerTypeClass* trigger = Trigger();
    // With a recharge of 1000 and a ready share of 0.8, a fifth of the time, 200 frames, may still
    // be left. The cases of 100 and 300 lie either side of that.
    Rule->AIMinorSuperReadyPercent = 0.8f;
    SuperClass* curtain = Super_Of(Own, Curtain);
    SuperClass* sphere = Super_Of(Own, Sphere);
    ASSERT_NE(curtain, nullptr);
    ASSERT_NE(sphere, nullptr);
    struct Case {
        bool Granted;
        int Left;
        bool Holds;
    };
    Case const cases[] = {{true, 100, true}, {true, 300, false}, {false, 100, false}, {true, 0, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Granted << " " << c.Left);
        for (int type : {5, 6}) {
            SuperClass* weapon = type == 5 ? curtain : sphere;
            SuperClass* idle = type == 5 ? sphere : curtain;
            weapon->IsGranted = c.Granted;
            weapon->ChargeTimer = c.Left;
            // The other weapon is taken away so that a condition cannot pass by looking at the
            // wrong one.
            idle->IsGranted = false;
            trigger->ConditionType = type;
            EXPECT_EQ(trigger->ConditionMet(Own, Rival, false), c.Holds) << type;
        }
    }
    // A stopped timer counts its stored length.
    curtain->IsGranted = true;
    curtain->ChargeTimer = 100;
    // Frame jumps to 500 after the stop, yet the timer still counts 100 left, which is within 200.
    curtain->ChargeTimer.Stop();
    Frame = 500;
    trigger->ConditionType = 5;
    EXPECT_TRUE(trigger->ConditionMet(Own, Rival, false));
    // A running one counts down with the frames.
    curtain->ChargeTimer = 300;
    EXPECT_FALSE(trigger->ConditionMet(Own, Rival, false));
    // The timer was set to 300 at frame 500, so 200 frames later it has 100 left and the condition
    // holds.
    Frame = 700;
    EXPECT_TRUE(trigger->ConditionMet(Own, Rival, false));
    // The enemy's weapons are not asked.
    Own->Supers.Clear();
    EXPECT_FALSE(trigger->ConditionMet(Own, Rival, false));
}

TEST_F(Triggers, TheCivilianHouseIsTheCivilianSidesFirstInTheExpansionAndLastInTheBaseGame) {
    AITriggerTypeClass* trigger = Trigger();
    trigger->ConditionType = 7;
    trigger->ConditionObject = Tank;
    // Asks for exactly one tank, so the result tells which house was counted: the one given a tank
    // or the one without.
    Set_Comparator(*trigger, 1, 2);
    EXPECT_FALSE(trigger->ConditionMet(Own, Rival, false)) << "no house of the civilian side";
    // Without a side called "Civilian", the civilian house is one whose country has no side.
    Red->Side = 0;
    Blue->Side = 0;
    HouseTypeClass* neutral = new HouseTypeClass("AINeutral");
    HouseTypeClass* special = new HouseTypeClass("AISpecial");
    neutral->Side = -1;
    special->Side = -1;
    HouseClass* first = new HouseClass(neutral);
    HouseClass* last = new HouseClass(special);
    // Only the first of the two houses gets a tank. The edition that takes the first match finds
    // 1, and the one that takes the last finds 0.
    first->Counters[HouseClass::COUNTER_ACTIVE + 1].Increment(Tank->Fetch_Heap_ID());
    EXPECT_EQ(trigger->ConditionMet(Own, Rival, false), bool(TV2_EDITION_QM));
    new SideClass("AISideA");
    new SideClass("Civilian");
    int const civilian = SideClass::From_Name("Civilian");
    ASSERT_GE(civilian, 0);
    // The two players' countries move to the other side, so that only the neutral and special
    // houses are on the Civilian side. The same first or last choice then shows up again through
    // the side's name.
    Red->Side = Blue->Side = SideClass::From_Name("AISideA");
    neutral->Side = civilian;
    special->Side = civilian;
    EXPECT_EQ(trigger->ConditionMet(Own, Rival, false), bool(TV2_EDITION_QM));
    // With a tank in both houses, it no longer matters which one is picked.
    last->Counters[HouseClass::COUNTER_ACTIVE + 1].Increment(Tank->Fetch_Heap_ID());
    EXPECT_TRUE(trigger->ConditionMet(Own, Rival, false));
    EXPECT_FALSE(trigger->ConditionMet(Own, nullptr, false)) << "no enemy";
}

// ---- reaching the enemy ----

TEST_F(Triggers, ATeamReachesTheEnemyByItsZoneAndANavalTransportOnlyByWater) {
    AITriggerTypeClass* trigger = Trigger();
    WrapZones = true;
    Cell const home(3, 3), away(20, 20);
#if TV2_EDITION_QM
    // BaseCenter is a cell in one edition and a coordinate in the other. The coordinate comes from
    // the map's own cell, so both cells must lie on the 32 by 32 map made in SetUp.
    Own->BaseCenter = home;
    Rival->BaseCenter = away;
#else
    Own->BaseCenter = Map[home].Center_Coord();
    Rival->BaseCenter = Map[away].Center_Coord();
#endif
    auto zone = [](Cell const& cell, MZoneType mzone, int value) {
        ZoneAnswers[{cell.X * 1000 + cell.Y, int(mzone)}] = value;
    };
    Team->ZoneRow = MZONE_NORMAL;
    struct Case {
        bool Naval;
        int HomeLand, AwayLand, HomeWater, AwayWater;
        bool Reaches;
    };
    // Each case gives the land zones of the two bases, then the amphibious zones. An ordinary team
    // needs equal land zones and the water does not matter. A naval transport needs equal
    // amphibious zones and different land zones: 1 and 1 rules it out even with 5 and 5, while 1
    // and 2 with 5 and 5 passes.
    Case const cases[] = {
        {false, 1, 1, 5, 6, true}, {false, 1, 2, 5, 5, false}, {true, 1, 1, 5, 5, false},
        {true, 1, 2, 5, 5, true},  {true, 1, 2, 5, 6, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.Naval << " " << c.HomeLand << c.AwayLand << c.HomeWater << c.AwayWater);
        Team->NavalTransport = c.Naval;
        zone(home, MZONE_NORMAL, c.HomeLand);
        zone(away, MZONE_NORMAL, c.AwayLand);
        zone(home, MZONE_AMPHIBIOUS, c.HomeWater);
        zone(away, MZONE_AMPHIBIOUS, c.AwayWater);
        EXPECT_EQ(trigger->Can_Reach_Enemy(Team, Own, Rival), c.Reaches);
        EXPECT_EQ(trigger->ConditionMet(Own, Rival, false), c.Reaches);
        // Without the reach check, or without an enemy, every team reaches.
        Team->ReachCheck = false;
        EXPECT_TRUE(trigger->Can_Reach_Enemy(Team, Own, Rival));
        // Put back before the null enemy is tried, so that the missing enemy alone explains the
        // result, and so that the next case is checked again.
        Team->ReachCheck = true;
        EXPECT_TRUE(trigger->Can_Reach_Enemy(Team, Own, nullptr));
    }
    // The second team type must reach as well.
    Team->NavalTransport = false;
    zone(home, MZONE_NORMAL, 1);
    zone(away, MZONE_NORMAL, 1);
    // Each team type looks up its own movement zone. Team still reaches by land, so zones 7 and 8
    // for Other are what make the whole trigger fail.
    Other->ZoneRow = MZONE_WATER;
    zone(home, MZONE_WATER, 7);
    zone(away, MZONE_WATER, 8);
    trigger->SecondTeamType = Other;
    EXPECT_FALSE(trigger->ConditionMet(Own, Rival, false));
    zone(away, MZONE_WATER, 7);
    EXPECT_TRUE(trigger->ConditionMet(Own, Rival, false));
}

// ---- the weights ----

TEST_F(Triggers, SuccessAndFailureMoveTheWeightByTheTrackRecord) {
    struct Case {
        char const* What;
        bool Success;
        int Tries, Successes;
        double Delta, Coefficient, Weight, Min, Max;
        double Expected;
    };
    // In these cases the delta is added, and one whole coefficient follows when the result agrees
    // with the earlier record. Winning after 3 of 4 gives 10 + 0 + 1 = 11, and failing after 1 of
    // 4 gives 10 + 0 - 2 = 8. Failing after 3 of 4 gets the delta only, 10 - 1 = 9, and with no
    // earlier tries there is no record to add. The limits come last, minimum first: 5 - 1 = 4 is
    // raised to 20, then lowered to 8.
    Case const cases[] = {
        {"three of four won", true, 4, 3, 0, 1, 10, 0, 100, 11},
        {"one of four won", true, 4, 1, 0, 1, 10, 0, 100, 10},
        {"first success", true, 0, 0, 1, 1, 10, 0, 100, 11},
        {"a failure, coefficient 2", false, 4, 1, 0, 2, 10, 0, 100, 8},
        {"a failure of a good record", false, 4, 3, -1, 2, 10, 0, 100, 9},
        {"raised to the minimum", false, 4, 0, -1, 1, 5, 4, 100, 4},
        {"lowered to the maximum", true, 4, 4, 1, 1, 10, 0, 12, 12},
        {"raised to the minimum, then lowered to the maximum", false, 0, 0, -1, 1, 5, 20, 8, 8},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.What);
        AITriggerTypeClass* trigger = Trigger();
        trigger->TryCount = c.Tries;
        trigger->SuccessCount = c.Successes;
        trigger->Weight = c.Weight;
        trigger->MinWeight = c.Min;
        trigger->MaxWeight = c.Max;
        Rule->AITriggerTrackRecordCoefficient = c.Coefficient;
        if (c.Success) {
            Rule->AITriggerSuccessWeightDelta = c.Delta;
            trigger->Record_Success();
        } else {
            Rule->AITriggerFailureWeightDelta = c.Delta;
            trigger->Record_Failure();
        }
        EXPECT_DOUBLE_EQ(trigger->Weight, c.Expected);
        // The counts go up on every call, whatever the limits did to the weight. Only a success
        // adds to SuccessCount.
        EXPECT_EQ(trigger->TryCount, c.Tries + 1);
        EXPECT_EQ(trigger->SuccessCount, c.Successes + (c.Success ? 1 : 0));
        delete trigger;
    }
}

// ---- checksum and save ----

TEST_F(Triggers, TheChecksumFeedsTheFieldsInOrderAndTheComparatorOnlyForCountingConditions) {
    AITriggerTypeClass* trigger = Trigger();
    trigger->ConditionType = 4;
    trigger->Scope = 1;
    trigger->OwnerKind = 1;
    trigger->OwnerHouse = 2;
    trigger->TechLevel = 3;
    Set_Comparator(*trigger, 250, 5);
    trigger->Weight = 7;
    trigger->MinWeight = 2;
    trigger->MaxWeight = 9;
    trigger->IsForSkirmish = true;
    trigger->IsNormal = false;
    trigger->Side = 2;
    trigger->IsBaseDefense = true;
    CRCEngine expected;
    // The qualified call skips the virtual override, so the expected checksum starts with exactly
    // what the base class feeds in.
    static_cast<AbstractTypeClass const*>(trigger)->AbstractTypeClass::Compute_CRC(expected);
    // The order is condition type, scope, owner kind, owner house, tech level, then the
    // comparator's value and operator. A checksum depends on order, so moving a field in
    // Compute_CRC breaks this test even when every value is the same.
    for (int value : {4, 1, 1, 2, 3, 250, 5}) expected(value);
    for (double value : {7.0, 2.0, 9.0}) expected(value);
    // The skirmish flag, then easy, normal and difficult. They are passed as bool and the weights
    // as double because the type selects how the engine takes the value in.
    for (bool value : {true, true, false, true}) expected(value);
    expected(2);
    expected(true);
    EXPECT_EQ(Crc_Of(*trigger), unsigned(expected.Value()));

    for (int type : {-1, 0, 1, 2, 3, 4, 5, 6, 7}) {
        trigger->ConditionType = type;
        unsigned const before = Crc_Of(*trigger);
        // Only the comparator value changes, from 250 to 251, so a different checksum means this
        // condition type includes it. It is set back afterwards, so every type starts from the
        // same trigger.
        Set_Comparator(*trigger, 251, 5);
        bool const moved = Crc_Of(*trigger) != before;
        Set_Comparator(*trigger, 250, 5);
        EXPECT_EQ(moved, type == 0 || type == 1 || type == 4 || type == 7) << type;
    }
    // Neither the enable, the references nor the counts enter it.
    unsigned const before = Crc_Of(*trigger);
    trigger->IsEnabled = false;
    trigger->FirstTeamType = Other;
    trigger->TryCount = 9;
    trigger->SuccessCount = 4;
    // The condition type is 7 here, which does include the comparator. A change to byte 20 still
    // has no effect, because only the value and operator in the first eight bytes are fed in.
    trigger->Comparator[20] = 1;
    EXPECT_EQ(Crc_Of(*trigger), before);
}

// Runs the same save test for both record layouts. The parameter is true for the Windows form and
// false for the native one.
struct TriggerLayouts : Triggers, ::testing::WithParamInterface<bool> {
    // Gives the number under which a record refers to an object: an assigned id in the Windows
    // layout, the plain address in the native one.
    static LONGLONG Saved_Value(void const* thing, bool windows) {
        return windows ? LONGLONG(tv2port::pointer_id(thing)) : LONGLONG(reinterpret_cast<uintptr_t>(thing));
    }
    // Stands in for loading the rest of a game. Each live object is announced under its saved
    // number, then the tables are processed to turn the numbers in the loaded trigger into
    // pointers. The saved trigger is left out because announcing it would tie the record's own
    // number to the old object and not to the loaded one.
    static void Announce_And_Process(void const* saved, void const* loaded, bool windows) {
        for (int i = 0; i < AbstractTypes.Count(); ++i) {
            if (AbstractTypes[i] == saved || AbstractTypes[i] == loaded) continue;
            Swizzler.Here_I_Am(Saved_Value(AbstractTypes[i], windows), AbstractTypes[i]);
        }
        Swizzler.Process_Tables();
    }
};

TEST_P(TriggerLayouts, EveryFieldComesBackAndTheThreeReferencesAreFixed) {
    bool const windows = GetParam();
    AITriggerTypeClass* saved = Trigger("AISAVED");
    std::strcpy(saved->Name, "Saved trigger");
    // The values differ from those of a new trigger wherever possible, so a field that the load
    // misses shows up below.
    saved->ConditionType = 7;
    saved->Scope = 1;
    saved->OwnerKind = 1;
    saved->OwnerHouse = 3;
    saved->Side = 2;
    saved->TechLevel = 6;
    saved->Weight = 12.5;
    saved->MinWeight = 2;
    saved->MaxWeight = 40;
    saved->IsForSkirmish = true;
    saved->IsBaseDefense = true;
    saved->IsEasy = false;
    saved->ConditionObject = Tank;
    saved->SecondTeamType = Other;
    // Gives 1, 8, 15 and so on up to 218, all different and all within a byte, so lost or shifted
    // bytes are noticed.
    for (int i = 0; i < 32; ++i) saved->Comparator[i] = static_cast<unsigned char>(i * 7 + 1);
    saved->SuccessCount = 5;
    saved->TryCount = 8;
    unsigned const crc = Crc_Of(*saved);

    std::vector<uint8_t> const bytes = Saved_Record(*saved, windows);
    // The new trigger gets no id of its own, so the AISAVED expected below can only have come from
    // the record.
    AITriggerTypeClass* loaded = new AITriggerTypeClass(static_cast<char const*>(nullptr));
    // Anything written to stderr while loading is captured and thrown away. GoogleTest allows one
    // capture at a time, so each must be ended before the next begins.
    testing::internal::CaptureStderr();
    ASSERT_EQ(Loaded_Record(*loaded, bytes, windows), S_OK);
    Announce_And_Process(saved, loaded, windows);
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(loaded->IDName, "AISAVED");
    EXPECT_STREQ(loaded->Name, "Saved trigger");
    EXPECT_EQ(loaded->ConditionType, 7);
    EXPECT_EQ(loaded->Scope, 1);
    EXPECT_EQ(loaded->OwnerKind, 1);
    EXPECT_TRUE(loaded->IsEnabled);
    EXPECT_EQ(loaded->OwnerHouse, 3);
    EXPECT_EQ(loaded->Side, 2);
    EXPECT_EQ(loaded->TechLevel, 6);
    EXPECT_EQ(loaded->Weight, 12.5);
    EXPECT_EQ(loaded->MinWeight, 2.0);
    EXPECT_EQ(loaded->MaxWeight, 40.0);
    EXPECT_TRUE(loaded->IsForSkirmish);
    EXPECT_TRUE(loaded->IsBaseDefense);
    EXPECT_FALSE(loaded->IsEasy);
    EXPECT_TRUE(loaded->IsNormal);
    EXPECT_TRUE(loaded->IsDifficult);
    // The types were never deleted, so the three references must come back as the same addresses,
    // not just as equal objects.
    EXPECT_EQ(loaded->ConditionObject, Tank);
    EXPECT_EQ(loaded->FirstTeamType, Team);
    EXPECT_EQ(loaded->SecondTeamType, Other);
    EXPECT_EQ(std::memcmp(loaded->Comparator, saved->Comparator, 32), 0);
    EXPECT_EQ(loaded->SuccessCount, 5);
    EXPECT_EQ(loaded->TryCount, 8);
    EXPECT_EQ(Crc_Of(*loaded), crc);
    EXPECT_EQ(loaded->Fetch_RTTI(), RTTI_AITRIGGERTYPE);
    // Pins the number itself, so that an entry added ahead of it in the enumeration is noticed
    // here.
    EXPECT_EQ(int(RTTI_AITRIGGERTYPE), 59);
    CLSID id = {};
    EXPECT_EQ(loaded->GetClassID(&id), S_OK);
    EXPECT_EQ(std::memcmp(&id, &CLSID_AITriggerTypeClass, sizeof id), 0);
    EXPECT_EQ(loaded->GetClassID(nullptr), E_POINTER);

    // A cut image is a failed load.
    std::vector<uint8_t> const cut(bytes.begin(), bytes.begin() + long(bytes.size() / 2));
    // A separate trigger takes the failed load, so whatever it leaves half filled does not touch
    // the checks above.
    AITriggerTypeClass* partial = new AITriggerTypeClass(static_cast<char const*>(nullptr));
    testing::internal::CaptureStderr();
    EXPECT_NE(Loaded_Record(*partial, cut, windows), S_OK);
    testing::internal::GetCapturedStderr();
}

INSTANTIATE_TEST_SUITE_P(Layouts, TriggerLayouts, ::testing::Values(false, true),
                         [](auto const& info) { return info.param ? "Windows" : "Native"; });

TEST_F(Triggers, FindOrMakeAndTheListFollowConstructionAndDeletion) {
    // The names for "nothing" are matched without regard to case and give null, not a trigger
    // called none.
    EXPECT_EQ(AITriggerTypeClass::Find_Or_Make("<None>"), nullptr);
    EXPECT_EQ(AITriggerTypeClass::Find_Or_Make("none"), nullptr);
    AITriggerTypeClass* a = AITriggerTypeClass::Find_Or_Make("AIA");
    AITriggerTypeClass* b = AITriggerTypeClass::Find_Or_Make("AIB");
    AITriggerTypeClass* c = AITriggerTypeClass::Find_Or_Make("AIC");
    // Ids are also found without regard to case, so "aib" returns the existing trigger and the
    // count stays at 3.
    EXPECT_EQ(AITriggerTypeClass::Find_Or_Make("aib"), b);
    ASSERT_EQ(AITriggerTypes.Count(), 3);
    // The destructor removes the trigger from the list and closes the gap, with the others keeping
    // their order. Indexes after the removed one move down, so they must not be stored across a
    // deletion.
    delete b;
    ASSERT_EQ(AITriggerTypes.Count(), 2);
    EXPECT_EQ(AITriggerTypes[0], a);
    EXPECT_EQ(AITriggerTypes[1], c);
    // The old AIB is gone, so a new one is made and goes to the end of the list, not into its
    // former place.
    AITriggerTypeClass* fresh = AITriggerTypeClass::Find_Or_Make("AIB");
    ASSERT_EQ(AITriggerTypes.Count(), 3);
    EXPECT_EQ(AITriggerTypes[2], fresh);
    // The defaults of a new trigger.
    EXPECT_EQ(fresh->ConditionType, -1);
    EXPECT_EQ(fresh->OwnerHouse, -1);
    EXPECT_EQ(fresh->Weight, 1.0);
    EXPECT_FALSE(fresh->IsEnabled);
    EXPECT_TRUE(fresh->IsEasy && fresh->IsNormal && fresh->IsDifficult);
    EXPECT_EQ(fresh->Fetch_Object_Size(), int(sizeof(AITriggerTypeClass)));
}

} // namespace aitrig_test
