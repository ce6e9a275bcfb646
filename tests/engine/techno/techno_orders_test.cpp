// The techno's side of a click: who may be ordered, the event a click puts in the outgoing list,
// the spoken answers, and selection.
#include <gtest/gtest.h>

#include "combat/bomb.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "foundation/timer.h"
#include "frontend/options.h"
#include "game/mainloop.h"
#include "input/keyboard.h"
#include "objects/target.h"
#include "session/event.h"
#include "session/queue.h"
#include "sound/voc.h"
#include "tests/engine/techno/battlefield.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "winport/user32/input.h"

namespace techno_orders_test {

constexpr int VK_SHIFT_CODE = 0x10;
constexpr int VK_CONTROL_CODE = 0x11;
constexpr int VK_MENU_CODE = 0x12;

struct TechnoOrders : Battlefield {
    void SetUp() override {
        Battlefield::SetUp();
        OutList.Clear();
        keyboard = new BKKeyboardClass;
        Keyboard = keyboard;
        AllowVoice = true;
        VocGlobalPlays.Clear();
        Frame = 77;
    }
    void TearDown() override {
        tv2port::set_key_state(VK_SHIFT_CODE, false);
        tv2port::set_key_state(VK_CONTROL_CODE, false);
        tv2port::set_key_state(VK_MENU_CODE, false);
        CurrentObject.Clear();
        OutList.Clear();
        VocGlobalPlays.Clear();
        Keyboard = nullptr;
        delete keyboard;
        AllowVoice = false;
        Frame = 0;
        Battlefield::TearDown();
    }

    void Arm() {
        WeaponTypeClass* gun = new WeaponTypeClass("TCLICKGUN");
        gun->Warhead = new WarheadTypeClass("TCLICKHEAD");
        gun->Damage = 30;
        Tank->GetWeapon(0).WeaponType = gun;
    }

    // The voice a click leaves: queued for the next frame in the expansion, played at once before.
    static int Voice_Of(TechnoClass const* techno) {
#if TV2_EDITION_QM
        return techno->QueuedVoice;
#else
        (void)techno;
        return VocGlobalPlays.Count() > 0 ? VocGlobalPlays[VocGlobalPlays.Count() - 1].Sound : -1;
#endif
    }
    static void Forget_Voice(TechnoClass* techno) {
#if TV2_EDITION_QM
        techno->QueuedVoice = -1;
#else
        (void)techno;
        VocGlobalPlays.Clear();
#endif
    }

