// The demo data set of this edition read through the engine's readers, with the archives opened
// in the order start-up opens them: every file is found where start-up looks for it and passes
// the reader of its format.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/hxfile.h"
#include "files/hxini.h"
#include "files/mixfile.h"
#include "files/ramfile.h"
#include "files/shpref.h"
#include "foundation/strtable.h"
#include "graphics/bitfont.h"
#include "graphics/motlib.h"
#include "graphics/palette.h"
#include "graphics/voxdrsys.h"
#include "graphics/voxel.h"
#include "tests/fixtures/demo_data.h"
#include "foundation/filesource.h"
#include "tests/fixtures/game_tree.h"

namespace {

// A constant rather than a macro test, so both arms of the conditional expressions below are
// compiled in either edition. The preprocessor cuts out just one test, the one for the base
// edition's cache archive.
constexpr bool QM = TV2_EDITION_QM != 0;

// Puts MD between stem and extension in the expansion: Md("TV2", ".INI") is TV2MD.INI there and
// TV2.INI in the base edition. Names with a number after the mark, such as MAPSMD01.MIX, do not
// fit this pattern and are spelled out where they are used.
std::string Md(char const* stem, char const* extension) {
    return std::string(stem) + (QM ? "MD" : "") + extension;
}

// Reads by bare name through the same lookup the game uses, loose files and archives alike. A file
// that does not open, an empty one and a failed read all come back as an empty vector, so callers
// check the size before they use the bytes.
std::vector<unsigned char> Read_Whole(char const* name) {
    HXFileClass file(name);
    std::vector<unsigned char> bytes;
    if (!file.Open(READ)) return bytes;
    bytes.resize(size_t(file.Size()));
    // An empty vector may have no buffer to give, so a file of size zero is not read at all.
    int got = bytes.empty() ? 0 : file.Read(bytes.data(), int(bytes.size()));
    file.Close();
    // A short read leaves just the bytes that arrived, and a negative result counts as none.
    bytes.resize(size_t(got < 0 ? 0 : got));
    return bytes;
}

// The archive a lookup of the name finds first, "" for none.
std::string Holder(char const* name) {
    MixFileClass* archive = nullptr;
    // A loose file is in no archive's index, so it gives "" as well; the rows below use that to
    // state that a file must be loose.
    if (!MixFileClass::Offset(name, nullptr, &archive)) return "";
    std::string path = archive->Archive_Name();
    // Cuts the folder off at the last slash of either kind, so data/TV2.MIX compares equal to
    // TV2.MIX.
    size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Gives each test a freshly written data set and the archives opened over it. A fatal failure in
// SetUp keeps the test body from running, so the bodies may rely on every archive in the list
// being open.
class DemoReaders : public testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(tv2demo::Write_Demo_Data(tree_.data(),
                                             QM ? tv2demo::Edition::Expansion : tv2demo::Edition::Base,
                                             tv2demo::DemoOptions{}, error))
            << error;
        // Start-up's order: the expansion packs from the highest number down, the bootstrap set
        // (each MD archive before its twin), then the secondary set and the side.
        std::vector<std::string> order;
        // Pack 02 comes before pack 01 because the archive opened first wins a lookup; the order
        // of this list is what the tests are about.
        for (char const* n : {"02", "01"})
            order.push_back(std::string(QM ? "EXPANDMD" : "EXPAND") + n + ".MIX");
        // TV2MD.MIX has to precede TV2.MIX, since both hold a TEMPERAT.PAL and the expansion's
        // copy must be the one found.
        if (QM)
            order.insert(order.end(), {"TV2MD.MIX", "TV2.MIX", "CACHEMD.MIX", "LOCALMD.MIX"});
        else
            order.insert(order.end(), {"TV2.MIX", "CACHE.MIX", "LOCAL.MIX"});
        if (QM) order.push_back("VANQMD.MIX");
        order.push_back("VANQUEL.MIX");
        // CAMEOMD.MIX is itself an entry of TV2MD.MIX, so it can be opened only once that archive
        // is open.
        if (QM) order.push_back("CAMEOMD.MIX");
        order.insert(order.end(), {"CAMEO.MIX", QM ? "MAPSMD01.MIX" : "MAPS01.MIX", Md("MULTI", ".MIX"),
                                   QM ? "MOVMD01.MIX" : "MOVIES01.MIX", "SIDEC01.MIX"});
        for (std::string const& name : order) {
            archives_.push_back(std::make_unique<MixFileClass>(name.c_str(), nullptr));
            // Stops at the first archive that fails, as an archive nested in it would fail too and
            // hide the cause.
            ASSERT_TRUE(archives_.back()->Is_Valid()) << name << " did not open";
        }
    }
    // Closes the archives in the reverse of their opening, so a nested archive goes before the one
    // that holds it. Destroying the vector as a whole would not promise that order.
    void TearDown() override {
        while (!archives_.empty()) archives_.pop_back();
    }

