// The techno's side of a click: who may be ordered, the event a click puts in the outgoing list,
// the spoken answers, and selection.
#include <gtest/gtest.h>

#include <vector>

#include "combat/bomb.h"
#include "combat/spawnmanager.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "game/scenario.h"
#include "map/map.h"
#include "techno/foot.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "foundation/timer.h"
#include "frontend/options.h"
#include "game/mainloop.h"
#include "input/keyboard.h"
#include "objects/target.h"
#include "session/event.h"
#include "session/queue.h"
#include "sound/voc.h"
#include "tests/engine/techno/battlefield.h"
#include "tests/fixtures/game_sound.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "winport/user32/input.h"

namespace techno_orders_test {

// These are the Windows virtual key codes for Shift, Control and Alt (which Windows calls Menu).
// The tests hand them to set_key_state, so the code under test sees a held modifier without any
// real key press.
constexpr int VK_SHIFT_CODE = 0x10;
constexpr int VK_CONTROL_CODE = 0x11;
constexpr int VK_MENU_CODE = 0x12;

// The fixture owns the global state an order touches: the outgoing list, the selection, the
// keyboard, the voice switch, the heard sounds and the frame number. All of it outlives a single
// test, so whatever a test or SetUp changes there has to be put back in TearDown.
struct TechnoOrders : Battlefield {
    void SetUp() override {
        // The base battlefield comes up first and goes down last, so the steps in between can rely
        // on it in both directions.
        Battlefield::SetUp();
        OutList.Clear();
        keyboard = new BKKeyboardClass;
        Keyboard = keyboard;
        AllowVoice = true;
        tv2test::HeardSounds.Clear();
        // A frame other than zero lets a test tell a stamped event from one whose frame was left
        // at its default: the events below must carry 77.
        Frame = 77;
    }
    void TearDown() override {
        // Key states live outside the fixture. A test that stops early on a failed ASSERT never
        // reaches its own key release, so all three modifiers are let go here.
        tv2port::set_key_state(VK_SHIFT_CODE, false);
        tv2port::set_key_state(VK_CONTROL_CODE, false);
        tv2port::set_key_state(VK_MENU_CODE, false);
        // The selection holds plain pointers to this test's units, so it is emptied before the
        // battlefield goes down.
        CurrentObject.Clear();
        OutList.Clear();
        tv2test::HeardSounds.Clear();
        // The global is cleared before the object is deleted, so it does not point at freed memory
        // in between.
        Keyboard = nullptr;
        delete keyboard;
        AllowVoice = false;
        Frame = 0;
        Battlefield::TearDown();
    }

    // The weapon goes into slot 0 of the shared type, not into one unit. It therefore arms units
    // already placed and units placed later, and a further call replaces the weapon with a fresh
    // one of 30 damage. The positive damage matters, because a negative one counts as healing in
    // the support test.
    void Arm() {
        WeaponTypeClass* gun = new WeaponTypeClass("TCLICKGUN");
        gun->Warhead = new WarheadTypeClass("TCLICKHEAD");
        gun->Damage = 30;
        Tank->GetWeapon(0).WeaponType = gun;
    }

    // The voice a click leaves: queued for the next frame in the expansion, played at once before.
    static int Voice_Of(TechnoClass const* techno) {
#if TV2_EDITION_QM
        // A unit with nothing to say holds -1 here, which is the same answer the other branch
        // gives for an empty sound list.
        return techno->QueuedVoice;
#else
        (void)techno;
        // The last sound heard stands for the voice, so a sound left from an earlier case would be
        // read as the answer. Call Forget_Voice before each order whose voice is to be checked.
        return tv2test::HeardSounds.Count() > 0 ? tv2test::HeardSounds[tv2test::HeardSounds.Count() - 1].Sound
                                                : -1;
#endif
    }
    // Resets whichever source Voice_Of reads, so that a following -1 means this order was silent.
    // In the expansion only the given techno is reset; in the other edition the whole list of
    // heard sounds goes.
    static void Forget_Voice(TechnoClass* techno) {
#if TV2_EDITION_QM
        techno->QueuedVoice = -1;
#else
        (void)techno;
        tv2test::HeardSounds.Clear();
#endif
    }

    // The fixture owns this object, while the global Keyboard merely borrows it from SetUp to
    // TearDown.
    BKKeyboardClass* keyboard = nullptr;
};

TEST_F(TechnoOrders, AnOrderGoesOutAsOneMissionEventOfThePlayersHouse) {
    UnitClass* tank = Place(10, 10);
    UnitClass* foe = Place(14, 10, Enemy);
    // All four arguments are filled in, the last with a real cell. The empty Follow checked at the
    // end thus shows that the order drops it, not that nothing was passed.
    ASSERT_TRUE(tank->Player_Assign_Mission(MISSION_ATTACK, foe, &At(20, 12), &At(3, 3)));
    ASSERT_EQ(OutList.Count, 1);
    EventClass const& event = OutList[0];
    EXPECT_EQ(event.Type, EVENT_MEGAMISSION);
    // The event is signed by the house that owns the ordered unit, here the player's.
    EXPECT_EQ(event.ID, Own->ID);
    EXPECT_EQ(event.Frame, 77);
    EXPECT_EQ(event.EventData.MegaMission.Mission, MISSION_ATTACK);
    // The event stores packed targets rather than pointers. Unpacking them and comparing the
    // addresses proves that each one still leads back to the very same object.
    EXPECT_EQ(event.EventData.MegaMission.Whom.As_Target().As_Abstract(), tank);
    EXPECT_EQ(event.EventData.MegaMission.Target.As_Target().As_Abstract(), foe);
    EXPECT_EQ(event.EventData.MegaMission.Dest.As_Target().As_Abstract(), &At(20, 12));
    // The fourth target never travels.
    EXPECT_EQ(event.EventData.MegaMission.Follow.Kind, 0);
}

TEST_F(TechnoOrders, AFullOutgoingListDropsTheOrderYetTheClickIsAnswered) {
    UnitClass* tank = Place(10, 10);
    // The list holds 128 events. With 127 fillers the first order takes the last slot, index 127;
    // the second order and the one-object command then find no room and the count stays at 128.
    // All three calls still return true, so the return value does not tell a caller whether an
    // event was stored.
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
    // A one-object command carries its techno in EventData.Target and not in the MegaMission
    // record, so a reader must look at the event type before choosing the member.
    EXPECT_EQ(OutList[0].EventData.Target.As_Target().As_Abstract(), tank);
}

TEST_F(TechnoOrders, TheAttackMoveModifiersTurnAttackAndMoveIntoAttackMove) {
    Arm();
    UnitClass* tank = Place(10, 10);
    UnitClass* foe = Place(14, 10, Enemy);
    // The attack-move check looks at the selected technos, as the PreventAttackMove case further
    // down shows, so the tank has to be in the selection and not just on the map.
    CurrentObject.Add(tank);
    struct Case {
        char const* what;
        bool control, shift;
        MissionType ordered, sent;
    };
    // Both keys together are needed, and they change just Move and Attack. With Control and Shift
    // held an ordered MISSION_ATTACK leaves as MISSION_ATTACK_MOVE, while MISSION_ENTER leaves as
    // it came; with one key alone the mission is untouched.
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
        // The foe is passed as target even for Move and Enter. The cases compare the mission
        // alone, so the target has no part in the result.
        tank->Player_Assign_Mission(c.ordered, foe, nullptr, nullptr);
        ASSERT_EQ(OutList.Count, 1);
        EXPECT_EQ(OutList[0].EventData.MegaMission.Mission, c.sent);
    }
    tv2port::set_key_state(VK_CONTROL_CODE, true);
    tv2port::set_key_state(VK_SHIFT_CODE, true);
    // This is the cursor's side of the same rule. A move turns into the variant that goes to a
    // place, an attack into the one that goes for a target, and an enter is handed back unchanged.
    EXPECT_EQ(Attack_Move_Action(ACTION_MOVE, Cell(3, 3), nullptr), ACTION_ATTACK_MOVE_NAV);
    EXPECT_EQ(Attack_Move_Action(ACTION_ATTACK, Cell(3, 3), foe), ACTION_ATTACK_MOVE_TAR);
    EXPECT_EQ(Attack_Move_Action(ACTION_ENTER, Cell(3, 3), foe), ACTION_ENTER);
    // One selected techno that cannot attack on the move spoils it for all.
    Tank->PreventAttackMove = true;
    EXPECT_EQ(Attack_Move_Action(ACTION_MOVE, Cell(3, 3), nullptr), ACTION_MOVE);
    OutList.Clear();
    tank->Player_Assign_Mission(MISSION_MOVE, nullptr, &At(20, 12), nullptr);
    // Control and Shift are still held here, so the plain Move shows that the type's flag
    // overrules the keys on the sending side too.
    EXPECT_EQ(OutList[0].EventData.MegaMission.Mission, MISSION_MOVE);
}

