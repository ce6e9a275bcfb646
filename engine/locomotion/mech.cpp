// The mech locomotor: the walk step of whole cells, with the body's turn before each stride and
// the crushing of overlays.
#include "locomotion/mech.h"

#include "display/tactical.h"
#include "locomotion/walkstep.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "map/map.h"
#include "rules/techtype.h"
#include "save/register.h"
#include "techno/foot.h"
#include "winerror.h"

namespace {

// The mech's side of the shared step.
class MechStepper final : public walkstep::Stepper {
public:
    MechStepper(MechLocomotionClass* mech, FootClass* owner)
        : Stepper(mech, owner, mech->DestinationCoord, mech->HeadToCoord, true), Mech(mech) {}
    // The shared step claims its next cell through this hook. Mark_Head_To answers false when no
    // head-to point was set.
    bool Head_To(Coord const& coord) override { return Mech->Mark_Head_To(coord); }
    // The retry runs Movement_AI again within the same frame with first_try false, which goes
    // straight on to walkstep::Next_Step.
    void Again() override { Mech->Movement_AI(false); }
    void Halt() override { Mech->IsMoving = false; }
    void Crush_Check() override { Mech->Crush_Check(); }

    MechLocomotionClass* Mech;
};

} // namespace

HRESULT MechLocomotionClass::Register(DWORD* cookie) {
    return Register_Class_Factory<MechLocomotionClass>(LocomotionClass::CLSIDs::Mech, cookie);
}

MechLocomotionClass::MechLocomotionClass()
    : DestinationCoord(COORD_NONE), HeadToCoord(COORD_NONE), IsMoving(false) {}

MechLocomotionClass::~MechLocomotionClass() = default;

HRESULT MechLocomotionClass::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSIDs::Mech;
    return S_OK;
}

HRESULT MechLocomotionClass::Load(IStream* stream) {
    return LocomotionClass::Load(stream);
}

bool MechLocomotionClass::Is_Moving() {
    return IsMoving;
}

// A destination that is still stored is reported only while the mech counts as moving.
Coord MechLocomotionClass::Destination() {
    return Is_Moving() ? DestinationCoord : COORD_NONE;
}

// Between strides the answer is the object's own location, so callers such as
// Mark_All_Occupation_Bits then work on the cell stood on.
Coord MechLocomotionClass::Head_To_Coord() {
    if (HeadToCoord != COORD_NONE) return HeadToCoord;
    return DrivenObject != nullptr ? DrivenObject->Location : COORD_NONE;
}

bool MechLocomotionClass::Process() {
    Movement_AI(true);
    return Is_Moving();
}

void MechLocomotionClass::Move_To(Coord to) {
    FootClass* const owner = DrivenObject;
    if (owner == nullptr) return;
    // An order given in one of these states is dropped, not queued: the former destination and
    // IsMoving stay as they were.
    if (owner->IsUnderEMP() || owner->IsParalyzed() || owner->IsBeingWarpedOut() || owner->IsWarpingIn())
        return;
    DestinationCoord = to;
    // The target is lifted from the ground to the bridge, because the arrival test in Movement_AI
    // compares heights as well as cells.
    if (Map[to].Is_Bridge_Here()) DestinationCoord.Z += Tactical::Pixel_To_Z_Lepton(60);
    IsMoving = true;
}

void MechLocomotionClass::Stop_Moving() {
    DestinationCoord = COORD_NONE;
    // In mid-stride the mech stays moving so that it finishes on a cell centre. The arrival branch
    // of Movement_AI then finds no destination and clears the flag.
    if (HeadToCoord == COORD_NONE) IsMoving = false;
}

void MechLocomotionClass::Do_Turn(DirType dir) {
    if (DrivenObject != nullptr) DrivenObject->PrimaryFacing.Set_Desired(dir);
}

void MechLocomotionClass::Force_Immediate_Destination(Coord coord) {
    HeadToCoord = coord;
}

bool MechLocomotionClass::Is_Moving_Now() {
    if (DrivenObject == nullptr) return false;
    // Turning on the spot counts as moving now, even with no destination or head-to point.
    if (DrivenObject->PrimaryFacing.Is_Rotating()) return true;
    return Is_Moving() && HeadToCoord != COORD_NONE && DrivenObject->Current_Speed() > 0;
}

void MechLocomotionClass::Mark_All_Occupation_Bits(int mark) {
    // Only a mark of 0, the release, has an effect here. Claims are made by Mark_Head_To.
    if (mark != 0 || DrivenObject == nullptr) return;
    DrivenObject->Clear_Occupy_Bit(Head_To_Coord());
}

bool MechLocomotionClass::Is_Moving_Here(Coord to) {
    return walkstep::Same_Cell_Near_Height(Head_To_Coord(), to);
}

LayerType MechLocomotionClass::In_Which_Layer() {
    return LAYER_GROUND;
}

int MechLocomotionClass::Fetch_Object_Size() const {
    return int(sizeof(MechLocomotionClass));
}

