// The rules object: its member table and construction, the type lookups, the reading order of
// Initialize and Addition, difficulties, countries, sides, colours, movies and the dropping of
// dying types.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <string>

#include "buildings/builtype.h"
#include "combat/bullettype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "effects/animtype.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "graphics/scheme.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "houses/side.h"
#include "lobby/multiplayer.h"
#include "movies/movies.h"
#include "rules/difficulty.h"
#include "session/session.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/game_tree.h"
#include "triggers/teamtype.h"
#include "units/infatype.h"
#include "units/unittype.h"

namespace {

using fixtures::RulesIni;

// Tallies over the rules' member table. The counts overlap: one row can be counted both as a saved
// list and as a list of types.
struct RowCounts {
    int references = 0;
    int lists = 0;
    int type_lists = 0;
    std::map<std::string, int> by_class;
};

// Walks the whole table but passes over rows outside the running edition, so the totals depend on
// which edition the tests run under. The three checks are independent of each other: a list of
// types that also has a SaveList adds one to lists and one to type_lists.
RowCounts Count_Rows() {
    RowCounts counts;
    for (RulesMember const& row : RulesClass::Members()) {
        if (!row.In_Edition()) continue;
        if (row.Kind() == RULES_TYPE) ++counts.references;
        if (row.SaveList != 0) ++counts.lists;
        if (row.Kind() == RULES_TYPE_LIST) ++counts.type_lists;
    }
    return counts;
}

// Joins the identifiers in heap order, so that one string comparison checks the number of types,
// their order and their kept spelling together.
std::string Ids_Of_Buildings() {
    std::string text;
    for (int i = 0; i < BuildingTypes.Count(); ++i)
        text += (i ? "," : "") + std::string(BuildingTypes[i]->IDName);
    return text;
}

// The same joining for a list held by the rules or returned by a lookup. Every entry is
// dereferenced, so the list must hold no null.
template <class T> std::string Ids_Of(TypeList<T const*> const& list) {
    std::string text;
    for (int i = 0; i < list.Count(); ++i) text += (i ? "," : "") + std::string(list[i]->IDName);
    return text;
}

// Gives the countries as their numbers in HouseTypes, not as names: a side holding the first and
// third country reads "0,2", and an empty side gives an empty string.
std::string Houses_Of(SideClass const* side) {
    std::string text;
    for (int i = 0; i < side->Houses.Count(); ++i) text += (i ? "," : "") + std::to_string(side->Houses[i]);
    return text;
}

using RulesTable = RulesWorld;

TEST_F(RulesTable, HoldsEveryReferenceAndListOfTheEdition) {
    RowCounts const counts = Count_Rows();
    // Single references, lists and lists of types, as the saved record and the detaching count them.
    EXPECT_EQ(counts.references, Expansion_Edition() ? 111 : 104);
    // Counted by SaveList and not by kind, so this total also takes in saved lists that do not
    // hold types. That is why it can exceed the count of type lists below.
    EXPECT_EQ(counts.lists, Expansion_Edition() ? 106 : 83);
    EXPECT_EQ(counts.type_lists, Expansion_Edition() ? 51 : 43);

    // Names must be unique among the rows of the running edition. Rows of the other edition are
    // not entered in the set, so a name shared across editions does not fail here.
    std::set<std::string> names;
    for (RulesMember const& row : RulesClass::Members()) {
        if (row.In_Edition()) {
            EXPECT_TRUE(names.insert(row.Name).second) << row.Name;
        }
    }

    // The saved lists come in a fixed order, and the first, the last and several in between are
    // pinned. Adding or moving a row changes the places checked below.
    DynamicVectorClass<RulesMember const*> const saved = RulesClass::Saved_Lists();
    ASSERT_EQ(saved.Count(), counts.lists);
    EXPECT_STREQ(saved[0]->Name, "AIIonCannonConYardValue");
    EXPECT_STREQ(saved[saved.Count() - 1]->Name, "WeatherConBolts");
    // Places count from one. Reading a missing name with [] gives 0, so a lost row shows up as a
    // wrong place rather than as an error. Because [] also inserts the name, absence is tested
    // with count() instead.
    std::map<std::string, int> place;
    for (int i = 0; i < saved.Count(); ++i) place[saved[i]->Name] = i + 1;
    // Absolute places are given for the expansion. For the base edition most checks are relative,
    // since the rows it lacks shift everything after them.
    if (Expansion_Edition()) {
        EXPECT_EQ(place["RepairBay"], 58);
        EXPECT_EQ(place["IceCrackSounds"], 94);
        EXPECT_EQ(place["AmerParaDropInf"], 95);
        EXPECT_EQ(place.count("HSBuilding"), 0u);
    } else {
        // The base edition's rows keep their relative order, with HSBuilding after IceCrackSounds.
        EXPECT_EQ(place.count("RepairBay"), 0u);
        EXPECT_EQ(place["HSBuilding"], place["IceCrackSounds"] + 1);
        EXPECT_EQ(place["AmerParaDropInf"], place["HSBuilding"] + 1);
        EXPECT_EQ(place["AIIonCannonEngineerValue"], 4);
    }
}

TEST_F(RulesTable, ConstructorGivesTheDefaults) {
    RulesClass const& rules = *Rule;
    EXPECT_EQ(rules.Players, 8);
    // Every record starts with neutral factors of 1.0 and the two delays of 0.02 and 0.03. The
    // section reader falls back on the same two delays when a key is absent.
    for (DifficultyClass const& diff : rules.Diff) {
        EXPECT_EQ(diff.FirePower, 1.0);
        EXPECT_EQ(diff.BuildTime, 1.0);
        EXPECT_EQ(diff.RepairDelay, 0.02);
        EXPECT_EQ(diff.BuildDelay, 0.03);
        EXPECT_FALSE(diff.BuildSlowdown);
        EXPECT_TRUE(diff.DestroyWalls);
        EXPECT_FALSE(diff.ContentScan);
    }
    for (RGBClass const& colour : rules.ColorAdd) EXPECT_EQ(colour, RGBClass(0, 0, 0));
    EXPECT_EQ(rules.LZSearchDistance, 8192);
    EXPECT_EQ(rules.LocalRadarColor, RGBClass(255, 255, 255));
    // Goes through the table instead of naming members, so a reference or list of types added to
    // the table later is covered without a change here. This loop does not filter by edition.
    for (RulesMember const& row : RulesClass::Members()) {
        if (row.Kind() == RULES_TYPE || row.Kind() == RULES_TYPE_LIST) {
            void const* place = row.At(rules);
            // Whatever entries a row reports must be null. A list of types must also report no
            // entries at all, which the count check after the loop makes sure of; without it a
            // list holding nulls would pass.
            for (int i = 0; i < row.Ops->Count(place); ++i)
                EXPECT_EQ(row.Ops->Type_At(place, i), nullptr) << row.Name;
            if (row.Kind() == RULES_TYPE_LIST) {
                EXPECT_EQ(row.Ops->Count(place), 0) << row.Name;
            }
        }
    }
}

// The NoInit constructor is meant to run over bytes that are already filled in. Plain numbers must
// come through untouched, while members with constructors of their own, the lists and colours, are
// built again.
TEST_F(RulesTable, NoInitConstructorKeepsTheBytesButEmptiesListsAndColours) {
    // A raw buffer with the alignment of the class lets two objects be built one after the other
    // at the same address, so the second finds the bytes left by the first.
    alignas(RulesClass) unsigned char storage[sizeof(RulesClass)];
    RulesClass* rules = new (storage) RulesClass;
    rules->Players = 5;
    rules->Diff[1].Armor = 3.5;
    rules->LZSearchDistance = 77;
    rules->BuildConst.Add(nullptr);
    rules->ColorAdd[4] = RGBClass(1, 2, 3);
    rules->BuildConst.Clear(); // its storage would otherwise be lost under the rebuilt header
    // Ends the first object without giving up its memory. The numbers written above stay in the
    // buffer for the next constructor to find.
    rules->~RulesClass();
    rules = new (storage) RulesClass(NoInitClass());
    EXPECT_EQ(rules->Players, 5);
    EXPECT_EQ(rules->Diff[1].Armor, 3.5);
    EXPECT_EQ(rules->LZSearchDistance, 77);
    EXPECT_EQ(rules->BuildConst.Count(), 0);
    // A count of zero alone could also come from zeroed bytes. The growth step of 10 shows that
    // the list's own constructor has run.
    EXPECT_EQ(rules->BuildConst.Growth_Step(), 10);
    EXPECT_EQ(rules->ColorAdd[4], RGBClass(0, 0, 0));
    // The colours are made anew, as the lists are; a saved game then reads them.
    EXPECT_EQ(rules->LocalRadarColor, RGBClass(0, 0, 0));
    // The object lies in a local buffer, so its destructor is called by hand; delete would try to
    // free memory that was never allocated.
    rules->~RulesClass();
}

// Two separate rules: reading a file with none of the known sections changes nothing in the
// records, and the type objects belong to their global lists, not to the rules object that points
// at them.
TEST_F(RulesTable, AFileWithoutTheSectionsLeavesTheDefaultsAndDeletingTheObjectLeavesTheTypes) {
    HXINIClass ini;
    Load_Rules_Text(ini, RulesIni().set("Unrelated", "Key", "1"));
    Rule->Initialize(ini);
    // A second rules object, never read into, supplies the expected values, so the defaults are
    // not repeated here as numbers.
    RulesClass const fresh;
    EXPECT_EQ(Rule->Players, fresh.Players);
    for (int d = 0; d < DIFF_COUNT; ++d) {
        // Each field of the table points at a real member or at a flag, and the unused pointer is
        // null. Both are tested before use, as going through a null member pointer is undefined.
        for (DifficultyField const& field : DifficultyFields) {
            if (field.Real) {
                EXPECT_EQ(Rule->Diff[d].*field.Real, fresh.Diff[d].*field.Real) << field.Key;
            }
            if (field.Flag) {
                EXPECT_EQ(Rule->Diff[d].*field.Flag, fresh.Diff[d].*field.Flag) << field.Key;
            }
        }
    }

    Load_Rules_Text(ini, RulesIni().set("BuildingTypes", "1", "YARD").set("Colors", "Grey", "0,0,160"));
    Rule->Initialize(ini);
    BuildingTypeClass* yard = BuildingTypes[0];
    // The rules now point at a living type, so deleting them shows that the list lets go of its
    // pointers without deleting what they point at.
    Rule->BuildConst.Add(yard);
    delete Rule;
    // The global would otherwise keep pointing at the deleted object.
    Rule = nullptr;
    EXPECT_EQ(BuildingTypes.Count(), 1);
    // One colour makes two schemes, so Grey alone accounts for both.
    EXPECT_EQ(ColorSchemes.Count(), 2);
}

using TypeLookups = RulesWorld;

// The first spelling is the one kept: "YARD" and "yard" both resolve to the type made as "Yard",
// and Power stays second.
TEST_F(TypeLookups, ANameTwiceInAnyCaseIsOneTypeAtItsFirstPlace) {
    HXINIClass ini;
    Load_Rules_Text(ini, RulesIni()
                             .set("BuildingTypes", "1", "Yard")
                             .set("BuildingTypes", "2", "Power")
                             .set("BuildingTypes", "3", "YARD")
                             .set("BuildingTypes", "4", "yard")
                             .set("Warheads", "1", "none")
                             .set("Warheads", "2", "<NONE>")
                             .set("Warheads", "3", "HE"));
    EXPECT_TRUE(Rule->Do_BuildingTypes(ini));
    EXPECT_EQ(Ids_Of_Buildings(), "Yard,Power");
    EXPECT_TRUE(Rule->Do_WarheadTypes(ini));
    // "none" and "<NONE>" stand for no type in any case and take no place, so HE, third in the
    // file, becomes the first warhead.
    ASSERT_EQ(Warheads.Count(), 1);
    EXPECT_STREQ(Warheads[0]->IDName, "HE");
    // The file has no section for vehicles, and the reader reports that by returning false.
    EXPECT_FALSE(Rule->Do_VehicleTypes(ini));
    // A second file listing a known type finds it.
    EXPECT_EQ(BuildingTypeClass::Find_Or_Make("POWER"), BuildingTypes[1]);
    // From_Name only searches: an unknown name gives -1 and makes nothing, as the unchanged count
    // of two below confirms. Find_Or_Make is the call that creates.
    EXPECT_EQ(BuildingTypeClass::From_Name("yard"), 0);
    EXPECT_EQ(BuildingTypeClass::From_Name("Shed"), -1);
    EXPECT_EQ(BuildingTypes.Count(), 2);
}

// The name as asked for must be cut before it is compared. Otherwise the full 29 characters would
// never equal the stored 24, and every repeat of a long name would make another type.
TEST_F(TypeLookups, LongNamesAreComparedCutToTwentyFourCharacters) {
    BuildingTypeClass* first = BuildingTypeClass::Find_Or_Make("AVeryLongBuildingNameOfThirty");
    EXPECT_STREQ(first->IDName, "AVeryLongBuildingNameOfT");
    EXPECT_EQ(BuildingTypeClass::Find_Or_Make("AVeryLongBuildingNameOfThirty"), first);
    // This name differs from the first only after the 24th character, the "T", so both are cut to
    // the same text and share one type.
    EXPECT_EQ(BuildingTypeClass::Find_Or_Make("AVeryLongBuildingNameOfTxyz"), first);
    EXPECT_EQ(BuildingTypes.Count(), 1);
}

TEST_F(TypeLookups, ListsOfTypesFromCommaLists) {
    HXINIClass ini;
    Load_Rules_Text(ini, RulesIni()
                             .set("S", "Runs", "A,,B,, A")
                             .set("S", "Nones", "none,<none>,NONE")
                             .set("S", "One", "B")
                             .set("S", "Gone", "none"));
    // The list handed in is the fallback. It comes back when the key is absent and is dropped when
    // the key is present, even if the key names nothing.
    TypeList<BuildingTypeClass const*> current;
    current.Add(BuildingTypeClass::Find_Or_Make("Old"));
    // Runs of commas give no empty name; a blank after a comma stays part of the name.
    TypeList<BuildingTypeClass const*> runs =
        TGet_TypeList<BuildingTypeClass const>(ini, "S", "Runs", current);
    // The third name is " A" with its leading blank. It does not match "A", so it becomes a type
    // of its own.
    EXPECT_EQ(Ids_Of(runs), "A,B, A");
    EXPECT_EQ(Ids_Of(TGet_TypeList<BuildingTypeClass const>(ini, "S", "Absent", current)), "Old");
    TypeList<BuildingTypeClass const*> none =
        TGet_TypeList<BuildingTypeClass const>(ini, "S", "Nones", current);
    // A key made up of nones gives an empty list, not the fallback. This is how a file can clear a
    // list that an earlier file filled.
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(none.Growth_Step(), 10);

    // Old is the first building because it was made for the fallback list before anything was
    // read.
    BuildingTypeClass* old = BuildingTypes[0];
    // The single lookup has three outcomes: an absent key keeps the value passed in, "none" gives
    // null, and any other name finds or makes the type.
    EXPECT_EQ(TGet_Class(ini, "S", "Absent", old), old);
    EXPECT_EQ(TGet_Class(ini, "S", "Gone", old), nullptr);
    EXPECT_STREQ(TGet_Class(ini, "S", "One", old)->IDName, "B");
    // B was asked for twice, first in the list and then alone, yet stands here once. The order is
    // that of first making.
    EXPECT_EQ(Ids_Of_Buildings(), "Old,A,B, A");
}

using ReadingOrder = RulesWorld;

TEST_F(ReadingOrder, ADifficultySectionGivesAbsentKeysTheFixedDefaults) {
    // The nines differ from every real value expected below, so a key that left the old value in
    // place would be noticed.
    Rule->Diff[DIFF_NORMAL] = {9, 9, 9, 9, 9, 9, 9, 9, 9, true, false, true};
    Rule->Diff[DIFF_EASY].Armor = 7.0;
    HXINIClass ini;
    // One key is enough for the section to exist, and then the whole record is rewritten: Armor
    // becomes 2 and the other keys go to fixed defaults instead of keeping their nines.
    Load_Rules_Text(ini, RulesIni().set("Normal", "Armor", "2"));
    EXPECT_TRUE(Rule->Difficulty(ini));
    DifficultyClass const& normal = Rule->Diff[DIFF_NORMAL];
    EXPECT_EQ(normal.Armor, 2.0);
    EXPECT_EQ(normal.RepairDelay, double(0.02));
    EXPECT_EQ(normal.BuildDelay, double(0.03));
    EXPECT_TRUE(normal.DestroyWalls);
    for (double value :
         {normal.FirePower, normal.Groundspeed, normal.Airspeed, normal.ROF, normal.Cost, normal.BuildTime}) {
        EXPECT_EQ(value, 1.0);
    }
    EXPECT_FALSE(normal.BuildSlowdown);
    EXPECT_FALSE(normal.ContentScan);
    // Without its section a record stays as it was.
    EXPECT_EQ(Rule->Diff[DIFF_EASY].Armor, 7.0);
}

TEST_F(ReadingOrder, AScenarioKeyOutlivesTheNextInitialize) {
    HXINIClass main_rules, scenario;
    Load_Rules_Text(main_rules, RulesIni().set("Easy", "Cost", "1.5").set("BuildingTypes", "1", "YARD"));
    Load_Rules_Text(scenario, RulesIni().set("Normal", "Armor", "3").set("BuildingTypes", "1", "SHED"));
    // Initialize empties the type lists before it reads, while Addition reads on top of what is
    // there. That is why the scenario's SHED stands after YARD.
    Rule->Initialize(main_rules);
    Rule->Addition(scenario);
    EXPECT_EQ(Ids_Of_Buildings(), "YARD,SHED");
    Rule->Initialize(main_rules);
    // The types of the scenario went; its key of a section the main file lacks stays.
    EXPECT_EQ(Ids_Of_Buildings(), "YARD");
    // Initialize does not rebuild the rules object. Armor 3 survives because the main file has no
    // [Normal]; had it one without Armor, the value would have gone back to the default.
    EXPECT_EQ(Rule->Diff[DIFF_NORMAL].Armor, 3.0);
    EXPECT_EQ(Rule->Diff[DIFF_EASY].Cost, 1.5);
}

// BOOM has a section in both files with different names, so the result tells which file was read.
// TANK is the counterpart, read from the file passed in.
TEST_F(ReadingOrder, ObjectsReadsAnimationTypesFromTheArtFile) {
    Load_Rules_Text(ArtINI, RulesIni().set("BOOM", "Name", "Art Boom"));
    HXINIClass scenario;
    Load_Rules_Text(scenario, RulesIni()
                                  .set("Animations", "1", "BOOM")
                                  .set("BOOM", "Name", "Scenario Boom")
                                  .set("VehicleTypes", "1", "TANK")
                                  .set("TANK", "Name", "Scenario Tank"));
    Rule->Addition(scenario);
    ASSERT_EQ(AnimTypes.Count(), 1);
    EXPECT_STREQ(AnimTypes[0]->Name, "Art Boom");
    EXPECT_STREQ(UnitTypes[0]->Name, "Scenario Tank");
}

TEST_F(ReadingOrder, TypesReadTheirOwnKeys) {
    HXINIClass ini;
    Load_Rules_Text(ini, RulesIni()
                             .set("InfantryTypes", "1", "BORG")
                             .set("InfantryTypes", "2", "PLAIN")
                             .set("BORG", "Cyborg", "yes")
                             .set("PLAIN", "Name", "Plain Trooper")
                             .set("GUN", "Burst", "3")
                             .set("GUN", "Damage", "$20")
                             .set("GUN", "Speed", "50")
                             .set("GUN", "Range", "2.5")
                             .set("GUN", "MinimumRange", "25%")
                             .set("GUN", "Projectile", "SHELL")
                             .set("SHELL", "Arcing", "true")
                             .set("SHELL", "AA", "no"));
    EXPECT_TRUE(Rule->Do_InfantryTypes(ini));
    // Set by hand so that the reading has something to undo. PLAIN has a section without Cyborg,
    // and an absent key must turn the flag off again.
    InfantryTypes[1]->IsCyborg = true;
    // No list in the file names GUN. Objects goes over the weapons that exist, so the weapon has
    // to be made before that call for its section to be read.
    WeaponTypeClass* gun = WeaponTypeClass::Find_Or_Make("GUN");
    Rule->Objects(ini);
    EXPECT_TRUE(InfantryTypes[0]->IsCyborg);
    EXPECT_FALSE(InfantryTypes[1]->IsCyborg);
    EXPECT_EQ(gun->Burst, 3);
    // The dollar sign marks a hexadecimal number: $20 is 32.
    EXPECT_EQ(gun->Damage, 32);
    // An arcing shell flies at the ballistic speed of the range under the default gravity 3.
    EXPECT_EQ(gun->Speed, 48);
    // Ranges are stored at 256 to the unit: 2.5 gives 640. The percentage follows the same scale,
    // so 25% gives 64.
    EXPECT_EQ(gun->Range, 640);
    EXPECT_EQ(gun->MinimumRange, 64);
    // The projectile the weapon made reads its section in the same pass.
    ASSERT_NE(gun->Projectile, nullptr);
    EXPECT_STREQ(gun->Projectile->IDName, "SHELL");
    EXPECT_TRUE(gun->Projectile->Arcing);
    EXPECT_FALSE(gun->Projectile->Floater);
    // A weapon without a section keeps its defaults.
    WeaponTypeClass* spare = WeaponTypeClass::Find_Or_Make("SPARE");
    spare->Read_INI(ini);
    EXPECT_EQ(spare->Burst, 1);
    EXPECT_EQ(spare->Projectile, nullptr);
}

TEST_F(ReadingOrder, TeamTypesReadTheirSections) {
    HXINIClass ini;
    Load_Rules_Text(
        ini,
        RulesIni().set("Teams", "1", "Raid").set("Teams", "2", "none").set("Raid", "Name", "Night Raid"));
    EXPECT_TRUE(Rule->Do_TeamTypes(ini));
    // The entry "none" makes no team. Raid already has its name here, so this call both makes the
    // teams and reads their sections, without a separate call of Objects.
    ASSERT_EQ(TeamTypes.Count(), 1);
    EXPECT_STREQ(TeamTypes[0]->Name, "Night Raid");
    HXINIClass empty;
    EXPECT_FALSE(Rule->Do_TeamTypes(empty));
}

TEST_F(ReadingOrder, MoviesAreListedOnceEachButNoneEveryTime) {
    HXINIClass art;
    Load_Rules_Text(art, RulesIni()
                             .set("Movies", "1", "Intro")
                             .set("Movies", "2", "INTRO")
                             .set("Movies", "3", "<none>")
                             .set("Movies", "4", "Ending")
                             .set("Movies", "5", "<none>"));
    // Nothing has been read yet, so no movie is known.
    EXPECT_EQ(VQ_From_Name("Intro"), -1);
    EXPECT_TRUE(Rule->Do_Movies(art));
    ASSERT_EQ(Movies.Count(), 4);
    EXPECT_STREQ(Movies[0], "Intro");
    EXPECT_STREQ(Movies[1], "<none>");
    EXPECT_STREQ(Movies[2], "Ending");
    EXPECT_STREQ(Movies[3], "<none>");
    EXPECT_EQ(VQ_From_Name("ending"), 2);
    EXPECT_EQ(VQ_From_Name("<none>"), -1);
    EXPECT_EQ(VQ_From_Name(nullptr), -1);
    HXINIClass empty;
    EXPECT_FALSE(Rule->Do_Movies(empty));
}

// The language rules beside the main rules, with or without a right [Digest].
struct LanguageRules : RulesWorld {
    // Saves the text through the INI writer, so that a digest, when asked for, is computed over
    // the real contents. The path is kept for TearDown; a second call writes the same file name
    // again.
    void Write_Language(RulesIni const& text, bool with_digest) {
        HXINIClass ini;
        Load_Rules_Text(ini, text);
        TextPipe out;
        ini.Save(out, with_digest);
        path = Data_File(tree, "LANGRULE.INI", out.text);
    }
    // The world is emptied by a reset, which would read the file again.
    void TearDown() override {
        // The order matters: the file goes first, then the remembered directory listings, and only
        // then does the base class tear down. A path left empty means the test wrote no file.
        if (!path.empty()) std::remove(path.c_str());
        tv2port::paths_testing::forget_listings();
        RulesWorld::TearDown();
    }
    tv2test::GameTree tree;
    std::string path;
};

// The same three sources are read twice, and the language file's digest is the one thing that
// differs. The second round proves that the missing steps of the first were held back by the
// digest and not by a faulty setup.
TEST_F(LanguageRules, ABadDigestEndsTheReadingBeforeColorAddAndTheGameMode) {
    HXINIClass main_rules;
    Load_Rules_Text(main_rules, RulesIni().set("ColorAdd", "1", "10,20,30").set("Countries", "1", "Home"));
    Data_File(tree, "MODE.INI", "[Countries]\r\n1=ModeLand\r\n");
    // The session will hold a bare pointer to this local object, so the pointer has to be cleared
    // before the object goes.
    MultiplayerGameMode mode("", "", "MODE.INI", "", true, 1);
    Session.Type = GameType(1);
    Session.GameMode = &mode;
    // Puts the session back however the test ends, including when a failed ASSERT returns early.
    // Being declared after mode, it is destroyed before it, so the session never points at a dead
    // object.
    struct Restore {
        ~Restore() {
            Session.Type = GAME_NORMAL;
            Session.GameMode = nullptr;
        }
    } restore;

    Write_Language(RulesIni().set("Countries", "1", "Lingua"), false);
    Rule->Initialize(main_rules);
    // Only Home from the main rules is there. Lingua shows that the language file was refused,
    // ModeLand that the game mode was not reached.
    EXPECT_EQ(HouseTypes.Count(), 1);
    EXPECT_EQ(Rule->ColorAdd[0], RGBClass(0, 0, 0));

    Write_Language(RulesIni().set("Countries", "1", "Lingua"), true);
    Rule->Initialize(main_rules);
    // The second Initialize starts from empty types, so the order is that of reading: main rules,
    // language rules, game mode.
    ASSERT_EQ(HouseTypes.Count(), 3);
    EXPECT_STREQ(HouseTypes[1]->IDName, "Lingua");
    EXPECT_STREQ(HouseTypes[2]->IDName, "ModeLand");
    // The base edition does not read [ColorAdd] at all, so its colour stays black even with a good
    // digest.
    EXPECT_EQ(Rule->ColorAdd[0], Expansion_Edition() ? RGBClass(10, 20, 30) : RGBClass(0, 0, 0));
}

using CountriesAndColours = RulesWorld;

// Each colour makes one library entry and two schemes, one with mode 1 and one with mode 53.
TEST_F(CountriesAndColours, TenColoursGiveTwentySchemesAndARepeatAddsOnlyALibraryEntry) {
    RulesIni text;
    for (int i = 0; i < 10; ++i)
        text.set("Colors", "Scheme" + std::to_string(i), std::to_string(i * 20) + ",200,180");
    HXINIClass ini;
    Load_Rules_Text(ini, text);
    EXPECT_TRUE(Rule->Color_Schemes(ini));
    EXPECT_EQ(ColorSchemes.Count(), 20);
    EXPECT_EQ(SchemeLibrary_Count(), 10);
    std::map<int, int> shades;
    for (int i = 0; i < ColorSchemes.Count(); ++i) ++shades[ColorSchemes[i]->Mode];
    EXPECT_EQ(shades, (std::map<int, int>{{1, 10}, {53, 10}}));
    HXINIClass again;
    // The name matches Scheme3 in another case. The schemes that exist are left alone, but the
    // library still grows, from 10 to 11.
    Load_Rules_Text(again, RulesIni().set("Colors", "SCHEME3", "1,2,3"));
    Rule->Color_Schemes(again);
    EXPECT_EQ(ColorSchemes.Count(), 20);
    EXPECT_EQ(SchemeLibrary_Count(), 11);
    ColorScheme const* three = Fetch_Scheme_By_Name("Scheme3", 53);
    ASSERT_NE(three, nullptr);
    // The first reading wins: 3 * 20 gives the hue 60, and the later 1,2,3 is not taken over.
    EXPECT_EQ(three->BaseColor, HSVClass(60, 200, 180));
    EXPECT_NE(Fetch_Scheme_By_Name("Scheme3", 1), nullptr);
    HXINIClass empty;
    EXPECT_FALSE(Rule->Color_Schemes(empty));
}

TEST_F(CountriesAndColours, ColoursPastFiveHundredAndTwelveAreNotRead) {
    RulesIni text;
    for (int i = 0; i < 600; ++i)
        text.set("Colors", "C" + std::to_string(i), std::to_string(i % 256) + ",200,180");
    HXINIClass ini;
    Load_Rules_Text(ini, text);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Rule->Color_Schemes(ini));
    // The text is compared whole, so the 88 colours past the limit must give one message together
    // and not one apiece.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "rules: [Colors] names more than 512 colours: the rest are not read\n");
    EXPECT_EQ(SchemeLibrary_Count(), 512);
    // Two schemes for each of the 512 colours. C511 is the last one read, as the names count from
    // zero, and C512 is the first one left out.
    EXPECT_EQ(ColorSchemes.Count(), 1024);
    EXPECT_NE(Fetch_Scheme_By_Name("C511", 53), nullptr);
    EXPECT_EQ(Fetch_Scheme_By_Name("C512", 1), nullptr);
}

