// A cell's ground as the tiles meet: the land-type transition tiles and smoothed ramps chosen
// from its neighbours, the variant of plain tiles, and its light levels and tile drawer.
#include <cstdint>
#include <cstring>

#include "effects/ionstorm.h"
#include "effects/lightsrc.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "frontend/options.h"
#include "game/scenario.h"
#include "graphics/lightconvert.h"
#include "display/mouse.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"

namespace {

using Tiles = IsometricTileTypeClass;

// Whether a tile lies in a set of `count` tiles starting at `first`; an absent set holds none.
bool In_Set(int tile, int first, int count) {
    // The test on first matters because a set that is not there starts at a negative index: with
    // first at -1 and a count of 16, tiles -1 to 14 would otherwise pass as members.
    return first >= 0 && tile >= first && tile < first + count;
}

// The four side neighbours in the order of the transition mask's bits.
FacingType const Sides[4] = {FACING_N, FACING_E, FACING_S, FACING_W};

// One kind of ground meeting clear ground: its full tile, its 16 transitions, and which
// neighbouring tiles count as the same kind.
template <class Same> int Transition(CellClass const& cell, int tile, int full, int lat, Same same) {
    // A tile of another kind comes back untouched, so Fixup_LAT can feed the result of one call
    // into the next. A transition tile of this kind is accepted as well as the full one, which
    // lets an edge chosen earlier be chosen again when its neighbours change.
    if (lat == -1 || !(tile == full || In_Set(tile, lat, 16))) return tile;
    // A set bit means the neighbour on that side is of another kind: north 1, east 2, south 4,
    // west 8. Foreign ground to the north and west gives 1 + 8 = 9, so the tile becomes lat + 9.
    int mask = 0;
    for (int side = 0; side < 4; ++side) {
        if (!same(cell.Adjacent_Cell(Sides[side]).IsoTileTypeIndex)) mask |= 1 << side;
    }
    if (mask != 0) return lat + mask;
    // With like ground on all four sides the cell goes back to the full tile. Where the kind has
    // no full tile, the present one stays.
    return full >= 0 ? full : tile;
}

// This goes by coordinates, while the function of the same name in cell_land.cpp compares
// addresses. A cell that passes gets neutral light instead of light worked out from its position.
bool Is_Dummy(CellClass const& cell) {
    return cell.CellID == Cell(0, 0) || cell.CellID == Cell(-1, -1);
}

// Level is multiplied by the cell's height and Ground is subtracted once, so the two are taken
// from the same lighting record and used together.
struct LightPair {
    int Level;
    int Ground;
};

// The height term in force: the storm's, the dominator's, the flash's, or the normal one.
LightPair Height_Light() {
    // The first condition that holds wins, so a storm hides a flash that runs at the same time.
    // Only the height term is chosen here: Init_Light takes the tint from the normal lighting in
    // every case. Scen is read without a test, so callers check it first.
    if (IonStormClass::Is_Ion_Storm_Active()) return {Scen->IonLighting.Level, Scen->IonLighting.Ground};
#if TV2_EDITION_QM
    if (PsyDom::Active()) return {Scen->DominatorLighting.Level, Scen->DominatorLighting.Ground};
#endif
    if (NukeFlash::IsFadingIn()) return {Scen->NukeLighting.Level, Scen->NukeLighting.Ground};
    return {Scen->NormalLighting.Level, Scen->NormalLighting.Ground};
}

// The value comes in as 64 bits so that a large sum is bounded before it is narrowed; narrowing
// first could wrap it into the allowed range.
int Clamp(long long value, int low, int high) {
    return value < low ? low : (value > high ? high : int(value));
}

// The scale is fixed point with 16 fraction bits, so 0x10000 multiplies by one. Light is counted
// in thousandths, which makes 1000 full brightness.
void Neutral_Light(int& tint_scale, int& light_source_intensity, int& intensity, int& tinted_intensity,
                   int& object_intensity) {
    tint_scale = 0x10000;
    light_source_intensity = 0;
    intensity = tinted_intensity = object_intensity = 1000;
}

// The parameters are copies, so the clamping here does not reach the caller's values. A null
// drawer matches no tint, which sends the callers on to Find_Or_Make_Drawer.
bool Same_Tint(LightConvertClass const* drawer, int red, int green, int blue) {
    Clamp_Tile_RGB(red, green, blue);
    return drawer != nullptr && drawer->TintRed == red && drawer->TintGreen == green &&
           drawer->TintBlue == blue;
}

} // namespace

