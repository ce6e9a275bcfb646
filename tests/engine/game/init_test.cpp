// The start-up's pieces: palettes scaled from their files, the archive sets in their order, the
// theater's and side's archives, the rules choice and the multiplayer defaults, the seed, the
// start-up picture and its hold, and the whole sequence on the demo data.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "display/bkmous.h"
#include "display/display.h"
#include "display/tactical.h"
#include "files/hxfile.h"
#include "files/loaddata.h"
#include "files/mixfile.h"
#include "files/shpref.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "game/init.h"
#include "game/scenario.h"
#include "game/startup.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/scheme.h"
#include "graphics/videomode.h"
#include "harness/soak.h"
#include "mxaudio/audtimer.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/game/demo_screen.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/dialog_fixtures.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/mix_builder.h"
#include "winport/core/paths.h"
#include "winport/user32/window.h"

namespace {

// The base edition's debug lines are what several cases read; the switch is read once, on first
// use, so it is set before any test runs.
int const debug_lines_on = setenv("TV2_NATIVE_DEBUG_LOG", "1", 0);

// As a plain constant, the edition can choose values inside ordinary expressions. Both sides of
// such a choice still have to compile, so names that exist in one edition alone stay behind #if.
constexpr bool QM = TV2_EDITION_QM != 0;

// Copies by range, so zero bytes inside an archive are kept; going through a C string would cut
// the text at the first one.
std::string As_Text(std::vector<uint8_t> const& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// An archive holding the named texts.
std::string Mix(std::initializer_list<std::pair<char const*, std::string>> entries) {
    // An empty list still builds a valid archive with no entries, which is all that Empty_Mixes
    // needs for tests that check opening and naming.
    tv2test::MixBuilder builder;
    for (auto const& entry : entries) builder.add(entry.first, entry.second);
    return As_Text(builder.build());
}

// A palette file whose colour i is (i, 63 - i, i / 4), or one colour throughout.
std::string Ramp_Palette_File() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) {
        // Red and green repeat after 64 colours, while blue climbs through all 256. No channel
        // exceeds 63, so scaling by four never wraps: colour 5 is stored as (5, 58, 1) and loads
        // as (20, 232, 4).
        bytes += char(i & 63);
        bytes += char(63 - (i & 63));
        bytes += char(i / 4);
    }
    return bytes;
}
std::string Flat_Palette_File(int red, int green, int blue) {
    std::string bytes;
    // Three bytes are appended for each of the 256 colours, 768 in all. The arguments are file
    // values before scaling, so 63 here is read back as 252.
    for (int i = 0; i < 256; ++i) bytes += {char(red), char(green), char(blue)};
    return bytes;
}

// Reads a file the way the game finds it, whether loose or inside an open archive. Failures come
// back as marker texts instead of assertions, so a comparison in a test shows at once whether the
// file was missing or merely different.
std::string Game_File(char const* name) {
    HXFileClass file(name);
    if (!file.Is_Available()) return "<missing>";
    int const size = file.Size();
    // A negative size is taken as zero, since converting it to size_t would ask for an enormous
    // string.
    std::string text(size_t(size > 0 ? size : 0), '\0');
    if (!file.Open()) return "<unreadable>";
    file.Read(text.data(), size);
    file.Close();
    return text;
}

// Error output without the stand-ins' first-call lines.
std::string Without_Stand_Ins(std::string const& output) {
    std::string kept;
    for (size_t at = 0; at < output.size();) {
        size_t end = output.find('\n', at);
        // The end is one past the newline, or the end of the text for an unfinished last line.
        // Either way it lies beyond the start of the line, so the loop moves forward and ends.
        end = end == std::string::npos ? output.size() : end + 1;
        // Nine is the length of the prefix with its colon and space. The comparison is made at the
        // line's start, so the same words further along a line do not remove it.
        if (output.compare(at, 9, "standin: ") != 0) kept.append(output, at, end - at);
        at = end;
    }
    return kept;
}

// A null archive pointer gets a text of its own, so tables of expected names can say that nothing
// was opened without a separate null check.
std::string Name_Of(MixFileClass const* mix) {
    return mix != nullptr ? mix->Archive_Name() : "<none>";
}

// The expansion's whole-file cache keeps what was read from the archives until it is dropped; the
// shape references go first, emptying their nodes.
void Drop_Caches() {
#if TV2_EDITION_QM
    SHPFreeAll();
    SHPUnloadAll();
    CacheTree_Free_Blocks(FileCacheRoot);
    MixFileClass::DestroyCache();
#endif
}

// ---- Palettes ----

TEST(StartupPalette, EachByteIsShiftedLeftByTwoAndCutToEightBits) {
    // The last four rows pass the six-bit range and show the cut: 64 * 4 is 256, which leaves 0;
    // 200 * 4 is 800, which leaves 32; 255 * 4 is 1020, which leaves 252.
    struct Case {
        unsigned char in, out;
    } const cases[] = {{0, 0}, {1, 4}, {32, 128}, {63, 252}, {64, 0}, {65, 4}, {200, 32}, {255, 252}};
    unsigned char file[PaletteClass::PALETTE_SIZE] = {};
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) file[i] = cases[i].in;
    PaletteClass palette;
    Scale_Palette(file, sizeof file, palette, "TEST.PAL");
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        // Bytes map to colours in threes: byte 7 belongs to colour 2 and, with remainder 1, to its
        // green channel.
        RGBClass const& colour = palette[int(i / 3)];
        unsigned char const channel = i % 3 == 0 ? colour.Red : i % 3 == 1 ? colour.Green : colour.Blue;
        EXPECT_EQ(channel, cases[i].out) << "byte " << int(cases[i].in);
    }
}

TEST(StartupPalette, AShortFileIsCopiedToItsLengthAndTheRestIsBlack) {
    // Five bytes make one whole colour and two channels of the next. Colour 1 therefore keeps its
    // red and green, 160 and 200, and gets 0 for the blue that the file does not hold.
    unsigned char const file[5] = {10, 20, 30, 40, 50};
    // The palette starts grey rather than black, so the black entries checked below must have been
    // written by the scaling and not simply left alone.
    PaletteClass palette(RGBClass(9, 9, 9));
    testing::internal::CaptureStderr();
    Scale_Palette(file, sizeof file, palette, "SHORT.PAL");
    std::string const output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(palette[0], RGBClass(40, 80, 120));
    EXPECT_EQ(palette[1], RGBClass(160, 200, 0));
    for (int i = 2; i < PaletteClass::COLOR_COUNT; ++i) ASSERT_EQ(palette[i], RGBClass(0, 0, 0)) << i;
    EXPECT_NE(output.find("game: palette SHORT.PAL holds 5 bytes; the rest is black\n"), std::string::npos);
}

