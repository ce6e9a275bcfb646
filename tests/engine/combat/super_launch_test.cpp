// Super weapon launches at their target cells on a 40 x 40 map: the iron curtain's nine cells,
// the chronosphere's pick, the paratroopers' lists and drop cell and, in the expansion, the spy
// planes, the genetic mutator and the force shield.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/weapon.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "combat/warhead.h"
#include "display/revent.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/ionstorm.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/msglist.h"
#include "locomotion/mech.h"
#include "locomotion/teleport.h"
#include "map/cell.h"
#include "map/isotype.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/register.h"
#include "session/event.h"
#include "sound/audio.h"
#include "sound/voc.h"
#include "tests/engine/display/radar_events_probe.h"
#include "tests/engine/input/message_lines.h"
#include "units/aircraft.h"
#include "units/airctype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fixtures/demo40_ground.h"
#include "tests/fixtures/game_sound.h"

using tv2test::Announcer;
namespace {
// The initialiser runs before main, so the speech environment is registered before gtest starts
// the suite. Gtest takes ownership of the pointer it is given. The constant exists only so that
// the call happens at namespace scope, and nothing may delete it.
auto* const super_launch_test_speech =
    ::testing::AddGlobalTestEnvironment(new tv2test::SuiteSpeechEnvironment);
} // namespace

namespace super_launch_test {

// One plane the launch sent: its house, type, mission, target and the soldiers aboard (-1, 0 for
// none), in the order the planes were made.
struct Flight {
    HouseClass* House;
    int AircraftType;
    MissionType Mission;
    AbstractClass* Target;
    int InfantryType;
    int InfantryCount;
    // House and target are compared by pointer, so an expected flight has to name the very same
    // objects: &Map[cell] for the target cell, not a copy of it.
    bool operator==(Flight const& other) const {
        return House == other.House && AircraftType == other.AircraftType && Mission == other.Mission &&
               Target == other.Target && InfantryType == other.InfantryType &&
               InfantryCount == other.InfantryCount;
    }
};

// Takes a snapshot of the live aircraft list, in list order. The soldier type is read from the
// first passenger alone while the count covers the whole hold, so a plane with a mixed load would
// be reported as if all aboard were of the first one's type.
std::vector<Flight> Flights() {
    std::vector<Flight> flights;
    for (int i = 0; i < Aircraft.Count(); i++) {
        AircraftClass const* const plane = Aircraft[i];
        FootClass const* const first = plane->Cargo.Attached_Object();
        // The cast takes for granted that passengers are infantry, which holds for the launches
        // tested here. The const_cast is there only because the type list's ID takes a non-const
        // pointer. An empty hold gives -1, matching the -1, 0 pair the spy plane test expects.
        int const kind = first != nullptr ? InfantryTypes.ID(static_cast<InfantryTypeClass*>(
                                                const_cast<TechnoTypeClass*>(first->Techno_Type_Class())))
                                          : -1;
        flights.push_back({plane->House, AircraftTypes.ID(const_cast<AircraftTypeClass*>(plane->Class)),
                           plane->Mission, plane->Target, kind, plane->Cargo.How_Many()});
    }
    return flights;
}

// The loop ends only because deleting a plane takes it out of Aircraft. Working from the back
// means that no remaining entry has to move.
void Clear_Flights() {
    while (Aircraft.Count() > 0) delete Aircraft[Aircraft.Count() - 1];
}

// The ready lines a launch's announced ending drops from the queue: each waits before the
// launch, and those gone after it are counted.
int SilencedReadyLines = 0;
// Queues the ten ready lines, runs the launch, then counts those that can no longer be found. The
// count adds up over calls: two announced launches in one test give 2, so a test that wants the
// number for a single launch must set it back to 0 first.
template <class Launch> void Counting_Silenced(Launch launch) {
    static char const* const READY[] = {"EVA_NuclearMissileReady", "EVA_IronCurtainReady",
                                        "EVA_LightningStormReady", "EVA_RazezozazevoReady",
                                        "EVA_ReinforcementsReady", "EVA_PsychicDominatorReady",
                                        "EVA_SpyPlaneReady",       "EVA_GeneticMutatorReady",
                                        "EVA_ForceShieldReady",    "EVA_PsychicRevealReady"};
    // All ten lines are queued whatever weapon is fired. A count of 1 therefore shows that the
    // launch dropped a single line, where clearing the whole queue would give 10.
    for (char const* line : READY) Speech_Enqueue(VoxClass::Find(line), VOX_QUEUE, VOX_LOW);
    launch();
    for (char const* line : READY) {
        VoxClass* const vox = VoxClass::Find(line);
        if (Speech_Find(vox) == nullptr) ++SilencedReadyLines;
        // Lines that outlived the launch are silenced as well, after they were looked up, so that
        // the next call starts without leftovers from this one.
        VoxClass::SilenceIndex(VoxClass::Index_Of(vox));
    }
}

#if TV2_EDITION_QM
// The two editions launch through differently named methods and keep the aimed weapon in
// differently named globals. Fire and Aiming hide this, so the tests can be written once. Fire
// goes straight to the weapon, past the charge handling that Discharged goes through.
void Fire(SuperClass& w, Cell const& cell, bool announce) {
    Counting_Silenced([&] { w.Launch(cell, announce); });
}
// Returned by reference because the tests both read the aimed weapon and plant a value in it
// before a launch.
int& Aiming() {
    return CurrentSWType;
}
#else
void Fire(SuperClass& w, Cell const& cell, bool announce) {
    Counting_Silenced([&] { w.Place(cell, announce); });
}
int& Aiming() {
    return CurrentSuperWeaponType;
}
#endif

// Common ground for the tests below: a 40 x 40 map, a house Own holding one granted and ready
// weapon of type LAUNCHSW, and a second house Enemy. The weapon's kind is left for each test to
// choose through Type->Type before firing. Derived fixtures call this SetUp first and this
// TearDown last.
struct LaunchWorld : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        // The map comes before any object, since Stand writes into the map's cells.
        tv2test::Make_Map(40, 40);
        tv2test::Clear_Land();
        scenario.Start();
        Frame = 100;
        Announcer().Clear();
        SilencedReadyLines = 0;
        tv2test::LiveRadarEvents.Clear();
        tv2test::HeardSounds.Clear();
        Country = new HouseTypeClass("LAUNCHLAND");
        // Side picks the paratrooper list: 0 leads to the AllyParaDrop lists. The paratrooper
        // tests change it on this shared country to steer the same house to other lists.
        Country->Side = 0;
        Own = new HouseClass(Country);
        Enemy = new HouseClass(nullptr);
        Tank = UnitTypeClass::Find_Or_Make("LAUNCHTANK");
        Tank->Strength = 200;
        Tank->Locomotor = CLSID{};
        Soldier = InfantryTypeClass::Find_Or_Make("LAUNCHMAN");
        Soldier->Strength = 100;
        Soldier->Locomotor = CLSID{};
        Plant = BuildingTypeClass::Find_Or_Make("LAUNCHPLANT");
        Plant->Strength = 500;
        Plant->Foundation = BSIZE_11;
        Type = SuperWeaponTypeClass::Find_Or_Make("LAUNCHSW");
        Weapon = new SuperClass(Type, Own);
        Weapon->IsGranted = true;
        Weapon->IsReady = true;
        // The value 2 is a marker. An announced ending sets the aim to -1, so a test that still
        // reads 2 after firing knows that the launch never reached that ending or was not
        // announced.
        Aiming() = 2;
    }
    // Goes from dependents to what they depend on: weapon and animations, then the cells' links to
    // objects, then the objects, then the houses they point to, and the map's cells near the end.
    // Globals such as Frame, the aim and the water tile set are put back too, because they outlive
    // the fixture.
    void TearDown() override {
        delete Weapon;
        while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
        for (int i = 0; i < Map.Cells.Length(); i++) {
            // Stand linked the objects into their cells by hand. Both list heads are cut before
            // the objects are deleted, so no cell is left pointing at a deleted one. Slots of the
            // cell array can be null and are passed over.
            if (Map.Cells[i] != nullptr) Map.Cells[i]->OccupierPtr = Map.Cells[i]->AltOccupierPtr = nullptr;
        }
        Clear_Flights();
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        // The houses go after the units, infantry and buildings, which were created with a pointer
        // to their house.
        delete Own;
        delete Enemy;
        Aiming() = -1;
        IsometricTileTypeClass::WaterSet = -1;
        Announcer().Clear();
        SilencedReadyLines = 0;
        tv2test::LiveRadarEvents.Clear();
        tv2test::HeardSounds.Clear();
        AnimPtrTracker.Clear();
        scenario.Stop();
        Frame = 0;
        Map.Free_Cells();
        RulesWorld::TearDown();
    }

    // Puts an object on the map without the engine's own placement, so no placement rule can
    // refuse it. The location is the cell's middle at height 0: cell 40 gives 40 * 256 + 128 =
    // 10368. Occupy_Down adds it to the cell's occupants, which is how a launch that looks through
    // cells can find it. Several objects may share a cell.
    template <class T> T* Stand(T* object, int x, int y) {
        object->Location = Coord(x * 256 + 128, y * 256 + 128, 0);
        object->IsOnMap = true;
        object->IsInLimbo = false;
        Map[Cell(short(x), short(y))].Occupy_Down(object);
        return object;
    }
    UnitClass* Vehicle(int x, int y) { return Stand(new UnitClass(Tank, Own), x, y); }
    InfantryClass* Man(int x, int y) { return Stand(new InfantryClass(Soldier, Own), x, y); }
    BuildingClass* Structure(int x, int y, HouseClass* house) {
        BuildingClass* building = Stand(new BuildingClass(Plant, house), x, y);
        // A building gets its type's full strength set by hand here, 500 for the plant. The
        // vehicles and soldiers are used as their constructors leave them, and the tests expect
        // 200 and 100 for those.
        building->Strength = Plant->Strength;
        return building;
    }
    // Counts exact matches of the whole line, so a test can tell a line spoken once from one
    // spoken twice or not at all.
    int Spoken(char const* line) const {
        int n = 0;
        for (int i = 0; i < Announcer().Count(); ++i) n += std::string(Announcer()[i]) == line;
        return n;
    }

    tv2test::ScenarioInPlay scenario;
    HouseTypeClass* Country = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Enemy = nullptr;
    UnitTypeClass* Tank = nullptr;
    InfantryTypeClass* Soldier = nullptr;
    BuildingTypeClass* Plant = nullptr;
    SuperWeaponTypeClass* Type = nullptr;
    SuperClass* Weapon = nullptr;
};

