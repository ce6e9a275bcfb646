// The small rules sections, [AI] and [CombatDamage] as rows of the member table; the crate
// power-ups, the land table and the command bar, which live outside the rules object; the bounded
// entry of indexed lists; and the two [CombatDamage] shapes found in archives and loose files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "buildings/builtype.h"
#include "combat/warhead.h"
#include "display/mouse.h"
#include "effects/animtype.h"
#include "files/loaddata.h"
#include "files/mixfile.h"
#include "files/shpref.h"
#include "foundation/defines.h"
#include "foundation/globals.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/engine/rules/rules_values.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/mix_builder.h"
#include "tests/fixtures/shape_files.h"
#include "winport/original/original_data.h"

namespace {

using fixtures::RulesIni;

#if TV2_EDITION_QM
// Both branches bind the same four names to the live crate tables of the edition being built, so
// the tests below index them without a switch. A write through them changes global state that
// outlasts a test, which is why SetUp fills all four again.
int* const Weights = Powerups::Weights;
int* const Anims = Powerups::Anims;
bool* const Naval = Powerups::Naval;
double* const Arguments = Powerups::Arguments;
#else
int* const Weights = CrateShares;
int* const Anims = CrateAnims;
bool* const Naval = CrateWater;
double* const Arguments = CrateData;
#endif

// A snapshot of the rules object as text, keyed "Section.Key". Tests take one before a read and
// one after and hand both to Changed_Names; tables outside the object do not appear in it.
std::map<std::string, std::string> Values() {
    return Member_Values(*Rule);
}

// The tables outside the rules object start each test as the program starts them.
struct SmallSections : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        // In CrateType order. No entry is 0, so a weight of 0 after a read was written by that
        // read.
        static int const weights[CRATE_COUNT] = {50, 20, 1, 3, 5, 5, 20, 1, 1, 10,
                                                 10, 10, 1, 3, 1, 1, 1,  1, 1};
        for (int i = 0; i < CRATE_COUNT; ++i) {
            Weights[i] = weights[i];
            Anims[i] = -1;
            Naval[i] = false;
            Arguments[i] = 0.0;
        }
        // With every speed at 0 and nothing buildable, a speed of 1 found later can only come from
        // the land reader, and a row still at 0 was left alone.
        std::memset(Ground, 0, sizeof Ground);
        for (int& slot : TabClass::SlotButton) slot = 0;
        TabClass::ButtonRows = 0;
    }
    // The text replaces what ini held before: the land test's second [Water] would otherwise still
    // find Foot=0.5. The rules object is not reset, so successive calls act like rules files read
    // one after another.
    void Read(RulesIni const& text) {
        Load_Rules_Text(ini, text);
        Rule->Addition(ini);
    }
    // A member rather than a local of Read, so that a test can load text and then call one
    // section's reader, or Initialize, on it directly.
    HXINIClass ini;
};

TEST_F(SmallSections, ASectionNamingOneKeyChangesThatMemberAlone) {
    struct Case {
        char const* section;
        char const* key;
        char const* value;
        // The member as Member_Values prints it. Distances are stored at 256 to the cell, so 1.5
        // gives 384. Incoming is a percentage of 256 held within 0 to 255: 50 gives 128, 100 would
        // give 256 and is cut to 255. PatrolScan shows the digits of a float widened to double.
        char const* stored;
    } const cases[] = {
        {"IQ", "Harvester", "1", "1"},
        {"JumpjetControls", "Climb", "50%", "0.5"},
        {"MultiplayerDialogSettings", "Shroud", "no", "false"},
        {"CrateRules", "CrateRadius", "1.5", "384"},
        {"CrateRules", "SilverCrate", "reveal", "8"},
        {"CrateRules", "WoodCrate", "NoSuchKind", "0"},
        {"Radiation", "RadColor", "1,2,3", "1,2,3"},
        {"Radiation", "RadLevelMax", "$1F", "31"},
        {"ElevationModel", "ElevationBonusCap", "0.5", "0.5"},
        {"WallModel", "AlliedWallTransparency", "yes", "true"},
        {"AI", "PowerEmergency", "50%", "0.5"},
        {"AI", "PatrolScan", "0.016", "0.01600000075995922"},
        {"CombatDamage", "Crush", "1.5", "384"},
        {"CombatDamage", "Incoming", "50", "128"},
        {"CombatDamage", "Incoming", "100", "255"},
        {"CombatDamage", "Incoming", "300", "255"},
        {"CombatDamage", "Incoming", "-5", "0"},
        {"CombatDamage", "TurboBoost", "2", "2.0"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "." + c.key + "=" + c.value);
        std::map<std::string, std::string> const before = Values();
        Read(RulesIni().set(c.section, c.key, c.value));
        std::string const name = std::string(c.section) + "." + c.key;
        std::vector<std::string> const changed = Changed_Names(before, Values());
        EXPECT_EQ(Values()[name], c.stored);
        // A case whose value equals the default changes nothing, so the list of changed names
        // would be empty; only the stored value is checked then.
        if (before.at(name) != c.stored) {
            EXPECT_EQ(changed, std::vector<std::string>{name});
        }
        // Each case needs the defaults again. Without this, Incoming=300 would follow the 255 left
        // by Incoming=100 and no change would be seen.
        delete Rule;
        Rule = new RulesClass;
    }
}

