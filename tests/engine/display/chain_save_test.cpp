// The display chain in a saved game: a map saved and loaded again has the same cells, zones,
// connections, cell lists and layer fields; a stream cut anywhere fails and leaves the map empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "save/register.h"
#include "save/swizzle.h"
#include "tests/engine/map/test_maps.h"
#include "tests/fixtures/memory_stream.h"

namespace display_chain_save_test {

struct ChainSave : ::testing::Test {
    void SetUp() override {
        ASSERT_EQ(Register_Class_Factory<CellClass>(CLSID_CellClass, &cookie), S_OK);
        Scen = new ScenarioClass;
    }
    void TearDown() override {
        CoRevokeClassObject(cookie);
        Swizzler.Requests.Clear();
        Swizzler.Registrations.Clear();
        Map.TaggedCells.Clear();
        Map.BridgeCollapseList.Clear();
        Map.IsSellMode = false;
        Map.EdgeAccel = 0;
        Map.ShapeFrame = Map.CurrentShape = Map.DefaultShape = 0;
        Map.IsMapCaptured = false;
        Map.Free_Cells();
        delete Scen;
        Scen = nullptr;
    }
    // A small map whose cells, zones and lists differ from a fresh one's.
    void Make_Saved_Map(int width, int height) { ASSERT_NO_FATAL_FAILURE(Fill_Saved_Map(width, height)); }
    void Fill_Saved_Map(int width, int height) {
        tv2test::Make_Map(width, height);
        Map.Set_Local_Dimensions(TRect<int>(1, 1, width - 2, height - 2));
        int n = 0;
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            cell->IsoTileTypeIndex = n % 7;
            cell->Level = static_cast<signed char>(n % 3);
            ++n;
        }
        // The cells' passability follows their ground, as a map that was read has it.
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) cell->Recalc_Passability();
        Map.TaggedCells.Add(Cell(short(width), 2));
        Map.TaggedCells.Add(Cell(short(width), 3));
        Map.BridgeCollapseList.Add(Cell(short(width + 1), 2));
        for (Cell const& cell : {Map.TaggedCells[0], Map.TaggedCells[1], Map.BridgeCollapseList[0]})
            ASSERT_TRUE(Map.In_Radar(cell)) << cell.X << "," << cell.Y;
        ZoneConnectionClass link;
        link.From = Cell(short(width), 2);
        link.To = Cell(short(width), 4);
        link.Active = true;
        link.IsTunnel = 1;
        Map.ZoneConnections.Add(link);
        Map.IsSellMode = true;
        Map.EdgeAccel = 5;
        Map.CurrentShape = 30;
        Map.DefaultShape = 18;
        Map.ShapeFrame = 3;
        Map.RightPressPoint = Point2D{12, 34};
    }
    // Every valid cell's own saved record, in the map's order, less the cell's address that leads
    // it (a loaded cell lives elsewhere).
    static std::vector<std::vector<unsigned char>> Cell_Records() {
        std::vector<std::vector<unsigned char>> records;
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            tv2test::MemoryStream stream;
            cell->Save(&stream, FALSE);
            std::vector<unsigned char> const& bytes = stream.bytes();
            records.emplace_back(bytes.begin() + sizeof(void*), bytes.end());
        }
        return records;
    }
    static std::vector<unsigned char> Zone_Bytes() {
        std::vector<unsigned char> bytes;
        auto const* records = reinterpret_cast<unsigned char const*>(Map.CellZones);
        bytes.insert(bytes.end(), records, records + sizeof(CellZoneStruct) * size_t(Map.CellZoneCount));
        for (unsigned short const* table : Map.MovementZoneTables) {
            if (table == nullptr) continue;
            auto const* raw = reinterpret_cast<unsigned char const*>(table);
            bytes.insert(bytes.end(), raw, raw + sizeof(unsigned short) * size_t(Map.ZoneCount));
        }
        return bytes;
    }
    // No cell in the corner of the table the test's maps use, no zones and no lists.
    static bool Map_Is_Empty() {
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                if (Map.Cells.Vector[x + y * MapClass::MAP_CELL_W] != nullptr) return false;
        for (unsigned short const* table : Map.MovementZoneTables)
            if (table != nullptr) return false;
        return Map.CellZones == nullptr && Map.ZoneConnections.Count() == 0 && Map.TaggedCells.Count() == 0 &&
               Map.BridgeCollapseList.Count() == 0;
    }
    std::vector<unsigned char> Saved() {
        tv2test::MemoryStream stream;
        EXPECT_EQ(Map.Save(&stream), S_OK);
        return stream.bytes();
    }
    DWORD cookie = 0;
};

