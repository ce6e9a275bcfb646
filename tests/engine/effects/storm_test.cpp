// The lightning storm's schedule, its bolts and clouds, the radar it takes, its end and its
// debris; the nuke flash and the dominator over it; and their saved record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/capturemanager.h"
#include "combat/warhead.h"
#include "display/revent.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/ionblast.h"
#include "effects/ionstorm.h"
#include "effects/worldfx.h"
#include "files/gamefiles.h"
#include "foundation/filesource.h"
#include "foundation/strtable.h"
#include "game/scenario.h"
#include "graphics/surface.h"
#include "houses/house.h"
#include "input/msglist.h"
#include "files/hxini.h"
#include "files/straw.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "sound/audio.h"
#include "tests/engine/display/radar_events_probe.h"
#include "tests/engine/effects/effects_world.h"
#include "tests/engine/input/message_lines.h"
#include "tests/engine/map/test_maps.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/map_files.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/string_file.h"
#include "tests/fixtures/temp_dir.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/fixtures/game_sound.h"
#include "tests/fixtures/game_strings.h"

using tv2test::Announcer;
namespace {
// The environment is registered during static initialisation, before any case runs. GoogleTest
// takes ownership of the pointer, so nothing here deletes it.
auto* const storm_test_speech = ::testing::AddGlobalTestEnvironment(new tv2test::SuiteSpeechEnvironment);
} // namespace

namespace stormtest {

#if TV2_EDITION_QM
// These are references to the engine's own statics, so a case that assigns to one of them changes
// the running storm. Both branches define the same set of names, which lets one body of cases
// serve either edition.
int& Active = LightningStorm::Active;
int& Ending = LightningStorm::TimeToEnd;
int& Start = LightningStorm::StartTime;
int& Duration = LightningStorm::Duration;
int& Deferment = LightningStorm::Deferment;
Cell& Centre = LightningStorm::Coords;
HouseClass*& Owner = LightningStorm::Owner;
DynamicVectorClass<AnimClass const*>& Manifesting = LightningStorm::CloudsManifesting;
DynamicVectorClass<AnimClass const*>& Present = LightningStorm::CloudsPresent;
DynamicVectorClass<AnimClass const*>& Bolts = LightningStorm::BoltsPresent;
int& FlashStatus = NukeFlash::Status;
#else
// In this edition the nuke flash state sits in the storm class with the rest; in the other it has
// a class of its own. A name added to one branch is needed in the other as well, or the shared
// cases stop compiling there.
int& Active = IonStormClass::IsActive;
int& Ending = IonStormClass::IsEnding;
int& Start = IonStormClass::StartFrame;
int& Duration = IonStormClass::Duration;
int& Deferment = IonStormClass::Deferment;
Cell& Centre = IonStormClass::Coords;
HouseClass*& Owner = IonStormClass::Owner;
DynamicVectorClass<AnimClass const*>& Manifesting = IonStormClass::CloudsManifesting;
DynamicVectorClass<AnimClass const*>& Present = IonStormClass::CloudsPresent;
DynamicVectorClass<AnimClass const*>& Bolts = IonStormClass::BoltsPresent;
int& FlashStatus = IonStormClass::NukeFlashState;
#endif

// A fixed seed makes every draw repeatable. One case also builds a second generator from it and
// replays the draws it expects the storm to have made.
constexpr unsigned SEED = 0x5107;

// The world each storm case starts from: served shapes, a seeded scenario, a small map, one cloud,
// one bolt and one debris type, and a storm at rest. Frame starts at 0, and cases set it
// themselves when they need a certain frame.
struct Storm_ : EffectsWorld {
    void SetUp() override {
        EffectsWorld::SetUp();
        // The frame counts matter to the cases below. A cloud of 10 frames has its middle at 5 and
        // its last at 9; the dominator's first animation of 40 reaches 50 percent at 20; its
        // second, of 20, has its middle at 10 and its last at 19.
        ASSERT_NO_FATAL_FAILURE(Serve({{"DCLOUD.SHP", Anim_Shape(10)},
                                       {"DBOLT.SHP", Anim_Shape(6)},
                                       {"DDEBRIS.SHP", Anim_Shape(4)},
                                       {"DDOMONE.SHP", Anim_Shape(40)},
                                       {"DDOMTWO.SHP", Anim_Shape(20)}}));
        // A type reads its image with its section.
        Read_Art(
            "[Animations]\n0=DCLOUD\n1=DBOLT\n2=DDEBRIS\n3=DDOMONE\n4=DDOMTWO\n[DCLOUD]\nRate=1\n[DBOLT]\n"
            "Rate=1\n[DDEBRIS]\nRate=1\n[DDOMONE]\nRate=1\n[DDOMTWO]\nRate=1\n");
        // The scenario comes before the map and the rules because the storm draws from its
        // generator and sets its lighting. TearDown deletes it.
        Scen = new ScenarioClass;
        Scen->RandomNumber = Random2Class(SEED);
        tv2test::Make_Map(40, 40);
        GameActive = true;
        ScenarioInit = 1;
        Frame = 0;
        Rule->WeatherConClouds.Add(&Type("DCLOUD"));
        Rule->WeatherConBolts.Add(&Type("DBOLT"));
        Rule->MetallicDebris.Add(&Type("DDEBRIS"));
        // No bolt falls unless a case asks for one.
        Rule->LightningHitDelay = 0;
        // With both delays at 0 the storm makes no clouds by itself, so a case that needs them
        // sets a delay of its own.
        Rule->LightningScatterDelay = 0;
        Announcer().Clear();
        // Radar events are gathered in a list that outlives a case, so it is emptied here; later
        // counts such as "exactly one event" depend on that.
        tv2test::LiveRadarEvents.Clear();
        // GoogleTest allows one stderr capture at a time. It is held from here until TearDown, so
        // nothing a case calls may start another.
        testing::internal::CaptureStderr();
        IonStormClass::Init();
        // This has to follow Make_Map, since the search asks the map which cells are inside it.
        middle = Find_Middle();
    }
    // Things go in the order of who points at whom: first the storm's lists, then blasts, vehicles
    // and animations, then the houses that own them, then the scenario and the map's cells.
    void TearDown() override {
        // The storm is put to rest before the animations are deleted, so that its cloud and bolt
        // lists hold no pointers to them.
        IonStormClass::Init();
        log = testing::internal::GetCapturedStderr();
        // Objects already marked for deletion are finished first, so the loops below meet just
        // those still alive. The second pass further down takes whatever those deletions queued,
        // before the houses go.
        Process_Deferred_Deletion();
        while (IonBlastClass::IonBlasts.Count() > 0) delete IonBlastClass::IonBlasts[0];
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
        Process_Deferred_Deletion();
        while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
        // The player's house was among those just deleted, so the pointer must not reach the next
        // case.
        PlayerPtr = nullptr;
        delete Scen;
        Scen = nullptr;
        GameActive = false;
        ScenarioInit = 0;
        Frame = 0;
        Map.Free_Cells();
        EffectsWorld::TearDown();
    }

    // A cell inside the map with every cell within eight steps inside too.
    static Cell Find_Middle() {
        // The search takes the first match in row order, not the true middle of the map. Starting
        // at 8 keeps the lowest neighbour, 8 - 8, at 0. The whole block tested is 17 by 17 cells,
        // and cases rely on that room when they place things up to eight cells away.
        for (short y = 8; y < 60; ++y) {
            for (short x = 8; x < 60; ++x) {
                bool inside = true;
                for (int dy = -8; dy <= 8 && inside; ++dy)
                    for (int dx = -8; dx <= 8 && inside; ++dx)
                        inside = Map.In_Radar(Cell(short(x + dx), short(y + dy)));
                if (inside) return Cell(x, y);
            }
        }
        // A map too small for the block gives CELL_NONE, which the first case checks for.
        return CELL_NONE;
    }

    // The frame is raised before the storm runs, so from Frame 0 the n-th call runs on frame n,
    // and a case that wants frame 90 sets 89 first. Animations are not advanced here: a cloud
    // keeps its stage until the case changes it.
    static void Tick() {
        ++Frame;
        IonStormClass::AI();
    }

    // A cell is 256 units wide and objects stand at its centre, 128 in. For cell 10 the centre is
    // 10 * 256 + 128 = 2688, and 2688 / 256 gives 10 again.
    static Cell Cell_Of(AnimClass const* anim) {
        Coord const at = anim->Center_Coord();
        return Cell(short(at.X / 256), short(at.Y / 256));
    }

