// Object types' art: the theater forms of shape file names, arctic art, the images a reading
// loads, the shared shape sets, voxel models with their turrets and barrels, the rendered-frame
// caches, and a type's trip through a saved game.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "buildings/builtype.h"
#include "effects/animtype.h"
#include "files/loaddata.h"
#include "graphics/motlib.h"
#include "graphics/voxel.h"
#include "map/overtype.h"
#include "map/smudtype.h"
#include "map/terrtype.h"
#include "tests/engine/objects/objtype_world.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/temp_dir.h"
#include "units/unittype.h"

namespace objtype_test {

namespace {

// The copy the file layer hands out for a name: what an object type must point at.
ShapeSet const* Cached(char const* name) {
#if TV2_EDITION_QM
    // The tests compare a type's pointer with this result by address, so a match proves that the
    // type shares the file layer's copy and has not made one of its own with the same content.
    return static_cast<ShapeSet const*>(FileSystem::LoadFile(name, false));
#else
    return static_cast<ShapeSet const*>(MixFileClass::Retrieve(name));
#endif
}

// The largest section size of a model as python3's struct reads it from the file.
int Python_Max_Dimension(Bytes const& vxl) {
    // The script reads from a path, so the model's bytes are written out first. They are the same
    // bytes the archive gets, which makes the answer a second reading of one file, independent of
    // the engine's own parser.
    tv2test::TempDir dir;
    std::string const path = dir.write("MODEL.VXL", vxl);
    tv2test::ChildResult run = tv2test::run_child({"/usr/bin/python3", RULES_MODEL, "max-dimension", path});
    // A failed run is reported with its output, yet the function goes on, because a gtest ASSERT
    // cannot be used where a value is returned. std::stoi then throws if the output holds no
    // number at its start.
    EXPECT_EQ(run.status, 0) << run.output;
    return std::stoi(run.output);
}

} // namespace

using ObjectTypeArt = ObjectTypeWorld;

// Which file a type loads is told by its width, which every file here has of its own.
TEST_F(ObjectTypeArt, ArtNamesFollowTheTheaterRulesOfEachEdition) {
    // Apart from TALL.SHP and NARROW.SHP each width is larger than its height, so MaxDimension
    // equals the width. Where a rule could pick the wrong file, that file is here too: GAHUT.SHP,
    // 25 wide, would betray a letter changed without a theater. AGSHP is what a retry of A.SHP
    // would ask for if it put its G over the dot; its 38 stands in no row.
    Archive("ART.MIX",
            {{"GABLDG.SHP", Shape(20, 9)}, {"GTBLDG.SHP", Shape(21, 9)}, {"XTBLDG.SHP", Shape(22, 9)},
             {"XABLDG.SHP", Shape(23, 9)}, {"GTHUT.SHP", Shape(24, 9)},  {"GAHUT.SHP", Shape(25, 9)},
             {"YTBLDG.SHP", Shape(26, 9)}, {"YABLDG.SHP", Shape(27, 9)}, {"NATREE.SHP", Shape(28, 9)},
             {"NTTREE.SHP", Shape(29, 9)}, {"CABIN.SHP", Shape(30, 9)},  {"NAME.TST", Shape(31, 9)},
             {"NAME.SHP", Shape(32, 9)},   {"NOTH.@", Shape(33, 9)},     {"NOTH.SHP", Shape(34, 9)},
             {"GGMISS.SHP", Shape(35, 9)}, {"ZGNE.SHP", Shape(36, 9)},   {"GTROW.SHP", Shape(37, 9)},
             {"GAROW.SHP", Shape(42, 9)},  {"AGSHP", Shape(38, 9)},      {"G.SHP", Shape(39, 9)},
             {"SMUDGE.SHP", Shape(40, 9)}, {"NGMX.TST", Shape(41, 9)},   {"TALL.SHP", Shape(10, 60)},
             {"NARROW.SHP", Shape(3, 4)}});
    // Theater 0 has both a letter and an extension. Theater 2 has neither, which separates a
    // theater that is set but has no letter from no theater at all, given as -1 in the rows.
    Theater_Row(0, 'A', "TST");
    Theater_Row(2, '\0', "");
    struct Row {
        char const* what;
        char const* image;
        bool new_theater;
        bool theater;
        int scenario_theater;
        bool smudge;
        int base;      // the width loaded in the base edition, 0 for nothing
        int expansion; // and in the expansion
    };
    // A fallback traced in the expansion: GTMISS with NewTheater becomes GAMISS.SHP in theater 0,
    // which no archive holds, so the second letter turns into G and GGMISS.SHP loads, 35 wide.
    // ZONE reaches ZGNE.SHP the same way without any theater rule, and NAMX ends at NGMX.TST
    // because the extension was chosen before the retry. The base edition has no retry and loads
    // nothing in these three rows.
    Row const rows[] = {
        {"the theater letter replaces T", "GTBLDG", true, false, 0, false, 20, 20},
        {"another first letter never changes", "XTBLDG", true, false, 0, false, 22, 22},
        {"no theater changes nothing", "GTHUT", true, false, -1, false, 24, 24},
        {"Y is a theater letter of the expansion only", "YTBLDG", true, false, 0, false, 26, 27},
        {"letters count without their case", "nttree", true, false, 0, false, 28, 28},
        {"A is replaced as T is", "CABIN", true, false, 0, false, 30, 30},
        {"a theater image takes the extension", "NAME", false, true, 0, false, 31, 31},
        {"a theater image without theater takes @", "NOTH", false, true, -1, false, 33, 33},
        {"a missing image falls back to the G name", "GTMISS", true, false, 0, false, 0, 35},
        {"the G name serves plain images too", "ZONE", false, false, -1, false, 0, 36},
        {"the G retry keeps the theater extension", "NAMX", false, true, 0, false, 0, 41},
        {"a theater without a letter leaves the name", "GTROW", true, false, 2, false, 37, 37},
        {"a one-letter name is not retried", "A", false, false, -1, false, 0, 0},
        {"a one-letter name keeps its letter", "G", true, false, 0, false, 39, 39},
        {"smudges load their own images in the expansion", "SMUDGE", false, false, -1, true, 40, 0},
        {"the larger side is the dimension", "TALL", false, false, -1, false, 60, 60},
        {"a small image counts as 8", "NARROW", false, false, -1, false, 8, 8},
    };
    int number = 0;
    for (Row const& row : rows) {
        SCOPED_TRACE(row.what);
        // The identifiers run T1, T2 and so on, and no file bears such a name. A width that
        // matches can therefore come only from ImageName, which is written straight into the type
        // in place of a reading.
        std::string const id = "T" + std::to_string(++number);
        ObjectTypeClass* type = row.smudge ? static_cast<ObjectTypeClass*>(new SmudgeTypeClass(id.c_str()))
                                           : new BuildingTypeClass(id.c_str());
        std::strcpy(type->ImageName, row.image);
        type->NewTheater = row.new_theater;
        type->Theater = row.theater;
        Set_Theater(row.scenario_theater);
        int const expected = Expansion() ? row.expansion : row.base;
        ShapeSet const* image = type->Fetch_Normal_Image();
        // The fetch both stores the image in the type and returns it, and the two must agree even
        // when nothing was found.
        EXPECT_EQ(image, type->ImageData);
        if (expected == 0) {
            EXPECT_EQ(image, nullptr);
            // A fetch that finds no file must leave the dimension alone; the floor of 8 applies to
            // images that exist, not to missing ones.
            EXPECT_EQ(type->MaxDimension, 0);
        } else {
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(type->MaxDimension, expected);
            EXPECT_FALSE(type->ImageAllocated) << "the file layer keeps what it hands out";
        }
        EXPECT_STREQ(type->ImageName, row.image) << "the theater forms change the file name only";
    }
}

TEST_F(ObjectTypeArt, TheFreeNameFunctions) {
    // Theaters 0 and 1 have different letters, so a result shows which row was used. With theater
    // 1, NABLDG.SHP must become NFBLDG.SHP; a function stuck on theater 0 would hand it back
    // unchanged.
    Theater_Row(0, 'A', "TST");
    Theater_Row(1, 'F', "FRZ");
    Theater_Row(2, '\0', "");
    struct Row {
        char const* name;
        int theater;
        char const* base;
        char const* expansion;
    };
    // Only the second character is ever replaced, and only when it is T or A behind an accepted
    // first letter. In theater 1, ctpole becomes cFpole: the first letter matches without its
    // case, and the new letter is written as the theater row has it. GXBLDG.SHP stays because X is
    // neither T nor A, and G and the empty name are too short to have a second character.
    Row const rows[] = {
        {"GTBLDG.SHP", 0, "GABLDG.SHP", "GABLDG.SHP"},
        {"NABLDG.SHP", 1, "NFBLDG.SHP", "NFBLDG.SHP"},
        {"ctpole", 1, "cFpole", "cFpole"},
        {"YTBLDG.SHP", 1, "YTBLDG.SHP", "YFBLDG.SHP"},
        {"GXBLDG.SHP", 0, "GXBLDG.SHP", "GXBLDG.SHP"},
        {"GTBLDG.SHP", -1, "GTBLDG.SHP", "GTBLDG.SHP"},
        {"GTBLDG.SHP", 2, "GTBLDG.SHP", "GTBLDG.SHP"},
        {"G", 0, "G", "G"},
        {"", 0, "", ""},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(std::string(row.name) + " in " + std::to_string(row.theater));
        // The function works on the caller's buffer and returns that same pointer, so the row's
        // literal has to be copied into writable memory first.
        char name[32];
        std::strcpy(name, row.name);
        EXPECT_EQ(Theater_Name_Fixup(name, TheaterType(row.theater)), name);
        EXPECT_STREQ(name, Expansion() ? row.expansion : row.base);
    }
    // The generic form puts G in the second place and asks for no theater. This function is
    // present in both editions, although the retry that loads such a name shows only in the
    // expansion's widths.
    char generic[] = "GTBLDG.SHP";
    EXPECT_STREQ(Generic_Theater_Name(generic), "GGBLDG.SHP");
    // The second character here is the dot before the extension. It must survive, or the name
    // would turn into AGSHP.
    char one[] = "A.SHP";
    EXPECT_STREQ(Generic_Theater_Name(one), "A.SHP");
    EXPECT_EQ(Theater_Name_Fixup(nullptr, TheaterType(0)), nullptr);
#if !TV2_EDITION_QM
    // The older convention is a member function, so it needs a type to be called on, although the
    // name it changes is the one passed in.
    BuildingTypeClass type("CONV");
    struct Older {
        char const* name;
        int theater;
        char const* result;
    };
    // The letters here do not come from the theater rows set above. Theater 0 gives T although its
    // row says A, and theater 1 gives A although its row says F, so gaTREE becomes gTTREE and
    // NTCLIF becomes NACLIF. Theater 2 changes nothing, and a first letter Y is not accepted.
    Older const older[] = {{"gaTREE", 0, "gTTREE"}, {"NTCLIF", 1, "NACLIF"}, {"ctpole", 2, "ctpole"},
                           {"GXTREE", 0, "GXTREE"}, {"YTTREE", 1, "YTTREE"}, {"G", 0, "G"}};
    for (Older const& row : older) {
        char name[16];
        std::strcpy(name, row.name);
        EXPECT_STREQ(type.Theater_Naming_Convention(name, TheaterType(row.theater)), row.result) << row.name;
    }
#endif
}

TEST_F(ObjectTypeArt, ArcticArtIsAppendedOnceAndOnlyWithin24Characters) {
    // The widths tell the arctic name from the plain one: 50 means that the A was appended, 51
    // that it was not. The third name has exactly 24 letters, as many as an image name may have.
    Archive("ART.MIX", {{"SNOWA.SHP", Shape(50, 9)},
                        {"SNOW.SHP", Shape(51, 9)},
                        {"ABCDEFGHIJKLMNOPQRSTUVWX.SHP", Shape(52, 9)}});
    Theater_Row(0, 'T', "TMP");
    Theater_Row(1, 'F', "FRZ");
    Set_Theater(1);
    BuildingTypeClass* type = new BuildingTypeClass("SNOW");
    type->AlternateArcticArt = true;
    // The second round fetches with the name already changed. Appending again would give SNOWAA,
    // for which there is no file, so the fetch would fail as well as the name.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_NE(type->Fetch_Normal_Image(), nullptr);
        EXPECT_STREQ(type->ImageName, "SNOWA");
        EXPECT_TRUE(type->ArcticArtApplied);
        EXPECT_EQ(type->MaxDimension, 50);
    }
    // Outside the arctic theater the flag is cleared but the name stays, so SNOWA.SHP is still
    // what loads. The flag speaks of the latest fetch; it cannot be used to tell whether the name
    // carries the extra letter.
    Set_Theater(0);
    ASSERT_NE(type->Fetch_Normal_Image(), nullptr);
    EXPECT_FALSE(type->ArcticArtApplied);
    EXPECT_STREQ(type->ImageName, "SNOWA") << "the name is not changed back";

