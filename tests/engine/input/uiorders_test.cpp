// The order keys on a small flat map of the player's house and a second one: the events deploy,
// guard, stop, scatter, cheer and the alliance command leave on the outgoing list with the sounds
// that answer them, attack-move mode and the force-order test, the cursor shapes, beacons, delete,
// paging and the player's message lines.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "buildings/beacon.h"
#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/slavemanager.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "foundation/globals.h"
#include "frontend/options.h"
#include "game/mainloop.h"
#include "game/scenflags.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/command.h"
#include "input/keyboard.h"
#include "input/uicmnds.h"
#include "locomotion/drive.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "objects/target.h"
#include "rules/rules.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"
#include "sound/voc.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "winport/user32/input.h"
#include "tests/engine/input/command_world.h"
#include "tests/engine/input/message_lines.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/game_sound.h"

namespace uiorders_test {

// Planning mode as a case sets it, and its refusals of area guard (the folder's CMakeLists wraps
// both at the link).
bool Planning = false;
// Raised by the wrapped refusal below and set back to 0 in TearDown, so a case reads its own
// count.
int GuardRefusals = 0;

} // namespace uiorders_test

// With the linker's wrap option, calls to the mangled name go to the __wrap_ symbol, and the
// __real_ name reaches the engine's own function. The mangled names must match the engine's
// signatures exactly, or the link fails or the wrapping no longer takes hold.
extern "C" bool __real__Z18Planning_Is_Activev();
// The flag can only add planning mode: with Planning false the engine's own answer still stands.
extern "C" bool __wrap__Z18Planning_Is_Activev() {
    return uiorders_test::Planning || __real__Z18Planning_Is_Activev();
}
// Takes the place of the engine's refusal altogether. It does not call on to the real one, so a
// refused area guard leaves nothing but the raised count.
extern "C" void __wrap__Z29Planning_Refuse_No_Guard_Areav() {
    uiorders_test::GuardRefusals++;
}

namespace uiorders_test {

// The four numbers differ, so a list from Heard() shows which order answered and not merely that
// something played.
constexpr int GUARD_SOUND = 41;
constexpr int STOP_SOUND = 42;
constexpr int SCATTER_SOUND = 43;
constexpr int SCOLD_SOUND = 44;

// One event of the outgoing list: its type, its house, and its object (or, for ALLY, the house it
// names in Value).
struct Sent {
    int Type;
    int House;
    AbstractClass const* Object;
    // Stays 0 for all but ALLY, so the other expectations can be written with three values.
    int Value = 0;
    // Compares all four members, the object by its address: two tanks of one type are different
    // events.
    bool operator==(Sent const&) const = default;
};

// Lets the test library print readable lists when an EXPECT_EQ on events fails.
std::ostream& operator<<(std::ostream& out, Sent const& sent) {
    return out << "{type " << sent.Type << ", house " << sent.House << ", object " << sent.Object
               << ", value " << sent.Value << "}";
}

// Reads the outgoing list in queue order without emptying it, so a case that gives several orders
// must clear OutList between them or expect the sum.
std::vector<Sent> Sent_Events() {
    std::vector<Sent> list;
    for (int i = 0; i < OutList.Count; i++) {
        EventClass const& event = OutList[i];
        Sent sent{event.Type, event.ID, nullptr};
        // EventData holds different data for each event type, so the type decides which member may
        // be read. Types not named here, such as ALLCHEER or PAGEUSER, keep a null object and a
        // Value of 0.
        switch (event.Type) {
        case EVENT_IDLE:
        case EVENT_SCATTER:
        case EVENT_DEPLOY:
            sent.Object = event.EventData.Target.As_Target().As_Abstract();
            break;
        case EVENT_MEGAMISSION:
            // Whom is the unit that gets the order. The mission's target is not copied here; the
            // guard case reads it from OutList itself.
            sent.Object = event.EventData.MegaMission.Whom.As_Target().As_Abstract();
            break;
        case EVENT_ALLY:
            sent.Value = int(event.EventData.Value);
            break;
        default:
            break;
        }
        list.push_back(sent);
    }
    return list;
}

// The sounds heard, oldest first (a negative number plays nothing).
std::vector<int> Heard() {
    std::vector<int> sounds;
    for (int i = 0; i < tv2test::HeardSounds.Count(); i++) sounds.push_back(tv2test::HeardSounds[i].Sound);
    return sounds;
}

// Keeps the text alone and drops colour and duration. Characters from 128 up become a question
// mark, so expected texts should be plain ASCII.
std::vector<std::string> Texts(std::vector<message_lines::Line> const& lines) {
    std::vector<std::string> texts;
    for (auto const& line : lines) {
        std::string text;
        for (char16_t c : line.Text) text += c < 128 ? char(c) : '?';
        texts.push_back(text);
    }
    return texts;
}

// The player's house 0 and a second human house 1 on a flat map, in a campaign until a case
// chooses another game type; the rules give the order sounds, a cheer rate of 30 and alliances.
class Orders : public tv2test::CommandTest {
public:
    // The order matters: rules and map come before the types, the types before the houses and
    // units that use them. The event and sound lists are cleared near the end, so nothing left by
    // the setup counts as an answer to an order.
    void SetUp() override {
        CommandTest::SetUp();
        tv2test::RunOperations = true;
        ASSERT_NO_FATAL_FAILURE(Strings({
            {"MSG:NothingSelected", {{u"nothing"}}},
            {"MSG:AttackMoveUnsupported", {{u"unsupported"}}},
        }));
        // Clears what an earlier case may have left before the new rules and types are made.
        Clear_Rules_World();
        Rule = new RulesClass;
        Rule->GuardSound = GUARD_SOUND;
        Rule->StopSound = STOP_SOUND;
        Rule->ScatterSound = SCATTER_SOUND;
        // The least wait between two cheers, in frames. The cheering case is built around this 30.
        Rule->MaximumCheerRate = 30;
        Rule->AlliesAllowed = true;
        Rule->AllyChangeAllowed = true;
        // Cases place their objects by cell on this map, so the coordinates they pass must stay
        // within 60 by 60.
        tv2test::Make_Map(60, 60);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 60, 60));
        tv2test::Clear_Land();
        scenario.Start();
        Frame = 1000;
        Session.Type = GAME_NORMAL;
        Special.IsFixedAlliance = false;
        MuteSWLaunches = 0;
        // Vehicle types name their locomotor by class ID, so the classes must be registered before
        // the first vehicle is made. The cookies are kept for TearDown to revoke.
        ASSERT_TRUE(SUCCEEDED(Register_Track_Locomotors(&DriveCookie, &ShipCookie)));
        ASSERT_TRUE(stage.loaded);

