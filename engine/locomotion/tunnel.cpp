// The tunnel locomotor: turn, dig in, sink, travel underground off the map, rise and level out.
#include "locomotion/tunnel.h"

#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "graphics/voxmat.h"
#include "houses/house.h"
#include "locomotion/walkstep.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/objtype.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "save/register.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "winerror.h"

namespace {

constexpr double HALF_PI = 1.5707963267948966;

// The height is ignored. Each difference is taken in 64 bits, so coordinates far apart can't
// overflow an int, and the root is cut to whole leptons: offsets of 30 and 40 give 50.
int Planar(Coord const& a, Coord const& b) {
    long long const dx = (long long)b.X - a.X;
    long long const dy = (long long)b.Y - a.Y;
    return fastmath::Trunc32(fastmath::sqrt(double(dx * dx + dy * dy)));
}

// Deals damage equal to the object's present strength through the normal damage path, with the C4
// warhead, or with a null warhead while no rules are loaded.
void Self_Destruct(FootClass* object) {
    int damage = object->Strength;
    WarheadTypeClass const* const warhead = Rule != nullptr ? Rule->C4Warhead : nullptr;
#if TV2_EDITION_QM
    object->Take_Damage(damage, 0, warhead, nullptr, true, true, nullptr);
#else
    object->Take_Damage(damage, 0, warhead, nullptr, true, true);
#endif
}

// The sound plays on each call once rules exist; `anim` false keeps the call to sound alone.
void Dig_Effects(FootClass* object, bool anim) {
    if (Rule == nullptr) return;
    VocClass::PlayAt(Rule->DigSound, object->Location, nullptr);
    if (anim && Rule->Dig != nullptr)
        new AnimClass(Rule->Dig, object->Location, 0, 1, ShapeFlags_Type(0x600), 0, false);
}

double Tunnel_Speed() {
    return Rule != nullptr ? Rule->TunnelSpeed : 1.0;
}

int Rate_Of_Turn(FootClass const* object) {
    TechnoTypeClass const* const type = object->Techno_Type_Class();
    return type != nullptr ? type->ROT : 0;
}

// Frames of a phase of 64 / ROT / speed; a zero divisor gives a one-frame phase.
int Phase_Frames(FootClass const* object, double speed) {
    int const rot = Rate_Of_Turn(object);
    // Both divisors are tested first, as either one at zero would make the division below
    // meaningless.
    if (rot == 0 || speed == 0.0) return 1;
    // ROT 5 at speed 1.0 gives 12.8, cut to 12 frames; at speed 0.5 it gives 25.6, cut to 25.
    double const frames = (64.0 / double(rot)) / speed;
    // The comparisons are negated so that a NaN fails them as well and falls back to one frame, as
    // a value too large for an int does.
    if (!(frames < 2147483647.0) || !(frames > -2147483647.0)) return 1;
    return fastmath::Trunc32(frames);
}

} // namespace

HRESULT TunnelLocomotionClass::Register(DWORD* cookie) {
    return Register_Class_Factory<TunnelLocomotionClass>(LocomotionClass::CLSIDs::Tunnel, cookie);
}

TunnelLocomotionClass::TunnelLocomotionClass()
    : State(TUNNEL_IDLE), DestinationCoord(COORD_NONE), PhaseTimer(0), PhaseDuration(0), IsDigInLate(false) {}

TunnelLocomotionClass::~TunnelLocomotionClass() = default;

HRESULT TunnelLocomotionClass::GetClassID(CLSID* clsid) {
    if (clsid == nullptr) return E_POINTER;
    *clsid = CLSIDs::Tunnel;
    return S_OK;
}

HRESULT TunnelLocomotionClass::Load(IStream* stream) {
    HRESULT const result = LocomotionClass::Load(stream);
    if (FAILED(result)) return result;
    // The saved maps already turned a phase outside the states into idle.
    PhaseTimer = 0;
    // A zero length sends Phase_Fraction to its early exit of 1.0, so a unit saved halfway through
    // digging in goes on to TUNNEL_DUG_IN at its next step instead of waiting again.
    PhaseDuration = 0;
    return result;
}

bool TunnelLocomotionClass::Is_Moving() {
    return State != TUNNEL_IDLE;
}

Coord TunnelLocomotionClass::Destination() {
    // This can be COORD_NONE even while moving, because Stop_Moving clears the destination and
    // lets the phase in hand run out.
    if (Is_Moving()) return DestinationCoord;
    return DrivenObject != nullptr ? DrivenObject->Location : COORD_NONE;
}

