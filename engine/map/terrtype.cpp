// Terrain types: their rules and art keys, footprints, theater images, radar colour and CRC.
#include "map/terrtype.h"

#include <cstdio>
#include <new>

#include "display/mouse.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "map/ground_art.h"
#include "map/map.h"
#include "map/terrain.h"
#include "rules/rules.h"

// Builds terrain types from rules and art data, keeps them listed in TerrainTypes, and creates the
// terrain objects that use them. A type starts with the constructor's defaults. Read_INI then
// fills it from its own section and takes the footprint from the art file under the image name.
// Images of theater-specific types come from Init when the theater changes, the others from the
// reading itself. A saved type goes through Load instead, which fetches its images and derives its
// footprint pointer again.
GUID CLSID_TerrainTypeClass = {0x5AF2CE7B, 0x0634, 0x11D2, {0xAC, 0xA4, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

TYPE_CLASS_LOOKUPS_DEFINED(TerrainTypeClass, TerrainTypes)

namespace {

// Both coordinates of the entry that closes a footprint. Code walking a list stops there, so every
// row needs it as its last used entry.
constexpr short END = 0x7FFF;

// The footprints "1x1" to "3x5"; the later foundation sizes have no row.
Cell const OccupyLists[8][10] = {
    {Cell(0, 0), Cell(END, END)},
    {Cell(0, 0), Cell(1, 0), Cell(END, END)},
    {Cell(0, 0), Cell(0, 1), Cell(END, END)},
    {Cell(0, 0), Cell(1, 0), Cell(0, 1), Cell(1, 1), Cell(END, END)},
    {Cell(0, 0), Cell(1, 0), Cell(0, 1), Cell(1, 1), Cell(0, 2), Cell(1, 2), Cell(END, END)},
    {Cell(0, 0), Cell(1, 0), Cell(2, 0), Cell(0, 1), Cell(1, 1), Cell(2, 1), Cell(END, END)},
    {Cell(0, 0), Cell(1, 0), Cell(2, 0), Cell(0, 1), Cell(1, 1), Cell(2, 1), Cell(0, 2), Cell(1, 2),
     Cell(2, 2), Cell(END, END)},
    {Cell(0, 0), Cell(1, 0), Cell(2, 0), Cell(3, 0), Cell(0, 1), Cell(1, 1), Cell(2, 1), Cell(3, 1),
     Cell(END, END)},
};

// Stands in for a missing footprint, so that Occupy_List hands out a list that ends at once
// instead of null.
Cell const EndOnly[1] = {Cell(END, END)};

// Must hold before Foundation indexes OccupyLists: the eight rows admit 0 to 7, so -1 and 8 are
// both refused.
bool Has_Row(int foundation) {
    return foundation >= 0 && foundation < int(std::size(OccupyLists));
}

} // namespace

TerrainTypeClass::TerrainTypeClass(char const* name)
    : ObjectTypeClass(name), ArrayIndex(-1), Foundation(BSIZE_11), RadarColor(0, 0, 0), AnimationRate(0),
      AnimationProbability(0.0f), TemperateOccupationBits(7), SnowOccupationBits(7), IsWaterBound(false),
      IsSpawnsVerdite(false), IsFlammable(false), IsAnimated(false), IsVeinhole(false), OccupyList(nullptr) {
    RadarInvisible = true;
    Selectable = false;
    LegalTarget = false;
    Insignificant = true;
    // Read_INI clears this again for a veinhole type; VeinholeMonsterClass submits its own object
    // to the logic layer.
    JoinsLogicList = true;
    // Unset until read, so that a section without "Strength" takes the trees' rules value.
    Strength = -1;
    Enter_Type_List(this, TerrainTypes);
    // Looked up only after the type has entered the list, since the index is its place there.
    ArrayIndex = Entered_Index(this, TerrainTypes);
}

TerrainTypeClass::TerrainTypeClass(NoInitClass const& noinit) : ObjectTypeClass(noinit) {}

TerrainTypeClass::~TerrainTypeClass() {
    Leave_Type_List(this, TerrainTypes, TerrainTypeClass_Names);
}

HRESULT TerrainTypeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_TerrainTypeClass);
}

RTTIType TerrainTypeClass::Fetch_RTTI() const {
    return RTTI_TERRAINTYPE;
}

int TerrainTypeClass::Fetch_Object_Size() const {
    return int(sizeof(TerrainTypeClass));
}

// With no scenario loaded the temperate bits are the answer.
int TerrainTypeClass::Theater_Occupation_Bits() const {
    return (Scen != nullptr && Scen->Theater == TheaterType(1)) ? SnowOccupationBits
                                                                : TemperateOccupationBits;
}

int TerrainTypeClass::Fetch_Heap_ID() const {
    return ArrayIndex;
}

// A terrain object belongs to no house: the house given is not used. The object places itself,
// and one that cannot stand there deletes itself at the end of the frame.
bool TerrainTypeClass::Create_And_Place(Cell const& cell, HouseClass*) const {
    // True means only that the object could be allocated, not that it found room on the cell.
    return new (std::nothrow) TerrainClass(this, cell) != nullptr;
}