TEST_F(CountriesAndColours, SidesGatherCountriesAndSideNames) {
    HXINIClass ini;
    Load_Rules_Text(ini, RulesIni()
                             .set("Countries", "1", "Alba")
                             .set("Countries", "2", "Bryn")
                             .set("Countries", "3", "Cael")
                             .set("Sides", "North", "Bryn,Cael")
                             .set("Sides", "All", "Alba,North")
                             .set("Sides", "Lost", "Nobody,,Nowhere")
                             .set("Sides", "Rival", "Cael"));
    // Countries come first because the sides look them up by name; a side read earlier would find
    // none of them.
    EXPECT_TRUE(Rule->Do_HouseTypes(ini));
    EXPECT_TRUE(Rule->Do_Sides(ini));
    ASSERT_EQ(Sides.Count(), 4);
    // A country, then every country of another side, in that side's order.
    EXPECT_EQ(Houses_Of(Sides[1]), "0,1,2");
    // Unknown and empty names add nothing, but the side itself is still made and takes its place
    // among the four.
    EXPECT_EQ(Houses_Of(Sides[2]), "");
    // Two sides list Cael; its side is the later one, and both keep it.
    EXPECT_EQ(Houses_Of(Sides[0]), "1,2");
    EXPECT_EQ(Houses_Of(Sides[3]), "2");
    EXPECT_EQ(HouseTypes[0]->Side, 1);
    // North is side 0 and lists Bryn first, but All takes in North's countries and is read later,
    // so Bryn ends at side 1. Cael is claimed once more by Rival and ends at 3.
    EXPECT_EQ(HouseTypes[1]->Side, 1);
    EXPECT_EQ(HouseTypes[2]->Side, 3);
    HXINIClass empty;
    EXPECT_FALSE(Rule->Do_Sides(empty));
    EXPECT_FALSE(Rule->Do_HouseTypes(empty));
}

