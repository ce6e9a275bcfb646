// Building-type art: the theater letter and its generic retry, the construction frame ranges of
// loaded buildups, the theater path of the set-up, the voxel turret and barrel names, the rubble
// pictures, the cloaking surface, the draw rectangle, demand loading and the depth shape.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "buildings/builtype.h"
#include "files/loaddata.h"
#include "foundation/globals.h"
#include "rules/rules.h"
#include "tests/engine/buildings/building_world.h"

namespace buildings_test {

namespace {

using BuildingArt = BuildingWorld;

// Checks how building types find their art files and what they derive from them: image names,
// construction frame ranges, voxel models, rubble frames, draw rectangles and the shared depth
// shape. A test writes generated files into an archive or the game folder, sets up a type by hand
// or from rules text, runs the fetch or set-up under test and looks at the members it filled. Each
// generated shape has a width of its own, so the width found tells which file was taken. Files,
// art rules and flags have to be in place before the fetch, which reads them at that moment.
BuildingTypeClass* Type(char const* id, char const* image) {
    BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
    std::strcpy(type->ImageName, image);
    return type;
}

// With theater letter A, GTPOWR becomes GAPOWR and wins although GGPOWR exists too. GTSILO has no
// GASILO file, so the second letter falls back to G. CTPOWR is changed in the same way, while
// XTPOWR keeps its name.
TEST_F(BuildingArt, TheTheaterLetterFirstThenTheGenericLetter) {
    Archive("ART.MIX", {{"GAPOWR.SHP", Shape(20, 9)},
                        {"GGPOWR.SHP", Shape(21, 9)},
                        {"GGSILO.SHP", Shape(22, 9)},
                        {"XTPOWR.SHP", Shape(23, 9)},
                        {"CAPOWR.SHP", Shape(24, 9)}});
    // The extension plays no part here, since these types do not have their Theater flag set and
    // the expected names end in .SHP.
    Theater_Row(0, 'A', "TST");
    struct Row {
        char const* image;
        char const* file;
        int width;
    };
    for (Row const& row :
         {Row{"GTPOWR", "GAPOWR.SHP", 20}, Row{"GTSILO", "GGSILO.SHP", 22}, Row{"XTPOWR", "XTPOWR.SHP", 23},
          Row{"CTPOWR", "CAPOWR.SHP", 24}, Row{"GTNONE", "GGNONE.SHP", 0}}) {
        SCOPED_TRACE(row.image);
        BuildingTypeClass* type = Type(row.image, row.image);
        type->Fetch_Building_Normal_Image(TheaterType(0));
        // For GTNONE neither file exists, and the name still holds the last one tried, GGNONE.SHP.
        EXPECT_STREQ(type->ImageFile, row.file);
        // Width_Of gives 0 for a null set, so the last row also checks that no image was stored.
        EXPECT_EQ(Width_Of(type->ImageData), row.width);
    }
    // The art's Image key names the file; without a theater the letters stay.
    Load_Rules_Text(ArtINI, "[GTHALL]\r\nImage=GTPOWR\r\n");
    BuildingTypeClass* hall = Type("GTHALL", "GTHALL");
    hall->Fetch_Building_Normal_Image(THEATER_NONE);
    EXPECT_STREQ(hall->ImageFile, "GGPOWR.SHP") << "GTPOWR.SHP is missing";
    EXPECT_EQ(Width_Of(hall->ImageData), 21);
}

// An ordinary buildup counts half its frames: 40 give 20. The gate's 10 does not follow from its 4
// frames. The rates fit a total of 90 for a BuildupTime of 0.1: 90 / 10 = 9, and 90 / 20 = 4.5,
// cut to 4. One frame halves to 0, and the rate is then 1 instead of a division by zero.
TEST_F(BuildingArt, ABuildupLoadedByNameSetsTheConstructionRange) {
    Archive("ART.MIX", {{"GTGATEMK.SHP", Shape(30, 9, 4)},
                        {"GTHALLMK.SHP", Shape(31, 9, 40)},
                        {"GTODDMK.SHP", Shape(32, 9, 1)}});
    // Has to be set before Read_INI, which loads the buildup and works out the range in the same
    // call.
    Rule->BuildupTime = 0.1;
    Load_Rules_Text(
        ArtINI, "[GATE]\r\nBuildup=GTGATEMK\r\n[HALL]\r\nBuildup=GTHALLMK\r\n[ODD]\r\nBuildup=GTODDMK\r\n");
    HXINIClass ini;
    Load_Rules_Text(ini, "[GATE]\r\nGate=yes\r\n[HALL]\r\nStrength=1\r\n[ODD]\r\nStrength=1\r\n");
    struct Row {
        char const* id;
        int count, rate;
    };
    for (Row const& row : {Row{"GATE", 10, 9}, Row{"HALL", 20, 4}, Row{"ODD", 0, 1}}) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(row.id);
        ASSERT_TRUE(type->Read_INI(ini));
        ASSERT_NE(type->BuildupData, nullptr) << row.id;
        AnimControlType const& state = type->Anims[BSTATE_CONSTRUCTION];
        EXPECT_EQ(state.Start, 0) << row.id;
        EXPECT_EQ(state.Count, row.count) << row.id;
        EXPECT_EQ(state.Rate, row.rate) << row.id;
    }
}

// Types with the Theater flag take their files by the theater's extension, so HALL.TST (40) wins
// over HALL.SHP (44). On this path the count is the full number of frames, 25 and not 12.
TEST_F(BuildingArt, TheTheaterPathTakesTheExtensionAndItsOwnRate) {
    Archive("ART.MIX", {{"HALL.TST", Shape(40, 9)},
                        {"HALLMK.TST", Shape(41, 9, 25)},
                        {"BIG.TST", Shape(42, 9)},
                        {"BIGMK.TST", Shape(43, 9, 100)},
                        {"HALL.SHP", Shape(44, 9)}});
    Theater_Row(0, 'A', "TST");
    BuildingTypeClass* hall = Type("HALL", "HALL");
    BuildingTypeClass* big = Type("BIG", "BIG");
    hall->Theater = big->Theater = true;
    // Buildup names carry no extension; the set-up adds it.
    std::strcpy(hall->Buildup, "HALLMK");
    std::strcpy(big->Buildup, "BIGMK");
    BuildingTypeClass::Init(TheaterType(0));
    EXPECT_EQ(Width_Of(hall->ImageData), 40);
    EXPECT_EQ(Width_Of(hall->BuildupData), 41);
    EXPECT_EQ(hall->Anims[BSTATE_CONSTRUCTION].Count, 25);
    EXPECT_EQ(hall->Anims[BSTATE_CONSTRUCTION].Rate, 3);
    EXPECT_EQ(big->Anims[BSTATE_CONSTRUCTION].Count, 100);
    // The rate shrinks as the count grows, and 100 frames bring it down to 0, which is an accepted
    // result on this path.
    EXPECT_EQ(big->Anims[BSTATE_CONSTRUCTION].Rate, 0);
    // A demand-loaded image goes at the set-up and comes back when it is asked for.
    hall->DemandLoad = true;
    // The demand load goes by the name in ImageFile. Width 44 below shows that this file was read
    // and not HALL.TST.
    std::strcpy(hall->ImageFile, "HALL.SHP");
    BuildingTypeClass::Init(TheaterType(0));
    EXPECT_EQ(hall->ImageData, nullptr);
    ShapeSet const* image = hall->Get_Image_Data();
    EXPECT_EQ(Width_Of(image), 44);
    // The getter also stores what it loaded, so the member and the returned pointer must agree.
    EXPECT_EQ(hall->ImageData, image);
    // The expansion reads it into memory of its own; the base edition's archive member stays there.
    EXPECT_EQ(hall->ImageAllocated, TV2_EDITION_QM != 0);
}

// The barrel's name is the turret's with TUR replaced by BARL, in either letter case: GTGCANTUR
// leads to GTGCANBARL, sizes 5 and 6. A name that begins with TUR puts its own model in the barrel
// slot, hence 0 and 7 for TUR1. A barrel file named by the type is used when the barrel flag is
// set. Without flags, or with a path in the name, both slots stay empty.
TEST_F(BuildingArt, VoxelTurretsNameTheirBarrels) {
    Files files;
    Add_Voxel_Pair(files, "GTGCANTUR", 5);
    Add_Voxel_Pair(files, "GTGCANBARL", 6);
    Add_Voxel_Pair(files, "TUR1", 7);
    Add_Voxel_Pair(files, "LONGBARL", 8);
    Archive("VOXELS.MIX", files);
    struct Row {
        char const* turret;
        bool turret_voxel, barrel_voxel;
        char const* barrel_file;
        int turret_x, barrel_x;
    };
    for (Row const& row :
         {Row{"GTGCANTUR", true, false, "", 5, 6}, Row{"gtgcantur", true, false, "", 5, 6},
          Row{"TUR1", true, false, "", 0, 7}, Row{"TUR1", false, true, "LONGBARL", 0, 8},
          Row{"GTGCANTUR", false, false, "", 0, 0}, Row{"../GTGCANTUR", true, true, "", 0, 0}}) {
        SCOPED_TRACE(row.turret);
        // A new object for each row, so no model from the row before can be mistaken for a loaded
        // one.
        BuildingTypeClass type("VOXGUN");
        std::strcpy(type.BuildingAnim[BANIM_TURRET].Name, row.turret);
        type.TurretAnimIsVoxel = row.turret_voxel;
        type.BarrelAnimIsVoxel = row.barrel_voxel;
        std::strcpy(type.VoxelBarrelFile, row.barrel_file);
        // The result is true even for the rows that load nothing, so only the slots tell whether a
        // model was found.
        EXPECT_TRUE(type.Fetch_Building_Voxel_Image());
        EXPECT_EQ(Size_X(type.TurretVoxel), row.turret_x);
        EXPECT_EQ(Size_X(type.BarrelVoxel), row.barrel_x);
        // The motion data must come and go together with the model.
        EXPECT_EQ(type.TurretVoxel.MotionLibrary != nullptr, row.turret_x != 0);
        EXPECT_EQ(type.BarrelVoxel.MotionLibrary != nullptr, row.barrel_x != 0);
    }
}

// In the image, rubble is frame 3 and its shadow lies half the frame count later: 3 + 4 = 7 of
// eight frames, 3 + 5 = 8 of ten. A rubble shape of its own starts at frame 0, with the shadow at
// 0 + 4. Seven frames are too few, and both getters refuse.
TEST_F(BuildingArt, RubbleComesFromItsOwnShapeOrTheImagesLastFrames) {
    Archive("ART.MIX", {{"RUINS.SHP", Shape(50, 9, 8)},
                        {"EIGHT.SHP", Shape(51, 9, 8)},
                        {"SEVEN.SHP", Shape(52, 9, 7)},
                        {"TEN.SHP", Shape(53, 9, 10)}});
    Load_Rules_Text(ArtINI, "[EIGHT]\r\nRubble=RUINS\r\n");
    BuildingTypeClass* own = Type("EIGHT", "EIGHT");
    own->Fetch_Building_Normal_Image(THEATER_NONE);
    own->LeaveRubble = true;
    ShapeSet const* set = nullptr;
    // No expected frame is -1, so a getter that returned true without setting the frame would be
    // noticed.
    int frame = -1;
#if TV2_EDITION_QM
    ASSERT_TRUE(own->Get_Rubble_Shadow(&set, &frame));
    EXPECT_EQ(Width_Of(set), 50);
    EXPECT_EQ(frame, 4);
    ASSERT_TRUE(own->Get_Rubble_Shape(&set, &frame));
    EXPECT_EQ(frame, 0);
#else
    ASSERT_TRUE(own->Get_Rubble_Shadow(&set, &frame));
    EXPECT_EQ(Width_Of(set), 51) << "the base edition takes the image";
    EXPECT_EQ(frame, 7);
    ASSERT_TRUE(own->Get_Rubble_Shape(&set, &frame));
    EXPECT_EQ(frame, 3);
#endif
    BuildingTypeClass* ten = Type("TEN", "TEN");
    ten->Fetch_Building_Normal_Image(THEATER_NONE);
    ten->LeaveRubble = true;
    ASSERT_TRUE(ten->Get_Rubble_Shadow(&set, &frame));
    EXPECT_EQ(frame, 8);
    ASSERT_TRUE(ten->Get_Rubble_Shape(&set, &frame));
    EXPECT_EQ(frame, 3);
    BuildingTypeClass* seven = Type("SEVEN", "SEVEN");
    seven->Fetch_Building_Normal_Image(THEATER_NONE);
    seven->LeaveRubble = true;
    EXPECT_FALSE(seven->Get_Rubble_Shape(&set, &frame));
    EXPECT_FALSE(seven->Get_Rubble_Shadow(&set, &frame));
    // The same type has just succeeded, so the refusal can come only from the flag.
    ten->LeaveRubble = false;
    EXPECT_FALSE(ten->Get_Rubble_Shape(&set, &frame));
    // The flag goes back on so that the null set pointer is the one reason left for the refusal.
    ten->LeaveRubble = true;
    EXPECT_FALSE(ten->Get_Rubble_Shape(nullptr, &frame));
}

// Both expected widths are 16 more than the largest radius of the types: 12 + 16 = 28 and 20 + 16
// = 36.
TEST_F(BuildingArt, TheLargestCloakingRadiusSizesTheSharedSurface) {
    BuildingTypeClass* small = BuildingTypeClass::Find_Or_Make("SMALL");
    BuildingTypeClass* other = BuildingTypeClass::Find_Or_Make("OTHER");
    small->CloakRadiusInCells = 12;
    other->CloakRadiusInCells = 0;
    BuildingTypeClass::Init(THEATER_NONE);
    ASSERT_NE(CloakingSurface, nullptr);
    EXPECT_EQ(CloakingSurface->Get_Width(), 28);
    EXPECT_EQ(CloakingSurface->Get_Height(), 28);
    EXPECT_EQ(CloakingSurface->Bytes_Per_Pixel(), 1);

    // A new type starts with radius 20, which now exceeds 12, so the pass after loading a game has
    // to replace the surface with a larger one.
    BuildingTypeClass* fresh = BuildingTypeClass::Find_Or_Make("FRESH");
    EXPECT_EQ(fresh->CloakRadiusInCells, 20);
    BuildingTypeClass::Post_Load_Game();
    EXPECT_EQ(CloakingSurface->Get_Width(), 36);

    // The old surface goes first, so that the null at the end shows that the set-up made none.
    // Zero and negative radii both count as no cloaking.
    delete CloakingSurface;
    CloakingSurface = nullptr;
    small->CloakRadiusInCells = fresh->CloakRadiusInCells = 0;
    other->CloakRadiusInCells = -5;
    BuildingTypeClass::Init(THEATER_NONE);
    EXPECT_EQ(CloakingSurface, nullptr);
}

TEST_F(BuildingArt, TheDrawRectangleSpansEveryFrameCentredAndIsCached) {
    // Frames at (i, 2i), 2 × 2; the image 40 × 20, the buildup's frames reach further.
    Archive("ART.MIX",
            {{"BOX.SHP", Shape(40, 20, 3)}, {"BOXMK.SHP", Shape(41, 9, 5)}, {"BOXBIB.SHP", Shape(42, 9)}});
    Load_Rules_Text(ArtINI, "[BOX]\r\nBuildup=BOXMK\r\nBibShape=BOXBIB\r\n");
    HXINIClass ini;
    Load_Rules_Text(ini, "[BOX]\r\nStrength=1\r\n");
    BuildingTypeClass* box = BuildingTypeClass::Find_Or_Make("BOX");
    ASSERT_TRUE(box->Read_INI(ini));
    // Every frame is 2 × 2 while the header says 40 × 20, so the size comes from the frames and
    // not from the header.
    EXPECT_EQ(box->Pixel_Dimensions(), TPoint3D<int>(2, 2, 2));
    TRect<int> const rect = box->Get_Draw_Rect();
    // The frames cover (0..6, 0..10); the map's union adds a pixel each time a frame reaches
    // further down (the buildup's last frame), not when it only touches the right edge. Less half
    // the image's size.
    EXPECT_EQ(rect, TRect<int>(-20, -10, 6, 11));
    // The state is changed between the two calls to show that the second returns the stored
    // rectangle.
    box->Anims[BSTATE_CONSTRUCTION].Count = 99;
    EXPECT_EQ(box->Get_Draw_Rect(), rect);

    BuildingTypeClass* blank = BuildingTypeClass::Find_Or_Make("BLANK");
    EXPECT_EQ(blank->Get_Draw_Rect(), TRect<int>(0, 0, 0, 0));
    EXPECT_EQ(blank->DrawRect, TRect<int>(0, 0, 0, 0));
    EXPECT_EQ(blank->Pixel_Dimensions(), TPoint3D<int>(0, 0, 0));
}

TEST_F(BuildingArt, ADemandLoadedBuildupSetsItsRangeAndIsFreedOnlyWhenMarked) {
    // A loose file is enough for the demand load in both editions, and the type then owns the
    // memory, as BuildupAllocated shows.
    Loose("SLOWMK.SHP", Shape(60, 9, 12));
    Rule->BuildupTime = 0.2;
    BuildingTypeClass* slow = Type("SLOW", "SLOW");
    slow->DemandLoadBuildup = true;
    std::strcpy(slow->Buildup, "SLOWMK");
    slow->Fetch_Building_Normal_Image(THEATER_NONE);
    EXPECT_EQ(slow->BuildupData, nullptr);
    ShapeSet const* buildup = slow->Get_Buildup_Data();
    EXPECT_EQ(Width_Of(buildup), 60);
    EXPECT_TRUE(slow->BuildupAllocated);
    EXPECT_EQ(slow->Anims[BSTATE_CONSTRUCTION].Count, 6);
    // The total of 90 for 0.1 doubles with a BuildupTime of 0.2: 180 / 6 = 30, where 6 is half of
    // the 12 frames.
    EXPECT_EQ(slow->Anims[BSTATE_CONSTRUCTION].Rate, 30);
    slow->Free_Buildup_Data();
    EXPECT_EQ(slow->BuildupData, buildup) << "kept without FreeBuildup";
    slow->FreeBuildup = true;
    slow->Free_Buildup_Data();
    EXPECT_EQ(slow->BuildupData, nullptr);
    EXPECT_FALSE(slow->BuildupAllocated);
}

TEST_F(BuildingArt, TheDepthShapeIsLoweredBy65WhereItIsNotClear) {
    std::vector<fixtures::ShapeFrame> frames;
    fixtures::ShapeFrame frame;
    frame.width = 4;
    frame.height = 2;
    // The values cover the edges: 0 is clear and stays, 65 and 66 become 0 and 1, 255 becomes 190,
    // and 1 wraps around to 192.
    frame.pixels = {0, 66, 100, 255, 65, 0, 1, 70};
    frame.transparent = false;
    frames.push_back(frame);
    Bytes const file = fixtures::make_shape_file(4, 2, frames);
#if TV2_EDITION_QM
    Archive("ZDATA.MIX", {{"BUILDNGZ.SHA", file}});
#else
    Archive("ZDATA.MIX", {{"BUILDNGZ.SHP", file}});
#endif
    BuildingTypeClass::Fetch_Z_Data();
    ASSERT_NE(BuildingTypeClass::BuildingZShape, nullptr);
    unsigned char const* bytes = reinterpret_cast<unsigned char const*>(BuildingTypeClass::BuildingZShape);
    uint32_t offset = 0;
    // The frame's header holds the offset of its pixels. It is taken from the file as built, and
    // the eight bytes can then be compared directly in the loaded shape.
    std::memcpy(&offset, file.data() + fixtures::shape_frame_header(0) + 20, sizeof offset);
    uint8_t const expected[8] = {0, 1, 35, 190, 0, 0, uint8_t(1 - 65), 5};
    EXPECT_EQ(Bytes(bytes + offset, bytes + offset + 8), Bytes(expected, expected + 8));
    // Again: the expansion keeps the lowered copy, the base edition lowers a fresh one.
    BuildingTypeClass::Fetch_Z_Data();
    bytes = reinterpret_cast<unsigned char const*>(BuildingTypeClass::BuildingZShape);
    EXPECT_EQ(Bytes(bytes + offset, bytes + offset + 8), Bytes(expected, expected + 8));
}

} // namespace

} // namespace buildings_test
