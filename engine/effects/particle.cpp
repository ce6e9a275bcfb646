// Particles: their list, identity, saved image and the answers of a map object that occupies no
// cell. What they do each frame and how they draw wait for the particles issue.
#include "effects/particle.h"

#include "effects/psys.h"
#include "effects/ptype.h"
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "objects/tracker.h"
#include "save/savemap.h"

GUID CLSID_ParticleClass = {0x0E272DCC, 0x9C0F, 0x11D1, {0xB7, 0x09, 0x00, 0xA0, 0x24, 0xDD, 0xAF, 0xD1}};

// Smoke drifts one step less east in direction 3 than gas does.
int ParticleClass::SmokeWindX[8] = {0, 2, 2, 1, 0, -2, -2, -2};
int ParticleClass::SmokeWindY[8] = {-2, -2, 0, 2, 2, 2, 0, -2};
int ParticleClass::GasWindX[8] = {0, 2, 2, 2, 0, -2, -2, -2};
int ParticleClass::GasWindY[8] = {-2, -2, 0, 2, 2, 2, 0, -2};

ParticleClass::ParticleClass()
    : ObjectClass(), Type(nullptr), Color(), ColorIndex(0), ColorFraction(0.0), Drift(0, 0, 0),
      GasVelocity(0.0f, 0.0f, -1.0f), Velocity(0.0f), TargetCoord(COORD_NONE), StartCoord(COORD_NONE),
      Step(COORD_NONE.X, COORD_NONE.Y, COORD_NONE.Z), Direction(0.0f, 0.0f, 0.0f), Position(0.0f, 0.0f, 0.0f),
      System(nullptr), Lifetime(0), DamageCountdown(0), StateAdvance(0), State(0), Translucency(0),
      ToDelete(false) {
    Particles.Add(this);
}

ParticleClass::ParticleClass(NoInitClass const& noinit) : ObjectClass(noinit) {}

ParticleClass::~ParticleClass() {
    Limbo();
    Detach_This_From_All(this, true);
    Type = nullptr;
    Particles.Delete(this);
}

HRESULT ParticleClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_ParticleClass);
}

HRESULT ParticleClass::Load(IStream* stream) {
    HRESULT const result = ObjectClass::Load(stream);
    if (FAILED(result)) return result;
    Swizzle_Saved(this, Type);
    Swizzle_Saved(this, System);
    return S_OK;
}

HRESULT ParticleClass::Save(IStream* stream, BOOL clear_dirty) {
    return ObjectClass::Save(stream, clear_dirty);
}

ObjectTypeClass const* ParticleClass::Class_Of() const {
    return Type;
}

Cell const* ParticleClass::Occupy_List(bool) const {
    static Cell const none[] = {Cell(0x7FFF, 0x7FFF)};
    return none;
}

bool ParticleClass::Mark(MarkType mark) {
    return ObjectClass::Mark(mark);
}