    // Declared before the archives, so it is destroyed after them and the files outlive their
    // readers.
    tv2test::GameTree tree_;
    std::vector<std::unique_ptr<MixFileClass>> archives_;
};

// One row for each file: the archive that must answer for it, then the reader that must accept it.
// The holder is checked first, because a right file found in the wrong place would still read
// well.
TEST_F(DemoReaders, EveryFileIsWhereStartUpLooksAndReads) {
    // The kind picks the reader. DIGEST_INI differs from INI in asking the loader to check the
    // digest, and BYTES asks only that the file is found and not empty.
    enum Kind { PALETTE, SHAPE, VOXEL, MOTION, VOXEL_PALETTE, INI, DIGEST_INI, BYTES };
    struct Row {
        std::string name;
        std::string holder; // "" for a loose file
        Kind kind;
        // Left at zero by the rows of other kinds, which do not look at them.
        int width = 0, height = 0; // shapes
    };
    std::string const game = QM ? "TV2MD.MIX" : "TV2.MIX";
    std::string const cache = Md("CACHE", ".MIX"), local = Md("LOCAL", ".MIX");
    std::vector<Row> rows = {
        {Md("TV2", ".INI"), "", INI},
        {"RECORD.BIN", "", BYTES},
        {Md("RULES", ".INI"), "", INI},
        {"DEMOEXP.TXT", QM ? "EXPANDMD02.MIX" : "EXPAND02.MIX", BYTES},
        {"UNITSNO.PAL", game, PALETTE},
        {"TEMPERAT.PAL", game, PALETTE},
        {"WAYPOINT.PAL", game, PALETTE},
        {"ANIM.PAL", game, PALETTE},
        {"PALETTE.PAL", game, PALETTE},
        {"CAMEO.PAL", game, PALETTE},
        {"MOUSEPAL.PAL", game, PALETTE},
        {Md("GLS", ".PAL"), game, PALETTE},
        {Md("GLSS", ".SHP"), game, SHAPE, 320, 200},
        {Md("GLSL", ".SHP"), game, SHAPE, 400, 300},
        {QM ? "MOUSE.SHA" : "MOUSE.SHP", game, SHAPE, 24, 24},
        {"voxels.vpl", game, VOXEL_PALETTE},
        {"PLACE.SHP", cache, SHAPE, 60, 62},
        {"SHROUD.SHP", cache, SHAPE, 60, 30},
        {"FOG.SHP", cache, SHAPE, 60, 30},
        {"SHADOW.SHP", cache, SHAPE, 60, 30},
        {Md("SOUND", ".INI"), cache, INI},
        {QM ? "EVAMD.INI" : "VUZ.INI", cache, INI},
        {Md("THEME", ".INI"), cache, INI},
        {Md("UI", ".INI"), local, INI},
        {Md("BATTLE", ".INI"), local, INI},
        {Md("MISSION", ".INI"), local, INI},
        {Md("ART", ".INI"), "", INI},
        {Md("AI", ".INI"), "", DIGEST_INI},
        {"LANGRULE.INI", local, DIGEST_INI},
        {"DPOD.VXL", "", VOXEL},
        {"DPOD.HVA", "", MOTION},
        {"PIPBRD.SHP", "VANQUEL.MIX", SHAPE, 18, 8},
        {"PIPS.SHP", "VANQUEL.MIX", SHAPE, 4, 4},
        {"PIPS2.SHP", "VANQUEL.MIX", SHAPE, 6, 6},
        {"TALKBUBL.SHP", "VANQUEL.MIX", SHAPE, 20, 16},
        {"DEMO20.MAP", QM ? "MAPSMD01.MIX" : "MAPS01.MIX", DIGEST_INI},
    };
    // Two archives checked as plain files: VANQMD.MIX lies loose in the folder, CAMEOMD.MIX inside
    // the main expansion archive.
    if (QM) {
        rows.push_back({"VANQMD.MIX", "", BYTES});
        rows.push_back({"CAMEOMD.MIX", game, BYTES});
    }
    for (Row const& row : rows) {
        // Adds the file's name to each failure in the pass, since the checks below are shared by
        // all the rows.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Holder(row.name.c_str()), row.holder);
        std::vector<unsigned char> bytes = Read_Whole(row.name.c_str());
        // The readers below are handed the buffer, so an empty one ends the test here, and the
        // rows after it are not tried.
        ASSERT_FALSE(bytes.empty());
        switch (row.kind) {
        case PALETTE: {
            PaletteClass palette;
            // 256 colours of three bytes each make 768.
            ASSERT_EQ(bytes.size(), 768u);
            ASSERT_TRUE(Read_Palette_File(bytes.data(), bytes.size(), palette, row.name.c_str()));
            // Components are six bits wide, 0 to 63: 63 passes, and 64 would mean that the file
            // holds eight-bit colours.
            for (unsigned char b : bytes) ASSERT_LT(b, 64);
            break;
        }
        case SHAPE: {
            // Has to come before the cast: the header and the frame records are then read straight
            // out of these bytes, which must stay alive as long as the set is used.
            ASSERT_TRUE(Validate_Shape_Data(bytes.data(), bytes.size(), row.name.c_str()));
            ShapeSet const* set = reinterpret_cast<ShapeSet const*>(bytes.data());
            EXPECT_EQ(set->Width, row.width);
            EXPECT_EQ(set->Height, row.height);
            // Without a frame the loop below would check nothing and the row would pass.
            ASSERT_GE(set->Frames, 1);
            // The checks empty what does not fit: every frame keeps its pixels.
            for (int f = 0; f < set->Frames; ++f) EXPECT_NE(set->GetPixels(f), nullptr) << "frame " << f;
            break;
        }
        case VOXEL: {
            RAMFileClass file(bytes.data(), int(bytes.size()));
            VoxelLibrary library(file, 0);
            EXPECT_FALSE(library.LoadFailed);
            EXPECT_EQ(library.SectionCount, 1u);
            break;
        }
        case MOTION: {
            RAMFileClass file(bytes.data(), int(bytes.size()));
            MotionLibrary library(file);
            EXPECT_FALSE(library.LoadFailed);
            EXPECT_EQ(library.FrameCount, 1u);
            EXPECT_EQ(library.SectionCount, 1u);
            break;
        }
        case VOXEL_PALETTE: {
            // The loader takes a file object and not a buffer, so the file is looked up a second
            // time by name; 0 is its result for success.
            HXFileClass file(row.name.c_str());
            EXPECT_EQ(VoxelDrawSystem::Load_VPL_File(file), 0);
            break;
        }
        case INI:
        case DIGEST_INI: {
            HXFileClass file(row.name.c_str());
            HXINIClass ini;
            // The digest of the landed INI code matches the one the generator wrote.
            EXPECT_EQ(ini.Load(file, row.kind == DIGEST_INI), 1);
            // The art and computer-player placeholders are empty.
            if (row.name != Md("ART", ".INI") && row.name != Md("AI", ".INI")) {
                EXPECT_GT(ini.Section_Count(), 0);
            }
            break;
        }
        case BYTES:
            break;
        }
    }
}