TEST_F(LaunchWorld, TheIronCurtainCoversWhatStandsInTheNineCells) {
    Type->Type = SPECIAL_IRON_CURTAIN;
    Rule->IronCurtainDuration = 600;
    Rule->IronCurtainInvokeAnim = AnimTypeClass::Find_Or_Make("LAUNCHIC");
    // One object in each of the nine cells around (40, 40), and one just outside them.
    std::vector<TechnoClass*> inside;
    for (Cell const& d : CellAndNeighbors) {
        int const x = 40 + d.X, y = 40 + d.Y;
        // The corner cell (41, 41) holds a building of the other house among the firing house's
        // vehicles. The curtain is thus shown to ask neither for the owner nor for the kind of
        // object.
        if (d.X == 1 && d.Y == 1) {
            inside.push_back(Structure(x, y, Enemy));
        } else {
            inside.push_back(Vehicle(x, y));
        }
    }
    UnitClass* outside = Vehicle(42, 40);
    // Soldiers are not shielded: the curtain kills them with a forced C4 hit of their whole strength.
    WarheadTypeClass* c4 = new WarheadTypeClass("LAUNCHC4");
    // At 0.5 an ordinary hit of 100 would leave the soldier with 50. Finding him at 0 afterwards
    // shows that the hit is not scaled by the warhead's verses.
    for (double& v : c4->Verses) v = 0.5;
    Rule->C4Warhead = c4;
    InfantryClass* man = Man(39, 40);
    // Two cells from the target in x, just past the nine cells, so he has to keep his full 100.
    InfantryClass* far_man = Man(38, 40);
    Fire(*Weapon, Cell(40, 40), true);
    EXPECT_EQ(man->Strength, 0);
    EXPECT_EQ(far_man->Strength, 100);
    for (size_t i = 0; i < inside.size(); i++) {
        EXPECT_TRUE(inside[i]->IsIronCurtained()) << i;
        EXPECT_EQ(inside[i]->IronCurtainTimer.Value(), 600) << i;
    }
    EXPECT_FALSE(outside->IsIronCurtained());
    EXPECT_EQ(Spoken("EVA_IronCurtainActivated"), 1);
    ASSERT_EQ(tv2test::LiveRadarEvents.Count(), 1);
    EXPECT_EQ(tv2test::LiveRadarEvents[0],
              (tv2test::RadarEventAt{RADAREVENT_SUPERWEAPON_LAUNCHED, Cell(40, 40)}));
    ASSERT_EQ(Anims.Count(), 1);
    EXPECT_EQ(Anims[0]->Class_Of(), Rule->IronCurtainInvokeAnim);
    Coord const centre = Map[Cell(40, 40)].Center_Coord();
    // The animation stands 5 above the centre of the cell. The chronosphere's marker, tested
    // further down, stands 10 above it.
    EXPECT_EQ(Anims[0]->Location, Coord(centre.X, centre.Y, centre.Z + 5));
    // The announced ending: nothing aimed, the ready line dropped.
    EXPECT_EQ(Aiming(), -1);
    EXPECT_EQ(SilencedReadyLines, 1);
}

// A second storm is refused while the first is counting down or raging: the weapon stays ready
// and, fired by the player, shows the storm's message; once the storm is over it fires again.
TEST_F(LaunchWorld, AStormIsRefusedWhileOneIsPendingOrRaging) {
    Type->Type = SPECIAL_LIGHTNING_STORM;
    Rule->LightningStormDuration = 900;
    Rule->LightningDeferment = 250;
    Rule->LightningPrintText = false;
    IonStormClass::Init();
    message_lines::Stage messages;
    ASSERT_TRUE(messages.loaded);
    Weapon->ChargeTimer = 0;
    // The timer was given no time to run but must still count as active. This is checked first,
    // because otherwise the Discharged calls below would be tested from a different starting
    // state.
    ASSERT_TRUE(Weapon->ChargeTimer.Is_Active());
    // Discharged returns false here although the storm does start, and it returns false on a
    // refusal too. The result says nothing about success: the test goes by IsReady, which is spent
    // on a launch and kept on a refusal.
    EXPECT_FALSE(Weapon->Discharged(true, Cell(40, 40)));
    EXPECT_FALSE(Weapon->IsReady);
#if TV2_EDITION_QM
    ASSERT_EQ(LightningStorm::Deferment, 250);
    auto const pending = [] { return LightningStorm::HasDeferment(); };
    // A reference to the edition's own countdown, so that the loop below can read and set it
    // without knowing the edition.
    int& deferment = LightningStorm::Deferment;
#else
    ASSERT_EQ(IonStormClass::Deferment, 250);
    auto const pending = [] { return IonStormClass::Is_Ion_Storm_Pending(); };
    int& deferment = IonStormClass::Deferment;
#endif
    EXPECT_TRUE(pending());
    EXPECT_EQ(Session.Messages.Num_Messages(), 0);

    struct Case {
        bool raging;
        bool announce;
        int messages;
    };
    for (Case const c :
         {Case{false, true, 1}, Case{false, false, 0}, Case{true, true, 1}, Case{true, false, 0}}) {
        // Init wipes the storm left by the previous case, after which the case sets up its own:
        // either raging, or pending with 100 still to go.
        IonStormClass::Init();
        if (c.raging) {
            IonStormClass::Set_Ion_Storm_Active(true);
        } else {
            // The value is deliberately not the rule's 250. If a refused launch restarted the
            // countdown, it would read 250 and the check for 100 below would fail.
            deferment = 100;
        }
        message_lines::Stage::Clear();
        Weapon->IsReady = true;
        // Weapon and timer are restored in each round, so a refusal can be put down to the storm
        // and not to an uncharged weapon.
        Weapon->ChargeTimer = 0;
        EXPECT_FALSE(Weapon->Discharged(c.announce, Cell(30, 30))) << c.raging << c.announce;
        EXPECT_TRUE(Weapon->IsReady) << "refused before it is spent";
        EXPECT_EQ(deferment, c.raging ? 0 : 100) << "the running storm is left as it was";
        std::vector<message_lines::Line> const shown = message_lines::Stage::Lines();
        ASSERT_EQ(int(shown.size()), c.messages) << c.raging << c.announce;
        if (c.messages > 0) {
            EXPECT_EQ(shown[0].Style, 0x4046u);
            EXPECT_EQ(shown[0].Timeout, 150);
            EXPECT_EQ(shown[0].Scheme, 3) << "no player house";
        }
    }
    IonStormClass::Init();
    EXPECT_FALSE(pending());
    Weapon->IsReady = true;
    Weapon->ChargeTimer = 0;
    EXPECT_FALSE(Weapon->Discharged(true, Cell(30, 30)));
    // With the storm wiped, the same call now gets through, and the countdown takes the rule's
    // full 250.
    EXPECT_EQ(deferment, 250);
    IonStormClass::Init();
#if TV2_EDITION_QM
    // A dominator is refused alike while one strikes.
    Type->Type = SPECIAL_PSYCHIC_DOMINATOR;
    // The status is set directly instead of launching a dominator. It is a global, so it goes back
    // to 0 after the loop; otherwise the running dominator would carry over into later tests.
    PsyDom::Status = 2;
    for (bool announce : {true, false}) {
        message_lines::Stage::Clear();
        Weapon->IsReady = true;
        Weapon->ChargeTimer = 0;
        EXPECT_FALSE(Weapon->Discharged(announce, Cell(30, 30)));
        EXPECT_TRUE(Weapon->IsReady);
        std::vector<message_lines::Line> const shown = message_lines::Stage::Lines();
        ASSERT_EQ(int(shown.size()), announce ? 1 : 0);
        if (announce) {
            EXPECT_EQ(shown[0].Style, 0x4046u);
        }
    }
    PsyDom::Status = 0;
#endif
}

// The player's launch order reaches the issuing house's weapon through the event; an order of a
// house without the weapon, of a weapon past the list or of no house fires nothing.
TEST_F(LaunchWorld, TheLaunchEventFiresTheIssuingHousesWeaponAtItsCell) {
    Type->Type = SPECIAL_IRON_CURTAIN;
    Rule->IronCurtainDuration = 600;
    UnitClass* tank = Vehicle(40, 40);
    int const index = SuperWeaponTypes.ID(Type);
    ASSERT_GE(index, 0);
    struct Case {
        char const* what;
        int house;
        int index;
    };
    // Refused orders are written to stderr. The capture spans the four bad orders together, and
    // the check afterwards asks only that at least one of them was logged as refused.
    testing::internal::CaptureStderr();
    for (Case const c :
         {Case{"another house", Houses.ID(Enemy), index}, Case{"past the list", Houses.ID(Own), 9999},
          Case{"no such house", 99, index}, Case{"negative", Houses.ID(Own), -1}}) {
        // The timer is reset before each order, so that the charge cannot be the reason why
        // nothing fires.
        Weapon->ChargeTimer = 0;
        EventClass(c.house, EVENT_SPECIAL_PLACE, c.index, Cell(40, 40)).Execute();
        EXPECT_FALSE(tank->IsIronCurtained()) << c.what;
        EXPECT_TRUE(Weapon->IsReady) << c.what;
    }
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("refused"), std::string::npos) << log;

    Weapon->ChargeTimer = 0;
    // The valid order comes last and uses the same weapon, which the four refused ones must have
    // left ready. That it fires now proves the setup was good all along and that the earlier
    // orders failed on their house or index.
    EventClass(Houses.ID(Own), EVENT_SPECIAL_PLACE, index, Cell(40, 40)).Execute();
    EXPECT_TRUE(tank->IsIronCurtained());
    EXPECT_FALSE(Weapon->IsReady);
}

