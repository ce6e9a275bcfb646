// Laser fences between posts: which posts connect, the frames a run shows lit and dark, the
// soldiers a lighting fence kills, the runs a removed post takes along and the cut of a fence a
// building is placed on; and the base game's firestorm wall frames, animations and crossings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/warhead.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "map/cell.h"
#include "map/map.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/engine/map/test_maps.h"
#include "tests/engine/rules/rules_test_support.h"
#include "units/infantry.h"
#include "units/infatype.h"

namespace building_fence_test {

// The map is SIDE by SIDE cells, so every coordinate a test uses has to stay below 48. ROW is the
// row the horizontal fences stand on and the default row of Row_Frames.
constexpr int SIDE = 48;
constexpr int ROW = 36;

// A soldier that remembers what hurt him last.
struct MarkedSoldier : InfantryClass {
    using InfantryClass::InfantryClass;
#if TV2_EDITION_QM
    // The two editions declare Take_Damage with different parameter lists, so each needs its own
    // override. Both store the source before calling the base, so the killer is on record even
    // when this hit is the fatal one.
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead, TechnoClass* source,
                           bool ignore_defenses, bool unused, HouseClass* source_house) override {
        HurtBy = source;
        return InfantryClass::Take_Damage(damage, distance, warhead, source, ignore_defenses, unused,
                                          source_house);
    }
#else
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const* warhead, TechnoClass* source,
                           bool ignore_defenses, bool unused) override {
        HurtBy = source;
        return InfantryClass::Take_Damage(damage, distance, warhead, source, ignore_defenses, unused);
    }
#endif
    TechnoClass* HurtBy = nullptr;
};