#if !TV2_EDITION_QM
// The base edition draws its veils and footprints from archives held in memory only, as start-up
// holds the cache archive: they are found there, and not before it is held.
TEST_F(DemoReaders, TheDisplaysShapesAreInTheArchiveStartUpHolds) {
    // SetUp has opened CACHE.MIX already, yet Retrieve gives null for its shapes: it answers with
    // a pointer into memory, and an open archive whose body is not held has none to give.
    char const* const names[] = {"PLACE.SHP", "SHROUD.SHP", "FOG.SHP", "SHADOW.SHP"};
    for (char const* name : names) EXPECT_EQ(MixFileClass::Retrieve(name), nullptr) << name;
    // Brings the body into memory, after which the same four lookups must succeed.
    ASSERT_TRUE(MixFileClass::Cache("CACHE.MIX"));
    for (char const* name : names) {
        ShapeSet const* shapes = static_cast<ShapeSet const*>(MixFileClass::Retrieve(name));
        ASSERT_NE(shapes, nullptr) << name;
        EXPECT_EQ(shapes->Width, 60) << name;
    }
    // The edge frames: 47 of them, frame 15 the veiled diamond.
    ShapeSet const* shroud = static_cast<ShapeSet const*>(MixFileClass::Retrieve("SHROUD.SHP"));
    // Checked ahead of the next line, as frame 15 exists only if the count is above 15.
    EXPECT_EQ(shroud->Frames, 47);
    EXPECT_NE(shroud->GetPixels(15), nullptr);
}
#endif

