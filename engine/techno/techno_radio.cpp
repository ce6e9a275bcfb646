// A techno on the radio with its partners: its answers (tether, hold, repair, rearm), entering an
// object once close or moving next to it first, the exit cell, the pip count, the riders of an
// open-topped transport and the magnetic lift that lends a victim another locomotor.
#include <cstdio>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/capturemanager.h"
#include "combat/parasite.h"
#include "combat/spawnmanager.h"
#include "foundation/globals.h"
#include "game/logic.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "objects/target.h"
#include "display/mouse.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "triggers/tag.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "winerror.h"

namespace techno_radio {

// The message numbers this layer sends or answers with.
int const MSG_ROGER = 1;
int const MSG_OVER_AND_OUT = 3;
int const MSG_STAND_BY = 7;
int const MSG_UNTIE = 8;
int const MSG_HOLD_STILL = 9;
int const MSG_NO = 10;
int const MSG_DOCK_REQUEST = 14;
int const MSG_COMPLETE = 17;
int const MSG_MOVE_TO = 18;
int const MSG_NEED_TO_MOVE = 19;
int const MSG_ARRIVED = 20;
int const MSG_BREAK_OFF = 23;
int const MSG_ON_ME = 35;
int const MSG_CAN_I_ENTER = 15;
int const MSG_BACKUP_NOW = 22;
int const MSG_TETHER = 24;
int const MSG_UNTETHER = 25;
int const MSG_HOLD = 26;
int const MSG_RELEASE_HOLD = 27;
int const MSG_REPAIR = 28;
int const MSG_ATTACK = 30;
int const MSG_RELOAD = 31;
int const MSG_CANT_PAY = 32;
int const MSG_REPAIRED = 33;

// How long the parasite of a repaired object keeps from biting again, in frames.
int const PARASITE_REPAIR_DELAY = 50;

// Integer division cuts toward zero, so X = 1000 gives column 3 and X = 1023 still gives 3, while
// 1024 starts column 4. A slightly negative coordinate such as -100 lands in cell 0, not -1.
Cell Cell_Of_Coord(Coord const& coord) {
    return Cell(short(coord.X / 256), short(coord.Y / 256));
}

// A parameter that names a thing carries its unique number, as the network and saves name it.
AbstractClass* Named_By(long parameter) {
    TargetClass target;
    // A cell travels as a negative number (see BuildingClass::Cell_Parameter).
    if (parameter < 0) {
        // The sign carries the kind, and the shift by one keeps cell value 0 apart from parameter
        // 0, which means nothing: -1 decodes to cell value 0 and -5 to cell value 4. An encoder
        // must use the same -(value + 1) form.
        target.Value = int(-(parameter + 1));
        target.Kind = RTTI_CELL;
        return target.As_Abstract();
    }
    target.Value = int(parameter);
    target.Kind = parameter != 0 ? RTTI_ABSTRACT : RTTI_NONE;
    return target.As_Abstract();
}

// Gives null both for a null object and for one that is no techno, so the message handlers need a
// single null test on the sender.
TechnoClass* Techno_Of(ObjectClass* object) {
    return object != nullptr && object->Is_Techno_Kind() ? static_cast<TechnoClass*>(object) : nullptr;
}

bool Is_Airport_Bound(TechnoClass const& techno) {
    // The kind is tested first because the static cast below is valid for aircraft alone.
    if (techno.Fetch_RTTI() != RTTI_AIRCRAFT) return false;
    AircraftTypeClass const* const type = static_cast<AircraftClass const&>(techno).Class;
    return type != nullptr && type->AirportBound;
}

} // namespace techno_radio

using namespace techno_radio;