// ---- Transitions and variants. ----

bool CellClass::Fixup_LAT() {
    // The choice is made on a local copy and stored once at the end. Neighbours are read but not
    // changed, so when this cell's tile changes, their edges follow only when they are fixed up
    // themselves.
    int const original = IsoTileTypeIndex;
    int tile = original;
    tile = Transition(*this, tile, Tiles::RoughTile, Tiles::ClearToRoughLat, [](int other) {
        return other == Tiles::RoughTile || In_Set(other, Tiles::ClearToRoughLat, 16);
    });
    tile = Transition(*this, tile, Tiles::SandTile, Tiles::ClearToSandLat, [](int other) {
        return other == Tiles::SandTile || In_Set(other, Tiles::ClearToSandLat, 16);
    });
    // Shore pieces and water bridges count as green here, so green ground that runs up to a shore
    // draws no edge against it.
    tile = Transition(*this, tile, Tiles::GreenTile, Tiles::ClearToGreenLat, [](int other) {
        return other == Tiles::GreenTile || In_Set(other, Tiles::ClearToGreenLat, 16) ||
               In_Set(other, Tiles::ShorePieces, 42) || In_Set(other, Tiles::WaterBridge, 2);
    });
    tile = Transition(*this, tile, Tiles::PaveTile, Tiles::ClearToPaveLat, [](int other) {
        return other == Tiles::PaveTile || In_Set(other, Tiles::ClearToPaveLat, 16) ||
               In_Set(other, Tiles::Medians, 14) || In_Set(other, Tiles::PavedRoads, 21) ||
               In_Set(other, Tiles::MiscPaveTile, 14);
    });

    // Both the plain and the smoothed ramps enter, so a ramp smoothed earlier can return to its
    // plain tile when the ground beside it is no longer flat. SlopeIndex must already belong to
    // this tile, which is why Recalc_Attributes sets it before calling.
    if (In_Set(tile, Tiles::RampStart, 20) || In_Set(tile, Tiles::RampSmooth, 12)) {
        int const s = SlopeIndex;
        auto const flat = [this](FacingType facing) { return Adjacent_Cell(facing).SlopeIndex == 0; };
        int v = 0;
        // Slopes 1 to 4 look at the two neighbours along their own axis. Bit 1 stands for a flat
        // neighbour at one end and bit 2 for one at the other, so v runs from 0 to 3.
        switch (s) {
        case 1:
            v = (flat(FACING_W) ? 1 : 0) + (flat(FACING_E) ? 2 : 0);
            break;
        case 2:
            v = (flat(FACING_N) ? 1 : 0) + (flat(FACING_S) ? 2 : 0);
            break;
        case 3:
            v = (flat(FACING_E) ? 1 : 0) + (flat(FACING_W) ? 2 : 0);
            break;
        case 4:
            v = (flat(FACING_S) ? 1 : 0) + (flat(FACING_N) ? 2 : 0);
            break;
        default:
            break;
        }
        // Each of the four slopes has three smoothed tiles. Slope 2 with flat ground at both ends
        // has v = 3 and takes RampSmooth + 3 + 2, the sixth tile; slope 4 with v = 3 takes offset
        // 11, the last of the twelve. Without a smoothed set the plain ramp below is used.
        if (v != 0 && Tiles::RampSmooth != -1) {
            tile = Tiles::RampSmooth + 3 * (s - 1) + v - 1;
        } else if (Tiles::RampStart != -1 && s >= 1 && s <= 20) {
            // A flat slope or one past the twenty ramp shapes names no ramp tile.
            tile = Tiles::RampStart + s - 1;
        }
    }

    // The result tells the caller whether the tile index changed; an unchanged cell causes no
    // image load.
    if (tile == original) return false;
    IsoTileTypeIndex = tile;
    if (Is_Valid_Tile_Type(tile) && IsometricTileTypes[tile] != nullptr)
        IsometricTileTypes[tile]->Load_Tile_Image();
    return true;
}

