// Building searchlights: their list, identity, checksum, saved image and their place on the map
// and in the logic layer. Sweeping, detection and drawing wait for the light-spot issue.
#include "effects/blight.h"

#include "files/crc.h"
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "game/logic.h"
#include "objects/tracker.h"
#include "originalglobals.h"
#include "save/savemap.h"
#include "techno/techno.h"

// Keeps a light's memberships in step: in BuildingLights from construction to destruction, on the
// map and in the logic layer between Unlimbo and Limbo. Owner and Target are borrowed pointers
// that nothing here frees; Detach clears them, Load passes them to the swizzle manager and
// Post_Load_Game drops those of the wrong kind. A light without an owner deletes itself at its
// next AI, so these paths also decide how long it lives.
GUID CLSID_BuildingLightClass = {
    0x54822258, 0xD8A8, 0x11D1, {0xB4, 0x62, 0x00, 0x60, 0x97, 0xC6, 0xA9, 0x79}};
#if TV2_EDITION_QM
TV2_ORIGINAL_GLOBAL(CLSID_BuildingLightClass, sizeof CLSID_BuildingLightClass, 0)
#endif

char const* const LightBehaviorNames[LIGHT_BEHAVIOR_COUNT] = {"None (Invisible)", "Sweep", "Circle",
                                                              "Follow"};

BuildingLightClass::BuildingLightClass(TechnoClass* owner)
    : ObjectClass(), Angle(0.0), ArcCenter(COORD_NONE), ArcStart(COORD_NONE), Velocity(0.0),
      IsSweepingUp(false), Behavior(LIGHT_BEHAVIOR_NONE), Target(nullptr), Owner(owner) {
    BuildingLights.Add(this);
    if (owner == nullptr) return;
    // Sets Location through Set_Coord, so it must come before Unlimbo, which places the light
    // there.
    Init_Rotation_Arc(owner);
    Unlimbo(Location, DirType{0, 0});
    Behavior = LIGHT_BEHAVIOR_SWEEP;
    Angle = 0.0;
    // The light is already listed, so its position gives the sense: 0 starts downwards, 1 upwards,
    // 2 downwards.
    int const index = BuildingLights.ID(this);
    IsSweepingUp = index < 0 || (index & 1) != 0;
}

BuildingLightClass::BuildingLightClass(NoInitClass const& noinit) : ObjectClass(noinit) {}

BuildingLightClass::~BuildingLightClass() {
    // A light that is already in limbo was taken out of the logic layer by Limbo, so there is
    // nothing to remove.
    if (ObjectClass::Limbo()) Logic.Remove(this);
    BuildingLights.Delete(this);
}

HRESULT BuildingLightClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_BuildingLightClass);
}

HRESULT BuildingLightClass::Load(IStream* stream) {
    HRESULT const result = ObjectClass::Load(stream);
    if (FAILED(result)) return result;
    // Until the swizzle manager has replaced them, both fields hold saved addresses, so nothing
    // here may follow them.
    Swizzle_Saved(this, Owner);
    Swizzle_Saved(this, Target);
    return S_OK;
}

HRESULT BuildingLightClass::Save(IStream* stream, BOOL clear_dirty) {
    return ObjectClass::Save(stream, clear_dirty);
}

void BuildingLightClass::Detach(AbstractClass const* thing, bool all) {
    ObjectClass::Detach(thing, all);
    if (thing == nullptr) return;
    if (thing == static_cast<AbstractClass const*>(Target)) Target = nullptr;
    if (thing == static_cast<AbstractClass const*>(Owner)) Owner = nullptr;
}

void BuildingLightClass::Compute_CRC(CRCEngine& crc) const {
    ObjectClass::Compute_CRC(crc);
    crc(Angle);
    crc(ArcCenter.X);
    crc(ArcCenter.Y);
    crc(ArcCenter.Z);
    crc(ArcStart.X);
    crc(ArcStart.Y);
    crc(ArcStart.Z);
    crc(Velocity);
    crc(IsSweepingUp);
    crc(int(Behavior));
    // Identifiers go in, since addresses differ from run to run; a null pointer adds nothing.
    if (Target != nullptr) crc(Target->Fetch_ID());
    if (Owner != nullptr) crc(static_cast<AbstractClass const*>(Owner)->Fetch_ID());
}

bool BuildingLightClass::Limbo() {
    if (!ObjectClass::Limbo()) return false;
    Logic.Remove(this);
    return true;
}

bool BuildingLightClass::Unlimbo(Coord const& coord, DirType facing) {
    // A refused placement must not reach the logic layer, or AI would move a light that is not on
    // the map.
    if (!ObjectClass::Unlimbo(coord, facing)) return false;
    Logic.Submit(this, false);
    return true;
}

void BuildingLightClass::Post_Load_Game() {
    for (int i = 0; i < BuildingLights.Count(); ++i) {
        BuildingLightClass* light = BuildingLights[i];
        if (light == nullptr) continue;
        void const* const owner = light->Owner;
        if (owner != nullptr && !static_cast<AbstractClass const*>(owner)->Is_Techno_Kind())
            light->Owner = nullptr;
        void const* const target = light->Target;
        if (target != nullptr && !static_cast<AbstractClass const*>(target)->Is_Object_Kind())
            light->Target = nullptr;
    }
}
