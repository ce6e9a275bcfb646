// Particle types and their lookups.
#include "effects/ptype.h"

#include "foundation/globals.h"

GUID CLSID_ParticleTypeClass = {0x703E044B, 0x0FB1, 0x11D2, {0x81, 0x72, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

OBJECT_TYPE_CLASS_DEFINED(ParticleTypeClass, ObjectTypeClass, ParticleTypes, RTTI_PARTICLETYPE,
                          CLSID_ParticleTypeClass)

ParticleTypeClass::ParticleTypeClass(char const* name) : ObjectTypeClass(name) {
    Enter_Type_List(this, ParticleTypes);
}

ParticleTypeClass::ParticleTypeClass(NoInitClass const& noinit) : ObjectTypeClass(noinit) {}

ParticleTypeClass::~ParticleTypeClass() {
    Leave_Type_List(this, ParticleTypes, ParticleTypeClass_Names);
}
