// Tile types: the theater's control file, the tile files read on demand and checked, the queries
// on a tile's cells, the conversion of old tile numbers, and the type's checksum and save image.
#include "map/isotype.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>
#include <strings.h>

#include "effects/animtype.h"
#include "files/callback.h"
#include "files/crc.h"
#include "files/hxfile.h"
#include "files/hxini.h"
#include "files/loaddata.h"
#include "files/mixfile.h"
#include "foundation/defines.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "graphics/lightconvert.h"
#include "display/mouse.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/abstype.h"
#include "objects/tracker.h"
#include "save/savemap.h"
#include "winport/native/debug_output.h"
#include "winerror.h"

// Keeps the theater's numbered list of tile types and the checked file data behind them.
// Read_Control_File empties the old list, then walks the numbered set sections, giving tiles their
// numbers and turning the set numbers of the [General] keys into first tile numbers. A tile with a
// file or an animation gets a record at once; others stay list slots until an index lookup makes
// their record. Tile data passes Check_Tile_File before a record takes it, and the cell queries
// rely on the slot table that check rewrites. Load_Tiles loads and drops data by what the cells
// show.
GUID CLSID_IsometricTileTypeClass = {
    0x5AF2CE7A, 0x0634, 0x11D2, {0xAC, 0xA4, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

// Where newer control files changed the size of older sets, in ascending Position; Fixup_Tile_Type
// relies on that order.
DynamicVectorClass<IsometricTileTypeClass::TileInsertType*> IsometricTileTypeClass::TileInsertTypes;
// A place in this list is a tile number. Reading with [] can make a record, Peek does not.
IsometricTileTypeList IsometricTileTypes;
PaletteClass IsoTilePalette;
// Blocks owned here, freed and read again by Read_Control_File.
ShapeSet const* SlopeZShapes[4] = {nullptr, nullptr, nullptr, nullptr};

// First tile numbers of the named sets, negative while the theater has no such set. They change
// with the theater, so nothing computed from them may be kept across Read_Control_File.
int IsometricTileTypeClass::RampStart = -1;
int IsometricTileTypeClass::RampSmooth = -1;
int IsometricTileTypeClass::MMRampBase = -1;
int IsometricTileTypeClass::ClearTile = -1;
int IsometricTileTypeClass::RoughTile = -1;
int IsometricTileTypeClass::SandTile = -1;
int IsometricTileTypeClass::GreenTile = -1;
int IsometricTileTypeClass::PaveTile = -1;
int IsometricTileTypeClass::MiscPaveTile = -1;
int IsometricTileTypeClass::ClearToRoughLat = -1;
int IsometricTileTypeClass::ClearToSandLat = -1;
int IsometricTileTypeClass::ClearToGreenLat = -1;
int IsometricTileTypeClass::ClearToPaveLat = -1;
int IsometricTileTypeClass::HeightBase = -1;
int IsometricTileTypeClass::BlackTile = -1;
int IsometricTileTypeClass::BridgeSet = -1;
int IsometricTileTypeClass::TrainBridgeSet = -1;
int IsometricTileTypeClass::CliffSet = -1;
int IsometricTileTypeClass::ShorePieces = -1;
int IsometricTileTypeClass::WaterSet = -1;
#if !TV2_EDITION_QM
int IsometricTileTypeClass::Ice1Set = -1;
int IsometricTileTypeClass::Ice2Set = -1;
int IsometricTileTypeClass::Ice3Set = -1;
int IsometricTileTypeClass::SwampTile = -1;
int IsometricTileTypeClass::BlueMoldTile = -1;
int IsometricTileTypeClass::CrystalTile = -1;
int IsometricTileTypeClass::CrystalCliff = -1;
#endif
int IsometricTileTypeClass::SlopeSetPieces = -1;
int IsometricTileTypeClass::SlopeSetPieces2 = -1;
int IsometricTileTypeClass::MonorailSlopes = -1;
int IsometricTileTypeClass::Tunnels = -1;
int IsometricTileTypeClass::TrackTunnels = -1;
int IsometricTileTypeClass::DirtTunnels = -1;
int IsometricTileTypeClass::DirtTrackTunnels = -1;
int IsometricTileTypeClass::WaterfallEast = -1;
int IsometricTileTypeClass::WaterfallWest = -1;
int IsometricTileTypeClass::WaterfallNorth = -1;
int IsometricTileTypeClass::WaterfallSouth = -1;
int IsometricTileTypeClass::CliffRamps = -1;
int IsometricTileTypeClass::PavedRoads = -1;
int IsometricTileTypeClass::PavedRoadEnds = -1;
int IsometricTileTypeClass::Medians = -1;
int IsometricTileTypeClass::RoughGround = -1;
int IsometricTileTypeClass::DirtRoadJunction = -1;
int IsometricTileTypeClass::DirtRoadCurve = -1;
int IsometricTileTypeClass::DirtRoadStraight = -1;
// Unlike its neighbours this one rests at -2, the same value it has as its default in SetKeys.
int IsometricTileTypeClass::DestroyableCliffs = -2;
int IsometricTileTypeClass::WaterCaves = -1;
int IsometricTileTypeClass::WaterCliffs = -1;
int IsometricTileTypeClass::PavedRoadSlopes = -1;
int IsometricTileTypeClass::DirtRoadSlopes = -1;
int IsometricTileTypeClass::Rocks = -1;
int IsometricTileTypeClass::WaterBridge = -1;
// The bridge numbers are taken from the control file as written, not turned from set numbers into
// tile numbers.
int IsometricTileTypeClass::BridgeTopLeft1 = -1;
int IsometricTileTypeClass::BridgeTopLeft2 = -1;
int IsometricTileTypeClass::BridgeBottomRight1 = -1;
int IsometricTileTypeClass::BridgeBottomRight2 = -1;
int IsometricTileTypeClass::BridgeTopRight1 = -1;
int IsometricTileTypeClass::BridgeTopRight2 = -1;
int IsometricTileTypeClass::BridgeBottomLeft1 = -1;
int IsometricTileTypeClass::BridgeBottomLeft2 = -1;
int IsometricTileTypeClass::BridgeMiddle1 = -1;
int IsometricTileTypeClass::BridgeMiddle2 = -1;

// Indexed by set number, gives the set's first tile number: sets of 10, 5 and 7 tiles store 0, 10
// and 15, and then 22 for the section number at which reading ends.
int IsometricTileTypeClass::TileSetIDLookup[SET_LOOKUP_SIZE];
int IsometricTileTypeClass::TileSetLookupCount = 0;
// First tile numbers of the sets marked ShadowCaster, in set order; unused places hold 0.
int IsometricTileTypeClass::ShadowCasterTiles[SHADOW_CASTER_SETS];
ShapeSet const* IsometricTileTypeClass::CellShadowShapes = nullptr;

namespace {

#if TV2_EDITION_QM
constexpr int CONSTRUCTION_TAG = 191;
#else
constexpr int CONSTRUCTION_TAG = 247;
#endif
// Cells store tile numbers in 16 bits, 0xFFFF meaning none: a control file cannot name more.
constexpr int MOST_TILE_TYPES = 0xFFFF;
// Variant letters run from "a" to "z".
constexpr int MOST_IMAGES = 27;

// The keys of [General] that name a set, in the order they are read; their globals receive the
// set's first tile number.
struct SetKey {
    char const* Key;
    int* Global;
    // Stands when the key is missing, and also when it names a set number the file does not reach.
    int Default;
};
// The file gives set numbers, the globals hold tile numbers: when the first two sets have 10 and 5
// tiles, ClearTile=2 becomes 15.
SetKey const SetKeys[] = {
    {"RampBase", &IsometricTileTypeClass::RampStart, -1},
    {"RampSmooth", &IsometricTileTypeClass::RampSmooth, -1},
    {"MMRampBase", &IsometricTileTypeClass::MMRampBase, -1},
    {"ClearTile", &IsometricTileTypeClass::ClearTile, -1},
    {"RoughTile", &IsometricTileTypeClass::RoughTile, -1},
    {"SandTile", &IsometricTileTypeClass::SandTile, -1},
    {"GreenTile", &IsometricTileTypeClass::GreenTile, -1},
    {"PaveTile", &IsometricTileTypeClass::PaveTile, -1},
    {"MiscPaveTile", &IsometricTileTypeClass::MiscPaveTile, -1},
    {"ClearToRoughLat", &IsometricTileTypeClass::ClearToRoughLat, -1},
    {"ClearToSandLat", &IsometricTileTypeClass::ClearToSandLat, -1},
    {"ClearToGreenLat", &IsometricTileTypeClass::ClearToGreenLat, -1},
    {"ClearToPaveLat", &IsometricTileTypeClass::ClearToPaveLat, -1},
    {"HeightBase", &IsometricTileTypeClass::HeightBase, -1},
    {"BlackTile", &IsometricTileTypeClass::BlackTile, -1},
    {"BridgeSet", &IsometricTileTypeClass::BridgeSet, -1},
    {"WoodBridgeSet", &IsometricTileTypeClass::TrainBridgeSet, -1},
    {"CliffSet", &IsometricTileTypeClass::CliffSet, -1},
    {"ShorePieces", &IsometricTileTypeClass::ShorePieces, -1},
    {"WaterSet", &IsometricTileTypeClass::WaterSet, -1},
    {"SlopeSetPieces", &IsometricTileTypeClass::SlopeSetPieces, -1},
    {"SlopeSetPieces2", &IsometricTileTypeClass::SlopeSetPieces2, -1},
    {"MonorailSlopes", &IsometricTileTypeClass::MonorailSlopes, -1},
    {"Tunnels", &IsometricTileTypeClass::Tunnels, -1},
    {"TrackTunnels", &IsometricTileTypeClass::TrackTunnels, -1},
    {"DirtTunnels", &IsometricTileTypeClass::DirtTunnels, -1},
    {"DirtTrackTunnels", &IsometricTileTypeClass::DirtTrackTunnels, -1},
    {"WaterfallEast", &IsometricTileTypeClass::WaterfallEast, -1},
    {"WaterfallWest", &IsometricTileTypeClass::WaterfallWest, -1},
    {"WaterfallNorth", &IsometricTileTypeClass::WaterfallNorth, -1},
    {"WaterfallSouth", &IsometricTileTypeClass::WaterfallSouth, -1},
    {"CliffRamps", &IsometricTileTypeClass::CliffRamps, -1},
    {"PavedRoads", &IsometricTileTypeClass::PavedRoads, -1},
    {"PavedRoadEnds", &IsometricTileTypeClass::PavedRoadEnds, -1},
    {"Medians", &IsometricTileTypeClass::Medians, -1},
    {"RoughGround", &IsometricTileTypeClass::RoughGround, -1},
    {"DirtRoadJunction", &IsometricTileTypeClass::DirtRoadJunction, -1},
    {"DirtRoadCurve", &IsometricTileTypeClass::DirtRoadCurve, -1},
    {"DirtRoadStraight", &IsometricTileTypeClass::DirtRoadStraight, -1},
    {"DestroyableCliffs", &IsometricTileTypeClass::DestroyableCliffs, -2},
    {"WaterCaves", &IsometricTileTypeClass::WaterCaves, -1},
    {"WaterCliffs", &IsometricTileTypeClass::WaterCliffs, -1},
    {"PavedRoadSlopes", &IsometricTileTypeClass::PavedRoadSlopes, -1},
    {"DirtRoadSlopes", &IsometricTileTypeClass::DirtRoadSlopes, -1},
    {"Rocks", &IsometricTileTypeClass::Rocks, -1},
    {"WaterBridge", &IsometricTileTypeClass::WaterBridge, -1},
#if !TV2_EDITION_QM
    {"Ice1Set", &IsometricTileTypeClass::Ice1Set, -1},
    {"Ice2Set", &IsometricTileTypeClass::Ice2Set, -1},
    {"Ice3Set", &IsometricTileTypeClass::Ice3Set, -1},
    {"SwampTile", &IsometricTileTypeClass::SwampTile, -1},
    {"BlueMoldTile", &IsometricTileTypeClass::BlueMoldTile, -1},
    {"CrystalTile", &IsometricTileTypeClass::CrystalTile, -1},
    {"CrystalCliff", &IsometricTileTypeClass::CrystalCliff, -1},
#endif
};
// Sizes the array that holds the numbers read, so a new row in the table needs no other change.
constexpr int SET_KEY_COUNT = int(sizeof SetKeys / sizeof SetKeys[0]);

struct BridgeKey {
    char const* Key;
    int* Global;
};
BridgeKey const BridgeKeys[] = {
    {"BridgeTopLeft1", &IsometricTileTypeClass::BridgeTopLeft1},
    {"BridgeTopLeft2", &IsometricTileTypeClass::BridgeTopLeft2},
    {"BridgeBottomRight1", &IsometricTileTypeClass::BridgeBottomRight1},
    {"BridgeBottomRight2", &IsometricTileTypeClass::BridgeBottomRight2},
    {"BridgeTopRight1", &IsometricTileTypeClass::BridgeTopRight1},
    {"BridgeTopRight2", &IsometricTileTypeClass::BridgeTopRight2},
    {"BridgeBottomLeft1", &IsometricTileTypeClass::BridgeBottomLeft1},
    {"BridgeBottomLeft2", &IsometricTileTypeClass::BridgeBottomLeft2},
    {"BridgeMiddle1", &IsometricTileTypeClass::BridgeMiddle1},
    {"BridgeMiddle2", &IsometricTileTypeClass::BridgeMiddle2},
};

// The terrain kind of a cell record as a land type.
LandType const TerrainLands[16] = {LAND_CLEAR,    LAND_ICE,   LAND_ICE,   LAND_ICE,   LAND_ICE,   LAND_TUNNEL,
                                   LAND_RAILROAD, LAND_ROCK,  LAND_ROCK,  LAND_WATER, LAND_BEACH, LAND_ROAD,
                                   LAND_ROAD,     LAND_CLEAR, LAND_ROUGH, LAND_ROCK};

// Copied through memcpy because the numbers in a tile file need not lie on a 4-byte boundary.
int32_t Read32(unsigned char const* at) {
    int32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

void Write32(unsigned char* at, int32_t value) {
    std::memcpy(at, &value, sizeof value);
}

// A text of the theater record, which the executable need not end within its field.
template <size_t N> void Record_Text(char (&out)[N + 1], char const (&field)[N]) {
    size_t const length = strnlen(field, N);
    std::memcpy(out, field, length);
    out[length] = '\0';
}

void Copy_Text(char* to, size_t size, char const* from) {
    // The size must be at least 1: with 0, size - 1 would wrap to a huge bound. Longer text is
    // cut, and the end mark is written in either case.
    size_t const length = strnlen(from, size - 1);
    std::memcpy(to, from, length);
    to[length] = '\0';
}

// Names from the control file that the game opens as files or uses as section names.
bool Is_Bare_Name(char const* text) {
    // A separator, a colon or a double dot would make the name a path; an empty text passes.
    return std::strpbrk(text, "/\\:") == nullptr && std::strstr(text, "..") == nullptr;
}

// The whole file in a block of its size, or null; `size` receives the size.
char* Read_Whole_File(char const* name, int& size) {
    // Zeroed first so that a missing file leaves no old size with the caller, who owns a returned
    // block and frees it with delete[].
    size = 0;
    HXFileClass file(name);
    if (!file.Is_Available()) return nullptr;
    size = file.Size();
    char* block = static_cast<char*>(Load_Alloc_Data(file));
    if (block == nullptr) size = 0;
    return block;
}

// A shape file read whole and checked, or null.
ShapeSet const* Read_Shape_File(char const* name) {
    int size = 0;
    char* block = Read_Whole_File(name, size);
    if (block == nullptr) return nullptr;
    // A negative size counts as 0 bytes, because the conversion to size_t would otherwise make it
    // a huge length.
    if (!Validate_Shape_Data(block, size_t(size > 0 ? size : 0), name)) {
        delete[] block;
        return nullptr;
    }
    return reinterpret_cast<ShapeSet const*>(block);
}

// A null shape is fine, as delete[] ignores it. The reset pointer means that a later failed read
// cannot leave a dead shape behind.
void Free_Shape(ShapeSet const*& shape) {
    delete[] reinterpret_cast<char const*>(shape);
    shape = nullptr;
}

// The tile file of a root under one extension: with demand loading only whether it is there,
// else its data from the game's cache (which keeps it) and its size.
bool Find_Tile_File(char const* root, char const* extension, bool demand_load, char* found, size_t found_size,
                    void*& data, int& size) {
    char name[128];
    std::snprintf(name, sizeof name, "%s.%s", root, extension);
    data = nullptr;
    size = 0;
    // With demand loading, data stays null although true is returned; the caller must then keep
    // the found name to read the file later.
    if (demand_load) {
        HXFileClass file(name);
        if (!file.Is_Available()) return false;
    } else {
#if TV2_EDITION_QM
        data = FileSystem::LoadFile(name, false);
        if (data == nullptr) return false;
        HXFileClass file(name);
        size = file.Size();
#else
        void* image = nullptr;
        long length = 0;
        if (!MixFileClass::Offset(name, &image, nullptr, nullptr, &length) || image == nullptr) return false;
        data = image;
        size = int(length);
#endif
    }
    // Written on success alone, so a failed try does not touch the caller's buffer.
    Copy_Text(found, found_size, name);
    return true;
}

// While the control file is read, the sets are not all numbered yet: the marble sets of records
// made then are fixed with the others at the end.
bool ReadingControlFile = false;

// The marble sets named by set number become the tile at the same place in that set, once the
// sets are numbered.
void Fix_Set_Numbers(IsometricTileTypeClass& type) {
    using Tiles = IsometricTileTypeClass;
    // The tile's place within its set carries over: tile 17 of a set starting at 15 has place 2,
    // and a marble set starting at 10 gives tile 12. Run this once per record, because a second
    // run would take the tile number for a set number.
    int const d = type.ArrayIndex - type.SetStart;
    for (int* value : {&type.MarbleMadness, &type.NonMarbleMadness}) {
        // 0xFFFF means no marble set and passes through unchanged.
        if (*value == 0xFFFF) continue;
        // A set number past the sets names nothing.
        *value = (*value >= 0 && *value < Tiles::TileSetLookupCount) ? Tiles::TileSetIDLookup[*value] + d : 0xFFFF;
    }
}

} // namespace

// ---- The list of tiles. ----

IsometricTileTypeClass* IsometricTileTypeList::operator[](int number) const {
    // Numbers outside the list, such as the 0xFFFF of a cell without a tile, give null.
    if (number < 0 || number >= Count()) return nullptr;
    Slot const& slot = Slots[size_t(number)];
    // A negative Set marks a slot with nothing left to make, so its record is returned even when
    // it is null.
    if (slot.Record != nullptr || slot.Set < 0) return slot.Record;
    // Looking a tile up here makes its record for good; code that walks the list without needing
    // records uses Peek and Is_Unmade.
    return Make(number);
}

// The type joins at the end, so while the control file is read its ArrayIndex must equal the
// current count.
bool IsometricTileTypeList::Add(IsometricTileTypeClass* type) {
    Slots.push_back(Slot{type, -1, type != nullptr ? type->ArrayIndex : 0, 0, 0});
    return true;
}

bool IsometricTileTypeList::Delete(IsometricTileTypeClass const* type) {
    for (size_t i = 0; i < Slots.size(); ++i) {
        // Unmade slots hold null as well, so without the second test a null type would erase one
        // of them.
        if (Slots[i].Record == type && type != nullptr) {
            Slots.erase(Slots.begin() + std::ptrdiff_t(i));
            return true;
        }
    }
    return false;
}

// Frees no record: the caller must already hold the heads it means to delete.
void IsometricTileTypeList::Reset_Active() {
    Slots.clear();
    Sets.clear();
}

void IsometricTileTypeList::Reserve(int count) {
    if (count > 0) Slots.reserve(size_t(count));
}

namespace {

// A name lookup of every object type reaches the tiles without records too.
ObjectTypeClass* Find_Unmade_Tile(char const* id) {
    char name[sizeof IsometricTileTypeClass::IDName];
    for (int i = 0; i < IsometricTileTypes.Count(); ++i) {
        // Slots with records are passed over, and the name is composed without making one; a
        // record is made just for the match.
        if (IsometricTileTypes.Is_Unmade(i) && IsometricTileTypes.ID_Of(i, name, sizeof name) &&
            strcasecmp(name, id) == 0) {
            return IsometricTileTypes[i];
        }
    }
    return nullptr;
}

} // namespace

int IsometricTileTypeList::Add_Set(PlainSet const& set) {
    // Installed before the first set is stored, so a search by name can reach tiles that have no
    // record yet. Repeating it changes nothing.
    ObjectTypeClass::Unlisted_Finder = Find_Unmade_Tile;
    Sets.push_back(set);
    // The returned place is what slots keep in Set, so sets must not be reordered or removed while
    // slots refer to them.
    return int(Sets.size()) - 1;
}

void IsometricTileTypeList::Add_Unmade(int set, int tile) {
    // Count() is read before the slot is added and is therefore the number the tile gets.
    Slots.push_back(Slot{nullptr, set, Count(), tile, 0});
}

bool IsometricTileTypeList::ID_Of(int number, char* out, size_t size) const {
    if (number < 0 || number >= Count() || size == 0) return false;
    Slot const& slot = Slots[size_t(number)];
    if (slot.Record != nullptr) {
        Copy_Text(out, size, slot.Record->IDName);
    } else if (slot.Set < 0) {
        return false;
    } else {
        char root[96];
        // Must match the root that Make builds, or the name found here would differ from the
        // record's: FileRoot CLEAR and tile 3 give CLEAR03.
        std::snprintf(root, sizeof root, "%s%02d", Sets[size_t(slot.Set)].FileRoot, slot.Tile);
        // As the record's constructor would keep it.
        Copy_Text(out, std::min(size, sizeof slot.Record->IDName), root);
    }
    return true;
}

// Uses of an unmade tile gather in the slot; Make moves them into the record, so the count
// survives the change.
void IsometricTileTypeList::Count_Use(int number) {
    if (number < 0 || number >= Count()) return;
    Slot& slot = Slots[size_t(number)];
    if (slot.Record != nullptr) {
        slot.Record->UseCount++;
    } else {
        slot.Uses++;
    }
}

void IsometricTileTypeList::Clear_Use_Counts() {
    for (Slot& slot : Slots) {
        slot.Uses = 0;
        // Variants have counts of their own but no slot, so they are reached through the chain.
        for (IsometricTileTypeClass* type = slot.Record; type != nullptr; type = type->NextVariant)
            type->UseCount = 0;
    }
}

// The record the control file would have made for the tile at once: a main tile without a file,
// variants or an animation.
IsometricTileTypeClass* IsometricTileTypeList::Make(int number) const {
    // Called for an unmade slot, whose Set is not negative; operator[] sees to that.
    Slot& slot = Slots[size_t(number)];
    PlainSet const& set = Sets[size_t(slot.Set)];
    char tile_root[96];
    std::snprintf(tile_root, sizeof tile_root, "%s%02d", set.FileRoot, slot.Tile);
    // Made as a variant, so that it takes this number's place rather than joining at the end.
    auto* type = new IsometricTileTypeClass(slot.Number, CONSTRUCTION_TAG, 0, tile_root, true);
    char tile_name[sizeof type->Name];
    // The set name is cut at 28 characters so that a long one does not push out the tile number.
    std::snprintf(tile_name, sizeof tile_name, "%.28s %02d", set.SetName, slot.Tile);
    Copy_Text(type->Name, sizeof type->Name, tile_name);
    type->MarbleMadness = set.Marble;
    type->NonMarbleMadness = set.NonMarble;
    type->IsMorphable = set.Morphable;
    type->IsAllowToPlace = set.AllowPlace;
    type->IsAllowBurrowing = set.AllowBurrow;
    type->IsAllowVerdite = set.AllowVerdite;
    type->IsRequiredForRMG = set.RequiredForRMG;
    type->IsShadowCaster = set.ShadowCaster;
    type->SetStart = set.SetStart;
    type->ToSnowTheater = set.ToSnow;
    type->ToTemperateTheater = set.ToTemperate;
    type->IsDemandLoad = set.DemandLoad;
    type->UseCount = slot.Uses;
    // During the reading the set lookup is incomplete, and the pass at the end of
    // Read_Control_File fixes this record. Afterwards that pass is over, so it is done here; doing
    // both would convert the numbers twice.
    if (!ReadingControlFile) Fix_Set_Numbers(*type);
    slot.Record = type;
    // With the record stored, the slot no longer needs its set, and operator[] returns the record
    // directly.
    slot.Set = -1;
    return type;
}

// ---- Construction and identity. ----

IsometricTileTypeClass::IsometricTileTypeClass(IsometricTileType number, int tag, unsigned char flag,
                                               char const* id, bool variant)
    : ObjectTypeClass(id), ArrayIndex(number), MarbleMadness(0xFFFF), NonMarbleMadness(0xFFFF), SetStart(0),
      PreviewColors(), NextVariant(nullptr), ToSnowTheater(-1), ToTemperateTheater(-1), TileAnim(-1),
      TileXOffset(0), TileYOffset(0), TileAttachesTo(-1), TileZAdjust(0), ConstructionTag(tag & 0xFF),
      IsMorphable(false), IsShadowCaster(false), IsAllowToPlace(true), IsRequiredForRMG(false), Width(0),
      Height(0), ConstructionFlag(flag), VariantCount(1), IsDemandLoad(false), FileName(),
      IsAllowBurrowing(true), IsAllowVerdite(false), UseCount(0) {
    PreviewColors.Set_Growth_Step(10);
    RadarInvisible = true;
    Selectable = false;
    LegalTarget = false;
    Insignificant = true;
    Immune = true;
    EntersCellContent = false;
    AbstractTypePtrTracker.Add(this);
    // A variant shares the number of its main tile and is reached through NextVariant; listing it
    // would shift the numbers that follow.
    if (!variant) IsometricTileTypes.Add(this);
}

IsometricTileTypeClass::IsometricTileTypeClass(NoInitClass const& noinit) : ObjectTypeClass(noinit) {}

IsometricTileTypeClass::~IsometricTileTypeClass() {
    Detach_This_From_All(this, true);
    IsometricTileTypeClass* next = NextVariant;
    NextVariant = nullptr;
    // The next variant's destructor deletes the one after it, so deleting a main tile frees its
    // whole chain. The link is cleared first, so nothing that runs during the deletion can follow
    // it to a dying variant.
    delete next;
    IsometricTileTypes.Delete(this);
    AbstractTypePtrTracker.Delete(this);
    Free_Preview_Colors();
    Drop_Tile_Data();
}

void IsometricTileTypeClass::Free_Preview_Colors() {
    // The previews are arrays and are freed before the list forgets their pointers, since Clear
    // drops the pointers alone.
    for (int i = 0; i < PreviewColors.Count(); ++i) delete[] PreviewColors[i];
    PreviewColors.Clear();
}

void IsometricTileTypeClass::Drop_Tile_Data() {
    // Data from the game's cache is merely forgotten; a block the type owns is freed as an array
    // of char, the way it was allocated.
    if (ImageAllocated) delete[] reinterpret_cast<char const*>(ImageData);
    ImageData = nullptr;
    ImageAllocated = false;
}

namespace {

template <class T> void Make_Room_For(DynamicVectorClass<T>& list, int more) {
    // Length() is the room the list has: with 95 entries, room for 100 and 20 more to come, it
    // grows once to 115.
    int const wanted = list.Count() + more;
    if (more > 0 && wanted > list.Length()) list.Resize(wanted, nullptr);
}

} // namespace

void Free_Isometric_Tile_Types() {
    // The types leave their lists together, so none is told of the others' end and none searches
    // a list for itself: one by one, a theater of 65,535 tiles would cost that number squared.
    std::unordered_set<AbstractTypeClass const*> dying, variants;
    std::vector<IsometricTileTypeClass*> heads;
    for (int i = 0; i < IsometricTileTypes.Count(); ++i) {
        // Peek is used so that no record is made just to be freed. A record listed twice is taken
        // once, as the second insertion fails.
        IsometricTileTypeClass* const head = IsometricTileTypes.Peek(i);
        if (head == nullptr || !dying.insert(head).second) continue;
        heads.push_back(head);
        // Insertion also fails on a variant already met, which ends the walk even if two chains
        // join or one loops.
        for (IsometricTileTypeClass const* type = head->NextVariant;
             type != nullptr && variants.insert(type).second; type = type->NextVariant) {
            dying.insert(type);
        }
    }
    // A head that is also another's variant goes with that one.
    heads.erase(std::remove_if(heads.begin(), heads.end(),
                               [&](IsometricTileTypeClass* head) { return variants.count(head) != 0; }),
                heads.end());
    // With the list emptied, the Delete call in the destructors has nothing to search.
    IsometricTileTypes.Reset_Active();
    // Must live until the last delete below, so it is a named local and not a temporary.
    AbstractTypesLeaving const leaving(std::move(dying));
    for (IsometricTileTypeClass* head : heads) delete head;
}

HRESULT IsometricTileTypeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_IsometricTileTypeClass);
}

RTTIType IsometricTileTypeClass::Fetch_RTTI() const {
    return RTTI_ISOTILETYPE;
}

int IsometricTileTypeClass::Fetch_Object_Size() const {
    return int(sizeof(IsometricTileTypeClass));
}

int IsometricTileTypeClass::Fetch_Heap_ID() const {
    return ArrayIndex;
}

Coord IsometricTileTypeClass::Coord_Fixup(Coord const& coord) const {
    return coord;
}

// Compares names without regard to case and makes no records. The first match wins, and variants
// are not found, as they have no slot of their own.
IsometricTileType IsometricTileTypeClass::From_Name(char const* name) {
    if (name == nullptr) return ISOTILE_NONE;
    char id[sizeof IsometricTileTypeClass::IDName];
    for (int i = 0; i < IsometricTileTypes.Count(); ++i) {
        if (IsometricTileTypes.ID_Of(i, id, sizeof id) && strcasecmp(id, name) == 0) return i;
    }
    return ISOTILE_NONE;
}

// The checksum depends on the order of these calls as well as on the values, so a field added,
// dropped or moved changes the result.
void IsometricTileTypeClass::Compute_CRC(CRCEngine& crc) const {
    AbstractTypeClass::Compute_CRC(crc);
    crc(ArrayIndex);
    crc(MarbleMadness);
    crc(NonMarbleMadness);
    crc(SetStart);
    crc(PreviewColors.Count());
    if (NextVariant != nullptr) crc(NextVariant->Fetch_ID());
    crc(ToSnowTheater);
    crc(ToTemperateTheater);
    crc(TileAttachesTo);
    crc(TileZAdjust);
    crc(ConstructionTag);
    crc(IsMorphable);
    crc(IsShadowCaster);
    crc(Width);
    crc(Height);
    crc(ConstructionFlag);
    crc(VariantCount);
}

void IsometricTileTypeClass::Detach(AbstractClass const* target, bool) {
    if (target == nullptr) return;
    // The link is cut and nothing is freed; the variant's memory is the concern of whoever is
    // deleting it.
    if (NextVariant == target) NextVariant = nullptr;
    // The number is checked against the list before it is used as an index, since a stored number
    // may lie past the end of a shortened list.
    if (TileAnim != -1 && TileAnim >= 0 && TileAnim < AnimTypes.Count() &&
        static_cast<AbstractClass const*>(AnimTypes[TileAnim]) == target) {
        TileAnim = -1;
    }
}

HRESULT IsometricTileTypeClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = ObjectTypeClass::Save(stream, clear_dirty);
    return FAILED(result) ? result : S_OK;
}