MoveType TunnelLocomotionClass::Can_Enter_Cell(Cell cell) {
    // With Debug_Map set the map isn't asked and each cell is accepted.
    if (!Debug_Map && !Map[cell].Can_Burrow_Here()) return MOVE_NO;
    return MOVE_OK;
}

bool TunnelLocomotionClass::Is_To_Have_Shadow() {
    return State != TUNNEL_DUG_IN && State != TUNNEL_DIGGING && State != TUNNEL_PRE_DIG_OUT;
}

// With a length of 12 and 9 frames left the result is 0.25. With no frames left it is 12 / 12,
// exactly 1.0, which the equality test in Is_Phase_Over relies on.
double TunnelLocomotionClass::Phase_Fraction() const {
    if (PhaseDuration == 0) return 1.0;
    return double(PhaseDuration - PhaseTimer.Value()) / double(PhaseDuration);
}

// The timer and the length must be set together, since Phase_Fraction derives the elapsed part
// from their difference.
void TunnelLocomotionClass::Start_Phase(int frames) {
    PhaseTimer = frames;
    PhaseDuration = frames;
}

// A speed of 12 with a tunnel speed of 0.25 gives 3, raised to 5. The floor keeps a unit with no
// speed sinking or rising, so neither phase can last forever. A product outside the int range also
// gives 5.
int TunnelLocomotionClass::Climb_Step() const {
    int const speed = DrivenObject != nullptr ? DrivenObject->Current_Speed() : 0;
    double const step = double(speed) * Tunnel_Speed();
    int const whole = step < 2147483647.0 && step > -2147483647.0 ? fastmath::Trunc32(step) : 5;
    return whole < 5 ? 5 : whole;
}

// The first search is held to the zone of `cell`; only when it finds nothing does the second drop
// the zone (-1) and search with the caller's `fallback` movement zone.
Cell TunnelLocomotionClass::Surfacing_Cell(Cell const& cell, MZoneType fallback) {
    int const zone = Map.Get_Cell_Zone(&cell, MZONE_NORMAL, false);
    Cell found = Map.Nearby_Location(cell, SPEED_TRACK, zone, MZONE_NORMAL, false, Point2D{1, 1}, false,
                                     false, true, true, Cell(0, 0), false, false);
    if (found != CELL_NONE) return found;
    return Map.Nearby_Location(cell, SPEED_TRACK, -1, fallback, false, Point2D{1, 1}, false, false, true,
                               true, Cell(0, 0), false, false);
}

Matrix3D TunnelLocomotionClass::Draw_Matrix(int* key) {
    FootClass* const owner = DrivenObject;
    if (State == TUNNEL_IDLE) {
        int const ramp = owner != nullptr ? Map[owner->Location].SlopeIndex : 0;
        // The ramp is folded into the key so that the same body on two slopes gets two keys. A key
        // of -1 is left as it is.
        if (key != nullptr && *key != -1) *key = *key * 64 + ramp;
        Matrix3D const body = LocomotionClass::Draw_Matrix(key);
        if (ramp == 0) return body;
        return Get_Slope_Matrix(ramp) * body;
    }
    double const f = Phase_Fraction();
    double angle = 0.0;
    bool timed = false;
    // The pitch runs from level to a quarter turn while digging in, holds there while sinking,
    // flips to the opposite quarter turn for the rise, and returns to level while digging out.
    // TUNNEL_DUG_OUT brings an abandoned dig-in back to level.
    switch (State) {
    case TUNNEL_DIGGING_IN:
        angle = f * HALF_PI;
        timed = true;
        break;
    case TUNNEL_DUG_IN:
        angle = HALF_PI;
        break;
    case TUNNEL_PRE_DIG_OUT:
        angle = -HALF_PI;
        break;
    case TUNNEL_DIGGING_OUT:
        angle = (1.0 - f) * -HALF_PI;
        timed = true;
        break;
    case TUNNEL_DUG_OUT:
        angle = (1.0 - f) * HALF_PI;
        timed = true;
        break;
    default:
        break;
    }
    // These poses change from frame to frame, so the key is set to -1 instead of naming one fixed
    // pose.
    if (timed && key != nullptr) *key = -1;
    Matrix3D matrix = LocomotionClass::Draw_Matrix(key);
    matrix.Rotate_Y(float(angle));
    // The fixed pitches get distinct low bits: a quarter turn is 50.26, cut to 50; the opposite
    // one is -50, which the mask turns into 14; level is 0.
    if (key != nullptr && *key != -1) *key = (*key << 8) | (fastmath::Trunc32(angle * 32.0) & 63);
    return matrix;
}

