// The generator object: its first values, its configuration file read again and again, and what
// its destructor frees.
#include "rmg/mapgen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "buildings/builtype.h"
#include "foundation/globals.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/memory_stream.h"

namespace {

// The two editions reach the settings reader under different names, so the tests call it through
// here and stay the same for both.
void Load(MapGeneratorClass& generator) {
#if TV2_EDITION_QM
    generator.Load_Settings();
#else
    generator.Read_RMG_INI();
#endif
}

// Copies the list in order into a vector, so one EXPECT_EQ compares length and values together and
// prints both sides when they differ.
std::vector<int> Items(TypeList<int> const& list) {
    std::vector<int> items;
    for (int i = 0; i < list.Count(); i++) items.push_back(list[i]);
    return items;
}

using Lists = std::vector<TypeList<int> MapGeneratorClass::*>;

// The seven lists each reading empties first, and the six colour lists it does not.
Lists const EMPTIED = {&MapGeneratorClass::RMGLevelLightSettings, &MapGeneratorClass::RMGVegetationMinimums,
                       &MapGeneratorClass::RMGVegetationMaximums, &MapGeneratorClass::TemperateAmbientLight,
                       &MapGeneratorClass::SnowAmbientLight};
Lists const COLOURS = {&MapGeneratorClass::TemperateAmbientRed,  &MapGeneratorClass::TemperateAmbientGreen,
                       &MapGeneratorClass::TemperateAmbientBlue, &MapGeneratorClass::SnowAmbientRed,
                       &MapGeneratorClass::SnowAmbientGreen,     &MapGeneratorClass::SnowAmbientBlue};
// The keys are spelled like the members in COLOURS. They can be looped over separately because the
// reading test gives all six the same value.
char const* const COLOUR_KEYS[] = {"TemperateAmbientRed", "TemperateAmbientGreen", "TemperateAmbientBlue",
                                   "SnowAmbientRed",      "SnowAmbientGreen",      "SnowAmbientBlue"};

} // namespace

TEST(MapGenerator, FirstValues) {
    MapGeneratorClass generator;
    // Settings must sit at offset zero, so the generator's address is also the address of its
    // settings. A member placed before it, or a virtual function added to the class, would break
    // this.
    EXPECT_EQ(static_cast<void*>(&generator), static_cast<void*>(&generator.Settings));
    EXPECT_EQ(generator.LastSettings, nullptr);
    EXPECT_EQ(generator.Preview, nullptr);
    EXPECT_EQ(generator.MapWidth, 0);
    EXPECT_EQ(generator.MapHeight, 0);
    EXPECT_EQ(generator.RMGMinimumVerdite, 2500);
    EXPECT_EQ(generator.RMGMaximumVerdite, 5500);
    EXPECT_EQ(generator.MaxTrees, 500);
    EXPECT_TRUE(generator.SettingsChanged);
    EXPECT_EQ(generator.WaterPlaced, 0);
    EXPECT_EQ(generator.CurrentRegion, 0);
    EXPECT_EQ(generator.BaseLevel, 4);
    EXPECT_FALSE(generator.AllowWaterfalls);
    EXPECT_EQ(generator.Settings.Seed, -1);
    EXPECT_EQ(generator.RMGLevelLightSettings.Count(), 0);
    EXPECT_EQ(generator.TemperateOrePatchLamps.Count(), 0);
}

TEST(MapGenerator, NoConfigurationKeepsTheValues) {
    tv2test::GameTree tree;
    MapGeneratorClass generator;
    // Both lists get an entry before the reading. Without these, an empty list afterwards would
    // not show that the reading cleared it, nor a kept 80 that it left the colours alone.
    generator.RMGLevelLightSettings.Add(5);
    generator.TemperateAmbientRed.Add(80);
    Load(generator);
    EXPECT_EQ(generator.RMGMinimumVerdite, 2500);
    EXPECT_EQ(generator.RMGMaximumVerdite, 5500);
    EXPECT_EQ(generator.MaxTrees, 500);
    // This loop covers the lists of int. The two lamp lists hold building type pointers, which
    // this member pointer type cannot name, so they are checked on their own below.
    for (auto list : EMPTIED) EXPECT_EQ((generator.*list).Count(), 0);
    EXPECT_EQ(generator.TemperateOrePatchLamps.Count(), 0);
    EXPECT_EQ(generator.SnowOrePatchLamps.Count(), 0);
    EXPECT_EQ(Items(generator.TemperateAmbientRed), std::vector<int>{80});
}

