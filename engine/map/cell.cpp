// The map cell: its record and initial state, height model, centre, neighbours, tag and
// radiation links, and its save image.
#include "map/cell.h"

#include <cstdio>
#include <cstring>

#include "display/mouse.h"
#include "foundation/standin.h"
#include "graphics/pixelfx.h"
#include "map/isotype.h"
#include "map/map.h"
#include "objects/object.h"
#include "originalsave.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "techno/techno.h"
#include "triggers/tag.h"
#include "winerror.h"

GUID CLSID_CellClass = {0xC1BF99CE, 0x1A8C, 0x11D2, {0x81, 0x75, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

CellClass::CellClass()
    : AbstractClass(), CellID(CELL_NONE), FoggedObjects(nullptr), BridgeOwnerCell(nullptr),
      ReservedObject(nullptr), Drawer(nullptr), IsoTileTypeIndex(0xFFFF), Tag(nullptr), Rubble(nullptr),
      OverlayTypeIndex(-1), SmudgeTypeIndex(-1), Passability(0), WallOwner(-1), InfantryOwner(-1),
      AltInfantryOwner(-1), RedrawFrame(-1), ReservedFrame(-1), OverlayDrawFrame(-1),
      OverlayDrawRect(0, 0, 0, 0), CloakedByHouses(0), SensedByHouses(), DisguiseSensedByHouses(),
      BaseAreaHouses(0), Jumpjet(nullptr), OccupierPtr(nullptr), AltOccupierPtr(nullptr), Land(LAND_CLEAR),
      RadLevel(0.0), RadSite(nullptr), PixelFX(nullptr), CoverCount(0), TintScale(0x10000),
      LightSourceIntensity(0), Intensity(1000), TintedIntensity(1000), ObjectIntensity(1000), TintRed(1000),
      TintGreen(1000), TintBlue(1000), TubeIndex(-1), OverlayDrawStamp(255), IceGrowth(0), SubTileIndex(0),
      Level(0), SlopeIndex(0), TileHeightSteps(0), OverlayData(0), SmudgeData(0), ShroudFrame(-2),
      FogFrame(-2), NeighbourCount(0), OccupationFlags(0), AltOccupationFlags(0), VisFlags(0),
      ShroudCounter(1), GapCount(0), NeedsRedraw(0), FriendlyGapCount(0), Flags(0) {
    Create_ID();
    OccupationFlags = 0;
    AltOccupationFlags = 0;
    Forget_Crowded_Chains(this);
}

// The owned lists are emptied too: a load that fails before the record arrives leaves a cell
// that is deleted as it is.
CellClass::CellClass(NoInitClass const& noinit) : AbstractClass(noinit) {
    Drawer = nullptr;
    Passability = 0;
    FoggedObjects = nullptr;
    PixelFX = nullptr;
    Forget_Crowded_Chains(this);
}

CellClass::~CellClass() {
    // What comes to lie where the cell was keeps no identity of the cell's load.
    tv2port_original_forget_kept_id(&Drawer);
    tv2port_original_forget_kept_id(&PixelFX);
    delete FoggedObjects;
    FoggedObjects = nullptr;
    delete PixelFX;
    PixelFX = nullptr;
    OccupierPtr = nullptr;
    Forget_Crowded_Chains(this);
    // The dummy cell's drawer is shared with whatever cell it stood for last.
    if (CellID != CELL_NONE) {
        if (Drawer != nullptr) Dec_Drawer_Ref_Count(Drawer);
        Drawer = nullptr;
    }
}

HRESULT CellClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_CellClass);
}

// ---- Height and centre. ----