// The stream holds no subzones; the loaded map has them built over its cells: every cell in view
// that is not outside has one on each layer, and they equal the whole build of the saved map,
// the tunnel's link between its two ends included.
TEST_F(ChainSave, ALoadedMapHasItsSubzonesBuilt) {
    Make_Saved_Map(24, 20);
    // The zone records take their cells' passability and levels, as a map that was read has them.
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        CellZoneStruct& record = Map.CellZones[Map.Get_Cell_Zone_Index(cell->CellID)];
        record.Passability = cell->Passability;
        record.Level = cell->Level;
    }
    Map.Zone_Reset();
    Map.Reset_All_Subzones();
    int const records = Map.CellZoneCount;
    std::vector<short> built;
    for (int i = 0; i < records; ++i)
        for (short subzone : Map.CellSubzones[i].Subzone) built.push_back(subzone);
    unsigned counts[MapClass::SUBZONE_LAYERS];
    std::vector<std::vector<unsigned>> links[MapClass::SUBZONE_LAYERS];
    for (int layer = 0; layer < MapClass::SUBZONE_LAYERS; ++layer) {
        counts[layer] = Map.SubzoneCount[layer];
        for (int r = 0; r < Map.SubzoneTracking[layer].Count(); ++r) {
            links[layer].emplace_back();
            auto const& connections = Map.SubzoneTracking[layer][r].Connections;
            for (int k = 0; k < connections.Count(); ++k) links[layer].back().push_back(connections[k].Subzone);
        }
    }
    int in_view = 0;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        int const i = Map.Get_Cell_Zone_Index(cell->CellID);
        if (!Map.In_Local_Radar(cell->CellID, true) || Map.CellZones[i].Passability == PASSABILITY_OUTSIDE) continue;
        ++in_view;
        for (short subzone : Map.CellSubzones[i].Subzone) ASSERT_GT(subzone, 0);
    }
    ASSERT_GT(in_view, 100);
    std::vector<unsigned char> const bytes = Saved();

    tv2test::Make_Map(10, 10);
    Map.Reset_All_Subzones();
    tv2test::MemoryStream in(bytes);
    ASSERT_EQ(Map.Load(&in), S_OK);
    ASSERT_EQ(Map.CellZoneCount, records);
    for (int i = 0; i < records; ++i)
        for (int layer = 0; layer < MapClass::SUBZONE_LAYERS; ++layer)
            ASSERT_EQ(Map.CellSubzones[i].Subzone[layer], built[size_t(i * MapClass::SUBZONE_LAYERS + layer)])
                << "record " << i << " layer " << layer;
    for (int layer = 0; layer < MapClass::SUBZONE_LAYERS; ++layer) {
        EXPECT_EQ(Map.SubzoneCount[layer], counts[layer]) << layer;
        ASSERT_EQ(size_t(Map.SubzoneTracking[layer].Count()), links[layer].size()) << layer;
        for (size_t r = 0; r < links[layer].size(); ++r) {
            auto const& connections = Map.SubzoneTracking[layer][int(r)].Connections;
            ASSERT_EQ(size_t(connections.Count()), links[layer][r].size()) << layer << " record " << r;
            for (size_t k = 0; k < links[layer][r].size(); ++k)
                EXPECT_EQ(connections[int(k)].Subzone, links[layer][r][k]) << layer << " record " << r;
        }
    }
}

