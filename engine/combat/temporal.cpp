// Temporal links: their list and their saves.
#include "combat/temporal.h"

#include <climits>
#include <cmath>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/capturemanager.h"
#include "combat/slavemanager.h"
#include "combat/spawnmanager.h"
#include "combat/super.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "effects/anim.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "foundation/safediv.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "sound/audio.h"
#include "techno/techno.h"
#include "units/unit.h"
#include "units/unittype.h"

// The project's own: the Windows release keeps its identifier in the game data, so these saves do
// not mix with its.
GUID CLSID_TemporalClass = {0x8B2F4E61, 0x7D13, 0x4A9C, {0xB5, 0x2E, 0x0F, 0x6A, 0x93, 0xC7, 0x18, 0x44}};

// A link joins this list in its constructor and leaves it in its destructor, so idle links are in
// it too. Post_Load_Game walks it to reach the links it has to repair.
DynamicVectorClass<TemporalClass*> Temporals;

// A new link has no target and no warp left to drain; Fire fills both in when it becomes the head
// of a chain.
TemporalClass::TemporalClass(TechnoClass* owner)
    : AbstractClass(), Firer(owner), Target(nullptr), NextTemporal(nullptr), PrevTemporal(nullptr),
      WarpRemaining(0), WarpPerStep(0), HeldSuperWeapon(nullptr) {
    Temporals.Add(this);
}

TemporalClass::TemporalClass() : TemporalClass(nullptr) {}

// Neither sets the fields nor adds the link to Temporals, unlike the owner constructor.
TemporalClass::TemporalClass(NoInitClass const& noinit) : AbstractClass(noinit) {}

// The destructor takes the link off the list and nothing more. Its target and neighbours are not
// told, so a link that is still in a chain has to be let go or detached first, or they would keep
// pointers to it.
TemporalClass::~TemporalClass() {
    Temporals.Delete(this);
}

HRESULT TemporalClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_TemporalClass);
}

RTTIType TemporalClass::Fetch_RTTI() const {
    return RTTI_TEMPORAL;
}

int TemporalClass::Fetch_Object_Size() const {
    return sizeof(TemporalClass);
}

// None of the link's own fields enter the checksum, so the warp left or the shape of a chain does
// not show in it.
void TemporalClass::Compute_CRC(CRCEngine& crc) const {
    AbstractClass::Compute_CRC(crc);
}

HRESULT TemporalClass::Save(IStream* stream, BOOL clear_dirty) {
    return AbstractClass::Save(stream, clear_dirty);
}

HRESULT TemporalClass::Load(IStream* stream) {
    // The pointers read from the stream are still the addresses they were saved under. Each is
    // handed over for translation once the base has read the record, and a failed read returns
    // before any of them is queued here.
    SwizzleLoadScope scope;
    HRESULT const result = AbstractClass::Load(stream);
    if (FAILED(result)) return result;
    Swizzle_Saved(this, Firer);
    Swizzle_Saved(this, Target);
    Swizzle_Saved(this, NextTemporal);
    Swizzle_Saved(this, PrevTemporal);
    Swizzle_Saved(this, HeldSuperWeapon);
    return scope.Keep(S_OK);
}