// A failed load must report false and leave the caller's colours untouched. The second half loads
// into the same palette, showing that the failure does not stand in the way of a later file.
TEST(StartupPalette, AMissingFileLeavesThePaletteAsItWas) {
    tv2test::GameTree tree{false, true};
    PaletteClass palette(RGBClass(1, 2, 3));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Load_Scaled_Palette("NOSUCH.PAL", palette));
    std::string const output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(palette, PaletteClass(RGBClass(1, 2, 3)));
    EXPECT_NE(output.find("game: palette NOSUCH.PAL is not available\n"), std::string::npos);

    tree.data_file("LOOSE.PAL", Flat_Palette_File(63, 0, 16));
    // The file was added after the lookup above, so the remembered folder listings are dropped
    // before it is asked for. The fixtures' File helpers do the same after each write.
    tv2port::paths_testing::forget_listings();
    ASSERT_TRUE(Load_Scaled_Palette("LOOSE.PAL", palette));
    EXPECT_EQ(palette[0], RGBClass(252, 0, 64));
    // The last colour is checked as well as the first, so a load that stopped early would be
    // noticed.
    EXPECT_EQ(palette[255], RGBClass(252, 0, 64));
}

// ---- The archive sets ----

// The project's theater table holds no archive names yet: the first row is given made-up ones.
void Name_First_Theater() {
    // The row is changed in place in the global table, so a caller has to keep a copy and put it
    // back. The root leads to MOORS.MIX and MOORS.PAL, the extension to MOR.MIX and UNITMOR.PAL.
    TheaterDataType& row = Theaters[0];
    std::snprintf(row.Root, sizeof row.Root, "MOORS");
    std::snprintf(row.IsoRoot, sizeof row.IsoRoot, "ISOMOR");
#if TV2_EDITION_QM
    std::snprintf(row.IsoMDRoot, sizeof row.IsoMDRoot, "ISOMOR");
#endif
    std::snprintf(row.Extension, sizeof row.Extension, "MOR");
}

// The archive pointers, theater table, colour schemes and interface file are globals shared by the
// whole test program. This fixture sets up a first theater with usable names and afterwards undoes
// what its tests leave in those globals.
class ArchiveSets : public testing::Test {
protected:
    void SetUp() override {
        Init_Keys();
        // The copy must be taken before the row is renamed, or the teardown would restore the
        // made-up names.
        saved_theater = Theaters[0];
        Name_First_Theater();
    }
    void TearDown() override {
        Theaters[0] = saved_theater;
        Free_Archive_Sets();
        // Without this, the expansion could answer a later test's read from contents cached out of
        // this test's archives, even though the files have changed.
        Drop_Caches();
        // Only some tests make a scenario; for the others this deletes a null pointer, which does
        // nothing.
        delete Scen;
        Scen = nullptr;
        // Init_Theater skips its loading when asked for the theater recorded here, so a leftover
        // value could make the next test load nothing.
        LastTheater = THEATER_NONE;
        while (ColorSchemes.Count() > 0) delete ColorSchemes[ColorSchemes.Count() - 1];
        SchemeLibrary_Free();
        INI_Interface().Clear();
    }
    void File(std::string const& name, std::string const& contents) {
        tree.data_file(name, contents);
        tv2port::paths_testing::forget_listings();
    }
    // Suits archives whose presence is tested but whose contents are not read.
    void Empty_Mixes(std::initializer_list<std::string> names) {
        for (std::string const& name : names) File(name, Mix({}));
    }
    // Every archive the secondary set requires, the movie archives left out.
    void Secondary_Set(bool expansion_maps = true) {
        Empty_Mixes({"VANQUEL.MIX", "CAMEO.MIX", Md("MULTI", ".MIX")});
        if (QM) Empty_Mixes({"VANQMD.MIX", "CAMEOMD.MIX"});
        // The flag matters in the expansion alone: when it is false, only the base maps archive is
        // written. The base edition gets MAPS01.MIX either way.
        Empty_Mixes({QM && expansion_maps ? "MAPSMD01.MIX" : "MAPS01.MIX"});
    }
    // The two editions read the interface file into different globals. Going through this function
    // lets the tests and the teardown use one name for both.
    static HXINIClass& INI_Interface() {
#if TV2_EDITION_QM
        return INI_UIMD;
#else
        return UIINI;
#endif
    }

    // Test members outlive TearDown, so the archives are released there while the folder holding
    // their files still exists.
    tv2test::GameTree tree{false, true};
    TheaterDataType saved_theater{};
};

// Both packs hold a file of the same name with different text. The list must run from the highest
// number down, and the lookup must return the copy from the pack at its head.
TEST_F(ArchiveSets, TheLaterExpansionPackOpensFirstAndItsCopyWins) {
    File(Md("EXPAND", "01.MIX"), Mix({{"WHICH.TXT", "pack one"}}));
    File(Md("EXPAND", "02.MIX"), Mix({{"WHICH.TXT", "pack two"}}));
    Empty_Mixes({Md("TV2", ".MIX"), Md("LOCAL", ".MIX")});
    // The base edition loads its cache archive whole, which takes an archive with contents.
    File(Md("CACHE", ".MIX"), Mix({{"CACHED.TXT", "cached"}}));
    ASSERT_TRUE(Init_Bootstrap_Mixfiles());
    // The count is asserted before the entries are indexed, so a short list ends the test instead
    // of being read past its end.
    ASSERT_EQ(ExpandMix.Count(), 2);
    EXPECT_EQ(Name_Of(ExpandMix[0]), Md("EXPAND", "02.MIX"));
    EXPECT_EQ(Name_Of(ExpandMix[1]), Md("EXPAND", "01.MIX"));
    EXPECT_EQ(Game_File("WHICH.TXT"), "pack two");
    EXPECT_EQ(Name_Of(GameMix), "TV2.MIX");
}

#if TV2_EDITION_QM
// The two archives disagree about one palette, and the base archive alone holds a text. The
// expansion's copy must win for the first, while the second must still be found.
TEST_F(ArchiveSets, TheExpansionsGameArchiveWinsOverTheBaseOne) {
    File("TV2MD.MIX", Mix({{"TEMPERAT.PAL", Flat_Palette_File(10, 20, 30)}}));
    File("TV2.MIX", Mix({{"TEMPERAT.PAL", Flat_Palette_File(40, 40, 40)}, {"BASEONLY.TXT", "base"}}));
    Empty_Mixes({"CACHEMD.MIX", "CACHE.MIX", "LOCALMD.MIX", "LOCAL.MIX"});
    ASSERT_TRUE(Init_Bootstrap_Mixfiles());
    EXPECT_EQ(Name_Of(GameMixMD), "TV2MD.MIX");
    PaletteClass palette;
    ASSERT_TRUE(Load_Scaled_Palette("TEMPERAT.PAL", palette));
    // The stored (10, 20, 30) scales to (40, 80, 120). Had the base copy been taken, the colour
    // would be (160, 160, 160).
    EXPECT_EQ(palette[7], RGBClass(40, 80, 120));
    EXPECT_EQ(Game_File("BASEONLY.TXT"), "base");
}

// The call can fail and still leave archives open: the base maps are loaded here although the
// result is false. A caller therefore cannot take a false result to mean that there is nothing to
// release.
TEST_F(ArchiveSets, BaseMapsWithoutExpansionMapsOpenAndStillFail) {
    Secondary_Set(false);
    // The movies are supplied so that the absent expansion maps are the one thing the call can
    // fail on.
    File("MOVMD01.MIX", Mix({}));
    EXPECT_FALSE(Init_Secondary_Mixfiles());
    EXPECT_EQ(Name_Of(MapsMix), "MAPS01.MIX");
    EXPECT_EQ(MapsMixMD, nullptr);
}
#endif