    Set_Theater(1);
    // The identifier differs from that of the first type, and the image name is then set to SNOW
    // by hand. The two types thus ask for the same art and differ in AlternateArcticArt alone.
    BuildingTypeClass* plain = new BuildingTypeClass("SNOW2");
    std::strcpy(plain->ImageName, "SNOW");
    plain->Fetch_Normal_Image();
    EXPECT_STREQ(plain->ImageName, "SNOW") << "without AlternateArcticArt";
    EXPECT_EQ(plain->MaxDimension, 51);

    // One more letter would make 25 characters. The fetch must then give up the arctic form
    // altogether, with the name whole and the flag down, and load the plain file, 52 wide, instead
    // of cutting the name or failing.
    BuildingTypeClass* full = new BuildingTypeClass("LONG");
    std::strcpy(full->ImageName, "ABCDEFGHIJKLMNOPQRSTUVWX");
    full->AlternateArcticArt = true;
    ASSERT_NE(full->Fetch_Normal_Image(), nullptr);
    EXPECT_STREQ(full->ImageName, "ABCDEFGHIJKLMNOPQRSTUVWX");
    EXPECT_FALSE(full->ArcticArtApplied);
    EXPECT_EQ(full->MaxDimension, 52);
}

TEST_F(ObjectTypeArt, AReadingLoadsTheImagesOfShapeTypes) {
    // VOX1.SHP is in the archive although its type is a voxel one. Without it a null image would
    // prove nothing, since a missing file gives null too.
    Archive("ART.MIX", {{"ANIM1.SHP", Shape(60, 9)},
                        {"OVL1.SHP", Shape(61, 9)},
                        {"GLOW.SHP", Shape(62, 9)},
                        {"VOX1.SHP", Shape(63, 9)},
                        {"STUB.SHP", Bytes{1, 0, 64, 0, 9}}});
    HXINIClass rules;
    Text_Into(rules, "[OVL1]\r\nAlphaImage=GLOW\r\n[VOX1]\r\nStrength=1\r\n[NOALPHA]\r\nAlphaImage=NOPE\r\n["
                     "STUB]\r\nStrength=1\r\n");
    // The art text must be in place before the first reading. Read_INI takes the art keys and
    // loads the image in the same call, so a Voxel=yes added afterwards would come too late to
    // stop the shape from loading.
    Text_Into(ArtINI, "[ANIM1]\r\nRate=1\r\n[VOX1]\r\nVoxel=yes\r\n");
    AnimTypeClass* anim = new AnimTypeClass("ANIM1");
    // An animation type is handed the art file itself as its source, where the other types here
    // are handed the rules and look into ArtINI on their own.
    ASSERT_TRUE(anim->Read_INI(ArtINI));
    // Animation types load their image themselves, in both editions.
    ASSERT_NE(anim->ImageData, nullptr);
    EXPECT_EQ(anim->ImageData->Width, 60);
    OverlayTypeClass* overlay = new OverlayTypeClass("OVL1");
    ASSERT_TRUE(overlay->Read_INI(rules));
    ASSERT_NE(overlay->ImageData, nullptr);
    EXPECT_EQ(overlay->MaxDimension, 61);
    // The alpha name has no extension in the rules, and .SHP is added when it is loaded. The type
    // gets the file layer's copy, which other types naming GLOW would share.
    EXPECT_EQ(overlay->AlphaImageData, Cached("GLOW.SHP"));
    ASSERT_NE(overlay->AlphaImageData, nullptr);
    TerrainTypeClass* voxel = new TerrainTypeClass("VOX1");
    ASSERT_TRUE(voxel->Read_INI(rules));
    EXPECT_TRUE(voxel->Voxel);
    EXPECT_EQ(voxel->ImageData, nullptr) << "voxel types load their models later";
    // The alpha image named here does not exist. The reading still succeeds, since art that cannot
    // be found leaves a null pointer and is no reason to refuse a section.
    OverlayTypeClass* missing = new OverlayTypeClass("NOALPHA");
    ASSERT_TRUE(missing->Read_INI(rules));
    EXPECT_EQ(missing->AlphaImageData, nullptr);
    // Five bytes hold no shape header: the file counts as missing rather than being read past.
    OverlayTypeClass* stub = new OverlayTypeClass("STUB");
    ASSERT_TRUE(stub->Read_INI(rules));
    EXPECT_EQ(stub->ImageData, nullptr);
    EXPECT_EQ(stub->MaxDimension, 0);
}