// Each voice gets a number of its own, so the number heard tells which list or field the order was
// answered from. Where a field holds -1 the answer falls through to another one.
TEST_F(TechnoOrders, EachOrderIsAnsweredWithItsVoice) {
    Arm();
    Tank->VoiceMove.Add(101);
    Tank->VoiceAttack.Add(102);
    Tank->VoiceSpecialAttack.Add(103);
    Tank->VoiceEnter = 104;
    // With -1 the type has no capture voice, so a capture order is answered with the enter voice,
    // 104.
    Tank->VoiceCapture = -1;
    UnitClass* tank = Place(10, 10);
    UnitClass* foe = Place(14, 10, Enemy);
    struct Case {
        char const* what;
        MissionType mission;
        int voice;
    };
    // Guard is answered from the special attack list, 103. Attack move is the one case where the
    // editions differ: the expansion takes the move voice, 101, and the other edition the special
    // attack voice.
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
    // Now both capture and enter are -1, so the chain runs on to its end: capture, then enter,
    // then the move voice 101.
    Tank->VoiceEnter = -1;
    Forget_Voice(tank);
    tank->Player_Assign_Mission(MISSION_CAPTURE, foe, nullptr, nullptr);
    EXPECT_EQ(Voice_Of(tank), 101);

    // Without voices, or for another's unit, nothing is said; the order still goes out.
    AllowVoice = false;
    // The capture order above left 101 behind. Without this reset the silent order below would
    // still seem to have spoken.
    Forget_Voice(tank);
    tank->Player_Assign_Mission(MISSION_MOVE, nullptr, &At(20, 12), nullptr);
    EXPECT_EQ(Voice_Of(tank), -1);
#if TV2_EDITION_QM
    // Voices go back on first, so the silence that follows can come only from the unit belonging
    // to another house and not from the switch.
    AllowVoice = true;
    UnitClass* theirs = Place(18, 18, Enemy);
    theirs->Player_Assign_Mission(MISSION_MOVE, nullptr, &At(20, 12), nullptr);
    EXPECT_EQ(theirs->QueuedVoice, -1);
#endif
}

#if TV2_EDITION_QM
// The attack voice is looked up in two steps: first the voice for the weapon slot and the unit's
// rank, then the general attack list when the slot has none.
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
    // With slot voices 201 and 202 a rookie says 201 and an elite 202. With both at -1 the answer
    // comes from the list, 102.
    for (Case const c : {Case{"rookie, primary voice", 201, 202, false, 201},
                         Case{"elite, elite voice", 201, 202, true, 202},
                         Case{"no slot voice, the list", -1, -1, false, 102}}) {
        SCOPED_TRACE(c.what);
        Tank->VoicePrimaryWeaponAttack = c.primary;
        Tank->VoicePrimaryEliteWeaponAttack = c.primary_elite;
        tank->Veterancy.Set_Elite(c.elite);
        // The previous case leaves its voice in the queue, so it is reset to keep a silent case
        // from passing on an old value.
        tank->QueuedVoice = -1;
        // The response is called directly, without an order, so the outgoing list plays no part in
        // this test.
        tank->Response_Attack(foe);
        EXPECT_EQ(tank->QueuedVoice, c.voice);
    }
}

// The suppression is a one-time mark. The first unload order uses it up, staying silent and
// clearing the flag; the second, otherwise identical, queues the deploy voice 301.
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

// Speaking takes two steps in the expansion: the response stores the number, and the unit's next
// AI call plays it. Setting the queue back to -1 afterwards is what keeps the voice from being
// played again on later frames.
TEST_F(TechnoOrders, AQueuedVoicePlaysOnTheNextFrame) {
    Tank->VoiceMove.Add(101);
    UnitClass* tank = Place(10, 10);
    tank->Response_Move();
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0);
    tank->AI();
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0], (tv2test::Global_Play(101, 1.0f, 0x2000)));
    EXPECT_EQ(tank->QueuedVoice, -1);
}
#endif

// Moving and firing are separate questions. An unarmed unit of the player may be moved but not
// fired with, and arming its type changes the second answer without placing the unit anew.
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
    // A deactivated unit refuses both. The flag is taken back before the next check so that each
    // refusal has a single cause.
    tank->Deactivated = true;
    EXPECT_FALSE(tank->Can_Player_Move());
    EXPECT_FALSE(tank->Can_Player_Fire());
    tank->Deactivated = false;
    // Being owned as a slave is enough to bar the move, whichever unit the owner is; the enemy
    // unit serves here simply because it is at hand.
    tank->SlaveOwner = theirs;
    EXPECT_FALSE(tank->Can_Player_Move());
    tank->SlaveOwner = nullptr;
#endif
    // Spawned belongs to the type, so it would bar all units of that type. The last check shows
    // that the answer is worked out afresh from the flag and that no refusal sticks to the unit.
    Tank->Spawned = true;
    EXPECT_FALSE(tank->Can_Player_Move());
    Tank->Spawned = false;
    EXPECT_TRUE(tank->Can_Player_Move());
}

// Select both marks the unit and makes it answer, so one call is checked for its return value, the
// voice and the flag.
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
    // The response is asked for directly because an enslaved unit cannot come to speak by way of
    // Select. The SlaveOwner link moves the choice from the ordinary select list to the enslaved
    // one, so 402 is queued and not 401.
    other->Response_Select();
    EXPECT_EQ(other->QueuedVoice, 402);
    // An enslaved unit cannot be selected at all.
    EXPECT_FALSE(other->CanBeSelectedNow());
