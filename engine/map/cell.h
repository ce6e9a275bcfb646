// One square of the map: the tile laid on it, its height and slope, what stands and lies on it,
// its light, shroud and fog, its tag, and its save image.
#pragma once

#include "foundation/coord.h"
#include "foundation/point.h"
#include "foundation/vector.h"
#include "graphics/palette.h"
#include "objects/abstract.h"

class BuildingClass;
class BuildingTypeClass;
class ConvertClass;
class FoggedObjectClass;
class FootClass;
class HouseClass;
class LightConvertClass;
class ObjectClass;
class PixelFXClass;
class RadSiteClass;
class TagClass;
class TechnoClass;
class TerrainClass;
class TubeClass;
class UnitClass;
class AircraftClass;
class InfantryClass;
enum MZoneType : int;

extern GUID CLSID_CellClass;

class CellClass : public AbstractClass {
public:
    // The shroud flag word (VisFlags).
    enum : unsigned {
        VIS_PLACEMENT = 0x02, // inside the footprint of the placement that waits for the player
        VIS_COPY = 0x04,      // inside the footprint of the placement last sent
        VIS_MAPPED = 0x08,
        VIS_FULLY_MAPPED = 0x10,
    };
    // The cell flag word (Flags).
    enum : unsigned {
        FLAG_FULLY_SEEN = 0x1,
        FLAG_SEEN = 0x2,
        FLAG_GENERATED = 0x4,
        // A scenario waypoint names the cell.
        FLAG_WAYPOINT = 0x8,
        FLAG_HOUSE_FLAG = 0x10,
        FLAG_SHROUD_PENDING = 0x20,
        FLAG_FOG_CANDIDATE = 0x40,
        FLAG_BRIDGE_OWNER = 0x80,
        FLAG_BRIDGE_HERE = 0x100,
        FLAG_BRIDGE_FOOTPRINT_1 = 0x200,
        FLAG_BRIDGE_REMAINS = 0x400,
        FLAG_EAST_WEST_BRIDGE = 0x800,
        FLAG_BRIDGE_FOOTPRINT_2 = 0x1000,
        FLAG_BRIDGE_END_DAMAGED = 0x2000,
        // The same bit on a randomized tile: which of its two variants the cell shows.
        FLAG_VARIANT = 0x2000,
        FLAG_SPREAD_MARK = 0x8000,
        FLAG_BRIDGE_FOOTPRINT_3 = 0x10000,
        // The same bit on the ground: a shadow-casting tile covers the cell.
        FLAG_SHADOWED = 0x10000,
        // One bit, two readers: the cell's tile animation exists, and a vein attack runs.
        FLAG_TILE_ANIMATION = 0x20000,
        FLAG_VEIN_ATTACK = 0x20000,
        FLAG_PATH_AVOIDANCE = 0x40000,
        FLAG_HORIZONTAL_TAG_LINE = 0x100000,
        FLAG_VERTICAL_TAG_LINE = 0x200000,
        FLAG_FOGGED = 0x400000,
    };
    enum { HOUSE_SLOTS = 24 };

    CellClass();
    CellClass(NoInitClass const& noinit);
    ~CellClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType STDMETHODCALLTYPE What_Am_I() const override { return RTTI_CELL; }
    RTTIType Fetch_RTTI() const override { return RTTI_CELL; }
    int Fetch_Object_Size() const override { return sizeof(CellClass); }
    Coord Center_Coord() const override;
    bool On_Ground() const override;
    Coord As_Coord() const override;

    // ---- Record, height model, neighbours, tag and radiation. ----
    void Set_CellID(Cell const& cell) { CellID = cell; }
    int Get_Height(Point2D const& point) const;
    int Get_Height(Coord const& coord) const { return Get_Height(Point2D{coord.X, coord.Y}); }
    CellClass& Adjacent_Cell(FacingType facing) const;
    int GetLevel() const { return Level + ((Flags & FLAG_BRIDGE_OWNER) ? 4 : 0); }
    void Attach_Tag(TagClass* tag);
    // Drops the cell's references to a thing that goes away (not the base's two-argument hook).
    void Detach(AbstractClass const* thing);
    void Set_Rad_Site(RadSiteClass* site) { RadSite = site; }
    RadSiteClass* Get_Rad_Site() const { return RadSite; }
    bool IsRadiated() const { return RadLevel > 1.0; }
    int GetRadLevel() const;
    void RadLevel_Increase(double amount) { RadLevel += amount; }
    void RadLevel_Decrease(double amount);

