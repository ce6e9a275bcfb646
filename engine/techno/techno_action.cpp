// The techno's side of the player's orders: permissions, selection, spoken answers, and the road
// from a click to the outgoing event list.
#include <cstring>

#include "combat/spawnmanager.h"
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
#include "foundation/timer.h"

namespace {

// The local player's house id, as every queued event carries it.
int Player_House_ID() {
    return PlayerPtr != nullptr ? PlayerPtr->ID : -1;
}

bool Owner_Is_Player(TechnoClass const* techno) {
    return techno->House != nullptr && techno->House->Is_Player_Control();
}

// An empty list gives no voice; the pick never touches the synchronised generator.
int Pick_Voice(TypeList<int> const& list) {
    if (list.Count() == 0) return -1;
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
    TechnoTypeClass const* type = Techno_Type_Class();
    if (!Owner_Is_Player(this) || IsUnderEMP() || IsParalyzed() || !IsNotWarping()) return false;
    if (type != nullptr && type->Spawned) return false;
#if TV2_EDITION_QM
    if (BunkerLink != nullptr || SlaveOwner != nullptr || Deactivated) return false;
    // A carrier with spawns on their way out waits until every one has left.
    if (SpawnManager != nullptr) {
        int const launching = SpawnManager->CountLaunchingSpawns();
        if (launching > 0 && type != nullptr && launching < type->SpawnsNumber) return false;
    }
#endif
    return true;
}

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
    if (What_Am_I() != RTTI_UNIT) return true;
    FootClass const* foot = static_cast<FootClass const*>(this);
    if (foot->TubeIndex >= 0 && foot->Deploy_To_Fire()) return false;
    return !IsUnderEMP();
}

bool TechnoClass::Can_Repair() const {
    if (What_Am_I() != RTTI_BUILDING) return false;
    TechnoTypeClass const* type = Techno_Type_Class();
    return type != nullptr && type->Repairable && Strength != type->Strength;
}

// ---- Selection ----

bool TechnoClass::Select() {
    if (!IsDiscoveredByPlayer && !Owner_Is_Player(this) && MainWindow != nullptr) return false;
    if (!RadioClass::Select()) return false;
    if (AttachedTag != nullptr) AttachedTag->Spring(33, this, CELL_NONE, false, nullptr);
#if TV2_EDITION_QM
    bool const answers = Owner_Is_Player(this) ||
                         (House != nullptr && House->Class != nullptr && House->Class->MultiplayPassive);
#else
    bool const answers = Owner_Is_Player(this);
#endif
    if (AllowVoice && answers) Response_Select();
    Planning_Select_Members(this);
    return true;
}

bool TechnoClass::CanBeSelectedNow() const {
#if TV2_EDITION_QM
    if (SlaveOwner != nullptr || Deactivated || BunkerLink != nullptr) return false;
    if (IsTethered && Map[Get_Cell()].Cell_Building() != nullptr) return false;
#endif
    return RadioClass::CanBeSelectedNow();
}

bool TechnoClass::IsNotWarpingIn() const {
#if TV2_EDITION_QM
    return !IsWarpingIn();
#else
    return true;
#endif
}

// ---- Spoken answers ----

#if TV2_EDITION_QM
void TechnoClass::QueueVoice(int voice) {
    if (voice == -1 || !AllowVoice || !Owner_Is_Player(this)) return;
    QueuedVoice = voice;
}

void TechnoClass::Response_Select() {
    TechnoTypeClass const* type = Techno_Type_Class();
    if (type == nullptr) return;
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
    int const slot = What_Weapon_Should_I_Use(target);
    WeaponDataStruct const* data = Get_Class_Weapon_Data(slot);
    int voice = -1;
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

void TechnoClass::VoiceCapture() {
    TechnoTypeClass const* type = Techno_Type_Class();
    if (type != nullptr && type->VoiceCapture != -1) {
        QueueVoice(type->VoiceCapture);
    } else {
        VoiceEnter();
    }
}

void TechnoClass::VoiceDeploy() {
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
    EventClass event(Player_House_ID(), EventType(event_type & 0xFF), TargetClass(this));
    event.Frame = Frame;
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
    if ((mission == MISSION_ATTACK || mission == MISSION_MOVE) && Can_Force_Order() && CanAttackOnTheMove())
        mission = MISSION_ATTACK_MOVE;

    if (Planning_Is_Active()) {
        EventClass event(Player_House_ID(), TargetClass(this), mission, TargetClass(target),
                         TargetClass(destination), TargetClass(extra));
        Planning_Send_Event(event);
        return false;
    }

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

ActionType Attack_Move_Action(ActionType action, Cell const&, ObjectClass*) {
    if (!Can_Force_Order()) return action;
    if (action == ACTION_MOVE) return ACTION_ATTACK_MOVE_NAV;
    if (action == ACTION_ATTACK) return ACTION_ATTACK_MOVE_TAR;
    return action;
}