#endif
}

// The techno's own answer, without what the vehicle and foot layers add.
static ActionType Techno_Action(TechnoClass const* techno, ObjectClass const* object) {
    // Naming the class in the call goes past virtual dispatch and runs the base version itself.
    // With false as the last argument the modifier keys are read, which the key tables below
    // depend on.
    return techno->TechnoClass::What_Action(object, false);
}

// All three keys are set on every call, so nothing held in an earlier case leaks into the next.
// Mind the order of the arguments: Control, Shift, Alt.
static void Keys(bool control, bool shift, bool alt) {
    tv2port::set_key_state(VK_CONTROL_CODE, control);
    tv2port::set_key_state(VK_SHIFT_CODE, shift);
    tv2port::set_key_state(VK_MENU_CODE, alt);
}

// The action on oneself depends on three things: being the sole selected unit, the kind of bomb
// attached, and the rule for that kind. If the bomb may not be set off, the answer falls back to
// ACTION_SELF.
TEST_F(TechnoOrders, ALoneUnitClickedOnItselfDetonatesItsTimedBombOrUnloads) {
    UnitClass* tank = Place(10, 10);
    CurrentObject.Add(tank);
    EXPECT_EQ(Techno_Action(tank, tank), ACTION_SELF);
    BombClass* bomb = new BombClass;
    bomb->OwnerHouse = Own;
    bomb->BombType = BombClass::BOMB_TIMED;
    // The bomb is hooked on by hand, so the test keeps ownership and has to unhook and delete it
    // at the end.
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
    // Bomb, bomb type and rule would all allow the detonation again, so the second selected unit
    // is the one thing that rules it out. The test leaves open which other action is given.
    EXPECT_NE(Techno_Action(tank, tank), ACTION_DETONATE);
    EXPECT_NE(Techno_Action(tank, tank), ACTION_SELF);
    // The link is cut before the bomb is deleted, so the tank is not left with a pointer to freed
    // memory.
    tank->AttachedBomb = nullptr;
    delete bomb;
}

TEST_F(TechnoOrders, TheModifierKeysChooseTheActionOnAnObject) {
    Arm();
    // The foe and the ally are both of this type, so the flag lets either of them be aimed at.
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
    // Control attacks even an ally, Alt moves, and both together guard the area. Shift cancels
    // Control: Control and Shift over an ally merely select it, and with all three keys held just
    // Alt's move is left. Shift alone toggles the selection, unless the asking unit is on a
    // scripted flight, when the plain attack remains.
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
        // The mark is set on the unit that is asked, not on the object under the cursor, and it is
        // written in every case so that the one scripted case does not affect those after it.
        tank->IsScriptedFlight = c.scripted;
        EXPECT_EQ(Techno_Action(tank, c.over), c.action);
    }
    Keys(false, false, false);
    tank->IsScriptedFlight = false;
    // Without a weapon an enemy offers nothing; an ally offers selection.
    Tank->GetWeapon(0).WeaponType = nullptr;
    EXPECT_NE(Techno_Action(tank, foe), ACTION_ATTACK);
    // The expected answer is derived from the ally itself, so the check holds whether or not the
    // type can be selected at the moment.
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
    // The spy passes for a unit of the player's own house. The plain cursor rules therefore treat
    // it as a friend, and an attack cursor needs one of the exceptions tried below.
    spy->DisguisedAsHouse = Own;
    struct Case {
        char const* what;
        int blink;
        bool rule;
        bool attack;
    };
    // Either exception is enough. A blink timer of 30 gives the attack cursor with the rule off,
    // the rule gives it with the timer at 0, and with neither the disguise holds.
    for (Case const c : {Case{"blinking", 30, false, true}, Case{"blink over", 0, false, false},
                         Case{"rule shows through every disguise", 0, true, true}}) {
        SCOPED_TRACE(c.what);
        spy->DisguiseBlinkTimer = c.blink;
        Rule->AttackCursorOnDisguise = c.rule;
        EXPECT_EQ(Techno_Action(tank, spy) == ACTION_ATTACK, c.attack);
    }
    // Both exceptions are switched off before the last check, so the attack cursor there can come
    // from AttackFriendlies alone.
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
    // The key cases mean something only on a real cell, so a map too small for this one stops the
    // test here instead of failing in each case.
    ASSERT_TRUE(Map.Is_Valid(open));
    struct Case {
        char const* what;
        bool control, shift, alt;
        ActionType action, with_attack_move;
    };
    // The first action is the techno's own answer, the second what the attack-move step makes of
    // it. Control and Shift on open ground show why there are two: the techno answers ACTION_MOVE,
    // since Shift cancels the forced attack, and the second step turns that into
    // ACTION_ATTACK_MOVE_NAV.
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
    // Control is held and would make this a forced attack. With the last argument true the key is
    // not read and the answer stays a move.
    EXPECT_EQ(tank->TechnoClass::What_Action(open, false, true), ACTION_MOVE);
    Keys(false, false, false);
    // Outside the visible part of the map nothing can be reached.
    Cell outside = CELL_NONE;
    // Searches for the first cell that is valid yet lies outside the visible area. Both loops also
    // test the result, so they end at the first hit; without one it stays CELL_NONE and the
    // assertion below stops the test.
    for (int y = 0; y < 120 && outside == CELL_NONE; y++)
        for (int x = 0; x < 120 && outside == CELL_NONE; x++)
            if (Map.Is_Valid(Cell(short(x), short(y))) && !Map.In_Local_Radar(Cell(short(x), short(y)), true))
                outside = Cell(short(x), short(y));
    ASSERT_NE(outside, CELL_NONE);
    EXPECT_EQ(tank->TechnoClass::What_Action(outside, false, false), ACTION_NOMOVE);
    // A patrolling techno patrols wherever it is sent.
    tank->PatrolOnWaypoints = true;
    // The patrol flag replaces the move that the same cell gave in the first key case, with no key
    // held in either.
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
    // Sets or clears the mapped bit on every valid cell with coordinates from 0 to 119. Cells that
    // are not valid are skipped before the map is indexed.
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
    // In single player the shroud replaces both answers, with ACTION_NOMOVE or, if the type may
    // enter it, ACTION_MOVE; the attack on the hidden foe is gone either way. In a network game
    // the answer on the object stays ACTION_ATTACK, while the answer on the cell is still refused.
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
        // The foot layer is asked here and not the techno layer as in the tests above, since the
        // shroud's effect is what is being tested.
        EXPECT_EQ(tank->FootClass::What_Action(foe, false), c.on_foe);
        EXPECT_EQ(tank->FootClass::What_Action(open, false, false), c.on_cell);
    }
    // The session type is global, so it goes back to normal before other tests run.
    Session.Type = GAME_NORMAL;
    Tank->MoveToShroud = false;
}