TEST_F(ObjectTypeArt, SharedShapeSetsAreOwnedOnlyWhenLoose) {
    // PIPBRD.SHP exists twice, loose at 70 wide and archived at 73, so the width tells which one
    // was taken. The loose PIPS2.SHP is three bytes long, too few for a shape header.
    tree.data_file("PIPBRD.SHP", [] {
        Bytes b = Shape(70, 9);
        return std::string(b.begin(), b.end());
    }());
    tree.data_file("PIPS2.SHP", "bad");
    Archive("SETS.MIX", {{"PIPS.SHP", Shape(71, 9)}, {"PIPBRD.SHP", Shape(73, 9)}});
    // Standard error is captured around the first loading only, as the line about the damaged file
    // is expected there. The capture has to end before the checks, which read the text.
    testing::internal::CaptureStderr();
    ObjectTypeClass::One_Time();
    std::string const log = testing::internal::GetCapturedStderr();

    ASSERT_NE(ObjectTypeClass::SelectShapes, nullptr);
    // The flag marks a set that the class must free itself. A loose file gets memory of its own,
    // so its address differs from that of the file layer's copy of the same name.
    EXPECT_TRUE(ObjectTypeClass::SelectShapesAllocated);
    EXPECT_EQ(ObjectTypeClass::SelectShapes->Width, 70) << "the loose file, not the archive's";
    EXPECT_NE(ObjectTypeClass::SelectShapes, Cached("PIPBRD.SHP"));
    ASSERT_NE(ObjectTypeClass::PipShapes, nullptr);
    EXPECT_FALSE(ObjectTypeClass::PipShapesAllocated);
    EXPECT_EQ(ObjectTypeClass::PipShapes, Cached("PIPS.SHP"));
    EXPECT_FALSE(ObjectTypeClass::Pip2ShapesAllocated) << "a damaged loose file is not kept";
    EXPECT_NE(log.find("PIPS2.SHP"), std::string::npos) << log;
    // This set has no file, loose or archived. The pointer stays null and the flag stays down, so
    // a missing set is not taken for one that has to be freed.
    EXPECT_EQ(ObjectTypeClass::TalkBubbleShapes, nullptr);
    EXPECT_FALSE(ObjectTypeClass::TalkBubbleShapesAllocated);

    // One_Time may be called again without harm to what is loaded. Replacing an allocated set
    // would drop the pointer by which Free_One_Time finds it, so the address has to stay the same.
    ShapeSet const* select = ObjectTypeClass::SelectShapes;
    ObjectTypeClass::One_Time();
    EXPECT_EQ(ObjectTypeClass::SelectShapes, select) << "a set already there stays";

    // Only sets with their flag up are freed and nulled. PipShapes belongs to the file layer, so
    // its pointer stays as it was; freeing it here would pull the memory from under every other
    // holder.
    ObjectTypeClass::Free_One_Time();
    EXPECT_EQ(ObjectTypeClass::SelectShapes, nullptr);
    EXPECT_FALSE(ObjectTypeClass::SelectShapesAllocated);
    EXPECT_EQ(ObjectTypeClass::PipShapes, Cached("PIPS.SHP")) << "the cache's sets are not freed";
}