        // Must exist before Vehicle_Type is called with armed set, because that call stores this
        // pointer in the type.
        gun = new WeaponTypeClass("OGUN");
        gun->Warhead = new WarheadTypeClass("OHEAD");
        gun->Damage = 20;
        Tank = Vehicle_Type("OTANK", true);
        // The same as the tank but for the weapon, so where the two are treated differently the
        // weapon is the reason.
        Truck = Vehicle_Type("OTRUCK", false);
        Gi = new InfantryTypeClass("OGI");
        Gi->Strength = 100;
        Gi->GetWeapon(0).WeaponType = gun;
        Deployer = new InfantryTypeClass("ODEPLOYER");
        Deployer->Strength = 100;
        Deployer->Deployer = true;
        Deployer->GetWeapon(0).WeaponType = gun;
        Bunker = new BuildingTypeClass("OBUNKER");
        Bunker->Strength = 800;

        // Made first so that it gets ID 0, the house that Of() writes into expected events. The
        // asserts below hold both IDs in place.
        Human = new HouseClass(new HouseTypeClass("Ordland"));
        Human->IsHuman = true;
        Human->PlayerControl = true;
        // The message case expects this 6 as the colour of the player's lines.
        Human->ColorScheme = 6;
        PlayerPtr = Human;
        Other = new HouseClass(new HouseTypeClass("Otherland"));
        Other->IsHuman = true;
        ASSERT_EQ(Human->ID, 0);
        ASSERT_EQ(Other->ID, 1);

