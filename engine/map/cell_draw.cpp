// A cell's drawing: its tile and smudge, its overlay and the overlay's shadow, the shadow its tile
// casts, the depth wipe under it, and the screen rectangles it asks the view to redraw.
#include <cstdio>
#include <cstring>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "effects/animtype.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "game/scenario.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/lightconvert.h"
#include "graphics/scheme.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/overtype.h"
#include "map/smudtype.h"
#include "map/verdite.h"
#include "objects/object.h"

// Draws one isometric cell onto LogicalSurface and works out the screen boxes and map colours that
// go with it. Tile_Shown settles which tile, subtile and variant a cell presents, and the tile
// drawing, the shadow cast and both colour methods start from its answer. The drawing methods and
// the box methods repeat the same placement sums, 15 pixels up for each Level plus the overlay's
// own offset, so a change to one side must be made to the other or redraws will miss part of the
// picture. The cell's Drawer is created on first use by whichever of the tile, overlay or shadow
// methods needs it first.
int CellCount = 0;

namespace {

using Tiles = IsometricTileTypeClass;

constexpr ShapeFlags_Type PICTURE_FLAGS = ShapeFlags_Type(0x4E00);
constexpr ShapeFlags_Type SHADOW_FLAGS = ShapeFlags_Type(0x4601);
constexpr ShapeFlags_Type CURSOR_FLAGS = ShapeFlags_Type(0x10600);
constexpr ShapeFlags_Type CURSOR_BEHIND_FLAGS = ShapeFlags_Type(0x20600);

// The 4 x 4 pattern that varies the bridge body's frames from cell to cell.
constexpr int SmallPattern[16] = {0, 1, 2, 3, 3, 2, 1, 0, 2, 3, 0, 1, 1, 0, 3, 2};

// Any index outside the list, -1 included, gives null. An index inside it can still hold a null
// entry, so callers test the result either way.
OverlayTypeClass const* Draw_Overlay_Of(int overlay) {
    return (overlay >= 0 && overlay < OverlayTypes.Count()) ? OverlayTypes[overlay] : nullptr;
}

// A null Type means there is nothing to show. Variant 0 is the type itself, and higher numbers
// step to later tiles of its set.
struct TileChoice {
    IsometricTileTypeClass const* Type = nullptr;
    int SubTile = 0;
    int Variant = 0;
};

// The tile a cell shows: the clear tile's variant for its place when it has none.
TileChoice Tile_Shown(CellClass const& cell) {
    TileChoice choice;
    if (cell.IsoTileTypeIndex == ISOTILE_NONE) {
        if (!Is_Valid_Tile_Type(Tiles::ClearTile)) return choice;
        choice.Type = IsometricTileTypes[Tiles::ClearTile];
        if (choice.Type != nullptr)
            choice.Variant = cell.Clear_Icon(Tiles::ClearTile, choice.Type->VariantCount);
        return choice;
    }
    // An index that is set but invalid leaves Type null and does not fall back to the clear tile.
    if (!Is_Valid_Tile_Type(cell.IsoTileTypeIndex)) return choice;
    choice.Type = IsometricTileTypes[cell.IsoTileTypeIndex];
    choice.SubTile = cell.SubTileIndex;
    if (choice.Type == nullptr || choice.Type->VariantCount < 2) return choice;
    // A randomized subtile takes its variant from a flag stored on the cell, so it can only be 0
    // or 1. Other tiles derive it through Clear_Icon from the full VariantCount. Types with fewer
    // than two variants have already left with variant 0.
    if (choice.Type->Is_Randomized(cell.SubTileIndex)) {
        choice.Variant = (cell.Flags & CellClass::FLAG_VARIANT) != 0 ? 1 : 0;
    } else {
        choice.Variant = cell.Clear_Icon(cell.IsoTileTypeIndex, choice.Type->VariantCount);
    }
    return choice;
}

bool Has_Bridge_Body(CellClass const& cell) {
    return (cell.Flags & CellClass::FLAG_BRIDGE_OWNER) != 0;
}

bool Lifted_Frame(CellClass const& cell) {
    return cell.OverlayData >= 9 && cell.OverlayData <= 17;
}

// Gives pixels to add to Y, so negative values lift the picture. A bridge body with OverlayData 12
// goes up 31, one with OverlayData 3 goes up 16, and OVERLAY_LIFTED without a body goes up 15.
int Vertical_Adjustment(CellClass const& cell) {
    if (Has_Bridge_Body(cell)) return Lifted_Frame(cell) ? -31 : -16;
    return cell.OverlayTypeIndex == OVERLAY_LIFTED ? -15 : 0;
}

// The picture of a building's rubble and its shadow; null when the type leaves none.
ShapeSet const* Rubble_Shape(BuildingTypeClass const* type, int& frame) {
    ShapeSet const* set = nullptr;
    // Frame is cleared before the call because callers pass in a variable that may already hold
    // OverlayData, which has no meaning for a rubble picture.
    frame = 0;
    return type->Get_Rubble_Shape(&set, &frame) ? set : nullptr;
}

ShapeSet const* Rubble_Shadow(BuildingTypeClass const* type, int& frame) {
    ShapeSet const* set = nullptr;
    frame = 0;
    return type->Get_Rubble_Shadow(&set, &frame) ? set : nullptr;
}

// C++ remainders take the sign of the dividend, which would give a negative offset into a run of
// pictures: -7 and 4 give -3, turned here into 1. A zero divisor gives 0, which covers types with
// fewer than four slope pictures.
int Safe_Mod(int value, int divisor) {
    if (divisor == 0) return 0;
    int const rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

// The resource's picture is one of its type's run of overlays, picked by the cell's place and slope.
OverlayTypeClass const* Verdite_Picture(CellClass const& cell) {
    int const verdite = Which_Verdite_Type(cell.OverlayTypeIndex);
    if (verdite < 0 || verdite >= Verdites.Count() || Verdites[verdite] == nullptr) return nullptr;
    VerditeClass const& type = *Verdites[verdite];
    if (type.Image == nullptr) return nullptr;
    // With NumImages 12 and NumSlopes 8, cell (5, 7) has product 35. On flat ground it takes
    // picture 35 mod 12 = 11 of the run. On slope 3 each slope owns 8 / 4 = 2 pictures, so it
    // takes 12 + 2 * 2 + 1 = 17. The choice depends on nothing but place and slope, so drawing and
    // box measuring agree from frame to frame.
    int const product = cell.CellID.X * cell.CellID.Y;
    int overlay = type.Image->HeapID;
    if (cell.SlopeIndex == 0) {
        overlay += Safe_Mod(product, type.NumImages);
    } else {
        int const per_slope = type.NumSlopes / 4;
        overlay += type.NumImages + per_slope * (cell.SlopeIndex - 1) + Safe_Mod(product, per_slope);
    }
    return Draw_Overlay_Of(overlay);
}

// Depth shapes exist for ramps 1 to 4; steeper ground has none.
ShapeSet const* Slope_Depth_Shape(int slope) {
    return (slope >= 1 && slope <= 4) ? SlopeZShapes[slope - 1] : nullptr;
}

// The corner is taken at height 0, so callers must subtract 15 * Level themselves. A cell is 256
// units wide, so cell (3, 4) starts at (768, 1024). With no TacticalMap the static absolute
// conversion is used.
Point2D North_Corner_Pixel(CellClass const& cell) {
    Point2D pixel{0, 0};
    Coord const corner(cell.CellID.X * 256, cell.CellID.Y * 256, 0);
    if (TacticalMap != nullptr) {
        TacticalMap->Coord_To_Pixel(corner, pixel);
    } else {
        pixel = Tactical::Coord_To_Pixel_Absolute(corner);
    }
    return pixel;
}

// A frame's box around the overlay's place, as the view measures pictures.
TRect<int> Frame_Rect(CellClass const& cell, ShapeSet const* shape, int frame, bool shadow_shift) {
    if (shape == nullptr) return TRect<int>(0, 0, 0, 0);
    const_cast<ShapeSet*>(shape)->Load();
    ShapeSet const* data = shape->GetData();
    if (data == nullptr) return TRect<int>(0, 0, 0, 0);
    Point2D const offset = Overlay_Draw_Offset(cell.OverlayTypeIndex);
    Point2D p = North_Corner_Pixel(cell);
    p.X += offset.X;
    // The final 15 moves from the cell's north corner down to the middle of its 30 pixel high
    // diamond.
    p.Y += offset.Y + Vertical_Adjustment(cell) - 15 * cell.Level + TacticalRect.Y + 15;
    if (shadow_shift && Has_Bridge_Body(cell) && Lifted_Frame(cell)) {
        p.X -= 15;
        p.Y += 7;
    }
    // Frame bounds are measured from the shape's top left corner while the shape is centred on p,
    // hence the half sizes. In a shape 48 wide, a frame starting at column 10 begins at p.X + 10 -
    // 24, or p.X - 14.
    TRect<int> const bounds = shape->GetFrameBounds(frame);
    int const half_width = short(data->Width) / 2;
    int const half_height = short(data->Height) / 2;
    return TRect<int>(p.X + bounds.X - half_width, p.Y + bounds.Y - half_height, bounds.Width, bounds.Height);
}

// Shadows occupy the second half of a shape's frames, so adding this to a picture's frame finds
// its shadow: with 20 frames, picture 3 has shadow 13. A shape without data gives 0.
int Half_Frames(ShapeSet const* shape) {
    ShapeSet const* data = shape != nullptr ? shape->GetData() : nullptr;
    return data != nullptr ? short(data->Frames) / 2 : 0;
}

TRect<int> Union_Of(TRect<int> const& a, TRect<int> const& b) {
    // An empty box must be dropped, not merged, because empty boxes sit at (0, 0) and would
    // stretch the union to the screen's origin. For real boxes, (100, 50, 60, 30) and (90, 70, 40,
    // 40) give (90, 50, 70, 60).
    if (a.Width < 1 || a.Height < 1) return b;
    if (b.Width < 1 || b.Height < 1) return a;
    int const left = a.X < b.X ? a.X : b.X;
    int const top = a.Y < b.Y ? a.Y : b.Y;
    int const right = (a.X + a.Width) > (b.X + b.Width) ? a.X + a.Width : b.X + b.Width;
    int const bottom = (a.Y + a.Height) > (b.Y + b.Height) ? a.Y + a.Height : b.Y + b.Height;
    return TRect<int>(left, top, right - left, bottom - top);
}

} // namespace

// Null comes back when there is no player, the scheme index is out of range or the entry is empty,
// so callers must test the result.
ConvertClass* Player_Scheme_Drawer() {
    if (PlayerPtr == nullptr) return nullptr;
    int const scheme = PlayerPtr->ColorScheme;
    if (scheme < 0 || scheme >= ColorSchemes.Count() || ColorSchemes[scheme] == nullptr) return nullptr;
    return ColorSchemes[scheme]->Drawer;
}

void CellClass::Draw_It(Point2D const& point, TRect<int> const& clip, bool skip) const {
    if (skip || LogicalSurface == nullptr) return;
    // Drawing is const to callers, but the Drawer is built lazily, so the cast is needed for that
    // one change to the cell.
    CellClass* self = const_cast<CellClass*>(this);
    if (Drawer == nullptr) self->Init_Drawer(nullptr, 0x10000, 0, 1000, 1000, 1000);
    TileChoice const tile = Tile_Shown(*this);
    ++CellCount;
    // With point.Y 200, a TacticalRect.Y of 16 and Level 2, the tile goes to y = 186.
    int const y = point.Y + TacticalRect.Y - 15 * Level;
    if (tile.Type != nullptr && tile.Type->Tile_Data() != nullptr) {
        tile.Type->Draw_Tile(Drawer, tile.SubTile, *LogicalSurface, point.X, y, clip, Level, TintedIntensity,
                             true, tile.Variant, false);
    }
    if (SmudgeTypeIndex != -1 && SmudgeTypeIndex < SmudgeTypes.Count() &&
        SmudgeTypes[SmudgeTypeIndex] != nullptr) {
        // Drawn after the tile so that it lies over it. Unlike the tile, the smudge is placed
        // relative to the clip rectangle, and by the cell's middle column, 30 pixels in.
        SmudgeTypes[SmudgeTypeIndex]->Draw_It(Point2D{point.X - clip.X + 30, y - clip.Y}, clip, SmudgeData,
                                              Level * LEVEL_LEPTON_H, CellID);
    }
}

Point2D CellClass::Overlay_Draw_Offset() const {
    // The leading :: is required, because inside the class the bare name finds this method and
    // hides the free function. The sum matches the one in Draw_Overlay without the caller's point
    // and clip.
    Point2D const offset = ::Overlay_Draw_Offset(OverlayTypeIndex);
    return Point2D{offset.X + 30, offset.Y + Vertical_Adjustment(*this) - 15 * Level + TacticalRect.Y + 15};
}

void CellClass::Draw_Overlay(Point2D const& point, TRect<int> const& clip) {
    if (OverlayTypeIndex == OVERLAY_VEINHOLE || OverlayTypeIndex == OVERLAY_VEINHOLE_DUMMY) return;
    OverlayTypeClass const* overlay = Draw_Overlay_Of(OverlayTypeIndex);
    if (overlay == nullptr || LogicalSurface == nullptr) return;
    Point2D const offset = ::Overlay_Draw_Offset(OverlayTypeIndex);
    Point2D const at{offset.X + point.X - clip.X + 30, offset.Y + Vertical_Adjustment(*this) - 15 * Level +
                                                           TacticalRect.Y + point.Y - clip.Y + 15};
    // A bridge body is given the depth of ground four levels higher: at Level 2 its depth is -2 -
    // 15 * 6 = -92, where an ordinary overlay gets -32.
    int const level = Level + (Has_Bridge_Body(*this) ? 4 : 0);
    int const depth = -2 - 15 * level;
    if (Drawer == nullptr) Init_Drawer(nullptr, 0x10000, 0, 1000, 1000, 1000);
    Surface& surface = *LogicalSurface;

    if (Has_Bridge_Body(*this)) {
        if (OverlayDrawFrame == Frame && OverlayDrawStamp == Map.RedrawCounter && OverlayDrawRect == clip)
            return;
        int frame = OverlayData;
        // Only base frames 0 and 9 are varied; other values are drawn as stored. Cell (5, 6) reads
        // entry 1 + 4 * 2 = 9, which is 3, so frame 0 becomes 3 and frame 9 becomes 12. No row or
        // column of the pattern repeats a number, so neighbours along either axis differ.
        if (OverlayData == 0 || OverlayData == 9) frame += SmallPattern[(CellID.X & 3) + 4 * (CellID.Y & 3)];
        if (Drawer != nullptr) {
            Draw_Shape(surface, *Drawer, overlay->Get_Image_Data(), frame, at, clip, PICTURE_FLAGS, nullptr,
                       depth, ZGRADIENT_0, ObjectIntensity);
        }
        OverlayDrawFrame = Frame;
        OverlayDrawRect = TacticalRect;
        OverlayDrawStamp = Map.RedrawCounter;
        return;
    }

    // The type index chooses which overlay's picture to use, and OverlayData then chooses the
    // frame inside it. It is drawn at a fixed intensity of 1000 through TerrainDrawer, not with
    // the cell's own light, and on a ramp with that ramp's depth shape.
    if (overlay->IsVerdite) {
        OverlayTypeClass const* picture = Verdite_Picture(*this);
        if (picture == nullptr || TerrainDrawer == nullptr) return;
        Draw_Shape(surface, *TerrainDrawer, picture->Get_Image_Data(), OverlayData, at, clip, PICTURE_FLAGS,
                   nullptr, depth, ZGRADIENT_0, 1000,
#if TV2_EDITION_QM
                   0,
#endif
                   SlopeIndex != 0 ? Slope_Depth_Shape(SlopeIndex) : nullptr, 0, Point2D{0, 0});
        return;
    }

    // Walls are drawn through the player's scheme and not the cell's Drawer, so without a usable
    // scheme nothing is drawn.
    if (overlay->IsWall) {
        ConvertClass* drawer = Player_Scheme_Drawer();
        if (drawer == nullptr) return;
        Draw_Shape(surface, *drawer, overlay->Get_Image_Data(), OverlayData, at, clip, PICTURE_FLAGS, nullptr,
                   depth, ZGRADIENT_2, Intensity);
        return;
    }

    if (OverlayTypeIndex == OVERLAY_VEINS) {
        if (TerrainDrawer == nullptr) return;
        Draw_Shape(surface, *TerrainDrawer, overlay->Get_Image_Data(), OverlayData, at, clip, PICTURE_FLAGS,
                   nullptr, depth, ZGRADIENT_0, TintedIntensity,
#if TV2_EDITION_QM
                   0,
#endif
                   SlopeIndex != 0 ? Slope_Depth_Shape(SlopeIndex) : nullptr, 0, Point2D{30, -2});
        return;
    }

    // Upright overlays get 15 more off their depth than flat ones and rocks. At Level 2 that is
    // -15 - 30 - 2 = -47 against -32.
    int const extra = (overlay->DrawFlat || overlay->IsARock) ? 0 : -15;
    ZGradientType const gradient = overlay->DrawFlat ? ZGRADIENT_0 : ZGRADIENT_2;
    ShapeSet const* shape = overlay->Get_Image_Data();
    int frame = OverlayData;
    if (overlay->IsCrate) {
        frame = 0;
    } else if (overlay->IsRubble) {
        // The rubble type supplies both shape and frame, replacing OverlayData. Without a Rubble
        // type, or when it leaves no picture, nothing is drawn.
        shape = Rubble != nullptr ? Rubble_Shape(Rubble, frame) : nullptr;
        if (shape == nullptr) return;
    }
    if (Drawer == nullptr) return;
    Draw_Shape(surface, *Drawer, shape, frame, at, clip, PICTURE_FLAGS, nullptr, extra - 15 * Level - 2,
               gradient, TintedIntensity);
}

void CellClass::Draw_Overlay_Shadow(Point2D const& point, TRect<int> const& clip) {
    OverlayTypeClass const* overlay = Draw_Overlay_Of(OverlayTypeIndex);
    if (overlay == nullptr || LogicalSurface == nullptr) return;
    Point2D const offset = ::Overlay_Draw_Offset(OverlayTypeIndex);
    Point2D at{offset.X + point.X - clip.X + 30,
               offset.Y + Vertical_Adjustment(*this) - 15 * Level + TacticalRect.Y + point.Y - clip.Y + 15};
    // The shadow of a lifted bridge frame falls 15 pixels left and 7 down of its picture.
    // Frame_Rect applies the same shift when asked for a shadow box, so the two must change
    // together.
    if (Has_Bridge_Body(*this) && Lifted_Frame(*this)) {
        at.X -= 15;
        at.Y += 7;
    }
    if (Drawer == nullptr) Init_Drawer(nullptr, 0x10000, 0, 1000, 1000, 1000);
    if (Drawer == nullptr) return;
    ShapeSet const* shape = overlay->Get_Image_Data();
    int frame = 0;
    if (overlay->IsRubble) {
        shape = Rubble != nullptr ? Rubble_Shadow(Rubble, frame) : nullptr;
        if (shape == nullptr) return;
    } else {
        if (shape == nullptr) return;
        const_cast<ShapeSet*>(shape)->Load();
        frame = (overlay->IsCrate ? 0 : OverlayData) + Half_Frames(shape);
    }
    // Depth uses the plain Level, without the four levels Draw_Overlay adds for a bridge body, so
    // the shadow lies at the height of the ground.
    Draw_Shape(*LogicalSurface, *Drawer, shape, frame, at, clip, SHADOW_FLAGS, nullptr, -2 - 15 * Level,
               ZGRADIENT_0, 1000);
}

TRect<int> CellClass::Cell_Render_Rect() const {
    Point2D const p = North_Corner_Pixel(*this);
    TRect<int> rect(p.X - 30, p.Y - 15 * Level + TacticalRect.Y, 60, 30);
    if (IsoTileTypeIndex == ISOTILE_NONE) return rect;
    if (!Is_Valid_Tile_Type(IsoTileTypeIndex) || IsometricTileTypes[IsoTileTypeIndex] == nullptr) return rect;
    IsometricTileTypeClass const& type = *IsometricTileTypes[IsoTileTypeIndex];
    unsigned char const* data = type.Tile_Data();
    if (data == nullptr) {
        // A tile whose data is not present covers nothing. Zero height makes Union_Of discard the
        // box.
        rect.Height = 0;
        return rect;
    }
    // The file data is raw bytes, so the header is copied out, which avoids any demand on
    // alignment.
    Tiles::TileFileHeader header;
    std::memcpy(&header, data, sizeof header);
    long long const slots = static_cast<long long>(header.Width) * header.Height;
    if (slots <= 0) return rect;
    // A subtile past the end of the tile's grid is held to the last slot: in a 2 by 2 tile,
    // subtile 7 reads slot 3.
    int const slot = SubTileIndex < slots - 1 ? SubTileIndex : int(slots - 1);
    Tiles::TileCellHeader record;
    if (type.Cell_Record(slot, &record) == nullptr || (record.Flags & Tiles::CELL_HAS_EXTRA) == 0)
        return rect;
    // Extra art that starts above the tile makes the box taller upwards while its bottom edge
    // stays put. With record.Y 40 and ExtraY 10, the box rises 30 pixels and becomes 60 high. Art
    // starting lower adds nothing.
    int const extra = record.Y - record.ExtraY > 0 ? record.Y - record.ExtraY : 0;
    rect.Y -= extra;
    rect.Height = 30 + extra;
    return rect;
}

TRect<int> CellClass::Overlay_Render_Rect() const {
    OverlayTypeClass const* overlay = Draw_Overlay_Of(OverlayTypeIndex);
    if (overlay == nullptr) return TRect<int>(0, 0, 0, 0);
    ShapeSet const* shape = nullptr;
    int frame = overlay->IsCrate ? 0 : OverlayData;
    if (overlay->IsVerdite) {
        OverlayTypeClass const* picture = Verdite_Picture(*this);
        shape = picture != nullptr ? picture->Get_Image_Data() : nullptr;
    } else if (overlay->IsRubble) {
        shape = Rubble != nullptr ? Rubble_Shape(Rubble, frame) : nullptr;
    } else {
        shape = overlay->Get_Image_Data();
    }
    return Frame_Rect(*this, shape, frame, false);
}

TRect<int> CellClass::Overlay_Shadow_Render_Rect() const {
    OverlayTypeClass const* overlay = Draw_Overlay_Of(OverlayTypeIndex);
    if (overlay == nullptr) return TRect<int>(0, 0, 0, 0);
    ShapeSet const* shape = overlay->Get_Image_Data();
    if (shape == nullptr) return TRect<int>(0, 0, 0, 0);
    const_cast<ShapeSet*>(shape)->Load();
    int const frame = (overlay->IsCrate ? 0 : OverlayData) + Half_Frames(shape);
    return Frame_Rect(*this, shape, frame, true);
}

void CellClass::Wipe_Depth(Point2D const& point, TRect<int> const& clip) {
    if (LogicalSurface == nullptr || IsometricTileTypes.Count() == 0 || IsometricTileTypes[0] == nullptr)
        return;
    // Tile type 0 serves for every cell whatever its own tile is, and the final true, which is
    // false in Draw_It, is what asks Draw_Tile for the wipe. The neutral drawer may be null when
    // no tile drawers exist.
    LightConvertClass* neutral = TileDrawers.Count() > 0 ? TileDrawers[0] : nullptr;
    IsometricTileTypes[0]->Draw_Tile(neutral, 0, *LogicalSurface, point.X, point.Y, clip, Level,
                                     TintedIntensity, true, 0, true);
}

void CellClass::Draw_Shadow_Cast(Point2D const& point, TRect<int> const& clip) {
    if (LogicalSurface == nullptr) return;
    TileChoice const tile = Tile_Shown(*this);
    // Most of the work is left to the type; at Level 2 the depth passed on is 58 - 30 = 28.
    if (tile.Type == nullptr || !tile.Type->IsShadowCaster) return;
    tile.Type->Draw_Shadow_Caster(tile.SubTile, LogicalSurface, Point2D{point.X, point.Y - 15 * Level}, clip,
                                  58 - 15 * Level);
}

void CellClass::Register_For_Redraw() {
    TRect<int> const r =
        Union_Of(Union_Of(Cell_Render_Rect(), Overlay_Render_Rect()), Overlay_Shadow_Render_Rect());
    if (TacticalMap != nullptr) {
        // The boxes include TacticalRect's position, so it is taken off again to give the view
        // coordinates relative to its own corner. The radar update below stays outside this test
        // and happens even with no view.
        TacticalMap->Register_Dirty_Area(
            TRect<int>(r.X - TacticalRect.X, r.Y - TacticalRect.Y, r.Width, r.Height), false);
    }
    Map.Radar_Background(CellID);
}

// Marks a fixed 60 by 30 box without measuring tile or overlay art, and leaves the radar alone.
// Register_For_Redraw is the one that covers tall tiles, overlays and shadows.
void CellClass::Register_As_Dirty() {
    if (TacticalMap == nullptr) return;
    Point2D const p = North_Corner_Pixel(*this);
    TacticalMap->Register_Dirty_Area(TRect<int>(p.X - 30, p.Y - 15 * Level + TacticalRect.Y - 15, 60, 30),
                                     false);
}

// ---- The cell's radar colour. ----

void CellClass::Cell_Color(RGBClass& ground, RGBClass& object) const {
    RGBClass colour(60, 60, 60);
    bool found = false;
    if (GameActive) {
        for (ObjectClass const* o = OccupierPtr; o != nullptr; o = o->NextObject) {
            if (o->Fetch_RTTI() == RTTI_TERRAIN) {
                colour = RGBClass(200, 200, 160);
                found = true;
                break;
            }
        }
    }
    OverlayTypeClass const* bridge = OverlayTypes.Count() > 24 ? OverlayTypes[24] : nullptr;
    if (!found && (Flags & FLAG_BRIDGE_HERE) != 0 && bridge != nullptr) {
        colour = bridge->Get_Radar_Color(0);
        found = true;
    }
    if (!found && OverlayTypeIndex != -1 && OverlayTypeIndex != OVERLAY_LIFTED && OverlayTypeIndex >= 0 &&
        OverlayTypeIndex < OverlayTypes.Count() && OverlayTypes[OverlayTypeIndex] != nullptr) {
        OverlayTypeClass const& overlay = *OverlayTypes[OverlayTypeIndex];
        int const n = OverlayTypeIndex;
        if (!overlay.IsVerdite) {
            // Overlays in these two ranges use colour 1 whatever their data: type 80 with
            // OverlayData 6 still asks for colour 1.
            bool const span = (n >= 74 && n <= 99) || (n >= 205 && n <= 230);
            colour = overlay.Get_Radar_Color(span ? 1 : OverlayData);
            found = true;
        } else if (overlay.CellAnim != nullptr) {
            ShapeSet const* image = overlay.CellAnim->Get_Image_Data();
            ShapeSet const* data = image != nullptr ? image->GetData() : nullptr;
            // The frame is checked against the shape's count, and a missing one gives black. The
            // packed value holds red in its low byte, so 0x102030 becomes red 0x30, green 0x20,
            // blue 0x10.
            int const c = (data != nullptr && OverlayData < data->Frames) ? data->Get_Color(OverlayData) : 0;
            colour = RGBClass(static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                              static_cast<unsigned char>(c >> 16));
            found = true;
        } else if (Which_Verdite_Type(OverlayTypeIndex) >= 0) {
            colour = RGBClass(170, 170, 130);
            found = true;
        }
    }
    if (!found) {
        TileChoice const choice = Tile_Shown(*this);
        IsometricTileTypeClass* type = const_cast<IsometricTileTypeClass*>(choice.Type);
        if (type != nullptr && choice.Variant > 0) type = type->Next_Tile_From_Set(choice.Variant);
        // The image must be loaded before Cell_Record is asked for this subtile. If no record
        // comes back, the grey set just below remains.
        if (type != nullptr && type->IsDemandLoad && type->Tile_Data() == nullptr) type->Load_Tile_Image();
        IsometricTileTypeClass::TileCellHeader record;
        colour = RGBClass(60, 60, 60);
        if (type != nullptr && type->Cell_Record(choice.SubTile, &record) != nullptr) {
            TheaterType const theater = Scen != nullptr ? Scen->Theater : THEATER_FIRST;
            float const factor =
                (theater >= 0 && theater < THEATER_COUNT) ? Theaters[theater].RadarBrightness : 1.0f;
            RGBClass scaled;
            scaled.Set(record.RadarLeft, factor);
            // Each channel is halved after the theater's brightness is applied, so a scaled red of
            // 200 ends as 100.
            colour = RGBClass(static_cast<unsigned char>(scaled.Red >> 1),
                              static_cast<unsigned char>(scaled.Green >> 1),
                              static_cast<unsigned char>(scaled.Blue >> 1));
        }
    }
    ground = colour;
    object = colour;
}

namespace {

// The mask keeps a pixel within 16 bits, so that callers can place two side by side in one 32-bit
// value: 0xF800 becomes 0xF800F800.
unsigned Preview_Pixel(RGBClass const& colour) {
    return DSurface::Pack(colour.Red, colour.Green, colour.Blue) & 0xFFFFu;
}

// The owner's house colour: its scheme's drawer's pixel at the scheme's colour index; 0 when the
// house has no scheme with a drawer.
unsigned House_Pixel(HouseClass const* house) {
    if (house == nullptr || house->ColorScheme < 0 || house->ColorScheme >= ColorSchemes.Count()) return 0;
    ColorScheme const* scheme = ColorSchemes[house->ColorScheme];
    ConvertClass const* drawer = scheme != nullptr ? scheme->Drawer : nullptr;
    if (drawer == nullptr || drawer->ShadeTable == nullptr) return 0;
    int const index = Scheme_Colour_Index(*scheme);
    // The shade table holds ShadeCount rows of COLOR_COUNT entries, so an index past their product
    // would read outside it. Entries are bytes or 16-bit values according to BytesPerPixel.
    if (index < 0 || index >= drawer->ShadeCount * PaletteClass::COLOR_COUNT) return 0;
    if (drawer->BytesPerPixel == 1) return static_cast<unsigned char const*>(drawer->ShadeTable)[index];
    return static_cast<unsigned short const*>(drawer->ShadeTable)[index];
}

} // namespace

// Returns two 16-bit pixels, the left argument of the packing in the high half. Sources are tried
// in the order building, bridge, tile; overlays other than the bridge are not consulted. The flag
// is always set to 0.
unsigned CellClass::Preview_Cell_Color(unsigned char& flag, bool skip_buildings) const {
    flag = 0;
    if (GameActive) {
        for (ObjectClass const* o = OccupierPtr; o != nullptr; o = o->NextObject) {
            if (o->Fetch_RTTI() != RTTI_BUILDING) continue;
            auto const* building = static_cast<BuildingClass const*>(o);
            BuildingTypeClass const* type = building->Class;
            bool const unseen = type == nullptr || type->Invisible || type->InvisibleInGame ||
                                building->Visual_Character(false, nullptr) == 5;
            if (!skip_buildings && !unseen) {
                unsigned const pixel = House_Pixel(building->House);
                return pixel << 16 | pixel;
            }
            // Only the first building in the cell is considered. If it is hidden or buildings are
            // being skipped, the search ends and the ground beneath is previewed.
            break;
        }
    }
    OverlayTypeClass const* bridge = OverlayTypes.Count() > 24 ? OverlayTypes[24] : nullptr;
    if ((Flags & FLAG_BRIDGE_HERE) != 0 && bridge != nullptr) {
        unsigned pixel = Preview_Pixel(bridge->Get_Radar_Color(0));
#if TV2_EDITION_QM
        if (pixel == 0) pixel = Preview_Pixel(bridge->RadarColor);
#endif
        return pixel << 16 | pixel;
    }
    TileChoice const choice = Tile_Shown(*this);
    IsometricTileTypeClass* type = const_cast<IsometricTileTypeClass*>(choice.Type);
    if (type != nullptr && choice.Variant > 0) type = type->Next_Tile_From_Set(choice.Variant);
    // No tile type at all previews as the tile file's neutral grey.
    if (type == nullptr) {
        unsigned const grey = Preview_Pixel(RGBClass(60, 60, 60));
        return grey << 16 | grey;
    }
    unsigned short const* pair = type->Preview_Tile(SubTileIndex, Level);
    return unsigned(pair[0]) << 16 | pair[1];
}

// Returns whether this cell accepts the pending building, and draws the matching cursor frame. A
// cell with neither flag draws nothing and returns false. With VIS_COPY alone no test is run, so
// the result is false.
bool CellClass::Draw_Placement_Cursor(Point2D const& point, TRect<int> const& clip, bool flag) {
    bool const placing = (VisFlags & VIS_PLACEMENT) != 0;
    bool const copy = (VisFlags & VIS_COPY) != 0;
    if (!placing && !copy) return false;

    ObjectTypeClass const* pending = placing ? Map.PendingObjectType : Map.LastPlacedType;
    BuildingTypeClass const* building = pending != nullptr && pending->Fetch_RTTI() == RTTI_BUILDINGTYPE
                                            ? static_cast<BuildingTypeClass const*>(pending)
                                            : nullptr;
    // Only a water-bound building tests the cells as floating; the rest test no speed at all.
    SpeedType const speed =
        building != nullptr && building->SpeedType == SPEED_FLOAT ? SPEED_FLOAT : SPEED_NONE;
    int const depth = SlopeIndex != 0 ? -12 : -2;

    bool ok = false;
    if (placing && building != nullptr) {
        Coord centre{CellID.X * 256 + 128, CellID.Y * 256 + 128, 0};
        centre.Z = Map.Get_Height_GL(centre);
        // Under the shroud neither the occupier nor Is_Clear_To_Build is consulted, so the cursor
        // reveals nothing about what stands there.
        if (Map.Is_Shrouded(centre)) {
            ok = Map.ProximityCheck && building->ToTile != nullptr;
        } else if (building->PowersUpBuilding[0] != '\0') {
            ObjectClass* const object = Cell_Object(Point2D{0, 0});
            ok = object != nullptr && object->Fetch_RTTI() == RTTI_BUILDING &&
                 static_cast<BuildingClass const*>(object)->Can_Upgrade(building, PlayerPtr);
        } else {
            // Buildings that turn into tiles have one more condition: they are refused where the
            // land is already road.
            ok = Map.ProximityCheck && Is_Clear_To_Build(speed, building, PlayerPtr) &&
                 (building->ToTile == nullptr || Land != LAND_ROAD);
        }
    }

    int frame;
    bool result;
    if (copy) {
        frame = 1;
        result = ok;
    } else if (ok) {
        frame = 0;
        result = true;
    } else {
        // Frame 0 is accepted and 1 is a copy, so refusals start at 2, one for each slope: flat
        // ground uses frame 2 and slope 3 uses frame 5.
        frame = SlopeIndex + 2;
        result = false;
    }
    if (LogicalSurface != nullptr && NormalDrawer != nullptr) {
        Draw_Shape(*LogicalSurface, *NormalDrawer, DisplayClass::PlacementShapes, frame,
                   Point2D{point.X + 30, point.Y - 15 * Level - 1}, clip,
                   flag ? CURSOR_FLAGS : CURSOR_BEHIND_FLAGS, nullptr, depth - 15 * Level, ZGRADIENT_0, 1000);
    }
    return result;
}
