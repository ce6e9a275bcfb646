// A vehicle fights, carries and dies: who may board and where the door opens, when its gun may
// fire, how its death ends (wreck, sinking, dying frames, survivors, crew, tag), what it crushes,
// and what its mirage and gunner show. Each case is worked out by hand from the rules of the
// vehicle, written beside it.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bullettype.h"
#include "combat/temporal.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "files/hxini.h"
#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "houses/storage.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/drive.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/terrtype.h"
#include "rules/rules.h"
#include "session/session.h"
#include "triggers/tag.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/folder_files.h"
#include "tests/fixtures/tag_springs.h"
#include "tests/fixtures/string_file.h"
#include "tests/fixtures/temp_dir.h"

// Stages small fights on a 30 by 30 map and checks what vehicles answer, leave behind and become.
// The UnitCombat fixture builds two houses, a tank type, a soldier type and a warhead before a
// case, and its helpers place units, fill holds and deal damage. A kill takes effect in two steps:
// Take_Damage changes the state at once, and Process_Deferred_Deletion later removes the dead, so
// a dead object's fields may be read only between the two. Table-driven cases reuse the same cells
// from row to row and therefore clear them at the end of a round. Expected values that differ
// between the editions are chosen by TV2_EDITION_QM.
extern double CrewEscapeScale;

namespace unit_combat_test {

// A vehicle whose answer to entering a cell is set by the test.
class Placed : public UnitClass {
public:
    // The type and house come first and the answer last, with MOVE_OK as default, so that Place
    // can pass the answer on as an extra argument or leave it out.
    Placed(UnitTypeClass* type, HouseClass* house, MoveType answer = MOVE_OK)
        : UnitClass(type, house), Answer(answer) {}
    // The cell, facing and height are ignored, so terrain and occupants play no part in the
    // answer: what a test sees follows from how the caller treats the MoveType alone.
    MoveType Can_Enter_Cell(CellClass const*, FacingType, int, CellClass const*, bool) const override {
        return Answer;
    }
    MoveType Answer;
};

// A soldier that may stand where it is put and scatters nowhere.
class Rider : public InfantryClass {
public:
    Rider(InfantryTypeClass* type, HouseClass* house) : InfantryClass(type, house) {}
    MoveType Can_Enter_Cell(CellClass const*, FacingType, int, CellClass const*, bool) const override {
        return MOVE_OK;
    }
    // Counting instead of moving keeps the soldier on the spot it was given, so a test can compare
    // cells and coordinates afterwards and still prove that the scatter was asked for.
    void Scatter(Coord const&, bool, bool) override { Scattered++; }
    int Scattered = 0;
};

TV2_TAG_SPRING_RECORDER()

struct UnitCombat : tv2test::UnitsWorld {
    // The base world comes up first, then the map and its land, then the scenario, and the houses
    // and types last. A fatal failure in here makes gtest skip the test body, but TearDown still
    // runs.
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(30, 30);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        // Make_Type names the Drive locomotor by its class id, and this COM registration is what
        // the id resolves to, so it has to come before a unit is made. The cookies are kept for
        // TearDown to revoke.
        ASSERT_TRUE(SUCCEEDED(Register_Track_Locomotors(&DriveCookie, &ShipCookie)));
        Tank = Make_Type("CTANK");
        Human = new HouseClass(new HouseTypeClass("Humanland"));
        // Human is both flagged as human and, below, the house of PlayerPtr; Computer is neither.
        // The two are separate conditions, so a test that wants a vehicle not to be the player's
        // changes both.
        Human->IsHuman = true;
        Computer = new HouseClass(new HouseTypeClass("Computerland"));
        PlayerPtr = Human;
        Soldier = new InfantryTypeClass("CSOLDIER");
        Soldier->Strength = 100;
        Shell = WarheadTypeClass::Find_Or_Make("CSHELL");
        // 1000 is 125 x 8, a frame on which a mirage skips its search for nearby soldiers; the
        // test that needs the search moves on to 1001.
        Frame = 1000;
        // The recorded springs outlive a case, so they are emptied before and after each one;
        // otherwise a case could count events from the one before it.
        TagSprings.Clear();
    }
    // Objects go first and houses later, because units and buildings point at their owners. Each
    // loop deletes the last entry and reads the count again, since a deleted object leaves its
    // list.
    void TearDown() override {
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
        // Tags made through tag_springs are freed here, after the objects that may still carry
        // them are gone.
        tag_springs::Delete_Made();
        PlayerPtr = nullptr;
        delete Human;
        delete Computer;
        CoRevokeClassObject(DriveCookie);
        // A zero cookie means that no ship class was registered, so there is nothing to revoke.
        if (ShipCookie != 0) CoRevokeClassObject(ShipCookie);
        // 2147483646 is 2^31 - 2. The crew test needs exactly this scale: the highest draw times
        // it must give 1.0 and not a hair less.
        CrewEscapeScale = 1.0 / 2147483646.0;
        TagSprings.Clear();
        scenario.Stop();
        UnitsWorld::TearDown();
    }
    // Each call makes a new type, even under a name used before, so a row of a table never
    // inherits flags set by an earlier row. The strength of 300 is the number behind the damage
    // sums: a hit of 50 leaves 250.
    static UnitTypeClass* Make_Type(char const* name) {
        UnitTypeClass* type = new UnitTypeClass(name);
        type->SpeedType = SPEED_TRACK;
        type->Strength = 300;
        type->Speed = 6;
        type->Locomotor = LocomotionClass::CLSIDs::Drive;
        return type;
    }
    // T may be a test class such as Placed; the extra arguments go to its constructor after the
    // type and the house.
    template <class T = UnitClass, class... Extra>
    T* Place(int x, int y, UnitTypeClass* type, HouseClass* house, Extra... extra) {
        T* unit = new T(type, house, extra...);
        // The cell's centre is its number times 256 plus 128, so x = 20 gives 5248. A refused
        // placement is recorded as a failure but the unit is still returned, so the rest of the
        // test goes on with a unit off the map.
        EXPECT_TRUE(unit->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{0, 0})) << x << "," << y;
        return unit;
    }
    // A vehicle or soldier off the map, put into the hold of `transport`.
    template <class T> T* Board(TechnoClass* transport, T* passenger) {
        // The hold works from the front: the passenger attached last is the first in the chain.
        // The passenger must not be on the map, which holds for one freshly constructed.
        transport->Cargo.Attach(passenger);
        return passenger;
    }
    // Every vehicle and soldier off the map and gone, so the next case starts on empty cells.
    void Clear_Objects() {
        // Objects already condemned by a kill are removed first. The loops below delete by hand,
        // and an object deleted there while still waiting in the deferred list would be reached a
        // second time.
        Process_Deferred_Deletion();
        while (Units.Count() > 0) {
            UnitClass* unit = Units[Units.Count() - 1];
            // Limbo takes the unit out of its cell before it is freed, so the cell keeps no
            // pointer to it. Passengers and units never placed are in limbo already and are
            // skipped.
            if (!unit->IsInLimbo) unit->Limbo();
            delete unit;
        }
        while (Infantry.Count() > 0) {
            InfantryClass* soldier = Infantry[Infantry.Count() - 1];
            if (!soldier->IsInLimbo) soldier->Limbo();
            delete soldier;
        }
        // Flags set by hand or left by a deleted object would shut the cell for the next row. The
        // map does not fill the whole 30 by 30 square, so each position is checked before it is
        // touched.
        for (int y = 0; y < 30; y++)
            for (int x = 0; x < 30; x++)
                if (Map.Is_Valid(Cell(short(x), short(y)))) Map[Cell(short(x), short(y))].OccupationFlags = 0;
    }
    CellClass& At(int x, int y) { return Map[Cell(short(x), short(y))]; }
    // The hit lands at distance 0 with the Shell warhead, so no loss of damage over distance
    // enters the sums. The damage is this function's own copy, and whatever Take_Damage does to it
    // does not reach the caller.
    ResultType Hit(UnitClass* unit, int damage, TechnoClass* source = nullptr, bool forced = false,
                   bool crew_only = false) {
        return unit->Take_Damage(damage, 0, Shell, source, forced, crew_only);
    }
    // 100000 is far above the 300 that Make_Type gives, so one hit is enough. The result is handed
    // back because a type with death frames or a sinking ship also reports RESULT_DESTROYED while
    // it is still there.
    ResultType Kill(UnitClass* unit, TechnoClass* source = nullptr, bool forced = false,
                    bool crew_only = false) {
        return Hit(unit, 100000, source, forced, crew_only);
    }

    tv2test::ScenarioInPlay scenario;
    DWORD DriveCookie = 0;
    // Stays 0 when no ship class is registered, which TearDown tests before it revokes.
    DWORD ShipCookie = 0;
    UnitTypeClass* Tank = nullptr;
    WarheadTypeClass* Shell = nullptr;
    InfantryTypeClass* Soldier = nullptr;
    HouseClass* Human = nullptr;
    HouseClass* Computer = nullptr;
    std::vector<TagClass*> Tags;
};

// ---- Boarding: the hold's sizes, the door ----

struct SizeCase {
    int passengers;
    double size_limit;
    double aboard;
    double asking;
    // 1 lets the asker in, 10 refuses it, and 0 means the question is not answered at all.
    int answer; // to RADIO_MAY_I_ENTER
};

// The hold is measured by size and not by heads: one passenger of size 2 fills a hold of 2. Two
// separate limits apply, the sum of sizes against Passengers and the asker's own size against
// SizeLimit, and reaching either limit exactly is still allowed.
TEST_F(UnitCombat, TheHoldRefusesWhatItCannotTakeByTotalSizeAndSizeLimit) {
    SizeCase const cases[] = {
        {2, 10.0, 2.0, 1.0, 10}, // full: 2 + 1 > 2
        {2, 10.0, 2.0, 0.5, 10}, // any size is too much for a full hold
        {2, 10.0, 1.0, 1.0, 1},  // 1 + 1 = 2 just fits
        {5, 2.0, 0.0, 3.0, 10},  // above SizeLimit into an empty hold
        {5, 3.0, 0.0, 3.0, 1},   // at SizeLimit
        {0, 10.0, 0.0, 1.0, 0},  // no hold at all: no answer
    };
    for (SizeCase const& c : cases) {
        UnitTypeClass* apc = Make_Type("CAPC");
        apc->Passengers = c.passengers;
        apc->SizeLimit = c.size_limit;
        UnitClass* transport = Place(18, 18, apc, Human);
        // One passenger carries the whole size already aboard, so the row's number can be compared
        // directly. With 0 the hold is left truly empty, which the SizeLimit rows need to show
        // that the limit works without any passenger.
        if (c.aboard > 0) {
            UnitTypeClass* big = Make_Type("CBIG");
            big->Size = c.aboard;
            Board(transport, new UnitClass(big, Human));
        }
        UnitTypeClass* rider = Make_Type("CRIDER");
        rider->Size = c.asking;
        UnitClass* asking = Place(19, 18, rider, Human);
        long param = 0;
        // In the second row 2 + 0.5 = 2.5 is above 2, so half a size is refused just like a whole
        // one. In the last row there are no seats, and the answer is 0 and not the refusal 10.
        EXPECT_EQ(transport->Receive_Message(asking, 15, param), c.answer)
            << c.passengers << " seats, " << c.aboard << " aboard, asking " << c.asking;
        // Message 14 is sent only in the refusing rows, where the transport must answer both
        // requests with the same 10.
        if (c.answer == 10) {
            EXPECT_EQ(transport->Receive_Message(asking, 14, param), 10)
                << "the dock request is refused alike";
        }
        // The next row places its transport and asker on the same two cells, which must be empty
        // by then.
        Clear_Objects();
    }
}