        OutList.Clear();
        tv2test::HeardSounds.Clear();
        // The fixture owns the keyboard; the global only borrows it and is set to null before the
        // delete.
        keyboard = new BKKeyboardClass;
        Keyboard = keyboard;
        // Also forgets the last cheer, as the new-game case shows, so a cheer in one case cannot
        // hold up the next.
        Reset_Group_Select();
        AttackMoveMode = false;
        message_lines::Stage::Clear();
    }
    // Undoes SetUp roughly backwards: first the globals that point at objects, then the objects,
    // then the houses that own them, and last the class registrations, scenario and rules.
    // Deleting a house before its units would leave them with a dead owner.
    void TearDown() override {
        Planning = false;
        GuardRefusals = 0;
        // Releases shift (0x10) and control (0x11), which would otherwise stay down for later
        // cases.
        tv2port::set_key_state(0x10, false);
        tv2port::set_key_state(0x11, false);
        // The selection holds plain pointers, so it is emptied before the objects are deleted.
        CurrentObject.Clear();
        OutList.Clear();
        tv2test::HeardSounds.Clear();
        BeaconManager.Reset();
        Map.IsPlaceBeaconMode = false;
        Keyboard = nullptr;
        delete keyboard;
        AttackMoveMode = false;
        CheerFrame = 0;
        MuteSWLaunches = 0;
        Special.IsFixedAlliance = false;
        Session.Type = GAME_NORMAL;
        // Emptied before the objects are deleted by hand, so the list keeps no pointer to them.
        ObjectsToDelete.Clear();
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        for (BuildingClass* building : built) {
            // Building() cleared this flag by hand without placing the building through Unlimbo,
            // so it is set back before the delete.
            building->IsInLimbo = true;
            delete building;
        }
        // Cleared first so that the player pointer does not outlast the house it names.
        PlayerPtr = nullptr;
        delete Human;
        delete Other;
        CoRevokeClassObject(DriveCookie);
        // The cookie may still be 0, which here means there is nothing to revoke.
        if (ShipCookie != 0) CoRevokeClassObject(ShipCookie);
        scenario.Stop();
        Clear_Rules_World();
        tv2test::RunOperations = false;
        CommandTest::TearDown();
    }

    // Makes a tracked vehicle type that uses the drive locomotor. The armed flag hands out the
    // shared gun, so all armed types fire the same weapon.
    UnitTypeClass* Vehicle_Type(char const* name, bool armed) {
        auto* type = new UnitTypeClass(name);
        type->SpeedType = SPEED_TRACK;
        type->Strength = 400;
        type->Speed = 6;
        type->Locomotor = LocomotionClass::CLSIDs::Drive;
        if (armed) type->GetWeapon(0).WeaponType = gun;
        return type;
    }
    // Puts the unit on the map facing direction 0, for the player unless another house is given.
    // The check is an EXPECT because the fatal ASSERT cannot be used in a function that returns a
    // value.
    UnitClass* Vehicle(UnitTypeClass* type, int x, int y, HouseClass* house = nullptr) {
        auto* unit = new UnitClass(type, house != nullptr ? house : Human);
        EXPECT_TRUE(unit->Unlimbo(Cell_Centre(x, y), DirType{0, 0})) << x << "," << y;
        return unit;
    }
    InfantryClass* Soldier(InfantryTypeClass* type, int x, int y) {
        auto* soldier = new InfantryClass(type, Human);
        // A soldier stands on a spot within the cell, not at its centre. A cell is 256 wide, so
        // cell 20,22 starts at 5120,5632, and the third stopping offset is added to that.
        Coord const at(x * 256 + StoppingCoordAbs[2].X, y * 256 + StoppingCoordAbs[2].Y, 0);
        EXPECT_TRUE(soldier->Unlimbo(at, DirType{0, 0})) << x << "," << y;
        return soldier;
    }
    // Sets position and limbo flag directly instead of calling Unlimbo, which is enough for an
    // object that is only selected and given orders. The list lets TearDown find and delete it.
    BuildingClass* Building(BuildingTypeClass* type, int x, int y) {
        auto* building = new BuildingClass(type, Human);
        building->Location = Cell_Centre(x, y);
        building->IsInLimbo = false;
        built.push_back(building);
        return building;
    }
    // Half a cell past the cell's corner: cell 20,20 gives 20 * 256 + 128 = 5248 on both axes, at
    // height 0.
    static Coord Cell_Centre(int x, int y) { return Coord(x * 256 + 128, y * 256 + 128, 0); }
    // Exactly these, in this order, as the selection.
    static void Pick(std::vector<ObjectClass*> const& objects) {
        // Fills the list directly, not through Select(), so another house's unit can be put in and
        // the order is fixed. The order counts: the garrison and alliance cases turn on which
        // object comes first.
        CurrentObject.Clear();
        for (ObjectClass* object : objects) CurrentObject.Add(object);
    }
    // House 0 is built in, so this fits only events sent by the player's own house.
    static Sent Of(EventType type, AbstractClass const* object) { return Sent{type, 0, object}; }
    static std::vector<std::string> Messages() { return Texts(message_lines::Stage::Lines()); }

    message_lines::Stage stage;
    tv2test::ScenarioInPlay scenario;
    DWORD DriveCookie = 0;
    DWORD ShipCookie = 0;
    WeaponTypeClass* gun = nullptr;
    UnitTypeClass* Tank = nullptr;
    UnitTypeClass* Truck = nullptr;
    InfantryTypeClass* Gi = nullptr;
    InfantryTypeClass* Deployer = nullptr;
    BuildingTypeClass* Bunker = nullptr;
    HouseClass* Human = nullptr;
    HouseClass* Other = nullptr;
    BKKeyboardClass* keyboard = nullptr;
    // Buildings made by Building(), in order; TearDown deletes them from here.
    std::vector<BuildingClass*> built;
};

// ---- Deploy ----

TEST_F(Orders, AGarrisonedBuildingFirstIsTheOnlyOneToDeploy) {
    BuildingClass* bunker = Building(Bunker, 20, 20);
    // Kept off the map and put straight into the occupant list, so no entering has to be played
    // out.
    InfantryClass* inside = new InfantryClass(Gi, Human);
    bunker->Occupants.Add(inside);
    UnitClass* tank = Vehicle(Tank, 24, 20);
    UnitClass* truck = Vehicle(Truck, 25, 20);
    Pick({bunker, tank, truck});
    Command_Deploy();
    // Three objects are selected but one event leaves: a garrisoned building at the head of the
    // selection takes the whole order.
    EXPECT_EQ(Sent_Events(), std::vector<Sent>{Of(EVENT_DEPLOY, bunker)});
    // The deploy sound is none: nothing is heard.
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0);
    // The occupant leaves the list before it is deleted, or the building would keep a dead
    // pointer.
    bunker->Occupants.Clear();
    delete inside;

    // Empty, the building is no garrison: the group is scanned, and neither vehicle deploys.
    OutList.Clear();
    tv2test::HeardSounds.Clear();
    Command_Deploy();
    EXPECT_TRUE(Sent_Events().empty());
    EXPECT_EQ(tv2test::HeardSounds.Count(), 0);
}