TEST_F(CountriesAndColours, ACountrysOwnSideKeyMovesItBetweenSideLists) {
    HXINIClass ini;
    Load_Rules_Text(ini, RulesIni()
                             .set("Countries", "1", "Alba")
                             .set("Countries", "2", "Bryn")
                             .set("Countries", "3", "Cael")
                             .set("Sides", "North", "Alba,Bryn,Cael")
                             .set("Alba", "Side", "Wild")
                             .set("Bryn", "Side", "<none>"));
    // Addition reads the side lists and also the countries' own sections, and the Side key
    // prevails over the list. North starts as 0,1,2, loses Alba to Wild and Bryn to none, and is
    // left with 2.
    Rule->Addition(ini);
    // The key names a new side: Alba leaves North's list for Wild's, Bryn leaves it for none,
    // and Cael keeps its place.
    ASSERT_EQ(Sides.Count(), 2);
    EXPECT_EQ(Houses_Of(Sides[0]), "2");
    EXPECT_STREQ(Sides[1]->IDName, "Wild");
    EXPECT_EQ(Houses_Of(Sides[1]), "0");
    EXPECT_EQ(HouseTypes[0]->Side, 1);
    EXPECT_EQ(HouseTypes[1]->Side, -1);
    EXPECT_EQ(HouseTypes[2]->Side, 0);
    // Sides outlive a reset and are found again by name; their lists are read again, and a
    // country moved again is listed once.
    SideClass const* north = Sides[0];
    Rule->Initialize(ini);
    ASSERT_EQ(Sides.Count(), 2);
    // The pointer itself is compared, since a side of the same name made anew would pass a check
    // by name.
    EXPECT_EQ(Sides[0], north);
    EXPECT_EQ(Houses_Of(Sides[0]), "2");
    EXPECT_EQ(Houses_Of(Sides[1]), "0");
    EXPECT_EQ(HouseTypes[0]->Side, 1);
}