// A wall of rock down column 21 parts the transport from a passenger beyond it: the transport
// drives to the passenger and answers with the request itself.
TEST_F(UnitCombat, ATransportAcrossAZoneGoesToThePassenger) {
    // Iterate goes on from where the last walk stopped, so the walk is reset to cover the whole
    // map.
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) {
        CellZoneStruct& record = Map.CellZones[Map.Get_Cell_Zone_Index(cell->CellID)];
        // With every level at 0 no cliff can part two cells, and the passability of column 21 is
        // the only barrier.
        record.Level = 0;
        record.Passability = (unsigned char)(cell->CellID.X == 21 ? PASSABILITY_ROCK : PASSABILITY_CLEAR);
    }
    // The zones are derived from the records changed above, in this order: connections, zones,
    // subzones. Left out, the lookups would still describe the map without the wall.
    Map.Compute_Zone_Connections();
    Map.Zone_Reset();
    Map.Reset_All_Subzones();
    UnitTypeClass* apc = Make_Type("CAPC");
    apc->Passengers = 4;
    apc->SizeLimit = 10;
    UnitTypeClass* one = Make_Type("CONE");
    one->Size = 1;
    // From the transport at 20, the asker at 22 has the rock of column 21 between them, while the
    // one at 19 stands next to the transport with open ground.
    for (int x : {22, 19}) {
        UnitClass* transport = Place(20, 20, apc, Human);
        UnitClass* asking = Place(x, 20, one, Human);
        long param = 0;
        int const answer = transport->Receive_Message(asking, 14, param);
        if (x == 22) {
            EXPECT_EQ(answer, 14) << "beyond the rock";
            // The transport has taken the asker as its own destination, so the echoed 14 goes with
            // an order to move and is not just a reply.
            EXPECT_EQ(transport->Destination, asking);
        } else {
            EXPECT_NE(answer, 14) << "on the same side";
            EXPECT_EQ(transport->Destination, nullptr);
        }
        // The destination is dropped before the asker is deleted, so the transport never holds a
        // pointer to a freed unit.
        transport->Assign_Destination(nullptr, true);
        Clear_Objects();
    }
}

// The friendly asker gets 1 from the same transport, which shows that there is room and that the
// zeros come from who is asking. A null asker is answered with 0 as well.
TEST_F(UnitCombat, AnEnemyOrAMindControlledAskerGetsNoAnswer) {
    UnitTypeClass* apc = Make_Type("CAPC");
    apc->Passengers = 4;
    apc->SizeLimit = 10;
    UnitClass* transport = Place(18, 18, apc, Human);
    UnitClass* enemy = Place(19, 18, Tank, Computer);
    UnitClass* friendly = Place(17, 18, Tank, Human);
    long param = 0;
    EXPECT_EQ(transport->Receive_Message(enemy, 15, param), 0);
    EXPECT_EQ(transport->Receive_Message(nullptr, 15, param), 0);
    EXPECT_EQ(transport->Receive_Message(friendly, 15, param), 1);
    // The link is set from one side only, on the asker. Its house is still Human, so the refusal
    // comes from the control and not from the owner.
    friendly->MindControlledBy = enemy;
    EXPECT_EQ(transport->Receive_Message(friendly, 15, param), 0);
    // The half-made link is taken away again, so the teardown does not meet a controlled unit
    // whose controller knows nothing of it.
    friendly->MindControlledBy = nullptr;
}

TEST_F(UnitCombat, InPlaceAnswersComeAboardAndAFullHoldClosesItsDoor) {
    UnitTypeClass* apc = Make_Type("CAPC");
    apc->Passengers = 2;
    apc->SizeLimit = 10;
    // A door that takes some time to move can still be caught counting down right after the
    // message.
    apc->DeployTime = 0.05;
    UnitTypeClass* one = Make_Type("CONE");
    one->Size = 1;
    // Two seats with passengers of size 1: one aboard leaves room for another, two fill the hold.
    for (int aboard : {1, 2}) {
        UnitClass* transport = Place(18, 18, apc, Human);
        for (int i = 0; i < aboard; i++) Board(transport, new UnitClass(one, Human));
        // The door stands open.
        transport->UnloadTimer.Active = false;
        // Not active but with Up set is the state that Is_Count_Up_Complete reports as fully open;
        // the fields are set directly so that no frames have to pass.
        transport->UnloadTimer.Up = true;
        UnitClass* asking = Place(19, 18, one, Human);
        long param = 0;
        // The answer is 5 for either load. What differs is the door, checked in the next two
        // lines.
        EXPECT_EQ(transport->Receive_Message(asking, 21, param), 5) << aboard << " aboard";
        // With two aboard the door has begun to close; with one it stays fully open for the next
        // passenger. The two checks exclude each other, so exactly one of them is true in either
        // round.
        EXPECT_EQ(transport->UnloadTimer.Is_Count_Down_Active(), aboard == 2) << aboard << " aboard";
        EXPECT_EQ(transport->UnloadTimer.Is_Count_Up_Complete(), aboard == 1) << aboard << " aboard";
        Clear_Objects();
    }
}

// ---- The side a transport loads on ----

struct SideCase {
    char const* what;
    // A raw 16-bit angle that runs once round the compass: 0x0000 is north and 0x4000 is east,
    // with the top byte counting 32 to each of the eight sides.
    unsigned short body;
    unsigned blocked; // bit i: neighbour i shut
    // The expected side as a compass number, 0 for north and on clockwise, so 2 is east and 4 is
    // south.
    int facing;
    // Set when no side is open, in which case the cell handed back must be CELL_NONE.
    bool none;
};

// The second row in numbers: 0xF801 + 0x7FFF drops its carry and leaves 0x7800, top byte 120. Side
// 0 scores 128 - 120 = 8 and side 1 scores 128 - |32 - 120| = 40. Side 5 is 160, or -96 as a
// signed byte, and gets 128 - 216 = -88. A wrapped angle would send the passenger to the far side
// instead.
TEST_F(UnitCombat, TheLoadingSideIsTheBestScoreAndItsAngleDoesNotWrap) {
    // No object: the aim is straight behind the body, D = body + 0x7FFF; each side scores 128 open
    // or -128 shut, less |i x 32 - top byte of D| as signed bytes, side 4 less 100 more.
    SideCase const cases[] = {
        // Body north: D = 0x7FFF, top byte 127. Side 3 (96) scores 128 - 31 = 97, the best.
        {"body north, all open", 0x0000, 0x00, 3, false},
        // D top byte 120; with sides 2 and 3 shut, side 1 scores 128 - 88 = 40. Side 5 is 8 away
        // across south when the angle wraps (88), 216 away when it does not (-88): side 1 wins.
        {"across south, unwrapped", 0xF801, 0x0C, 1, false},
        {"every side shut", 0x0000, 0xFF, 4, true},
    };
    for (SideCase const& c : cases) {
        UnitTypeClass* apc = Make_Type("CAPC");
        apc->Passengers = 4;
        UnitClass* transport = Place(20, 20, apc, Human);
        transport->PrimaryFacing.Set(DirType{c.body, 0});
        for (int i = 0; i < 8; i++) {
            CellClass& side = Map[Adjacent_Cell(Cell(20, 20), FacingType(i))];
            // Bit i of the mask decides side i: 0x0C has bits 2 and 3 set, so those two cells get
            // the flag 0x20 that shuts them. The others are set to 0 and not left alone, so each
            // row starts from known flags.
            side.OccupationFlags = (c.blocked >> i) & 1 ? 0x20 : 0;
        }
        Cell out(0, 0);
        DirType const answer = transport->Desired_Load_Dir(nullptr, out);
        // Raw holds the side's number here and not a 16-bit angle. With all sides shut, side 3
        // would still score highest at -128 - 31 = -159, yet the answer is 4, so being shut in is
        // a case of its own and not the outcome of the scoring.
        EXPECT_EQ(answer.Raw, c.facing) << c.what;
        if (c.none) {
            EXPECT_EQ(out, CELL_NONE) << c.what;
        } else {
            EXPECT_EQ(out, Adjacent_Cell(Cell(20, 20), FacingType(c.facing))) << c.what;
        }
        // This loop does not go through Clear_Objects, so the flags set by hand are taken off here
        // before the next row.
        for (int i = 0; i < 8; i++) Map[Adjacent_Cell(Cell(20, 20), FacingType(i))].OccupationFlags = 0;
        delete transport;
    }
}

// For an ordinary transport the same body would give 0x4000 + 0x7FFF = 0xBFFF, top byte 191 or
// -65, and side 6 would win with 128 - 1 = 127. The train answers 2, so the scoring is not used
// for it.
TEST_F(UnitCombat, ATrainLoadsOnItsOwnFacing) {
    UnitTypeClass* train = Make_Type("CTRAIN");
    train->IsTrain = true;
    UnitClass* engine = Place(20, 20, train, Human);
    engine->PrimaryFacing.Set(DirType{0x4000, 0}); // east: compass facing 2
    Cell out(0, 0);
    EXPECT_EQ(engine->Desired_Load_Dir(nullptr, out).Raw, 2);
}

// ---- The gun ----

TEST_F(UnitCombat, AHealerWillNotFireAtAHealthyVehicle) {
    WeaponTypeClass* mend = new WeaponTypeClass("CMEND");
    // Negative damage is what makes this weapon a mending one.
    mend->Damage = -20;
    // 1024 leptons are four cells and the patient is one cell away, so distance cannot be the
    // reason for the refusal.
    mend->Range = 1024;
    UnitTypeClass* medic = Make_Type("CMEDIC");
    medic->GetWeapon(0).WeaponType = mend;
    UnitClass* healer = Place(20, 20, medic, Human);
    UnitClass* patient = Place(21, 20, Tank, Human);
    // The patient stands at its full 300. The same house owns both vehicles, which leaves health
    // as the thing that rules the target out.
    EXPECT_EQ(healer->Can_Fire(patient, 0, false), FIRE_ILLEGAL_TARGET) << "full health";
}

// The player's healer under the pointer: a damaged allied vehicle is to be mended, a healthy one
// is treated as the foot object would, an enemy is no target at all.
TEST_F(UnitCombat, AHealerOffersToMendOnlyADamagedAlliedVehicle) {
    WeaponTypeClass* mend = new WeaponTypeClass("CMENDA");
    mend->Damage = -20;
    mend->Range = 1024;
    UnitTypeClass* medic = Make_Type("CMEDICA");
    medic->GetWeapon(0).WeaponType = mend;
    UnitClass* healer = Place(22, 20, medic, Human);
    UnitClass* patient = Place(23, 20, Tank, Human);
    UnitClass* enemy = Place(22, 22, Tank, Computer);
    // The qualified call skips the vehicle's own override and gives the foot object's answer. It
    // is taken as the expected value, so the check holds whatever that answer is.
    ActionType const healthy = healer->FootClass::What_Action(patient, true);
    EXPECT_EQ(healer->What_Action(patient, true), healthy) << "full health";
    // Half of the type's 300, so there is something to mend.
    patient->Strength = 150;
    EXPECT_EQ(healer->What_Action(patient, true), ACTION_GREPAIR);
    ActionType const foe = healer->What_Action(enemy, true);
    // Which of the two refusals is right depends on whether the healer itself may be moved by the
    // player, so the test asks the healer the same question.
    EXPECT_EQ(foe, healer->Can_Player_Move() ? ACTION_NOMOVE : ACTION_NONE) << "an enemy is nothing to mend";
    // Not the player's: the foot object's answer goes through the other steps.
    PlayerPtr = Computer;
    // The healer must be the player's by neither test, so both PlayerPtr and the human flag are
    // changed. Both are put back before the case ends.
    Human->IsHuman = false;
    // The patient is still damaged and allied, so the lost mend answer can come only from the
    // healer no longer being the player's.
    EXPECT_NE(healer->What_Action(patient, true), ACTION_GREPAIR);
    Human->IsHuman = true;
    PlayerPtr = Human;
}

// What counts as a vehicle to mend: a soldier never, an aircraft only once it has landed. Both
// editions answer alike, though the expansion asks the question through another slot.
TEST_F(UnitCombat, AHealerMendsALandedAircraftButNotASoldierOrAFlyingAircraft) {
    WeaponTypeClass* mend = new WeaponTypeClass("CMENDB");
    mend->Damage = -20;
    // 4096 leptons are sixteen cells, and all three patients are within three cells, so range
    // decides nothing here.
    mend->Range = 4096;
    mend->Projectile = new BulletTypeClass("CMENDBP");
    // The projectile may strike the ground, so a landed aircraft is not turned down on the
    // projectile's account.
    mend->Projectile->AG = true;
    mend->Warhead = Shell;
    UnitTypeClass* medic = Make_Type("CMEDICB");
    medic->GetWeapon(0).WeaponType = mend;
    UnitClass* healer = Place(10, 10, medic, Human);
    Rider* soldier = new Rider(Soldier, Human);
    ASSERT_TRUE(soldier->Unlimbo(Coord(11 * 256 + 128, 10 * 256 + 128, 0), DirType{0, 0}));
    // 40 of 100: the soldier is hurt, so its refusal is about its kind and not about its health.
    // The two aircraft are likewise left at 100 of 200.
    soldier->Strength = 40;
    AircraftTypeClass* jet_type = new AircraftTypeClass("CJETB");
    jet_type->Strength = 200;
    AircraftClass* landed = new AircraftClass(jet_type, Human);
    AircraftClass* flying = new AircraftClass(jet_type, Human);
    // Put down as a scenario puts them, without asking the cells.
    ScenarioInit++;
    bool const placed = landed->Unlimbo(Coord(12 * 256 + 128, 12 * 256 + 128, 0), DirType{0, 0}) &&
                        flying->Unlimbo(Coord(12 * 256 + 128, 10 * 256 + 128, 0), DirType{0, 0});
    // Lowered again before the ASSERT, since a failed ASSERT returns at once and would leave the
    // counter raised for later cases.
    ScenarioInit--;
    ASSERT_TRUE(placed);
    landed->Strength = 100;
    // The ground's own height at that spot is what makes On_Ground true; the other aircraft is
    // lifted to 1000 in the next line.
    landed->Location.Z = Map.Get_Height_GL(landed->Location);
    flying->Location.Z = 1000;
    flying->Strength = 100;
    // The rows below mean nothing unless one aircraft is down and the other is up, so this is
    // asserted first.
    ASSERT_TRUE(landed->On_Ground());
    ASSERT_FALSE(flying->On_Ground());

    // ACTION_SELECT is the ordinary answer over one of the player's own objects, here given
    // because there is no mending to offer.
    EXPECT_EQ(healer->What_Action(soldier, true), ACTION_SELECT);
    EXPECT_EQ(healer->What_Action(flying, true), ACTION_SELECT);
    EXPECT_EQ(healer->What_Action(landed, true), ACTION_GREPAIR);
    EXPECT_EQ(healer->Can_Fire(soldier, 0, false), FIRE_ILLEGAL_TARGET);
    EXPECT_EQ(healer->Can_Fire(flying, 0, false), FIRE_ILLEGAL_TARGET);
    // Only the illegal target is excluded. The healer may still be unable to fire for another
    // reason, such as its facing, without breaking the rule tested.
    EXPECT_NE(healer->Can_Fire(landed, 0, false), FIRE_ILLEGAL_TARGET);
    // The fixture's TearDown deletes units, soldiers, buildings and animations, not aircraft, so
    // these two are deleted by hand.
    delete landed;
    delete flying;
}

