// The theater's isometric tile types: the control file that numbers them, their tile files read
// on demand, the queries on their cells, the lit and depth-tested drawing of a cell image, cliff
// shadows, preview colours and the tile geometry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/coord.h"
#include "foundation/point.h"
#include "foundation/vector.h"
#include "graphics/palette.h"
#include "objects/objtype.h"

class LightConvertClass;
class Surface;

// The number of a tile type; 0xFFFF is no tile.
typedef int IsometricTileType;
constexpr IsometricTileType ISOTILE_NONE = 0xFFFF;

// A cell image's box and its diamond.
constexpr int ISO_TILE_PIXEL_W = 60;
constexpr int ISO_TILE_PIXEL_H = 30;
constexpr double ISO_TILE_SIZE = 60.0;
constexpr int ISO_TILE_PIXELS = 900;

extern GUID CLSID_IsometricTileTypeClass;

class IsometricTileTypeClass : public ObjectTypeClass {
public:
    // One set that gained tiles since older maps were made.
    struct TileInsertType {
        int Position;
        int Count;
    };

    // A tile file's first 16 bytes; the slots' cell offsets follow.
    struct TileFileHeader {
        int32_t Width;
        int32_t Height;
        int32_t CellPixelWidth;
        int32_t CellPixelHeight;
    };

    // One cell record; its 900 diamond pixels follow.
    struct TileCellHeader {
        int32_t X;
        int32_t Y;
        int32_t ExtraOffset;
        int32_t DepthOffset;
        int32_t ExtraDepthOffset;
        int32_t ExtraX;
        int32_t ExtraY;
        int32_t ExtraWidth;
        int32_t ExtraHeight;
        uint32_t Flags;
        uint8_t HeightLevel;
        int8_t TerrainType;
        int8_t RampType;
        RGBClass RadarLeft;
        RGBClass RadarRight;
        uint8_t Padding[3];
    };
    enum : uint32_t { CELL_HAS_EXTRA = 0x1, CELL_HAS_DEPTH = 0x2, CELL_RANDOMIZED = 0x4 };
    enum { TILE_HEADER_SIZE = 16, CELL_HEADER_SIZE = 52 };

    // The image of the tile's cell that shadows which cells, and where its shadow frame goes.
    struct ShadowCasterInfo {
        int Frame; // 1-based frame of the shadow shapes; 0 none
        int Icon;
        int XOffset;
        int YOffset;
    };

    enum { SET_LOOKUP_SIZE = 255, SHADOW_CASTER_SETS = 5, OCCUPY_LIST_CELLS = 119 };

    // A variant stays out of IsometricTileTypes and is reached through its main tile.
    IsometricTileTypeClass(IsometricTileType number, int tag, unsigned char flag, char const* id,
                           bool variant);
    IsometricTileTypeClass(NoInitClass const& noinit);
    // Takes the rest of its variant chain with it.
    ~IsometricTileTypeClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    void Detach(AbstractClass const* target, bool all) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    void Compute_CRC(CRCEngine& crc) const override;
    int Fetch_Heap_ID() const override;
    Coord Coord_Fixup(Coord const& coord) const override;
    bool Create_And_Place(Cell const& cell, HouseClass* house) const override;
    ObjectClass* Create_One_Of(HouseClass* house) const override;
    Cell const* Occupy_List(bool placement = false) const override;
    // The whole tile file in memory, read on demand: not a shape set, whatever the type says.
    ShapeSet const* Get_Image_Data() const override;

    // ---- The theater's control file. ----
    static void Read_Control_File(TheaterType theater, bool demand_load);
    // The first main type of that identifier, case ignored; 0xFFFF for none.
    static IsometricTileType From_Name(char const* name);
    // 0xFFFF stays; any other number moves past the tiles inserted before it.
    static IsometricTileType Fixup_Tile_Type(IsometricTileType tile);

    // ---- Tile files. ----
    int Load_Tile_Data();
    bool Load_Tile_Image();
    static void Load_Tiles(bool all, bool keep_rmg_tiles);
    static void Clear_Use_Counts();
    // Takes a tile file of `size` bytes as the type's data: checked, its offsets converted, its
    // preview colours built. An owned block is freed with the type. False for a block too short
    // for the header, which is left unattached.
    bool Attach_Tile_Data(void* data, int size, bool owned);
    // The data as bytes (loading on demand), or null.
    unsigned char const* Tile_Data() const {
        return reinterpret_cast<unsigned char const*>(Get_Image_Data());
    }