// The order of SetUp matters: map and land exist before the scenario starts, and houses and types
// exist before a test places anything. One Post type and one Section type serve all posts and
// sections, so changing Post->GuardRange in a test changes the reach of every post.
struct Fences : RulesWorld {
    void SetUp() override {
        RulesWorld::SetUp();
        tv2test::Make_Map(SIDE, SIDE);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, SIDE, SIDE));
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        First = new HouseClass(nullptr);
        Second = new HouseClass(nullptr);
        C4 = new WarheadTypeClass("FNC4");
        Rule->C4Warhead = C4;
        Section = Type("FNSECT");
        // The flags are set after Type has read the INI text, so that reading cannot overwrite
        // them.
        Section->LaserFence = true;
        Post = Type("FNPOST");
        Post->LaserFencePost = true;
        // Reach is measured in leptons, 256 to a cell, so 1024 lets posts connect up to four cells
        // apart.
        Post->GuardRange = 1024;
        Soldier = new InfantryTypeClass("FNGI");
        Soldier->Strength = 100;
    }
    void TearDown() override {
        // A fatal assertion leaves a test at once and can skip the line that puts ScenarioInit
        // back, so it is cleared here before anything is taken down.
        ScenarioInit = 0;
        Process_Deferred_Deletion();
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        while (Infantry.Count() > 0) delete Infantry[Infantry.Count() - 1];
        // Sections and soldiers that went onto the deferred list while the objects above were
        // deleted are flushed here, while houses and map cells still exist.
        Process_Deferred_Deletion();
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
        // The rules object gets its pointers cleared so that it does not keep pointing at types
        // made for a single test.
        Rule->C4Warhead = nullptr;
#if !TV2_EDITION_QM
        Rule->FirestormActiveAnim = Rule->FirestormAirAnim = Rule->FirestormGroundAnim = nullptr;
        Rule->FirestormWarhead = nullptr;
#endif
        // Houses go only after the buildings and soldiers that refer to them as owner.
        delete First;
        delete Second;
        scenario.Stop();
        Map.Free_Cells();
        RulesWorld::TearDown();
    }
    // Builds a one-cell building type from two small INI texts, the art entry first and then the
    // rules entry. The 1x1 foundation lets the tests treat one building as one cell.
    static BuildingTypeClass* Type(char const* id) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        Load_Rules_Text(ArtINI, "[" + std::string(id) + "]\r\nFoundation=1x1\r\n");
        HXINIClass ini;
        Load_Rules_Text(ini, "[" + std::string(id) + "]\r\nStrength=100\r\n");
        EXPECT_TRUE(type->Read_INI(ini));
        return type;
    }
    // Put down in play: a post connects as it lands, builds itself up and opens, and lights at
    // its owner's next power recount.
    static BuildingClass* Put(BuildingTypeClass* type, HouseClass* house, int x, int y) {
        // A cell's centre lies 128 leptons past its corner, so x = 20 becomes 20 * 256 + 128 =
        // 5248. If the map refuses the building it is deleted and the caller gets nullptr.
        BuildingClass* building = new BuildingClass(type, house);
        if (!building->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{0, 0})) {
            delete building;
            return nullptr;
        }
        // While a scenario is being read the building is handed back as it landed, with no
        // construction mission and no recount. Stand relies on this early return.
        if (ScenarioInit) return building;
        building->Commence();
        EXPECT_EQ(building->Get_Mission(), MISSION_CONSTRUCTION);
        // No game loop runs here, so the build-up is stepped by hand: the first call starts it,
        // the flag then marks it as finished, and the second call lets Commence move the building
        // on to guard. Without this a post would stay in construction, and Fence_Fault counts such
        // a post as unlit.
        building->Do_MISSION_CONSTRUCTION();
        building->IsReadyToCommence = true;
        building->Do_MISSION_CONSTRUCTION();
        building->Commence();
        EXPECT_EQ(building->Get_Mission(), MISSION_GUARD);
        Recount();
        return building;
    }
    // Stands in for the power recount by toggling every post on the map, whoever owns it. Posts
    // placed earlier are refreshed too, so a run can light as soon as its second post is finished.
    static void Recount() {
        for (int i = 0; i < Buildings.Count(); ++i) {
            if (Buildings[i]->Class->LaserFencePost) Buildings[i]->Toggle_Laser_Fence_Post(false);
        }
    }
    // Put down by a scenario: nothing connects until the fences are initialised.
    static BuildingClass* Stand(BuildingTypeClass* type, HouseClass* house, int x, int y) {
        // The old value is put back instead of 0, so calling this while ScenarioInit is already
        // set does not end that state early.
        int const was = ScenarioInit;
        ScenarioInit = 1;
        BuildingClass* building = Put(type, house, x, y);
        ScenarioInit = was;
        return building;
    }
    // Stands where the test puts him, fence or not.
    InfantryClass* Man(int x, int y) {
        // He belongs to Second, while the fences and walls he meets in these tests are First's.
        // ScenarioInit is raised around Unlimbo so that an occupied cell does not turn him away.
        InfantryClass* man = new InfantryClass(Soldier, Second);
        int const was = ScenarioInit;
        ScenarioInit = 1;
        EXPECT_TRUE(man->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{0, 0}));
        ScenarioInit = was;
        return man;
    }
    // Gives nullptr for a cell without a building, which callers that look at the result's fields
    // must check.
    static BuildingClass* At(int x, int y) {
        return Map[Cell(short(x), short(y))].Cell_Building();
    }
    // The frames of the sections in cells x0 .. x1 of the row; -1 for a cell without one.
    std::vector<int> Row_Frames(int x0, int x1, int y = ROW) const {
        // Zero is a real frame, the lit middle of a run, so a missing section needs the separate
        // value -1. Frames up to 7 are lit and 8 is dark.
        std::vector<int> frames;
        for (int x = x0; x <= x1; ++x) {
            BuildingClass const* b = At(x, y);
            frames.push_back(b != nullptr && b->Class == Section ? b->LaserFenceFrame : -1);
        }
        return frames;
    }
    std::vector<int> Column_Frames(int y0, int y1, int x) const {
        std::vector<int> frames;
        for (int y = y0; y <= y1; ++y) {
            BuildingClass const* b = At(x, y);
            frames.push_back(b != nullptr && b->Class == Section ? b->LaserFenceFrame : -1);
        }
        return frames;
    }
    // Counts sections of every house. A removed section can remain in Buildings until the deferred
    // deletion runs, so dead ones and those in limbo are left out.
    static int Sections() {
        int count = 0;
        for (int i = 0; i < Buildings.Count(); ++i)
            count += Buildings[i]->Class->LaserFence && Buildings[i]->IsAlive && !Buildings[i]->IsInLimbo;
        return count;
    }

    tv2test::ScenarioInPlay scenario;
    HouseClass* First = nullptr;
    HouseClass* Second = nullptr;
    WarheadTypeClass* C4 = nullptr;
    BuildingTypeClass* Section = nullptr;
    BuildingTypeClass* Post = nullptr;
    InfantryTypeClass* Soldier = nullptr;
};