    BKKeyboardClass* keyboard = nullptr;
};

TEST_F(TechnoOrders, AnOrderGoesOutAsOneMissionEventOfThePlayersHouse) {
    UnitClass* tank = Place(10, 10);
    UnitClass* foe = Place(14, 10, Enemy);
    ASSERT_TRUE(tank->Player_Assign_Mission(MISSION_ATTACK, foe, &At(20, 12), &At(3, 3)));
    ASSERT_EQ(OutList.Count, 1);
    EventClass const& event = OutList[0];
    EXPECT_EQ(event.Type, EVENT_MEGAMISSION);
    EXPECT_EQ(event.ID, Own->ID);
    EXPECT_EQ(event.Frame, 77);
    EXPECT_EQ(event.EventData.MegaMission.Mission, MISSION_ATTACK);
    EXPECT_EQ(event.EventData.MegaMission.Whom.As_Target().As_Abstract(), tank);
    EXPECT_EQ(event.EventData.MegaMission.Target.As_Target().As_Abstract(), foe);
    EXPECT_EQ(event.EventData.MegaMission.Dest.As_Target().As_Abstract(), &At(20, 12));
    // The fourth target never travels.
    EXPECT_EQ(event.EventData.MegaMission.Follow.Kind, 0);
}

TEST_F(TechnoOrders, AFullOutgoingListDropsTheOrderYetTheClickIsAnswered) {
    UnitClass* tank = Place(10, 10);
    for (int index = 0; index < 127; index++) OutList.Add(EventClass(Own->ID, EVENT_OPTIONS));
    EXPECT_TRUE(tank->Player_Assign_Mission(MISSION_MOVE, nullptr, &At(20, 12), nullptr));
    EXPECT_EQ(OutList.Count, 128);
    EXPECT_EQ(OutList[127].Type, EVENT_MEGAMISSION);
    EXPECT_TRUE(tank->Player_Assign_Mission(MISSION_MOVE, nullptr, &At(21, 12), nullptr));
    EXPECT_EQ(OutList.Count, 128);
    EXPECT_TRUE(tank->ClickedEvent(EVENT_SCATTER));
    EXPECT_EQ(OutList.Count, 128);
}

TEST_F(TechnoOrders, AOneObjectCommandNamesTheTechnoAndTheFrame) {
    UnitClass* tank = Place(10, 10);
    // Only the low eight bits name the event.
    ASSERT_TRUE(tank->ClickedEvent(0x100 | EVENT_DEPLOY));
    ASSERT_EQ(OutList.Count, 1);
    EXPECT_EQ(OutList[0].Type, EVENT_DEPLOY);
    EXPECT_EQ(OutList[0].ID, Own->ID);
    EXPECT_EQ(OutList[0].Frame, 77);
    EXPECT_EQ(OutList[0].EventData.Target.As_Target().As_Abstract(), tank);
}

TEST_F(TechnoOrders, TheAttackMoveModifiersTurnAttackAndMoveIntoAttackMove) {
    Arm();
    UnitClass* tank = Place(10, 10);
    UnitClass* foe = Place(14, 10, Enemy);
    CurrentObject.Add(tank);
    struct Case {
        char const* what;
        bool control, shift;
        MissionType ordered, sent;
    };
    for (Case const c : {Case{"no keys, move", false, false, MISSION_MOVE, MISSION_MOVE},
                         Case{"force attack alone", true, false, MISSION_MOVE, MISSION_MOVE},
                         Case{"select alone", false, true, MISSION_ATTACK, MISSION_ATTACK},
                         Case{"both, move", true, true, MISSION_MOVE, MISSION_ATTACK_MOVE},
                         Case{"both, attack", true, true, MISSION_ATTACK, MISSION_ATTACK_MOVE},
                         Case{"both, enter stays", true, true, MISSION_ENTER, MISSION_ENTER}}) {
        SCOPED_TRACE(c.what);
        OutList.Clear();
        tv2port::set_key_state(VK_CONTROL_CODE, c.control);
        tv2port::set_key_state(VK_SHIFT_CODE, c.shift);
        tank->Player_Assign_Mission(c.ordered, foe, nullptr, nullptr);
        ASSERT_EQ(OutList.Count, 1);
        EXPECT_EQ(OutList[0].EventData.MegaMission.Mission, c.sent);
    }
    tv2port::set_key_state(VK_CONTROL_CODE, true);
    tv2port::set_key_state(VK_SHIFT_CODE, true);
    EXPECT_EQ(Attack_Move_Action(ACTION_MOVE, Cell(3, 3), nullptr), ACTION_ATTACK_MOVE_NAV);
    EXPECT_EQ(Attack_Move_Action(ACTION_ATTACK, Cell(3, 3), foe), ACTION_ATTACK_MOVE_TAR);
    EXPECT_EQ(Attack_Move_Action(ACTION_ENTER, Cell(3, 3), foe), ACTION_ENTER);
    // One selected techno that cannot attack on the move spoils it for all.
    Tank->PreventAttackMove = true;
    EXPECT_EQ(Attack_Move_Action(ACTION_MOVE, Cell(3, 3), nullptr), ACTION_MOVE);
    OutList.Clear();
    tank->Player_Assign_Mission(MISSION_MOVE, nullptr, &At(20, 12), nullptr);
    EXPECT_EQ(OutList[0].EventData.MegaMission.Mission, MISSION_MOVE);
}

TEST_F(TechnoOrders, EachOrderIsAnsweredWithItsVoice) {
    Arm();
    Tank->VoiceMove.Add(101);
    Tank->VoiceAttack.Add(102);
    Tank->VoiceSpecialAttack.Add(103);
    Tank->VoiceEnter = 104;
    Tank->VoiceCapture = -1;
    UnitClass* tank = Place(10, 10);
    UnitClass* foe = Place(14, 10, Enemy);
    struct Case {
        char const* what;
        MissionType mission;
        int voice;
    };
    for (Case const c : {
             Case{"move", MISSION_MOVE, 101}, Case{"attack", MISSION_ATTACK, 102},
                 Case{"enter", MISSION_ENTER, 104}, Case{"capture falls to enter", MISSION_CAPTURE, 104},
                 Case{"guard", MISSION_GUARD, 103},
#if TV2_EDITION_QM
                 Case{"attack move", MISSION_ATTACK_MOVE, 101}
#else
                         Case{"attack move", MISSION_ATTACK_MOVE, 103}
#endif
         }) {
        SCOPED_TRACE(c.what);
        Forget_Voice(tank);
        tank->Player_Assign_Mission(c.mission, foe, nullptr, nullptr);
        EXPECT_EQ(Voice_Of(tank), c.voice);
    }
    Tank->VoiceEnter = -1;
    Forget_Voice(tank);
    tank->Player_Assign_Mission(MISSION_CAPTURE, foe, nullptr, nullptr);
    EXPECT_EQ(Voice_Of(tank), 101);

    // Without voices, or for another's unit, nothing is said; the order still goes out.
    AllowVoice = false;
    Forget_Voice(tank);
    tank->Player_Assign_Mission(MISSION_MOVE, nullptr, &At(20, 12), nullptr);
    EXPECT_EQ(Voice_Of(tank), -1);
#if TV2_EDITION_QM
    AllowVoice = true;
    UnitClass* theirs = Place(18, 18, Enemy);
    theirs->Player_Assign_Mission(MISSION_MOVE, nullptr, &At(20, 12), nullptr);
    EXPECT_EQ(theirs->QueuedVoice, -1);
#endif
}

#if TV2_EDITION_QM
TEST_F(TechnoOrders, TheAttackVoiceFollowsTheWeaponSlotAndRank) {
    Arm();
    Tank->VoiceAttack.Add(102);
    UnitClass* tank = Place(10, 10);
    UnitClass* foe = Place(14, 10, Enemy);
    struct Case {
        char const* what;
        int primary, primary_elite;
        bool elite;
        int voice;
    };
    for (Case const c : {Case{"rookie, primary voice", 201, 202, false, 201},
                         Case{"elite, elite voice", 201, 202, true, 202},
                         Case{"no slot voice, the list", -1, -1, false, 102}}) {
        SCOPED_TRACE(c.what);
        Tank->VoicePrimaryWeaponAttack = c.primary;
        Tank->VoicePrimaryEliteWeaponAttack = c.primary_elite;
        tank->Veterancy.Set_Elite(c.elite);
        tank->QueuedVoice = -1;
        tank->Response_Attack(foe);
        EXPECT_EQ(tank->QueuedVoice, c.voice);
    }
}

TEST_F(TechnoOrders, AnUnloadOrderSaysTheDeployVoiceUnlessSuppressedOnce) {
    Tank->VoiceDeploy = 301;
    UnitClass* tank = Place(10, 10);
    tank->SuppressDeployVoice = true;
    tank->Player_Assign_Mission(MISSION_UNLOAD, nullptr, nullptr, nullptr);
    EXPECT_EQ(tank->QueuedVoice, -1);
    EXPECT_FALSE(tank->SuppressDeployVoice);
    tank->Player_Assign_Mission(MISSION_UNLOAD, nullptr, nullptr, nullptr);
    EXPECT_EQ(tank->QueuedVoice, 301);
}

TEST_F(TechnoOrders, AQueuedVoicePlaysOnTheNextFrame) {
    Tank->VoiceMove.Add(101);
    UnitClass* tank = Place(10, 10);
    tank->Response_Move();
    EXPECT_EQ(VocGlobalPlays.Count(), 0);
    tank->AI();
    ASSERT_EQ(VocGlobalPlays.Count(), 1);
    EXPECT_EQ(VocGlobalPlays[0], (VocGlobalPlay{101, 1.0f, 0x2000}));
    EXPECT_EQ(tank->QueuedVoice, -1);
}
#endif

TEST_F(TechnoOrders, WhoThePlayerMayMoveAndFireWith) {
    UnitClass* tank = Place(10, 10);
    EXPECT_TRUE(tank->Can_Player_Move());
    EXPECT_FALSE(tank->Can_Player_Fire());
    Arm();
    EXPECT_TRUE(tank->Can_Player_Fire());
    UnitClass* theirs = Place(14, 14, Enemy);
    EXPECT_FALSE(theirs->Can_Player_Move());
    EXPECT_FALSE(theirs->Can_Player_Fire());
#if TV2_EDITION_QM
    tank->Deactivated = true;
    EXPECT_FALSE(tank->Can_Player_Move());
    EXPECT_FALSE(tank->Can_Player_Fire());
    tank->Deactivated = false;
    tank->SlaveOwner = theirs;
    EXPECT_FALSE(tank->Can_Player_Move());
    tank->SlaveOwner = nullptr;
#endif
    Tank->Spawned = true;
    EXPECT_FALSE(tank->Can_Player_Move());
    Tank->Spawned = false;
    EXPECT_TRUE(tank->Can_Player_Move());
}

TEST_F(TechnoOrders, SelectingOnesOwnUnitAnswersWithTheSelectVoice) {
    Tank->VoiceSelect.Add(401);
    UnitClass* tank = Place(10, 10);
    ASSERT_TRUE(tank->Select());
    EXPECT_EQ(Voice_Of(tank), 401);
    EXPECT_TRUE(tank->IsSelected);
#if TV2_EDITION_QM
    Tank->VoiceSelectEnslaved.Add(402);
    UnitClass* other = Place(12, 12);
    other->SlaveOwner = tank;
    other->Response_Select();
    EXPECT_EQ(other->QueuedVoice, 402);
    // An enslaved unit cannot be selected at all.
    EXPECT_FALSE(other->CanBeSelectedNow());
#endif
}

// The techno's own answer, without what the vehicle and foot layers add.
static ActionType Techno_Action(TechnoClass const* techno, ObjectClass const* object) {
    return techno->TechnoClass::What_Action(object, false);
}

static void Keys(bool control, bool shift, bool alt) {
    tv2port::set_key_state(VK_CONTROL_CODE, control);
    tv2port::set_key_state(VK_SHIFT_CODE, shift);
    tv2port::set_key_state(VK_MENU_CODE, alt);
}

TEST_F(TechnoOrders, ALoneUnitClickedOnItselfDetonatesItsTimedBombOrUnloads) {
    UnitClass* tank = Place(10, 10);
    CurrentObject.Add(tank);
    EXPECT_EQ(Techno_Action(tank, tank), ACTION_SELF);
    BombClass* bomb = new BombClass;
    bomb->OwnerHouse = Own;
    bomb->BombType = BombClass::BOMB_TIMED;
    tank->AttachedBomb = bomb;
    Rule->CanDetonateTimeBomb = true;
    EXPECT_EQ(Techno_Action(tank, tank), ACTION_DETONATE);
    Rule->CanDetonateTimeBomb = false;
    EXPECT_EQ(Techno_Action(tank, tank), ACTION_SELF);
    // A death bomb needs its own rule.
    bomb->BombType = BombClass::BOMB_DEATH;
    Rule->CanDetonateDeathBomb = true;
    EXPECT_EQ(Techno_Action(tank, tank), ACTION_DETONATE);
    Rule->CanDetonateDeathBomb = false;
    // With a second unit selected the click is no longer on a lone unit.
    bomb->BombType = BombClass::BOMB_TIMED;
    Rule->CanDetonateTimeBomb = true;
    UnitClass* other = Place(12, 12);
    CurrentObject.Add(other);
    EXPECT_NE(Techno_Action(tank, tank), ACTION_DETONATE);
    EXPECT_NE(Techno_Action(tank, tank), ACTION_SELF);
    tank->AttachedBomb = nullptr;
    delete bomb;
}

TEST_F(TechnoOrders, TheModifierKeysChooseTheActionOnAnObject) {
    Arm();
    Tank->LegalTarget = true;
    UnitClass* tank = Place(10, 10);
    UnitClass* ally = Place(12, 10);
    UnitClass* foe = Place(14, 10, Enemy);
    CurrentObject.Add(tank);
    struct Case {
        char const* what;
        bool control, shift, alt, scripted;
        ObjectClass* over;
        ActionType action;
    };
    for (Case const c : {
             Case{"no keys over an enemy", false, false, false, false, foe, ACTION_ATTACK},
             Case{"select over an enemy", false, true, false, false, foe, ACTION_TOGGLE_SELECT},
             Case{"select, a scripted flight", false, true, false, true, foe, ACTION_ATTACK},
             Case{"force attack with select is no force attack", true, true, false, false, ally,
                  ACTION_SELECT},
             Case{"force attack over an ally", true, false, false, false, ally, ACTION_ATTACK},
             Case{"force attack and force move over an ally", true, false, true, false, ally,
                  ACTION_GUARD_AREA},
             Case{"force move over an enemy", false, false, true, false, foe, ACTION_MOVE},
             Case{"select spoils the guard keys", true, true, true, false, ally, ACTION_MOVE},
             Case{"no keys over itself, alone selected", false, false, false, false, tank, ACTION_SELF},
         }) {
        SCOPED_TRACE(c.what);
        Keys(c.control, c.shift, c.alt);
        tank->IsScriptedFlight = c.scripted;
        EXPECT_EQ(Techno_Action(tank, c.over), c.action);
    }
    Keys(false, false, false);
    tank->IsScriptedFlight = false;
    // Without a weapon an enemy offers nothing; an ally offers selection.
    Tank->GetWeapon(0).WeaponType = nullptr;
    EXPECT_NE(Techno_Action(tank, foe), ACTION_ATTACK);
    EXPECT_EQ(Techno_Action(tank, ally), ally->CanBeSelected() ? ACTION_SELECT : ACTION_NONE);
    // Another house's unit offers the player nothing to order.
    UnitClass* theirs = Place(16, 16, Enemy);
    EXPECT_NE(Techno_Action(theirs, tank), ACTION_ATTACK);
}

TEST_F(TechnoOrders, ADisguisedEnemyShowsTheAttackCursorOnlyWhileItBlinks) {
    Arm();
    Tank->LegalTarget = true;
    UnitClass* tank = Place(10, 10);
    UnitClass* spy = Place(14, 10, Enemy);
    CurrentObject.Add(tank);
    spy->Disguised = true;
    spy->DisguisedAsHouse = Own;
    struct Case {
        char const* what;
        int blink;
        bool rule;
        bool attack;
    };
    for (Case const c : {Case{"blinking", 30, false, true}, Case{"blink over", 0, false, false},
                         Case{"rule shows through every disguise", 0, true, true}}) {
        SCOPED_TRACE(c.what);
        spy->DisguiseBlinkTimer = c.blink;
        Rule->AttackCursorOnDisguise = c.rule;
        EXPECT_EQ(Techno_Action(tank, spy) == ACTION_ATTACK, c.attack);
    }
    Rule->AttackCursorOnDisguise = false;
    spy->DisguiseBlinkTimer = 0;
    // A unit type that may attack friends sees through it.
    Tank->AttackFriendlies = true;
    EXPECT_EQ(Techno_Action(tank, spy), ACTION_ATTACK);
    Tank->AttackFriendlies = false;
    spy->Disguised = false;
}

TEST_F(TechnoOrders, TheModifierKeysChooseTheActionOnACell) {
    Arm();
    UnitClass* tank = Place(22, 22);
    CurrentObject.Add(tank);
    Cell const open(30, 30);
    ASSERT_TRUE(Map.Is_Valid(open));
    struct Case {
        char const* what;
        bool control, shift, alt;
        ActionType action, with_attack_move;
    };
    for (Case const c : {
             Case{"no keys, open ground", false, false, false, ACTION_MOVE, ACTION_MOVE},
             Case{"force attack", true, false, false, ACTION_ATTACK, ACTION_ATTACK},
             Case{"force attack and force move", true, false, true, ACTION_GUARD_AREA, ACTION_GUARD_AREA},
             Case{"force attack with select", true, true, false, ACTION_MOVE, ACTION_ATTACK_MOVE_NAV},
             Case{"select alone", false, true, false, ACTION_MOVE, ACTION_MOVE},
         }) {
        SCOPED_TRACE(c.what);
        Keys(c.control, c.shift, c.alt);
        ActionType const action = tank->TechnoClass::What_Action(open, false, false);
        EXPECT_EQ(action, c.action);
        EXPECT_EQ(Attack_Move_Action(action, open, nullptr), c.with_attack_move);
    }
    Keys(false, false, false);
    // Ignoring the keys reads none of them.
    Keys(true, false, false);
    EXPECT_EQ(tank->TechnoClass::What_Action(open, false, true), ACTION_MOVE);
    Keys(false, false, false);
    // Outside the visible part of the map nothing can be reached.
    Cell outside = CELL_NONE;
    for (int y = 0; y < 120 && outside == CELL_NONE; y++)
        for (int x = 0; x < 120 && outside == CELL_NONE; x++)
            if (Map.Is_Valid(Cell(short(x), short(y))) && !Map.In_Local_Radar(Cell(short(x), short(y)), true))
                outside = Cell(short(x), short(y));
    ASSERT_NE(outside, CELL_NONE);
    EXPECT_EQ(tank->TechnoClass::What_Action(outside, false, false), ACTION_NOMOVE);
    // A patrolling techno patrols wherever it is sent.
    tank->PatrolOnWaypoints = true;
    EXPECT_EQ(tank->TechnoClass::What_Action(open, false, false), ACTION_PATROL_WAYPOINT);
    tank->PatrolOnWaypoints = false;
    // Another house's unit offers the player nothing.
    UnitClass* theirs = Place(26, 26, Enemy);
    EXPECT_EQ(theirs->TechnoClass::What_Action(open, false, false), ACTION_NONE);
}

TEST_F(TechnoOrders, TheShroudHidesWhatTheFootObjectWouldDo) {
    Arm();
    Tank->LegalTarget = true;
    UnitClass* tank = Place(22, 22);
    UnitClass* foe = Place(30, 30, Enemy);
    CurrentObject.Add(tank);
    Cell const open(28, 28);
    auto map_all = [this](bool mapped) {
        for (int y = 0; y < 120; y++)
            for (int x = 0; x < 120; x++) {
                Cell const cell{short(x), short(y)};
                if (!Map.Is_Valid(cell)) continue;
                if (mapped) {
                    Map[cell].VisFlags |= CellClass::VIS_MAPPED;
                } else {
                    Map[cell].VisFlags &= ~unsigned(CellClass::VIS_MAPPED);
                }
            }
    };
    struct Case {
        char const* what;
        bool mapped, move_to_shroud;
        GameType game;
        ActionType on_foe, on_cell;
    };
    for (Case const c : {
             Case{"all seen", true, false, GAME_NORMAL, ACTION_ATTACK, ACTION_MOVE},
             Case{"shrouded, single player", false, false, GAME_NORMAL, ACTION_NOMOVE, ACTION_NOMOVE},
             Case{"shrouded, may move into it", false, true, GAME_NORMAL, ACTION_MOVE, ACTION_MOVE},
             Case{"shrouded, network game keeps the object answer", false, false, GAME_IPX, ACTION_ATTACK,
                  ACTION_NOMOVE},
         }) {
        SCOPED_TRACE(c.what);
        map_all(c.mapped);
        Tank->MoveToShroud = c.move_to_shroud;
        Session.Type = c.game;
        EXPECT_EQ(tank->FootClass::What_Action(foe, false), c.on_foe);
        EXPECT_EQ(tank->FootClass::What_Action(open, false, false), c.on_cell);
    }
    Session.Type = GAME_NORMAL;
    Tank->MoveToShroud = false;
}

} // namespace techno_orders_test