// Answers one radio message and returns the reply. The parameter is a reference that is handed on
// to nested transmissions, so a partner may change it on the way. The paired states (tether and
// hold) are kept equal at both ends by an echo: each side changes its own flag first, then sends
// the same message back, and a side whose flag already agrees passes it to RadioClass, which ends
// the exchange.
int TechnoClass::Receive_Message(ObjectClass* from, int message, long& parameter) {
    TechnoClass* const sender = Techno_Of(from);
    TechnoTypeClass const* const type = Techno_Type_Class();
    switch (message) {
    case MSG_OVER_AND_OUT:
        // The untether goes out before RadioClass handles the sign-off. The partner clears its
        // flag and echoes, and that echo clears the flag here, so neither end stays tethered after
        // the contact is over.
        if (IsTethered && sender != nullptr && sender->IsTethered)
            Transmit_Message(RadioMessageType(MSG_UNTETHER), parameter, sender);
        RadioClass::Receive_Message(from, message, parameter);
        return MSG_ROGER;

    case MSG_STAND_BY:
    case MSG_HOLD_STILL:
    case MSG_BACKUP_NOW:
        // This side does not set its own flag here. The sender sets its flag on receiving the
        // tether and echoes it, and the echo sets the one on this side.
        if (sender != nullptr) Transmit_Message(RadioMessageType(MSG_TETHER), parameter, sender);
        RadioClass::Receive_Message(from, message, parameter);
        return MSG_ROGER;

    case MSG_UNTIE:
        if (sender == nullptr) return RadioClass::Receive_Message(from, message, parameter);
        Transmit_Message(RadioMessageType(MSG_UNTETHER), parameter, sender);
        // The caller gets the partner's answer to the sign-off, not a fixed roger as in the
        // neighbouring cases.
        return Transmit_Message(RadioMessageType(MSG_OVER_AND_OUT), parameter, sender);

    case MSG_TETHER:
        // Aircraft bound to an airport do not take a tether here. The test on IsTethered is also
        // what stops the echo: the second tether to reach a side finds the flag set and goes no
        // further.
        if (Is_Airport_Bound(*this) || IsTethered || sender == nullptr)
            return RadioClass::Receive_Message(from, message, parameter);
        // Must be set before transmitting. With the flag still clear, the partner's echo would
        // enter this case again and the two would answer each other without end.
        IsTethered = true;
        Transmit_Message(RadioMessageType(MSG_TETHER), parameter, sender);
        return MSG_ROGER;

    case MSG_UNTETHER:
        if (!IsTethered || sender == nullptr) return RadioClass::Receive_Message(from, message, parameter);
        IsTethered = false;
        Transmit_Message(RadioMessageType(MSG_UNTETHER), parameter, sender);
        return MSG_ROGER;

    case MSG_HOLD:
        if (IsHeldByLink || sender == nullptr) return RadioClass::Receive_Message(from, message, parameter);
        // The same handshake as the tether: flag first, then the echo, so that the partner's reply
        // finds the hold already in place.
        IsHeldByLink = true;
        Transmit_Message(RadioMessageType(MSG_HOLD), parameter, sender);
        return MSG_ROGER;

    case MSG_RELEASE_HOLD:
        if (!IsHeldByLink || sender == nullptr) return RadioClass::Receive_Message(from, message, parameter);
        IsHeldByLink = false;
        Transmit_Message(RadioMessageType(MSG_RELEASE_HOLD), parameter, sender);
        return MSG_ROGER;

    case MSG_REPAIR: {
        // One message buys one repair step. MSG_NO means there is nothing to repair, MSG_CANT_PAY
        // that the owner is short of money, MSG_ROGER that more steps are needed and MSG_REPAIRED
        // that this step finished the job.
        if (type == nullptr || Get_Health_Ratio() >= 1.0) return MSG_NO;
        int const cost = type->Repair_Cost();
        int step = type->Repair_Step();
        // Tested before anything changes, so a step that cannot be paid for leaves both money and
        // strength as they were. Having exactly the cost is enough.
        if (House == nullptr || House->Available_Money() < cost) return MSG_CANT_PAY;
        if (cost != 0) House->Spend_Money(cost);
        // A type whose step works out below one still gains a point, otherwise the partner could
        // go on paying without the repair ever ending.
        if (step < 1) step = 1;
        Strength += step;
        // The predicted strength moves together with the real one, here and at the final clamp, so
        // the two do not drift apart through repairs.
        PredictedStrength += step;
        if (Is_Foot_Kind()) {
            FootClass* const infester = static_cast<FootClass*>(this)->InfestedBy;
            if (infester != nullptr && infester->Parasite != nullptr) {
                // The delay is in place before the parasite is made to leave. This happens on any
                // paid step, not just the one that completes the repair.
                infester->Parasite->DamageTimer = PARASITE_REPAIR_DELAY;
                infester->Parasite->ExitUnit();
            }
        }
        Remove_Damage_Particle();
        if (Get_Health_Ratio() < 1.0) return MSG_ROGER;
        // The last step may overshoot, so both values are set back to the type's maximum: 95 of
        // 100 with a step of 8 reaches 103 and ends at 100.
        Strength = type->Strength;
        PredictedStrength = type->Strength;
        return MSG_REPAIRED;
    }

    case MSG_ATTACK: {
        WeaponDataStruct const* const turret = GetTurretWeapon();
        if (turret == nullptr || turret->WeaponType == nullptr)
            return RadioClass::Receive_Message(from, message, parameter);
        // The parameter goes through Named_By, so a negative number orders an attack on a cell and
        // a positive one on a thing. The target is set before the mission that will use it is
        // queued.
        Assign_Target(Named_By(parameter));
        QueueMission(MISSION_ATTACK, false);
        return MSG_ROGER;
    }

    case MSG_RELOAD:
        // Each message loads one round, so the partner has to keep asking. With a full load of 3
        // and 2 aboard, the first message answers roger and the next one no.
        if (type == nullptr || Ammo == type->Ammo) return MSG_NO;
        Ammo++;
        return MSG_ROGER;

    default:
        return RadioClass::Receive_Message(from, message, parameter);
    }
}

