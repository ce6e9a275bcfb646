// Super weapon types: their defaults, their lookups and their saves.
#include "combat/suprtype.h"

#include <cstring>

#include "foundation/globals.h"
#include "save/savemap.h"
#include "save/swizzle.h"

GUID CLSID_SuperWeaponTypeClass = {
    0x0CF2BCE7, 0x36E4, 0x11D2, {0xB8, 0xD8, 0x00, 0x60, 0x08, 0xC8, 0x09, 0xED}};

char const* const SuperWeaponReadySpeech[SPECIAL_COUNT] = {
    "EVA_NuclearMissileReady",
    "EVA_IronCurtainReady",
    "EVA_LightningStormReady",
    "EVA_RazezozazevoReady",
    "",
    "EVA_ReinforcementsReady",
    "EVA_ReinforcementsReady",
#if TV2_EDITION_QM
    "EVA_PsychicDominatorReady",
    "EVA_SpyPlaneReady",
    "EVA_GeneticMutatorReady",
    "EVA_ForceShieldReady",
    "EVA_PsychicRevealReady",
#endif
};

TYPE_CLASS_LOOKUPS_DEFINED(SuperWeaponTypeClass, SuperWeaponTypes)

SuperWeaponTypeClass::SuperWeaponTypeClass(char const* name)
    : AbstractTypeClass(name), HeapIndex(SuperWeaponTypes.Count()),
      WeaponType(nullptr), Reserved{-1, -1, -1, -1}, RechargeTime(4500), Type(SPECIAL_NONE),
      SidebarIcon(nullptr), Action(ACTION_NONE),
#if TV2_EDITION_QM
      SpecialSound(-1), StartSound(-1),
#endif
      AuxBuilding(nullptr), SidebarImage(), UseChargeDrain(false), IsPowered(true),
      DisableableFromShell(false),
#if TV2_EDITION_QM
      FlashSidebarTabFrames(-1), AIDefendAgainst(false),
#endif
      PreClick(false), PostClick(false), PreDependent(SPECIAL_NONE), ShowTimer(false), ManualControl(false)
#if TV2_EDITION_QM
      ,
      Range(0.0f), LineMultiplier(0)
#endif
{
    std::strncpy(SidebarImage, IDName, SIDEBAR_IMAGE_SIZE - 1);
    SidebarImage[SIDEBAR_IMAGE_SIZE - 1] = '\0';
    Enter_Type_List(this, SuperWeaponTypes);
}

SuperWeaponTypeClass::SuperWeaponTypeClass(NoInitClass const& noinit) : AbstractTypeClass(noinit) {}

SuperWeaponTypeClass::~SuperWeaponTypeClass() {
    Leave_Type_List(this, SuperWeaponTypes, SuperWeaponTypeClass_Names);
}

HRESULT SuperWeaponTypeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_SuperWeaponTypeClass);
}

RTTIType SuperWeaponTypeClass::Fetch_RTTI() const {
    return RTTI_SUPERWEAPONTYPE;
}

int SuperWeaponTypeClass::Fetch_Object_Size() const {
    return int(sizeof(SuperWeaponTypeClass));
}

int SuperWeaponTypeClass::Fetch_Heap_ID() const {
    return SuperWeaponTypes.ID(const_cast<SuperWeaponTypeClass*>(this));
}

HRESULT SuperWeaponTypeClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractTypeClass::Save(stream, clear_dirty);
}

HRESULT SuperWeaponTypeClass::Load(IStream* stream) {
    ++TypeNamesGeneration;
    SwizzleLoadScope scope;
    HRESULT const result = AbstractTypeClass::Load(stream);
    if (FAILED(result)) return result;
    // The picture is the loaded archives' business, fetched again by its name.
    SidebarIcon = nullptr;
    Swizzle_Saved(this, WeaponType);
    Swizzle_Saved(this, AuxBuilding);
    return scope.Keep(S_OK);
}