HRESULT IsometricTileTypeClass::Load(IStream* stream) {
    for (int i = 0; i < TileDrawers.Count(); ++i) delete TileDrawers[i];
    TileDrawers.Clear();
    // What this type owns goes first: the image leaves no room for it.
    Free_Preview_Colors();
    IsometricTileTypeClass* next = NextVariant;
    NextVariant = nullptr;
    delete next;
    HRESULT const result = ObjectTypeClass::Load(stream);
    if (FAILED(result)) return result;
    // The field map has emptied the preview vector; the variant is a pointer to fix up.
    PreviewColors.Set_Growth_Step(10);
    Swizzle_Saved(this, NextVariant);
    TileDrawers.Clear();
    // The previews did not come with the load, so they are built again from the tile data.
    if (ImageData != nullptr) Build_Preview_Tiles();
    return S_OK;
}

// Placed tile objects come with the cliffs and laid tiles.
// ---- The control file. ----

void IsometricTileTypeClass::Read_Control_File(TheaterType theater, bool demand_load) {
    // Checked before anything is freed, so a wrong theater leaves the present tiles in place.
    if (theater < 0 || theater >= THEATER_COUNT) {
        std::fprintf(stderr, "map: theater %d has no record; its tiles are not read\n", int(theater));
        return;
    }
    TheaterDataType const& record = Theaters[theater];
    // One byte more than the fields, for the end mark that a full field lacks.
    char root[sizeof record.Root + 1];
    char extension[sizeof record.Extension + 1];
    char mm_extension[sizeof record.MMExtension + 1];
    Record_Text(root, record.Root);
    Record_Text(extension, record.Extension);
    Record_Text(mm_extension, record.MMExtension);

    for (int& first : ShadowCasterTiles) first = 0;

    Free_Shape(CellShadowShapes);
    CellShadowShapes = Read_Shape_File("C_SHADOW.SHP");

    // Taken from the end, so no remaining entry has to move.
    while (TileInsertTypes.Count() > 0) {
        delete TileInsertTypes[TileInsertTypes.Count() - 1];
        TileInsertTypes.Delete_Index(TileInsertTypes.Count() - 1);
    }
    TileInsertTypes.Clear();

    char name[128];
    for (int i = 0; i < 4; ++i) {
        Free_Shape(SlopeZShapes[i]);
        // i from 0 to 3 names SLOP01Z to SLOP04Z; a file that is missing leaves its pointer null.
        std::snprintf(name, sizeof name, "SLOP0%dZ.%s", i + 1, extension);
        SlopeZShapes[i] = Read_Shape_File(name);
    }

    // The old types go before the new ones come, because the constructor adds to the same list and
    // numbering starts at 0 again.
    Free_Isometric_Tile_Types();

    std::snprintf(name, sizeof name, "ISO%s.PAL", extension);
    {
        HXFileClass file(name);
        if (file.Is_Available()) {
            unsigned char bytes[PaletteClass::PALETTE_SIZE];
            int const got = file.Read(bytes, int(sizeof bytes));
            if (got < int(sizeof bytes)) {
                std::fprintf(stderr,
                             "map: %s holds %d of the palette's 768 bytes; the rest stay as they were\n",
                             name, got < 0 ? 0 : got);
            }
            unsigned char* palette = reinterpret_cast<unsigned char*>(IsoTilePalette.Palette);
            // The file holds 6-bit colour parts, widened to 8 bits: 63 becomes 252. The loop stops
            // at what was read, so a failed read with a negative count changes nothing.
            for (int i = 0; i < got && i < int(sizeof bytes); ++i)
                palette[i] = static_cast<unsigned char>(bytes[i] << 2);
        }
    }
    Init_Drawers();

#if TV2_EDITION_QM
    std::snprintf(name, sizeof name, "%sMD.INI", root);
#else
    std::snprintf(name, sizeof name, "%s.INI", root);
#endif
    HXINIClass ini;
    {
        HXFileClass file(name);
        ini.Load(file, false, false);
    }

    int set_values[SET_KEY_COUNT];
    // The set numbers are read up front, but the globals are filled in as the sets go by, since a
    // set's first tile number is not known until the reading reaches it.
    for (int k = 0; k < SET_KEY_COUNT; ++k)
        set_values[k] = ini.Get_Int("General", SetKeys[k].Key, SetKeys[k].Default);
    // Back to the defaults, so a set the new theater lacks does not keep the last theater's tile
    // number.
    for (SetKey const& key : SetKeys) *key.Global = key.Default;
    for (BridgeKey const& key : BridgeKeys) *key.Global = ini.Get_Int("General", key.Key, -1);

    TileSetLookupCount = 0;
    ReadingControlFile = true;
    // Lets Call_Back run from time to time, as a theater with many sets takes a while to read.
    CDTimerClass<SystemTimerClass> countdown(4);
    // The number the next tile gets; between tiles it equals the length of IsometricTileTypes.
    int j = 0;
    // The count of tiles under the older numbering, which places the inserts.
    int inserted = 0;
    int shadow_sets = 0;
    // Sets are numbered without gaps: the first missing section ends the reading, whatever follows
    // it.
    for (int s = 0;; ++s) {
        if (countdown.Value() == 0) {
            Call_Back();
            countdown = 4;
        }
        // Stored before the section is known to exist, so the lookup also gets the number after
        // the last tile.
        TileSetIDLookup[TileSetLookupCount++] = j;
        // The whole table is searched because several keys may name the same set.
        for (int k = 0; k < SET_KEY_COUNT; ++k) {
            if (set_values[k] == s) *SetKeys[k].Global = j;
        }
        // The next set would have no place in the lookup.
        if (TileSetLookupCount == SET_LOOKUP_SIZE) {
            std::fprintf(stderr, "map: %s: the sets end at set %d, the most a theater holds\n", name, s);
            break;
        }
        char section[32];
        std::snprintf(section, sizeof section, "TileSet%04d", s);
#if TV2_EDITION_QM
        // The section and set names come from buffers whose contents change with every set.
        ini.Reset();
#endif
        int tiles = ini.Get_Int(section, "TilesInSet", -1);
        if (tiles == -1) break;
        int last_tiles = ini.Get_Int(section, "LastTilesInSet", -1);
        // A negative count is no count: the set keeps its number and holds no tiles.
        if (tiles < 0) {
            std::fprintf(stderr, "map: %s: [%s] TilesInSet %d is below zero; the set has no tiles\n", name,
                         section, tiles);
            tiles = 0;
        }
        if (last_tiles < -1) {
            std::fprintf(stderr, "map: %s: [%s] LastTilesInSet %d is below zero; it is not used\n", name,
                         section, last_tiles);
            last_tiles = -1;
        }
        // No set holds more tiles than a map can number: what the count claims beyond that costs
        // nothing, neither tile types nor a shift of the older maps' numbers.
        if (tiles > MOST_TILE_TYPES - j) {
            std::fprintf(stderr, "map: %s: [%s] TilesInSet %d passes the %d tile numbers a map can hold\n",
                         name, section, tiles, MOST_TILE_TYPES);
            tiles = MOST_TILE_TYPES - j;
        }
        if (last_tiles > MOST_TILE_TYPES) last_tiles = MOST_TILE_TYPES;
        // A set without LastTilesInSet counts as unchanged.
        if (last_tiles == -1 || last_tiles == tiles) {
            inserted += tiles;
        } else {
            // The position is the end of the set in the old numbering: a first set that had 10
            // tiles and now has 12 stores position 10 and count 2, so old tile 9 stays and old
            // tile 10 becomes 12. A set that shrank gives a negative count.
            inserted += last_tiles;
            // An insert past the numbers a map holds never applies: no map's tile reaches it.
            if (inserted <= MOST_TILE_TYPES) TileInsertTypes.Add(new TileInsertType{inserted, tiles - last_tiles});
        }

        char set_name[64];
        char file_root[64];
        ini.Get_String(section, "SetName", "No Name", set_name, sizeof set_name);
        ini.Get_String(section, "FileName", "TILE", file_root, sizeof file_root);
        bool files_allowed = true;
        if (!Is_Bare_Name(set_name)) {
            std::fprintf(stderr, "map: %s: [%s] SetName \"%s\" is not a bare name; \"No Name\" is used\n",
                         name, section, set_name);
            std::strcpy(set_name, "No Name");
        }
        if (!Is_Bare_Name(file_root)) {
            std::fprintf(stderr,
                         "map: %s: [%s] FileName \"%s\" is not a bare name; the set has no tile files\n",
                         name, section, file_root);
            // The set still gets its tile numbers, since dropping it would shift the sets after
            // it.
            files_allowed = false;
        }
        // Set numbers for now; Fix_Set_Numbers turns a main tile's into tile numbers once the sets
        // are numbered.
        int const marble = ini.Get_Int(section, "MarbleMadness", 0xFFFF);
        int const non_marble = ini.Get_Int(section, "NonMarbleMadness", 0xFFFF);
        bool const morphable = ini.Get_Bool(section, "Morphable", false);
        bool const allow_place = ini.Get_Bool(section, "AllowToPlace", true);
        bool const allow_burrow = ini.Get_Bool(section, "AllowBurrowing", true);
        bool const allow_verdite = ini.Get_Bool(section, "AllowVerdite", false);
        bool const rmg = ini.Get_Bool(section, "RequiredForRMG", false);
        int const to_snow = ini.Get_Int(section, "ToSnowTheater", -1);
        int const to_temperate = ini.Get_Int(section, "ToTemperateTheater", -1);
        bool shadow_caster = false;
        if (ini.Get_Bool(section, "ShadowCaster", false)) {
            // A caster set past the table's room is not recorded here, yet its tiles can still
            // take the flag below.
            if (shadow_sets < SHADOW_CASTER_SETS) ShadowCasterTiles[shadow_sets++] = j;
            shadow_caster = ini.Get_Int(section, "ShadowTiles", 0) != 0;
        }
        // Animations are described in a section named after the set itself, not in the TileSet
        // section.
        bool const has_anims = ini.Find_Section(set_name) != nullptr;
        // Equal to j here, and kept because j moves on with the tiles.
        int const set_start = TileSetIDLookup[TileSetLookupCount - 1];
        // Room for the set's main tiles in the lists they join, made once: grown ten at a time,
        // the copying would cost the square of a large set's count.
        IsometricTileTypes.Reserve(IsometricTileTypes.Count() + tiles);
        Make_Room_For(AbstractTypes, tiles);
        Make_Room_For(ObjectTypeClass::ObjectTypes, tiles);
        Make_Room_For(AbstractTypePtrTracker, tiles);
        // The set's entry for tiles without records, added at the first such tile and shared by
        // the rest.
        int plain_set = -1;

        // File and key names count tiles from 1, while tile numbers start at set_start: tile 1 of
        // a set starting at 15 has number 15.
        for (int t = 1; t <= tiles; ++t) {
            IsometricTileTypeClass* main = nullptr;
            IsometricTileTypeClass* previous = nullptr;
            char tile_name[FULLNAME_SIZE];
            std::snprintf(tile_name, sizeof tile_name, "%.28s %02d", set_name, t);
            char anim[128] = "";
            if (has_anims) {
                char key[32];
                std::snprintf(key, sizeof key, "Tile%02dAnim", t);
                ini.Get_String(set_name, key, "", anim, sizeof anim);
            }
            // Image 0 is the main tile, and 1 to 26 are the variants a to z. The first letter
            // without a file ends the tile.
            for (int v = 0; v < MOST_IMAGES; ++v) {
                char tile_root[96];
                if (v == 0) {
                    std::snprintf(tile_root, sizeof tile_root, "%s%02d", file_root, t);
                } else {
                    // Image 2 of the third tile of CLEAR is CLEAR03b.
                    std::snprintf(tile_root, sizeof tile_root, "%s%02d%c", file_root, t, 'a' + v - 1);
                }
                // What every image of the tile takes from its set.
                auto const set_values = [&](IsometricTileTypeClass* type) {
                    Copy_Text(type->Name, sizeof type->Name, tile_name);
                    type->MarbleMadness = marble;
                    type->NonMarbleMadness = non_marble;
                    type->IsMorphable = morphable;
                    type->IsAllowToPlace = allow_place;
                    type->IsAllowBurrowing = allow_burrow;
                    type->IsAllowVerdite = allow_verdite;
                    type->IsRequiredForRMG = rmg;
                    type->IsShadowCaster = shadow_caster;
                    type->SetStart = set_start;
                };

                // Filled when a file is found, and read in that case alone.
                char found[sizeof FileName];
                void* data = nullptr;
                int size = 0;
                bool present = false;
                if (files_allowed) {
                    present =
                        Find_Tile_File(tile_root, extension, demand_load, found, sizeof found, data, size);
                    // A NonMarbleMadness of 0 rules the other extensions out; the default 0xFFFF
                    // lets them be tried.
                    if (!present && non_marble != 0) {
#if TV2_EDITION_QM
                        char const* const fallbacks[] = {mm_extension, "TEM", "URB"};
#else
                        char const* const fallbacks[] = {mm_extension};
#endif
                        for (char const* fallback : fallbacks) {
                            present = Find_Tile_File(tile_root, fallback, demand_load, found, sizeof found,
                                                     data, size);
                            // The order of the list decides, as the first file found is taken.
                            if (present) break;
                        }
                    }
                }

                IsometricTileTypeClass* type = nullptr;
                if (v == 0) {
                    // Neither a file nor an animation: the record waits for the tile's first use.
                    if (!present && anim[0] == '\0') {
                        if (plain_set < 0) {
                            IsometricTileTypeList::PlainSet plain{};
                            Copy_Text(plain.SetName, sizeof plain.SetName, set_name);
                            Copy_Text(plain.FileRoot, sizeof plain.FileRoot, file_root);
                            plain.Marble = marble;
                            plain.NonMarble = non_marble;
                            plain.ToSnow = to_snow;
                            plain.ToTemperate = to_temperate;
                            plain.SetStart = set_start;
                            plain.Morphable = morphable;
                            plain.AllowPlace = allow_place;
                            plain.AllowBurrow = allow_burrow;
                            plain.AllowVerdite = allow_verdite;
                            plain.RequiredForRMG = rmg;
                            plain.ShadowCaster = shadow_caster;
                            plain.DemandLoad = demand_load;
                            plain_set = IsometricTileTypes.Add_Set(plain);
                        }
                        IsometricTileTypes.Add_Unmade(plain_set, t);
                        // The slot uses up a number just as a record does, or later tiles would be
                        // off by one.
                        ++j;
                        break;
                    }
                    // Not a variant, so the constructor lists it, and its place there is j.
                    type = main = new IsometricTileTypeClass(j, CONSTRUCTION_TAG, 0, tile_root, false);
                    set_values(type);
                    type->ToSnowTheater = to_snow;
                    type->ToTemperateTheater = to_temperate;
                    type->IsDemandLoad = demand_load;
                    if (anim[0] != '\0') {
                        AnimTypeClass* anim_type = AnimTypeClass::Find_Or_Make(anim);
                        // Without an animation type, TileAnim stays -1 and the offsets keep what
                        // the constructor gave them.
                        if (anim_type != nullptr) {
                            char key[32];
                            type->TileAnim = anim_type->Fetch_Heap_ID();
                            std::snprintf(key, sizeof key, "Tile%02dXOffset", t);
                            type->TileXOffset = ini.Get_Int(set_name, key, type->TileXOffset);
                            std::snprintf(key, sizeof key, "Tile%02dYOffset", t);
                            type->TileYOffset = ini.Get_Int(set_name, key, type->TileYOffset);
                            std::snprintf(key, sizeof key, "Tile%02dAttachesTo", t);
                            type->TileAttachesTo = ini.Get_Int(set_name, key, type->TileAttachesTo);
                            std::snprintf(key, sizeof key, "Tile%02dZAdjust", t);
                            type->TileZAdjust = ini.Get_Int(set_name, key, type->TileZAdjust);
                        }
                    }
                    ++j;
                } else {
                    if (!present) break;
                    // j has already moved past the main tile, so j - 1 gives the variant its main
                    // tile's number.
                    type = new IsometricTileTypeClass(j - 1, CONSTRUCTION_TAG, 0, tile_root, true);
                    set_values(type);
                    // previous is set by now: image 0 either made a record or left the loop.
                    previous->NextVariant = type;
                }
                if (present && demand_load) {
                    type->IsDemandLoad = true;
                    // The name under which the file was found is kept, as it may carry a fallback
                    // extension that the root alone does not tell.
                    Copy_Text(type->FileName, sizeof type->FileName, found);
                }
                // The cache keeps this block, so the record must not free it. A block the check
                // refuses leaves the record without images.
                if (data != nullptr) type->Attach_Tile_Data(data, size, false);
                previous = type;
                // A main tile without a file has no variants.
                if (!present) break;
            }
            int images = 0;
            for (IsometricTileTypeClass* link = main; link != nullptr; link = link->NextVariant) ++images;
            if (images >= 2) {
                int count = images;
                // Counts run down the chain, each giving the images from that link on: 3, 2, 1 for
                // a main tile with two variants. A lone image keeps the constructor's 1.
                for (IsometricTileTypeClass* link = main; link != nullptr; link = link->NextVariant) {
                    link->VariantCount = count--;
                }
            }
        }
    }

    // Cleared before the pass below; from here on, a record made by a lookup fixes its own
    // numbers.
    ReadingControlFile = false;
    for (int i = 0; i < IsometricTileTypes.Count(); ++i) {
        // Peek leaves unmade tiles alone, as Make fixes them when their time comes.
        if (IsometricTileTypeClass* type = IsometricTileTypes.Peek(i)) Fix_Set_Numbers(*type);
    }

#if TV2_EDITION_QM
    if (theater == TheaterType(5)) {
        // These sets count as absent in this theater, whatever the control file says.
        ShorePieces = -1;
        WaterSet = -1;
        CliffSet = -1;
        WaterCliffs = -1;
        WaterBridge = -1;
        BridgeSet = -1;
        TrainBridgeSet = -1;
    }
#endif
}