// Takes the messages that concern movement before the techno layer sees them. A case that returns
// keeps the message to itself, while one that breaks does its part and still lets TechnoClass
// answer.
int FootClass::Receive_Message(ObjectClass* from, int message, long& parameter) {
    switch (message) {
    case MSG_COMPLETE:
        if (Mission == MISSION_ENTER || MissionQueue == MISSION_ENTER) {
            // The base answer is dropped on purpose of the return value: a techno that is
            // entering, or about to, replies roger whatever the lower layers say.
            TechnoClass::Receive_Message(from, message, parameter);
            return MSG_ROGER;
        }
        break;

    case MSG_MOVE_TO: {
        AbstractClass* const to = Named_By(parameter);
        // Already standing in the wanted cell, so no order is given and the current mission stays
        // untouched. A parameter that names nothing skips this test and goes on to clear the
        // destination.
        if (to != nullptr && Cell_Of_Coord(to->Center_Coord()) == Get_Cell()) return MSG_ARRIVED;
        // Just an idle guard with nothing queued is turned into a move; any other mission keeps
        // running and merely receives the new destination.
        if (Mission == MISSION_GUARD && MissionQueue == MISSION_NONE) QueueMission(MISSION_MOVE, false);
        // A waiting enter mission is started before the destination is assigned, so the
        // destination is given to the mission that is meant to use it.
        if (MissionQueue == MISSION_ENTER && Ready_To_Next_Mission()) Commence();
        Assign_Destination(to, true);
        MissionTimer = 0;
        return MSG_ROGER;
    }

    case MSG_NEED_TO_MOVE:
        // The parameter is an output here: the asker learns the current destination whichever
        // answer follows. Roger means the techno is free to be sent somewhere, which includes
        // having a destination but standing still; no means it is on its way.
        parameter = TargetClass(Destination).Value;
        if (Destination == nullptr || !Locomotor || !Locomotor->Is_Moving()) return MSG_ROGER;
        return MSG_NO;

    case MSG_BREAK_OFF:
        // A destination is dropped only if it is the first radio partner; a trip to anywhere else
        // goes on.
        if (Radio_Link(0) != nullptr && Destination == Radio_Link(0)) Assign_Destination(nullptr, true);
        if (Mission == MISSION_SLEEP) {
            QueueMission(MISSION_GUARD, false);
            if (Ready_To_Next_Mission()) Commence();
        }
        if (Mission == MISSION_ENTER) QueueMission(MISSION_GUARD, false);
        // With no destination left the techno would stay where it is, so it is scattered to clear
        // the spot, unless it is still turning toward a target.
        if (!RotatingToTarget && Destination == nullptr) Scatter(COORD_NONE, true, true);
        break;

    case MSG_REPAIR:
        // Something still on the move is not repaired or charged. Once it has no destination, the
        // break leads to the paid step in TechnoClass.
        if (Destination != nullptr) return MSG_NO;
        break;

    case MSG_ON_ME: {
        BuildingClass const* const under = Map[Get_Cell()].Cell_Building();
        // The null test matters on its own: without it, an empty cell and a null sender would
        // compare as equal. The cast makes both sides pointers to the same base before they are
        // compared.
        return under != nullptr && static_cast<ObjectClass const*>(under) == from ? MSG_ROGER : MSG_NO;
    }

    default:
        break;
    }
    return TechnoClass::Receive_Message(from, message, parameter);
}

