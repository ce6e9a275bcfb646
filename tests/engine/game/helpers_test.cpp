// The name helpers the INI readers share, the combat type of a kind and index, the navigation keys'
// facings, the copy of cell-offset lists, the free-space query, deselecting everything and the
// two-way frame timer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "buildings/builtype.h"
#include "foundation/coord.h"
#include "foundation/defines.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "game/campaign.h"
#include "game/delay.h"
#include "game/helpers.h"
#include "game/scenflags.h"
#include "houses/houstype.h"
#include "objects/object.h"
#include "units/airctype.h"
#include "units/infatype.h"
#include "units/unittype.h"
#include "winport/original/original_data.h"
#include "tests/engine/game/scenario_test.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/game_tree.h"

namespace {

// Select sets the flag and joins CurrentObject directly, without calling the base class, so a test
// decides exactly which things are selected and in what order.
class SelectableThing : public UnsavedThing<ObjectClass, RTTI_UNIT> {
public:
    bool Select() override {
        IsSelected = true;
        CurrentObject.Add(this);
        return true;
    }
};

// A thing whose own deselection forgets to leave the list.
class StubbornThing : public SelectableThing {
public:
    // Counts the call but leaves IsSelected set and the entry in CurrentObject. Code that waits
    // for this call to shrink the list would never finish.
    void Unselect() override { Unselects++; }
    int Unselects = 0;
};

} // namespace

TEST(NameHelpers, LandLayerAndSourceNames) {
    EXPECT_EQ(Land_From_Name("WEEDS"), 11);
    EXPECT_EQ(Land_From_Name("clear"), 0);
    EXPECT_EQ(Land_From_Name("<none>"), -1);
    EXPECT_EQ(Land_From_Name(nullptr), -1);
    EXPECT_EQ(Land_From_Name("Swamp"), -1);
    EXPECT_STREQ(Name_From_Land(LandType(12)), "<none>");
    EXPECT_STREQ(Name_From_Land(LandType(-1)), "<none>") << "negative values answer as those above the table";
    EXPECT_STREQ(Name_From_Land(LandType(9)), "Railroad");

    EXPECT_EQ(Layer_From_Name("air"), 3);
    EXPECT_EQ(Layer_From_Name(nullptr), -1);
    EXPECT_STREQ(Name_From_Layer(LayerType(4)), "Top");
    EXPECT_STREQ(Name_From_Layer(LayerType(5)), "<none>");
    EXPECT_STREQ(Name_From_Layer(LayerType(-2)), "<none>");

    EXPECT_STREQ(Name_From_Source(SourceType(5)), "None");
    EXPECT_STREQ(Name_From_Source(SourceType(-1)), "None");
    // Each name must lead back to its own index, so two sources sharing a name would fail here.
    for (int i = 0; i < SOURCE_COUNT; i++) {
        EXPECT_EQ(Source_From_Name(Name_From_Source(SourceType(i))), i);
    }
    EXPECT_EQ(Source_From_Name(nullptr), -1);
    EXPECT_EQ(Source_From_Name("Nowhere"), -1);
}