IsometricTileType IsometricTileTypeClass::Fixup_Tile_Type(IsometricTileType tile) {
    if (tile == ISOTILE_NONE) return tile;
    // Numbers come from map files: the sum wraps rather than overflows.
    unsigned result = unsigned(tile);
    // Positions are compared with the old number, not the growing result: with inserts of 2 at 10
    // and 3 at 20, tile 19 becomes 21 and tile 20 becomes 25.
    for (int i = 0; i < TileInsertTypes.Count(); ++i) {
        TileInsertType const* insert = TileInsertTypes[i];
        if (insert == nullptr) continue;
        // Positions rise through the list, so the first one past the tile ends the search.
        if (insert->Position > tile) break;
        result += unsigned(insert->Count);
    }
    return int(result);
}

// ---- Tile files. ----

bool Check_Tile_File(unsigned char* data, size_t size, char const* name) {
    using Header = IsometricTileTypeClass::TileCellHeader;
    // False is kept for data that cannot even hold the header; other damage is mended in place and
    // the file is accepted.
    if (data == nullptr || size < size_t(IsometricTileTypeClass::TILE_HEADER_SIZE)) return false;
    if (name == nullptr) name = "a tile file";
    // Held in 64 bits so that the product of two wild 32-bit values cannot overflow.
    long long const width = Read32(data), height = Read32(data + 4);
    long long const slots = width * height;
    // The header takes 16 bytes and the slot table 4 per cell, so 2 x 2 cells need 32 bytes before
    // the first record. The ranges are tested first, which keeps the size sum small.
    if (width < 0 || width > 255 || height < 0 || height > 255 ||
        16 + 4 * slots > static_cast<long long>(size)) {
        std::fprintf(stderr,
                     "map: %s: a tile of %lld x %lld cells does not fit its %zu bytes; it has no cells\n",
                     name, width, height, size);
        // With 0 x 0 cells the later queries find nothing, while the type still counts as loaded.
        Write32(data, 0);
        Write32(data + 4, 0);
        return true;
    }
    long long const end = static_cast<long long>(size);
    int holes = 0;
    for (long long i = 0; i < slots; ++i) {
        unsigned char* slot = data + 16 + 4 * i;
        int32_t const entry = Read32(slot);
        // An empty slot is a plain hole and is not counted as damage.
        if (entry == 0) continue;
        long long const at = 16 + 4 * i;
        // A positive entry counts from the start of the file. One with the top bit set was already
        // rewritten and counts from its own slot, so data that comes from the cache a second time
        // can be checked again.
        long long const record = entry < 0 ? (entry & 0x7FFFFFFF) + at : entry;
        // A record inside the slot table would change under the rewriting of later slots after
        // it was checked, so records start past the table.
        bool fits = record >= at && record >= 16 + 4 * slots &&
                    record + IsometricTileTypeClass::CELL_HEADER_SIZE + ISO_TILE_PIXELS <= end;
        if (fits) {
            Header cell;
            // Copied after the bounds test above, which makes sure these bytes exist, and into a
            // local because the record may lie unaligned.
            std::memcpy(&cell, data + record, sizeof cell);
            // Offsets count from the record and may be negative, as long as both ends fall inside
            // the file.
            auto inside = [&](long long offset, long long length) {
                return record + offset >= 0 && record + offset + length <= end;
            };
            bool const depth = (cell.Flags & IsometricTileTypeClass::CELL_HAS_DEPTH) != 0;
            if (depth) fits = inside(cell.DepthOffset, ISO_TILE_PIXELS);
            if (fits && (cell.Flags & IsometricTileTypeClass::CELL_HAS_EXTRA) != 0) {
                // An extra image must measure 1 to 255 each way; its depth data is checked just
                // for cells that have depth.
                long long const extra = static_cast<long long>(cell.ExtraWidth) * cell.ExtraHeight;
                fits = cell.ExtraWidth > 0 && cell.ExtraWidth < 256 && cell.ExtraHeight > 0 &&
                       cell.ExtraHeight < 256 && inside(cell.ExtraOffset, extra) &&
                       (!depth || inside(cell.ExtraDepthOffset, extra));
            }
        }
        if (!fits) {
            // A zeroed slot reads as a hole from here on, so the queries need no file size to test
            // against.
            Write32(slot, 0);
            ++holes;
        } else if (entry > 0) {
            // The slot now holds the distance to its record plus the top bit: slot 2 lies at byte
            // 24, so a record at 100 is stored as 76. An entry already in this form is left alone.
            Write32(slot, int32_t(uint32_t(record - at) | 0x80000000u));
        }
    }
    if (holes > 0) {
        std::fprintf(stderr, "map: %s: %d cell record%s not lie inside the file with %s images; %s\n", name,
                     holes, holes == 1 ? " does" : "s do", holes == 1 ? "its" : "their",
                     holes == 1 ? "that cell is a hole" : "those cells are holes");
    }
    return true;
}

