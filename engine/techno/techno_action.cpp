// The techno's side of the player's orders: permissions, selection, spoken answers, and the road
// from a click to the outgoing event list.
#include <cstring>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bomb.h"
#include "combat/spawnmanager.h"
#include "combat/warhead.h"
#include "frontend/options.h"
#include "input/keyboard.h"
#include "objects/objtype.h"
#include "units/infatype.h"
#include "combat/weapon.h"
#include "game/mainloop.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/command.h"
#include "input/planning.h"
#include "objects/target.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "session/event.h"
#include "session/queue.h"
#include "sound/voc.h"
#include "techno/foot.h"
#include "techno/techno.h"
#include "triggers/tag.h"
#include "units/infantry.h"
#include "graphics/videomode.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "map/map.h"
#include "map/fog.h"
#include "map/overtype.h"
#include "map/vein.h"
#include "game/scenario.h"
#include "units/unittype.h"
#include "foundation/timer.h"

namespace {

// The local player's house id, as every queued event carries it.
int Player_House_ID() {
    // With no player set, the id is -1, so an event can still be built.
    return PlayerPtr != nullptr ? PlayerPtr->ID : -1;
}

bool Owner_Is_Player(TechnoClass const* techno) {
    // The null test comes first because a techno may have no house; such a techno counts as not
    // the player's.
    return techno->House != nullptr && techno->House->Is_Player_Control();
}

// An empty list gives no voice; the pick never touches the synchronised generator.
int Pick_Voice(TypeList<int> const& list) {
    if (list.Count() == 0) return -1;
    // The random number is made unsigned before the remainder is taken. A negative value would
    // otherwise give a negative index: -7 % 3 is -1 in signed arithmetic, while the unsigned form
    // stays within 0 to Count() - 1.
    return list[int(unsigned(NonCriticalRandomNumber()) % unsigned(list.Count()))];
}

} // namespace

void TechnoClass::Clicked_As_Target(int frames) {
    // A spy passing as one of the player's own, with no house to show, must not give itself away.
    if (IsDisguisedAs(PlayerPtr) && GetDisguiseHouse(true) == nullptr) return;
    Flasher.FlashCount = frames;
}

// ---- Permissions ----

bool TechnoClass::Can_Player_Move() const {
    // The type may be null here. The tests that need it are then skipped rather than failed, so a
    // techno without a type can still be movable.
    TechnoTypeClass const* type = Techno_Type_Class();
    if (!Owner_Is_Player(this) || IsUnderEMP() || IsParalyzed() || !IsNotWarping()) return false;
    if (type != nullptr && type->Spawned) return false;
#if TV2_EDITION_QM
    if (BunkerLink != nullptr || SlaveOwner != nullptr || Deactivated) return false;
    // A carrier with spawns on their way out waits until every one has left.
    if (SpawnManager != nullptr) {
        int const launching = SpawnManager->CountLaunchingSpawns();
        // Only a launch that is partly done holds the carrier. With SpawnsNumber at 3, a count of
        // 1 or 2 refuses the move, while 0 or 3 lets it through.
        if (launching > 0 && type != nullptr && launching < type->SpawnsNumber) return false;
    }
#endif
    return true;
}

// This asks only whether the techno is the player's, armed and working. Target and range are left
// to the callers, which is why What_Action tests In_Range separately.
bool TechnoClass::Can_Player_Fire() const {
#if TV2_EDITION_QM
    if (Deactivated) return false;
#endif
    if (!Owner_Is_Player(this)) return false;
    WeaponDataStruct const* weapon = GetTurretWeapon();
    if (weapon == nullptr || weapon->WeaponType == nullptr) return false;
    return !IsUnderEMP();
}

bool TechnoClass::Can_Attack_Now() const {
    // Everything but a unit passes at once, so the EMP test at the end applies to units alone.
    // This exit also makes the cast to FootClass below valid.
    if (What_Am_I() != RTTI_UNIT) return true;
    FootClass const* foot = static_cast<FootClass const*>(this);
    // Being in a tube blocks the attack only for a unit that must deploy to fire; others go on to
    // the EMP test.
    if (foot->TubeIndex >= 0 && foot->Deploy_To_Fire()) return false;
    return !IsUnderEMP();
}

