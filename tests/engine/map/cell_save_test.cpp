// The cell's saved record: its image at the offsets the saved games use, the fogged-object list
// after it, the pointers fixed up through the swizzle manager, and the records a load refuses.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "display/mouse.h"
#include "map/cell.h"
#include "map/map.h"
#include "save/swizzle.h"
#include "tests/engine/map/test_maps.h"
#include "tests/fixtures/memory_stream.h"

namespace {

using tv2test::Make_Map;
using tv2test::MemoryStream;
using tv2test::TestTag;

// Turns a plain number into a pointer to serve as an old object address in a saved list. No object
// lies there, so it may be stored, compared and remapped but must not be followed.
FoggedObjectClass* Fake_Fog(uintptr_t address) {
    return reinterpret_cast<FoggedObjectClass*>(address);
}

// The 64-bit form a pointer takes in the stream, and so also the key under which the tests
// announce an old address to the swizzle manager.
LONGLONG Saved_Value(void const* pointer) {
    return LONGLONG(reinterpret_cast<uintptr_t>(pointer));
}

// Offsets count from the start of the record; the added 8 steps over the old address in front of
// it. Offset 400 thus reads stream byte 408, the first one after the record. The copy allows for
// unaligned values, and nothing checks bounds, so check the stream size first.
template <class T> T Image_Value(MemoryStream const& stream, size_t offset) {
    T value;
    std::memcpy(&value, stream.bytes().data() + 8 + offset, sizeof value);
    return value;
}

class CellRecord : public testing::Test {
protected:
    void SetUp() override {
        Make_Map(50, 50);
        // The swizzle manager is shared by all the tests, so requests left by one must not be
        // resolved in the next. Some tests load a cell and never process the tables, hence the
        // second reset in TearDown.
        Swizzler.Reset();
    }
    void TearDown() override { Swizzler.Reset(); }