bool IsometricTileTypeClass::Attach_Tile_Data(void* data, int size, bool owned) {
    unsigned char* bytes = static_cast<unsigned char*>(data);
    char const* name = FileName[0] != '\0' ? FileName : IDName;
    // Checked before the old data goes, so a refusal leaves the type as it was and the block with
    // the caller.
    if (!Check_Tile_File(bytes, size_t(size > 0 ? size : 0), name)) return false;
    Drop_Tile_Data();
    ImageData = reinterpret_cast<ShapeSet const*>(bytes);
    // When true, the block must come from new[] of char, because Drop_Tile_Data frees it that way.
    ImageAllocated = owned;
    // Check_Tile_File has confined both to 0 to 255, so the mask loses nothing.
    Width = Read32(bytes) & 0xFF;
    Height = Read32(bytes + 4) & 0xFF;
    Build_Preview_Tiles();
    return true;
}

// A file that cannot be read or is no tile file is refused once: the type stops loading on
// demand, so the queries that follow find no data instead of reading the file again each time.
int IsometricTileTypeClass::Load_Tile_Data() {
    // The old data goes first, so after a failure the type has no image; the result is then 0
    // bytes.
    Drop_Tile_Data();
    if (FileName[0] == '\0') return 0;
    int size = 0;
    char* block = Read_Whole_File(FileName, size);
    if (block == nullptr) {
        std::fprintf(stderr, "map: %s: the tile file cannot be read; the tile has no images\n", FileName);
        IsDemandLoad = false;
        return 0;
    }
    if (!Attach_Tile_Data(block, size, true)) {
        std::fprintf(stderr, "map: %s: %d bytes are no tile file; the tile has no images\n", FileName, size);
        // The type did not take the block, so it is freed here.
        delete[] block;
        IsDemandLoad = false;
        return 0;
    }
    return size;
}