// An infiltrating soldier without a weapon offers the attack cursor on an enemy building it may
// capture, spy on or charge; on any other building only when it could fire at it.
TEST_F(TechnoOrders, AnInfiltratorWithoutAWeaponOffersAttackOnTheBuildingsItMayEnter) {
    InfantryTypeClass* kind = new InfantryTypeClass("TINFILTRATOR");
    kind->Infiltrate = true;
    InfantryClass* soldier = new InfantryClass(kind, Own);
    // Unlimbo puts the soldier on the map. The building below is just given a location, which is
    // enough for the questions asked of it.
    ASSERT_TRUE(soldier->Unlimbo(Centre(26, 26), DirType{0, 0}));
    CurrentObject.Add(soldier);
    BuildingTypeClass* hut = new BuildingTypeClass("TENTERHUT");
    hut->LegalTarget = true;
    BuildingClass* building = new BuildingClass(hut, Enemy);
    building->Location = Centre(29, 29);
    struct Case {
        char const* what;
        bool agent, c4, capturable, spyable, can_c4;
        bool attack;
    };
    // The soldier's kind and the building's flag have to match: an agent needs Spyable, a soldier
    // that is no agent needs Capturable, and a C4 carrier needs CanC4. An agent at a building that
    // is merely capturable gets no attack cursor, nor does an engineer at one that is merely
    // spyable.
    for (Case const c : {Case{"engineer, capturable", false, false, true, false, false, true},
                         Case{"agent, spyable", true, false, false, true, false, true},
                         Case{"agent, capturable only", true, false, true, false, false, false},
                         Case{"engineer, spyable only", false, false, false, true, false, false},
                         Case{"charger, charge target", false, true, false, false, true, true},
                         Case{"nothing to enter", false, false, false, false, false, false}}) {
        SCOPED_TRACE(c.what);
        kind->Agent = c.agent;
        kind->C4 = c.c4;
        hut->Capturable = c.capturable;
        hut->Spyable = c.spyable;
        hut->CanC4 = c.can_c4;
        // If the soldier had a weapon, the attack cursor could come from that and the table would
        // prove nothing about entering.
        ASSERT_FALSE(soldier->Is_Weapon_Equipped());
        // Without a special target the fire answer decides: with no weapon the target is illegal.
        int const slot = soldier->What_Weapon_Should_I_Use(building);
        // The fire answer is illegal in all six cases. Where the cursor still says attack, it must
        // come from the match between the soldier and the building.
        EXPECT_EQ(soldier->Can_Fire(building, slot, true), FIRE_ILLEGAL_TARGET);
        EXPECT_EQ(soldier->TechnoClass::What_Action(building, false) == ACTION_ATTACK, c.attack);
    }
    delete building;
}

// ---- Whether a deploy is possible now ----

// A transport lets its passengers out only where they step onto open ground: not from or beside a
// bridge cell, not on water for a human; a plain vehicle deploys only to fire deployed, or to
// leave the bunker it sits in.
TEST_F(TechnoOrders, ATransportBesideABridgeCannotUnloadAndOneInABunkerCan) {
    UnitClass* tank = Place(26, 26);
    struct Case {
        char const* what;
        int passengers;
        bool deploy_fire, bunker;
        int bridge_dx, bridge_dy;
        bool on_bridge, water, emp, tube;
        bool base, expansion;
    };
    // The bridge offsets are relative to the tank's cell, with y growing to the south, and 0, 0
    // means no neighbour is marked. The last two columns are the expected answers of the two
    // editions. They differ in two rows: deploying to fire and leaving a bunker count in the
    // expansion alone.
    for (Case const c : {
             Case{"transport on open ground", 2, false, false, 0, 0, false, false, false, false, true, true},
             Case{"transport on a bridge cell", 2, false, false, 0, 0, true, false, false, false, false,
                  false},
             Case{"bridge to the south", 2, false, false, 0, 1, false, false, false, false, false, false},
             Case{"bridge to the north", 2, false, false, 0, -1, false, false, false, false, false, false},
             Case{"bridge to the east", 2, false, false, 1, 0, false, false, false, false, false, false},
             Case{"bridge to the west", 2, false, false, -1, 0, false, false, false, false, false, false},
             Case{"bridge to the south-east counts not", 2, false, false, 1, 1, false, false, false, false,
                  true, true},
             Case{"a human's transport on water", 2, false, false, 0, 0, false, true, false, false, false,
                  false},
             Case{"under EMP", 2, false, false, 0, 0, false, false, true, false, false, false},
             Case{"in a tunnel tube", 2, false, false, 0, 0, false, false, false, true, false, false},
             Case{"plain vehicle", 0, false, false, 0, 0, false, false, false, false, false, false},
             Case{"a vehicle that fires deployed", 0, true, false, 0, 0, false, false, false, false, false,
                  true},
             Case{"a vehicle in a tank bunker", 0, false, true, 0, 0, false, false, false, false, false,
                  true},
         }) {
        SCOPED_TRACE(c.what);
        Tank->Passengers = c.passengers;
        Tank->DeployFire = c.deploy_fire;
        // The house is made human in the water case and nowhere else, because the ban on unloading
        // onto water is one for human players.
        Own->IsHuman = c.water;
        if (c.bridge_dx != 0 || c.bridge_dy != 0)
            At(26 + c.bridge_dx, 26 + c.bridge_dy).Flags |= CellClass::FLAG_BRIDGE_HERE;
        if (c.on_bridge) At(26, 26).Flags |= CellClass::FLAG_BRIDGE_HERE;
        if (c.water) At(26, 26).Land = LAND_WATER;
        tank->EmpRemaining = c.emp ? 30 : 0;
        // Index 0 is a real tube, the first one, so being outside any tube has to be written as
        // -1.
        tank->TubeIndex = c.tube ? 0 : -1;
#if TV2_EDITION_QM
        // The link needs to be set to some unit; the partner stands at 30, 30, well away from the
        // cells next to the tank that the bridge cases mark.
        UnitClass* bunker_partner = c.bunker ? Place(30, 30) : nullptr;
        tank->BunkerLink = bunker_partner;
        EXPECT_EQ(tank->Can_Deploy_Now(), c.expansion);
        tank->BunkerLink = nullptr;
#else
        EXPECT_EQ(tank->Can_Deploy_Now(), c.base);
#endif
        // Clears the whole block of nine cells around the tank, which covers any cell a case may
        // have marked, the tank's own included. A mark left behind would make the following
        // transport cases fail for the wrong reason.
        for (int dy = -1; dy <= 1; dy++)
            for (int dx = -1; dx <= 1; dx++)
                At(26 + dx, 26 + dy).Flags &= ~unsigned(CellClass::FLAG_BRIDGE_HERE);
        At(26, 26).Land = LAND_CLEAR;
        Own->IsHuman = false;
    }
    tank->EmpRemaining = 0;
    tank->TubeIndex = -1;
    Tank->Passengers = 0;
    Tank->DeployFire = false;
}