// A post-click weapon fires from the cell its pre-click weapon (the house's weapon at the position
// of its `PreDependent` kind) chose, and that weapon is no longer ready afterwards.
TEST_F(LaunchWorld, APostClickWeaponTakesItsPreClickWeaponsCell) {
    Type->Type = SPECIAL_IRON_CURTAIN;
    Type->PostClick = true;
    Rule->IronCurtainDuration = 600;
    SuperWeaponTypeClass* first = SuperWeaponTypeClass::Find_Or_Make("LAUNCHPRE");
    first->Type = SPECIAL_IRON_CURTAIN;
    first->PreClick = true;
    int const first_index = SuperWeaponTypes.ID(first);
    // PreDependent holds a position in the weapon type list, cast to the enum. It is not the kind
    // of the weapon: both weapons here are iron curtains and are told apart by position alone.
    Type->PreDependent = SuperWeaponType(first_index);
    SuperClass* pre = new SuperClass(first, Own);
    pre->IsGranted = true;
    pre->IsReady = true;
    pre->ChronoCell = Cell(33, 34);
    // Starts from no cell at all, so that (33, 34) can only have come from the pre-click weapon.
    Weapon->ChronoCell = CELL_NONE;
    // The tank stands at the clicked cell (40, 40), well away from (33, 34). Its cover shows that
    // the curtain itself falls on the clicked cell, while the pre-click weapon's cell is handed
    // over in ChronoCell.
    UnitClass* tank = Vehicle(40, 40);
    EXPECT_TRUE(Own->Place_Special_Blast(SuperWeaponTypes.ID(Type), Cell(40, 40)));
    EXPECT_TRUE(tank->IsIronCurtained());
    EXPECT_TRUE(Weapon->IsReady) << "a post-click weapon stays ready";
    EXPECT_EQ(Weapon->ChronoCell, Cell(33, 34));
    EXPECT_FALSE(pre->IsReady);

    // Without a pre-click weapon of the house the cell is left alone.
    Type->PreDependent = SuperWeaponType(-1);
    // The marker cell (1, 2) must survive the launch. The call still reports true, so a missing
    // pre-click weapon does not stop the post-click one from firing.
    Weapon->ChronoCell = Cell(1, 2);
    EXPECT_TRUE(Own->Place_Special_Blast(SuperWeaponTypes.ID(Type), Cell(40, 40)));
    EXPECT_EQ(Weapon->ChronoCell, Cell(1, 2));
    Type->PostClick = false;
    // TearDown deletes only Weapon, so this one is deleted here, while its house still exists.
    delete pre;
}

TEST_F(LaunchWorld, AWeaponThatIsNotReadyOrOfNoKindDoesNothing) {
    Type->Type = SPECIAL_IRON_CURTAIN;
    UnitClass* tank = Vehicle(40, 40);
    // Readiness is tested through Fire, which calls the weapon directly. The check therefore sits
    // in the launch itself and not only in the code that handles charging.
    Weapon->IsReady = false;
    Fire(*Weapon, Cell(40, 40), true);
    EXPECT_FALSE(tank->IsIronCurtained());
    EXPECT_EQ(Aiming(), 2);
    EXPECT_EQ(Announcer().Count(), 0);

    Weapon->IsReady = true;
    // SPECIAL_COUNT stands just past the last kind. The weapon is ready this time, so it is the
    // unknown kind alone that makes the launch do nothing, its announced ending included.
    Type->Type = SuperWeaponType(SPECIAL_COUNT);
    Fire(*Weapon, Cell(40, 40), true);
    EXPECT_FALSE(tank->IsIronCurtained());
    EXPECT_EQ(Aiming(), 2);
    EXPECT_EQ(tv2test::LiveRadarEvents.Count(), 0);
}

#if TV2_EDITION_QM
TEST_F(LaunchWorld, TheIronCurtainLeavesAnObjectBeingWarpedAlone) {
    Type->Type = SPECIAL_IRON_CURTAIN;
    Rule->IronCurtainDuration = 300;
    UnitClass* warping = Vehicle(40, 40);
    warping->BeingChronoWarped = true;
    BuildingClass* building = Structure(41, 40, Own);
    Fire(*Weapon, Cell(40, 40), false);
    EXPECT_FALSE(warping->IsIronCurtained());
    EXPECT_TRUE(building->IsIronCurtained());
    // The force shield shows up through IsIronCurtained as well. ForceShielded tells the two
    // apart: 0 for the curtain, 1 for the shield in the force shield test.
    EXPECT_EQ(building->ForceShielded, 0);
    // Not announced: the aiming and the ready line stay.
    EXPECT_EQ(Aiming(), 2);
    EXPECT_EQ(SilencedReadyLines, 0);
}
#else
TEST_F(LaunchWorld, TheBaseIronCurtainCoversEvenAnObjectBeingWarped) {
    Type->Type = SPECIAL_IRON_CURTAIN;
    Rule->IronCurtainDuration = 300;
    UnitClass* warping = Vehicle(40, 40);
    // The same setup as in the expansion's test, with the opposite result: here the warp does not
    // keep the curtain off the vehicle.
    warping->BeingChronoWarped = true;
    Fire(*Weapon, Cell(40, 40), false);
    EXPECT_TRUE(warping->IsIronCurtained());
}
#endif

TEST_F(LaunchWorld, TheChronospherePicksTheSourceAndTheWarpIsAimedNext) {
    Type->Type = SPECIAL_RAZEZO_ZAZEVO;
    Rule->ChronoPlacement = AnimTypeClass::Find_Or_Make("LAUNCHCP");
    Fire(*Weapon, Cell(41, 39), true);
    EXPECT_EQ(Weapon->ChronoCell, Cell(41, 39));
    ASSERT_NE(Weapon->Animation, nullptr);
    EXPECT_EQ(Weapon->Animation->Class_Of(), Rule->ChronoPlacement);
    Coord const centre = Map[Cell(41, 39)].Center_Coord();
    EXPECT_EQ(Weapon->Animation->Location, Coord(centre.X, centre.Y, centre.Z + 10));
    EXPECT_FALSE(Weapon->Animation->IsInvisible);
    // Picking the source does not end the player's aiming but moves it on to the second weapon
    // kind, the warp. That is also why there is no speech yet and the ready line stays queued.
    EXPECT_EQ(Aiming(), SPECIAL_CHRONO_WARP);
    // No speech, and the ready line is kept.
    EXPECT_EQ(Announcer().Count(), 0);
    EXPECT_EQ(SilencedReadyLines, 0);

    // Another house's pick is hidden and replaces nothing but its own animation.
    AnimClass* const first = Weapon->Animation;
    // With nothing aimed beforehand, the check for -1 at the end shows that an unannounced pick
    // does not start the warp's aiming for the player.
    Aiming() = -1;
    Fire(*Weapon, Cell(42, 40), false);
    EXPECT_EQ(Weapon->ChronoCell, Cell(42, 40));
    ASSERT_NE(Weapon->Animation, nullptr);
    EXPECT_NE(Weapon->Animation, first);
    // The old marker is not deleted at once. It has no loops left, so it still exists here and its
    // pointer may be read.
    EXPECT_EQ(first->LoopsLeft, 0);
    EXPECT_TRUE(Weapon->Animation->IsInvisible);
    EXPECT_EQ(Aiming(), -1);
}

// The nuclear missile aimed at (41, 39): a crate's one-time grant falls from the sky even beside a
// silo; any other needs a silo of the weapon's kind, which is told to launch.
struct MissileLaunch : LaunchWorld {
    void SetUp() override {
        LaunchWorld::SetUp();
        // Bullets need their class factory registered for the tests of this fixture. The cookie
        // received here is what TearDown hands back to revoke it.
        ASSERT_EQ(Register_Class_Factory<BulletClass>(CLSID_BulletClass, &Cookie), S_OK);
        Type->Type = SPECIAL_MULTI_MISSILE;
        Rule->DigSound = -1;
        // Nothing passes this weapon to the launch. It is found by its name, so "NukePayload" has
        // to be spelt exactly so.
        Payload = WeaponTypeClass::Find_Or_Make("NukePayload");
        Payload->Projectile = BulletTypeClass::Find_Or_Make("LAUNCHNUKEP");
        Payload->Warhead = new WarheadTypeClass("LAUNCHNUKEWH");
        Payload->Damage = 1000;
        Payload->Speed = 40;
        SiloType = BuildingTypeClass::Find_Or_Make("LAUNCHSILO");
        SiloType->Strength = 800;
        SiloType->Foundation = BSIZE_11;
        SiloType->NukeSilo = true;
        SiloType->SuperWeapon = SuperWeaponTypes.ID(Type);
        // The house finds its silo among its own buildings by the silo's type.
        Silo = Stand(new BuildingClass(SiloType, Own), 30, 30);
        Silo->Strength = SiloType->Strength;
        // Stand only puts the silo on the map. The house looks through its own building list, so
        // the silo is added there by hand and taken out again by hand in TearDown.
        Own->Buildings.Add(Silo);
        // Cleared after the setup, so that a true value later can only come from the launch.
        Own->IsRecalcNeeded = false;
    }
    void TearDown() override {
        // The silo leaves the house's list before the base TearDown deletes the buildings, and the
        // bullets are deleted before their class factory is revoked.
        Own->Buildings.Delete(Silo);
        while (Bullets.Count() > 0) delete Bullets[Bullets.Count() - 1];
        CoRevokeClassObject(Cookie);
        LaunchWorld::TearDown();
    }
    DWORD Cookie = 0;
    WeaponTypeClass* Payload = nullptr;
    BuildingTypeClass* SiloType = nullptr;
    BuildingClass* Silo = nullptr;
};

TEST_F(MissileLaunch, ACratesMissileFallsFromTheSkyEvenBesideASilo) {
    Weapon->IsOneTime = true;
    Fire(*Weapon, Cell(41, 39), true);
    ASSERT_EQ(Bullets.Count(), 1);
    BulletClass const* missile = Bullets[0];
    Coord const centre(41 * 256 + 128, 39 * 256 + 128,
                       Map.Get_Height_GL(Coord(41 * 256 + 128, 39 * 256 + 128, 0)));
    // The missile starts 20000 above the ground at the target and drops at 100 a step with no
    // sideways speed. The fall does not use the payload's own speed of 40.
    EXPECT_EQ(missile->Location, Coord(centre.X, centre.Y, centre.Z + 20000));
    EXPECT_EQ(missile->Velocity.X, 0.0);
    EXPECT_EQ(missile->Velocity.Y, 0.0);
    EXPECT_EQ(missile->Velocity.Z, -100.0);
    EXPECT_EQ(missile->WeaponType, Payload);
    // The missile from a crate has no firing object behind it, and the house's NukeTarget below
    // stays unset. That keeps this path apart from the silo's, where NukeTarget carries the aim.
    EXPECT_EQ(missile->Owner, nullptr);
    EXPECT_EQ(missile->Target, static_cast<AbstractClass*>(&Map[Cell(41, 39)]));
    EXPECT_EQ(Spoken("EVA_NuclearMissileLaunched"), 1);
    EXPECT_EQ(Silo->SuperWeaponLaunchIndex, -1) << "the silo stays shut";
    EXPECT_EQ(Own->NukeTarget, CELL_NONE);
    EXPECT_EQ(Aiming(), -1);
    EXPECT_EQ(SilencedReadyLines, 1);
    EXPECT_TRUE(Own->IsRecalcNeeded);
}