TEST_F(CountriesAndColours, CountriesByNameAndOwnerBits) {
    HXINIClass ini;
    Load_Rules_Text(ini, RulesIni()
                             .set("Countries", "1", "Alba")
                             .set("Countries", "2", "Bryn")
                             .set("Bryn", "Name", "Brynland"));
    Rule->Addition(ini);
    EXPECT_EQ(HouseTypeClass::From_Name("ALBA"), 0);
    // A country is found by its Name as well as by its identifier, without regard to case.
    EXPECT_EQ(HouseTypeClass::From_Name("brynland"), 1);
    EXPECT_EQ(HouseTypeClass::From_Name("<Random>"), HOUSE_RANDOM);
    EXPECT_EQ(HouseTypeClass::From_Name("Cael"), HOUSE_NONE);
    EXPECT_EQ(HouseTypeClass::From_Name(nullptr), HOUSE_NONE);
    // Owners are a bit mask by country number: Bryn is number 1, so its bit is 1 << 1, or 2. The
    // random country is not a number in the list and gives no bit.
    EXPECT_EQ(Owner_From_Name("Bryn"), 2);
    EXPECT_EQ(Owner_From_Name("<random>"), 0);
    EXPECT_EQ(HouseTypes[1]->Fetch_Heap_ID(), 1);
    EXPECT_EQ(HouseTypes[1]->Fetch_RTTI(), RTTI_HOUSETYPE);
}

