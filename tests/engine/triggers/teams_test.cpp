// Task forces, team scripts and team types: their sections read and written, lookups, the tech
// level a force needs, the running script, the steps' adjustment when a team type goes, making a
// team within its limit, the computer's team draw with its caps, recruiting, the movement zone of
// a force, round trips through the sections and through a save.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "combat/weapon.h"
#include "files/crc.h"
#include "foundation/random.h"
#include "foundation/timer.h"
#include "houses/aitrig.h"
#include "map/map.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "tests/engine/triggers/trigger_world.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/team_texts.h"
#include "tests/fixtures/temp_dir.h"
#include "triggers/script.h"
#include "triggers/tag.h"
#include "triggers/tagtype.h"
#include "triggers/taskforc.h"
#include "triggers/teamtype.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

// The draw's condition test is wrapped at the link: the answer and the flag it was given are the
// suite's.
static std::vector<bool> DefenderFlags;
// The wrapper below goes on to the real condition test while this is false. SetUp turns it on and
// TearDown off again, and a test that needs the real conditions turns it off itself.
static bool WrapConditions = false;
extern "C" bool __real__ZNK18AITriggerTypeClass12ConditionMetEP10HouseClassS1_b(AITriggerTypeClass const*,
                                                                                HouseClass*, HouseClass*,
                                                                                bool);
// The wrap works on linker symbols, so the member function appears under its mangled name as a
// plain function whose first parameter is the object. The name encodes the class, the constness
// and the parameter types: if the method's signature changes, both names here have to change with
// it.
extern "C" bool __wrap__ZNK18AITriggerTypeClass12ConditionMetEP10HouseClassS1_b(
    AITriggerTypeClass const* self, HouseClass* house, HouseClass* enemy, bool flag) {
    if (!WrapConditions)
        return __real__ZNK18AITriggerTypeClass12ConditionMetEP10HouseClassS1_b(self, house, enemy, flag);
    // One entry is added per trigger tested, so the list's length tells how many tests a draw
    // made, and an empty list shows that the draw stopped before it looked at any trigger.
    DefenderFlags.push_back(flag);
    // The answer ignores both houses. A trigger made by the Trigger helper is enabled and so
    // passes, which leaves the ratio, the caps and the weights to decide the draw.
    return self->IsEnabled;
}

// Whether a house can make a team's members is the computer player's own test, wrapped too: the
// joint case of the AI file's draw makes every team (the suite has no factories).
static bool AnyTeamCanBeMade = false;
extern "C" bool __real__ZNK10HouseClass15Can_Create_TeamEPK13TeamTypeClass(HouseClass const*,
                                                                           TeamTypeClass const*);
extern "C" bool __wrap__ZNK10HouseClass15Can_Create_TeamEPK13TeamTypeClass(HouseClass const* self,
                                                                           TeamTypeClass const* type) {
    // With the switch on, the real test is not called at all; with it off, the wrapper changes
    // nothing.
    return AnyTeamCanBeMade || __real__ZNK10HouseClass15Can_Create_TeamEPK13TeamTypeClass(self, type);
}

namespace teams_test {

// Inside this namespace the plain name Teams means the fixture. The global list of living teams
// has to be written ::Teams, as the loops in TearDown do.
struct Teams : TriggerWorld {
    // The three types exist before any section is read, because member lines such as 2,DTANK
    // resolve against types already made. DefenderFlags is a static that outlives a test, so it is
    // emptied here.
    void SetUp() override {
        TriggerWorld::SetUp();
        Session.Type = GAME_NORMAL;
        ScenarioInit = 0;
        Frame = 0;
        DefenderFlags.clear();
        WrapConditions = true;
        Gi = new InfantryTypeClass("DGI");
        Tank = new UnitTypeClass("DTANK");
        Jet = new AircraftTypeClass("DJET");
    }
    // Each loop deletes the last entry until the list is empty, which ends only because an object
    // leaves its list when it is deleted. Teams, triggers and running scripts go first, while the
    // world they refer to still stands.
    void TearDown() override {
        WrapConditions = false;
        while (::Teams.Count() > 0) delete ::Teams[::Teams.Count() - 1];
        while (AITriggerTypes.Count() > 0) delete AITriggerTypes[AITriggerTypes.Count() - 1];
        while (Scripts.Count() > 0) delete Scripts[Scripts.Count() - 1];
        Session.Type = GAME_NORMAL;
        TriggerWorld::TearDown();
    }

    static void Ini(HXINIClass& ini, std::string const& text) { Load_Rules_Text(ini, text); }

    // A missing key and an empty value both come back as an empty string, so tests that must prove
    // a key is absent ask Find_Entry or Find_Section instead.
    static std::string Value(HXINIClass const& ini, char const* section, char const* key) {
        char line[256] = {};
        ini.Get_String(section, key, "", line, sizeof line);
        return line;
    }

    // A computer house's trigger of the weight making the type.
    static AITriggerTypeClass* Trigger(double weight, TeamTypeClass* first, TeamTypeClass* second = nullptr) {
        // The new trigger enters AITriggerTypes by itself, so the order of the calls is the order
        // in which a draw adds up the weights. TearDown deletes it from that list.
        AITriggerTypeClass* trigger = new AITriggerTypeClass(nullptr);
        trigger->IsEnabled = true;
        trigger->Weight = weight;
        trigger->FirstTeamType = first;
        trigger->SecondTeamType = second;
        return trigger;
    }

    // Types made here share one force, TFANY, and one script, SCANY, because Find_Or_Make gives
    // back the object already made. No house is set: a test either fills in House or passes one to
    // Create_One_Of.
    static TeamTypeClass* Type(char const* id) {
        TeamTypeClass* type = TeamTypeClass::Find_Or_Make(id);
        type->TaskForce = TaskForceClass::Find_Or_Make("TFANY");
        type->Script = ScriptTypeClass::Find_Or_Make("SCANY");
        return type;
    }

    // A generator whose draws of 1 to 100 and then 1 to `total` give the two rolls (the first any
    // for 0).
    static bool Seed_For(int first, int second, int total) {
        // Seeds are tried in turn until a probe generator gives the wanted rolls. Seed_For(37, 61,
        // 100) looks for a first draw of 37 and a second of 61, about one seed in 10000, so the
        // range leaves ample room. A total of 0 leaves the second roll free.
        for (unsigned seed = 1; seed < 200000; seed++) {
            Random2Class probe(seed);
            int const ratio_roll = probe(1, 100);
            if (first > 0 && ratio_roll != first) continue;
            if (total > 0 && probe(1, total) != second) continue;
            // The generator is built anew from the seed, since the probe has already spent the two
            // draws. Nothing may draw from Scen->RandomNumber between this call and the draw under
            // test, or the rolls shift.
            Scen->RandomNumber = Random2Class(seed);
            return true;
        }
        return false;
    }

    // A ratio of 100 lets each roll of 1 to 100 through, so by default the ratio never stops a
    // draw. The cap list is emptied first so that its entries 0 to 2, one for each difficulty, are
    // the tens added here.
    HouseClass* Computer() {
        HouseClass* house = Houses[0];
        house->AITriggersActive = true;
        house->RatioAITriggerTeam = 100;
        house->Difficulty = DIFF_NORMAL;
        ::Rule->TotalAITeamCap.Clear();
        for (int i = 0; i < 3; i++) ::Rule->TotalAITeamCap.Add(10);
        return house;
    }

