// The members of the weapons subsystem that later issues build: each says "not carried" once and
// then fails as the routine would (false, 0, null, no point), or does what the layer below does.
#include "combat/bomb.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/capturemanager.h"
#include "combat/empulse.h"
#include "combat/fuse.h"
#include "combat/parasite.h"
#include "combat/slavemanager.h"
#include "combat/spawnmanager.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "combat/temporal.h"
#include "foundation/standin.h"

// ---- Spawned aircraft, parasites and slave miners ----

// A leaving owner, victim or animation is never kept.
void ParasiteClass::Detach(AbstractClass const* thing, bool all) {
    NOT_CARRIED("ParasiteClass::Detach");
    AbstractClass::Detach(thing, all);
    void const* const gone = thing;
    if (gone == static_cast<void const*>(Owner)) Owner = nullptr;
    if (gone == static_cast<void const*>(Victim)) Victim = nullptr;
    if (gone == static_cast<void const*>(GrappleAnim)) {
        GrappleAnim = nullptr;
        AnimDetached = true;
    }
}

void ParasiteClass::AI() {
    NOT_CARRIED("ParasiteClass::AI");
}

bool ParasiteClass::CanInfect(FootClass*) const {
    NOT_CARRIED("ParasiteClass::CanInfect");
    return false;
}

void ParasiteClass::TryInfect(FootClass*) {
    NOT_CARRIED("ParasiteClass::TryInfect");
}

bool ParasiteClass::UpdateGrapple() {
    NOT_CARRIED("ParasiteClass::UpdateGrapple");
    return true;
}

void ParasiteClass::UpdateSquid() {
    NOT_CARRIED("ParasiteClass::UpdateSquid");
}

void ParasiteClass::Reset_Grapple_Counters() {
    NOT_CARRIED("ParasiteClass::Reset_Grapple_Counters");
    GrappleFrame = 0;
    GrappleTick = 0;
}

void ParasiteClass::Clear_Grapple() {
    NOT_CARRIED("ParasiteClass::Clear_Grapple");
}

void ParasiteClass::ExitUnit() {
    NOT_CARRIED("ParasiteClass::ExitUnit");
}

bool ParasiteClass::CanExistOnVictimCell() const {
    NOT_CARRIED("ParasiteClass::CanExistOnVictimCell");
    return false;
}

Coord ParasiteClass::Get_Exit_Coord() const {
    NOT_CARRIED("ParasiteClass::Get_Exit_Coord");
    return Coord(0, 0, 0);
}

#if TV2_EDITION_QM
SlaveManagerClass::SlaveManagerClass(TechnoClass* owner, InfantryTypeClass* slave_type, int count,
                                     int regen_rate, int reload_rate)
    : SlaveManagerClass() {
    NOT_CARRIED("SlaveManagerClass::SlaveManagerClass");
    Owner = owner;
    SlaveType = slave_type;
    SlaveCount = count;
    RegenRate = regen_rate;
    ReloadRate = reload_rate;
}

void SlaveManagerClass::Compute_CRC(CRCEngine& crc) const {
    NOT_CARRIED("SlaveManagerClass::Compute_CRC");
    AbstractClass::Compute_CRC(crc);
}

#define SLAVE_VOID(NAME, PARAMS)                                                                             \
    void SlaveManagerClass::NAME PARAMS {                                                                    \
        NOT_CARRIED("SlaveManagerClass::" #NAME);                                                            \
    }
SLAVE_VOID(AI, ())
SLAVE_VOID(CreateSlave, (SlaveControl*))
SLAVE_VOID(SetOwner, (TechnoClass*))
SLAVE_VOID(Killed, (TechnoClass*, HouseClass*))
SLAVE_VOID(LostSlave, (InfantryClass*))
SLAVE_VOID(StartScanning, ())
SLAVE_VOID(MoveToNewField, (Cell const&))
SLAVE_VOID(Deploy2, ())
SLAVE_VOID(Guard, ())
SLAVE_VOID(ZeroOutSlaves, ())
SLAVE_VOID(SuspendWork, ())
SLAVE_VOID(ResumeWork, ())
#undef SLAVE_VOID

bool SlaveManagerClass::ShouldWakeUpNow() const {
    NOT_CARRIED("SlaveManagerClass::ShouldWakeUpNow");
    return false;
}

bool SlaveManagerClass::IsSlave(TechnoClass const*) const {
    NOT_CARRIED("SlaveManagerClass::IsSlave");
    return false;
}

bool SlaveManagerClass::ShouldSlavesScan() const {
    NOT_CARRIED("SlaveManagerClass::ShouldSlavesScan");
    return false;
}

bool SlaveManagerClass::IsReturnCell(TechnoClass const*, CellClass const*) const {
    NOT_CARRIED("SlaveManagerClass::IsReturnCell");
    return false;
}
#endif
