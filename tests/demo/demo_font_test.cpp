// The demo data's text font: GAME.FNT as the game's font reader loads it holds every glyph as the
// generator drew it, its strokes stay a pixel wide, the file is the same bytes on every run (its
// digest is golden), and a line printed with it reads back, by optical character recognition, as
// the words printed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "files/ramfile.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/font_raster.h"
#include "tests/fixtures/png_writer.h"
#include "tests/fixtures/temp_dir.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct DemoFont : ::testing::Test {
    fixtures::RasterFace face;
    Bytes file;
    BitFont font{nullptr};
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(fixtures::Raster_Face(fixtures::FONT_FACE_SANS, fixtures::GAME_FONT_PIXELS,
                                          fixtures::Game_Font_Ranges(), fixtures::RasterMode::OneBit, face,
                                          error))
            << error;
        file = fixtures::Game_Font(error);
        ASSERT_FALSE(file.empty()) << error;
        RAMFileClass ram(file.data(), int(file.size()));
        ASSERT_TRUE(font.Load(ram));
    }
    // Whether the loaded glyph record of `code` sets the pixel (x, y).
    bool Bit(unsigned short code, int x, int y) const {
        unsigned char const* record = font.GetCharacterBitmap(code);
        int const per_row = font.Get_Data()->BytesPerRow;
        return (record[1 + y * per_row + x / 8] & (0x80 >> (x % 8))) != 0;
    }
};

TEST_F(DemoFont, EveryGlyphLoadsWithItsWidthAndPixelsAsDrawn) {
    // Every code asked for that the face has, and only those, has a glyph.
    std::vector<bool> drawn(65536, false);
    for (fixtures::RasterGlyph const& g : face.glyphs) drawn[size_t(g.code)] = true;
    int asked = 0;
    for (auto const& [first, last] : fixtures::Game_Font_Ranges()) asked += last - first + 1;
    EXPECT_EQ(int(face.glyphs.size()), asked) << "the face lacks some of the codes the game's texts use";
    for (int code = 0; code < 65536; ++code)
        ASSERT_EQ(font.GetCharacterBitmap((unsigned short)code) != nullptr, bool(drawn[size_t(code)]))
            << "U+" << std::hex << code;
    EXPECT_EQ(font.Get_Data()->Height, face.height());
    EXPECT_EQ(font.Get_Line_Height(), face.height());
    for (fixtures::RasterGlyph const& g : face.glyphs) {
        SCOPED_TRACE("U+" + std::to_string(g.code));
        unsigned short const code = (unsigned short)g.code;
        int const width = font.Char_Pixel_Width(code);
        // The font's one pixel of spacing completes the face's advance; ink is never cut.
        EXPECT_GE(width + 1, g.advance);
        EXPECT_LE(width, g.width);
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < g.width; ++x) {
                bool const ink = g.pixels[size_t(y) * size_t(g.width) + size_t(x)] != 0;
                if (x >= width) {
                    ASSERT_FALSE(ink) << "ink beyond the width at " << x << "," << y;
                    continue;
                }
                ASSERT_EQ(Bit(code, x, y), ink) << x << "," << y;
            }
    }
}

TEST_F(DemoFont, StrokesStayOnePixelWideAndTheLineFitsItsBoxes) {
    // Upright strokes: each inked row of these glyphs holds one pixel, and the bar runs at least
    // the digits' height.
    for (char const c : {'l', 'I', '|', '!', 'i', ':'}) {
        int rows = 0;
        for (int y = 0; y < face.height(); ++y) {
            int lit = 0;
            for (int x = 0; x < font.Char_Pixel_Width((unsigned short)c); ++x)
                lit += Bit((unsigned short)c, x, y);
            EXPECT_LE(lit, 1) << c << " row " << y;
            rows += lit;
        }
        EXPECT_GE(rows, c == ':' ? 2 : 7) << c;
    }
    // The credits tab's figure: the digits stand within the 16 rows of the tab when printed 2 rows
    // down, as the counter prints them.
    for (char c = '0'; c <= '9'; ++c)
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < font.Char_Pixel_Width((unsigned short)c); ++x)
                if (Bit((unsigned short)c, x, y)) {
                    EXPECT_LT(2 + y, 16) << c;
                }
    // Two bytes a row hold the widest glyphs (W, M, the trade mark sign).
    EXPECT_EQ(font.Get_Data()->BytesPerRow, 2);
}