namespace {

struct SlopePlane {
    double A, B, C, D, E;
};

// Rows 1 to 20 of the slope planes, from the level height (row 0 is flat and unused).
struct SlopePlanes {
    SlopePlane Row[21];
    SlopePlanes() {
        double const l = LEVEL_LEPTON_H;
        SlopePlane const rows[21] = {
            {0, 0, 0, 0, 0},           {1, 0, 0, l, 0},         {0, 1, 0, l, 0},
            {-1, 0, l, l, 0},          {0, -1, l, l, 0},        {1, 1, -l, l, 0},
            {-1, 1, 0, l, 0},          {-1, -1, l, l, 0},       {1, -1, 0, l, 0},
            {1, 1, 0, l, 0},           {-1, 1, l, l, 0},        {-1, -1, 2 * l, l, 0},
            {1, -1, l, l, 0},          {1, 1, 0, 2 * l, 0},     {-1, 1, l, 2 * l, 0},
            {-1, -1, 2 * l, 2 * l, 0}, {1, -1, l, 2 * l, 0},    {0, 0, 0, l / 2, l / 2},
            {0, 0, l, l / 2, -l / 2},  {0, 0, 0, l / 2, l / 2}, {0, 0, l, l / 2, -l / 2}};
        for (int i = 0; i < 21; ++i) Row[i] = rows[i];
    }
};

SlopePlanes const& Planes() {
    static SlopePlanes const planes;
    return planes;
}

} // namespace

int CellClass::Get_Height(Point2D const& point) const {
    int height = int(LEVEL_LEPTON_H * Level + 0.5);
    // Ramp types past the twenty sloped rows are read as flat.
    if (SlopeIndex == 0 || SlopeIndex > 20) return height;
    SlopePlane const& p = Planes().Row[SlopeIndex];
    double const s = LEVEL_LEPTON_H / 256.0;
    double v = p.A * (point.X & 0xFF) * s + p.B * (point.Y & 0xFF) * s + p.C + p.E;
    if (v < 0) v = 0;
    if (v > p.D) v = p.D;
    return int(height + v);
}

Coord CellClass::Center_Coord() const {
    return Crate_Sound_Coord(*this);
}

Coord Crate_Sound_Coord(CellClass const& cell) {
    return Coord(cell.CellID.X * 256 + 128, cell.CellID.Y * 256 + 128, cell.Get_Height(Point2D{128, 128}));
}

Coord CellClass::As_Coord() const {
    Coord centre = Center_Coord();
    if (Flags & FLAG_BRIDGE_HERE) centre.Z += BRIDGE_LEPTON_HEIGHT;
    return centre;
}

bool CellClass::On_Ground() const {
    return !Is_Tile_Water();
}

bool CellClass::Is_Tile_Clear() const {
    return IsoTileTypeIndex == 0 || IsoTileTypeIndex == 0xFFFF;
}

bool CellClass::Is_Tile_Water() const {
    int set = IsometricTileTypeClass::WaterSet;
    return set != -1 && IsoTileTypeIndex >= set && IsoTileTypeIndex < set + 14;
}

CellClass& CellClass::Adjacent_Cell(FacingType facing) const {
    if (facing < FACING_N || facing >= FACING_COUNT) return const_cast<CellClass&>(*this);
    return Map[::Adjacent_Cell(CellID, facing)];
}

// ---- Tag and references. ----

void CellClass::Attach_Tag(TagClass* tag) {
    if (Tag != nullptr) Tag->AttachCount--;
    Tag = tag;
    if (tag != nullptr) {
        Map.TaggedCells.Add(CellID);
        tag->AttachCount++;
    }
}

void CellClass::Detach(AbstractClass const* thing) {
    if (thing == static_cast<AbstractClass const*>(Tag)) {
        if (thing != nullptr) Tag->AttachCount--;
        Tag = nullptr;
        Map.TaggedCells.Delete(CellID);
    }
    if (thing == static_cast<AbstractClass const*>(BridgeOwnerCell)) BridgeOwnerCell = nullptr;
    if (thing == static_cast<AbstractClass const*>(ReservedObject)) ReservedObject = nullptr;
    if (FoggedObjects != nullptr && thing != nullptr && thing->Fetch_RTTI() == RTTI_FOGGEDOBJECT) {
        // Fogged records are things of their own, first in their layout as every thing is.
        for (int i = 0; i < FoggedObjects->Count(); ++i) {
            if (static_cast<void const*>((*FoggedObjects)[i]) == static_cast<void const*>(thing)) {
                FoggedObjects->Delete_Index(i);
                break;
            }
        }
    }
}

int CellClass::GetRadLevel() const {
    double limit = Rule != nullptr ? double(Rule->RadLevelMax) : 0.0;
    return int(RadLevel < limit ? RadLevel : limit);
}

void CellClass::RadLevel_Decrease(double amount) {
    RadLevel -= amount;
    if (RadLevel < 0.0) RadLevel = 0.0;
}

// ---- Save image. ----