TEST_F(SmallSections, KeysThatKeepTheirMember) {
    // A sound the list lacks, -1 cells and a speed of -1 leave the member as an earlier file set it.
    Rule->HealCrateSound = 7;
    // These values are neither the defaults nor what the keys would store, so finding them again
    // proves that nothing was written. The defaults are checked on a fresh object at the end.
    Rule->CrateRadius = 1000;
    Rule->Crush = 999;
    Rule->Incoming = MPHType(77);
    Read(RulesIni()
             .set("CrateRules", "HealCrateSound", "NoSuchSound")
             .set("CrateRules", "CrateRadius", "-1")
             .set("CombatDamage", "Crush", "-1")
             .set("CombatDamage", "Incoming", "-1"));
    EXPECT_EQ(Rule->HealCrateSound, 7);
    EXPECT_EQ(Rule->CrateRadius, 1000);
    EXPECT_EQ(Rule->Crush, 999);
    EXPECT_EQ(Rule->Incoming, 77);
    RulesClass fresh;
    EXPECT_EQ(fresh.HealCrateSound, -1);
    // 2.5 cells at 256 each.
    EXPECT_EQ(fresh.CrateRadius, 640);
    EXPECT_EQ(fresh.SilverCrate, CRATE_HEAL_BASE);
}

// Addition passes over [Maximums], so Players stays at its default of 8; the same text given to
// Initialize sets 3.
TEST_F(SmallSections, MaximumsAreReadByTheResetOnly) {
    Read(RulesIni().set("Maximums", "Players", "3"));
    EXPECT_EQ(Rule->Players, 8);
    Load_Rules_Text(ini, RulesIni().set("Maximums", "Players", "3"));
    Rule->Initialize(ini);
    EXPECT_EQ(Rule->Players, 3);
}

// Covers the order of the passes inside Addition: the types read their own sections, then
// [CombatDamage] runs, then [SpecialWeapons]. A warhead first named after the type pass gets its
// section's values only through [SpecialWeapons].
TEST_F(SmallSections, AWarheadFirstNamedBySpecialWeaponsReadsItsSection) {
    Read(RulesIni()
             .set("SpecialWeapons", "NukeWarhead", "BigBang")
             .set("CombatDamage", "C4Warhead", "Sticky")
             .set("BigBang", "CellSpread", "3")
             .set("Sticky", "CellSpread", "0.5"));
    ASSERT_NE(Rule->NukeWarhead, nullptr);
    EXPECT_STREQ(Rule->NukeWarhead->IDName, "BigBang");
    EXPECT_EQ(Rule->NukeWarhead->CellSpread, 3.0f);
    // Made by [CombatDamage] after the types read their sections: [SpecialWeapons] reads it.
    ASSERT_NE(Rule->C4Warhead, nullptr);
    EXPECT_EQ(Rule->C4Warhead->CellSpread, 0.5f);
    ASSERT_EQ(Warheads.Count(), 2);
    // Sticky comes first in the list because [CombatDamage] made it before [SpecialWeapons] made
    // BigBang, although the text names BigBang first.
    EXPECT_EQ(Warheads[0], Rule->C4Warhead);

    // Without [SpecialWeapons] a late warhead keeps its class defaults.
    Read(RulesIni().set("CombatDamage", "FlameDamage", "Hot").set("Hot", "CellSpread", "2"));
    // The text gives Hot a CellSpread of 2, but the warhead did not exist yet when the types read
    // their sections, so the 0 of its class remains.
    EXPECT_EQ(Rule->FlameDamage->CellSpread, 0.0f);
}

