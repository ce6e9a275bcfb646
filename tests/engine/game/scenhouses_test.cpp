// The scenario's houses with the demo rules' two countries: which [Houses] entries make a house,
// of which country and with what credits, and that the written sections read back the same.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "files/hxini.h"
#include "game/scensects.h"
#include "graphics/scheme.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/rules_texts.h"

namespace {

using HouseList = std::vector<std::pair<std::string, int>>;

struct HousesSection : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        Load_Rules_Text(rules, fixtures::rules_demo(TV2_EDITION_QM != 0).rules);
        testing::internal::CaptureStderr();
        Rule->Initialize(rules);
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(Houses.Count(), 0);
    }
    void TearDown() override {
        while (Houses.Count() > 0) delete Houses[0];
        RulesWorld::TearDown();
    }

    // The houses the text's sections make, by country and credits.
    HouseList Read(std::string const& text) {
        HXINIClass ini;
        Load_Rules_Text(ini, text);
        testing::internal::CaptureStderr();
        ScenarioSections::Read_Houses(ini);
        log = testing::internal::GetCapturedStderr();
        return Houses_Now();
    }
    static HouseList Houses_Now() {
        HouseList houses;
        for (int i = 0; i < Houses.Count(); ++i) {
            HouseClass const* house = Houses[i];
            EXPECT_EQ(house->Balance, house->Static.Credits) << "the balance starts at the credits";
            houses.emplace_back(house->Class->IDName, house->Static.Credits);
        }
        return houses;
    }

    HXINIClass rules;
    std::string log;
};

TEST_F(HousesSection, EachCountryNamedMakesOneHouseWithItsCredits) {
    struct Case {
        char const* what;
        char const* text;
        HouseList houses;
        char const* said; // a line of the log, or null for none
    } const cases[] = {
        {"the demo map's house",
         "[Houses]\n0=DemoHouse\n[DemoHouse]\nCredits=5000\n",
         {{"DemoHouse", 5000}},
         nullptr},
        {"both countries, in the list's order",
         "[Houses]\n0=Neutral\n1=DemoHouse\n[DemoHouse]\nCredits=10\n",
         {{"Neutral", 0}, {"DemoHouse", 10}},
         nullptr},
        {"a house named apart from its country",
         "[Houses]\n0=Rebels\n[Rebels]\nCountry=DemoHouse\nCredits=-7\n",
         {{"DemoHouse", -7}},
         nullptr},
        {"a name no country has",
         "[Houses]\n0=Nobody\n1=DemoHouse\n",
         {{"DemoHouse", 0}},
         "game: [Houses] Nobody: no country named Nobody; no house made\n"},
        {"a country named twice keeps its first house",
         "[Houses]\n0=DemoHouse\n1=Rebels\n[DemoHouse]\nCredits=5\n[Rebels]\nCountry=DemoHouse\nCredits=9\n",
         {{"DemoHouse", 5}},
         "game: [Houses] Rebels: country DemoHouse has its house already; no second made\n"},
        {"no entries", "[Houses]\n", {}, nullptr},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read(c.text), c.houses);
        EXPECT_EQ(log, c.said != nullptr ? c.said : "");
        while (Houses.Count() > 0) delete Houses[0];
    }
}

// A section of thousands of refused entries logs one line for all of them.
TEST_F(HousesSection, RefusedEntriesAreOneLineForTheSection) {
    std::string text = "[Houses]\n0=DemoHouse\n";
    for (int i = 1; i <= 3000; ++i)
        text += std::to_string(i) + (i % 2 ? "=Nobody" + std::to_string(i) + "\n" : "=DemoHouse\n");
    EXPECT_EQ(Read(text), (HouseList{{"DemoHouse", 0}}));
    EXPECT_EQ(log, "game: [Houses] Nobody1: no country named Nobody1; no house made (and 2999 more entries "
                   "refused)\n");
    while (Houses.Count() > 0) delete Houses[0];
    EXPECT_EQ(Read("[Houses]\n0=DemoHouse\n1=Nobody\n2=Somebody\n"), (HouseList{{"DemoHouse", 0}}));
    EXPECT_EQ(log,
              "game: [Houses] Nobody: no country named Nobody; no house made (and 1 more entry refused)\n");
}

TEST_F(HousesSection, WrittenHousesReadBackAsTheSameHouses) {
    HouseList const read = Read("[Houses]\n0=Rebels\n1=Neutral\n[Rebels]\nCountry=DemoHouse\nCredits=750\n"
                                "PercentBuilt=30\nNodeCount=1\n000=-1,3,4\n[Neutral]\nCredits=3\n");
    ASSERT_EQ(read, (HouseList{{"DemoHouse", 750}, {"Neutral", 3}}));
    HXINIClass written;
    ScenarioSections::Write_Houses(written);
    // A house without a colour takes the first many-shaded scheme, the rules' first colour; each
    // house's base plan follows its own keys.
    EXPECT_EQ(Saved_Text(written), "[Houses]\r\n0=DemoHouse\r\n1=Neutral\r\n\r\n"
                                   "[DemoHouse]\r\nCountry=DemoHouse\r\nCredits=750\r\nColor=DemoGold\r\n"
                                   "PercentBuilt=30\r\nNodeCount=1\r\n000=-1,3,4\r\n\r\n"
                                   "[Neutral]\r\nCountry=Neutral\r\nCredits=3\r\nColor=DemoGold\r\n"
                                   "PercentBuilt=0\r\nNodeCount=0\r\n");
    while (Houses.Count() > 0) delete Houses[0];
    testing::internal::CaptureStderr();
    ScenarioSections::Read_Houses(written);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(Houses_Now(), read);
    ASSERT_EQ(Houses[0]->Base.Nodes.Count(), 1);
    EXPECT_EQ(Houses[0]->Base.Nodes[0], BaseNodeClass(-1, Cell(3, 4)));
    EXPECT_EQ(Houses[0]->Base.PercentBuilt, 30);
    EXPECT_EQ(Houses[0]->Base.House, Houses[0]);
    EXPECT_EQ(Houses[1]->Base.Nodes.Count(), 0);
}

// A house's colour names a lit scheme (the one of 53 shades the view's alpha can darken), which it
// keeps through a written copy; no colour, or a colour the rules lack, is the first lit scheme.
TEST_F(HousesSection, AHouseTakesTheLitSchemeOfItsColour) {
    Read("[Houses]\n0=DemoHouse\n1=Neutral\n[DemoHouse]\nColor=DemoTeal\n[Neutral]\nColor=Nowhere\n");
    ASSERT_EQ(Houses.Count(), 2);
    struct Case {
        int house;
        char const* scheme;
    } const cases[] = {{0, "DemoTeal"}, {1, "DemoGold"}};
    for (Case const& c : cases) {
        int const index = Houses[c.house]->ColorScheme;
        ASSERT_TRUE(index >= 0 && index < ColorSchemes.Count()) << c.scheme;
        EXPECT_STREQ(ColorSchemes[index]->Name, c.scheme);
        EXPECT_EQ(ColorSchemes[index]->Mode, 53) << c.scheme;
    }
    HXINIClass written;
    ScenarioSections::Write_Houses(written);
    char colour[32] = {};
    written.Get_String("DemoHouse", "Color", "", colour, sizeof colour);
    EXPECT_STREQ(colour, "DemoTeal");
}

} // namespace