TEST_F(CountriesAndColours, TheFirstCountryByIdOrNameWinsAndNamesFollowTheirReading) {
    HXINIClass ini;
    // Cael's name is Alba's identifier and Alba's name Cael's: each is found first as itself.
    Load_Rules_Text(ini, RulesIni()
                             .set("Countries", "1", "Alba")
                             .set("Countries", "2", "Cael")
                             .set("Countries", "3", "Dun")
                             .set("Alba", "Name", "cael")
                             .set("Cael", "Name", "ALBA")
                             .set("Dun", "Name", "Dunmore"));
    Rule->Addition(ini);
    // The countries are tried in order, identifier and name together. Alba, at place 0, matches
    // "alba" by identifier and "Cael" by name, so the second country is never reached by either
    // word.
    EXPECT_EQ(HouseTypeClass::From_Name("alba"), 0);
    EXPECT_EQ(HouseTypeClass::From_Name("Cael"), 0) << "Alba's name comes before Cael's identifier";
    EXPECT_EQ(HouseTypeClass::From_Name("DUNMORE"), 2);
    EXPECT_EQ(HouseTypeClass::From_Name("Dun"), 2);
    // A second reading renames Dun: the old name no longer finds it.
    Load_Rules_Text(ini, RulesIni().set("Countries", "1", "Dun").set("Dun", "Name", "Dunvale"));
    // Dun is known already, so it keeps place 2 and only its name changes. Anything that remembers
    // names for the lookup has to follow this change, and the later steps test the same after a
    // making and after a reset.
    Rule->Addition(ini);
    EXPECT_EQ(HouseTypeClass::From_Name("Dunmore"), HOUSE_NONE);
    EXPECT_EQ(HouseTypeClass::From_Name("dunvale"), 2);
    // A country made outside a reading is found at once.
    new HouseTypeClass("Eilan");
    // The constructor enters the country in the global list by itself, which gives it the next
    // number, 3.
    EXPECT_EQ(HouseTypeClass::From_Name("eilan"), 3);
    // After a reset over an empty file none is found.
    HXINIClass empty;
    Rule->Initialize(empty);
    EXPECT_EQ(HouseTypeClass::From_Name("alba"), HOUSE_NONE);
    EXPECT_EQ(HouseTypeClass::From_Name("Dunvale"), HOUSE_NONE);
}

