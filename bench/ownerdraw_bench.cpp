// The image cache's tiled copy of a 64 x 64 picture over an 800 x 600 screen, beside a plain loop
// doing the same modulo copy into a plain array; the kit's rectangle blend over the same screen,
// beside a plain per-pixel blend of a plain array; a 40-row list of three columns painted by its
// procedure, beside the same background, frame, texts and gauge fills drawn with the kit.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "bench/side_by_side.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "ownerdraw/oddraw.h"
#include "ownerdraw/odkit.h"
#include "ownerdraw/surfcache.h"
#include "files/ramfile.h"
#include "foundation/globals.h"
#include "game/init.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/videomode.h"
#include "ownerdraw/listbox.h"
#include "frontend/windlg.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/odpaint.h"
#include "winuser_controls.h"
#include "ownerdraw/ownerdraw.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/fixtures/dialog_fixtures.h"
#include "tests/fixtures/font_files.h"
#include "winport/user32/window.h"

namespace {

// Neither side is a multiple of 64 (800 / 64 = 12.5, 600 / 64 = 9.375), so the tiling has to cut
// tiles at the edges.
constexpr int SCREEN_W = 800, SCREEN_H = 600, TILE = 64;

void BM_TiledDraw(benchmark::State& state) {
    SurfaceCacheClass cache;
    BSurface image(TILE, TILE, 2);
    // Every pixel of the tile is different: 31 and 977 share no factor, and the largest value, 63
    // x 31 + 63 x 977 = 63504, still fits in 16 bits.
    for (int y = 0; y < TILE; y++)
        for (int x = 0; x < TILE; x++) image.Put_Pixel({x, y}, (x * 31 + y * 977) & 0xFFFF);
    BSurface screen(SCREEN_W, SCREEN_H, 2);
    TRect<int> const rect(0, 0, SCREEN_W, SCREEN_H);

    // The reference reads the tile through this pointer, so the lock is held until the measuring
    // is over. It steps TILE pixels per row, which relies on rows without padding.
    auto const* tile = static_cast<unsigned short const*>(image.Lock(Point2D{0, 0}));
    std::vector<unsigned short> plain(size_t(SCREEN_W) * SCREEN_H);
    // An uneven start makes both copies begin inside a tile: the first row wraps after 61 pixels,
    // since (3 + 61) % 64 is 0, and the rows wrap after 59.
    int const start_x = 3, start_y = 5;
    auto ours = [&] { benchmark::DoNotOptimize(cache.Draw(rect, &screen, &image, start_x, start_y)); };
    auto reference = [&] {
        unsigned short* out = plain.data();
        for (int i = 0; i < SCREEN_H; i++) {
            unsigned short const* row = tile + ((start_y + i) % TILE) * TILE;
            for (int j = 0; j < SCREEN_W; j++) out[j] = row[(start_x + j) % TILE];
            out += SCREEN_W;
        }
        benchmark::DoNotOptimize(plain.data());
    };
    bench::Side_By_Side(state, double(SCREEN_W) * SCREEN_H, ours, reference, "Mpixels_per_s", 1e6);
    image.Unlock();
}
BENCHMARK(BM_TiledDraw);

void BM_BlendRect(benchmark::State& state) {
    // 16-bit pixels with five bits of red, six of green and five of blue.
    DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
    ODInitMasks();
    BSurface screen(SCREEN_W, SCREEN_H, 2);
    std::vector<unsigned short> plain(size_t(SCREEN_W) * SCREEN_H);
    // Multiplying by a large odd number and keeping bits 16 to 31 scatters the values: pixel 0 is
    // 0 and pixel 1 is 0x9E37.
    for (size_t i = 0; i < plain.size(); i++) plain[i] = (unsigned short)(i * 2654435761u >> 16);
    TRect<int> const rect(0, 0, SCREEN_W, SCREEN_H);
    int const colour = 0x39E7, weight = 96;
    auto ours = [&] {
        // The blend works in place, as the reference does, so each call starts from the pixels the
        // previous one left.
        Blend_Rect(rect, &screen, colour, weight);
        benchmark::ClobberMemory();
    };
    auto reference = [&] {
        for (unsigned short& p : plain) p = OwnerDraw::Blend_Color(p, (unsigned short)colour, weight);
        benchmark::DoNotOptimize(plain.data());
    };
    bench::Side_By_Side(state, double(SCREEN_W) * SCREEN_H, ours, reference, "Mpixels_per_s", 1e6);
}
BENCHMARK(BM_BlendRect);

} // namespace