// ---- The pointer over buildings, transports and the vehicle itself ----

// A building whose answer to "may I enter" is set by the test; it counts the questions.
class Answering : public BuildingClass {
public:
    Answering(BuildingTypeClass* type, HouseClass* house, int answer)
        : BuildingClass(type, house), Answer(answer) {}
    // Only message 15 is answered and counted here; the rest reach the real building, so other
    // traffic during the test behaves as usual and does not disturb the count.
    int Receive_Message(ObjectClass* from, int message, long& parameter) override {
        if (message != 15) return BuildingClass::Receive_Message(from, message, parameter);
        Asked++;
        return Answer;
    }
    int Answer;
    int Asked = 0;
};

// The player's unarmed vehicle over an allied building: a building that lets it in is entered
// (a flyer cannot), a grinder repairs (expansion), a repair bay or bunker that lets it in is
// driven onto while it carries nobody and has no contact; a "no" or an enemy's leaves the
// selection. Worked from the steps of the vehicle's answer, both editions.
TEST_F(UnitCombat, APointerOverABuildingEntersRepairsOrDrivesOn) {
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 30; x++)
            if (Map.Is_Valid(Cell(short(x), short(y)))) At(x, y).VisFlags |= CellClass::VIS_MAPPED;
    // At most one of the special flags is set for a row. PLAIN sets none of them and so shows the
    // answer that the others depart from.
    enum Kind { PLAIN, GRINDER, REPAIR_BAY, BUNKER };
    struct Case {
        char const* what;
        Kind kind;
        int answer;
        bool enemy, flyer, carrying;
        ActionType base, expansion;
        // 1 where the building is consulted and 0 for an enemy's, which is ruled out before any
        // question is put. Asking twice would fail the row too.
        int asked;
    } const cases[] = {
        {"lets it in", PLAIN, 1, false, false, false, ACTION_ENTER, ACTION_ENTER, 1},
        {"lets a flyer in", PLAIN, 1, false, true, false, ACTION_NO_ENTER, ACTION_NO_ENTER, 1},
        {"says no", PLAIN, 10, false, false, false, ACTION_SELECT, ACTION_SELECT, 1},
        {"does not answer", PLAIN, 0, false, false, false, ACTION_SELECT, ACTION_SELECT, 1},
        {"an enemy's", PLAIN, 1, true, false, false, ACTION_SELECT, ACTION_SELECT, 0},
        {"a grinder", GRINDER, 1, false, false, false, ACTION_ENTER, ACTION_REPAIR, 1},
        {"a repair bay", REPAIR_BAY, 1, false, false, false, ACTION_MOVE, ACTION_MOVE, 1},
        {"a repair bay, carrying one", REPAIR_BAY, 1, false, false, true, ACTION_ENTER, ACTION_ENTER, 1},
        {"a repair bay that says no", REPAIR_BAY, 10, false, false, false, ACTION_SELECT, ACTION_SELECT, 1},
        {"a bunker", BUNKER, 1, false, false, false, ACTION_ENTER, ACTION_MOVE, 1},
        {"a bunker, carrying one", BUNKER, 1, false, false, true, ACTION_ENTER, ACTION_ENTER, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        BuildingTypeClass* type = new BuildingTypeClass("CPLACE");
        type->Strength = 500;
        type->Selectable = true;
#if TV2_EDITION_QM
        // Set for the expansion alone. In the base edition the grinder and the bunker rows are
        // therefore plain buildings, which is why their base column says ACTION_ENTER.
        type->Grinding = c.kind == GRINDER;
        type->Bunker = c.kind == BUNKER;
#endif
        type->UnitRepair = c.kind == REPAIR_BAY;
        Answering* place = new Answering(type, c.enemy ? Computer : Human, c.answer);
        // The building is given a location and taken out of limbo by hand, without Unlimbo, so it
        // occupies no cells and no placement rule comes into play. It is put back into limbo
        // before it is deleted.
        place->Location = Coord(24 * 256 + 128, 20 * 256 + 128, 0);
        place->IsInLimbo = false;
        UnitTypeClass* mover = Make_Type("CMOVER");
        mover->MovementZone = c.flyer ? MZONE_FLY : MZONE_NORMAL;
        UnitClass* unit = Place(20, 20, mover, Human);
        // A single passenger turns the repair bay and bunker rows from driving on to ACTION_ENTER,
        // although the building gives the same 1.
        if (c.carrying) Board(unit, new Rider(Soldier, Human));
        // The macro is used as a value here, so it must be defined as 0 or 1 in both editions and
        // not merely left undefined in one.
        EXPECT_EQ(unit->What_Action(place, true), TV2_EDITION_QM ? c.expansion : c.base);
        EXPECT_EQ(place->Asked, c.asked);
        place->IsInLimbo = true;
        delete place;
        Clear_Objects();
    }
}

// The player's vehicle over an allied transport: room gives Enter, a full or too small hold or
// one on the move NoEnter; an enemy's transport is not asked; a healer over a damaged transport
// mends it before anything else.
TEST_F(UnitCombat, APointerOverATransportAsksItForRoom) {
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 30; x++)
            if (Map.Is_Valid(Cell(short(x), short(y)))) At(x, y).VisFlags |= CellClass::VIS_MAPPED;
    WeaponTypeClass* mend = new WeaponTypeClass("CMENDT");
    mend->Damage = -20;
    mend->Range = 1024;
    // The soldiers fill the hold of 2 by this size: one aboard leaves 1 + 1 = 2, which fits the
    // mover, and two give 2 + 1 = 3, which does not.
    Soldier->Size = 1.0;
    struct Case {
        char const* what;
        // The mover has size 1.0, so 2.0 admits it, while 0.5 keeps it out of an empty hold.
        double size_limit;
        int aboard; // soldiers of size 1 already in the hold of 2
        bool moving, enemy, healer, damaged;
        ActionType expected;
    } const cases[] = {
        {"room for it", 2.0, 0, false, false, false, false, ACTION_ENTER},
        {"room for one more", 2.0, 1, false, false, false, false, ACTION_ENTER},
        {"full", 2.0, 2, false, false, false, false, ACTION_NO_ENTER},
        {"too small for it", 0.5, 0, false, false, false, false, ACTION_NO_ENTER},
        {"on the move", 2.0, 0, true, false, false, false, ACTION_NO_ENTER},
        {"an enemy's", 2.0, 0, false, true, false, false, ACTION_SELECT},
        {"damaged, under a healer", 2.0, 0, false, false, true, true, ACTION_GREPAIR},
        {"healthy, under a healer", 2.0, 0, false, false, true, false, ACTION_ENTER},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        UnitTypeClass* apc = Make_Type("CAPCT");
        apc->Passengers = 2;
        apc->SizeLimit = c.size_limit;
        UnitTypeClass* mover = Make_Type("CMOVERT");
        mover->Size = 1.0;
        // The mover is armed only in the healer rows; a null weapon leaves it with nothing to mend
        // or shoot with, so boarding is the question asked.
        mover->GetWeapon(0).WeaponType = c.healer ? mend : nullptr;
        UnitClass* transport = Place(24, 20, apc, c.enemy ? Computer : Human);
        for (int i = 0; i < c.aboard; i++) Board(transport, new Rider(Soldier, Human));
        // 100 of 300. The mender's row still has an empty hold, so ACTION_GREPAIR shows that
        // mending is looked at before room.
        if (c.damaged) transport->Strength = 100;
        if (c.moving) transport->Locomotor->Move_To(Coord(27 * 256 + 128, 20 * 256 + 128, 0));
        // Confirms that the order to move, or its absence, really shows in the locomotor;
        // otherwise the row on the move would test a standing transport.
        ASSERT_EQ(bool(transport->Locomotor->Is_Moving()), c.moving);
        UnitClass* unit = Place(20, 20, mover, Human);
        EXPECT_EQ(unit->What_Action(transport, true), c.expected);
        // The transport is stopped before it is taken off the map, so it is not removed in the
        // middle of a drive.
        transport->Locomotor->Stop_Moving();
        Clear_Objects();
    }
}