VisualType TunnelLocomotionClass::Visual_Character(bool raw) {
    if (State != TUNNEL_DIGGING) return VISUAL_SOLID;
    return raw ? VISUAL_UNSEEN : VISUAL_WARP;
}

int TunnelLocomotionClass::Z_Adjust() {
    FootClass* const owner = DrivenObject;
    if (owner == nullptr) return 0;
    if (State == TUNNEL_IDLE || State == TUNNEL_PRE_DIG_IN || State == TUNNEL_DUG_OUT) return 0;
    Coord const at = owner->Location;
    Coord ground = at;
    ground.Z = Map.Get_Height_GL(at);
    // The pixel distance on screen between the object and the ground right under it; the cases
    // below add up to 45 more.
    int const d = Tactical::Coord_To_Pixel_Absolute(at).Y - Tactical::Coord_To_Pixel_Absolute(ground).Y;
    double const f = Phase_Fraction();
    switch (State) {
    case TUNNEL_DIGGING_IN: {
        if (f > 0.4 && !IsDigInLate) IsDigInLate = true;
        // Rounds the facing to 256 steps instead of cutting it: 16384 becomes 64, and 65408 rounds
        // up to 256, which the mask wraps to 0.
        unsigned const dir = ((((unsigned(owner->PrimaryFacing.Current().Raw) >> 7) + 1) >> 1) & 0xFF);
        // Facings in this range take the full 45 from the first frame; the others grow into it, so
        // halfway through with d at 0 the result is 22.
        if (dir >= 71 && dir <= 139) return d + 45;
        return fastmath::Trunc32(double(d) + 45.0 * f);
    }
    case TUNNEL_DIGGING_OUT:
        return fastmath::Trunc32(double(d) + 45.0 * (1.0 - f));
    // Sinking, travelling and rising all keep the full offset, which joins up with the end of the
    // dig-in and the start of the dig-out.
    default:
        return d + 45;
    }
}

ZGradientType TunnelLocomotionClass::Z_Gradient() {
    return ZGradientType(2);
}

// Returns false without an object or when idle, and true after a step, even if that step has just
// ended the movement.
bool TunnelLocomotionClass::Process() {
    FootClass* const owner = DrivenObject;
    if (owner == nullptr || !Is_Moving()) return false;
    int const agl = owner->Get_Height_AGL();
    // One call runs at most one state's step, so a new state first acts on the next call. The
    // usual round is pre-dig-in, digging-in, dug-in, digging, pre-dig-out, digging-out, idle;
    // TUNNEL_DUG_OUT is entered only from Stop_Moving during a dig-in.
    switch (State) {
    case TUNNEL_PRE_DIG_IN:
        if (agl < 0)
            State = TUNNEL_DUG_IN;
        else
            Process_Pre_Dig_In();
        break;
    case TUNNEL_DIGGING_IN:
        // A unit already below the ground has nothing to dig through, so the rest of the phase is
        // skipped.
        if (agl < 0)
            State = TUNNEL_DUG_IN;
        else
            Process_Digging_In();
        break;
    case TUNNEL_DUG_IN:
        Process_Dug_In();
        break;
    case TUNNEL_DIGGING:
        Process_Digging();
        break;
    case TUNNEL_PRE_DIG_OUT:
        Process_Pre_Dig_Out();
        break;
    case TUNNEL_DIGGING_OUT:
        Process_Digging_Out();
        break;
    case TUNNEL_DUG_OUT:
        Process_Dug_Out();
        break;
    default:
        break;
    }
    // A selected unit that the player doesn't control loses its selection once it moves under the
    // shroud, or under fog where that applies.
    if (owner->IsSelected && owner->House != nullptr && !owner->House->Is_Player_Control()) {
        bool hide = Map.Is_Shrouded(owner->Location);
#if !TV2_EDITION_QM
        if (!hide && Scen != nullptr && Scen->Special.IsFogOfWar && Map.Is_Fogged(owner->Location))
            hide = true;
#endif
        if (hide) owner->Unselect();
    }
    owner->Remove_Damage_Particle();
    return true;
}

void TunnelLocomotionClass::Move_To(Coord to) {
    FootClass* const owner = DrivenObject;
    if (owner == nullptr) return;
    if (owner->IsUnderEMP() || owner->IsParalyzed() || owner->IsBeingWarpedOut() || owner->IsWarpingIn())
        return;
    ObjectTypeClass const* const type = owner->Class_Of();
    DestinationCoord = type != nullptr ? type->Coord_Fixup(to) : to;
    // A unit already below ground skips the turn and the dig-in and travels at once.
    if (to != COORD_NONE && owner->Get_Height_AGL() < 0 &&
        (State == TUNNEL_IDLE || State == TUNNEL_DIGGING || State == TUNNEL_DUG_OUT)) {
        // Lifted while the layer is still the ground one, so the cells are let go.
        if (State != TUNNEL_DIGGING) owner->Mark(MARK_UP);
        State = TUNNEL_DIGGING;
    }
    // In the other states only the destination changes and the running phase goes on.
    // Process_Pre_Dig_In reads the destination afresh, so a new order during the turn also changes
    // the heading.
    if (State == TUNNEL_IDLE) State = TUNNEL_PRE_DIG_IN;
}