bool TechnoClass::Can_Repair() const {
    if (What_Am_I() != RTTI_BUILDING) return false;
    TechnoTypeClass const* type = Techno_Type_Class();
    // Any difference from the type's Strength counts as repairable, so a building at exactly that
    // value is refused.
    return type != nullptr && type->Repairable && Strength != type->Strength;
}

bool TechnoClass::Can_Deploy_Now() const {
    // A position off the map leaves this null instead of indexing the map out of range. Later
    // tests must allow for that: the tunnel test is skipped, and a unit with passenger room is
    // refused.
    CellClass const* here = Map.Is_Valid(Get_Cell()) ? &Map[Get_Cell()] : nullptr;
    if (here != nullptr && here->Is_Near_Tunnel_NW()) return false;
    TechnoTypeClass const* type = Techno_Type_Class();
    switch (What_Am_I()) {
    case RTTI_BUILDING:
        return false;
    case RTTI_INFANTRY: {
        InfantryClass const* soldier = static_cast<InfantryClass const*>(this);
        // Only soldiers with an undeploy delay can be refused for being in the middle of deploying
        // or undeploying. The others go straight to the question of whether they are deployers at
        // all.
        if (soldier->Has_Undeploy_Delay()) {
            if (soldier->Is_Deploying() || soldier->Doing == DO_UNDEPLOY) return false;
#if TV2_EDITION_QM
            if (RearmTimer.Value() > 0) return false;
#endif
        }
        return soldier->Is_Deployer();
    }
    case RTTI_UNIT: {
        // The infantry case does not look at EMP, but a unit is stopped by it, and also while it
        // is in a tube.
        if (IsUnderEMP() || static_cast<FootClass const*>(this)->TubeIndex >= 0) return false;
        UnitTypeClass const* unit = static_cast<UnitTypeClass const*>(type);
        if (unit == nullptr) return false;
        // Three kinds of unit get past this chain: those that turn into something else, those with
        // room for passengers, and simple deployers. What remains is decided inside the chain,
        // except a bunkered unit, which falls through and is accepted just below because its
        // Passengers is 0.
        if (unit->DeploysInto != nullptr) {
#if TV2_EDITION_QM
            if (static_cast<FootClass const*>(this)->InfestedBy != nullptr) return false;
            // A mind-controlled unit may still deploy into other buildings, but not into a
            // construction yard.
            if (MindControlledBy != nullptr && unit->DeploysInto->ConstructionYard) return false;
#endif
        } else if (unit->Passengers == 0 && !unit->IsSimpleDeployer) {
#if TV2_EDITION_QM
            // Only a vehicle that fires deployed deploys; one in a bunker leaves it.
            if (BunkerLink == nullptr) return unit->DeployFire;
#else
            return false;
#endif
        }
        // Without passengers to set down, the ground around does not matter. From here on the
        // tests are about room for those getting out.
        if (unit->Passengers < 1) return true;
        // Passengers would step out onto a bridge deck or into the water.
        if (OnBridge || here == nullptr || here->Is_Bridge_Here()) return false;
        // Only the four straight neighbours are looked at, not the diagonals. Neighbours off the
        // map are skipped, so standing at the map's edge does not itself block unloading.
        static FacingType const sides[] = {FACING_S, FACING_N, FACING_E, FACING_W};
        for (FacingType const side : sides) {
            Cell const next = Adjacent_Cell(here->CellID, side);
            if (Map.Is_Valid(next) && Map[next].Is_Bridge_Here()) return false;
        }
        // The water rule binds human players only; a computer house may unload on a water cell if
        // the other tests pass.
        if (House != nullptr && House->Is_Human_Player() && here->Land == LAND_WATER) return false;
        // A building in the unit's own cell blocks unloading, unless the edition has bunkers and
        // the building is one.
        BuildingClass const* building = here->Cell_Building();
        if (building == nullptr) return true;
#if TV2_EDITION_QM
        return building->Class != nullptr && building->Class->Bunker;
#else
        return false;
#endif
    }
    default:
        // Other kinds, such as aircraft, deploy only to let passengers out, so room for passengers
        // is the whole question apart from EMP.
        return !IsUnderEMP() && type != nullptr && type->Passengers != 0;
    }
}

// A techno sets no rally point by a move, and only soldiers cheer.
bool TechnoClass::Is_Move_Override() const {
    return false;
}