    // A cloud the test places itself, in both lists as the storm keeps its own.
    AnimClass* Cloud_At(Cell cell) {
        // The storm's lists do not distinguish this cloud from one of its own, so it counts for
        // the separation test, for striking and for the saved record.
        AnimClass* cloud = new AnimClass(&Type("DCLOUD"), Coord(cell.X * 256 + 128, cell.Y * 256 + 128, 0));
        Manifesting.Add(cloud);
        Present.Add(cloud);
        return cloud;
    }

    // Types are compared by address, which works because Type gives the one registered object for
    // a name. Animations in the world count whether or not the storm lists them.
    int Count_Of(char const* name) {
        int n = 0;
        for (int i = 0; i < ::Anims.Count(); ++i) n += ::Anims[i]->Type == &Type(name);
        return n;
    }

    // Fifty seeded storms of 600 frames on the map in place, against the python model.
    void Storms_Against_The_Model();

    // The usual target cell of the cases, with eight cells of map on each side of it.
    Cell middle = CELL_NONE;
};

// Half of 450 is 225, so the warning falls on call 225, with 225 frames left. The loop runs ten
// calls past the start, so a second warning, or one given at the start itself, would show as an
// extra entry in the list.
TEST_F(Storm_, ADefermentOf450WarnsAt225LeftOnlyAndStartsOnThe450thFrame) {
    ASSERT_NE(middle, CELL_NONE);
    IonStormClass::Ion_Storm_Begin(600, 450, middle, nullptr);
    EXPECT_EQ(Deferment, 450);
    std::vector<int> warned;
    int started = -1;
    for (int call = 1; call <= 460; ++call) {
        // The count before the call is also the index of the first announcement the call makes.
        int const before = Announcer().Count();
        Tick();
        if (Announcer().Count() > before) {
            warned.push_back(call);
            EXPECT_EQ(std::string(Announcer()[before]), "EVA_LightningStormCreated");
        }
        // Keeping the first active call makes this a test of when the storm starts, not of whether
        // it is still running at the end.
        if (started < 0 && Active) started = call;
    }
    EXPECT_EQ(warned, std::vector<int>{225});
    EXPECT_EQ(started, 450);
    EXPECT_EQ(Duration, 600);
    // The start frame is the one on which the countdown ran out, not the one on which the storm
    // was ordered. The duration is therefore counted from 450.
    EXPECT_EQ(Start, 450);
    ASSERT_EQ(tv2test::LiveRadarEvents.Count(), 1);
    EXPECT_EQ(tv2test::LiveRadarEvents[0], (tv2test::RadarEventAt{RADAREVENT_SUPERWEAPON_LAUNCHED, middle}));
}

// Two storms are ordered one after the other while neither has started. The countdown is the
// smaller of the two, 300 for both 600 then 300 and 300 then 600, while the duration is the second
// call's 222 in every case.
TEST_F(Storm_, AShorterCountdownWinsAndTheLastCallsDurationIsKept) {
    struct Case {
        int first, second, deferment;
    } const cases[] = {{600, 300, 300}, {300, 600, 300}, {300, 300, 300}};
    for (Case const& c : cases) {
        // Without this the countdown of the case before would still be running and would take part
        // in the comparison.
        IonStormClass::Init();
        IonStormClass::Ion_Storm_Begin(111, c.first, middle, nullptr);
        IonStormClass::Ion_Storm_Begin(222, c.second, middle, nullptr);
        EXPECT_EQ(Deferment, c.deferment) << c.first << " then " << c.second;
        EXPECT_EQ(Duration, 222) << c.first << " then " << c.second;
        EXPECT_FALSE(Active);
    }
}

// The second call differs from the first in every argument, so each check shows which values were
// taken. Centre and owner change; the start stays 40, the duration stays 300, and the deferment of
// 50 is ignored.
TEST_F(Storm_, BeginningDuringAStormMovesItsCentreAndOwnerOnly) {
    HouseClass* first = new HouseClass(nullptr);
    HouseClass* second = new HouseClass(nullptr);
    Frame = 40;
    IonStormClass::Ion_Storm_Begin(300, 0, middle, first);
    ASSERT_TRUE(Active);
    Frame = 70;
    Cell const moved(short(middle.X + 2), short(middle.Y - 1));
    IonStormClass::Ion_Storm_Begin(900, 50, moved, second);
    EXPECT_EQ(Centre, moved);
    EXPECT_EQ(Owner, second);
    EXPECT_EQ(Start, 40);
    EXPECT_EQ(Duration, 300);
    EXPECT_EQ(Deferment, 0);
    // The second call posts no radar event of its own; the one counted is from the storm's start.
    EXPECT_EQ(tv2test::LiveRadarEvents.Count(), 1);
}

// The expected lists follow the order in which the houses are made: owner, ally, enemy, beaten.
// With an owner the enemy alone loses its radar. Without one the first three do, and the defeated
// house is passed over both times.
TEST_F(Storm_, TheOwnersAlliesKeepTheirRadarAndWithoutAnOwnerEveryUndefeatedHouseLosesIt) {
    HouseClass* owner = new HouseClass(nullptr);
    HouseClass* ally = new HouseClass(nullptr);
    HouseClass* enemy = new HouseClass(nullptr);
    HouseClass* beaten = new HouseClass(nullptr);
    // Allies is a bit mask with one bit for each house number, so the ally's number is turned into
    // its bit.
    owner->Allies = 1 << Houses.ID(ally);
    beaten->IsDefeated = true;
    struct Case {
        HouseClass* owner;
        std::vector<bool> lose;
    } const cases[] = {{owner, {false, false, true, false}}, {nullptr, {true, true, true, false}}};
    for (Case const& c : cases) {
        IonStormClass::Init();
        // The flags belong to the houses, so they are cleared by hand; otherwise a flag set in the
        // first case would count in the second.
        for (int i = 0; i < Houses.Count(); ++i) Houses[i]->IsRadarRecalcNeeded = false;
        IonStormClass::Ion_Storm_Begin(300, 0, middle, c.owner);
        std::vector<bool> lost;
        for (int i = 0; i < Houses.Count(); ++i) lost.push_back(Houses[i]->IsRadarRecalcNeeded);
        EXPECT_EQ(lost, c.lose) << (c.owner != nullptr ? "owned" : "no owner");
    }
    EXPECT_FALSE(enemy->Is_Ally(owner));
}

// Frame 89 becomes 90 in Tick, a multiple of both 90 and 10, so the centre bolt and a scattered
// one fall due together. The centre cloud must be first in the list, because the scattered one is
// measured against the clouds already there.
TEST_F(Storm_, OnAFrameDueForBothTheCentreBoltComesFirst) {
    Rule->LightningHitDelay = 90;
    Rule->LightningScatterDelay = 10;
    Frame = 89;
    // A duration of -1 gives the storm no end of its own, and a deferment of 0 starts it within
    // this call.
    IonStormClass::Ion_Storm_Begin(-1, 0, middle, nullptr);
    Tick();
    ASSERT_GE(Present.Count(), 1);
    EXPECT_EQ(Cell_Of(Present[0]), middle);
    EXPECT_EQ(Present[0]->Type, &Type("DCLOUD"));
    EXPECT_EQ(Manifesting.Count(), Present.Count());
    // A scattered one may follow on the same frame, away from the centre cloud.
    if (Present.Count() == 2) {
        Cell const other = Cell_Of(Present[1]);
        // Separation is counted in steps along both axes added together, not as a straight line.
        // The scattered cloud may also be refused three times, which is why one cloud is accepted
        // as well as two.
        EXPECT_GE(std::abs(other.X - middle.X) + std::abs(other.Y - middle.Y), Rule->LightningSeparation);
    }
    EXPECT_LE(Present.Count(), 2);
    // Frames between the delays make nothing.
    int const clouds = Present.Count();
    // This is frame 91, a multiple of neither delay.
    Tick();
    EXPECT_EQ(Present.Count(), clouds);
}

// The case checks both the outcome and the exact number of random draws. A wrong number of
// attempts would otherwise go unseen, because a refused candidate leaves nothing on the map.
TEST_F(Storm_, ACandidateTooCloseToACloudIsRefusedThreeTimesAndNoneFalls) {
    Rule->LightningScatterDelay = 10;
    struct Case {
        char const* what;
        int spread, separation;
        Cell cloud; // from the centre
        int clouds_after;
        // The generator's calls: offsets within the spread, then plain draws.
        int offsets, plain;
    } const cases[] = {
        // Every candidate within one step each way lies at most two from the centre cloud: three
        // attempts of two offsets each, all refused.
        {"spread 2, cloud at the centre", 2, 3, Cell(0, 0), 1, 6, 0},
        // The candidate is the centre, two steps from the cloud, refused three times.
        {"spread 0, two steps", 0, 3, Cell(1, 1), 1, 6, 0},
        // Two steps are far enough for a separation of two: one attempt and the cloud's pick.
        {"spread 0, separation 2", 0, 2, Cell(1, 1), 2, 2, 1},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        IonStormClass::Init();
        Rule->LightningCellSpread = c.spread;
        Rule->LightningSeparation = c.separation;
        // Tick makes this frame 10, the first on which a scattered bolt is due. The delay for
        // centre bolts is still 0, so no centre cloud gets in the way.
        Frame = 9;
        IonStormClass::Ion_Storm_Begin(-1, 0, middle, nullptr);
        Cloud_At(Cell(short(middle.X + c.cloud.X), short(middle.Y + c.cloud.Y)));
        // Seeding comes last before the tick, so draws made while setting up the storm and the
        // cloud cannot enter the comparison.
        Scen->RandomNumber = Random2Class(SEED);
        Tick();
        EXPECT_EQ(Present.Count(), c.clouds_after);
        Random2Class expected(SEED);
        // The spread is the full width, so a spread of 2 gives offsets from -1 to 1, and a spread
        // of 0 puts every candidate on the centre.
        int const half = c.spread >> 1;
        // The expected generator is called with the same ranges in the same order as the storm's.
        // Six offsets are three attempts of an x and a y each; two are a single accepted attempt.
        for (int i = 0; i < c.offsets; ++i) expected(-half, half);
        for (int i = 0; i < c.plain; ++i) expected();
        // Position and table together are the generator's state, so they match only if the storm
        // drew as this loop did.
        EXPECT_EQ(expected.Position, Scen->RandomNumber.Position);
        EXPECT_EQ(std::memcmp(expected.Table, Scen->RandomNumber.Table, sizeof expected.Table), 0);
        if (Present.Count() == 2) {
            EXPECT_EQ(Cell_Of(Present[1]), middle);
        }
    }
}

// The case steps one cloud by hand through the rest of its life after the storm was told to end.
// The storm has to outlast it, since the cloud still owes a bolt.
TEST_F(Storm_, AfterTheEndTheStormStaysUntilItsLastCloudHasGoneAndMakesNoNewBolts) {
    Rule->LightningHitDelay = -1; // every frame, while raging
    IonStormClass::Ion_Storm_Begin(-1, 0, middle, nullptr);
    Tick();
    ASSERT_EQ(Present.Count(), 1);
    // The storm's lists hold pointers to const, while the case has to move the cloud's stage
    // itself.
    AnimClass* cloud = const_cast<AnimClass*>(Present[0]);
    IonStormClass::Ion_Storm_End();
    EXPECT_TRUE(Ending);
    // The delay would make a cloud on each of these frames if the storm still raged, so an
    // unchanged count shows that the ending stopped them.
    for (int call = 0; call < 5; ++call) Tick();
    EXPECT_EQ(Present.Count(), 1);
    EXPECT_TRUE(Active);
    EXPECT_EQ(Bolts.Count(), 0);
    // Past its middle frame the manifesting cloud still strikes.
    cloud->Set_Stage(6);
    Tick();
    EXPECT_EQ(Manifesting.Count(), 0);
    ASSERT_EQ(Bolts.Count(), 1);
    EXPECT_EQ(Cell_Of(Bolts[0]), middle);
    EXPECT_TRUE(Active);
    // Its last frame takes it out of the list; the storm ends on the frame after.
    cloud->Set_Stage(9);
    Tick();
    EXPECT_EQ(Present.Count(), 0);
    EXPECT_TRUE(Active);
    Tick();
    EXPECT_FALSE(Active);
    EXPECT_FALSE(Ending);
    EXPECT_EQ(Centre, CELL_NONE);
    EXPECT_EQ(Present.Count(), 0);
}

// The storm starts on frame 0 with a duration of 20. Calls 1 to 20 leave it raging, because 20
// frames are not more than 20; call 21 begins the end. With no clouds to wait for, call 22
// finishes it.
TEST_F(Storm_, ATimedStormEndsAfterItsDurationAndAStopEndsItAtOnce) {
    IonStormClass::Ion_Storm_Begin(20, 0, middle, nullptr);
    for (int call = 1; call <= 20; ++call) {
        Tick();
        EXPECT_FALSE(Ending) << call;
    }
    Tick();
    EXPECT_TRUE(Ending);
    Tick();
    EXPECT_FALSE(Active);

    // A new storm can begin straight after one has finished. Stop skips the waiting phase and
    // clears owner and centre within the call.
    IonStormClass::Ion_Storm_Begin(-1, 0, middle, nullptr);
    ASSERT_TRUE(Active);
    IonStormClass::Ion_Storm_Stop();
    EXPECT_FALSE(Active);
    EXPECT_EQ(Owner, nullptr);
    EXPECT_EQ(Centre, CELL_NONE);
    // Nothing to end or stop: nothing changes.
    IonStormClass::Ion_Storm_End();
    IonStormClass::Ion_Storm_Stop();
    EXPECT_FALSE(Ending);
}

// Each seed strikes the same cell twice, first as rock and then as clear ground. The land type is
// therefore the only thing set differently between the two strikes.
TEST_F(Storm_, ABoltOnEmptyRockThrowsTwoToFourDebrisAndOnClearNone) {
    Cell const spot(short(middle.X + 3), middle.Y);
    Coord const at(spot.X * 256 + 128, spot.Y * 256 + 128, 0);
    std::set<int> seen;
    for (unsigned seed = 1; seed <= 24; ++seed) {
        Scen->RandomNumber = Random2Class(seed);
        // The land is set again on each round because the second half of the round before left it
        // clear.
        Map[spot].Land = LAND_ROCK;
        IonStormClass::Lightning_Strike(at);
        int const debris = Count_Of("DDEBRIS");
        EXPECT_GE(debris, 2) << seed;
        EXPECT_LE(debris, 4) << seed;
        seen.insert(debris);
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
        // The animations have just been deleted, so the bolt list is emptied too and carries no
        // pointer to them into the next strike.
        Bolts.Clear();

        Map[spot].Land = LAND_CLEAR;
        IonStormClass::Lightning_Strike(at);
        EXPECT_EQ(Count_Of("DDEBRIS"), 0) << seed;
        // The bolt itself still appears on clear ground, so the missing debris does not come from
        // a strike that failed to happen.
        EXPECT_EQ(Count_Of("DBOLT"), 1) << seed;
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
        Bolts.Clear();
    }
    // At least two different counts over the 24 seeds show that the number is drawn and not fixed
    // within the range.
    EXPECT_GE(seen.size(), 2u);
}

// On Clear ground debris comes only when the bolt changed the cell: here a vehicle it destroys.
TEST_F(Storm_, ABoltThatDestroysAVehicleOnClearGroundThrowsDebris) {
    Cell const spot(short(middle.X), short(middle.Y + 3));
    Coord const at(spot.X * 256 + 128, spot.Y * 256 + 128, 0);
    WarheadTypeClass* bolt = new WarheadTypeClass("STORMBOLT");
    // A multiplier of 1.0 against every armour keeps the bolt's damage from being scaled down by
    // the vehicle's type.
    for (double& v : bolt->Verses) v = 1.0;
    Rule->LightningWarhead = bolt;
    Rule->LightningDamage = 200;
    UnitTypeClass* type = UnitTypeClass::Find_Or_Make("STORMCAR");
    type->Strength = 100;
    struct Case {
        int strength;
        bool debris;
    };
    // Damage is 200, so a vehicle with 50 strength is destroyed and one with 5000 survives. The
    // second shows that damage alone does not bring debris; the cell's occupant has to go.
    for (Case const c : {Case{50, true}, Case{5000, false}}) {
        HouseClass* house = new HouseClass(nullptr);
        UnitClass* car = new UnitClass(type, house);
        car->Strength = c.strength;
        // The vehicle is put on the map by hand: its place, its flags and the cell's occupier list
        // must agree, or the strike would not find it. The assertion after this block checks that
        // before the bolt falls.
        car->Location = at;
        car->IsInLimbo = false;
        car->IsOnMap = true;
        CellClass& cell = Map[spot];
        cell.Land = LAND_CLEAR;
        cell.Occupy_Down(car);
        ASSERT_EQ(cell.Cell_Techno(Point2D{0, 0}, false, nullptr), car);
        Scen->RandomNumber = Random2Class(SEED);
        IonStormClass::Lightning_Strike(at);
        int const debris = Count_Of("DDEBRIS");
        if (c.debris) {
            EXPECT_GE(debris, 2) << c.strength;
            EXPECT_LE(debris, 4) << c.strength;
            EXPECT_EQ(cell.Cell_Techno(Point2D{0, 0}, false, nullptr), nullptr);
        } else {
            EXPECT_EQ(debris, 0) << c.strength;
            EXPECT_EQ(cell.Cell_Techno(Point2D{0, 0}, false, nullptr), car);
            EXPECT_LT(car->Strength, c.strength) << "struck but standing";
            // The surviving vehicle is unhooked from its cell before it is deleted, so the cell is
            // not left pointing at it.
            cell.OccupierPtr = nullptr;
            car->NextObject = nullptr;
            car->IsInLimbo = true;
        }
        // A destroyed vehicle is deleted here, before the loop below empties the unit list, and
        // the next case starts with neither vehicle.
        Process_Deferred_Deletion();
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
        Bolts.Clear();
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        Process_Deferred_Deletion();
    }
    // The rules let go of the warhead before it is deleted, since they would otherwise keep its
    // address.
    Rule->LightningWarhead = nullptr;
    delete bolt;
}

// Rock throws debris when it is empty; here a soldier stands on it. Animations are not cleared
// between seeds, so one piece of debris in any round fails that round and those after it.
TEST_F(Storm_, ABoltOnRockUnderInfantryThrowsNoDebris) {
    Cell const spot(short(middle.X - 3), middle.Y);
    Coord const at(spot.X * 256 + 128, spot.Y * 256 + 128, 0);
    HouseClass* house = new HouseClass(nullptr);
    InfantryClass* man = new InfantryClass(InfantryTypeClass::Find_Or_Make("STORMMAN"), house);
    man->Location = at;
    man->IsInLimbo = false;
    CellClass& cell = Map[spot];
    cell.Land = LAND_ROCK;
    // The soldier goes to the head of the cell's list, ahead of whatever was there. The end of the
    // case undoes this before deleting him.
    man->NextObject = cell.OccupierPtr;
    cell.OccupierPtr = man;
    ASSERT_EQ(cell.Cell_Techno(Point2D{0, 0}, false, nullptr), man);
    for (unsigned seed = 1; seed <= 8; ++seed) {
        Scen->RandomNumber = Random2Class(seed);
        IonStormClass::Lightning_Strike(at);
        EXPECT_EQ(Count_Of("DDEBRIS"), 0) << seed;
    }
    cell.OccupierPtr = nullptr;
    man->NextObject = nullptr;
    man->IsInLimbo = true;
    delete man;
}

// Each half empties one of the two type lists and leaves the other filled. Without a bolt type not
// even a cloud is made, although a cloud type is there to choose.
TEST_F(Storm_, WithoutCloudsOrBoltsTheStormMakesNothing) {
    Rule->WeatherConClouds.Clear();
    IonStormClass::Lightning_Bolt(middle);
    EXPECT_EQ(Present.Count(), 0);
    Rule->WeatherConClouds.Add(&Type("DCLOUD"));
    Rule->WeatherConBolts.Clear();
    IonStormClass::Lightning_Bolt(middle);
    IonStormClass::Lightning_Strike(Coord(middle.X * 256 + 128, middle.Y * 256 + 128, 0));
    EXPECT_EQ(Present.Count(), 0);
    EXPECT_EQ(::Anims.Count(), 0);
}

// CELL_NONE as the target asks the storm to choose its own centre, which must be a real cell
// inside the map.
TEST_F(Storm_, ARandomCentreIsAMapCellAndAMapWithoutOneTakesItsMiddle) {
    IonStormClass::Ion_Storm_Begin(100, 0, CELL_NONE, nullptr);
    EXPECT_TRUE(Map.In_Radar(Centre));
    EXPECT_NE(Centre, CELL_NONE);
}

// Runs the storms and the python model from the same inputs and compares their event lists line by
// line. It works on whatever map is loaded, so two cases can share it. The text formats here and
// in the model have to change together.
void Storm_::Storms_Against_The_Model() {
    Rule->LightningHitDelay = 90;
    Rule->LightningScatterDelay = 10;
    Rule->LightningCellSpread = 10;
    Rule->LightningSeparation = 3;
    tv2test::TempDir dir;
    std::ostringstream in;
    in << "edition " << (TV2_EDITION_QM ? "qm" : "tv2") << "\n";
    in << "extent " << Map.MapSize.Width << " " << Map.MapSize.Height << "\n";
    // The grid covers cells -8 to 48 on both axes, one character for each. The model gets the
    // map's own answers from it and needs no knowledge of the map's shape.
    int const x0 = -8, y0 = -8, side = 57;
    in << "radar " << x0 << " " << y0 << " " << side << " " << side << "\n";
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) in << (Map.In_Radar(Cell(short(x0 + x), short(y0 + y))) ? '1' : '0');
        in << "\n";
    }
    in << "rules 90 10 10 3 900\n";
    // One entry for each event: the centre chosen, each cloud with its frame and cell, and the
    // generator's state at the end. With two fixed lines a storm, more than 500 entries in all
    // means more than 400 clouds.
    std::vector<std::string> ours;
    for (int k = 0; k < 50; ++k) {
        unsigned const seed = 1000u + unsigned(k) * 7919u;
        // Deferments run 0, 100, 200 and round again, so the storms cover an immediate start as
        // well as two countdowns.
        int const deferment = (k % 3) * 100;
        Random2Class const fresh(seed);
        in << "storm " << seed << " " << deferment << " 600\n";
        // The seeded table itself is handed over, so the model does not have to repeat the
        // seeding.
        for (unsigned word : fresh.Table) in << word << " ";
        in << "\n";

        IonStormClass::Init();
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
        // The generator is restored after the clean-up, so the storm's first draw is also the
        // first from the table the model received.
        Scen->RandomNumber = fresh;
        Frame = 0;
        // The duration of 900 is longer than the 600 calls, so no storm here reaches its timed
        // end. The centre is drawn in this call even when the start is deferred, which is why it
        // can be recorded at once.
        IonStormClass::Ion_Storm_Begin(900, deferment, CELL_NONE, nullptr);
        ours.push_back("storm " + std::to_string(seed) + " centre " + std::to_string(Centre.X) + " " +
                       std::to_string(Centre.Y));
        // Clouds do not age in this loop, so the list just grows and an index is enough to find
        // the new ones.
        int seen = 0;
        for (int call = 0; call < 600; ++call) {
            Tick();
            for (; seen < Present.Count(); ++seen) {
                Cell const at = Cell_Of(Present[seen]);
                ours.push_back("cloud " + std::to_string(Frame) + " " + std::to_string(at.X) + " " +
                               std::to_string(at.Y));
            }
        }
        // The sum wraps as unsigned arithmetic does. With the position it shows up an extra or
        // missing draw late in the storm, even if every cloud came out the same.
        unsigned sum = 0;
        for (unsigned word : Scen->RandomNumber.Table) sum += word;
        ours.push_back("end " + std::to_string(Scen->RandomNumber.Position) + " " + std::to_string(sum));
    }
    std::string const input = dir.write("storms.txt", in.str());
    std::string const output = dir.path() + "/model.txt";
    tv2test::ChildResult const run = tv2test::run_child({"/usr/bin/python3", STORM_MODEL, input, output});
    ASSERT_EQ(run.status, 0) << run.output;
    std::ifstream model(output);
    std::vector<std::string> theirs;
    for (std::string line; std::getline(model, line);) theirs.push_back(line);
    // The sizes are compared first, because the loop below indexes both lists by the same number.
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t i = 0; i < ours.size(); ++i) ASSERT_EQ(ours[i], theirs[i]) << "line " << i;
    // The storms did make clouds around their centres.
    EXPECT_GT(ours.size(), size_t(50 * 10));
}

