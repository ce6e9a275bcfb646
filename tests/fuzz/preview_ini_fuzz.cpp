// Arbitrary map-file text with [Preview] and [PreviewPack] read as the preview, from the text and
// from the head of a map file: the picture stays within the size it states and the largest map's.
#include <cstdlib>
#include <string>

#include "files/hxini.h"
#include "files/pipe.h"
#include "files/straw.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "lobby/mappreview.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/memory_display.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/core/paths.h"

namespace {

void Start_Display() {
    tv2test::Start_Memory_Display();
}

tv2test::GameTree& Tree() {
    static tv2test::GameTree tree;
    return tree;
}

// A map file as the game writes one: the preview of a picture of `w` x `h`, then [Map].
std::string Written(int w, int h) {
    Start_Display();
    MapPreviewClass preview;
    preview.Image = new DSurface(w, h, 1);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) preview.Image->Put_Pixel(Point2D{x, y}, (x * 31 + y * 7) & 0xFFFF);
    HXINIClass ini;
    ini.Put_String("Basic", "Name", "Seed");
    preview.Write_INI(ini);
    ini.Put_String("Map", "Size", "0,0,20,20");
    std::string text(size_t(1) << 20, '\0');
    BufferPipe pipe(&text[0], int(text.size()));
    text.resize(size_t(std::max(0, ini.Save(pipe))));
    return text;
}

void Check(MapPreviewClass const& preview) {
    if (preview.Image == nullptr) return;
    if (preview.Image->Get_Width() > MapPreviewClass::MAX_SIDE ||
        preview.Image->Get_Height() > MapPreviewClass::MAX_SIDE)
        std::abort();
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Start_Display();
    if (size > 0) {
        HXINIClass ini;
        BufferStraw straw(data, int(size));
        ini.Load(straw, false);
        MapPreviewClass preview;
        preview.Read_INI(ini);
        if (preview.Image == nullptr) std::abort();
        Check(preview);
    }
    Tree().data_file("FUZZ.MAP", std::string(reinterpret_cast<char const*>(data), size));
    tv2port::paths_testing::forget_listings();
    MapPreviewClass preview;
    preview.Read_INI_Preview("FUZZ.MAP");
    Check(preview);
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    return fuzz_texts({Written(12, 6), Written(1, 1), "[Map]\n", "\n[Map]\n",
                       "[Preview]\nSize=0,0,512,512\n[PreviewPack]\n1=AAAA\n[Map]\n",
                       "[Preview]\nSize=0,0,3,3\n[Map]\n"});
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    size_t const n = fuzz_growth::base_bytes * size_t(scale);
    // The largest stated picture and as many packed lines as fit.
    std::string head = "[Preview]\nSize=0,0,512,512\n[PreviewPack]\n";
    std::string lines;
    for (int i = 1; head.size() + lines.size() < n; i++)
        lines +=
            std::to_string(i) + "=QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9wcXJzdHV2d3h5eg\n";
    return {{"count: packed lines", fuzz_growth::text(head + lines + "[Map]\n")}};
}

// The stated picture and its packed room, whatever the text's length.
extern const FuzzBound tv2_fuzz_bound = {8.0, size_t{32} << 20};