bool IsometricTileTypeClass::Load_Tile_Image() {
    if (ImageData != nullptr) return true;
    if (!IsDemandLoad) return false;
    Load_Tile_Data();
    return ImageData != nullptr;
}

ShapeSet const* IsometricTileTypeClass::Get_Image_Data() const {
    // Loading on first use changes the object behind a const query, hence the cast. The call can
    // read a file and set Width and Height.
    if (ImageData == nullptr && IsDemandLoad) const_cast<IsometricTileTypeClass*>(this)->Load_Tile_Data();
    return ImageData;
}

void IsometricTileTypeClass::Clear_Use_Counts() {
    IsometricTileTypes.Clear_Use_Counts();
}

void IsometricTileTypeClass::Load_Tiles(bool all, bool keep_rmg_tiles) {
    // Counts add to those already there, so Clear_Use_Counts has to come first when old uses
    // should not keep tiles loaded. With all set, the counts do not decide and the map is not
    // walked.
    if (!all) {
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            int tile = cell->IsoTileTypeIndex;
            // A cell without a valid tile counts as clear ground, so its use goes to ClearTile.
            bool const clear = !Is_Valid_Tile_Type(tile);
            if (clear) tile = ClearTile;
            if (!Is_Valid_Tile_Type(tile)) continue;
            // Peek again, as [] would make a record for a plain tile that just needs counting.
            IsometricTileTypeClass* type = IsometricTileTypes.Peek(tile);
            if (type == nullptr) {
                // A tile without a record yet has one image and no file: its use is counted
                // without making one.
                if (!IsometricTileTypes.Is_Unmade(tile)) continue;
                if (clear) (void)cell->Clear_Icon(tile, 1);
                IsometricTileTypes.Count_Use(tile);
                continue;
            }
            int image = 0;
            if (clear) {
                image = cell->Clear_Icon(tile, type->VariantCount);
            } else if (type->VariantCount >= 2) {
                // For a piece flagged CELL_RANDOMIZED the cell's damage flag picks the image, 1
                // when set and 0 otherwise; for other pieces Clear_Icon picks it.
                if (type->Is_Randomized(cell->SubTileIndex)) {
                    image = (cell->Flags & CellClass::FLAG_BRIDGE_END_DAMAGED) != 0 ? 1 : 0;
                } else {
                    image = cell->Clear_Icon(tile, type->VariantCount);
                }
            }
            // The count goes to the chosen image, so variants that no cell uses can be dropped one
            // by one.
            type->Next_Tile_From_Set(image)->UseCount++;
        }
    }

    CDTimerClass<SystemTimerClass> countdown(1);
    int loaded = 0;
    long long bytes = 0;
    for (int i = 0; i < IsometricTileTypes.Count(); ++i) {
        // Skips places that hold neither a record nor the means to make one.
        if (IsometricTileTypes.Peek(i) == nullptr && !IsometricTileTypes.Is_Unmade(i)) continue;
        if (countdown.Value() == 0) {
            Call_Back();
            countdown = 4;
        }
        for (IsometricTileTypeClass* type = IsometricTileTypes.Peek(i); type != nullptr;
             type = type->NextVariant) {
            // Data attached from the cache is neither loaded nor dropped here.
            if (!type->IsDemandLoad || type->FileName[0] == '\0') continue;
            if (all || type->UseCount != 0 || (keep_rmg_tiles && type->IsRequiredForRMG)) {
                // Data already in memory stays and is left out of the totals.
                if (type->ImageData == nullptr) {
                    int const size = type->Load_Tile_Data();
                    if (size > 0) {
                        ++loaded;
                        bytes += size;
                    }
                }
            } else {
                // Dropping is not final: the file name remains, and Get_Image_Data reads the file
                // again when asked.
                type->Drop_Tile_Data();
            }
        }
    }