// The same name in two archives must resolve to the one opened first. The text of a pack shows it
// for both editions, a doubled palette for the expansion alone.
TEST_F(DemoReaders, EarlierOpenedArchivesWin) {
    // Reads the file twice, once for the pointer and once for the length. Both temporary vectors
    // live until the declaration ends, so the pointer is valid while the string copies from it.
    std::string const text(reinterpret_cast<char const*>(Read_Whole("DEMOEXP.TXT").data()),
                           Read_Whole("DEMOEXP.TXT").size());
    EXPECT_EQ(text, "demo expansion pack 2\r\n");
    // The base edition does not open TV2MD.MIX, so the comparison of two copies has no counterpart
    // there.
    if (!QM) return;
    // TV2.MIX holds a second TEMPERAT.PAL of other bytes; the copy of TV2MD.MIX is the one read.
    MixFileClass* base = MixFileClass::Finder("TV2.MIX");
    ASSERT_NE(base, nullptr);
    // The index holds ids and not names, so the entry is searched by the id made from the name.
    int32_t const id = MixFileClass::File_Id("TEMPERAT.PAL");
    // Stays null if the archive has no such entry, which would leave the comparison without a
    // second copy.
    MixFileClass::SubBlock const* entry = nullptr;
    for (int i = 0; i < base->Entry_Count(); ++i)
        if (base->Index_Of()[i].Id == id) entry = &base->Index_Of()[i];
    ASSERT_NE(entry, nullptr);
    std::string const raw = tv2test::read_file(tree_.data() + "/TV2.MIX");
    // An entry's start counts from the archive's body, not from the start of the file: with a body
    // at 100 and a start of 24, the copy begins at byte 124. The bytes are cut from the raw file
    // because a lookup by name would give the other archive's copy.
    std::string const base_copy =
        raw.substr(size_t(base->Body_Offset() + entry->Start), size_t(entry->Length));
    std::vector<unsigned char> found = Read_Whole("TEMPERAT.PAL");
    // Equal sizes make the comparison below legal for both buffers, and show that the copies
    // differ in content and not merely in length.
    ASSERT_EQ(base_copy.size(), found.size());
    EXPECT_NE(std::memcmp(base_copy.data(), found.data(), found.size()), 0);
}