TEST(NameHelpers, TheTheaterTable) {
    EXPECT_STREQ(Theaters[0].Name, "HEATH");
    EXPECT_STREQ(Theaters[0].Root, "HEATH");
    EXPECT_STREQ(Theaters[0].IsoRoot, "ISOHEA");
    EXPECT_STREQ(Theaters[0].Extension, "HEA");
    EXPECT_STREQ(Theaters[0].MMExtension, "HEM");
    EXPECT_EQ(Theaters[0].Letter, 'H');
    // The record's fields lie where the executable's table has them.
    auto at = [](void const* field) {
        // Byte distance from the start of the first record. The text fields are arrays inside the
        // record, so naming one gives the field's own address and the result is its offset.
        return reinterpret_cast<char const*>(field) - reinterpret_cast<char const*>(&Theaters[0]);
    };
    EXPECT_EQ(at(Theaters[0].Root), 48);
    EXPECT_EQ(at(Theaters[0].IsoRoot), 58);
    // IsoRoot starts at 58 in both editions, but the extension follows 20 bytes later in one and
    // 10 in the other. From there both step by 4: 78, 82, 86 or 68, 72, 76.
    EXPECT_EQ(at(Theaters[0].Extension), TV2_EDITION_QM ? 78 : 68);
    EXPECT_EQ(at(Theaters[0].MMExtension), TV2_EDITION_QM ? 82 : 72);
    EXPECT_EQ(at(&Theaters[0].Letter), TV2_EDITION_QM ? 86 : 76);
    // The radar brightness is the project's own, behind the executable's bytes.
    EXPECT_EQ(at(&Theaters[0].RadarBrightness), TV2_EDITION_QM ? 112 : 104);
    for (TheaterDataType const& theater : Theaters) EXPECT_EQ(theater.RadarBrightness, 1.0f) << theater.Name;
    // Index 2 is the last theater in the edition with three, so this lookup holds in both.
    EXPECT_EQ(Theater_From_Name("mesa"), 2);
    EXPECT_EQ(THEATER_COUNT, TV2_EDITION_QM ? 6 : 3);
}

TEST(NameHelpers, NavigationKeysGiveFacings) {
    struct Case {
        int key;
        int facing;
    };
    // Facings run clockwise from up in eight steps: up 0, page up 1, right 2, page down 3, down 4,
    // end 5, left 6, home 7. Codes 32 and 41 are the neighbours just outside the range. The bits
    // in 0x700 are ignored, so 0x728 still means down, but 0x800 makes the key give -1.
    for (Case c : {Case{33, 1}, Case{34, 3}, Case{35, 5}, Case{36, 7}, Case{37, 6}, Case{38, 0}, Case{39, 2},
                   Case{40, 4}, Case{38 | 0x100, 0}, Case{40 | 0x700, 4}, Case{41, -1}, Case{32, -1},
                   Case{38 | 0x800, -1}}) {
        EXPECT_EQ(KN_To_Facing(c.key), c.facing) << c.key;
    }
}

TEST(NameHelpers, ListCopyEndsWithTheEndEntry) {
    Cell const source[5] = {Cell(1, 0), Cell(0, 1), Cell(-1, 0), Cell(0, -1), CELL_LIST_END};
    // One cell longer than the source and filled with a value the source lacks, so any cell the
    // copy didn't write still shows (9, 9).
    Cell dest[6] = {Cell(9, 9), Cell(9, 9), Cell(9, 9), Cell(9, 9), Cell(9, 9), Cell(9, 9)};
    // The length counts the end entry: with 3, two offsets are copied and the third cell closes
    // the list, although the source has more.
    List_Copy(source, 3, dest);
    EXPECT_EQ(dest[0], Cell(1, 0));
    EXPECT_EQ(dest[1], Cell(0, 1));
    EXPECT_EQ(dest[2], CELL_LIST_END);
    EXPECT_EQ(dest[3], Cell(9, 9)) << "nothing past the length";

    // The length exceeds the five source entries, so the copy has to stop at the source's end
    // entry or it would read beyond the array.
    List_Copy(source, 6, dest);
    EXPECT_EQ(dest[3], Cell(0, -1));
    EXPECT_EQ(dest[4], CELL_LIST_END);
    EXPECT_EQ(dest[5], Cell(9, 9)) << "the copy stops after the end entry";

    // A null list or a zero length must leave dest alone. If a zero length still wrote the end
    // entry, dest[0] would no longer be (1, 0).
    List_Copy(nullptr, 3, dest);
    List_Copy(source, 3, nullptr);
    List_Copy(source, 0, dest);
    EXPECT_EQ(dest[0], Cell(1, 0));
}

