// Loading a rules-sized text: every entry against an independent reading of the text, and
// entries and sections of a load removed, replaced and loaded again.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "files/ini.h"
#include "files/straw.h"
#include "tests/fixtures/ini_texts.h"

namespace {

// The text read line by line with the standard library: section -> entry -> value (the first
// of a repeated name, which is what the generated rules never have).
std::map<std::string, std::map<std::string, std::string>> Read_Plainly(const std::string& text) {
    std::map<std::string, std::map<std::string, std::string>> sections;
    std::istringstream in(text);
    std::string line, current;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            current = line.substr(1, line.find(']') - 1);
            continue;
        }
        size_t equal = line.find('=');
        if (equal != std::string::npos)
            sections[current].emplace(line.substr(0, equal), line.substr(equal + 1));
    }
    return sections;
}

void Load(INIClass& ini, const std::string& text) {
    BufferStraw straw(text.data(), static_cast<int>(text.size()));
    ASSERT_TRUE(ini.Load(straw));
}

} // namespace

TEST(IniLoad, RulesSizedTextHoldsEveryEntryOfTheText) {
    const std::string text = fixtures::large_rules_text(400, 3);
    const auto expected = Read_Plainly(text);
    INIClass ini;
    Load(ini, text);
    EXPECT_EQ(ini.Section_Count(), static_cast<int>(expected.size()));
    char buffer[128];
    for (const auto& [section, entries] : expected) {
        EXPECT_EQ(ini.Entry_Count(section.c_str()), static_cast<int>(entries.size())) << section;
        for (const auto& [name, value] : entries) {
            ini.Get_String(section.c_str(), name.c_str(), "", buffer, sizeof buffer);
            ASSERT_EQ(std::string(buffer), value) << section << " " << name;
        }
    }

    // Replacing, removing and clearing what the load made, then loading it all again.
    EXPECT_TRUE(ini.Put_String("Type7", "Cost", "12"));
    EXPECT_TRUE(ini.Put_String("Type8", "Cost", nullptr));
    EXPECT_TRUE(ini.Clear("Type9"));
    EXPECT_EQ(ini.Get_Int("Type7", "Cost", -1), 12);
    EXPECT_EQ(ini.Get_Int("Type8", "Cost", -1), -1);
    EXPECT_EQ(ini.Entry_Count("Type9"), 0);
    EXPECT_EQ(ini.Entry_Count("Type8"), static_cast<int>(expected.at("Type8").size()) - 1);
    EXPECT_TRUE(ini.Clear());
    EXPECT_EQ(ini.Section_Count(), 0);
    Load(ini, text);
    ini.Get_String("Type9", "Name", "", buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), expected.at("Type9").at("Name"));
    EXPECT_EQ(ini.Get_Int("Type7", "Cost", -1), std::stoi(expected.at("Type7").at("Cost")));
}
