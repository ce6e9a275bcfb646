// Object types: their defaults and fixed answers, the rules and art keys they read, the refusal of
// art names that are paths, the lookup by name and the list of every object type.
#include <gtest/gtest.h>

#include <string>

#include "buildings/builtype.h"
#include "combat/bullettype.h"
#include "effects/animtype.h"
#include "effects/psystype.h"
#include "effects/ptype.h"
#include "foundation/globals.h"
#include "graphics/vanimtype.h"
#include "map/overtype.h"
#include "map/smudtype.h"
#include "map/terrtype.h"
#include "tests/engine/objects/objtype_world.h"
#include "units/airctype.h"
#include "units/infatype.h"
#include "units/unittype.h"

namespace objtype_test {

using ObjectTypeKeys = ObjectTypeWorld;

TEST_F(ObjectTypeKeys, DefaultsAndFixedAnswers) {
    UnitTypeClass* type = new UnitTypeClass("MTNK");
    // A vehicle type is used because the root's fields are reached through a concrete class. No
    // file has been read, so these are the values a type keeps for every key that its sections
    // lack.
    EXPECT_EQ(type->RadialColor, RGBClass(0, 0, 0));
    EXPECT_EQ(type->Armor, ARMOR_NONE);
    EXPECT_EQ(type->Strength, 0);
    EXPECT_EQ(type->ImageData, nullptr);
    EXPECT_FALSE(type->ImageAllocated);
    EXPECT_EQ(type->AlphaImageData, nullptr);
    EXPECT_EQ(type->BodyVoxel.VoxelLibrary, nullptr);
    // The last slot is looked at because it would show an initialization that stops short of the
    // end of the array.
    EXPECT_EQ(type->ChargerTurrets[ObjectTypeClass::CHARGER_SLOTS - 1].MotionLibrary, nullptr);
    EXPECT_FALSE(type->NoSpawnAlt);
    EXPECT_EQ(type->MaxDimension, 0);
    EXPECT_EQ(type->CrushSound, -1);
    EXPECT_EQ(type->AmbientSound, -1);
    // The image name starts out as the identifier, which is why a type without an Image key still
    // finds its art. The alpha name starts empty, and no alpha image is loaded for it.
    EXPECT_STREQ(type->ImageName, "MTNK");
    EXPECT_STREQ(type->AlphaImageName, "");
    EXPECT_FALSE(type->AlternateArcticArt || type->ArcticArtApplied || type->Theater || type->Crushable);
    EXPECT_TRUE(type->Bombable);
    EXPECT_FALSE(type->RadarInvisible);
    EXPECT_TRUE(type->Selectable);
    EXPECT_TRUE(type->LegalTarget);
    EXPECT_FALSE(type->Insignificant || type->Immune || type->Voxel || type->NewTheater);
    EXPECT_FALSE(type->HasRadialIndicator || type->IgnoresFirestorm || type->UseLineTrail);
    EXPECT_EQ(type->LineTrailColor, RGBClass(128, 128, 128));
    EXPECT_EQ(type->LineTrailColorDecrement, 16);
    for (auto const& cache : type->VoxelFrameCaches) EXPECT_EQ(cache.Count(), 0);
    EXPECT_EQ(ObjectTypeClass::CHARGER_SLOTS, Expansion() ? 18 : 15);

    ObjectTypeClass const& object = *type;
    // A call qualified with the class name skips the override and shows the root's own answer, all
    // bits set. The call through the reference goes to the techno type, which has no owners yet
    // and answers 0.
    EXPECT_EQ(type->ObjectTypeClass::Get_Ownable(), 0xFFFFFFFFu);
    EXPECT_EQ(object.Get_Ownable(), 0u) << "a techno type answers its owners";
    EXPECT_EQ(object.Max_Pips(), 0);
    EXPECT_EQ(object.Cost_Of(nullptr), 0);
    EXPECT_EQ(object.Time_To_Build(), 0);
    EXPECT_EQ(object.Get_Cameo_Data(), nullptr);
    EXPECT_EQ(object.Get_Image_Data(), nullptr);
    EXPECT_EQ(object.ObjectTypeClass::Coord_Fixup(Coord(300, -7, 12)), Coord(300, -7, 12));
    // The vehicle type has its own size; the root's is a fixed cube.
    TPoint3D<int> const pixels = object.ObjectTypeClass::Pixel_Dimensions();
    EXPECT_EQ(pixels.X, 10);
    EXPECT_EQ(pixels.Y, 10);
    EXPECT_EQ(pixels.Z, 10);
    EXPECT_EQ(object.ObjectTypeClass::Lepton_Dimensions(), Coord(256, 256, 208));
    // The list holds the type's own cell and then the end mark (0x7FFF, 0x7FFF); a reader walks
    // until it meets that mark. The argument makes no difference, and both calls return the same
    // address.
    Cell const* cells = object.Occupy_List(true);
    EXPECT_EQ(cells[0], Cell(0, 0));
    EXPECT_EQ(cells[1], Cell(0x7FFF, 0x7FFF));
    EXPECT_EQ(object.Occupy_List(false), cells) << "one list, built once";
}

// Every class of map-object type is an object type; which ones join the logic list or the cells.
TEST_F(ObjectTypeKeys, EachKindJoinsTheListsAndLayersItShould) {
    struct Row {
        ObjectTypeClass* type;
        bool logic;
        bool cells;
        bool techno;
    };
    // The types are made inside the braces, whose elements are evaluated from first to last. The
    // order of the rows is thus the order of construction, on which the index check below relies.
    Row const rows[] = {
        {new AnimTypeClass("A1"), true, false, false},
        {new BulletTypeClass("B1"), true, false, false},
        {new OverlayTypeClass("O1"), false, false, false},
        {new SmudgeTypeClass("S1"), false, false, false},
        {new VoxelAnimTypeClass("V1"), true, false, false},
        {new ParticleTypeClass("P1"), false, true, false},
        {new ParticleSystemTypeClass("P2"), true, true, false},
        {new TerrainTypeClass("T1"), true, true, false},
        {new UnitTypeClass("U1"), true, true, true},
        {new InfantryTypeClass("I1"), true, true, true},
        {new AircraftTypeClass("C1"), true, true, true},
        {new BuildingTypeClass("G1"), true, true, true},
    };
    // The count covers the whole list, so the test needs to start with no object type left over
    // from elsewhere.
    ASSERT_EQ(ObjectTypeClass::ObjectTypes.Count(), int(std::size(rows)));
    int technos = 0;
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].type->IDName);
        EXPECT_EQ(ObjectTypeClass::ObjectTypes[int(i)], rows[i].type) << "in construction order";
        EXPECT_EQ(rows[i].type->JoinsLogicList, rows[i].logic);
        EXPECT_EQ(rows[i].type->EntersCellContent, rows[i].cells);
        if (rows[i].techno) {
            // Techno types are in a second list, in the same relative order but with indexes of
            // their own: U1 is row 8 and techno 0, G1 is row 11 and techno 3. The counter moves on
            // only for techno rows.
            EXPECT_EQ(TechnoTypes[technos++], static_cast<TechnoTypeClass*>(rows[i].type));
        }
    }
    // Without this check a type that wrongly joined the techno list at its end would go unseen.
    EXPECT_EQ(TechnoTypes.Count(), technos);
    // An aircraft type places nothing from a cell but makes an unplaced aircraft.
    EXPECT_FALSE(rows[10].type->Create_And_Place(Cell(1, 1), nullptr));
    // Row 10 is the aircraft type, so a row added above it means changing this index. The new
    // object belongs to the test, which deletes it below.
    ObjectClass* const plane = rows[10].type->Create_One_Of(nullptr);
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(plane->Fetch_RTTI(), RTTI_AIRCRAFT);
    delete plane;
}