// Follows the picture from pixel to palette: all pixels must share one index, and that index must
// lead to the edition's colour.
TEST_F(DemoReaders, LoadingPictureIsOneColour) {
    std::vector<unsigned char> palette = Read_Whole(Md("GLS", ".PAL").c_str());
    // With 768 bytes any pixel value is a valid index: 255 reaches bytes 765 to 767.
    ASSERT_EQ(palette.size(), 768u);
    for (char const* name : {"GLSS", "GLSL"}) {
        std::vector<unsigned char> bytes = Read_Whole(Md(name, ".SHP").c_str());
        ASSERT_TRUE(Validate_Shape_Data(bytes.data(), bytes.size(), name));
        ShapeSet const* set = reinterpret_cast<ShapeSet const*>(bytes.data());
        ASSERT_EQ(set->Frames, 1);
        TRect<int> bounds = set->GetFrameBounds(0);
        // The frame must cover the whole shape, otherwise the loop below would leave a border of
        // the picture unchecked.
        ASSERT_EQ(bounds.Width, set->Width);
        ASSERT_EQ(bounds.Height, set->Height);
        unsigned char const* pixels = set->GetPixels(0);
        // Only uncompressed pixels lie one byte apiece in a row, which the plain index in the loop
        // depends on.
        ASSERT_FALSE(set->HasCompression(0));
        // For the 320 by 200 picture this is 64000 pixels. The check is a fatal one, so a wrong
        // picture reports its first odd pixel and not thousands.
        for (int i = 0; i < bounds.Width * bounds.Height; ++i)
            ASSERT_EQ(pixels[i], pixels[0]) << name << " " << i;
        // Three bytes for each colour: pixel value 5 starts at byte 15.
        unsigned char const* colour = &palette[3 * size_t(pixels[0])];
        // Red, green and blue on the palette's scale of 0 to 63, so 63 is full strength and 32
        // about half.
        std::vector<int> const expected = QM ? std::vector<int>{63, 32, 0} : std::vector<int>{0, 40, 63};
        EXPECT_EQ((std::vector<int>{colour[0], colour[1], colour[2]}), expected) << name;
    }
}