#if !TV2_EDITION_QM
    DebugString("Loaded %d isometric tiles consuming %d Kb\n", loaded, int(bytes / 1024));
#else
    (void)loaded;
    (void)bytes;
#endif
}

// ---- Queries. ----

unsigned char const* IsometricTileTypeClass::Cell_Record(int slot, TileCellHeader* header) const {
    unsigned char const* data = Tile_Data();
    if (data == nullptr) return nullptr;
    long long const slots = static_cast<long long>(Read32(data)) * Read32(data + 4);
    if (slots <= 0) return nullptr;
    // Slot numbers wrap around the tile: with 2 x 2 cells, 5 reads slot 1 and -1 reads slot 3.
    long long index = slot % slots;
    if (index < 0) index += slots;
    unsigned char const* at = data + 16 + 4 * index;
    uint32_t const entry = uint32_t(Read32(at));
    // The top bit is set for slots that Check_Tile_File accepted; without it the slot is a hole.
    if ((entry & 0x80000000u) == 0) return nullptr;
    // The distance counts from the slot, not from the start of the file. The result points into
    // the tile data and must not be used after Drop_Tile_Data.
    unsigned char const* record = at + (entry & 0x7FFFFFFFu);
    if (header != nullptr) std::memcpy(header, record, sizeof *header);
    return record;
}

