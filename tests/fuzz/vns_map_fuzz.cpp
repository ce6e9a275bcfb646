// The territory campaign's map INI and click map: arbitrary bytes split into the two (a 32-bit
// length of the INI text first), the map's layout loaded into an engine at three screen widths,
// the map screen built over them (voices, sounds, targets), and every screen point looked up.
// Bad input gives defaults; no look-up reads outside the click map.
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "files/ini.h"
#include "files/ramfile.h"
#include "graphics/bsurface.h"
#include "graphics/pcx.h"
#include "graphics/videomode.h"
#include "online/ventralis.h"
#include "online/vnsmap.h"
#include "online/vnssel.h"
#include "screens/msengine.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/online_test_server.h"
#include "tests/fixtures/stream_helpers.h"
#include "tests/fuzz/fuzz_folder.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/core/paths.h"

namespace {

#if TV2_EDITION_QM
// The fuzzed text is stored in the game tree under this name, which depends on the edition being
// built.
char const* const FUZZ_MAP_INI = "VNSMAPMD.INI";
#else
char const* const FUZZ_MAP_INI = "VNSMAP.INI";
#endif

void Check_Map(Ventralis::Map const& map, int width, int height) {
    fuzz_check(map.Territories.Count() <= 100);
    // Each index must be greater than the one before it, so the list is sorted and has no
    // duplicates.
    for (int i = 1; i < map.Territories.Count(); i++)
        fuzz_check(map.Territories[i]->Index > map.Territories[i - 1]->Index);
    // Without a click map both sizes are 0, so no point counts as inside and each look-up has to
    // give -1.
    int const cw = map.ClickMap != nullptr ? map.ClickMap->Get_Width() : 0;
    int const ch = map.ClickMap != nullptr ? map.ClickMap->Get_Height() : 0;
    // Runs from -1 to the size itself, one point past the screen on all four sides.
    for (int y = -1; y <= height; y++)
        for (int x = -1; x <= width; x++) {
            int const v = map.Territory_At(Point2D{x, y});
            // Screen points are shifted by the map's origin: with the origin at x = 100, x = 99
            // gives dx = -1 and must return -1, while x = 100 reads column 0. Inside, the result
            // is one byte, 0 to 255.
            int const dx = x - map.MapOrigin.X, dy = y - map.MapOrigin.Y;
            bool const inside = dx >= 0 && dy >= 0 && dx < cw && dy < ch;
            fuzz_check(inside ? v >= 0 && v <= 255 : v == -1);
        }
}

// Builds the campaign from the fixture's record, not from the input, which is why one instance can
// serve all inputs.
rc_ptr<Ventralis::Campaign> Fuzz_Campaign() {
    tv2test::VnsCampaign c;
    c.tick = 3;
    tv2test::Bytes const bytes = c.current();
    rc_ptr<VNSState> state = VNSState::Create(reinterpret_cast<char const*>(bytes.data()), int(bytes.size()));
    rc_ptr<Ventralis::Campaign> campaign =
        Ventralis::Campaign::Create("Fuzz", Ventralis::CampaignProperties::Create(state));
    campaign->Set_Faction(3);
    return campaign;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Made on the first input and never deleted, so the folder lasts as long as the process;
    // memory folders are chosen before the tree is created.
    static tv2test::GameTree* const tree = [] {
        tv2test::prefer_memory_folders();
        return new tv2test::GameTree;
    }();
    uint32_t length = 0;
    // Copied with memcpy because the input need not be aligned for a 32-bit read. With fewer than
    // four bytes the length stays 0 and both parts are empty.
    if (size >= 4) std::memcpy(&length, data, 4);
    size_t const body = size >= 4 ? size - 4 : 0;
    // The claimed length is cut to what is there. In a 10-byte input the body is 6: a length of
    // 100 gives 6 bytes of text and no picture, a length of 2 gives 2 of text and 4 of picture.
    size_t const ini_size = length < body ? length : body;
    // size - body is the offset of the body: 4 normally, or the end of the data for a short input,
    // where nothing is read.
    std::string const ini_text(reinterpret_cast<char const*>(data) + (size - body), ini_size);
    std::string const picture(reinterpret_cast<char const*>(data) + (size - body) + ini_size,
                              body - ini_size);
    tree->data_file(FUZZ_MAP_INI, ini_text);
    tree->data_file("fuzzmap.pcx", picture);
    // Both files have just been replaced, so listings remembered from the previous input must go
    // before anything looks them up.
    tv2port::paths_testing::forget_listings();

    // The video mode is global state that this function changes four times; it is put back before
    // returning.
    int const saved[2] = {VideoModeWidth, VideoModeHeight};
    INIClass ini;
    SourceStraw straw(ini_text);
    ini.Load(straw, false);
    int const widths[][2] = {{640, 480}, {800, 600}, {1024, 768}};
    for (auto const& w : widths) {
        VideoModeWidth = w[0];
        VideoModeHeight = w[1];
        // Declared before the map, so the map's reference is released first and the engine
        // outlives it in each round.
        MSEngine engine;
        rc_ptr<Ventralis::Map> map = Ventralis::Map::Create(2, 3);
        map->Load(ini, engine);
        Check_Map(*map, w[0], w[1]);
    }
    VideoModeWidth = 800;
    VideoModeHeight = 600;
    {
        // Kept between inputs, while the screen below is built anew each time.
        static rc_ptr<Ventralis::Campaign> const campaign = Fuzz_Campaign();
        Ventralis::Selection screen(campaign);
        fuzz_check(screen.TargetEntry != nullptr);
        for (int i = 0; i < screen.ScreenSounds.Count(); i++)
            fuzz_check(screen.ScreenSounds[i]->Name.length() > 0);
        // The size has to match the video mode set just before the screen was built.
        Check_Map(*screen.CampaignMap, 800, 600);
    }
    VideoModeWidth = saved[0];
    VideoModeHeight = saved[1];
    return 0;
}

namespace {

std::vector<uint8_t> Fuzz_Input(std::string const& ini, std::vector<uint8_t> const& picture) {
    // The length goes first, lowest byte first: 300 characters are 0x12C and give 2C 01 00 00,
    // which the target copies back into its 32-bit length.
    std::string text(4, '\0');
    for (int i = 0; i < 4; i++) text[size_t(i)] = char((ini.size() >> (8 * i)) & 0xFF);
    text += ini;
    text.append(picture.begin(), picture.end());
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A 1-byte click map of `width` × `height` in the project's own writer's form.
std::vector<uint8_t> Fuzz_Click_Map(int width, int height) {
    BSurface map(width, height, 1);
    // Rows are stepped by the surface's stride, which may be larger than the width. The values
    // form bands eight pixels wide within 0 to 39: x = 16, y = 1 gives 2 + 1 = 3.
    auto* pixels = static_cast<unsigned char*>(map.Lock(Point2D{0, 0}));
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            pixels[size_t(y) * size_t(map.Stride()) + size_t(x)] = uint8_t((x / 8 + y) % 40);
    map.Unlock();
    // Twice the pixel count plus 4096 leaves room for the encoded picture: 64 × 32 gives 8192
    // bytes. The block is then cut to the size the file reports.
    std::vector<uint8_t> block(size_t(width) * size_t(height) * 2 + 4096);
    RAMFileClass file(block.data(), int(block.size()));
    Write_PCX_File(file, map, nullptr);
    block.resize(size_t(file.Size()));
    return block;
}

// The sections form a chain: MAPS names World, World names Sov for its side, Sov names Art for the
// width, and Art names fuzzmap.pcx, the name the target stores the picture under. Territories 00,
// 05 and 99 leave gaps and reach the last two-digit index.
std::string const FUZZ_SEED_INI =
    "[MAPS]\n2=World\n[World]\nSOV=Sov\nALL=All\n[Sov]\nArt_800=Art\nArt_640=Art\nTerritory00="
    "T0\nTerritory05=T5\n"
    "Territory99=T99\nNameKeyPrefix=VNS:W\n[Art]\nSize=64,32\nSideBarSize=160,600\nHelpBarSize=0,100\n"
    "TextRect=0,0,10,10\nClickMap=fuzzmap.pcx\nBackButtonRectangle=1,2,3,4\nBackButton=none.shp\n"
    "Logo=none.shp,1,2\nAnimation3=none.shp,1,2,,x.pal\nOverlayPrefix=t\nOverlayPalette=p.pal\n"
    "[T0]\nTarget_800=1,2\n[VoiceOvers]\nSOVHistoryWin=3,,5\nWinningThreshold=9\n"
    "[SOUNDS]\nMapEnter=A\nTheme=B\nMapLeave=C\n[LAYOUTS]\n1=Tg\n[Tg]\nSOVZoomingTarget=z.shp,1\nSOVTarget=m."
    "shp\n"
    "SOVTargetDividingFrame=7\n";

} // namespace

FuzzSeeds tv2_fuzz_seeds() {
    // A normal map, a tiny one of 3 × 1 and a text with no picture at all.
    return {Fuzz_Input(FUZZ_SEED_INI, Fuzz_Click_Map(64, 32)),
            Fuzz_Input(FUZZ_SEED_INI, Fuzz_Click_Map(3, 1)), Fuzz_Input("[MAPS]\n", {})};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    std::ostringstream keys;
    keys << "[MAPS]\n2=World\n[World]\nSOV=Sov\n[Sov]\nArt_800=Art\n";
    // All hundred two-digit names, 00 to 99, reach the limit that Check_Map allows; the zero keeps
    // the numbers under 10 two digits wide.
    for (int i = 0; i < 100; i++) keys << "Territory" << (i < 10 ? "0" : "") << i << "=T\n";
    keys << "[Art]\nClickMap=fuzzmap.pcx\n[SOUNDS]\n";
    // Sounds are added until the text reaches half of n; the click map keeps its fixed size at
    // every scale.
    for (size_t i = 0; size_t(keys.tellp()) < n / 2; i++) keys << "S" << i << "=x\n";
    return {{"many sounds and a wide click map", Fuzz_Input(keys.str(), Fuzz_Click_Map(1024, 250))}};
}