TEST_F(ArchiveSets, TheMovieArchivesFollowTheFirstArchivesFound) {
    struct Case {
        std::vector<std::string> present;
        bool result;
        std::string opened;
    };
#if TV2_EDITION_QM
    // An expansion movie archive is preferred over the base one, but the base one alone is enough.
    // Number 03 is accepted without 01, and the MIXFILES folder is searched too. The files are
    // written with a forward slash, while the archive reports its name with a backslash.
    std::vector<Case> const cases = {
        {{"MOVIES01.MIX", "MOVMD01.MIX"}, true, "MOVMD01.MIX"},
        {{"MOVIES01.MIX"}, true, "MOVIES01.MIX"},
        {{"MOVMD03.MIX"}, true, "MOVMD03.MIX"},
        {{"MIXFILES/MOVMD01.MIX"}, true, "MIXFILES\\MOVMD01.MIX"},
        {{}, false, "<none>"},
    };
#else
    // The base edition needs number 01, in the game folder or in MIXFILES; number 02 by itself
    // leaves the set without movies and fails it.
    std::vector<Case> const cases = {
        {{"MOVIES01.MIX"}, true, "MOVIES01.MIX"},
        {{"MIXFILES/MOVIES01.MIX"}, true, "MIXFILES\\MOVIES01.MIX"},
        {{"MOVIES02.MIX"}, false, "<none>"},
        {{}, false, "<none>"},
    };
#endif
    for (Case const& c : cases) {
        // The case without movies has no first element to take a label from, so it is given a word
        // instead.
        std::string const label = c.present.empty() ? "none" : c.present[0];
        // Each case in a folder of its own.
        tv2test::GameTree folder{false, true};
        // The fixture's File helper writes to the fixture's own tree, so each case needs a writer
        // bound to its folder. Otherwise the movies of one case would still be present in the
        // next.
        auto file = [&folder](std::string const& name, std::string const& contents) {
            folder.data_file(name, contents);
            tv2port::paths_testing::forget_listings();
        };
        // Everything except the movies is supplied, so the result and the opened name depend on
        // the case's list alone.
        for (std::string const& name : {std::string("VANQUEL.MIX"), std::string("CAMEO.MIX"),
                                        Md("MULTI", ".MIX"), Md("MAPS", "01.MIX")})
            file(name, Mix({}));
        if (QM) {
            file("VANQMD.MIX", Mix({}));
            file("CAMEOMD.MIX", Mix({}));
        }
        for (std::string const& name : c.present) file(name, Mix({}));
        EXPECT_EQ(Init_Secondary_Mixfiles(), c.result) << label;
        EXPECT_EQ(Name_Of(MoviesMix), c.opened) << label;
        // The archives are released before the case's folder goes out of scope, and the next case
        // starts with no archive pointers left over.
        Free_Archive_Sets();
    }
    // The cases put their own folders in use, so the fixture's folder is made the current one
    // again at the end.
    tree.install();
}

TEST_F(ArchiveSets, AMissingTypeArchiveFailsTheSecondarySet) {
    Secondary_Set();
    // The movies are present, which leaves the removed type archive as the reason for the failure.
    File(QM ? "MOVMD01.MIX" : "MOVIES01.MIX", Mix({}));
    tree.data_file("VANQUEL.MIX", "");
    // The assertion makes sure that the archive is really gone; were it still there, the call
    // could succeed for a reason that has nothing to do with the code under test.
    ASSERT_EQ(std::remove((tree.data() + "/VANQUEL.MIX").c_str()), 0);
    tv2port::paths_testing::forget_listings();
    EXPECT_FALSE(Init_Secondary_Mixfiles());
    EXPECT_EQ(VanquelMix, nullptr);
}

// The theater's archives and palettes, and the progress the colour schemes report.
TEST_F(ArchiveSets, TheTheaterReportsProgressOverItsColourSchemes) {
    // The expected palette comes from the same file bytes and the same scaling that the loader
    // uses, so the comparisons below test which file was loaded and not the arithmetic again.
    PaletteClass const ramp = [] {
        std::string const file = Ramp_Palette_File();
        PaletteClass palette;
        Scale_Palette(file.data(), int(file.size()), palette, "RAMP");
        return palette;
    }();
    // The names are put together from the renamed table row, so they have to change along with
    // Name_First_Theater.
    File("MOORS.MIX", Mix({{"MOORS.PAL", Ramp_Palette_File()}}));
    File("MOR.MIX", Mix({{"UNITMOR.PAL", Flat_Palette_File(1, 2, 3)}}));
    Empty_Mixes({"ISOMOR.MIX", "ISOMORMD.MIX", "ISOGEN.MIX", "GENERIC.MIX"});
    // Init_Theater records the theater in the scenario, which is checked for each case; the
    // teardown deletes the object.
    Scen = new ScenarioClass;

    // The values stand in the order they are reported, so the 6 after the 8 is expected. Twelve
    // schemes or none go straight from 12 to 25, thirteen are enough to show each value from 13 to
    // 25, and with twenty the 25 is reported twice.
    struct Case {
        int schemes;
        std::vector<int> progress;
    } const cases[] = {
        {20, {8, 6, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 25}},
        {13, {8, 6, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25}},
        {12, {8, 6, 12, 25}},
        {0, {8, 6, 12, 25}},
    };
    for (Case const& c : cases) {
        while (ColorSchemes.Count() > 0) delete ColorSchemes[ColorSchemes.Count() - 1];
        HSVClass colour(10, 200, 200);
        // The new objects are not kept here because a scheme enters itself in ColorSchemes when it
        // is made and leaves it when deleted. The loop that empties the list between cases relies
        // on this to come to an end.
        for (int i = 0; i < c.schemes; ++i) {
            std::string const name = "Scheme" + std::to_string(i);
            new ColorScheme(name.c_str(), colour, ramp, ramp, 1, true);
        }
        // Clearing the recorded theater makes each case load in full; otherwise the progress after
        // the first report could be missing.
        LastTheater = THEATER_NONE;
        // The palette is reset so that the ramp left by the previous case cannot satisfy the check
        // below.
        GamePalette = PaletteClass();
        testing::internal::CaptureStderr();
        Init_Theater(TheaterType(0));
        std::string const output = testing::internal::GetCapturedStderr();
        EXPECT_EQ(Progress_Values(output), c.progress) << c.schemes << " schemes";
        EXPECT_EQ(GamePalette, ramp);
        EXPECT_EQ(OriginalPalette, ramp);
        // The unit palette's flat (1, 2, 3) scaled by four, which shows that this palette came
        // from the extension's archive and not from the theater's main one.
        EXPECT_EQ(SchemePalette[5], RGBClass(4, 8, 12));
        EXPECT_EQ(Name_Of(TheaterData), "MOORS.MIX");
        EXPECT_EQ(Name_Of(TheaterDat), "MOR.MIX");
        EXPECT_EQ(Name_Of(IsometricTheaterData), "ISOMOR.MIX");
#if TV2_EDITION_QM
        EXPECT_EQ(Name_Of(IsometricTheaterDataMD), "ISOMORMD.MIX");
        // Only the second theater has an expansion archive of its own.
        EXPECT_EQ(TheaterDataMD, nullptr);
#else
        EXPECT_EQ(Name_Of(GenericMix), "GENERIC.MIX");
        EXPECT_EQ(Name_Of(IsoGenericMix), "ISOGEN.MIX");
#endif
        EXPECT_EQ(Scen->Theater, TheaterType(0));
    }

    // Once the map reader has recorded the theater, a second call loads nothing.
    LastTheater = TheaterType(0);
    // An unchanged pointer, together with the single report of 8, shows that the archive was not
    // released and opened again.
    MixFileClass* const before = TheaterData;
    testing::internal::CaptureStderr();
    Init_Theater(TheaterType(0));
    std::string const output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Progress_Values(output), std::vector<int>{8});
    EXPECT_EQ(TheaterData, before);
}

