// Light sources: their list, identity and saved image, and the relighting of the cells in their
// reach, at once or queued and committed together within a time budget.
#include "effects/lightsrc.h"

#include <algorithm>

#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/milsectmr.h"
#include "foundation/standin.h"
#include "frontend/options.h"
#include "display/mouse.h"
#include "effects/ionstorm.h"
#include "effects/worldfx.h"
#include "game/scenario.h"
#include "graphics/lightconvert.h"
#include "map/cell.h"
#include "objects/tracker.h"
#include "originalglobals.h"
#include "save/savemap.h"

GUID CLSID_LightSource = {0x6F9C48F0, 0x1207, 0x11D2, {0x81, 0x74, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};
#if TV2_EDITION_QM
TV2_ORIGINAL_GLOBAL(CLSID_LightSource, sizeof CLSID_LightSource, 0)
#endif

DynamicVectorClass<LightSourceClass*> LightSources;

namespace {

// The full-screen lighting mode in force: the storm first, then the nuke flash (or the chrono
// effect), then the dominator; their tints in thousandths.
bool Effects_Lighting_Mode(int& red, int& green, int& blue) {
    // The outputs are written just before returning true, so on false the caller's values stand.
    if (Scen == nullptr) return false;
    ScenarioClass::LightingStruct const* mode = nullptr;
    if (IonStormClass::Is_Ion_Storm_Active()) {
        mode = &Scen->IonLighting;
#if TV2_EDITION_QM
    } else if (NukeFlash::IsFadingIn() || ChronoScreenEffect::Active()) {
        mode = &Scen->NukeLighting;
    } else if (PsyDom::Active()) {
        mode = &Scen->DominatorLighting;
#else
    } else if (NukeFlash::IsFadingIn()) {
        mode = &Scen->NukeLighting;
#endif
    }
    if (mode == nullptr) return false;
    // The scenario keeps hundredths.
    red = mode->Red * 1000 / 100;
    green = mode->Green * 1000 / 100;
    blue = mode->Blue * 1000 / 100;
    return true;
}

// Installs the function above as the lighting mode source during static initialisation; the
// constant exists for that side effect of its comma expression.
bool const LightingModesKnown = (Lighting_Mode_Source = Effects_Lighting_Mode, true);

} // namespace
DynamicVectorClass<LightSourceClass::PendingCellClass*> LightSourceClass::PendingCells;
int LightSourceClass::Recalc = 1;
int _update_interval = 50;
int _update_frames = 0;
int _last_update_frame = 0;
int _pending_index = 0;
int _pending_remaining = 0;
// Set once the picking stage has gone through the whole list; until the commit clears it,
// Process_Lighting picks nothing more.
int _commit_ready = 0;

// DetailLevel starts at 2 and Recalculate_Affected_Cells returns when the option is lower, so a
// light left at 2 relights nothing at settings 0 and 1.
LightSourceClass::LightSourceClass(Coord location, int visibility, int intensity, int red, int green,
                                   int blue)
    : AbstractClass(), Intensity(intensity), TintRed(red), TintGreen(green), TintBlue(blue), DetailLevel(2),
      Location(location), Visibility(visibility), IsActive(false) {
    LightSources.Add(this);
}

// The detail level is the main constructor's too: a light made here and filled by hand counts
// at every setting but the lowest, as the owners' lights do.
LightSourceClass::LightSourceClass() : LightSourceClass(COORD_NONE, 0, 0, 0, 0, 0) {}

LightSourceClass::LightSourceClass(NoInitClass const& noinit) : AbstractClass(noinit) {}

// The light is off the list and marked inactive before its cells are relit, so that it no longer
// counts as a live light while they are recomputed.
LightSourceClass::~LightSourceClass() {
    Detach_This_From_All(this, true);
    LightSources.Delete(this);
    if (IsActive) {
        IsActive = false;
        Recalculate_Affected_Cells(false);
    }
}

HRESULT LightSourceClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_LightSource);
}

HRESULT LightSourceClass::Load(IStream* stream) {
    return AbstractClass::Load(stream);
}

HRESULT LightSourceClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

void LightSourceClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
}

void LightSourceClass::Enable(bool deferred) {
    if (IsActive) return;
    // The flag changes before the relighting, so the cells are recomputed with the light in its
    // new state.
    IsActive = true;
    Recalculate_Affected_Cells(deferred);
}