TEST(FontRaster, GreyGlyphsShadeTheirEdgesAndBadFacesFailWithTheirName) {
    // The shape fonts' form: coverage in grey, where the one-bit form has only set and clear.
    fixtures::RasterFace grey, one_bit;
    std::string error;
    ASSERT_TRUE(fixtures::Raster_Face(fixtures::FONT_FACE_SANS_BOLD, 24, {{'O', 'O'}},
                                      fixtures::RasterMode::Grey, grey, error))
        << error;
    ASSERT_TRUE(fixtures::Raster_Face(fixtures::FONT_FACE_SANS_BOLD, 24, {{'O', 'O'}},
                                      fixtures::RasterMode::OneBit, one_bit, error))
        << error;
    ASSERT_EQ(grey.glyphs.size(), 1u);
    ASSERT_EQ(one_bit.glyphs.size(), 1u);
    int shaded = 0, full = 0;
    for (uint8_t const v : grey.glyphs[0].pixels) shaded += v > 0 && v < 255, full += v == 255;
    EXPECT_GT(shaded, 0);
    EXPECT_GT(full, 0);
    for (uint8_t const v : one_bit.glyphs[0].pixels) EXPECT_TRUE(v == 0 || v == 255);
    EXPECT_EQ(grey.glyphs[0].advance, one_bit.glyphs[0].advance);

    fixtures::RasterFace none;
    EXPECT_FALSE(fixtures::Raster_Face("/nonexistent/face.ttf", 12, {{'A', 'A'}},
                                       fixtures::RasterMode::OneBit, none, error));
    EXPECT_NE(error.find("/nonexistent/face.ttf"), std::string::npos) << error;
    EXPECT_FALSE(fixtures::Raster_Face(fixtures::FONT_FACE_SANS, 0, {{'A', 'A'}},
                                       fixtures::RasterMode::OneBit, none, error));
    EXPECT_NE(error.find("pixel size 0"), std::string::npos) << error;
}

// The generator's output for the golden digest: FNV-1a over the file, which FreeType's release and
// the packaged face fix. Regenerated only with a note of what moved (a new face or size, new codes).
constexpr uint64_t GAME_FONT_DIGEST = 0x7070fc32f8895ee8ULL;
constexpr size_t GAME_FONT_SIZE = 11001;

TEST_F(DemoFont, TheFileIsTheSameOnEveryRunAndEqualsItsGolden) {
    std::string error;
    EXPECT_EQ(fixtures::Game_Font(error), file);
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (uint8_t const b : file) hash = (hash ^ b) * 0x100000001b3ULL;
    if (std::getenv("TV2_GOLDEN_PRINT") != nullptr)
        std::printf("GAME.FNT: %zu bytes, digest 0x%016llxULL\n", file.size(), (unsigned long long)hash);
    EXPECT_EQ(file.size(), GAME_FONT_SIZE);
    EXPECT_EQ(hash, GAME_FONT_DIGEST) << std::hex << "0x" << hash;
    // The demo data carries this file as its GAME.FNT, loose in the data folder.
    tv2demo::DemoFiles files;
    ASSERT_TRUE(
        tv2demo::Build_Demo_Data(TV2_EDITION_QM ? tv2demo::Edition::Expansion : tv2demo::Edition::Base,
                                 tv2demo::DemoOptions{}, tv2demo::Demo_Contributors(), files, error))
        << error;
    ASSERT_EQ(files.count("GAME.FNT"), 1u);
    EXPECT_EQ(files["GAME.FNT"], file);
}