// The command bar's thumb is the tab layer's one byte: a folded bar stays folded, and a byte other
// than 0 or 1 fails the load and leaves the bar as it was.
TEST_F(ChainSave, TheFoldedThumbIsSavedAndAnyOtherByteFailsTheLoad) {
    Make_Saved_Map(12, 10);
    Map.IsThumbOpen = false;
    std::vector<unsigned char> const folded = Saved();
    Map.IsThumbOpen = true;
    std::vector<unsigned char> const open = Saved();
    ASSERT_EQ(folded.size(), open.size());
    std::vector<size_t> differ;
    for (size_t i = 0; i < folded.size(); ++i)
        if (folded[i] != open[i]) differ.push_back(i);
    ASSERT_EQ(differ.size(), 1u);
    size_t const at = differ[0];
    EXPECT_EQ(folded[at], 0);
    EXPECT_EQ(open[at], 1);

    tv2test::MemoryStream in(folded);
    ASSERT_EQ(Map.Load(&in), S_OK);
    EXPECT_FALSE(Map.IsThumbOpen);

    std::vector<unsigned char> bad = folded;
    bad[at] = 2;
    Map.IsThumbOpen = true;
    tv2test::MemoryStream wrong(bad);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(FAILED(Map.Load(&wrong)));
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("the command bar's thumb"), std::string::npos) << said;
    // The bar keeps its state; the map goes, as with any refused stream.
    EXPECT_TRUE(Map.IsThumbOpen);
    EXPECT_TRUE(Map_Is_Empty());
}

TEST_F(ChainSave, AMapSavedAndLoadedIsTheSameMap) {
    Make_Saved_Map(24, 20);
    ASSERT_GT(Map.ZoneCount, 0) << "the fresh map has its zones";
    auto const cells = Cell_Records();
    auto const zones = Zone_Bytes();
    int const zone_count = Map.ZoneCount;
    TRect<int> const local = Map.LocalSize;
    std::vector<unsigned char> const bytes = Saved();

    // Another map in between, with other fields, so that nothing is left over by chance.
    tv2test::Make_Map(10, 10);
    Map.TaggedCells.Clear();
    Map.IsSellMode = false;
    Map.EdgeAccel = 0;
    Map.CurrentShape = Map.DefaultShape = Map.ShapeFrame = 0;

    tv2test::MemoryStream in(bytes);
    ASSERT_EQ(Map.Load(&in), S_OK);
    EXPECT_EQ(Map.MapSize, TRect<int>(0, 0, 24, 20));
    EXPECT_EQ(Map.LocalSize, local);
    auto const loaded = Cell_Records();
    ASSERT_EQ(loaded.size(), cells.size());
    for (size_t i = 0; i < cells.size(); ++i) {
        ASSERT_EQ(loaded[i].size(), cells[i].size()) << "cell " << i;
        for (size_t b = 0; b < cells[i].size(); ++b)
            ASSERT_EQ(loaded[i][b], cells[i][b]) << "cell " << i << " byte " << b + sizeof(void*);
    }
    EXPECT_EQ(Map.ZoneCount, zone_count);
    EXPECT_TRUE(Zone_Bytes() == zones) << "the zones differ";
    ASSERT_EQ(Map.ZoneConnections.Count(), 1);
    EXPECT_EQ(Map.ZoneConnections[0].From, Cell(24, 2));
    EXPECT_TRUE(Map.ZoneConnections[0].Active);
    EXPECT_EQ(Map.ZoneConnections[0].IsTunnel, 1);
    ASSERT_EQ(Map.TaggedCells.Count(), 2);
    EXPECT_EQ(Map.TaggedCells[1], Cell(24, 3));
    ASSERT_EQ(Map.BridgeCollapseList.Count(), 1);
    EXPECT_EQ(Map.BridgeCollapseList[0], Cell(25, 2));
    EXPECT_TRUE(Map.IsSellMode);
    EXPECT_EQ(Map.EdgeAccel, 5);
    EXPECT_EQ(Map.CurrentShape, 30);
    EXPECT_EQ(Map.DefaultShape, 18);
    EXPECT_EQ(Map.ShapeFrame, 3);
    EXPECT_EQ(Map.RightPressPoint, (Point2D{12, 34}));
    // Each loaded cell sits in its own slot.
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) EXPECT_EQ(&Map[cell->CellID], cell);
    // And it saves to as many bytes again.
    EXPECT_EQ(Saved().size(), bytes.size());
}