TEST_F(SmallSections, AbsentSectionsAnswerFalseAndChangeNothing) {
    Load_Rules_Text(ini, RulesIni().set("Other", "Key", "1"));
    std::map<std::string, std::string> const before = Values();
    EXPECT_FALSE(Rule->Jumpjet_Controls(ini));
    EXPECT_FALSE(Rule->MPlayer(ini));
    EXPECT_FALSE(Rule->AI(ini));
    EXPECT_FALSE(Rule->IQ(ini));
    EXPECT_FALSE(Rule->Crate_Rules(ini));
    EXPECT_FALSE(Rule->Combat_Damage(ini));
    EXPECT_FALSE(Rule->Radiation(ini));
    EXPECT_FALSE(Rule->Elevation_Model(ini));
    EXPECT_FALSE(Rule->Wall_Model(ini));
    EXPECT_FALSE(Rule->Special_Weapons(ini));
    EXPECT_FALSE(Rule->Powerups(ini));
    // The exception among these readers: it answers true even when no land section is present, so
    // its result says nothing about whether a row was read.
    EXPECT_TRUE(Rule->Land_Types(ini));
    EXPECT_FALSE(Rule->Read_AdvancedCommandBar(ini, false));
    EXPECT_EQ(Changed_Names(before, Values()), std::vector<std::string>{});
    // The snapshot covers the rules object alone, so the land table and the command bar are
    // checked separately for the zeros SetUp gave them.
    EXPECT_EQ(Ground[LAND_CLEAR].Cost[SPEED_WHEEL], 0.0f);
    EXPECT_EQ(TabClass::SlotButton[4], 0);
}

TEST_F(SmallSections, AIListsReplaceWholeAndAnEmptyValueKeeps) {
    Read(RulesIni().set("AI", "BuildConst", "YARD1,YARD2,YARD3"));
    ASSERT_EQ(Rule->BuildConst.Count(), 3);
    // "none" and the empty piece add no entry, and yard1 finds the existing YARD1 whatever its
    // case. Two entries remain, and the three from the first read are gone.
    Read(RulesIni().set("AI", "BuildConst", "YARD4,none,,yard1"));
    ASSERT_EQ(Rule->BuildConst.Count(), 2);
    EXPECT_STREQ(Rule->BuildConst[0]->IDName, "YARD4");
    EXPECT_EQ(Rule->BuildConst[1], BuildingTypes[0]);
    // A key with nothing after the equals sign keeps the list, while the next key of the same
    // section is still read.
    Load_Rules_Text(ini, "[AI]\r\nBuildConst=\r\nBuildPower=POWR\r\n");
    EXPECT_TRUE(Rule->AI(ini));
    EXPECT_EQ(Rule->BuildConst.Count(), 2);
    EXPECT_EQ(Rule->BuildPower.Count(), 1);
    // The harvesters' scan radii are [AI] keys of the base edition only.
    Rule->VerditeFarScan = 100;
    Read(RulesIni().set("AI", "VerditeFarScan", "32").set("AI", "VerditeNearScan", "2"));
    // The base edition stores 32 cells as 32 * 256 = 8192 and 2 cells as 512. The expansion
    // ignores both keys, leaving the 100 set above and the default 1536.
    EXPECT_EQ(Rule->VerditeFarScan, Expansion_Edition() ? 100 : 8192);
    EXPECT_EQ(Rule->VerditeNearScan, Expansion_Edition() ? 1536 : 512);
}