    // ---- Queries on the tile's cells. ----
    LandType Land_Type(int subtile) const;
    int Ramp_Type(int subtile) const;
    bool Is_Randomized(int subtile) const;
    bool Is_Tile_Index_Valid(int subtile, bool load) const;
    IsometricTileTypeClass* Next_Tile_From_Set(int n);
    // The record of a slot of the file, its header copied into `header` when given; null for a
    // hole or a type without data. `slot` is taken modulo the slots; a file without slots has none.
    unsigned char const* Cell_Record(int slot, TileCellHeader* header = nullptr) const;

    // ---- Drawing. ----
    void Draw_Tile(LightConvertClass* drawer, int icon, Surface& surface, int x, int y,
                   TRect<int> const& clip, int level, int intensity, bool use_depth, int variant,
                   bool wipe_depth) const;
    bool Get_Tile_Image(int icon, unsigned char** buffer, int width, int height) const;
    static LightConvertClass* Find_Or_Make_Drawer(int red, int green, int blue);
    // Makes the tiles' drawers for the map editor.
    static void Init_Drawers();

    // ---- Shadows, previews and geometry. ----
    Cell const* Shadow_Caster_List() const;
    void Draw_Shadow_Caster(int icon, Surface* surface, Point2D point, TRect<int> clip, int z_adjust) const;
    void Build_Preview_Tiles();
    unsigned short const* Preview_Tile(int icon, int level);
    unsigned short Preview_Tile_Color(int icon, int level, bool right) const;
    bool Get_Tile_Pixel_Dimensions(int icon, int& width, int& height) const;
    int Get_Y_Offset(int icon) const;
    static void Clear_Z_Shapes();

    int ArrayIndex;
    int MarbleMadness;
    int NonMarbleMadness;
    int SetStart;
    DynamicVectorClass<unsigned short*> PreviewColors;
    IsometricTileTypeClass* NextVariant;
    int ToSnowTheater;
    int ToTemperateTheater;
    int TileAnim;
    int TileXOffset;
    int TileYOffset;
    int TileAttachesTo;
    int TileZAdjust;
    int ConstructionTag;
    bool IsMorphable;
    bool IsShadowCaster;
    bool IsAllowToPlace;
    bool IsRequiredForRMG;
    int Width;
    int Height;
    int ConstructionFlag;
    int VariantCount;
    bool IsDemandLoad;
    char FileName[16];
    bool IsAllowBurrowing;
    bool IsAllowVerdite;
    int UseCount;

    static DynamicVectorClass<TileInsertType*> TileInsertTypes;

    // The first tile of each named set, -1 when the theater has none (DestroyableCliffs: -2).
    static int RampStart;
    static int RampSmooth;
    static int MMRampBase;
    static int ClearTile;
    static int RoughTile;
    static int SandTile;
    static int GreenTile;
    static int PaveTile;
    static int MiscPaveTile;
    static int ClearToRoughLat;
    static int ClearToSandLat;
    static int ClearToGreenLat;
    static int ClearToPaveLat;
    static int HeightBase;
    static int BlackTile;
    static int BridgeSet;
    static int TrainBridgeSet;
    static int CliffSet;
    static int ShorePieces;
    static int WaterSet;
#if !TV2_EDITION_QM
    static int Ice1Set;
    static int Ice2Set;
    static int Ice3Set;
    static int SwampTile;
    static int BlueMoldTile;
    static int CrystalTile;
    static int CrystalCliff;
#endif
    static int SlopeSetPieces;
    static int SlopeSetPieces2;
    static int MonorailSlopes;
    static int Tunnels;
    static int TrackTunnels;
    static int DirtTunnels;
    static int DirtTrackTunnels;
    static int WaterfallEast;
    static int WaterfallWest;
    static int WaterfallNorth;
    static int WaterfallSouth;
    static int CliffRamps;
    static int PavedRoads;
    static int PavedRoadEnds;
    static int Medians;
    static int RoughGround;
    static int DirtRoadJunction;
    static int DirtRoadCurve;
    static int DirtRoadStraight;
    static int DestroyableCliffs;
    static int WaterCaves;
    static int WaterCliffs;
    static int PavedRoadSlopes;
    static int DirtRoadSlopes;
    static int Rocks;
    static int WaterBridge;
    // The bridge pieces, as read.
    static int BridgeTopLeft1;
    static int BridgeTopLeft2;
    static int BridgeBottomRight1;
    static int BridgeBottomRight2;
    static int BridgeTopRight1;
    static int BridgeTopRight2;
    static int BridgeBottomLeft1;
    static int BridgeBottomLeft2;
    static int BridgeMiddle1;
    static int BridgeMiddle2;