// Returns true once the request is settled, whether by entering or by being turned away, and
// EnterNearbyTarget is then cleared. When the target does not answer the hello, it returns false
// and keeps the target, so that a later call, or Move_To_Object_Nearby, can still use it.
bool TechnoClass::Enter_Object_Nearby() {
    TechnoClass* const target = EnterNearbyTarget;
    if (target == nullptr) return false;
    if (!target->IsAlive) {
        EnterNearbyTarget = nullptr;
        return false;
    }
    if (!target->Is_Techno_Kind()) return false;
    if (Transmit_Message(RADIO_HELLO, target) == RADIO_ROGER) {
        if (Transmit_Message(RadioMessageType(MSG_CAN_I_ENTER), target) == RADIO_ROGER) {
#if TV2_EDITION_QM
            QueueMission(MISSION_ENTER, true);
#else
            QueueMission(MISSION_ENTER, false);
#endif
            Assign_Destination(target, true);
            EnterNearbyTarget = nullptr;
            return true;
        }
        // The partner took the hello but refused entry. The orders are cleared and the contact is
        // signed off, since the hello would otherwise leave a link open to something this techno
        // is not going to enter.
        QueueMission(MISSION_NONE, false);
        Assign_Destination(nullptr, true);
        EnterNearbyTarget = nullptr;
        Transmit_Message(RADIO_SIGN_OFF, target);
        return true;
    }
    // A pad that rearms but does not repair is still told that an aircraft wants to come in.
    if (target->Fetch_RTTI() == RTTI_BUILDING && Fetch_RTTI() == RTTI_AIRCRAFT) {
        BuildingTypeClass const* const kind = static_cast<BuildingClass*>(target)->Class;
        if (kind != nullptr && kind->UnitReload && !kind->UnitRepair)
            Transmit_Message(RadioMessageType(MSG_DOCK_REQUEST), target);
    }
    return false;
}

// The target is kept after the move is ordered, so entering can be tried again from the closer
// cell. It is also kept when no cell is found; just a dead or unsuitable target is forgotten.
bool TechnoClass::Move_To_Object_Nearby() {
    TechnoClass* const target = EnterNearbyTarget;
    if (target == nullptr) return false;
    if (target->Is_Techno_Kind() && target->IsAlive) {
        Cell const cell = Nearby_Location(target);
        if (cell == CELL_NONE) return false;
        Assign_Destination(&Map[cell], true);
        QueueMission(MISSION_MOVE, false);
        return true;
    }
    EnterNearbyTarget = nullptr;
    return false;
}