TEST_F(CountriesAndColours, ThreeColorAddEntriesChangeTheFirstThree) {
    if (!Expansion_Edition()) GTEST_SKIP() << "the base edition has no [ColorAdd]";
    // A colour that no entry below could produce, so that places left untouched can be told from
    // places written as black.
    for (int i = 0; i < 16; ++i) Rule->ColorAdd[i] = RGBClass(7, 7, 7);
    HXINIClass ini;
    Load_Rules_Text(
        ini, RulesIni().set("ColorAdd", "z", "1,2,3").set("ColorAdd", "a", "4,5").set("ColorAdd", "m", "x"));
    EXPECT_TRUE(Rule->Read_ColorAdd(ini));
    // Entries fill the places in the order of the file, not by key: "z" comes first although "a"
    // sorts before it. Missing parts count as zero, so "4,5" gives 4,5,0 and "x" gives black.
    EXPECT_EQ(Rule->ColorAdd[0], RGBClass(1, 2, 3));
    EXPECT_EQ(Rule->ColorAdd[1], RGBClass(4, 5, 0));
    EXPECT_EQ(Rule->ColorAdd[2], RGBClass(0, 0, 0));
    for (int i = 3; i < 16; ++i) EXPECT_EQ(Rule->ColorAdd[i], RGBClass(7, 7, 7)) << i;

    RulesIni many;
    for (int i = 0; i < 20; ++i) many.set("ColorAdd", std::to_string(i), std::to_string(i) + ",0,0");
    Load_Rules_Text(ini, many);
    EXPECT_TRUE(Rule->Read_ColorAdd(ini));
    // Twenty entries meet sixteen places, and those from 16 on are dropped. Place 15 holding entry
    // 15 also shows that loading the new text replaced the three earlier entries.
    EXPECT_EQ(Rule->ColorAdd[15], RGBClass(15, 0, 0));
    HXINIClass empty;
    EXPECT_FALSE(Rule->Read_ColorAdd(empty));
}