TEST_F(SmallSections, CombatDamageReferencesAndLists) {
    Read(RulesIni().set("CombatDamage", "C4Warhead", "Boom").set("CombatDamage", "DeathWeapon", "Last"));
    ASSERT_NE(Rule->C4Warhead, nullptr);
    // An empty value keeps the reference; only the word "none", read next, clears it. DeathWeapon
    // is named in neither text and so keeps its type throughout.
    Load_Rules_Text(ini, "[CombatDamage]\r\nC4Warhead=\r\n");
    Rule->Addition(ini);
    EXPECT_STREQ(Rule->C4Warhead->IDName, "Boom");
    Read(RulesIni().set("CombatDamage", "C4Warhead", "none"));
    EXPECT_EQ(Rule->C4Warhead, nullptr);
    EXPECT_STREQ(Rule->DeathWeapon->IDName, "Last");

    Read(RulesIni()
             .set("CombatDamage", "OccupyDamageMultiplier", "150%")
             .set("CombatDamage", "OverloadCount", "4,8,12")
             .set("CombatDamage", "Scorches", "BURN1,BURN2"));
    EXPECT_EQ(Rule->Scorches.Count(), 2);
    if (Expansion_Edition()) {
        EXPECT_EQ(Rule->OccupyDamageMultiplier, 1.5f);
        ASSERT_EQ(Rule->OverloadCount.Count(), 3);
        EXPECT_EQ(Rule->OverloadCount[2], 12);
    } else {
        // The base edition does not read these two keys: the multiplier stays at 1 and the list
        // stays empty, while Scorches is read in both editions.
        EXPECT_EQ(Rule->OccupyDamageMultiplier, 1.0f);
        EXPECT_EQ(Rule->OverloadCount.Count(), 0);
    }
}

// An index outside the list is moved to the nearer end, so 3 gives the third entry and -1 the
// first. An empty list has no end to move to and answers 0.
TEST_F(SmallSections, IndexedListsAnswerTheirLastEntryPastTheEnd) {
    TypeList<int> list;
    EXPECT_EQ(RulesClass::List_Entry(list, 0), 0);
    EXPECT_EQ(RulesClass::List_Entry(list, 5), 0);
    list.Add(10);
    list.Add(20);
    list.Add(30);
    struct Case {
        int index;
        int entry;
    } const cases[] = {{0, 10}, {1, 20}, {2, 30}, {3, 30}, {1000000, 30}, {-1, 10}};
    for (Case const& c : cases) EXPECT_EQ(RulesClass::List_Entry(list, c.index), c.entry) << c.index;
}

TEST_F(SmallSections, PowerupPiecesSetTheirTableRows) {
    // The order of creation fixes the numbers expected below: SPARKLE is 0 and GLOW is 1. The text
    // spells "glow" in lower case, so the lookup ignores case.
    new AnimTypeClass("SPARKLE");
    new AnimTypeClass("GLOW");
    // Money is not named in the text. Its weight and animation must be reset, while this flag and
    // argument, set apart from SetUp's values, must survive because the default has only two
    // pieces.
    Naval[CRATE_MONEY] = true;
    Arguments[CRATE_MONEY] = 3.5;
    Arguments[CRATE_CLOAK] = 9.0;
    Read(RulesIni()
             .set("Powerups", "Unit", "7,glow,yes,50%")
             .set("Powerups", "Cloak", "4, SPARKLE ,No")
             .set("Powerups", "Armor", "x12,NoSuchAnim,maybe,1.25")
             .set("Powerups", "Pod", ",,9"));
    struct Row {
        CrateType kind;
        int weight;
        int anim;
        bool naval;
        double argument;
    } const rows[] = {
        {CRATE_MONEY, 0, -1, true, 3.5},   // absent: "0,NONE"
        {CRATE_UNIT, 7, 1, true, 0.5},     // four pieces, a percentage
        {CRATE_CLOAK, 4, 0, false, 9.0},   // three pieces keep the argument
        {CRATE_ARMOR, 0, -1, false, 1.25}, // a weight without digits, an unknown animation
        {CRATE_POD, 9, -1, false, 0.0},    // runs of commas are one
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(CrateNames[row.kind]);
        EXPECT_EQ(Weights[row.kind], row.weight);
        EXPECT_EQ(Anims[row.kind], row.anim);
        EXPECT_EQ(Naval[row.kind], row.naval);
        EXPECT_EQ(Arguments[row.kind], row.argument);
    }
}