bool TechnoClass::CanCheer() const {
    return false;
}

void TechnoClass::Cheer(bool) {}

// ---- Selection ----

bool TechnoClass::Select() {
    // An undiscovered techno of another house cannot be selected. The test applies only once the
    // main window exists.
    if (!IsDiscoveredByPlayer && !Owner_Is_Player(this) && MainWindow != nullptr) return false;
    // The base class may refuse, and it must be asked first: springing the tag, speaking and
    // telling the planner all assume the selection took place.
    if (!RadioClass::Select()) return false;
    if (AttachedTag != nullptr) AttachedTag->Spring(33, this, CELL_NONE, false, nullptr);
    // Only a voiced selection asks who answers: a group's later members stay silent.
    if (AllowVoice) {
#if TV2_EDITION_QM
        bool const answers = Owner_Is_Player(this) ||
                             (House != nullptr && House->Class != nullptr && House->Class->MultiplayPassive);
#else
        bool const answers = Owner_Is_Player(this);
#endif
        if (answers) Response_Select();
    }
    // This stays outside the voice test, because silent group members must reach the planner as
    // well.
    Planning_Select_Members(this);
    return true;
}

bool TechnoClass::CanBeSelectedNow() const {
#if TV2_EDITION_QM
    if (SlaveOwner != nullptr || Deactivated || BunkerLink != nullptr) return false;
    // While tethered, the techno cannot be selected as long as its cell holds a building; a tether
    // in an open cell does not matter.
    if (IsTethered && Map[Get_Cell()].Cell_Building() != nullptr) return false;
#endif
    return RadioClass::CanBeSelectedNow();
}

// ---- Spoken answers ----

#if TV2_EDITION_QM
void TechnoClass::QueueVoice(int voice) {
    // A voice of -1 returns before the store, so an empty voice list leaves an already queued
    // voice in place. There is one slot only: a later valid voice replaces the earlier one.
    if (voice == -1 || !AllowVoice || !Owner_Is_Player(this)) return;
    QueuedVoice = voice;
}

void TechnoClass::Response_Select() {
    TechnoTypeClass const* type = Techno_Type_Class();
    if (type == nullptr) return;
    // Slavery is tested before deactivation, so it wins when both hold. An empty list in the
    // chosen state means silence; there is no fall back to the ordinary selection voices.
    if (SlaveOwner != nullptr) {
        QueueVoice(Pick_Voice(type->VoiceSelectEnslaved));
    } else if (Deactivated) {
        QueueVoice(Pick_Voice(type->VoiceSelectDeactivated));
    } else {
        QueueVoice(Pick_Voice(type->VoiceSelect));
    }
}

void TechnoClass::Response_Move() {
    TechnoTypeClass const* type = Techno_Type_Class();
    if (type != nullptr) QueueVoice(Pick_Voice(type->VoiceMove));
}

void TechnoClass::Response_Attack(AbstractClass* target) {
    TechnoTypeClass const* type = Techno_Type_Class();
    if (type == nullptr) return;
    // The answer depends on the weapon this target would call for. An elite techno using slot 1,
    // for example, takes VoiceSecondaryEliteWeaponAttack, and only if that is -1 does it draw from
    // the general VoiceAttack list.
    int const slot = What_Weapon_Should_I_Use(target);
    WeaponDataStruct const* data = Get_Class_Weapon_Data(slot);
    int voice = -1;
    // Negative damage on the type named FV gets its own voice, whatever the slot or veterancy. If
    // that rule is -1, the general attack list below still answers.
    if (data != nullptr && data->WeaponType != nullptr && data->WeaponType->Damage < 0 &&
        std::strcmp(type->ID_Name(), "FV") == 0) {
        voice = Rule->VoiceIFVRepair;
    } else if (slot != 0) {
        voice = Is_Elite() ? type->VoiceSecondaryEliteWeaponAttack : type->VoiceSecondaryWeaponAttack;
    } else {
        voice = Is_Elite() ? type->VoicePrimaryEliteWeaponAttack : type->VoicePrimaryWeaponAttack;
    }
    if (voice == -1) voice = Pick_Voice(type->VoiceAttack);
    QueueVoice(voice);
}