void TunnelLocomotionClass::Stop_Moving() {
    FootClass* const owner = DrivenObject;
    switch (State) {
    // Only the destination is dropped here: the turn falls back to idle in its own step, and the
    // other phases run to their end.
    case TUNNEL_PRE_DIG_IN:
    case TUNNEL_PRE_DIG_OUT:
    case TUNNEL_DIGGING_OUT:
    case TUNNEL_DUG_OUT:
        DestinationCoord = COORD_NONE;
        break;
    case TUNNEL_DIGGING_IN:
        State = TUNNEL_DUG_OUT;
        DestinationCoord = COORD_NONE;
        break;
    case TUNNEL_DUG_IN:
        // The unit rises again from the depth it has reached, without any travel.
        State = TUNNEL_PRE_DIG_OUT;
        DestinationCoord = COORD_NONE;
        break;
    case TUNNEL_DIGGING: {
        if (owner == nullptr) return;
        // Within one cell diagonal of its goal the unit may finish the trip; farther off it is
        // sent to a free cell near its present one.
        if (DestinationCoord != COORD_NONE && Planar(owner->Location, DestinationCoord) <= CELL_LEPTON_DIAG)
            return;
        Cell const cell = Surfacing_Cell(owner->Get_Cell(), MZONE_NORMAL);
        if (cell != CELL_NONE) {
            DestinationCoord = Cell_Centre(cell);
        } else {
            // With no cell to surface in, the unit is destroyed instead of being left underground.
            Self_Destruct(owner);
            DestinationCoord = COORD_NONE;
        }
        break;
    }
    default:
        break;
    }
}

void TunnelLocomotionClass::Do_Turn(DirType dir) {
    if (DrivenObject != nullptr) DrivenObject->PrimaryFacing.Set_Desired(dir);
}

// Turning on the spot before the dig-in counts as moving, but not as moving now.
bool TunnelLocomotionClass::Is_Moving_Now() {
    return Is_Moving() && State != TUNNEL_PRE_DIG_IN;
}

FireErrorType TunnelLocomotionClass::Can_Fire() {
    FireErrorType const base = LocomotionClass::Can_Fire();
    if (base != FIRE_OK) return base;
    return State == TUNNEL_IDLE ? FIRE_OK : FIRE_WHILE_MOVING;
}

bool TunnelLocomotionClass::Is_Surfacing() {
    return State == TUNNEL_PRE_DIG_OUT || State == TUNNEL_DIGGING_OUT;
}

LayerType TunnelLocomotionClass::In_Which_Layer() {
    return State == TUNNEL_DIGGING ? LAYER_UNDERGROUND : LAYER_GROUND;
}

int TunnelLocomotionClass::Fetch_Object_Size() const {
    return int(sizeof(TunnelLocomotionClass));
}

void TunnelLocomotionClass::Process_Pre_Dig_In() {
    FootClass* const owner = DrivenObject;
    // A turn takes several calls: Do_Turn sets the wanted facing, this line waits for it, and the
    // direction is then checked again.
    if (owner->PrimaryFacing.Is_Rotating()) return;
    if (DestinationCoord == COORD_NONE) {
        // Stopped while turning: nothing to dig toward.
        State = TUNNEL_IDLE;
        return;
    }
    DirType const dir = walkstep::Direction_To(owner->Location, DestinationCoord);
    if (dir.Raw != owner->PrimaryFacing.Current().Raw) {
        Do_Turn(dir);
        return;
    }
    Start_Phase(Phase_Frames(owner, Tunnel_Speed()));
    State = TUNNEL_DIGGING_IN;
    Dig_Effects(owner, true);
    IsDigInLate = false;
}

void TunnelLocomotionClass::Process_Digging_In() {
    if (!Is_Phase_Over()) return;
    FootClass* const owner = DrivenObject;
    // Full speed lasts through sinking, travel and rising, until Process_Pre_Dig_Out sets it to 0
    // at ground level.
    owner->Set_Speed(1.0);
    State = TUNNEL_DUG_IN;
    Dig_Effects(owner, true);
    owner->Detach_All(false);
}

