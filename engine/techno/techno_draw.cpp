// The steps every techno's drawing shares: the translucency its visual character asks for, the
// pulsing tints of invulnerability and of an airstrike mark, and the depth corrections that keep
// bodies in front of or behind bridges, tunnels, cliffs and tall tiles.
#include <algorithm>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "display/tactical.h"
#include "enhancements/hd_vehicles.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "foundation/index.h"
#include "graphics/blit.h"
#include "graphics/bsurface.h"
#include "graphics/lightconvert.h"
#include "graphics/motlib.h"
#include "graphics/staticbuffer.h"
#include "graphics/voxdrsys.h"
#include "graphics/voxel.h"
#include "graphics/voxmat.h"
#include "objects/objtype.h"
#include "graphics/scheme.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "display/mouse.h"
#include "map/map.h"
#include "map/overtype.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "units/airstrike.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace techno_draw {

enum : unsigned {
    CELL_UNDER_RAIL_BRIDGE = 0x100,
    CELL_UNDER_HIGH_BRIDGE = 0x400,
    CELL_BRIDGE_FACES_NORTH = 0x800,
    CELL_DEPTH_SHADOWED = 0x10000,
};

// The neighbour of a cell, null where the map has none.
CellClass* Neighbour(CellClass const* cell, int facing) {
    if (cell == nullptr) return nullptr;
    Cell const at = Adjacent_Cell(cell->CellID, FacingType(facing & 7));
    if (!Map.Is_Valid(at)) return nullptr;
    CellClass& found = Map[at];
    return &found == &MapClass::Invalid_Cell() ? nullptr : &found;
}

CellClass* Own_Cell(TechnoClass const* techno) {
    CellClass* const cell = techno->Get_Cell_Ptr();
    return cell == &MapClass::Invalid_Cell() ? nullptr : cell;
}

bool Has_Tile(int index) {
    return index != 255 && index != 65535 && index >= 0;
}

int Tile_Pixel_Height(CellClass const* cell) {
    int index = cell->IsoTileTypeIndex;
    int sub = cell->SubTileIndex;
    if (!Has_Tile(index)) {
        index = IsometricTileTypeClass::ClearTile;
        sub = 0;
    }
    if (index < 0 || index >= IsometricTileTypes.Count()) return 0;
    int width = 0;
    int height = 0;
    if (!IsometricTileTypes[index]->Get_Tile_Pixel_Dimensions(sub, width, height)) return 0;
    return height;
}

bool Shows_Column(CellClass const* cell) {
    int const index = cell->IsoTileTypeIndex;
    int const set = IsometricTileTypeClass::BridgeSet;
    return Has_Tile(index) && index >= set + 6 && index <= set + 15;
}

// The bridge test of the depth fudge over one flag: the own cell, north-south neighbours that
// face north, east-west ones that do not.
bool Bridge_Fudge(TechnoClass const* techno, unsigned flag) {
    CellClass const* const cell = Own_Cell(techno);
    if (cell == nullptr || techno->OnBridge) return false;
    if ((cell->Flags & flag) != 0) return true;
    for (int facing : {FACING_S, FACING_N}) {
        CellClass const* const next = Neighbour(cell, facing);
        if (next != nullptr && (next->Flags & flag) != 0 && (next->Flags & CELL_BRIDGE_FACES_NORTH) != 0) {
            return true;
        }
    }
    for (int facing : {FACING_E, FACING_W}) {
        CellClass const* const next = Neighbour(cell, facing);
        if (next != nullptr && (next->Flags & flag) != 0 && (next->Flags & CELL_BRIDGE_FACES_NORTH) == 0) {
            return true;
        }
    }
    return false;
}

int Capped(int factor, int intensity) {
    return std::min((factor * intensity) >> 8, 2000);
}

// One step of a tint pulse. The airstrike's pulse differs in its phase 3 and 4 waits and its
// phase 5 threshold; `random` draws phase 2's spread.
void Step_Pulse(CDTimerClass<FrameTimerClass>& timer, int& stage, int effect_left, int wait_34, int threshold,
                bool random) {
    auto next = [&](int delay, int phase) {
        timer = delay;
        stage = phase;
    };
    switch (stage) {
    case 0:
        next(6, 1);
        return;
    case 6:
        if (effect_left <= 30) next(6, 7);
        return;
    case 9:
        if (timer.Value() == 0) stage = 10;
        return;
    default:
        break;
    }
    if (stage >= 10 || timer.Value() > 0) return;
    switch (stage) {
    case 1:
        next(4, 2);
        break;
    case 2:
#if TV2_EDITION_QM
        next(20 + (random && Scen != nullptr ? Scen->RandomNumber(-5, 5) : 0), 3);
#else
        (void)random;
        next(20, 3);
#endif
        break;
    case 3:
        next(wait_34, 4);
        break;
    case 4:
        next(wait_34 == 8 ? 16 : 64, 5);
        break;
    case 5:
        if (effect_left > threshold) {
            next(wait_34, 4);
        } else {
            stage = 6;
        }
        break;
    case 7:
        next(4, 8);
        break;
    case 8:
        next(20, 9);
        break;
    default:
        break;
    }
}

