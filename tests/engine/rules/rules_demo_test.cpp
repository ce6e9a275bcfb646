// The demo data set's rules, art and computer-player files, found where start-up looks for them
// and read by the rules object.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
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

// Every "key=value" line of `expected` is in `file` with its value; the other contributors of the
// demo data add sections and entries of their own to the same files.
void Expect_Every_Entry(HXINIClass const& file, std::string const& expected) {
    std::istringstream lines(expected);
    std::string section;
    int entries = 0;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (line.front() == '[') {
            section = line.substr(1, line.find(']') - 1);
            continue;
        }
        size_t const equals = line.find('=');
        ASSERT_NE(equals, std::string::npos) << line;
        std::string const key = line.substr(0, equals);
        char value[512] = {};
#if TV2_EDITION_QM
        // The expansion's reader remembers the last section by the address of its name.
        file.Reset();
#endif
        file.Get_String(section.c_str(), key.c_str(), "<none>", value, int(sizeof value));
        EXPECT_EQ(std::string(value), line.substr(equals + 1)) << "[" << section << "] " << key;
        ++entries;
    }
    EXPECT_GT(entries, 0);
}

TEST_F(DemoRules, TheFilesAreTheRulesTextsAndReadIntoTheDemoWorld) {
    fixtures::RulesTexts const texts = fixtures::rules_demo(Expansion_Edition());
    HXINIClass rules, ai;
    HXFileClass rules_file(Md("RULES", ".INI").c_str());
    ASSERT_TRUE(rules.Load(rules_file, false));
    Expect_Every_Entry(rules, texts.rules.text());
    HXFileClass ai_file(Md("AI", ".INI").c_str());
    // The digest holds.
    EXPECT_EQ(ai.Load(ai_file, true), 1);

    RulesClass::Load_Art_INI();
    Expect_Every_Entry(ArtINI, texts.art.text());
    Rule->Initialize(rules);
    ASSERT_EQ(HouseTypes.Count(), 2);
    EXPECT_STREQ(HouseTypes[0]->IDName, "DemoHouse");
    EXPECT_STREQ(HouseTypes[0]->Name, "Demo House");
    ASSERT_EQ(Sides.Count(), 2);
    EXPECT_EQ(HouseTypes[0]->Side, 0);
    EXPECT_EQ(HouseTypes[1]->Side, 1);
    EXPECT_EQ(ColorSchemes.Count(), 8);
    ASSERT_GE(BuildingTypes.Count(), 2);
    EXPECT_STREQ(BuildingTypes[0]->IDName, "DEMOYARD");
    EXPECT_STREQ(BuildingTypes[1]->IDName, "DEMOPOWR");
    EXPECT_NEAR(Rule->Diff[DIFF_EASY].Cost, 0.8, 1e-6);
    EXPECT_EQ(Rule->Do_Movies(ArtINI), true);
    EXPECT_EQ(VQ_From_Name("DEMOEND"), 1);
}

} // namespace