// The stream's theater gives way to the loaded scenario's, whose data the load sets up; a load that
// fails leaves no theater counted as set up, so the next one reads its data afresh.
TEST_F(ChainSave, TheLoadSetsUpTheScenariosTheater) {
    Make_Saved_Map(8, 8);
    Scen->Theater = TheaterType(2);
    std::vector<unsigned char> const bytes = Saved();
    Scen->Theater = TheaterType(1);
    LastTheater = TheaterType(2);
    {
        tv2test::MemoryStream in(bytes);
        testing::internal::CaptureStderr();
        HRESULT const result = Map.Load(&in);
        testing::internal::GetCapturedStderr();
        ASSERT_EQ(result, S_OK);
    }
    EXPECT_EQ(LastTheater, TheaterType(1));

    std::vector<unsigned char> cut(bytes.begin(), bytes.end() - 3);
    tv2test::MemoryStream in(cut);
    testing::internal::CaptureStderr();
    HRESULT const result = Map.Load(&in);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(FAILED(result));
    EXPECT_EQ(LastTheater, THEATER_NONE);
}

// Every byte of the layers, the theater, the fields and the zone records, of the first cell and of
// the lists; through the zone arrays every 7th, through the other cells (whose records all fail
// alike) every 31st.
TEST_F(ChainSave, AStreamCutAnywhereFailsAndLeavesTheMapEmpty) {
    Make_Saved_Map(4, 4);
    // A cell that names an occupier queues a fix-up of its own when it loads.
    static int occupier_token = 0;
    Map.Reset_Iterator();
    CellClass* const named = Map.Iterate();
    ASSERT_NE(named, nullptr);
    named->OccupierPtr = reinterpret_cast<ObjectClass*>(&occupier_token);
    std::vector<unsigned char> const bytes = Saved();
    named->OccupierPtr = nullptr;
    size_t cells_part = 0, first_cell = 0;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        tv2test::MemoryStream stream;
        ASSERT_EQ(OleSaveToStream(cell, &stream), S_OK);
        if (first_cell == 0) first_cell = stream.bytes().size();
        cells_part += stream.bytes().size();
    }
    size_t const lists = (1 + 2) * 4 + (1 + 1) * 4;
    ASSERT_GT(bytes.size(), cells_part + lists);
    size_t const head = bytes.size() - cells_part - lists;
    std::vector<size_t> cuts;
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        bool const whole =
            cut < 600 || (cut + 8 >= head && cut <= head + first_cell + 4) || cut + lists + 4 >= bytes.size();
        bool const sampled = cut < head ? cut % 7 == 0 : (cut - head) % 31 == 0;
        if (whole || sampled) cuts.push_back(cut);
    }
    testing::internal::CaptureStderr();
    size_t failed_at = 0;
    bool all_failed = true, all_empty = true;
    for (size_t cut : cuts) {
        Map.TaggedCells.Add(Cell(1, 1));
        tv2test::MemoryStream in(std::vector<unsigned char>(bytes.begin(), bytes.begin() + long(cut)));
        int const queued = Swizzler.Requests.Count();
        bool const failed = FAILED(Map.Load(&in));
        // The freed cells' fix-ups leave with them, or the pass at the end would write into them.
        bool const empty = Map_Is_Empty() && Swizzler.Requests.Count() == queued;
        if ((!failed || !empty) && all_failed && all_empty) failed_at = cut;
        all_failed = all_failed && failed;
        all_empty = all_empty && empty;
    }
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(all_failed) << "a stream cut at " << failed_at << " of " << bytes.size() << " loaded";
    EXPECT_TRUE(all_empty) << "a stream cut at " << failed_at << " left the map half read";
    // The whole stream still loads after all that.
    tv2test::MemoryStream in(bytes);
    EXPECT_EQ(Map.Load(&in), S_OK);
}