// The lighting drawer of a cell, made on first use; null when the cell cannot make one.
ConvertClass* Cell_Drawer(CellClass* cell) {
    if (cell == nullptr) return nullptr;
    if (cell->Drawer == nullptr) cell->Init_Drawer(nullptr, 0x10000, 0, 1000, 1000, 1000);
    return cell->Drawer;
}

ConvertClass* Scheme_Drawer(int index) {
    if (index < 0 || index >= ColorSchemes.Count() || ColorSchemes[index] == nullptr) return nullptr;
    return ColorSchemes[index]->Drawer;
}

} // namespace techno_draw

using namespace techno_draw;

bool TechnoClass::Body_Flags(bool voxel, ShapeFlags_Type remove, unsigned& flags) const {
    VisualType const visual = Visual_Character(false, nullptr);
    if (visual == VISUAL_UNSEEN) return false;
    flags = voxel ? 0x2000 : 0;
    if (remove == 0) {
        switch (visual) {
        case VISUAL_FAINT:
            flags |= 0x2;
            break;
        case VISUAL_HALF:
        case VISUAL_SHADOW:
            flags |= 0x4;
            break;
        case VISUAL_WARP:
            flags |= CloakStage.Stage != 0 ? 0xC : 0xA;
            break;
        default:
            break;
        }
    }
    if (IsBeingWarpedOut() || IsWarpingIn()) {
        bool thick = false;
#if TV2_EDITION_QM
        if (Fetch_RTTI() == RTTI_BUILDING) {
            BuildingTypeClass const* const type =
                static_cast<BuildingTypeClass const*>(static_cast<BuildingClass const*>(this)->Class_Of());
            thick = type != nullptr && type->DoubleThick;
        }
#endif
        flags |= thick ? 0x6 : 0x4;
    }
    return true;
}

bool TechnoClass::IsIronCurtained() const {
    return IronCurtainTimer.Value() > 0;
}

int TechnoClass::GetInvulnerabilityTintIntensity(int intensity) const {
    int const t = IronTintTimer.Value();
    switch (IronTintStage) {
    case 1:
        return Capped((3072 - 256 * t) / 6, intensity);
    case 2:
        return Capped(512, intensity);
    case 3:
        return Capped((461 * t + 1020) / 20, intensity);
    case 4:
        return Capped((1024 - 77 * t) / 8, intensity);
    case 5:
        return Capped((77 * t + 816) / 16, intensity);
    case 6:
        return Capped(51, intensity);
    case 7:
        return Capped((3072 - 461 * t) / 6, intensity);
    case 8:
        return Capped(512, intensity);
    case 9:
        return Capped((256 * t + 5120) / 20, intensity);
    default:
        return intensity;
    }
}

int TechnoClass::GetAirstrikeTintIntensity(int intensity) const {
#if TV2_EDITION_QM
    int const t = AirstrikeTintTimer.Value();
    switch (AirstrikeTintStage) {
    case 1:
        return Capped((3072 - 256 * t) / 6, intensity);
    case 2:
        return Capped(512, intensity);
    case 3:
        return Capped((256 * t + 5120) / 20, intensity);
    case 4:
        return Capped((32768 - 256 * t) >> 6, intensity);
    case 5:
        return Capped((256 * t + 16384) >> 6, intensity);
    case 6:
        return Capped(256, intensity);
    case 7:
        return Capped((3072 - 256 * t) / 6, intensity);
    case 8:
        return Capped(512, intensity);
    case 9:
        return Capped((256 * t + 5120) / 20, intensity);
    default:
        return intensity;
    }
#else
    return intensity;
#endif
}

int TechnoClass::GetEffectTintIntensity(int intensity) const {
    return GetAirstrikeTintIntensity(GetInvulnerabilityTintIntensity(intensity));
}

void TechnoClass::Update_Iron_Tint() {
    if (!IsIronCurtained()) {
        IronTintStage = 0;
        return;
    }
    Step_Pulse(IronTintTimer, IronTintStage, IronCurtainTimer.Value(), 8, 53, true);
}