#if TV2_EDITION_QM
// A carrier whose spawns are on their way out may not move until every one of them has left.
TEST_F(TechnoOrders, ACarrierWithSomeSpawnsLaunchingCannotMove) {
    UnitClass* tank = Place(26, 26);
    Tank->SpawnsNumber = 3;
    SpawnManagerClass* manager = new SpawnManagerClass();
    tank->SpawnManager = manager;
    std::vector<SpawnManagerClass::SpawnControl*> nodes;
    struct Case {
        int launching;
        bool moves;
    };
    // The type has three spawns. None launching lets the carrier move, one or two hold it, and
    // with all three on their way it may move again. So the rule is about a launch that is partly
    // done, not about spawns being out.
    for (Case const c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{3, true}}) {
        SCOPED_TRACE(c.launching);
        // Nodes are added and not taken away, so the cases must stay in rising order: a smaller
        // count after a larger one would keep the larger.
        while (nodes.size() < size_t(c.launching)) {
            // The status given here is what makes a node count as launching; the other fields are
            // left empty.
            nodes.push_back(new SpawnManagerClass::SpawnControl{nullptr, SPAWN_MISSILE_FLIGHT, {}, 0});
            manager->SpawnNodes.Add(nodes.back());
        }
        EXPECT_EQ(tank->Can_Player_Move(), c.moves);
    }
    // The test owns the nodes. The manager's list is emptied before they are deleted, and the tank
    // lets go of the manager before that is deleted in turn, so no list or link is left with a
    // dead pointer.
    manager->SpawnNodes.Clear();
    for (SpawnManagerClass::SpawnControl* node : nodes) delete node;
    tank->SpawnManager = nullptr;
    delete manager;
    Tank->SpawnsNumber = 0;
}
#endif

// A techno answers no rally point, and only soldiers cheer.
TEST_F(TechnoOrders, ATechnoNeitherOverridesMovesNorCheers) {
    UnitClass* tank = Place(26, 26);
    EXPECT_FALSE(tank->Is_Move_Override());
    tank->Assign_Mission(MISSION_GUARD);
    EXPECT_FALSE(tank->CanCheer());
}

// ---- The foot object's orders from a click ----

struct FootClicks : TechnoOrders {
    void SetUp() override {
        // This has to come first: the base SetUp switches the voices on, and the last step here
        // switches them off again.
        TechnoOrders::SetUp();
        // The cases play on ground the player has seen, with a type that the rules would give a
        // speed type.
        Map_All(true);
        Tank->SpeedType = SPEED_TRACK;
        // Voices stay out of the way of the orders the cases read.
        AllowVoice = false;
    }
    void TearDown() override {
        Session.Type = GAME_NORMAL;
        while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
        while (MoveFlashes.Count() > 0) delete MoveFlashes[MoveFlashes.Count() - 1];
        // The flash type was made by a test. With the rule empty again, moves ordered in later
        // tests do not show a flash of that type.
        Rule->MoveFlash = nullptr;
        MoveFeedback = true;
        TechnoOrders::TearDown();
    }

    // The one order the click sent: its mission, target and destination.
    struct Sent {
        // These defaults are also what Order returns when the list does not hold exactly one
        // event, so a failed case compares against nothing instead of reading a missing event.
        MissionType mission = MISSION_NONE;
        AbstractClass* target = nullptr;
        AbstractClass* dest = nullptr;
    };
    static Sent Order() {
        Sent sent;
        // The count is checked with EXPECT because the ASSERT macros need a function that returns
        // void. The plain test after it does the early return, before OutList[0] could be read
        // from an empty list.
        EXPECT_EQ(OutList.Count, 1);
        if (OutList.Count != 1) return sent;
        EventClass const& event = OutList[0];
        EXPECT_EQ(event.Type, EVENT_MEGAMISSION);
        // The value passes through a signed byte first, so a negative mission number comes back
        // negative: a byte of 0xFF becomes -1 and not 255.
        sent.mission = MissionType(static_cast<signed char>(event.EventData.MegaMission.Mission));
        sent.target = event.EventData.MegaMission.Target.As_Target().As_Abstract();
        sent.dest = event.EventData.MegaMission.Dest.As_Target().As_Abstract();
        return sent;
    }
    // The kind is checked before the cast, so a null pointer or a unit gives CELL_NONE. A test
    // that expects CELL_NONE therefore learns that no cell was sent, not that nothing was sent.
    static Cell Cell_Of(AbstractClass* thing) {
        if (thing == nullptr || thing->What_Am_I() != RTTI_CELL) return CELL_NONE;
        return static_cast<CellClass*>(thing)->CellID;
    }

    void Map_All(bool mapped) {
        for (int y = 0; y < 120; y++)
            for (int x = 0; x < 120; x++) {
                Cell const cell{short(x), short(y)};
                // Cells that are not valid have no place on the map, so they are passed over
                // before the map is indexed.
                if (!Map.Is_Valid(cell)) continue;
                if (mapped) {
                    Map[cell].VisFlags |= CellClass::VIS_MAPPED;
                } else {
                    Map[cell].VisFlags &= ~unsigned(CellClass::VIS_MAPPED);
                }
            }
    }
    // A valid cell outside the visible part of the map.
    static Cell Outside() {
        // Walks row by row and returns the first match. The result may be CELL_NONE, so callers
        // have to check it before use.
        for (int y = 0; y < 120; y++)
            for (int x = 0; x < 120; x++) {
                Cell const cell{short(x), short(y)};
                if (Map.Is_Valid(cell) && !Map.In_Local_Radar(cell, true)) return cell;
            }
        return CELL_NONE;
    }
    // A wall of rock down x = `wall`: every mover but a flying one keeps to its side.
    static void Rock_Wall(int wall) {
        // The map has a single shared iterator, so it is rewound first; otherwise the walk could
        // begin in the middle and leave cells unwritten.
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            CellZoneStruct& record = Map.CellZones[Map.Get_Cell_Zone_Index(cell->CellID)];
            // One level for all cells leaves the rock column as the only thing that can part the
            // map.
            record.Level = 0;
            record.Passability =
                (unsigned char)(cell->CellID.X == wall ? PASSABILITY_ROCK : PASSABILITY_CLEAR);
        }
        // The loop changed the records by hand, and the zones are derived from them. They must be
        // rebuilt after the last cell is written, or path questions would still see the old,
        // undivided map.
        Map.Compute_Zone_Connections();
        Map.Zone_Reset();
        Map.Reset_All_Subzones();
    }
};