Cell TechnoClass::Nearby_Location(TechnoClass const* other) const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type == nullptr) return CELL_NONE;
    // Without another techno the search starts from this one's own place.
    Cell const start = Cell_Of_Coord(other != nullptr ? other->Center_Coord() : Center_Coord());
    // A winged type is searched for as if it were tracked, so that it gets a cell where a ground
    // vehicle could stand.
    SpeedType const speed = type->SpeedType == SPEED_WINGED ? SPEED_TRACK : type->SpeedType;
    int zone = -1;
    // The zone is that of the starting cell, which is the other techno's when one is given, not
    // that of the searcher. It stays -1 for a type without a movement zone.
    if (int(type->MovementZone) != -1) zone = Map.Get_Cell_Zone(&start, type->MovementZone, OnBridge);
    return Map.Nearby_Location(start, speed, zone, type->MovementZone, OnBridge, Point2D{1, 1}, false, false,
                               false, true, Cell(0, 0), false, false);
}

Cell TechnoClass::Find_Exit_Cell(TechnoClass const*, unsigned) const {
    return Cell_Of_Coord(Docking_Coord());
}

int TechnoClass::Pip_Count() const {
    TechnoTypeClass const* const type = Techno_Type_Class();
    if (type == nullptr) return 0;
    int const pips = type->Max_Pips();
    double value = 0.0;
    double capacity = 0.0;
#if TV2_EDITION_QM
    switch (type->PipScale) {
    case PIP_AMMO:
        // Dividing by the pip count and multiplying by it again cancels out, so this scale shows
        // one pip per round. Passengers and controlled units below work the same way, while the
        // stored load is shown as a share of the type's storage.
        value = Ammo;
        capacity = pips;
        break;
    case PIP_VERDITE:
        // The store's own total cuts to whole units, which would show a part load as empty.
        for (float amount : VerditeStorage.Amounts) value += amount;
        capacity = type->Storage;
        break;
    case PIP_PASSENGERS:
        value = Cargo.How_Many();
        capacity = pips;
        break;
    case PIP_MIND_CONTROL:
        if (CaptureManager == nullptr) return 0;
        value = CaptureManager->GetControlledCount();
        capacity = pips;
        break;
    default:
        return 0;
    }
#else
    switch (type->PipScale) {
    case PIP_AMMO:
        value = Ammo;
        // Here the pips show a share of the full load: 2 of 4 rounds on a bar of 6 pips lights 3.
        capacity = type->Ammo;
        break;
    case PIP_PASSENGERS:
        value = Cargo.How_Many();
        capacity = type->Passengers;
        break;
    default:
        return 0;
    }
#endif
    // No capacity or no pips shows nothing rather than dividing by zero.
    if (capacity <= 0.0 || pips <= 0) return 0;
    // Adding a half rounds to the nearest pip: 3 of 10 on 5 pips is 1.5 and shows 2. A load of 1
    // in 20 on 5 pips is 0.25 and rounds to none, so the next line raises it to one pip to keep it
    // from looking empty.
    int const full = int(double(pips) * (value / capacity) + 0.5);
    if (full == 0 && value > 0.0) return 1;
    return full;
}

#if TV2_EDITION_QM
void TechnoClass::EnteredOpenTopped(TechnoClass* passenger) {
    if (passenger == nullptr) return;
    passenger->IsInOpenTopped = true;
    passenger->Stop_And_Guard();
    Logic.Submit(passenger, false);
}

void TechnoClass::ExitedOpenTopped(TechnoClass* passenger) {
    // Undoes the flag alone; the rider's mission and its submission to Logic are left as they are.
    if (passenger != nullptr) passenger->IsInOpenTopped = false;
}

void TechnoClass::MarkPassengersAsExited() {
    // The count bounds the walk as well as the null link and the kind test, so a chain longer than
    // the hold's count is not followed past it. The riders stay in the hold.
    int left = Cargo.How_Many();
    for (ObjectClass* p = Cargo.Attached_Object(); p != nullptr && p->Is_Foot_Kind() && left-- > 0;
         p = p->NextObject)
        p->IsInOpenTopped = false;
}

// Hands the same target to each rider, including a null one.
void TechnoClass::SetTargetForPassengers(AbstractClass* target) {
    int left = Cargo.How_Many();
    for (ObjectClass* p = Cargo.Attached_Object(); p != nullptr && p->Is_Foot_Kind() && left-- > 0;
         p = p->NextObject)
        static_cast<FootClass*>(p)->Assign_Target(target);
}