    // ---- Occupiers and sub-positions. ----
    void Occupy_Down(ObjectClass* object, bool alt = false);
    void Occupy_Up(ObjectClass* object, bool alt = false);
    BuildingClass* Cell_Building() const;
    UnitClass* Cell_Unit(bool alt = false) const;
    AircraftClass* Cell_Aircraft(bool alt = false) const;
    InfantryClass* Cell_Infantry(bool alt = false) const;
    TerrainClass* Cell_Terrain(bool alt = false) const;
    ObjectClass* Cell_Find_Object(RTTIType kind, bool alt = false) const;
    // Drops what the crowded chains' index knows of the cell's chains (of every cell's without
    // one): for a cell made, loaded or destroyed, and a clear that bypasses Occupy_Down and Up.
    static void Forget_Crowded_Chains(CellClass const* cell = nullptr);
    // An object unlinked from a chain other than by Occupy_Up (an announcement of its end rewires
    // the one before it) leaves the crowded chains' index too.
    static void Crowded_Chain_Unlinked(ObjectClass const* object);
    TechnoClass* Cell_Techno(Point2D const& offset, bool alt = false,
                             TechnoClass const* exclude = nullptr) const;
    ObjectClass* Cell_Object(Point2D const& offset, bool alt = false) const;
    static int Spot_Index(Coord const& coord);
    bool Is_Spot_Free(int spot, bool alt = false) const;
    Coord Closest_Free_Spot(Coord const& coord, bool any = false, bool alt = false,
                            bool from_centre = false) const;
    void Incoming(Coord const& threat, bool forced = false, bool nokidding = false, bool alt = false);
    void Adjust_Threat(HousesType house, int amount);
    unsigned Occupation_Mask(HousesType house) const;
    bool TryAssignJumpjet(FootClass* jumpjet);
    bool Is_Occupied_Besides_Building() const;
    int Occupier_Height() const;
    void Force_New_Slope_For_Occupiers();
    FacingType Bounce_Direction(Coord const& coord) const;
    // Says once that an object was refused a second entry into a chain.
    void Log_Once_Loop_Refusal(ObjectClass const* object);

    // ---- Entry and building tests. ----
    bool Is_Clear_To_Move(SpeedType speed, bool ignore_infantry, bool ignore_vehicles, int zone,
                          MZoneType mzone, int level, bool bridge) const;
    bool Is_Clear_To_Build(SpeedType speed, BuildingTypeClass const* type, HouseClass* house) const;
    bool Can_Build_Here() const;
    bool Can_Burrow_Here() const;
    void Kill_Illegal_Occupiers(bool all);

    // ---- Fog, shroud, cloak and sensors. ----
    bool Is_Shrouded() const;
    bool Is_Fogged() const;
    void Unshroud();
    void IncreaseShroudCounter();
    void ReduceShroudCounter();
    bool Is_Cloaked(HousesType house) const;
    void Cloaked_By(HousesType house);
    void Uncloaked_By(HousesType house);
    bool Is_Sensed(HousesType house) const;
    void Sensed_By(HousesType house);
    void Unsensed_By(HousesType house);
    bool Is_Disguise_Sensed(HousesType house) const;
    void Disguise_Sensed_By(HousesType house);
    void Disguise_Unsensed_By(HousesType house);
    void Fog_Cell();
    void Unfog_Cell();
    void Remove_Fogged_Objects();
    void Draw_Shroud_And_Fog(Point2D const& point, TRect<int> const& clip);
    static void Draw_Shroud_Or_Fog_Shape(Point2D const& point, TRect<int> const& clip, int frame);
    static void Draw_Fog_Shape(Point2D const& point, TRect<int> const& clip, int frame);

