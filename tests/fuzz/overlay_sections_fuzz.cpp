// A map's packed overlay sections from outside, read over a sized map with the demo rules: every
// cell's overlay must name a type or none, and the section the map then writes holds its cells.
#include <cstdlib>
#include <string>
#include <vector>

#include "display/mouse.h"
#include "effects/anim.h"
#include "files/hxini.h"
#include "files/ini.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "map/map.h"
#include "map/overlay.h"
#include "map/overtype.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/rules_texts.h"
#include "tests/fixtures/shape_files.h"
#include "tests/fuzz/fuzz_map.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// The static initializer runs its body on the first call only; later inputs share the map, rules
// and scenario, and Clear_Cells undoes what the last input did to the cells.
void Make_World() {
    static bool const made = [] {
        Make_Fuzz_Map();
        Load_Demo_Rules();
        // Every type has a picture, so that the reader places each one it meets.
        static std::vector<uint8_t> const picture =
            fixtures::make_shape_file(4, 4, {fixtures::pattern_frame(0, 0, 4, 4, 3, false)});
        // All types borrow the same picture. The rules must be loaded by now, since the loop
        // reaches only the types that exist.
        for (int i = 0; i < OverlayTypes.Count(); ++i) {
            OverlayTypes[i]->ImageData = reinterpret_cast<ShapeSet const*>(picture.data());
        }
        Scen = new ScenarioClass;
        // Registered after `picture` was constructed, so it runs before that vector is destroyed.
        // It takes the borrowed pointers back before the rules world is cleared.
        std::atexit([] {
            delete Scen;
            Scen = nullptr;
            for (int i = 0; i < OverlayTypes.Count(); ++i) OverlayTypes[i]->ImageData = nullptr;
            Clear_Rules_World();
        });
        GameActive = true;
        NewINIFormat = 2;
        return true;
    }();
    (void)made;
}

// Puts each cell back to no overlay (-1), no data, no flags and no bridge owner. The attributes
// are worked out last, from the emptied cell.
void Clear_Cells() {
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        cell->OverlayTypeIndex = -1;
        cell->OverlayData = 0;
        cell->Flags = 0;
        cell->BridgeOwnerCell = nullptr;
        cell->Recalc_Attributes(-1);
    }
    Map.BridgeCollapseList.Clear();
}

// Traps unless each index is -1 or below the number of types; with 10 types, -1 to 9 pass and 10
// does not.
void Overlays_Now() {
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        if (cell->OverlayTypeIndex < -1 || cell->OverlayTypeIndex >= OverlayTypes.Count()) __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Make_World();
    Clear_Cells();
    INIClass ini;
    // A straw over no length reads without an end.
    if (size > 0) {
        BufferStraw straw(data, int(size));
        ini.Load(straw, false);
    }
    // The indices are checked straight after reading, before the writer uses them.
    OverlayClass::Read_INI(ini);
    Overlays_Now();
    // A new INI, so that the section read back below can only come from the writer and not from
    // the input.
    INIClass written;
    OverlayClass::Write_INI(written);
    // Each section holds the stream it was written from.
    unsigned char* stream = new unsigned char[OVERLAY_STREAM_SIZE];
    unsigned char* packed = new unsigned char[Overlay_Pack_Room()];
    int const length = written.Get_UUBlock("OverlayPack", packed, Overlay_Pack_Room());
    // 0xFF is the byte for a cell without an overlay, the same value that -1 gives in the
    // comparison below.
    Read_Overlay_Stream(packed, length, stream, 0xFF);
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        // The stream has 512 bytes to a row whatever the map's size: cell X 25, Y 30 is byte 30 *
        // 512 + 25 = 15385.
        unsigned char const byte = stream[cell->CellID.Y * 512 + cell->CellID.X];
        // One byte holds the index: 24 stays 24 and -1 becomes 0xFF. An index above 254 does not
        // fit and is expected as 0xFF; the mask alone would turn 300 into 44.
        int const expected = cell->OverlayTypeIndex > 254 ? 0xFF : (cell->OverlayTypeIndex & 0xFF);
        if (byte != expected) __builtin_trap();
    }
    // The overlays and animations the reader made go as well, so that the next input starts
    // without them. Both loops end only because a deleted object leaves its list.
    delete[] packed;
    delete[] stream;
    while (Overlays.Count() > 0) delete Overlays[0];
    while (Anims.Count() > 0) delete Anims[0];
    return 0;
}

namespace {

// Packs a whole cell stream the way the map does and spells the entries out as INI text, so the
// seeds pass through the same parser as any other input.
std::string Section(char const* name, std::vector<unsigned char> const& stream) {
    std::vector<unsigned char> packed(static_cast<size_t>(Overlay_Pack_Room()));
    // Only the first `length` bytes of the roomy buffer were filled, and only those go into the
    // section.
    int const length = Write_Overlay_Stream(stream.data(), packed.data(), int(packed.size()));
    INIClass ini;
    ini.Put_UUBlock(name, packed.data(), length);
    std::string text = std::string("[") + name + "]\r\n";
    for (int i = 0; i < ini.Entry_Count(name); ++i) {
        char value[128] = {};
        char const* key = ini.Get_Entry(name, i);
        ini.Get_String(name, key, "", value, int(sizeof value));
        text += std::string(key) + "=" + value + "\r\n";
    }
    return text;
}

} // namespace

FuzzSeeds tv2_fuzz_seeds() {
    std::vector<unsigned char> overlays(OVERLAY_STREAM_SIZE, 0xFF), data(OVERLAY_STREAM_SIZE, 0);
    // Each entry is X, Y and the overlay's index. {30, 30, 27} puts 27 at byte 30 * 512 + 30 =
    // 15390 of one stream and 30 % 60 = 30 at the same byte of the other.
    int const cells[][3] = {{25, 25, 0},   {26, 25, 0},   {27, 25, 0},   {30, 30, 27},
                            {31, 30, 28},  {20, 30, 126}, {21, 30, 126}, {35, 25, 24},
                            {22, 40, 122}, {22, 35, 92},  {40, 30, 250}};
    for (auto const& c : cells) {
        overlays[size_t(c[1] * 512 + c[0])] = static_cast<unsigned char>(c[2]);
        data[size_t(c[1] * 512 + c[0])] = static_cast<unsigned char>(c[0] % 60);
    }
    // The two sections describe the same cells, one giving the overlay and the other its data, so
    // they go into one text.
    std::string const both = Section("OverlayPack", overlays) + Section("OverlayDataPack", data);
    std::string const empty = Section("OverlayPack", std::vector<unsigned char>(OVERLAY_STREAM_SIZE, 0xFF));
    return fuzz_texts({both, empty, "[OverlayPack]\r\n1=AAAA\r\n"});
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    // Blocks that promise 64 KiB of output each, and entries as many as the bytes hold.
    std::string blocks = "[OverlayPack]\r\n";
    // The keys count up from 1 so that no entry replaces another. The text passes n by less than
    // one line.
    for (int i = 1; blocks.size() < n; ++i) blocks += std::to_string(i) + "=//////////8=\r\n";
    return {{"counts: as many entries as the bytes hold", text(blocks)}};
}
