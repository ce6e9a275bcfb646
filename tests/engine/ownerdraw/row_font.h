// The list and combo suites' font: solid glyphs three rows high, '.' 1 wide, ' ' blank and 2 wide,
// the capitals 3 wide, each advancing one more.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/ramfile.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "tests/fixtures/font_files.h"

namespace ownerdraw_test {

inline std::unique_ptr<BitFont> Row_Font() {
    std::vector<fixtures::FontGlyph> glyphs;
    auto solid = [&](int w) {
        std::string const row(size_t(w), '#');
        glyphs.push_back({w, {row, row, row}});
    };
    solid(1);
    glyphs.push_back({2, {}});
    for (int i = 0; i < 26; ++i) solid(3);
    std::vector<uint8_t> bytes = fixtures::font_file_ranged(
        fixtures::FontShape{}, {{0, '.', '.'}, {1, ' ', ' '}, {2, 'A', 'Z'}}, glyphs);
    auto font = std::make_unique<BitFont>(nullptr);
    RAMFileClass file(bytes.data(), int(bytes.size()));
    EXPECT_TRUE(font->Load(file));
    return font;
}

// The row font and a printer of its own serve as the game's while this lives; the earlier ones
// come back after. The printer makes a font of its own, which goes at once for the row font.
class RowFontInUse {
public:
    RowFontInUse()
        : saved_font_(BitFont::Instance), saved_printer_(BitText::Instance), printer_(new BitText) {
        Release_Font(BitFont::Instance);
        font_ = Row_Font();
        BitFont::Instance = font_.get();
        BitText::Instance = printer_;
    }
    ~RowFontInUse() {
        BitFont::Instance = nullptr;
        delete printer_;
        BitFont::Instance = saved_font_;
        BitText::Instance = saved_printer_;
    }
    RowFontInUse(RowFontInUse const&) = delete;
    RowFontInUse& operator=(RowFontInUse const&) = delete;

private:
    BitFont* saved_font_;
    BitText* saved_printer_;
    BitText* printer_;
    std::unique_ptr<BitFont> font_;
};

} // namespace ownerdraw_test