TEST(NameHelpers, FreeSpaceIsTheDataFoldersInKilobytes) {
    tv2test::GameTree tree;
    // Other writers move the figure: ours must fall between two of python's, tried until it holds.
    for (int attempt = 0; attempt < 20; attempt++) {
        auto before = tv2test::run_child(
            {"/usr/bin/python3", "-c",
             "import shutil,sys; print(shutil.disk_usage(sys.argv[1]).free // 1024)", tree.data()});
        // The answer is a 32-bit count of kilobytes, so from 4 TiB upwards it can't hold the real
        // figure and stays at 0xFFFFFFFF.
        unsigned const ours = Disk_Space_Available();
        auto after = tv2test::run_child(
            {"/usr/bin/python3", "-c",
             "import shutil,sys; print(shutil.disk_usage(sys.argv[1]).free // 1024)", tree.data()});
        // A failed child ends the test here, before std::stoull would throw on output that isn't a
        // number.
        ASSERT_EQ(before.status, 0) << before.output;
        ASSERT_EQ(after.status, 0) << after.output;
        // Space may be freed as well as used between the two readings, so either one can be the
        // lower bound.
        unsigned long long const low = std::min(std::stoull(before.output), std::stoull(after.output));
        unsigned long long const high = std::max(std::stoull(before.output), std::stoull(after.output));
        // More than 32 bits of kilobytes read as the most there is.
        if (high < 0x100000000ull && ours >= low && ours <= high) return;
        // Both readings must be past the 32-bit limit. If they straddle it, neither check applies
        // and the next attempt decides.
        if (low >= 0x100000000ull && ours == 0xFFFFFFFFu) return;
    }
    // Reached only when all twenty attempts miss, since a match returns from inside the loop.
    ADD_FAILURE() << "the free space never matched python's figure";
}

TEST(Selection, UnselectAllEmptiesTheSelection) {
    // The selection is global, so it is emptied first for the count below to concern these things
    // alone.
    CurrentObject.Clear();
    SelectableThing a;
    SelectableThing b;
    StubbornThing c;
    a.Select();
    // The stubborn thing goes in the middle, so Unselect_All has to get past it to reach a or b,
    // whichever end it starts from.
    c.Select();
    b.Select();
    testing::internal::CaptureStderr();
    Unselect_All();
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CurrentObject.Count(), 0);
    EXPECT_FALSE(a.IsSelected);
    EXPECT_FALSE(b.IsSelected);
    EXPECT_EQ(c.Unselects, 1) << "a thing that stays selected is taken off once";

    // A deleted thing leaves the selection.
    auto* d = new SelectableThing;
    // The thing is deleted while still selected. Its class has no destructor of its own, so its
    // bases must take it off the list, or CurrentObject would keep a dangling pointer.
    d->Select();
    delete d;
    EXPECT_EQ(CurrentObject.Count(), 0);
    Objects.Clear();
}

