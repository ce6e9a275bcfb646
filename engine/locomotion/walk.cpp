// The walk locomotor: spot reservation, the frame step of a walking soldier, piggybacking and the
// record with its carried locomotor.
#include "locomotion/walk.h"

#include "buildings/building.h"
#if TV2_EDITION_QM
#include "combat/slavemanager.h"
#endif
#include "display/mouse.h"
#include "display/tactical.h"
#include "locomotion/walkstep.h"
#include "map/cell.h"
#include "map/map.h"
#include "save/register.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "techno/foot.h"
#include "winerror.h"

#include <objbase.h>
#include <objidl.h>

namespace {

// The soldier's side of the shared step.
class WalkStepper final : public walkstep::Stepper {
public:
    WalkStepper(WalkLocomotionClass* walk, FootClass* owner)
        : Stepper(walk, owner, walk->DestinationCoord, walk->HeadToCoord, false), Walk(walk) {}
    bool Head_To(Coord const& coord) override { return Walk->Mark_Head_To(coord); }
    // Runs the movement again within the same step, with `first_try` false so that Next_Step can
    // tell a repeat from the first attempt.
    void Again() override { Walk->Movement_AI(false); }
    void Set_Really_Moving(bool on) override { Walk->IsReallyMoving = on; }

    WalkLocomotionClass* Walk;
};

} // namespace

HRESULT WalkLocomotionClass::Register(DWORD* cookie) {
    return Register_Class_Factory<WalkLocomotionClass>(LocomotionClass::CLSIDs::Walk, cookie);
}

WalkLocomotionClass::WalkLocomotionClass()
    : DestinationCoord(COORD_NONE), HeadToCoord(COORD_NONE), IsMoving(false), IsProcessing(false),
      IsReallyMoving(false), Piggybacker(nullptr) {}

WalkLocomotionClass::~WalkLocomotionClass() {
    // Gives back the reference on a carried locomotor that was not handed out through
    // End_Piggyback.
    if (Piggybacker != nullptr) Piggybacker->Release();
    Piggybacker = nullptr;
}

HRESULT WalkLocomotionClass::QueryInterface(REFIID iid, void** out) {
    return Query_Piggyback(this, iid, out);
}

ULONG WalkLocomotionClass::AddRef() {
    return LocomotionClass::AddRef();
}

ULONG WalkLocomotionClass::Release() {
    return LocomotionClass::Release();
}

HRESULT WalkLocomotionClass::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSIDs::Walk;
    return S_OK;
}

HRESULT WalkLocomotionClass::Load(IStream* stream) {
    // A record that fails after the image leaves no queued field of this object behind.
    SwizzleLoadScope scope;
    HRESULT result = LocomotionClass::Load(stream);
    if (FAILED(result)) return result;
    return scope.Keep(Load_Piggyback_Tail(stream, Piggybacker));
}

HRESULT WalkLocomotionClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = LocomotionClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    // The tail follows the base record, in the order in which Load reads the two.
    return Save_Piggyback_Tail(stream, Piggybacker);
}

bool WalkLocomotionClass::Is_Moving() {
    return IsMoving;
}

Coord WalkLocomotionClass::Destination() {
    // Stop_Moving leaves IsMoving set during a step, so COORD_NONE can also come back while the
    // soldier is still walking.
    return Is_Moving() ? DestinationCoord : COORD_NONE;
}

Coord WalkLocomotionClass::Head_To_Coord() {
    if (HeadToCoord != COORD_NONE) return HeadToCoord;
    return DrivenObject != nullptr ? DrivenObject->Location : COORD_NONE;
}

bool WalkLocomotionClass::Process() {
    // A soldier scattering for another from inside its own step is asked to step again: the step
    // in hand goes on, or soldiers asking each other to make way would nest without end.
    if (IsProcessing) return Is_Moving();
    // Is_Ok_To_End reads this flag too, so the carried locomotor isn't reported as ready to take
    // back in the middle of a step.
    IsProcessing = true;
    Movement_AI(true);
    IsProcessing = false;
    return Is_Moving();
}