namespace {

// A multi-turret vehicle whose image is HTNK, as the rules and art texts name it.
UnitTypeClass* Read_Unit(char const* id, std::string const& rules_text, std::string const& art_text) {
    HXINIClass rules;
    // Both texts have to be loaded before Read_INI, which reads the art section and loads the
    // models in one go. The failure check below is an EXPECT because the function must return a
    // value, so a caller gets the type even when the reading failed.
    Text_Into(rules, rules_text);
    Text_Into(ArtINI, art_text);
    UnitTypeClass* unit = new UnitTypeClass(id);
    EXPECT_TRUE(unit->Read_INI(rules));
    return unit;
}

// The first turret and barrel carry no number and the later ones count from 1, so slot n is
// HTNKTUR followed by n, except for slot 0. The turrets are 5, 6 and 7 long, which lets a test see
// which file went into which slot. The two switches leave out the middle model, so that a gap has
// neighbors on both sides.
Files Multi_Turret_Files(bool tur1, bool barl1) {
    Files files;
    // The body goes in first because a test takes files[0] as the body's model. Its largest size,
    // 30, is in the second section, so a dimension taken from the first section alone would come
    // out as 12.
    Add_Voxel_Pair(files, "HTNK", {{10, 12, 9}, {30, 6, 4}});
    Add_Voxel_Pair(files, "HTNKTUR", {{5, 5, 5}});
    if (tur1) Add_Voxel_Pair(files, "HTNKTUR1", {{6, 5, 5}});
    Add_Voxel_Pair(files, "HTNKTUR2", {{7, 5, 5}});
    Add_Voxel_Pair(files, "HTNKBARL", {{4, 2, 2}});
    if (barl1) Add_Voxel_Pair(files, "HTNKBARL1", {{4, 3, 2}});
    Add_Voxel_Pair(files, "HTNKBARL2", {{4, 4, 2}});
    return files;
}

// Zero stands for an empty slot or a model without a first section. A size check on a slot that
// was never loaded thus fails as a plain mismatch and does not follow a null pointer.
int Size_X(VoxelDataStruct const& slot) {
    if (slot.VoxelLibrary == nullptr) return 0;
    VoxelLibrary::LayerInfoStruct const* info = slot.VoxelLibrary->Get_Layer_Info(0, 0);
    return info != nullptr ? info->SizeX : 0;
}

// The text ends inside its section, so a test can append further keys to it and they count for
// HTNK. Another section header at the end would break those tests.
std::string const HTNK_RULES = "[HTNK]\r\nTurretCount=3\r\nTurret=yes\r\n";
std::string const HTNK_ART = "[HTNK]\r\nVoxel=yes\r\n";

} // namespace