// A click on the player's only selected vehicle asks it to deploy or unload: a transport needs a
// passenger who can stand on the land and must be on the ground unless it hovers; a vehicle that
// becomes a building needs the building's site clear of all but itself; one that does none of it
// has nothing to do there.
TEST_F(UnitCombat, AClickOnItselfDeploysOrUnloadsWhereItMay) {
    for (int y = 0; y < 30; y++)
        for (int x = 0; x < 30; x++)
            if (Map.Is_Valid(Cell(short(x), short(y)))) At(x, y).VisFlags |= CellClass::VIS_MAPPED;
    BuildingTypeClass* yard = BuildingTypeClass::Find_Or_Make("CYARD");
    // The foundation comes from the art text, so that is loaded before Read_INI reads the type;
    // the site check needs the 3 by 3 size.
    Load_Rules_Text(ArtINI, "[CYARD]\r\nFoundation=3x3\r\n");
    HXINIClass ini;
    Load_Rules_Text(ini, "[CYARD]\r\nStrength=100\r\n");
    ASSERT_TRUE(yard->Read_INI(ini));
    // This picks the column of the land costs that decides whether the passenger can step out; the
    // rock rows set exactly that entry to 0.
    Soldier->SpeedType = SPEED_FOOT;
    enum Kind { PLAIN, TRANSPORT, HOVER_TRANSPORT, SIMPLE, DEPLOY_FIRE, YARD, BUNKERED, BUNKERED_TRANSPORT };
    struct Case {
        char const* what;
        Kind kind;
        int aboard;
        bool rock;    // the cell's land is closed to the passenger's feet
        int height;   // above the ground, leptons
        bool blocked; // another vehicle stands on the building's site
        ActionType base, expansion;
    } const cases[] = {
        {"a plain tank", PLAIN, 0, false, 0, false, ACTION_NOMOVE, ACTION_NOMOVE},
        {"an empty transport", TRANSPORT, 0, false, 0, false, ACTION_NO_DEPLOY, ACTION_NO_DEPLOY},
        {"a loaded transport", TRANSPORT, 1, false, 0, false, ACTION_SELF, ACTION_SELF},
        {"a loaded transport on rock", TRANSPORT, 1, true, 0, false, ACTION_NO_DEPLOY, ACTION_NO_DEPLOY},
        {"a loaded transport in the air", TRANSPORT, 1, false, 100, false, ACTION_NO_DEPLOY,
         ACTION_NO_DEPLOY},
        {"a loaded hovering transport", HOVER_TRANSPORT, 1, false, 100, false, ACTION_SELF, ACTION_SELF},
        {"a simple deployer", SIMPLE, 0, false, 0, false, ACTION_SELF, ACTION_SELF},
        // Only the expansion's vehicles deploy to fire.
        {"a deploy-fire vehicle", DEPLOY_FIRE, 0, false, 0, false, ACTION_NO_DEPLOY, ACTION_SELF},
        {"a yard vehicle, site clear", YARD, 0, false, 0, false, ACTION_SELF, ACTION_SELF},
        {"a yard vehicle, site taken", YARD, 0, false, 0, true, ACTION_NO_DEPLOY, ACTION_NO_DEPLOY},
        // Only the expansion has bunkers: a vehicle in one is let out, transport or not.
        {"a plain tank in a bunker", BUNKERED, 0, false, 0, false, ACTION_NOMOVE, ACTION_SELF},
        {"an empty transport in a bunker", BUNKERED_TRANSPORT, 0, false, 0, false, ACTION_NO_DEPLOY,
         ACTION_SELF},
    };
    // One bunker serves all rows. It never enters the map: the vehicle needs nothing but a link to
    // it.
    BuildingClass* bunker = new BuildingClass(new BuildingTypeClass("CBUNKER"), Human);
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        UnitTypeClass* type = Make_Type("CSELF");
        // Two seats for the three transport kinds and none for the others, so the others do not
        // count as transports at all.
        type->Passengers =
            c.kind == TRANSPORT || c.kind == HOVER_TRANSPORT || c.kind == BUNKERED_TRANSPORT ? 2 : 0;
        type->SizeLimit = 2;
        if (c.kind == HOVER_TRANSPORT) type->SpeedType = SPEED_HOVER;
        type->IsSimpleDeployer = c.kind == SIMPLE;
        type->DeployFire = c.kind == DEPLOY_FIRE;
        // Null for all kinds but the yard, which keeps the site check out of the other rows.
        type->DeploysInto = c.kind == YARD ? yard : nullptr;
        // Off the yard's 3 x 3 site north-west of the vehicle, or on its far corner.
        if (c.blocked)
            Place(21, 21, Tank, Computer);
        else
            Place(25, 25, Tank, Computer);
        // The other vehicle is already down at this point, so the site is either clear or taken
        // before the question is asked.
        UnitClass* unit = Place(20, 20, type, Human);
#if TV2_EDITION_QM
        if (c.kind == BUNKERED || c.kind == BUNKERED_TRANSPORT) unit->BunkerLink = bunker;
#endif
        for (int i = 0; i < c.aboard; i++) Board(unit, new Rider(Soldier, Human));
        // The land and its cost are shared by later rows, and Clear_Objects does not put them
        // back, so both are noted here and restored at the end of the round.
        LandType const land = LandType(At(20, 20).Land);
        float const cost = Ground[LAND_ROCK].Cost[SPEED_FOOT];
        if (c.rock) {
            At(20, 20).Land = LAND_ROCK;
            // A cost of 0 closes the land to feet. Both the cell's land and the cost are set, so
            // the result does not hang on the default rules for rock.
            Ground[LAND_ROCK].Cost[SPEED_FOOT] = 0.0f;
        }
        // Only the height changes; the vehicle stays listed in its cell. At 100 leptons the plain
        // transport counts as off the ground, and the hovering one is let through.
        unit->Location.Z += c.height;
        CurrentObject.Clear();
        // The click on itself means deploying only for a sole selection, so the list holds this
        // vehicle and nothing else.
        CurrentObject.Add(unit);
        EXPECT_EQ(unit->What_Action(unit, true), TV2_EDITION_QM ? c.expansion : c.base);
        // The question left the cells as they were.
        EXPECT_EQ(At(20, 20).Cell_Unit(), unit);
        CurrentObject.Clear();
        // The height, selection and links are undone before Clear_Objects, so the unit is removed
        // in the state in which it was placed.
        unit->Location.Z -= c.height;
        At(20, 20).Land = land;
        Ground[LAND_ROCK].Cost[SPEED_FOOT] = cost;
#if TV2_EDITION_QM
        unit->BunkerLink = nullptr;
#endif
        Clear_Objects();
    }
    delete bunker;
}

TEST_F(UnitCombat, ADyingVehicleCannotFire) {
#if TV2_EDITION_QM
    UnitClass* gun = Place(20, 20, Tank, Human);
    UnitClass* target = Place(22, 20, Tank, Computer);
    // 0 is the counter's first step of dying and -1 means not dying. Strength is left alone, so
    // the refusal comes from the counter.
    gun->DeathCounter = 0;
    EXPECT_EQ(gun->Can_Fire(target, 0, false), FIRE_UNABLE);
    gun->DeathCounter = -1;
#else
    GTEST_SKIP() << "the base edition's gun has no dying test";
#endif
}