void WalkLocomotionClass::Move_To(Coord to) {
    FootClass* const owner = DrivenObject;
    if (owner == nullptr) return;
    if (owner->IsUnderEMP() || owner->IsBeingWarpedOut() || owner->IsWarpingIn()) return;
    DestinationCoord = to;
    if (to == COORD_NONE) {
        // With a step in hand the order only clears the destination; the soldier walks on to his
        // reserved spot and IsMoving stays set until then.
        if (HeadToCoord == COORD_NONE) {
            bool const was = IsMoving;
            IsMoving = false;
            // The owner is told only when movement really ended, so repeated empty orders stay
            // silent.
            if (was) owner->Movement_Stopped();
        }
        return;
    }
    // A destination on a bridge cell is raised by the lepton height of 60 screen pixels; `to`
    // itself stays unchanged.
    if (Map[to].Is_Bridge_Here()) DestinationCoord.Z += Tactical::Pixel_To_Z_Lepton(60);
    IsMoving = true;
}

void WalkLocomotionClass::Stop_Moving() {
    DestinationCoord = COORD_NONE;
    // A soldier between two spots must finish the step, because his occupy bit already lies on the
    // spot ahead. The flags are cleared only when no step is in hand.
    if (HeadToCoord != COORD_NONE) return;
    IsMoving = false;
    IsReallyMoving = false;
    if (DrivenObject != nullptr) DrivenObject->Movement_Stopped();
}

void WalkLocomotionClass::Do_Turn(DirType dir) {
    if (DrivenObject != nullptr) DrivenObject->PrimaryFacing.Set(dir);
}

void WalkLocomotionClass::Force_Immediate_Destination(Coord coord) {
    bool const was = IsMoving;
#if TV2_EDITION_QM
    // Here the spot goes through the normal reservation, so the occupy bits move with it and the
    // result may be another free spot, or none. The other branch stores the coordinate as given.
    Mark_Head_To(coord);
#else
    HeadToCoord = coord;
#endif
    if (HeadToCoord == COORD_NONE && DestinationCoord == COORD_NONE) {
        IsMoving = false;
        if (was && DrivenObject != nullptr) DrivenObject->Movement_Stopped();
    }
}

bool WalkLocomotionClass::Is_Moving_Now() {
    return Is_Moving() && DrivenObject != nullptr && DrivenObject->Speed > 0.0 && HeadToCoord != COORD_NONE;
}

void WalkLocomotionClass::Mark_All_Occupation_Bits(int mark) {
    // Only a mark of 0 has an effect: it clears the bit at the reserved spot, or at the soldier's
    // location when no step is in hand.
    if (mark != 0 || DrivenObject == nullptr) return;
    DrivenObject->Clear_Occupy_Bit(Head_To_Coord());
}

bool WalkLocomotionClass::Is_Moving_Here(Coord to) {
    return walkstep::Same_Cell_Near_Height(Head_To_Coord(), to);
}

bool WalkLocomotionClass::Is_Really_Moving_Now() {
    return IsReallyMoving;
}

void WalkLocomotionClass::Stop_Movement_Animation() {
    IsReallyMoving = false;
}

#if TV2_EDITION_QM
void WalkLocomotionClass::Limbo() {
    // Both coordinates are simply forgotten; unlike Stop_Moving, this doesn't call the owner and
    // doesn't wait for a step to end.
    DestinationCoord = COORD_NONE;
    HeadToCoord = COORD_NONE;
}
#endif

LayerType WalkLocomotionClass::In_Which_Layer() {
    return LAYER_GROUND;
}

int WalkLocomotionClass::Fetch_Object_Size() const {
    return int(sizeof(WalkLocomotionClass));
}

HRESULT WalkLocomotionClass::Begin_Piggyback(ILocomotion* carried) {
    if (carried == nullptr) return E_POINTER;
    // Only one locomotor can be carried at a time; a second one is refused and the first stays in
    // place.
    if (Piggybacker != nullptr) return E_FAIL;
    Piggybacker = carried;
    Piggybacker->AddRef();
    return S_OK;
}