    // Saves the cell at `position` after `change` and loads it into a fresh cell.
    template <class Change> MemoryStream Saved(Cell position, Change change) {
        // This is the map's own cell, not a copy: what `change` sets stays on the map after the
        // save.
        CellClass& cell = Map[position];
        change(cell);
        MemoryStream stream;
        // EXPECT rather than ASSERT, because a fatal gtest assertion can't be used in a function
        // that returns a value.
        EXPECT_EQ(cell.Save(&stream, TRUE), S_OK);
        // The caller does the load, which has to start at the old address in byte 0.
        stream.rewind();
        return stream;
    }
};

TEST_F(CellRecord, SavedAtItsOffsetsAndLoadedWithItsPointers) {
    TestTag tag, loaded_tag;
    int fog_a = 0, fog_b = 0;
    CellClass* old_cell = &Map[Cell(25, 30)];
    MemoryStream stream = Saved(Cell(25, 30), [&](CellClass& cell) {
        cell.IsoTileTypeIndex = 277;
        cell.SubTileIndex = 3;
        cell.Level = 4;
        cell.OverlayTypeIndex = 12;
        cell.OverlayData = 7;
        cell.CoverCount = 2;
        cell.ShroudCounter = 9;
        cell.Flags = CellClass::FLAG_BRIDGE_HERE;
        cell.Tag = &tag;
        cell.FoggedObjects = new DynamicVectorClass<FoggedObjectClass*>();
        cell.FoggedObjects->Add(Fake_Fog(0x1000));
        cell.FoggedObjects->Add(Fake_Fog(0x2000));
        cell.Dirty = true;
    });
    EXPECT_FALSE(old_cell->Dirty) << "cleared with the clear-dirty flag";

    // The old address, the 400-byte record, then the list's count and entries.
    ASSERT_EQ(stream.bytes().size(), 8u + 400 + 4 + 2 * 8);
    // Read directly, since Image_Value skips these first eight bytes.
    LONGLONG address;
    std::memcpy(&address, stream.bytes().data(), 8);
    EXPECT_EQ(address, Saved_Value(old_cell));
    EXPECT_EQ(Image_Value<short>(stream, 50), 25);
    EXPECT_EQ(Image_Value<short>(stream, 52), 30);
    EXPECT_EQ(Image_Value<int>(stream, 88), 277);
    EXPECT_EQ(Image_Value<LONGLONG>(stream, 96), Saved_Value(&tag));
    EXPECT_EQ(Image_Value<int>(stream, 112), 12);
    EXPECT_EQ(Image_Value<int>(stream, 328), 2);
    EXPECT_EQ(Image_Value<unsigned char>(stream, 354), 3);
    EXPECT_EQ(Image_Value<signed char>(stream, 355), 4);
    EXPECT_EQ(Image_Value<unsigned char>(stream, 358), 7);
    EXPECT_EQ(Image_Value<int>(stream, 376), 9);
    // Only the low 23 bits are compared; whatever the word holds above them does not count here.
    EXPECT_EQ(Image_Value<unsigned>(stream, 392) & 0x7FFFFF, unsigned(CellClass::FLAG_BRIDGE_HERE));
    // The count takes four bytes, so the first entry starts at 404 and the second at 412.
    EXPECT_EQ(Image_Value<int>(stream, 400), 2);
    EXPECT_EQ(Image_Value<LONGLONG>(stream, 404), 0x1000);

    // Must come from new: once the load succeeds the map's slot holds this cell, and the test no
    // longer deletes it.
    auto* cell = new CellClass(NoInitClass());
    ASSERT_EQ(cell->Load(&stream), S_OK);
    EXPECT_EQ(&Map[Cell(25, 30)], cell) << "the loaded cell takes its slot; the old one is deleted";
    // Each call pairs an old address with a new one, and Process_Tables then writes the new ones
    // into the waiting pointers, so all the pairs come first. `loaded_tag` differs from `tag` so
    // that an unchanged old pointer would fail the check below.
    Swizzler.Here_I_Am(Saved_Value(&tag), &loaded_tag);
    Swizzler.Here_I_Am(0x1000, &fog_a);
    Swizzler.Here_I_Am(0x2000, &fog_b);
    Swizzler.Process_Tables();

    EXPECT_EQ(cell->CellID, Cell(25, 30));
    EXPECT_EQ(cell->IsoTileTypeIndex, 277);
    EXPECT_EQ(cell->SubTileIndex, 3);
    EXPECT_EQ(cell->Level, 4);
    EXPECT_EQ(cell->OverlayTypeIndex, 12);
    EXPECT_EQ(cell->CoverCount, 2);
    EXPECT_EQ(cell->Flags, unsigned(CellClass::FLAG_BRIDGE_HERE));
    EXPECT_EQ(cell->Tag, &loaded_tag);
    EXPECT_EQ(cell->OccupierPtr, nullptr);
    EXPECT_EQ(cell->Drawer, nullptr) << "the drawer comes again from the lighting, never from the file";
    ASSERT_NE(cell->FoggedObjects, nullptr);
    ASSERT_EQ(cell->FoggedObjects->Count(), 2);
    EXPECT_EQ(static_cast<void*>((*cell->FoggedObjects)[0]), &fog_a);
    EXPECT_EQ(static_cast<void*>((*cell->FoggedObjects)[1]), &fog_b);
}

// A loaded cell that took a slot of the map's own cells stays the slot's cell while the map keeps its
// size, and ends once with the map's other cells when the map is sized again or freed.
TEST_F(CellRecord, ALoadedCellLastsUntilTheMapChangesSize) {
    MemoryStream stream = Saved(Cell(25, 30), [](CellClass& cell) {
        cell.IsoTileTypeIndex = 277;
        cell.FoggedObjects = new DynamicVectorClass<FoggedObjectClass*>();
    });
    auto* cell = new CellClass(NoInitClass());
    ASSERT_EQ(cell->Load(&stream), S_OK);
    Swizzler.Process_Tables();
    ASSERT_EQ(&Map[Cell(25, 30)], cell);
    ASSERT_NE(cell->FoggedObjects, nullptr);

    Map.Set_Map_Dimensions(TRect<int>(0, 0, 50, 50));
    EXPECT_EQ(&Map[Cell(25, 30)], cell) << "the same size keeps the loaded cell, made anew";
    EXPECT_EQ(cell->IsoTileTypeIndex, 0xFFFF);
    EXPECT_EQ(cell->FoggedObjects, nullptr);
    EXPECT_EQ(cell->CellID, Cell(25, 30));
    EXPECT_EQ(Map[Cell(26, 30)].CellID, Cell(26, 30));

    Map.Set_Map_Dimensions(TRect<int>(0, 0, 40, 40));
    // Looked up through the map again, because `cell` may not be used after the change of size.
    EXPECT_EQ(Map[Cell(25, 30)].CellID, Cell(25, 30));
    EXPECT_EQ(Map[Cell(25, 30)].IsoTileTypeIndex, 0xFFFF);
    Map.Free_Cells();
    EXPECT_FALSE(Map.Is_Valid(Cell(25, 30)));
}

// A missing list and an empty one stay distinct: none gives 8 + 400 = 408 bytes, while an empty
// one adds a four-byte count of zero for 412 and loads as a list with no entries.
TEST_F(CellRecord, TheFogListIsWrittenOnlyWhereItExists) {
    EXPECT_EQ(Saved(Cell(25, 30), [](CellClass&) {}).bytes().size(), 408u) << "no list, nothing after";
    MemoryStream empty = Saved(Cell(26, 30), [](CellClass& cell) {
        cell.FoggedObjects = new DynamicVectorClass<FoggedObjectClass*>();
    });
    ASSERT_EQ(empty.bytes().size(), 412u);
    EXPECT_EQ(Image_Value<int>(empty, 400), 0);
    auto* cell = new CellClass(NoInitClass());
    ASSERT_EQ(cell->Load(&empty), S_OK);
    ASSERT_NE(cell->FoggedObjects, nullptr);
    EXPECT_EQ(cell->FoggedObjects->Count(), 0);
}

// Tests both edges: 179 and 242 load as -1 with their data zeroed, while their outer neighbours
// 178 and 243 keep overlay and data. A cell with -1 also keeps its data of 5.
TEST_F(CellRecord, RetiredOverlaysGoOnLoad) {
    struct Case {
        int overlay;
        bool kept;
    } const cases[] = {{179, false}, {242, false}, {178, true}, {-1, true}, {243, true}};
    for (Case const& c : cases) {
        // From the second pass on, this changes the cell loaded by the pass before, so both fields
        // are set anew each time.
        MemoryStream stream = Saved(Cell(25, 30), [&](CellClass& cell) {
            cell.OverlayTypeIndex = c.overlay;
            cell.OverlayData = 5;
        });
        auto* cell = new CellClass(NoInitClass());
        ASSERT_EQ(cell->Load(&stream), S_OK);
        EXPECT_EQ(cell->OverlayTypeIndex, c.kept ? c.overlay : -1) << c.overlay;
        EXPECT_EQ(cell->OverlayData, c.kept ? 5 : 0) << c.overlay;
    }
}

// A refused record leaves nothing behind that the fix-up would later write through.
TEST_F(CellRecord, ACellOffTheMapIsRefused) {
    TestTag tag;
    CellClass* kept = &Map[Cell(25, 30)];
    MemoryStream stream = Saved(Cell(25, 30), [&](CellClass& cell) {
        cell.Tag = &tag;
        // Changes only the position the cell records; it still sits in the slot of 25,30, where it
        // gets its own position back after the save.
        cell.Set_CellID(Cell(3, 3));
    });
    kept->Set_CellID(Cell(25, 30));
    auto* cell = new CellClass(NoInitClass());
    testing::internal::CaptureStderr();
    EXPECT_EQ(cell->Load(&stream), E_FAIL);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "map: a saved cell at 3,3 lies off the map; it is not loaded\n");
    // A refused cell never entered the map, so the test still owns it.
    delete cell;
    EXPECT_EQ(&Map[Cell(25, 30)], kept);
    // Gives the old tag address a match on purpose: a request left by the refused load would now
    // be resolved and written into the deleted cell.
    Swizzler.Here_I_Am(Saved_Value(&tag), &tag);
    Swizzler.Process_Tables();
}