TEST_F(ObjectTypeArt, AMultiTurretVehicleLoadsOneModelPerTurret) {
    Files const files = Multi_Turret_Files(true, true);
    Archive("HTNK.MIX", files);
    UnitTypeClass* unit = Read_Unit("HTNK", HTNK_RULES, HTNK_ART);
    EXPECT_EQ(unit->TurretCount, 3);
    ASSERT_NE(unit->BodyVoxel.VoxelLibrary, nullptr);
    ASSERT_NE(unit->BodyVoxel.MotionLibrary, nullptr);
    // Slot n must hold the turret that is 5 + n long, so the check fails on swapped models as well
    // as on missing ones. Slot 3 lies past TurretCount and must stay empty.
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Size_X(unit->ChargerTurrets[n]), 5 + n);
        EXPECT_NE(unit->ChargerTurrets[n].MotionLibrary, nullptr);
        EXPECT_NE(unit->ChargerBarrels[n].VoxelLibrary, nullptr);
    }
    EXPECT_EQ(unit->ChargerTurrets[3].VoxelLibrary, nullptr);
    EXPECT_EQ(unit->TurretVoxel.VoxelLibrary, nullptr) << "the per-turret models take its place";
    // The expected value comes from the script's own reading, and the next line pins the number,
    // so that engine and script cannot agree on a wrong answer.
    EXPECT_EQ(unit->MaxDimension, Python_Max_Dimension(files[0].second));
    EXPECT_EQ(unit->MaxDimension, 30);
}

TEST_F(ObjectTypeArt, AMissingTurretModelDropsEveryModelButAMissingBarrelDoesNot) {
    // Only HTNKTUR1 is absent. The body, the other two turrets and all three barrels could be
    // loaded, and still nothing may remain, so a vehicle has either all its turrets or no models.
    Archive("NOTUR.MIX", Multi_Turret_Files(false, true));
    UnitTypeClass* unit = Read_Unit("HTNK", HTNK_RULES, HTNK_ART);
    EXPECT_EQ(unit->BodyVoxel.VoxelLibrary, nullptr);
    EXPECT_EQ(unit->BodyVoxel.MotionLibrary, nullptr);
    for (int n = 0; n < ObjectTypeClass::CHARGER_SLOTS; ++n) {
        EXPECT_EQ(unit->ChargerTurrets[n].VoxelLibrary, nullptr) << n;
        EXPECT_EQ(unit->ChargerBarrels[n].VoxelLibrary, nullptr) << n;
    }
    EXPECT_EQ(unit->MaxDimension, 0) << "a failed load leaves it as it was";
    // The type and the first archive go before the second archive comes, since both archives hold
    // files of the same names and the next reading must see the second set alone.
    delete unit;
    Close_Archives();

    Archive("NOBARL.MIX", Multi_Turret_Files(true, false));
    unit = Read_Unit("HTNK", HTNK_RULES, HTNK_ART);
    EXPECT_NE(unit->BodyVoxel.VoxelLibrary, nullptr);
    EXPECT_EQ(Size_X(unit->ChargerTurrets[1]), 6);
    // The missing barrel leaves its own slot empty and the later one does not move up: slot 2
    // still gets its model, so turret and barrel keep the same number.
    EXPECT_EQ(unit->ChargerBarrels[1].VoxelLibrary, nullptr);
    EXPECT_NE(unit->ChargerBarrels[2].VoxelLibrary, nullptr);
    EXPECT_EQ(unit->MaxDimension, 30);
}