    InfantryTypeClass* Gi = nullptr;
    UnitTypeClass* Tank = nullptr;
    AircraftTypeClass* Jet = nullptr;
};

// ---- Task forces ----

TEST_F(Teams, ForceLinesArePackedAndKeysFromSixOnAreIgnored) {
    HXINIClass ini;
    // Key 1 is missing, so key 2 must land in Members[1] and not leave a hole. Key 6 lies past the
    // six member slots: its nine DJET are dropped, and the force needs 2 + 3 = 5 objects, not 14.
    Ini(ini, "[TaskForces]\n0=TFA\n[TFA]\nName=Strike\n0=2,DTANK\n2=3,DGI\n6=9,DJET\nGroup=4\n");
    TaskForceClass::Read_All(ini, 0);
    TaskForceClass* force = TaskForceClass::From_Name("tfa");
    ASSERT_NE(force, nullptr);
    EXPECT_EQ(force->Count, 2);
    EXPECT_EQ(force->Members[0].Type, Tank);
    EXPECT_EQ(force->Members[0].Quantity, 2);
    EXPECT_EQ(force->Members[1].Type, Gi);
    EXPECT_EQ(force->Members[1].Quantity, 3);
    EXPECT_EQ(force->Group, 4);
    EXPECT_EQ(force->Required_Object_Count(), 5) << "2 DTANK and 3 DGI";
    // The two lookups differ: From_Given_Name goes by the Name key, while From_Name goes by the
    // identifier. Both disregard case, as STRIKE and tfa show.
    EXPECT_EQ(TaskForceClass::From_Given_Name("STRIKE"), force);
    EXPECT_EQ(TaskForceClass::From_Name("Strike"), nullptr) << "forces match their identifier only";
    // Both spellings of none are reserved words that give null, so no force with such an
    // identifier is made.
    EXPECT_EQ(TaskForceClass::Find_Or_Make("<none>"), nullptr);
    EXPECT_EQ(TaskForceClass::Find_Or_Make("None"), nullptr);
}

// The types are made in an order that would give the wrong answer if the first one made won: the
// vehicle DBOTH comes before the infantry, and the aircraft DAIRV before the vehicle.
TEST_F(Teams, AnUnknownTypeLeavesNoGapAndNamesResolveInfantryFirst) {
    new UnitTypeClass("DBOTH");
    InfantryTypeClass* both = new InfantryTypeClass("DBOTH");
    new AircraftTypeClass("DBOTH");
    new AircraftTypeClass("DAIRV");
    UnitTypeClass* vehicle = new UnitTypeClass("DAIRV");
    HXINIClass ini;
    Ini(ini, "[TaskForces]\n0=TFB\n[TFB]\n0=1,NOPE\n1=4,DJET\n2=5,DBOTH\n3=6,DAIRV\n");
    TaskForceClass::Read_All(ini, 0);
    TaskForceClass* force = TaskForceClass::From_Name("TFB");
    ASSERT_EQ(force->Count, 3);
    EXPECT_EQ(force->Members[0].Type, Jet);
    EXPECT_EQ(force->Members[0].Quantity, 4);
    EXPECT_EQ(force->Members[1].Type, both) << "infantry before vehicles and aircraft";
    EXPECT_EQ(force->Members[2].Type, vehicle) << "vehicles before aircraft";
    // Parsing a single entry keeps the quantity even when the type is unknown. Leaving such an
    // entry out is the work of the force's reading, which goes by the null type.
    EnlistedMemberClass const unknown("7,NOSUCH");
    EXPECT_EQ(unknown.Type, nullptr);
    EXPECT_EQ(unknown.Quantity, 7);
}

TEST_F(Teams, AForceOfThreeLinesRemovesTheOtherKeysAndAnEmptyScopeWritesNothing) {
    HXINIClass ini;
    // The fourth line of TFC names an unknown type, so the force holds three members although its
    // section has four keys. TFC2 has a section but no place in the index, so it is never read.
    Ini(ini, "[TaskForces]\n0=TFC\n1=OLD\n[TFC]\n0=1,DGI\n1=2,DGI\n2=3,DTANK\n3=4,NOPE\n[OLD]\n0=1,DGI\n"
             "[TFC2]\n0=1,DGI\n");
    TaskForceClass::Read_All(ini, 0);
    HXINIClass out;
    // The target already holds all six keys with other members. Keys 0 to 2 must be overwritten
    // and 3 to 5 removed, or a later reading would take the leftovers as three more members of the
    // force.
    Ini(out, "[TFC]\n0=9,DJET\n1=9,DJET\n2=9,DJET\n3=9,DJET\n4=9,DJET\n5=9,DJET\n");
    TaskForceClass::From_Name("TFC")->Write_INI(out);
    EXPECT_EQ(Value(out, "TFC", "2"), "3,DTANK");
    for (char const* key : {"3", "4", "5"}) EXPECT_EQ(out.Find_Entry("TFC", key), nullptr) << key;

    // The forces were read with scope 0, so scope 7 has none to write. Write_All still removes the
    // old index and the sections it named, TFC and OLD, before it finds nothing to put in their
    // place.
    TaskForceClass::Write_All(ini, 7);
    EXPECT_EQ(ini.Find_Section("TaskForces"), nullptr);
    EXPECT_EQ(ini.Find_Section("TFC"), nullptr);
    EXPECT_EQ(ini.Find_Section("OLD"), nullptr);
    EXPECT_NE(ini.Find_Section("TFC2"), nullptr) << "a section the index does not name stays";
}

TEST_F(Teams, NeededTechLevelOutsideSinglePlayerAsksElevenForMinusOne) {
    struct Case {
        std::vector<int> levels;
        int single, other;
    };
    // In single player a level of -1 adds nothing, so {4, -1} needs 4. In a skirmish it counts as
    // 11, and the highest level wins: {4, -1} needs 11, but {12, -1} still needs 12. A force
    // without members needs 0 in both.
    Case const cases[] = {{{4, -1}, 4, 11}, {{-1, 5}, 5, 11}, {{12, -1}, 12, 11}, {{}, 0, 0}};
    for (Case const& c : cases) {
        TaskForceClass force("TFLEVEL");
        for (size_t i = 0; i < c.levels.size(); i++) {
            UnitTypeClass* type =
                new UnitTypeClass(("DLVL" + std::to_string(c.levels[i]) + "_" + std::to_string(i)).c_str());
            type->TechLevel = c.levels[i];
            force.Members[force.Count++] = EnlistedMemberClass(1, type);
        }
        Session.Type = GAME_NORMAL;
        EXPECT_EQ(force.Needed_Tech_Level(), c.single) << c.levels.size();
        Session.Type = GAME_SKIRMISH;
        EXPECT_EQ(force.Needed_Tech_Level(), c.other) << c.levels.size();
    }
}

// ---- Scripts ----

TEST_F(Teams, ScriptStepsArePackedAndWrittenBackFromKeyZero) {
    HXINIClass ini;
    // Keys 0, 2 and 7 of SA become steps 0, 1 and 2. Key 60 is beyond the keys a script reads, so
    // its step is dropped and the count stays 3.
    Ini(ini, "[ScriptTypes]\n0=SA\n1=SB\n2=\n[SA]\n0=3,12\n2=5,1\n7=6,3\n60=1,1\n[SB]\n7=6,3\n");
    ScriptTypeClass::Read_All(ini, 0);
    ScriptTypeClass* a = ScriptTypeClass::From_Name("SA");
    ASSERT_EQ(a->MissionCount, 3);
    EXPECT_EQ(a->MissionList[0].Mission, 3);
    EXPECT_EQ(a->MissionList[0].Argument, 12);
    EXPECT_EQ(a->MissionList[2].Mission, 6);
    ScriptTypeClass* b = ScriptTypeClass::From_Name("sb");
    ASSERT_EQ(b->MissionCount, 1);
    // SB is written into the same sections it was read from, where its step still stands under key
    // 7. The writer has to clear that key as well as write key 0, or the script would come back
    // with two steps.
    b->Write_INI(ini);
    EXPECT_EQ(Value(ini, "SB", "0"), "6,3");
    for (int key = 1; key < 50; key++)
        EXPECT_EQ(ini.Find_Entry("SB", std::to_string(key).c_str()), nullptr) << key;
    EXPECT_EQ(ScriptTypes.Count(), 2) << "an empty entry makes no script";
}

TEST_F(Teams, ScriptLookupsAndStepTexts) {
    EXPECT_EQ(ScriptTypeClass::Find_Or_Make("NONE"), nullptr);
    ScriptTypeClass* one = ScriptTypeClass::Find_Or_Make("Patrol");
    EXPECT_EQ(ScriptTypeClass::Find_Or_Make("PATROL"), one);
    // Changing the name separates the two lookups. From_Name now finds the script by its given
    // name as well as by its identifier, unlike the one for task forces, while From_Given_Name no
    // longer answers to the identifier.
    std::strcpy(one->Name, "Walk about");
    EXPECT_EQ(ScriptTypeClass::From_Name("walk ABOUT"), one);
    EXPECT_EQ(ScriptTypeClass::From_Given_Name("patrol"), nullptr);
    EXPECT_EQ(ScriptTypeClass::From_Name(nullptr), nullptr);

    struct Case {
        char const* text;
        int mission, argument;
    };
    // The text is a step number and an argument split by a comma. Whatever is missing or not a
    // number reads as 0: "12" and "-4," both give an argument of 0, and "x" gives 0 for both
    // parts.
    for (Case c : {Case{"12", 12, 0}, Case{"3,12", 3, 12}, Case{"x", 0, 0}, Case{"-4,", -4, 0}}) {
        TeamMissionClass step;
        step.Fill_In(c.text);
        EXPECT_EQ(step.Mission, c.mission) << c.text;
        EXPECT_EQ(step.Argument, c.argument) << c.text;
    }
    TeamMissionClass kept{5, 6};
    // A null text leaves the step as it was, so 5 stays.
    kept.Fill_In(nullptr);
    EXPECT_EQ(kept.Mission, 5);
    char buffer[32];
    // The result is the number of characters written, 3 for "5,6". A null buffer gives 0 and
    // writes nothing.
    EXPECT_EQ(kept.Build_INI_Entry(buffer), 3);
    EXPECT_STREQ(buffer, "5,6");
    EXPECT_EQ(kept.Build_INI_Entry(nullptr), 0);
}

TEST_F(Teams, ARunningScriptWalksItsSteps) {
    ScriptTypeClass* type = ScriptTypeClass::Find_Or_Make("ONESTEP");
    type->Add_Mission(3, 12);
    // The constructor puts the script at the end of Scripts, even for one on the stack, and sets
    // it before its first step. Next_Mission must be called once before there is a current step;
    // until then the current step reads as -1 with argument 0.
    ScriptClass script(type);
    EXPECT_EQ(Scripts.ID(&script), Scripts.Count() - 1);
    EXPECT_EQ(script.Get_Current_Mission().Mission, -1);
    EXPECT_EQ(script.Get_Current_Mission().Argument, 0);
    EXPECT_TRUE(script.Has_Missions_Remaining());
    EXPECT_EQ(script.Get_Next_Mission().Mission, 3);
    EXPECT_TRUE(script.Next_Mission());
    EXPECT_EQ(script.Get_Current_Mission().Mission, 3);
    EXPECT_EQ(script.Get_Current_Mission().Argument, 12);
    EXPECT_EQ(script.Get_Next_Mission().Mission, -1);
    // Moving on from the last step fails, and after that nothing remains. Looking ahead with
    // Get_Next_Mission, as above, does not move the script.
    EXPECT_FALSE(script.Next_Mission());
    EXPECT_FALSE(script.Has_Missions_Remaining());
    // Stop_Script puts the script back before its first step, so the next call of Next_Mission
    // succeeds and gives step 0 again.
    EXPECT_TRUE(script.Stop_Script());
    EXPECT_TRUE(script.Next_Mission());
    EXPECT_EQ(script.Get_Current_Mission().Mission, 3);
    // Set_Line accepts a line far beyond the single step and still reports success. The range is
    // checked when the step is read, which then gives the empty step.
    EXPECT_TRUE(script.Set_Line(40));
    EXPECT_EQ(script.Get_Current_Mission().Mission, -1) << "a line past the steps has no step";
}

// A script shared by two team types must be adjusted once per deletion, not once per user. With
// two users, a second pass would turn the argument 5 into 3 instead of 4.
TEST_F(Teams, DeletingATeamTypeMovesTheChangeStepsOnceHoweverManyTypesUseTheScript) {
    for (int users : {1, 2}) {
        SCOPED_TRACE(users);
        ScriptTypeClass* script = ScriptTypeClass::Find_Or_Make(("CHANGE" + std::to_string(users)).c_str());
        script->MissionCount = 0;
        for (int argument : {1, 2, 5}) script->Add_Mission(ScriptTypeClass::MISSION_CHANGE_TEAM, argument);
        script->Add_Mission(3, 2);
        while (TeamTypes.Count() > 0) delete TeamTypes[TeamTypes.Count() - 1];
        // The list was emptied first so that TTD0 to TTD5 take the indexes 0 to 5, which the
        // arguments of the change steps refer to.
        for (int i = 0; i < 6; i++) TeamTypeClass::Find_Or_Make(("TTD" + std::to_string(i)).c_str());
        TeamTypes[2]->Script = script;
        // With one user, the deleted type is the script's only holder and the steps must still
        // move. With two, TTD4 holds the script as well, which is where a second adjustment could
        // come from.
        if (users == 2) TeamTypes[4]->Script = script;
        delete TeamTypes[2];
        // Index 2 goes. Argument 1 lies below it and stays, 2 is the deleted index and becomes 0,
        // and 5 lies above it and drops to 4. The last step also has argument 2 but is no change
        // step, so it is left alone.
        EXPECT_EQ(script->MissionList[0].Argument, 1);
        EXPECT_EQ(script->MissionList[1].Argument, 0) << "the deleted type's own index becomes 0";
        EXPECT_EQ(script->MissionList[2].Argument, 4) << "TTD5 moved to index 4";
        EXPECT_EQ(TeamTypes[4]->IDName, std::string("TTD5"));
        EXPECT_EQ(script->MissionList[3].Argument, 2) << "other steps keep their argument";
    }
}

TEST_F(Teams, TypesDeletedTogetherMoveTheStepsOfTheirScriptsAsOneByOne) {
    ScriptTypeClass* script = ScriptTypeClass::Find_Or_Make("CHANGEPAST");
    script->MissionCount = 0;
    // Argument 1 lies below each index deleted by the first call and so has to come through
    // unchanged, while 4 and 5 both name types that go.
    for (int argument : {1, 4, 5}) script->Add_Mission(ScriptTypeClass::MISSION_CHANGE_TEAM, argument);
    while (TeamTypes.Count() > 0) delete TeamTypes[TeamTypes.Count() - 1];
    for (int i = 0; i < 6; i++) TeamTypeClass::Find_Or_Make(("TTP" + std::to_string(i)).c_str());
    TeamTypes[4]->Script = script;
    // TTP5 goes while TTP4 holds the script (5 becomes 0), then TTP4 itself (4 becomes 0);
    // TTP3's end no longer reaches it.
    TeamTypeClass::Delete_Past(3);
    // The argument of Delete_Past is the number of types to keep: 3 leaves the indexes 0 to 2, and
    // 0 empties the list.
    ASSERT_EQ(TeamTypes.Count(), 3);
    EXPECT_EQ(TeamTypes[2]->IDName, std::string("TTP2"));
    EXPECT_EQ(script->MissionList[0].Argument, 1);
    EXPECT_EQ(script->MissionList[1].Argument, 0);
    EXPECT_EQ(script->MissionList[2].Argument, 0);
    TeamTypeClass::Delete_Past(0);
    EXPECT_EQ(TeamTypes.Count(), 0);
}

// ---- Team types ----

TEST_F(Teams, TeamTypeKeysAreReadAndWrittenBack) {
    // The waypoint is set before the type is used so that Get_Origin has a cell to find behind the
    // letter C. No cell is set for AB.
    Scen->Set_Waypoint(2, Cell(10, 12));
    HXINIClass ini;
    Ini(ini, "[TeamTypes]\n0=TTA\n1=\n[TTA]\nName=Raiders\nHouse=DemoRival\nVeteranLevel=2\nAggressive=yes\n"
             "Suicide=yes\nPriority=12\nMax=3\nTechLevel=6\nTag=TGA\nGroup=-1\nIsBaseDefense=yes\n"
             "AreTeamMembersRecruitable=no\nWaypoint=C\nTransportWaypoint=AB\nScript=SCA\nTaskForce=TFA\n"
             "[TFA]\nGroup=5\n");
    // Only the team types are read here. The force, the script and the tag they name are made from
    // the names alone, so the TFA section's own Group is not loaded and the test sets it by hand
    // further down.
    TeamTypeClass::Read_All(ini, 1);
    TeamTypeClass* type = TeamTypeClass::From_Name("Raiders");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type, TeamTypeClass::From_Name("tta"));
    EXPECT_EQ(type->House, Houses[1]);
    EXPECT_EQ(type->VeteranLevel, 2);
    EXPECT_TRUE(type->Aggressive);
    EXPECT_TRUE(type->Suicide);
    EXPECT_EQ(type->Priority, 12);
    EXPECT_EQ(type->Max, 3);
    EXPECT_EQ(type->TechLevel, 6);
    EXPECT_EQ(type->Tag, TagTypeClass::From_Name("TGA"));
    EXPECT_TRUE(type->IsBaseDefense);
    EXPECT_FALSE(type->AreTeamMembersRecruitable);
    // Waypoint letters count from A as 0, so C is 2. Two letters work in steps of 26: AB is 1 * 26
    // + 1 = 27.
    EXPECT_EQ(type->Waypoint, 2);
    EXPECT_EQ(type->TransportWaypoint, 27);
    EXPECT_EQ(type->Script, ScriptTypeClass::From_Name("SCA"));
    EXPECT_EQ(type->TaskForce, TaskForceClass::From_Name("TFA"));
    EXPECT_EQ(type->Scope, 1);
    EXPECT_EQ(type->Get_Origin(), Cell(10, 12));
    EXPECT_EQ(type->Get_Transport_Origin(), CELL_NONE) << "waypoint AB is not in the table";
    TaskForceClass::From_Name("TFA")->Group = 5;
    EXPECT_EQ(type->Get_Group(), 5) << "group -1 takes the task force's";
    // The INI reader keeps no empty value; the lookup an empty one would reach makes a type.
    EXPECT_EQ(TeamTypes.Count(), 1);
    // An empty identifier is accepted and makes a type, unlike the reserved word none. The type is
    // deleted again so that TTA is the only one left when the list is written.
    TeamTypeClass* empty = TeamTypeClass::Find_Or_Make("");
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty->IDName, "");
    delete empty;

    // Writing goes to fresh sections, so each value checked below comes from the type and cannot
    // be left over from the text that was read. The waypoints must turn back from 2 and 27 into C
    // and AB.
    HXINIClass out;
    TeamTypeClass::Write_All(out, 1);
    EXPECT_EQ(Value(out, "TeamTypes", "0"), "TTA");
    EXPECT_EQ(Value(out, "TTA", "House"), "DemoRival");
    EXPECT_EQ(Value(out, "TTA", "Waypoint"), "C");
    EXPECT_EQ(Value(out, "TTA", "TransportWaypoint"), "AB");
    EXPECT_EQ(Value(out, "TTA", "Tag"), "TGA");
    EXPECT_EQ(Value(out, "TTA", "Script"), "SCA");
    EXPECT_EQ(Value(out, "TTA", "Priority"), "12");
}