TEST_F(UnitCombat, AVehicleThatCannotFireOnTheMoveReloadsOnlyStanding) {
    UnitTypeClass* launcher = Make_Type("CLAUNCH");
    launcher->Ammo = 3;
    launcher->Reload = 40;
    // One vehicle serves all rows, which is why each row sets its ammunition, movement and timer
    // afresh.
    UnitClass* unit = Place(20, 20, launcher, Human);
    struct Case {
        char const* what;
        // Movement holds a round back only when mobile_fire is false; the last row shows that with
        // it true a moving vehicle reloads like a standing one.
        bool mobile_fire, moving, running;
        int left, ammo_after, left_after;
        bool running_after;
    } const cases[] = {
        // Standing: a run-out timer gives a round and starts the next 40 frames.
        {"standing, due", false, false, true, 0, 2, 40, true},
        {"standing, 5 left", false, false, true, 5, 1, 5, true},
        // Moving: a running timer starts again with one frame more, so a due round waits.
        {"moving, due", false, true, true, 0, 1, 1, true},
        {"moving, 5 left", false, true, true, 5, 1, 6, true},
        // A stopped timer with time left gets one more frame; one with none still reloads.
        {"moving, stopped, 4 left", false, true, false, 4, 1, 5, false},
        {"moving, stopped, none left", false, true, false, 0, 2, 40, true},
        {"mobile fire, moving, due", true, true, true, 0, 2, 40, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        launcher->MobileFire = c.mobile_fire;
        // One round of three leaves room for another, so a full magazine is never what stops the
        // reload.
        unit->Ammo = 1;
        if (c.moving)
            unit->Locomotor->Move_To(Coord(25 * 256 + 128, 20 * 256 + 128, 0));
        else
            unit->Locomotor->Stop_Moving();
        ASSERT_EQ(unit->Locomotor->Is_Moving(), c.moving);
        // Assigning a value starts the timer with that many frames. Stop then freezes it with the
        // time still left, which gives the rows of a stopped timer.
        unit->ReloadTimer = c.left;
        if (!c.running) unit->ReloadTimer.Stop();
        // The call stands for one frame, and Frame itself does not advance, so the timer's value
        // can be compared exactly. Moving with 5 left gives 6; standing with 0 left gives 2 rounds
        // and a fresh 40.
        unit->Reload();
        EXPECT_EQ(unit->Ammo, c.ammo_after);
        EXPECT_EQ(unit->ReloadTimer.Value(), c.left_after);
        EXPECT_EQ(unit->ReloadTimer.Is_Active(), c.running_after);
    }
    unit->Locomotor->Stop_Moving();
}

TEST_F(UnitCombat, ABerserkVehicleIgnoresEveryOrder) {
#if TV2_EDITION_QM
    UnitClass* tank = Place(20, 20, Tank, Human);
    UnitClass* enemy = Place(22, 20, Tank, Computer);
    tank->IsBerserk = true;
    ActionType const orders[] = {ACTION_MOVE, ACTION_ATTACK, ACTION_ENTER, ACTION_SELF, ACTION_GUARD_AREA};
    for (ActionType order : orders) {
        // An order can name an object or a cell, and both overloads must refuse it.
        EXPECT_FALSE(tank->Active_Click_With(order, enemy, false)) << order;
        EXPECT_FALSE(tank->Active_Click_With(order, Cell(25, 25), Cell(25, 25), false)) << order;
    }
    // The refusals alone would not show whether an order had been partly carried out, so the
    // destination and the target must be empty too.
    EXPECT_EQ(tank->Destination, nullptr);
    EXPECT_EQ(tank->Target, nullptr);
#else
    GTEST_SKIP() << "the base edition has no berserk crews";
#endif
}

// ---- Death ----

TEST_F(UnitCombat, AKilledTankLeavesItsCellExplodesAndIsDeleted) {
    AnimTypeClass* boom = new AnimTypeClass("CBOOM");
    AnimTypeClass* wreck = new AnimTypeClass("CWRECK");
    UnitTypeClass* type = Make_Type("CEXPL");
    type->Explosion.Add(boom);
    type->DestroyAnim.Add(wreck);
    UnitClass* tank = Place(20, 20, type, Human);
    UnitClass* killer = Place(22, 20, Tank, Computer);
    // The count is taken before the hit and compared as a difference, so animations already there
    // do not matter. Each list has one entry, which gives 1 + 1 = 2 new ones.
    int const anims = Anims.Count();
    EXPECT_EQ(Kill(tank, killer), RESULT_DESTROYED);
    EXPECT_EQ(Anims.Count(), anims + 2) << "one explosion, one wreck";
    // The cell is freed in the moment of death and not at the deletion, so something else may
    // drive in during the same frame.
    EXPECT_EQ(At(20, 20).Cell_Unit(), nullptr) << "the cell is free";
    EXPECT_EQ(tank->Strength, 0);
    Process_Deferred_Deletion();
    // ID only searches the list for the pointer and does not read the unit, so it may be asked
    // after the deletion.
    EXPECT_EQ(Units.ID(tank), -1) << "deleted at the end of the frame";
}

TEST_F(UnitCombat, ATypeWithDeathFramesStaysAtStrengthOneUntilItsCounterEnds) {
    UnitTypeClass* type = Make_Type("CDYING");
    type->DeathFrames = 4;
    UnitClass* tank = Place(20, 20, type, Human);
    // The result is the same as for a plain death, although the unit is still there; the caller
    // cannot tell the two apart by it.
    EXPECT_EQ(Kill(tank), RESULT_DESTROYED);
    EXPECT_EQ(tank->Strength, 1);
    // 0 is the first death frame. Nothing in this test runs the unit's frames, so the counter
    // stays there.
    EXPECT_EQ(tank->DeathCounter, 0);
    EXPECT_TRUE(tank->IsAlive);
    // The deferred deletions are carried out to show that the dying unit was not among them.
    Process_Deferred_Deletion();
    EXPECT_NE(Units.ID(tank), -1) << "kept on the map to show its death frames";
}

struct SinkCase {
    double weight;
    double sinking_weight;
    bool organic;
    bool underwater;
    bool sinks;
};

// Sinking needs a weight at or above the limit: 3.0 against 3.0 and against 2.0 sinks, 3.0 against
// 4.0 does not. An organic or underwater vessel of enough weight still dies outright.
TEST_F(UnitCombat, AHeavyShipSinksAndALightOrOrganicOrDivingOneDoesNot) {
    SinkCase const cases[] = {
        {3.0, 3.0, false, false, true}, {3.0, 2.0, false, false, true}, {3.0, 4.0, false, false, false},
        {3.0, 3.0, true, false, false}, {3.0, 3.0, false, true, false},
    };
    for (SinkCase const& c : cases) {
        Rule->ShipSinkingWeight = c.sinking_weight;
        UnitTypeClass* ship = Make_Type("CSHIP");
        ship->Naval = true;
        ship->Weight = c.weight;
        ship->Organic = c.organic;
        ship->Underwater = c.underwater;
        UnitClass* boat = Place(20, 20, ship, Human);
        At(20, 20).Land = LAND_WATER;
        // The base edition asks the tile: the cell is given the first tile of the water set.
        int const water_set = IsometricTileTypeClass::WaterSet;
        int const tile = At(20, 20).IsoTileTypeIndex;
        // The set's first tile and the cell's tile are both 40, so the cell counts as water by its
        // tile as well as by its land. The old values are put back after the row.
        IsometricTileTypeClass::WaterSet = 40;
        At(20, 20).IsoTileTypeIndex = 40;
        EXPECT_EQ(Kill(boat), RESULT_DESTROYED);
        EXPECT_EQ(boat->IsSinking, c.sinks) << "weight " << c.weight << " sinking weight " << c.sinking_weight
                                            << " organic " << c.organic << " underwater " << c.underwater;
        // A sinking ship is held at strength 1 and stays listed, so it can go down over time; the
        // others are at 0 and are removed with the deferred deletions.
        EXPECT_EQ(boat->Strength, c.sinks ? 1 : 0);
        Process_Deferred_Deletion();
        EXPECT_EQ(Units.ID(boat) != -1, c.sinks);
        Clear_Objects();
        At(20, 20).Land = LAND_CLEAR;
        At(20, 20).IsoTileTypeIndex = tile;
        IsometricTileTypeClass::WaterSet = water_set;
    }
}

TEST_F(UnitCombat, OnlyAForcedHitReachesATankOnItsWarFactoryFloor) {
    BuildingTypeClass* factory_type = new BuildingTypeClass("CWEAP");
    factory_type->WeaponsFactory = true;
    factory_type->Strength = 1000;
    BuildingClass* factory = new BuildingClass(factory_type, Human);
    ASSERT_TRUE(factory->Unlimbo(Coord(20 * 256 + 128, 20 * 256 + 128, 0), DirType{0, 0}));
    UnitClass* tank = new UnitClass(Tank, Human);
    // The tank is put by hand on the very spot of the factory and does not go through Unlimbo.
    tank->Location = Coord(20 * 256 + 128, 20 * 256 + 128, 0);
    tank->IsInLimbo = false;
    // The list of links must have its one place before Links[0] is written.
    tank->SetLinkCount(1);
    tank->Links[0] = factory;
    // The result and the strength are noted before the second hit, because the forced hit changes
    // the same unit.
    ResultType const unforced = Hit(tank, 50);
    int const after_unforced = tank->Strength;
    ResultType const forced = Hit(tank, 50, nullptr, true);
#if TV2_EDITION_QM
    EXPECT_EQ(unforced, RESULT_NONE);
    EXPECT_EQ(after_unforced, 300);
#else
    EXPECT_NE(unforced, RESULT_NONE) << "the base edition shields nobody on the floor";
    EXPECT_EQ(after_unforced, 250);
#endif
    EXPECT_NE(forced, RESULT_NONE);
    // Compared with the strength after the first hit and not with a fixed number, so the check
    // serves both editions: they start the second hit from 300 or from 250.
    EXPECT_LT(tank->Strength, after_unforced);
    // The contact is cut and the tank marked as off the map before teardown, matching the fact
    // that it never entered a cell.
    tank->Links[0] = nullptr;
    tank->IsInLimbo = true;
}

TEST_F(UnitCombat, ATransportKilledAt209LeptonsKillsItsPassengersAndAt208LetsThemOut) {
    UnitTypeClass* apc = Make_Type("CAPC");
    apc->Passengers = 4;
    apc->SizeLimit = 10;
    for (int height : {208, 209}) {
        UnitClass* transport = Place(20, 20, apc, Human);
        std::vector<Rider*> riders;
        for (int i = 0; i < 2; i++) riders.push_back(Board(transport, new Rider(Soldier, Human)));
        // The height is set after placing and boarding, so those happen on the ground. Here the
        // height stands in for a transport shot down in flight.
        transport->Location.Z = height;
        EXPECT_EQ(Kill(transport), RESULT_DESTROYED);
        // The hold is empty in both cases, so it does not tell who lived. The riders themselves
        // are asked: in limbo means dead aboard, on the map means let out.
        EXPECT_EQ(transport->Cargo.How_Many(), 0);
        for (Rider* rider : riders) {
            if (height >= 209) {
                EXPECT_TRUE(rider->IsInLimbo) << "dies aboard at " << height;
            } else {
                EXPECT_FALSE(rider->IsInLimbo) << "let out at " << height;
            }
        }
        // The riders' own fields are read before this line; after it only their pointers are
        // looked up, as the dead ones are freed.
        Process_Deferred_Deletion();
        for (Rider* rider : riders) EXPECT_EQ(Infantry.ID(rider) != -1, height < 209) << height;
        Clear_Objects();
    }
}

// The passenger carries its answer with it, so each row sets what the wreck's cell says to it.
// MOVE_MOVING_BLOCK still lets it out, since such a block clears by itself, while MOVE_CLOAK and
// MOVE_NO cost it its life.
TEST_F(UnitCombat, APassengerTheCellRefusesDiesAndOneItMayWaitForIsPlaced) {
    UnitTypeClass* apc = Make_Type("CAPC");
    apc->Passengers = 4;
    apc->SizeLimit = 10;
    UnitTypeClass* small = Make_Type("CSMALL");
    small->Size = 1;
    struct {
        MoveType answer;
        bool placed;
    } const cases[] = {{MOVE_OK, true}, {MOVE_CLOAK, false}, {MOVE_MOVING_BLOCK, true}, {MOVE_NO, false}};
    for (auto const& c : cases) {
        UnitClass* transport = Place(20, 20, apc, Human);
        // Board returns the passenger in its own class, so the test keeps a Placed pointer and
        // needs no cast.
        Placed* passenger = Board(transport, new Placed(small, Human, c.answer));
        EXPECT_EQ(Kill(transport), RESULT_DESTROYED);
        EXPECT_EQ(!passenger->IsInLimbo, c.placed) << "cell answer " << c.answer;
        Process_Deferred_Deletion();
        EXPECT_EQ(Units.ID(passenger) != -1, c.placed) << "cell answer " << c.answer;
        Clear_Objects();
    }
}

TEST_F(UnitCombat, FourPassengersOfAWreckStandOnItsCellOrAreDead) {
    UnitTypeClass* apc = Make_Type("CAPC");
    apc->Passengers = 4;
    apc->SizeLimit = 10;
    // The transport and its riders belong to the computer, because the survivors' order checked
    // below is the one for a computer's soldiers.
    UnitClass* transport = Place(20, 20, apc, Computer);
    std::vector<Rider*> riders;
    // Rider answers MOVE_OK to any cell, so no one is refused by the cell; only the lack of a free
    // spot can leave a rider aboard.
    for (int i = 0; i < 4; i++) riders.push_back(Board(transport, new Rider(Soldier, Computer)));
    EXPECT_EQ(Kill(transport), RESULT_DESTROYED);
    EXPECT_EQ(transport->Cargo.How_Many(), 0);
    // The count and the chain are separate fields, so both are checked to be empty.
    EXPECT_EQ(transport->Cargo.Attached_Object(), nullptr);
    std::vector<Rider*> placed;
    for (Rider* rider : riders) {
        if (rider->IsInLimbo) continue; // no free spot was left: it died aboard
        placed.push_back(rider);
        EXPECT_EQ(rider->Get_Cell(), Cell(20, 20)) << "placed on the wreck's own cell";
        EXPECT_EQ(rider->Scattered, 1);
        EXPECT_EQ(rider->MissionQueue, MISSION_HUNT) << "a computer's survivor hunts";
    }
    // A cell has three spots off its centre for soldiers to be given: three stand, the fourth dies.
    EXPECT_EQ(placed.size(), 3u);
    for (std::size_t i = 0; i < placed.size(); i++)
        for (std::size_t j = i + 1; j < placed.size(); j++)
            EXPECT_NE(placed[i]->Center_Coord(), placed[j]->Center_Coord()) << "each on its own spot";
    std::vector<bool> standing;
    // Who is standing is written down before the deletion, because a dead rider's fields may not
    // be read after it.
    for (Rider* rider : riders) standing.push_back(!rider->IsInLimbo);
    Process_Deferred_Deletion();
    for (std::size_t i = 0; i < riders.size(); i++) EXPECT_EQ(Infantry.ID(riders[i]) != -1, standing[i]);
}

// Unforced, a kill on the ground lets passengers out, as the case of 208 leptons shows. The forced
// flag alone takes that away, with the same hold and the same cell.
TEST_F(UnitCombat, AForcedKillLeavesNoSurvivors) {
    UnitTypeClass* apc = Make_Type("CAPC");
    apc->Passengers = 4;
    apc->SizeLimit = 10;
    UnitClass* transport = Place(20, 20, apc, Human);
    Rider* rider = Board(transport, new Rider(Soldier, Human));
    EXPECT_EQ(Kill(transport, nullptr, true), RESULT_DESTROYED);
    EXPECT_TRUE(rider->IsInLimbo);
    Process_Deferred_Deletion();
    EXPECT_EQ(Infantry.ID(rider), -1);
}

TEST_F(UnitCombat, TheCrewEscapesByTheRulesChance) {
    // The highest draw's product is exactly 1.0, which is not below a chance of 1.0.
    EXPECT_EQ(2147483646.0 * CrewEscapeScale, 1.0);
    EXPECT_LT(2147483645.0 * CrewEscapeScale, 1.0);
    // All three kinds of crew are the same soldier, so it does not matter which of them the house
    // would be given.
    Rule->Technician = Soldier;
    Rule->AlliedCrew = Soldier;
    Rule->SovietCrew = Soldier;
    UnitTypeClass* crewed = Make_Type("CCREWED");
    crewed->Crewed = true;
    // The two ends need no luck: at 0.0 no draw can be below the chance, and at 1.0 the draw must
    // always be.
    for (double chance : {0.0, 1.0}) {
        Rule->CrewEscape = chance;
        int escaped = 0;
        for (int i = 0; i < 40; i++) {
            // Forty tanks spread over two rows of twenty cells, x from 15 to 34 and y 25 or 26, so
            // no survivor stands where a later tank is placed.
            UnitClass* tank = Place(15 + i % 20, 25 + i / 20, crewed, Human);
            int const before = Infantry.Count();
            Kill(tank);
            // The number of soldiers before and after the kill gives 0 or 1 for each tank, even
            // though earlier survivors are still on the map.
            escaped += Infantry.Count() - before;
        }
        EXPECT_EQ(escaped, chance == 0.0 ? 0 : 40) << "chance " << chance;
        for (int i = 0; i < Infantry.Count(); i++) {
            InfantryClass const* crew = Infantry[i];
            EXPECT_GE(crew->Strength, 5);
            EXPECT_LE(crew->Strength, 50);
            EXPECT_EQ(crew->Get_Mission(), MISSION_GUARD) << "a human's crew guards";
        }
        Process_Deferred_Deletion();
        Clear_Objects();
    }
}

TEST_F(UnitCombat, AHijackedWrecksTagPassesToTheHijackerAndSpringsNothing) {
    // The vehicle remembers its hijacker as an index into the infantry types, so the soldier's
    // position in that list is needed.
    int const thief_type = InfantryTypes.ID(Soldier);
    ASSERT_GE(thief_type, 0);
    // A real tag whose trigger type passes it on to survivors.
    TagClass* tag = tag_springs::Make("UCINHERIT", {7, 48, 29}, PERSISTANT_PERSISTANT, true);
    Tags.push_back(tag);
    UnitClass* tank = Place(20, 20, Tank, Human);
    UnitClass* killer = Place(22, 20, Tank, Computer);
    tank->Attach_Tag(tag);
    tank->HijackerType = thief_type;
    int const before = Infantry.Count();
    // A killer is given on purpose: with one, an ordinary vehicle would spring all three of the
    // tag's events, so their absence here means something.
    Kill(tank, killer);
    ASSERT_EQ(Infantry.Count(), before + 1) << "the hijacker leaves the wreck";
    // A new soldier joins the end of the list, so the last entry is the hijacker that has just
    // left the wreck.
    EXPECT_EQ(Infantry[Infantry.Count() - 1]->Class, Soldier);
    EXPECT_EQ(Infantry[Infantry.Count() - 1]->AttachedTag, tag);
    // The tag lives on with the hijacker, so the vehicle's death must not count as its loss; none
    // of the three events may have been sprung.
    for (int i = 0; i < TagSprings.Count(); i++) {
        int const event = TagSprings[i].Event;
        EXPECT_TRUE(event != 7 && event != 48 && event != 29) << "event " << event;
    }
}

TEST_F(UnitCombat, AVehiclesTagSpringsDestroyedThenItsTwoLossEvents) {
    for (bool with_killer : {true, false}) {
        TagSprings.Clear();
        // Each round makes a tag under its own name, so the second does not find the trigger of
        // the first.
        TagClass* tag = tag_springs::Make(with_killer ? "UCLOSS1" : "UCLOSS0", {7, 48, 29});
        Tags.push_back(tag);
        UnitClass* tank = Place(20, 20, Tank, Human);
        UnitClass* killer = Place(22, 20, Tank, Computer);
        tank->Attach_Tag(tag);
        Kill(tank, with_killer ? killer : nullptr);
        std::vector<int> events;
        for (int i = 0; i < TagSprings.Count(); i++)
            if (TagSprings[i].Object == tank &&
                (TagSprings[i].Event == 7 || TagSprings[i].Event == 48 || TagSprings[i].Event == 29))
                events.push_back(TagSprings[i].Event);
        // Event 7 needs somebody who did the destroying, so without a killer it falls out and the
        // two others keep their order.
        std::vector<int> const expected =
            with_killer ? std::vector<int>{7, 48, 29} : std::vector<int>{48, 29};
        EXPECT_EQ(events, expected) << "killer " << with_killer;
        Process_Deferred_Deletion();
        Clear_Objects();
    }
}

TEST_F(UnitCombat, ASaveWithPassengersAboardLoadsThemInTheSameOrder) {
    UnitTypeClass* apc = Make_Type("CAPC");
    apc->Passengers = 4;
    apc->SizeLimit = 10;
    UnitTypeClass* one = Make_Type("CONE");
    one->Size = 1;
    UnitClass* transport = Place(20, 20, apc, Human);
    // Boarded last first: the hold's order is third, second, first.
    std::vector<UnitClass*> aboard;
    for (int i = 0; i < 3; i++) {
        // Inserting at the front mirrors the hold, where the last to board comes first. The
        // strengths then read 102, 101, 100 along the chain, which tells the passengers apart
        // after loading.
        aboard.insert(aboard.begin(), Board(transport, new UnitClass(one, Human)));
        aboard.front()->Strength = 100 + i;
    }
    ASSERT_EQ(transport->Cargo.How_Many(), 3);
    std::vector<UnitClass*> things = {transport, aboard[0], aboard[1], aboard[2]};
    std::vector<tv2test::Bytes> saved;
    // Each unit is saved to bytes of its own. The passengers are separate objects, and the
    // transport's hold refers to them by pointer only.
    for (UnitClass* thing : things)
        saved.push_back(tv2test::Saved_In(false, [&](IStream* s) { return thing->Save(s, FALSE); }));
    std::vector<UnitClass*> loaded;
    for (tv2test::Bytes const& bytes : saved) {
        UnitClass* copy = new UnitClass();
        ASSERT_EQ(tv2test::Loaded_In(bytes, false, [&](IStream* s) { return copy->Load(s); }), S_OK);
        loaded.push_back(copy);
    }
    // The saved pointers hold old addresses. The house and the two types are not loaded again, so
    // each announces itself under its own address and the copies end up pointing at the originals.
    for (void* thing : {static_cast<void*>(Human), static_cast<void*>(apc), static_cast<void*>(one)})
        Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(thing)), thing);
    // The pointers can be replaced only after all four copies are loaded, because the transport
    // refers to passengers that are loaded after it.
    Swizzler.Process_Tables();
    ASSERT_EQ(loaded[0]->Cargo.How_Many(), 3);
    ObjectClass* walk = loaded[0]->Cargo.Attached_Object();
    for (int i = 0; i < 3; i++) {
        // The walk must meet the loaded copies themselves, not the original passengers that are
        // still alive in this test.
        ASSERT_EQ(walk, loaded[i + 1]) << "passenger " << i;
        EXPECT_EQ(walk->Strength, aboard[i]->Strength);
        walk = walk->NextObject;
    }
    EXPECT_EQ(walk, nullptr);
    for (UnitClass* copy : loaded) {
        // The copies are unhooked from one another before they are deleted, so that no deletion
        // follows the chain into a copy already freed or still to be freed.
        copy->Cargo.FirstPassenger = nullptr;
        copy->Cargo.PassengerCount = 0;
        copy->NextObject = nullptr;
        delete copy;
    }
}

