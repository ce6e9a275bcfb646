// The expansion's disk lasers: their ring of start points, their list, and their saves.
#include "combat/disklaser.h"

#if TV2_EDITION_QM
#include "files/crc.h"
#include "foundation/fastmath.h"
#include "objects/tracker.h"
#include "save/savemap.h"
#include "save/swizzle.h"

// The project's own: the Windows release keeps its identifier in the game data, so these saves do
// not mix with its.
GUID CLSID_DiskLaserClass = {0x3C4E1D27, 0x8A52, 0x4F0B, {0x93, 0x6D, 0x1B, 0x7A, 0xE0, 0x45, 0xC2, 0x19}};

DynamicVectorClass<DiskLaserClass*> DiskLasers;

Point2D DiskLaserClass::DrawCoords[16];

namespace {

// The last two angles are 235 and 257, not the 225 and 247 an even ring would have.
constexpr int DrawAngles[16] = {270, 292, 315, 337, 0, 22, 45, 67, 90, 112, 135, 157, 180, 202, 235, 257};
constexpr double DegreesToRadians = 3.141592653589793 / 180.0;

struct DrawCoordsMaker {
    DrawCoordsMaker() {
        for (int k = 0; k < 16; k++) {
            double const a = DrawAngles[k] * DegreesToRadians;
            DiskLaserClass::DrawCoords[k] = {fastmath::Trunc32(fastmath::cos(a) * 240.0),
                                             fastmath::Trunc32(fastmath::sin(a) * 240.0)};
        }
    }
};
DrawCoordsMaker const MakeDrawCoords;

} // namespace

DiskLaserClass::DiskLaserClass()
    : AbstractClass(), Firer(nullptr), Target(nullptr), Weapon(nullptr), Timer(0), Facing(0), Step(0),
      Damage(0) {
    DiskLasers.Add(this);
}

DiskLaserClass::DiskLaserClass(NoInitClass const& noinit) : AbstractClass(noinit) {}

DiskLaserClass::~DiskLaserClass() {
    DiskLasers.Delete(this);
}

HRESULT DiskLaserClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_DiskLaserClass);
}

RTTIType DiskLaserClass::Fetch_RTTI() const {
    return RTTI_DISKLASER;
}

int DiskLaserClass::Fetch_Object_Size() const {
    return sizeof(DiskLaserClass);
}

void DiskLaserClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
}

HRESULT DiskLaserClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

HRESULT DiskLaserClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    // The ring has sixteen points; a foreign facing would index past them.
    if (Facing < 0 || Facing > 15) Facing = 0;
    Swizzle_Saved(this, Firer);
    Swizzle_Saved(this, Target);
    Swizzle_Saved(this, Weapon);
    return scope.Keep(S_OK);
}
#endif