// A name fills the whole identifier (24 characters): the index lines find the force and the script
// a team type names, so what is written reads back as the same objects.
TEST_F(Teams, FullLengthNamesInTheIndexesFindWhatTheTeamTypesName) {
    // The equals sign at the end is part of the name. A line is split at its first equals sign, so
    // the value keeps this one, and the name reaches the full 24 characters.
    std::string const force = "TF0OnlyTargetHouseEnemy=";
    std::string const script = "SC0OnlyTargetHouseEnemy=";
    ASSERT_EQ(force.size(), size_t(AbstractTypeClass::IDNAME_SIZE - 1));
    HXINIClass ini;
    Ini(ini, "[TaskForces]\n0=" + force + "\n[" + force + "]\n0=2,DTANK\n[ScriptTypes]\n0=" + script + "\n[" +
                 script + "]\n0=6,3\n[TeamTypes]\n0=TTA\n[TTA]\nTaskForce=" + force + "\nScript=" + script +
                 "\n");
    TaskForceClass::Read_All(ini, 0);
    ScriptTypeClass::Read_All(ini, 0);
    TeamTypeClass::Read_All(ini, 0);
    // One force and one script prove that the names matched whole. If either the index or the team
    // type's key had cut the name short, the lookup would have made a second object, and the type
    // would point to that empty one.
    EXPECT_EQ(TaskForces.Count(), 1);
    EXPECT_EQ(ScriptTypes.Count(), 1);
    TeamTypeClass* type = TeamTypeClass::From_Name("TTA");
    ASSERT_NE(type, nullptr);
    ASSERT_NE(type->TaskForce, nullptr);
    EXPECT_EQ(type->TaskForce->IDName, force);
    EXPECT_EQ(type->TaskForce->Count, 1) << "the force's own section was read under its whole name";
    ASSERT_NE(type->Script, nullptr);
    EXPECT_EQ(type->Script->IDName, script);
    EXPECT_EQ(type->Script->MissionCount, 1);
}