// Reads a PNG with tesseract as one line of text; "" when tesseract did not run.
std::string Read_Line(std::string const& png, std::string const& out) {
    int const pid =
        tv2test::spawn_child({"tesseract", png, "stdout", "--psm", "7"}, {{"OMP_THREAD_LIMIT", "1"}}, out);
    if (pid <= 0) return "";
    int status = -1;
    if (!tv2test::wait_child(pid, 60, &status)) {
        tv2test::stop_child(pid);
        return "";
    }
    std::string text = tv2test::read_file(out);
    // Its own messages go to the same file: the line read is the first that is not one of them.
    size_t start = 0;
    while (start < text.size()) {
        size_t const end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty() && line.rfind("Warning", 0) != 0 && line.rfind("Estimating", 0) != 0 &&
            line.rfind("Tesseract", 0) != 0)
            return line;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return "";
}

TEST_F(DemoFont, PrintedLinesReadBackAsTheirWords) {
    ASSERT_EQ(access("/usr/bin/tesseract", X_OK), 0) << "tesseract-ocr is installed by scripts/common.sh";
    DSurfacePixelFormat const format{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
    DSurface::Set_Pixel_Format(format);
    tv2test::TempDir tmp;
    BitText printer;
    // The sidebar's and command bar's words, the mission's name, and figures as the credits show.
    std::u16string const lines[] = {
        u"Buildings Defences Soldiers Vehicles",
        u"Attack move, Guard, Deploy and Stop",
        u"Demo Twenty: Hold the demo field.",
        u"Credits 4,875 $10,260 Power 150",
        u"0123456789",
    };
    int n = 0;
    for (std::u16string const& line : lines) {
        SCOPED_TRACE(std::string(line.begin(), line.end()));
        std::vector<unsigned short> text(line.begin(), line.end());
        text.push_back(0);
        int const measured = font.String_Pixel_Width(text.data(), 0);
        int const width = measured + 16;
        int const height = font.Get_Line_Height() + 8;
        BSurface surface(width, height, 2);
        surface.Fill(0);
        font.SetColor(0xFFFF);
        font.SetBounds(nullptr);
        EXPECT_EQ(printer.Print(&font, &surface, text.data(), 8, 4), 8 + measured);
        // Black on white, twice the size with linear steps, in a wide margin: the oracle's own
        // preference, not the game's.
        constexpr int SCALE = 2, MARGIN = 20;
        int const out_width = width * SCALE + 2 * MARGIN, out_height = height * SCALE + 2 * MARGIN;
        std::vector<uint8_t> grey(size_t(out_width) * size_t(out_height), 255);
        auto ink = [&](int x, int y) {
            x = std::clamp(x, 0, width - 1);
            y = std::clamp(y, 0, height - 1);
            return surface.Get_Pixel({x, y}) != 0 ? 1.0 : 0.0;
        };
        for (int y = 0; y < height * SCALE; ++y)
            for (int x = 0; x < width * SCALE; ++x) {
                double const sx = (x + 0.5) / SCALE - 0.5, sy = (y + 0.5) / SCALE - 0.5;
                int const x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
                double const fx = sx - x0, fy = sy - y0;
                double const v = (1 - fy) * ((1 - fx) * ink(x0, y0) + fx * ink(x0 + 1, y0)) +
                                 fy * ((1 - fx) * ink(x0, y0 + 1) + fx * ink(x0 + 1, y0 + 1));
                grey[size_t(y + MARGIN) * size_t(out_width) + size_t(x + MARGIN)] =
                    uint8_t(255 - int(v * 255));
            }
        std::string const png = tmp.file("line" + std::to_string(n) + ".png");
        ASSERT_TRUE(fixtures::write_png(png, out_width, out_height, 1, grey.data()));
        EXPECT_EQ(Read_Line(png, tmp.file("line" + std::to_string(n) + ".txt")),
                  std::string(line.begin(), line.end()));
        ++n;
    }
}

} // namespace