namespace temporal_steps {

bool Is_Building(TechnoClass const* techno) {
    return techno != nullptr && techno->Fetch_RTTI() == RTTI_BUILDING;
}

// The building stops working while it is being erased, and works again when let go.
void Switch_Building(TechnoClass* target, bool on) {
    // The cast is unchecked, so callers test Is_Building first. The house is told that its power
    // needs recounting before the switch, and that it needs a general recalculation after it.
    BuildingClass* const building = static_cast<BuildingClass*>(target);
    if (building->House != nullptr) building->House->IsPowerRecalcNeeded = true;
    if (on) {
        building->EnableTemporal();
    } else {
        building->DisableTemporal();
    }
    if (building->House != nullptr) building->House->IsRecalcNeeded = true;
}

// The sums are done in doubles because squared leptons soon outgrow an int: 60000 squared is
// already 3.6 billion. The result is cut to a whole number, so offsets of 300, 400 and 0 give 500.
int Centre_Distance(TechnoClass const* a, TechnoClass const* b) {
    Coord const p = a->Center_Coord();
    Coord const q = b->Center_Coord();
    double const dx = double(p.X) - double(q.X);
    double const dy = double(p.Y) - double(q.Y);
    double const dz = double(p.Z) - double(q.Z);
    return int(std::sqrt(dx * dx + dy * dy + dz * dz));
}

// Does something in the TV2_EDITION_QM build only; elsewhere the calls cost nothing. A null firer
// is accepted, so callers need not test for one.
void Firer_Goes_Idle(TechnoClass* firer) {
#if TV2_EDITION_QM
    if (firer != nullptr) firer->Enter_Idle_Mode(false, true);
#else
    (void)firer;
#endif
}

// A loaded pointer may name a thing of any kind: it is asked as the abstract root every such
// thing starts with.
AbstractClass const* Root(void const* thing) {
    return static_cast<AbstractClass const*>(thing);
}

bool Is_Link(void const* thing) {
    return thing != nullptr && Root(thing)->Fetch_RTTI() == RTTI_TEMPORAL;
}

bool Is_Techno(void const* thing) {
    return thing != nullptr && Root(thing)->Is_Techno_Kind();
}

} // namespace temporal_steps

using namespace temporal_steps;

// A target qualifies when its type is Warpable and no iron curtain covers it. Null is refused
// here, which lets Fire pass its argument on unchecked.
bool TemporalClass::CanWarpTarget(TechnoClass* target) const {
    if (target == nullptr) return false;
    TechnoTypeClass const* const type = target->Techno_Type_Class();
    if (type == nullptr || !type->Warpable || target->IsIronCurtained()) return false;
#if TV2_EDITION_QM
    // A unit that is still inside the weapons factory that made contact with it cannot be warped.
    // Radio contact alone is not enough: the building on the unit's own cell must be that same
    // factory, so a unit that has driven clear is a valid target again.
    if (target->Fetch_RTTI() == RTTI_UNIT) {
        TechnoClass* const contact = target->Radio_Link(0);
        if (Is_Building(contact)) {
            BuildingClass* const factory = static_cast<BuildingClass*>(contact);
            if (factory->Class != nullptr && factory->Class->WeaponsFactory &&
                Map[target->Center_Coord()].Cell_Building() == factory)
                return false;
        }
    }
#endif
    return true;
}

// Walks from this link toward the tail through PrevTemporal and adds up the rates, so calling it
// on the head gives the whole chain's drain. Depths 0 to 51 are counted and the walk then stops,
// which also bounds it if the links loop.
int TemporalClass::GetWarpPerStep(int depth) {
    int sum = 0;
    if (depth <= 50 && PrevTemporal != nullptr) sum = PrevTemporal->GetWarpPerStep(depth + 1);
    // The rate is read afresh from the weapon at each call, so a change of weapon counts at once.
    // A firer without a usable weapon adds 0, while a link without a firer keeps its stored rate.
    if (Firer != nullptr) {
        WeaponDataStruct const* const data =
            Firer->Get_Class_Weapon_Data(Firer->What_Weapon_Should_I_Use(nullptr));
        WarpPerStep = data != nullptr && data->WeaponType != nullptr ? data->WeaponType->Damage : 0;
    }
    // A saved record's rates may be anything; their sums stay ints.
    return Saturated_Int(static_cast<long long>(sum) + WarpPerStep);
}