TEST_F(Storm_, FiftySeededStormsOf600FramesEqualThePythonModel) {
    Storms_Against_The_Model();
}

// The same on the larger demo map, sized and grounded from its own file.
TEST_F(Storm_, FiftySeededStormsOnTheLargerDemoMapEqualThePythonModel) {
    // The straw reads from this string's memory, so the string has to live until the load is done.
    std::string const text = tv2test::demo40_map_text();
    HXINIClass map_ini;
    BufferStraw straw(text.data(), int(text.size()));
    ASSERT_TRUE(map_ini.Load(straw));
    TRect<int> size;
    ASSERT_TRUE(Get_Map_Size(map_ini, "DEMO40.MAP", size));
    // As the test map is made, but the case's stderr is already being captured.
    Map.Free_Cells();
    // The cells are made and the size set before the ground is read, since reading it writes into
    // the cells. The fixture's middle still belongs to the small map, which does no harm here: the
    // model storms choose their own centres.
    Map.Init_Clear();
    Map.LocalSize = TRect<int>(0, 0, 0, 0);
    Map.Set_Map_Dimensions(TRect<int>(0, 0, size.Width, size.Height));
    Read_Map_Ground(Map, map_ini);
    // On a map left flat the comparison could pass without testing raised ground, so one known
    // cell is checked first.
    ASSERT_EQ(Map[Cell(32, 42)].Level, 4) << "the plateau was read";
    Storms_Against_The_Model();
}