TEST_F(DemoReaders, EveryLabelResolves) {
    // The string table is a loose file of the data folder.
    struct DataFiles : FileSourceClass {
        std::string folder;
        bool Read_File(char const* name, bool, std::vector<unsigned char>& contents,
                       size_t max_size) override {
            std::string bytes = tv2test::read_file(folder + "/" + name);
            // An empty result covers both a missing and an empty file. A file over the limit is
            // refused whole, not cut short.
            if (bytes.empty() || bytes.size() > max_size) return false;
            contents.assign(bytes.begin(), bytes.end());
            return true;
        }
        bool Is_Available(char const* name, bool) override { return tv2test::exists(folder + "/" + name); }
    } data;
    data.folder = tree_.data();
    FoundationFiles = &data;
    ASSERT_TRUE(StringTable::LoadFile(QM ? "tv2md.str" : "tv2.str"));

    // The labels of start-up, the loading screen and the front end, and those the mission and
    // campaign files name.
    std::vector<std::string> labels = {
        "TXT_SHORT_TITLE",
        "TXT_CRITICALLY_LOW",
        "TXT_PREPARECOM_FAILED",
        "TXT_MOUSE_REQUIRED",
        "TXT_DLL_INVALID",
        "TXT_VIDEO_ERROR",
        "TXT_INVALIDMODE",
        "TXT_COPYRIGHT",
        "GUI:BKBrand",
        "GUI:LoadingEx",
        "GUI:TradeMarkTop",
        "GUI:TradeMarkBottom",
        "GUI:ExitAreYouSure",
        "TXT_OK",
        "GUI:Ok",
        "GUI:Cancel",
        "TXT_AWAY_LOADING",
        "GUI:NoUnderParTitle",
        "GUI:NoUnderParMessage",
        "GUI:NoOverParTitle",
        "GUI:NoOverParMessage",
        "TXT_INVALID",
        // The battle screen's: the sidebar's and command bar's tooltips, the cameos' states, the
        // power bar's and the radar panel's texts.
        "Tip:Tab1",
        "Tip:Tab2",
        "Tip:Tab3",
        "Tip:Tab4",
        "Tip:ScrollUp",
        "Tip:ScrollDown",
        "Tip:Disabled",
        "TXT_SELL_MODE",
        "TXT_REPAIR_MODE",
        "TXT_READY",
        "TXT_HOLD",
        "TXT_MONEY_FORMAT_1",
        "TXT_MONEY_FORMAT_2",
        "TXT_POWER_DRAIN",
        "Tip:AttackMove",
        "Tip:Beacon",
        "Tip:Cheer",
        "Tip:Deploy",
        "Tip:Guard",
        "Tip:PlanningMode",
        "Tip:Stop",
        "Tip:Team01",
        "Tip:Team02",
        "Tip:Team03",
        "Tip:TypeSelect",
        "Tip:ThumbOpen",
        "Tip:ThumbClosed",
        "Tip:BriefingButton",
        "Tip:DiplomacyButton",
        "Tip:OptionsButton",
        "TXT_COMPUTER",
        "TXT_NONAME",
        "GUI:SkirmishGame",
    };
    HXINIClass mission, battle;
    HXFileClass mission_file(Md("MISSION", ".INI").c_str()), battle_file(Md("BATTLE", ".INI").c_str());
    ASSERT_EQ(mission.Load(mission_file), 1);
    ASSERT_EQ(battle.Load(battle_file), 1);
    // One buffer serves every call, so each label is copied into the list before the next call
    // overwrites it.
    char value[64];
    // The default is empty, so a missing section or key gives length 0 and fails here, before an
    // empty label enters the list.
    ASSERT_GT(mission.Get_String("DEMO20.MAP", "Briefing", "", value, sizeof value), 0);
    labels.push_back(value);
    ASSERT_GT(mission.Get_String("DEMO20.MAP", "UIName", "", value, sizeof value), 0);
    labels.push_back(value);
    // The save description's label: the display name's label and "Sav".
    labels.push_back(std::string(value) + "Sav");
    ASSERT_GT(battle.Get_String("DEMO", "Description", "", value, sizeof value), 0);
    labels.push_back(value);
    // The scenario is a file name and not a label, so it is compared and not added to the list;
    // DEMO20.MAP has 10 characters.
    EXPECT_EQ(battle.Get_String("DEMO", "Scenario", "", value, sizeof value), 10);
    EXPECT_STREQ(value, "DEMO20.MAP");

    // The game's font, a loose file of the folder too, has a glyph for every character of them.
    BitFont font(nullptr);
    HXFileClass font_file("GAME.FNT");
    ASSERT_TRUE(font.Load(font_file));
    for (std::string const& label : labels) {
        WCHAR const* text = StringTable::LoadString(label.c_str());
        // Fatal, as the loop below walks the text up to its closing zero.
        ASSERT_NE(text, nullptr) << label;
        std::string narrow;
        for (WCHAR const* c = text; *c != 0; ++c) {
            // Keeps only the low byte of each character, which is enough to recognise the plain
            // prefix tested below and to print a failure.
            narrow += char(*c);
            EXPECT_NE(font.GetCharacterBitmap((unsigned short)*c), nullptr)
                << label << ": U+" << std::hex << int(*c);
        }
        // Searching backwards from position 0 can match only at the very start, so a text that
        // merely contains the word further on still passes.
        EXPECT_NE(narrow.rfind("MISSING:", 0), 0u) << label << ": " << narrow;
        EXPECT_FALSE(narrow.empty()) << label;
    }
    StringTable::Unload();
    FoundationFiles = nullptr;
}

} // namespace
