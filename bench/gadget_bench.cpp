// The gadget chain's input walk over 300 gadgets with the pointer moving and no event, beside a
// plain loop doing the same 300 rectangle tests and area comparisons on an array of rectangles;
// and a 200-entry list drawn in view beside its visible lines printed in a plain loop.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/side_by_side.h"
#include "files/ramfile.h"
#include "gadgets/list.h"
#include "gadgets/textprint.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/palette.h"
#include "graphics/scheme.h"
#include "graphics/surface.h"
#include "tests/fixtures/font_files.h"
#include "display/bkmous.h"
#include "gadgets/gadget.h"
#include "graphics/videomode.h"
#include "input/keyboard.h"

namespace {

constexpr int GADGETS = 300;

struct Rect {
    int X, Y, Width, Height;
};

// A grid of buttons over an 800 x 600 screen, some nested in larger panels.
Rect Layout(int i) {
    if (i % 10 == 0) return Rect{(i / 10) % 8 * 100, (i / 80) * 150, 100, 150};
    return Rect{(i * 37) % 780, (i * 53) % 580, 20 + i % 30, 20 + i % 17};
}

void BM_InputWalk(benchmark::State& state) {
    bench::QuietStderr quiet;
    VideoModeWidth = 800;
    VideoModeHeight = 600;
    BKKeyboardClass* const saved_keyboard = Keyboard;
    Keyboard = nullptr; // no event: the walk sees the buttons' states on every gadget
    BKMouseClass cursor(nullptr, nullptr);
    BKMouseClass* const saved_cursor = MouseCursor;
    MouseCursor = &cursor;

    std::vector<std::unique_ptr<ControlClass>> chain;
    std::vector<Rect> rects;
    for (int i = 0; i < GADGETS; ++i) {
        Rect const r = Layout(i);
        rects.push_back(r);
        chain.push_back(std::make_unique<ControlClass>(unsigned(i + 1), r.X, r.Y, r.Width, r.Height,
                                                       unsigned(INPUT_LEFT_PRESS)));
        if (i > 0) chain.back()->Add_Tail(*chain.front());
    }
    GadgetClass* const head = chain.front().get();
    head->Input(); // the first call on a chain draws it whole

    unsigned step = 0;
    auto point = [&step] {
        ++step;
        return std::pair<int, int>{int(step * 7 % 800), int(step * 13 % 600)};
    };
    long long sink = 0;
    auto ours = [&] {
        auto const [x, y] = point();
        cursor.MouseX = x;
        cursor.MouseY = y;
        sink += head->Input();
        sink += GadgetClass::MouseOver != nullptr;
    };
    // The hover search and the walk's point tests, on plain rectangles.
    auto reference = [&] {
        auto const [x, y] = point();
        long long best_area = 800LL * 600;
        Rect const* best = nullptr;
        for (Rect const& r : rects) {
            if (x < r.X || y < r.Y || x >= r.X + r.Width || y >= r.Y + r.Height) continue;
            long long const area = static_cast<long long>(r.Width) * r.Height;
            if (area <= best_area) {
                best_area = area;
                best = &r;
            }
        }
        int taken = 0;
        for (Rect const& r : rects)
            taken += unsigned(x - r.X) < unsigned(r.Width) && unsigned(y - r.Y) < unsigned(r.Height);
        sink += taken + (best != nullptr);
        benchmark::DoNotOptimize(best);
    };
    bench::Side_By_Side(state, GADGETS, ours, reference, "gadgets_per_us", 1e6);
    benchmark::DoNotOptimize(sink);
    GadgetClass::StuckOn = GadgetClass::LastList = GadgetClass::Focused = GadgetClass::MouseOver = nullptr;
    chain.clear();
    MouseCursor = saved_cursor;
    Keyboard = saved_keyboard;
}
BENCHMARK(BM_InputWalk);

void BM_ListView(benchmark::State& state) {
    bench::QuietStderr quiet;
    BitFont* const saved_font = BitFont::Instance;
    BitText* const saved_printer = BitText::Instance;
    // The printer makes the game's font; the generated one takes its place and goes with it.
    BitText* const printer = new BitText;
    Release_Font(BitFont::Instance);
    BitFont* const font = new BitFont(nullptr);
    std::vector<uint8_t> bytes = fixtures::font_file_solid();
    RAMFileClass file(bytes.data(), int(bytes.size()));
    font->Load(file);
    BitFont::Instance = font;
    BitText::Instance = printer;
    PaletteClass palette;
    for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i)
        palette[i] = RGBClass((unsigned char)i, (unsigned char)(i * 3), (unsigned char)(i * 5));
    BSurface surface(400, 600, 2);
    ConvertClass drawer(palette, palette, surface, 1, false);
    Surface* const saved_surface = LogicalSurface;
    ConvertClass* const saved_drawer = NormalDrawer;
    LogicalSurface = &surface;
    NormalDrawer = &drawer;
    HSVClass colour(10, 200, 200);
    ColorScheme* const named = new ColorScheme("BenchList", colour, palette, palette, 1, true);
    ColorScheme* const ink = new ColorScheme("BenchInk", colour, palette, palette, 1, true);
    char const* const saved_name = GadgetClass::CurrentColorScheme;
    GadgetClass::CurrentColorScheme = "BenchList";

    std::vector<std::u16string> texts;
    for (int i = 0; i < 200; i++)
        texts.push_back(u"ENTRY " + std::u16string(1, char16_t('A' + i % 26)) + u"-" +
                        std::u16string(1, char16_t('0' + i % 10)));
    ListClass list(1, 10, 10, 300, 400, 0, nullptr, nullptr);
    for (auto const& t : texts) list.Add_Item(reinterpret_cast<unsigned short const*>(t.c_str()));
    list.Set_View_Index(50);
    list.Set_Selected_Index(60);
    auto ours = [&] { list.Draw_Me(true); };
    // The same visible lines, printed one after another with the clipping printer.
    auto reference = [&] {
        for (int i = 0; i < list.VisibleLines && 50 + i < int(texts.size()); i++) {
            Point2D const at{11, 10 + i * list.LineHeight + 1};
            Vanquel_Clip_Text_Print(reinterpret_cast<unsigned short const*>(texts[size_t(50 + i)].c_str()),
                                    &surface, nullptr, &at, Gadget_Scheme(), 0, 0x1000, list.Width - 2);
        }
    };
    bench::Side_By_Side(state, list.VisibleLines, ours, reference, "lines_per_us", 1e6);
    list.Remove_Scroll_Bar();
    GadgetClass::CurrentColorScheme = saved_name;
    delete ink;
    delete named;
    LogicalSurface = saved_surface;
    NormalDrawer = saved_drawer;
    delete printer;
    BitFont::Instance = saved_font;
    BitText::Instance = saved_printer;
}
BENCHMARK(BM_ListView);

} // namespace

BENCHMARK_MAIN();
