// The random map's settings record: its seed file written and read back, the load dialog's list
// entries, the clamps, the random draw against a python model, and a territory game's settings.
#include "rmg/mapseed.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/globals.h"
#include "foundation/random.h"
#include "foundation/strtable.h"
#include "online/online.h"
#include "rmg/mapgen.h"
#include "session/session.h"
#include "tests/fixtures/game_tree.h"

namespace {

// Copies code units one by one up to the terminating zero, without decoding them, so 0x4E2D stays
// one element. The result compares by content, where two WCHAR arrays would compare by address.
std::u16string Text(WCHAR const* text) {
    std::u16string out;
    for (int i = 0; text[i] != 0; i++) out += char16_t(text[i]);
    return out;
}

// Writes straight into the record's own buffer, bypassing Load_File and Save_File. There is no
// length check, so the text must fit the buffer with its terminator; an empty text leaves an empty
// description.
void Set_Description(MapSeedClass& seed, char const* text) {
    int i = 0;
    for (; text[i] != 0; i++) seed.Description[i] = WCHAR(text[i]);
    seed.Description[i] = 0;
}

// The draw for a given map type is an overload of Randomize in one edition and a method with its
// own name in the other. Going through this helper keeps the range tests free of edition checks.
void Randomize_Type(MapSeedClass& seed, int type) {
#if TV2_EDITION_QM
    seed.Randomize(type);
#else
    seed.Randomize_For_Map_Type(type);
#endif
}

// The record's numbers in the seed file's order.
std::vector<int> Numbers(MapSeedClass const& s) {
    // Description is not among these values, so a test that compares two records through this list
    // has to compare the description separately.
    return {s.Width,         s.Height,     s.NumPlayers,    s.Seed,          s.MapType,     s.Theater,
            s.Time,          s.RegionSize, s.Ruggedness,    s.Accessibility, s.WaterAmount, s.Verdite,
            s.VerditeLayout, s.Vegetation, s.UrbanPresence, s.Resources};
}

char const* const KEYS[] = {"Width",         "Height",        "NumPlayers",    "Seed",
                            "MapType",       "Theater",       "Time",          "RegionSize",
                            "Ruggedness",    "Accessibility", "WaterAmount",   "Verdite",
                            "VerditeLayout", "Vegetation",    "UrbanPresence", "Resources"};

// The entry lines of a written INI text, in order.
std::vector<std::string> Lines(std::string const& text) {
    // Carriage returns and blank lines are dropped, so the comparison depends neither on the line
    // ending nor on spacing between entries. For example "a\r\n\r\nb" gives "a" and "b".
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // A last line without a newline runs to the end of the text; start then becomes size + 1
        // and the loop ends.
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace

// The tests that read a file without a Description key expect an empty default, which holds only
// while no string table is loaded. The assertion stops a test early if something before it left
// one initialized.
struct SeedFileTest : ::testing::Test {
    void SetUp() override { ASSERT_FALSE(StringTable::Is_Initialized()); }
    tv2test::GameTree Tree;
};

TEST_F(SeedFileTest, NewRecordWritesTheKeysInOrder) {
    MapSeedClass seed;
    EXPECT_EQ(seed.Description[0], 0);
    EXPECT_STREQ(seed.Extension, "SED");
    // Compares addresses, not text: the base class's member, reached by its qualified name, must
    // refer to the record's own buffer.
    EXPECT_EQ(seed.LoadOptionsClass::Description, seed.Description);
    ASSERT_TRUE(seed.Save_File("fresh.sed", nullptr));
    std::vector<std::string> const lines = Lines(tv2test::read_file(Tree.write_dir() + "/fresh.sed"));
    // The section line and sixteen keys, and no Description line: the record's description is
    // empty and a null one was passed to Save_File.
    std::vector<std::string> const expected = {
        "[RandomMap]",     "Width=0",       "Height=0",  "NumPlayers=2",    "Seed=-1",
        "MapType=1",       "Theater=0",     "Time=1",    "RegionSize=0",    "Ruggedness=0",
        "Accessibility=0", "WaterAmount=0", "Verdite=0", "VerditeLayout=0", "Vegetation=0",
        "UrbanPresence=0", "Resources=1"};
    EXPECT_EQ(lines, expected);
}

TEST_F(SeedFileTest, SaveThenLoadKeepsEveryField) {
    MapSeedClass saved;
    // Gives the sixteen fields distinct values in steps of 7, from 3 * 7 - 40 = -19 for Width to
    // 18 * 7 - 40 = 86 for Resources. Two swapped keys would therefore show, and so would a lost
    // minus sign or a clamp on the way.
    int value = 3;
    for (int* field :
         {&saved.Width, &saved.Height, &saved.NumPlayers, &saved.Seed, &saved.MapType, &saved.Theater,
          &saved.Time, &saved.RegionSize, &saved.Ruggedness, &saved.Accessibility, &saved.WaterAmount,
          &saved.Verdite, &saved.VerditeLayout, &saved.Vegetation, &saved.UrbanPresence, &saved.Resources})
        *field = value++ * 7 - 40;
    // The last two units lie outside ASCII and 0x4E2D needs both of its bytes, so a description
    // narrowed to single bytes would not survive the round trip.
    WCHAR const description[] = {'H', 'i', 'l', 'l', 's', ' ', 0x00E9, 0x4E2D, 0};
    ASSERT_TRUE(saved.Save_File("round.sed", description));
    // Save_File also stores the description it is given in the record itself, not just in the
    // file.
    EXPECT_EQ(Text(saved.Description), Text(description));

    MapSeedClass loaded;
    ASSERT_TRUE(loaded.Load("round.sed"));
    EXPECT_EQ(Numbers(loaded), Numbers(saved));
    EXPECT_EQ(Text(loaded.Description), Text(description));
}

TEST_F(SeedFileTest, AbsentKeysKeepTheRecord) {
    Tree.write_file("partial.sed", "[RandomMap]\nWidth=3\nTheater=2\nMapType=0\n");
    MapSeedClass seed;
    // Both values differ from a new record's -1 and 2, so the checks below tell a kept value from
    // one reset to its default.
    seed.Seed = 1234;
    seed.NumPlayers = 6;
    ASSERT_TRUE(seed.Load_File("partial.sed"));
    EXPECT_EQ(seed.Seed, 1234);
    EXPECT_EQ(seed.NumPlayers, 6);
    EXPECT_EQ(seed.Width, 3);
    // Kept as read: the generation refuses a theater outside its table.
    EXPECT_EQ(seed.Theater, 2);
    EXPECT_EQ(seed.MapType, 0);
    // No string file: the description's default is empty.
    EXPECT_EQ(seed.Description[0], 0);
}

TEST_F(SeedFileTest, ValuesAreNotClamped) {
    // Each value is outside what Fixup_Settings lets through, except Theater, which it leaves
    // alone. Loading must not limit them: NumPlayers stays 40 here, although the fixup would make
    // it 8.
    Tree.write_file("wild.sed", "[RandomMap]\nNumPlayers=40\nSeed=99999999\nVerdite=-5\nTheater=9\n");
    MapSeedClass seed;
    ASSERT_TRUE(seed.Load_File("wild.sed"));
    EXPECT_EQ(seed.NumPlayers, 40);
    EXPECT_EQ(seed.Seed, 99999999);
    EXPECT_EQ(seed.Verdite, -5);
    EXPECT_EQ(seed.Theater, 9);
}

TEST_F(SeedFileTest, MissingFileChangesNothing) {
    MapSeedClass seed;
    // Non-default contents, so that a failed load which reset the record would be noticed.
    seed.Seed = 77;
    Set_Description(seed, "kept");
    EXPECT_FALSE(seed.Load_File("absent.sed"));
    EXPECT_FALSE(seed.Load_File(nullptr));
    EXPECT_EQ(seed.Seed, 77);
    EXPECT_EQ(Text(seed.Description), u"kept");
    EXPECT_FALSE(seed.Save_File(nullptr, nullptr));
}

TEST_F(SeedFileTest, LongDescriptionIsCut) {
    std::string hex;
    // Each "41," is one code unit in hex, the letter A. Of the 200 units the load keeps 127.
    for (int i = 0; i < 200; i++) hex += "41,";
    Tree.write_file("long.sed", "[RandomMap]\nDescription=" + hex + "\n");
    MapSeedClass seed;
    ASSERT_TRUE(seed.Load_File("long.sed"));
    EXPECT_EQ(Text(seed.Description), std::u16string(127, u'A'));
}

TEST_F(SeedFileTest, ListEntries) {
    // The description is stored as hex code units: 4d, 61, 70 spell "Map".
    Tree.write_file("named.sed", "[RandomMap]\nDescription=4d,61,70\n");
    // A file without a description is still listed, but its entry is marked as not valid and as an
    // old version.
    Tree.write_file("blank.sed", "[RandomMap]\nSeed=4\n");
    // 44 characters with the extension; the entry's Filename keeps the first 32, so the extension
    // is lost from it.
    std::string const long_name = std::string(40, 'l') + ".sed";
    Tree.write_file(long_name, "[RandomMap]\nDescription=4c\n");
    // These three files exist and carry a description, so their refusal below comes from their
    // names and not from a failed read. Both spellings of the first are written because a
    // case-sensitive file system treats them as two files.
    Tree.write_file("RANDMAP.SED", "[RandomMap]\nDescription=41\n");
    Tree.write_file("randmap.sed", "[RandomMap]\nDescription=41\n");
    Tree.write_file("LastMap.SED", "[RandomMap]\nDescription=41\n");

    // Name and Alternate fill the find data, and Listed is the expected return of Read_File.
    // Usable is checked twice, as IsValid and as the opposite of IsOldVersion. The row with an
    // empty Name expects the alternate name to be read and reported instead.
    struct Case {
        char const* Name;
        char const* Alternate;
        bool Listed;
        bool Usable;
        std::u16string Descr;
        std::string Filename;
    };
    Case const cases[] = {
        {"named.sed", "", true, true, u"Map", "named.sed"},
        {"blank.sed", "", true, false, u"", "blank.sed"},
        {long_name.c_str(), "", true, true, u"L", std::string(32, 'l')},
        {"", "named.sed", true, true, u"Map", "named.sed"},
        {"RANDMAP.SED", "", false, false, u"", ""},
        {"randmap.sed", "", false, false, u"", ""},
        {"LastMap.SED", "", false, false, u"", ""},
        {"nowhere.sed", "", false, false, u"", ""},
    };
    MapSeedClass seed;
    for (Case const& c : cases) {
        WIN32_FIND_DATAA found = {};
        // Copying at most size - 1 bytes into a zeroed structure keeps the name terminated.
        std::strncpy(found.cFileName, c.Name, sizeof found.cFileName - 1);
        std::strncpy(found.cAlternateFileName, c.Alternate, sizeof found.cAlternateFileName - 1);
        found.ftLastWriteTime.dwLowDateTime = 0x01234567;
        found.ftLastWriteTime.dwHighDateTime = 0x89ABCDEF;
        FileEntryClass entry = {};
        // A stale number, so the later check for 0 proves that Read_File resets it.
        entry.ScenarioNumber = 9;
        ASSERT_EQ(seed.Read_File(&entry, &found), c.Listed) << c.Name;
        // A refused file has no expectations for the entry's contents.
        if (!c.Listed) continue;
        EXPECT_EQ(entry.IsValid, c.Usable) << c.Name;
        EXPECT_EQ(entry.IsOldVersion, !c.Usable) << c.Name;
        EXPECT_EQ(Text(entry.Descr), c.Descr) << c.Name;
        EXPECT_EQ(std::string(entry.Filename), c.Filename) << c.Name;
        EXPECT_EQ(entry.ScenarioNumber, 0);
        EXPECT_EQ(entry.FileTime.dwLowDateTime, 0x01234567u);
        EXPECT_EQ(entry.FileTime.dwHighDateTime, 0x89ABCDEFu);
    }
    WIN32_FIND_DATAA found = {};
    FileEntryClass entry = {};
    EXPECT_FALSE(seed.Read_File(nullptr, &found));
    EXPECT_FALSE(seed.Read_File(&entry, nullptr));
}

TEST_F(SeedFileTest, DeleteFile) {
    Tree.write_file("gone.sed", "[RandomMap]\n");
    MapSeedClass seed;
    EXPECT_TRUE(seed.Delete_File("gone.sed"));
    EXPECT_FALSE(tv2test::exists(Tree.write_dir() + "/gone.sed"));
    EXPECT_FALSE(seed.Delete_File("gone.sed"));
}

TEST(MapSeed, FixupSettings) {
    struct Case {
        // A pointer to member lets one table drive all the fields; each row sets a single field on
        // a fresh record.
        int MapSeedClass::*Field;
        int Value;
        int Expected;
    };
    // The rows sit on or just past the limits. Verdite has a lower limit of 1, so 0 becomes 1,
    // while WaterAmount goes from -1 to 0. NumPlayers is held to 2 through 8 and Seed to 0 through
    // 65535. Theater passes through unchanged, even at -2.
    Case const cases[] = {
        {&MapSeedClass::Verdite, 0, 1},
        {&MapSeedClass::Verdite, 101, 100},
        {&MapSeedClass::Verdite, -3, 1},
        {&MapSeedClass::Seed, -1, 0},
        {&MapSeedClass::Seed, 70000, 65535},
        {&MapSeedClass::Seed, 65535, 65535},
        {&MapSeedClass::NumPlayers, 1, 2},
        {&MapSeedClass::NumPlayers, 9, 8},
        {&MapSeedClass::NumPlayers, 5, 5},
        {&MapSeedClass::MapType, 5, 4},
        {&MapSeedClass::MapType, -1, 0},
        {&MapSeedClass::Theater, 7, 7},
        {&MapSeedClass::Theater, -2, -2},
        {&MapSeedClass::Resources, 4, 3},
        {&MapSeedClass::Time, 4, 3},
        {&MapSeedClass::Width, 9, 3},
        {&MapSeedClass::Height, -1, 0},
        {&MapSeedClass::Ruggedness, 101, 100},
        {&MapSeedClass::WaterAmount, -1, 0},
        {&MapSeedClass::VerditeLayout, 200, 100},
        {&MapSeedClass::Vegetation, 150, 100},
        {&MapSeedClass::UrbanPresence, -9, 0},
        {&MapSeedClass::Accessibility, 101, 100},
        {&MapSeedClass::RegionSize, 101, 100},
    };
    for (Case const& c : cases) {
        MapSeedClass seed;
        seed.*c.Field = c.Value;
        // The method returns the record itself, by reference, so calls can be chained.
        EXPECT_EQ(&seed.Fixup_Settings(), &seed);
        EXPECT_EQ(seed.*c.Field, c.Expected) << c.Value;
    }
}

#if !TV2_EDITION_QM
TEST(MapSeed, ClampSetting) {
    MapSeedClass seed;
    // With the last argument true, a value out of range goes to the middle and not to the nearest
    // limit: (0 + 100) >> 1 = 50. With false, -7 becomes the limit 0. A value already in range,
    // such as 40, is kept either way.
    int value = 120;
    seed.Clamp_Setting(value, 0, 100, true);
    EXPECT_EQ(value, 50);
    value = -7;
    // The odd negative sum pins the rounding: a shift gives -3, where dividing by 2 would give -2.
    seed.Clamp_Setting(value, -5, 0, true);
    EXPECT_EQ(value, -3); // (-5 + 0) >> 1
    value = -7;
    seed.Clamp_Setting(value, 0, 100, false);
    EXPECT_EQ(value, 0);
    value = 40;
    seed.Clamp_Setting(value, 0, 100, true);
    EXPECT_EQ(value, 40);
}
#endif

// The random generator and the vegetation lists are globals shared with other tests, so the
// fixture saves them, installs known lists and puts everything back afterwards.
struct RandomizeTest : ::testing::Test {
    void SetUp() override {
        Saved = NonCriticalRandomNumber;
        Minimums = RandomMapGen.RMGVegetationMinimums;
        Maximums = RandomMapGen.RMGVegetationMaximums;
        // The lists are indexed by map type: type 0 draws vegetation from 0 to 50, and type 4 has
        // 40 to 120.
        Fill(RandomMapGen.RMGVegetationMinimums, {0, 10, 20, 30, 40});
        Fill(RandomMapGen.RMGVegetationMaximums, {50, 60, 70, 80, 120});
    }
    void TearDown() override {
        NonCriticalRandomNumber = Saved;
        RandomMapGen.RMGVegetationMinimums = Minimums;
        RandomMapGen.RMGVegetationMaximums = Maximums;
    }
    static void Fill(TypeList<int>& list, std::initializer_list<int> values) {
        list.Clear();
        for (int v : values) list.Add(v);
    }
    Random2Class Saved;
    TypeList<int> Minimums;
    TypeList<int> Maximums;
};

// tests/engine/rmg/rmg_model.py settings: Theater, MapType, Time, Resources, Width, Height,
// WaterAmount, Ruggedness, UrbanPresence, Accessibility, RegionSize, Verdite, VerditeLayout,
// Vegetation, Seed.
TEST_F(RandomizeTest, DrawsInOrderAgainstTheModel) {
    // Expected follows the order of the got array below, and a failure reports the index into it.
    // The rows can be cross-checked: Verdite, at index 11, is 40, 20 and 1 for Resources of 2, 1
    // and 0 at index 3.
    struct Case {
        unsigned Seed;
        int Expected[15];
    };
    Case const cases[] = {
        {1, {1, 3, 1, 2, 1, 1, 40, 30, 69, 55, 95, 40, 28, 50, 32380}},
        {2, {0, 4, 2, 1, 3, 3, 91, 41, 0, 1, 48, 20, 45, 100, 43291}},
        {3, {1, 3, 3, 0, 2, 2, 54, 57, 99, 22, 47, 1, 79, 80, 41774}},
    };
    for (Case const& c : cases) {
        // Reseeding for each row makes the rows independent. The results depend on the order of
        // the draws, so reordering them inside Randomize changes these numbers even if every range
        // stays the same.
        NonCriticalRandomNumber = Random2Class(c.Seed);
        MapSeedClass seed;
        seed.Randomize();
        int const got[15] = {seed.Theater,       seed.MapType,       seed.Time,        seed.Resources,
                             seed.Width,         seed.Height,        seed.WaterAmount, seed.Ruggedness,
                             seed.UrbanPresence, seed.Accessibility, seed.RegionSize,  seed.Verdite,
                             seed.VerditeLayout, seed.Vegetation,    seed.Seed};
        for (int i = 0; i < 15; i++) EXPECT_EQ(got[i], c.Expected[i]) << "seed " << c.Seed << " field " << i;
    }
}

TEST_F(RandomizeTest, NeverArchipelagoAndVerditeFollowsResources) {
    NonCriticalRandomNumber = Random2Class(99);
    for (int i = 0; i < 300; i++) {
        MapSeedClass seed;
        seed.Randomize();
        EXPECT_GE(seed.MapType, 1);
        EXPECT_LE(seed.MapType, 4);
        // Resources of 3 give 60, but 0 gives 1 and not 0, which matches the lower limit
        // Fixup_Settings applies to Verdite.
        EXPECT_EQ(seed.Verdite, seed.Resources == 0 ? 1 : 20 * seed.Resources);
        EXPECT_GE(seed.Seed, 0);
        EXPECT_LE(seed.Seed, 65535);
    }
}

TEST_F(RandomizeTest, RangesByMapType) {
    NonCriticalRandomNumber = Random2Class(7);
    for (int i = 0; i < 200; i++) {
        MapSeedClass seed;
        Randomize_Type(seed, 0);
        EXPECT_GE(seed.WaterAmount, 75);
        EXPECT_LE(seed.WaterAmount, 100);
        EXPECT_GE(seed.RegionSize, 50);
        EXPECT_LE(seed.RegionSize, 100);
        EXPECT_GE(seed.UrbanPresence, 0);
        EXPECT_LE(seed.UrbanPresence, 50);
        EXPECT_GE(seed.Ruggedness, 20);
        EXPECT_GE(seed.Vegetation, 0);
        EXPECT_LE(seed.Vegetation, 50);
        // Draws again into the same record, so type 4 must overwrite the UrbanPresence left by
        // type 0 and not merely skip it.
        Randomize_Type(seed, 4);
        EXPECT_EQ(seed.UrbanPresence, 0);
        EXPECT_GE(seed.Accessibility, 0);
        EXPECT_LE(seed.Accessibility, 20);
        EXPECT_LE(seed.RegionSize, 50);
        // The vegetation maximum above 100 is limited to 100.
        EXPECT_GE(seed.Vegetation, 40);
        EXPECT_LE(seed.Vegetation, 100);
    }
}

TEST_F(RandomizeTest, ShortVegetationListsTakeTheWholeRange) {
    // Two entries cover map types 0 and 1 only. Type 3 lies past the end and falls back to 0
    // through 100, while type 1 still draws from 90 to 95.
    Fill(RandomMapGen.RMGVegetationMinimums, {90, 90});
    Fill(RandomMapGen.RMGVegetationMaximums, {95, 95});
    NonCriticalRandomNumber = Random2Class(11);
    // The bounds 0 and 100 would also hold for a value taken from the lists. Seeing at least one
    // value below 90 proves that the fallback range was used.
    bool low = false;
    for (int i = 0; i < 100; i++) {
        MapSeedClass seed;
        Randomize_Type(seed, 3);
        EXPECT_GE(seed.Vegetation, 0);
        EXPECT_LE(seed.Vegetation, 100);
        if (seed.Vegetation < 90) low = true;
        // Within the lists the entries rule.
        Randomize_Type(seed, 1);
        EXPECT_GE(seed.Vegetation, 90);
        EXPECT_LE(seed.Vegetation, 95);
    }
    EXPECT_TRUE(low);
}

// ---- a territory game's settings ----

namespace {

// Shared between the tests and the wrapped lookup below: a test sets Has and Territory, and the
// lookup appends each requested index to Asked.
struct TerritoryCalls {
    bool Has = false;
    VNSTerritory Territory;
    std::vector<int> Asked;
} Territories;

} // namespace

// The territory campaign is wrapped at link time: each test says which territory exists.
extern "C" rc_ptr<VNSTerritory> __wrap__Z17VNS_Get_Territoryi(int index) {
    // Recorded before Has is looked at, so a lookup that finds no territory is counted too.
    Territories.Asked.push_back(index);
    if (!Territories.Has) return rc_ptr<VNSTerritory>();
    return rc_ptr<VNSTerritory>(&Territories.Territory);
}

struct TerritoryTest : ::testing::Test {
    void SetUp() override {
        SavedType = Session.Type;
        SavedKind = Session.OnlineGameKind;
        SavedRandom = NonCriticalRandomNumber;
        Session.Type = GAME_INTERNET;
        // The kind that marks a territory game differs between the editions. The last test uses
        // the other edition's number as a kind that must be ignored.
        Session.OnlineGameKind = TV2_EDITION_QM ? 3 : 2;
        Session.TerritoryID = 12;
        // Territories outlives each test, so lookups recorded by an earlier one have to be
        // dropped.
        Territories.Asked.clear();
        Territories.Has = true;
        VNSTerritory& t = Territories.Territory;
        // Held by the fixture for the whole run: no handle lets go of it for good.
        t.RefCount = 1;
        t.Seed = 4321;
        t.Width = 2;
        t.Height = 3;
        t.Veinholes = 7;
        t.Biome = 9;
        t.Theater = 5;
        t.Time = 0;
        t.CliffsDefault = 11;
        t.AccessibilityDefault = 12;
        t.HillsDefault = 13;
        t.WaterDefault = 14;
        t.VerditeAmountDefault = 200;
        t.VerditeFieldsDefault = 16;
        t.VegetationDefault = 17;
        t.CitiesDefault = 18;
    }
    void TearDown() override {
        Session.Type = SavedType;
        Session.OnlineGameKind = SavedKind;
        Session.TerritoryID = 0;
        NonCriticalRandomNumber = SavedRandom;
    }
    GameType SavedType;
    int SavedKind;
    Random2Class SavedRandom;
};

TEST_F(TerritoryTest, TakesTheTerritorysSettings) {
    MapSeedClass seed;
    seed.Fixup_VNS_Settings();
    // Exactly one lookup, with the session's TerritoryID.
    EXPECT_EQ(Territories.Asked, std::vector<int>{12});
    EXPECT_EQ(seed.Seed, 4321);
    EXPECT_EQ(seed.Width, 2);
    EXPECT_EQ(seed.Height, 3);
    // The fixture sets no player count on the territory, yet the record, which starts at 2, must
    // end at 4.
    EXPECT_EQ(seed.NumPlayers, 4);
    EXPECT_EQ(seed.Time, 1);
    // Unclamped, as the territory holds them.
    EXPECT_EQ(seed.MapType, 9);
    EXPECT_EQ(seed.Theater, 5);
    EXPECT_EQ(seed.Resources, 7);
    EXPECT_EQ(seed.Verdite, 200);
    // The defaults from 11 to 18 are distinct, so a crossed assignment would show: cliffs go to
    // RegionSize, hills to Ruggedness, cities to UrbanPresence. The missing 15 is the Verdite
    // amount, set to 200 to show that it is not limited to 100.
    std::vector<int> const ranges = {seed.RegionSize,   seed.Accessibility, seed.Ruggedness,
                                     seed.WaterAmount,  seed.VerditeLayout, seed.Vegetation,
                                     seed.UrbanPresence};
    EXPECT_EQ(ranges, (std::vector<int>{11, 12, 13, 14, 16, 17, 18}));
}

TEST_F(TerritoryTest, TimeCodesAndSizes) {
    struct Case {
        unsigned char Code;
        int Time;
    };
    // The territory's time codes are not the record's: 0, 1, 2 and 3 map to 1, 2, 0 and 3. An
    // unknown code such as 7 gives 1.
    for (Case c : {Case{0, 1}, Case{1, 2}, Case{2, 0}, Case{3, 3}, Case{7, 1}}) {
        Territories.Territory.Time = c.Code;
        MapSeedClass seed;
        seed.Fixup_VNS_Settings();
        EXPECT_EQ(seed.Time, c.Time) << int(c.Code);
    }
    struct Size {
        unsigned char Option;
        int Expected;
    };
    // Sizes 0 through 3 are taken as they are. A larger one becomes 1 and is not clamped to 3,
    // unlike in Fixup_Settings, where a Width of 9 becomes 3.
    for (Size s : {Size{0, 0}, Size{3, 3}, Size{4, 1}, Size{5, 1}, Size{255, 1}}) {
        Territories.Territory.Width = s.Option;
        Territories.Territory.Height = s.Option;
        MapSeedClass seed;
        seed.Fixup_VNS_Settings();
        EXPECT_EQ(seed.Width, s.Expected) << int(s.Option);
        EXPECT_EQ(seed.Height, s.Expected) << int(s.Option);
    }
}

TEST_F(TerritoryTest, SeedZeroDrawsOne) {
    Territories.Territory.Seed = 0;
    NonCriticalRandomNumber = Random2Class(5);
    // A second generator with the same seed predicts the draw. Comparing the next value of both
    // afterwards would expose an extra or a missing draw.
    Random2Class model(5);
    int const expected = model(0, 65535);
    MapSeedClass seed;
    seed.Fixup_VNS_Settings();
    EXPECT_EQ(seed.Seed, expected);
    // Exactly one draw was taken.
    EXPECT_EQ(NonCriticalRandomNumber(), model());
}

TEST_F(TerritoryTest, OutsideATerritoryGameNothingChanges) {
    struct Case {
        GameType Type;
        int Kind;
        bool Has;
    };
    int const other_kind = TV2_EDITION_QM ? 2 : 3;
    // Each row breaks one of the three conditions: session type, game kind, existing territory.
    // The whole list is built before the first pass, so the third row still holds the fixture's
    // game kind although the loop body overwrites it.
    for (Case c : {Case{GAME_NORMAL, Session.OnlineGameKind, true}, Case{GAME_INTERNET, other_kind, true},
                   Case{GAME_INTERNET, Session.OnlineGameKind, false}}) {
        Session.Type = c.Type;
        Session.OnlineGameKind = c.Kind;
        Territories.Has = c.Has;
        MapSeedClass seed;
        std::vector<int> const before = Numbers(seed);
        seed.Fixup_VNS_Settings();
        EXPECT_EQ(Numbers(seed), before);
    }
}
