// Names of the shared enumerations, directions and the neighbours of a cell.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/coord.h"
#include "foundation/defines.h"

namespace {

// The kinds are checked by number as well as by name, so a shifted row is noticed. Lookup ignores
// case, and values on either side of the table give "Unknown" instead of reading outside it.
TEST(Names, ObjectKindsByNameAndValue) {
    EXPECT_EQ(RTTI_From_Name("temporal"), 70);
    EXPECT_EQ(RTTI_From_Name("RADSITE"), 69);
    EXPECT_STREQ(Name_From_RTTI(RTTIType(69)), "RadSite");
    EXPECT_STREQ(Name_From_RTTI(RTTIType(70)), "Temporal");
    EXPECT_STREQ(Name_From_RTTI(RTTI_BUILDING), "Building");
    EXPECT_EQ(RTTI_From_Name("NoSuchKind"), RTTI_NONE);
    EXPECT_STREQ(Name_From_RTTI(RTTIType(200)), "Unknown");
    EXPECT_STREQ(Name_From_RTTI(RTTIType(-1)), "Unknown");
#if TV2_EDITION_QM
    EXPECT_STREQ(Name_From_RTTI(RTTIType(73)), "DiskLaser");
    EXPECT_EQ(RTTI_From_Name("slavemanager"), 72);
#else
    for (int kind : {71, 72, 73}) EXPECT_STREQ(Name_From_RTTI(RTTIType(kind)), "Unknown") << kind;
    EXPECT_EQ(RTTI_From_Name("DiskLaser"), RTTI_NONE);
#endif
    // Every value but the swapped pair names its own row.
    for (int i = 0; i < RTTI_COUNT; ++i) EXPECT_EQ(RTTI_From_Name(Name_From_RTTI(RTTIType(i))), i) << i;
}

// Either the short name or the full description finds a category. A null name is accepted and
// gives no category, the same as an unknown one.
TEST(Names, CategoriesByShortNameOrDescription) {
    EXPECT_EQ(Category_From_Name("afv"), CATEGORY_AFV);
    EXPECT_EQ(Category_From_Name("Armored Fighting Vehicle"), CATEGORY_AFV);
    EXPECT_EQ(Category_From_Name("VIP/Agent"), CATEGORY_VIP);
    EXPECT_EQ(Category_From_Name(nullptr), CATEGORY_NONE);
    EXPECT_EQ(Category_From_Name("Tank"), CATEGORY_NONE);
    EXPECT_STREQ(Name_From_Category(CATEGORY_AIRLIFT), "AirLift");
    EXPECT_STREQ(Description_From_Category(CATEGORY_LRFS), "Indirect Fire Support");
    // Values above and below the table must give the placeholder text for both lookups.
    for (int bad : {11, -1, -100}) {
        EXPECT_STREQ(Name_From_Category(CategoryType(bad)), "<none>");
        EXPECT_STREQ(Description_From_Category(CategoryType(bad)), "<none>");
    }
}

TEST(Names, QuarriesAndTheirThreats) {
    EXPECT_EQ(Quarry_From_Name("base defenses"), QUARRY_DEFENSE);
    EXPECT_EQ(Quarry_From_Name("Nothing at all"), QUARRY_NA);
    EXPECT_STREQ(Name_From_Quarry(QUARRY_TECH), "Tech Buildings Only");
    EXPECT_STREQ(Name_From_Quarry(QuarryType(12)), "<none>");
    // Indexed by quarry value. The nonzero entries are distinct single bits; quarries 0, 1 and 8
    // carry none, and 12, which has no name either, gives 0 like -1.
    const int threats[] = {0, 0, 32, 64, 8, 16, 4096, 8192, 0, 2048, 32768, 65536, 0};
    for (int q = 0; q <= 12; ++q) EXPECT_EQ(Quarry_To_Threat(q), threats[q]) << q;
    EXPECT_EQ(Quarry_To_Threat(-1), 0);
}

// Spot checks that an enumeration constant and its table row still line up. An entry added to only
// one of the two would shift every row behind it.
TEST(Names, AbilitiesAndTables) {
    EXPECT_EQ(Ability_From_Name("crusher"), ABILITY_CRUSHER);
    EXPECT_EQ(Ability_From_Name("VERDITE_PROOF"), ABILITY_VERDITE_PROOF);
    EXPECT_EQ(Ability_From_Name("FLY"), ABILITY_NONE);
    EXPECT_STREQ(Missions[MISSION_ATTACK_MOVE], "Attack Move");
    EXPECT_STREQ(Missions[MISSION_GUARD_AREA], "Area Guard");
    EXPECT_STREQ(ActionName[ACTION_AMER_PARA_DROP], "AmerParaDrop");
    EXPECT_STREQ(LandName[LAND_WEEDS], "Weeds");
    EXPECT_STREQ(SpeedName[SPEED_FLOAT_BEACH], "FloatBeach");
    EXPECT_STREQ(LayerName[LAYER_TOP], "Top");
    EXPECT_STREQ(ArmorName[ARMOR_SPECIAL_2], "special_2");
}

// A null row would crash a lookup by name, which compares every row.
TEST(Names, EveryRowOfEveryNameTableHasAName) {
    struct Table {
        const char* name;
        const char* const* rows;
        int count;
    };
    // The counts come from the enumerations and not from the tables, so a row left without a name
    // comes up in the loops below.
    const Table tables[] = {
        {"Missions", Missions, MISSION_COUNT},    {"ActionName", ActionName, ACTION_COUNT},
        {"LandName", LandName, LAND_COUNT},       {"SpeedName", SpeedName, SPEED_COUNT},
        {"LayerName", LayerName, LAYER_COUNT},    {"ArmorName", ArmorName, ARMOR_COUNT},
        {"QuarryName", QuarryName, QUARRY_COUNT},
    };
    for (Table const& t : tables) {
        for (int i = 0; i < t.count; i++) {
            // This has to stop the test, since the next line reads through the pointer.
            ASSERT_NE(t.rows[i], nullptr) << t.name << " row " << i;
            EXPECT_NE(t.rows[i][0], '\0') << t.name << " row " << i;
        }
    }
    for (int i = 0; i < RTTI_COUNT; i++) {
        ASSERT_NE(RTTIs[i].Name, nullptr) << "RTTIs row " << i;
        EXPECT_NE(RTTIs[i].Name[0], '\0') << "RTTIs row " << i;
    }
    for (int i = 0; i < CATEGORY_COUNT; i++) {
        ASSERT_NE(Name_From_Category(CategoryType(i)), nullptr) << "category " << i;
        ASSERT_NE(Description_From_Category(CategoryType(i)), nullptr) << "category " << i;
    }
    // Theater names are character arrays inside the record and cannot be null, so only emptiness
    // is checked.
    for (int i = 0; i < THEATER_COUNT; i++) EXPECT_NE(Theaters[i].Name[0], '\0') << "theater " << i;
}

TEST(Names, MissionsOfTheEdition) {
    EXPECT_STREQ(Missions[28], "Wait");
    EXPECT_STREQ(Missions[29], "Attack Move");
#if TV2_EDITION_QM
    // Stops here on a different count, because the next two lines read rows 30 and 31.
    ASSERT_EQ(MISSION_COUNT, 32);
    EXPECT_STREQ(Missions[30], "Spyplane Approach");
    EXPECT_STREQ(Missions[31], "Spyplane Overfly");
#else
    EXPECT_EQ(MISSION_COUNT, 30);
#endif
}

// A theater name must match in full apart from case: "FROSTY" does not find "frost", and an empty
// name finds nothing.
TEST(Names, TheatersAreReadOnlyWithinTheirNameField) {
    EXPECT_EQ(Theater_From_Name("frost"), 1);
    EXPECT_EQ(Theater_From_Name("FROSTY"), THEATER_NONE);
    EXPECT_EQ(Theater_From_Name(""), THEATER_NONE);
    EXPECT_STREQ(Name_From_Theater(TheaterType(0)), "HEATH");
    EXPECT_STREQ(Name_From_Theater(TheaterType(THEATER_COUNT)), "<none>");

    // A record copied in without a terminator is neither matched past its field nor handed on.
    TheaterDataType saved = Theaters[2];
    // Both the name and the bytes after it are filled, so a comparison running past the field
    // would go on finding matching letters.
    std::memset(Theaters[2].Name, 'A', sizeof Theaters[2].Name);
    std::memset(Theaters[2].Rest, 'A', sizeof Theaters[2].Rest);
    EXPECT_EQ(Theater_From_Name(std::string(sizeof Theaters[2].Name, 'A').c_str()), 2);
    // Four letters more than the field holds: the neighbouring bytes would match them, so only a
    // comparison bounded by the field rejects this name.
    EXPECT_EQ(Theater_From_Name(std::string(sizeof Theaters[2].Name + 4, 'A').c_str()), THEATER_NONE);
    // A field without a terminator cannot be handed out as a C string, so the caller gets an empty
    // one.
    EXPECT_STREQ(Name_From_Theater(TheaterType(2)), "");
    // The table is shared with the other tests. The checks above are EXPECTs, which carry on after
    // a failure, so this line is still reached.
    Theaters[2] = saved;
}

// Radians grow counterclockwise from east, raw directions clockwise from north, so raw rises as
// the angle falls. Pi and -pi are the same heading but convert to 49153 and 49150, so converted
// headings should not be expected to match exactly.
TEST(Directions, RadiansConvertWithTheGamesFactor) {
    const struct {
        double radians;
        unsigned short raw;
    } cases[] = {
        {1.5707963267948966, 0}, // north
        {0.0, 16383},            // east
        {-1.5707963267948966, 32767},
        {3.141592653589793, 49153}, // west, from either side
        {-3.141592653589793, 49150},
    };
    for (const auto& c : cases) EXPECT_EQ(DirType::From_Radians(c.radians).Raw, c.raw) << c.radians;
    EXPECT_EQ((DirType{16383, 0}.Radians()), 0.0);
    // The way back is (raw - 16383) times the negative factor. Raw 0 gives about 1.57075, slightly
    // less than the pi/2 that converts to it, so a round trip does not return the exact angle.
    EXPECT_DOUBLE_EQ((DirType{0, 0}.Radians()), 16383 * 9.587672516830327e-05);
    // The angle reads as signed: 49153 is -16383.
    EXPECT_DOUBLE_EQ((DirType{49153, 0}.Radians()), (-16383 - 16383) * -9.587672516830327e-05);
    // The 256-step form is scaled by 256: 64 becomes 16384, one more than the 16383 that zero
    // radians gives for the same heading.
    EXPECT_EQ(DirType::From_Dir256(64).Raw, 16384);
    EXPECT_EQ(DirType::From_Dir256(255).Raw, 65280);
}

// Facings run clockwise from the cell above, where Y is one less. The point offsets are the same
// steps scaled to 256 units per cell.
TEST(Directions, NeighboursOfACell) {
    const Cell cell(10, 20);
    const Cell expected[] = {{10, 19}, {11, 19}, {11, 20}, {11, 21}, {10, 21}, {9, 21}, {9, 20}, {9, 19}};
    for (int f = 0; f < FACING_COUNT; ++f) {
        EXPECT_EQ(Adjacent_Cell(cell, FacingType(f)), expected[f]) << f;
        EXPECT_EQ(AdjacentPoint[f].X, AdjacentCell[f].X * 256);
        EXPECT_EQ(AdjacentPoint[f].Y, AdjacentCell[f].Y * 256);
    }
    // A facing outside 0 to 7 returns the cell itself; 8 is not wrapped round to 0.
    for (int bad : {8, 9, -1, 1000}) EXPECT_EQ(Adjacent_Cell(cell, FacingType(bad)), cell) << bad;
}

// Start values of the foundation's screen rectangles and crate tables.
TEST(FoundationGlobals, StartValues) {
    EXPECT_EQ(TacticalRect, (TRect<int>{0, 0, 640, 400}));
    EXPECT_EQ(VisibleRect, (TRect<int>{0, 0, 640, 400}));
    EXPECT_EQ(SidebarRect, (TRect<int>{0, 0, 0, 0}));
    // The shares add up to 145, so a share cannot be read as a percentage.
    const int shares[CRATE_COUNT] = {50, 20, 1, 3, 5, 5, 20, 1, 1, 10, 10, 10, 1, 3, 1, 1, 1, 1, 1};
#if TV2_EDITION_QM
    // The editions keep these tables under different names, and the pointers let one loop check
    // either pair.
    const int* weights = Powerups::Weights;
    const int* anims = Powerups::Anims;
#else
    const int* weights = CrateShares;
    const int* anims = CrateAnims;
#endif
    for (int i = 0; i < CRATE_COUNT; i++) {
        EXPECT_EQ(weights[i], shares[i]) << i;
        EXPECT_EQ(anims[i], -1) << i;
    }
}

// The left and top edges belong to the rectangle, the right and bottom ones do not: X runs from 10
// to 14 and Y from 20 to 23. Adding a point moves the corner and keeps the size.
TEST(Directions, RectanglesAndPoints) {
    TRect<int> r = {10, 20, 5, 4};
    EXPECT_TRUE(r.Is_Within({10, 20}));
    EXPECT_TRUE(r.Is_Within({14, 23}));
    EXPECT_FALSE(r.Is_Within({15, 23}));
    EXPECT_FALSE(r.Is_Within({14, 24}));
    EXPECT_FALSE(RECT_NONE.Is_Valid());
    r += Point2D{1, -1};
    EXPECT_EQ(r, (TRect<int>{11, 19, 5, 4}));
    EXPECT_EQ((Point2D{0, 0}).Distance_To({3, 4}), 5);
    EXPECT_EQ(COORD_NONE, Coord(0, 0, 0));
    // Both editions' files carry the cell centre and the second empty rectangle.
    EXPECT_EQ(CELL_CENTER_COORD, Coord(128, 128, 0));
    EXPECT_EQ(RECT_NONE_2, (TRect<int>{0, 0, 0, 0}));
}

} // namespace