TEST_F(ObjectTypeArt, AGattlingVehicleUsesOneTurretInTheExpansion) {
    Files files = Multi_Turret_Files(true, true);
    Archive("GATL.MIX", files);
    // TurretCount is still 3 here. In the expansion IsGattling overrides it, and the unnumbered
    // HTNKTUR and HTNKBARL go into the single turret and barrel slots, with lengths 5 and 4. The
    // base edition ignores the key and fills the per-turret slots as usual, up to the third turret
    // with its length of 7.
    UnitTypeClass* unit = Read_Unit("HTNK", HTNK_RULES + "IsGattling=yes\r\n", HTNK_ART);
    ASSERT_NE(unit->BodyVoxel.VoxelLibrary, nullptr);
    if (Expansion()) {
        EXPECT_EQ(Size_X(unit->TurretVoxel), 5);
        EXPECT_EQ(Size_X(unit->BarrelVoxel), 4);
        EXPECT_EQ(unit->ChargerTurrets[0].VoxelLibrary, nullptr);
    } else {
        EXPECT_EQ(unit->TurretVoxel.VoxelLibrary, nullptr) << "the base edition has no gattling types";
        EXPECT_EQ(Size_X(unit->ChargerTurrets[2]), 7);
    }
}

TEST_F(ObjectTypeArt, MoreTurretsThanSlotsStopAtTheLastSlotWithALine) {
    Files files;
    Add_Voxel_Pair(files, "MANY", {{9, 9, 9}});
    // All twenty turret models exist, so loading can stop only at the number of slots and never at
    // a missing file. No barrels are given, which the loader has to accept without dropping the
    // rest.
    for (int n = 0; n < 20; ++n)
        Add_Voxel_Pair(files, n == 0 ? "MANYTUR" : "MANYTUR" + std::to_string(n), {{2, 2, 2}});
    Archive("MANY.MIX", files);
    testing::internal::CaptureStderr();
    UnitTypeClass* unit =
        Read_Unit("MANY", "[MANY]\r\nTurretCount=20\r\nTurret=yes\r\n", "[MANY]\r\nVoxel=yes\r\n");
    std::string const log = testing::internal::GetCapturedStderr();
    std::string const slots = std::to_string(TechnoTypeClass::WEAPON_SLOTS);
    // The whole output is compared, so the line must come exactly once and nothing may be said
    // about the barrels. The slot count is taken from the class because it differs between the
    // editions.
    EXPECT_EQ(log, "techno: MANY: TurretCount 20 is more than the " + slots + " the type holds; " + slots +
                       " are used\n");
    ASSERT_NE(unit->BodyVoxel.VoxelLibrary, nullptr);
    // The line speaks of WEAPON_SLOTS while the models sit in CHARGER_SLOTS. Filling each of them
    // needs at least as many weapon slots as charger slots, so a change to one constant has to
    // keep the other in step.
    for (int n = 0; n < ObjectTypeClass::CHARGER_SLOTS; ++n)
        EXPECT_NE(unit->ChargerTurrets[n].VoxelLibrary, nullptr);
    EXPECT_EQ(unit->MaxDimension, 9);
}

TEST_F(ObjectTypeArt, TheCarrierAloneHasASpawnSlotModel) {
    Files files;
    // Body 5, spawn model 14 and alternate 17 are told apart by their longest side. The barrel is
    // there for the loader to ignore, as none of these rules texts sets Turret.
    Add_Voxel_Pair(files, "APC", {{3, 4, 5}});
    Add_Voxel_Pair(files, "APCW", {{14, 3, 3}});
    Add_Voxel_Pair(files, "APCWO", {{17, 3, 3}});
    Add_Voxel_Pair(files, "APCBARL", {{2, 2, 2}});
    Archive("APC.MIX", files);
    std::string const art = "[APC]\r\nVoxel=yes\r\n";
    UnitTypeClass* apc = Read_Unit("APC", "[APC]\r\nStrength=1\r\n", art);
    EXPECT_EQ(Size_X(apc->TurretVoxel), 14);
    EXPECT_EQ(apc->BarrelVoxel.VoxelLibrary, nullptr) << "a vehicle without a turret has no barrel";
    // The body alone decides the dimension: its largest side is 5, raised to 8, although the model
    // in the turret slot is 14 long. The script applies the same floor, or the next line would
    // fail.
    EXPECT_EQ(apc->MaxDimension, 8) << "a small body counts as 8";
    EXPECT_EQ(apc->MaxDimension, Python_Max_Dimension(files[0].second));
    delete apc;

    // The files are found whatever the case of the name, as the loaded body shows. Only the
    // comparison that grants the spawn model is exact, so apc gets a body and an empty turret
    // slot.
    UnitTypeClass* lower = Read_Unit("apc", "[apc]\r\nStrength=1\r\n", "[apc]\r\nVoxel=yes\r\n");
    ASSERT_NE(lower->BodyVoxel.VoxelLibrary, nullptr);
    EXPECT_EQ(lower->TurretVoxel.VoxelLibrary, nullptr) << "the name's case matters";
    delete lower;

    UnitTypeClass* alt = Read_Unit("APC", "[APC]\r\nNoSpawnAlt=yes\r\n", art);
    EXPECT_EQ(Size_X(alt->TurretVoxel), 17);
}

TEST_F(ObjectTypeArt, ABrokenBodyDropsBodyAndTurretButKeepsTheBarrel) {
    Files files;
    // The body has its model but no motion file, and it needs both. Turret and barrel are
    // complete, so whatever is missing from them afterwards was dropped because of the body.
    files.emplace_back("BRKN.VXL", Model({{10, 10, 10}}));
    Add_Voxel_Pair(files, "BRKNTUR", {{5, 5, 5}});
    Add_Voxel_Pair(files, "BRKNBARL", {{4, 4, 4}});
    Archive("BRKN.MIX", files);
    testing::internal::CaptureStderr();
    UnitTypeClass* unit = Read_Unit("BRKN", "[BRKN]\r\nTurret=yes\r\n", "[BRKN]\r\nVoxel=yes\r\n");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(unit->BodyVoxel.VoxelLibrary, nullptr);
    EXPECT_EQ(unit->TurretVoxel.VoxelLibrary, nullptr);
    // The barrel is handled apart from body and turret here. With one model per turret it is
    // different: there a failed turret takes the barrels along.
    EXPECT_EQ(Size_X(unit->BarrelVoxel), 4);
    EXPECT_EQ(unit->MaxDimension, 0);
}