TEST_F(Orders, AMixedGroupOfDeployersDeploysOnlyTheReadyOnes) {
    InfantryClass* deployed = Soldier(Deployer, 20, 22);
    InfantryClass* ready = Soldier(Deployer, 21, 22);
    InfantryClass* plain = Soldier(Gi, 22, 22);
    // The state is written straight in, so no animation has to run before the soldier counts as
    // deployed.
    deployed->Doing = DO_DEPLOY;
    Pick({deployed, ready, plain});
    Command_Deploy();
    // One deployed and one ready make a mixed group, so the deployed one is left as it is and the
    // group ends up alike. The plain soldier gets nothing in any of the three rounds.
    EXPECT_EQ(Sent_Events(), std::vector<Sent>{Of(EVENT_DEPLOY, ready)});

    // Both ready: both deploy; both deployed: the group toggles back.
    OutList.Clear();
    deployed->Doing = DO_READY;
    Command_Deploy();
    EXPECT_EQ(Sent_Events(), (std::vector<Sent>{Of(EVENT_DEPLOY, deployed), Of(EVENT_DEPLOY, ready)}));
    OutList.Clear();
    deployed->Doing = DO_DEPLOY;
    ready->Doing = DO_DEPLOY;
    Command_Deploy();
    // With no ready one left the rule for mixed groups does not apply, and both get the event that
    // stands them up again.
    EXPECT_EQ(Sent_Events(), (std::vector<Sent>{Of(EVENT_DEPLOY, deployed), Of(EVENT_DEPLOY, ready)}));
    EXPECT_TRUE(Heard().empty());
}

#if TV2_EDITION_QM
TEST_F(Orders, SimpleDeployersCountInTheMixAndABerserkOneIsSkipped) {
    UnitTypeClass* mortar = Vehicle_Type("OMORTAR", true);
    mortar->IsSimpleDeployer = true;
    UnitClass* sited = Vehicle(mortar, 20, 24);
    UnitClass* moving = Vehicle(mortar, 22, 24);
    UnitClass* wild = Vehicle(mortar, 24, 24);
    sited->IsDeployed = true;
    Pick({sited, moving});
    Command_Deploy();
    // The same rule as for infantry: the sited mortar is left alone and the moving one is told to
    // deploy.
    EXPECT_EQ(Sent_Events(), std::vector<Sent>{Of(EVENT_DEPLOY, moving)});

    OutList.Clear();
    sited->IsDeployed = false;
    // Put between the other two in the selection, so the expected pair also shows that the walk
    // goes on past the skipped unit.
    wild->IsBerserk = true;
    Pick({sited, wild, moving});
    Command_Deploy();
    EXPECT_EQ(Sent_Events(), (std::vector<Sent>{Of(EVENT_DEPLOY, sited), Of(EVENT_DEPLOY, moving)}));
}
#endif

// ---- Guard ----

TEST_F(Orders, EachGuardGetsAnAreaGuardOnItsDestinationCellThenTheSound) {
    UnitClass* tank = Vehicle(Tank, 20, 20);
    UnitClass* second = Vehicle(Tank, 22, 20);
    UnitClass* truck = Vehicle(Truck, 24, 20);
    Pick({tank, truck, second});
    Command_Guard();
    // The unarmed truck stands between the tanks and gets no order, yet the second tank after it
    // still does.
    EXPECT_EQ(Sent_Events(), (std::vector<Sent>{Of(EVENT_MEGAMISSION, tank), Of(EVENT_MEGAMISSION, second)}));
    ASSERT_EQ(OutList.Count, 2);
    for (int i = 0; i < 2; i++) {
        EventClass::MegaMissionData const& order = OutList[i].EventData.MegaMission;
        TechnoClass const* who = i == 0 ? tank : second;
        EXPECT_EQ(order.Mission, MISSION_GUARD_AREA);
        // The target is a map cell and not the unit itself, compared by address.
        EXPECT_EQ(order.Target.As_Target().As_Abstract(), who->Get_Target_Cell_Ptr()) << i;
        EXPECT_EQ(order.Dest.Kind, 0);
    }
    // Standing still, a unit guards the area of its own cell.
    EXPECT_EQ(OutList[1].EventData.MegaMission.Target.As_Target().As_Abstract(), &Map[Cell(22, 20)]);
    EXPECT_EQ(Heard(), std::vector<int>{GUARD_SOUND});
    EXPECT_EQ(tv2test::HeardSounds[0].Volume, 16384);
    EXPECT_EQ(tv2test::HeardSounds[0].Pan, 8192);

    // Nothing selected: no order and no sound.
    OutList.Clear();
    tv2test::HeardSounds.Clear();
    Pick({});
    Command_Guard();
    EXPECT_TRUE(Sent_Events().empty());
    EXPECT_TRUE(Heard().empty());
}