TEST_F(ObjectTypeKeys, RulesKeysThenArtKeysOfTheImageSection) {
    HXINIClass rules;
    // The switches are written as yes, no, true, 1, f and y, and each spelling has to be
    // understood. Armor is given as Heavy, so its name must match without regard to case.
    Text_Into(rules,
              "[TANKA]\r\nImage=TNKART\r\nAlphaImage=GLOW\r\nCrushSound=NoSuchSound\r\nCrushable=yes\r\n"
              "Bombable=no\r\nNoSpawnAlt=yes\r\nAlternateArcticArt=true\r\nRadarInvisible=1\r\n"
              "Selectable=no\r\nLegalTarget=f\r\nArmor=Heavy\r\nStrength=400\r\nImmune=y\r\n"
              "Insignificant=yes\r\nHasRadialIndicator=yes\r\nRadialColor=10,20,30\r\n"
              "IgnoresFirestorm=yes\r\nUseLineTrail=yes\r\n");
    // The section named after the identifier is a decoy. If the art were looked up under TANKA,
    // the decrement would be 99 and Theater would be set; under TNKART it is 4 and Theater stays
    // off.
    Text_Into(ArtINI, "[TNKART]\r\nLineTrailColor=1,2,3\r\nLineTrailColorDecrement=4\r\n"
                      "NewTheater=yes\r\n[TANKA]\r\nLineTrailColorDecrement=99\r\nTheater=yes\r\n");
    OverlayTypeClass* type = new OverlayTypeClass("TANKA");
    // The image name must be read before the art keys, since it names the section they come from.
    // No archive is added in this test, so the reading also has to succeed without a shape.
    ASSERT_TRUE(type->Read_INI(rules));
    EXPECT_STREQ(type->ImageName, "TNKART");
    EXPECT_STREQ(type->AlphaImageName, "GLOW");
    EXPECT_EQ(type->CrushSound, -1) << "a name the sound list lacks keeps the value";
    EXPECT_TRUE(type->Crushable);
    EXPECT_FALSE(type->Bombable);
    EXPECT_TRUE(type->NoSpawnAlt);
    EXPECT_TRUE(type->AlternateArcticArt);
    EXPECT_TRUE(type->RadarInvisible);
    EXPECT_FALSE(type->Selectable);
    EXPECT_FALSE(type->LegalTarget);
    EXPECT_EQ(type->Armor, ARMOR_HEAVY);
    EXPECT_EQ(type->Strength, 400);
    EXPECT_TRUE(type->Immune);
    EXPECT_TRUE(type->Insignificant);
    EXPECT_TRUE(type->HasRadialIndicator);
    EXPECT_EQ(type->RadialColor, RGBClass(10, 20, 30));
    EXPECT_TRUE(type->IgnoresFirestorm);
    EXPECT_FALSE(type->UseLineTrail) << "an art key in the rules section is not read";
    EXPECT_EQ(type->LineTrailColor, RGBClass(1, 2, 3));
    EXPECT_EQ(type->LineTrailColorDecrement, 4);
    EXPECT_TRUE(type->NewTheater);
    EXPECT_FALSE(type->Theater) << "the art section is the image's, not the identifier's";
    EXPECT_FALSE(type->Voxel);
}