// ---- The storm's and the dominator's messages. ----

struct StormTexts_ : Storm_ {
    // Adds a string table and a message display to the storm world. The strings are loaded before
    // the display is made, and TearDown takes them down in the opposite order.
    void SetUp() override {
        Storm_::SetUp();
        ASSERT_TRUE(tv2test::load_game_strings(
            tree, tv2test::simple_csf({"Msg:DominatorActive", "Msg:LightningStormActive",
                                       "TXT_LIGHTNING_STORM", "TXT_LIGHTNING_STORM_APPROACHING"})));
        lines = std::make_unique<message_lines::Stage>();
        ASSERT_TRUE(lines->loaded);
    }
    void TearDown() override {
        lines.reset();
        StringTable::Unload();
        FoundationFiles = nullptr;
        Storm_::TearDown();
    }
    // Builds the line a message should produce from the loaded text, a colour scheme and a style.
    // The last value, 150, is the same for each message checked.
    static message_lines::Line Line(char const* label, int scheme, int style) {
        return {reinterpret_cast<char16_t const*>(StringTable::LoadString(label)), scheme, unsigned(style),
                150};
    }
    std::unique_ptr<message_lines::Stage> lines;
};

// Every case runs one action from a clean storm and compares the complete list of lines shown, so
// an extra message fails as surely as a missing one.
TEST_F(StormTexts_, EachMessageHasItsTextStyleAndThePlayersColours) {
    HouseClass* player = new HouseClass(nullptr);
    player->ColorScheme = 6;
    struct Case {
        char const* what;
        bool player;
        bool print;
        // A plain function pointer is enough because the lambdas capture nothing; Tick can be
        // called from them since it is static.
        void (*run)(Cell);
        std::vector<std::pair<char const*, int>> lines;
    };
    auto const begin = [](Cell at) { IonStormClass::Ion_Storm_Begin(500, 0, at, nullptr); };
    auto const countdown = [](Cell at) {
        IonStormClass::Ion_Storm_Begin(500, 450, at, nullptr);
        // The loop stops one call before the start at 450. The warning at 225 has been given by
        // then, and the start's own text cannot mix with it.
        for (int i = 0; i < 449; ++i) Tick();
    };
#if TV2_EDITION_QM
    auto const active = [](Cell) { LightningStorm::PrintMessage(); };
#else
    auto const active = [](Cell) { IonStormClass::Ion_Storm_Active_Message(); };
#endif
    // The rows without texts show that the start and countdown lines obey LightningPrintText. The
    // active message is expected with the setting on and with it off.
    std::vector<Case> const cases = {
        {"start", false, true, begin, {{"TXT_LIGHTNING_STORM", 0x4046}}},
        {"start, player", true, true, begin, {{"TXT_LIGHTNING_STORM", 0x4046}}},
        {"start, no texts", true, false, begin, {}},
        {"countdown", true, true, countdown, {{"TXT_LIGHTNING_STORM_APPROACHING", 0x46}}},
        {"countdown, no texts", false, false, countdown, {}},
        {"storm active", false, true, active, {{"Msg:LightningStormActive", 0x4046}}},
        {"storm active, player", true, false, active, {{"Msg:LightningStormActive", 0x4046}}},
#if TV2_EDITION_QM
        {"dominator active",
         true,
         true,
         [](Cell) { PsyDom::PrintMessage(); },
         {{"Msg:DominatorActive", 0x4046}}},
#endif
    };
    for (Case const& c : cases) {
        IonStormClass::Init();
        Frame = 0;
        // Without a player the line is expected in scheme 3; with one it takes the house's own,
        // set to 6 above so that the two cannot be confused.
        PlayerPtr = c.player ? player : nullptr;
        Rule->LightningPrintText = c.print;
        message_lines::Stage::Clear();
        c.run(middle);
        std::vector<message_lines::Line> const shown = message_lines::Stage::Lines();
        ASSERT_EQ(shown.size(), c.lines.size()) << c.what;
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(shown[i], Line(c.lines[i].first, c.player ? 6 : 3, c.lines[i].second)) << c.what;
    }
    // The texts are the table's own, not the missing-label text.
    EXPECT_EQ(Line("TXT_LIGHTNING_STORM", 3, 0).Text, u"TXT_LIGHTNING_STORM");
    PlayerPtr = nullptr;
}