TEST_F(Teams, ATypeWithoutForceOrScript) {
    HXINIClass ini;
    Ini(ini, "[TeamTypes]\n0=TTBARE\n[TTBARE]\nMax=-1\n");
    TeamTypeClass::Read_All(ini, 0);
    TeamTypeClass* bare = TeamTypeClass::From_Name("TTBARE");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->TaskForce, nullptr);
    // The house is set so that the missing force is the cause of the refusal. The message on the
    // error stream has to name the type.
    bare->House = Houses[0];
    testing::internal::CaptureStderr();
    EXPECT_EQ(bare->Create_One_Of(), nullptr);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("TTBARE"), std::string::npos);
    // Without a force there are no members to narrow anything, so the reach check stays on and the
    // zone row stays at 9, the row the search starts from.
    bare->Process_Task_Force();
    EXPECT_TRUE(bare->ReachCheck);
    EXPECT_EQ(bare->ZoneRow, 9);
#if TV2_EDITION_QM
    // The expansion takes the first force and script once there are some.
    TaskForceClass* first = TaskForceClass::Find_Or_Make("TFFIRST");
    ScriptTypeClass* script = ScriptTypeClass::Find_Or_Make("SCFIRST");
    // The same section is read a second time, and it still names neither a force nor a script. The
    // first reading found both lists empty and left null; now each list has an entry to take.
    EXPECT_TRUE(bare->Read_INI(ini));
    EXPECT_EQ(bare->TaskForce, first);
    EXPECT_EQ(bare->Script, script);
#endif
}

TEST_F(Teams, MakingATeamKeepsWithinMax) {
    HouseClass* own = Houses[0];
    TeamTypeClass* none = Type("TTZERO");
    none->Max = 0;
    none->House = own;
    EXPECT_EQ(none->Create_One_Of(), nullptr) << "Max 0 outside scenario initialisation";
    // ScenarioInit is a counter. While it is above zero the limit does not hold, so three teams
    // are made of a type whose Max is 0. It has to be lowered again, or the checks on Max below
    // would pass teams they should refuse.
    ++ScenarioInit;
    for (int i = 0; i < 3; i++) EXPECT_NE(none->Create_One_Of(), nullptr);
    --ScenarioInit;

    TeamTypeClass* two = Type("TTTWO");
    two->Max = 2;
    // Outside single player the limit is held per house. The rival's first team does not use up a
    // place of the own house, which gets two and is refused the third, and the rival still gets
    // its second.
    Session.Type = GAME_SKIRMISH;
    EXPECT_NE(two->Create_One_Of(Houses[1]), nullptr);
    EXPECT_NE(two->Create_One_Of(own), nullptr);
    EXPECT_NE(two->Create_One_Of(own), nullptr) << "a skirmish counts the house's own teams";
    EXPECT_EQ(two->Create_One_Of(own), nullptr);
    EXPECT_NE(two->Create_One_Of(Houses[1]), nullptr);
    Session.Type = GAME_NORMAL;
    // Four teams of the type exist by now, yet one more is made once LiveTeams is set to 1. Single
    // player goes by this counter and not by a walk through the list of teams.
    two->LiveTeams = 1;
    EXPECT_NE(two->Create_One_Of(Houses[2]), nullptr) << "one live team of two";
    two->LiveTeams = 2;
    EXPECT_EQ(two->Create_One_Of(Houses[2]), nullptr) << "single-player counts every live team";
    EXPECT_EQ(Type("TTHOMELESS")->Create_One_Of(), nullptr) << "no house";
#if TV2_EDITION_QM
    TeamTypeClass* seat = Type("TTSEAT");
    seat->StartPositionHouse = 4475;
    // An entry holds an index into Houses, or -1 for a seat nobody plays. Get_House looks it up at
    // each call, so the same type gives Houses[1] first and null after the change.
    Scen->StartPositionHouses[0] = 1;
    EXPECT_EQ(seat->Get_House(), Houses[1]) << "whoever plays from A";
    Scen->StartPositionHouses[0] = -1;
    EXPECT_EQ(seat->Get_House(), nullptr);
    EXPECT_EQ(seat->Create_One_Of(), nullptr) << "nobody plays from A";
#endif
    TeamClass* made = two->Find_First_Of_Type();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Class, two);
    // The teams of this type belong to three different houses. All of them go, which the search
    // for a first one then confirms.
    two->Destroy_All_Of();
    EXPECT_EQ(two->Find_First_Of_Type(), nullptr);
}