TEST_F(UnitCombat, ABrokenPassengerChainIsEmptiedNotWalked) {
    UnitTypeClass* apc = Make_Type("CAPC");
    apc->Passengers = 2;
    apc->SizeLimit = 10;
    UnitTypeClass* one = Make_Type("CONE");
    BuildingTypeClass* hut_type = new BuildingTypeClass("CHUT");
    BuildingClass* hut = new BuildingClass(hut_type, Human);
    enum { LOOP, STRANGER, TOO_MANY, SOUND };
    // Three ways to break the chain and one sound hold as the control: a passenger that leads back
    // to itself, a building among the passengers, and a count of 4 for a chain of two.
    for (int kind : {LOOP, STRANGER, TOO_MANY, SOUND}) {
        UnitClass* transport = Place(20, 20, apc, Human);
        UnitClass* a = Board(transport, new UnitClass(one, Human));
        UnitClass* b = Board(transport, new UnitClass(one, Human));
        // The hold is b then a.
        if (kind == LOOP) b->NextObject = b;
        if (kind == STRANGER) b->NextObject = hut;
        if (kind == TOO_MANY) transport->Cargo.PassengerCount = 4;
        // The report goes to stderr, which is caught so that the text can be checked, and so that
        // the sound hold can be shown to say nothing.
        testing::internal::CaptureStderr();
        // True leaves the hold as it is; false means that it has been emptied. Reaching the next
        // line at all in the looped case shows that the walk has an end.
        bool const sound = transport->Keep_Sound_Cargo();
        std::string const said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(sound, kind == SOUND) << kind;
        EXPECT_EQ(said.find("passenger chain is broken") != std::string::npos, !sound) << kind;
        EXPECT_EQ(transport->Cargo.How_Many(), sound ? 2 : 0) << kind;
        // The links are cut by hand in all four cases, so that Clear_Objects does not run along a
        // looped or foreign chain. The two passengers are still in Units and are deleted from
        // there.
        a->NextObject = nullptr;
        b->NextObject = nullptr;
        transport->Cargo.FirstPassenger = nullptr;
        transport->Cargo.PassengerCount = 0;
        Clear_Objects();
    }
    delete hut;
}

// A loaded type pointer that names something of another kind is not asked for its name when the
// broken hold is reported.
TEST_F(UnitCombat, ABrokenHoldOfAVehicleWithAForeignTypeIsReportedWithoutItsName) {
    UnitTypeClass* apc = Make_Type("CAPC");
    apc->Passengers = 2;
    BuildingTypeClass* stranger = new BuildingTypeClass("CSTRANGER");
    UnitClass* transport = Place(20, 20, apc, Human);
    UnitClass* a = Board(transport, new UnitClass(Make_Type("CONE"), Human));
    // The passenger leads back to itself, so the chain has no end and the hold counts as broken.
    a->NextObject = a;
    transport->Cargo.PassengerCount = 2;
    // The pointer is made to name a building type, as a damaged save might. It is put right again
    // after the call, before anything else can read it.
    transport->Class = reinterpret_cast<UnitTypeClass*>(stranger);
    testing::internal::CaptureStderr();
    bool const sound = transport->Keep_Sound_Cargo();
    std::string const said = testing::internal::GetCapturedStderr();
    transport->Class = apc;
    EXPECT_FALSE(sound);
    // The word vehicle stands where a name would be, because the type cannot be trusted to have
    // one; the next check makes sure that the building type's name did not slip in.
    EXPECT_NE(said.find("units: vehicle: the passenger chain is broken"), std::string::npos) << said;
    EXPECT_EQ(said.find("CSTRANGER"), std::string::npos) << said;
    a->NextObject = nullptr;
    Clear_Objects();
}

// A saved vehicle type that names a thing of another kind (here the owner's house) is dropped at
// the end of the load: nothing reads it as a vehicle type.
TEST_F(UnitCombat, AVehicleTypeOfTheWrongKindIsDroppedAtTheLoadsEnd) {
    UnitClass* tank = Place(20, 20, Tank, Human);
    // The wrong pointer is in place only while the unit is saved; the tank gets its real type back
    // straight after.
    tank->Class = reinterpret_cast<UnitTypeClass*>(Human);
    tv2test::Bytes const bytes = tv2test::Saved_In(false, [&](IStream* s) { return tank->Save(s, FALSE); });
    tank->Class = Tank;
    UnitClass* loaded = new UnitClass();
    ASSERT_EQ(tv2test::Loaded_In(bytes, false, [&](IStream* s) { return loaded->Load(s); }), S_OK);
    // The house was saved twice, once as owner and once as type, under the same address.
    // Announcing it once therefore resolves both pointers.
    Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(Human)), Human);
    Swizzler.Process_Tables();
    // Makes sure that the wrong pointer really came through the load; without it the check after
    // Post_Load_Game would prove nothing.
    ASSERT_EQ(static_cast<void*>(loaded->Class), static_cast<void*>(Human));
    UnitClass::Post_Load_Game();
    EXPECT_EQ(loaded->Class, nullptr);
    // The owner is the same object as the wrong type, and it must stay: only the type pointer is
    // judged by kind.
    EXPECT_EQ(loaded->House, Human);
    // The cleaning runs over the other vehicles too, and a sound one must keep its type.
    EXPECT_EQ(tank->Class, Tank);
    // The copy was loaded as a unit on the map but stands in no cell, so it is marked as in limbo
    // before it is deleted.
    loaded->IsInLimbo = true;
    delete loaded;
}

// ---- Seeded duels ----

// Two hundred pairs trade hits until one dies: each hit takes the warhead's modified damage and
// never more than is left, a death comes exactly once with one wreck and one credited kill, and
// nothing is touched once deleted (the sanitizer build holds the last).
TEST_F(UnitCombat, TwoHundredSeededDuelsEndInExactlyOneDeathEach) {
    AnimTypeClass* wreck = new AnimTypeClass("CDUELWRECK");
    UnitTypeClass* type = Make_Type("CDUEL");
    type->DestroyAnim.Add(wreck);
    // A spread and a share below 1 make the damage depend on the distance drawn for each hit, so
    // that part of the calculation is tested as well.
    Shell->CellSpread = 1.0f;
    Shell->PercentAtMax = 0.25f;
    // The fixed seed gives the same two hundred duels in each run, so the pair and hit printed by
    // a failure can be found again.
    std::mt19937 draw(0xD0E1);
    int deaths = 0;
    for (int pair = 0; pair < 200; pair++) {
        UnitClass* a = Place(20, 20, type, Human);
        UnitClass* b = Place(23, 20, type, Computer);
        // From 1 to 300, the type's full strength, so some duels end on the first hit and others
        // take many.
        a->Strength = 1 + int(draw() % 300);
        b->Strength = 1 + int(draw() % 300);
        a->PrimaryFacing.Set(DirType{static_cast<unsigned short>(draw() & 0xFFFF), 0});
        b->PrimaryFacing.Set(DirType{static_cast<unsigned short>(draw() & 0xFFFF), 0});
        int const lost_a = Human->UnitsLost;
        int const lost_b = Computer->UnitsLost;
        // The kills are counted by the victim's house, so each side's count against the other is
        // read before the duel and compared as a difference after it.
        int const killed_by_a = Human->UnitsKilled[Computer->ID];
        int const killed_by_b = Computer->UnitsKilled[Human->ID];
        int const wrecks = Anims.Count();
        UnitClass* side[2] = {a, b};
        int turn = int(draw() % 2);
        int dead = -1;
        // The turn flips between 0 and 1, so the two fire alternately. The bound of 2000 hits ends
        // the loop should the damage ever come out as nothing, and the check after it reports
        // that.
        for (int hit = 0; hit < 2000 && dead < 0; hit++, turn ^= 1) {
            UnitClass* target = side[turn ^ 1];
            int const distance = int(draw() % 256);
            int const before = target->Strength;
            int const damage = 20 + int(draw() % 60);
            int const modified = Modify_Damage(damage, Shell, type->Armor, distance);
            // With 50 left, a modified damage of 30 leaves 20, while 50 or 60 leaves 0: the
            // strength never goes below zero, and an exact hit kills.
            int const expected = modified >= before ? 0 : before - modified;
            // Take_Damage works on this copy, so the damage drawn stays as it was used for the
            // expected value.
            int taken = damage;
            ResultType const result = target->Take_Damage(taken, distance, Shell, side[turn], false, false);
            if (expected == 0) {
                ASSERT_EQ(result, RESULT_DESTROYED) << "pair " << pair << " hit " << hit;
                dead = turn ^ 1;
            } else {
                ASSERT_EQ(target->Strength, expected) << "pair " << pair << " hit " << hit;
                ASSERT_NE(result, RESULT_DESTROYED);
            }
        }
        ASSERT_GE(dead, 0) << "pair " << pair << " never ended";
        deaths++;
        UnitClass* loser = side[dead];
        UnitClass* winner = side[dead ^ 1];
        EXPECT_EQ(loser->Strength, 0);
        EXPECT_FALSE(loser->IsAlive);
        EXPECT_EQ(Anims.Count(), wrecks + 1) << "one wreck, pair " << pair;
        // The losses of both houses are added, since either side may be the loser; exactly one of
        // the two differences must be 1.
        EXPECT_EQ(Human->UnitsLost - lost_a + Computer->UnitsLost - lost_b, 1) << "one credited loss";
        // The kill goes to the winner's house, against the loser's.
        EXPECT_EQ(Human->UnitsKilled[Computer->ID] - killed_by_a, dead == 1 ? 1 : 0) << "pair " << pair;
        EXPECT_EQ(Computer->UnitsKilled[Human->ID] - killed_by_b, dead == 0 ? 1 : 0) << "pair " << pair;
        EXPECT_GT(winner->Strength, 0);
        Process_Deferred_Deletion();
        EXPECT_EQ(Units.ID(loser), -1);
        // The loser has left the list and nothing was added after the pair, so the winner must be
        // its last entry.
        EXPECT_EQ(Units.ID(winner), Units.Count() - 1);
        Clear_Objects();
        while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
    }
    EXPECT_EQ(deaths, 200);
}

// ---- Crushing ----

