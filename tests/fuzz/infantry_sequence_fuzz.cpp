// Soldiers' sequence tables from outside: an art file's sequence section read into a type, or the
// sequence block of a saved soldier type. Every row read or loaded is one a reading can give
// (frame counts not below 0, facings -1 to 7, at most two known sounds), a failed load keeps the
// default rows, and a table that was read saves and loads back unchanged.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/hxini.h"
#include "files/straw.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"
#include "units/infatype.h"

namespace {

constexpr size_t BLOCK = sizeof(DoInfoStruct) * DO_COUNT;

void Check_Rows(InfantryTypeClass const& type) {
    if (type.DoControls == nullptr) __builtin_trap();
    for (int row = 0; row < DO_COUNT; ++row) {
        DoInfoStruct const& info = type.DoControls[row];
        if (info.Facing < -1 || info.Facing > 7) __builtin_trap();
#if TV2_EDITION_QM
        if (info.SoundCount < 0 || info.SoundCount > DoInfoStruct::SOUND_SLOTS) __builtin_trap();
#endif
    }
}

std::vector<unsigned char> Saved(InfantryTypeClass& type) {
    tv2test::MemoryStream stream;
    type.Save(&stream, FALSE);
    return stream.bytes();
}

HRESULT Load(InfantryTypeClass& type, std::vector<unsigned char> const& bytes) {
    tv2test::MemoryStream stream(bytes);
    HRESULT const result = type.Load(&stream);
    Swizzler.Process_Tables();
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    return result;
}

void Read_Section(uint8_t const* data, size_t size) {
    ArtINI.Clear();
    if (size > 0) {
        // A straw over no bytes would read as one of unknown length.
        BufferStraw straw(data, int(size));
        ArtINI.Load(straw, false);
    }
    InfantryTypeClass type("FUZZ");
    type.Read_Sequence_INI();
    Check_Rows(type);
    std::vector<unsigned char> const bytes = Saved(type);
    InfantryTypeClass loaded("LOADED");
    // Negative counts a file may give are kept by the reading and refused by the load.
    bool sound = Sequence_Table_Is_Sound(type.DoControls, DO_COUNT, 0);
    HRESULT const result = Load(loaded, bytes);
    if (sound != SUCCEEDED(result)) __builtin_trap();
    if (SUCCEEDED(result) && std::memcmp(loaded.DoControls, type.DoControls, BLOCK) != 0) __builtin_trap();
    ArtINI.Clear();
}

void Load_Block(uint8_t const* data, size_t size) {
    InfantryTypeClass saved("SAVED");
    std::vector<unsigned char> bytes = Saved(saved);
    bytes.resize(bytes.size() - BLOCK);
    bytes.insert(bytes.end(), data, data + (size < BLOCK ? size : BLOCK));
    InfantryTypeClass loaded("LOADED");
    loaded.DoControls[4].Count = 3;
    HRESULT const result = Load(loaded, bytes);
    Check_Rows(loaded);
    if (SUCCEEDED(result)) {
        if (size < BLOCK || std::memcmp(loaded.DoControls, data, BLOCK) != 0) __builtin_trap();
        if (!Sequence_Table_Is_Sound(loaded.DoControls, DO_COUNT, 0)) __builtin_trap();
    } else {
        for (int row = 0; row < DO_COUNT; ++row)
            if (loaded.DoControls[row].Count != 0 || loaded.DoControls[row].Facing != -1) __builtin_trap();
    }
}

} // namespace

// The first byte picks a section (even) or a saved block (odd); the rest is the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (data[0] & 1) {
        Load_Block(data + 1, size - 1);
    } else {
        Read_Section(data + 1, size - 1);
    }
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    std::string section = std::string(1, '\0') + "[FUZZ]\r\nSequence=FuzzSequence\r\n[FuzzSequence]\r\n";
    for (int row = 0; row < DO_COUNT; ++row) {
        section += std::string(DoTypeNames[row]) + "=" + std::to_string(row * 9) + "," +
                   std::to_string(1 + row % 6) + "," + std::to_string(row % 3 == 0 ? 6 : 0) +
                   (row % 4 == 0 ? ",SE" : "") + "\r\n";
        section += std::string(DoTypeNames[row]) + "Sounds=1 Shout 3 Thud\r\n";
    }
    FuzzSeeds seeds =
        fuzz_texts({section, std::string(1, '\0') + "[FUZZ]\r\nSequence=S\r\n[S]\r\nWalk=8,6,6,North\r\n"});
    InfantryTypeClass type("SEED");
    type.DoControls[3].Frame = 8;
    type.DoControls[3].Count = 6;
    type.DoControls[3].Jump = 6;
    type.DoControls[9].Facing = 4;
    std::vector<uint8_t> block{1};
    unsigned char const* const rows = reinterpret_cast<unsigned char const*>(type.DoControls);
    block.insert(block.end(), rows, rows + BLOCK);
    seeds.push_back(block);
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    // As many rows as the bytes hold, each read over the one before.
    std::string many = std::string(1, '\0') + "[FUZZ]\r\nSequence=S\r\n[S]\r\n";
    for (int i = 0; many.size() < n; ++i) many += "Walk=" + std::to_string(i) + ",6,6,NE\r\n";
    return {{"counts: as many rows as the bytes hold", text(many)}};
}