// An index beyond the table must not be used to read a row. The call logs the number it was given
// and carries on with row 0, as the opened archive shows.
TEST_F(ArchiveSets, ATheaterOutsideTheTableIsTakenAsTheFirst) {
    File("MOORS.MIX", Mix({{"MOORS.PAL", Ramp_Palette_File()}}));
    testing::internal::CaptureStderr();
    Init_Theater(TheaterType(THEATER_COUNT + 3));
    std::string const output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("game: theater " + std::to_string(THEATER_COUNT + 3) +
                          " is not in the table; the first one is taken\n"),
              std::string::npos);
    EXPECT_EQ(Name_Of(TheaterData), "MOORS.MIX");
}

TEST_F(ArchiveSets, TheaterTextsEndAtTheirWidths) {
    // Fields filled to their widths run on into the next field without a terminator.
    TheaterDataType& row = Theaters[0];
    // Copying the full width leaves no terminator in the field, so a name read as a C string would
    // pick up the neighbouring text. The literal holds ten letters and a terminator; a wider field
    // would need a longer text here, as the copy would otherwise read past the literal.
    std::memcpy(row.Root, "MOORLANDSX", sizeof row.Root);
    std::memcpy(row.IsoRoot, "ISOMORLAND", sizeof row.IsoRoot);
#if TV2_EDITION_QM
    std::memcpy(row.IsoMDRoot, "ISOMDMORLA", sizeof row.IsoMDRoot);
#endif
    std::memcpy(row.Extension, "MORL", sizeof row.Extension);
    std::memcpy(row.MMExtension, "MMMM", sizeof row.MMExtension);
    // The expansion puts MD after its isometric root, so the root ISOMDMORLA leads to
    // ISOMDMORLAMD.MIX, just as ISOMOR led to ISOMORMD.MIX above.
    Empty_Mixes({"MOORLANDSX.MIX", "ISOMORLAND.MIX", "ISOMDMORLAMD.MIX", "MORL.MIX"});
    Init_Theater(TheaterType(0));
    EXPECT_EQ(Name_Of(TheaterData), "MOORLANDSX.MIX");
    EXPECT_EQ(Name_Of(IsometricTheaterData), "ISOMORLAND.MIX");
    EXPECT_EQ(Name_Of(TheaterDat), "MORL.MIX");
#if TV2_EDITION_QM
    EXPECT_EQ(Name_Of(IsometricTheaterDataMD), "ISOMDMORLAMD.MIX");
#endif
}

// Sides are counted from 0 and their archives from 01, so side 2 opens number 03 in the base
// edition.
TEST_F(ArchiveSets, TheSideOpensItsArchivesAndReadsTheInterfaceFile) {
    for (char const* name : {"SIDEC01MD.MIX", "SIDEC02MD.MIX", "SIDEC01.MIX", "SIDEC02.MIX", "SIDEC03.MIX",
                             "SIDENC01.MIX", "SIDENC02.MIX", "SIDENC03.MIX"})
        File(name, Mix({}));
    File(Md("UI", ".INI"), "[Toolbar]\nWidth=10\n");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Prep_For_Side(2));
    std::string const output = testing::internal::GetCapturedStderr();
#if TV2_EDITION_QM
    // The expansion's third side shares the second side's archives.
    EXPECT_EQ(Name_Of(SideCMixMD), "SIDEC02MD.MIX");
    EXPECT_EQ(Name_Of(SideCMix), "SIDEC02.MIX");
    EXPECT_EQ(Name_Of(SideNCMix), "SIDENC02.MIX");
#else
    EXPECT_EQ(Name_Of(SideCMix), "SIDEC03.MIX");
    EXPECT_EQ(Name_Of(SideNCMix), "SIDENC03.MIX");
    // The log prints the index as it was passed, so it says 02 while the archive opened is number
    // 03.
    EXPECT_NE(output.find("Preparing Mixfiles for Side 02.\n"), std::string::npos) << output;
#endif
    // The default of 0 differs from the file's 10, so the value proves that the file was read.
    EXPECT_EQ(INI_Interface().Get_Int("Toolbar", "Width", 0), 10);

    // The next side releases the archives of the last.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Prep_For_Side(0));
    std::string const again = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Name_Of(SideCMix), "SIDEC01.MIX");
    EXPECT_EQ(Name_Of(SideNCMix), "SIDENC01.MIX");
    // The release is logged in the base edition only, so the expansion is judged by the archive
    // names above.
    if (!QM) {
        EXPECT_NE(again.find("     Releasing SIDEC03.MIX\n"), std::string::npos) << again;
    }
}

// Two causes are tried one at a time: first the interface file is there without the side's
// archive, then the archive is there without the interface file. Either one missing is enough to
// fail the call.
TEST_F(ArchiveSets, ASideWithoutItsArchiveOrInterfaceFileFails) {
    File(Md("UI", ".INI"), "[Toolbar]\nWidth=10\n");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Prep_For_Side(0));
    std::string const output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(SideCMix, nullptr);
    if (!QM) {
        EXPECT_NE(output.find("     FAILED!\n"), std::string::npos) << output;
    }

    File("SIDEC01.MIX", Mix({}));
    ASSERT_EQ(std::remove((tree.data() + "/" + Md("UI", ".INI")).c_str()), 0);
    tv2port::paths_testing::forget_listings();
    EXPECT_FALSE(Prep_For_Side(0));
}

// Releasing with nothing open counts as success and prints nothing, so it may be called without
// checking first. After a real release the pointer must be null, or a second release would act on
// an archive that is gone.
TEST_F(ArchiveSets, TheNeutralArchiveIsReleasedOnlyWhenOpen) {
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Release_Neutral_Mix());
    EXPECT_EQ(Without_Stand_Ins(testing::internal::GetCapturedStderr()), "");

    Empty_Mixes({"NEUTRAL.MIX", "NTRLMD.MIX"});
    ASSERT_TRUE(Load_Neutral_Mix());
    EXPECT_EQ(Name_Of(NeutralMix), "NEUTRAL.MIX");