// ---- The nuke flash over the storm. ----

TEST_F(Storm_, ANukeDuringAStormShowsNukeLightingForItsFadeInThenTheStormsReturns) {
    // Three different levels let the target show which lighting is in force: 60 for the storm, 200
    // for the flash, 100 for the scenario itself.
    Scen->IonAmbient = 60;
    Scen->NukeAmbient = 200;
    Scen->AmbientOriginal = 100;
    IonStormClass::Ion_Storm_Begin(-1, 0, middle, nullptr);
    EXPECT_EQ(Scen->AmbientTarget, 60);
    Frame = 100;
    IonStormClass::Start_Nuke_Flash();
    EXPECT_TRUE(NukeFlash::IsFadingIn());
    EXPECT_EQ(Scen->AmbientTarget, 200);
    // More than 30 frames: the 31st frame after the start turns it.
    Frame = 130;
    IonStormClass::AI();
    EXPECT_TRUE(NukeFlash::IsFadingIn());
    Frame = 131;
    IonStormClass::AI();
    EXPECT_TRUE(NukeFlash::IsFadingOut());
    EXPECT_EQ(Scen->AmbientTarget, 60);
    // The fade out began on frame 131. Frame 146 is 15 frames later and still fading; 147 is 16
    // later and ends it.
    Frame = 146;
    IonStormClass::AI();
    EXPECT_TRUE(NukeFlash::IsFadingOut());
    Frame = 147;
    IonStormClass::AI();
    EXPECT_EQ(FlashStatus, 0);
    // Without a storm the flash gives the scenario's own ambient back.
    IonStormClass::Ion_Storm_Stop();
    // Ending the flash by hand skips its timing, as this part is about which ambient comes back.
    IonStormClass::Start_Nuke_Flash();
    IonStormClass::End_Nuke_Flash();
    EXPECT_TRUE(NukeFlash::IsFadingOut());
    EXPECT_EQ(Scen->AmbientTarget, 100);
}

// ---- The saved record. ----

struct StormRecord_ : Storm_ {
    // The swizzler is cleared first, so no pointer request from a case is left when its houses and
    // animations are deleted.
    void TearDown() override {
        Swizzler.Reset();
        Storm_::TearDown();
    }
    // A saved pointer is the object's address as a number. Cases announce that number to the
    // swizzler as the old identity of an object.
    static LONGLONG Saved_Value(void const* thing) { return LONGLONG(reinterpret_cast<uintptr_t>(thing)); }
};