TEST_F(Orders, ABuildingThatMovesAndFiresGuardsOnlyInTheBaseGame) {
    BuildingTypeClass* factory = new BuildingTypeClass("OFACTORY");
    factory->Strength = 800;
    factory->Factory = RTTI_UNITTYPE;
    factory->GetWeapon(0).WeaponType = gun;
    BuildingClass* building = Building(factory, 30, 30);
    // These two asserts show that the building meets the general conditions for a guard order, so
    // the empty list in the one edition comes from its being a building.
    ASSERT_TRUE(building->Can_Player_Move());
    ASSERT_TRUE(building->Can_Player_Fire());
    Pick({building});
    Command_Guard();
#if TV2_EDITION_QM
    EXPECT_TRUE(Sent_Events().empty());
#else
    EXPECT_EQ(Sent_Events(), std::vector<Sent>{Of(EVENT_MEGAMISSION, building)});
#endif
    // The sound follows the walk either way.
    EXPECT_EQ(Heard(), std::vector<int>{GUARD_SOUND});
}

#if TV2_EDITION_QM
TEST_F(Orders, AnUnarmedHarvesterAndASlaveMinerGuard) {
    UnitTypeClass* harvester = Vehicle_Type("OHARV", false);
    harvester->Harvester = true;
    UnitClass* harvest = Vehicle(harvester, 20, 26);
    UnitClass* miner = Vehicle(Truck, 22, 26);
    UnitClass* truck = Vehicle(Truck, 24, 26);
    // The miner has the same type as the truck that gets no order, so the slave manager alone
    // makes the difference.
    miner->SlaveManager = new SlaveManagerClass();
    Pick({truck, harvest, miner});
    Command_Guard();
    EXPECT_EQ(Sent_Events(),
              (std::vector<Sent>{Of(EVENT_MEGAMISSION, harvest), Of(EVENT_MEGAMISSION, miner)}));
}
#endif

// ---- Stop and scatter ----

TEST_F(Orders, StopAndScatterSendOneEventToEachAllowedUnitThenTheirSound) {
    UnitClass* tank = Vehicle(Tank, 20, 20);
    UnitClass* truck = Vehicle(Truck, 22, 20);
    UnitClass* theirs = Vehicle(Tank, 24, 20, Other);
    BuildingClass* bunker = Building(Bunker, 30, 30);
    // In a network game only the local player's house is the player's.
    Session.Type = GAME_IPX;
    // The other house's tank and the building lie among the player's vehicles, so the two expected
    // events show both being passed over without ending the walk.
    Pick({tank, theirs, truck, bunker});
    Command_Stop();
    EXPECT_EQ(Sent_Events(), (std::vector<Sent>{Of(EVENT_IDLE, tank), Of(EVENT_IDLE, truck)}));
    EXPECT_EQ(Heard(), std::vector<int>{STOP_SOUND});

    OutList.Clear();
    tv2test::HeardSounds.Clear();
    Command_Scatter();
    EXPECT_EQ(Sent_Events(), (std::vector<Sent>{Of(EVENT_SCATTER, tank), Of(EVENT_SCATTER, truck)}));
    EXPECT_EQ(Heard(), std::vector<int>{SCATTER_SOUND});

    // With nothing selected neither says a word.
    OutList.Clear();
    tv2test::HeardSounds.Clear();
    Pick({});
    Command_Stop();
    Command_Scatter();
    EXPECT_TRUE(Sent_Events().empty());
    EXPECT_TRUE(Heard().empty());
}

TEST_F(Orders, AFullOutgoingListDropsTheStopButNotItsSound) {
    UnitClass* tank = Vehicle(Tank, 20, 20);
    // Fills the list to its 128 places with a type that Stop does not send, so an event that was
    // overwritten or squeezed in would show in the check below.
    for (int i = 0; i < 128; i++) ASSERT_TRUE(OutList.Add(EventClass(0, EVENT_OPTIONS)));
    Pick({tank});
    Command_Stop();
    EXPECT_EQ(OutList.Count, 128);
    for (int i = 0; i < OutList.Count; i++) EXPECT_EQ(OutList[i].Type, EVENT_OPTIONS);
    EXPECT_EQ(Heard(), std::vector<int>{STOP_SOUND});
}