// Each action on an object gives its own mission, or is refused when the object may not act so.
TEST_F(FootClicks, EachActionOnAnObjectGivesItsMission) {
    Arm();
    UnitClass* tank = Place(26, 26);
    UnitClass* foe = Place(30, 26, Enemy);
    UnitClass* ally = Place(28, 28);
    struct Case {
        char const* what;
        ActionType action;
        ObjectClass* over;
        bool answer;
        MissionType mission;
        bool target_is_object, dest_is_object;
    };
    // Attacks and guarding send the clicked object as the target; enter, capture, repair and
    // sabotage send it as the destination; the two unload orders send neither. The last column
    // pair says which slot is filled, and the other one has to be null. Repair goes out as
    // MISSION_EATEN.
    for (Case const c : {
             Case{"attack", ACTION_ATTACK, foe, true, MISSION_ATTACK, true, false},
             Case{"attack-move on a target", ACTION_ATTACK_MOVE_TAR, foe, true, MISSION_ATTACK, true, false},
             Case{"demolish", ACTION_DEMOLISH, foe, true, MISSION_ATTACK, true, false},
             Case{"self unloads", ACTION_SELF, tank, true, MISSION_UNLOAD, false, false},
             Case{"area attack unloads", ACTION_AREA_ATTACK, foe, true, MISSION_UNLOAD, false, false},
             Case{"enter", ACTION_ENTER, ally, true, MISSION_ENTER, false, true},
             Case{"capture", ACTION_CAPTURE, foe, true, MISSION_CAPTURE, false, true},
             Case{"repair is eaten", ACTION_REPAIR, ally, true, MISSION_EATEN, false, true},
             Case{"sabotage", ACTION_SABOTAGE, foe, true, MISSION_SABOTAGE, false, true},
             Case{"guard area on a unit", ACTION_GUARD_AREA, ally, true, MISSION_GUARD_AREA, true, false},
             Case{"patrol waypoint refused", ACTION_PATROL_WAYPOINT, foe, false, MISSION_NONE, false, false},
             Case{"no bomb refused", ACTION_NO_IVAN_BOMB, foe, false, MISSION_NONE, false, false},
             Case{"select answers with no order", ACTION_SELECT, ally, true, MISSION_NONE, false, false},
         }) {
        SCOPED_TRACE(c.what);
        OutList.Clear();
        EXPECT_EQ(tank->FootClass::Active_Click_With(c.action, c.over, false), c.answer);
        // MISSION_NONE stands for no event at all, whether the click was refused or, as with
        // select, accepted without an order. Order would fail on the empty list, so these cases
        // end here.
        if (c.mission == MISSION_NONE) {
            EXPECT_EQ(OutList.Count, 0);
            continue;
        }
        Sent const sent = Order();
        EXPECT_EQ(sent.mission, c.mission);
        EXPECT_EQ(sent.target, c.target_is_object ? static_cast<AbstractClass*>(c.over) : nullptr);
        EXPECT_EQ(sent.dest, c.dest_is_object ? static_cast<AbstractClass*>(c.over) : nullptr);
    }
    // Without a weapon an attack is refused; another's unit is refused every move.
    Tank->GetWeapon(0).WeaponType = nullptr;
    OutList.Clear();
    EXPECT_FALSE(tank->FootClass::Active_Click_With(ACTION_ATTACK, foe, false));
    EXPECT_FALSE(tank->FootClass::Active_Click_With(ACTION_GUARD_AREA, ally, false));
    // The enemy's unit is the one being ordered now, with the player's tank as its object. The
    // refusal comes from who owns the unit, not from the action.
    EXPECT_FALSE(foe->FootClass::Active_Click_With(ACTION_CAPTURE, tank, false));
    EXPECT_FALSE(foe->FootClass::Active_Click_With(ACTION_MOVE, tank, false));
    EXPECT_EQ(OutList.Count, 0);
}

// Support on one's own unit: a healing first weapon guards the area about it, any other guards.
TEST_F(FootClicks, AttackSupportWithAHealingWeaponGuardsTheArea) {
    Arm();
    UnitClass* tank = Place(26, 26);
    UnitClass* ally = Place(28, 28);
    struct Case {
        char const* what;
        int damage;
        bool armed;
        MissionType mission;
    };
    // The sign of the first weapon's damage decides: -20 heals and guards the area, 30 harms and
    // merely guards. With no weapon there is no sign to read, and the answer is the plain guard
    // too.
    for (Case const c :
         {Case{"healing", -20, true, MISSION_GUARD_AREA}, Case{"harming", 30, true, MISSION_GUARD},
          Case{"no weapon", 0, false, MISSION_GUARD}}) {
        SCOPED_TRACE(c.what);
        // The unarmed case removes the weapon from the shared type, and the next line writes
        // through that pointer. Arming anew in each round keeps it valid whatever the order of the
        // cases.
        Arm();
        Tank->GetWeapon(0).WeaponType->Damage = c.damage;
        if (!c.armed) Tank->GetWeapon(0).WeaponType = nullptr;
        OutList.Clear();
        EXPECT_TRUE(tank->FootClass::Active_Click_With(ACTION_ATTACK_SUPPORT, ally, false));
        Sent const sent = Order();
        EXPECT_EQ(sent.mission, c.mission);
        // The target is the supporter itself.
        EXPECT_EQ(sent.target, tank);
    }
}

// A timed bomb is set off in the name of the house that planted it.
TEST_F(FootClicks, DetonatingSendsTheBombOwnersEvent) {
    UnitClass* tank = Place(26, 26);
    BombClass* bomb = new BombClass;
    // The planter and the tank's owner are different houses on purpose, so the ID in the event
    // shows which of them was used.
    bomb->OwnerHouse = Enemy;
    bomb->BombType = BombClass::BOMB_TIMED;
    tank->AttachedBomb = bomb;
    EXPECT_TRUE(tank->FootClass::Active_Click_With(ACTION_DETONATE, tank, false));
    ASSERT_EQ(OutList.Count, 1);
    EXPECT_EQ(OutList[0].Type, EVENT_DETONATE);
    EXPECT_EQ(OutList[0].ID, Enemy->ID);
    EXPECT_EQ(OutList[0].EventData.Target.As_Target().As_Abstract(), tank);
    tank->AttachedBomb = nullptr;
    delete bomb;
}

#if TV2_EDITION_QM
// A berserk crew, or one a rocker link holds, hears no click on an object or a cell; a pushy type
// is not held.
TEST_F(FootClicks, ABerserkOrRockerHeldObjectIgnoresEveryClick) {
    Arm();
    UnitClass* tank = Place(26, 26);
    UnitClass* foe = Place(30, 26, Enemy);
    Cell const open(32, 32);
    struct Case {
        char const* what;
        bool berserk, rocker, pushy, obeys;
    };
    // Being berserk stops the clicks outright. The rocker link stops them too, unless the type is
    // pushy.
    for (Case const c : {Case{"free", false, false, false, true}, Case{"berserk", true, false, false, false},
                         Case{"rocker link", false, true, false, false},
                         Case{"rocker link, pushy", false, true, true, true}}) {
        SCOPED_TRACE(c.what);
        tank->IsBerserk = c.berserk;
        // Any unit would do as the other end of the link; what counts is that the link is set.
        tank->DirectRockerLink = c.rocker ? foe : nullptr;
        Tank->Pushy = c.pushy;
        OutList.Clear();
        EXPECT_EQ(tank->FootClass::Active_Click_With(ACTION_ATTACK, foe, false), c.obeys);
        EXPECT_EQ(tank->FootClass::Active_Click_With(ACTION_MOVE, open, open, false), c.obeys);
        // A unit that obeys sends one event for the object and one for the cell, hence two; one
        // that does not leaves the list empty.
        EXPECT_EQ(OutList.Count, c.obeys ? 2 : 0);
    }
    tank->IsBerserk = false;
    tank->DirectRockerLink = nullptr;
    Tank->Pushy = false;
}
#endif

// A NoMove onto an object in the shroud is refused unless the type may move into the shroud.
TEST_F(FootClicks, ANoMoveOntoAShroudedObjectNeedsMoveToShroud) {
    UnitClass* tank = Place(26, 26);
    UnitClass* foe = Place(32, 32, Enemy);
    // The shroud is laid after both units are placed, and the base SetUp had uncovered the map, so
    // the hidden object is certain.
    Map_All(false);
    Tank->MoveToShroud = false;
    EXPECT_FALSE(tank->FootClass::Active_Click_With(ACTION_NOMOVE, foe, false));
    EXPECT_EQ(OutList.Count, 0);
    Tank->MoveToShroud = true;
    EXPECT_TRUE(tank->FootClass::Active_Click_With(ACTION_NOMOVE, foe, false));
    Sent const sent = Order();
    EXPECT_EQ(sent.mission, MISSION_MOVE);
    // The check asks just that some destination was sent; whether it is the object or a cell near
    // it is left open.
    EXPECT_NE(sent.dest, nullptr);
    Tank->MoveToShroud = false;
    Map_All(true);
}