void LightSourceClass::Disable(bool deferred) {
    if (!IsActive) return;
    IsActive = false;
    Recalculate_Affected_Cells(deferred);
}

void LightSourceClass::ChangeLevels(int intensity, int red, int green, int blue, bool deferred) {
    if (intensity == Intensity && red == TintRed && green == TintGreen && blue == TintBlue) return;
    Intensity = intensity;
    TintRed = red;
    TintGreen = green;
    TintBlue = blue;
    if (IsActive) Recalculate_Affected_Cells(deferred);
}

void LightSourceClass::Recalculate_Affected_Cells(bool deferred) {
    if (!Recalc || Options.DetailLevel < DetailLevel) return;
    // A batch never mixes two requests.
    if (deferred && PendingCells.Count() > 0) Process_Lighting(0, true);
    // Leptons to cells, 256 each. The extra cell on each side below makes up for the truncation:
    // with X at 2560 and a reach of 640, cx is 10 and reach 2, yet the centre of cell 7, at 1920,
    // is exactly 640 away and still counts.
    int const reach = Visibility / 256;
    int const cx = Location.X / 256;
    int const cy = Location.Y / 256;
    // The walk is the square around the light, cut to the cells a map can have: a huge reach costs
    // the map, not the square of the reach.
    long long const low_x = std::max(0LL, static_cast<long long>(cx) - reach - 1);
    long long const high_x = std::min(511LL, static_cast<long long>(cx) + reach + 1);
    long long const low_y = std::max(0LL, static_cast<long long>(cy) - reach - 1);
    long long const high_y = std::min(511LL, static_cast<long long>(cy) + reach + 1);
    for (long long y = low_y; y <= high_y; ++y) {
        for (long long x = low_x; x <= high_x; ++x) {
            Cell const at{short(x), short(y)};
            if (!Map.Is_Valid(at)) continue;
            // Distance is measured to the cell's centre, hence the 128. Across a map of 512 cells
            // the squares pass 17 billion, so they need 64 bits.
            long long const dx = x * 256 + 128 - Location.X;
            long long const dy = y * 256 + 128 - Location.Y;
            long long const d = static_cast<long long>(fastmath::sqrt(double(dx * dx + dy * dy)));
            if (d > Visibility) continue;
            if (!deferred) {
                // These are the same neutral values a new PendingCellClass starts with, and no
                // drawer has been picked.
                Map[at].Init_Drawer(nullptr, 65536, 0, 1000, 1000, 1000);
                continue;
            }
            auto* const pending = new PendingCellClass(at);
            if (!PendingCells.Add(pending)) delete pending;
        }
    }
    Map.Flag_To_Redraw(2);
}

// Works in two stages that may fall in different calls: first a drawer and levels are picked for
// each queued cell and kept in its record, then all records are applied to the map in one
// uninterrupted loop. Until that commit the picked values are not applied to the cells. With force
// set, both stages run to the end whatever the budget.
void LightSourceClass::Process_Lighting(int budget, bool force) {
    double const start = MillisecondTimer;
    ++_update_frames;
    auto const elapsed = [&] { return double(MillisecondTimer) - start; };
    if (PendingCells.Count() > 0 && !_commit_ready) {
        if (_pending_index < 1) {
            _pending_remaining = PendingCells.Count();
            _pending_index = _pending_remaining - 1;
        }
        // A pass left behind by a smaller list starts again from its top.
        if (_pending_index >= PendingCells.Count()) {
            _pending_remaining = PendingCells.Count();
            _pending_index = _pending_remaining - 1;
        }
        // Index and remaining count fall together, so a stopped pass resumes where it broke off.
        // With 40 records it starts at 39 and reads the clock at 31 and 15.
        for (; _pending_index >= 0; --_pending_index, --_pending_remaining) {
            // The clock is read once every 16 records.
            if (!force && _pending_index % 16 == 15 && elapsed() >= budget) break;
            PendingCellClass& pending = *PendingCells[_pending_index];
            // A restarted pass meets records that already have their drawer and keeps them.
            if (pending.Drawer != nullptr) continue;
            int scale, source, tile, adjusted, object;
            Map[pending.CellPos].Pick_Drawer(pending.Drawer, scale, source, tile, adjusted, object);
            pending.Intensity = scale;
            pending.SourceLevel = short(source);
            pending.TileLevel = short(tile);
            pending.AdjustedTileLevel = short(adjusted);
            pending.ObjectLevel = short(object);
        }
        if (_pending_index < 0) _pending_index = 0;
        if (_pending_remaining <= 0) _commit_ready = true;
    }
    // Apart from force, this holds while at most about 1 ms has gone by in this call, whatever the
    // budget; a call that spent longer on picking leaves the commit to a later one.
    if (_commit_ready && (force || budget - elapsed() >= budget - 1)) {
        for (int i = 0; i < PendingCells.Count(); ++i) {
            PendingCellClass* pending = PendingCells[i];
            Map[pending->CellPos].Init_Drawer(pending->Drawer, pending->Intensity, pending->SourceLevel,
                                              pending->TileLevel, pending->AdjustedTileLevel,
                                              pending->ObjectLevel);
            delete pending;
        }
        PendingCells.Clear();
        _commit_ready = false;
        Map.Flag_To_Redraw(2);
    }
    // The periodic step has nothing to do here and reports no work.
    if (budget - elapsed() > 0 && _update_frames > _last_update_frame + _update_interval) {
        _last_update_frame = _update_frames;
        _update_interval = 50;
    }
}