void TechnoClass::VoiceEnter() {
    TechnoTypeClass const* type = Techno_Type_Class();
    if (type != nullptr && type->VoiceEnter != -1) {
        QueueVoice(type->VoiceEnter);
    } else {
        Response_Move();
    }
}

void TechnoClass::VoiceHarvest() {
    TechnoTypeClass const* type = Techno_Type_Class();
    if (type != nullptr && type->VoiceHarvest != -1) {
        QueueVoice(type->VoiceHarvest);
    } else {
        Response_Move();
    }
}

// The fallbacks form a chain: capture, then enter, then move. A type with only move voices
// therefore still answers a capture order.
void TechnoClass::VoiceCapture() {
    TechnoTypeClass const* type = Techno_Type_Class();
    if (type != nullptr && type->VoiceCapture != -1) {
        QueueVoice(type->VoiceCapture);
    } else {
        VoiceEnter();
    }
}

void TechnoClass::VoiceDeploy() {
    // The flag silences one call. It is read and cleared before any return, so a missing type
    // cannot leave it set to mute a later deployment.
    bool const silent = SuppressDeployVoice;
    SuppressDeployVoice = false;
    TechnoTypeClass const* type = Techno_Type_Class();
    if (silent || type == nullptr) return;
    bool const undeploying =
        What_Am_I() == RTTI_INFANTRY && static_cast<InfantryClass const*>(this)->Is_Deploying();
    QueueVoice(undeploying ? type->VoiceUndeploy : type->VoiceDeploy);
}
#else
namespace {

void Play_Voice(int voice) {
    // Here the voice plays at once instead of waiting in a slot, and there is no owner test, so
    // callers decide who may speak.
    if (voice != -1 && AllowVoice) VocClass::PlayGlobal(voice, 1.0f, 0x2000, nullptr);
}

} // namespace

void TechnoClass::Response_Select() {
    TechnoTypeClass const* type = Techno_Type_Class();
    if (type != nullptr) Play_Voice(Pick_Voice(type->VoiceSelect));
}

void TechnoClass::Response_Move() {
    TechnoTypeClass const* type = Techno_Type_Class();
    if (type != nullptr) Play_Voice(Pick_Voice(type->VoiceMove));
}

void TechnoClass::Response_Attack() {
    TechnoTypeClass const* type = Techno_Type_Class();
    if (type != nullptr) Play_Voice(Pick_Voice(type->VoiceAttack));
}
#endif

// ---- Orders ----

bool TechnoClass::ClickedEvent(int event_type) {
    // Only the low byte of the number is kept as the event type: 0x105 would be sent as 0x05.
    EventClass event(Player_House_ID(), EventType(event_type & 0xFF), TargetClass(this));
    event.Frame = Frame;
    // While a plan is being laid, the event goes to the planner to be refused and never reaches
    // the outgoing list. The false return tells the caller that nothing was issued.
    if (Planning_Is_Active()) {
        Planning_Refuse_Event(event);
        return false;
    }
    // A full list drops the command; the click still counts as answered.
    OutList.Add(event);
    return true;
}