TEST_F(ObjectTypeKeys, WithoutImageTheIdentifierNamesTheArtSectionAndTheFile) {
    Archive("ART.MIX", {{"FOO.SHP", Shape(30, 12)}});
    HXINIClass rules;
    Text_Into(rules, "[FOO]\r\nStrength=5\r\n");
    Text_Into(ArtINI, "[FOO]\r\nUseLineTrail=yes\r\n");
    // One identifier serves three times here: as the rules section, as the art section and, with
    // .SHP added, as the file. The shape is 30 by 12, so the dimension is its larger side.
    BuildingTypeClass* type = new BuildingTypeClass("FOO");
    ASSERT_TRUE(type->Read_INI(rules));
    EXPECT_STREQ(type->ImageName, "FOO");
    EXPECT_TRUE(type->UseLineTrail);
    ASSERT_NE(type->ImageData, nullptr);
    EXPECT_EQ(type->ImageData->Width, 30);
    EXPECT_EQ(type->MaxDimension, 30);
}

TEST_F(ObjectTypeKeys, ASecondFileChangesOnlyTheKeysItHas) {
    HXINIClass first, second;
    Text_Into(
        first,
        "[WALL]\r\nStrength=100\r\nArmor=steel\r\nRadialColor=5,6,7\r\nBombable=no\r\nImage=WALLART\r\n");
    // This text has no Image key. The second reading must keep WALLART; falling back to the
    // identifier would send it to an art section WALL that does not exist.
    Text_Into(second, "[WALL]\r\nCrushable=yes\r\n");
    Text_Into(ArtINI, "[WALLART]\r\nLineTrailColorDecrement=3\r\n");
    OverlayTypeClass* type = new OverlayTypeClass("WALL");
    ASSERT_TRUE(type->Read_INI(first));
    // Every key is read with the present value as its default, which is what lets several rules
    // files be laid over one another. Bombable starts as true, so its false can only have been
    // kept from the first file.
    ASSERT_TRUE(type->Read_INI(second));
    EXPECT_EQ(type->Strength, 100);
    EXPECT_EQ(type->Armor, ARMOR_STEEL);
    EXPECT_EQ(type->RadialColor, RGBClass(5, 6, 7));
    EXPECT_FALSE(type->Bombable);
    EXPECT_TRUE(type->Crushable);
    EXPECT_STREQ(type->ImageName, "WALLART");
    EXPECT_EQ(type->LineTrailColorDecrement, 3);
}

TEST_F(ObjectTypeKeys, AMissingSectionReadsNothingAndLoadsNoArt) {
    Archive("ART.MIX", {{"GONE.SHP", Shape(20, 20)}});
    // The art section and the shape file both exist for GONE, and only the rules section is
    // missing. A reading that went on regardless would set UseLineTrail and load an image 20 wide.
    HXINIClass rules;
    Text_Into(rules, "[OTHER]\r\nStrength=9\r\n");
    Text_Into(ArtINI, "[GONE]\r\nUseLineTrail=yes\r\n");
    BuildingTypeClass* type = new BuildingTypeClass("GONE");
    EXPECT_FALSE(type->Read_INI(rules));
    EXPECT_FALSE(type->UseLineTrail);
    EXPECT_EQ(type->ImageData, nullptr);
    EXPECT_EQ(type->MaxDimension, 0);
}