// Values no saving map writes: each is refused and the map is left empty.
TEST_F(ChainSave, ImpossibleFieldsAreRefused) {
    Make_Saved_Map(8, 8);
    Map.RadarQueue.Clear();
    Map.PendingPixels.Clear();
    std::vector<unsigned char> const bytes = Saved();
    // The layers' part is five empty counts, the radar's two empty queues and four modes, then the
    // theater; the fields follow.
    size_t const fields = 5 * sizeof(int) + 6 * sizeof(int) + sizeof(int);
    struct Case {
        size_t offset;
        int value;
        char const* what;
    } const cases[] = {
        {fields + 3 * 4 + 2 * 4, 0, "a map without width"},
        {fields + 3 * 4 + 2 * 4, 600, "a map wider than the table"},
        {fields + 3 * 4 + 2 * 4, 2147483647, "a width whose sum with the height passes the largest int"},
        {fields + 3 * 4 + 3 * 4, 2147483647, "a height whose sum with the width passes the largest int"},
        {fields + 3 * 4 + 16 + 2 * 4, -1, "a visible part of negative width"},
    };
    testing::internal::CaptureStderr();
    for (Case const& c : cases) {
        std::vector<unsigned char> changed = bytes;
        std::memcpy(changed.data() + c.offset, &c.value, sizeof c.value);
        tv2test::MemoryStream in(changed);
        EXPECT_TRUE(FAILED(Map.Load(&in))) << c.what;
        EXPECT_TRUE(Map_Is_Empty()) << c.what;
    }
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("display: a saved map is refused"), std::string::npos);
}

// The radar's modes come back; its queued cells and pixels are read past and the queues start
// empty. A mode out of range or a stream cut inside the radar's part fails the load.
TEST_F(ChainSave, TheRadarsModesRoundTripAndItsQueuesStartEmpty) {
    Make_Saved_Map(8, 8);
    Map.Mode = 3;
    Map.ActivationState = 2;
    Map.ReturnMode = 4;
    Map.TransmissionStep = 1;
    Map.RadarQueue.Clear();
    Map.RadarQueue.Add(Cell(9, 3));
    Map.PendingPixels.Clear();
    Map.PendingPixels.Add(Point2D{5, 6});
    std::vector<unsigned char> const bytes = Saved();
    unsigned char const modes[16] = {3, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0};
    auto const at = std::search(bytes.begin(), bytes.end(), modes, modes + 16);
    ASSERT_NE(at, bytes.end());
    size_t const end = size_t(at - bytes.begin()) + 16;
    // Before the modes: one pixel (two 32-bit values) and one cell (two 16-bit values), counted.
    size_t const start = end - 16 - 4 - 4 - 4 - 8;
    EXPECT_EQ(bytes[start], 1);
    Map.Mode = Map.ActivationState = Map.ReturnMode = Map.TransmissionStep = 0;
    {
        tv2test::MemoryStream in(bytes);
        ASSERT_EQ(Map.Load(&in), S_OK);
    }
    EXPECT_EQ(Map.Mode, 3);
    EXPECT_EQ(Map.ActivationState, 2);
    EXPECT_EQ(Map.ReturnMode, 4);
    EXPECT_EQ(Map.TransmissionStep, 1);
    EXPECT_EQ(Map.RadarQueue.Count(), 0);
    EXPECT_EQ(Map.PendingPixels.Count(), 0);

    std::vector<unsigned char> bad = bytes;
    bad[end - 16] = 5;
    {
        tv2test::MemoryStream in(bad);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(FAILED(Map.Load(&in)));
        testing::internal::GetCapturedStderr();
    }
    for (size_t cut = start; cut < end; ++cut) {
        Make_Saved_Map(8, 8);
        std::vector<unsigned char> const part(bytes.begin(), bytes.begin() + long(cut));
        tv2test::MemoryStream in(part);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(FAILED(Map.Load(&in))) << cut;
        testing::internal::GetCapturedStderr();
    }
    Map.Mode = Map.ActivationState = Map.ReturnMode = Map.TransmissionStep = 0;
}

} // namespace display_chain_save_test