TEST_F(SmallSections, LandSectionsLimitSpeedsToOneAndDefaultTheRest) {
    Read(RulesIni()
             .set("Clear", "Wheel", "1.5")
             .set("Clear", "Foot", "0")
             .set("Clear", "Track", "50%")
             .set("Water", "Float", "0.25")
             .set("Water", "Foot", "0.5")
             .set("Water", "Buildable", "yes"));
    GroundType const& clear = Ground[LAND_CLEAR];
    EXPECT_EQ(clear.Cost[SPEED_WHEEL], 1.0f);
    EXPECT_EQ(clear.Cost[SPEED_FOOT], 0.0f);
    EXPECT_EQ(clear.Cost[SPEED_TRACK], 0.5f);
    // Hover is not named, but [Clear] is present, so the speed becomes 1 instead of keeping the 0
    // from SetUp.
    EXPECT_EQ(clear.Cost[SPEED_HOVER], 1.0f);
    EXPECT_FALSE(clear.Build);
    EXPECT_TRUE(Ground[LAND_WATER].Build);
    EXPECT_EQ(Ground[LAND_ROAD].Cost[SPEED_WINGED], 0.0f); // no section: kept
    // A later [Water] naming only "Float" gives every other speed 1 again and makes it unbuildable.
    Read(RulesIni().set("Water", "Float", "0.75"));
    GroundType const& water = Ground[LAND_WATER];
    for (int speed = 0; speed < SPEED_COUNT; ++speed) {
        // Foot was 0.5 after the first read. Finding 1 here shows that a section present rewrites
        // its whole row, not just the keys it names.
        EXPECT_EQ(water.Cost[speed], speed == SPEED_FLOAT ? 0.75f : 1.0f) << SpeedName[speed];
    }
    EXPECT_FALSE(water.Build);
}

TEST_F(SmallSections, CommandBarListsTakeTheirSlotsInOrder) {
    struct Case {
        char const* list;
        // An unknown name still uses up a slot, so Stop lands in slot 2 behind "Nothing", but an
        // empty piece uses none. A command named twice keeps its last slot. Names must match in
        // case, so team01 places nothing.
        std::map<int, int> placed; // command: slot; every other command has none
        int count;
    } const cases[] = {
        {"Deploy,Nothing,Stop", {{4, 0}, {8, 2}}, 3},
        {"Stop,Deploy,Stop", {{8, 2}, {4, 1}}, 3},
        {"team01,Team02", {{1, 1}}, 2},
        {"Guard,,,Beacon", {{6, 0}, {7, 1}}, 2},
        {"Cheer, Stop", {{10, 0}}, 2}, // blanks inside the list stay part of a name
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.list);
        Read(RulesIni().set("AdvancedCommandBar", "ButtonList", c.list));
        // Every command is checked, not just those in the list, because the cases share one bar: a
        // slot left over from the case before would show up here.
        for (int command = 0; command < COMMAND_SLOT_COUNT; ++command) {
            auto found = c.placed.find(command);
            EXPECT_EQ(TabClass::Get_Command_Position(command), found == c.placed.end() ? -1 : found->second)
                << command;
        }
        EXPECT_EQ(TabClass::ButtonRows, c.count);
    }
    // An empty list empties the bar and keeps the count; the multiplayer bar has its own section.
    Load_Rules_Text(
        ini, "[AdvancedCommandBar]\r\nOther=1\r\n[MultiplayerAdvancedCommandBar]\r\nButtonList=Cheer\r\n");
    // The section is present without a ButtonList, so the reader answers true and clears Cheer,
    // while the count of 2 is left from the last case.
    EXPECT_TRUE(Rule->Read_AdvancedCommandBar(ini, false));
    EXPECT_EQ(TabClass::Get_Command_Position(10), -1);
    EXPECT_EQ(TabClass::ButtonRows, 2);
    // The second argument selects the multiplayer section, whose single name gives slot 0 and a
    // count of 1.
    EXPECT_TRUE(Rule->Read_AdvancedCommandBar(ini, true));
    EXPECT_EQ(TabClass::Get_Command_Position(10), 0);
    EXPECT_EQ(TabClass::ButtonRows, 1);
}