void TechnoClass::Update_Airstrike_Tint() {
#if TV2_EDITION_QM
    bool marked = false;
    if (Fetch_RTTI() == RTTI_BUILDING && Airstrike != nullptr) {
        marked = Airstrike->Target == this;
    }
    if (!marked) {
        AirstrikeTintStage = 0;
        return;
    }
    Step_Pulse(AirstrikeTintTimer, AirstrikeTintStage, AirstrikeTimer.Value(), 64, 157, false);
#endif
}

ZGradientType TechnoClass::Get_Z_Gradient() const {
    return ZGradientType(2);
}

int TechnoClass::Get_Z_Adjust() const {
    int const h = Tactical::Z_Lepton_To_Pixel(Get_Height());
    RTTIType const kind = Fetch_RTTI();
    CellClass* const cell = Own_Cell(this);
    if (kind == RTTI_UNIT) {
        if (IsTethered) {
            TechnoClass* const contact = Radio_Link(0);
            if (contact != nullptr && contact->Fetch_RTTI() == RTTI_BUILDING &&
                contact->Mission == MISSION_UNLOAD) {
                return -h - 3;
            }
        }
        UnitTypeClass const* const type =
            static_cast<UnitTypeClass const*>(static_cast<UnitClass const*>(this)->Class_Of());
        if (type != nullptr && type->Harvester && cell != nullptr) {
            BuildingClass* const building = cell->Cell_Building();
            BuildingTypeClass const* const btype =
                building != nullptr ? static_cast<BuildingTypeClass const*>(building->Class_Of()) : nullptr;
            if (btype != nullptr && btype->Refinery) return -h - 14;
        }
    }
    if (cell == nullptr) return -h - 1;
    bool const slope = cell->SlopeIndex != 0;
    if (slope) {
        CellClass* const around[3] = {Neighbour(cell, FACING_S), Neighbour(cell, FACING_E),
                                      Neighbour(cell, FACING_SE)};
        if (around[0] != nullptr && around[1] != nullptr && around[2] != nullptr) {
            for (CellClass* next : around) {
                if (next->OverlayTypeIndex == -1) continue;
                int const overlay = next->OverlayTypeIndex;
                if (overlay >= 0 && overlay < OverlayTypes.Count() && OverlayTypes[overlay]->IsARock)
                    return 2 - h;
                break;
            }
        }
    }
    int const d = ((PrimaryFacing.Current().Raw >> 12) + 1) >> 1 & 7;
    for (int step : {1, -1, 0, 4, 3, 5}) {
        CellClass const* const next = Neighbour(cell, d + step);
        if (next == nullptr || next->SlopeIndex != 0) return -h - 1;
    }
    if (slope) return -h - 1;
    int steps[3];
    if (d == 0 || d == 6) {
        steps[0] = 4, steps[1] = 3, steps[2] = 5;
    } else if (d == 4 || d == 2) {
        steps[0] = 1, steps[1] = -1, steps[2] = 0;
    } else {
        return -h - 1;
    }
    if ((cell->Flags & CELL_DEPTH_SHADOWED) != 0) return -h - 1;
    for (int step : steps) {
        if ((Neighbour(cell, d + step)->Flags & CELL_DEPTH_SHADOWED) != 0) return -h - 1;
    }
    for (int step : steps) {
        if (Tile_Pixel_Height(Neighbour(cell, d + step)) >= 37) return -h - 2;
    }
    return -h - 1;
}

bool TechnoClass::Is_Z_Fudge_Bridge() const {
    return Bridge_Fudge(this, CELL_UNDER_RAIL_BRIDGE);
}

bool TechnoClass::Was_Z_Fudge_Bridge() const {
    return Bridge_Fudge(this, CELL_UNDER_HIGH_BRIDGE);
}

int TechnoClass::Get_Z_Fudge_Column() const {
    CellClass const* const cell = Own_Cell(this);
    if (cell == nullptr || (!Is_Z_Fudge_Bridge() && !Was_Z_Fudge_Bridge())) return 0;
    CellClass const* const south = Neighbour(cell, FACING_S);
    CellClass const* const east = Neighbour(cell, FACING_E);
    CellClass const* const south_east = Neighbour(cell, FACING_SE);
    if (south == nullptr || east == nullptr || south_east == nullptr) return 0;
    return ((Shows_Column(south) || Shows_Column(east)) ? 1 : 0) + (Shows_Column(south_east) ? 1 : 0);
}

