// The expansion's air-strike controller: its list, identity and save image. The strike itself
// waits for the planes' missions.
#include "units/airstrike.h"

#if TV2_EDITION_QM

#include "foundation/standin.h"
#include "objects/tracker.h"
#include "rules/techtype.h"
#include "save/savemap.h"
#include "techno/techno.h"

// This project's own identifier until the executable's is read: its saves load only here.
GUID CLSID_AirstrikeClass = {0x6B1E93D4, 0x2A7C, 0x4E05, {0x8F, 0x31, 0xC4, 0x5A, 0x0D, 0x97, 0xE2, 0x6B}};

DynamicVectorClass<AirstrikeClass*> Airstrikes;

AirstrikeClass::AirstrikeClass(TechnoClass* designator)
    : AbstractClass(), AirstrikeTeam(0), EliteAirstrikeTeam(0), PlanesCreated(0), PlanesAlive(0),
      PassCount(0), Reserved(0), IsInProgress(false), IsAttacking(false), EndFrame(0),
      AirstrikeRechargeTime(0), EliteAirstrikeRechargeTime(0), Designator(designator), Target(nullptr),
      AirstrikeTeamType(nullptr), EliteAirstrikeTeamType(nullptr), FirstPlane(nullptr) {
    Airstrikes.Add(this);
    TechnoTypeClass const* type = designator != nullptr ? designator->Techno_Type_Class() : nullptr;
    if (type != nullptr) {
        AirstrikeTeam = type->AirstrikeTeam;
        EliteAirstrikeTeam = type->EliteAirstrikeTeam;
        AirstrikeRechargeTime = type->AirstrikeRechargeTime;
        EliteAirstrikeRechargeTime = type->EliteAirstrikeRechargeTime;
        AirstrikeTeamType = type->AirstrikeTeamType;
        EliteAirstrikeTeamType = type->EliteAirstrikeTeamType;
    }
}

// A load overwrites every field; they are zeroed so that one never loaded holds nothing stray.
AirstrikeClass::AirstrikeClass() : AirstrikeClass(nullptr) {}

AirstrikeClass::AirstrikeClass(NoInitClass const& noinit) : AbstractClass(noinit) {}

AirstrikeClass::~AirstrikeClass() {
    Detach_This_From_All(this, true);
    Airstrikes.Delete(this);
}

HRESULT AirstrikeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_AirstrikeClass);
}

HRESULT AirstrikeClass::Load(IStream* stream) {
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    Swizzle_Saved(this, Designator);
    Swizzle_Saved(this, Target);
    Swizzle_Saved(this, AirstrikeTeamType);
    Swizzle_Saved(this, EliteAirstrikeTeamType);
    Swizzle_Saved(this, FirstPlane);
    return S_OK;
}

HRESULT AirstrikeClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

void AirstrikeClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
}

bool AirstrikeClass::Can_Start_Mission(ObjectClass*) const {
    NOT_CARRIED("AirstrikeClass::Can_Start_Mission");
    return false;
}

void AirstrikeClass::StartMission(ObjectClass*) {
    NOT_CARRIED("AirstrikeClass::StartMission");
}

void AirstrikeClass::Launch_Strike(ObjectClass*) {
    NOT_CARRIED("AirstrikeClass::Launch_Strike");
}

void AirstrikeClass::ResetTarget(ObjectClass*) {
    NOT_CARRIED("AirstrikeClass::ResetTarget");
}

void AirstrikeClass::ClearTarget() {
    NOT_CARRIED("AirstrikeClass::ClearTarget");
}

void AirstrikeClass::InvalidatePointer(AbstractClass const*) {
    NOT_CARRIED("AirstrikeClass::InvalidatePointer");
}

#endif