TEST_F(Teams, TheDrawFollowsTheRatioAndTheWeights) {
    HouseClass* house = Computer();
    TeamTypeClass* first = Type("TTFIRST");
    TeamTypeClass* second = Type("TTSECOND");
    // The weights are added up in list order: the first trigger covers rolls 1 to 60 and the
    // second 61 to 100. The draw takes the first trigger whose running sum reaches the roll.
    Trigger(60, first);
    Trigger(40, second);
    house->RatioAITriggerTeam = 0;
    for (int i = 0; i < 20; i++) EXPECT_EQ(TeamTypeClass::Suggested_New_Team(house, false).Count(), 0);
    EXPECT_TRUE(DefenderFlags.empty()) << "no roll is at most 0";
    house->RatioAITriggerTeam = 100;

    // The ratio roll of 100 against a ratio of 100 tests the upper edge: a roll equal to the ratio
    // still passes.
    ASSERT_TRUE(Seed_For(100, 60, 100));
    TypeList<TeamTypeClass*> picked = TeamTypeClass::Suggested_New_Team(house, false);
    ASSERT_EQ(picked.Count(), 1);
    EXPECT_EQ(picked[0], first) << "roll 60 reaches the first's 60";
    // The draw also marks the type it picks as autocreated, which later decides the permission
    // Can_Recruit asks of a member. A type that was not picked keeps its mark as it was.
    EXPECT_TRUE(first->Autocreate);
    EXPECT_FALSE(second->Autocreate);

    ASSERT_TRUE(Seed_For(37, 61, 100));
    picked = TeamTypeClass::Suggested_New_Team(house, false);
    ASSERT_EQ(picked.Count(), 1);
    EXPECT_EQ(picked[0], second) << "roll 61 passes the first";

    // The switch for the house's triggers stops the draw even at a ratio of 100.
    house->AITriggersActive = false;
    EXPECT_EQ(TeamTypeClass::Suggested_New_Team(house, false).Count(), 0);
    house->AITriggersActive = true;

    // A weight of 5000 after them overrides them; 5000.9 counts as 5000, and both pair types come.
    TeamTypeClass* over = Type("TTOVER");
    TeamTypeClass* partner = Type("TTPARTNER");
    // Once this trigger overrides, the earlier 60 and 40 leave the sum, so the total is 5000 and
    // not 5100, and the fraction is cut off. Rolls 1 and 60 would have given the first type
    // before; now they too give this pair.
    Trigger(5000.9, over, partner);
    for (int roll : {1, 60, 5000}) {
        ASSERT_TRUE(Seed_For(0, roll, 5000));
        picked = TeamTypeClass::Suggested_New_Team(house, false);
        ASSERT_EQ(picked.Count(), 2) << roll;
        EXPECT_EQ(picked[0], over);
        EXPECT_EQ(picked[1], partner);
    }
}

TEST_F(Teams, AnIdleTeamOfTheSuggestedTypeBlocksIt) {
    HouseClass* house = Computer();
    TeamTypeClass* type = Type("TTBLOCK");
    Trigger(10, type);
    struct Case {
        bool in_action, regrouping, blocks;
    };
    // A team standing idle blocks its type, and so does one that is in action but regrouping. Only
    // a team in action that is not regrouping lets another of the type be drawn.
    for (Case c : {Case{false, false, true}, Case{true, true, true}, Case{true, false, false}}) {
        // A successful draw sets this mark, so it is cleared before each case. The team is deleted
        // at the end of the case for the same reason: the next one must see a single team.
        type->Autocreate = false;
        TeamClass* team = new TeamClass(type, house, nullptr);
        team->IsInAction = c.in_action;
        team->IsRegrouping = c.regrouping;
        ASSERT_TRUE(Seed_For(1, 5, 10));
        TypeList<TeamTypeClass*> picked = TeamTypeClass::Suggested_New_Team(house, false);
        EXPECT_EQ(picked.Count(), c.blocks ? 0 : 1) << c.in_action << c.regrouping;
        EXPECT_EQ(type->Autocreate, !c.blocks);
        delete team;
    }
}

TEST_F(Teams, TheTeamCapAndTheDefenceRule) {
    HouseClass* house = Computer();
    ::Rule->TotalAITeamCap.Clear();
    ::Rule->MaximumAIDefensiveTeams.Clear();
    // Only the entries for normal difficulty, the house's own, are tight: 10 teams in all and 3
    // for defence. Reading another difficulty's entry would give 99 and fail the cases.
    for (int i = 0; i < 3; i++) {
        ::Rule->TotalAITeamCap.Add(i == int(DIFF_NORMAL) ? 10 : 99);
        ::Rule->MaximumAIDefensiveTeams.Add(i == int(DIFF_NORMAL) ? 3 : 99);
    }
    TeamTypeClass* attack = Type("TTATTACK");
    TeamTypeClass* defend = Type("TTDEFEND");
    defend->IsBaseDefense = true;
    TeamTypeClass* wanted = Type("TTWANTED");
    Trigger(10, wanted);
    struct Case {
        int teams, defence;
        bool drawn, flag, deleted;
    };
    // At 10 teams with 3 for defence the cap stops the draw and nothing goes. At 10 with 6, one
    // defence team is deleted, which leaves 9, and the draw goes on. At 11 with 6 the deletion
    // leaves 10, still at the cap, so nothing is drawn. Below the cap no team is deleted; the flag
    // given to the condition test is false with 2 defence teams and true with 4.
    Case const cases[] = {{4, 2, true, false, false},
                          {4, 4, true, true, false},
                          {10, 3, false, false, false},
                          {10, 6, true, true, true},
                          {11, 6, false, false, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.teams) + " " + std::to_string(c.defence));
        while (::Teams.Count() > 0) delete ::Teams[::Teams.Count() - 1];
        // The defence teams are made last but the third of them first.
        std::vector<TeamClass*> defenders;
        for (int i = 0; i < c.teams; i++) {
            bool const defence = i >= c.teams - c.defence;
            // A team's age comes from the frame it was made in. With 10 teams and 6 for defence,
            // teams 4 to 9 defend and team 6 gets frame 1, the others 100 and up. The oldest is
            // thus neither the first nor the last of them in the list, so a choice by list order
            // would show.
            Frame = defence && i == c.teams - c.defence + 2 ? 1 : 100 + i;
            TeamClass* team = new TeamClass(defence ? defend : attack, house, nullptr);
            team->IsInAction = true;
            if (defence) defenders.push_back(team);
        }
        // With 2 defence teams there is no third to remember. No case with so few expects a
        // deletion, so the null is not looked up.
        TeamClass* const oldest = c.defence > 2 ? defenders[2] : nullptr;
        DefenderFlags.clear();
        ASSERT_TRUE(Seed_For(1, 3, 10));
        TypeList<TeamTypeClass*> picked = TeamTypeClass::Suggested_New_Team(house, false);
        EXPECT_EQ(picked.Count(), c.drawn ? 1 : 0);
        if (c.drawn) {
            // One trigger exists, so a draw that gets past the cap asks for exactly one condition,
            // and the flag belongs to this case because the list was cleared before it.
            ASSERT_EQ(DefenderFlags.size(), 1u);
            EXPECT_EQ(bool(DefenderFlags[0]), c.flag);
        }
        EXPECT_EQ(::Teams.Count(), c.teams - (c.deleted ? 1 : 0));
        if (c.deleted) {
            // The team may be gone by now, so its address serves only as a value to search for: -1
            // means that it is no longer in the list.
            EXPECT_EQ(::Teams.ID(oldest), -1) << "the oldest defence team went";
        }
    }
}