int TechnoClass::Get_Z_Fudge_Tunnel() const {
    CellClass const* const cell = Own_Cell(this);
    if (cell == nullptr || OnBridge) return 0;
    CellClass const* const north = Neighbour(cell, FACING_N);
    CellClass const* const west = Neighbour(cell, FACING_W);
    if (north == nullptr || west == nullptr) return 0;
    CellClass const* tunnel = nullptr;
    if (cell->Has_Tunnel()) {
        tunnel = cell;
    } else if (north->Has_Tunnel()) {
        tunnel = north;
    } else if (west->Has_Tunnel()) {
        tunnel = west;
    } else {
        return 0;
    }
    CellClass const* const t_north = Neighbour(tunnel, FACING_N);
    CellClass const* const t_west = Neighbour(tunnel, FACING_W);
    if (t_north == nullptr || t_west == nullptr) return 0;
    CellClass const* const far_north = Neighbour(t_north, FACING_N);
    CellClass const* const far_west = Neighbour(t_west, FACING_W);
    if (far_north == nullptr || far_west == nullptr) return 0;
    return far_north->Has_Tunnel() || far_west->Has_Tunnel() ? 1 : 0;
}

int TechnoClass::Get_Z_Fudge_Cliff() const {
    CellClass const* const cell = Own_Cell(this);
    if (cell == nullptr || OnBridge) return 0;
    CellClass const* const next = Neighbour(cell, FACING_SE);
    if (next == nullptr) return 0;
    int const r = next->Level > cell->Level + 3 ? 2 : 0;
    CellClass const* const far = Neighbour(next, FACING_SE);
    if (far != nullptr && far->Level > cell->Level + 3) return 1;
    return r;
}

int TechnoClass::Get_Predator_Offset() const {
    return (ID + int(PredatorPhase)) % 400;
}

bool TechnoClass::Composing() const {
    return LogicalSurface != nullptr && LogicalSurface == UnitTypeClass::EightBitSurface &&
           UnitTypeClass::EightBitDrawer != nullptr && Fetch_RTTI() == RTTI_UNIT &&
           static_cast<UnitClass const*>(this)->IsDrawingVoxel;
}

void TechnoClass::Grow_Composite_Rect(TRect<int> const& rect) {
    TRect<int>& dirty = UnitCompositeDirtyRect;
    if (dirty.Width < 1 || dirty.Height < 1) {
        dirty = rect;
        return;
    }
    if (rect.Width < 1 || rect.Height < 1) return;
    if (rect.X < dirty.X) {
        dirty.Width += dirty.X - rect.X;
        dirty.X = rect.X;
    }
    if (rect.Y < dirty.Y) {
        dirty.Height += dirty.Y - rect.Y;
        dirty.Y = rect.Y;
    }
    if (rect.X + rect.Width > dirty.X + dirty.Width) dirty.Width = rect.X + rect.Width - dirty.X + 1;
    if (rect.Y + rect.Height > dirty.Y + dirty.Height) dirty.Height = rect.Y + rect.Height - dirty.Y + 1;
}

// A type drawn with its own palette keeps its own list of schemes under the same indexes.
int TechnoClass::GetRemapColour() const {
    int index = House != nullptr ? House->ColorScheme : 0;
    if (!IsClearlyVisibleTo(PlayerPtr)) {
        HouseClass const* const house = GetDisguiseHouse(true);
        if (house != nullptr) index = house->ColorScheme;
    }
    return index;
}