HRESULT WalkLocomotionClass::End_Piggyback(ILocomotion** out) {
    if (out == nullptr) return E_POINTER;
    // S_FALSE passes a FAILED test and `*out` is not written, so a caller has to tell it apart
    // from S_OK.
    if (Piggybacker == nullptr) return S_FALSE;
    *out = Piggybacker;
    // The held reference passes to the caller without a Release here, so the caller must release
    // it.
    Piggybacker = nullptr;
    return S_OK;
}

bool WalkLocomotionClass::Is_Ok_To_End() {
    if (Is_Moving() || Piggybacker == nullptr || IsProcessing) return false;
#if TV2_EDITION_QM
    if (DrivenObject != nullptr && DrivenObject->LocomotorImbued) return false;
#endif
    return true;
}

HRESULT WalkLocomotionClass::Piggyback_CLSID(GUID* out) {
    if (out == nullptr) return E_POINTER;
    IPersistStream* persist = nullptr;
    // With nothing carried the locomotor answers for itself, so the caller gets a class either
    // way. The reference gained by the query is released below.
    HRESULT result = Piggybacker != nullptr
                         ? Piggybacker->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist))
                         : QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist));
    if (FAILED(result)) return result;
    result = persist->GetClassID(out);
    persist->Release();
    return result;
}

bool WalkLocomotionClass::Is_Piggybacking() {
    return Piggybacker != nullptr;
}

bool WalkLocomotionClass::Mark_Head_To(Coord const& coord) {
    FootClass* const owner = DrivenObject;
    if (owner == nullptr) return false;
    // The old bit is cleared before the search, or the soldier's own reservation would count
    // against him. From here each way out puts a bit back, on the new spot or on his location,
    // except when he has died.
    owner->Clear_Occupy_Bit(HeadToCoord != COORD_NONE ? HeadToCoord : owner->Location);
    if (coord == COORD_NONE) {
        HeadToCoord = COORD_NONE;
    } else {
        CellClass& cell = Map[coord];
        bool any = false;
        switch (owner->Get_Mission()) {
        case MISSION_ENTER:
        case MISSION_CAPTURE:
        case MISSION_EATEN:
        case MISSION_GUARD_AREA:
        case MISSION_PATROL:
            // `any` is set only if the step leads to the very target of the order: into the cell
            // where a unit or aircraft stands, or into a cell whose building is the target itself.
            if (AbstractClass* const target = owner->Destination) {
                Cell const at = Cell_Of(coord);
                switch (target->Fetch_RTTI()) {
                case RTTI_UNIT:
                case RTTI_AIRCRAFT:
                    any = target->Is_Object_Kind() && static_cast<ObjectClass*>(target)->Get_Cell() == at;
                    break;
                case RTTI_BUILDING:
                    any = cell.Cell_Building() != nullptr &&
                          static_cast<AbstractClass*>(cell.Cell_Building()) == target;
                    break;
                default:
                    break;
                }
            }
            break;
        default:
            break;
        }
#if TV2_EDITION_QM
        if (owner->SlaveOwner != nullptr && owner->SlaveOwner->SlaveManager != nullptr &&
            cell.Cell_Techno(Point2D{0, 0}, false, nullptr) == owner->SlaveOwner &&
            owner->SlaveOwner->SlaveManager->IsReturnCell(
                owner->Fetch_RTTI() == RTTI_INFANTRY ? static_cast<TechnoClass const*>(owner) : nullptr,
                &cell)) {
            any = true;
        }
#endif
        bool upper = false;
        // On a bridge cell the soldier's own height decides between deck and ground: he counts as
        // up only if he is more than three levels above the ground there, and exactly three still
        // counts as below.
        if (cell.Is_Bridge_Here()) upper = Map.Get_Height_GL(coord) + 3 * LEVEL_LEPTON_H < owner->Location.Z;
#if TV2_EDITION_QM
        HeadToCoord = cell.Closest_Free_Spot(coord, any, upper, false);
#else
        HeadToCoord = cell.Closest_Free_Spot(coord, any, upper);
#endif
        // A refusal drops the spot unless the soldier is in limbo. The check may also have killed
        // him, and then no bit is set again.
        if (!Map[HeadToCoord].Goodie_Check(owner) && !owner->IsInLimbo) {
            HeadToCoord = COORD_NONE;
            if (!owner->IsAlive) return false;
        }
    }
    if (HeadToCoord == COORD_NONE) {
        // With no spot to go to, he takes up the place where he stands again.
        owner->Set_Occupy_Bit(owner->Location);
        return false;
    }
    owner->Set_Occupy_Bit(HeadToCoord);
    return true;
}