void LightSourceClass::Reset() {
    // Held at 0 while lights are deleted, since the destructor of an active light would otherwise
    // relight its cells each time.
    Recalc = 0;
    while (LightSources.Count() > 0) {
        LightSourceClass* light = LightSources[LightSources.Count() - 1];
        int const before = LightSources.Count();
        delete light;
        // A light that did not leave the list would be deleted again: take it out by hand.
        if (LightSources.Count() == before) LightSources.Delete_Index(LightSources.Count() - 1);
    }
    for (int i = 0; i < PendingCells.Count(); ++i) delete PendingCells[i];
    PendingCells.Clear();
    // Zero makes the next pass start from the top of its own list instead of resuming in the
    // discarded one.
    _pending_index = 0;
    _pending_remaining = 0;
    _commit_ready = false;
    Recalc = 1;
}

namespace {

int Clamp(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}

} // namespace

// Example: red 500, green 250, blue 250 with intensity 1000. Red is largest, so scale becomes
// 32768 (one half), green and blue become 250 * 65536 / 32768 = 500, red becomes 1000, and
// intensity falls to 500.
void Adjust_Tile_RGB(int& scale, int& intensity, int& red, int& green, int& blue) {
    red = Clamp(red, 0, 2000);
    green = Clamp(green, 0, 2000);
    blue = Clamp(blue, 0, 2000);
    scale = 0x10000;
    if (red == 1000 && green == 1000 && blue == 1000) {
        if (intensity > 2000) intensity = 2000;
        return;
    }
    int* largest = &blue;
    if (red >= green && red >= blue) {
        largest = &red;
    } else if (green >= red && green >= blue) {
        largest = &green;
    }
    double const product = double(*largest) * 65.536;
    scale = int(product);
    if (scale > 65) {
        // Red divides by the exact product, the others by the truncated one.
        double const divisor = largest == &red ? product : double(scale);
        // The largest channel is left out because the others are divided by a value taken from it;
        // it is then set to 1000 outright, free of rounding.
        for (int* channel : {&red, &green, &blue}) {
            if (channel != largest) *channel = int(double(*channel) * 65536.0 / divisor);
        }
        *largest = 1000;
        // The product is taken in 64 bits because scale alone can reach 131072, for a channel of
        // 2000.
        long long const level = (static_cast<long long>(scale) * intensity) >> 16;
        intensity = level > 2000 ? 2000 : int(level);
        return;
    }
    // Reached when the largest channel is 0 or 1, as 1 gives a scale of 65. Such a cell gets a
    // neutral tint and no intensity, which also avoids dividing by zero.
    scale = 0x10000;
    red = green = blue = 1000;
    intensity = 0;
}

void Clamp_Tile_RGB(int& red, int& green, int& blue) {
    // The masks round down to multiples of 128, 64 and 32: a channel of 1000 becomes 896, 960 or
    // 992 at settings 0, 1 and 2, and one below the step becomes 0. A setting outside that range
    // leaves the clamped values as they are.
    static int const masks[3] = {-128, -64, -32};
    red = Clamp(red, 0, 1000);
    green = Clamp(green, 0, 1000);
    blue = Clamp(blue, 0, 1000);
    if (Options.DetailLevel >= 0 && Options.DetailLevel <= 2) {
        int const mask = masks[Options.DetailLevel];
        red &= mask;
        green &= mask;
        blue &= mask;
    }
}