// A long fog list loads in doubling steps of storage, each entry queued for its object.
TEST_F(CellRecord, ALongFogListLoadsInDoublingSteps) {
    MemoryStream stream = Saved(Cell(25, 30), [](CellClass& cell) {
        cell.FoggedObjects = new DynamicVectorClass<FoggedObjectClass*>();
        for (uintptr_t i = 1; i <= 1000; ++i) cell.FoggedObjects->Add(Fake_Fog(0x1000 * i));
    });
    delete Map[Cell(25, 30)].FoggedObjects;
    // Leaves no pointer to the freed list in the cell that the load is about to replace.
    Map[Cell(25, 30)].FoggedObjects = nullptr;
    auto* cell = new CellClass(NoInitClass());
    ASSERT_EQ(cell->Load(&stream), S_OK);
    ASSERT_EQ(cell->FoggedObjects->Count(), 1000);
    // 10 doubled six times is 640, too few for 1000 entries; the seventh step gives 1280.
    EXPECT_EQ(cell->FoggedObjects->Length(), 1280) << "10 doubled seven times";
    // One request for each entry; the cell's other pointers add none.
    EXPECT_EQ(Swizzler.Requests.Count(), 1000);
    // Sized once up front, so the element addresses handed to the swizzle manager stay good.
    std::vector<int> fog(1000);
    // Entry i was saved as 0x1000 * (i + 1), so the last one, 999, answers to 0x1000 * 1000.
    for (size_t i = 0; i < fog.size(); ++i) Swizzler.Here_I_Am(LONGLONG(0x1000 * (i + 1)), &fog[i]);
    Swizzler.Process_Tables();
    EXPECT_EQ(static_cast<void*>((*cell->FoggedObjects)[999]), &fog[999]);
}

