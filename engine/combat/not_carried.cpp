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
#include "combat/wave.h"
#include "foundation/standin.h"

// ---- Wave beams and radiation sites ----

WaveClass::WaveClass(Coord const& source, Coord const& target, TechnoClass* firer, WaveType type,
                     TechnoClass* target_object)
    : WaveClass() {
    NOT_CARRIED("WaveClass::WaveClass");
    StartCoord = source;
    EndCoord = target;
    Firer = firer;
    Type = type;
    Target = target_object;
}

bool WaveClass::Limbo() {
    NOT_CARRIED("WaveClass::Limbo");
    return ObjectClass::Limbo();
}

bool WaveClass::Unlimbo(Coord const& coord, DirType facing) {
    NOT_CARRIED("WaveClass::Unlimbo");
    return ObjectClass::Unlimbo(coord, facing);
}

void WaveClass::Draw_It(Point2D const&, TRect<int> const&) {
    NOT_CARRIED("WaveClass::Draw_It");
}

#define WAVE_STEP(NAME, PARAMS)                                                                              \
    void WaveClass::NAME PARAMS {                                                                            \
        NOT_CARRIED("WaveClass::" #NAME);                                                                    \
    }
#if TV2_EDITION_QM
WAVE_STEP(Draw_NonMagnetic, (Coord const&, Coord const&))
WAVE_STEP(Draw_Magnetic, (Coord const&, Coord const&))
WAVE_STEP(Update_Wave, ())
WAVE_STEP(Magnetic_AI, ())
WAVE_STEP(Draw_Magnetic_Beam, (Point2D const&, TRect<int> const&))
WAVE_STEP(Set_Magnetic_Pixel, (unsigned short*, int, int))
#else
WAVE_STEP(Build_Wave_Shape, (Coord const&, Coord const&))
WAVE_STEP(Wave_Shape_AI, ())
#endif
WAVE_STEP(Sonic_AI, ())
WAVE_STEP(Sonic_Damage, (Coord const&))
WAVE_STEP(Draw_Sonic, (Point2D const&, TRect<int> const&))
WAVE_STEP(Draw_Laser, (Point2D const&, TRect<int> const&))
WAVE_STEP(Set_Sonic_Pixel, (unsigned short*, int, int))
WAVE_STEP(Set_Laser_Pixel, (unsigned short*, int, int))
#undef WAVE_STEP

// ---- Temporal erasers, bombs and mind control ----

#define TEMPORAL_VOID(NAME, PARAMS)                                                                          \
    void TemporalClass::NAME PARAMS {                                                                        \
        NOT_CARRIED("TemporalClass::" #NAME);                                                                \
    }
TEMPORAL_VOID(AI, ())
TEMPORAL_VOID(Fire, (TechnoClass*))
TEMPORAL_VOID(LetGo, ())
TEMPORAL_VOID(JustLetGo, ())
TEMPORAL_VOID(Detach, ())
TEMPORAL_VOID(Restore_Target, ())
#undef TEMPORAL_VOID

bool TemporalClass::CanWarpTarget(TechnoClass*) const {
    NOT_CARRIED("TemporalClass::CanWarpTarget");
    return false;
}

int TemporalClass::GetWarpPerStep(int) const {
    NOT_CARRIED("TemporalClass::GetWarpPerStep");
    return 0;
}

// A leaving firer or target is never kept.
void TemporalClass::Detach_Techno(AbstractClass const* object) {
    NOT_CARRIED("TemporalClass::Detach_Techno");
    void const* const gone = object;
    if (gone == static_cast<void const*>(Firer)) Firer = nullptr;
    if (gone == static_cast<void const*>(Target)) Target = nullptr;
}

void TemporalClass::Release_Target() {
    NOT_CARRIED("TemporalClass::Release_Target");
    Target = nullptr;
}

void TemporalClass::Clear_Links() {
    NOT_CARRIED("TemporalClass::Clear_Links");
    Target = nullptr;
    NextTemporal = nullptr;
    PrevTemporal = nullptr;
}

void BombClass::Detonate() {
    NOT_CARRIED("BombClass::Detonate");
}

void BombClass::Disarm() {
    NOT_CARRIED("BombClass::Disarm");
}

int BombClass::Get_Current_Flicker_Frame() const {
    NOT_CARRIED("BombClass::Get_Current_Flicker_Frame");
    return 0;
}

void BombListClass::Plant(TechnoClass*, ObjectClass*) {
    NOT_CARRIED("BombListClass::Plant");
}

void BombListClass::AddDetector(TechnoClass*) {
    NOT_CARRIED("BombListClass::AddDetector");
}

void BombListClass::RemoveDetector(TechnoClass*) {
    NOT_CARRIED("BombListClass::RemoveDetector");
}

#if TV2_EDITION_QM
bool CaptureManagerClass::CanCapture(TechnoClass*) const {
    NOT_CARRIED("CaptureManagerClass::CanCapture");
    return false;
}

bool CaptureManagerClass::CaptureUnit(AbstractClass*) {
    NOT_CARRIED("CaptureManagerClass::CaptureUnit");
    return false;
}

bool CaptureManagerClass::FreeUnit(TechnoClass* unit) {
    NOT_CARRIED("CaptureManagerClass::FreeUnit");
    return unit != nullptr;
}

void CaptureManagerClass::DecideUnitFate(TechnoClass*) {
    NOT_CARRIED("CaptureManagerClass::DecideUnitFate");
}

void CaptureManagerClass::HandleOverload() {
    NOT_CARRIED("CaptureManagerClass::HandleOverload");
}

void CaptureManagerClass::DrawLinks() {
    NOT_CARRIED("CaptureManagerClass::DrawLinks");
}

bool CaptureManagerClass::NeedsToDrawLinks() const {
    NOT_CARRIED("CaptureManagerClass::NeedsToDrawLinks");
    return false;
}

bool CaptureManagerClass::SetOriginalOwnerToCivilian(TechnoClass*) {
    NOT_CARRIED("CaptureManagerClass::SetOriginalOwnerToCivilian");
    return false;
}
#else
bool CaptureManagerClass::Can_Capture(TechnoClass*) const {
    NOT_CARRIED("CaptureManagerClass::Can_Capture");
    return false;
}

bool CaptureManagerClass::Capture(TechnoClass*) {
    NOT_CARRIED("CaptureManagerClass::Capture");
    return false;
}

void CaptureManagerClass::Draw_Link() {
    NOT_CARRIED("CaptureManagerClass::Draw_Link");
}
#endif

void CaptureManagerClass::FreeAll() {
    NOT_CARRIED("CaptureManagerClass::FreeAll");
}

// A leaving unit is never kept.
void CaptureManagerClass::Detach_Target(AbstractClass const* object) {
    NOT_CARRIED("CaptureManagerClass::Detach_Target");
    void const* const gone = object;
#if TV2_EDITION_QM
    for (int i = ControlNodes.Count() - 1; i >= 0; i--) {
        if (gone == static_cast<void const*>(ControlNodes[i]->Unit)) {
            delete ControlNodes[i];
            ControlNodes.Delete_Index(i);
        }
    }
#else
    if (gone == static_cast<void const*>(ControlledUnit)) ControlledUnit = nullptr;
#endif
    if (gone == static_cast<void const*>(Owner)) Owner = nullptr;
}

bool CaptureManagerClass::IsOverloading(bool& flashing) const {
    NOT_CARRIED("CaptureManagerClass::IsOverloading");
    flashing = false;
    return false;
}

bool CaptureManagerClass::CannotControlAnyMore() const {
    NOT_CARRIED("CaptureManagerClass::CannotControlAnyMore");
    return true;
}

HouseClass* CaptureManagerClass::GetOriginalOwner(TechnoClass const*) const {
    NOT_CARRIED("CaptureManagerClass::GetOriginalOwner");
    return nullptr;
}

// ---- Spawned aircraft, parasites and slave miners ----

SpawnManagerClass::SpawnManagerClass(TechnoClass* owner, AircraftTypeClass* spawn_type, int count,
                                     int regen_rate, int reload_rate)
    : SpawnManagerClass() {
    NOT_CARRIED("SpawnManagerClass::SpawnManagerClass");
    Owner = owner;
    SpawnType = spawn_type;
    SpawnCount = count;
    RegenRate = regen_rate;
    ReloadRate = reload_rate;
}

void SpawnManagerClass::AI() {
    NOT_CARRIED("SpawnManagerClass::AI");
}

void SpawnManagerClass::ResetTarget() {
    NOT_CARRIED("SpawnManagerClass::ResetTarget");
    Target = nullptr;
    NewTarget = nullptr;
    Status = SPAWNMGR_IDLE;
}

// A leaving thing is never kept.
void SpawnManagerClass::UnlinkPointer(AbstractClass const* object) {
    NOT_CARRIED("SpawnManagerClass::UnlinkPointer");
    void const* const gone = object;
    if (gone == static_cast<void const*>(Owner)) Owner = nullptr;
    if (object == Target) Target = nullptr;
    if (object == NewTarget) NewTarget = nullptr;
    for (int i = 0; i < SpawnNodes.Count(); i++) {
        if (gone == static_cast<void const*>(SpawnNodes[i]->Spawn)) {
            SpawnNodes[i]->Spawn = nullptr;
            SpawnNodes[i]->Status = SPAWN_DEAD;
        }
    }
}

void SpawnManagerClass::KillNodes() {
    NOT_CARRIED("SpawnManagerClass::KillNodes");
}

int SpawnManagerClass::CountLaunchingSpawns() const {
    NOT_CARRIED("SpawnManagerClass::CountLaunchingSpawns");
    return 0;
}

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