// Outside the visible part of the map only a NoMove is carried out, through Move_Order.
TEST_F(FootClicks, ACellClickOutsideTheVisibleMapIsRefusedButANoMove) {
    Arm();
    UnitClass* tank = Place(26, 26);
    Cell const outside = Outside();
    ASSERT_NE(outside, CELL_NONE);
    // Force attack makes it an attack, which is refused there.
    Keys(true, false, false);
    // The object's own answer is confirmed before the click, since the click acts on that answer
    // and not on the action passed in.
    ASSERT_EQ(tank->What_Action(outside, false, false), ACTION_ATTACK);
    EXPECT_FALSE(tank->FootClass::Active_Click_With(ACTION_ATTACK, outside, outside, false));
    EXPECT_EQ(OutList.Count, 0);
    Keys(false, false, false);
    // Whatever action is passed, the object asks its own: here NoMove.
    ASSERT_EQ(tank->What_Action(outside, false, false), ACTION_NOMOVE);
    // Attack is passed in, yet a move comes out. With no key held the unit's own answer on this
    // cell is NoMove, and that is carried out as a move to the nearest reachable cell.
    EXPECT_TRUE(tank->FootClass::Active_Click_With(ACTION_ATTACK, outside, outside, false));
    Sent const sent = Order();
    EXPECT_EQ(sent.mission, MISSION_MOVE);
    Cell const to = Cell_Of(sent.dest);
    // The order and a direct call have to agree, which ties the click's destination to Move_Order
    // rather than to the clicked cell.
    EXPECT_EQ(to, tank->Move_Order(outside, false));
    ASSERT_NE(to, CELL_NONE);
    EXPECT_TRUE(Map.In_Local_Radar(to, true)) << "the nearest reachable cell is on the visible map";
    // The fourth target does not travel; the clicked cell rides in the order only locally.
    EXPECT_EQ(OutList[0].EventData.MegaMission.Follow.Kind, 0);
}

// Orders on cells: the re-asked action chooses the mission and its target or destination.
TEST_F(FootClicks, EachActionOnACellGivesItsMission) {
    Arm();
    UnitClass* tank = Place(26, 26);
    Cell const open(32, 32);
    struct Case {
        char const* what;
        bool control, alt;
        MissionType mission;
        bool cell_target, cell_dest;
    };
    // A move sends the cell as destination, while attack and guard area send it as target. The
    // slot that is not used must hold no cell.
    for (Case const c : {Case{"move", false, false, MISSION_MOVE, false, true},
                         Case{"force attack", true, false, MISSION_ATTACK, true, false},
                         Case{"guard area", true, true, MISSION_GUARD_AREA, true, false}}) {
        SCOPED_TRACE(c.what);
        Keys(c.control, false, c.alt);
        OutList.Clear();
        // ACTION_NONE is passed on purpose: any mission that results must come from the unit
        // asking for the action again under the keys held.
        EXPECT_TRUE(tank->FootClass::Active_Click_With(ACTION_NONE, open, open, false));
        Sent const sent = Order();
        EXPECT_EQ(sent.mission, c.mission);
        EXPECT_EQ(Cell_Of(sent.target), c.cell_target ? open : CELL_NONE);
        EXPECT_EQ(Cell_Of(sent.dest), c.cell_dest ? open : CELL_NONE);
    }
    Keys(false, false, false);
    // A patrolling unit patrols to where Move_Order sends it.
    tank->PatrolOnWaypoints = true;
    OutList.Clear();
    EXPECT_TRUE(tank->FootClass::Active_Click_With(ACTION_NONE, open, open, false));
    Sent const patrol = Order();
    EXPECT_EQ(patrol.mission, MISSION_PATROL);
    EXPECT_EQ(Cell_Of(patrol.dest), open);
    tank->PatrolOnWaypoints = false;
}

// Move_Order keeps a flying zone type; the click on an object reads it as infantry, so only the
// order to the cell crosses the rock.
TEST_F(FootClicks, MoveOrderKeepsFlyWhileTheObjectClickReadsItAsInfantry) {
    // The wall at x = 30 stands between the tank at 26 and both goals at 34, so a destination's x
    // tells which side of the rock it is on.
    Rock_Wall(30);
    UnitClass* tank = Place(26, 26);
    UnitClass* beyond = Place(34, 26);
    Cell const far(34, 28);
    ASSERT_TRUE(Map.In_Local_Radar(far, true));
    ASSERT_TRUE(Map.In_Local_Radar(beyond->Get_Cell(), true));
    struct Case {
        char const* what;
        MZoneType zone;
        bool cell_crosses, object_crosses;
    };
    // Flying is the telling row. Move_Order returns 34, 28 itself, beyond the wall, while a click
    // on the unit beyond it sends a cell with x below 30, just as for infantry.
    for (Case const c : {Case{"normal", MZONE_NORMAL, false, false}, Case{"fly", MZONE_FLY, true, false},
                         Case{"infantry", MZONE_INFANTRY, false, false}}) {
        SCOPED_TRACE(c.what);
        Tank->MovementZone = c.zone;
        Cell const to = tank->Move_Order(far, false);
        ASSERT_NE(to, CELL_NONE);
        EXPECT_EQ(to.X > 30, c.cell_crosses) << to.X << "," << to.Y;
        if (c.cell_crosses) {
            EXPECT_EQ(to, far);
        }
        OutList.Clear();
        EXPECT_TRUE(tank->FootClass::Active_Click_With(ACTION_MOVE, beyond, false));
        Sent const sent = Order();
        EXPECT_EQ(sent.mission, MISSION_MOVE);
        ASSERT_NE(sent.dest, nullptr);
        if (c.object_crosses) {
            EXPECT_EQ(sent.dest, beyond);
        } else {
            // The nearest cell on its own side of the rock.
            ASSERT_NE(Cell_Of(sent.dest), CELL_NONE);
            EXPECT_LT(Cell_Of(sent.dest).X, 30);
        }
    }
    // In one zone the object itself is the destination.
    Tank->MovementZone = MZONE_NORMAL;
    // This unit stands on the tank's side of the wall, so the order can name the unit instead of a
    // cell near it.
    UnitClass* near = Place(28, 28);
    OutList.Clear();
    EXPECT_TRUE(tank->FootClass::Active_Click_With(ACTION_MOVE, near, false));
    EXPECT_EQ(Order().dest, near);
}

