// The demo data set's rules, art and computer-player files, found where start-up looks for them
// and read by the rules object.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "files/hxfile.h"
#include "files/mixfile.h"
#include "foundation/globals.h"
#include "houses/houstype.h"
#include "houses/side.h"
#include "movies/movies.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/demo_data.h"

namespace {

std::string Md(char const* stem, char const* extension) {
    return std::string(stem) + (Expansion_Edition() ? "MD" : "") + extension;
}

struct DemoRules : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        ASSERT_NO_FATAL_FAILURE(Write_Demo_Tree(tree));
        local = std::make_unique<MixFileClass>(Md("LOCAL", ".MIX").c_str(), nullptr);
        ASSERT_TRUE(local->Is_Valid());
    }
    void TearDown() override {
        local.reset();
        RulesWorld::TearDown();
    }
    tv2test::GameTree tree;
    std::unique_ptr<MixFileClass> local;
};

TEST_F(DemoRules, TheFilesAreTheRulesTextsAndReadIntoTheDemoWorld) {
    fixtures::RulesTexts const texts = fixtures::rules_demo(Expansion_Edition());
    HXINIClass rules, ai;
    HXFileClass rules_file(Md("RULES", ".INI").c_str());
    ASSERT_TRUE(rules.Load(rules_file, false));
    EXPECT_EQ(Saved_Text(rules), texts.rules.text());
    HXFileClass ai_file(Md("AI", ".INI").c_str());
    // The digest holds.
    EXPECT_EQ(ai.Load(ai_file, true), 1);

    RulesClass::Load_Art_INI();
    EXPECT_EQ(Saved_Text(ArtINI), texts.art.text());
    Rule->Initialize(rules);
    ASSERT_EQ(HouseTypes.Count(), 2);
    EXPECT_STREQ(HouseTypes[0]->IDName, "DemoHouse");
    EXPECT_STREQ(HouseTypes[0]->Name, "Demo House");
    ASSERT_EQ(Sides.Count(), 2);
    EXPECT_EQ(HouseTypes[0]->Side, 0);
    EXPECT_EQ(HouseTypes[1]->Side, 1);
    EXPECT_EQ(ColorSchemes.Count(), 8);
    EXPECT_EQ(BuildingTypes.Count(), 2);
    EXPECT_NEAR(Rule->Diff[DIFF_EASY].Cost, 0.8, 1e-6);
    EXPECT_EQ(Rule->Do_Movies(ArtINI), true);
    EXPECT_EQ(VQ_From_Name("DEMOEND"), 1);
}

} // namespace