bool TechnoClass::Player_Assign_Mission(MissionType mission, AbstractClass* target,
                                        AbstractClass* destination, AbstractClass* extra) {
    // The mission is changed before the planning test, so a planned order and a queued one both
    // carry the attack-move. It also decides the spoken answer below.
    if ((mission == MISSION_ATTACK || mission == MISSION_MOVE) && Can_Force_Order() && CanAttackOnTheMove())
        mission = MISSION_ATTACK_MOVE;

    // A planned order is handed over without a voice and returns false. Only this path carries the
    // extra target; the queued order at the end has no place for it.
    if (Planning_Is_Active()) {
        EventClass event(Player_House_ID(), TargetClass(this), mission, TargetClass(target),
                         TargetClass(destination), TargetClass(extra));
        Planning_Send_Event(event);
        return false;
    }

    // The voice is only an accompaniment: the order is queued whether or not anything is spoken.
    if (AllowVoice) {
        TechnoTypeClass const* type = Techno_Type_Class();
        switch (mission) {
#if TV2_EDITION_QM
        case MISSION_ATTACK:
            Response_Attack(target);
            break;
        case MISSION_MOVE:
        case MISSION_ATTACK_MOVE:
            Response_Move();
            break;
        case MISSION_ENTER:
            VoiceEnter();
            break;
        case MISSION_CAPTURE:
            VoiceCapture();
            break;
        case MISSION_HARVEST:
            VoiceHarvest();
            break;
        case MISSION_UNLOAD:
            VoiceDeploy();
            break;
        default:
            if (type != nullptr && type->VoiceSpecialAttack.Count() > 0)
                QueueVoice(Pick_Voice(type->VoiceSpecialAttack));
            break;
#else
        case MISSION_ATTACK:
            Response_Attack();
            break;
        // Attack-move has no case in this edition, so an order changed to it above takes the
        // default branch and the special attack voices.
        case MISSION_MOVE:
            Response_Move();
            break;
        case MISSION_ENTER:
        case MISSION_CAPTURE:
            if (type != nullptr && mission == MISSION_CAPTURE && type->VoiceCapture != -1) {
                Play_Voice(type->VoiceCapture);
            } else if (type != nullptr && type->VoiceEnter != -1) {
                Play_Voice(type->VoiceEnter);
            } else {
                Response_Move();
            }
            break;
        default:
            if (type != nullptr && type->VoiceSpecialAttack.Count() > 0)
                Play_Voice(Pick_Voice(type->VoiceSpecialAttack));
            break;
#endif
        }
    }

    // With 128 events waiting the order is lost; the click still counts as answered.
    Queue_Mission(TargetClass(this), mission, TargetClass(target), TargetClass(destination));
    return true;
}

// This changes only the cursor's action. Player_Assign_Mission makes the matching change to the
// mission, but it also asks CanAttackOnTheMove, which is not tested here.
ActionType Attack_Move_Action(ActionType action, Cell const&, ObjectClass*) {
    if (!Can_Force_Order()) return action;
    if (action == ACTION_MOVE) return ACTION_ATTACK_MOVE_NAV;
    if (action == ACTION_ATTACK) return ACTION_ATTACK_MOVE_TAR;
    return action;
}

// ---- Cursor actions ----

namespace {

bool Held(unsigned first, unsigned second) {
    // Either of the two bound keys is enough, and without a keyboard object every key reads as up.
    return Keyboard != nullptr && (Keyboard->Down(static_cast<unsigned short>(first)) ||
                                   Keyboard->Down(static_cast<unsigned short>(second)));
}

// The three modifiers a query reads; force attack does not count while select is held with it.
struct Modifiers {
    bool force_move = false;
    bool force_attack_key = false;
    bool force_attack = false;
    bool select = false;

    explicit Modifiers(bool ignore_keys) {
        // Ignoring the keys leaves all four flags false, so the query answers as if no modifier
        // were held.
        if (ignore_keys) return;
        force_move = Held(Options.ForceMoveKey1, Options.ForceMoveKey2);
        force_attack_key = Held(Options.ForceAttackKey1, Options.ForceAttackKey2);
        select = Held(Options.SelectKey1, Options.SelectKey2);
        // With both attack and select held, force_attack_key is true but force_attack is false.
        // The raw flag is kept because the select tests must also know that the attack key is
        // down.
        force_attack = force_attack_key && !select;
    }
};

} // namespace