// A teleporter goes to a visible cell beyond the rock; without teleporting, or on a NoMove, it
// keeps to its own zone.
TEST_F(FootClicks, ATeleporterGoesToAVisibleCellOfAnotherZoneButNeverOnANoMove) {
    Rock_Wall(30);
    UnitClass* tank = Place(26, 26);
    Cell const far(34, 28);
    Tank->Teleporter = false;
    // The same cell is tried without teleporting first, which shows that the wall does hold this
    // unit back and that the next result is due to the flag.
    EXPECT_LT(tank->Move_Order(far, false).X, 30);
    Tank->Teleporter = true;
    ASSERT_EQ(tank->What_Action(far, false, false), ACTION_MOVE);
    EXPECT_EQ(tank->Move_Order(far, false), far);
    // A unit standing there makes the click a NoMove: no shortcut then.
    UnitClass* blocker = Place(34, 28, Enemy);
    // This confirms that the blocker did change the action. Without it the last check could pass
    // or fail for some other reason.
    ASSERT_EQ(tank->What_Action(far, false, false), ACTION_NOMOVE);
    Cell const to = tank->Move_Order(far, false);
    ASSERT_NE(to, CELL_NONE);
    // The teleporter flag is still on, so the NoMove alone sends the unit to a cell on its own
    // side of the wall.
    EXPECT_LT(to.X, 30);
    (void)blocker;
    Tank->Teleporter = false;
}

// A shrouded cell is refused by Move_Order unless the type may move into the shroud.
TEST_F(FootClicks, MoveOrderRefusesTheShroudWithoutMoveToShroud) {
    UnitClass* tank = Place(26, 26);
    Cell const open(32, 32);
    Map_All(false);
    Tank->MoveToShroud = false;
    // CELL_NONE from Move_Order is how the refusal reaches the click, which then returns false.
    EXPECT_EQ(tank->Move_Order(open, false), CELL_NONE);
    EXPECT_FALSE(tank->FootClass::Active_Click_With(ACTION_MOVE, open, open, false));
    Tank->MoveToShroud = true;
    EXPECT_NE(tank->Move_Order(open, false), CELL_NONE);
    Tank->MoveToShroud = false;
    Map_All(true);
}

// The move flash: shown once per click; in a network game it takes no number from the shared
// counter and lives among the move flashes, not the animations the frame's check walks.
TEST_F(FootClicks, AMoveFlashInANetworkGameLeavesTheIdentifierCounter) {
    AnimTypeClass* flash = new AnimTypeClass("TMOVEFLASH");
    Rule->MoveFlash = flash;
    UnitClass* tank = Place(26, 26);
    Cell const open(32, 32);
    struct Case {
        char const* what;
        GameType game;
        bool feedback;
        int counter_step, anims, flashes;
    };
    // In single player and skirmish the flash is an ordinary animation: it takes one number from
    // the counter and joins Anims. In a network game the counter must not move, because a click is
    // local to one machine while the counter has to agree on all of them; the flash then joins
    // MoveFlashes. With feedback off nothing is made.
    for (Case const c :
         {Case{"single player", GAME_NORMAL, true, 1, 1, 0}, Case{"skirmish", GAME_SKIRMISH, true, 1, 1, 0},
          Case{"network", GAME_IPX, true, 0, 0, 1}, Case{"feedback off", GAME_IPX, false, 0, 0, 0}}) {
        SCOPED_TRACE(c.what);
        Session.Type = c.game;
        MoveFeedback = c.feedback;
        // Flashes from earlier cases are still in the lists, so the counts are taken before the
        // click and only the growth is compared.
        int const anims = Anims.Count();
        int const flashes = MoveFlashes.Count();
        int const counter = Scen->UniqueIDCounter;
        EXPECT_TRUE(tank->FootClass::Active_Click_With(ACTION_MOVE, open, open, false));
        EXPECT_EQ(Scen->UniqueIDCounter, counter + c.counter_step);
        EXPECT_EQ(Anims.Count() - anims, c.anims);
        ASSERT_EQ(MoveFlashes.Count() - flashes, c.flashes);
        if (c.flashes == 1) {
            AnimClass* made = MoveFlashes[MoveFlashes.Count() - 1];
            // The flash holds the fixed number -2 in place of one from the counter, so several of
            // them may share it and it cannot serve to tell them apart.
            EXPECT_EQ(made->Fetch_ID(), -2);
            EXPECT_EQ(flash->YSortAdjust, -5000);
        }
    }
}

// One click on a cell with two units selected: each sends its own order, the first shows the one
// move flash, and the display switches the flash and the voices back on at the end.
TEST_F(FootClicks, OneClickOfTwoSelectedUnitsShowsOneMoveFlash) {
    AnimTypeClass* flash = new AnimTypeClass("TCLICKFLASH");
    Rule->MoveFlash = flash;
    UnitClass* first = Place(26, 26);
    UnitClass* second = Place(28, 26);
    CurrentObject.Add(first);
    CurrentObject.Add(second);
    Cell const open(32, 32);
    // The foot fixture switched the voices off. They have to be on before the click for the last
    // check to show that the click leaves them on.
    AllowVoice = true;
    int const anims = Anims.Count();
    // The click goes through the map and not through a single unit, because handing it to the
    // whole selection and limiting the flash to one is the display's work.
    Map.Active_Click(nullptr, open, ACTION_MOVE);
    ASSERT_EQ(OutList.Count, 2);
    // The orders stand in the list in the order in which the units were selected.
    EXPECT_EQ(OutList[0].EventData.MegaMission.Whom.As_Target().As_Abstract(), first);
    EXPECT_EQ(OutList[1].EventData.MegaMission.Whom.As_Target().As_Abstract(), second);
    EXPECT_EQ(Anims.Count() - anims, 1);
    EXPECT_TRUE(MoveFeedback);
    EXPECT_TRUE(AllowVoice);
}

// A Move with the alt binding held by a soldier skips the same-zone shortcut onto an object.
TEST_F(FootClicks, AnAltHeldSoldierGoesToTheNearestCellOfAnObject) {
    InfantryTypeClass* gi = new InfantryTypeClass("TCLICKGI");
    gi->MovementZone = MZONE_INFANTRY;
    InfantryClass* soldier = new InfantryClass(gi, Own);
    // The soldier has to be on the map before he can be ordered; he stands in the same zone as the
    // ally, so the shortcut is open to him.
    ASSERT_TRUE(soldier->Unlimbo(Centre(26, 26), DirType{0, 0}));
    UnitClass* ally = Place(29, 29);
    Keys(false, false, false);
    EXPECT_TRUE(soldier->FootClass::Active_Click_With(ACTION_MOVE, ally, false));
    EXPECT_EQ(Order().dest, ally);
    OutList.Clear();
    // Same soldier, same ally, and Alt is the only change: the destination turns from the unit
    // into a cell.
    Keys(false, false, true);
    EXPECT_TRUE(soldier->FootClass::Active_Click_With(ACTION_MOVE, ally, false));
    Sent const sent = Order();
    EXPECT_NE(Cell_Of(sent.dest), CELL_NONE) << "a cell near the object, not the object";
    // Ignoring the keys reads no binding.
    OutList.Clear();
    // Alt is still held, so getting the ally itself back as destination shows that the last
    // argument keeps the key from being read.
    EXPECT_TRUE(soldier->FootClass::Active_Click_With(ACTION_MOVE, ally, true));
    EXPECT_EQ(Order().dest, ally);
    Keys(false, false, false);
}

} // namespace techno_orders_test