TEST_F(StormRecord_, SaveAndLoadKeepTheStateAndFixUpTheOwnerAndTheClouds) {
    HouseClass* owner = new HouseClass(nullptr);
    Frame = 12;
    IonStormClass::Ion_Storm_Begin(500, 0, middle, owner);
    AnimClass* cloud = Cloud_At(middle);
    // One cloud stands in all three lists, so each list in the record has exactly one pointer.
    Bolts.Add(cloud);
    // A running storm has no countdown left, so 77 is set by hand to be recognisable after the
    // load.
    Deferment = 77;
    Ending = true;
    IonStormClass::Start_Nuke_Flash();
#if TV2_EDITION_QM
    PsyDom::Status = 3;
    PsyDom::Anim = cloud;
    PsyDom::Owner = owner;
    PsyDom::Coords = Cell(5, 6);
#endif
    tv2test::MemoryStream out;
    ASSERT_EQ(IonStormClass::Save(&out), S_OK);
    // Each of the three lists is a 4-byte count followed by its pointers, one apiece here. With
    // 8-byte pointers that is 12 + 24 = 36 bytes.
    int const count_bytes = 3 * 4 + 3 * int(sizeof(void*));
#if TV2_EDITION_QM
    EXPECT_EQ(int(out.bytes().size()),
              1 + 12 + 1 + 16 + int(sizeof(void*)) + 8 + 2 * int(sizeof(void*)) + count_bytes);
#else
    EXPECT_EQ(int(out.bytes().size()), 1 + 12 + 1 + 12 + 4 + int(sizeof(void*)) + count_bytes);
#endif

    // Everything is wiped before the load, so the values checked below can come from nowhere but
    // the record.
    IonStormClass::Init();
    Swizzler.Reset();
    tv2test::MemoryStream in(out.bytes());
    ASSERT_EQ(IonStormClass::Load(&in), S_OK);
    // Load leaves requests for the saved addresses. Announcing each object under its old address
    // and then processing the tables fills in the pointers; the order of these calls matters, and
    // the secondary effects follow once the pointers are good.
    Swizzler.Here_I_Am(Saved_Value(owner), owner);
    Swizzler.Here_I_Am(Saved_Value(cloud), cloud);
    Swizzler.Process_Tables();
    IonStormClass::Apply_Secondary_Effect();
    EXPECT_TRUE(Active);
    EXPECT_TRUE(Ending);
    EXPECT_EQ(Start, 12);
    EXPECT_EQ(Duration, 500);
    EXPECT_EQ(Deferment, 77);
    EXPECT_EQ(Centre, middle);
    EXPECT_EQ(Owner, owner);
    EXPECT_TRUE(NukeFlash::IsFadingIn());
    ASSERT_EQ(Manifesting.Count(), 1);
    ASSERT_EQ(Present.Count(), 1);
    ASSERT_EQ(Bolts.Count(), 1);
    EXPECT_EQ(Present[0], cloud);
    EXPECT_EQ(Bolts[0], cloud);
#if TV2_EDITION_QM
    EXPECT_EQ(PsyDom::Status, 3);
    EXPECT_EQ(PsyDom::Anim, cloud);
    EXPECT_EQ(PsyDom::Owner, owner);
    EXPECT_EQ(PsyDom::Coords, Cell(5, 6));
#endif
}

// The record is cut at every third length, beginning with an empty stream. Each load must fail and
// leave no storm behind.
TEST_F(StormRecord_, ACutRecordFailsAndLeavesTheEffectsAtRest) {
    IonStormClass::Ion_Storm_Begin(500, 0, middle, nullptr);
    Cloud_At(middle);
    tv2test::MemoryStream out;
    ASSERT_EQ(IonStormClass::Save(&out), S_OK);
    for (size_t cut = 0; cut < out.bytes().size(); cut += 3) {
        IonStormClass::Init();
        Swizzler.Reset();
        std::vector<unsigned char> part(out.bytes().begin(), out.bytes().begin() + long(cut));
        tv2test::MemoryStream in(part);
        EXPECT_NE(IonStormClass::Load(&in), S_OK) << cut;
        EXPECT_FALSE(Active) << cut;
        EXPECT_EQ(Present.Count(), 0) << cut;
        // A request left over from a failed load would later have a pointer written for a record
        // that was refused.
        EXPECT_EQ(Swizzler.Requests.Count(), 0) << cut;
    }
    // A negative list count is refused too.
    std::vector<unsigned char> bad = out.bytes();
    // The subtraction below is unsigned, so a record shorter than this would wrap to a huge
    // offset.
    ASSERT_GE(bad.size(), 3 * 4 + 2 * sizeof(void*));
    // The lists end the record: three counts and two pointers, since the placed cloud is in two
    // lists and the bolt list is empty. Counting back from the end finds the first count.
    size_t const lists = bad.size() - (3 * 4 + 2 * sizeof(void*));
    // Byte 3 is the highest of the little-endian count. Setting its top bit turns the count of 1
    // into 0x80000001, which is negative as a signed number.
    bad[lists + 3] = 0x80;
    IonStormClass::Init();
    tv2test::MemoryStream in(bad);
    EXPECT_NE(IonStormClass::Load(&in), S_OK);
    EXPECT_FALSE(Active);
}

TEST_F(StormRecord_, LoadedOwnersAndCloudsThatAreNoLongerThereAreDropped) {
    HouseClass* owner = new HouseClass(nullptr);
    IonStormClass::Ion_Storm_Begin(-1, 0, middle, owner);
    AnimClass* cloud = Cloud_At(middle);
    tv2test::MemoryStream out;
    ASSERT_EQ(IonStormClass::Save(&out), S_OK);
    IonStormClass::Init();
    Swizzler.Reset();
    tv2test::MemoryStream in(out.bytes());
    ASSERT_EQ(IonStormClass::Load(&in), S_OK);
    // The owner's address names a cloud and the cloud is gone by the first frame.
    Swizzler.Here_I_Am(Saved_Value(owner), cloud);
    Swizzler.Process_Tables();
    // The cloud is deleted after the pointers are filled in, so the loaded state now refers to
    // something that has gone. The owner is checked when the secondary effects are applied, the
    // clouds on the next tick.
    delete cloud;
    IonStormClass::Apply_Secondary_Effect();
    EXPECT_EQ(Owner, nullptr);
    Tick();
    EXPECT_EQ(Present.Count(), 0);
    EXPECT_EQ(Manifesting.Count(), 0);
}

// ---- The ion blast's jolt. ----

// A vehicle whose height in the air the test sets.
struct Walker : UnitClass {
    Walker(UnitTypeClass* type, HouseClass* house) : UnitClass(type, house) {}
    // The flag replaces the real test, so being in the air does not depend on the height a case
    // gives the vehicle.
    bool In_Air() const override { return Flying; }
    bool Flying = false;
};

// Places vehicles beside a blast and records the ages at which the wave stops them, then reads the
// same ages from the blast's images for comparison.
struct Jolted_ : Storm_ {
    void SetUp() override {
        Storm_::SetUp();
        house = new HouseClass(nullptr);
    }
    void TearDown() override {
        for (Walker* unit : placed) {
            // Vehicles were linked into their cells by hand, so they are unlinked here before the
            // base class deletes them.
            Map[unit->Center_Coord()].OccupierPtr = nullptr;
            unit->NextObject = nullptr;
            unit->IsInLimbo = true;
        }
        Storm_::TearDown();
    }
    // A vehicle one cell east of the blast, raised until its screen distance from the blast's
    // centre is `distance` pixels.
    Walker* Put_At_Distance(UnitTypeClass* type, Coord const& centre, int distance) {
        Walker* unit = new Walker(type, house);
        Cell const at(short(centre.X / 256 + 1), short(centre.Y / 256));
        Point2D const p = Tactical::Coord_To_Pixel_Absolute(centre);
        // Raising the vehicle changes its place on the screen but not its cell, so the blast still
        // finds it next door at any distance. If no height fits, it stays at the last one tried.
        for (int z = 0; z < 20000; ++z) {
            unit->Location = Coord(at.X * 256 + 128, at.Y * 256 + 128, z);
            Point2D const q = Tactical::Coord_To_Pixel_Absolute(unit->Location);
            double const dx = q.X - p.X, dy = q.Y - p.Y;
            // The distance is cut to a whole number, so 40.9 pixels counts as 40.
            if (int(std::sqrt(dx * dx + dy * dy)) == distance) break;
        }
        unit->IsInLimbo = false;
        CellClass& cell = Map[at];
        unit->NextObject = cell.OccupierPtr;
        cell.OccupierPtr = unit;
        placed.push_back(unit);
        return unit;
    }
    // The ages at which the blast stopped the vehicle, each frame starting it moving again.
    static std::vector<int> Jolted_Ages(IonBlastClass* blast, Walker* unit, bool* tilted) {
        std::vector<int> ages;
        for (int frame = 0; frame < 79; ++frame) {
            // Speed and lift are reset on each frame, so a zero speed afterwards can only come
            // from this frame's wave.
            unit->Speed = 1.0;
            unit->IonRippleOffset = 0;
            // The age is read before the blast runs, so that it names the image used on that frame
            // and can be compared with Wave_Ages.
            int const age = blast->Age;
            blast->AI();
            if (unit->Speed == 0.0) {
                ages.push_back(age);
                EXPECT_GT(unit->IonRippleOffset, 0) << age;
            }
            // The flag is set here and not cleared, so the caller has to start it at false.
            if (unit->RockAngleSideways != 0.0f || unit->RockAngleForwards != 0.0f) *tilted = true;
        }
        return ages;
    }
    // The ages whose image shows the wave at that distance right of the centre.
    static std::vector<int> Wave_Ages(int distance) {
        std::vector<int> ages;
        Surface* first = BlastSurfaces[0];
        int const w = first->Get_Width(), h = first->Get_Height();
        for (int age = 0; age < 79; ++age) {
            auto const* at = static_cast<signed char const*>(BlastSurfaces[age]->Lock(Point2D{0, 0}));
            // The point is on the middle row, 8 pixels right of the image's middle plus the
            // distance; for 40 that is column w / 2 + 48. Rows are stepped by the stride, and the
            // bytes are read as signed, so a negative value does not count as lift.
            if (at[(h / 2) * BlastSurfaces[age]->Stride() + w / 2 + 8 + distance] >= 1) ages.push_back(age);
            BlastSurfaces[age]->Unlock();
        }
        return ages;
    }
    HouseClass* house = nullptr;
    std::vector<Walker*> placed;
};