// Posts 20 and 20 + gap + 1 on one row; the second, placed last, lays the run westwards, so the
// section next to it shows the first frame (2) and the one next to the older post the last (1).
TEST_F(Fences, PostsOnARowConnectWithinTheirReach) {
    // The gap is the number of free cells between the posts, so the distance is gap + 1. With gap
    // 3 the posts stand at 20 and 24, four cells apart, which a range of 1024 / 256 = 4 just
    // covers.
    struct Case {
        int gap;
        int guard_range;
        std::vector<int> frames; // cells 21 .. 25
    };
    Case const cases[] = {
        {2, 1024, {1, 2, -1, -1, -1}},   // three cells apart, reach 4
        {2, 256, {-1, -1, -1, -1, -1}},  // reach 1 never sees it
        {0, 1024, {-1, -1, -1, -1, -1}}, // adjacent: complete with no section
        {1, 1024, {3, -1, -1, -1, -1}},  // one section: the only-section frame
        {3, 1024, {1, 0, 2, -1, -1}},    // four cells apart, at the reach
        {4, 1024, {-1, -1, -1, -1, -1}}, // five apart, beyond it
        {1, 0, {-1, -1, -1, -1, -1}},    // below 512 the reach is one cell
    };
    for (Case const& c : cases) {
        SCOPED_TRACE("gap " + std::to_string(c.gap) + ", range " + std::to_string(c.guard_range));
        // The range has to be set before the posts are placed, because a post looks for its
        // partner as it lands.
        Post->GuardRange = c.guard_range;
        BuildingClass* a = Put(Post, First, 20, ROW);
        BuildingClass* b = Put(Post, First, 20 + c.gap + 1, ROW);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(Row_Frames(21, 25), c.frames);
        // Both posts leave the map before they are deleted, so the section count checks Limbo
        // alone. The next case then starts on an empty row.
        a->Limbo();
        b->Limbo();
        EXPECT_EQ(Sections(), 0) << "each post takes its runs along";
        delete a;
        delete b;
        Process_Deferred_Deletion();
    }
}

TEST_F(Fences, AColumnRunTakesTheNorthSouthFrames) {
    Put(Post, First, ROW, 20);
    Put(Post, First, ROW, 23);
    // Laid northwards by the lower post: 5 next to it, 6 next to the upper one.
    EXPECT_EQ(Column_Frames(21, 22, ROW), (std::vector<int>{6, 5}));
}

TEST_F(Fences, AShortRangePostStillFindsTheAdjacentPost) {
    Post->GuardRange = 0;
    BuildingClass* a = Put(Post, First, 20, ROW);
    BuildingClass* b = Put(Post, First, 21, ROW);
    // Adjacent posts have no section between them to look at, so the search itself is asked.
    // Facings run clockwise from north in eighths: 0 is north, 2 east and 6 west.
    EXPECT_EQ(b->Find_Laser_Fence_Post(FacingType(6), false, -1), a);
    EXPECT_EQ(a->Find_Laser_Fence_Post(FacingType(2), false, -1), b);
    EXPECT_EQ(a->Find_Laser_Fence_Post(FacingType(0), false, -1), nullptr);
}

