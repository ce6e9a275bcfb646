// Radiation sites: the lingering radiation of a blast, which decays, dims its light and lets its
// cells go again; and, for the logic tick, the pulses of the electromagnetic weapon.
#pragma once

#include "combat/empulse.h"
#include "foundation/coord.h"
#include "foundation/timer.h"
#include "foundation/vector.h"
#include "objects/abstract.h"

class CellClass;
class LightSourceClass;

class RadSiteClass : public AbstractClass {
public:
    // Empty, both timers run out; listed.
    RadSiteClass();
    RadSiteClass(NoInitClass const& noinit);
    // The base cell forgets the site; the radiation it left on the cells stays.
    ~RadSiteClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    // Both timers run out again, so the first frame after a load steps the decay and the light.
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    void Compute_CRC(CRCEngine& crc) const override;
    // One frame of decay.
    void AI() override;

    void SetBaseCell(Cell const* cell);
    void SetSpread(int spread);
    int GetSpread() const { return Spread; }
    void SetRadLevel(int level);
    int GetRadLevel() const;
    double GetRadLevelAt(Cell const& cell) const;
    void Activate();
    void Deactivate();
    void Radiate();
    void DecreaseRadiation();
    void DecreaseLight();
    // A site hit again grows stronger and starts its fade anew.
    void Add(int level);

    // Owned.
    LightSourceClass* Light;
    CDTimerClass<FrameTimerClass> LevelTimer;
    CDTimerClass<FrameTimerClass> LightTimer;
    Cell BaseCell;
    int Spread;
    // Spread * 256 + 128.
    int SpreadLeptons;
    int Level;
    int LevelSteps;
    int Intensity;
    int TintRed;
    int TintGreen;
    int TintBlue;
    int LightSteps;
    int IntensityStep;
    int Duration;
    int TimeLeft;

    // Wider squares than any map are refused on load.
    static constexpr int MAX_SAVED_SPREAD = 512;

private:
    // The covered square, rows outer, with this site's amount for each cell.
    template <class F> void For_Each_Cell(F&& apply) const;
    double Share_Per_Step(double amount) const;
};

TV2_ORIGINAL_NAME(RadSiteClass, "RadSiteClass");

extern GUID CLSID_RadSiteClass;

// Saved with the game.
extern DynamicVectorClass<RadSiteClass*> RadSites;
