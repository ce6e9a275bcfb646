// A cell's saved record loaded into a sized map, then objects entered into and taken out of its
// two chains, its counters moved and its questions asked in the order the input gives: no chain
// may ever loop or keep an object twice, and every object leaves again.
#include <cstdlib>
#include <cstring>

#include "buildings/building.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "map/map.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"
#include "units/infantry.h"
#include "units/unit.h"

namespace {

// Also the divisor that picks an object from an operation byte and the base of the loop bound in
// Chain_Length. The constructor of World must fill exactly this many slots.
enum { POOL = 6 };

struct World {
    World() {
        Map.One_Time();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 50, 50), false, 0, false);
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 48, 48));
        Scen = new ScenarioClass;
        GameActive = true;
        // Operation bytes choose by slot number, so reordering the pool changes what stored inputs
        // do.
        pool[0] = new InfantryClass();
        pool[1] = new InfantryClass();
        pool[2] = new UnitClass();
        pool[3] = new UnitClass();
        pool[4] = new BuildingClass();
        pool[5] = new BuildingClass();
        std::atexit([] { Map.Free_Cells(); });
    }
    ObjectClass* pool[POOL];
};

// Every path that touches the map goes through here first, since the first call is what gives the
// map its size.
World& The_World() {
    static World world;
    return world;
}

std::vector<uint8_t> Saved_Cell(Cell position) {
    // Called for its effect alone: seeds may be asked for before any input has run.
    The_World();
    tv2test::MemoryStream stream;
    Map[position].Save(&stream, FALSE);
    return stream.bytes();
}

// The chain from its head, at most twice the pool long: a longer one loops.
int Chain_Length(ObjectClass const* head) {
    int length = 0;
    for (ObjectClass const* at = head; at != nullptr; at = at->NextObject) {
        // A sound chain holds at most the six pool objects. The count may reach 12, and the
        // thirteenth step aborts instead of walking for ever.
        if (++length > 2 * POOL) std::abort();
    }
    return length;
}

void Check_Chains(CellClass const& cell) {
    for (ObjectClass const* head : {cell.OccupierPtr, cell.AltOccupierPtr}) {
        // Has to precede the pair search, which needs a chain with an end. In A, B, C, B the inner
        // walk from A would circle without ever meeting A again.
        Chain_Length(head);
        for (ObjectClass const* a = head; a != nullptr; a = a->NextObject) {
            for (ObjectClass const* b = a->NextObject; b != nullptr; b = b->NextObject) {
                if (a == b) std::abort();
            }
        }
    }
}

} // namespace