void FootClass::UpdatePassengerCoords() {
    // Never more links than the hold counts, so a chain that loops ends.
    int left = Cargo.How_Many();
    for (ObjectClass* p = Cargo.Attached_Object(); p != nullptr && p->Is_Foot_Kind() && left-- > 0;
         p = p->NextObject)
        p->Set_Coord(Location);
}

void TechnoClass::AddPassenger(FootClass* passenger) {
    Cargo.Attach(passenger);
    TechnoTypeClass const* const type = Techno_Type_Class();
    // A sound of -1 means the type has none.
    if (passenger != nullptr && type != nullptr && type->EnterTransportSound != -1)
        VocClass::PlayAt(type->EnterTransportSound, Location, nullptr);
}

// Puts a new locomotor on the victim, with the victim's own carried inside it, and links the two
// technos. The links, destination and missions that mark a lift are set after the new locomotor
// exists and has shown that it can carry another, so a failure before that leaves the victim with
// its own locomotor.
void TechnoClass::ImbueLocomotor(FootClass* victim, CLSID const& clsid) {
    if (victim == nullptr) return;
    if (victim->SpawnManager != nullptr) victim->SpawnManager->KillNodes();
    FootClass* const infester = victim->InfestedBy;
    if (infester != nullptr && infester->Parasite != nullptr) {
        TechnoTypeClass const* const kind = infester->Techno_Type_Class();
        // A naval parasite is made to leave before the lift; any other kind stays attached.
        if (kind != nullptr && kind->Naval) infester->Parasite->ExitUnit();
    }
    TechnoTypeClass const* const victim_type = victim->Techno_Type_Class();
    if (victim->Locomotor) {
        IPiggyback* piggy = nullptr;
        if (SUCCEEDED(victim->Locomotor->QueryInterface(IID_IPiggyback, reinterpret_cast<void**>(&piggy))) &&
            piggy != nullptr) {
            // A null LocomotorSource means no techno has lifted this gatherer, so the carrying
            // locomotor came from elsewhere. Both branches below return without imposing a lift.
            bool const carried = victim_type != nullptr && victim_type->ResourceGatherer &&
                                 victim->LocomotorSource == nullptr && piggy->Is_Piggybacking();
            if (carried) {
                // A gatherer already carried by another locomotor gets its own back instead.
                if (piggy->Is_Ok_To_End()) {
                    ILocomotion* own = nullptr;
                    if (SUCCEEDED(piggy->End_Piggyback(&own)) && own != nullptr)
                        victim->Locomotor.Attach(own);
                } else {
                    // The carrier cannot give the own locomotor back yet, so the gatherer is
                    // merely halted.
                    victim->Locomotor->Stop_Moving();
                    victim->Set_Mission(MISSION_NONE);
                    victim->QueueMission(MISSION_STOP, false);
                }
                // The query added a reference, which has kept the carrying locomotor alive even if
                // Attach dropped the victim's. It is given up last.
                piggy->Release();
                return;
            }
            piggy->Release();
        }
    }
    // Checked before any occupation is cleared, so this return has no cell bits to restore.
    if (!LocomotionClass::Is_Locomotor_Class(clsid)) {
        static bool said = false;
        if (!said) std::fprintf(stderr, "techno: a lift asked for no locomotor class; nothing imposed\n");
        said = true;
        return;
    }
    if (victim->Locomotor) {
        // The old locomotor must clear its marks while it is still attached, since it knows which
        // cells it has claimed.
        victim->Locomotor->Mark_All_Occupation_Bits(0);
        victim->Locomotor->Force_Track(-1, COORD_NONE);
    }
    // From here on each failure has to set this bit again before returning, or the victim would
    // stand on a cell that looks free.
    victim->Clear_Occupy_Bit(victim->Center_Coord());
    victim->OccupiesCells = true;
    victim->Stop_And_Guard();

    _com_ptr_t<ILocomotion> made;
    HRESULT const result = made.CreateInstance(clsid, nullptr, CLSCTX_ALL, IID_ILocomotion);
    if (FAILED(result) || !made) {
        // A missing interface is passed over in silence and other failures are reported; both
        // restore the occupied cell.
        if (result != E_NOINTERFACE)
            std::fprintf(stderr, "techno: a lift's locomotor failed (%08x)\n", unsigned(result));
        victim->Set_Occupy_Bit(victim->Center_Coord());
        return;
    }
    made->Link_To_Object(victim);
    IPiggyback* piggy = nullptr;
    if (FAILED(made->QueryInterface(IID_IPiggyback, reinterpret_cast<void**>(&piggy))) || piggy == nullptr) {
        made.Release();
        // The victim keeps its own locomotor, so it keeps its cell as well.
        victim->Set_Occupy_Bit(victim->Center_Coord());
        return;
    }
    // A techno lifts one victim at a time, so the earlier one is let go first, keeping the current
    // target. A victim that was itself lifting something releases that too, and loses its target.
    if (LocomotorTarget != nullptr) ReleaseLocomotor(false);
    if (victim->LocomotorTarget != nullptr) victim->ReleaseLocomotor(true);
    ILocomotion* const old = victim->Locomotor.Get();
    // Has to come before Attach below: the new locomotor takes its hold on the old one while the
    // victim's reference still keeps it alive.
    if (old != nullptr) piggy->Begin_Piggyback(old);
    piggy->Release();
    // The victim's reference passes to the new locomotor, which holds the old one on its own.
    ILocomotion* const taken = made.Get();
    // Attach takes over a reference without adding one, so this extra count becomes the victim's,
    // and releasing the local pointer then drops just its own.
    taken->AddRef();
    victim->Locomotor.Attach(taken);
    made.Release();

    // The two links mirror each other and must be set and cleared together; ReleaseLocomotor finds
    // the victim through the first and clears both.
    LocomotorTarget = victim;
    victim->LocomotorSource = this;

    // The lifter itself is the destination, so the victim is drawn toward it.
    victim->Assign_Destination(this, true);
    victim->Unselect();
    if (victim->Team != nullptr) victim->Team->Remove(victim, -1, false);
    victim->LocomotorImbued = true;
    TechnoClass const* const first = victim->Radio_Link(0);
    // Just the first link is examined, but if it is a building every link is signed off.
    if (first != nullptr && first->Fetch_RTTI() == RTTI_BUILDING) victim->SendToEachLink(RADIO_SIGN_OFF);
    victim->QueueMission(MISSION_GUARD, true);
    HouseClass const* const owner = victim->House;
    bool const passive = owner != nullptr && owner->Class != nullptr && owner->Class->MultiplayPassive;
    bool const human = owner != nullptr && owner->Is_Human_Player();
    bool const gatherer = victim_type != nullptr && victim_type->ResourceGatherer;
    // A victim without an owner counts as neither human nor passive, so it hunts too unless it is
    // a gatherer.
    if (!human && !gatherer && !passive) victim->QueueMission(MISSION_HUNT, false);
}

void TechnoClass::ReleaseLocomotor(bool clear_target) {
    FootClass* const target = LocomotorTarget;
    if (target == nullptr) return;
    // Cut first: a stunned victim tells everyone it is leaving, this techno included.
    LocomotorTarget = nullptr;
    target->LocomotorSource = nullptr;
    if (target->Get_Height_AGL() >= 1) {
        // One level or more above the ground the victim falls. The marks naming this techno and
        // its house are set before the stun, so they are there for whatever the stun sets off.
        target->IsCrashing = true;
        target->IsBeingManipulated = true;
        target->ManipulatedBy = this;
        target->ChronoWarpedByHouse = House;
        target->Stun();
        target->Assign_Destination(nullptr, true);
    } else {
        target->Assign_Destination(nullptr, true);
        // On the ground nothing falls. The imposed locomotor is not taken off here; the flag
        // records that its release is due.
        target->LocomotorReleasePending = true;
        target->Assign_Destination(nullptr, true);
    }
    // ImbueLocomotor passes false when it changes victims, so the lifter keeps its aim.
    if (clear_target) Assign_Target(nullptr);
}
#endif
