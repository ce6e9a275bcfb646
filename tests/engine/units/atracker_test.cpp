// The aircraft tracker's regions and radius query against the python3 model of both editions'
// visit orders (tracker_model.py beside this file), the query's result list, the letting go of
// dying flyers, and the saved regions in both layouts, cut anywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "display/mouse.h"
#include "map/cell.h"
#include "save/swizzle.h"
#include "units/atracker.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "winerror.h"
#include "tests/engine/map/test_maps.h"
#include "tests/fixtures/child_process.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/temp_dir.h"

namespace {

using tv2test::Bytes;

char const* Edition_Word() {
#if TV2_EDITION_QM
    return "qm";
#else
    return "tv2";
#endif
}

// Stand-ins for flyers: distinct addresses that the tracker files and hands back, never followed.
unsigned char Tags[2048];
TechnoClass* Tag(int n) {
    return reinterpret_cast<TechnoClass*>(&Tags[n]);
}
int Tag_Number(TechnoClass const* flyer) {
    return int(reinterpret_cast<unsigned char const*>(flyer) - Tags);
}

std::vector<std::string> Model(std::string const& commands) {
    tv2test::TempDir dir;
    std::string const file = dir.write("commands.txt", commands);
    tv2test::ChildResult const run = tv2test::run_child({"/usr/bin/python3", TRACKER_MODEL, file});
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<std::string> lines;
    std::istringstream in(run.output);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

struct Tracker : ::testing::Test {
    void SetUp() override { AircraftTracker.Clear(); }
    void TearDown() override {
        AircraftTracker.Clear();
        tv2test::Reset_Saving();
    }
    void Map_Of(int width, int height) {
        tv2test::Make_Map(width, height);
        map_line = "map " + std::string(Edition_Word()) + " " + std::to_string(width) + " " +
                   std::to_string(height) + "\n";
    }
    // The regions a query visits: every region holds its own number as its one flyer.
    std::string Visited(int x, int y, int radius) {
        for (int i = 0; i < AircraftTrackerClass::REGION_COUNT; ++i) {
            AircraftTracker.Bins[i].Reset_Active();
            AircraftTracker.Bins[i].Add(Tag(i));
        }
        CellClass cell;
        cell.CellID = Cell(short(x), short(y));
        AircraftTracker.FillCurrentVector(&cell, radius);
        std::string out;
        while (TechnoClass* flyer = AircraftTracker.Get())
            out += (out.empty() ? "" : " ") + std::to_string(Tag_Number(flyer));
        return out;
    }
    std::string map_line;
};

// Regions of cells on a 100 x 100 map and a small one, as worked out by hand.
TEST_F(Tracker, RegionsOfCells) {
    struct Case {
        int width, height, x, y, base, expansion;
    } const cases[] = {
        {100, 100, 1000, 0, 19, 19}, {100, 100, 7, 12, 20, 41}, {100, 100, 4, 0, 0, 0},
        {100, 100, 5, 0, 0, 1},      {100, 100, 95, 0, 10, 19}, {100, 100, -5, -3, 0, 0},
        {10, 10, 9, 9, 0, 0},        {10, 10, 3, 200, 0, 0},    {40, 40, 20, 20, 126, 210},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " (" + std::to_string(c.x) +
                     ", " + std::to_string(c.y) + ")");
        tv2test::Make_Map(c.width, c.height);
        int const expected = std::string(Edition_Word()) == "qm" ? c.expansion : c.base;
        EXPECT_EQ(AircraftTracker.GetVectorIndex(Cell(short(c.x), short(c.y))), expected);
    }
}

TEST_F(Tracker, TheQueryOfAFortyCellMapVisitsTheRegionsInTheirOrder) {
    Map_Of(40, 40);
#if TV2_EDITION_QM
    EXPECT_EQ(Visited(20, 20, 0), "210 190 209 189");
    EXPECT_EQ(Visited(20, 20, 1), "210 190 209 189");
#else
    EXPECT_EQ(Visited(20, 20, 0), "126");
    EXPECT_EQ(Visited(20, 20, 1), "126 127 146 147");
#endif
}

// Many queries on maps large and small, near the edges and past them, against the model.
TEST_F(Tracker, QueriesVisitTheRegionsThePythonModelVisits) {
    std::mt19937 draw(83);
    for (auto const& size : {std::pair{100, 100}, std::pair{256, 255}, std::pair{40, 40}, std::pair{10, 10},
                             std::pair{61, 37}}) {
        Map_Of(size.first, size.second);
        std::string commands = map_line;
        std::vector<std::string> ours, asked;
        for (int n = 0; n < 150; ++n) {
            int const span = size.first + size.second;
            int const x = int(draw() % unsigned(span + 20)) - 10;
            int const y = int(draw() % unsigned(span + 20)) - 10;
            int const radius = int(draw() % 40);
            commands += "regions " + std::to_string(x) + " " + std::to_string(y) + " " +
                        std::to_string(radius) + "\n";
            ours.push_back(Visited(x, y, radius));
            asked.push_back(map_line + " (" + std::to_string(x) + ", " + std::to_string(y) + ") radius " +
                            std::to_string(radius));
        }
        std::vector<std::string> const model = Model(commands);
        ASSERT_EQ(model.size(), ours.size());
        for (size_t i = 0; i < ours.size(); ++i) EXPECT_EQ(ours[i], model[i]) << asked[i];
    }
}

// No radius of 0 or more reaches a region twice (the model finds none on any map). A negative
// radius turns the base edition's arms outward: each runs to the map's edge and stops there, where
// the game's would step on the spot for ever, and the quadrants' clamped diagonals then come back
// to the corner region again and again. The expansion counts it as 1.
TEST_F(Tracker, ANegativeRadiusEndsAndTheBaseVisitsTheCornerRegionEightTimes) {
    Map_Of(100, 100);
#if TV2_EDITION_QM
    EXPECT_EQ(Visited(50, 50, -30), Visited(50, 50, 1));
#else
    std::istringstream in(Visited(50, 50, -30));
    std::vector<int> regions;
    for (int r; in >> r;) regions.push_back(r);
    EXPECT_EQ(regions.size(), 60u);
    int corner = 0;
    for (int r : regions) corner += r == 0 ? 1 : 0;
    EXPECT_EQ(corner, 8);
#endif
}

TEST_F(Tracker, GetTakesTheFirstAndTwoUndrainedQueriesQueueUp) {
    Map_Of(100, 100);
    EXPECT_EQ(AircraftTracker.Get(), nullptr);
    AircraftTracker.Bins[0].Add(Tag(1));
    AircraftTracker.Bins[0].Add(Tag(2));
    AircraftTracker.Bins[399].Add(Tag(3));
    CellClass corner;
    corner.CellID = Cell(0, 0);
    CellClass far;
    far.CellID = Cell(99, 99);
#if !TV2_EDITION_QM
    far.CellID = Cell(198, 198);
#endif
    AircraftTracker.FillCurrentVector(&corner, 0);
    EXPECT_EQ(AircraftTracker.Get(), Tag(1));
    AircraftTracker.FillCurrentVector(&far, 0);
    EXPECT_EQ(AircraftTracker.Get(), Tag(2));
    EXPECT_EQ(AircraftTracker.Get(), Tag(3));
    EXPECT_EQ(AircraftTracker.Get(), nullptr);
    AircraftTracker.FillCurrentVector(nullptr, 3);
    EXPECT_EQ(AircraftTracker.Get(), nullptr);
}

TEST_F(Tracker, ClearEmptiesEveryListAndKeepsItsStorage) {
    for (int i = 0; i < 15; ++i) AircraftTracker.Bins[7].Add(Tag(i));
    AircraftTracker.Current.Add(Tag(1));
    int const room = AircraftTracker.Bins[7].Length();
    AircraftTracker.Clear();
    EXPECT_EQ(AircraftTracker.Bins[7].Count(), 0);
    EXPECT_EQ(AircraftTracker.Current.Count(), 0);
    EXPECT_EQ(AircraftTracker.Bins[7].Length(), room);
}

// A dying flyer leaves every list it is found in, each copy of it, and the others keep their order.
TEST_F(Tracker, ADyingFlyerLeavesEveryListWhereverItWasFiled) {
    UnitClass dying;
    UnitClass other;
    dying.SetLastFlightMapCoords(Cell(3, 0));
    AircraftTracker.Bins[3].Add(&dying);
    AircraftTracker.Bins[3].Add(&other);
    AircraftTracker.Bins[3].Add(&dying);
    AircraftTracker.Bins[250].Add(&dying);
    AircraftTracker.Current.Add(&dying);
    AircraftTracker.Current.Add(Tag(5));
    AircraftTracker.Detach(&dying);
    ASSERT_EQ(AircraftTracker.Bins[3].Count(), 1);
    EXPECT_EQ(AircraftTracker.Bins[3][0], &other);
    EXPECT_EQ(AircraftTracker.Bins[250].Count(), 0);
    ASSERT_EQ(AircraftTracker.Current.Count(), 1);
    EXPECT_EQ(AircraftTracker.Current[0], Tag(5));
    EXPECT_EQ(dying.GetLastFlightMapCoords(), CELL_NONE);
}

// ---- flyers filed, moved and taken out ----

// Flyers of the tests: foot objects in limbo, standing where Location puts them.
struct Flyers : Tracker {
    void SetUp() override {
        Tracker::SetUp();
        Map_Of(100, 100);
        for (auto& flyer : flyers) flyer = new UnitClass();
    }
    void TearDown() override {
        AircraftTracker.Clear();
        for (auto* flyer : flyers) delete flyer;
        Tracker::TearDown();
    }
    UnitClass* At(int n, int x, int y) {
        flyers[n]->Location = Coord(x * 256 + 128, y * 256 + 128, 0);
        return flyers[n];
    }
    UnitClass* flyers[40] = {};
};

TEST_F(Flyers, AddFilesUnderTheCellsRegionAndRemoveTakesOutInOrder) {
    // Cells of one region in both editions (base regions 9 cells wide here, expansion 5).
    AircraftTracker.Add(At(0, 7, 12));
    AircraftTracker.Add(At(1, 8, 12));
    AircraftTracker.Add(At(2, 7, 13));
    int const region = AircraftTracker.GetVectorIndex(Cell(7, 12));
    EXPECT_EQ(flyers[0]->GetLastFlightMapCoords(), Cell(7, 12));
    ASSERT_EQ(AircraftTracker.Bins[region].Count(), 3);
    AircraftTracker.Remove(flyers[1]);
    ASSERT_EQ(AircraftTracker.Bins[region].Count(), 2);
    EXPECT_EQ(AircraftTracker.Bins[region][0], flyers[0]);
    EXPECT_EQ(AircraftTracker.Bins[region][1], flyers[2]);
    EXPECT_EQ(flyers[1]->GetLastFlightMapCoords(), CELL_NONE);
    // A second Remove looks in region 0 and changes nothing.
    AircraftTracker.Bins[0].Add(flyers[3]);
    AircraftTracker.Remove(flyers[1]);
    EXPECT_EQ(AircraftTracker.Bins[0].Count(), 1);
    EXPECT_EQ(AircraftTracker.Bins[region].Count(), 2);
}

// A flyer filed where its last cell does not say is not found there: Remove leaves it.
TEST_F(Flyers, RemoveFromTheWrongRegionLeavesTheLists) {
    AircraftTracker.Bins[55].Add(At(0, 7, 12));
    flyers[0]->SetLastFlightMapCoords(Cell(99, 99));
    AircraftTracker.Remove(flyers[0]);
    ASSERT_EQ(AircraftTracker.Bins[55].Count(), 1);
    EXPECT_EQ(AircraftTracker.Bins[55][0], flyers[0]);
}

TEST_F(Flyers, UpdateRefilesOnlyWhenTheRegionChanges) {
    AircraftTracker.Add(At(0, 7, 12));
    AircraftTracker.Add(At(1, 7, 12));
    int const region = AircraftTracker.GetVectorIndex(Cell(7, 12));
    // Within the region: the order stays, the last cell moves.
    AircraftTracker.Update(flyers[0], Cell(7, 12), Cell(8, 12));
    ASSERT_EQ(AircraftTracker.Bins[region].Count(), 2);
    EXPECT_EQ(AircraftTracker.Bins[region][0], flyers[0]);
    EXPECT_EQ(flyers[0]->GetLastFlightMapCoords(), Cell(8, 12));
    // Across: appended at the new region's end.
    AircraftTracker.Update(flyers[0], Cell(8, 12), Cell(60, 70));
    int const far = AircraftTracker.GetVectorIndex(Cell(60, 70));
    ASSERT_NE(far, region);
    ASSERT_EQ(AircraftTracker.Bins[region].Count(), 1);
    EXPECT_EQ(AircraftTracker.Bins[region][0], flyers[1]);
    ASSERT_EQ(AircraftTracker.Bins[far].Count(), 1);
    EXPECT_EQ(AircraftTracker.Bins[far][0], flyers[0]);
}

// 2,000 seeded steps of adding, moving, removing and querying, answered the same by the model.
TEST_F(Flyers, TwoThousandSeededStepsEqualTheModel) {
    std::mt19937 random(20261218);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::string commands = map_line;
    std::vector<std::string> ours;
    bool filed[40] = {};
    Cell where[40];
    int const side = 100;
    auto bins = [&] {
        std::string line;
        for (int i = 0; i < AircraftTrackerClass::REGION_COUNT; ++i) {
            DynamicVectorClass<TechnoClass*> const& bin = AircraftTracker.Bins[i];
            if (bin.Count() == 0) continue;
            line += (line.empty() ? "" : " ") + std::to_string(i) + ":";
            for (int n = 0; n < bin.Count(); ++n) {
                int id = 0;
                while (id < 40 && bin[n] != flyers[id]) ++id;
                line += (n == 0 ? "" : ",") + std::to_string(id);
            }
        }
        return line;
    };
    for (int step = 0; step < 2000; ++step) {
        int const n = pick(0, 39);
        int const op = pick(0, 9);
        if (!filed[n] && op < 6) {
            int const x = pick(0, side - 1), y = pick(0, side - 1);
            where[n] = Cell(short(x), short(y));
            AircraftTracker.Add(At(n, x, y));
            filed[n] = true;
            commands += "add " + std::to_string(n) + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
        } else if (filed[n] && op < 6) {
            int const x = std::clamp(where[n].X + pick(-25, 25), 0, side - 1);
            int const y = std::clamp(where[n].Y + pick(-25, 25), 0, side - 1);
            Cell const to{short(x), short(y)};
            AircraftTracker.Update(At(n, x, y), where[n], to);
            commands += "move " + std::to_string(n) + " " + std::to_string(where[n].X) + " " +
                        std::to_string(where[n].Y) + " " + std::to_string(x) + " " + std::to_string(y) + "\n";
            where[n] = to;
        } else if (op < 8) {
            AircraftTracker.Remove(flyers[n]);
            filed[n] = false;
            commands += "remove " + std::to_string(n) + "\n";
        } else {
            int const x = pick(0, side - 1), y = pick(0, side - 1), radius = pick(0, 6);
            CellClass cell;
            cell.CellID = Cell(short(x), short(y));
            AircraftTracker.FillCurrentVector(&cell, radius);
            commands +=
                "query " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(radius) + "\n";
            // Drained most times; left standing now and then, so that two queries queue up.
            int const gets = op == 9 ? 3 : 1000;
            for (int g = 0; g < gets; ++g) {
                TechnoClass* got = AircraftTracker.Get();
                commands += "get\n";
                if (got == nullptr) {
                    ours.push_back("none");
                    break;
                }
                int id = 0;
                while (id < 40 && got != flyers[id]) ++id;
                ours.push_back(std::to_string(id));
            }
        }
        if (step % 100 == 99) {
            commands += "bins\n";
            ours.push_back(bins());
        }
    }
    std::vector<std::string> const model = Model(commands);
    ASSERT_EQ(model.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i) ASSERT_EQ(model[i], ours[i]) << "answer " << i;
}

// ---- civilians evacuated ----

TEST_F(Tracker, OnlyACivilianSoldierNotMarkedCountsAsEvacuated) {
    InfantryTypeClass civilian("ECIVIL");
    civilian.Civilian = true;
    InfantryTypeClass soldier("ESOLDIER");
    soldier.Civilian = false;
    InfantryClass person(&civilian, nullptr);
    InfantryClass trooper(&soldier, nullptr);
    UnitClass vehicle;
    EXPECT_FALSE(Counts_As_Civ_Evac(nullptr));
    EXPECT_TRUE(Counts_As_Civ_Evac(&person));
    EXPECT_FALSE(Counts_As_Civ_Evac(&trooper));
    EXPECT_FALSE(Counts_As_Civ_Evac(&vehicle));
    person.IsTechnician = true;
    EXPECT_FALSE(Counts_As_Civ_Evac(&person));
}

// ---- the saved regions ----

Bytes Save(bool windows) {
    return tv2test::Saved_In(windows, [](IStream* stream) { return AircraftTracker.Save(stream); });
}

HRESULT Load(Bytes const& bytes, bool windows) {
    return tv2test::Loaded_In(bytes, windows, [](IStream* stream) { return AircraftTracker.Load(stream); });
}

TEST_F(Tracker, AnEmptyTrackerSavesFourHundredZeroCounts) {
    for (bool windows : {false, true}) {
        Bytes const bytes = Save(windows);
        ASSERT_EQ(bytes.size(), 1600u);
        for (unsigned char byte : bytes) EXPECT_EQ(byte, 0);
    }
    EXPECT_EQ(AircraftTracker.Save(nullptr), E_POINTER);
    EXPECT_EQ(AircraftTracker.Load(nullptr), E_POINTER);
}

struct TrackerLayouts : Tracker, ::testing::WithParamInterface<bool> {};

// Each region's count, then its references; loaded back, the references are fixed up to the flyers
// announced under the saved values.
TEST_P(TrackerLayouts, ATripKeepsEveryRegionInOrder) {
    bool const windows = GetParam();
    AircraftTracker.Bins[0].Add(Tag(10));
    AircraftTracker.Bins[0].Add(Tag(11));
    AircraftTracker.Bins[17].Add(Tag(12));
    AircraftTracker.Bins[399].Add(Tag(10));
    AircraftTracker.Current.Add(Tag(13));
    Bytes const bytes = Save(windows);
    size_t const reference = windows ? 4 : sizeof(void*);
    EXPECT_EQ(bytes.size(), 1600 + 4 * reference);
    std::vector<LONGLONG> saved;
    for (int n : {10, 11, 12}) {
        saved.push_back(windows ? LONGLONG(tv2port::pointer_id(Tag(n)))
                                : LONGLONG(reinterpret_cast<uintptr_t>(Tag(n))));
    }
    AircraftTracker.Clear();
    ASSERT_EQ(Load(bytes, windows), S_OK);
    // Until the fix-ups, no reference is set.
    EXPECT_EQ(AircraftTracker.Bins[0][0], nullptr);
    for (int i = 0; i < 3; ++i) Swizzler.Here_I_Am(saved[size_t(i)], Tag(20 + i));
    Swizzler.Process_Tables();
    ASSERT_EQ(AircraftTracker.Bins[0].Count(), 2);
    EXPECT_EQ(AircraftTracker.Bins[0][0], Tag(20));
    EXPECT_EQ(AircraftTracker.Bins[0][1], Tag(21));
    ASSERT_EQ(AircraftTracker.Bins[17].Count(), 1);
    EXPECT_EQ(AircraftTracker.Bins[17][0], Tag(22));
    ASSERT_EQ(AircraftTracker.Bins[399].Count(), 1);
    EXPECT_EQ(AircraftTracker.Bins[399][0], Tag(20));
    EXPECT_EQ(AircraftTracker.Current.Count(), 0) << "the query's list is not saved";
}

INSTANTIATE_TEST_SUITE_P(Layouts, TrackerLayouts, ::testing::Values(false, true),
                         [](auto const& info) { return info.param ? "Windows" : "Native"; });

// Cut at any byte, or with a count past its references or below zero, a load fails and leaves the
// regions as they were, with no fix-up left queued.
TEST_F(Tracker, ACutOrDamagedRecordLeavesTheRegionsAsTheyWere) {
    AircraftTracker.Bins[5].Add(Tag(1));
    AircraftTracker.Bins[6].Add(Tag(2));
    AircraftTracker.Bins[6].Add(Tag(3));
    Bytes const bytes = Save(false);
    AircraftTracker.Clear();
    AircraftTracker.Bins[9].Add(Tag(4));
    testing::internal::CaptureStderr();
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        ASSERT_TRUE(FAILED(Load(Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)), false))) << cut;
        for (int i = 0; i < AircraftTrackerClass::REGION_COUNT; ++i)
            ASSERT_EQ(AircraftTracker.Bins[i].Count(), i == 9 ? 1 : 0) << cut << " region " << i;
        ASSERT_EQ(Swizzler.Requests.Count(), 0) << cut;
    }
    Bytes swollen = bytes;
    swollen[5 * 4 + 0] = 0xFF;
    swollen[5 * 4 + 1] = 0xFF;
    swollen[5 * 4 + 2] = 0xFF;
    swollen[5 * 4 + 3] = 0x7F;
    EXPECT_TRUE(FAILED(Load(swollen, false)));
    Bytes negative = bytes;
    negative[3] = 0x80;
    EXPECT_TRUE(FAILED(Load(negative, false)));
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("aircraft tracker"), std::string::npos);
    EXPECT_EQ(AircraftTracker.Bins[9].Count(), 1);
    EXPECT_EQ(AircraftTracker.Bins[5].Count(), 0);
    // Whole, it loads.
    EXPECT_EQ(Load(bytes, false), S_OK);
    EXPECT_EQ(AircraftTracker.Bins[6].Count(), 2);
}

} // namespace