TEST_F(ObjectTypeArt, AShapeVehicleTakesAVoxelTurret) {
    Files files;
    files.emplace_back("SHPU.SHP", Shape(40, 30));
    Add_Voxel_Pair(files, "SHPUTUR", {{6, 6, 6}});
    // Forty equal bytes make a file that is found but is no model. This is another case than a
    // missing file, which leaves the slot null.
    files.emplace_back("SHPUBARL.VXL", Bytes(40, 0xEE));
    Archive("SHPU.MIX", files);
    testing::internal::CaptureStderr();
    UnitTypeClass* unit = Read_Unit("SHPU", "[SHPU]\r\nTurret=yes\r\n", "[SHPU]\r\nRate=1\r\n");
    testing::internal::GetCapturedStderr();
    ASSERT_NE(unit->ImageData, nullptr);
    EXPECT_EQ(unit->MaxDimension, 40);
    EXPECT_EQ(Size_X(unit->TurretVoxel), 6);
    EXPECT_NE(unit->TurretVoxel.MotionLibrary, nullptr);
    ASSERT_NE(unit->BarrelVoxel.VoxelLibrary, nullptr);
    // A library that failed to load is still an object in the slot, so a non-null pointer is not
    // enough to go by; LoadFailed has to be looked at too. No motion library is loaded beside it.
    EXPECT_TRUE(unit->BarrelVoxel.VoxelLibrary->LoadFailed) << "a damaged model stays with its flag";
    EXPECT_EQ(unit->BarrelVoxel.MotionLibrary, nullptr);
    EXPECT_EQ(unit->BodyVoxel.VoxelLibrary, nullptr);
}

TEST_F(ObjectTypeArt, ClearingTheVoxelIndexesEmptiesEveryCacheAndTheFrameBuffer) {
    // Static storage keeps the addresses given to the caches valid after the test body has
    // returned.
    static StaticBufferClass::Entry entries[3];
    // One type is a techno type and the other is not, so the clearing has to go through all object
    // types. The keys differ from cache to cache, and the second type gets two per cache.
    UnitTypeClass* first = new UnitTypeClass("ONE");
    OverlayTypeClass* second = new OverlayTypeClass("TWO");
    for (int c = 0; c < ObjectTypeClass::FRAME_CACHE_COUNT; ++c) {
        ASSERT_TRUE(first->VoxelFrameCaches[c].Add_Index(c + 1, &entries[0]));
        ASSERT_TRUE(second->VoxelFrameCaches[c].Add_Index(40 + c, &entries[1]));
        ASSERT_TRUE(second->VoxelFrameCaches[c].Add_Index(50 + c, &entries[2]));
        EXPECT_TRUE(second->VoxelFrameCaches[c].Is_Present(50 + c));
    }
    // The fill point is moved 4096 past the start so that the reset can be seen. Index and buffer
    // must be cleared together: an index entry kept after the reset would refer to space that new
    // frames overwrite.
    VoxelStaticBuffer.FillPoint = VoxelStaticBuffer.BlockStart + 4096;
    ObjectTypeClass::Clear_Voxel_Indexes();
    EXPECT_EQ(VoxelStaticBuffer.FillPoint, VoxelStaticBuffer.BlockStart);
    EXPECT_EQ(VoxelStaticBuffer.Capacity, 4000000);
    for (ObjectTypeClass* type :
         {static_cast<ObjectTypeClass*>(first), static_cast<ObjectTypeClass*>(second)}) {
        for (auto const& cache : type->VoxelFrameCaches) {
            EXPECT_EQ(cache.Count(), 0);
            EXPECT_EQ(cache.IndexSize, 0);
            // The table itself must be gone, not just its count. A null table with size 0 is the
            // state of a new cache, from which Add_Index can start again.
            EXPECT_EQ(cache.IndexTable, nullptr);
            EXPECT_FALSE(cache.IsSorted);
            EXPECT_EQ(cache.Archive, nullptr);
        }
    }
}

namespace {

// Something a saved image could point at, set in a type before it is loaded over.
void Point_At_Everything(UnitTypeClass& type) {
    // Each kind of pointer is set at least once, and in different slots: images, a voxel and a
    // motion library, a per-turret barrel and a frame cache. An archive with GLOW.SHP must be
    // open, or the two image pointers might start out null and prove nothing.
    static StaticBufferClass::Entry entry;
    type.ImageData = Cached("GLOW.SHP");
    type.AlphaImageData = type.ImageData;
    type.BodyVoxel.VoxelLibrary = new VoxelLibrary();
    type.TurretVoxel.MotionLibrary = new MotionLibrary();
    type.ChargerBarrels[2].VoxelLibrary = new VoxelLibrary();
    type.VoxelFrameCaches[1].Add_Index(7, &entry);
}

void Expect_No_Pointers(UnitTypeClass const& type) {
    // The alpha image is left out on purpose of this list, since a load fetches it again by name
    // and its value depends on how far the load came. The caller checks it where the answer is
    // known.
    EXPECT_EQ(type.ImageData, nullptr);
    EXPECT_FALSE(type.ImageAllocated);
    for (VoxelDataStruct const* slot : {&type.BodyVoxel, &type.TurretVoxel, &type.BarrelVoxel}) {
        EXPECT_EQ(slot->VoxelLibrary, nullptr);
        EXPECT_EQ(slot->MotionLibrary, nullptr);
    }
    for (int n = 0; n < ObjectTypeClass::CHARGER_SLOTS; ++n) {
        EXPECT_EQ(type.ChargerTurrets[n].VoxelLibrary, nullptr);
        EXPECT_EQ(type.ChargerBarrels[n].VoxelLibrary, nullptr);
    }
    for (auto const& cache : type.VoxelFrameCaches) {
        EXPECT_EQ(cache.IndexTable, nullptr);
        EXPECT_EQ(cache.Count(), 0);
    }
}

} // namespace