// The variant comes from the cell's position in a repeating pattern, so a cell gives the same
// answer on each call. Up to four variants use the fixed 4 by 4 pattern with results 0 to 3, and
// five or more use an 8 by 8 pattern with results 0 to 7.
int CellClass::Clear_Icon(int tile, int variants) const {
    static int const _small_pattern[16] = {0, 1, 2, 3, 3, 2, 1, 0, 2, 3, 0, 1, 1, 0, 3, 2};
    static int _large_pattern[64];
    static bool _init = false;
    // The large pattern is drawn once and then kept while the program runs.
    if (!_init) {
        _init = true;
        // With -1 in the entries not yet filled, they cannot clash with a draw of 0 to 7.
        for (int& entry : _large_pattern) entry = -1;
        for (int i = 0; i < 64; ++i) {
            int r = 0;
            // The draw is repeated while one of the eight surrounding entries holds the same
            // number. After 64 tries the last draw is kept, clash or not, so the loop ends.
            for (int draw = 0; draw < 64; ++draw) {
                r = NonCriticalRandomNumber() & 7;
                bool clash = false;
                for (int offset : {-9, -8, -7, -1, 1, 7, 8, 9}) {
                    // Adding 64 keeps the index positive before the remainder wraps it: entry 0
                    // with offset -9 looks at entry 55.
                    if (_large_pattern[(i + offset + 64) % 64] == r) clash = true;
                }
                if (!clash) break;
            }
            _large_pattern[i] = r;
        }
    }
    bool const large = variants >= 5;
    int column = CellID.X;
    int row = CellID.Y;
    unsigned char const* data = nullptr;
    if (Is_Valid_Tile_Type(tile) && IsometricTileTypes[tile] != nullptr)
        data = IsometricTileTypes[tile]->Tile_Data();
    int32_t w = 1, h = 1;
    if (data != nullptr) {
        // The tile data begins with its width and height in cells, four bytes each. They are
        // copied out because the byte pointer promises no alignment for an int.
        std::memcpy(&w, data, sizeof w);
        std::memcpy(&h, data + 4, sizeof h);
    }
    if (SubTileIndex != 0 && data == nullptr) return 0;
    // A larger tile's first cell counts by its block as the others do, so that all of its cells
    // show one variant.
    if (SubTileIndex != 0 || w * h > 1) {
        // The sub-tile number is split into column and row to find the block's first cell. In a 2
        // by 2 tile, sub-tile 3 at cell (11, 7) leads back to (10, 6) and so to block column 5,
        // row 3, the same as for its three companions.
        int const s = SubTileIndex;
        int const across = w != 0 ? s % w : s;
        int const down = w != 0 ? s / w : 0;
        short const origin_x = short(CellID.X - across);
        short const origin_y = short(CellID.Y - down);
        column = w != 0 ? origin_x / w : 0;
        row = h != 0 ? origin_y / h : 0;
    }
    // The masks wrap the pattern across the map. Column 5, row 3 in the small pattern is entry 3 *
    // 4 + 1 = 13, which gives variant 0.
    return large ? _large_pattern[(row & 7) * 8 + (column & 7)]
                 : _small_pattern[(row & 3) * 4 + (column & 3)];
}

// ---- Light and drawers. ----

