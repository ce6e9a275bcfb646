// The game INI's readers and writers of countries, sides, building types and sounds by name.
#include <gtest/gtest.h>

#include <string>

#include "buildings/builtype.h"
#include "houses/houstype.h"
#include "houses/side.h"
#include "tests/engine/rules/rules_test_support.h"

namespace {

using fixtures::RulesIni;

// Joins the numbers with commas so that a failed comparison prints the whole list. An empty list
// gives an empty string.
std::string Text_Of(TypeList<int> const& list) {
    std::string text;
    for (int i = 0; i < list.Count(); ++i) text += (i ? "," : "") + std::to_string(list[i]);
    return text;
}

// Builds the default lists handed to the readers. Tests mostly pass a number the entry can't
// produce, such as 7, so a returned default is recognisable.
TypeList<int> List_Of(std::initializer_list<int> values) {
    TypeList<int> list;
    for (int value : values) list.Add(value);
    return list;
}

// Three countries, Alba and Bryn of the side North, Cael of no side.
struct NamedLists : RulesWorld {
    // The order of the entries fixes the numbers used below: Alba 0, Bryn 1, Cael 2, North 0, YARD
    // 0 and SHED 1.
    void SetUp() override {
        RulesWorld::SetUp();
        HXINIClass world;
        Load_Rules_Text(world, RulesIni()
                                   .set("Countries", "1", "Alba")
                                   .set("Countries", "2", "Bryn")
                                   .set("Countries", "3", "Cael")
                                   .set("Sides", "North", "Bryn,Alba")
                                   .set("BuildingTypes", "1", "YARD")
                                   .set("BuildingTypes", "2", "SHED"));
        Rule->Addition(world);
    }
    // Reads an entry back from `out`. The default "(absent)" tells an entry that was never written
    // from one with text.
    std::string Written(char const* entry) {
        char buffer[256];
        out.Get_String("S", entry, "(absent)", buffer, sizeof buffer);
        return buffer;
    }
    HXINIClass out;
};

TEST_F(NamedLists, OwnersAreTheBitsOfTheNamedCountries) {
    HXINIClass ini;
    Load_Rules_Text(ini, RulesIni()
                             .set("S", "Two", "Cael,Nobody,alba")
                             .set("S", "Random", "<random>")
                             .set("S", "Commas", ",,"));
    // Alba is bit 0 and Cael bit 2, giving 0b101. The unknown name adds no bit, and "alba" matches
    // without regard to case.
    EXPECT_EQ(ini.Get_Owners("S", "Two", 99), 0b101);
    EXPECT_EQ(ini.Get_Owners("S", "Random", 99), 0);
    // An entry that is present but names no country gives 0. The default 99 is only for a missing
    // entry.
    EXPECT_EQ(ini.Get_Owners("S", "Commas", 99), 0);
    EXPECT_EQ(ini.Get_Owners("S", "Absent", 99), 99);

    EXPECT_TRUE(out.Put_Owners("S", "Two", 0b101));
    // Names come out in country order, not in the order they were read.
    EXPECT_EQ(Written("Two"), "Alba,Cael");
    // Nothing selected writes nothing and still succeeds.
    EXPECT_TRUE(out.Put_Owners("S", "None", 0));
    // Bit 9 belongs to no country here, so no text results and the entry isn't written, yet the
    // call succeeds.
    EXPECT_TRUE(out.Put_Owners("S", "Unknown", 1 << 9));
    EXPECT_EQ(Written("None"), "(absent)");
    EXPECT_EQ(Written("Unknown"), "(absent)");
}

TEST_F(NamedLists, HouseListsTakeCountriesSidesAndRandom) {
    HXINIClass ini;
    Load_Rules_Text(ini, RulesIni().set("S", "Mixed", "Cael,North,<random>,Nobody").set("S", "Empty", ","));
    // Cael is 2, North opens into its members in the side's own order as 1,0, <random> is -2, and
    // Nobody is skipped.
    EXPECT_EQ(Text_Of(ini.Get_House_List("S", "Mixed", List_Of({7}))), "2,1,0,-2");
    EXPECT_EQ(Text_Of(ini.Get_House_List("S", "Empty", List_Of({7}))), "");
    EXPECT_EQ(Text_Of(ini.Get_House_List("S", "Absent", List_Of({7}))), "7");

    TypeList<HousesType> houses;
    // 9 and -2 name no country and are left out, while 2 and 0 keep their list order.
    for (int house : {2, 0, 9, -2}) houses.Add(HousesType(house));
    EXPECT_TRUE(out.Put_House_List("S", "Houses", houses));
    EXPECT_EQ(Written("Houses"), "Cael,Alba");
}

TEST_F(NamedLists, BuildingListsTakeGroupsAndBuildingNames) {
    HXINIClass ini;
    Load_Rules_Text(ini, RulesIni()
                             .set("S", "Groups", "POWER,RADAR")
                             .set("S", "All", "factory,Barracks,TECH,PROC,shed,Tower,YARD"));
    EXPECT_EQ(Text_Of(HXINIClass::Get_BuildingType_List(ini, "S", "Groups", List_Of({}))), "-1,-4");
    // Group names give negative numbers and buildings their index, so the two can't collide. Case
    // is ignored, and the unknown Tower is dropped.
    EXPECT_EQ(Text_Of(HXINIClass::Get_BuildingType_List(ini, "S", "All", List_Of({}))), "-2,-3,-5,-6,1,0");
    EXPECT_EQ(Text_Of(HXINIClass::Get_BuildingType_List(ini, "S", "Absent", List_Of({3}))), "3");
}

TEST_F(NamedLists, SoundListsKnowNoSoundYet) {
    HXINIClass ini;
    Load_Rules_Text(ini, RulesIni().set("S", "Sounds", "Boom,Bang"));
    EXPECT_EQ(Text_Of(HXINIClass::Get_VocType_List(ini, "S", "Sounds", List_Of({4}))), "");
    EXPECT_EQ(Text_Of(HXINIClass::Get_VocType_List(ini, "S", "Absent", List_Of({4}))), "4");
    EXPECT_TRUE(out.Put_VocType_List("S", "Sounds", List_Of({-1, 3})));
    // Unlike the house list, this writer keeps a place for each number without a sound.
    EXPECT_EQ(Written("Sounds"), "<none>,<none>");
}

TEST_F(NamedLists, SidesByNameMakeUnknownOnes) {
    HXINIClass ini;
    Load_Rules_Text(
        ini, RulesIni().set("S", "Known", "north").set("S", "New", "South").set("S", "None", "<None>"));
    EXPECT_EQ(ini.Get_Side("S", "Known", 5), 0);
    // <None> is an answer of its own, -1, and not the default 5.
    EXPECT_EQ(ini.Get_Side("S", "None", 5), -1);
    EXPECT_EQ(ini.Get_Side("S", "Absent", 5), 5);
    EXPECT_EQ(ini.Get_Side("S", "New", 5), 1);
    // An assertion, because the next line reads Sides[1]. The second read of South below must find
    // this side and not add another.
    ASSERT_EQ(Sides.Count(), 2);
    EXPECT_STREQ(Sides[1]->IDName, "South");
    EXPECT_EQ(ini.Get_Side("S", "New", 5), 1);
    EXPECT_EQ(Sides.Count(), 2);

    // Side 1 exists only because South was read above.
    EXPECT_TRUE(out.Put_Side("S", "One", 1));
    EXPECT_TRUE(out.Put_Side("S", "Gone", 8));
    EXPECT_EQ(Written("One"), "South");
    EXPECT_EQ(Written("Gone"), "<none>");
}

} // namespace
