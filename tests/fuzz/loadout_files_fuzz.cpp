// Arbitrary bytes as each of the loadout screen's shapes and palettes and any dropship count from
// -5 to 100, then the screen for ten passes with presses on its cells and slots and Space: every
// input opens the screen or keeps it shut with its line, and draws inside the screen's surfaces.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "files/hxini.h"
#include "foundation/globals.h"
#include "frontend/winstub.h"
#include "game/init.h"
#include "game/scenario.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "graphics/zbuffer.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/keyboard.h"
#include "rules/rules.h"
#include "screens/loadout.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/palette_files.h"
#include "tests/fixtures/shape_files.h"
#include "tests/fuzz/fuzz_folder.h"
#include "tests/fuzz/fuzz_sections.h"
#include "tests/fuzz/fuzz_target.h"
#include "units/unittype.h"
#include "winport/core/paths.h"

namespace {

// The screen's files, in the order of the input's sections; the background is the one for the
// input's dropship count (the first section stands for every one of them).
char const* const FILE_NAMES[] = {"DROP000%d.SHP", "DGREEN1.SHP",  "DGREEN2.SHP",  "DGREEN3.SHP",
                                  "DGREEN4.SHP",   "LOADOUT.SHP",  "PILOTLIT.SHP", "XXICON.SHP",
                                  "DROPUP.SHP",    "DROPDOWN.SHP", "DROPSHIP.PAL", "CAMEO.PAL"};
constexpr int SECTIONS = sizeof FILE_NAMES / sizeof FILE_NAMES[0];

// A 2-byte set-up (the dropship count's byte, the presses' seed), then each section as a 32-bit
// length and its bytes (cut to what is left).
std::vector<uint8_t> Input(std::vector<uint8_t> setup, std::vector<std::vector<uint8_t>> const& sections) {
    setup.resize(2, 0);
    for (auto const& s : sections) {
        for (int i = 0; i < 4; ++i) setup.push_back(uint8_t(s.size() >> (8 * i)));
        setup.insert(setup.end(), s.begin(), s.end());
    }
    return setup;
}

std::vector<uint8_t> Solid(int width, int height, int frames, bool compressed = false) {
    std::vector<fixtures::ShapeFrame> list;
    for (int f = 0; f < frames; f++) {
        fixtures::ShapeFrame frame;
        frame.width = width;
        frame.height = height;
        frame.pixels.assign(size_t(width) * size_t(height), uint8_t(3 + f));
        frame.compressed = compressed;
        list.push_back(frame);
    }
    return fixtures::make_shape_file(width, height, list);
}

std::vector<std::vector<uint8_t>> Good_Files() {
    return {Solid(640, 400, 1), Solid(20, 20, 3), Solid(20, 20, 3),          Solid(20, 20, 3),
            Solid(20, 20, 3),   Solid(60, 30, 4), Solid(16, 16, 3),          Solid(64, 48, 1),
            Solid(24, 20, 2),   Solid(24, 20, 2), fixtures::palette_file(3), fixtures::palette_file(4)};
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
namespace {

struct World {
    tv2test::GameTree tree{false, false};
    gfxtest::FakeDirectDraw dd;
    BSurface visible{640, 400, 2};
    BKKeyboardClass keyboard;
    HouseTypeClass* country = nullptr;
    std::vector<UnitTypeClass*> types;
    World() {
        DirectDrawObject = &dd;
        GameInFocus = true;
        DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
        VisibleSurface = &visible;
        HiddenSurface = new DSurface(640, 400, true);
        AlternateSurface = new DSurface(640, 400, true);
        Keyboard = &keyboard;
        if (Rule == nullptr) Rule = new RulesClass;
        Scen = new ScenarioClass;
        country = new HouseTypeClass("FUZZCOUNTRY");
        PlayerPtr = new HouseClass(country);
        for (int i = 0; i < 10; i++) {
            char name[16];
            std::snprintf(name, sizeof name, "FUZZTYPE%d", i);
            auto* type = new UnitTypeClass(name);
            type->Cost = 50 + 100 * i;
            type->TechLevel = 1;
            type->Owner = 1;
            types.push_back(type);
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    auto const input = Split_Fuzz_Sections<2, SECTIONS>(data, size);
    uint8_t const* const setup = input.setup;
    auto const& sections = input.sections;
    // An empty section is a missing file.
    for (int i = 0; i < SECTIONS; ++i) {
        for (int n = 1; n <= (i == 0 ? 3 : 1); n++) {
            char name[32];
            std::snprintf(name, sizeof name, FILE_NAMES[i], n);
            std::string const path = world.tree.data() + "/" + name;
            std::remove(path.c_str());
            if (!sections[i].empty())
                world.tree.data_file(name, std::string(sections[i].begin(), sections[i].end()));
        }
    }
    tv2port::paths_testing::forget_listings();

    // Ten offered types, the odd ones limited to 1 or 2.
    Scen->AllowableUnits.Clear();
    Scen->AllowableUnitMaximums.Clear();
    Scen->DropshipCounts.Clear();
    for (size_t i = 0; i < world.types.size(); i++) {
        Scen->AllowableUnits.Add(world.types[i]);
        Scen->AllowableUnitMaximums.Add(i % 2 == 1 ? int(1 + i % 4 / 2) : -1);
        Scen->DropshipCounts.Add(0);
    }
    Scen->StartingDropships = int(setup[0] % 106) - 5;
    PlayerPtr->Balance = 100 * (setup[1] & 0x3F);
    for (DropshipLoadoutClass& list : PlayerPtr->Loadouts) list.Clear();
    AlphaBuffer = new ABuffer(TRect<int>{0, 0, 320, 200});
    DepthBuffer = new ZBuffer(TRect<int>{0, 0, 320, 200});
    HiddenSurface->Fill(0);

    // Nine presses on cells, arrows and slots picked by the seed, then Space on the tenth pass.
    unsigned seed = setup[1];
    Dropship_Screen([&](int pass) {
        if (pass >= 10) {
            Keyboard->Put_Key_Message(0x20, false);
            return;
        }
        seed = seed * 1103515245u + 12345u;
        int const x = int(seed >> 8) % 640, y = int(seed >> 20) % 400;
        Keyboard->Put_Mouse_Message(KN_LMOUSE, x, y, false);
        Keyboard->Put_Mouse_Message(KN_LMOUSE, x, y, true);
    });
    int held = 0;
    for (DropshipLoadoutClass const& list : PlayerPtr->Loadouts) {
        fuzz_check(list.Count >= 0 && list.Count <= 5);
        held += list.Count;
    }
    for (int i = 0; i < Scen->DropshipCounts.Count(); i++)
        fuzz_check(Scen->AllowableUnitMaximums[i] == -1 ||
                   Scen->DropshipCounts[i] <= Scen->AllowableUnitMaximums[i]);
    fuzz_check(held <= 15);
    delete AlphaBuffer;
    AlphaBuffer = nullptr;
    delete DepthBuffer;
    DepthBuffer = nullptr;
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    std::vector<std::vector<uint8_t>> const good = Good_Files();
    std::vector<std::vector<uint8_t>> packed = good;
    packed[0] = Solid(640, 400, 1, true);
    std::vector<std::vector<uint8_t>> cut = good;
    cut[0].resize(cut[0].size() / 2);
    cut[10].resize(100);
    std::vector<std::vector<uint8_t>> missing(good.size());
    missing[0] = good[0];
    return {Input({7, 0x3F}, good), Input({6, 0x21}, good), Input({105, 0x13}, good),
            Input({1, 7}, packed),  Input({8, 9}, cut),     Input({5, 0x3F}, missing)};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    size_t const n = fuzz_growth::base_bytes * size_t(scale);
    std::vector<std::vector<uint8_t>> big = Good_Files();
    big[5] = Solid(16, 16, int(n / (256 + 24)));
    return {{"count: frames of the animation to the end", Input({7, 0x3F}, big)}};
}