TEST_F(MissileLaunch, AnyOtherMissileNeedsASiloOfItsKindAndMakesItLaunch) {
    Fire(*Weapon, Cell(41, 39), true);
    // No bullet exists right after the launch. The launch only gives the silo its mission, the
    // weapon's index and, through the house, the target cell.
    EXPECT_EQ(Bullets.Count(), 0);
    EXPECT_EQ(Silo->Get_Mission(), MISSION_MISSILE);
    EXPECT_EQ(Silo->SuperWeaponLaunchIndex, SuperWeaponTypes.ID(Type));
    EXPECT_EQ(Own->NukeTarget, Cell(41, 39));
    EXPECT_EQ(Spoken("EVA_NuclearMissileLaunched"), 1);
    EXPECT_TRUE(Own->IsRecalcNeeded);

    // A silo of another weapon, or none, fires nothing; the ending and the re-check still come.
    Announcer().Clear();
    Own->NukeTarget = CELL_NONE;
    Own->IsRecalcNeeded = false;
    // One past the weapon's own index, so the silo is still a nuclear silo of the house but
    // matches a different weapon.
    SiloType->SuperWeapon = SuperWeaponTypes.ID(Type) + 1;
    Weapon->IsReady = true;
    Fire(*Weapon, Cell(42, 40), true);
    EXPECT_EQ(Own->NukeTarget, CELL_NONE);
    EXPECT_EQ(Spoken("EVA_NuclearMissileLaunched"), 0);
    EXPECT_TRUE(Own->IsRecalcNeeded);
    // The total over both launches, 1 + 1. The second one fired nothing and said nothing, yet it
    // still went through the announced ending.
    EXPECT_EQ(SilencedReadyLines, 2);
}

// The silo's missile carries a payload: its nuclear-maker warhead makes the "NukePayload" bullet
// fall from the carrier's detonation altitude above the target's cell; the payload's "NUKE"
// warhead, arriving, starts the flash, tells the radar and waits for its NUKEBALL fireball.
TEST_F(MissileLaunch, TheMissilesPayloadFallsAndItsNukeWaitsForTheFireball) {
    BulletTypeClass* carrier_type = BulletTypeClass::Find_Or_Make("LAUNCHCARRIERP");
    // The fall height is read from the projectile of the carrier's weapon, which is why the weapon
    // type is set on the bullet before it detonates. With 3000 here the payload appears at the
    // cell centre's height plus 3000.
    carrier_type->DetonationAltitude = 3000;
    WeaponTypeClass* carrier_weapon = WeaponTypeClass::Find_Or_Make("LAUNCHCARRIER");
    carrier_weapon->Projectile = carrier_type;
    WarheadTypeClass* maker = new WarheadTypeClass("LAUNCHMAKER");
    maker->NukeMaker = true;
    CellClass* const target = &Map[Cell(41, 39)];
    BulletClass* carrier = carrier_type->Create_Bullet(target, nullptr, 10, maker, 40, false);
    ASSERT_NE(carrier, nullptr);
    carrier->Set_Weapon_Type(carrier_weapon);
    Coord const centre = target->Center_Coord();
    carrier->Detonate(centre);
    // The detonated carrier is still in the list as the first bullet, so the payload is the
    // second.
    ASSERT_EQ(Bullets.Count(), 2);
    BulletClass* payload = Bullets[1];
    EXPECT_EQ(payload->WeaponType, Payload);
    EXPECT_EQ(payload->Target, static_cast<AbstractClass*>(target));
    EXPECT_EQ(payload->Location, Coord(centre.X, centre.Y, centre.Z + 3000));
    EXPECT_LT(payload->Velocity.Z, -0.99) << "straight down";
    EXPECT_TRUE(payload->IsBright);

    // The payload's own warhead is the nuke.
    AnimTypeClass* ball = AnimTypeClass::Find_Or_Make("NUKEBALL");
    ASSERT_GE(AnimTypeClass::From_Name("NUKEBALL"), 0);
    payload->Warhead = WarheadTypeClass::Find_Or_Make("NUKE");
    // Moved to 30 above the ground, so that it arrives within a few steps instead of falling the
    // whole 3000.
    payload->Location.Z = centre.Z + 30;
    tv2test::LiveRadarEvents.Clear();
    // The limit of 20 rounds turns a payload that never arrives into a failed assertion instead of
    // an endless loop. Frame moves on before each step, as it would in play.
    for (int i = 0; i < 20 && !payload->IsWaitingForNukeAnim; ++i) {
        ++Frame;
        payload->AI();
    }
    ASSERT_TRUE(payload->IsWaitingForNukeAnim);
    EXPECT_TRUE(NukeFlash::IsFadingIn());
    ASSERT_NE(payload->NukeAnim, nullptr);
    EXPECT_EQ(payload->NukeAnim->Class_Of(), ball);
    // Only the newest event is compared, so events told earlier during the fall would not upset
    // the check.
    ASSERT_GE(tv2test::LiveRadarEvents.Count(), 1);
    EXPECT_EQ(tv2test::LiveRadarEvents[tv2test::LiveRadarEvents.Count() - 1],
              (tv2test::RadarEventAt{RADAREVENT_SUPERWEAPON_LAUNCHED, Cell(41, 39)}));
#if TV2_EDITION_QM
    // The flash state is global and would otherwise still be fading in when the next test starts.
    NukeFlash::Status = 0;
#else
    IonStormClass::NukeFlashState = 0;
#endif
}

// The warp's second step from the source (40, 40) to the target (44, 42): the carried objects
// get a teleport locomotor aimed at the same place among the target's nine cells.
struct WarpLaunch : LaunchWorld {
    void SetUp() override {
        LaunchWorld::SetUp();
        // The warp gives its objects a teleport locomotor, and the objects themselves are given
        // mech locomotors by Walking. Both classes are registered for the length of a test and
        // revoked by their cookies.
        ASSERT_EQ(TeleportLocomotionClass::Register(&Cookie), S_OK);
        ASSERT_EQ(MechLocomotionClass::Register(&MechCookie), S_OK);
        Type->Type = SPECIAL_CHRONO_WARP;
        Weapon->ChronoCell = Cell(40, 40);
        Rule->ChronoBlast = AnimTypeClass::Find_Or_Make("LAUNCHCB");
        Rule->ChronoBlastDest = AnimTypeClass::Find_Or_Make("LAUNCHCBD");
        C4 = new WarheadTypeClass("LAUNCHWC4");
        for (double& v : C4->Verses) v = 1.0;
        Rule->C4Warhead = C4;
        // Soldiers count as not organic by default here, so they are carried. The test about
        // creatures turns this back on; as the flag is on the type, that affects each soldier made
        // from it.
        Soldier->Organic = false;
    }
    void TearDown() override {
        CoRevokeClassObject(Cookie);
        CoRevokeClassObject(MechCookie);
        LaunchWorld::TearDown();
    }
    // Gives an object a locomotor of its own, so that the warp has something to lay the teleport
    // over. The reference taken by AddRef is the one that Attach hands to the object's pointer;
    // without it the locomotor would be held without being counted.
    template <class T> T* Walking(T* object) {
        auto* own = new MechLocomotionClass;
        own->AddRef();
        own->Link_To_Object(object);
        object->Locomotor.Attach(static_cast<ILocomotion*>(own));
        return object;
    }
    // Gives null when the object's current locomotor is not a teleport one, or when it has none.
    // The tests use that as the sign that an object was not carried.
    static TeleportLocomotionClass* Carrier(FootClass* foot) {
        return dynamic_cast<TeleportLocomotionClass*>(foot->Locomotor.Get());
    }
    DWORD Cookie = 0;
    DWORD MechCookie = 0;
    WarheadTypeClass* C4 = nullptr;
};

TEST_F(WarpLaunch, AVehicleGoesToTheSameCellOfTheTargetAndASoldierKeepsItsPlaceInTheCell) {
    UnitClass* tank = Walking(Vehicle(41, 40));
    ILocomotion* tank_own = tank->Locomotor.Get();
    InfantryClass* man = Walking(Man(40, 40));
    // The soldier stands 40 off the middle of his cell. The warp must keep that offset, whereas a
    // vehicle is sent to the middle of its new cell.
    man->Location.X += 40;
    InfantryClass* corner = Walking(Man(39, 41));
    corner->Location = corner->Location + Coord(-60, 50, 0);
    // The iron curtain does nothing when it is not ready. This kind is the exception, since
    // readiness was already asked for when the source was picked.
    Weapon->IsReady = false; // the warp needs no readiness
    Fire(*Weapon, Cell(44, 42), true);
    ASSERT_NE(Carrier(tank), nullptr);
    // The vehicle's own locomotor is not thrown away but kept beneath the teleport one.
    EXPECT_EQ(Carrier(tank)->Piggybacker, tank_own);
    EXPECT_TRUE(tank->BeingChronoWarped);
    // The vehicle at (41, 40) is one cell in x from the source (40, 40), so it goes to (44 + 1,
    // 42) = (45, 42). In the same way the soldier at (39, 41) is at (-1, +1) and goes to (43, 43).
    EXPECT_EQ(tank->ChronoDestination, Map[Cell(45, 42)].Center_Coord());
    ASSERT_NE(Carrier(man), nullptr);
    Coord const target = Map[Cell(44, 42)].Center_Coord();
    EXPECT_EQ(man->ChronoDestination, Coord(target.X + 40, target.Y, target.Z));
    EXPECT_EQ(corner->ChronoDestination, Map[Cell(43, 43)].Center_Coord() + Coord(-60, 50, 0));
#if TV2_EDITION_QM
    EXPECT_EQ(tank->ChronoWarpedByHouse, Own);
#endif
    ASSERT_EQ(tv2test::LiveRadarEvents.Count(), 2);
    EXPECT_EQ(tv2test::LiveRadarEvents[0],
              (tv2test::RadarEventAt{RADAREVENT_SUPERWEAPON_LAUNCHED, Cell(40, 40)}));
    EXPECT_EQ(tv2test::LiveRadarEvents[1],
              (tv2test::RadarEventAt{RADAREVENT_SUPERWEAPON_LAUNCHED, Cell(44, 42)}));
    ASSERT_EQ(Anims.Count(), 2);
    // The order is part of what is checked: the animation at the target is made before the one at
    // the source, while the radar hears of the source first.
    EXPECT_EQ(Anims[0]->Class_Of(), Rule->ChronoBlastDest);
    EXPECT_EQ(Anims[0]->Location, Coord(target.X, target.Y, target.Z + 5));
    EXPECT_EQ(Anims[1]->Class_Of(), Rule->ChronoBlast);
    EXPECT_EQ(Spoken("EVA_RazezozazevoActivated"), 1);
    EXPECT_EQ(Aiming(), -1);
    EXPECT_EQ(SilencedReadyLines, 1);

    // The teleport carries it there: the vehicle stands on the centre of target + (1, 0).
    TeleportLocomotionClass* teleport = Carrier(tank);
    // The extra reference keeps the locomotor alive for this test even if the vehicle lets go of
    // it when the warp ends. The Release at the end gives it back.
    teleport->AddRef();
    // Both conditions must clear, the teleport's own stage and the vehicle's flag. The 200 steps
    // are only a limit, so that a stuck warp fails the checks below instead of hanging.
    for (int i = 0; i < 200 && (teleport->WarpStage != 0 || tank->BeingChronoWarped); ++i) {
        Frame++;
        teleport->Process();
    }
    EXPECT_EQ(tank->Location, Map[Cell(45, 42)].Center_Coord());
    EXPECT_TRUE(teleport->Is_Ok_To_End());
    teleport->Release();
}

