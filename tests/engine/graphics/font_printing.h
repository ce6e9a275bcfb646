// The text printers' fixture: a 16-bit 5-6-5 surface filled with BACKGROUND, the generated solid
// font as the one font with a printer over it, and what they stand in for put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "files/ramfile.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/engine/graphics/one_font.h"
#include "tests/fixtures/font_files.h"

namespace gfxtest {

class FontPrinting : public ::testing::Test, public OneFont {
protected:
    static constexpr int BACKGROUND = 0x7BEF;
    static constexpr unsigned INK = 0x1234;

    // The surface is `width` by 40.
    explicit FontPrinting(int width) : width_(width) {}

    void SetUp() override {
        DSurfacePixelFormat f{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0};
        DSurface::Set_Pixel_Format(f);
        saved_dd = DirectDrawObject;
        DirectDrawObject = &dd;
        saved_focus = GameInFocus;
        GameInFocus = true;
        surface = std::make_unique<DSurface>(width_, 40, true);
        ASSERT_TRUE(Put_In_Font(fixtures::font_file_solid()));
        surface->Fill(BACKGROUND);
    }
    void TearDown() override {
        surface.reset();
        DirectDrawObject = saved_dd;
        GameInFocus = saved_focus;
        Take_Out_Font();
    }

    // The lit columns and rows of the ink.
    std::vector<int> Ink_Columns() {
        std::vector<int> columns;
        for (int x = 0; x < surface->Get_Width(); ++x)
            for (int y = 0; y < surface->Get_Height(); ++y)
                if (surface->Get_Pixel({x, y}) == int(INK)) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    }
    std::vector<int> Ink_Rows() {
        std::vector<int> rows;
        for (int y = 0; y < surface->Get_Height(); ++y)
            for (int x = 0; x < surface->Get_Width(); ++x)
                if (surface->Get_Pixel({x, y}) == int(INK)) {
                    rows.push_back(y);
                    break;
                }
        return rows;
    }
    int Count(int value) {
        int n = 0;
        for (int y = 0; y < surface->Get_Height(); ++y)
            for (int x = 0; x < surface->Get_Width(); ++x) n += surface->Get_Pixel({x, y}) == value ? 1 : 0;
        return n;
    }

    FakeDirectDraw dd;
    IDirectDraw* saved_dd = nullptr;
    bool saved_focus = false;
    std::unique_ptr<DSurface> surface;

private:
    int width_;
};

} // namespace gfxtest