using DyingTypes = RulesWorld;

// Deleting a type must clear every pointer the rules hold to it, in single members and in lists,
// or the rules would be left with a dangling pointer.
TEST_F(DyingTypes, LeaveEveryMemberAndList) {
    WarheadTypeClass* warhead = WarheadTypeClass::Find_Or_Make("HE");
    WarheadTypeClass* other = WarheadTypeClass::Find_Or_Make("AP");
    Rule->C4Warhead = warhead;
    Rule->CrushWarhead = warhead;
    Rule->IvanWarhead = other;
    BuildingTypeClass* b[5];
    for (int i = 0; i < 5; ++i) b[i] = BuildingTypeClass::Find_Or_Make(("B" + std::to_string(i)).c_str());
    for (BuildingTypeClass* type : b) Rule->BuildConst.Add(type);
    // B2 now stands twice in this list, in the middle and at the end, and twice side by side in
    // Shipyard. Neighbouring repeats matter: a removal that steps on after closing the gap would
    // skip the second.
    Rule->BuildConst.Add(b[2]);
    Rule->Shipyard.Add(b[2]);
    Rule->Shipyard.Add(b[2]);
    Rule->Shipyard.Add(b[4]);
    // Taken before anything is removed, to show later that entries are dropped in place without
    // shrinking the storage.
    int const capacity = Rule->BuildConst.Length();

    // A thing that is not a type, and a type the rules do not hold, change nothing.
    HouseClass house(nullptr);
    Rule->Detach(&house, true);
    Rule->Detach(BuildingTypeClass::Find_Or_Make("Spare"), true);
    EXPECT_EQ(Rule->BuildConst.Count(), 6);

    // No Detach is called here: the type's own destruction has to reach the rules. Both members
    // that name it are cleared, and the one naming another warhead is left alone.
    delete warhead;
    EXPECT_EQ(Rule->C4Warhead, nullptr);
    EXPECT_EQ(Rule->CrushWarhead, nullptr);
    EXPECT_EQ(Rule->IvanWarhead, other);

    delete b[2];
    EXPECT_EQ(Ids_Of(Rule->BuildConst), "B0,B1,B3,B4");
    EXPECT_EQ(Rule->BuildConst.Length(), capacity);
    EXPECT_EQ(Ids_Of(Rule->Shipyard), "B4");
    // The global list closes its gap as well, so B3 moves from number 3 to 2. A number kept from
    // before the deletion would now mean another type.
    EXPECT_EQ(BuildingTypeClass::From_Name("B3"), 2);
}