// Who is not carried: a creature that cannot teleport dies by C4; an object in the air, under the
// iron curtain or already warping stays as it is.
TEST_F(WarpLaunch, ACreatureDiesAndWhatFliesIsShieldedOrWarpsAlreadyStays) {
    InfantryClass* creature = Walking(Man(40, 40));
    Soldier->Organic = true;
    Soldier->Teleporter = false;
    // Organic like the creature that dies, but able to teleport. It shows that the two flags are
    // weighed together and that the C4 does not touch it, as its strength stays 80.
    InfantryTypeClass* jumper = InfantryTypeClass::Find_Or_Make("LAUNCHJUMPER");
    jumper->Strength = 80;
    jumper->Organic = true;
    jumper->Teleporter = true;
    jumper->Locomotor = CLSID{};
    InfantryClass* carried = Walking(Stand(new InfantryClass(jumper, Own), 40, 41));
    UnitClass* flying = Walking(Vehicle(41, 40));
    // The raised height is what makes it count as flying. It is still listed in cell (41, 40), so
    // the warp does come across it.
    flying->Location.Z = 400;
    UnitClass* shielded = Walking(Vehicle(39, 40));
#if TV2_EDITION_QM
    shielded->IronCurtain(600, Own, false);
#else
    shielded->IronCurtain(600);
#endif
    UnitClass* warping = Walking(Vehicle(40, 39));
    warping->BeingChronoWarped = true;
    // A marker that no warp would produce, so any new aim given to the vehicle would be seen.
    warping->ChronoDestination = Coord(1, 2, 3);
    // The locomotors are noted before the launch, because the comparison afterwards has to show
    // that the very same object is still in place.
    ILocomotion* const flying_own = flying->Locomotor.Get();
    ILocomotion* const shielded_own = shielded->Locomotor.Get();
    ILocomotion* const warping_own = warping->Locomotor.Get();
    Fire(*Weapon, Cell(44, 42), false);
    EXPECT_EQ(creature->Strength, 0);
    EXPECT_EQ(Carrier(creature), nullptr);
    EXPECT_NE(Carrier(carried), nullptr);
    EXPECT_EQ(carried->Strength, 80);
    EXPECT_EQ(flying->Locomotor.Get(), flying_own);
    EXPECT_EQ(flying->Strength, 200);
    EXPECT_FALSE(flying->BeingChronoWarped);
    EXPECT_EQ(shielded->Locomotor.Get(), shielded_own);
    EXPECT_EQ(warping->Locomotor.Get(), warping_own);
    EXPECT_EQ(warping->ChronoDestination, Coord(1, 2, 3));
    // Not announced: the aiming and the ready line stay.
    EXPECT_EQ(Aiming(), 2);
    EXPECT_EQ(SilencedReadyLines, 0);
}

TEST_F(LaunchWorld, ALaunchRequestNamesOnlyAWeaponOfTheHouseInItsList) {
    SuperWeaponTypeClass* other_type = SuperWeaponTypeClass::Find_Or_Make("LAUNCHSW2");
    // The fixture made its weapon first, so the list of all houses' weapons now holds Weapon at 0
    // and this one at 1. The expected "of 2" in the messages depends on that.
    SuperClass* others = new SuperClass(other_type, Enemy);
    struct Case {
        char const* Name;
        int Index;
        SuperClass* Expected;
        char const* Log;
    };
    Case const cases[] = {
        {"the house's own", 0, Weapon, ""},
        {"below the list", -1, nullptr, "super: a launch request names weapon -1 of 2; refused\n"},
        {"past the list", 2, nullptr, "super: a launch request names weapon 2 of 2; refused\n"},
        {"another house's", 1, nullptr,
         "super: a launch request names weapon 1, which is another house's; refused\n"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Name);
        testing::internal::CaptureStderr();
        // A request is judged against the list of all weapons and then against the house. Index 1
        // is within the list but belongs to Enemy, so it gets a message of its own. The good
        // request must log nothing.
        EXPECT_EQ(Fetch_Launch_Weapon(Own, c.Index), c.Expected);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.Log);
    }
    EXPECT_EQ(Fetch_Launch_Weapon(Enemy, 1), others);
    // Deleted here because the fixture knows only about its own weapon, and before TearDown
    // deletes the house.
    delete others;
}

TEST_F(LaunchWorld, AComputerPlayerFiresASwitchableWeaponWithoutSwitchingIt) {
    Type->Type = SPECIAL_IRON_CURTAIN;
    Type->UseChargeDrain = true;
    Rule->IronCurtainDuration = 300;
    // Starts out switched on. Had the launch been treated as a switch, the state would have
    // changed, and the last check looks for exactly that.
    Weapon->DrainState = 1;
    UnitClass* tank = Vehicle(40, 40);
    ASSERT_FALSE(Own->Is_Human_Player());
#if !TV2_EDITION_QM
    // A computer player barred from switchable weapons fires nothing.
    Own->IsChargeDrainBarred = true;
    EXPECT_FALSE(Weapon->Discharged(false, Cell(40, 40)));
    EXPECT_FALSE(tank->IsIronCurtained());
    Own->IsChargeDrainBarred = false;
#endif
    // The result is false whether or not the weapon fired, so the tank's cover is what tells.
    // Nothing was reset after the barred attempt, which means that attempt did not spend the
    // weapon.
    EXPECT_FALSE(Weapon->Discharged(false, Cell(40, 40)));
    EXPECT_TRUE(tank->IsIronCurtained());
    EXPECT_EQ(Weapon->DrainState, 1);
}