#if TV2_EDITION_QM
    EXPECT_EQ(Name_Of(NeutralMixMD), "NTRLMD.MIX");
#endif
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Release_Neutral_Mix());
    std::string const output = Without_Stand_Ins(testing::internal::GetCapturedStderr());
    EXPECT_EQ(NeutralMix, nullptr);
    EXPECT_EQ(output, QM ? "" : "     Releasing NEUTRAL.MIX\n");
}

// ---- Rules and the seed ----

TEST(RulesChoice, TheDialogsRowNamesTheCandidate) {
    // The files stay empty because only their addresses are compared. The list holds pointers to
    // these locals and is used only within the test.
    HXINIClass first, second, third;
    DynamicVectorClass<HXINIClass*> candidates;
    candidates.Add(&first);
    candidates.Add(&second);
    candidates.Add(&third);
    struct Case {
        // A row of -1 is the dialog's answer when nothing was chosen and takes the first candidate
        // quietly. Other rows outside the list, such as 3 of 3 or -7, also take the first but
        // leave a line in the log.
        long long row;
        HXINIClass* chosen;
        bool logged;
    } const cases[] = {{0, &first, false},  {1, &second, false}, {2, &third, false},
                       {-1, &first, false}, {3, &first, true},   {-7, &first, true}};
    for (Case const& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(Rules_Choice(candidates, c.row), c.chosen) << c.row;
        EXPECT_EQ(testing::internal::GetCapturedStderr().empty(), !c.logged) << c.row;
    }
    DynamicVectorClass<HXINIClass*> none;
    // With no candidates there is no first one to fall back on, so the result is null and has to
    // be checked by the caller.
    EXPECT_EQ(Rules_Choice(none, 0), nullptr);
}

class RulesFiles : public testing::Test {
protected:
    void SetUp() override {
        Clear_Rules_World();
        Rule = new RulesClass;
        Session.Options = GameOptionsType();
        // The starting level differs from the 7 in the rules text, so finding 7 later shows that
        // the file's value arrived.
        BuildLevel = 10;
    }
    void TearDown() override {
        // The rules file is deleted and cleared together: later tests expect a null pointer after
        // a failed start and would otherwise see this test's file.
        delete RuleINI;
        RuleINI = nullptr;
        Clear_Rules_World();
        Session.Options = GameOptionsType();
        BuildLevel = 10;
    }
    void File(std::string const& name, std::string const& contents) {
        tree.data_file(name, contents);
        tv2port::paths_testing::forget_listings();
    }
    void Usual_Files() {
        // Some keys reach the session under another name: Money sets Credits, TechLevel sets the
        // global BuildLevel, and SuperWeaponsAllowed sets SuperWeapons. The marker tells which
        // rules file was taken.
        File(Md("RULES", ".INI"),
             "[Marker]\nName=default\n"
             "[MultiplayerDialogSettings]\nMoney=7500\nTechLevel=7\nGameSpeed=2\n"
             "UnitCount=5\nAIPlayers=3\nAIDifficulty=1\nBases=no\nBridgeDestruction=no\n"
             "Crates=yes\nShortGame=yes\nSuperWeaponsAllowed=no\nBuildOffAlly=yes\n"
             "MultiEngineer=yes\nAlliesAllowed=no\nHarvesterTruce=yes\nCaptureTheFlag=yes\n"
             "FogOfWar=yes\nMCVRedeploys=no\nMinMoney=1234\n");
        File(Md("ART", ".INI"), "[Movies]\n");
        // The single team is a sign that this file was read: its entry count is 1 after a full run
        // and 0 when the rules stop earlier.
        File(Md("AI", ".INI"), "[TeamTypes]\n1=DemoTeam\n");
    }

    tv2test::GameTree tree{false, true};
};

TEST_F(RulesFiles, TheDefaultFileComesFirstAndItsMultiplayerDefaultsReachTheSession) {
    Usual_Files();
    File(QM ? "RULEMDX.INI" : "RULEX.INI", "[Marker]\nName=other\n");
    // With two candidates the choice dialog runs; the executable's template is not here, so the
    // dialog answers -1, which takes the first candidate.
    ASSERT_TRUE(Init_Rules());
    ASSERT_NE(RuleINI, nullptr);
    char name[16] = {};
    RuleINI->Get_String("Marker", "Name", "", name, sizeof name);
    EXPECT_STREQ(name, "default");

    GameOptionsType const& options = Session.Options;
    EXPECT_EQ(options.Credits, 7500);
    EXPECT_EQ(BuildLevel, 7);
    EXPECT_EQ(options.GameSpeed, 2);
    EXPECT_EQ(options.UnitCount, 5);
    EXPECT_EQ(options.AIPlayers, 3);
    EXPECT_EQ(options.AIDifficulty, 1);
    EXPECT_FALSE(options.Bases);
    EXPECT_FALSE(options.BridgeDestruction);
    EXPECT_TRUE(options.Crates);
    EXPECT_TRUE(options.ShortGame);
    EXPECT_FALSE(options.SuperWeapons);
    EXPECT_TRUE(options.BuildOffAlly);
    EXPECT_TRUE(options.MultiEngineer);
    EXPECT_FALSE(options.AlliesAllowed);
    EXPECT_TRUE(options.HarvesterTruce);
    EXPECT_TRUE(options.CaptureTheFlag);
    EXPECT_TRUE(options.FogOfWar);
    EXPECT_FALSE(options.MCVRedeploys);
    // The range keys stay in the rules object.
    EXPECT_EQ(Rule->MinMoney, 1234);
    EXPECT_EQ(AIINI.Entry_Count("TeamTypes"), 1);
}

// The choice dialog from a template of the executable's, generated here: the main window, called
// inside the dialog's loop, notes the list and picks a row.
std::vector<std::string> ChoiceListed;
// A message number from the range left to a window class's own use, so it cannot be mistaken for a
// system message.
constexpr UINT PICK_ROW = WM_USER + 1;
// The same numbers go into the generated template and into the window procedure's lookups, so the
// two must change together.
enum { CHOICE_LIST = 1187, CHOICE_OK = 1188 };
// The list box's messages the emulation's header leaves out.
constexpr UINT LIST_GET_TEXT = 0x0189, LIST_GET_COUNT = 0x018B;

// Stands in for the user. The message is posted before the dialog exists and is delivered by the
// dialog's own loop, at which point the list is already filled. It copies the rows, selects the
// one in wparam and asks for OK.
LRESULT CALLBACK Chooser_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Without an open dialog there is no last element to take, so the message goes to the default
    // handling and no pick is made.
    if (message != PICK_ROW || tv2port::dialog_windows().empty())
        return DefWindowProcA(window, message, wparam, lparam);
    HWND const dialog = tv2port::dialog_windows().back();
    HWND const list = GetDlgItem(dialog, CHOICE_LIST);
    for (LRESULT i = 0, count = SendMessageA(list, LIST_GET_COUNT, 0, 0); i < count; ++i) {
        // The list box copies a row's text without knowing the buffer's size, so a row may have at
        // most 128 characters besides its terminator.
        char text[129] = {};
        SendMessageA(list, LIST_GET_TEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        ChoiceListed.push_back(text);
    }
    SendMessageA(list, LB_SETCURSEL, wparam, 0);
    // Posted and not sent, so the dialog closes from its own loop after this procedure has
    // returned, not while it is still working with the list.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(CHOICE_OK, 0), 0);
    return 0;
}

