// The demo data set's rules, art and computer-player files, found where start-up looks for them
// and read by the rules object.
#include <gtest/gtest.h>

#include <memory>
#include <set>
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

// What of a written INI text is the rules text's: its sections in the file's order, each with the
// entries whose keys the rules text names. Other demo contributors add sections and keys of their
// own, so a lost, moved or changed rules entry shows where the additions do not.
std::string Rules_Part(std::string const& written, fixtures::RulesIni const& rules) {
    fixtures::RulesIni part;
    std::istringstream in(written);
    fixtures::RulesIni::Section const* from = nullptr;
    std::set<std::string> keys;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            auto const place = rules.places.find(line.substr(1, line.size() - 2));
            from = place != rules.places.end() ? &rules.sections[place->second] : nullptr;
            keys.clear();
            if (from == nullptr) continue;
            part.section(from->name);
            for (auto const& entry : from->entries) keys.insert(entry.first);
            continue;
        }
        size_t const equals = line.find('=');
        if (from == nullptr || equals == std::string::npos || keys.count(line.substr(0, equals)) == 0)
            continue;
        part.set(from->name, line.substr(0, equals), line.substr(equals + 1));
    }
    return part.text();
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

// The comparison lets through what contributors add and nothing a rules text loses or changes.
TEST(DemoRulesPart, AdditionsPassAndLossesOrChangesShow) {
    fixtures::RulesIni rules;
    rules.set("General", "A", "1").set("General", "B", "two").set("Sides", "S", "x");
    std::string const crlf = "\r\n";
    struct Case {
        char const* what;
        std::string written;
        bool same;
    };
    for (Case const& c : {
             Case{"the text itself", rules.text(), true},
             Case{"added key and section",
                  "[Animations]" + crlf + "0=DFIRE" + crlf + crlf + "[General]" + crlf + "A=1" + crlf +
                      "Wake=DWAKE" + crlf + "B=two" + crlf + crlf + "[Sides]" + crlf + "S=x" + crlf,
                  true},
             Case{"changed value",
                  "[General]" + crlf + "A=1" + crlf + "B=three" + crlf + crlf + "[Sides]" + crlf + "S=x" +
                      crlf,
                  false},
             Case{"lost key", "[General]" + crlf + "A=1" + crlf + crlf + "[Sides]" + crlf + "S=x" + crlf,
                  false},
             Case{"lost section", "[General]" + crlf + "A=1" + crlf + "B=two" + crlf, false},
             Case{"moved section",
                  "[Sides]" + crlf + "S=x" + crlf + crlf + "[General]" + crlf + "A=1" + crlf + "B=two" + crlf,
                  false},
         }) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Rules_Part(c.written, rules) == rules.text(), c.same);
    }
}

TEST_F(DemoRules, TheFilesAreTheRulesTextsAndReadIntoTheDemoWorld) {
    fixtures::RulesTexts texts = fixtures::rules_demo(Expansion_Edition());
    // The skirmish's rival country joins the demo side.
    texts.rules.set("Countries", "2", "DemoRival").set("Sides", "DemoSide", "DemoHouse,DemoRival");
    texts.rules.set("DemoRival", "Name", "Demo Rival").set("DemoRival", "UIName", "Name:DemoRival");
    HXINIClass rules, ai;
    HXFileClass rules_file(Md("RULES", ".INI").c_str());
    ASSERT_TRUE(rules.Load(rules_file, false));
    EXPECT_EQ(Rules_Part(Saved_Text(rules), texts.rules), texts.rules.text());
    HXFileClass ai_file(Md("AI", ".INI").c_str());
    // The digest holds.
    EXPECT_EQ(ai.Load(ai_file, true), 1);

    RulesClass::Load_Art_INI();
    EXPECT_EQ(Rules_Part(Saved_Text(ArtINI), texts.art), texts.art.text());
    Rule->Initialize(rules);
    // The random maps' country of the lights comes last.
    ASSERT_EQ(HouseTypes.Count(), 4);
    EXPECT_STREQ(HouseTypes[0]->IDName, "DemoHouse");
    EXPECT_STREQ(HouseTypes[0]->Name, "Demo House");
    EXPECT_STREQ(HouseTypes[2]->IDName, "DemoRival");
    EXPECT_STREQ(HouseTypes[3]->IDName, "Special");
    ASSERT_EQ(Sides.Count(), 2);
    EXPECT_EQ(HouseTypes[0]->Side, 0);
    EXPECT_EQ(HouseTypes[1]->Side, 1);
    EXPECT_EQ(HouseTypes[2]->Side, 0);
    // The texts' four colours, the loadout's yellow, green and red and the skirmish's DemoBlue,
    // each as a plain and a lit scheme.
    EXPECT_EQ(ColorSchemes.Count(), 16);
    ASSERT_GE(BuildingTypes.Count(), 2);
    EXPECT_STREQ(BuildingTypes[0]->IDName, "DEMOYARD");
    EXPECT_STREQ(BuildingTypes[1]->IDName, "DEMOPOWR");
    EXPECT_NEAR(Rule->Diff[DIFF_EASY].Cost, 0.8, 1e-6);
    EXPECT_EQ(Rule->Do_Movies(ArtINI), true);
    EXPECT_EQ(VQ_From_Name("DEMOEND"), 1);
}

} // namespace
