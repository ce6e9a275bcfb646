// The list and combo suites' font: solid glyphs three rows high, '.' 1 wide, ' ' blank and 2 wide,
// the capitals 3 wide, each advancing one more.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/ramfile.h"
#include "graphics/bitfont.h"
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

} // namespace ownerdraw_test