void CellClass::Init_Light(int& tint_scale, int& light_source_intensity, int& intensity,
                           int& tinted_intensity, int& object_intensity, int& red, int& green,
                           int& blue) const {
    if (Is_Dummy(*this) || Scen == nullptr) {
        Neutral_Light(tint_scale, light_source_intensity, intensity, tinted_intensity, object_intensity);
        red = green = blue = 1000;
        return;
    }
    // The scenario's percentages become thousandths, so 80 turns into 800.
    long long level = static_cast<long long>(Scen->AmbientCurrent) * 1000 / 100;
    long long r = static_cast<long long>(Scen->NormalLighting.Red) * 1000 / 100;
    long long g = static_cast<long long>(Scen->NormalLighting.Green) * 1000 / 100;
    long long b = static_cast<long long>(Scen->NormalLighting.Blue) * 1000 / 100;
    long long sources = 0;
    for (int i = 0; i < LightSources.Count(); ++i) {
        LightSourceClass const* light = LightSources[i];
        if (light == nullptr || !light->IsActive || light->DetailLevel > Options.DetailLevel) continue;
        // In 64 bits: the square of a distance past about 256 cells no longer fits 32.
        long long const dx = static_cast<long long>(CellID.X) * 256 + 128 - light->Location.X;
        long long const dy = static_cast<long long>(CellID.Y) * 256 + 128 - light->Location.Y;
        unsigned long long const square =
            static_cast<unsigned long long>(dx * dx) + static_cast<unsigned long long>(dy * dy);
        // Squares are compared first, so sources out of reach are dropped without taking a root.
        long long const radius = light->Visibility;
        if (radius < 0 || square > static_cast<unsigned long long>(radius * radius)) continue;
        long long const distance = static_cast<long long>(fastmath::sqrt(double(square)));
        // A root that comes out above the radius would make the weight negative and turn the
        // lamp's effect round.
        if (radius < distance) continue;
        // The light falls off evenly to nothing at the radius. With radius 1024 and distance 256
        // the weight is 768 * 1000 / 1024 = 750, so a source of intensity 200 adds 150. A radius
        // of zero gives weight 0 and avoids the division.
        long long const weight = radius == 0 ? 0 : (radius - distance) * 1000 / radius;
        sources += light->Intensity * weight / 1000;
        r += light->TintRed * weight / 1000;
        g += light->TintGreen * weight / 1000;
        b += light->TintBlue * weight / 1000;
    }
    light_source_intensity = int(sources);
    level += sources;
    long long object = level;
    LightPair const height = Height_Light();
    level += static_cast<long long>(Level) * height.Level - height.Ground;
    // Objects are lit as if they stood four levels above the ground. With a height term of 10 and
    // a ground term of 5, a cell at level 3 gains 25 and its objects gain 65.
    object += static_cast<long long>(Level + 4) * height.Level - height.Ground;
    intensity = Clamp(level, -0x7FFFFFFF, 2000);
    tinted_intensity = intensity;
    red = Clamp(r, -0x7FFFFFFF, 0x7FFFFFFF);
    green = Clamp(g, -0x7FFFFFFF, 0x7FFFFFFF);
    blue = Clamp(b, -0x7FFFFFFF, 0x7FFFFFFF);
    // The object's light is scaled by tint_scale as this call leaves it, so the call has to come
    // first.
    Adjust_Tile_RGB(tint_scale, tinted_intensity, red, green, blue);
    // The shift drops the 16 fraction bits: a scale of 0x8000 halves an object light of 1200 to
    // 600.
    object = (static_cast<long long>(tint_scale) * Clamp(object, -0x7FFFFFFF, 0x7FFFFFFF)) >> 16;
    object_intensity = Clamp(object, -0x7FFFFFFF, 2000);
    // Negative light is kept through the tint step and raised to zero only here.
    if (intensity < 0) intensity = 0;
    if (tinted_intensity < 0) tinted_intensity = 0;
    if (object_intensity < 0) object_intensity = 0;
}