LandType IsometricTileTypeClass::Land_Type(int subtile) const {
    TileCellHeader record;
    // A hole, a tile without data and a terrain kind outside the table count as clear land.
    if (Cell_Record(subtile, &record) == nullptr) return LAND_CLEAR;
    return (record.TerrainType >= 0 && record.TerrainType < 16) ? TerrainLands[record.TerrainType]
                                                                : LAND_CLEAR;
}

int IsometricTileTypeClass::Ramp_Type(int subtile) const {
    TileCellHeader record;
    // A hole reports 0, the same as a record whose RampType is 0.
    return Cell_Record(subtile, &record) == nullptr ? 0 : record.RampType;
}

bool IsometricTileTypeClass::Is_Randomized(int subtile) const {
    TileCellHeader record;
    return Cell_Record(subtile, &record) != nullptr && (record.Flags & CELL_RANDOMIZED) != 0;
}

bool IsometricTileTypeClass::Is_Tile_Index_Valid(int subtile, bool) const {
    unsigned char const* data = Tile_Data();
    if (data == nullptr) return false;
    long long const slots = static_cast<long long>(Read32(data)) * Read32(data + 4);
    // No wrapping here, unlike Cell_Record: in a 2 x 2 tile, slot 5 is refused.
    if (subtile < 0 || subtile >= slots) return false;
    return (uint32_t(Read32(data + 16 + 4 * static_cast<long long>(subtile))) & 0x80000000u) != 0;
}