TEST(DelayTimer, CountsUpInFrames) {
    // Timers read the global Frame, which the test moves by hand. A start other than zero shows
    // that progress is measured from the frame the count began.
    Frame = 1000;
    DelayTimerClass timer;
    EXPECT_TRUE(timer.Is_Count_Down_Complete()) << "a new timer";
    // A new timer stands at the end of a count down, so only a count up can start from here.
    timer.Count_Down(1.0);
    EXPECT_FALSE(timer.Is_Count_Down_Active()) << "a new timer ignores a count down";
    timer.Count_Up(0.1);
    EXPECT_TRUE(timer.Is_Count_Up_Active());
    // One unit of the argument is 900 frames: 0.1 gives 90 here and 0.2 gives 180 below.
    EXPECT_EQ(timer.Total, 90);
    EXPECT_DOUBLE_EQ(timer.Duration, 90.0);
    // 45 of the 90 frames have passed since frame 1000, which is half; frame 1090 completes them.
    Frame = 1045;
    EXPECT_DOUBLE_EQ(timer.Percent_Complete(), 0.5);
    EXPECT_FALSE(timer.Has_Ended());
    Frame = 1090;
    EXPECT_TRUE(timer.Has_Ended());
    EXPECT_DOUBLE_EQ(timer.Percent_Complete(), 1.0);

    // Has_Ended only reports that the time is up. This call moves the timer to the completed count
    // up, from which a count down is accepted.
    timer.End_Count_Up();
    timer.Count_Up(0.2);
    EXPECT_FALSE(timer.Is_Count_Up_Active()) << "a completed count up ignores another";
    timer.Count_Down(0.2);
    EXPECT_TRUE(timer.Is_Count_Down_Active());
    EXPECT_EQ(timer.Total, 180);
    // Ends the count at once, though none of its 180 frames have passed.
    timer.End_Count();
    EXPECT_TRUE(timer.Is_Count_Down_Complete());
    timer.End_Count();
    EXPECT_TRUE(timer.Is_Count_Down_Complete()) << "End_Count on a stopped timer changes nothing";
    EXPECT_DOUBLE_EQ(timer.Percent_Complete(), 1.0);
    // Puts the shared frame counter back for the tests that follow.
    Frame = 0;
}

TEST(DelayTimer, AReversedCountRunsBackFromWhereItWas) {
    Frame = 0;
    DelayTimerClass gate;
    gate.Count_Up(0.1);
    Frame = 30; // a third open
    // After 30 of 90 frames the count up is one third done. Reversed, it stands at 60 of 90, so
    // the way back needs only the 30 frames already spent and ends at frame 60.
    gate.Reverse();
    EXPECT_TRUE(gate.Is_Count_Down_Active());
    EXPECT_NEAR(gate.Percent_Complete(), 2.0 / 3.0, 1e-9) << "two thirds of the way back are left";
    Frame = 60;
    EXPECT_NEAR(gate.Percent_Complete(), 1.0, 1e-9);
    EXPECT_TRUE(gate.Has_Ended());
    Frame = 0;
}

// The type lists are global, and the tests rely on the first type made getting index 0, so the
// world is cleared before and after each test.
class TypeHelpers : public ::testing::Test {
protected:
    void SetUp() override { Clear_Rules_World(); }
    void TearDown() override { Clear_Rules_World(); }
};

TEST_F(TypeHelpers, CratesSpeedsAndOwnersByName) {
    // Unlike the other lookups, this one has no -1 answer: unknown and null names both give crate
    // 0.
    EXPECT_EQ(Crate_From_Name("Nonsense"), 0) << "an unknown crate is money";
    EXPECT_EQ(Crate_From_Name(nullptr), 0);
    EXPECT_EQ(Crate_From_Name("pod"), 18);
    EXPECT_EQ(Speed_From_Name(nullptr), -1);
    EXPECT_EQ(Speed_From_Name("hover"), 3);
    EXPECT_STREQ(Name_From_Speed(SpeedType(8)), "<none>");
    EXPECT_STREQ(Name_From_Speed(SpeedType(-1)), "<none>");

    for (char const* name : {"Alpha", "Bravo", "Charlie", "Delta"}) HouseTypeClass::Find_Or_Make(name);
    // An owner is a bit, 1 shifted by the house type's index: Delta at index 3 gives 8, Alpha at
    // index 0 gives 1. An unknown name gives no bits.
    EXPECT_EQ(Owner_From_Name("Delta"), 8) << "the fourth house type";
    EXPECT_EQ(Owner_From_Name("alpha"), 1);
    EXPECT_EQ(Owner_From_Name("Echo"), 0);
}