void WalkLocomotionClass::Movement_AI(bool first_try) {
    FootClass* const owner = DrivenObject;
    if (owner == nullptr) return;
    // Without a reserved spot this call only looks for the next one; with a spot it walks one
    // frame toward it.
    if (HeadToCoord == COORD_NONE) {
        if (DestinationCoord == COORD_NONE) {
            if (owner->Speed > 0.0) owner->Set_Speed(0.0);
            owner->ShouldScold = false;
            return;
        }
        WalkStepper step(this, owner);
        // Next_Step works back through WalkStepper: it can reserve a spot with Mark_Head_To or
        // call this method again.
        walkstep::Next_Step(step, first_try);
        return;
    }

    IsReallyMoving = true;
    Coord const centre = owner->Center_Coord();
    int const d = walkstep::Planar_Distance(centre, HeadToCoord);
    // Within 16 leptons the soldier is put right on the spot, so a frame's step can't carry him
    // past it again and again.
    if (d <= 16) {
        // The mark is lifted at the old position and put down again only after the coordinate,
        // height and occupy bit have changed.
        owner->Mark(MARK_UP);
        walkstep::Consume_Step(owner);
        owner->Set_Coord(HeadToCoord);
        owner->HeadToCell = Cell_Of(HeadToCoord);
        owner->Set_Height_AGL(0);
        owner->BlockageWait = false;
        // Comes after Set_Coord, so the bit set again for the soldier's location falls on the spot
        // just reached and not on the one he left.
        Mark_Head_To(COORD_NONE);
        if (owner->Path[0] == FACING_NONE) owner->Set_Speed(0.0);
        owner->Per_Cell_Process(PCP_END);
        // Entering a cell can kill him, take him off the map or make him fall; in those cases he
        // must not be marked down again.
        if (!owner->IsAlive || owner->IsInLimbo || owner->IsFalling) return;
        if (walkstep::Destination_Reached(owner, DestinationCoord)) {
            owner->Assign_Destination(nullptr, true);
            owner->Set_Speed(0.0);
            // Stop_Moving returns early while a spot is set, so it is cleared first to let the
            // flags drop and the owner be told.
            HeadToCoord = COORD_NONE;
            Stop_Moving();
            IsReallyMoving = false;
        }
        owner->Mark(MARK_DOWN);
        owner->ShouldScold = false;
        return;
    }

    // The step is only paused: spot and destination are kept, and walking goes on once the effect
    // is over. The arrival above is handled first, so a soldier within 16 leptons still finishes.
    if (owner->IsUnderEMP()) {
        IsReallyMoving = false;
        owner->ShouldScold = false;
        return;
    }
    // Set before Current_Speed is read, since an arrival without a further path left the speed at
    // 0.
    owner->Set_Speed(1.0);
    int const speed = owner->Current_Speed();
    owner->BlockageWait = false;
    // The direction is worked out anew each frame from the present centre, so rounding in one step
    // is made good in the next.
    DirType const dir = walkstep::Direction_To(centre, HeadToCoord);
    Do_Turn(dir);
    walkstep::Step_Along(owner, dir, speed);
    owner->ShouldScold = false;
}