// Art names are file stems of the game's folders: a path of any kind keeps the value, with a line.
TEST_F(ObjectTypeKeys, ImageNamesThatArePathsAreRefused) {
    struct Row {
        char const* value;
        bool taken;
    };
    // Both slashes, a colon and two dots in a row are each enough to refuse a name, wherever they
    // stand: TANK.. fails by its end alone. A single dot is allowed, so TANK.X is taken whole.
    Row const rows[] = {
        {"..\\SECRET", false}, {"ART/TANK", false}, {"C:TANK", false}, {"TANK..", false},
        {"SUB\\TANK", false},  {"TANK.X", true},    {"TANK2", true},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.value);
        HXINIClass rules;
        Text_Into(rules,
                  std::string("[ROCK]\r\nImage=") + row.value + "\r\nAlphaImage=" + row.value + "\r\n");
        TerrainTypeClass* type = new TerrainTypeClass("ROCK");
        // The alpha name is empty by default, and an emptied name would look the same as a kept
        // one. A value set beforehand makes the difference visible.
        std::strcpy(type->AlphaImageName, "KEPT");
        testing::internal::CaptureStderr();
        // A refused name is no failure of the reading: the call still answers true and the old
        // value stays.
        ASSERT_TRUE(type->Read_INI(rules));
        std::string const log = testing::internal::GetCapturedStderr();
        EXPECT_STREQ(type->ImageName, row.taken ? row.value : "ROCK");
        EXPECT_STREQ(type->AlphaImageName, row.taken ? row.value : "KEPT");
        if (row.taken) {
            // Only the refusal is ruled out for a good name, so another line on standard error
            // would not fail the row.
            EXPECT_EQ(log.find("is not a file name"), std::string::npos) << log;
        } else {
            // The output is compared in full: two lines, Image before AlphaImage. The first names
            // the kept value without quotes and the second puts it in quotes, so both wording and
            // order are fixed here.
            EXPECT_EQ(log, std::string("objects: ROCK: Image \"") + row.value +
                               "\" is not a file name; ROCK is kept\n" + "objects: ROCK: AlphaImage \"" +
                               row.value + "\" is not a file name; \"KEPT\" is kept\n");
        }
        delete type;
    }
}

TEST_F(ObjectTypeKeys, FromNameIgnoresCaseAndAnswersTheEarliest) {
    // The two names differ only in case and thus collide in the lookup. The unit was made first,
    // so it is the one found.
    UnitTypeClass* unit = new UnitTypeClass("Tank");
    BuildingTypeClass* building = new BuildingTypeClass("TANK");
    OverlayTypeClass* other = new OverlayTypeClass("Wall");
    EXPECT_EQ(ObjectTypeClass::From_Name("tANK"), unit);
    EXPECT_EQ(ObjectTypeClass::From_Name("WALL"), other);
    // The start of a name is no match; the lookup compares the whole of it. A null name is
    // answered with null as well.
    EXPECT_EQ(ObjectTypeClass::From_Name("Tan"), nullptr);
    EXPECT_EQ(ObjectTypeClass::From_Name(nullptr), nullptr);
    // Destroying the unit takes it out of the list, and the building, hidden behind it until now,
    // becomes the earliest match.
    delete unit;
    EXPECT_EQ(ObjectTypeClass::From_Name("tank"), building);
}

TEST_F(ObjectTypeKeys, DestroyingATypeLeavesTheOthersInOrder) {
    std::vector<ObjectTypeClass*> made;
    for (char const* name : {"E1", "E2", "E3", "E4", "E5"}) made.push_back(new InfantryTypeClass(name));
    // The indexes are those of the vector, which does not shrink: after E2 is gone, made[3] is
    // still E4. E1, E3 and E5 remain and must close up without changing order. The vector's
    // entries 1 and 3 now dangle and must not be used.
    delete made[1];
    delete made[3];
    ASSERT_EQ(ObjectTypeClass::ObjectTypes.Count(), 3);
    EXPECT_EQ(ObjectTypeClass::ObjectTypes[0], made[0]);
    EXPECT_EQ(ObjectTypeClass::ObjectTypes[1], made[2]);
    EXPECT_EQ(ObjectTypeClass::ObjectTypes[2], made[4]);
    // The types are in the techno list as well, which has to drop the same two and keep its order;
    // E3 moves from index 2 to index 1.
    ASSERT_EQ(TechnoTypes.Count(), 3);
    EXPECT_EQ(TechnoTypes[1], static_cast<TechnoTypeClass*>(made[2]));
}

} // namespace objtype_test