TEST(MapGenerator, EachReadingTakesTheFileAgain) {
    tv2test::GameTree tree;
    std::string first = "[General]\nMaxTrees=200\nRMGMinimumVerdite=10\nRMGLevelLightSettings=1,2,3,4\n"
                        "RMGVegetationMinimums=0,5,10,15,20\nTemperateAmbientLight=90,80\n";
    // No other section header has been opened, so these six lines still belong to [General].
    for (char const* key : COLOUR_KEYS) first += std::string(key) + "=7,8,9,10\n";
    tree.data_file(RMG_INI_FILE, first);
    MapGeneratorClass generator;
    Load(generator);
    EXPECT_EQ(generator.MaxTrees, 200);
    EXPECT_EQ(generator.RMGMinimumVerdite, 10);
    // The first file has no such key, so the constructor's 5500 remains.
    EXPECT_EQ(generator.RMGMaximumVerdite, 5500);
    EXPECT_EQ(Items(generator.RMGLevelLightSettings), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Items(generator.RMGVegetationMinimums), (std::vector<int>{0, 5, 10, 15, 20}));
    EXPECT_EQ(Items(generator.TemperateAmbientLight), (std::vector<int>{90, 80}));
    for (auto list : COLOURS) EXPECT_EQ(Items(generator.*list), (std::vector<int>{7, 8, 9, 10}));

    tree.data_file(RMG_INI_FILE, "[General]\nRMGMaximumVerdite=6000\nSnowAmbientLight=3\n");
    // The same generator reads again, so whatever the second file leaves out shows what is carried
    // over from the first reading.
    Load(generator);
    // Absent integers keep their values; the emptied lists start again; the colours stay.
    EXPECT_EQ(generator.MaxTrees, 200);
    EXPECT_EQ(generator.RMGMinimumVerdite, 10);
    EXPECT_EQ(generator.RMGMaximumVerdite, 6000);
    EXPECT_EQ(generator.RMGLevelLightSettings.Count(), 0);
    EXPECT_EQ(generator.RMGVegetationMinimums.Count(), 0);
    EXPECT_EQ(generator.TemperateAmbientLight.Count(), 0);
    EXPECT_EQ(Items(generator.SnowAmbientLight), std::vector<int>{3});
    for (auto list : COLOURS) EXPECT_EQ(Items(generator.*list), (std::vector<int>{7, 8, 9, 10}));
}

// The field amounts are counts of placements: each is kept within what the largest map can take,
// with a line naming the file, and the extremes of an int no longer overflow their difference.
TEST(MapGenerator, TheFieldAmountsAreClampedToWhatAMapCanTake) {
    // The amounts are kept as text because the warning is compared with the value as written in
    // the file. The field named lines is the number of warnings expected, one for each amount out
    // of range.
    struct Case {
        char const* minimum;
        char const* maximum;
        int kept_minimum, kept_maximum;
        int lines;
    } const cases[] = {
        {"-2147483648", "2147483647", 0, 3145728, 2},
        {"0", "3145728", 0, 3145728, 0},
        {"-1", "3145729", 0, 3145728, 2},
        {"7000", "10", 7000, 10, 0},
    };
    // Both limits are allowed values: 0 and 3145728 pass silently, while -1 and 3145729 are each
    // moved by one and reported. The two amounts are judged separately, so 7000 and 10 stay as
    // given although the minimum is the larger. After clamping, their difference lies between
    // -3145728 and 3145728, whereas the first row's raw values differ by 4294967295, too much for
    // a 32-bit int.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.minimum);
        tv2test::GameTree tree;
        tree.data_file(RMG_INI_FILE, std::string("[General]\nRMGMinimumVerdite=") + c.minimum +
                                         "\nRMGMaximumVerdite=" + c.maximum + "\n");
        MapGeneratorClass generator;
        // Capturing begins after the constructor and ends straight after the reading, so only the
        // reader's own output is counted. It must also end before the next case, as only one
        // capture of stderr can be active at a time.
        testing::internal::CaptureStderr();
        Load(generator);
        std::string const said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(generator.RMGMinimumVerdite, c.kept_minimum);
        EXPECT_EQ(generator.RMGMaximumVerdite, c.kept_maximum);
        size_t lines = 0;
        for (size_t at = said.find("rmg: "); at != std::string::npos; at = said.find("rmg: ", at + 1))
            lines++;
        EXPECT_EQ(lines, size_t(c.lines)) << said;
        // In both rows that expect warnings the minimum is out of range, so its full message can
        // be required here.
        if (c.lines > 0) {
            EXPECT_NE(said.find(std::string("rmg: ") + RMG_INI_FILE + ": RMGMinimumVerdite=" + c.minimum +
                                " is outside 0 to 3145728: 0 is used\n"),
                      std::string::npos)
                << said;
        }
    }
}