// Puts this link on the target, either as the head of a new chain or as a follower in the present
// one. The head is the link named by the target's TemporalTargetOf, and its NextTemporal is null.
void TemporalClass::Fire(TechnoClass* target) {
    if (target != nullptr) {
        // This comes before the check whether the target can be warped, so a target that then
        // turns out to be immune has still lost its spawned craft and its captures.
        if (target->SpawnManager != nullptr) target->SpawnManager->KillNodes();
        if (target->CaptureManager != nullptr) target->CaptureManager->FreeAll();
    }
    // The old target must be released first, since the links are about to be overwritten. Firing
    // again at the same target as its sole eraser therefore starts the drain over from the full
    // amount.
    if (Firer != nullptr && Firer->Temporal != nullptr && Firer->Temporal->Target != nullptr)
        Firer->Temporal->LetGo();
    // A firer that is itself being erased cannot start erasing something else.
    if (!CanWarpTarget(target) || (Firer != nullptr && Firer->TemporalTargetOf != nullptr)) return;

    Target = target;
    TemporalClass* const head = target->TemporalTargetOf;
    if (head != nullptr) {
        // A newcomer joins directly behind the head.
        NextTemporal = head;
        // With head H and follower A, a newcomer B ends up between them: B's next is H, B's
        // previous is A, H's previous is B and A's next is B. The head's old neighbour has to be
        // read before the head is changed.
        PrevTemporal = head->PrevTemporal;
        head->PrevTemporal = this;
        if (PrevTemporal != nullptr) PrevTemporal->NextTemporal = this;
    } else {
        target->TemporalTargetOf = this;
        TechnoTypeClass const* const type = target->Techno_Type_Class();
        // The warp to drain is ten times the type's full strength, not the target's present
        // health: a strength of 300 gives 3000. Followers leave their own WarpRemaining alone,
        // since the head does the counting.
        WarpRemaining = type != nullptr ? Saturated_Int(type->Strength * 10LL) : 0;
        if (target->Fetch_RTTI() == RTTI_UNIT && target->House != nullptr && target->House == PlayerPtr) {
            UnitTypeClass const* const utype = static_cast<UnitTypeClass const*>(target->Class_Of());
            if (utype != nullptr && utype->Harvester) {
                // Coordinates become cells by dividing by 256, so an X of 5000 lies in cell 19.
                // The voice plays only if the radar event was accepted.
                Coord const at = target->Destination_Coord(nullptr);
                if (Submit_Radar_Event(RADAREVENT_HARVESTER_UNDER_ATTACK,
                                       Cell(short(at.X / 256), short(at.Y / 256))))
                    VoxClass::Play("EVA_OreMinerUnderAttack");
            }
        }
        if (Is_Building(target)) {
            BuildingClass* const building = static_cast<BuildingClass*>(target);
#if TV2_EDITION_QM
            bool const strange = building->IsStrange();
#else
            bool const strange = false;
#endif
            // The house hears of the attack when a chain begins, not when further links join it.
            // Insignificant buildings raise no alarm.
            if (building->Class != nullptr && !building->Class->Insignificant && !strange &&
                building->House != nullptr)
                building->House->Attacked(building);
        }
    }
    // From here on the steps apply to a newcomer in a running chain as well as to the first link.
    target->BeingWarpedOut = true;
#if TV2_EDITION_QM
    TechnoTypeClass const* const ttype = target->Techno_Type_Class();
    if (ttype != nullptr && ttype->IsGattling) target->GattlingRateDown(1);
#endif
    if (Is_Building(target)) Switch_Building(target, false);
    target->Mark(MarkType(2));
    // A victim stops erasing others.
    if (target->Temporal != nullptr && target->Temporal->Target != nullptr) target->Temporal->LetGo();
#if TV2_EDITION_QM
    if (PlayerPtr != nullptr) target->Unselect();
#endif
}