// Every cell of the map holds a vehicle (and, in the expansion, a building of the house, made row by
// row), each on its cell's ground; for seeded targets, some off the map, the cells whose objects the
// iron curtain covers, the soldiers the genetic mutator hits, the buildings the force shield reaches
// and the vehicles the chrono warp carries, with the height each lands at, equal the model's. The
// world file, when given, tells the model the map's size and raised cells.
void Cells_Against_The_Model(LaunchWorld& world, std::string const& world_file) {
    SuperClass* const Weapon = world.Weapon;
    SuperWeaponTypeClass* const Type = world.Type;
    DWORD teleport_cookie = 0;
    ASSERT_EQ(TeleportLocomotionClass::Register(&teleport_cookie), S_OK);
    // The last number, 300, is how many targets the model draws; the end of the function checks
    // that as many were read. The world file is added only when there is one.
    std::vector<std::string> argv{"/usr/bin/python3", LAUNCH_MODEL, TV2_EDITION_WORD, "130", "300"};
    if (!world_file.empty()) argv.push_back(world_file);
    tv2test::ChildResult const run = tv2test::run_child(argv);
    ASSERT_EQ(run.status, 0) << run.output;
    Rule->IronCurtainDuration = 50;
    Rule->ForceShieldDuration = 50;
    // Stand places objects at height 0. On raised ground that would be below the surface, so each
    // object is lifted to the height of its cell.
    auto grounded = [](TechnoClass* object) {
        object->Location.Z = Map.Get_Height_GL(object->Location);
        return object;
    };
    std::vector<TechnoClass*> vehicles, buildings;
    // The valid cells do not fill a simple rectangle, so a frame large enough to hold them is
    // scanned and Is_Valid sorts out the rest. For 40 x 40 that is y from 0 to 159 and x from 0 to
    // 80.
    for (int y = 0; y < 2 * (Map.MapSize.Width + Map.MapSize.Height); y++)
        for (int x = 0; x <= Map.MapSize.Width + Map.MapSize.Height; x++) {
            Cell const cell{short(x), short(y)};
            if (!Map.Is_Valid(cell)) continue;
            vehicles.push_back(grounded(world.Vehicle(x, y)));
#if TV2_EDITION_QM
            buildings.push_back(grounded(world.Structure(x, y, world.Own)));
#endif
        }
    using Cells = std::vector<std::pair<int, int>>;
    // The cells of the objects the launch covered, sorted; their cover is taken off again.
    auto covered = [](std::vector<TechnoClass*> const& objects) {
        Cells cells;
        for (TechnoClass* object : objects) {
            if (!object->IsIronCurtained()) continue;
            cells.emplace_back(object->Location.X / 256, object->Location.Y / 256);
            // Taking the cover off while collecting is what allows the same objects to serve for
            // the next launch.
            object->IronCurtainTimer = 0;
        }
        std::sort(cells.begin(), cells.end());
        return cells;
    };
    std::istringstream lines(run.output);
    int targets = 0;
    testing::internal::CaptureStderr();
    for (std::string text; std::getline(lines, text);) {
        std::istringstream in(text);
        std::string tag;
        int x = 0, y = 0, radius = 0, n = 0, tx = 0, ty = 0;
        in >> tag >> x >> y;
        // A line holds the tag, the cell, then extra values for some tags, the number of cells and
        // the cells. "S" puts its radius before the number, and "W" puts the target cell there, as
        // its first cell is the source.
        if (tag == "S") in >> radius;
        if (tag == "W") in >> tx >> ty;
        in >> n;
        // A negative number is treated as 0, so it cannot turn into a huge size.
        Cells expected(size_t(n > 0 ? n : 0));
        // The warp's cells come with the height they land at.
        std::vector<int> heights;
        for (auto& cell : expected) {
            in >> cell.first >> cell.second;
            if (tag == "W") heights.push_back(0), in >> heights.back();
        }
        ASSERT_FALSE(in.fail()) << text;
        std::map<std::pair<int, int>, int> landing;
        // Heights and cells are matched by position, so the pairs have to be stored before the
        // cells are sorted on the next line. Sorting first would give cells the heights of others.
        for (size_t i = 0; i < heights.size(); i++) landing[expected[i]] = heights[i];
        std::sort(expected.begin(), expected.end());
        Cell const target{short(x), short(y)};
        if (tag == "C") {
            // Only the curtain's lines are counted, which gives one per target however many lines
            // the other kinds add.
            ++targets;
            Type->Type = SPECIAL_IRON_CURTAIN;
            Fire(*Weapon, target, false);
            EXPECT_EQ(covered(vehicles), expected) << text;
            // Only the vehicles are compared, but the buildings were covered too. The result is
            // thrown away; the call is made to clear their timers before the shield's turn.
            // Without buildings it does nothing.
            covered(buildings);
        } else if (tag == "M") {
#if TV2_EDITION_QM
            // Soldiers on the 5 x 5 cells around the target, stronger than their type: the hit of
            // the type's strength leaves them standing.
            Type->Type = SPECIAL_GENETIC_CONVERTER;
            Rule->MutateExplosion = false;
            std::vector<InfantryClass*> men;
            for (int dy = -2; dy <= 2; dy++)
                for (int dx = -2; dx <= 2; dx++) {
                    Cell const at{short(x + dx), short(y + dy)};
                    // Targets may lie off the map or at its edge, so of the 25 cells only those
                    // that exist get a soldier.
                    if (at.X < 0 || at.Y < 0 || !Map.Is_Valid(at)) continue;
                    InfantryClass* man = world.Man(at.X, at.Y);
                    grounded(man);
                    // The type's strength is 100, so a hit leaves 1000 - 100 = 900. Using more
                    // than the type has keeps the soldiers alive and their cells readable after
                    // the launch.
                    man->Strength = 1000;
                    men.push_back(man);
                }
            Fire(*Weapon, target, false);
            Cells hit;
            for (InfantryClass* man : men) {
                if (man->Strength != 1000) hit.emplace_back(man->Location.X / 256, man->Location.Y / 256);
                if (man->Strength != 1000) {
                    EXPECT_EQ(man->Strength, 900) << text;
                }
            }
            std::sort(hit.begin(), hit.end());
            EXPECT_EQ(hit, expected) << text;
            for (InfantryClass* man : men) {
                // Taken out of the cell before being deleted. The cells live on through the
                // remaining lines and must not keep a deleted soldier in their lists.
                Map[Cell(short(man->Location.X / 256), short(man->Location.Y / 256))].Occupy_Up(man);
                delete man;
            }
            EXPECT_TRUE(covered(vehicles).empty()) << text;
#endif
        } else if (tag == "W") {
            // Each carried vehicle is aimed at the centre of the cell as far from the target as
            // its own is from the source; its warp is then called off again.
            Type->Type = SPECIAL_CHRONO_WARP;
            Weapon->ChronoCell = Cell(short(x), short(y));
            Fire(*Weapon, Cell(short(tx), short(ty)), false);
            Cells carried;
            for (TechnoClass* object : vehicles) {
                auto* unit = static_cast<UnitClass*>(object);
                if (!unit->BeingChronoWarped) continue;
                Cell const from(short(unit->Location.X / 256), short(unit->Location.Y / 256));
                carried.emplace_back(from.X, from.Y);
                // The vehicle keeps its distance to the source: with source (10, 12) and target
                // (20, 15), one at (11, 12) goes to (21, 15).
                Cell const to(short(from.X + tx - x), short(from.Y + ty - y));
                EXPECT_EQ(unit->ChronoDestination, Map[to].Center_Coord()) << text;
                // A cell the model did not list reads as height 0 here. Such a vehicle still fails
                // the comparison of the carried cells below, so it does not go unnoticed.
                Coord const centre(to.X * 256 + 128, to.Y * 256 + 128, landing[{from.X, from.Y}]);
                EXPECT_EQ(unit->ChronoDestination, centre) << text;
                unit->BeingChronoWarped = false;
                // Drops the teleport locomotor the launch attached. The vehicle itself never
                // moved, because nothing runs the warp here, so it is ready for the next line.
                unit->Locomotor.Release();
            }
            std::sort(carried.begin(), carried.end());
            EXPECT_EQ(carried, expected) << text;
        } else {
#if TV2_EDITION_QM
            Type->Type = SPECIAL_FORCE_SHIELD;
            Rule->ForceShieldRadius = radius;
            Fire(*Weapon, target, false);
            EXPECT_EQ(covered(buildings), expected) << text;
            EXPECT_TRUE(covered(vehicles).empty()) << text;
#endif
        }
    }
    // What the launches wrote to stderr is discarded; the capture only keeps it out of the test's
    // output.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(targets, 300);
    while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
    CoRevokeClassObject(teleport_cookie);
}

TEST_F(LaunchWorld, TheCellsEachKindTouchesEqualTheModel) {
    Cells_Against_The_Model(*this, "");
}

// The same on the larger demo map, sized and grounded from its own file: its raised plateau lifts
// the buildings the shield measures to and the cells the warp lands on.
TEST_F(LaunchWorld, TheCellsEachKindTouchesOnTheLargerDemoMapEqualTheModel) {
    TRect<int> size;
    ASSERT_TRUE(tv2test::Load_Demo40_Map(size));
    // The map's bounds are confirmed first, so that a changed map file shows up as such and not as
    // a list of differing cells.
    ASSERT_EQ(Map.LocalSize, TRect<int>(2, 2, 36, 32));
    // The plateau: level 4 on x 30 to 35, y 40 to 45, flat, the ground round it level 0.
    std::ostringstream world;
    world << "size " << size.Width << " " << size.Height << "\nlevel_height " << LEVEL_LEPTON_H << "\n";
    int raised = 0;
    for (int y = 0; y < 2 * (size.Width + size.Height); y++)
        for (int x = 0; x <= size.Width + size.Height; x++) {
            Cell const at{short(x), short(y)};
            // Only raised cells are written to the world file. The assertions below hold the file
            // to the plateau's exact shape, so the heights given to the model agree with the
            // engine's map.
            if (!Map.Is_Valid(at) || Map[at].Level == 0) continue;
            ASSERT_EQ(Map[at].Level, 4) << x << "," << y;
            ASSERT_TRUE(x >= 30 && x <= 35 && y >= 40 && y <= 45) << x << "," << y;
            ASSERT_EQ(Map[at].Center_Coord().Z, 4 * LEVEL_LEPTON_H) << "flat at " << x << "," << y;
            world << "level " << x << " " << y << " " << int(Map[at].Level) << "\n";
            ++raised;
        }
    // Columns 30 to 35 and rows 40 to 45 make 6 * 6 = 36 cells, so with the range check above none
    // of the plateau is missing.
    ASSERT_EQ(raised, 36);
    tv2test::TempDir dir;
    // The temporary folder has to live until the model has read the file, which is why it is a
    // local of the test and not of a helper.
    Cells_Against_The_Model(*this, dir.write("world.txt", world.str()));
}

struct Paratroopers : LaunchWorld {
    void SetUp() override {
        LaunchWorld::SetUp();
        Type->Type = SPECIAL_PARA_DROP;
        // The plane is not handed to the launch. It is looked up by its name, as the spy plane
        // "SPYP" is in its own test.
        Plane = new AircraftTypeClass("PDPLANE");
        // Seats for the largest list below; a plane takes no more.
        Plane->Passengers = 8;
        Ally1 = InfantryTypeClass::Find_Or_Make("ALLYMAN");
        Ally2 = InfantryTypeClass::Find_Or_Make("ALLYMAN2");
        Sov = InfantryTypeClass::Find_Or_Make("SOVMAN");
        Kaldor = InfantryTypeClass::Find_Or_Make("KALDMAN");
        Amer = InfantryTypeClass::Find_Or_Make("AMERMAN");
        Rule->AllyParaDropInf.Add(Ally1);
        Rule->AllyParaDropInf.Add(Ally2);
        // The two lists belong together by position: four of the first kind and two of the second,
        // one plane for each pair.
        Rule->AllyParaDropNum.Add(4);
        Rule->AllyParaDropNum.Add(2);
        Rule->SovParaDropInf.Add(Sov);
        Rule->SovParaDropNum.Add(8);
        Rule->KaldorParaDropInf.Add(Kaldor);
        Rule->KaldorParaDropNum.Add(6);
        Rule->AmerParaDropInf.Add(Amer);
        Rule->AmerParaDropNum.Add(5);
    }
    static int Index_Of(InfantryTypeClass const* type) {
        return InfantryTypes.ID(const_cast<InfantryTypeClass*>(type));
    }
    int Plane_Index() const { return AircraftTypes.ID(Plane); }
    // Builds the flight a launch should send, for comparison with what Flights reads back. The
    // house and the plane are the same for all drops of this fixture.
    Flight Drop(InfantryTypeClass const* type, int count, Cell const& cell) const {
        return {Own, Plane_Index(), MISSION_PARADROP_APPROACH, &Map[cell], Index_Of(type), count};
    }
    AircraftTypeClass* Plane = nullptr;
    InfantryTypeClass *Ally1 = nullptr, *Ally2 = nullptr, *Sov = nullptr, *Kaldor = nullptr, *Amer = nullptr;
};