// A given drawer is taken together with the light values passed in. Without one, those values are
// overwritten, by neutral light for a dummy cell and by Init_Light for any other, before they
// reach the members.
void CellClass::Init_Drawer(LightConvertClass* drawer, int tint_scale, int light_source_intensity,
                            int intensity, int tinted_intensity, int object_intensity) {
    if (drawer != nullptr) {
        if (Drawer != nullptr && GameActive) Dec_Drawer_Ref_Count(Drawer);
        Drawer = drawer;
        Inc_Drawer_Ref_Count(drawer);
        TintRed = short(drawer->TintRed);
        TintGreen = short(drawer->TintGreen);
        TintBlue = short(drawer->TintBlue);
    } else if (Is_Dummy(*this)) {
        Drawer = IsometricTileTypeClass::Find_Or_Make_Drawer(1000, 1000, 1000);
        if (Drawer != nullptr) Inc_Drawer_Ref_Count(Drawer);
        Neutral_Light(tint_scale, light_source_intensity, intensity, tinted_intensity, object_intensity);
        TintRed = TintGreen = TintBlue = 1000;
    } else {
        int red, green, blue;
        Init_Light(tint_scale, light_source_intensity, intensity, tinted_intensity, object_intensity, red,
                   green, blue);
        // A drawer that already has the wanted tint stays, and its reference count with it. Only a
        // change of tint releases the old one and counts the new one.
        if (!Same_Tint(Drawer, red, green, blue)) {
            if (Drawer != nullptr) {
                if (GameActive) Dec_Drawer_Ref_Count(Drawer);
                Drawer = nullptr;
            }
            Drawer = IsometricTileTypeClass::Find_Or_Make_Drawer(red, green, blue);
            if (Drawer != nullptr) Inc_Drawer_Ref_Count(Drawer);
        }
        TintRed = short(red);
        TintGreen = short(green);
        TintBlue = short(blue);
    }
    TintScale = tint_scale;
    LightSourceIntensity = static_cast<unsigned short>(light_source_intensity);
    Intensity = short(intensity);
    TintedIntensity = short(tinted_intensity);
    ObjectIntensity = short(object_intensity);
}

// This answers like Init_Drawer without changing the cell: the results go out through the
// references, and no drawer reference is counted. The cell's own drawer is reused when its tint
// still fits.
void CellClass::Pick_Drawer(LightConvertClass*& drawer, int& tint_scale, int& light_source_intensity,
                            int& intensity, int& tinted_intensity, int& object_intensity) const {
    Neutral_Light(tint_scale, light_source_intensity, intensity, tinted_intensity, object_intensity);
    if (Is_Dummy(*this)) {
        drawer = IsometricTileTypeClass::Find_Or_Make_Drawer(1000, 1000, 1000);
        return;
    }
    int red, green, blue;
    Init_Light(tint_scale, light_source_intensity, intensity, tinted_intensity, object_intensity, red, green,
               blue);
    drawer = Same_Tint(Drawer, red, green, blue)
                 ? Drawer
                 : IsometricTileTypeClass::Find_Or_Make_Drawer(red, green, blue);
}

// This is the short way when only the ambient light or the height term has changed. It reuses the
// stored source sum, tint scale and drawer and does not visit the light sources, so a changed lamp
// needs Init_Drawer instead.
void CellClass::Recalc_Light() {
    if (Scen == nullptr) return;
    int const t = int(LightSourceIntensity + static_cast<long long>(Scen->AmbientCurrent) * 1000 / 100);
    Intensity = short(t);
    ObjectIntensity = short(t);
    LightPair const height = Height_Light();
    short const level = short(t + Level * height.Level - height.Ground);
    short const object = short(t + (Level + 4) * height.Level - height.Ground);
    Intensity = level;
    // The tinted value is scaled from the level before that is bounded, so a level above 2000 with
    // a small scale still counts in full. Intensity is bounded last.
    TintedIntensity = short(Clamp((static_cast<long long>(TintScale) * level) >> 16, 0, 2000));
    ObjectIntensity = short(Clamp((static_cast<long long>(TintScale) * object) >> 16, 0, 2000));
    Intensity = short(Clamp(Intensity, 0, 2000));
}

void CellClass::Inc_Drawer_Ref_Count(LightConvertClass* drawer) const {
    if (drawer != nullptr) ++drawer->RefCount;
}

// Outside a running game the count stays as it is, whatever the caller asks.
void CellClass::Dec_Drawer_Ref_Count(LightConvertClass* drawer) const {
    if (drawer != nullptr && GameActive) --drawer->RefCount;
}