// Moves the occupation claim from one cell to another: the old head-to cell is released first,
// then exactly one claim is made, on the new head-to cell or on the cell stood on. An owner that
// died in Goodie_Check gets no claim.
bool MechLocomotionClass::Mark_Head_To(Coord const& coord) {
    FootClass* const owner = DrivenObject;
    if (owner == nullptr) return false;
    Coord target = coord;
    if (coord != COORD_NONE) {
        int const ground = Map.Get_Height_GL(coord);
        target.Z = ground;
        // An owner more than three levels above the ground of a bridge cell is taken to be walking
        // on the bridge, so the head-to point goes to bridge height. One below keeps the ground
        // height and passes under.
        if (Map[coord].Is_Bridge_Here() && ground + 3 * LEVEL_LEPTON_H < owner->Location.Z)
            target.Z = ground + BRIDGE_LEPTON_HEIGHT;
    }
    if (HeadToCoord != COORD_NONE) owner->Clear_Occupy_Bit(HeadToCoord);
    if (coord != COORD_NONE) {
        // The owner's state is read after Goodie_Check as well, since entering the cell may have
        // changed it.
        if (!Map[target].Goodie_Check(owner) || owner->IsInLimbo) {
            HeadToCoord = COORD_NONE;
            if (!owner->IsAlive) return false;
        } else {
            HeadToCoord = target;
        }
    } else {
        HeadToCoord = COORD_NONE;
    }
    if (HeadToCoord == COORD_NONE) {
        // Without a head-to point the claim falls on the present location, so on arrival Set_Coord
        // must come before the call with COORD_NONE.
        owner->Set_Occupy_Bit(owner->Location);
        return false;
    }
    owner->Set_Occupy_Bit(HeadToCoord);
    return true;
}

// Looks one cell ahead along the path. It runs on arrival in a cell and whenever the shared step
// calls its hook.
void MechLocomotionClass::Crush_Check() {
    FootClass* const owner = DrivenObject;
    if (owner == nullptr) return;
    FacingType const facing = owner->Path[0];
    // With no next step in the path there is no neighbour to look at, so values outside the eight
    // facings must not reach Adjacent_Cell.
    if (facing < FACING_N || facing > FACING_NW) return;
    CellClass const& cell = Map[Adjacent_Cell(owner->Get_Cell(), facing)];
    if (cell.OverlayTypeIndex < 0) return;
    TechnoTypeClass const* const type = owner->Techno_Type_Class();
    // The ability alone is enough: an owner whose type is not a crusher may still have gained it.
    bool const crusher = (type != nullptr && type->Crusher) || owner->Has_Ability(ABILITY_CRUSHER);
    if (!crusher || cell.OverlayTypeIndex != 0) return;
    owner->CrushingVehicle = true;
    if (type != nullptr && type->TiltsWhenCrushes) owner->RockRateForwards = -0.01f;
}

// Each call does one of four things: waits for the body to finish turning, picks the next cell,
// settles at the head-to point, or strides towards it.
void MechLocomotionClass::Movement_AI(bool first_try) {
    FootClass* const owner = DrivenObject;
    if (owner == nullptr) return;
    if (owner->PrimaryFacing.Is_Rotating()) return;
    if (HeadToCoord == COORD_NONE) {
        // With neither a head-to point nor a destination the mech is at rest, and any remaining
        // speed is taken away.
        if (DestinationCoord == COORD_NONE) {
            if (owner->Speed > 0.0) owner->Set_Speed(0.0);
            owner->ShouldScold = false;
            return;
        }
        MechStepper step(this, owner);
        walkstep::Next_Step(step, first_try);
        return;
    }

    Coord const centre = owner->Center_Coord();
    int const d = walkstep::Planar_Distance(centre, HeadToCoord);
    // Within 15 leptons the mech is set exactly on the head-to point, so small errors do not add
    // up from stride to stride.
    if (d <= 15) {
        // The object is unmarked before its coordinates change and marked again only at the end of
        // this branch.
        owner->Mark(MARK_UP);
        walkstep::Consume_Step(owner);
        owner->Set_Coord(HeadToCoord);
        owner->HeadToCell = Cell_Of(HeadToCoord);
        owner->Set_Height_AGL(0);
        Mark_Head_To(COORD_NONE);
        if (owner->Path[0] == FACING_NONE) owner->Set_Speed(0.0);
        owner->OccupiesCells = true;
        owner->BlockageWait = false;
        bool reached = DestinationCoord == COORD_NONE;
        if (!reached && owner->Get_Cell() == Cell_Of(DestinationCoord)) {
            long long const dz =
                (long long)owner->Destination_Coord(nullptr).Z - (long long)DestinationCoord.Z;
            // The same cell is not enough: the height must differ by less than two levels, so
            // standing under a bridge does not count as reaching a point well above. The wide type
            // keeps the subtraction from overflowing.
            reached = dz < 2 * LEVEL_LEPTON_H && dz > -2 * LEVEL_LEPTON_H;
        }
        if (reached) {
            owner->Assign_Destination(nullptr, true);
            owner->Set_Speed(0.0);
            // Mark_Head_To has already cleared the head-to point, so Stop_Moving clears the moving
            // flag at once.
            Stop_Moving();
            IsMoving = false;
        }
        owner->Per_Cell_Process(PCP_END);
        // Per-cell processing may end the object, put it in limbo or let it fall. In those cases
        // it must not be marked down again.
        if (!owner->IsAlive || owner->IsInLimbo || owner->IsFalling) return;
        Crush_Check();
        if (owner->IsAlive && !owner->IsInLimbo) owner->Mark(MARK_DOWN);
        owner->ShouldScold = false;
        return;
    }

    owner->Set_Speed(1.0);
    int const speed = owner->Current_Speed();
    DirType const dir = walkstep::Direction_To(centre, HeadToCoord);
    Do_Turn(dir);
    // The stride waits until the body faces the head-to point. If the turn takes time, no ground
    // is covered this frame.
    if (owner->PrimaryFacing.Is_Rotating()) return;
    // The cell being left is released only when the stride really begins. The next one was claimed
    // earlier by Mark_Head_To, and arrival sets OccupiesCells again.
    if (owner->Occupies_Cells()) {
        owner->Clear_Occupy_Bit(owner->Location);
        owner->OccupiesCells = false;
        owner->BlockageWait = false;
    }
    walkstep::Step_Along(owner, dir, speed);
    owner->ShouldScold = false;
}
