// Particle system types and their lookups.
#include "effects/psystype.h"

#include "foundation/globals.h"

GUID CLSID_ParticleSystemTypeClass = {
    0x703E044A, 0x0FB1, 0x11D2, {0x81, 0x72, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

OBJECT_TYPE_CLASS_DEFINED(ParticleSystemTypeClass, ObjectTypeClass, ParticleSystemTypes,
                          RTTI_PARTICLESYSTEMTYPE, CLSID_ParticleSystemTypeClass)

ParticleSystemTypeClass::ParticleSystemTypeClass(char const* name) : ObjectTypeClass(name) {
    JoinsLogicList = true;
    Enter_Type_List(this, ParticleSystemTypes);
}

ParticleSystemTypeClass::ParticleSystemTypeClass(NoInitClass const& noinit) : ObjectTypeClass(noinit) {}

ParticleSystemTypeClass::~ParticleSystemTypeClass() {
    Leave_Type_List(this, ParticleSystemTypes, ParticleSystemTypeClass_Names);
}