IsometricTileTypeClass* IsometricTileTypeClass::Next_Tile_From_Set(int n) {
    int k = n;
    // Meant for the main tile, whose count covers the whole chain: with 3 images, 4 wraps to image
    // 1. A negative n gives this tile itself.
    if (VariantCount > 0 && k > VariantCount - 1) k %= VariantCount;
    IsometricTileTypeClass* type = this;
    for (int i = 0; i < k && type->NextVariant != nullptr; ++i) type = type->NextVariant;
    return type;
}

Cell const* IsometricTileTypeClass::Occupy_List(bool) const {
    // One list shared by the callers: the next call overwrites it, so copy what must last.
    static Cell list[OCCUPY_LIST_CELLS + 1];
    int count = 0;
    unsigned char const* data = Tile_Data();
    if (data != nullptr && Width > 0 && Height > 0) {
        long long const slots = static_cast<long long>(Read32(data)) * Read32(data + 4);
        // Stopping at OCCUPY_LIST_CELLS leaves the extra place for the end mark; a tile with more
        // cells is cut.
        for (int i = 0; i < Width * Height && i < slots && count < OCCUPY_LIST_CELLS; ++i) {
            // Slot 5 of a tile 3 wide is cell (2, 1); holes are left out.
            if (Read32(data + 16 + 4 * i) != 0) list[count++] = Cell(short(i % Width), short(i / Width));
        }
    }
    // Without data the list is just this mark, so a caller can walk it without a null test.
    list[count] = Cell(0x7FFF, 0x7FFF);
    return list;
}