TEST_F(Paratroopers, EachSideDropsItsOwnListOnePlanePerEntry) {
    struct Case {
        char const* Name;
        int Kind;
        int Side;
        // The expected flights are made by a function and not stored, since they need the
        // fixture's types. The lambdas capture nothing, which is what lets them be kept as plain
        // function pointers.
        std::vector<Flight> (*Expected)(Paratroopers const&);
    };
    Cell const at(40, 40);
    Case const cases[] = {
        {"side 0", SPECIAL_PARA_DROP, 0,
         [](Paratroopers const& t) {
             return std::vector<Flight>{t.Drop(t.Ally1, 4, Cell(40, 40)), t.Drop(t.Ally2, 2, Cell(40, 40))};
         }},
        {"side 1", SPECIAL_PARA_DROP, 1,
         [](Paratroopers const& t) { return std::vector<Flight>{t.Drop(t.Sov, 8, Cell(40, 40))}; }},
#if TV2_EDITION_QM
        {"side 2", SPECIAL_PARA_DROP, 2,
         [](Paratroopers const& t) { return std::vector<Flight>{t.Drop(t.Kaldor, 6, Cell(40, 40))}; }},
#else
        {"side 2", SPECIAL_PARA_DROP, 2,
         [](Paratroopers const& t) { return std::vector<Flight>{t.Drop(t.Sov, 8, Cell(40, 40))}; }},
#endif
        {"side 5", SPECIAL_PARA_DROP, 5,
         [](Paratroopers const& t) { return std::vector<Flight>{t.Drop(t.Sov, 8, Cell(40, 40))}; }},
        {"the other kind, side 1", SPECIAL_AMER_PARA_DROP, 1,
         [](Paratroopers const& t) { return std::vector<Flight>{t.Drop(t.Amer, 5, Cell(40, 40))}; }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.Name);
        Clear_Flights();
        SilencedReadyLines = 0;
        Aiming() = 5;
        Type->Type = SuperWeaponType(c.Kind);
        // Side 5 has no list of its own and is expected to get the same drop as side 1. The last
        // case keeps side 1 but changes the weapon's kind, and its soldiers come from a separate
        // list whatever the side.
        Country->Side = c.Side;
        // The weapon is not made ready again between the cases. Firing directly does not use up
        // its readiness for this kind, so all five cases launch.
        Fire(*Weapon, at, true);
        std::vector<Flight> const expected = c.Expected(*this);
        std::vector<Flight> const flights = Flights();
        ASSERT_EQ(flights.size(), expected.size());
        for (size_t i = 0; i < expected.size(); i++) EXPECT_EQ(flights[i], expected[i]) << i;
        EXPECT_EQ(Aiming(), -1);
        EXPECT_EQ(SilencedReadyLines, 1);
        EXPECT_EQ(Announcer().Count(), 0) << "no launch speech";
    }
}

TEST_F(Paratroopers, ListsOfDifferentLengthsOrNoPlaneDropNothing) {
    Rule->AllyParaDropNum.Clear();
    // Two kinds are now matched by a single count. The first pair would still be complete, but the
    // launch drops nothing at all instead of sending one plane.
    Rule->AllyParaDropNum.Add(4);
    testing::internal::CaptureStderr();
    Fire(*Weapon, Cell(40, 40), true);
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Aircraft.Count(), 0);
    EXPECT_NE(log.find("super: paratroopers of 2 kinds with 1 counts"), std::string::npos) << log;
    EXPECT_EQ(Aiming(), -1) << "the ending is announced all the same";

    // Off the map nothing drops either.
    Country->Side = 1;
    Fire(*Weapon, Cell(300, 300), true);
    EXPECT_EQ(Aircraft.Count(), 0);
}

TEST_F(Paratroopers, AimedAtWaterTheyLandOnTheNearestLandOrOnTheWater) {
    // A lake: water tiles that no soldier may enter, around (40, 40) out to two cells.
    Map.Set_Local_Dimensions(TRect<int>(0, 0, 40, 40));
    IsometricTileTypeClass::WaterSet = 50;
    // A cost of zero makes water impassable on foot. Together with the water tile set, this is
    // what makes the search look for other ground.
    Ground[LAND_WATER].Cost[SPEED_FOOT] = 0.0f;
    auto flood = [](int x, int y) {
        // Both the tile and the land kind are changed, so the cell is water whichever of the two
        // is asked.
        CellClass& cell = Map[Cell(short(x), short(y))];
        cell.IsoTileTypeIndex = 50;
        cell.Land = LAND_WATER;
    };
    // The block from 38 to 42 is 5 x 5 and fills the target cell and the first two rings around
    // it.
    for (int y = 38; y <= 42; y++)
        for (int x = 38; x <= 42; x++) flood(x, y);
    Country->Side = 1;
    Fire(*Weapon, Cell(40, 40), true);
    ASSERT_EQ(Flights().size(), 1u);
    CellClass const* drop = static_cast<CellClass const*>(Flights()[0].Target);
    EXPECT_FALSE(drop->Is_Tile_Water());
    // The first ring around the target with land on it is the third.
    Cell const landed = drop->CellID;
    // The ring number is the larger of the two distances. A cell such as (43, 41) gives max(3, 1)
    // = 3, so the check accepts any cell of the third ring and does not fix which one is chosen.
    EXPECT_EQ(std::max(std::abs(landed.X - 40), std::abs(landed.Y - 40)), 3) << landed.X << "," << landed.Y;

    // All water: the soldiers come down on the target itself.
    for (int i = 0; i < Map.Cells.Length(); i++) {
        if (Map.Cells[i] == nullptr) continue;
        Map.Cells[i]->IsoTileTypeIndex = 50;
        Map.Cells[i]->Land = LAND_WATER;
    }
    Clear_Flights();
    Weapon->IsReady = true;
    Fire(*Weapon, Cell(40, 40), true);
    ASSERT_EQ(Flights().size(), 1u);
    EXPECT_EQ(Flights()[0], Drop(Sov, 8, Cell(40, 40)));
}

#if TV2_EDITION_QM
// On the larger demo map, sized and bounded by its own file: 300 seeded targets, each in or beside
// a lake of its own, come down where the python model of the nearest-land search says.
TEST_F(Paratroopers, ThreeHundredSeededDropsOnTheLargerDemoMapEqualTheModel) {
    TRect<int> size;
    ASSERT_TRUE(tv2test::Load_Demo40_Map(size, false));
    ASSERT_EQ(Map.LocalSize, TRect<int>(2, 2, 36, 32));
    IsometricTileTypeClass::WaterSet = 50;
    Ground[LAND_WATER].Cost[SPEED_FOOT] = 0.0f;
    // Both corners are included. A rectangle whose end lies before its start touches nothing,
    // which is how a case without a lake, with corners (0, 0) and (-1, -1), passes through
    // unchanged.
    auto set_water = [](int x0, int y0, int x1, int y1, bool wet) {
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++) {
                Cell const at{short(x), short(y)};
                if (x < 0 || y < 0 || !Map.Is_Valid(at)) continue;
                Map[at].IsoTileTypeIndex = wet ? 50 : 0;
                Map[at].Land = wet ? LAND_WATER : LAND_CLEAR;
            }
    };
    tv2test::TempDir dir;
    std::ostringstream in;
    int const side = 100;
    in << "local 0 0 " << side << " " << side << "\n";
    for (int y = 0; y < side; y++) {
        // The model gets the playable area as a grid of 0 and 1 taken from the engine's own test,
        // so that the two cannot disagree about the map's bounds.
        for (int x = 0; x < side; x++) in << (Map.In_Local_Radar(Cell(short(x), short(y)), true) ? '1' : '0');
        in << "\n";
    }
    struct Drop_Case {
        int x, y, frame, wx0, wy0, wx1, wy1;
    };
    std::vector<Drop_Case> cases;
    // The seed is fixed and the raw numbers are cut down with a remainder. The standard lays down
    // what mt19937 yields but not what its distributions do, so the same cases come up with any
    // library.
    std::mt19937 draw(0x9A7D);
    // Cells outside the playable area are thrown away and drawn again, so 300 usable targets are
    // reached however many are rejected.
    while (cases.size() < 300) {
        int const x = int(draw() % 90), y = int(draw() % 90);
        if (!Map.Is_Valid(Cell(short(x), short(y))) || !Map.In_Local_Radar(Cell(short(x), short(y)), true))
            continue;
        Drop_Case c{x, y, int(draw() % 1000), 0, 0, -1, -1};
        // Of the eight shapes, 0 means no lake, 1 a lake that only lies beside the target, and the
        // others a lake that covers it.
        int const shape = int(draw() % 8);
        if (shape > 0) {
            // A lake round the target, or now and then one that only reaches beside it.
            int const r = int(draw() % 7);
            c.wx0 = x - r - int(draw() % 3);
            c.wy0 = y - r - int(draw() % 3);
            c.wx1 = x + r + int(draw() % 3);
            c.wy1 = y + r + int(draw() % 3);
            // The lake now begins one cell to the right, so the target stays dry. If the right
            // edge was drawn at x itself, the rectangle is empty and there is no water at all.
            if (shape == 1) c.wx0 = x + 1;
        }
        cases.push_back(c);
        in << "case " << c.x << " " << c.y << " " << c.frame << " " << c.wx0 << " " << c.wy0 << " " << c.wx1
           << " " << c.wy1 << "\n";
    }
    std::string const input = dir.write("drops.txt", in.str());
    std::string const output = dir.path() + "/drops.out";
    tv2test::ChildResult const run = tv2test::run_child({"/usr/bin/python3", PARADROP_MODEL, input, output});
    ASSERT_EQ(run.status, 0) << run.output;
    std::ifstream model(output);
    Country->Side = 1;
    int mismatches = 0, moved = 0;
    for (Drop_Case const& c : cases) {
        std::string line;
        // The model answers in the order of its input, one line for each case, so the two are read
        // in step. A missing line stops the test.
        ASSERT_TRUE(std::getline(model, line));
        std::istringstream words(line);
        std::string tag;
        int ex = 0, ey = 0;
        words >> tag >> ex >> ey;
        set_water(c.wx0, c.wy0, c.wx1, c.wy1, true);
        // The frame takes part in choosing among the cells, so the engine is set to the one the
        // model was given.
        Frame = c.frame;
        Clear_Flights();
        Weapon->IsReady = true;
        Weapon->ChargeTimer = 0;
        Fire(*Weapon, Cell(short(c.x), short(c.y)), false);
        // The lake is dried up straight after the launch and before the checks, so that the next
        // case starts on dry land again.
        set_water(c.wx0, c.wy0, c.wx1, c.wy1, false);
        std::vector<Flight> const flights = Flights();
        ASSERT_EQ(flights.size(), 1u) << c.x << "," << c.y;
        Cell const landed = static_cast<CellClass const*>(flights[0].Target)->CellID;
        moved += landed != Cell(short(c.x), short(c.y));
        // The counter goes up only when the cells differ, as the second half is not evaluated
        // otherwise. The first five differences are printed in full and the rest are only counted.
        if (landed != Cell(short(ex), short(ey)) && ++mismatches <= 5)
            ADD_FAILURE() << "target " << c.x << "," << c.y << " frame " << c.frame << ": engine " << landed.X
                          << "," << landed.Y << ", model " << ex << "," << ey;
    }
    EXPECT_EQ(mismatches, 0);
    // Most lakes moved the drop; some targets stayed on dry land.
    EXPECT_GT(moved, 150);
    // Six of the eight shapes put the target under water, which makes about 225 of 300 drops that
    // should move. The bounds of 150 and 300 are wide, but they would catch a search that never
    // moves a drop or moves them all.
    EXPECT_LT(moved, 300);
    Clear_Flights();
}