void TechnoClass::Techno_Draw_Object(ShapeSet const* shapes, int frame, Point2D const& at,
                                     TRect<int> const& window, DirType, int, int height,
                                     ZGradientType gradient, bool depth_write, int light,
#if TV2_EDITION_QM
                                     int tint,
#endif
                                     ShapeSet const* z_shapes, int z_frame, Point2D z_offset,
                                     ShapeFlags_Type remove) const {
    if (shapes == nullptr || LogicalSurface == nullptr) return;
    bool shadow = DrawShapeShadows;
    unsigned translucency = 0;
    if (!Body_Flags(false, remove, translucency)) return;
    VisualType const visual = Visual_Character(false, nullptr);
    RTTIType const kind = Fetch_RTTI();
    TechnoTypeClass const* const type = Techno_Type_Class();
    bool const composing = Composing();

    ConvertClass* drawer = nullptr;
    BuildingTypeClass const* const btype =
        kind == RTTI_BUILDING ? static_cast<BuildingTypeClass const*>(type) : nullptr;
    if (btype != nullptr && btype->TerrainPalette) {
        CellClass* const cell = &Map[Center_Coord()];
        drawer = Cell_Drawer(cell == &MapClass::Invalid_Cell() ? nullptr : cell);
        if (drawer == nullptr) return;
        light = cell->Intensity;
    } else {
        drawer = composing ? UnitTypeClass::EightBitDrawer : Scheme_Drawer(GetRemapColour());
    }

    Point2D point = at;
    if (kind == RTTI_AIRCRAFT) {
        int const lift = Tactical::Z_Lepton_To_Pixel(Get_Height());
        point.Y -= lift;
        height -= lift;
    }
    if (kind == RTTI_UNIT) {
        UnitTypeClass const* const utype = static_cast<UnitTypeClass const*>(type);
        if (utype != nullptr && (utype->SmallVisceroid || utype->LargeVisceroid)) shadow = false;
    }
    if (kind == RTTI_UNIT || kind == RTTI_INFANTRY) {
        if (Get_Height_AGL() != 0) {
            height -= Tactical::Z_Lepton_To_Pixel(Get_Height());
            shadow = false;
        } else {
            height += Get_Z_Adjust();
        }
    }
    if (type != nullptr && type->NoShadow) shadow = false;

    // Composing gathers palette indexes only: the one blit out brings the disguise's colours.
    if (!composing && !IsClearlyVisibleTo(PlayerPtr)) {
        ObjectTypeClass const* const disguise = GetDisguise(true);
        RTTIType const disguise_kind = disguise != nullptr ? disguise->Fetch_RTTI() : RTTI_NONE;
        if (disguise_kind == RTTI_OVERLAYTYPE || disguise_kind == RTTI_TERRAINTYPE) {
            CellClass* const cell = Get_Cell_Ptr();
            drawer = Cell_Drawer(cell == &MapClass::Invalid_Cell() ? nullptr : cell);
            if (drawer != nullptr) light = cell->Intensity;
        } else {
            HouseClass const* const house = GetDisguiseHouse(true);
            drawer = house != nullptr ? Scheme_Drawer(house->ColorScheme) : nullptr;
        }
        if (drawer == nullptr && PlayerPtr != nullptr) drawer = Scheme_Drawer(PlayerPtr->ColorScheme);
    }
    if (drawer == nullptr) return;

    unsigned flags =
        translucency | (gradient != ZGradientType(-1) ? 0x2000u : 0u) | (depth_write ? 0x4000u : 0u) | 0x800u;
    if (composing) {
        flags |= 0x20u;
        shadow = false;
    }
    flags &= ~unsigned(remove);
    if (composing) {
        SHPStruct const* const data = shapes->GetData();
        if (data != nullptr) {
            TRect<int> const bounds = data->GetFrameBounds(frame);
            TRect<int> const drawn(point.X + bounds.X - data->Width / 2,
                                   point.Y + bounds.Y - data->Height / 2, bounds.Width, bounds.Height);
            Grow_Composite_Rect(Intersect(Intersect(drawn, window), LogicalSurface->Get_Rect()));
        }
    }
    if (House != nullptr && House->Is_Player_Control() && IsDisguised()) flags = GetDisguiseFlags(flags);

    int intensity = Apparent_Brightness(light);
    bool tinted = IsIronCurtained();
#if TV2_EDITION_QM
    tinted = tinted || (kind == RTTI_BUILDING && Airstrike != nullptr && Airstrike->Target == this);
    if (Map.Is_Shrouded(Center_Coord())) tint = 0;
#endif
    if (tinted) intensity = GetEffectTintIntensity(intensity);

    // On the scratch surface only the plain indexes are gathered, as the voxel parts are: depth,
    // alpha and translucency come with the vehicle's one blit out (a depth test there would read
    // the screen's buffer at scratch coordinates).
    unsigned const drawn = composing ? 0x20u | 0x600u : flags | 0x600u;
    Draw_Shape(*LogicalSurface, *drawer, shapes, frame, point, window, ShapeFlags_Type(drawn), nullptr,
               height - 2, gradient, intensity,
#if TV2_EDITION_QM
               (unsigned short)tint,
#endif
               z_shapes, z_frame, z_offset);

    if ((visual == VISUAL_SOLID || visual == VISUAL_FAINT) && shadow) {
        int const h = Tactical::Z_Lepton_To_Pixel(Get_Height());
        Point2D spot = point;
        if (IsOnCarryall) spot.Y -= 14;
        SHPStruct const* const data = shapes->GetData();
        int const frames = data != nullptr ? data->Frames : 0;
        Draw_Shape(*LogicalSurface, *drawer, shapes, frame + frames / 2, spot, window,
                   ShapeFlags_Type((flags & ~0x6u) | 0x601), nullptr, -4 - h, ZGradientType(0), 1000);
    }
}