struct CrushCase {
    char const* what;
    // How far the crusher's centre lies west of the victim's, in leptons; 127 is still crushed and
    // 128 is not.
    int dx;
    // The crusher's height, which must make no difference: 300 above still crushes at 127, and 300
    // below does not help at 128.
    int dz;
    bool ally;
    bool train;
    bool crushed;
};

TEST_F(UnitCombat, ACrusherFlattensWhatStandsWithin127LeptonsOfItsCentre) {
    CrushCase const cases[] = {
        {"enemy at 127", 127, 0, false, false, true},
        {"enemy at 128", 128, 0, false, false, false},
        {"enemy at 127, 300 higher", 127, 300, false, false, true},
        {"enemy at 128, 300 lower", 128, -300, false, false, false},
        {"ally under a tank", 0, 0, true, false, false},
        {"ally under a train", 0, 0, true, true, true},
    };
    for (CrushCase const& c : cases) {
        UnitTypeClass* crusher_type = Make_Type("CCRUSH");
        crusher_type->Crusher = true;
        crusher_type->IsTrain = c.train;
        UnitTypeClass* soft = Make_Type("CSOFT");
        soft->Crushable = true;
        UnitClass* victim = Place(20, 20, soft, c.ally ? Human : Computer);
        // The crusher is set down by hand, because it has to share the victim's cell at an exact
        // offset.
        UnitClass* crusher = new UnitClass(crusher_type, Human);
        // The victim's centre is at x = 5248, so 127 puts the crusher at 5121 and 128 at 5120.
        // Both still lie in cell 20, whose edge is 5120, so it is the distance that decides and
        // not the cell.
        crusher->Location = Coord(20 * 256 + 128 - c.dx, 20 * 256 + 128, c.dz);
        crusher->IsInLimbo = false;
        // With false the crushing is carried out; with true the same call only threatens, as the
        // next test shows.
        crusher->Overrun_Square(Cell(20, 20), false);
        // The victim leaves the map at once and is deleted with the deferred ones, so the two
        // checks stand on either side of that step.
        EXPECT_EQ(victim->IsInLimbo, c.crushed) << c.what;
        Process_Deferred_Deletion();
        EXPECT_EQ(Units.ID(victim) == -1, c.crushed) << c.what;
#if TV2_EDITION_QM
        EXPECT_FLOAT_EQ(crusher->PitchAngle, c.crushed ? -0.05f : 0.0f)
            << "a crushed vehicle jolts: " << c.what;
#endif
        crusher->IsInLimbo = true;
        Clear_Objects();
    }
}

TEST_F(UnitCombat, ThreateningACellWarnsItsOccupantsAndCrushesNobody) {
    UnitTypeClass* crusher_type = Make_Type("CCRUSH");
    crusher_type->Crusher = true;
    UnitTypeClass* soft = Make_Type("CSOFT");
    soft->Crushable = true;
    UnitClass* victim = Place(20, 20, soft, Computer);
    UnitClass* crusher = Place(21, 20, crusher_type, Human);
    // The victim is soft, an enemy and in the cell named, all that crushing would need, so the
    // flag alone spares it.
    crusher->Overrun_Square(Cell(20, 20), true);
    EXPECT_FALSE(victim->IsInLimbo);
    EXPECT_TRUE(victim->IsAlive);
}

struct ShouldCrushCase {
    char const* what;
    bool human;
    bool player_auto;
    bool type_auto;
    int iq;
    bool crushes;
};

TEST_F(UnitCombat, WhetherACrusherDrivesOverItsAttacker) {
    // 1024 leptons are four cells. The attacker stands two cells off, 512, and is well within
    // reach until the last check moves it.
    Rule->Crush = 1024;
    // The least IQ at which a computer's house crushes: 1 is below it, and 2 is enough.
    Rule->AutoCrush = 2;
    ShouldCrushCase const cases[] = {
        {"human, neither flag", true, false, false, 0, false},
        {"human, PlayerAutoCrush", true, true, false, 0, true},
        {"human, AutoCrush type", true, false, true, 0, true},
        {"computer below the IQ", false, false, false, 1, false},
        {"computer at the IQ", false, false, false, 2, true},
    };
    for (ShouldCrushCase const& c : cases) {
        Rule->PlayerAutoCrush = c.player_auto;
        UnitTypeClass* crusher_type = Make_Type("CCRUSH");
        crusher_type->Crusher = true;
        crusher_type->AutoCrush = c.type_auto;
        UnitTypeClass* soft = Make_Type("CSOFT");
        soft->Crushable = true;
        HouseClass* owner = c.human ? Human : Computer;
        owner->CurrentIQ = c.iq;
        UnitClass* crusher = Place(20, 20, crusher_type, owner);
        // The attacker always belongs to the other house, so it is an enemy whichever side owns
        // the crusher.
        UnitClass* attacker = Place(22, 20, soft, c.human ? Computer : Human);
        EXPECT_EQ(crusher->Should_Crush_It(attacker), c.crushes) << c.what;
        // The call only gives its opinion; the crusher has not been moved by it.
        EXPECT_EQ(crusher->Get_Cell(), Cell(20, 20)) << c.what;
        owner->Difficulty = DiffType(2);
        // This difficulty forbids it for both kinds of owner, even in the rows that would
        // otherwise crush.
        EXPECT_FALSE(crusher->Should_Crush_It(attacker)) << "difficulty 2: " << c.what;
        // Back to normal before the distance is tested, so that the difficulty cannot be what
        // causes the next refusal.
        owner->Difficulty = DIFF_NORMAL;
        Coord const stood = attacker->Location;
        attacker->Location = crusher->Location;
        // 1100 is just beyond the 1024 of the rule. The location alone is changed and then put
        // back, so the unit is still found in the cell where it was placed when it is cleared
        // away.
        attacker->Location.X += 1100;
        EXPECT_FALSE(crusher->Should_Crush_It(attacker)) << "beyond the crush distance: " << c.what;
        attacker->Location = stood;
        Clear_Objects();
    }
}

// ---- The mirage and the gunner ----

TEST_F(UnitCombat, AMirageFoolsEnemiesButNotAlliesOrADetector) {
    TerrainTypeClass* tree = new TerrainTypeClass("CTREE");
    UnitClass* mirage = Place(20, 20, Tank, Computer);
    mirage->Disguise_As_Type(tree);
    EXPECT_TRUE(mirage->IsDisguised());
    // The player's house is Human, no ally of Computer: it sees the tree.
    EXPECT_EQ(mirage->GetDisguise(false), tree);
    EXPECT_EQ(mirage->GetDisguiseHouse(false), nullptr);
    EXPECT_TRUE(mirage->IsDisguisedAs(Human)) << "a disguise without a house fools every enemy";
    EXPECT_FALSE(mirage->IsDisguisedAs(Computer)) << "its own house";
    // Sensing is recorded per house on the cell. It unmasks the mirage for Human without touching
    // the disguise, and taking it off again fools Human as before.
    At(20, 20).Disguise_Sensed_By(HousesType(Human->ID));
    EXPECT_FALSE(mirage->IsDisguisedAs(Human)) << "a detector covers the cell";
    At(20, 20).Disguise_Unsensed_By(HousesType(Human->ID));
    // Fooled, the player reads no name for a disguise without a house, the disguise's with one.
    EXPECT_STREQ(mirage->Full_Name(), "");
    // Only with a house of its own does the disguise offer a name. Here it claims to be Human's,
    // so the player reads the tree's name as for one of the player's own objects.
    mirage->DisguisedAsHouse = Human;
    EXPECT_STREQ(mirage->Full_Name(), tree->Full_Name()) << "passing for one of the player's own";
    mirage->DisguisedAsHouse = nullptr;
    // From here on the player is the mirage's owner, and the same questions give the tank, its
    // name and its house instead of the disguise.
    PlayerPtr = Computer;
    EXPECT_STREQ(mirage->Full_Name(), Tank->Full_Name()) << "the owner reads the tank's name";
    EXPECT_EQ(mirage->GetDisguise(false), Tank) << "the owner sees the tank";
    EXPECT_EQ(mirage->GetDisguise(true), tree);
    EXPECT_EQ(mirage->GetDisguiseHouse(false), Computer);
    mirage->ClearDisguise();
    // Without a disguise even an enemy is no longer fooled.
    EXPECT_FALSE(mirage->IsDisguisedAs(Human));
}

// An enemy's disguise detector unmasks the mirages on the cells of its disc (offsets -2 .. 1 with
// i² + j² below 4 for a range of 2) and only for its own house; taken away, it fools no more.
TEST_F(UnitCombat, AnEnemyDetectorsDiscIsNotFooledByAMirage) {
    BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make("CDETECT");
    Load_Rules_Text(ArtINI, "[CDETECT]\r\nFoundation=1x1\r\n");
    HXINIClass ini;
    Load_Rules_Text(ini, "[CDETECT]\r\nStrength=100\r\n");
    ASSERT_TRUE(type->Read_INI(ini));
    type->DetectDisguise = true;
    type->DetectDisguiseRange = 2;
    TerrainTypeClass* tree = new TerrainTypeClass("CTREE");
    // The sums behind the rows: (1, 1) gives 2 and (-1, 0) gives 1, both below 4. (-2, 0) gives
    // exactly 4 and (1, -2) gives 5, which are out, and 2 lies beyond the last offset of 1.
    struct Case {
        int dx, dy;
        bool seen;
    } const cases[] = {
        {1, 1, true}, {-1, 0, true}, {0, 1, true}, {2, 0, false}, {-2, 0, false}, {1, -2, false},
    };
    // The second round gives the detector to the mirage's own side, where it must not help Human
    // at all.
    for (bool enemy_detector : {true, false}) {
        BuildingClass* detector = new BuildingClass(type, enemy_detector ? Human : Computer);
        // Placed as a scenario places it, so that no opening of its own raises the disc first.
        ScenarioInit = 1;
        bool const placed = detector->Unlimbo(Coord(20 * 256 + 128, 20 * 256 + 128, 0), DirType{0, 0});
        ScenarioInit = 0;
        ASSERT_TRUE(placed);
        // The disc is raised by this call alone, so what the rows see comes from it and from the
        // range of 2.
        detector->DisguiseDetectorActivate(detector->Get_Cell());
        for (Case const& c : cases) {
            SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy << (enemy_detector ? " enemy's" : " own"));
            UnitClass* mirage = Place(20 + c.dx, 20 + c.dy, Tank, Computer);
            mirage->Disguise_As_Type(tree);
            // The mirage is seen through only when both hold, an enemy's detector and a cell on
            // the disc; in all other cases Human is fooled.
            EXPECT_EQ(mirage->IsDisguisedAs(Human), !(enemy_detector && c.seen));
            EXPECT_FALSE(mirage->IsDisguisedAs(Computer));
            Clear_Objects();
        }
        // Leaving the map takes the disc down. The new mirage then stands at offset (1, 1), which
        // was covered in the first round.
        detector->Limbo();
        UnitClass* mirage = Place(21, 21, Tank, Computer);
        mirage->Disguise_As_Type(tree);
        EXPECT_TRUE(mirage->IsDisguisedAs(Human)) << "the detector is gone";
        Clear_Objects();
        delete detector;
    }
}

TEST_F(UnitCombat, AStandingMirageTakesADisguiseFromTheRulesListOnly) {
    UnitTypeClass* type = Make_Type("CMIRAGE");
    type->CanDisguise = true;
    type->DisguiseWhenStill = true;
    UnitClass* mirage = Place(20, 20, type, Computer);
    Frame = 1000; // divisible by 8: no soldier check
    mirage->UpdateDisguise();
    // With the list empty the vehicle stays as it is, although both of its flags ask for a
    // disguise.
    EXPECT_FALSE(mirage->IsDisguised()) << "an empty list gives nothing";
    TerrainTypeClass* tree = new TerrainTypeClass("CTREE");
    // A single entry makes the choice certain, so the tree can be named as the expected disguise.
    Rule->DefaultMirageDisguises.Add(tree);
    mirage->UpdateDisguise();
    EXPECT_TRUE(mirage->IsDisguised());
    EXPECT_EQ(mirage->GetDisguise(true), tree);
    // The disguise remembers the frame on which it was taken.
    EXPECT_EQ(mirage->DisguiseFrame, 1000);
    // The rules' list holds a pointer to a type made by this test, so it is emptied before the
    // case ends.
    Rule->DefaultMirageDisguises.Clear();
}

