// The type root: names cut to their arrays, the identifier of a nameless type, lookups without
// regard to case, the INI keys read and written, the CRC share and the list of every type.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>

#include "files/crc.h"
#include "files/hxini.h"
#include "tests/engine/files/ini_test.h"
#include "tests/engine/objects/test_things.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

// Checks how a type object gets its names, matches them, exchanges them with an INI, feeds them to
// the CRC and enters the global AbstractTypes list. TestType stands for a concrete type; Load_Text
// and Save_Text move INI content between strings and HXINIClass. Construction appends to
// AbstractTypes and destruction removes from it, so both hooks reset the world to keep counts and
// positions exact. Read_INI and Write_INI find their section by the type's IDName.
class TypeRoot : public ::testing::Test {
protected:
    void SetUp() override { Reset_Object_World(); }
    void TearDown() override { Reset_Object_World(); }
};

TEST_F(TypeRoot, NamesAreCutToTheirArrays) {
    TestType type("ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"); // 30 characters
    EXPECT_STREQ(type.IDName, "ABCDEFGHIJKLMNOPQRSTUVWX");
    // Name starts as the already cut 24-character identifier, although its own array has room for
    // 48, as LongValuesAreCut shows.
    EXPECT_STREQ(type.Name, "ABCDEFGHIJKLMNOPQRSTUVWX");
    EXPECT_STREQ(type.UIName, "");
    ASSERT_NE(type.UINameText, nullptr);
    EXPECT_EQ(type.UINameText[0], 0);
    EXPECT_EQ(AbstractTypes.Count(), 1);
    EXPECT_EQ(AbstractTypes[0], &type);
}

TEST_F(TypeRoot, ANamelessTypeIsNamedByItsAddress) {
    TestType type(nullptr);
    char expected[16];
    // Only the low 32 bits of the address are kept, so the text is exactly eight digits even where
    // pointers are 64 bits wide.
    std::snprintf(expected, sizeof expected, "%08X", unsigned(reinterpret_cast<uintptr_t>(&type)));
    EXPECT_STREQ(type.IDName, expected);
    EXPECT_EQ(std::strlen(type.IDName), 8u);
    EXPECT_STREQ(type.Name, expected);
}

TEST_F(TypeRoot, NamesMatchWithoutRegardToCase) {
    TestType type("E1");
    EXPECT_TRUE(type == "e1");
    EXPECT_TRUE(type == "E1");
    // The whole string must match; a shared beginning is not enough.
    EXPECT_FALSE(type == "E10");
    EXPECT_FALSE(type == nullptr);
}

TEST_F(TypeRoot, ReadingKeepsWhatASectionLacks) {
    HXINIClass ini;
    // Each section lacks one of the two keys, so both fallbacks are covered: Name keeps its value
    // and UIName stays empty.
    ASSERT_TRUE(Load_Text(ini, "[E1]\nUIName=Name:E1\n\n[E2]\nName=Second Rifle\n"));
    TestType first("E1");
    EXPECT_TRUE(first.Read_INI(ini));
    EXPECT_STREQ(first.Name, "E1") << "no Name key: the earlier name";
    EXPECT_STREQ(first.UIName, "Name:E1");

    TestType second("E2");
    EXPECT_TRUE(second.Read_INI(ini));
    EXPECT_STREQ(second.Name, "Second Rifle");
    EXPECT_STREQ(second.UIName, "");

    TestType absent("E3");
    // Set to something other than the identifier, so a Name reset to "E3" would be noticed.
    std::strcpy(absent.Name, "kept");
    EXPECT_FALSE(absent.Read_INI(ini));
    EXPECT_STREQ(absent.Name, "kept");
}

TEST_F(TypeRoot, LongValuesAreCut) {
    HXINIClass ini;
    // Both values exceed their arrays: 60 characters are cut to 48 and 40 are cut to 31.
    const std::string name(60, 'n');
    const std::string label(40, 'u');
    ASSERT_TRUE(Load_Text(ini, "[E1]\nName=" + name + "\nUIName=" + label + "\n"));
    TestType type("E1");
    ASSERT_TRUE(type.Read_INI(ini));
    EXPECT_EQ(std::string(type.Name), name.substr(0, 48));
    EXPECT_EQ(std::string(type.UIName), label.substr(0, 31));
}

// Python's configparser reads the written section back: the name, no label, nothing else.
TEST_F(TypeRoot, WritingReplacesTheSection) {
    HXINIClass ini;
    ASSERT_TRUE(Load_Text(ini, "[E1]\nName=Old\nUIName=Name:Old\nCost=100\n\n[Other]\nA=1\n"));
    TestType type("E1");
    // UIName is still empty, so the old label must vanish along with Cost, while the section Other
    // stays untouched.
    std::strcpy(type.Name, "Light Rifle");
    EXPECT_TRUE(type.Write_INI(ini));
    tv2test::TempDir dir;
    const std::string path = dir.file("written.ini");
    {
        // The stream lives in its own block so that it is flushed and closed before the child
        // process opens the file.
        std::ofstream out(path, std::ios::binary);
        out << Save_Text(ini);
    }
    // configparser lowercases keys by default; setting optionxform to str keeps their case, so
    // Name is compared as written.
    const std::string script = "import configparser,sys\n"
                               "c=configparser.ConfigParser(interpolation=None)\n"
                               "c.optionxform=str\n"
                               "c.read(sys.argv[1])\n"
                               "print(sorted(c['E1'].items()), sorted(c['Other'].items()))\n";
    auto run = tv2test::run_child({"/usr/bin/python3", "-c", script, path});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "[('Name', 'Light Rifle')] [('A', '1')]\n");

    std::strcpy(type.UIName, "Name:Rifle");
    EXPECT_TRUE(type.Write_INI(ini));
    EXPECT_EQ(Value_Of(ini, "E1", "UIName"), "Name:Rifle");
}

TEST_F(TypeRoot, CrcShareFeedsTheNamesAfterTheRoot) {
    TestType type("E1");
    std::strcpy(type.Name, "Rifle");
    std::strcpy(type.UIName, "Name:E1");
    type.ID = 7;
    CRCEngine share;
    type.Compute_CRC(share);
    CRCEngine expected;
    // The root's share comes first, as an int and then a bool. The argument types choose how many
    // bytes are fed, so the literals must keep them.
    expected(7);
    expected(false);
    expected("E1");
    expected("Rifle");
    expected("Name:E1");
    EXPECT_EQ(share.Value(), expected.Value());
}

TEST_F(TypeRoot, ATypeLeavesTheListWhenItDies) {
    auto* a = new TestType("A");
    TestType b("B");
    auto* c = new TestType("C");
    delete a;
    ASSERT_EQ(AbstractTypes.Count(), 2);
    // Removing the first entry moves the others down without changing their order.
    EXPECT_EQ(AbstractTypes[0], &b);
    EXPECT_EQ(AbstractTypes[1], c);
    delete c;
    EXPECT_EQ(AbstractTypes.Count(), 1);
}

TEST_F(TypeRoot, AFullListThatMayNotGrowLeavesTheTypeOut) {
    // With a growth step of 0 the empty list cannot make room, so the type is built but not
    // listed.
    AbstractTypes.Set_Growth_Step(0);
    TestType type("E1");
    EXPECT_EQ(AbstractTypes.Count(), 0);
    EXPECT_STREQ(type.IDName, "E1") << "otherwise whole";
    // The list is global and outlives this test, so its growth is restored for later ones. The
    // type is still alive here and is later destroyed without ever having been listed.
    AbstractTypes.Set_Growth_Step(10);
}