TEST_F(Paratroopers, TheSpyPlaneSendsOnePlanePerAlliedEntry) {
    Type->Type = SPECIAL_SPY_PLANE;
    AircraftTypeClass* spy = new AircraftTypeClass("SPYP");
    int const spy_index = AircraftTypes.ID(spy);
    Fire(*Weapon, Cell(40, 40), true);
    std::vector<Flight> const flights = Flights();
    ASSERT_EQ(flights.size(), 2u);
    // Two flights come from the two allied entries, but the counts 4 and 2 are not used: each
    // entry sends one plane, and it carries nobody.
    for (Flight const& flight : flights)
        EXPECT_EQ(flight, (Flight{Own, spy_index, MissionType(30), &Map[Cell(40, 40)], -1, 0}));
    EXPECT_EQ(Aiming(), -1);

    Clear_Flights();
    // Now three counts face two kinds. As with the paratroopers, lists that do not match send
    // nothing, not even for the pairs that do.
    Rule->AllyParaDropNum.Add(1);
    testing::internal::CaptureStderr();
    Fire(*Weapon, Cell(40, 40), true);
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Aircraft.Count(), 0);
    EXPECT_NE(log.find("super: spy planes for 2 paratrooper kinds with 3 counts"), std::string::npos) << log;
}

TEST_F(LaunchWorld, TheMutatorWithoutItsExplosionHitsOnlyInfantryOfTheNineCells) {
    Type->Type = SPECIAL_GENETIC_CONVERTER;
    Rule->MutateExplosion = false;
    WarheadTypeClass* mutate = new WarheadTypeClass("LAUNCHMUT");
    // Halved verses would leave a soldier 50 of his 100 in an ordinary hit, so a strength of 0
    // tells the forced hit apart.
    for (double& v : mutate->Verses) v = 0.5;
    Rule->MutateWarhead = mutate;
    Rule->GeneticMutatorActivateSound = 7;
    InfantryClass* near = Man(41, 41);
    InfantryClass* far = Man(42, 40);
    // It stands in the target cell itself, so only its being a vehicle can have spared it.
    UnitClass* tank = Vehicle(40, 40);
    Fire(*Weapon, Cell(40, 40), true);
    // A forced hit of the type's whole strength, whatever the warhead's verses.
    EXPECT_EQ(near->Strength, 0);
    EXPECT_EQ(far->Strength, 100);
    EXPECT_EQ(tank->Strength, 200);
    EXPECT_EQ(Spoken("EVA_GeneticMutatorActivated"), 1);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 7);
    EXPECT_EQ(tv2test::HeardSounds[0].At(), tv2test::Heard_At(Map[Cell(40, 40)].Center_Coord()));
    EXPECT_EQ(tv2test::LiveRadarEvents.Count(), 1);
    EXPECT_EQ(Aiming(), -1);
    tv2test::HeardSounds.Clear();
}

#if TV2_EDITION_QM
// With its explosion the mutator is one blast of 10,000 at the cell's middle, with the explosion
// warhead and the firing house: what the warhead reaches is hit, vehicles too.
TEST_F(LaunchWorld, TheMutatorWithItsExplosionIsOneBlastAtTheCell) {
    Type->Type = SPECIAL_GENETIC_CONVERTER;
    Rule->MutateExplosion = true;
    WarheadTypeClass* blast = new WarheadTypeClass("LAUNCHMUTX");
    for (double& v : blast->Verses) v = 1.0;
    blast->CellSpread = 1.0f;
    Rule->MutateExplosionWarhead = blast;
    // Without the other warhead, the launch can only work through the explosion's own one.
    Rule->MutateWarhead = nullptr;
    InfantryClass* man = Man(40, 40);
    UnitClass* tank = Vehicle(40, 40);
    InfantryClass* far = Man(44, 40);
    Fire(*Weapon, Cell(40, 40), true);
    // At most 0 and not exactly 0, since the blast of 10,000 goes far beyond the soldier's 100 and
    // may leave less than nothing. The forced hit of the other mode ends at exactly 0.
    EXPECT_LE(man->Strength, 0);
    EXPECT_LE(tank->Strength, 0) << "the blast spares no vehicle";
    EXPECT_EQ(far->Strength, 100) << "beyond the warhead's spread";
    EXPECT_EQ(Spoken("EVA_GeneticMutatorActivated"), 1);
    EXPECT_EQ(Aiming(), -1);
}

// The dominator's launch starts the psychic dominator over the cell, tells the radar and plays its
// sound there; the reveal maps the radius around the cell for its house and plays its own.
TEST_F(LaunchWorld, TheDominatorStartsOverTheCellAndTheRevealMapsItsRadius) {
    Type->Type = SPECIAL_PSYCHIC_DOMINATOR;
    Rule->DominatorFirstAnim = AnimTypeClass::Find_Or_Make("LAUNCHDOM1");
    Rule->DominatorSecondAnim = AnimTypeClass::Find_Or_Make("LAUNCHDOM2");
    Rule->PsychicDominatorActivateSound = 11;
    Fire(*Weapon, Cell(40, 40), true);
    EXPECT_TRUE(PsyDom::Active());
    EXPECT_EQ(PsyDom::Coords, Cell(40, 40));
    EXPECT_EQ(PsyDom::Owner, Own);
    EXPECT_EQ(Spoken("EVA_PsychicDominatorActivated"), 1);
    ASSERT_EQ(tv2test::LiveRadarEvents.Count(), 1);
    EXPECT_EQ(tv2test::LiveRadarEvents[0],
              (tv2test::RadarEventAt{RADAREVENT_SUPERWEAPON_LAUNCHED, Cell(40, 40)}));
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 11);
    EXPECT_EQ(tv2test::HeardSounds[0].At(), tv2test::Heard_At(Map[Cell(40, 40)].Center_Coord()));
    // The dominator's state is global and holds pointers to an animation and a house that TearDown
    // deletes. It is cleared here so that nothing later follows them.
    PsyDom::Status = 0;
    PsyDom::Anim = nullptr;
    PsyDom::Owner = nullptr;

    tv2test::HeardSounds.Clear();
    SuperWeaponTypeClass* reveal_type = SuperWeaponTypeClass::Find_Or_Make("LAUNCHREVEAL");
    reveal_type->Type = SPECIAL_PSYCHIC_REVEAL;
    // A local weapon, destroyed when the test body ends and therefore before TearDown deletes its
    // house.
    SuperClass reveal(reveal_type, Own);
    reveal.IsGranted = true;
    reveal.IsReady = true;
    Rule->PsychicRevealRadius = 3;
    Rule->PsychicRevealActivateSound = 12;
    // The mapped flag is checked from the player's side, so the firing house is made the player
    // for this launch. It is reset at the end because TearDown deletes the house.
    PlayerPtr = Own;
    CellClass& inside = Map[Cell(42, 40)];
    CellClass& outside = Map[Cell(46, 40)];
    // Makes sure the cell starts unmapped; otherwise the check after the launch would prove
    // nothing. The inside cell is 2 from the middle and the outside one 6, against a radius of 3.
    ASSERT_EQ(inside.VisFlags & CellClass::VIS_MAPPED, 0u);
    Fire(reveal, Cell(40, 40), true);
    EXPECT_NE(inside.VisFlags & CellClass::VIS_MAPPED, 0u);
    EXPECT_EQ(outside.VisFlags & CellClass::VIS_MAPPED, 0u);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 12);
    PlayerPtr = nullptr;
}
#endif

TEST_F(LaunchWorld, TheForceShieldCoversAlliedBuildingsWithinItsRadiusOnly) {
    Type->Type = SPECIAL_FORCE_SHIELD;
    Type->StartSound = 9;
    Rule->ForceShieldRadius = 3;
    Rule->ForceShieldDuration = 500;
    Rule->ForceShieldPlayFadeSoundTime = 120;
    BuildingClass* own_near = Structure(42, 41, Own); // sqrt(4 + 1) * 256 = 572 < 768
    BuildingClass* own_edge = Structure(43, 40, Own); // 768, not below it
    // At 256 from the target it is nearer than the covered building, so distance cannot be why it
    // stays uncovered.
    BuildingClass* enemy_near = Structure(41, 40, Enemy);
    Fire(*Weapon, Cell(40, 40), true);
    EXPECT_TRUE(own_near->IsIronCurtained());
    EXPECT_EQ(own_near->ForceShielded, 1);
    EXPECT_FALSE(own_edge->IsIronCurtained());
    // The fade sound is due 120 before the shield ends: 500 - 120 = 380. Its place is stored with
    // it, because the sound is played long after the launch.
    EXPECT_EQ(Weapon->SpecialSoundDelay, 380);
    EXPECT_EQ(Weapon->SpecialSoundCoord, Map[Cell(40, 40)].Center_Coord());
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    // The sound comes from the weapon type's StartSound, unlike the mutator, dominator and reveal,
    // whose sounds are set in the rules.
    EXPECT_EQ(tv2test::HeardSounds[0].Sound, 9);
    EXPECT_EQ(Announcer().Count(), 0) << "no launch speech";
    EXPECT_EQ(Aiming(), -1);
    EXPECT_FALSE(enemy_near->IsIronCurtained()) << "not an ally";
    tv2test::HeardSounds.Clear();
}
#endif

} // namespace super_launch_test