TEST_F(RulesFiles, TheChoiceDialogListsTheDefaultFirstAndTakesThePickedRow) {
    Usual_Files();
    // Replaces the rules text written just above. The General name is what the list shows to the
    // player, while the marker tells which file was finally loaded.
    File(Md("RULES", ".INI"), "[General]\nName=Usual rules\n[Marker]\nName=default\n");
    File(QM ? "RULEMDX.INI" : "RULEX.INI", "[General]\nName=Other rules\n[Marker]\nName=other\n");
    tv2test::DialogResources resources;
    tv2test::TemplateLayout layout;
    layout.style = WS_POPUP | WS_CAPTION;
    tv2test::TemplateItem list;
    list.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    list.cx = 80;
    list.cy = 60;
    list.id = CHOICE_LIST;
    // Templates refer to the system's control classes by ordinal; this one is the list box's, and
    // the one further down is the button's.
    list.class_field.ordinal = 0x83;
    tv2test::TemplateItem ok;
    ok.y = 70;
    ok.cx = 30;
    ok.id = CHOICE_OK;
    ok.class_field.ordinal = 0x80;
    ok.title.text = "OK";
    layout.items = {list, ok};
    // The number is the one under which the start-up looks for its dialog. Without a template
    // there, the dialog would answer -1 and the default file would be taken, as in the test of the
    // defaults.
    resources.dialogs[147] = tv2test::write_template(layout);

    WNDCLASSA type{};
    type.lpfnWndProc = Chooser_Proc;
    type.lpszClassName = "RulesChooser";
    RegisterClassA(&type);
    MainWindow =
        CreateWindowExA(0, "RulesChooser", "", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    ChoiceListed.clear();
    // This has to come before Init_Rules, which does not return until the dialog is closed. Row 1
    // is the second file, so the result differs from the default choice.
    PostMessageA(MainWindow, PICK_ROW, 1, 0);
    // The result is kept and the window destroyed before anything is asserted; a failed assertion
    // leaves the test at once and would leave MainWindow pointing to this window.
    bool const read = Init_Rules();
    DestroyWindow(MainWindow);
    MainWindow = nullptr;

    ASSERT_TRUE(read);
    EXPECT_EQ(ChoiceListed, (std::vector<std::string>{"Usual rules", "Other rules"}));
    ASSERT_NE(RuleINI, nullptr);
    char name[16] = {};
    RuleINI->Get_String("Marker", "Name", "", name, sizeof name);
    EXPECT_STREQ(name, "other");
}

// The language file is read after the usual rules and before the computer players' file. Its text
// is well formed, so what makes it fail is the digest it lacks.
TEST_F(RulesFiles, ALanguageFileWithoutDigestFailsTheRules) {
    Usual_Files();
    File("LANGRULE.INI", "[General]\nName=x\n");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Init_Rules());
    std::string const output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("ini: LANGRULE.INI: digest missing or does not match\n"), std::string::npos)
        << output;
    // The computer players' file was not read.
    EXPECT_EQ(AIINI.Entry_Count("TeamTypes"), 0);
}

TEST_F(RulesFiles, AMissingArtFileFailsTheRules) {
    File(Md("RULES", ".INI"), "[Marker]\nName=default\n");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Init_Rules());
    std::string const output = testing::internal::GetCapturedStderr();
    // The rules file itself was present and readable, yet the failure must not leave it behind:
    // the pointer is null again, as if nothing had been loaded.
    EXPECT_EQ(RuleINI, nullptr);
    if (!QM) {
        EXPECT_NE(output.find("Failed to load ART.INI!\n"), std::string::npos) << output;
    }
}

class RandomSeed : public testing::Test {
protected:
    // Init_Random decides by these globals, so they go back to an ordinary new game without a
    // fixed seed.
    void TearDown() override {
        Session.Type = GAME_NORMAL;
        Session.Restoring = false;
        Game::RecordingFlag = 0;
        CustomSeed = 0;
        Seed = 0;
    }
    std::string Seed_Run() {
        testing::internal::CaptureStderr();
        Init_Random();
        return Without_Stand_Ins(testing::internal::GetCapturedStderr());
    }
    // With the clock under the test's control, a seed taken from the tick count can be predicted
    // exactly.
    tv2test::FakeClock clock;
};

TEST_F(RandomSeed, AFixedSeedIsTakenAndLogged) {
    // The log prints the seed as eight hexadecimal digits: 1234 is 4 * 256 + 13 * 16 + 2, hence
    // 000004d2.
    CustomSeed = 1234;
    std::string const output = Seed_Run();
    EXPECT_EQ(Seed, 1234u);
    if (!QM) {
        EXPECT_EQ(output, "Init random number\nSeed is 000004d2\n");
    }
    // A generator of the same kind and seed must give the same first number, which shows that the
    // game's own generator was reseeded and that nothing has been drawn from it since.
    Random2Class expected(1234);
    EXPECT_EQ(NonCriticalRandomNumber(), expected());
}

TEST_F(RandomSeed, ReplayedAndMultiplayerGamesKeepTheirSeed) {
    // A fixed seed is set as a temptation: none of these games may take it. The played-back
    // skirmish would otherwise draw its seed from the clock, which shows that playback comes
    // before the type of game.
    CustomSeed = 99;
    struct Case {
        char const* what;
        GameType type;
        bool restoring;
        unsigned recording;
    } const cases[] = {{"restored", GAME_NORMAL, true, 0},
                       {"played back", GAME_SKIRMISH, false, 2},
                       {"network", GAME_IPX, false, 0},
                       {"internet", GAME_INTERNET, false, 0}};
    for (Case const& c : cases) {
        Seed = 0x5eed;
        // All three conditions are set in each round, so nothing carries over from the case
        // before.
        Session.Type = c.type;
        Session.Restoring = c.restoring;
        Game::RecordingFlag = c.recording;
        std::string const output = Seed_Run();
        EXPECT_EQ(Seed, 0x5eedu) << c.what;
        if (!QM) {
            EXPECT_EQ(output, "Init random number\nSeed is 00005eed\n") << c.what;
        }
    }
}

TEST_F(RandomSeed, TwoSkirmishesGetTwoSeedsFromTheClock) {
    Session.Type = GAME_SKIRMISH;
    Seed_Run();
    unsigned const first = Seed;
    // The fake clock stands still between the two reads, so the tick count is still the one that
    // the seed was taken from.
    EXPECT_EQ(first, GetTickCount());
    clock.advance_ms(1500);
    Seed_Run();
    EXPECT_EQ(Seed, first + 1500);
}

// ---- The start-up picture and its hold ----

