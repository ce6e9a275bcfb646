// Arbitrary bytes as the files of a presentation screen (its font, palette, shape and picture)
// and as its wide text, wrapped, paged and printed, over 50 engine frames: every input must
// load or fail cleanly and draw inside the screen's surfaces.
#include "files/loaddata.h"
#include "files/ramfile.h"
#include "files/shpref.h"
#include "foundation/globals.h"
#include "frontend/winstub.h"
#include "game/init.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/pcx.h"
#include "graphics/videomode.h"
#include "screens/msanim.h"
#include "screens/msengine.h"
#include "screens/msfont.h"
#include "screens/mspicture.h"
#include "screens/mstext.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/palette_files.h"
#include "tests/fixtures/screen_font.h"
#include "tests/fixtures/shape_files.h"
#include "tests/fuzz/fuzz_sections.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/core/paths.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The input: an 8-byte set-up, then five sections, each a 32-bit length and its bytes (cut to
// what is left): the font's shape, the palette, a shape, a picture and the text (UTF-16LE).
constexpr int SECTIONS = 5;

// Builds an input in the layout that Split_Fuzz_Sections takes apart in the fuzz entry, so the two
// must change together. Each length goes out low byte first: a section of 300 bytes starts with
// 0x2C, 0x01, 0, 0.
std::vector<uint8_t> Input(std::vector<uint8_t> setup, std::vector<std::vector<uint8_t>> const& sections) {
    // Callers may give fewer than 8 bytes, as the growth inputs do with three; the rest become 0,
    // which means options off and positions 0.
    setup.resize(8, 0);
    for (auto const& s : sections) {
        for (int i = 0; i < 4; ++i) setup.push_back(uint8_t(s.size() >> (8 * i)));
        setup.insert(setup.end(), s.begin(), s.end());
    }
    return setup;
}

// Low byte first, the order in which the fuzz entry joins the pairs again.
std::vector<uint8_t> Text_Bytes(std::u16string const& text) {
    std::vector<uint8_t> out;
    for (char16_t c : text) {
        out.push_back(uint8_t(c));
        out.push_back(uint8_t(c >> 8));
    }
    return out;
}

std::vector<uint8_t> Picture(int width, int height) {
    BSurface s(width, height, 2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) s.Put_Pixel({x, y}, (x * 31 + y * 7) & 0xFFFF);
    std::vector<uint8_t> block(size_t(width) * size_t(height) * 4 + 1024);
    // The file writes into the block's own memory, so the block must keep its size until the
    // picture is written.
    RAMFileClass file(block.data(), int(block.size()));
    Write_PCX_File(file, s, nullptr);
    block.resize(size_t(file.Size()));
    return block;
}