TEST_F(DyingTypes, InitializeDropsTheOldTypesFromTheRules) {
    HXINIClass ini;
    Load_Rules_Text(ini, RulesIni().set("VehicleTypes", "1", "TANK"));
    Rule->Initialize(ini);
    UnitTypeClass* tank = UnitTypes[0];
    Rule->BaseUnit.Add(tank);
    Rule->UnitCrateType = tank;
    // The old tank is deleted and a new one is made under the same name. The rules must not keep
    // the old pointer, and since the file names neither member, nothing fills them again. From
    // here on, tank points at a deleted object.
    Rule->Initialize(ini);
    EXPECT_EQ(UnitTypes.Count(), 1);
    EXPECT_EQ(Rule->BaseUnit.Count(), 0);
    EXPECT_EQ(Rule->UnitCrateType, nullptr);
}

} // namespace

namespace {

// The lists of object and techno types keep their survivors too: a vehicle type that no rules
// list holds stays between the dying ones.
TEST_F(DyingTypes, InitializeLeavesTheSurvivingTypesInTheirListsInTheirOrder) {
    // The lists are global and sides outlive a reset, so earlier tests may have left entries.
    // Everything below is measured from these counts.
    int const before = AbstractTypes.Count();
    int const objects_before = ObjectTypeClass::ObjectTypes.Count();
    int const technos_before = TechnoTypes.Count();
    SideClass* first = new SideClass("First");
    BuildingTypeClass::Find_Or_Make("YARD");
    WarheadTypeClass::Find_Or_Make("HE");
    auto* kept = new UnitTypeClass("KEPT");
    // Takes the type out of the list that Initialize empties, so it survives while its neighbours
    // die. It remains in the wider lists of abstract, object and techno types.
    UnitTypes.Delete(kept);
    SideClass* second = new SideClass("Second");
    UnitTypeClass::Find_Or_Make("TANK");
    // Six made: First, YARD, HE, KEPT, Second and TANK. Three of them are techno types: YARD, KEPT
    // and TANK.
    ASSERT_EQ(AbstractTypes.Count(), before + 6);
    ASSERT_EQ(TechnoTypes.Count(), technos_before + 3);
    HXINIClass empty;
    Rule->Initialize(empty);
    ASSERT_EQ(AbstractTypes.Count(), before + 3);
    // Survivors and dying types were made in turn, so closing the gaps must keep the order First,
    // KEPT, Second. Filling a gap with the last entry would fail here.
    EXPECT_EQ(AbstractTypes[before], first);
    EXPECT_EQ(AbstractTypes[before + 1], kept);
    EXPECT_EQ(AbstractTypes[before + 2], second);
    ASSERT_EQ(ObjectTypeClass::ObjectTypes.Count(), objects_before + 1);
    EXPECT_EQ(ObjectTypeClass::ObjectTypes[objects_before], kept);
    ASSERT_EQ(TechnoTypes.Count(), technos_before + 1);
    EXPECT_EQ(TechnoTypes[technos_before], kept);
    // Counts cannot be negative, so a sum of zero means that all three lists are empty.
    EXPECT_EQ(BuildingTypes.Count() + Warheads.Count() + UnitTypes.Count(), 0);
    // With KEPT out of UnitTypes, no reset deletes it and the test has to. Its destructor then
    // takes it out of the object and techno lists, bringing both back to their starting counts.
    delete kept;
    EXPECT_EQ(ObjectTypeClass::ObjectTypes.Count(), objects_before);
    EXPECT_EQ(TechnoTypes.Count(), technos_before);
}

} // namespace
