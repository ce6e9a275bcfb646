// Arbitrary bytes as a graphic menu's INI file, its section's name and a shortcut key name: every
// menu is built and destroyed cleanly with at most 1001 items, each shortcut key a key code with
// modifier bits, and the screen left black.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/ramfile.h"
#include "foundation/globals.h"
#include "game/init.h"
#include "gadgets/graphmenu.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/pcx.h"
#include "graphics/videomode.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/palette_files.h"
#include "tests/fixtures/shape_files.h"
#include "tests/fuzz/fuzz_sections.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/core/paths.h"

namespace {

// The input: one set-up byte, then three sections, each a 32-bit length and its bytes (cut to
// what is left): the INI file, the section's name and a key name.
std::vector<uint8_t> Input(std::string const& ini, std::string const& section, std::string const& key) {
    std::vector<uint8_t> out{0};
    for (std::string const* s : {&ini, &section, &key}) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(s->size() >> (8 * i)));
        out.insert(out.end(), s->begin(), s->end());
    }
    return out;
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
namespace {

std::string Picture(int width, int height) {
    BSurface s(width, height, 2);
    s.Fill(0x1234);
    std::vector<uint8_t> block(size_t(width) * size_t(height) * 4 + 1024);
    RAMFileClass file(block.data(), int(block.size()));
    Write_PCX_File(file, s, nullptr);
    return std::string(block.begin(), block.begin() + file.Size());
}

// Every shortcut key is a code of the keyboard buffer: a non-zero low byte and modifier bits.
void Check_Key(unsigned key) {
    if (key == 0) return;
    if ((key & 0xFF) == 0 || (key & ~0x7FFu) != 0) std::abort();
}

struct World {
    tv2test::GameTree tree{false, false};
    gfxtest::FakeDirectDraw dd;
    BSurface visible{320, 200, 2};
    World() {
        DirectDrawObject = &dd;
        GameInFocus = true;
        DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
        VideoModeWidth = 320;
        VideoModeHeight = 200;
        VisibleSurface = &visible;
        HiddenSurface = new DSurface(320, 200, true);
        AlternateSurface = new DSurface(320, 200, true);
        // Files a fuzzed menu can name.
        tree.data_file("FZ.PCX", Picture(40, 30));
        std::vector<fixtures::ShapeFrame> frames{fixtures::pattern_frame(0, 0, 10, 10, 1, false)};
        std::vector<uint8_t> const shape = fixtures::make_shape_file(10, 10, frames);
        tree.data_file("FZ.SHP", std::string(shape.begin(), shape.end()));
        std::vector<uint8_t> const palette = fixtures::palette_file(4);
        tree.data_file("FZ.PAL", std::string(palette.begin(), palette.end()));
        tv2port::paths_testing::forget_listings();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    auto const input = Split_Fuzz_Sections<1, 3>(data, size);
    world.tree.data_file("FUZZMENU.INI", std::string(input.sections[0].begin(), input.sections[0].end()));
    tv2port::paths_testing::forget_listings();
    std::string const section(input.sections[1].begin(), input.sections[1].end());
    std::string const key(input.sections[2].begin(), input.sections[2].end());

    Check_Key(GM_Build_Key(Wstring(key.c_str())));
    for (char const* name : {section.c_str(), "Menu"}) {
        GraphicMenu* menu = Do_Graphic_Menu(Wstring("FUZZMENU.INI"), Wstring(name));
        if (menu == nullptr) continue;
        if (menu->Items.Count() > GraphicMenu::ITEM_MAX_LIMIT + 1) std::abort();
        for (int i = 0; i < menu->Items.Count(); ++i) {
            if (menu->Items[i] == nullptr || menu->Items[i]->ID == -1) std::abort();
            if (auto* shortcut = dynamic_cast<GraphicMenuShortcutItem*>(menu->Items[i]))
                for (int k = 0; k < shortcut->Keys.Count(); ++k) {
                    if (shortcut->Keys[k] == 0) std::abort();
                    Check_Key(shortcut->Keys[k]);
                }
            // The mouse test reads every rectangle, whatever its values.
            menu->Items[i]->Is_Mouse_Over(Point2D{int(input.setup[0]) * 2, 100});
        }
        if (input.setup[0] & 1)
            menu->Set_Item_Enabled(menu->Items.Count() > 0 ? menu->Items[0]->ID : 0, false);
        delete menu;
        if (HiddenSurface->Get_Pixel(Point2D{160, 100}) != 0) std::abort();
    }
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    std::string const menu =
        "[Menu]\nBackground=FZ\nTheme=Intro\nItemMax=5\n0=I\n1=A\n3=K\n4=Gone\n5=I\n"
        "[I]\nType=Image\nID=1\nOrigin=10,10\nActiveRect=10,10,40,30\nImage=FZ.PCX\nHighlighted=FZ.PCX\n"
        "Disabled=FZ.PCX\nHighlightSound=x,50\nSelectVQ=FZ.VQA\nSelectSound=y\n"
        "[A]\nType=Anim\nID=2\nImage=FZ.SHP\nPalette=FZ.PAL\nRate=0\nLoop=no\nActiveRect=0,0,-1,5\n"
        "[K]\nType=Shortcut\nID=3\nKeys=a,ctrl-b;esc,shift-ctrl-a,ctrl-alt-shift-x, b,1\n";
    return {Input(menu, "Menu", "ctrl-alt-shift-x"), Input(menu, "Other", "esc"),
            Input("[Menu]\nItemMax=2147483647\n1000=K\n[K]\nType=Shortcut\nID=0\nKeys=,;,\n", "Menu", " "),
            Input("", "", "")};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    size_t const n = fuzz_growth::base_bytes * size_t(scale);
    // Every item number names a section of many images, each a picture added to the engine.
    std::string head = "[Menu]\nItemMax=1000\n";
    for (int i = 0; i <= 1000; ++i) head += std::to_string(i) + "=I\n";
    head += "[I]\nType=Image\nID=1\nImage=FZ.PCX\nHighlighted=FZ.PCX\nDisabled=FZ.PCX\n";
    std::string keys = "[Menu]\n0=K\n[K]\nType=Shortcut\nID=1\nKeys=a";
    while (keys.size() < n / 2) keys += ",ctrl-a";
    std::string ini = head;
    while (ini.size() < n / 2) ini += "; a comment line to fill the file\n";
    return {{"counts: items", Input(ini, "Menu", "a")}, {"counts: keys", Input(keys + "\n", "Menu", "a")}};
}