void TemporalClass::AI() {
    // A link that its target names as head must have nothing in front of it. If it has, the chain
    // is broken, so the target is freed and the whole chain is taken apart instead of being
    // drained.
    if (Target != nullptr && Target->TemporalTargetOf == this && NextTemporal != nullptr) {
        Target->TemporalTargetOf = nullptr;
        Target->BeingWarpedOut = false;
        Detach();
        return;
    }
#if TV2_EDITION_QM
    // A firer riding in an open-topped transport loses its target once it is too far away. The
    // rule counts in cells of 256 leptons, so a limit of 6 means more than 1536 leptons between
    // the two centres.
    if (Firer != nullptr && Firer->IsInOpenTopped && Target != nullptr && Rule != nullptr &&
        Centre_Distance(Firer, Target) > Rule->OpenToppedWarpDistance * 256) {
        LetGo();
        return;
    }
#endif
    // The subtraction is done in 64 bits and then clamped. A target of strength 300 starts at
    // 3000, and two firers with damage 10 each take 20 per call, so it is gone after 150 calls.
    WarpRemaining = Saturated_Int(static_cast<long long>(WarpRemaining) - GetWarpPerStep(0));
    if (WarpRemaining > 0) return;

    // Both pointers are copied because the steps below delete the target, and the link's own
    // fields may change while that happens.
    TechnoClass* const target = Target;
    TechnoClass* const firer = Firer;
    // An idle link gets here too, since its remaining warp is zero or less. It drops any leftover
    // neighbours and sends its firer back to idle.
    if (target == nullptr) {
        NextTemporal = nullptr;
        PrevTemporal = nullptr;
        Firer_Goes_Idle(firer);
        return;
    }
    if (Rule != nullptr && Rule->WarpAway != nullptr)
        new AnimClass(Rule->WarpAway, target->Center_Coord(), 0, 1, ShapeFlags_Type(0x600), 0, false);
    // Experience is paid before the target is deleted, as both its type and its house are needed
    // for the cost.
    if (firer != nullptr) {
        TechnoTypeClass const* const ftype = firer->Techno_Type_Class();
        TechnoTypeClass const* const ttype = target->Techno_Type_Class();
        if (ftype != nullptr && ftype->Trainable && ttype != nullptr)
            firer->Veterancy.Made_A_Kill(ftype->Cost_Of(firer->House), ttype->Cost_Of(target->House));
    }
    // The answer is kept because the target can no longer be asked after Delete_Me, yet its house
    // still has to be told at the end. The house pointer is copied further down for the same
    // reason.
    bool const building = Is_Building(target);
    if (building) {
        BuildingClass* const victim = static_cast<BuildingClass*>(target);
        // Occupants and cargo are dealt with while the building still exists. Cargo is detached
        // one passenger at a time until Detach_Object returns null, and is left alone while
        // ScenarioInit is set.
        if (victim->Occupants.Count() > 0) victim->KillOccupants(nullptr);
        if (!ScenarioInit) {
            // Passengers go without death effects.
            while (FootClass* passenger = victim->Cargo.Detach_Object()) passenger->Delete_Me();
        }
        if (HeldSuperWeapon != nullptr) {
#if TV2_EDITION_QM
            HeldSuperWeapon->SetOnHold(false);
#else
            HeldSuperWeapon->Suspend(false);
#endif
            HeldSuperWeapon = nullptr;
        }
#if TV2_EDITION_QM
        // Bunker ties are undone from whichever side is being erased: a bunker unloads its guest,
        // and an erased guest clears the bunker it sits in.
        if (victim->BunkerLink != nullptr) victim->UnloadBunker();
#endif
    }
#if TV2_EDITION_QM
    else if (Is_Building(target->BunkerLink)) {
        static_cast<BuildingClass*>(target->BunkerLink)->ClearBunker();
    }
    if (target->SlaveManager != nullptr) target->SlaveManager->Killed(firer, nullptr);
#endif
    HouseClass* const house = target->House;
    target->Death_Announcement(firer);
#if TV2_EDITION_QM
    target->RegisterDestruction(firer);
#else
    target->Record_The_Kill(firer);
#endif
    target->Delete_Me();
    if (building && house != nullptr) house->IsRecalcNeeded = true;
    Firer_Goes_Idle(firer);
    // The target is gone by now, so the link forgets it without calling LetGo, which would write
    // to it.
    Target = nullptr;
    NextTemporal = nullptr;
    PrevTemporal = nullptr;
    HeldSuperWeapon = nullptr;
}