// The order of the tests is their priority: the first that fits decides the cursor. Bomb, keys and
// self come before attack, and plain selection is the last resort.
ActionType TechnoClass::What_Action(ObjectClass const* object, bool ignore_keys) const {
    TechnoTypeClass const* type = Techno_Type_Class();
#if TV2_EDITION_QM
    if (IsBerserk) return ACTION_NONE;
    if (DirectRockerLink != nullptr && (type == nullptr || !type->Pushy)) return ACTION_NONE;
#endif
    if (object == nullptr) return ACTION_NONE;
    bool const own = Owner_Is_Player(this);
    // A techno being warped out can take no orders, so the whole block below is skipped and at
    // most a selection remains.
    bool const warping_out = IsBeingWarpedOut();

    if (!warping_out) {
        // This must come before the ACTION_SELF test, which matches the same click on a lone
        // selected techno and would hide the detonation. The bomb's owner has to be under player
        // control; the carrier need not be.
        if (object == this && CurrentObject.Count() == 1 && AttachedBomb != nullptr &&
            AttachedBomb->OwnerHouse != nullptr && AttachedBomb->OwnerHouse->Is_Player_Control()) {
            int const kind = AttachedBomb->Get_Bomb_Type();
            if ((kind == 1 && Rule->CanDetonateDeathBomb) || (kind == 0 && Rule->CanDetonateTimeBomb))
                return ACTION_DETONATE;
        }

        Modifiers keys(ignore_keys);
        if (keys.select && !keys.force_attack_key) {
            if (own && !IsScriptedFlight) return ACTION_TOGGLE_SELECT;
        }

        if (object == this && CurrentObject.Count() == 1 && own) return ACTION_SELF;

        // Guarding needs both keys and must be tested before force move, which would otherwise
        // claim the click with its one key.
        if (own && House->Is_Ally(object) && keys.force_attack && keys.force_move &&
            What_Am_I() != RTTI_AIRCRAFT && Can_Player_Move())
            return ACTION_GUARD_AREA;

        if (keys.force_move && own && Can_Player_Move()) return ACTION_MOVE;

        // Height is measured from the ground: an object at -19 can still be attacked, one at -20
        // cannot.
        if (object->Get_Height_AGL() >= -19 && own) {
            AbstractClass* target = const_cast<ObjectClass*>(object);
            int const slot = What_Weapon_Should_I_Use(target);
            WeaponDataStruct const* data = Get_Class_Weapon_Data(slot);
            WeaponTypeClass const* weapon = data != nullptr ? data->WeaponType : nullptr;
            WarheadTypeClass const* warhead = weapon != nullptr ? weapon->Warhead : nullptr;

            TechnoClass const* techno =
                object->Is_Techno_Kind() ? static_cast<TechnoClass const*>(object) : nullptr;
            TechnoTypeClass const* object_type = techno != nullptr ? techno->Techno_Type_Class() : nullptr;
            // A disguise counts only if the rules let it fool the cursor, the object's type is not
            // permanently disguised, and its blink timer is at 0. While the blink runs, the object
            // is judged by its real allegiance.
            bool const disguise_applies =
                !Rule->AttackCursorOnDisguise &&
                (techno == nullptr || ((object_type == nullptr || !object_type->PermaDisguise) &&
                                       techno->DisguiseBlinkTimer.Value() == 0));
            bool const looks_friendly = disguise_applies && object->IsDisguisedAs(House);
            bool const no_disguise_house = looks_friendly && object->GetDisguiseHouse(true) == nullptr;
            bool const can_disguise = CanDisguiseAs(target);

            bool friendly_fire = type != nullptr && type->AttackFriendlies;
            // The wider cursor on friendlies is withheld in one case: an IvanBomb warhead over
            // something that can hold passengers, so that a click there does not become an attack.
            if (!friendly_fire && type != nullptr && type->AttackCursorOnFriendlies)
                friendly_fire = !(warhead != nullptr && warhead->IvanBomb && object_type != nullptr &&
                                  object_type->Passengers > 0);
            if (!friendly_fire && warhead != nullptr && warhead->Sonic && object->Is_Foot_Kind() &&
                static_cast<FootClass const*>(object)->InfestedBy != nullptr)
                friendly_fire = true;

            bool goes_on = true;
            if (!keys.force_attack) {
                // Without a friendly-fire reason, the target must be outside the alliance and must
                // not look friendly. A disguise that shows no house is let through if this techno
                // could copy it.
                if (!friendly_fire &&
                    !((!looks_friendly || (no_disguise_house && can_disguise)) && !House->Is_Ally(object)))
                    goes_on = false;
                ObjectTypeClass const* object_class = object->Class_Of();
                if (goes_on && !(object_class != nullptr && object_class->LegalTarget) && !can_disguise)
                    goes_on = false;
            }
            InfantryTypeClass const* soldier =
                What_Am_I() == RTTI_INFANTRY ? static_cast<InfantryTypeClass const*>(type) : nullptr;
            bool const infiltrator = soldier != nullptr && soldier->Infiltrate;
            if (goes_on && !(Is_Weapon_Equipped() || infiltrator)) goes_on = false;
            // A techno that cannot move can attack only what is already in range; one that can
            // move may close the distance first.
            if (goes_on && !(Can_Player_Move() || In_Range(target, slot))) goes_on = false;
            if (goes_on) {
                bool special = false;
                if (infiltrator && object->What_Am_I() == RTTI_BUILDING) {
                    BuildingTypeClass const* building = static_cast<BuildingTypeClass const*>(
                        static_cast<TechnoClass const*>(object)->Techno_Type_Class());
                    if (building != nullptr)
                        special = (!soldier->Agent && building->Capturable) ||
                                  (soldier->Agent && building->Spyable) || (soldier->C4 && building->CanC4);
                }
                // Only an illegal target turns the cursor away. Other refusals from Can_Fire still
                // show attack, since the order itself can be given.
                if (keys.force_attack || special || Can_Fire(target, slot, true) != FIRE_ILLEGAL_TARGET)
                    return ACTION_ATTACK;
            }
        }

        // An armed techno of the player's does not fall through to selecting another owner's
        // object; the cursor shows nothing instead.
        if (Is_Weapon_Equipped() && own && object->Owner() != Owner()) return ACTION_NONE;
    }

    if (IsScriptedFlight && IsOwnedByPlayer) return ACTION_NONE;
    if (!object->CanBeSelected() || object->IsSelected) return ACTION_NONE;
    if (!warping_out && object->IsBeingWarpedOut()) return ACTION_NONE;
    return ACTION_SELECT;
}