// Offsets and sizes change from frame to frame but stay inside the 30 by 20 shape: the last frame
// takes 4, 4, 24 and 12, which end at 28 and 16.
std::vector<uint8_t> Shape() {
    std::vector<fixtures::ShapeFrame> frames;
    for (int f = 0; f < 5; ++f)
        frames.push_back(fixtures::pattern_frame(f, f, 20 + f, 12, unsigned(f), f % 2 == 1));
    return fixtures::make_shape_file(30, 20, frames);
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
namespace {

// In the order of sections 0 to 3; the text, section 4, has no file. The fuzz entry repeats these
// names when it builds the drawer and the animations.
char const* const FILE_NAMES[SECTIONS - 1] = {"FULLFNT3.SHP", "FULLFNT3.PAL", "FUZZ.SHP", "FUZZ.PCX"};

// Global pointers refer to the members here, so the one World has to live as long as inputs are
// run.
struct World {
    tv2test::GameTree tree{false, false};
    gfxtest::FakeDirectDraw dd;
    BSurface visible{320, 200, 2};
    World() {
        DirectDrawObject = &dd;
        GameInFocus = true;
        // 16-bit pixels with 5, 6 and 5 bits of red, green and blue, set before the two DSurfaces
        // below are made.
        DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
        VisibleSurface = &visible;
        HiddenSurface = new DSurface(320, 200, true);
        AlternateSurface = new DSurface(320, 200, true);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    auto const input = Split_Fuzz_Sections<8, SECTIONS>(data, size);
    uint8_t const* const setup = input.setup;
    auto const& sections = input.sections;
    // An empty section is a missing file.
    for (int i = 0; i < SECTIONS - 1; ++i) {
        std::string const path = world.tree.data() + "/" + FILE_NAMES[i];
        // The folder outlives the input, so without this an empty section would find the file of
        // an earlier one.
        std::remove(path.c_str());
        if (!sections[i].empty())
            world.tree.data_file(FILE_NAMES[i], std::string(sections[i].begin(), sections[i].end()));
    }
    // The files changed behind the path code, so what it remembers of the folder no longer holds.
    tv2port::paths_testing::forget_listings();
    std::u16string chars;
    // An odd last byte has no partner and is dropped.
    for (size_t i = 0; i + 1 < sections[4].size(); i += 2)
        chars += char16_t(sections[4][i] | sections[4][i + 1] << 8);
    // Only a pointer is passed, so a zero character ends the text early.
    WideWstring text(chars.c_str());

    HiddenSurface->Fill(0);
    AlternateSurface->Fill(0);
    {
        // Declared before the engine and so destroyed after it: the animations are given pointers
        // to this font and to the drawer.
        MSFont font(setup[0] & 1);
        std::unique_ptr<ConvertClass> drawer(Create_Drawer("FULLFNT3.PAL"));
        // Even sizes from 0 to 510, so the box can be empty or larger than the 320 by 200
        // surfaces.
        int const width = setup[1] * 2;
        int const height = setup[2] * 2;
        MSPrintAnim::Word_Wrap(text, &font, width);
        MSPrintAnim::Paginate(text, &font, height);
        MSEngine engine;
        // Signed, so positions run from -512 to 508 and can lie off each edge: 0xF0 is -16 and
        // gives -64.
        int const x = int(int8_t(setup[3])) * 4, y = int(int8_t(setup[4])) * 4;
        bool const fade = setup[0] & 2, centre = setup[0] & 4, loop = setup[0] & 8;
        ShapeFlags_Type const flags = ShapeFlags_Type((setup[0] & 16) ? 0x200 : 0);
        engine.Add_Animation(new MSPCXAnim("FUZZ.PCX", &engine.Anims, bool(setup[0] & 32)));
        engine.Add_Animation(new MSShapeAnim("FUZZ.SHP", x, y, drawer.get(), setup[5] & 3, loop, flags));
        // x and y change places here and in the word animation, which gives a second position from
        // the same two bytes.
        engine.Add_Animation(new MSFadeAnim("FUZZ.SHP", y, x, drawer.get(), 0, flags, &engine.Anims));
        engine.Add_Animation(new MSOverlayAnim("FUZZ.SHP", x, x, drawer.get(), 0, &engine.Anims, true,
                                               setup[6], setup[0] & 64));
        // The same width and height that the text was wrapped and paged for.
        TRect<int> const box{x, y, width, height};
        engine.Add_Animation(new MSPrintAnim(text, x, y, &font, box, setup[7] & 7, 0, fade, centre));
        engine.Add_Animation(new MSWordAnim(text, y, x, &font, box, 0, 0, fade, centre));
        // This is the first of the 50 frames, which is why the loop below counts from 1.
        engine.Restore_And_Advance();
        engine.Blit_All(HiddenSurface);
        for (int frame = 1; frame < 50; ++frame) {
            // Halfway through, the whole screen is restored and the surfaces are flagged as
            // restored, so the later frames also run after such an interruption.
            if (frame == 25) {
                TRect<int> area{0, 0, 320, 200};
                engine.Restore_Anims(area);
                SurfacesRestored = true;
            }
            engine.Advance(HiddenSurface);
            engine.Blit_All(HiddenSurface);
        }
    }
    return 0;
}
#endif

// The first seed has every file whole and a 120 by 80 box. The second starts left of the screen at
// -64, with a picture larger than the surfaces and more lines than its 40 by 40 box is likely to
// hold. The third lacks font, shape and picture and cuts the palette to ten bytes.
FuzzSeeds tv2_fuzz_seeds() {
    std::vector<uint8_t> palette = fixtures::palette_file(5);
    std::vector<uint8_t> const font = fixtures::screen_font_shape();
    return {
        Input({2, 60, 40, 5, 5, 0, 0, 0},
              {font, palette, Shape(), Picture(40, 30),
               Text_Bytes(u"Hello there, a long line of words@and-a-hyphen\n\nend")}),
        Input({7 | 16 | 64, 20, 20, 0xF0, 10, 1, 3, 2},
              {font, palette, Shape(), Picture(400, 300), Text_Bytes(u"a\nb\nc\nd\ne\nf")}),
        Input({1 | 8 | 32, 200, 100, 1, 1, 0, 9, 0},
              {{}, std::vector<uint8_t>(palette.begin(), palette.begin() + 10), {}, {}, Text_Bytes(u"x")}),
    };
}

// A picture may hold many times its file, as the picture reader's own bound says.
extern const FuzzBound tv2_fuzz_bound = {64, size_t{48} << 20};

FuzzGrowths tv2_fuzz_growths(int scale) {
    // A quarter of this in characters makes half of it in bytes; the font and palette come on top.
    size_t const n = fuzz_growth::base_bytes * size_t(scale);
    std::vector<uint8_t> const font = fixtures::screen_font_shape();
    std::vector<uint8_t> const palette = fixtures::palette_file(5);
    std::u16string one_line(n / 4, u'W');
    std::u16string feeds(n / 4, u'\n');
    std::u16string words;
    while (words.size() < n / 4) words += u"ab-cd ef@";
    // Shape and picture stay empty, hence missing, so that the text dominates the time and memory.
    // The last box is only 24 by 32, which forces frequent breaks.
    return {
        {"text: one word as long as the input",
         Input({2, 30, 40}, {font, palette, {}, {}, Text_Bytes(one_line)})},
        {"text: line feeds only", Input({6, 30, 32}, {font, palette, {}, {}, Text_Bytes(feeds)})},
        {"text: short words and breaks", Input({2, 12, 16}, {font, palette, {}, {}, Text_Bytes(words)})},
    };
}