TEST_F(Teams, AForceSetsTheZoneRowAndTheReachFlags) {
    UnitTypeClass* boat = new UnitTypeClass("DBOAT");
    boat->Naval = true;
    boat->MovementZone = MZONE_WATER;
    UnitTypeClass* ferry = new UnitTypeClass("DFERRY");
    ferry->Naval = true;
    ferry->Passengers = 4;
    ferry->MovementZone = MZONE_WATER;
    Tank->MovementZone = MZONE_NORMAL;
    Gi->MovementZone = MZONE_INFANTRY;
    TaskForceClass* force = TaskForceClass::Find_Or_Make("TFZONE");
    TeamTypeClass* type = Type("TTZONE");
    type->TaskForce = force;

    // Setting Count to 0 empties the force, since the members past the count are not looked at.
    // The slots are then filled from the start again.
    force->Count = 0;
    force->Members[force->Count++] = EnlistedMemberClass(1, ferry);
    type->Process_Task_Force();
    EXPECT_TRUE(type->NavalTransport);
    EXPECT_TRUE(type->ReachCheck);
    // The row is found from the member's movement zone and the row reached so far, with 9 as the
    // start. A ferry alone gives the row for water from 9.
    EXPECT_EQ(type->ZoneRow, Find_Compatible_Passability_Row(int(MZONE_WATER), 9));

    force->Members[force->Count++] = EnlistedMemberClass(1, boat);
    type->Process_Task_Force();
    // One member is enough to turn the check off. The ferry is still in the force, but the boat
    // beside it is naval and carries nobody.
    EXPECT_FALSE(type->ReachCheck) << "a naval member without passengers";

    force->Count = 0;
    force->Members[force->Count++] = EnlistedMemberClass(1, Gi);
    force->Members[force->Count++] = EnlistedMemberClass(1, Tank);
    type->Process_Task_Force();
    // Process_Task_Force works the flags out anew each time: nothing of the ferry is left once the
    // members are replaced.
    EXPECT_FALSE(type->NavalTransport);
    EXPECT_TRUE(type->ReachCheck);
    // Members narrow the row one after the other. The inner call is the infantry, the first
    // member, starting from 9; its result is the starting row for the tank.
    EXPECT_EQ(type->ZoneRow, Find_Compatible_Passability_Row(
                                 int(MZONE_NORMAL), Find_Compatible_Passability_Row(int(MZONE_INFANTRY), 9)));
    type->IsBaseDefense = true;
    // This goes through the team types and processes each as above. The force has not changed
    // since the last check, so the mark for base defence alone turns the reach check off.
    TeamTypeClass::Process_All_Task_Forces();
    EXPECT_FALSE(type->ReachCheck) << "a base-defence type";
}

// The AI file's task forces decide the triggers' tech levels and their teams' reach: the draw
// with the real conditions takes only the trigger the house can use and whose team can get there.
TEST_F(Teams, TheDrawWithTheAIFilesForcesSkipsTriggersOfHighTechOrNoWayToTheEnemy) {
    WrapConditions = false;
    AnyTeamCanBeMade = true;
    UnitTypeClass* ferry = new UnitTypeClass("DFERRY");
    ferry->Naval = true;
    ferry->Passengers = 4;
    ferry->MovementZone = MZONE_WATER;
    ferry->TechLevel = 1;
    Tank->MovementZone = MZONE_NORMAL;
    Tank->TechLevel = 2;
    Gi->TechLevel = 12;
    HXINIClass ini;
    // The three triggers have equal weights of 50 and differ only in the force behind them: tanks,
    // a lone ferry, and tanks with infantry of tech level 12. Each therefore stands for one
    // outcome of the real conditions.
    Ini(ini, "[TaskForces]\n0=TFLAND\n1=TFFERRY\n2=TFHIGH\n[TFLAND]\n0=2,DTANK\n[TFFERRY]\n0=1,DFERRY\n"
             "[TFHIGH]\n0=1,DTANK\n1=3,DGI\n"
             "[TeamTypes]\n0=TTLAND\n1=TTFERRY\n2=TTHIGH\n"
             "[TTLAND]\nTaskForce=TFLAND\nScript=SCANY\n[TTFERRY]\nTaskForce=TFFERRY\nScript=SCANY\n"
             "[TTHIGH]\nTaskForce=TFHIGH\nScript=SCANY\n"
             "[ScriptTypes]\n0=SCANY\n[SCANY]\n0=0,0\n"
             "[AITriggerTypes]\nAILAND=Land,TTLAND,<all>,0,-1,<none>,00,50,1,100\n"
             "AIFERRY=Ferry,TTFERRY,<all>,0,-1,<none>,00,50,1,100\n"
             "AIHIGH=High,TTHIGH,<all>,0,-1,<none>,00,50,1,100\n");
    testing::internal::CaptureStderr();
    // The team types come first and make the forces and scripts they name; the later readings fill
    // in those same objects. The triggers come after the forces because their tech levels are
    // taken from the members.
    TeamTypeClass::Read_All(ini, 1);
    ScriptTypeClass::Read_All(ini, 1);
    TaskForceClass::Read_All(ini, 1);
    AITriggerTypeClass::Read_All(ini, 1);
    TeamTypeClass::Process_All_Task_Forces();
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(AITriggerTypes.Count(), 3);
    AITriggerTypeClass* land = AITriggerTypes[0];
    AITriggerTypeClass* by_sea = AITriggerTypes[1];
    AITriggerTypeClass* high = AITriggerTypes[2];
    // A trigger takes the highest level among its force's members: 2 for the tanks, 1 for the
    // ferry, and 12 for the last, where the infantry's 12 outweighs the tank's 2.
    EXPECT_EQ(land->TechLevel, 2);
    EXPECT_EQ(by_sea->TechLevel, 1);
    EXPECT_EQ(high->TechLevel, 12);
    ASSERT_NE(by_sea->FirstTeamType, nullptr);
    EXPECT_TRUE(by_sea->FirstTeamType->NavalTransport);

    HouseClass* house = Computer();
    // Level 10 lies above the first two triggers and below the third. The ferry's trigger meets
    // the level with its 1 and so has to fail on reach alone.
    house->Static.TechLevel = 10;
    house->Enemy = 1;
    HouseClass* enemy = Houses[1];
    EXPECT_TRUE(land->ConditionMet(house, enemy, false));
    // Both bases in one land zone: a ferry team is not needed to get there.
    EXPECT_FALSE(by_sea->Can_Reach_Enemy(by_sea->FirstTeamType, house, enemy));
    EXPECT_FALSE(by_sea->ConditionMet(house, enemy, false));
    EXPECT_FALSE(high->ConditionMet(house, enemy, false));
    // If the land trigger alone passes, the weights add up to 50. Rolls 1 and 50 are the two ends
    // of that range, and both must give its team.
    for (int roll : {1, 50}) {
        ASSERT_TRUE(Seed_For(0, roll, 50));
        TypeList<TeamTypeClass*> const picked = TeamTypeClass::Suggested_New_Team(house, false);
        ASSERT_EQ(picked.Count(), 1) << roll;
        EXPECT_EQ(picked[0], land->FirstTeamType);
    }
    // A house whose level equals the trigger's is enough: 12 against 12 passes.
    house->Static.TechLevel = 12;
    EXPECT_TRUE(high->ConditionMet(house, enemy, false));
    // The fixture does not reset this switch, so a test that turns it on has to turn it off.
    AnyTeamCanBeMade = false;
}

// Recruiting needs units on a map, so this fixture swaps the base's scenario for the one in which
// the map helper runs. TearDown goes the opposite way: aircraft, map, a new scenario, then the
// base's own teardown, which thus finds a scenario in place.
struct Recruits : Teams {
    void SetUp() override {
        Teams::SetUp();
        delete Scen;
        Scen = nullptr;
        map.Start();
    }
    void TearDown() override {
        // The loop runs from the end because each deletion shortens the list; the indexes still to
        // come are not affected.
        for (int i = Aircraft.Count() - 1; i >= 0; --i) delete Aircraft[i];
        map.Stop();
        Scen = new ScenarioClass;
        Teams::TearDown();
    }
    // The unit meets each condition of Can_Recruit from the start. A test spoils one condition at
    // a time and restores it, so a refusal has a single cause.
    UnitClass* Unit(HouseClass* house) {
        UnitClass* unit = new UnitClass(Tank, house);
        unit->Strength = 100;
        unit->IsInLimbo = false;
        unit->RecruitableA = true;
        unit->RecruitableB = true;
        unit->Mission = MISSION_NONE;
        return unit;
    }
    tv2test::ClearMapInPlay map;
};