TEST_F(Orders, InPlanningModeTheOrdersAreRefusedWithTheScoldOnly) {
    // Set in this case alone, after SetUp, so that refusals can be heard.
    Rule->ScoldSound = SCOLD_SOUND;
    UnitClass* tank = Vehicle(Tank, 20, 20);
    InfantryClass* ready = Soldier(Deployer, 21, 22);
    // The tank and the undeployed soldier give each of the four commands something it would
    // otherwise act on.
    Pick({tank, ready});
    Planning = true;
    Command_Guard();
    EXPECT_EQ(GuardRefusals, 1);
    // The first refused click, which sounds twice. Scatter and Deploy add one each, so 2 + 1 + 1
    // makes the four sounds below; Guard went through the wrapped refusal and adds only to its
    // count.
    Command_Stop();
    Command_Scatter();
    Command_Deploy();
    EXPECT_TRUE(Sent_Events().empty());
    // None of the commands' own sounds: the first refused click scolds with its message and
    // every refused click once more; each command stops at its first refused click.
    EXPECT_EQ(Heard(), (std::vector<int>{SCOLD_SOUND, SCOLD_SOUND, SCOLD_SOUND, SCOLD_SOUND}));
    EXPECT_EQ(GuardRefusals, 1);
}

// ---- Cheer ----

TEST_F(Orders, CheeringWaitsOutTheRateOfEachEdition) {
    int const first = 2000;
    std::vector<int> queued;
    // The first cheer is queued at 2000 and 2020 is too early. At 2030 exactly 30 frames have
    // passed: one edition accepts that and then refuses 2031, only one frame later, while the
    // other wants more than 30 and accepts 2031.
    for (int at : {first, first + 20, first + 30, first + 31}) {
        Frame = at;
        int const before = OutList.Count;
        Command_Cheer();
        if (OutList.Count > before) queued.push_back(at);
    }
#if TV2_EDITION_QM
    EXPECT_EQ(queued, (std::vector<int>{first, first + 31}));
#else
    EXPECT_EQ(queued, (std::vector<int>{first, first + 30}));
#endif
    for (Sent const& sent : Sent_Events()) EXPECT_EQ(sent, (Sent{EVENT_ALLCHEER, 0, nullptr}));
    EXPECT_TRUE(Heard().empty());
}

TEST_F(Orders, ANewGameCheersAtOnceAndASpectatorNever) {
    Frame = 5000;
    Command_Cheer();
    ASSERT_EQ(OutList.Count, 1);
    // The next game starts from frame 0.
    Reset_Group_Select();
    // Far below the last cheer at 5000. Had that frame been remembered, the wait would run past
    // 5000 and the second event would be missing.
    Frame = 10;
    Command_Cheer();
    EXPECT_EQ(OutList.Count, 2);

    OutList.Clear();
    Reset_Group_Select();
    // The flag that makes the player a spectator here; the frame is set well clear of any wait, so
    // the flag alone stops the cheer.
    MuteSWLaunches = 1;
    Frame = 8000;
    Command_Cheer();
    EXPECT_EQ(OutList.Count, 0);
}

// ---- Attack-move ----

TEST_F(Orders, AttackMoveModeAndItsMessages) {
    // Nothing selected: said so, and the mode comes on all the same.
    Command_Attack_Move();
    EXPECT_TRUE(AttackMoveMode);
    EXPECT_EQ(Messages(), std::vector<std::string>{"nothing"});

    // A truck cannot attack on the move: the mode stays as it was.
    AttackMoveMode = false;
    UnitClass* tank = Vehicle(Tank, 20, 20);
    UnitClass* truck = Vehicle(Truck, 22, 20);
    Pick({tank, truck});
    // One unit that cannot do it is enough to refuse the whole group, although the tank alone
    // would be accepted.
    Command_Attack_Move();
    EXPECT_FALSE(AttackMoveMode);
    // The lines pile up within a case, so the first message is still listed.
    EXPECT_EQ(Messages(), (std::vector<std::string>{"nothing", "unsupported"}));
    EXPECT_FALSE(Selection_Can_Attack_Move());

    Pick({tank});
    Command_Attack_Move();
    EXPECT_TRUE(AttackMoveMode);
    // True with no key held: the mode by itself is enough to force the order.
    EXPECT_TRUE(Can_Force_Order());
    EXPECT_EQ(Messages().size(), 2u);
    Clear_Attack_Move_Flag();
    EXPECT_FALSE(AttackMoveMode);

    // Any change of the selection ends the mode.
    Command_Attack_Move();
    ASSERT_TRUE(AttackMoveMode);
    // Goes through the real Select() because Pick() only fills the list and would not show the
    // mode ending.
    ASSERT_TRUE(truck->Select());
    EXPECT_FALSE(AttackMoveMode);
}