// Runs while CreateDialogParamA is still at work, so the children are prepared by the time the
// dialog handle comes back. Returning 1 for WM_INITDIALOG leaves the initial focus to the system.
INT_PTR CALLBACK Preparing_Proc(HWND dialog, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return 0;
    OwnerDraw::PrepareDialogChildControls(dialog, 0);
    return 1;
}

// Builds the globals, font and dialog that the list needs, fills 40 rows, then compares the text
// pixels of one paint from each side before timing them. Several globals point at locals of this
// function, so they have to be cleared before those locals go.
void BM_ListPaint(benchmark::State& state) {
    constexpr int ROWS = 40, LIST_W = 400;
    DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
    ODInitMasks();
#if TV2_EDITION_QM
    Game::PCXInitialized = true;
#else
    OwnerDraw::Masks_Ready = true;
#endif
    gfxtest::FakeDirectDraw dd;
    DirectDrawObject = &dd;
    GameInFocus = true;
    // Both sides draw here. The surface is owned by this function and deleted at the end, while
    // VisibleSurface only borrows a local.
    AlternateSurface = new DSurface(SCREEN_W, SCREEN_H, true);
    BSurface shown(SCREEN_W, SCREEN_H, 2);
    shown.Fill(0xFFFF);
    VisibleSurface = &shown;
    auto printer = std::make_unique<BitText>();
    Release_Font(BitFont::Instance);
    BitText::Instance = printer.get();
    auto font = std::make_unique<BitFont>(nullptr);
    // Glyphs 0 to 25 are the capitals, 26 to 51 the small letters and 52 the space, which covers
    // every character in the row texts below. Text with digits or punctuation would need more
    // ranges.
    std::vector<uint8_t> bytes =
        fixtures::font_file_ranged(fixtures::FontShape{8, 1, 3, 5},
                                   {{0, 'A', 'Z'}, {26, 'a', 'z'}, {52, ' ', ' '}}, fixtures::font_letters());
    RAMFileClass file(bytes.data(), int(bytes.size()));
    font->Load(file);
    BitFont::Instance = font.get();

    tv2test::DialogResources resources;
    tv2test::TemplateLayout layout;
    layout.style = 0x10000000;
    layout.cx = 600;
    layout.cy = 500;
    // A visible child of the list box class (0x83) with the id 300, by which it is looked up
    // below. Its size here is provisional; MoveWindow sets the real one.
    layout.items = {tv2test::TemplateItem{0x50000000,
                                          0,
                                          4,
                                          4,
                                          120,
                                          40,
                                          300,
                                          tv2test::TemplateField{"", 0x83, {}},
                                          tv2test::TemplateField{"", 0, {}},
                                          {}}};
    resources.dialogs[1] = tv2test::write_template(layout);
    // The name is the number 1 cast to a pointer, the Win32 way to ask for a resource by id; it
    // matches the key the template was stored under.
    HWND const dialog =
        CreateDialogParamA(nullptr, reinterpret_cast<LPCSTR>(uintptr_t{1}), nullptr, Preparing_Proc, 0);
    HWND const list = dialog != nullptr ? GetDlgItem(dialog, 300) : nullptr;
    if (list == nullptr) {
        state.SkipWithError("the list's dialog cannot be made");
        return;
    }
    int const row = int(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    // Room for exactly 40 rows plus one pixel of border above and below: with rows of 12 pixels,
    // 482.
    MoveWindow(list, 10, 10, LIST_W, ROWS * row + 2, FALSE);
    std::vector<std::u16string> names, teams;
    for (int i = 0; i < ROWS; ++i) {
        names.push_back(u"Commander " + std::u16string(1, char16_t('A' + i % 26)) + u" of the north");
        teams.push_back(u"Team " + std::u16string(1, char16_t('a' + i % 26)));
        SendMessageA(list, 1229 /* ODM_ADDSTRINGW */, 0, LPARAM(names.back().c_str()));
    }
    // Text at 0, a gauge at 160 and the row's own text at 200.
    SendMessageA(list, ODM_ADDCOLUMN, 150, 0);
    // The first number is the column's width, the second its left edge. The reference repeats
    // these positions by hand, so a change here must be made there too.
    SendMessageA(list, ODM_ADDCOLUMN, 32, 160);
    SendMessageA(list, ODM_ADDCOLUMN, 180, 200);
    for (int i = 0; i < ROWS; ++i) {
        OwnerDraw::CellData text, gauge, own;
        text.kind = 1;
        // All the team names were added before this loop, so the vector no longer grows and the
        // pointers put in the cells stay valid. The reference draws from the same strings.
        text.text = teams[size_t(i)].c_str();
        gauge.kind = 3;
        gauge.value = i * 25;
        own.kind = 4;
        // The low word picks the column by its left edge, the high word the row.
        SendMessageA(list, ODM_SETCELL, MAKEWPARAM(0, i), LPARAM(&text));
        SendMessageA(list, ODM_SETCELL, MAKEWPARAM(160, i), LPARAM(&gauge));
        SendMessageA(list, ODM_SETCELL, MAKEWPARAM(200, i), LPARAM(&own));
    }
    RECT r{};
    OwnerDraw_GetRectangle(list, &r);
    // The list's area without its one-pixel border. The reference draws in it and the ink is
    // counted in it.
    TRect<int> const inner{int(r.left) + 1, int(r.top) + 1, LIST_W - 2, ROWS * row};
    auto ours = [&] {
        // Marks the whole list as needing paint again, so that every call has a full update to do.
        // The handler is then called directly, leaving message dispatch out of the time.
        InvalidateRect(list, nullptr, FALSE);
        OwnerDraw::ListBoxHandler(list, WM_PAINT, 0, 0);
        benchmark::ClobberMemory();
    };
    int const ink = int(OwnerDraw::OWNERDRAW_NAME(PrimaryTextColor, Text_Color));
    auto reference = [&] {
        // The background has to come first: it wipes the previous drawing, and the blend, frame
        // and texts go on top of it.
        Copy_Surface_Rect(*AlternateSurface, inner.X, inner.Y, shown, inner);
        Blend_Rect(inner, AlternateSurface, 0, 0);
        OwnerDraw::Draw_Frame(AlternateSurface, inner, 2, 0xF800);
        for (int i = 0; i < ROWS; ++i) {
            int const y = inner.Y + i * row;
            Draw_Text_In_Rect_Ex(
                AlternateSurface, reinterpret_cast<unsigned short const*>(teams[size_t(i)].c_str()),
                LTRBStruct{inner.X, y, inner.X + 150, y + row}, font.get(), ink, 0, 0, 0, 0, 0);
            // The gauge is 12 pixels high and centred in its row: a row of 18 leaves (18 - 12) / 2
            // = 3 above it.
            OwnerDraw::Draw_Progress_Fill({inner.X + 160, y + (row - 12) / 2, 32, 12}, AlternateSurface,
                                          OwnerDraw::Color_To_Pixel(int(OwnerDraw::Gauge_Color(i * 25))),
                                          OwnerDraw::Gauge_Value(i * 25));
            Draw_Text_In_Rect_Ex(
                AlternateSurface, reinterpret_cast<unsigned short const*>(names[size_t(i)].c_str()),
                LTRBStruct{inner.X + 200, y, inner.X + 380, y + row}, font.get(), ink, 0, 0, 0, 0, 0);
        }
        benchmark::ClobberMemory();
    };
    // Both sides draw the same amount of ink: a paint that drew no rows would measure nothing.
    auto ink_pixels = [&] {
        int n = 0;
        // The text colour has to be turned into the surface's pixel format before it can be
        // compared with what was drawn.
        int const pixel = OwnerDraw::Color_To_Pixel(ink);
        for (int y = inner.Y; y < inner.Y + inner.Height; ++y)
            for (int x = inner.X; x < inner.X + inner.Width; ++x)
                n += AlternateSurface->Get_Pixel({x, y}) == pixel;
        return n;
    };
    // Both sides draw on the same surface, so each count is taken straight after its own paint.
    ours();
    int const ours_ink = ink_pixels();
    reference();
    int const reference_ink = ink_pixels();
    // Equal counts are not enough, since two empty paints would agree as well.
    if (ours_ink == 0 || ours_ink != reference_ink) {
        state.SkipWithError(("the list drew " + std::to_string(ours_ink) + " text pixels, the kit " +
                             std::to_string(reference_ink))
                                .c_str());
        return;
    }
    bench::Side_By_Side(state, double(ROWS), ours, reference, "rows_per_s", 1.0);

    // The window goes first, while the font and surfaces it paints with still exist. The benchmark
    // library can call this function several times to settle the iteration count, so each call has
    // to leave the window state fresh for the next.
    DestroyWindow(dialog);
    tv2port::restart_windows();
    OwnerDraw::Dialogs.clear();
    OwnerDraw::DialogProcs.clear();
    OwnerDraw::SubclassProcs.clear();
    OwnerDraw::Classes_Registered = false;
    // The font, the printer and the shown surface are locals, so the globals must not keep
    // pointing at them after the return.
    BitFont::Instance = nullptr;
    printer.reset();
    BitText::Instance = nullptr;
    VisibleSurface = nullptr;
    // Deleted while DirectDrawObject still points at the fake, which is cleared last.
    delete AlternateSurface;
    AlternateSurface = nullptr;
    DirectDrawObject = nullptr;
}
BENCHMARK(BM_ListPaint);

BENCHMARK_MAIN();