    // The first tile of each set in set order, then the total.
    static int TileSetIDLookup[SET_LOOKUP_SIZE];
    static int TileSetLookupCount;
    static int ShadowCasterTiles[SHADOW_CASTER_SETS];
    // The whole of C_SHADOW.SHP, owned.
    static ShapeSet const* CellShadowShapes;

private:
    void Free_Preview_Colors();
    // The type's data is the cache's, not its own: the base class must not free it.
    void Drop_Tile_Data();
};

TV2_ORIGINAL_NAME(IsometricTileTypeClass, "IsometricTileTypeClass");

// The main tile types of the theater, by tile number. A tile that neither a file nor an animation
// backs gets its record on first use: until then its number holds a reference to its set's values,
// so a set that claims many thousand tiles costs what its numbers cost, not a record each.
class IsometricTileTypeList {
public:
    // What every unmade tile of one set takes from it.
    struct PlainSet {
        char SetName[64];
        char FileRoot[64];
        int Marble;
        int NonMarble;
        int ToSnow;
        int ToTemperate;
        int SetStart;
        bool Morphable;
        bool AllowPlace;
        bool AllowBurrow;
        bool AllowVerdite;
        bool RequiredForRMG;
        bool ShadowCaster;
        bool DemandLoad;
    };

    int Count() const { return int(Slots.size()); }
    // The type of a number, its record made on first use; null past the ends.
    IsometricTileTypeClass* operator[](int number) const;
    // The record of a number when it has one; never makes one.
    IsometricTileTypeClass* Peek(int number) const {
        return number >= 0 && number < Count() ? Slots[size_t(number)].Record : nullptr;
    }
    // True for a number whose record waits for its first use.
    bool Is_Unmade(int number) const {
        return number >= 0 && number < Count() && Slots[size_t(number)].Record == nullptr &&
               Slots[size_t(number)].Set >= 0;
    }
    bool Add(IsometricTileTypeClass* type);
    // Takes the type's number out; the numbers after it move down, as the list always did.
    bool Delete(IsometricTileTypeClass const* type);
    // Forgets every number, made or not, freeing nothing.
    void Reset_Active();
    void Reserve(int count);
    // A set whose tiles may wait for their records; its index for `Add_Unmade`.
    int Add_Set(PlainSet const& set);
    // The next number, the `tile`-th (from 1) of set `set`, without a record yet.
    void Add_Unmade(int set, int tile);
    // The identifier a number's record has or would have; false past the ends.
    bool ID_Of(int number, char* out, size_t size) const;
    // Counts a use of a number's main image, on its record or until the record is made.
    void Count_Use(int number);
    void Clear_Use_Counts();

    // One number: its record, or its set, place in the set and uses until the record is made.
    struct Slot {
        IsometricTileTypeClass* Record;
        int Set; // -1 once a record holds the number
        int Number;
        int Tile;
        int Uses;
    };

private:
    IsometricTileTypeClass* Make(int number) const;

    mutable std::vector<Slot> Slots;
    std::vector<PlainSet> Sets;
};
extern IsometricTileTypeList IsometricTileTypes;
// The theater's tile palette at 8 bits a channel.
extern PaletteClass IsoTilePalette;
// The four slope depth shapes, owned.
extern ShapeSet const* SlopeZShapes[4];
// The tile drawers: entry 0 neutral, then one per distinct clamped tint; owned.
extern DynamicVectorClass<LightConvertClass*> TileDrawers;

// The one test every user of a cell's stored tile number makes: a number read from a map is kept
// as read, whatever it names.
inline bool Is_Valid_Tile_Type(int tile) {
    return tile >= 0 && tile < IsometricTileTypes.Count();
}

// Checks a tile file of `size` bytes in place and converts its cell offsets to the slot-relative
// form (a second pass changes nothing): a header without room for its offset table, or whose
// width or height is not below 256, leaves an empty tile; a cell record that does not lie wholly
// inside the file with its images, or whose extra image is 0 or 256 pixels or more across,
// becomes a hole. One log line names the file for each fault. False when the block cannot hold
// the header.
bool Check_Tile_File(unsigned char* data, size_t size, char const* name);

// Frees every tile type and its variants, leaving IsometricTileTypes empty.
void Free_Isometric_Tile_Types();