void TunnelLocomotionClass::Process_Dug_In() {
    FootClass* const owner = DrivenObject;
    Coord at = owner->Location;
    if (at.Z <= TUNNEL_Z) {
        // The mark is lifted before the state changes, because In_Which_Layer answers underground
        // as soon as the state is TUNNEL_DIGGING.
        owner->Mark(MARK_UP);
        State = TUNNEL_DIGGING;
        return;
    }
    int const z = at.Z - Climb_Step();
    // Clamped so that the unit stops exactly at the travel height: -250 less a step of 12 would be
    // -262 and becomes -256. The next call then starts the travel.
    at.Z = z < TUNNEL_Z ? TUNNEL_Z : z;
    owner->Set_Coord(at);
}

void TunnelLocomotionClass::Process_Digging() {
    FootClass* const owner = DrivenObject;
    if (DestinationCoord == COORD_NONE) {
        // A stop with nowhere to go already dealt with the unit; surface where it stands.
        DestinationCoord = Coord(owner->Location.X, owner->Location.Y, 0);
    }
    Coord const at = owner->Location;
    int const dist = Planar(at, DestinationCoord);
    // Travel covers a fixed 19 leptons a frame whatever the unit's speed, so 1000 leptons take
    // about 52 frames. The last 19 or less are covered in one go by setting `arrival`.
    if (dist > 19) {
        Coord to = Move_Coord(at, walkstep::Direction_To(at, DestinationCoord), 19);
        to.Z = at.Z;
        owner->Set_Coord(to);
        return;
    }
    Coord const arrival(DestinationCoord.X, DestinationCoord.Y, TUNNEL_Z);
    CellClass const* const cell = &Map[at];
    if (owner->Can_Enter_Cell(cell, FACING_NONE, -1, nullptr, true) != MOVE_OK && Map.In_Local_Radar(at)) {
        Cell const found = Surfacing_Cell(owner->Get_Cell(), MZONE_SUBTERRANEAN);
        if (found == CELL_NONE) {
            Self_Destruct(owner);
            return;
        }
        // `arrival` was worked out before this call replaces the destination, so the unit first
        // lands on the old goal and travels on from there.
        Move_To(Cell_Centre(found));
        owner->Set_Coord(arrival);
        return;
    }
    if (owner->Get_Height_AGL() >= -49) Dig_Effects(owner, false);
    // The state leaves TUNNEL_DIGGING before the mark is put down, so that the unit is marked in
    // the ground layer; Process_Dug_In does the reverse.
    State = TUNNEL_PRE_DIG_OUT;
    owner->Mark(MARK_DOWN);
    IsDigInLate = false;
    owner->Set_Coord(arrival);
}

void TunnelLocomotionClass::Process_Pre_Dig_Out() {
    FootClass* const owner = DrivenObject;
    Coord at = owner->Location;
    int const ground = Map.Get_Height_GL(at);
    if (at.Z < ground) {
        int const before = owner->Get_Height_AGL();
        int const z = at.Z + Climb_Step();
        at.Z = z > ground ? ground : z;
        owner->Set_Coord(at);
        // Plays once, on the step that crosses this depth: from -55 a step of 12 leads to -43 and
        // fires, while the following steps start above -50.
        if (before <= -50 && owner->Get_Height_AGL() >= -49) Dig_Effects(owner, true);
        return;
    }
    owner->Look(false, false);
    // Digging out ignores the tunnel speed that shortens or stretches the dig-in.
    Start_Phase(Phase_Frames(owner, 1.0));
    owner->Set_Speed(0.0);
    State = TUNNEL_DIGGING_OUT;
}

void TunnelLocomotionClass::Process_Digging_Out() {
    if (!Is_Phase_Over()) return;
    FootClass* const owner = DrivenObject;
    owner->Per_Cell_Process(PCP_END);
    // Per_Cell_Process can end the unit's life, so this is tested before anything else is done
    // with it.
    if (!owner->IsAlive) return;
    if (!owner->Is_Inactive() && !owner->IsInLimbo && !owner->IsFalling) {
        // Must come before the state turns idle, since Stop_Moving does nothing in the idle state
        // and the old destination would stay.
        Stop_Moving();
        State = TUNNEL_IDLE;
        owner->AbortMotion();
    }
}

// Stop_Moving enters this state without starting a new phase, so it lasts for what was left of the
// dig-in: 8 more frames if 12 were planned and 4 had passed.
void TunnelLocomotionClass::Process_Dug_Out() {
    if (!Is_Phase_Over()) return;
    State = TUNNEL_IDLE;
    DrivenObject->AbortMotion();
}