TEST_F(Orders, ForcingAnOrderNeedsBothKeysAndASelectionThatAttacksOnTheMove) {
    UnitClass* tank = Vehicle(Tank, 20, 20);
    UnitClass* truck = Vehicle(Truck, 22, 20);
    struct Case {
        bool control, shift;
        std::vector<ObjectClass*> selection;
        bool forced;
    };
    // Both keys are needed and one truck spoils the group, but an empty selection does not: the
    // second row is forced with nothing selected.
    Case const cases[] = {
        {true, true, {tank}, true},         {true, true, {}, true},
        {true, false, {tank}, false},       {false, true, {tank}, false},
        {true, true, {tank, truck}, false}, {false, false, {}, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.control) + std::to_string(c.shift) + " " +
                     std::to_string(c.selection.size()));
        tv2port::set_key_state(0x11, c.control);
        tv2port::set_key_state(0x10, c.shift);
        Pick(c.selection);
        EXPECT_EQ(Can_Force_Order(), c.forced);
    }
    // The option's second pair counts as well.
    unsigned const saved = Options.SelectKey2;
    // Control stays down and shift is up, so the pair with shift cannot answer; only the key named
    // by the option can make the test true.
    Options.SelectKey2 = 0x12;
    tv2port::set_key_state(0x11, true);
    tv2port::set_key_state(0x10, false);
    tv2port::set_key_state(0x12, true);
    Pick({tank});
    EXPECT_TRUE(Can_Force_Order());
    tv2port::set_key_state(0x12, false);
    // TearDown resets neither this option nor key 0x12, so the case puts both back itself.
    Options.SelectKey2 = saved;
}

TEST_F(Orders, TheCursorShapesAndFrames) {
    EXPECT_EQ(Attack_Move_Mouse_Shape(), 71);
    EXPECT_EQ(Guard_Area_Mouse_Shape(), 22);
    EXPECT_EQ(Cursor_Start_Frame_77(), MouseClass::MouseControl[77].StartFrame);
    EXPECT_EQ(Cursor_Start_Frame_76(), MouseClass::MouseControl[76].StartFrame);
    // Asks for the same frames through the mouse class's own lookup, so the two helpers must agree
    // with it as well as with the table.
    EXPECT_EQ(Cursor_Start_Frame_77(), MouseClass::Get_Mouse_Start_Frame(77, false));
    EXPECT_EQ(Cursor_Start_Frame_76(), MouseClass::Get_Mouse_Start_Frame(76, false));
}

// ---- Beacons, delete, alliance and paging through their keys ----

TEST_F(Orders, ThePlaceBeaconKeyWorksInNetworkGamesOnly) {
    // The commands must be set up before they can be run by name.
    Init_Commands();
    Session.Type = GAME_SKIRMISH;
    Execute_Command("PlaceBeacon");
    EXPECT_FALSE(Map.IsPlaceBeaconMode);
    Session.Type = GAME_IPX;
    Execute_Command("PlaceBeacon");
    EXPECT_TRUE(Map.IsPlaceBeaconMode);
    // The key is a toggle: a second press leaves the mode again. It is off before the spectator
    // press below, so that press would turn it on if it were let through.
    Execute_Command("PlaceBeacon");
    EXPECT_FALSE(Map.IsPlaceBeaconMode);
    MuteSWLaunches = 1;
    Execute_Command("PlaceBeacon");
    EXPECT_FALSE(Map.IsPlaceBeaconMode);
}

TEST_F(Orders, DeleteRemovesTheSelectedBeaconWhenNoPlanNodeIsSelected) {
    Coord const at = Cell_Centre(20, 20);
    BeaconManager.PlaceBeacon(0, at, -1);
    // A second, unselected beacon shows that Delete takes the selected one and not every beacon.
    BeaconManager.PlaceBeacon(0, Cell_Centre(30, 30), -1);
    ASSERT_TRUE(BeaconManager.SelectBeacon(at));
    Init_Commands();
    Execute_Command("Delete");
    EXPECT_EQ(BeaconManager.FindBeaconAt(at), nullptr);
    EXPECT_NE(BeaconManager.FindBeaconAt(Cell_Centre(30, 30)), nullptr);
    // Nothing selected: nothing goes.
    Execute_Command("Delete");
    EXPECT_NE(BeaconManager.FindBeaconAt(Cell_Centre(30, 30)), nullptr);
}