TEST_F(SmallSections, ACommandBarPastItsSlotsIsCutWithOneLine) {
    std::string list;
    // Deploy is piece 24, the last that fits counting from 0, and Stop is piece 26, beyond the
    // end. The X pieces match no command and only fill slots.
    for (int i = 0; i < 27; ++i)
        list += (i ? "," : "") + std::string(i == 26 ? "Stop" : i == 24 ? "Deploy" : "X");
    Load_Rules_Text(ini, RulesIni().set("AdvancedCommandBar", "ButtonList", list));
    ::testing::internal::CaptureStderr();
    // The reader is called directly, not through Addition, so the captured text holds this
    // section's messages alone and can be compared whole.
    EXPECT_TRUE(Rule->Read_AdvancedCommandBar(ini, false));
    std::string const log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log,
              "rules: [AdvancedCommandBar] ButtonList names 27 pieces; the bar has 25 slots, the rest is "
              "left out\n");
    EXPECT_EQ(TabClass::Get_Command_Position(4), 24);
    EXPECT_EQ(TabClass::Get_Command_Position(8), -1);
    EXPECT_EQ(TabClass::ButtonRows, 25);
}

TEST(CommandNames, ExactNamesGiveTheirNumbers) {
    char const* const names[] = {"Team01", "Team02", "Team03", "TypeSelect",   "Deploy", "AttackMove",
                                 "Guard",  "Beacon", "Stop",   "PlanningMode", "Cheer"};
    // A command's number is its place in this array, for example Deploy 4 and Stop 8; the command
    // bar tests use these numbers as their keys.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(TabClass::Command_From_Name(names[i]), i) << names[i];
    for (char const* other : {"team01", "Stop ", "", "Team04"})
        EXPECT_EQ(TabClass::Command_From_Name(other), -1);
    EXPECT_EQ(TabClass::Command_From_Name(nullptr), -1);
    // Numbers outside the table answer -1, the same as a command without a slot. This test has no
    // fixture to set up the bar, so the answer must not depend on its contents.
    EXPECT_EQ(TabClass::Get_Command_Position(25), -1);
    EXPECT_EQ(TabClass::Get_Command_Position(-1), -1);
}

TEST_F(SmallSections, AnimationNamesGiveTheirPlace) {
    new AnimTypeClass("FIRST");
    new AnimTypeClass("SecondWithAVeryLongNamePastItsIdentifier");
    EXPECT_EQ(Anim_From_Name("first"), 0);
    // Both names share SecondWithAVeryLongNameP, 24 characters when case is ignored; what follows
    // is not compared.
    EXPECT_EQ(Anim_From_Name("SECONDWITHAVERYLONGNAMEPAST"), 1); // compared in its first 24
    // Both spellings of none, an unknown name and a null pointer all give -1, so a caller cannot
    // tell them apart.
    EXPECT_EQ(Anim_From_Name("<none>"), -1);
    EXPECT_EQ(Anim_From_Name("NONE"), -1);
    EXPECT_EQ(Anim_From_Name("Third"), -1);
    EXPECT_EQ(Anim_From_Name(nullptr), -1);
}

TEST(OriginalTables, TheExpansionsNamesAreRowsOfItsTableAndKeepTheBaseNames) {
    bool crates = false, commands = false;
    // The table ends at a row whose native pointer is null. A row counts only if both its address
    // and its length match, with the length taken at 4 bytes a name whatever the size of a pointer
    // here.
    for (tv2_original_global const* row = tv2port::original_globals(); row->native; ++row) {
        crates |= row->native == CrateNames && row->length == 4 * CRATE_COUNT;
        commands |= row->native == CommandBarNames && row->length == 4 * COMMAND_NAME_COUNT;
    }
    // Checked in both directions: the expansion must have the rows and the base edition must not.
    EXPECT_EQ(crates, Expansion_Edition());
    EXPECT_EQ(commands, Expansion_Edition());
    EXPECT_STREQ(CrateNames[CRATE_POD], "Pod");
    EXPECT_STREQ(CommandBarNames[10], "Cheer");
    EXPECT_EQ(NoAdvancedCommand, -1);
}