TEST(MapGenerator, LampListsMakeTheirTypes) {
    tv2test::GameTree tree;
    std::string names;
    // The padding makes each name six characters long, from LMP000 to LMP033. With 33 commas that
    // gives 34 * 6 + 33 = 237 characters, well past the length at which the value is cut.
    for (int i = 0; i < 34; i++)
        names += (i ? "," : "") + std::string("LMP") + (i < 10 ? "00" : "0") + std::to_string(i);
    ASSERT_EQ(names.size(), 34u * 7 - 1);
    tree.data_file(RMG_INI_FILE,
                   "[General]\nTemperateOrePatchLamps=NEWTYPE,NEWTYPE\nSnowOrePatchLamps=" + names + "\n");
    // The type must not exist yet, or finding it after the reading would not prove that the
    // reading made it.
    ASSERT_LT(BuildingTypeClass::From_Name("NEWTYPE"), 0);
    MapGeneratorClass generator;
    Load(generator);
    int const made = BuildingTypeClass::From_Name("NEWTYPE");
    ASSERT_GE(made, 0);
    ASSERT_EQ(generator.TemperateOrePatchLamps.Count(), 2);
    // A repeated name gives two entries but one type: the second NEWTYPE resolves to the object
    // made for the first.
    EXPECT_EQ(generator.TemperateOrePatchLamps[0], BuildingTypes[made]);
    EXPECT_EQ(generator.TemperateOrePatchLamps[1], BuildingTypes[made]);
    // The value is cut at 127 characters: 18 whole names, then the first letter of the next.
    ASSERT_EQ(generator.SnowOrePatchLamps.Count(), 19);
    // Each name with its comma takes 7 characters, so 18 names fill 126 and the 127th is the L of
    // LMP018. The fragment counts as a name and gets a type of its own.
    EXPECT_STREQ(generator.SnowOrePatchLamps[17]->ID_Name(), "LMP017");
    EXPECT_STREQ(generator.SnowOrePatchLamps[18]->ID_Name(), "L");
    EXPECT_LT(BuildingTypeClass::From_Name("LMP018"), 0);

    // The made types leave the type list again.
    std::vector<BuildingTypeClass const*> made_types = {generator.TemperateOrePatchLamps[0]};
    // NEWTYPE went in once although its list holds it twice, since deleting one pointer twice is
    // undefined. The lamp names here all differ, so each entry can be added as it is.
    for (int i = 0; i < generator.SnowOrePatchLamps.Count(); i++)
        made_types.push_back(generator.SnowOrePatchLamps[i]);
    // The lists are emptied before the types are deleted, so the generator holds no dangling
    // pointers when it is destroyed.
    generator.TemperateOrePatchLamps.Clear();
    generator.SnowOrePatchLamps.Clear();
    for (BuildingTypeClass const* type : made_types) delete const_cast<BuildingTypeClass*>(type);
    EXPECT_LT(BuildingTypeClass::From_Name("NEWTYPE"), 0);
}

TEST(MapGenerator, DestructorFreesTheRecords) {
    // The stride is a global shared with other tests in the process, so the old value is put back
    // at the end.
    int const stride = MapCellStride;
    MapCellStride = 5;
    {
        // The inner scope makes the destructor run before RMGCellData is checked.
        MapGeneratorClass generator;
        MapRegionClass::Alloc_Cell_Data();
        // The generator owns this object from here on, so the test does not delete it.
        generator.LastSettings = new MapSeedClass();
    }
    EXPECT_EQ(RMGCellData, nullptr);
    MapCellStride = stride;
}

// The lamp lists' save record: the count, then the entries as they are, in order.
TEST(MapGenerator, LampListSaveRecord) {
    // These addresses are only stored and compared, never followed, so no real building types are
    // needed.
    BuildingTypeClass const* const a = reinterpret_cast<BuildingTypeClass const*>(uintptr_t(0x1000));
    BuildingTypeClass const* const b = reinterpret_cast<BuildingTypeClass const*>(uintptr_t(0x2000));
    TypeList<BuildingTypeClass const*> list;
    // The order b, a, b would reveal a list that sorted its entries or dropped duplicates.
    list.Add(b);
    list.Add(a);
    list.Add(b);
    tv2test::MemoryStream stream;
    list.Save(&stream);
    // The count takes four bytes and each entry the size of a pointer, so the length is 16 bytes
    // with 32-bit pointers and 28 with 64-bit ones.
    ASSERT_EQ(stream.bytes().size(), 4u + 3 * sizeof(void*));
    // The low byte of the count comes first.
    EXPECT_EQ(stream.bytes()[0], 3);
    stream.rewind();
    TypeList<BuildingTypeClass const*> back;
    ASSERT_TRUE(back.Load(&stream));
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back[0], b);
    EXPECT_EQ(back[1], a);
    EXPECT_EQ(back[2], b);

    TypeList<BuildingTypeClass const*> empty;
    tv2test::MemoryStream empty_stream;
    empty.Save(&empty_stream);
    EXPECT_EQ(empty_stream.bytes(), (std::vector<unsigned char>{0, 0, 0, 0}));
    empty_stream.rewind();
    // The list still holds three entries here, so this shows that loading replaces the old
    // contents, even with nothing, instead of adding to them.
    ASSERT_TRUE(back.Load(&empty_stream));
    EXPECT_EQ(back.Count(), 0);
    EXPECT_EQ(back.GrowthStep, 10);
}