// Input: the record's length in two bytes, low byte first, the record, then one operation per
// byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& world = The_World();
    if (size < 2) return 0;
    size_t const record = size_t(data[0]) | size_t(data[1]) << 8;
    // A length past the end is cut to what is there: bytes 10 00 00 08 00 claim 16 but leave 3, so
    // all 3 go to the record and no operation runs.
    size_t const taken = record < size - 2 ? record : size - 2;
    tv2test::MemoryStream stream(std::vector<unsigned char>(data + 2, data + 2 + taken));
    auto* loaded = new CellClass(NoInitClass());
    CellClass* cell = nullptr;
    if (FAILED(loaded->Load(&stream))) {
        delete loaded;
    } else {
        // The map has taken the loaded cell, so it is looked up by its ID and not deleted here.
        cell = &Map[loaded->CellID];
    }
    // Nothing was announced, so no reference in the record finds an object. The reset keeps its
    // requests from reaching the next input.
    Swizzler.Process_Tables();
    Swizzler.Reset();
    // A failed record, or an ID outside the map, falls back to a real cell, so the operations are
    // exercised either way.
    if (cell == nullptr || cell == &MapClass::Invalid_Cell()) cell = &Map[Cell(25, 30)];
    // The record names no objects any more: its chains start empty, whatever it said.
    cell->OccupierPtr = nullptr;
    cell->AltOccupierPtr = nullptr;
    cell->Jumpjet = nullptr;
    for (ObjectClass* object : world.pool) {
        // The pool outlives each input, and a link left from an earlier one would pull foreign
        // objects into this chain.
        object->NextObject = nullptr;
        object->Location = cell->Center_Coord();
    }

    // The low three bits choose the operation, the bits from 3 up the object, the top bit the
    // second chain. Byte 0x90 is operation 0 on object 18 % 6 = 0, entered into the second chain.
    for (size_t i = 2 + taken; i < size; i++) {
        uint8_t const b = data[i];
        ObjectClass* object = world.pool[(b >> 3) % POOL];
        bool const alt = (b & 0x80) != 0;
        // The byte is read as signed, so houses run from -32 to 31 and include negative ones.
        HousesType const house = HousesType(int8_t(b) / 4);
        switch (b & 7) {
        case 0:
            // The input may enter an object that is already in a chain, or below remove one that
            // never was.
            cell->Occupy_Down(object, alt);
            break;
        case 1:
            cell->Occupy_Up(object, alt);
            break;
        case 2:
            cell->ReduceShroudCounter();
            break;
        case 3:
            cell->IncreaseShroudCounter();
            break;
        case 4:
            cell->Sensed_By(house);
            break;
        case 5:
            cell->Cloaked_By(house);
            break;
        case 6:
            cell->Closest_Free_Spot(object->Location + Coord(b, -b, 0), false, alt, (b & 0x40) != 0);
            break;
        default:
            cell->Is_Clear_To_Move(SpeedType(b % SPEED_COUNT), b & 0x10, b & 0x20, -1, MZoneType(b % 14),
                                   int(int8_t(b)) / 16, alt);
            break;
        }
        // Checked after each operation, so an abort points at the very byte that broke the chain.
        Check_Chains(*cell);
    }
    // The answers are dropped: these calls only have to cope with whatever state the operations
    // left.
    cell->Cell_Building();
    cell->Cell_Object(Point2D{3, -2});
    cell->Occupier_Height();
    cell->Occupation_Mask(HousesType(data[0] % 40));
    cell->Is_Clear_To_Build(SPEED_NONE, nullptr, nullptr);
    cell->Can_Burrow_Here();
    cell->Bounce_Direction(cell->Center_Coord());
    cell->Is_Cloaked(HousesType(data[1] % 40));
    // Removes every object from both chains, entered or not. The cell and the pool are used again,
    // so nothing may stay linked.
    for (ObjectClass* object : world.pool) {
        cell->Occupy_Up(object, false);
        cell->Occupy_Up(object, true);
    }
    if (cell->OccupierPtr != nullptr || cell->AltOccupierPtr != nullptr) std::abort();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    std::vector<uint8_t> const record = Saved_Cell(Cell(25, 30));
    auto with_ops = [&](std::vector<uint8_t> const& ops) {
        // Two bytes hold the length, so a record must stay below 65536 bytes.
        std::vector<uint8_t> bytes = {uint8_t(record.size()), uint8_t(record.size() >> 8)};
        bytes.insert(bytes.end(), record.begin(), record.end());
        bytes.insert(bytes.end(), ops.begin(), ops.end());
        return bytes;
    };
    // The second list enters objects 0, 1, 2, 4 and 5, asks two questions, then removes 0 and 1.
    // The third uses the second chain and enters object 0 twice in the first. The last claims more
    // record than it has.
    return {with_ops({}),
            with_ops({0x00, 0x08, 0x10, 0x20, 0x28, 0x06, 0x07, 0x01, 0x09}),
            with_ops({0x80, 0x90, 0xA0, 0x00, 0x00, 0x10, 0x02, 0x03, 0x04, 0x05, 0x86, 0x21}),
            {0x10, 0x00, 0x00, 0x08, 0x00}};
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    std::vector<uint8_t> const record = Saved_Cell(Cell(25, 30));
    auto with_ops = [&](uint8_t const(&cycle)[4]) {
        std::vector<uint8_t> bytes = {uint8_t(record.size()), uint8_t(record.size() >> 8)};
        bytes.insert(bytes.end(), record.begin(), record.end());
        // The four operations repeat until the input is n bytes long, so every round after the
        // first enters objects that are already there.
        for (size_t i = 0; bytes.size() < n; i++) bytes.push_back(cycle[i % 4]);
        return bytes;
    };
    return {{"chains: entries and removals of every object, as many as the bytes hold",
             with_ops({0x00, 0x28, 0x80, 0x09})},
            {"counters: the shroud counter lowered and raised, as often as the bytes hold",
             with_ops({0x02, 0x02, 0x03, 0x07})}};
}