ActionType TechnoClass::What_Action(Cell const& cell, bool fog_check, bool ignore_keys) const {
    TechnoTypeClass const* type = Techno_Type_Class();
#if TV2_EDITION_QM
    if (IsBerserk) return ACTION_NONE;
    if (DirectRockerLink != nullptr && (type == nullptr || !type->Pushy)) return ACTION_NONE;
#endif
    Modifiers keys(ignore_keys);
    if (IsBeingWarpedOut() || IsWarpingIn()) return ACTION_NONE;
    if (!Map.Is_Valid(cell)) return ACTION_NONE;
    CellClass const& here = Map[cell];
    bool const own = Owner_Is_Player(this);

    // What the player last saw there stands in for what is there now.
    bool fogged_target = false;
    int overlay = here.OverlayTypeIndex;
    if (fog_check && Scen != nullptr && Scen->Special.IsFogOfWar && here.FoggedObjects != nullptr) {
        int fogged_overlay = -1;
        for (int index = 0; index < here.FoggedObjects->Count(); index++) {
            FoggedObjectClass const* record = (*here.FoggedObjects)[index];
            // Only visible records count. Among overlay records the last one wins, and if there is
            // none the cell's present overlay stays in use.
            if (record == nullptr || !record->Visible) continue;
            if (record->Kind == RTTI_BUILDING) {
                if (record->Owner == nullptr || PlayerPtr == nullptr || !record->Owner->Is_Ally(PlayerPtr)) {
                    ObjectTypeClass const* seen = record->Get_Head_Record_Object_Type();
                    // A remembered building is a target unless its owner is allied to the player.
                    // One whose type cannot be found counts as a target too.
                    if (seen == nullptr || seen->LegalTarget) fogged_target = true;
                }
            } else if (record->Kind == RTTI_OVERLAY) {
                fogged_overlay = record->Overlay;
            }
        }
        if (fogged_overlay != -1) overlay = fogged_overlay;
    }
    // Overlay -1 means an empty cell, so it gives a null type, as does an index past the end of
    // the list.
    OverlayTypeClass const* overlay_type =
        overlay >= 0 && overlay < OverlayTypes.Count() ? OverlayTypes[overlay] : nullptr;

    // PatrolOnWaypoints stands in for the two held keys, so patrol points can be set by plain
    // clicks, and it always gives the patrol action, even on a cell without a waypoint.
    if (own && ((keys.force_attack && keys.force_move) || PatrolOnWaypoints) && Can_Player_Move() &&
        (Can_Player_Fire() || Is_Renovator())) {
        if (PatrolOnWaypoints || (PlayerPtr != nullptr && PlayerPtr->Waypoint_At(cell) != nullptr))
            return ACTION_PATROL_WAYPOINT;
        return ACTION_GUARD_AREA;
    }

    WeaponDataStruct const* turret = GetTurretWeapon();
    if (own && turret != nullptr && turret->WeaponType != nullptr) {
        AbstractClass* cell_object = const_cast<CellClass*>(&here);
        int const slot = What_Weapon_Should_I_Use(cell_object);
        WarheadTypeClass const* warhead = turret->WeaponType->Warhead;
        // A cell is 256 units wide, and 128 moves the point to its middle: cell 10 has its centre
        // at 2688.
        Coord const centre(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
        bool const cliff = here.Is_Tile_Destroyable_Cliff() && !(warhead != nullptr && warhead->Fire);
        bool test_range = false;
        if (keys.force_attack || cliff || fogged_target ||
            (overlay_type != nullptr && overlay_type->LegalTarget)) {
            VeinholeMonsterClass* monster = VeinholeMonsterClass::Get_Monster_At(cell);
            bool const live_monster = monster != nullptr && !monster->Is_Dying() && monster->Strength > 0;
            bool wall = false;
            // The owner index is checked before it is used. A wall with no valid owner, or one
            // belonging to an ally, needs force attack.
            if (overlay_type != nullptr && overlay_type->IsWall && warhead != nullptr &&
                here.WallOwner >= 0 && here.WallOwner < Houses.Count() && House != nullptr &&
                !House->Is_Ally(Houses[here.WallOwner]))
                wall = warhead->Wall || (warhead->Wood && overlay_type->Armor == ARMOR_WOOD);
            // Passing the outer test is not enough when an overlay lies in the cell: it must be a
            // breakable wall or hold a live monster. A cliff or a remembered building in a cell
            // without overlay qualifies as it is.
            test_range = keys.force_attack || overlay_type == nullptr || live_monster || wall;
        }
        if (test_range && (Can_Player_Move() || In_Range(centre, slot))) return ACTION_ATTACK;
        if (CanDisguiseAs(cell_object) && (Can_Player_Move() || In_Range(centre, slot))) return ACTION_ATTACK;
    }

    if (!own) return ACTION_NONE;
    // What follows concerns movement. A techno that cannot move stays in play only if its move
    // click has another meaning, and then it needs the force move key to get ACTION_MOVE; without
    // it the result is ACTION_NOMOVE.
    if (!Can_Player_Move() && !Is_Move_Override()) return ACTION_NONE;
    if (!Map.In_Local_Radar(cell, true)) return ACTION_NOMOVE;
    if (keys.select && !keys.force_attack_key) return ACTION_MOVE;
    if (keys.force_move && Is_Move_Override()) return ACTION_MOVE;
    if (!Can_Player_Move()) return ACTION_NOMOVE;
    // With the fog check on, the cursor offers the move without testing entry, so it does not give
    // away whether something unseen blocks the cell.
    if (fog_check) return ACTION_MOVE;
    // Results 0 and 1 count as enterable; 2 and above block the move.
    if (Can_Enter_Cell(&here, FACING_NONE, -1, nullptr, true) < 2) return ACTION_MOVE;
#if TV2_EDITION_QM
    if (What_Am_I() == RTTI_BUILDING && type != nullptr && type->UndeploysInto != nullptr &&
        type->UndeploysInto->ResourceGatherer)
        return ACTION_MOVE;
#endif
    if (type == nullptr || !type->IsSubterranean) return ACTION_NOMOVE;
    // A subterranean techno gets a second try with the last argument false, so a cell refused
    // above may still be accepted.
    return Can_Enter_Cell(&here, FACING_NONE, -1, nullptr, false) < 2 ? ACTION_MOVE : ACTION_NOMOVE;
}

// One bubble at a time; the local player sees two cells around whoever talks.
void TechnoClass::Set_Talker(TechnoClass* techno, int talk) {
    // A null techno or a talk value of 0 both mean clearing the bubble, so one call serves to
    // start and to stop it.
    if (techno != nullptr && talk != 0) {
        TalkBubbleType = talk;
        TalkBubbleOwner = techno;
        TalkBubbleTimer = Rule != nullptr ? Rule->TalkBubbleTime : 0;
        Coord const centre = techno->Center_Coord();
        Map.RevealArea1(&centre, 2, PlayerPtr, 0, false, false, true, true);
        return;
    }
    // All three fields are cleared together, so no pointer to the former talker is kept once the
    // bubble is gone.
    TalkBubbleType = 0;
    TalkBubbleOwner = nullptr;
    TalkBubbleTimer = 0;
}
