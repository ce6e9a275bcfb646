// Point lights on the map: a centre, a reach and a tinted intensity that the cells in reach add to
// their lighting; and the two rules that turn a cell's summed tint into a drawer's tint.
#pragma once

#include "foundation/coord.h"
#include "foundation/vector.h"
#include "objects/abstract.h"

class LightConvertClass;

class LightSourceClass : public AbstractClass {
public:
    // Off and listed in LightSources; the owner switches it on.
    LightSourceClass(Coord location, int visibility, int intensity, int red, int green, int blue);
    // The class factory's light for a load to fill: dark, reaching nowhere, listed.
    LightSourceClass();
    // Touches nothing and is not listed: the load's constructor.
    LightSourceClass(NoInitClass const& noinit);
    // Leaves the list; a light that was on relights its cells without it.
    ~LightSourceClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // The image only: no field of the light is a pointer.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override { return RTTI_LIGHTSOURCE; }
    int Fetch_Object_Size() const override { return int(sizeof(LightSourceClass)); }
    // The base share only: the frame checksum sees no field of the light.
    void Compute_CRC(CRCEngine& crc) const override;

    // A light already on, or already off, relights nothing.
    void Enable(bool deferred);
    void Disable(bool deferred);
    // Four equal values change nothing; a light that is off only stores them.
    void ChangeLevels(int intensity, int red, int green, int blue, bool deferred);
    // Relights every cell in reach, at once or queued for Process_Lighting.
    void Recalculate_Affected_Cells(bool deferred);

    // Works off the queued cells within `budget` milliseconds and commits them together.
    static void Process_Lighting(int budget, bool force);
    // Deletes every light and every queued cell as a scenario is cleared.
    static void Reset();

    // A cell waiting to be relit: the drawer and levels picked for it, committed together.
    class PendingCellClass {
    public:
        PendingCellClass(Cell const& cell)
            : Drawer(nullptr), Intensity(65536), SourceLevel(0), TileLevel(1000), AdjustedTileLevel(1000),
              ObjectLevel(1000), CellPos(cell) {}

        LightConvertClass* Drawer;
        // 65536 = 1.0.
        int Intensity;
        short SourceLevel;
        short TileLevel;
        short AdjustedTileLevel;
        short ObjectLevel;
        Cell CellPos;
    };
    static DynamicVectorClass<PendingCellClass*> PendingCells;
    // While 0, relighting requests do nothing; starts 1.
    static int Recalc;

    // Thousandths at the centre: 1000 is the scale of full ambient light.
    int Intensity;
    int TintRed;
    int TintGreen;
    int TintBlue;
    // The lowest detail setting at which the light counts.
    int DetailLevel;
    // Only X and Y light cells.
    Coord Location;
    // The reach in leptons.
    int Visibility;
    bool IsActive;
};

TV2_ORIGINAL_NAME(LightSourceClass, "LightSourceClass");

extern GUID CLSID_LightSource;

// The state of the relighting pass kept between calls: the frames between passes (50 at start),
// the frames and the pass last run, and where in the pending cells a pass stopped.
extern int _update_interval;
extern int _update_frames;
extern int _last_update_frame;
extern int _pending_index;
extern int _pending_remaining;
extern int _commit_ready;

// Every point light, in order of creation; saved with the game.
extern DynamicVectorClass<LightSourceClass*> LightSources;

// A tint of any strength but one hue becomes that hue with its brightest channel at 1000, its
// strength moved into `scale` (16.16) and into `intensity`, so that such cells share a drawer.
void Adjust_Tile_RGB(int& scale, int& intensity, int& red, int& green, int& blue);
// Limits a tint to 0 ... 1000 and coarsens it by the detail setting, so that few drawers exist.
void Clamp_Tile_RGB(int& red, int& green, int& blue);
