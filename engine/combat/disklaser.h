// The expansion's disk lasers: a ring of beams swept around the firer, then the shot at the target.
#pragma once

#include "foundation/point.h"
#include "foundation/vector.h"
#include "objects/abstract.h"

class TechnoClass;
class WeaponTypeClass;

#if TV2_EDITION_QM
class DiskLaserClass : public AbstractClass {
public:
    // Zeroed and listed.
    DiskLaserClass();
    DiskLaserClass(NoInitClass const& noinit);
    ~DiskLaserClass() override;

    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override;
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override;
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL clear_dirty) override;
    RTTIType Fetch_RTTI() const override;
    int Fetch_Object_Size() const override;
    void Compute_CRC(CRCEngine& crc) const override;
    // One logic frame of the sweep or the shot.
    void AI() override;

    // A missing firer, target or weapon ends the laser at once.
    void Fire(TechnoClass* firer, TechnoClass* target, WeaponTypeClass* weapon, int damage);
    // Ends the laser: it is freed at the end of the frame.
    void Mark_For_Removal();
    // The firer or target is leaving: the laser ends and never uses them again.
    void PointerGotInvalid(AbstractClass const* thing);

    TechnoClass* Firer;
    TechnoClass* Target;
    WeaponTypeClass* Weapon;
    // Frames to the next step; -1 once finished.
    int Timer;
    // The ring point the sweeps start at, 0 to 15.
    int Facing;
    int Step;
    int Damage;

    // The offsets from the fire coordinate at which the beams of the ring start.
    static Point2D DrawCoords[16];
};

TV2_ORIGINAL_NAME(DiskLaserClass, "DiskLaserClass");

extern GUID CLSID_DiskLaserClass;

// Saved with the game.
extern DynamicVectorClass<DiskLaserClass*> DiskLasers;
#endif
