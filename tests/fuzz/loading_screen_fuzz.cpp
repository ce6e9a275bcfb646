// Arbitrary loading-screen keys of a scenario, arbitrary bytes as the loading pictures, the title
// frame, the splash strip, the bar and the palettes, and arbitrary players and percentages: the
// manager is made, draws and is released, and the bars take the reports, all inside their surfaces.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/globals.h"
#include "frontend/artsets.h"
#include "frontend/loadprog.h"
#include "frontend/progscrn.h"
#include "game/init.h"
#include "game/scenario.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "ownerdraw/oddraw.h"
#include "session/session.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/fixtures/font_files.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/palette_files.h"
#include "tests/fixtures/shape_files.h"
#include "tests/fuzz/fuzz_folder.h"
#include "tests/fuzz/fuzz_sections.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/core/paths.h"

namespace {

// The files of the input's sections, then the scenario's keys (lines: the picture name, the
// title label, the briefing label, the palette name; an empty name stands for FUZZPIC.SHP).
char const* const FILE_NAMES[] = {"ls%sustates.shp", "ls%sobs.shp", "TTLBR%s.SHP", "SPLDBR%s.SHP",
                                  "PROGBARM.SHP",    "SPLDBR.SHP",  "MPLS.PAL",    "LDSCRNA.PAL",
                                  "SPLDBR.PAL",      "FUZZPIC.SHP"};
constexpr int FILES = sizeof FILE_NAMES / sizeof FILE_NAMES[0];
// One more than the files: the last section, at index FILES, holds the key lines.
constexpr int SECTIONS = FILES + 1;
// Set-up: the game type and layout, the first player's kind, then four (player, percent) pairs
// and the briefing's position as two signed 16-bit values.
constexpr int SETUP = 3 + 8 + 4;

// Builds the layout the target splits again. The set-up is padded with zeros or cut to SETUP
// bytes, then each section follows its length, low byte first: 300 bytes are announced as 0x2C, 1,
// 0, 0.
std::vector<uint8_t> Input(std::vector<uint8_t> setup, std::vector<std::vector<uint8_t>> const& sections) {
    setup.resize(SETUP, 0);
    for (auto const& s : sections) {
        for (int i = 0; i < 4; ++i) setup.push_back(uint8_t(s.size() >> (8 * i)));
        setup.insert(setup.end(), s.begin(), s.end());
    }
    return setup;
}

std::vector<uint8_t> Solid(int width, int height, uint8_t index, bool compressed) {
    fixtures::ShapeFrame frame;
    frame.width = width;
    frame.height = height;
    // The factors are widened before multiplying, so a very tall picture does not overflow int.
    frame.pixels.assign(size_t(width) * size_t(height), index);
    frame.compressed = compressed;
    return fixtures::make_shape_file(width, height, {frame});
}

std::vector<uint8_t> Text(std::string const& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// The order must match FILE_NAMES, because sections are paired with names by index. The closing
// text starts with an empty line, which leaves the picture name empty and so selects FUZZPIC.SHP.
std::vector<std::vector<uint8_t>> Good_Files() {
    return {Solid(640, 480, 3, true),
            Solid(640, 480, 4, true),
            Solid(640, 40, 5, false),
            Solid(640, 40, 6, false),
            Solid(200, 12, 7, false),
            Solid(240, 14, 8, false),
            fixtures::palette_file(3),
            fixtures::palette_file(4),
            fixtures::palette_file(5),
            Solid(640, 400, 9, true),
            Text("\nTXT_TITLE\nTXT_BRIEF\nLDSCRNA.PAL")};
}

// A line of the keys' section, cut to fit its field.
void Take_Line(std::vector<uint8_t> const& keys, size_t& at, char* field, size_t size) {
    // The whole line is consumed even when only part fits, so the next call starts on the next
    // line. With a size of 4, ABCDEF is stored as ABC and its terminator. Once the keys run out,
    // the field becomes empty. The size must be at least 1 for the terminator.
    size_t n = 0;
    for (; at < keys.size() && keys[at] != '\n'; ++at)
        if (n + 1 < size) field[n++] = char(keys[at]);
    if (at < keys.size()) ++at;
    field[n] = '\0';
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
namespace {

// Built once and kept in a static, because the globals set here point at its members and are used
// again by each later input.
struct World {
    tv2test::GameTree tree{false, false};
    gfxtest::FakeDirectDraw dd;
    BSurface visible{1024, 768, 2};
    BitText printer;
    NodeNameType players[8];
    World() {
        DirectDrawObject = &dd;
        GameInFocus = true;
        // The format is 16 bits per pixel, matching the two bytes per pixel of the visible
        // surface, and is set before the other surfaces are made.
        DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
        ODInitMasks();
        VisibleSurface = &visible;
        HiddenSurface = new DSurface(1024, 768, true);
        AlternateSurface = new DSurface(1024, 768, true);
        Scen = new ScenarioClass;
        // The printer made the game's font; it takes the fixture's glyphs.
        std::vector<uint8_t> const font = fixtures::font_file_solid();
        tree.data_file("FUZZ.FNT", std::string(font.begin(), font.end()));
        // The font was only just written, so folder listings taken earlier must be dropped for it
        // to be found.
        tv2port::paths_testing::forget_listings();
        fuzz_check(BitFont::Instance != nullptr);
        BitFont::Instance->Load("FUZZ.FNT");
        BitText::Instance = &printer;
        for (int i = 0; i < 8; i++) {
            players[i].Name[0] = WCHAR('A' + i);
            players[i].Country = i;
            players[i].Color = i;
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    auto const input = Split_Fuzz_Sections<SETUP, SECTIONS>(data, size);
    uint8_t const* const setup = input.setup;
    auto const& sections = input.sections;

    // Bit 0 picks the layout and bits 1 and 2 the game type: 5 means the small layout with
    // GAME_IPX, 6 the large one with GAME_INTERNET.
    bool const small = (setup[0] & 1) != 0;
    VideoModeWidth = small ? 640 : 1024;
    VideoModeHeight = small ? 480 : 768;
    GameType const types[] = {GAME_NORMAL, GAME_SKIRMISH, GAME_IPX, GAME_INTERNET};
    Session.Type = types[(setup[0] >> 1) & 3];
    // The list still holds pointers from the previous input.
    Session.Players.Clear();
    // The remainder is 0 to 8, so the index stays within the eight players; an empty list is
    // possible.
    int const count = setup[1] % 9;
    for (int i = 0; i < count; i++) {
        world.players[i].Team_Id = i == 0 && (setup[2] & 1) ? -1 : 0;
        // Gives -3 to 10, so negative countries occur too: a set-up byte of 4 yields -1.
        world.players[i].Country = int(setup[2] >> 1) % 14 - 3;
        Session.Players.Add(&world.players[i]);
    }

    // An empty section is a missing file.
    char const* const word = small ? "640" : "800";
    for (int i = 0; i < FILES; ++i) {
        char name[32];
        // The table entry is the format. Index 3 takes S or L, the others with a placeholder take
        // the width, and names without one ignore the argument.
        std::snprintf(name, sizeof name, FILE_NAMES[i], i == 3 ? (small ? "S" : "L") : word);
        std::string const path = world.tree.data() + "/" + name;
        // An earlier input may have left a file of this name, which would otherwise stand in for
        // an empty section.
        std::remove(path.c_str());
        if (!sections[i].empty())
            world.tree.data_file(name, std::string(sections[i].begin(), sections[i].end()));
    }
    tv2port::paths_testing::forget_listings();

    std::vector<uint8_t> const& keys = sections[FILES];
    size_t at = 0;
    char* const picture = small ? Scen->LS640BkgdName : Scen->LS800BkgdName;
    Take_Line(keys, at, picture, sizeof Scen->LS640BkgdName);
    if (picture[0] == '\0') std::strcpy(picture, "FUZZPIC.SHP");
    Take_Line(keys, at, Scen->LSLoadMessage, sizeof Scen->LSLoadMessage);
    Take_Line(keys, at, Scen->LSLoadBriefing, sizeof Scen->LSLoadBriefing);
#if TV2_EDITION_QM
    // The fourth line is read only in this edition; otherwise it stays unused.
    Take_Line(keys, at, Scen->LS800BkgdPal, sizeof Scen->LS800BkgdPal);
#endif
    // The cast to 16 bits brings in the sign: 0xFF, 0x7F gives 32767 and 0x00, 0x80 gives -32768.
    int const x = int(int16_t(setup[11] | setup[12] << 8));
    int const y = int(int16_t(setup[13] | setup[14] << 8));
    (small ? Scen->LS640BriefLocX : Scen->LS800BriefLocX) = x;
    (small ? Scen->LS640BriefLocY : Scen->LS800BriefLocY) = y;

    // Skirmish counts as multiplayer here but is excluded again below, so only the two network
    // types pass the real player count; the others pass 1.
    bool const multiplayer = Session.Type != GAME_NORMAL;
    LoadProgressMgr* const manager =
        Start_Loading_Screen(multiplayer && Session.Type != GAME_SKIRMISH ? count : 1, setup[2] & 3);
    manager->Draw();
    for (int i = 0; i < 4; i++) {
        // The remainder keeps the sign, so players run from -11 to 11, beyond the list at both
        // ends. A byte of 0x80 gives player -8, and as a percentage -256.
        int const player = int(int8_t(setup[3 + 2 * i])) % 12;
        double const percent = double(int8_t(setup[4 + 2 * i])) * 2.0;
        // Pairs 0 and 2 set a value while pairs 1 and 3 add to one, so both calls meet values left
        // by the other.
        if (i % 2 == 0) {
            Progress.Set_Progress_Percent(player, percent, Point2D{-1, -1});
        } else {
            Progress.Add_Progress_Percent(player, percent, Point2D{-1, -1});
        }
    }
    double const overall = Progress.Get_Current_Progress();
    // The small margin allows for rounding in the sum; only the upper end is checked.
    fuzz_check(overall <= 1.0 + 1e-9);
    Progress.End();
    // The callback is cleared before the manager is released, so no later report can reach it
    // through Progress.
    Progress.Set_Callback(nullptr);
    manager->Release();
    // Release must drop the surface but leave the manager readable, so this check has to come
    // before Destroy.
    fuzz_check(manager->Get_Surface() == nullptr);
    LoadProgressMgr::Destroy();
    Progress.Free_Buffer();
    // The next input runs in the same process with other palette files, so nothing loaded from
    // this one may stay.
    Free_MP_Load_Palette();
    Free_Loading_Screen_Palettes();
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    std::vector<std::vector<uint8_t>> const good = Good_Files();
    std::vector<std::vector<uint8_t>> cut = good;
    // The first picture keeps a third of its bytes, the campaign picture 40 and one palette 100,
    // so their data ends early.
    cut[0].resize(cut[0].size() / 3);
    cut[9].resize(40);
    cut[6].resize(100);
    std::vector<std::vector<uint8_t>> bad_names = good;
    bad_names[10] = Text("../FUZZPIC.SHP\nTXT_TITLE\nTXT_BRIEF\nC:PAL.PAL");
    // Every section is empty, the keys included, so no file is written and the picture name falls
    // back to FUZZPIC.SHP.
    std::vector<std::vector<uint8_t>> missing(good.size());
    return {Input({0, 1, 0, 0, 50, 0, 50, 1, 20, 2, 30, 0, 0, 0, 0}, good),
            Input({1, 1, 0, 0, 100, 0, 10}, good),
            Input({2, 2, 4, 0, 50, 1, 75, 9, 50, 0xFF, 20}, good),
            Input({5, 4, 1, 0, 30, 1, 30, 2, 30, 3, 30}, good),
            Input({6, 8, 3, 7, 90, 0, 0x7F, 0x80, 0x80, 5, 5, 0xFF, 0x7F, 0x00, 0x80}, cut),
            Input({0, 1, 0, 0, 50, 0, 0, 0, 0, 0, 0, 0x10, 0, 0x20, 0}, bad_names),
            Input({3, 3, 0, 1, 1, 2, 2}, missing)};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    size_t const n = fuzz_growth::base_bytes * size_t(scale);
    std::vector<std::vector<uint8_t>> big = Good_Files();
    // Rounding down and adding one row gives more than n pixels, and leaving them uncompressed
    // makes the file grow with them. The set-up of 1, 1 selects the small layout and GAME_NORMAL.
    big[9] = Solid(640, int(n / 640) + 1, 9, false);
    return {{"size: the campaign picture's rows", Input({1, 1}, big)}};
}