// CELL_NONE leaves the new object off the map; placing it is up to the caller.
ObjectClass* TerrainTypeClass::Create_One_Of(HouseClass*) const {
    return new TerrainClass(this, CELL_NONE);
}

// The order of these values is part of the result: moving one changes the sum even when no field
// differs.
void TerrainTypeClass::Compute_CRC(CRCEngine& crc) const {
    AbstractTypeClass::Compute_CRC(crc);
    crc(ArrayIndex);
    crc(IsWaterBound);
    crc(IsSpawnsVerdite);
    crc(IsFlammable);
    crc(Foundation);
    crc(IsAnimated);
    crc(AnimationRate);
    crc(AnimationProbability);
}

Coord TerrainTypeClass::Coord_Fixup(Coord const& coord) const {
    return Raised_To_Ground(coord);
}

Cell const* TerrainTypeClass::Occupy_List(bool) const {
    return OccupyList != nullptr ? OccupyList : EndOnly;
}

// Each key's default is the field's present value, so a later reading changes only the keys it
// names. When the base reading fails, nothing below is touched.
bool TerrainTypeClass::Read_INI(HXINIClass& ini) {
    if (!ObjectTypeClass::Read_INI(ini)) return false;
    char const* section = IDName;
    // Has to follow the base reading, so that a strength given in the section wins. Without rules
    // it stays -1, and a later reading can still fill it.
    if (Strength == -1 && Rule != nullptr) Strength = Rule->TreeStrength;
    IsVeinhole = ini.Get_Bool(section, "IsVeinhole", IsVeinhole);
    if (IsVeinhole) {
        JoinsLogicList = false;
        LegalTarget = true;
    }
    IsWaterBound = ini.Get_Bool(section, "WaterBound", IsWaterBound);
    IsSpawnsVerdite = ini.Get_Bool(section, "SpawnsVerdite", IsSpawnsVerdite);
    IsFlammable = ini.Get_Bool(section, "IsFlammable", IsFlammable);
    // Looked up under the image name, not the type's own, so types sharing an image share its
    // footprint.
    Foundation = ArtINI.Get_BSizeType(ImageName, "Foundation", BSizeType(Foundation));
    if (!Has_Row(Foundation)) {
        std::fprintf(stderr, "map: terrain type %s: foundation %d has no footprint; it occupies 1x1\n",
                     IDName, Foundation);
        Foundation = BSIZE_11;
    }
    // Points into the constant table, so the type owns nothing here and must not free it.
    OccupyList = OccupyLists[Foundation];
    // Voxel types take their models later; one the object type's reading found is kept.
    if (!Theater && !Voxel && ImageData == nullptr) {
        char name[GROUND_ART_NAME_SIZE];
        std::snprintf(name, sizeof name, "%s.SHP", ImageName);
        Replace_Image(ImageData, ImageAllocated, Cached_Shape(name, true), false);
    }
    if (ImageData != nullptr) {
        // The colour is packed with its first component in the low byte: 0x304050 gives 0x50, 0x40
        // and 0x30.
        int const colour = Frame_Colour(ImageData, 0);
        RadarColor = RGBClass(static_cast<unsigned char>(colour), static_cast<unsigned char>(colour >> 8),
                              static_cast<unsigned char>(colour >> 16));
    }
#if TV2_EDITION_QM
    // Read after the image's colour, which thus serves as the default when the key is absent.
    RadarColor = ini.Get_RGBClass(section, "RadarColor", RadarColor);
#endif
    IsAnimated = ini.Get_Bool(section, "IsAnimated", IsAnimated);
    AnimationRate = ini.Get_Int(section, "AnimationRate", AnimationRate);
    AnimationProbability = float(ini.Get_Float(section, "AnimationProbability", AnimationProbability));
    TemperateOccupationBits = ini.Get_Int(section, "TemperateOccupationBits", TemperateOccupationBits);
    SnowOccupationBits = ini.Get_Int(section, "SnowOccupationBits", SnowOccupationBits);
    return true;
}

void TerrainTypeClass::Init(TheaterType theater) {
    // Kept between calls, so that asking for the same theater again returns before any image is
    // loaded.
    static TheaterType last = THEATER_NONE;
    if (Theater_Unchanged(last, theater)) return;
    for (int i = 0; i < TerrainTypes.Count(); ++i) {
        if (TerrainTypes[i] != nullptr) Load_Theater_Image(*TerrainTypes[i], theater);
    }
}

HRESULT TerrainTypeClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = ObjectTypeClass::Save(stream, clear_dirty);
    return FAILED(result) ? result : S_OK;
}

HRESULT TerrainTypeClass::Load(IStream* stream) {
    ++TypeNamesGeneration;
    HRESULT const result = ObjectTypeClass::Load(stream);
    if (FAILED(result)) return result;
    if (Voxel) Fetch_Voxel_Image();
    Fetch_Normal_Image();
    // A saved foundation past the footprints reads as the smallest, as the rules reading does.
    if (!Has_Row(Foundation)) Foundation = BSIZE_11;
    // Derived again from Foundation, because an address saved by another run means nothing in this
    // one.
    OccupyList = OccupyLists[Foundation];
    return S_OK;
}