TEST_F(TypeHelpers, TheCombatTypeOfAKindAndIndex) {
    UnitTypeClass* tank = UnitTypeClass::Find_Or_Make("TANK");
    InfantryTypeClass* rifle = InfantryTypeClass::Find_Or_Make("RIFLE");
    BuildingTypeClass* tower = BuildingTypeClass::Find_Or_Make("TOWER");
    AircraftTypeClass* jet = AircraftTypeClass::Find_Or_Make("JET");
    struct Case {
        RTTIType kind;
        int index;
        TechnoTypeClass* type;
    };
    // An object kind and its type kind lead to the same type. Each list holds one entry, so index
    // 1 is the first past the end and -1 lies below it; both give null, as do kinds without a
    // combat type.
    for (Case c :
         {Case{RTTI_UNIT, 0, tank}, Case{RTTI_UNITTYPE, 0, tank}, Case{RTTI_INFANTRY, 0, rifle},
          Case{RTTI_INFANTRYTYPE, 0, rifle}, Case{RTTI_BUILDING, 0, tower}, Case{RTTI_BUILDINGTYPE, 0, tower},
          Case{RTTI_AIRCRAFT, 0, jet}, Case{RTTI_AIRCRAFTTYPE, 0, jet}, Case{RTTI_UNIT, 1, nullptr},
          Case{RTTI_UNIT, -1, nullptr}, Case{RTTI_HOUSE, 0, nullptr}, Case{RTTI_NONE, 0, nullptr}}) {
        EXPECT_EQ(Fetch_Techno_Type(c.kind, c.index), c.type) << c.kind << " " << c.index;
    }
}

// The tables only the executable fixes are registered for copying, each with its Windows length and
// the name its edition's address table gives it.
TEST(ExecutableTables, EachIsNamedWithItsWindowsLength) {
    struct Case {
        const char* name;
        const void* native;
        uint32_t length;
        uint32_t kind;
    };
    // Six names serve both editions; the loop below uses the first three or all of them.
    static char const* const records[] = {"Theaters[0]", "Theaters[1]", "Theaters[2]",
                                          "Theaters[3]", "Theaters[4]", "Theaters[5]"};
    // Name tables count 4 bytes an entry, the pointer size of 32-bit Windows, so the expected
    // length doesn't depend on the pointer size of the machine running the test.
    std::vector<Case> cases = {{"SourceName", SourceName, 4 * SOURCE_COUNT, 2}};
    // One row per theater record, of the executable's record size.
    for (int t = 0; t < THEATER_COUNT; ++t)
        cases.push_back({records[t], &Theaters[t], uint32_t(THEATER_RECORD_SIZE), 0});
#if TV2_EDITION_QM
    cases.insert(cases.end(), {{"LandName", LandName, 4 * LAND_COUNT, 2},
                               {"SpeedName", SpeedName, 4 * SPEED_COUNT, 2},
                               {"LayerName", LayerName, 4 * LAYER_COUNT, 2},
                               {"CrateNames", CrateNames, 4 * CRATE_COUNT, 2},
                               {"CLSID_CampaignClass", &CLSID_CampaignClass, 16, 0},
                               {"_SineTab", _SineTab, 1024, 0},
                               {"_CosineTab", _CosineTab, 1024, 0}});
#endif
    for (Case const& c : cases) {
        // Rows are found by the table's address here, not by name, and a null address ends the
        // list.
        tv2_original_global const* row = tv2port::original_globals();
        while (row->native && row->native != c.native) ++row;
        // Stops the test when the walk reached the closing row, whose length and kind describe no
        // table.
        ASSERT_NE(row->native, nullptr) << c.name;
        EXPECT_EQ(row->length, c.length) << c.name;
        EXPECT_EQ(row->kind, c.kind) << c.name;
        bool listed = false;
        // The second list is searched by name and ends at a null name. A table must appear in both
        // lists, under the same spelling as here.
        for (tv2_original_address const* a = tv2_original_addresses; a->name; ++a)
            listed = listed || std::strcmp(a->name, c.name) == 0;
        EXPECT_TRUE(listed) << c.name;
    }
}