TEST(LoadingScreenHold, TheHoldWaitsOnlyForWhatIsLeft) {
    // The clock must be replaced before the audio timer is started, so that the timer counts from
    // the time the test controls.
    tv2test::FakeClock clock;
    // The audio clock reads 0 until it is started; the start-up starts it in Audio_Init.
    InitAudioTimer();
    // The hold lasts 5000 ms, so 3000 ms already passed leave 2000 to wait and 4995 leave 5. At
    // exactly 5000 the time is up, and there is neither a wait nor a line.
    struct Case {
        unsigned elapsed;
        unsigned waited;
        char const* line;
    } const cases[] = {{3000, 2000, "game: the start-up picture stays 2000 ms more\n"},
                       {4995, 5, "game: the start-up picture stays 5 ms more\n"},
                       {5000, 0, ""},
                       {6000, 0, ""}};
    for (Case const& c : cases) {
        LoadingScreenHoldUntil = AudioGetTime() + LOADING_SCREEN_HOLD_MS;
        clock.advance_ms(c.elapsed);
        // Sleeping moves the fake clock on, so the difference between this reading and the one
        // after the call is the time that the hold itself took.
        unsigned long long const start = AudioGetTime();
        testing::internal::CaptureStderr();
        Hold_Loading_Screen();
        std::string const output = testing::internal::GetCapturedStderr();
        EXPECT_EQ(AudioGetTime() - start, c.waited) << c.elapsed;
        EXPECT_NE(output.find(c.line), std::string::npos) << c.elapsed;
        if (c.waited == 0) {
            EXPECT_EQ(output.find("stays"), std::string::npos) << c.elapsed;
        }
    }
}

using Screen = DemoScreen;

// The colour the hidden surface holds at a point, widened to 8 bits a channel.
RGBClass Shown(int x, int y) {
    // The surface stores fewer than eight bits a channel, so a drawn colour may come back slightly
    // darker than its palette entry; the tests allow for this through Near.
    unsigned const pixel = unsigned(HiddenSurface->Get_Pixel(Point2D{x, y}));
    return RGBClass(static_cast<unsigned char>(DSurface::Red_Of(pixel)),
                    static_cast<unsigned char>(DSurface::Green_Of(pixel)),
                    static_cast<unsigned char>(DSurface::Blue_Of(pixel)));
}

// The channels are promoted to int before subtracting, so the difference may be negative without
// wrapping. Each channel has to be within the limit by itself.
bool Near(RGBClass const& a, RGBClass const& b, int within) {
    return std::abs(a.Red - b.Red) <= within && std::abs(a.Green - b.Green) <= within &&
           std::abs(a.Blue - b.Blue) <= within;
}

// The demo data's start-up picture: one colour throughout.
RGBClass const PICTURE_COLOUR = QM ? RGBClass(252, 128, 0) : RGBClass(0, 160, 252);

// The demo data written into a game folder.
class DemoFolder : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure inside a helper only leaves the helper. The macro turns it into a return
        // from here, so no test runs on a half-written folder.
        ASSERT_NO_FATAL_FAILURE(Write_Demo_Tree(tree));
        Init_Keys();
    }
    tv2test::GameTree tree{false, true};
};

class LoadingScreen : public DemoFolder {
protected:
    void TearDown() override {
        Free_Archive_Sets();
        Drop_Caches();
    }
};

TEST_F(LoadingScreen, ThePictureFitsTheModeAndIsCentred) {
    ASSERT_TRUE(Init_Bootstrap_Mixfiles());
    // The margins are half of what the picture leaves free: (640 - 320) / 2 is 160 and (480 - 200)
    // / 2 is 140. At 800 by 600 the picture is 400 by 300, which gives 200 and 150.
    struct Case {
        int width, height;
        int x, y, picture_width, picture_height;
    } const cases[] = {{640, 480, 160, 140, 320, 200}, {800, 600, 200, 150, 400, 300}};
    for (Case const& c : cases) {
        Screen screen(c.width, c.height);
        tv2test::FakeClock clock;
        // Each case has a clock of its own, so the audio timer is started again on the new one.
        InitAudioTimer();
        Draw_Loading_Screen();
        EXPECT_EQ(LoadingScreenHoldUntil, AudioGetTime() + LOADING_SCREEN_HOLD_MS);
        // The last column still inside the picture: 160 + 320 - 1 is 479, so the check outside
        // falls on 480.
        int const right = c.x + c.picture_width - 1;
        int const bottom = c.y + c.picture_height - 1;
        // Inside: corners and middle; outside: one pixel beyond each edge and the screen's corners.
        for (Point2D const inside : {Point2D{c.x, c.y}, Point2D{right, c.y}, Point2D{c.x, bottom},
                                     Point2D{right, bottom}, Point2D{c.width / 2, c.height / 2}})
            EXPECT_TRUE(Near(Shown(inside.X, inside.Y), PICTURE_COLOUR, 8))
                << c.width << ": " << inside.X << "," << inside.Y;
        // The surroundings must be exactly black, with no tolerance, so that even a faint spill
        // over an edge is noticed.
        for (Point2D const outside :
             {Point2D{c.x - 1, c.y}, Point2D{right + 1, c.y}, Point2D{c.x, c.y - 1}, Point2D{c.x, bottom + 1},
              Point2D{0, 0}, Point2D{c.width - 1, c.height - 1}})
            EXPECT_EQ(Shown(outside.X, outside.Y), RGBClass(0, 0, 0))
                << c.width << ": " << outside.X << "," << outside.Y;
    }
}

#if !TV2_EDITION_QM
// A picture that cannot be read must not stop the start-up: it is reported and the screen stays
// black. The file's length is given explicitly because its text begins with zero bytes, which
// would end a C string at once.
TEST_F(LoadingScreen, ADamagedPictureIsSkipped) {
    ASSERT_TRUE(Init_Bootstrap_Mixfiles());
    // Shorter than a shape's header; the loose file is found before the archives' copy.
    tree.data_file("GLSS.SHP", std::string("\0\0\x40\x01", 4));
    tv2port::paths_testing::forget_listings();
    Screen screen(640, 480);
    testing::internal::CaptureStderr();
    Draw_Loading_Screen();
    std::string const output = testing::internal::GetCapturedStderr();
    EXPECT_NE(output.find("game: shape GLSS.SHP skipped\n"), std::string::npos) << output;
    EXPECT_EQ(Shown(320, 240), RGBClass(0, 0, 0));
}
#endif

// ---- The whole start-up on the demo data ----