TEST_F(Recruits, WhoMayBeRecruited) {
    HouseClass* own = Houses[0];
    TeamTypeClass* type = Type("TTRECRUIT");
    type->Priority = 7;
    UnitClass* unit = Unit(own);
    EXPECT_TRUE(type->Can_Recruit(unit, own));
    EXPECT_FALSE(type->Can_Recruit(unit, Houses[1])) << "another house's";

    TeamTypeClass* same = Type("TTSAME");
    same->Priority = 7;
    TeamClass same_team(same, own, nullptr);
    // The team pointer is set directly, without the unit joining the team. It has to be cleared
    // before the teams, which live on the stack, go out of scope.
    unit->Team = &same_team;
    EXPECT_FALSE(type->Can_Recruit(unit, own)) << "a team of equal priority";
    // A unit can be taken from another team only if that team's priority is strictly lower: 6
    // gives way to 7, 7 does not.
    same->Priority = 6;
    EXPECT_TRUE(type->Can_Recruit(unit, own)) << "a team of lower priority";
    TeamClass mine(type, own, nullptr);
    unit->Team = &mine;
    EXPECT_FALSE(type->Can_Recruit(unit, own)) << "already in a team of the type";
    unit->Team = nullptr;

    // Autocreate chooses which of the two permissions counts. With RecruitableA off and
    // RecruitableB on, the plain type is refused and the autocreated one accepted; once B is off
    // as well, that one is refused too.
    unit->RecruitableA = false;
    EXPECT_FALSE(type->Can_Recruit(unit, own)) << "a type not autocreated needs the first permission";
    type->Autocreate = true;
    EXPECT_TRUE(type->Can_Recruit(unit, own));
    unit->RecruitableB = false;
    EXPECT_FALSE(type->Can_Recruit(unit, own)) << "an autocreated type needs the second";
    // Autocreate goes off again and A comes back, which makes the unit recruitable. B stays off
    // from here on without effect, since a plain type does not ask for it.
    type->Autocreate = false;
    unit->RecruitableA = true;

    unit->Strength = 0;
    EXPECT_FALSE(type->Can_Recruit(unit, own));
    unit->Strength = 100;
    unit->IsInLimbo = true;
    EXPECT_FALSE(type->Can_Recruit(unit, own));
    unit->IsInLimbo = false;

    UnitClass* partner = Unit(own);
    // Room for one link is made before Links[0] is written. Contact is judged by what the entry
    // holds, so a null entry counts as none even though the room remains.
    unit->SetLinkCount(1);
    unit->Links[0] = partner;
    EXPECT_FALSE(type->Can_Recruit(unit, own)) << "in radio contact";
    unit->Links[0] = nullptr;
    EXPECT_TRUE(type->Can_Recruit(unit, own));

    // The weapon is what makes the ammunition matter here: the aircraft is refused with 0 rounds
    // and accepted with 2, and nothing else about it changes between the two checks.
    Jet->GetWeapon(0).WeaponType = new WeaponTypeClass("DJETGUN");
    AircraftClass* plane = new AircraftClass(Jet, own);
    plane->Strength = 100;
    plane->IsInLimbo = false;
    plane->RecruitableA = true;
    plane->Mission = MISSION_NONE;
    plane->Ammo = 0;
    EXPECT_FALSE(type->Can_Recruit(plane, own)) << "an armed aircraft without ammunition";
    plane->Ammo = 2;
    EXPECT_TRUE(type->Can_Recruit(plane, own));
    same_team.Class = nullptr;
}

#if TV2_EDITION_QM
TEST_F(Recruits, AggressiveTeamsScanOnTheMoveAndSuicideTeamsNever) {
    HouseClass* computer = Houses[0];
    computer->IsHuman = false;
    UnitClass* unit = Unit(computer);
    unit->Mission = MISSION_MOVE;
    TeamTypeClass* type = Type("TTAGGR");
    TeamClass team(type, computer, nullptr);
    // The unit points to the team, so CanOpportunityFire reads the marks of the team's type afresh
    // at each call. Changing the type between the checks is therefore enough.
    unit->Team = &team;
    EXPECT_FALSE(unit->CanOpportunityFire()) << "an unarmed unit of a plain team";
    type->Aggressive = true;
    EXPECT_TRUE(unit->CanOpportunityFire());
    // Both marks are on at this point, so the refusal shows that Suicide overrides Aggressive.
    type->Suicide = true;
    EXPECT_FALSE(unit->CanOpportunityFire());
    type->Suicide = false;
    computer->IsHuman = true;
    EXPECT_FALSE(unit->CanOpportunityFire()) << "only computer members";
    computer->IsHuman = false;
    unit->Mission = MISSION_GUARD;
    EXPECT_FALSE(unit->CanOpportunityFire()) << "only on the move";
    // The team lives on the stack, so the unit lets go of it before the test ends.
    unit->Team = nullptr;
}
#endif

// ---- Round trips ----

struct RoundTrips : Teams {
    // The generated sections name only types and houses that the world holds, so their references
    // can be found when the text is read.
    std::string Text(unsigned seed, int forces, int scripts, int teams) {
        fixtures::TeamTextOptions options;
        options.Seed = seed;
        options.Forces = forces;
        options.Scripts = scripts;
        options.Teams = teams;
        options.MemberTypes = {"DGI", "DTANK", "DJET"};
        options.Houses = {"DemoHouse", "DemoRival", "DemoThird"};
        return fixtures::Team_Texts(options);
    }
    // One line is made per object, in list order, so comparing two texts compares the order too.
    // References appear as names, or a dash for null, because the addresses differ once the
    // objects have been deleted and made again. The last digit of a team type's line is 1 when its
    // stored index matches its place in the list.
    static std::string Records() {
        std::string out;
        char line[512];
        for (int i = 0; i < TaskForces.Count(); i++) {
            TaskForceClass const* f = TaskForces[i];
            std::snprintf(line, sizeof line, "F %s %s %d %d %d:", f->IDName, f->Name, f->Group, f->Count,
                          f->Scope);
            out += line;
            for (int k = 0; k < f->Count; k++) out += std::string(" ") + f->Members[k].Build_INI_Entry();
            out += "\n";
        }
        for (int i = 0; i < ScriptTypes.Count(); i++) {
            ScriptTypeClass const* s = ScriptTypes[i];
            std::snprintf(line, sizeof line, "S %s %s %d %d:", s->IDName, s->Name, s->MissionCount, s->Scope);
            out += line;
            for (int k = 0; k < s->MissionCount; k++)
                out += " " + std::to_string(s->MissionList[k].Mission) + "," +
                       std::to_string(s->MissionList[k].Argument);
            out += "\n";
        }
        for (int i = 0; i < TeamTypes.Count(); i++) {
            TeamTypeClass const* t = TeamTypes[i];
            // The field exists in one edition only. The 0 keeps the line's format the same in
            // both.
            int mind = 0;
#if TV2_EDITION_QM
            mind = t->MindControlDecision;
#endif
            std::snprintf(line, sizeof line,
                          "T %s %s %s %d %d %d %d%d%d%d%d%d%d%d%d%d%d%d%d%d%d %d %d %d %d %s %d %d %s %s %d "
                          "%d%d%d%d%d%d%d\n",
                          t->IDName, t->Name, t->House != nullptr ? t->House->Class->IDName : "-", t->Group,
                          t->VeteranLevel, mind, t->Loadable, t->Full, t->Annoyance, t->GuardSlower,
                          t->Recruiter, t->Autocreate, t->Prebuild, t->Reinforce, t->Whiner, t->Aggressive,
                          t->LooseRecruit, t->Suicide, t->Droppod, t->UseTransportOrigin, t->OnTransOnly,
                          t->Priority, t->Max, t->TechLevel, t->Scope,
                          t->Tag != nullptr ? t->Tag->IDName : "-", t->Waypoint, t->TransportWaypoint,
                          t->Script != nullptr ? t->Script->IDName : "-",
                          t->TaskForce != nullptr ? t->TaskForce->IDName : "-", t->Group, t->AvoidThreats,
                          t->IonImmune, t->TransportsReturnOnUnload, t->AreTeamMembersRecruitable,
                          t->IsBaseDefense, t->OnlyTargetHouseEnemy, t->ArrayIndex == i);
            out += line;
        }
        return out;
    }
    // Scripts and forces are read before the team types that name them, so that their lists follow
    // the order of their own indexes, which Records depends on.
    static void Read_Into_World(std::string const& text, int scope) {
        HXINIClass ini;
        Load_Rules_Text(ini, text);
        ScriptTypeClass::Read_All(ini, scope);
        TaskForceClass::Read_All(ini, scope);
        TeamTypeClass::Read_All(ini, scope);
    }
    static std::string Write_World(int scope) {
        HXINIClass out;
        TeamTypeClass::Write_All(out, scope);
        ScriptTypeClass::Write_All(out, scope);
        TaskForceClass::Write_All(out, scope);
        return Saved_Text(out);
    }
    // Team types go first: deleting one adjusts the change steps of scripts that team types hold,
    // so those scripts must still exist.
    static void Clear_World() {
        while (TeamTypes.Count() > 0) delete TeamTypes[TeamTypes.Count() - 1];
        while (TaskForces.Count() > 0) delete TaskForces[TaskForces.Count() - 1];
        while (ScriptTypes.Count() > 0) delete ScriptTypes[ScriptTypes.Count() - 1];
    }
    // Each object gets an engine of its own, so the checksums can be compared one by one and a
    // difference points to a single object. The order is forces, scripts, team types.
    static std::vector<int> CRCs() {
        std::vector<int> out;
        for (int i = 0; i < TaskForces.Count(); i++) {
            CRCEngine crc;
            TaskForces[i]->Compute_CRC(crc);
            out.push_back(crc.Value());
        }
        for (int i = 0; i < ScriptTypes.Count(); i++) {
            CRCEngine crc;
            ScriptTypes[i]->Compute_CRC(crc);
            out.push_back(crc.Value());
        }
        for (int i = 0; i < TeamTypes.Count(); i++) {
            CRCEngine crc;
            TeamTypes[i]->Compute_CRC(crc);
            out.push_back(crc.Value());
        }
        return out;
    }
};