// A list that ends early fails the whole load, drops the entries already read and leaves the map's
// cell in its slot.
TEST_F(CellRecord, ACutFogListFailsTheLoad) {
    MemoryStream stream = Saved(Cell(25, 30), [](CellClass& cell) {
        cell.FoggedObjects = new DynamicVectorClass<FoggedObjectClass*>();
        cell.FoggedObjects->Add(Fake_Fog(0x1000));
    });
    std::vector<unsigned char> bytes = stream.bytes();
    int count = 5;
    // Overwrites the count at byte 408: it now promises five entries, 40 bytes, where only one
    // entry of 8 bytes follows.
    std::memcpy(bytes.data() + 8 + 400, &count, 4);
    MemoryStream cut(bytes);
    CellClass* kept = &Map[Cell(25, 30)];
    auto* cell = new CellClass(NoInitClass());
    EXPECT_EQ(cell->Load(&cut), STG_E_READFAULT);
    EXPECT_EQ(cell->FoggedObjects->Count(), 0);
    delete cell;
    EXPECT_EQ(&Map[Cell(25, 30)], kept);
    int fog = 0;
    // The one entry that could be read gets a match here, so a request still pointing into the
    // deleted cell's list would be written through.
    Swizzler.Here_I_Am(0x1000, &fog);
    Swizzler.Process_Tables();

    // Cut before the record: the fresh cell owns nothing yet and is deleted as it is.
    MemoryStream early(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 100));
    // The 100 bytes hold the old address and only 92 of the record's 400.
    auto* unread = new CellClass(NoInitClass());
    EXPECT_EQ(unread->Load(&early), STG_E_READFAULT);
    delete unread;
}

} // namespace