// The two shapes of [CombatDamage], found in a generated archive, loose (expansion) or nowhere.
struct CombatShapes : SmallSections {
    // In the expansion the rules object's two shape pointers are SHPReference objects that this
    // fixture deletes. That has to come before the base TearDown, while Rule can still be read,
    // and before the archive is released.
    void TearDown() override {
#if TV2_EDITION_QM
        // The members are untyped pointers, so the cast is needed for the right destructor to run.
        // A shape that was not found is null, and deleting null does nothing.
        for (void const* shape : {Rule->BombCursor, Rule->ChronoSpark})
            delete static_cast<SHPReference const*>(shape);
        MixFileClass::DestroyCache();
#endif
        mix.reset();
        SmallSections::TearDown();
    }
    // One 8 by 8 frame whose pattern follows the seed, so different seeds tell the two shapes
    // apart. The string serves as a byte buffer and may hold zeros, so use its size, not its C
    // string length.
    std::string Shape(unsigned seed) {
        std::vector<uint8_t> const bytes =
            fixtures::make_shape_file(8, 8, {fixtures::pattern_frame(0, 0, 8, 8, seed, false)});
        return std::string(bytes.begin(), bytes.end());
    }
    void Combat() {
        // The shapes are fetched whenever [CombatDamage] is present; IvanDamage is there only to
        // make the section exist.
        Read(RulesIni().set("CombatDamage", "IvanDamage", "5"));
    }
    tv2test::GameTree tree;
    // Kept by the fixture so that the archive stays open while the shapes are looked up by name
    // and compared.
    std::unique_ptr<MixFileClass> mix;
};

TEST_F(CombatShapes, ShapesInAnArchiveLoad) {
    std::string const bomb = Shape(1), chrono = Shape(2);
    tv2test::MixBytes const archive =
        tv2test::MixBuilder().add("BOMBCURS.SHP", bomb).add("CHRONOSK.SHP", chrono).build();
    Data_File(tree, "SHAPES.MIX", std::string(archive.begin(), archive.end()));
    mix = std::make_unique<MixFileClass>("SHAPES.MIX", nullptr);
    ASSERT_TRUE(mix->Is_Valid());
#if !TV2_EDITION_QM
    // The base edition has the archive cached before the rules are read, and BombCursor then
    // points at the shape's raw bytes, which the test compares directly.
    ASSERT_TRUE(mix->Cache());
#endif
    Combat();
    ASSERT_NE(Rule->BombCursor, nullptr);
#if TV2_EDITION_QM
    // Here the pointer is a reference object that knows its file name, not the shape's bytes, so
    // the name is compared instead.
    EXPECT_STREQ(static_cast<SHPReference const*>(Rule->BombCursor)->Name(), "BOMBCURS.SHP");
    ASSERT_NE(Rule->ChronoSpark, nullptr);
    EXPECT_STREQ(static_cast<SHPReference const*>(Rule->ChronoSpark)->Name(), "CHRONOSK.SHP");
#else
    EXPECT_EQ(std::memcmp(Rule->BombCursor, bomb.data(), bomb.size()), 0);
    EXPECT_EQ(Rule->ChronoSpark, nullptr); // the base edition has no second shape
#endif
    // No section: both stay.
    void const* const kept = Rule->BombCursor;
    Read(RulesIni().set("Other", "Key", "1"));
    // The same pointer, not merely an equal shape: without the section nothing is fetched again.
    EXPECT_EQ(Rule->BombCursor, kept);
}

TEST_F(CombatShapes, MissingShapesLeaveNull) {
    Combat();
    EXPECT_EQ(Rule->BombCursor, nullptr);
    EXPECT_EQ(Rule->ChronoSpark, nullptr);
}

#if TV2_EDITION_QM
TEST_F(CombatShapes, LooseShapesLoadInTheExpansion) {
    Data_File(tree, "BOMBCURS.SHP", Shape(3));
    Combat();
    ASSERT_NE(Rule->BombCursor, nullptr);
    EXPECT_STREQ(static_cast<SHPReference const*>(Rule->BombCursor)->Name(), "BOMBCURS.SHP");
    // Only one file was written, so this null shows that each shape is looked up separately and
    // one missing does not stop the other.
    EXPECT_EQ(Rule->ChronoSpark, nullptr);
}
#endif

} // namespace