// Takes this one link out and lets the rest of the chain go on. A follower closes the gap between
// its neighbours, a head hands over to the link behind it, and a sole link sets the target free.
void TemporalClass::LetGo() {
    if (NextTemporal != nullptr) {
        if (PrevTemporal != nullptr) {
            PrevTemporal->NextTemporal = NextTemporal;
            NextTemporal->PrevTemporal = PrevTemporal;
        } else {
            NextTemporal->PrevTemporal = nullptr;
        }
    } else if (PrevTemporal != nullptr) {
        TemporalClass* const heir = PrevTemporal;
        // The heir is the follower that joined last, because newcomers enter directly behind the
        // head.
        if (Target != nullptr) Target->TemporalTargetOf = heir;
        heir->NextTemporal = nullptr;
        // The count has to move along with the headship. A follower's own count may well be 0, and
        // with that the heir would erase the target on its next step.
        heir->WarpRemaining = WarpRemaining;
    } else if (Target != nullptr) {
        Restore_Target();
    }
    Target = nullptr;
    NextTemporal = nullptr;
    PrevTemporal = nullptr;
    HeldSuperWeapon = nullptr;
}

// Gives the target its normal life back: it names no eraser, is no longer marked as warped out,
// and a building is switched on again. This link still points at the target afterwards; LetGo
// clears that.
void TemporalClass::Restore_Target() {
    if (Target == nullptr) return;
    Target->TemporalTargetOf = nullptr;
    Target->BeingWarpedOut = false;
    if (Is_Building(Target)) Switch_Building(Target, true);
    Target->Mark(MarkType(2));
}

// Frees the target's two fields and forgets it, but leaves the neighbours linked. Unlike
// Restore_Target it neither switches a building on nor calls Mark.
void TemporalClass::Release_Target() {
    if (Target != nullptr) {
        Target->TemporalTargetOf = nullptr;
        Target->BeingWarpedOut = false;
    }
    Target = nullptr;
}

// Clears this link's own pointers and nothing else; neither the target nor the neighbours learn of
// it.
void TemporalClass::Clear_Links() {
    Target = nullptr;
    NextTemporal = nullptr;
    PrevTemporal = nullptr;
#if TV2_EDITION_QM
    Firer_Goes_Idle(Firer);
#endif
}

namespace temporal_steps {

// Takes the whole chain apart from `start`; each link's neighbours are cleared before its
// neighbours are visited, so a chain that loops ends too. The firers return to idle as asked:
// `start`'s by `idle_start`, the others' by `idle_rest`.
void Dismantle(TemporalClass* start, bool idle_start, bool idle_rest) {
    DynamicVectorClass<TemporalClass*> todo;
    todo.Add(start);
    while (todo.Count() > 0) {
        // Links are taken from the end of the list. Starting at B in the chain H, B, A, the list
        // next holds A and H, then H is handled, then A.
        TemporalClass* const link = todo[todo.Count() - 1];
        todo.Delete_Index(todo.Count() - 1);
        if (link->Target != nullptr) {
            link->Target->BeingWarpedOut = false;
            link->Target->TemporalTargetOf = nullptr;
            link->Target = nullptr;
        }
        TemporalClass* const prev = link->PrevTemporal;
        TemporalClass* const next = link->NextTemporal;
        link->PrevTemporal = nullptr;
        link->NextTemporal = nullptr;
        link->HeldSuperWeapon = nullptr;
        if (prev != nullptr) {
            // The way back is cut only where the neighbour really names this link. In a sound
            // chain this keeps a link from being queued a second time.
            if (prev->NextTemporal == link) prev->NextTemporal = nullptr;
            todo.Add(prev);
        }
        if (next != nullptr) {
            if (next->PrevTemporal == link) next->PrevTemporal = nullptr;
            todo.Add(next);
        }
        if (link == start ? idle_start : idle_rest) Firer_Goes_Idle(link->Firer);
    }
}

} // namespace temporal_steps

void TemporalClass::Detach() {
    Dismantle(this, true, true);
}

// Like Detach, except that this link's own firer is not sent to idle; the firers of the other
// links are.
void TemporalClass::JustLetGo() {
    Dismantle(this, false, true);
}

// The two cases differ in who survives. If the firer goes, the target lives on, so LetGo frees it
// or passes it to an heir. If the target goes, there is nothing to restore and the link just
// forgets it.
void TemporalClass::Detach_Techno(AbstractClass const* object) {
    if (object == nullptr) return;
    void const* const gone = object;
    if (gone == static_cast<void const*>(Firer)) {
        if (Target != nullptr) LetGo();
        Target = nullptr;
    } else if (gone == static_cast<void const*>(Target)) {
        Target = nullptr;
        NextTemporal = nullptr;
        PrevTemporal = nullptr;
        HeldSuperWeapon = nullptr;
        Firer_Goes_Idle(Firer);
    }
}