TEST_F(ObjectTypeArt, ASavedTypeKeepsNamesAndKeysAndFetchesItsAlphaImageAgain) {
    Files files = Multi_Turret_Files(true, true);
    files.emplace_back("GLOW.SHP", Shape(62, 9));
    Archive("SAVE.MIX", files);
    UnitTypeClass* saved = Read_Unit("HTNK",
                                     HTNK_RULES + "AlphaImage=GLOW\r\nStrength=321\r\nArmor=wood\r\n"
                                                  "Image=HTNK\r\nName=Heavy\r\n",
                                     HTNK_ART + "LineTrailColor=9,8,7\r\n");
    // The saved type must hold live models and a filled cache, so that the stream carries
    // addresses which a careless load would take over.
    ASSERT_NE(saved->ChargerTurrets[2].VoxelLibrary, nullptr);
    static StaticBufferClass::Entry entry;
    saved->VoxelFrameCaches[0].Add_Index(3, &entry);
    tv2test::MemoryStream stream;
    ASSERT_EQ(saved->Save(&stream, FALSE), S_OK);
    Bytes const bytes = stream.bytes();

    UnitTypeClass* loaded = new UnitTypeClass("OTHER");
    // The target is filled too. Its frame cache 1 is in use while the saved type used cache 0, so
    // pointers from the file and leftovers from before would show up in different places.
    Point_At_Everything(*loaded);
    tv2test::MemoryStream in(bytes);
    ASSERT_EQ(loaded->Load(&in), S_OK);
    EXPECT_STREQ(loaded->IDName, "HTNK");
    EXPECT_STREQ(loaded->Name, "Heavy");
    EXPECT_STREQ(loaded->ImageName, "HTNK");
    EXPECT_EQ(loaded->Strength, 321);
    EXPECT_EQ(loaded->Armor, ARMOR_WOOD);
    EXPECT_EQ(loaded->TurretCount, 3);
    EXPECT_TRUE(loaded->Voxel);
    EXPECT_EQ(loaded->LineTrailColor, RGBClass(9, 8, 7));
    EXPECT_EQ(loaded->MaxDimension, 30);
    ASSERT_NE(loaded->AlphaImageData, nullptr);
    EXPECT_EQ(loaded->AlphaImageData, Cached("GLOW.SHP"));
    // No pointer of the file or from before survives: the vehicle's models are this run's,
    // fetched again by name, and its frame caches start empty.
    EXPECT_EQ(Size_X(loaded->BodyVoxel), 10);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(Size_X(loaded->ChargerTurrets[n]), 5 + n);
    EXPECT_EQ(loaded->TurretVoxel.MotionLibrary, nullptr);
    EXPECT_EQ(loaded->ImageData, nullptr);
    for (auto const& cache : loaded->VoxelFrameCaches) {
        EXPECT_EQ(cache.IndexTable, nullptr);
        EXPECT_EQ(cache.Count(), 0);
    }
    ULARGE_INTEGER size;
    EXPECT_EQ(loaded->GetSizeMax(&size), S_OK);
    // The techno type's twenty (base edition eighteen) empty lists add a count each.
    EXPECT_EQ(size.QuadPart, sizeof(UnitTypeClass) + 4 + (Expansion() ? 80 : 72));

    // Cut anywhere, a load fails and leaves no pointer set, neither from the file nor from
    // before: a cut within the techno type's lists is refused as one within its image is.
    size_t const image = sizeof(void*) + sizeof(UnitTypeClass);
    // Each prefix is tried, from no bytes at all to one byte short of the whole. The value image
    // marks the end of a pointer-sized value and the object's own bytes; the techno type's lists
    // come after it.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        // The target lives on the stack and is destroyed at the end of each turn, so a type whose
        // load failed must also be fit for its destructor.
        UnitTypeClass target("CUT");
        Point_At_Everything(target);
        tv2test::MemoryStream short_stream(Bytes(bytes.begin(), bytes.begin() + long(cut)));
        EXPECT_TRUE(FAILED(target.Load(&short_stream)));
        Expect_No_Pointers(target);
        // Before this point the object's bytes are incomplete and no alpha name can be relied on,
        // so the pointer must be null. After it the image may already have been fetched, and
        // either result is accepted.
        if (cut < image) {
            EXPECT_EQ(target.AlphaImageData, nullptr);
        }
        // One bad cut is enough to see the fault, and the loop has as many turns as the stream has
        // bytes. HasFailure also counts earlier failures of this test, in which case only the
        // first cut is tried.
        if (HasFailure()) break;
    }
}

} // namespace objtype_test
