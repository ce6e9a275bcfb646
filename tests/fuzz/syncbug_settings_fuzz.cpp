// Settings files carrying [SyncBug] keys: the reader stays inside the text, the type is one of the
// named kinds or none, the target splits into its two parts, and a cell is named only when the
// map holds it.
#include <string>

#include "display/mouse.h"
#include "files/ini.h"
#include "files/straw.h"
#include "map/cell.h"
#include "session/session.h"
#include "tests/fixtures/ini_texts.h"
#include "tests/fuzz/fuzz_map.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/text_straw.h"

// Make_Fuzz_Map comes before the read because the cell check further down looks the cell up in
// Map. The session is new for each input, so no setting is left over from the last one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Make_Fuzz_Map();
    std::string const text(reinterpret_cast<char const*>(data), size);
    INIClass ini;
    TextStraw straw(text);
    ini.Load(straw, false);
    SessionClass* session = new SessionClass;
    session->Read_SyncBug_Settings(ini);
    switch (session->SyncBugType) {
    case 0:
    case RTTI_AIRCRAFT:
    case RTTI_ANIM:
    case RTTI_BUILDING:
    case RTTI_BULLET:
    case RTTI_INFANTRY:
    case RTTI_UNIT:
        break;
    default:
        __builtin_trap();
    }
    // ID may fill 24 bits and Kind 8, together one 32-bit number. The seed target 301989893 is
    // 0x12000005, with bits set in both the low 24 and the top 8.
    if (session->SyncBugTarget.ID < 0 || session->SyncBugTarget.ID > 0xFFFFFF) __builtin_trap();
    if (session->SyncBugTarget.Kind < 0 || session->SyncBugTarget.Kind > 0xFF) __builtin_trap();
    // A null cell passes. Any other must be the very object Map returns for its own CellID, so a
    // cell kept elsewhere fails even when its number is valid.
    if (CellClass* cell = session->SyncBugCell) {
        if (!Map.Is_Valid(cell->CellID) || &Map[cell->CellID] != cell) __builtin_trap();
        if (cell->CellID == CELL_NONE) __builtin_trap();
    }
    delete session;
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    std::vector<std::string> texts = fixtures::ini_edge_texts();
    // 2147483648 is one more than a 32-bit int holds, and the last Cell stops after its comma.
    for (char const* text :
         {"[SyncBug]\nFrame=12\nType=building\nTarget=301989893\nCell=20,30\nPrintCRC=100\n",
          "[SyncBug]\nType=Infantry\nCell=0,0\nPrintCRC=-7\n",
          "[SyncBug]\nType=UNIT\nCell=300,2\nTarget=-1\n", "[SyncBug]\nCell=-1,5\nType=anim\n",
          "[MultiPlayer]\nHandle=Ann\n[SyncBug]\nPrintCRC=2147483648\nCell=25,\n"})
        texts.push_back(text);
    return fuzz_texts(texts);
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    std::string const head = "[SyncBug]\nType=";
    std::vector<uint8_t> long_type(head.begin(), head.end());
    // The value takes n letters on top of the head, so nearly all the growth falls on one key.
    for (size_t i = 0; i < n; i++) long_type.push_back('U');
    std::string const cell = "[SyncBug]\nCell=";
    std::vector<uint8_t> long_cell(cell.begin(), cell.end());
    for (size_t i = 0; i < n; i++) long_cell.push_back('9');
    return {{"sizes: a long type text", long_type}, {"sizes: a long cell number", long_cell}};
}