TEST_F(Orders, TheAllianceKeyAsksForAnAllianceWithAHumanOpponentOnly) {
    Init_Commands();
    // IsHuman is not set, unlike for the fixture's two houses, which is what makes this a computer
    // opponent.
    HouseClass* computer = new HouseClass(new HouseTypeClass("Machines"));
    UnitClass* theirs = Vehicle(Tank, 20, 20, Other);
    UnitClass* machine = Vehicle(Tank, 22, 20, computer);
    UnitClass* mine = Vehicle(Tank, 24, 20);
    Session.Type = GAME_IPX;
    Pick({theirs, mine});
    Execute_Command("ToggleAlliance");
    // The other house's tank comes first and decides whom the key asks; the player's own tank
    // behind it does no harm. Value 1 is that house's ID, and 0 is the sender.
    EXPECT_EQ(Sent_Events(), (std::vector<Sent>{{EVENT_ALLY, 0, nullptr, 1}}));

    struct Case {
        char const* what;
        ObjectClass* first;
        // Plain function pointers, so the lambdas cannot capture and get the fixture as an
        // argument. Each row spoils one condition of the request that worked above, and undo
        // restores it before the next row.
        void (*set)(Orders&);
        void (*undo)(Orders&);
    };
    auto none = [](Orders&) {};
    Case const cases[] = {
        {"computer", machine, none, none},
        {"own", mine, none, none},
        {"campaign", theirs, [](Orders&) { Session.Type = GAME_NORMAL; },
         [](Orders&) { Session.Type = GAME_IPX; }},
        {"fixed", theirs, [](Orders&) { Special.IsFixedAlliance = true; },
         [](Orders&) { Special.IsFixedAlliance = false; }},
        {"defeated", theirs, [](Orders& o) { o.Human->IsDefeated = true; },
         [](Orders& o) { o.Human->IsDefeated = false; }},
        {"no allies", theirs, [](Orders&) { Rule->AlliesAllowed = false; },
         [](Orders&) { Rule->AlliesAllowed = true; }},
#if TV2_EDITION_QM
        {"no change", theirs, [](Orders&) { Rule->AllyChangeAllowed = false; },
         [](Orders&) { Rule->AllyChangeAllowed = true; }},
#endif
        {"nothing selected", nullptr, none, none},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        OutList.Clear();
        Pick(c.first != nullptr ? std::vector<ObjectClass*>{c.first} : std::vector<ObjectClass*>{});
        c.set(*this);
        Execute_Command("ToggleAlliance");
        // An EXPECT and not an ASSERT, so a failing row still reaches its undo and does not spoil
        // the rows after it.
        EXPECT_TRUE(Sent_Events().empty());
        c.undo(*this);
    }
    // The refusals are silent: no row puts up a message line.
    EXPECT_TRUE(Messages().empty());
    // The unit goes before its house, and both by hand, since TearDown deletes only the fixture's
    // own two houses.
    delete machine;
    delete computer;
}

TEST_F(Orders, TheDiplomacyEventNeedsOnlyTheGamesConsent) {
    Session.Type = GAME_IPX;
    // No selection, and the player may be defeated.
    Human->IsDefeated = true;
    // Only houses 0 and 1 exist here; the number is passed on in the event as it is, without a
    // look at the selection.
    Send_Ally_Event(3);
    EXPECT_EQ(Sent_Events(), (std::vector<Sent>{{EVENT_ALLY, 0, nullptr, 3}}));
    OutList.Clear();
    Special.IsFixedAlliance = true;
    Send_Ally_Event(3);
    // Put back before the campaign check, so each refusal has a single cause.
    Special.IsFixedAlliance = false;
    Session.Type = GAME_NORMAL;
    Send_Ally_Event(3);
    EXPECT_TRUE(Sent_Events().empty());
}

TEST_F(Orders, PagingWorksInAnInternetGameOnly) {
    Init_Commands();
    for (GameType type : {GAME_NORMAL, GAME_IPX, GAME_SKIRMISH, GAME_INTERNET}) {
        Session.Type = type;
        Execute_Command("PageUser");
    }
    // Four presses leave a single event, the one from the internet game, because the list is not
    // cleared between them.
    EXPECT_EQ(Sent_Events(), (std::vector<Sent>{{EVENT_PAGEUSER, 0, nullptr}}));
}

// ---- Messages and keys ----

TEST_F(Orders, PlayerMessagesLastTheirTimeInThePlayersColours) {
    ASSERT_NE(Show_Player_Message(u"short", -1), nullptr);
    ASSERT_NE(Show_Player_Message(u"long", 480), nullptr);
    using message_lines::Line;
    // A duration of -1 takes the default of 240, while 480 is kept as given. The 6 is the colour
    // scheme SetUp gave the player's house.
    EXPECT_EQ(message_lines::Stage::Lines(),
              (std::vector<Line>{{u"short", 6, 0x4046, 240}, {u"long", 6, 0x4046, 480}}));
}

TEST_F(Orders, TheKeysOfTheKeyFileStopAndGuard) {
    // Written before Init_Commands, which is what takes up the bindings. The numbers are key
    // codes: 83 is S and 71 is G.
    Key_File("[Hotkey]\nStopObject=83\nGuardObject=71\n");
    Init_Commands();
    UnitClass* tank = Vehicle(Tank, 20, 20);
    Pick({tank});
    int key = 83;
    Keyboard_Process(key);
    key = 71;
    Keyboard_Process(key);
    // The events and the sounds both come in the order of the key presses, so each key ran its own
    // command once.
    EXPECT_EQ(Sent_Events(), (std::vector<Sent>{Of(EVENT_IDLE, tank), Of(EVENT_MEGAMISSION, tank)}));
    EXPECT_EQ(Heard(), (std::vector<int>{STOP_SOUND, GUARD_SOUND}));
}

} // namespace uiorders_test
