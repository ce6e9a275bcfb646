// A saved tactical view read over a live one: a load that fails leaves the view as it was; one
// that succeeds leaves a bounded position, cell queue and scroll.
#include <algorithm>
#include <cmath>
#include <vector>

#include "display/tactical.h"
#include "foundation/globals.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

std::vector<uint8_t> Image(Tactical& view) {
    tv2test::MemoryStream stream;
    view.Save(&stream, FALSE);
    return stream.bytes();
}

std::vector<uint8_t> Saved(int x, int y, wchar_t const* caption, int speed) {
    Debug_Map = true;
    TacticalRect = TRect<int>(0, 0, 800, 600);
    TacticalDimensions = TacticalRect;
    Tactical view;
    view.Set_Tactical_Position(Point2D{x, y});
    view.Set_Caption_Text(caption, 1);
    if (speed >= 0) view.Setup_Trigger_Scroll(Coord(2560, 512, 0), speed);
    return Image(view);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // No map is sized here: the view is placed as the map editor would place it.
    Debug_Map = true;
    TacticalRect = TRect<int>(0, 0, 800, 600);
    TacticalDimensions = TacticalRect;
    Tactical view;
    view.Set_Caption_Text(L"Kept", 4);
    view.Set_Tactical_Position(Point2D{123, 456});
    std::vector<uint8_t> const before = Image(view);
    tv2test::MemoryStream stream(std::vector<unsigned char>(data, data + size));
    HRESULT const result = view.Load(&stream);
    std::vector<uint8_t> const after = Image(view);
    if (FAILED(result) && !std::equal(before.begin() + 8, before.end(), after.begin() + 8)) __builtin_trap();
    if (view.DirtyCellCount < 0 || view.DirtyCellCount >= Tactical::DIRTY_CELL_SLOTS) __builtin_trap();
    if (!(view.ScrollProgress >= 0.0f && view.ScrollProgress <= 1.0f)) __builtin_trap();
    if (!std::isfinite(view.Zoom)) __builtin_trap();
    if (std::find(std::begin(view.CaptionText), std::end(view.CaptionText), L'\0') ==
        std::end(view.CaptionText))
        __builtin_trap();
    // A loaded view keeps working: a turn of its frame and a pass over its redraw lists.
    view.AI();
    Point2D pixel;
    view.Coord_To_Pixel(Coord(1000, 1000, 0), pixel);
    view.Register_Dirty_Area(TRect<int>(view.Position.X & 1023, view.Position.Y & 1023, 40, 30), true);
    Tactical::Reset_Dirty_Rectangles();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    return {Saved(0, 0, L"", -1), Saved(1000, 700, L"Lost", 3), Saved(-500, 2000, L"A longer caption", 4)};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    // The image has one size; a longer stream is read no further than it.
    std::vector<uint8_t> big = Saved(1000, 700, L"Lost", 3);
    while (big.size() < n) big.push_back(0xFF);
    return {{"sizes: an image followed by a long tail", big}};
}
