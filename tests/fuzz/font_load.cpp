// Loads font files from arbitrary bytes: every input must load or fail cleanly, and a loaded
// font must measure and print a line without touching memory outside its glyphs or surface.
#include "files/ramfile.h"
#include "graphics/bitfont.h"
#include "graphics/bsurface.h"
#include "tests/fixtures/font_files.h"
#include "tests/fixtures/font_raster.h"
#include "tests/fuzz/fuzz_target.h"

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#ifndef TV2_FUZZ_SEED_WRITER
// Turns the input into an in-memory font file, loads it, and then measures and draws one fixed
// text on a small surface. A failed load does not end the run, so the same calls also meet a font
// without data. The text mixes letters, a space, a tab, a line feed and 0x4E00, and the drawing
// starts once left of the surface and once above it. The seeds and growths below supply
// well-formed and extreme files.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    RAMFileClass file(bytes.data(), int(bytes.size()));
    BitFont font(nullptr);
    bool const loaded = font.Load(file);
    if (loaded != font.Has_Data()) std::abort();
    unsigned short const text[] = {'A', 'X', ' ', 9, 0x4E00, 'a', 10, 'q', 0};
    int w = 0, h = 0;
    font.GetTextDimension(text, &w, &h, 12);
    font.Chars_In_Width(text, 20, 0, 1);
    BSurface surface(24, 16, 2);
    font.Lock(&surface);
    font.Draw_String(text, -3, 5, 0, 6);
    font.Draw_String(text, 2, -4);
    font.UnLock(&surface);
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    fixtures::FontShape shape;
    // A range here is first glyph, first character, last character: 65 to 90 use glyphs 0 to 25,
    // 97 to 122 use 26 to 51, and the space uses 52.
    seeds.push_back(fixtures::font_file_ranged(shape, {{0, 65, 90}, {26, 97, 122}, {52, 32, 32}},
                                               fixtures::font_letters()));
    shape.bytes_per_row = 2;
    shape.height = 5;
    // The second range runs backwards, from 70000 down to 65530, and starts past 16 bits. The
    // glyph is 12 pixels wide, hence the two bytes per row.
    seeds.push_back(
        fixtures::font_file_ranged(shape, {{0, 88, 88}, {1, 70000, 65530}}, {{12, {"############"}}}));
    // The demo data's own font, as the game reads it.
    std::string error;
    std::vector<uint8_t> game_font = fixtures::Game_Font(error);
    if (!game_font.empty()) seeds.push_back(std::move(game_font));
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    const size_t n = fuzz_growth::base_bytes * size_t(scale);
    fixtures::FontShape tall;
    tall.bytes_per_row = 4;
    tall.height = 255;
    tall.line_height = 0x7FFFFFFF;
    // A glyph takes 1 + 255 * 4 = 1021 bytes, so this fills about n bytes, and the + 1 keeps at
    // least one glyph.
    std::vector<fixtures::FontGlyph> glyphs(n / (1 + 255 * 4) + 1, fixtures::FontGlyph{30, {"#####"}});
    std::vector<fixtures::FontRange> ranges;
    // Adjoining ranges of three characters, 0 to 2, 3 to 5 and so on, all sharing glyph 0.
    for (unsigned i = 0; i < 4000u * unsigned(scale); ++i) ranges.push_back({0, int(i * 3), int(i * 3 + 2)});
    fixtures::FontShape small;
    // Ranges of 2^32 characters each, by records of 100,000 bytes: past 21,475 ranges their glyph
    // bytes pass 2^63.
    fixtures::FontShape huge_record;
    huge_record.record_size = 100000;
    // A range takes 12 bytes, so n must reach 21,475 * 12 = 257,700 before the sum wraps.
    std::vector<fixtures::FontRange> widest(n / 12, fixtures::FontRange{0, -2147483647 - 1, 2147483647});
    return {
        {"counts: ranges whose glyph bytes wrap",
         fixtures::font_file_ranged(huge_record, widest, {{1, {"#"}}})},
        {"sizes: tall glyphs and line",
         fixtures::font_file_ranged(tall, {{0, 32, 32 + int(glyphs.size()) - 1}}, glyphs)},
        {"counts: ranges", fixtures::font_file_ranged(small, ranges, fixtures::font_letters())},
        {"counts: a range claimed past the glyphs",
         fixtures::font_file_ranged(small, {{0, 0, 65535}}, fixtures::font_letters())},
    };
}