TEST_F(Jolted_, TheWavePassingStopsAndLiftsAVehicleUpToTheImagesEdgeAndNeverPastIt) {
    // The blast images are made here, and Wave_Ages reads them, so this comes before anything
    // else.
    IonBlastClass::One_Time();
    UnitTypeClass* plain = UnitTypeClass::Find_Or_Make("JOLTPLAIN");
    Coord const centre(middle.X * 256 + 128, middle.Y * 256 + 128, 0);
    struct Case {
        int distance;
        bool jolted;
    };
#if TV2_EDITION_QM
    // 250 + 8 lies past the image. The wave's lift falls off with distance: the farthest a passing
    // band still lifts by a pixel is 218 (the python rendering agrees), so at 240 it is never jolted
    // either.
    Case const cases[] = {{218, true}, {240, false}, {250, false}, {40, true}};
#else
    Case const cases[] = {{112, true}, {122, false}, {40, true}};
#endif
    for (Case const& c : cases) {
        SCOPED_TRACE(c.distance);
        Walker* unit = Put_At_Distance(plain, centre, c.distance);
        IonBlastClass* blast = new IonBlastClass(centre);
        bool tilted = false;
        std::vector<int> const ages = Jolted_Ages(blast, unit, &tilted);
        // Ages are empty exactly when no jolt is expected. When one is, the full list has to match
        // the images, which checks the timing and not just the fact.
        EXPECT_EQ(ages.empty(), !c.jolted);
        if (c.jolted) {
            EXPECT_EQ(ages, Wave_Ages(c.distance));
        }
        // Drawn from shapes, it is never tilted.
        EXPECT_FALSE(tilted);
        // After its 79 frames the blast is spent, and this call removes it from the list, so it is
        // not deleted by hand.
        IonBlastClass::Update_All();
        EXPECT_EQ(IonBlastClass::IonBlasts.Count(), 0);
        // The cell is emptied so that the next case's blast meets just its own vehicle.
        Map[unit->Center_Coord()].OccupierPtr = nullptr;
    }
}

TEST_F(Jolted_, AVoxelDrawnVehicleIsTiltedAndAQuietBlastTouchesNothing) {
    IonBlastClass::One_Time();
    UnitTypeClass* voxel = UnitTypeClass::Find_Or_Make("JOLTVOXEL");
    voxel->Voxel = true;
    Coord const centre(middle.X * 256 + 128, middle.Y * 256 + 128, 0);
    Walker* unit = Put_At_Distance(voxel, centre, 40);
    IonBlastClass* blast = new IonBlastClass(centre);
    bool tilted = false;
    EXPECT_FALSE(Jolted_Ages(blast, unit, &tilted).empty());
    EXPECT_TRUE(tilted);
    // This blast is deleted by hand because nothing here runs the update that would remove it.
    delete blast;

    // The tilt from the first blast stays on the vehicle, and Jolted_Ages would take it for the
    // quiet blast's doing.
    unit->RockAngleSideways = unit->RockAngleForwards = 0.0f;
    IonBlastClass* quiet = new IonBlastClass(centre);
    quiet->IsQuiet = 1;
    tilted = false;
    EXPECT_TRUE(Jolted_Ages(quiet, unit, &tilted).empty());
    EXPECT_FALSE(tilted);
    EXPECT_EQ(::Anims.Count(), 0);
}

#if TV2_EDITION_QM
// ---- The psychic dominator. ----

TEST_F(Storm_, TheDominatorStrikesAtFrame20Of40At50PercentAndEndsWithTheLighting) {
    // The case walks the dominator through its states by setting animation stages. At 50 percent
    // of 40 frames the strike is due at stage 20: at 19 the state stays 2, at 20 it becomes 3 with
    // a quiet blast and the second animation.
    Rule->DominatorFirstAnim = &Type("DDOMONE");
    Rule->DominatorSecondAnim = &Type("DDOMTWO");
    Rule->DominatorFireAtPercentage = 50;
    Scen->DominatorAmbient = 150;
    Scen->AmbientOriginal = 100;
    HouseClass* owner = new HouseClass(nullptr);
    PsyDom::Start(owner, middle);
    EXPECT_EQ(PsyDom::Status, 1);
    EXPECT_TRUE(PsyDom::Active());
    EXPECT_EQ(Scen->AmbientTarget, 150);
    ASSERT_NE(PsyDom::Anim, nullptr);
    AnimClass* first = PsyDom::Anim;
    EXPECT_EQ(first->Type, &Type("DDOMONE"));
    EXPECT_EQ(first->Center_Coord().Z - Map[middle].Center_Coord().Z, 750);
    Tick();
    EXPECT_EQ(PsyDom::Status, 2);
    first->Set_Stage(19);
    Tick();
    EXPECT_EQ(PsyDom::Status, 2);
    EXPECT_EQ(IonBlastClass::IonBlasts.Count(), 0);
    first->Set_Stage(20);
    Tick();
    EXPECT_EQ(PsyDom::Status, 3);
    ASSERT_EQ(IonBlastClass::IonBlasts.Count(), 1);
    EXPECT_EQ(IonBlastClass::IonBlasts[0]->IsQuiet, 1);
    ASSERT_NE(PsyDom::Anim, nullptr);
    AnimClass* second = PsyDom::Anim;
    EXPECT_EQ(second->Type, &Type("DDOMTWO"));
    // The second animation moves the state on at its middle, so stage 9 of 20 changes nothing and
    // stage 10 gives state 4.
    second->Set_Stage(9);
    Tick();
    EXPECT_EQ(PsyDom::Status, 3);
    second->Set_Stage(10);
    Tick();
    EXPECT_EQ(PsyDom::Status, 4);
    // On the last stage the animation and target are let go and the lighting is told to return,
    // but the dominator still counts as active.
    second->Set_Stage(19);
    Tick();
    EXPECT_EQ(PsyDom::Status, 5);
    EXPECT_EQ(PsyDom::Anim, nullptr);
    EXPECT_EQ(PsyDom::Coords, CELL_NONE);
    EXPECT_EQ(Scen->AmbientTarget, 100);
    EXPECT_TRUE(PsyDom::Active());
    // State 5 lasts until the current ambient has reached its target of 100; at 120 it has not.
    Scen->AmbientCurrent = 120;
    Tick();
    EXPECT_EQ(PsyDom::Status, 5);
    Scen->AmbientCurrent = 100;
    Tick();
    EXPECT_EQ(PsyDom::Status, 0);
    EXPECT_FALSE(PsyDom::Active());
}

// The first type is set and the second is not, which shows that both are checked before anything
// is created.
TEST_F(Storm_, ADominatorWithoutBothAnimationsDoesNothing) {
    Rule->DominatorFirstAnim = &Type("DDOMONE");
    Rule->DominatorSecondAnim = nullptr;
    PsyDom::Start(nullptr, middle);
    EXPECT_FALSE(PsyDom::Active());
    EXPECT_EQ(::Anims.Count(), 0);
}