    // ---- Land type, ramps, passability and tile tests. ----
    void Recalc_Attributes(int level = -1);
    void Recalc_Passability();
#if TV2_EDITION_QM
    bool Is_Verdite_Land() const;
#endif
    bool Is_Tile_Clear() const;
    bool Is_Tile_Water() const;
#if TV2_EDITION_QM
    bool Is_Tile_Not_Water() const;
#endif
    bool Is_Tile_Ramp() const;
    bool Is_Tile_Shore() const;
    bool Is_Tile_With_Water() const;
    bool Is_Tile_Misc_Pavement() const;
    bool Is_Tile_Pavement() const;
    bool Is_Tile_Dirt_Road() const;
    bool Is_Tile_Paved_Road() const;
    bool Is_Tile_Paved_Road_End() const;
    bool Is_Tile_Paved_Road_Slope() const;
    bool Is_Tile_Road_Median() const;
    bool Is_Tile_Bridge() const;
    bool Is_Tile_Train_Bridge() const;
    bool Is_Tile_Clear_To_Sand_LAT() const;
    bool Is_Tile_Clear_To_Green_LAT() const;
#if !TV2_EDITION_QM
    // Any tile of the three ice sets.
    bool Is_Tile_Ice() const;
#endif
    bool Is_Tile_Destroyable_Cliff() const;
    bool Is_Tile_Cliff() const;
    bool Fixup_LAT();
    int Clear_Icon(int tile, int variants) const;

    // ---- Bridges and tunnel entrances. ----
    bool Is_Bridge_Here() const {
        return (Flags & FLAG_BRIDGE_HERE) != 0;
    }
    void Set_Under_Rail_Bridge(FacingType facing, bool intact);
    void Destroy_Bridge();
    void On_Bridge_Collapse();
    bool Has_Tunnel() const;
    TubeClass* Get_Tunnel() const;
    bool Is_Near_Tunnel_NW() const;
    bool Is_Near_Tunnel_ES() const;

    // ---- Drawing, light and colours. ----
    void Draw_It(Point2D const& point, TRect<int> const& clip, bool skip) const;
    void Draw_Overlay(Point2D const& point, TRect<int> const& clip);
    void Draw_Overlay_Shadow(Point2D const& point, TRect<int> const& clip);
    Point2D Overlay_Draw_Offset() const;
    TRect<int> Cell_Render_Rect() const;
    TRect<int> Overlay_Render_Rect() const;
    TRect<int> Overlay_Shadow_Render_Rect() const;
    void Wipe_Depth(Point2D const& point, TRect<int> const& clip);
    void Draw_Shadow_Cast(Point2D const& point, TRect<int> const& clip);
    bool Draw_Placement_Cursor(Point2D const& point, TRect<int> const& clip, bool flag);
    void Register_For_Redraw();
    void Register_As_Dirty();
    void Shimmer();
    bool Should_Draw_As_Cloaked(HousesType house) const;
    void Init_Light(int& tint_scale, int& light_source_intensity, int& intensity, int& tinted_intensity,
                    int& object_intensity, int& red, int& green, int& blue) const;
    void Init_Drawer(LightConvertClass* drawer, int tint_scale, int light_source_intensity, int intensity,
                     int tinted_intensity, int object_intensity);
    void Pick_Drawer(LightConvertClass*& drawer, int& tint_scale, int& light_source_intensity, int& intensity,
                     int& tinted_intensity, int& object_intensity) const;
    void Recalc_Light();
    void Inc_Drawer_Ref_Count(LightConvertClass* drawer) const;
    void Dec_Drawer_Ref_Count(LightConvertClass* drawer) const;
    void Cell_Color(RGBClass& ground, RGBClass& object) const;
    unsigned Preview_Cell_Color(unsigned char& flag, bool skip_buildings) const;