// The stored image's encoded rows as a surface of their own: each row starts with its byte count.
void TechnoClass::Techno_Blit_Voxel(StaticBufferClass::Entry const* entry, Point2D const& at,
                                    TRect<int> const& clip, ShapeFlags_Type flags, int intensity,
                                    int tint) const {
    if (entry == nullptr || entry->Rows == nullptr || LogicalSurface == nullptr) return;
    // On the vehicles' scratch surface only palette indexes are gathered; the one blit out of it
    // brings the colours, translucency and depth.
    bool const composing = Composing();
    ConvertClass* const drawer = composing ? UnitTypeClass::EightBitDrawer : Scheme_Drawer(GetRemapColour());
    if (drawer == nullptr) return;
    RLEBlitter* const blitter =
        drawer->RLEBlitter_From_Flags(ShapeFlags_Type(composing ? 0u : unsigned(flags) & ~0x10u));
    if (blitter == nullptr) return;
    int size = 0;
    for (int row = 0; row < entry->Height; ++row) {
        unsigned char const* const line = entry->Rows + size;
        size += line[0] | line[1] << 8;
    }
    if (size < 1) return;
    int const warp = (unsigned(flags) & 0x8u) != 0 ? Get_Predator_Offset() : 0;
    TRect<int> const dest(at.X + entry->X, at.Y + entry->Y, entry->Width, entry->Height);
    if (composing) Grow_Composite_Rect(Intersect(Intersect(dest, clip), LogicalSurface->Get_Rect()));
    BSurface encoded(size, 1, 1, entry->Rows);
    TRect<int> const whole(0, 0, entry->Width, entry->Height);
    // The scratch surface's blitter tests no depth: the final blit out of it takes the object's.
    int const depth = composing ? 0 : Get_Z_Adjust();
    ZGradientType const gradient = composing ? ZGRADIENT_0 : Get_Z_Gradient();
    RLE_Blit(*LogicalSurface, clip, dest, encoded, whole, whole, *blitter, depth, gradient, intensity, warp,
             nullptr, Point2D{0, 0}
#if TV2_EDITION_QM
             ,
             (unsigned short)tint
#endif
    );
#if !TV2_EDITION_QM
    (void)tint;
#endif
}

SurfaceRegion TechnoClass::Techno_Render_Voxel_Object(VoxelDataStruct const& voxel, Matrix3D const& matrix,
                                                      Point2D const& at, TRect<int> const& clip, int frame,
                                                      ShapeFlags_Type flags, int intensity, int tint) const {
    SurfaceRegion region{Point2D{0, 0}, TRect<int>(0, 0, 0, 0)};
    VoxelLibrary* const library = voxel.VoxelLibrary;
    MotionLibrary const* const motion = voxel.MotionLibrary;
    if (library == nullptr || library->LoadFailed || LogicalSurface == nullptr) return region;
    TechnoTypeClass const* const type = Techno_Type_Class();
#if TV2_EDITION_QM
    bool const own_depth = type != nullptr && type->UseBuffer;
    if (own_depth) VoxelDrawSystem::EnableZBuffer = 1;
#endif
    VoxelDrawSystem::Precalculate_Light(library, 0, 0, matrix, VoxelCameraMatrix, VoxelLightSource, 3.0f);
    RB_Hd_Owner(Fetch_RTTI());
    VoxelDrawSystem::Reset();
    for (unsigned section = 0; section < library->SectionCount; ++section) {
        Matrix3D placed = matrix;
        if (motion != nullptr && !motion->LoadFailed && motion->FrameCount > 0) {
            Matrix3D const* const moved =
                motion->Get_Matrix(int(section), int(unsigned(frame) % motion->FrameCount));
            if (moved != nullptr) placed = matrix * *moved;
        }
        VoxelDrawSystem::Prep_For_Object(library, int(section), 0, VoxelCameraMatrix * placed);
    }
    VoxelDrawSystem::RenderResult const rendered = VoxelDrawSystem::Render();
    region.Position = rendered.Offset;
    region.Rect = rendered.Rect;

    unsigned bits = unsigned(flags);
    if (IsBeingWarpedOut() || IsWarpingIn()) bits |= 0x4;
    if (House != nullptr && House->Is_Player_Control() && IsDisguised()) bits = GetDisguiseFlags(bits);
    TRect<int> window = clip;
    if (LogicalSurface != UnitTypeClass::EightBitSurface) {
        int const top = TacticalMap != nullptr ? TacticalMap->TacticalPos.Y : 0;
        if (SinkingOffset >= 1) {
            window = Intersect(window, TRect<int>(0, 0, TacticalRect.Width, SinkingOffset - top));
        } else if (IsSinking) {
            const_cast<TechnoClass*>(this)->SinkingOffset =
                short(at.Y + rendered.Offset.Y + rendered.Rect.Height + top);
        }
    }
    bool const composing = Composing();
    ConvertClass* const drawer = composing ? UnitTypeClass::EightBitDrawer : Scheme_Drawer(GetRemapColour());
    if (drawer != nullptr && rendered.Rect.Width > 0 && rendered.Rect.Height > 0 && window.Width > 0 &&
        window.Height > 0) {
        Blitter* const blitter = drawer->Blitter_From_Flags(ShapeFlags_Type(composing ? 0u : bits & ~0x10u));
        if (composing) {
            TRect<int> const dest(at.X + rendered.Offset.X, at.Y + rendered.Offset.Y, rendered.Rect.Width,
                                  rendered.Rect.Height);
            Grow_Composite_Rect(Intersect(Intersect(dest, window), LogicalSurface->Get_Rect()));
        }
        int const warp = (bits & 0x8u) != 0 ? Get_Predator_Offset() : 0;
        if (blitter != nullptr) {
            Blit_Block(*LogicalSurface, *drawer, VoxelDrawSystem::Get_Surface(), rendered.Rect,
                       Point2D{at.X + rendered.Offset.X, at.Y + rendered.Offset.Y}, window, nullptr, blitter,
                       Get_Z_Adjust(), Get_Z_Gradient(), intensity,
#if TV2_EDITION_QM
                       (unsigned short)tint,
#endif
                       warp);
        }
    }
#if TV2_EDITION_QM
    if (own_depth) VoxelDrawSystem::EnableZBuffer = 0;
#else
    (void)tint;
    (void)type;
#endif
    return region;
}