class WholeStartup : public DemoFolder {
protected:
    void SetUp() override {
        // Overriding SetUp replaces the base version, so the demo files are written only because
        // it is called here by name.
        DemoFolder::SetUp();
        AudioAllowed = 0;
        GameInFocus = true;
    }
    void TearDown() override {
        // Left to the fixture's destructor, the screen would go only after Prog_End had run; the
        // reset puts it first.
        screen.reset();
        Prog_End();
        GameInFocus = false;
        AudioAllowed = 1;
    }
    // The start-up with the screen of the edition's demo mode; its error output in `output`.
    int Run() {
        // The screen is made here and not in SetUp, so a test can first change the folder's files
        // and then start the game on them.
        screen = std::make_unique<Screen>(QM ? 800 : 640, QM ? 600 : 480);
        testing::internal::CaptureStderr();
        int const result = Init_Game(0, nullptr);
        output = testing::internal::GetCapturedStderr();
        return result;
    }
    // Rewrites one of the folder's archives without one of its files.
    void Drop_From_Archive(std::string const& archive, std::string const& name) {
        std::string const path = tree.data() + "/" + archive;
        std::string const bytes = tv2test::read_file(path);
        // The fixed part of the archive takes ten bytes and is read below without further checks,
        // so a shorter file ends the helper here.
        ASSERT_GE(bytes.size(), 10u);
        // Values are stored low byte first. The cast to uint8_t matters because a plain char may
        // be negative, and its sign would then spread into the upper bits.
        auto u16 = [&bytes](size_t at) {
            return unsigned(uint8_t(bytes[at])) | unsigned(uint8_t(bytes[at + 1])) << 8;
        };
        auto u32 = [&u16](size_t at) { return u16(at) | u16(at + 2) << 16; };
        // The index is read directly, which works only while this flag is clear.
        ASSERT_EQ(u16(2) & 2u, 0u) << "an index in the clear";
        unsigned const count = u16(4);
        // The files' data follow an index of twelve bytes an entry, so with three entries they
        // begin at 10 + 36 = 46. The offsets in the index count from there.
        size_t const body = 10 + 12 * size_t(count);
        tv2test::MixBuilder builder;
        // The archive is rebuilt in the same form and gets a digest only if it had one, so the
        // missing file is the difference that the game meets.
        builder.form(tv2test::MixBuilder::Form::Flagged).digest((u16(2) & 1u) != 0);
        // An archive keeps ids and no names, so the file to drop is recognised by the id computed
        // from its name.
        int32_t const dropped = tv2test::mix_id(name);
        bool found = false;
        for (unsigned i = 0; i < count; ++i) {
            size_t const at = 10 + 12 * size_t(i);
            int32_t const id = int32_t(u32(at));
            if (id == dropped) {
                found = true;
                continue;
            }
            std::string const data = bytes.substr(body + u32(at + 4), u32(at + 8));
            builder.add_id(id, tv2test::MixBytes(data.begin(), data.end()));
        }
        // A misspelt or moved name would otherwise rebuild the archive unchanged, and the test
        // would run on complete data.
        ASSERT_TRUE(found) << name << " in " << archive;
        tree.data_file(archive, As_Text(builder.build()));
        tv2port::paths_testing::forget_listings();
    }

    // The start-up picture's hold passes as the game sleeps.
    tv2test::FakeClock clock;
    std::unique_ptr<Screen> screen;
    std::string output;
};

TEST_F(WholeStartup, TheDemoDataStartsTheGame) {
    ASSERT_EQ(Run(), 0) << output;
    // These two are asserted and not merely expected, because Rule is dereferenced further down.
    ASSERT_NE(Rule, nullptr);
    ASSERT_NE(RuleINI, nullptr);
    EXPECT_NE(Scen, nullptr);
    EXPECT_NE(TacticalMap, nullptr);
    EXPECT_NE(VanquelMix, nullptr);
    EXPECT_NE(MoviesMix, nullptr);
    EXPECT_NE(DropPodVoxel.VoxelLibrary, nullptr);
    EXPECT_NE(DropPodVoxel.MotionLibrary, nullptr);
    EXPECT_NE(TerrainDrawer, nullptr);
    // The two names refer to one drawer object, so the pointers themselves are compared.
    EXPECT_EQ(VerditeDrawer, VoxelDrawer);
    EXPECT_NE(MouseShapes, nullptr);
    EXPECT_EQ(Session.MaxPlayers, Rule->Players);
    // The demo data carries no end-of-game pictures.
#if TV2_EDITION_QM
    EXPECT_EQ(FileSystem::GRFXTXT_Convert, nullptr);
#else
    EXPECT_EQ(EndGameGraphicsConvert, nullptr);
#endif
    EXPECT_EQ(WhitePalette[0], RGBClass(0, 0, 0));
    EXPECT_EQ(WhitePalette[1], RGBClass(255, 255, 255));
    EXPECT_EQ(HXPalette, OriginalPalette);
    // The hold was served before the movies.
    EXPECT_GE(AudioGetTime(), LoadingScreenHoldUntil);
    if (!QM) {
        // Position 0 means that this is the very first line of the output, ahead of any other
        // message.
        EXPECT_EQ(output.find("Init Game\n"), 0u) << output;
        EXPECT_NE(output.find("Game Init Completed.\n"), std::string::npos) << output;
    }
}

TEST_F(WholeStartup, TheEndOfGamePicturesPaletteGetsItsDrawer) {
    // The demo data lacks this palette, so a loose file supplies it. The stored (63, 0, 16) must
    // arrive as (252, 0, 64), and a drawer must be made for it.
    tree.data_file("GRFXTXT.PAL", Flat_Palette_File(63, 0, 16));
    tv2port::paths_testing::forget_listings();
    ASSERT_EQ(Run(), 0) << output;
#if TV2_EDITION_QM
    PaletteClass const* palette = FileSystem::GRFXTXT_PAL;
    EXPECT_NE(FileSystem::GRFXTXT_Convert, nullptr);
#else
    PaletteClass const* palette = EndGameGraphicsPalette;
    EXPECT_NE(EndGameGraphicsConvert, nullptr);
#endif
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ((*palette)[0], RGBClass(252, 0, 64));
    EXPECT_EQ((*palette)[255], RGBClass(252, 0, 64));
}

// A failed step ends the whole sequence with -1. The rules pointer and the voxel library stay null
// because the steps that fill them come later.
TEST_F(WholeStartup, WithoutTheMusicDefinitionsTheStartUpStopsBeforeTheRules) {
    Drop_From_Archive(Md("CACHE", ".MIX"), Md("THEME", ".INI"));
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(RuleINI, nullptr);
    EXPECT_EQ(DropPodVoxel.VoxelLibrary, nullptr);
    if (!QM) {
        std::string const tail = "Reading THEME.INI\nFailed to find THEME.INI!\n";
        // The sizes are checked before the subtraction further down; with a shorter text the
        // unsigned difference would wrap round and substr would throw.
        ASSERT_GE(output.size(), tail.size());
        // The last debug lines: nothing after the failed step.
        std::string debug;
        size_t at = 0;
        while (at < output.size()) {
            size_t const end = output.find('\n', at);
            std::string const line =
                output.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
            // Searching backwards from position 0 can match only at the start of the line, which
            // makes this a test for a prefix. Lines of the other reporters are left out, so the
            // tail compares the game's debug lines alone.
            if (line.rfind("standin: ", 0) != 0 && line.rfind("session: ", 0) != 0 &&
                line.rfind("game: ", 0) != 0 && line.rfind("movies: ", 0) != 0)
                debug += line;
            at = end == std::string::npos ? output.size() : end + 1;
        }
        ASSERT_GE(debug.size(), tail.size()) << output;
        EXPECT_EQ(debug.substr(debug.size() - tail.size()), tail) << output;
    }
}

} // namespace