    // ---- Resource, crates, flags, veins and walls. ----
    int Verdite_Type_Here() const;
    int Verdite_Value() const;
    char const* Verdite_Name() const;
    bool Place_Verdite(int type, int amount);
    bool Can_Verdite_Germinate(void const* type) const;
    bool Can_Verdite_Grow() const;
    bool Grow_Verdite();
    bool Can_Verdite_Spread() const;
    bool Spread_Verdite(bool flag);
    int Reduce_Verdite(int amount);
    int Verdite_Adjust(bool repick);
    int Reduce_Weed();
    bool Goodie_Check(FootClass* object);
    bool Flag_Place(HousesType house);
    bool Flag_Remove();
    int Get_Vein_Frame() const;
    bool Can_Place_Veins() const;
    void Place_Veins();
    void Redraw_Veins();
    void Trigger_Veins();
    bool Has_Wall_Or_Gate(int overlay, FacingType facing) const;
    void Wall_Update(bool placing);
    bool Reduce_Wall(int damage);
    void Set_Wall_Owner();
    BuildingClass* Get_Gate() const;

    Cell CellID;
    DynamicVectorClass<FoggedObjectClass*>* FoggedObjects;
    CellClass* BridgeOwnerCell;
    ObjectClass* ReservedObject;
    LightConvertClass* Drawer;
    int IsoTileTypeIndex;
    TagClass* Tag;
    BuildingTypeClass* Rubble;
    int OverlayTypeIndex;
    int SmudgeTypeIndex;
    int Passability;
    int WallOwner;
    int InfantryOwner;
    int AltInfantryOwner;
    int RedrawFrame;
    int ReservedFrame;
    int OverlayDrawFrame;
    TRect<int> OverlayDrawRect;
    unsigned CloakedByHouses;
    short SensedByHouses[HOUSE_SLOTS];
    short DisguiseSensedByHouses[HOUSE_SLOTS];
    unsigned BaseAreaHouses;
    FootClass* Jumpjet;
    ObjectClass* OccupierPtr;
    ObjectClass* AltOccupierPtr;
    int Land;
    double RadLevel;
    RadSiteClass* RadSite;
    PixelFXClass* PixelFX;
    int CoverCount;
    int TintScale;
    unsigned short LightSourceIntensity;
    short Intensity;
    short TintedIntensity;
    short ObjectIntensity;
    short TintRed;
    short TintGreen;
    short TintBlue;
    short TubeIndex;
    unsigned char OverlayDrawStamp;
    unsigned char IceGrowth;
    unsigned char SubTileIndex;
    signed char Level;
    unsigned char SlopeIndex;
    signed char TileHeightSteps;
    unsigned char OverlayData;
    unsigned char SmudgeData;
    // The last shroud and fog edge answers; -2 and -1 stand for the view's 254 and 255.
    signed char ShroudFrame;
    signed char FogFrame;
    unsigned char NeighbourCount;
    // Each bit field has a 32-bit word of its own.
    unsigned : 0;
    unsigned OccupationFlags : 8;
    unsigned : 0;
    unsigned AltOccupationFlags : 8;
    unsigned : 0;
    unsigned VisFlags : 5;
    unsigned : 0;
    int ShroudCounter;
    int GapCount;
    unsigned char NeedsRedraw;
    int FriendlyGapCount;
    unsigned Flags : 23;
};

// The saved record is 400 bytes where pointers take eight.
static_assert(sizeof(void*) != 8 || sizeof(CellClass) == 400);

TV2_ORIGINAL_NAME(CellClass, "CellClass");
TV2_ORIGINAL_NAME(FoggedObjectClass, "FoggedObjectClass");

// A point `distance` leptons away in a random direction (within the 512-cell range), and the
// point one cell away in a facing at the same height above the ground.
Coord Coord_Scatter(Coord const& coord, int distance, bool lock);

// The drawer of the local player's colour scheme; null while there is no player or scheme.
ConvertClass* Player_Scheme_Drawer();
Coord Adjacent_Coord_With_Height(Coord const& coord, FacingType facing);

// The cells drawn since start-up, for the frame report.
extern int CellCount;

// The cell's centre at ground height, without a virtual call.
Coord Crate_Sound_Coord(CellClass const& cell);