#if TV2_EDITION_QM
void TechnoClass::Draw_Voxel(VoxelDataStruct const& voxel, int frame, int key,
                             IndexClass<int, StaticBufferClass::Entry*>* cache, TRect<int> const& clip,
                             Point2D const& at, Matrix3D const& matrix, int light, ShapeFlags_Type remove,
                             int tint) const {
#else
void TechnoClass::Draw_Voxel(VoxelDataStruct const& voxel, int frame, int key,
                             IndexClass<int, StaticBufferClass::Entry*>* cache, TRect<int> const& clip,
                             Point2D const& at, Matrix3D const& matrix, int light,
                             ShapeFlags_Type remove) const {
    int const tint = 0;
#endif
    unsigned flags = 0;
    if (!Body_Flags(true, remove, flags)) return;
    if (House != nullptr && House->Is_Player_Control() && IsDisguised()) flags = GetDisguiseFlags(flags);
    int intensity = Apparent_Brightness(light);
    bool tinted = IsIronCurtained();
#if TV2_EDITION_QM
    tinted = tinted || (Fetch_RTTI() == RTTI_BUILDING && Airstrike != nullptr && Airstrike->Target == this);
#endif
    if (tinted) intensity = GetEffectTintIntensity(intensity);
    flags |= 0x800;
    TechnoTypeClass const* const type = Techno_Type_Class();
    // The HD layer is made by rendering: a cached image would carry none.
    if (cache == nullptr || (type != nullptr && type->DisableVoxelCache) || RB_Hd_Vehicles_Active()) key = -1;
    ShapeFlags_Type const drawn = ShapeFlags_Type(flags & ~unsigned(remove));
    if (key != -1) {
        StaticBufferClass::Entry* const entry = (*cache)[key];
        if (entry != nullptr) {
            Techno_Blit_Voxel(entry, at, clip, drawn, intensity, tint);
            return;
        }
    }
    if (voxel.VoxelLibrary == nullptr || voxel.MotionLibrary == nullptr) return;
    SurfaceRegion const region =
        Techno_Render_Voxel_Object(voxel, matrix, at, clip, frame, drawn, intensity, tint);
    if (key == -1 || region.Rect.Width < 1 || region.Rect.Height < 1) return;
    StaticBufferClass::Entry* entry = VoxelStaticBuffer.Add(VoxelDrawSystem::Get_Surface(), region);
    if (entry == nullptr || !cache->Add_Index(key, entry)) {
        // Emptying every cache at once keeps the buffer free of holes; this image is on screen already.
        ObjectTypeClass::Clear_Voxel_Indexes();
        if (entry == nullptr) entry = VoxelStaticBuffer.Add(VoxelDrawSystem::Get_Surface(), region);
        if (entry != nullptr) cache->Add_Index(key, entry);
    }
}

SurfaceRegion TechnoClass::Techno_Render_Voxel_Shadow(VoxelDataStruct const& voxel, Matrix3D const& matrix,
                                                      Point2D const& at, TRect<int> const& clip, int section,
                                                      ShapeFlags_Type flags, bool render_only,
                                                      Surface* shadow, int shadow_x, int shadow_y) const {
    SurfaceRegion region{Point2D{0, 0}, TRect<int>(0, 0, 0, 0)};
    VoxelLibrary* const library = voxel.VoxelLibrary;
    if (library == nullptr || library->LoadFailed) return region;
    TechnoTypeClass const* const type = Techno_Type_Class();
    Matrix3D placed = matrix;
    MotionLibrary const* const motion = voxel.MotionLibrary;
    if (motion != nullptr && !motion->LoadFailed) {
        Matrix3D const* const moved = motion->Get_Matrix(section, 0);
        if (moved != nullptr) placed = matrix * *moved;
    }
#if TV2_EDITION_QM
    bool const own_depth = type != nullptr && type->UseBuffer;
    if (own_depth) VoxelDrawSystem::EnableZBuffer = 1;
#endif
    Matrix3D flat;
    flat.Make_Identity();
    if (type != nullptr && type->ConsideredAircraft) flat.Scale(0.5f);
    RB_Hd_Owner(Fetch_RTTI());
    VoxelDrawSystem::Reset();
    VoxelDrawSystem::Prep_For_Shadow(library, section, 0, VoxelCameraMatrix * flat, placed,
                                     VoxelShadowLightVector, shadow, shadow_x, shadow_y);
    VoxelDrawSystem::RenderResult const rendered = VoxelDrawSystem::Render();
    region.Position = rendered.Offset;
    region.Rect = rendered.Rect;
    if (!render_only && LogicalSurface != nullptr && NormalDrawer != nullptr && rendered.Rect.Width > 0 &&
        rendered.Rect.Height > 0) {
        Blitter* const blitter = NormalDrawer->Blitter_From_Flags(flags);
        if (blitter != nullptr) {
            Blit_Block(*LogicalSurface, *NormalDrawer, VoxelDrawSystem::Get_Surface(), rendered.Rect,
                       Point2D{at.X + rendered.Offset.X, at.Y + rendered.Offset.Y}, clip, nullptr, blitter,
                       Get_Z_Adjust(), Get_Z_Gradient(), 1000,
#if TV2_EDITION_QM
                       0,
#endif
                       0);
        }
    }
#if TV2_EDITION_QM
    if (own_depth) VoxelDrawSystem::EnableZBuffer = 0;
#endif
    return region;
}

void TechnoClass::Techno_Draw_Voxel_Shadow(VoxelDataStruct const& voxel, int section, int key,
                                           IndexClass<int, StaticBufferClass::Entry*>* cache,
                                           TRect<int> const& clip, Point2D const& at, Matrix3D const& matrix,
                                           bool render_missing, Surface* shadow, int shadow_x,
                                           int shadow_y) const {
    ShapeFlags_Type const flags = ShapeFlags_Type(0x2001);
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (CloakState != 0 || (type != nullptr && type->NoShadow)) return;
    if (voxel.VoxelLibrary == nullptr || voxel.VoxelLibrary->LoadFailed) return;
    if (cache == nullptr || (type != nullptr && type->DisableShadowCache) || RB_Hd_Vehicles_Active())
        key = -1;
    if (key == -1) {
        Techno_Render_Voxel_Shadow(voxel, matrix, at, clip, section, flags, false, shadow, shadow_x,
                                   shadow_y);
        return;
    }
    StaticBufferClass::Entry* entry = (*cache)[key];
    if (entry != nullptr) {
        Techno_Blit_Voxel(entry, at, clip, flags, 1000, 0);
        return;
    }
    if (!render_missing) return;
    SurfaceRegion const region =
        Techno_Render_Voxel_Shadow(voxel, matrix, at, clip, section, flags, true, shadow, shadow_x, shadow_y);
    if (region.Rect.Width < 1 || region.Rect.Height < 1) return;
    entry = VoxelStaticBuffer.Add(VoxelDrawSystem::Get_Surface(), region);
    if (entry == nullptr || !cache->Add_Index(key, entry)) {
        ObjectTypeClass::Clear_Voxel_Indexes();
        if (entry == nullptr) entry = VoxelStaticBuffer.Add(VoxelDrawSystem::Get_Surface(), region);
        if (entry != nullptr) cache->Add_Index(key, entry);
    }
    Techno_Draw_Voxel_Shadow(voxel, section, key, cache, clip, at, matrix, false, shadow, shadow_x, shadow_y);
}