TEST_F(RoundTrips, WrittenAndReadIntoAFreshWorldTheRecordsAreEqual) {
    for (int scope : {0, 1}) {
        SCOPED_TRACE(scope);
        // The world is empty before each scope, and Clear_World empties it again before the
        // written text is read. Otherwise the reading would find the old objects by name, and the
        // comparison would not show what the text alone carries.
        Read_Into_World(Text(unsigned(41 + scope), 200, 200, 300), scope);
        std::string const before = Records();
        std::string const written = Write_World(scope);
        EXPECT_EQ(Write_World(1 - scope).find("[TeamTypes]"), std::string::npos)
            << "the other scope has none";
        Clear_World();
        Read_Into_World(written, scope);
        EXPECT_EQ(Records(), before);
        // Writing the reloaded world must give the same text to the letter, so numbering and order
        // settle after one round.
        EXPECT_EQ(Write_World(scope), written);
        Clear_World();
    }
}

TEST_F(RoundTrips, PythonFindsOneSectionPerObject) {
    Read_Into_World(Text(5, 200, 200, 300), 0);
    std::string const written = Write_World(0);
    tv2test::TempDir dir;
    std::string const path = dir.path() + "/teams.ini";
    // The stream is a temporary that closes at the end of this statement, so the whole text is in
    // the file before Python opens it.
    std::ofstream(path) << written;
    // Every index entry names a section of its own, and no section is there twice (strict).
    std::string const command =
        "python3 -c \"import configparser,sys\n"
        "c=configparser.ConfigParser(interpolation=None,strict=True)\n"
        "c.optionxform=str\n"
        "c.read(sys.argv[1])\n"
        "idx=('TaskForces','ScriptTypes','TeamTypes')\n"
        "named=[v for s in idx for v in c[s].values()]\n"
        "print(len(named), len(set(named)), all(n in c for n in named), len(c.sections()))\" " +
        path;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[128] = {};
    std::string out;
    while (std::fgets(line, sizeof line, pipe) != nullptr) out += line;
    // The strict parser raises an error on a section or key that appears twice, which would make
    // the exit status nonzero.
    EXPECT_EQ(pclose(pipe), 0) << out;
    // 200 forces, 200 scripts and 300 team types make 700 entries, all with different names and
    // all with a section. The three index sections bring the total to 703.
    EXPECT_EQ(out, "700 700 True 703\n");
    Clear_World();
}

TEST_F(RoundTrips, SavedAndLoadedTheyGiveEqualChecksums) {
    Read_Into_World(Text(7, 30, 30, 40), 0);
    ScriptClass* running = new ScriptClass(ScriptTypes[3]);
    running->Set_Line(2);
    std::vector<int> const before = CRCs();
    std::string const records = Records();
    // CRCs covers the three lists of types only, so the running script is summed separately.
    CRCEngine running_crc;
    running->Compute_CRC(running_crc);
    // The counts are kept because the stream does not announce how many objects follow. Loading
    // has to ask for the same numbers in the same order as the saving.
    int const forces = TaskForces.Count(), scripts = ScriptTypes.Count(), teams = TeamTypes.Count();
    tv2test::MemoryStream stream;
    for (int i = 0; i < forces; i++) ASSERT_EQ(TaskForces[i]->Save(&stream, FALSE), S_OK);
    for (int i = 0; i < scripts; i++) ASSERT_EQ(ScriptTypes[i]->Save(&stream, FALSE), S_OK);
    for (int i = 0; i < teams; i++) ASSERT_EQ(TeamTypes[i]->Save(&stream, FALSE), S_OK);
    ASSERT_EQ(running->Save(&stream, FALSE), S_OK);
    std::vector<AbstractClass*> kept;
    // Tag types are not saved here and Clear_World leaves them alone, so their addresses remain
    // valid for the references the team types hold.
    for (int i = 0; i < TagTypes.Count(); i++) kept.push_back(TagTypes[i]);
    delete running;
    Clear_World();

    // The tables are emptied so that this round's addresses alone decide what a reference means.
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    // References in the stream are the addresses from the time of saving. Houses, tags and object
    // types were neither saved nor deleted, so each is registered under its own present address
    // and a reference to it leads back to the same object.
    for (int i = 0; i < Houses.Count(); i++) Swizzler.Here_I_Am(LONGLONG(uintptr_t(Houses[i])), Houses[i]);
    for (AbstractClass* tag : kept) Swizzler.Here_I_Am(LONGLONG(uintptr_t(tag)), tag);
    for (TechnoTypeClass* type : {static_cast<TechnoTypeClass*>(Gi), static_cast<TechnoTypeClass*>(Tank),
                                  static_cast<TechnoTypeClass*>(Jet)})
        Swizzler.Here_I_Am(LONGLONG(uintptr_t(type)), type);
    tv2test::MemoryStream in(stream.bytes());
    // The constructor with null makes a blank object that joins its list, and Load fills it.
    // Loading in the saved order gives each object its old index, on which the comparisons below
    // rely.
    for (int i = 0; i < forces; i++) ASSERT_EQ((new TaskForceClass(nullptr))->Load(&in), S_OK) << i;
    for (int i = 0; i < scripts; i++) ASSERT_EQ((new ScriptTypeClass(nullptr))->Load(&in), S_OK) << i;
    for (int i = 0; i < teams; i++) ASSERT_EQ((new TeamTypeClass(nullptr))->Load(&in), S_OK) << i;
    ScriptClass* loaded = new ScriptClass(nullptr);
    ASSERT_EQ(loaded->Load(&in), S_OK);
    // If each Load takes exactly what its Save wrote, the reading ends at the last byte.
    EXPECT_EQ(in.position(), stream.bytes().size());
    // References are replaced only after everything is loaded, when each object has its new
    // address. Post_Load_Game comes after that because it looks at the objects the references lead
    // to.
    Swizzler.Process_Tables();
    TeamTypeClass::Post_Load_Game();
    EXPECT_EQ(CRCs(), before);
    EXPECT_EQ(Records(), records);
    // The script type is a new object at the old index, so this shows that the reference was moved
    // from the old address to the new one.
    EXPECT_EQ(loaded->Type, ScriptTypes[3]);
    CRCEngine loaded_crc;
    loaded->Compute_CRC(loaded_crc);
    EXPECT_EQ(loaded_crc.Value(), running_crc.Value());
    CLSID id;
    EXPECT_EQ(loaded->GetClassID(&id), S_OK);
    EXPECT_EQ(std::memcmp(&id, &CLSID_ScriptClass, sizeof id), 0);
    EXPECT_EQ(loaded->GetClassID(nullptr), E_POINTER);
    // A reference loaded as the address of another kind of thing lets go.
    TaskForceClass* const force = TeamTypes[0]->TaskForce;
    AbstractClass* other = TeamTypes[1];
    // The bytes are copied because the types would not allow the assignment: a running script's
    // type now points to a team type, and below a team type's script points to a task force.
    std::memcpy(&loaded->Type, &other, sizeof other);
    other = TaskForces[0];
    std::memcpy(&TeamTypes[0]->Script, &other, sizeof other);
    // This pass checks the kind of object behind each reference and sets the two wrong ones to
    // null, while the correct reference to the force is left as it was.
    TeamTypeClass::Post_Load_Game();
    EXPECT_EQ(loaded->Type, nullptr);
    EXPECT_EQ(TeamTypes[0]->Script, nullptr);
    EXPECT_EQ(TeamTypes[0]->TaskForce, force) << "of its kind, kept";
    delete loaded;
}

} // namespace teams_test