// The passes build on each other and must keep their order: kinds first, then pairs of neighbours,
// then rings, and last the names that the targets hold. Pointers must already have been translated
// from their saved addresses.
void TemporalClass::Post_Load_Game() {
    for (int i = 0; i < Temporals.Count(); i++) {
        TemporalClass* const link = Temporals[i];
        // The kind is settled for all links before anything else, because the next pass reads
        // fields of the neighbours and would misread an object of another class.
        if (link->Firer != nullptr && !Is_Techno(link->Firer)) link->Firer = nullptr;
        if (link->Target != nullptr && !Is_Techno(link->Target)) link->Target = nullptr;
        if (!Is_Link(link->NextTemporal)) link->NextTemporal = nullptr;
        if (!Is_Link(link->PrevTemporal)) link->PrevTemporal = nullptr;
        if (link->HeldSuperWeapon != nullptr && Root(link->HeldSuperWeapon)->Fetch_RTTI() != RTTI_SUPERWEAPON)
            link->HeldSuperWeapon = nullptr;
    }
    // Neighbours must name each other and share the target.
    for (int i = 0; i < Temporals.Count(); i++) {
        TemporalClass* const link = Temporals[i];
        if (link->Target == nullptr || link->NextTemporal == link) link->NextTemporal = nullptr;
        if (link->Target == nullptr || link->PrevTemporal == link) link->PrevTemporal = nullptr;
        TemporalClass* const next = link->NextTemporal;
        // If A names B as next but B names C as previous, A loses its next, while B and C stay
        // joined if they agree with each other.
        if (next != nullptr && (next->PrevTemporal != link || next->Target != link->Target))
            link->NextTemporal = nullptr;
        TemporalClass* const prev = link->PrevTemporal;
        if (prev != nullptr && (prev->NextTemporal != link || prev->Target != link->Target))
            link->PrevTemporal = nullptr;
    }
    // What is left is a list or a ring; a ring is cut in front of the link it started from.
    for (int i = 0; i < Temporals.Count(); i++) {
        TemporalClass* const link = Temporals[i];
        TemporalClass* step = link->NextTemporal;
        // The count bounds the walk at the number of links, so it ends even if it enters a loop
        // that does not lead back to its start.
        for (int guard = 0; step != nullptr && step != link && guard <= Temporals.Count(); guard++)
            step = step->NextTemporal;
        // In a ring where A leads to B, B to C and C back to A, starting at A clears B's previous
        // and A's next. A becomes the head, with C and then B behind it.
        if (step == link && link->NextTemporal != nullptr) {
            link->NextTemporal->PrevTemporal = nullptr;
            link->NextTemporal = nullptr;
        }
    }
    // A techno names as its eraser only a link that erases it.
    for (int i = 0; i < Technos.Count(); i++) {
        TechnoClass* const techno = Technos[i];
        TemporalClass* const named = techno->TemporalTargetOf;
        // The kind is tested before Target is read, since anything else has no such field at that
        // place.
        if (named != nullptr && (!Is_Link(named) || named->Target != techno))
            techno->TemporalTargetOf = nullptr;
    }
    // The head of each chain is the one its target names; a target naming a link of another
    // chain, or a follower, names its own chain's head instead.
    for (int i = 0; i < Temporals.Count(); i++) {
        TemporalClass* const link = Temporals[i];
        // Only heads with a target go on from here. If the target already names another proper
        // head that is erasing it, that name is left as it is.
        if (link->Target == nullptr || link->NextTemporal != nullptr) continue;
        TemporalClass* const named = link->Target->TemporalTargetOf;
        if (named == link) continue;
        if (named == nullptr || !Is_Link(named) || named->Target != link->Target ||
            named->NextTemporal != nullptr) {
            link->Target->TemporalTargetOf = link;
            link->Target->BeingWarpedOut = true;
        }
    }
}