// The outer posts are four cells apart and would connect over an empty row. The other house's post
// at 22 ends the search from both sides, and neither house can link to it.
TEST_F(Fences, AnotherOwnersPostBetweenBlocks) {
    Put(Post, First, 20, ROW);
    Put(Post, Second, 22, ROW);
    Put(Post, First, 24, ROW);
    EXPECT_EQ(Row_Frames(21, 23), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(Sections(), 0);
}

TEST_F(Fences, AFenceMeetingAnObstacleHalfwayIsRemovedWhole) {
    Put(Post, First, 20, ROW);
    // A slope halfway: the second section cannot be built there.
    Map[Cell(22, ROW)].SlopeIndex = 1;
    // The run is laid westwards from 24, so the cell at 23 comes before the slope at 22. Finding
    // nothing at 23 afterwards shows that a partly laid run is taken back, while the post itself
    // stays.
    BuildingClass* b = Put(Post, First, 24, ROW);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Row_Frames(21, 23), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(Sections(), 0);
    Map[Cell(22, ROW)].SlopeIndex = 0;
}

TEST_F(Fences, ARunGoesDarkWhenEitherPostLosesPower) {
    BuildingClass* a = Put(Post, First, 20, ROW);
    BuildingClass* b = Put(Post, First, 23, ROW);
    ASSERT_EQ(Row_Frames(21, 22), (std::vector<int>{1, 2}));
    // Each end is switched in turn because a run depends on both posts. After relighting, the
    // frames must follow the direction the run was laid in, not the post that was switched, so the
    // result is {1, 2} both times.
    for (BuildingClass* unpowered : {a, b}) {
        unpowered->Power_Off();
        EXPECT_EQ(Row_Frames(21, 22), (std::vector<int>{8, 8}));
        unpowered->Power_On();
        EXPECT_EQ(Row_Frames(21, 22), (std::vector<int>{1, 2})) << "lit again, the same from either end";
    }
}

TEST_F(Fences, ASoldierInASectionDiesWhenTheFenceLights) {
    BuildingClass* a = Put(Post, First, 20, ROW);
    // Power goes off before the second post lands, so the run is laid dark and a soldier can be
    // put into it unharmed.
    a->Power_Off();
    Put(Post, First, 23, ROW);
    EXPECT_EQ(Row_Frames(21, 22), (std::vector<int>{8, 8})) << "dark while a post has no power";
    // He walked into the dark fence.
    MarkedSoldier* man = new MarkedSoldier(Soldier, Second);
    // The cell already holds a section, so he is placed under ScenarioInit, as Man does. Man
    // itself is not used because it makes a plain InfantryClass, which has no HurtBy.
    ScenarioInit = 1;
    ASSERT_TRUE(man->Unlimbo(Coord(22 * 256 + 128, ROW * 256 + 128, 0), DirType{0, 0}));
    ScenarioInit = 0;
    // Toggling a post that still has no power must leave the run dark, so this call separates the
    // harm done by lighting from the toggle itself.
    a->Toggle_Laser_Fence_Post(false);
    EXPECT_EQ(man->Strength, 100) << "a dark fence kills nobody";
    a->Power_On();
    EXPECT_EQ(Row_Frames(21, 22), (std::vector<int>{1, 2}));
    // The object can still be read after his death because the deferred deletion has not run yet.
    EXPECT_EQ(man->Strength, 0);
    EXPECT_EQ(man->HurtBy, At(22, ROW)) << "the section he stood in killed him";
}

TEST_F(Fences, ARemovedPostTakesItsRunsAndTheOtherWaitsForANewPartner) {
    BuildingClass* a = Put(Post, First, 20, ROW);
    BuildingClass* b = Put(Post, First, 23, ROW);
    ASSERT_EQ(Sections(), 2);
    b->Limbo();
    EXPECT_EQ(Sections(), 0);
    // Power changes of the post left alone lay nothing.
    a->Power_Off();
    a->Power_On();
    EXPECT_EQ(Sections(), 0);
    BuildingClass* c = Put(Post, First, 24, ROW);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(Row_Frames(21, 23), (std::vector<int>{1, 0, 2}));
    // Once in limbo, b is no longer on the map but still belongs to the test, which deletes it
    // here.
    delete b;
}

// The three posts form an L: two sections fit between 20 and 23 on the row and two between rows 36
// and 39 in column 20. The posts at the far ends share neither row nor column, so the total is
// four.
TEST_F(Fences, TheScenarioStartConnectsEveryPost) {
    Stand(Post, First, 20, ROW);
    Stand(Post, First, 23, ROW);
    Stand(Post, First, 20, ROW + 3);
    EXPECT_EQ(Sections(), 0);
    // The call must do nothing while ScenarioInit is set, even with all posts in place. The same
    // call after it is cleared lays the runs.
    ScenarioInit = 1;
    BuildingClass::Init_All_Laser_Fences();
    EXPECT_EQ(Sections(), 0) << "nothing while the scenario is read";
    ScenarioInit = 0;
    BuildingClass::Init_All_Laser_Fences();
    EXPECT_EQ(Sections(), 4);
    EXPECT_LE(Row_Frames(21, 22)[0], 7);
    EXPECT_EQ(Column_Frames(ROW + 1, ROW + 2, 20).size(), 2u);
    EXPECT_NE(Column_Frames(ROW + 1, ROW + 2, 20)[0], -1);
}

TEST_F(Fences, TakingDownTheConnectionsRecordsTheDirections) {
    BuildingClass* a = Put(Post, First, 20, ROW);
    Put(Post, First, 23, ROW);
    Put(Post, First, 20, ROW - 3);
    ASSERT_EQ(Sections(), 4);
    // Passing 0 takes down all runs of the post. On a post LaserFenceFrame is not a picture but a
    // set of direction bits, north 1 and east 2, so the runs to row 33 and column 23 leave 1 | 2 =
    // 3.
    a->Update_Laser_Fence_Connections(0);
    EXPECT_EQ(a->LaserFenceFrame, 1 | 2) << "north and east";
    EXPECT_EQ(Sections(), 0);
}

TEST_F(Fences, PlacingOnASectionCutsTheRunOfTheFirstPostAlongIt) {
    Put(Post, First, 20, ROW);
    Put(Post, First, 24, ROW);
    ASSERT_EQ(Sections(), 3);
    // Called directly with the middle cell of the run, without placing a building. The sections at
    // 21 and 23 must go as well as the one at 22.
    BuildingClass::Unlimbo_Laser_Fence_Helper(Cell(22, ROW));
    EXPECT_EQ(Sections(), 0) << "the post east of the cell took its whole westward run";
    // A section with no post along it loses only itself.
    BuildingClass* loose = new BuildingClass(Section, First);
    ASSERT_TRUE(loose->Unlimbo(Coord(30 * 256 + 128, 30 * 256 + 128, 0), DirType::From_Dir256(64)));
    BuildingClass* other = new BuildingClass(Section, First);
    ASSERT_TRUE(other->Unlimbo(Coord(31 * 256 + 128, 30 * 256 + 128, 0), DirType::From_Dir256(64)));
    BuildingClass::Unlimbo_Laser_Fence_Helper(Cell(30, 30));
    EXPECT_EQ(Sections(), 1);
    EXPECT_EQ(At(31, 30), other);
}

// Every section lies on a straight run of its owner's sections that ends at a post of the owner
// on both sides, the posts no farther apart than their reach; the run is lit exactly while both
// posts are.
std::string Fence_Fault(BuildingTypeClass const* section_type) {
    // Power alone does not make a post lit: its effects must be switched on too, and it must be
    // neither building up nor being sold.
    auto lit = [](BuildingClass const* post) {
        int const mission = post->Get_Mission();
        return post->IsPowerOnline() && post->PoweredEffectsOn && mission != MISSION_CONSTRUCTION &&
               mission != MISSION_SELLING;
    };
    for (int i = 0; i < Buildings.Count(); ++i) {
        BuildingClass const* section = Buildings[i];
        if (section->Class != section_type || !section->IsAlive || section->IsInLimbo) continue;
        Cell const at = section->Get_Cell();
        // Rounds the facing to an axis, 0 for north-south and 2 for east-west, so that opposite
        // facings agree. Raw 0x4000 (east) gives 4, then (4 + 1) >> 1 = 2, and & 2 leaves 2; raw
        // 0xC000 (west) gives 12, then 6, and again 2.
        int const axis = (((section->PrimaryFacing.Current().Raw >> 12) + 1) >> 1) & 2;
        BuildingClass const* ends[2] = {};
        Cell end_cells[2];
        for (int side = 0; side < 2; ++side) {
            Cell cell = at;
            // The walk goes outwards from the section, first along the axis and then, with 4
            // added, the opposite way. The limit of 64 steps exceeds the map's 48 cells and merely
            // bounds the loop.
            for (int step = 0; step < 64; ++step) {
                cell = Adjacent_Cell(cell, FacingType(axis + side * 4));
                BuildingClass const* b = Map[cell].Cell_Building();
                if (b == nullptr) break;
                // Ownership is checked before the post flag, so another house's post never counts
                // as an end. Any break before a post is found leaves this end null, which is
                // reported below.
                if (b->House != section->House) break;
                if (b->Class->LaserFencePost) {
                    ends[side] = b;
                    end_cells[side] = cell;
                    break;
                }
                // A section lying across the walk belongs to a different run, so it ends the
                // search instead of carrying it on.
                int const other_axis = (((b->PrimaryFacing.Current().Raw >> 12) + 1) >> 1) & 2;
                if (b->Class != section_type || other_axis != axis) break;
            }
        }
        std::string const where = std::to_string(at.X) + "," + std::to_string(at.Y);
        if (ends[0] == nullptr || ends[1] == nullptr) return "a section without its posts at " + where;
        // Both posts lie on one straight line, so one of the two differences is zero and the sum
        // is the distance in cells: 20 and 24 on a row give 4.
        int const apart =
            std::abs(end_cells[0].X - end_cells[1].X) + std::abs(end_cells[0].Y - end_cells[1].Y);
        // The division drops any part of a cell, and the lower bound of 1 keeps adjacent posts
        // within reach even at range 0. The range is read from one end only, which is enough while
        // all posts share a type.
        int const reach = std::max(ends[0]->Class->GuardRange / 256, 1);
        if (apart > reach) return "posts beyond their reach at " + where;
        bool const both_lit = lit(ends[0]) && lit(ends[1]);
        // Checked in both directions: a lit frame with a dark post is a fault, and so is a dark
        // frame between two lit posts.
        if ((section->LaserFenceFrame <= 7) != both_lit) return "a wrong frame at " + where;
    }
    return "";
}

TEST_F(Fences, SeededPlacementsRemovalsPowerAndCapturesKeepEveryRunWhole) {
    // The fixed seed makes a failing step repeatable with the same standard library. The mapping
    // done by uniform_int_distribution may differ between libraries, so step numbers need not
    // match across platforms.
    std::mt19937 random(20261220);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    std::vector<BuildingClass*> posts;
    for (int step = 0; step < 500; ++step) {
        // With no posts on the map only a placement is possible, since the other actions pick from
        // the list. Otherwise 0 and 1 place, 2 removes, 3 switches power and 4 captures, so posts
        // tend to accumulate.
        int const what = posts.empty() ? 0 : pick(0, 4);
        std::string done;
        if (what <= 1) {
            HouseClass* house = pick(0, 1) == 0 ? First : Second;
            // The area is 17 by 13 cells, small for a reach of four, so runs often meet, cross or
            // get built upon.
            int const x = pick(24, 40), y = pick(30, 42);
            done = "a post at " + std::to_string(x) + "," + std::to_string(y);
            // Put gives nullptr when the cell refuses the post. That is a normal outcome here, and
            // the rules are still checked after it.
            if (BuildingClass* post = Put(Post, house, x, y)) posts.push_back(post);
        } else if (what == 2) {
            size_t const k = size_t(pick(0, int(posts.size()) - 1));
            done = "a removal";
            posts[k]->Limbo();
            delete posts[k];
            // The pointer leaves the list together with the object, so later steps cannot pick a
            // deleted post.
            posts.erase(posts.begin() + long(k));
        } else if (what == 3) {
            BuildingClass* post = posts[size_t(pick(0, int(posts.size()) - 1))];
            done = "a power change";
            if (post->PoweredEffectsOn) {
                post->Power_Off();
            } else {
                post->Power_On();
            }
        } else {
            // A capture: the post drops its runs and serves the other house where it stands.
            size_t const k = size_t(pick(0, int(posts.size()) - 1));
            HouseClass* captor = posts[k]->House == First ? Second : First;
            done = "a capture";
            // The same object changes owner, so its entry in posts stays valid and later steps may
            // capture it back.
            EXPECT_TRUE(posts[k]->Captured(captor, false)) << step;
            EXPECT_EQ(posts[k]->House, captor) << step;
        }
        Process_Deferred_Deletion();
        std::string const fault = Fence_Fault(Section);
        // Checked after every step and fatal, so the message names the action that broke the rule
        // and not a later effect of it.
        ASSERT_EQ(fault, "") << "after step " << step << ", " << done;
    }
    // Without this the test would also pass if no fence had ever been laid, because Fence_Fault
    // finds nothing wrong on a map without sections.
    EXPECT_GT(Sections(), 0) << "the run built fences at all";
}

#if !TV2_EDITION_QM

// Adds wall segments and their three animations to the fence world. It needs no TearDown of its
// own, since the one in Fences clears the firestorm pointers in the rules.
struct FirestormWalls : Fences {
    void SetUp() override {
        Fences::SetUp();
        Wall = Type("FNFIRE");
        Wall->FirestormWall = true;
        Active = new AnimTypeClass("FNACTIVE");
        Air = new AnimTypeClass("FNAIR");
        Ground = new AnimTypeClass("FNGROUND");
        // The timing is filled in by hand because these types are created without reading any INI
        // text.
        for (AnimTypeClass* kind : {Active, Air, Ground}) {
            kind->Rate = 1;
            kind->End = 8;
            kind->LoopEnd = 8;
            kind->LoopCount = 1;
        }
        Rule->FirestormActiveAnim = Active;
        Rule->FirestormAirAnim = Air;
        Rule->FirestormGroundAnim = Ground;
        Burn = new WarheadTypeClass("FNBURN");
        Rule->FirestormWarhead = Burn;
    }
    // Counts the running animations of one type in the global list. With several matches, where
    // receives the location of the last one; with none it keeps its old value, so the count should
    // be checked along with it.
    static int Anims_Of(AnimTypeClass const* type, Coord* where = nullptr) {
        int count = 0;
        for (int i = 0; i < ::Anims.Count(); ++i) {
            if (::Anims[i]->Type != type) continue;
            ++count;
            if (where != nullptr) *where = ::Anims[i]->Location;
        }
        return count;
    }
    BuildingTypeClass* Wall = nullptr;
    AnimTypeClass* Active = nullptr;
    AnimTypeClass* Air = nullptr;
    AnimTypeClass* Ground = nullptr;
    WarheadTypeClass* Burn = nullptr;
};

TEST_F(FirestormWalls, ASegmentTakesItsFrameFromItsNeighbours) {
    // The frame is a sum of one bit per side: north 1, east 2, south 4, west 8. North and south
    // make 1 + 4 = 5, east and west 2 + 8 = 10, and diagonal neighbours add nothing.
    struct Case {
        char const* name;
        std::vector<std::pair<int, int>> neighbours;
        int frame;
    };
    Case const cases[] = {
        {"alone", {}, 0},
        {"north and south", {{0, -1}, {0, 1}}, 5},
        {"east and west", {{1, 0}, {-1, 0}}, 10},
        {"north-east corner", {{0, -1}, {1, 0}}, 3},
        {"all four", {{0, -1}, {1, 0}, {0, 1}, {-1, 0}}, 15},
        {"diagonals only", {{1, 1}, {-1, -1}}, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        BuildingClass* middle = Stand(Wall, First, 36, 36);
        std::vector<BuildingClass*> around;
        for (auto const& [dx, dy] : c.neighbours) around.push_back(Stand(Wall, First, 36 + dx, 36 + dy));
        EXPECT_EQ(middle->Get_Firestorm_Wall_Frame(), c.frame);
        // The neighbours are only put in limbo at first, so they still exist when the frame is
        // asked for again. Deleting them earlier would not test that a segment off the map is
        // ignored.
        for (BuildingClass* b : around) b->Limbo();
        EXPECT_EQ(middle->Get_Firestorm_Wall_Frame(), 0) << "segments off the map count for nothing";
        for (BuildingClass* b : around) delete b;
        // Every case uses the cell at 36, 36, so it has to be freed before the next one.
        delete middle;
    }
}

TEST_F(FirestormWalls, OnlyARaisedCornerShowsTheActiveAnimation) {
    BuildingClass* straight = Stand(Wall, First, 36, 36);
    Stand(Wall, First, 36, 35);
    Stand(Wall, First, 36, 37);
    BuildingClass* corner = Stand(Wall, First, 40, 36);
    Stand(Wall, First, 40, 35);
    Stand(Wall, First, 41, 36);

    // The flag is set directly instead of through Activate_Firestorm, so only the segments updated
    // below change. The bit 0x20 marks a raised segment and is added to the neighbour bits.
    First->IsFirestormActive = true;
    straight->Update_FS_Wall_State();
    corner->Update_FS_Wall_State();
    EXPECT_EQ(straight->FirestormWallFrame, 5 | 0x20);
    EXPECT_EQ(straight->Anims[BANIM_SPECIAL_1], nullptr);
    EXPECT_EQ(corner->FirestormWallFrame, 3 | 0x20);
    ASSERT_NE(corner->Anims[BANIM_SPECIAL_1], nullptr);
    EXPECT_EQ(corner->Anims[BANIM_SPECIAL_1]->Type, Active);
    // A second update must find the animation already in its slot and not start another over it.
    corner->Update_FS_Wall_State();
    EXPECT_EQ(Anims_Of(Active), 1) << "one animation while it runs";

    First->IsFirestormActive = false;
    // The flag alone changes nothing on the segment; this update drops the raised bit and empties
    // the animation slot.
    corner->Update_FS_Wall_State();
    EXPECT_EQ(corner->FirestormWallFrame, 3);
    EXPECT_EQ(corner->Anims[BANIM_SPECIAL_1], nullptr);
}

TEST_F(FirestormWalls, ACrosserBurnsAndFlashesWhereItIs) {
    BuildingClass* wall = Stand(Wall, First, 36, 36);
    // The cast selects the overload that takes an object. With no object there is nothing to burn,
    // so the answer is false.
    EXPECT_FALSE(wall->Crossing_Firestorm(static_cast<ObjectClass*>(nullptr), true));

    // An aircraft 200 leptons up: the air flash at the aircraft.
    Coord const high(36 * 256 + 100, 36 * 256 + 90, 200);
    EXPECT_TRUE(wall->Crossing_Firestorm(high, false));
    Coord at;
    EXPECT_EQ(Anims_Of(Air, &at), 1);
    EXPECT_EQ(at.X, high.X);
    EXPECT_EQ(at.Y, high.Y);
    EXPECT_EQ(Anims_Of(Ground), 0);

    // On the ground (below 101 leptons): the ground flash at the segment.
    EXPECT_TRUE(wall->Crossing_Firestorm(Coord(36 * 256 + 100, 36 * 256 + 90, 100), false));
    EXPECT_EQ(Anims_Of(Ground, &at), 1);
    EXPECT_EQ(at.X, wall->Center_Coord().X);
    EXPECT_EQ(at.Y, wall->Center_Coord().Y);

    // He stands away from the wall at 36, 36: the call burns the object it is given and does not
    // look at where it stands. The second call returns false because his strength is already 0.
    InfantryClass* man = Man(40, 40);
    EXPECT_TRUE(wall->Crossing_Firestorm(man, true));
    EXPECT_EQ(man->Strength, 0) << "burnt";
    EXPECT_FALSE(wall->Crossing_Firestorm(man, true)) << "nothing left to burn";
}

// Raising the firestorm refreshes the house's segments only, once from each state: a corner
// lights, a second raise changes nothing, dropping it puts every segment out.
TEST_F(FirestormWalls, TheHousesSwitchRefreshesItsOwnSegmentsOnly) {
    BuildingClass* corner = Stand(Wall, First, 36, 36);
    BuildingClass* north = Stand(Wall, First, 36, 35);
    BuildingClass* east = Stand(Wall, First, 37, 36);
    BuildingClass* other = Stand(Wall, Second, 40, 40);
    InfantryClass* man = Man(41, 40);
    First->Activate_Firestorm();
    EXPECT_TRUE(First->IsFirestormActive);
    EXPECT_EQ(corner->FirestormWallFrame, 3 | 0x20);
    // The north segment has only the corner to its south, which gives 4, and the east one has only
    // the corner to its west, which gives 8.
    EXPECT_EQ(north->FirestormWallFrame, 4 | 0x20);
    EXPECT_EQ(east->FirestormWallFrame, 8 | 0x20);
    ASSERT_NE(corner->Anims[BANIM_SPECIAL_1], nullptr);
    EXPECT_EQ(other->FirestormWallFrame, 0) << "another house's segment stays down";
    EXPECT_FALSE(Second->IsFirestormActive);
    // One animation for each raised segment: the two end pieces, with a single neighbour each,
    // show it as well as the corner. Only the straight piece in the earlier test went without.
    EXPECT_EQ(Anims_Of(Active), 3);
    First->Activate_Firestorm();
    EXPECT_EQ(Anims_Of(Active), 3) << "already up: nothing";
    EXPECT_EQ(man->Strength, 100);

    First->Deactivate_Firestorm();
    EXPECT_FALSE(First->IsFirestormActive);
    for (BuildingClass* segment : {corner, north, east}) {
        EXPECT_EQ(segment->FirestormWallFrame & 0x20, 0);
        EXPECT_EQ(segment->Anims[BANIM_SPECIAL_1], nullptr);
    }
    // A marker value that a refresh would overwrite with 3. If it survives the second call, the
    // house did not touch its segments again.
    corner->FirestormWallFrame = 0x7F;
    First->Deactivate_Firestorm();
    EXPECT_EQ(corner->FirestormWallFrame, 0x7F) << "already down: nothing";
}

TEST_F(FirestormWalls, ARaisedWallBurnsWhatStandsInIt) {
    BuildingClass* wall = Stand(Wall, First, 36, 36);
    InfantryClass* man = Man(36, 36);
    // Burning happens inside the update, not when he enters the cell. The same call is made with
    // the flag down and then up, so the flag is the only difference between the two results.
    wall->Update_FS_Wall_State();
    EXPECT_EQ(man->Strength, 100) << "down, it burns nothing";
    First->IsFirestormActive = true;
    wall->Update_FS_Wall_State();
    EXPECT_EQ(man->Strength, 0);
}

#endif

} // namespace building_fence_test
