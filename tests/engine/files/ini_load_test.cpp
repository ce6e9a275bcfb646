// Loading a rules-sized text: every entry against an independent reading of the text, and
// entries and sections of a load removed, replaced and loaded again.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>
#include <string>

#include "files/crc.h"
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

// Every key a load gives a section or an entry is the one a fresh CRCEngine gives its name, in
// the order of the text, with the engine's own table and with a table that is not a CRC table.
TEST(IniLoad, KeysAreTheCrcEnginesOfTheNames) {
    std::mt19937 rng(11);
    std::vector<std::string> names;
    for (size_t length = 1; length < 40; ++length) names.push_back(std::string(length, 'a'));
    names.push_back(std::string(300, 'q'));
    for (std::string& name : names) {
        for (char& c : name) {
            c = static_cast<char>('!' + rng() % 90);
            if (c == ';' || c == '=' || c == '[' || c == ']') c = 'k';
        }
    }
    std::string text;
    for (size_t s = 0; s < 4; ++s) {
        text += "[" + names[s * 7] + "]\n";
        for (const std::string& name : names) text += name + "=v\n";
    }
    auto engine_key = [](const std::string& name) {
        CRCEngine crc;
        return crc(name.data(), static_cast<int>(name.size()));
    };
    auto const standard = CRC::_Table;
    for (bool linear : {true, false}) {
        if (!linear) std::swap(CRC::_Table[1], CRC::_Table[2]);
        INIClass ini;
        Load(ini, text);
        for (size_t s = 0; s < 4; ++s) {
            INIClass::INISection const* section = ini.Find_Section(names[s * 7].c_str());
            ASSERT_NE(section, nullptr) << linear << " " << s;
            EXPECT_EQ(INIClass::Name_Key(names[s * 7].c_str()), engine_key(names[s * 7]));
            ASSERT_EQ(section->EntryIndex.Count(), static_cast<int>(names.size()));
            for (size_t i = 0; i < names.size(); ++i) {
                EXPECT_EQ(section->EntryIndex.Fetch_ID_By_Position(static_cast<int>(i)), engine_key(names[i]))
                    << linear << " " << names[i].size();
                EXPECT_EQ(INIClass::Name_Key(names[i].c_str()), engine_key(names[i]));
            }
        }
    }
    CRC::_Table = standard;
}

// A section's entry index ends at the size adding its entries one by one gives: 10 slots, then
// doubling.
TEST(IniLoad, EntryIndexesGrowAsAddingOneByOne) {
    struct Case {
        int entries, size;
    } const cases[] = {{1, 10}, {10, 10}, {11, 20}, {64, 80}, {65, 80}, {130, 160}, {700, 1280}};
    for (const Case& c : cases) {
        std::string text = "[S]\n";
        for (int i = 0; i < c.entries; ++i) text += "k" + std::to_string(i) + "=" + std::to_string(i) + "\n";
        INIClass ini;
        Load(ini, text);
        INIClass::INISection const* section = ini.Find_Section("S");
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(section->EntryIndex.Count(), c.entries);
        EXPECT_EQ(section->EntryIndex.IndexSize, c.size) << c.entries;
        EXPECT_EQ(ini.Get_Int("S", ("k" + std::to_string(c.entries - 1)).c_str(), -1), c.entries - 1);
    }
}

// Clearing a database whose loaded sections were changed, or kept comments, gives back every
// piece (the leak checker of the sanitizer build watches), and the object loads again.
TEST(IniLoad, ClearingChangedAndKeptSectionsFreesEverything) {
    const std::string text = "; head\n[A]\nx=1 ; trail\ny=2\n; between\n[B]\nz=3\n[C]\nw=4\n";
    for (bool keep : {false, true}) {
        INIClass ini;
        BufferStraw straw(text.data(), static_cast<int>(text.size()));
        ASSERT_TRUE(ini.Load(straw, keep));
        EXPECT_TRUE(ini.Put_String("A", "fresh", "5"));
        EXPECT_TRUE(ini.Put_String("B", "z", "6"));
        EXPECT_TRUE(ini.Clear("C", "w"));
        EXPECT_TRUE(ini.Put_String("D", "new", "7"));
        EXPECT_EQ(ini.Get_Int("B", "z", -1), 6);
        EXPECT_TRUE(ini.Clear());
        EXPECT_EQ(ini.Section_Count(), 0);
        Load(ini, text);
        EXPECT_EQ(ini.Get_Int("A", "x", -1), 1);
        EXPECT_EQ(ini.Get_Int("C", "w", -1), 4);
        EXPECT_EQ(ini.Get_Int("D", "new", -1), -1);
    }
}