TEST_F(UnitCombat, AnEnemySoldierNextToAMirageDropsItsDisguise) {
    Rule->InfantryBlinkDisguiseTime = 90;
    UnitTypeClass* type = Make_Type("CMIRAGE");
    type->CanDisguise = true;
    type->DisguiseWhenStill = true;
    UnitClass* mirage = Place(20, 20, type, Computer);
    mirage->Disguise_As_Type(new TerrainTypeClass("CTREE"));
    Rider* watcher = new Rider(Soldier, Human);
    // The cell directly east of the mirage. Human is an enemy of Computer, so the watcher is one
    // that can expose it.
    ASSERT_TRUE(watcher->Unlimbo(Coord(21 * 256 + 128, 20 * 256 + 128, 0), DirType{0, 0}));
    // 1001 is not divisible by 8, so the search for nearby soldiers takes place on this frame.
    Frame = 1001;
    mirage->UpdateDisguise();
    EXPECT_FALSE(mirage->IsDisguised());
    // The blink time of the rules becomes the wait before a new disguise. No frame has passed
    // since, so all 90 are still left.
    EXPECT_EQ(mirage->DisguiseDelayTimer.Value(), 90);
}

TEST_F(UnitCombat, AGunnerPicksTheWeaponAndTakesBackItsTemporalEffect) {
    InfantryTypeClass* gunner_type = new InfantryTypeClass("CGUNNER");
    // The gunner's mode is the number of the weapon slot that the vehicle switches to, here the
    // third of the four filled below.
    gunner_type->IFVMode = 2;
    UnitTypeClass* ifv = Make_Type("CIFV");
    ifv->Gunner = true;
    for (int slot = 0; slot < 4; slot++) {
        WeaponTypeClass* weapon = new WeaponTypeClass(("CGUN" + std::to_string(slot)).c_str());
        weapon->Damage = 10;
        weapon->ROF = 30;
        ifv->GetWeapon(slot).WeaponType = weapon;
    }
    UnitClass* vehicle = Place(20, 20, ifv, Human);
    Rider* gunner = new Rider(gunner_type, Human);
    vehicle->ReceiveGunner(gunner);
    EXPECT_EQ(vehicle->CurrentWeaponNumber, 2);

    // Leaving while the vehicle still rearms from the effect's shot.
    TemporalClass* effect = new TemporalClass(vehicle);
    vehicle->Temporal = effect;
    // The vehicle is still rearming, which marks the effect's shot as just fired; the gunner must
    // take that over and not leave ready to shoot.
    vehicle->RearmTimer = 40;
    int const burst = gunner->CurrentBurstIndex;
    vehicle->RemoveGunner(gunner);
    EXPECT_EQ(vehicle->CurrentWeaponNumber, 0);
    EXPECT_EQ(vehicle->Temporal, nullptr);
    EXPECT_EQ(gunner->Temporal, effect);
    // The effect and its firer point at each other, so handing it over has to change both ends.
    EXPECT_EQ(effect->Firer, gunner);
    EXPECT_EQ(gunner->CurrentBurstIndex, burst + 1);
    // The gunner waits for the delay of its own first weapon and not for what was left of the
    // vehicle's 40 frames.
    EXPECT_EQ(gunner->RearmTimer.Value(), gunner->Rearm_Delay(0));
    // The gunner lets go of the effect before either is deleted, so its own deletion finds no
    // effect to deal with.
    gunner->Temporal = nullptr;
    delete effect;
    delete gunner;
}

// The tooltip of a gunner vehicle names what its gunner has it fire before the vehicle's name.
TEST_F(UnitCombat, AGunnerVehiclesNameStartsWithItsGunnersTip) {
    tv2test::TempDir dir;
    tv2test::CsfFile strings;
    strings.labels.push_back({"Tip:MachineGun", {tv2test::CsfValue(u"Gun")}});
    strings.labels.push_back({"Tip:Repair", {tv2test::CsfValue(u"Mend")}});
    strings.labels.push_back({"Tip:Rocket", {tv2test::CsfValue(u"Rockets")}});
    // The folder holds game.csf, while the loader is asked for game.str below: the table has to be
    // found although the name given has another ending.
    dir.write("game.csf", strings.bytes());
    tv2test::FolderFiles files(dir);
    // This global points at a local object, so it is set back to null before the test returns and
    // the files are gone.
    FoundationFiles = &files;
    ASSERT_TRUE(StringTable::LoadFile("game.str"));
    UnitTypeClass* ifv = Make_Type("CIFV");
    ifv->HasTurretTooltips = true;
    ifv->TurretCount = 4;
    InfantryTypeClass* gunner_type = new InfantryTypeClass("CGUNNER");
    // The names are built from what the type itself answers, so the test depends only on the tip,
    // the space and the order of the two.
    std::string const name = ifv->Full_Name();
    std::string const rocket = "Rockets " + name;
    std::string const gun = "Gun " + name;
    std::string const repair = "Mend " + name;
    std::string const own = std::string(gunner_type->Full_Name()) + " " + name;
    UnitClass* vehicle = Place(20, 20, ifv, Human);
    EXPECT_EQ(vehicle->Full_Name(), rocket) << "no passenger";
    Rider* gunner = Board(vehicle, new Rider(gunner_type, Human));
#if TV2_EDITION_QM
    struct Case {
        int Weapon;
        bool OwnName;
        std::string Expect;
    };
    // UseOwnName matters for weapon 1 only: it turns the machine gun's tip into the gunner's name.
    // Weapon 2 is always the repair tip and 3 always the gunner's name, while 0 and anything from
    // 4 up give the rocket tip.
    Case const cases[] = {
        {0, false, rocket}, {1, false, gun}, {1, true, own},     {2, false, repair},
        {2, true, repair},  {3, false, own}, {4, false, rocket}, {5, true, rocket},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Weapon);
        gunner_type->UseOwnName = c.OwnName;
        vehicle->CurrentWeaponNumber = c.Weapon;
        EXPECT_EQ(vehicle->Full_Name(), c.Expect);
    }
#else
    // The base edition asks the gunner itself: an engineer repairs, a civilian fires rockets, a
    // gun of bullets is a machine gun, any other gun is named after its soldier.
    WeaponTypeClass* rifle = new WeaponTypeClass("CRIFLE");
    rifle->Warhead = WarheadTypeClass::Find_Or_Make("CBULLETS");
    gunner_type->GetWeapon(0).WeaponType = rifle;
    struct Case {
        bool Engineer;
        bool Civilian;
        bool Bullets;
        std::string Expect;
    };
    // The rows also fix the order of the questions: an engineer repairs even when it is a civilian
    // or has bullets, and a civilian fires rockets even with bullets.
    Case const cases[] = {
        {true, false, true, repair}, {true, true, false, repair}, {false, true, true, rocket},
        {false, false, true, gun},   {false, false, false, own},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Expect);
        gunner_type->Engineer = c.Engineer;
        gunner_type->Civilian = c.Civilian;
        rifle->Warhead->Bullets = c.Bullets;
        EXPECT_EQ(vehicle->Full_Name(), c.Expect);
    }
#endif
    ifv->HasTurretTooltips = false;
    EXPECT_EQ(vehicle->Full_Name(), name) << "no tooltips: the type's name alone";
    // The gunner is taken out of the hold before it is deleted, so the vehicle does not keep a
    // freed passenger.
    EXPECT_EQ(vehicle->Cargo.Detach_Object(), gunner);
    delete gunner;
    StringTable::Unload();
    FoundationFiles = nullptr;
}

// A harvester's pips show its load: the base edition rounds five pips times the share of its
// hold; the expansion shows at least one pip for any load.
TEST_F(UnitCombat, AHarvestersPipsShowItsLoad) {
    UnitTypeClass* harvester = Make_Type("CHARV");
    harvester->PipScale = PIP_VERDITE;
    harvester->Storage = 20;
    UnitClass* vehicle = Place(20, 20, harvester, Human);
    struct Case {
        float Load;
        int Pips;
    };
#if TV2_EDITION_QM
    // 5 x 1 / 20 = 0.25 rounds to 0, but here any load shows at least one pip. The other loads
    // round to the same number in both editions.
    int const one_of_twenty = 1;
#else
    int const one_of_twenty = 0;
#endif
    // 5 x load / 20, rounded half up.
    Case const cases[] = {{0, 0}, {1, one_of_twenty}, {3, 1}, {6, 2}, {10, 3}, {18, 5}, {20, 5}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Load);
        // A new, empty store for each row, so that no load is left from the one before.
        vehicle->VerditeStorage = StorageClass();
        vehicle->VerditeStorage.Amounts[0] = c.Load;
        EXPECT_EQ(vehicle->Pip_Count(), c.Pips);
    }
    // A share of a hold of size 0 would be a division by zero, so this has to be answered before
    // the sum is done.
    harvester->Storage = 0;
    vehicle->VerditeStorage.Amounts[0] = 5;
    EXPECT_EQ(vehicle->Pip_Count(), 0) << "a hold of no size shows nothing";
}

// A 768-lepton gun on flat, open ground: nothing widens the reach against a vehicle, so the
// centre-to-centre distance of 256 leptons a cell decides, with the reach itself still in range.
TEST_F(UnitCombat, AThreeCellGunReachesThreeCellsAndNoFarther) {
    WeaponTypeClass* gun = new WeaponTypeClass("CRANGEGUN");
    gun->Damage = 20;
    // 768 leptons are three cells of 256: the enemy at three cells stands exactly at the limit and
    // is reached, while four cells are 1024.
    gun->Range = 768;
    gun->Warhead = Shell;
    BulletTypeClass* plain = new BulletTypeClass("CRANGESHOT");
    BulletTypeClass* raised = new BulletTypeClass("CRANGERAISED");
    // A projectile for which height counts must give the same answers here, because the ground is
    // flat.
    raised->SubjectToElevation = true;
    UnitTypeClass* type = Make_Type("CRANGETANK");
    type->GetWeapon(0).WeaponType = gun;
    UnitClass* firer = Place(5, 10, type, Human);
    // In the air other rules of reach could apply, so the firer is first shown to be on the
    // ground.
    ASSERT_FALSE(firer->In_Air());
    struct Case {
        int cells;
        bool reached;
    } const cases[] = {{2, true}, {3, true}, {4, false}, {8, false}, {15, false}};
    // The cast gives the null the same type as the other two, which a braced list in a loop needs
    // to work out its element type.
    for (BulletTypeClass* projectile : {static_cast<BulletTypeClass*>(nullptr), plain, raised}) {
        gun->Projectile = projectile;
        char const* const shot = projectile == nullptr ? "no projectile" : projectile->ID_Name();
        for (Case const& c : cases) {
            UnitClass* enemy = Place(5 + c.cells, 10, Tank, Computer);
            EXPECT_EQ(firer->In_Range(enemy, 0), c.reached) << shot << ", vehicle " << c.cells << " cells east";
            // The second way of asking must agree with the first in every row, since an attack
            // relies on both.
            EXPECT_EQ(firer->IsCloseEnoughToAttack(enemy), c.reached) << shot << ", " << c.cells << " cells east";
            // The enemy is removed at once, so the rows further east have no other vehicle on the
            // line.
            delete enemy;
        }
    }
}

// The same gun asked, as the pointer asks it, of a coordinate: the answer is that for the cell there.
// The row lies within the map's cells (x + y above the map's width of 30): a coordinate off them
// finds only the map's shared stand-in cell, which every lookup that misses renumbers, so there the
// test would end up measuring the firer's own cell instead.
TEST_F(UnitCombat, AThreeCellGunReachesThePointsOfThreeCellsAndNoFarther) {
    WeaponTypeClass* gun = new WeaponTypeClass("CRANGEGUNP");
    gun->Damage = 20;
    gun->Range = 768;
    gun->Warhead = Shell;
    UnitTypeClass* type = Make_Type("CRANGETANKP");
    type->GetWeapon(0).WeaponType = gun;
    UnitClass* firer = Place(10, 25, type, Human);
    // Compared by address: the map returns a reference to the shared cell for a miss, so being
    // another object proves that the firer stands on a real cell.
    ASSERT_NE(&Map[firer->Center_Coord()], &InvalidCell);
    struct Case {
        int cells;
        bool reached;
    } const cases[] = {{2, true}, {3, true}, {4, false}, {8, false}, {15, false}};
    for (Case const& c : cases) {
        // The point is the centre of its cell, so the distance to the firer's centre is a whole
        // number of cells: 3 x 256 = 768 is still in range.
        Coord const point((10 + c.cells) * 256 + 128, 25 * 256 + 128, 0);
        ASSERT_NE(&Map[point], &InvalidCell) << c.cells << " cells east";
        EXPECT_EQ(firer->In_Range(point, 0), c.reached) << c.cells << " cells east";
        // Asked through the base class, the call must reach the same answer, which guards against
        // a base version being taken instead of the vehicle's.
        ObjectClass const* as_object = firer;
        EXPECT_EQ(as_object->In_Range(point, 0), c.reached) << c.cells << " cells east, asked as an object";
    }
}

} // namespace unit_combat_test
