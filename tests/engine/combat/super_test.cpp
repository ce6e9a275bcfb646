// Super weapon types read from their sections (recharge minutes, kinds, cursor, sidebar picture),
// checked against the python model's members and CRCs and kept by a save; and a house's super
// weapon granted, charged, held, drained and fired, frame by frame against hand-worked values.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "houses/house.h"
#include "units/unit.h"
#include "buildings/builtype.h"
#include "save/swizzle.h"
#include "sound/audio.h"
#include "tests/engine/combat/combat_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/memory_stream.h"

namespace super_test {

std::vector<std::string> Split_Lines(std::string const& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Runs the python model with the given arguments and returns its output. A non-zero exit is
// reported with that output but does not stop the test, so the caller still goes on to compare
// whatever text came back.
std::string Model(std::vector<std::string> const& args) {
    std::vector<std::string> argv = {"/usr/bin/python3", SUPER_MODEL};
    argv.insert(argv.end(), args.begin(), args.end());
    tv2test::ChildResult const run = tv2test::run_child(argv);
    EXPECT_EQ(run.status, 0) << run.output;
    return run.output;
}

// Writes a type as NAME.Member=value lines, fourteen for each type. Lines are compared with the
// model's dump by position, so their order here has to match the order in the script, and a member
// added on one side must be added on the other.
std::vector<std::string> Type_Lines(SuperWeaponTypeClass const& t) {
    std::string const p = std::string(t.IDName) + ".";
    std::vector<std::string> out;
    // Enums and flags pass through long long, so they print as plain numbers like the counts do.
    auto put = [&](char const* name, long long value) {
        out.push_back(p + name + "=" + std::to_string(value));
    };
    put("HeapIndex", t.HeapIndex);
    put("Action", t.Action);
    put("Type", t.Type);
    put("PreDependent", t.PreDependent);
    put("RechargeTime", t.RechargeTime);
    put("IsPowered", t.IsPowered);
    put("DisableableFromShell", t.DisableableFromShell);
    put("PreClick", t.PreClick);
    put("PostClick", t.PostClick);
    put("ShowTimer", t.ShowTimer);
    put("UseChargeDrain", t.UseChargeDrain);
    put("ManualControl", t.ManualControl);
    out.push_back(p + "SidebarImage=" + t.SidebarImage);
    out.push_back(p + "CRC=" + combat_values::Crc_Of(t));
    return out;
}

struct SuperTypes : CombatWorld {
    // Works in two passes: every listed type is made first, then each reads its own section.
    // Standard error is captured around both passes, so log holds the messages of the latest call
    // only, and a test that counts messages must look at it before reading again.
    void Read_Types(std::string const& text) {
        Load_Rules_Text(ini, text);
        testing::internal::CaptureStderr();
        Make_Listed<SuperWeaponTypeClass>("SuperWeaponTypes");
        for (int i = 0; i < SuperWeaponTypes.Count(); ++i) SuperWeaponTypes[i]->Read_INI(ini);
        log = testing::internal::GetCapturedStderr();
    }
    // The index is used without a check, so the name must already be in the list.
    SuperWeaponTypeClass& Type(char const* name) {
        return *SuperWeaponTypes[SuperWeaponTypeClass::From_Name(name)];
    }
};

TEST_F(SuperTypes, RechargeMinutesKindsAndPicturesTakeTheirKeys) {
    struct Case {
        char const* name;
        char const* keys;
        int recharge;
        int kind;
        char const* image;
    } const cases[] = {
        {"PLAIN", "", 4500, SPECIAL_NONE, "PLAIN"},
        {"HALF", "RechargeTime=0.5", 450, SPECIAL_NONE, "HALF"},
        {"TWOHALF", "RechargeTime=2.5", 2250, SPECIAL_NONE, "TWOHALF"},
        // 0.01 in single precision is a little above, times 900 a little below 9.
        {"TINY", "RechargeTime=0.01", 9, SPECIAL_NONE, "TINY"},
        {"ZERO", "RechargeTime=0", 4500, SPECIAL_NONE, "ZERO"},
        {"WARP", "Type=cHrOnOwArP", 4500, SPECIAL_CHRONO_WARP, "WARP"},
        {"NUKE", "Type=Nuke", 4500, SPECIAL_NONE, "NUKE"},
        {"STORM", "Type=lightningstorm\nPreDependent=Nuke", 4500, SPECIAL_LIGHTNING_STORM, "STORM"},
        {"LONG", "SidebarImage=ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", 4500, SPECIAL_NONE,
         "ABCDEFGHIJKLMNOPQRSTUVWX"},
        {"SLASH", "SidebarImage=..\\SECRET", 4500, SPECIAL_NONE, "SLASH"},
        {"DRIVE", "SidebarImage=C:ICON", 4500, SPECIAL_NONE, "DRIVE"},
        {"DOTS", "SidebarImage=A..B", 4500, SPECIAL_NONE, "DOTS"},
        {"STEM", "SidebarImage=NUKEICON", 4500, SPECIAL_NONE, "NUKEICON"},
        // A type whose own name is no file name takes no picture from it: the fallback shows.
        {"..\\NAMED", "", 4500, SPECIAL_NONE, ""},
    };
    // Builds one rules text for all cases: first the numbered list (0=PLAIN, 1=HALF and so on),
    // then a section for each name with its keys. PLAIN's section is empty, which shows the
    // defaults: 4500 frames, no kind, and the type's own name as picture.
    std::string text = "[SuperWeaponTypes]\n";
    int n = 0;
    for (Case const& c : cases) text += std::to_string(n++) + "=" + c.name + "\n";
    for (Case const& c : cases) text += std::string("[") + c.name + "]\n" + c.keys + "\n";
    Read_Types(text);
    // A minute is 900 frames, so 2.5 becomes 2250, while a written 0 leaves the default 4500. Kind
    // names match in any letter case. Nuke is not a kind name, so neither NUKE's Type nor STORM's
    // PreDependent takes a value from it. LONG's thirty characters are cut to twenty-four.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        SuperWeaponTypeClass const& t = Type(c.name);
        EXPECT_EQ(t.RechargeTime, c.recharge);
        EXPECT_EQ(t.Type, c.kind);
        EXPECT_EQ(t.PreDependent, SPECIAL_NONE);
        EXPECT_STREQ(t.SidebarImage, c.image);
    }
    // One line for each refused picture name.
    size_t lines = 0;
    // The three are SLASH, DRIVE and DOTS, which hold a path separator, a drive colon and a double
    // dot. The type whose own name is unusable ends with no picture but adds no line, because it
    // wrote no SidebarImage key.
    for (std::string const& line : Split_Lines(log)) lines += line.find("SidebarImage") != std::string::npos;
    EXPECT_EQ(lines, 3u) << log;

    // A written 0 keeps what an earlier read gave.
    Load_Rules_Text(ini, "[HALF]\nRechargeTime=0\n");
    // The ini now holds HALF's section alone, which the WARP check below relies on. The 450 comes
    // from the earlier 0.5, so a zero leaves the member as it is and does not bring back the
    // default 4500.
    Type("HALF").Read_INI(ini);
    EXPECT_EQ(Type("HALF").RechargeTime, 450);
    // No section: the type keeps its values.
    EXPECT_FALSE(Type("WARP").Read_INI(ini));
    EXPECT_EQ(Type("WARP").Type, SPECIAL_CHRONO_WARP);
}

TEST_F(SuperTypes, LookupsByNameKindAndAction) {
    // Taken first because the two names for "none" must give null without adding a type, and
    // because the indexes below are counted from it.
    int const before = SuperWeaponTypes.Count();
    EXPECT_EQ(SuperWeaponTypeClass::Find_Or_Make("None"), nullptr);
    EXPECT_EQ(SuperWeaponTypeClass::Find_Or_Make("<none>"), nullptr);
    EXPECT_EQ(SuperWeaponTypes.Count(), before);
    SuperWeaponTypeClass* first = SuperWeaponTypeClass::Find_Or_Make("FIRST");
    SuperWeaponTypeClass* second = SuperWeaponTypeClass::Find_Or_Make("SECOND");
    SuperWeaponTypeClass* third = SuperWeaponTypeClass::Find_Or_Make("THIRD");
    EXPECT_EQ(first->HeapIndex, before);
    EXPECT_EQ(third->HeapIndex, before + 2);
    EXPECT_EQ(third->Fetch_Heap_ID(), before + 2);
    // The lookup ignores letter case, so this finds SECOND and does not make a fourth type.
    EXPECT_EQ(SuperWeaponTypeClass::Find_Or_Make("second"), second);
    EXPECT_EQ(SuperWeaponTypeClass::From_Name(nullptr), -1);
    first->Action = ActionType(38);
    second->Action = ActionType(20);
    third->Action = ActionType(20);
    // SECOND and THIRD share action 20, and the one earlier in the list is returned. An action
    // that no type has gives null.
    EXPECT_EQ(SuperWeaponTypeClass::From_Action(ActionType(20)), second);
    EXPECT_EQ(SuperWeaponTypeClass::From_Action(ActionType(38)), first);
    EXPECT_EQ(SuperWeaponTypeClass::From_Action(ActionType(41)), nullptr);

    struct Kind {
        char const* name;
        int kind;
    } const kinds[] = {
        {"MultiMissile", 0},
        {"IRONCURTAIN", 1},
        {"lightningstorm", 2},
        {"RazezoZazevo", 3},
        {"ChronoWarp", 4},
        {"ParaDrop", 5},
        {"amerparadrop", 6},
#if TV2_EDITION_QM
        {"PsychicDominator", 7},
        {"SpyPlane", 8},
        {"GeneticConverter", 9},
        {"forceshield", 10},
        {"PsychicReveal", 11},
#else
        {"PsychicDominator", -1},
        {"SpyPlane", -1},
        {"GeneticConverter", -1},
        {"forceshield", -1},
        {"PsychicReveal", -1},
#endif
        {"Nuke", -1},
        {"", -1},
    };
    // Names match in any letter case. Kinds 7 to 11 exist in one edition only; in the other their
    // names give -1, just as an unknown name such as Nuke does.
    for (Kind const& k : kinds) EXPECT_EQ(SuperWeaponTypeClass::Special_From_Name(k.name), k.kind) << k.name;
}

TEST_F(SuperTypes, TheCursorOfAForceShieldRefusesAllButAlliedBuildings) {
    SuperWeaponTypeClass* shield = SuperWeaponTypeClass::Find_Or_Make("SHIELD");
    shield->Action = ActionType(41);
    HouseClass* own = new HouseClass(nullptr);
    HouseClass* friendly = new HouseClass(nullptr);
    HouseClass* enemy = new HouseClass(nullptr);
    // The player is a global that the cursor check depends on, so it is put back before the houses
    // made here are deleted.
    HouseClass* const saved_player = PlayerPtr;
    PlayerPtr = own;
    // Allies is a mask with one bit for each house ID. The bit is set on the friendly house's side
    // only; the player's own mask is not touched.
    friendly->Allies |= 1 << Houses.ID(own);
    BuildingTypeClass* hut = new BuildingTypeClass("SHHUT");
    BuildingClass* ours = new BuildingClass(hut, own);
    BuildingClass* allied = new BuildingClass(hut, friendly);
    BuildingClass* hostile = new BuildingClass(hut, enemy);
    UnitClass* tank = new UnitClass(nullptr, own);
    struct Case {
        char const* what;
        ObjectClass* object;
        int shielded;
    } const cases[] = {
        {"own building", ours, 41}, {"allied building", allied, 41}, {"enemy building", hostile, 70},
        {"own unit", tank, 70},     {"open ground", nullptr, 70},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        // The action stays 41 throughout and only the kind changes. As an iron curtain the type
        // answers 41 for every target, open ground included; as a force shield it gives the
        // refusing 70 for all but own and allied buildings. The refusal therefore hangs on the
        // kind and not on the action.
        shield->Type = SPECIAL_IRON_CURTAIN;
        EXPECT_EQ(shield->What_Action(Cell(3, 4), c.object), ActionType(41));
#if TV2_EDITION_QM
        shield->Type = SPECIAL_FORCE_SHIELD;
        EXPECT_EQ(shield->What_Action(Cell(3, 4), c.object), ActionType(c.shielded));
#endif
    }
    // The unit and buildings go before the houses that own them.
    delete tank;
    delete hostile;
    delete allied;
    delete ours;
    PlayerPtr = saved_player;
    delete own;
    delete friendly;
    delete enemy;
}

TEST_F(SuperTypes, FiftyGeneratedTypesMatchThePythonModelAndSurviveASave) {
    for (int seed : {1, 2}) {
        SCOPED_TRACE(seed);
        Clear_Rules_World();
        Rule = new RulesClass;
        // The script is asked twice with the same seed, once for the rules text to read and once
        // for the members expected from it. The two answers must describe the same types.
        Read_Types(Model({"types", TV2_EDITION_WORD, std::to_string(seed), "ini"}));
        std::vector<std::string> const expected =
            Split_Lines(Model({"types", TV2_EDITION_WORD, std::to_string(seed), "dump"}));
        std::vector<std::string> got;
        for (int i = 0; i < SuperWeaponTypes.Count(); ++i) {
            for (std::string const& line : Type_Lines(*SuperWeaponTypes[i])) got.push_back(line);
        }
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "line " << i + 1;

        // Every type comes back from its record with the same members and CRC.
        std::vector<std::vector<unsigned char>> records;
        // All the records are taken before any is loaded, so no load can change what is saved.
        for (int i = 0; i < SuperWeaponTypes.Count(); ++i) {
            tv2test::MemoryStream stream;
            ASSERT_EQ(SuperWeaponTypes[i]->Save(&stream, FALSE), S_OK);
            records.push_back(stream.bytes());
        }
        for (int i = 0; i < SuperWeaponTypes.Count(); ++i) {
            SuperWeaponTypeClass copy("COPY");
            tv2test::MemoryStream in(records[size_t(i)]);
            ASSERT_EQ(copy.Load(&in), S_OK);
            // Drops the pointer requests the load left behind, so nothing will resolve them later.
            // The loaded pointers are therefore cleared below before the copy is destroyed, and
            // the copy gets back its own name in place of the one it loaded.
            Swizzler.Reset();
            EXPECT_EQ(Type_Lines(copy), Type_Lines(*SuperWeaponTypes[i]));
            copy.WeaponType = nullptr;
            copy.AuxBuilding = nullptr;
            std::strcpy(copy.IDName, "COPY");
        }
    }
}

} // namespace super_test