HRESULT CellClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT result = AbstractClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    if (FoggedObjects != nullptr) {
        int count = FoggedObjects->Count();
        result = tv2port::typed_write(stream, &count, sizeof count, nullptr);
        if (FAILED(result)) return result;
        for (int i = 0; i < count; ++i) {
            FoggedObjectClass* entry = (*FoggedObjects)[i];
            result = tv2port::typed_write(stream, &entry, sizeof entry, nullptr);
            if (FAILED(result)) return result;
        }
    }
    return S_OK;
}

namespace {

// A cell that leaves the load (refused, or replaced by a later one at its position) takes its
// registration and its queued fields with it.
void Forget_Loaded(CellClass* cell) {
    Swizzler.Forget(cell, cell, sizeof(CellClass));
    if (cell->FoggedObjects != nullptr && cell->FoggedObjects->Vector != nullptr) {
        Swizzler.Forget(nullptr, cell->FoggedObjects->Vector,
                        unsigned(sizeof(FoggedObjectClass*)) * unsigned(cell->FoggedObjects->Length()));
    }
}

} // namespace

HRESULT CellClass::Load(IStream* stream) {
    HRESULT result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    bool const had_fog = Saved_Pointer_Was_Set(this, reinterpret_cast<void* const*>(&FoggedObjects));
    // The drawer and the glint are made again when the cell is drawn: until then a save writes
    // what the file held for them.
    tv2port_original_keep_read_id(&Drawer);
    tv2port_original_keep_read_id(&PixelFX);
    // What the rebuilding constructor resets, set in place: the image keeps the dispatch tables,
    // and a constructor run over loaded bytes lets an optimiser treat them as undefined.
    Drawer = nullptr;
    Passability = 0;
    FoggedObjects = nullptr;
    PixelFX = nullptr;
    // A position off the map diamond would put the cell where no walk or lookup expects one.
    if (!Map.In_Radar(CellID) || Map.Cells.Length() != MapClass::MAP_CELL_TOTAL) {
        std::fprintf(stderr, "map: a saved cell at %d,%d lies off the map; it is not loaded\n", CellID.X,
                     CellID.Y);
        Forget_Loaded(this);
        return E_FAIL;
    }
    if (had_fog) {
        FoggedObjects = new DynamicVectorClass<FoggedObjectClass*>();
        int count = 0;
        ULONG got = 0;
        result = tv2port::typed_read(stream, &count, sizeof count, &got);
        if (SUCCEEDED(result) && got != sizeof count) result = STG_E_READFAULT;
        // The count comes from the file: entries are read one by one until it or the data ends.
        for (int i = 0; SUCCEEDED(result) && i < count; ++i) {
            FoggedObjectClass* entry = nullptr;
            result = tv2port::typed_read(stream, &entry, sizeof entry, &got);
            if (SUCCEEDED(result) && got != sizeof entry) result = STG_E_READFAULT;
            if (SUCCEEDED(result) && !FoggedObjects->Add_Read(entry)) result = E_OUTOFMEMORY;
        }
        if (FAILED(result)) {
            FoggedObjects->Clear();
            Forget_Loaded(this);
            return result;
        }
        for (int i = 0; i < FoggedObjects->Count(); ++i) {
            Swizzler.Swizzle(reinterpret_cast<void**>(&(*FoggedObjects)[i]));
        }
    }
    Swizzle_Saved(this, BridgeOwnerCell);
    Swizzle_Saved(this, ReservedObject);
    Swizzle_Saved(this, Tag);
    Swizzle_Saved(this, Jumpjet);
    Swizzle_Saved(this, OccupierPtr);
    Swizzle_Saved(this, AltOccupierPtr);
    Forget_Crowded_Chains(this);
    Swizzle_Saved(this, RadSite);
    Swizzle_Saved(this, Rubble);
    if (OverlayTypeIndex == 179 || OverlayTypeIndex == 242) {
        OverlayTypeIndex = -1;
        OverlayData = 0;
    }
    CellClass*& slot = Map.Cells.Vector[CellID.X + CellID.Y * MapClass::MAP_CELL_W];
    if (slot != this) {
        if (slot != nullptr) Forget_Loaded(slot);
        Map.Release_Cell(slot);
        slot = this;
    }
    return S_OK;
}