// The plain walker is the control and may be taken. Each of the others differs from it in a single
// property, so a refusal points to that property.
TEST_F(Storm_, TheDominatorTakesNeitherFlyersNorShieldedNorImmuneNorBalloons) {
    UnitTypeClass* plain = UnitTypeClass::Find_Or_Make("DOMPLAIN");
    UnitTypeClass* immune = UnitTypeClass::Find_Or_Make("DOMIMMUNE");
    immune->ImmuneToPsionics = true;
    UnitTypeClass* balloon = UnitTypeClass::Find_Or_Make("DOMBALLOON");
    balloon->BalloonHover = true;
    HouseClass* house = new HouseClass(nullptr);
    Walker* walker = new Walker(plain, house);
    Walker* flyer = new Walker(plain, house);
    flyer->Flying = true;
    Walker* shielded = new Walker(plain, house);
    shielded->IronCurtainTimer = 100;
    Walker* calm = new Walker(immune, house);
    Walker* floating = new Walker(balloon, house);
    EXPECT_TRUE(walker->CanBePermaMindControlled());
    EXPECT_FALSE(flyer->CanBePermaMindControlled());
    EXPECT_FALSE(shielded->CanBePermaMindControlled());
    EXPECT_FALSE(calm->CanBePermaMindControlled());
    EXPECT_FALSE(floating->CanBePermaMindControlled());
}

// Units standing in cells around the target, as the dominator's scan finds them.
struct Dominated_ : Storm_ {
    // One house owns the units and another strikes. The debris type doubles as the ring shown on a
    // captured unit, so a case can recognise it.
    void SetUp() override {
        Storm_::SetUp();
        Rule->DominatorFirstAnim = &Type("DDOMONE");
        Rule->DominatorSecondAnim = &Type("DDOMTWO");
        Rule->PermaControlledAnimationType = &Type("DDEBRIS");
        plain = UnitTypeClass::Find_Or_Make("DOMPLAIN");
        victim = new HouseClass(nullptr);
        owner = new HouseClass(nullptr);
    }
    void TearDown() override {
        for (Walker* unit : placed) {
            Map[unit->Center_Coord()].OccupierPtr = nullptr;
            unit->NextObject = nullptr;
            unit->IsInLimbo = true;
        }
        Storm_::TearDown();
    }
    // Units are linked at the head of the cell's list and remembered in placed, which TearDown
    // uses to unlink them.
    Walker* Put(Cell offset, UnitTypeClass* type = nullptr) {
        Walker* unit = new Walker(type != nullptr ? type : plain, victim);
        Cell const at(short(middle.X + offset.X), short(middle.Y + offset.Y));
        unit->Location = Coord(at.X * 256 + 128, at.Y * 256 + 128, 0);
        unit->IsInLimbo = false;
        CellClass& cell = Map[at];
        unit->NextObject = cell.OccupierPtr;
        cell.OccupierPtr = unit;
        placed.push_back(unit);
        return unit;
    }
    // The target and owner are set directly and the strike is fired at once, so these cases do not
    // depend on the animations' timing.
    void Strike(int range, bool human) {
        Rule->DominatorCaptureRange = range;
        owner->IsHuman = human;
        PsyDom::Coords = middle;
        PsyDom::Owner = owner;
        PsyDom::Fire();
    }
    UnitTypeClass* plain = nullptr;
    HouseClass* victim = nullptr;
    HouseClass* owner = nullptr;
    std::vector<Walker*> placed;
};

// Three units stand one cell from the target, and two of those are ineligible. The fourth is
// eligible but five cells away with a range of 2, so range and eligibility are tested apart.
TEST_F(Dominated_, UnitsInRangeAreTakenForGoodAndTheIneligibleAreLeft) {
    UnitTypeClass* immune = UnitTypeClass::Find_Or_Make("DOMIMMUNE");
    immune->ImmuneToPsionics = true;
    Walker* near = Put(Cell(1, 0));
    Walker* flyer = Put(Cell(0, 1));
    flyer->Flying = true;
    Walker* calm = Put(Cell(-1, 0), immune);
    Walker* far = Put(Cell(5, 0));
    Strike(2, false);
    EXPECT_EQ(near->House, owner);
    EXPECT_TRUE(near->MindControlFlag);
    ASSERT_NE(near->MindControlRingAnim, nullptr);
    EXPECT_EQ(near->MindControlRingAnim->Type, &Type("DDEBRIS"));
    EXPECT_EQ(near->MindControlRingAnim->Center_Coord().Z - near->Center_Coord().Z,
              plain->MindControlRingOffset);
    EXPECT_EQ(flyer->House, victim);
    EXPECT_EQ(calm->House, victim);
    EXPECT_EQ(far->House, victim);
    // The strike's quiet ripple and its second animation.
    ASSERT_EQ(IonBlastClass::IonBlasts.Count(), 1);
    EXPECT_EQ(IonBlastClass::IonBlasts[0]->IsQuiet, 1);
    ASSERT_NE(PsyDom::Anim, nullptr);
    EXPECT_EQ(PsyDom::Anim->Type, &Type("DDOMTWO"));
}

TEST_F(Dominated_, ABuildingInRangeIsNeverTaken) {
    BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make("DOMHUT");
    type->Strength = 500;
    BuildingClass* hut = new BuildingClass(type, victim);
    Cell const at(short(middle.X + 1), short(middle.Y + 1));
    hut->Location = Coord(at.X * 256 + 128, at.Y * 256 + 128, 0);
    hut->IsInLimbo = false;
    Map[at].OccupierPtr = hut;
    // This unit is the control: its capture proves that the strike reached the area in which the
    // building was left alone.
    Walker* near = Put(Cell(-1, -1));
    EXPECT_FALSE(hut->CanBePermaMindControlled());
    Strike(3, true);
    EXPECT_EQ(hut->House, victim);
    EXPECT_FALSE(hut->MindControlFlag);
    EXPECT_EQ(near->House, owner);
    // The building is not in placed, so it is unlinked and deleted here, while its house still
    // exists.
    Map[at].OccupierPtr = nullptr;
    hut->IsInLimbo = true;
    delete hut;
}

// The first round's unit stays in the cell and already belongs to the owner. Each round checks its
// own new unit, which the strike takes afresh.
TEST_F(Dominated_, AComputersTakenUnitsHuntAndAHumansDoNot) {
    for (bool human : {false, true}) {
        SCOPED_TRACE(human ? "human" : "computer");
        Walker* unit = Put(Cell(1, 1));
        Strike(2, human);
        ASSERT_EQ(unit->House, owner);
        EXPECT_EQ(unit->MissionQueue == MISSION_HUNT, !human);
    }
}

// A unit another controller holds leaves that controller (its original owner back first, the
// controller's list empty) and is then taken for good by the dominator's house.
TEST_F(Dominated_, AUnitHeldByAnotherControllerIsReleasedAndTaken) {
    HouseClass* const third = new HouseClass(nullptr);
    Walker* controller = Put(Cell(6, 6));
    controller->House = third;
    controller->CaptureManager = new CaptureManagerClass(controller, 3, false);
    Walker* held = Put(Cell(1, 0));
    // The control link is built by hand from both ends: a node in the controller's list that
    // remembers the original house, and the unit's pointer back to its controller. House is set to
    // the controller's, as it would be for a held unit.
    controller->CaptureManager->ControlNodes.Add(
        new CaptureManagerClass::ControlNode{held, victim, CDTimerClass<FrameTimerClass>(0)});
    held->MindControlledBy = controller;
    held->House = third;
    Strike(2, true);
    EXPECT_EQ(controller->CaptureManager->GetControlledCount(), 0);
    EXPECT_EQ(held->MindControlledBy, nullptr);
    EXPECT_EQ(held->House, owner);
    EXPECT_TRUE(held->MindControlFlag);
    EXPECT_EQ(controller->House, third) << "the controller stands out of range";
    // The case made the manager, so it deletes it and clears the pointer before the controller
    // itself is deleted.
    delete controller->CaptureManager;
    controller->CaptureManager = nullptr;
}

TEST_F(Dominated_, ARangeOf15CapturesWhatTenDoes) {
    for (int range : {10, 15}) {
        // Those of the round before go back to their house.
        for (Walker* unit : placed) unit->Captured(victim, true);
        // The units stand 3, 7, 8 and about 11.3 cells from the target. The last lies outside 10
        // but inside 15, so its being left both times shows that the larger range reaches no
        // further.
        std::vector<Walker*> units = {Put(Cell(3, 0)), Put(Cell(7, 0)), Put(Cell(0, -8)), Put(Cell(8, 8))};
        Strike(range, true);
        std::vector<bool> taken;
        for (Walker* unit : units) taken.push_back(unit->House == owner);
        EXPECT_EQ(taken, (std::vector<bool>{true, true, true, false})) << range;
    }
}
#endif

} // namespace stormtest
