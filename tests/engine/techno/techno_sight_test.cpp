// A techno's sight, sensing and radar dot, and gap generators: the height bonus and ranges by
// hand, the cells a route reveals against the python3 model beside this file, the radar calls
// as the stand-in radar records them, and a gap's counters cell by cell.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "display/mouse.h"
#include "display/radar.h"
#include "display/revent.h"
#include "foundation/globals.h"
#include "foundation/random.h"
#include "houses/houstype.h"
#include "techno/techno.h"
#include "sound/audio.h"
#include "tests/engine/display/radar_events_probe.h"
#include "tests/engine/display/radar_probe.h"
#include "tests/engine/techno/battlefield.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/game_sound.h"

namespace techno_sight_test {

using tv2test::Announcer;

// A vehicle whose power the case switches.
class Seer : public UnitClass {
public:
    using UnitClass::UnitClass;
    // Power is answered from the Powered member alone, so a case cuts it with one assignment. It
    // starts true, so a Seer has power until a case says otherwise.
    bool IsPowerOnline() const override { return Powered; }
    bool Powered = true;
};

// Starts every case from neutral rules: no height bonus, no veteran factor and a tank type without
// sight. A case then switches on just the rule it measures, and its expected numbers depend on
// nothing else.
struct Sight : Battlefield {
    void SetUp() override {
        Battlefield::SetUp();
        Rule->LeptonsPerSightIncrease = 0;
        Rule->VeteranSight = 0.0;
        Rule->RevealByHeight = false;
        Rule->AllyReveal = false;
        Rule->FlashFrameTime = 4;
        // Placing a unit already applies its sight, so a type that sees 0 cells lets Make put
        // units down without uncovering the cells around them. Cases that want sight raise this
        // before calling Make.
        Tank->Sight = 0;
        // The event list lives outside the fixture, so entries left by an earlier case would upset
        // the counts taken here.
        tv2test::LiveRadarEvents.Clear();
        Frame = 0;
    }

    // Places a new unit at the cell's centre, z leptons up, and sets by hand the ownership and
    // inside-the-map marks that the sight and radar code reads. The unit is not freed here; a case
    // that needs its cell again deletes it.
    Seer* Make(HouseClass* house, int x, int y, int z = 0) {
        Seer* unit = new Seer(Tank, house);
        // A non-fatal check, because gtest's fatal ASSERT macros return without a value and so do
        // not compile in a function that returns a pointer.
        EXPECT_TRUE(unit->Unlimbo(Centre(x, y, z), DirType{0, 0}));
        unit->IsOwnedByPlayer = house == PlayerPtr;
        unit->IsInsideMap = true;
        return unit;
    }

    static bool Mapped(CellClass const& cell) { return (cell.VisFlags & CellClass::VIS_MAPPED) != 0; }

    // Applies sight with every optional flag off. A range of 0 means no override, so the type's
    // own sight counts. The other edition has no override and drops the argument, so a case that
    // passes a range must stand under the same edition check.
    static void See(TechnoClass* techno, int range = 0) {
#if TV2_EDITION_QM
        techno->UpdateSight(false, false, false, nullptr, range);
#else
        (void)range;
        techno->UpdateSight(false, false, false, nullptr);
#endif
    }
};

TEST_F(Sight, TheHeightBonusFollowsTheLeptonsPerIncrease) {
    Seer* unit = Make(Own, 20, 20);
    struct Case {
        int per;
        int z;
        int bonus;
    };
    // The bonus is 10 for each whole increase climbed: 416 / 104 gives 4, so 40, while 100 / 104
    // gives 0. A negative divisor turns the sign, so 208 / -1 * 10 is -2080. A divisor of 0 means
    // no bonus and must never reach the division.
    Case const cases[] = {{0, 416, 0},   {-1, 208, -2080}, {-1, 0, 0},      {104, 416, 40},
                          {104, 100, 0}, {50, 208, 40},    {104, -104, -10}};
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << "per " << c.per << ", height " << c.z);
        Rule->LeptonsPerSightIncrease = c.per;
        // The bonus is taken from the coordinate passed in, so the unit itself can stay on the
        // ground for all the heights.
        EXPECT_EQ(unit->Get_Sight_Bonus(Coord(0, 0, c.z)), c.bonus);
    }
}

TEST_F(Sight, TheRangeGrowsWithHeightAndTheVeteransSight) {
    Tank->Sight = 5;
    Rule->LeptonsPerSightIncrease = 104;
    struct Case {
        char const* name;
        int level;
        bool veteran;
        double veteran_sight;
        int range;
    };
    // The bonus works as a percentage of the type's sight: two levels give 20, and 5 * 120 / 100
    // is 6; four levels give 40, and 5 * 140 / 100 is 7. The last two rows show that neither
    // veteran rank with a factor nor rank alone widens the range.
    Case const cases[] = {
        {"on the ground", 0, false, 0.0, 5},           {"two levels up", 2, false, 0.0, 6},
        {"four levels up", 4, false, 0.0, 7},          {"a veteran without the ability", 4, true, 1.5, 7},
        {"a veteran with no factor", 0, true, 0.0, 5},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Seer* unit = Make(Own, 20, 20, c.level * 104);
        unit->Veterancy.Veterancy = c.veteran ? 1.0f : 0.0f;
        Rule->VeteranSight = c.veteran_sight;
        // Placement applied a sight before the veterancy and the factor were set. It has to be
        // taken off first, because a sight that is still applied is not worked out again.
        unit->RemoveSight(false, false, false, nullptr);
        See(unit);
        EXPECT_TRUE(unit->SightApplied);
        EXPECT_EQ(unit->LastSightRange, c.range);
        // One level is 104 leptons, which is exactly one increase here, hence 10 for each level.
        EXPECT_EQ(unit->SightIncrease, c.level * 10);
        // Frees the cell, since the next pass places its unit on the same one.
        delete unit;
    }
    // With the ability on the type, the veteran factor takes effect. The type is shared by all the
    // units of the case, so the flag is cleared again once the range has been read.
    Tank->VeteranAbilities[ABILITY_SIGHT] = true;
    Rule->VeteranSight = 1.5;
    Seer* veteran = Make(Own, 20, 20, 4 * 104);
    veteran->Veterancy.Veterancy = 1.0f;
    veteran->RemoveSight(false, false, false, nullptr);
    See(veteran);
    // The product is 10.5 and the fraction is dropped.
    EXPECT_EQ(veteran->LastSightRange, 10); // 7 * 1.5
    Tank->VeteranAbilities[ABILITY_SIGHT] = false;
    // A negative bonus shrinks the sight on high ground.
    Rule->LeptonsPerSightIncrease = -1;
    Rule->VeteranSight = 0.0;
    Seer* low = Make(Own, 24, 24, 0);
    low->RemoveSight(false, false, false, nullptr);
    // Five leptons at -1 per increase make 5 / -1 * 10 = -50, so half of the 5 cells of sight is
    // left: 2.5, cut to 2. The earlier sight was removed first so that this height is the one
    // measured.
    low->Set_Height(5);
    See(low);
    EXPECT_EQ(low->SightIncrease, -50);
    EXPECT_EQ(low->LastSightRange, 2);
}

TEST_F(Sight, SightIsAppliedOnceAndTakenBackAtTheSameRange) {
    // Without sight and without an override nothing is revealed or remembered.
    Seer* blind = Make(Own, 24, 24);
    EXPECT_FALSE(blind->SightApplied);
    EXPECT_FALSE(Mapped(At(24, 24)));
    See(blind);
    EXPECT_FALSE(blind->SightApplied);
    EXPECT_FALSE(Mapped(At(24, 24)));
#if TV2_EDITION_QM
    // An override gives it a range of its own.
    See(blind, 2);
    // The type still sees 0 cells, so the range of 2 can only come from the override: the cell two
    // to the east is uncovered and the one three to the east is not.
    EXPECT_TRUE(blind->SightApplied);
    EXPECT_EQ(blind->LastSightRange, 2);
    EXPECT_TRUE(Mapped(At(26, 24)));
    EXPECT_FALSE(Mapped(At(27, 24)));
    blind->RemoveSight(false, false, false, nullptr);
#endif
    delete blind;

    // Set before Make, so that the placement itself applies a sight of 3.
    Tank->Sight = 3;
    Seer* unit = Make(Own, 26, 26);
    // The first sight came with the placement.
    ASSERT_TRUE(unit->SightApplied);
    // Each sight that covers a cell takes one off its shroud counter, and removing the sight puts
    // it back. The counter therefore goes from 0 to -1 and must not reach -2 on a second update.
    EXPECT_EQ(At(26, 26).ShroudCounter, -1);
    See(unit);
    EXPECT_EQ(At(26, 26).ShroudCounter, -1) << "a second sight is not counted again";
    unit->RemoveSight(false, false, false, nullptr);
    EXPECT_FALSE(unit->SightApplied);
    EXPECT_EQ(At(26, 26).ShroudCounter, 0);
    EXPECT_TRUE(Mapped(At(26, 26))) << "what was seen stays mapped";
    // Removing a sight that is not applied must change nothing; otherwise the counter would climb
    // to 1, the value an enemy gap leaves on a shrouded cell.
    unit->RemoveSight(false, false, false, nullptr);
    EXPECT_EQ(At(26, 26).ShroudCounter, 0);
    // Outside the map's area, or for a passive house in a multiplayer game, nothing is seen.
    unit->IsInsideMap = false;
    See(unit);
    EXPECT_FALSE(unit->SightApplied);
    unit->IsInsideMap = true;
    HouseTypeClass* passive = new HouseTypeClass("TNEUTRAL");
    passive->MultiplayPassive = true;
    // Own keeps its usual class except around the one call below, so the old pointer is saved and
    // put back.
    HouseTypeClass const* const old = Own->Class;
    Own->Class = passive;
    See(unit);
    EXPECT_FALSE(unit->SightApplied);
    Own->Class = old;
}

// The route a vehicle drives: a seeded walk over a map of random heights.
TEST_F(Sight, TheCellsARouteRevealsAreTheModelsSightCircles) {
    UnitTypeClass* dtank = new UnitTypeClass("DTANK");
    dtank->Strength = 300;
    dtank->Sight = 5;
    Rule->LeptonsPerSightIncrease = 104;
    // The fixed seed gives the same heights and the same route on every run, so a mismatch can be
    // repeated.
    Random2Class dice(0xD7A4);
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 40; x++) At(x, y).Level = static_cast<signed char>(dice(0, 4));
    int x = 30, y = 30;
    UnitClass* tank = new UnitClass(dtank, Own);
    ASSERT_TRUE(tank->Unlimbo(Centre(x, y, At(x, y).Level * 104), DirType{0, 0}));
    tank->IsInsideMap = true;
    tank->RemoveSight(false, false, false, nullptr);
    See(tank);
    // The 5 and the 104 repeat the sight and the leptons per increase set above. Change them
    // together, or the model works out circles for a different tank.
    std::vector<std::string> args = {"/usr/bin/python3",
                                     std::string(TV2_SOURCE_DIR) + "/tests/engine/techno/sight_model.py",
                                     "40",
                                     "40",
                                     "5",
                                     "104"};
    // Captures by reference, so each call appends the place where the tank stands at that moment
    // as x,y,height in leptons. On a level 3 cell at 30,30 that is "30,30,312".
    auto const stood = [&] {
        args.push_back(std::to_string(x) + "," + std::to_string(y) + "," +
                       std::to_string(At(x, y).Level * 104));
    };
    stood();
    for (int step = 0; step < 80; step++) {
        // The two draws are separate statements, which fixes their order. Drawn inside one call's
        // arguments, x and y could swap between compilers and change the route.
        int const nx = x + dice(-1, 1);
        int const ny = y + dice(-1, 1);
        // A step that would leave the 24 to 36 square is skipped: the tank stays put and the model
        // is told nothing. Its draws are spent all the same.
        if (nx < 24 || nx > 36 || ny < 24 || ny > 36) continue;
        x = nx;
        y = ny;
        // The old sight is taken back before the move, while the tank still stands where it was
        // given, and the new one is applied after it. Mapped cells stay mapped, so the map
        // collects the union of all the circles on the route.
        tank->RemoveSight(false, false, false, nullptr);
        tank->Set_Coord(Centre(x, y, At(x, y).Level * 104));
        See(tank);
        stood();
    }
    auto const model = tv2test::run_child(args);
    // The model's exit status is checked before its output is read, so a script that fails shows
    // its own message and not a long difference between two sets.
    ASSERT_EQ(model.status, 0) << model.output;
    std::set<std::pair<int, int>> expected;
    std::istringstream lines(model.output);
    // Reads pairs of numbers until the output ends or something that is not a number turns up.
    for (int cx, cy; lines >> cx >> cy;) expected.insert({cx, cy});
    std::set<std::pair<int, int>> revealed;
    // The scan reaches past the cells that were given heights, to catch anything uncovered too far
    // out. In_Radar is asked first, so At is called only for cells on the map.
    for (int cy = 0; cy < 60; cy++)
        for (int cx = 0; cx < 60; cx++)
            if (Map.In_Radar(Cell(short(cx), short(cy))) && Mapped(At(cx, cy))) revealed.insert({cx, cy});
    // A floor on the size, so that two empty or tiny sets cannot agree and pass.
    EXPECT_GT(expected.size(), 150u);
    EXPECT_EQ(revealed, expected);
}

TEST_F(Sight, SensorsShowACloakedEnemyOnTheRadarAndNothingMoreOfAnAlly) {
    Seer* enemy = Make(Enemy, 30, 30);
    ASSERT_TRUE(Map.In_Local_Radar(Cell(30, 30)));
    Own->IsHuman = true;
    struct Case {
        char const* name;
        int cloak;
        bool sensed;
        bool shrouded;
        bool allied;
        int height;
        bool visible;
        DetectedType detected;
    };
    // Visibility and the detected mark are separate answers. Sensing a shrouded enemy makes it
    // visible without a mark; the mark comes only when sensors find it cloaked or deep down. The
    // limit for deep lies between heights -20 and -30.
    Case const cases[] = {
        {"in plain sight", 0, false, false, false, 0, true, DETECTED_NONE},
        {"under the shroud", 0, false, true, false, 0, false, DETECTED_NONE},
        {"under the shroud but sensed", 0, true, true, false, 0, true, DETECTED_NONE},
        {"cloaked", 2, false, false, false, 0, false, DETECTED_NONE},
        {"cloaked and sensed", 2, true, false, false, 0, true, DETECTED_SENSED},
        {"cloaked, sensed, allied", 2, true, false, true, 0, true, DETECTED_NONE},
        {"deep underground and sensed", 0, true, false, false, -30, true, DETECTED_BURIED},
        {"deep underground", 0, false, false, false, -30, false, DETECTED_NONE},
        {"just under the surface", 0, false, false, false, -20, true, DETECTED_NONE},
    };
    // Every row uses the same enemy and the same cell, so each pass sets cloak, height, shroud and
    // alliance afresh and takes its sensor off again at the end.
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        CellClass& cell = At(30, 30);
        enemy->CloakState = c.cloak;
        enemy->Set_Height(c.height);
        if (c.sensed) cell.Sensed_By(HousesType(Own->ID));
        if (c.shrouded) {
            cell.VisFlags &= ~CellClass::VIS_MAPPED;
        } else {
            cell.VisFlags |= CellClass::VIS_MAPPED;
        }
        // Allies is a mask with one bit for each house ID, so an Enemy ID of 1 would give the
        // value 2.
        Own->Allies = c.allied ? 1 << Enemy->ID : 0;
        // Starts empty on every pass, so a mark from the row before cannot carry over.
        DetectedType detected = DETECTED_NONE;
        EXPECT_EQ(enemy->Is_Radar_Visible(detected), c.visible);
        EXPECT_EQ(detected, c.detected);
        EXPECT_EQ(enemy->Is_Sensed_By_Player(), c.sensed);
        EXPECT_EQ(enemy->Is_Sensed_By_House(Own), c.sensed);
        // Balances the Sensed_By above; without it the later rows would run as sensed.
        if (c.sensed) cell.Unsensed_By(HousesType(Own->ID));
    }
    EXPECT_FALSE(enemy->Is_Sensed_By_House(nullptr));
    Own->Allies = 0;
    // The last row left the enemy at height -20, so it is brought back to the surface before the
    // veteran checks.
    enemy->Set_Height(0);
    At(30, 30).VisFlags |= CellClass::VIS_MAPPED;
    // Radar-invisible veterans stay off the radar unless sensed, and are never marked.
    Tank->VeteranAbilities[ABILITY_RADAR_INVISIBLE] = true;
    enemy->Veterancy.Veterancy = 1.0f;
    enemy->CloakState = 0;
    DetectedType detected = DETECTED_NONE;
    EXPECT_FALSE(enemy->Is_Radar_Visible(detected));
    At(30, 30).Sensed_By(HousesType(Own->ID));
    EXPECT_TRUE(enemy->Is_Radar_Visible(detected));
    // Sensors make the veteran visible, but it is neither cloaked nor buried, so it gets no mark.
    EXPECT_EQ(detected, DETECTED_NONE);
    At(30, 30).Unsensed_By(HousesType(Own->ID));
    Tank->VeteranAbilities[ABILITY_RADAR_INVISIBLE] = false;
    // The player's own shows once discovered.
    Seer* mine = Make(Own, 34, 30);
    mine->IsDiscoveredByPlayer = false;
    EXPECT_FALSE(mine->Is_Radar_Visible(detected));
    mine->IsDiscoveredByPlayer = true;
    EXPECT_TRUE(mine->Is_Radar_Visible(detected));
    // No invisible type and nothing sinking.
    mine->IsSinking = true;
    EXPECT_FALSE(mine->Is_Radar_Visible(detected));
    mine->IsSinking = false;
}

TEST_F(Sight, TheRadarDotFollowsVisibilityAndASensedEnemyRaisesAnEvent) {
    // A blank image: every point lies on its corner pixel.
    tv2test::RadarImage radar(140, 108);
    Point2D const corner{0, 0};
    Seer* enemy = Make(Enemy, 30, 30);
    At(30, 30).VisFlags |= CellClass::VIS_MAPPED;
    // Pending pixels pile up from call to call. They are cleared before each measured update, so
    // what is read afterwards belongs to that update alone.
    tv2test::Clear_Pending();
    enemy->Update_Radar_Position(false);
    EXPECT_EQ(tv2test::Tracked_Pixels(enemy), std::vector<Point2D>{corner});
    EXPECT_EQ(tv2test::Pending_Pixels(), std::vector<Point2D>{corner});
    EXPECT_TRUE(enemy->IsRadarTracked);
    EXPECT_TRUE(enemy->IsDiscoveredByPlayer) << "a campaign discovers what lies open";
    tv2test::Clear_Pending();
    enemy->Update_Radar_Position(false);
    EXPECT_TRUE(tv2test::Pending_Pixels().empty()) << "an unchanged dot is left alone";
    EXPECT_EQ(tv2test::Tracked_Pixels(enemy), std::vector<Point2D>{corner});
    EXPECT_EQ(tv2test::LiveRadarEvents.Count(), 0);

    // Cloaked and sensed: the dot stays and sensors post their event at its cell.
    enemy->CloakState = 2;
    At(30, 30).Sensed_By(HousesType(Own->ID));
    // The enemy is cloaked now, but the sensor keeps it visible, so the update leaves the dot
    // alone and adds the event.
    enemy->Update_Radar_Position(false);
    ASSERT_EQ(tv2test::LiveRadarEvents.Count(), 1);
    EXPECT_EQ(tv2test::LiveRadarEvents[0].Type, RADAREVENT_SENSED);
    EXPECT_EQ(tv2test::LiveRadarEvents[0].Where, Cell(30, 30));
    enemy->TubeIndex = 2;
    enemy->Update_Radar_Position(false);
    EXPECT_EQ(tv2test::LiveRadarEvents.Count(), 1) << "nothing posted from inside a tube";
    enemy->TubeIndex = -1;
    At(30, 30).Unsensed_By(HousesType(Own->ID));
    // Hidden now: the dot goes.
    tv2test::Clear_Pending();
    enemy->Update_Radar_Position(false);
    EXPECT_TRUE(tv2test::Tracked_Pixels(enemy).empty());
    EXPECT_EQ(tv2test::Pending_Pixels(), std::vector<Point2D>{corner}) << "the dot's pixel is replotted";
    EXPECT_FALSE(enemy->IsRadarTracked);

    // The player's own blinks on every FlashFrameTime frames of its flash timer.
    Seer* mine = Make(Own, 34, 30);
    mine->IsDiscoveredByPlayer = true;
    mine->Update_Radar_Position(false);
    // Both units map to the corner pixel, so finding only this one there also shows that the
    // hidden enemy's entry is gone.
    EXPECT_EQ(tv2test::Tracked_At(corner), std::vector<TechnoClass*>{mine});
    mine->RadarFlashTimer = 12;
    std::vector<int> blinks;
    // Advancing Frame runs the flash timer down from 12. With a flash time of 4 the dot is
    // replotted with 12, 8 and 4 frames left, which are passes 0, 4 and 8. The loop runs on to
    // pass 13 to show that no blink follows once the timer is out.
    for (int i = 0; i < 14; i++, Frame++) {
        tv2test::Clear_Pending();
        mine->Update_Radar_Position(false);
        if (!tv2test::Pending_Pixels().empty()) blinks.push_back(i);
    }
    EXPECT_EQ(blinks, (std::vector<int>{0, 4, 8}));
}

// The map's edge strip lies outside the local area: its cells are on the map but their pixels are
// off the radar's image.
TEST_F(Sight, AVehicleOffTheRadarsImageIsTrackedOnlyWhereTheLocalAreaReaches) {
    tv2test::RadarImage radar;
    Seer* edge = Make(Enemy, 21, 21);
    Seer* inside = Make(Enemy, 25, 25);
    // Both cells are uncovered, so the shroud cannot be what separates the two vehicles; only
    // their place on the radar differs.
    At(21, 21).VisFlags |= CellClass::VIS_MAPPED;
    At(25, 25).VisFlags |= CellClass::VIS_MAPPED;
    ASSERT_FALSE(Map.In_Local_Radar(Cell(21, 21)));
    ASSERT_TRUE(Map.In_Local_Radar(Cell(25, 25)));
    Point2D const off = Map.Coord_To_Radar_Pixel(edge->Center_Coord(), false);
    Point2D const on = Map.Coord_To_Radar_Pixel(inside->Center_Coord(), false);
    ASSERT_FALSE(Map.Is_Radar_Pixel_Shown(off)) << off.X << "," << off.Y;
    ASSERT_TRUE(Map.Is_Radar_Pixel_Shown(on)) << on.X << "," << on.Y;
    edge->Update_Radar_Position(false);
    inside->Update_Radar_Position(false);
    EXPECT_FALSE(edge->IsRadarTracked);
    EXPECT_TRUE(tv2test::Tracked_Pixels(edge).empty());
    EXPECT_TRUE(inside->IsRadarTracked);
    EXPECT_EQ(tv2test::Tracked_Pixels(inside), std::vector<Point2D>{on});
}

TEST_F(Sight, AGapShroudsItsCircleForTheEnemiesOfItsOwner) {
    Seer* gap = Make(Enemy, 30, 30);
    // Every cell around starts seen.
    for (int y = 20; y < 40; y++)
        for (int x = 20; x < 40; x++)
            At(x, y).VisFlags |= CellClass::VIS_MAPPED | CellClass::VIS_FULLY_MAPPED;
    // Gathers the cells of the 20 by 20 block that satisfy the predicate, as offsets from the gap
    // at 30,30. The results compare directly with a circle drawn around 0,0.
    auto const counted = [&](auto field) {
        std::set<std::pair<int, int>> cells;
        for (int y = 20; y < 40; y++)
            for (int x = 20; x < 40; x++)
                if (field(At(x, y))) cells.insert({x - 30, y - 30});
        return cells;
    };
    auto const gapped = [](CellClass const& cell) { return cell.GapCount > 0; };

    // A radius of 0 from the type treats only the gap's own cell.
    Tank->GapRadiusInCells = 0;
    gap->CreateGap();
    EXPECT_TRUE(gap->GapActive);
    EXPECT_EQ(counted(gapped), (std::set<std::pair<int, int>>{{0, 0}}));
    // The gap adds one to the shroud counter, where a sight takes one off, and the cell loses its
    // mapped flag.
    EXPECT_EQ(At(30, 30).ShroudCounter, 1);
    EXPECT_FALSE(Mapped(At(30, 30)));
    gap->CreateGap();
    EXPECT_EQ(At(30, 30).GapCount, 1) << "an active gap is not made twice";
    // Without the spy satellite the cell stays shrouded when the gap goes.
    gap->DestroyGap();
    EXPECT_FALSE(gap->GapActive);
    EXPECT_EQ(At(30, 30).GapCount, 0);
    // Destroying the gap gives back its own count but not the shroud count, which is why the cell
    // stays dark.
    EXPECT_EQ(At(30, 30).ShroudCounter, 1);
    EXPECT_FALSE(Mapped(At(30, 30)));

    // Radius 2: the cells with dx² + dy² below 9.
    gap->GapRadius = 2;
    // The first gap left a 1 here. Starting again from 0 puts this cell level with the rest of the
    // circle.
    At(30, 30).ShroudCounter = 0;
    gap->CreateGap();
    // The corner at 2,2 gives 4 + 4 = 8 and is inside, while 3,0 gives 9 and is outside. The
    // circle is therefore the full 5 by 5 square of 25 cells.
    std::set<std::pair<int, int>> disc;
    for (int dy = -2; dy <= 2; dy++)
        for (int dx = -2; dx <= 2; dx++) disc.insert({dx, dy});
    EXPECT_EQ(counted(gapped), disc);
    EXPECT_EQ(counted([](CellClass const& cell) { return !Mapped(cell); }), disc);
    // With the satellite the shroud lifts again.
    Own->IsSpySatActive = true;
    gap->DestroyGap();
    EXPECT_TRUE(counted(gapped).empty());
    EXPECT_TRUE(counted([](CellClass const& cell) { return !Mapped(cell); }).empty());
    EXPECT_EQ(At(31, 31).ShroudCounter, 0);
    Own->IsSpySatActive = false;

    // The player's own gap counts on the own-side counter only.
    Seer* ours = Make(Own, 30, 34);
    ours->GapRadius = 1;
    ours->CreateGap();
    EXPECT_EQ(At(30, 34).FriendlyGapCount, 1);
    EXPECT_EQ(At(31, 34).FriendlyGapCount, 1);
    // By the same rule a radius of 1 takes sums below 4: the diagonal neighbour gives 2 and is
    // inside, and the cell two to the east gives 4 and is outside.
    EXPECT_EQ(At(31, 35).FriendlyGapCount, 1);
    EXPECT_EQ(At(32, 34).FriendlyGapCount, 0);
    EXPECT_EQ(At(30, 34).GapCount, 0);
    ours->DestroyGap();
    EXPECT_EQ(At(30, 34).FriendlyGapCount, 0);

#if TV2_EDITION_QM
    // A gap without power makes nothing.
    gap->Powered = false;
    gap->CreateGap();
    EXPECT_FALSE(gap->GapActive);
#endif
    // Raised four levels, the circle is two cells up the screen.
    Seer* high = Make(Enemy, 36, 36, 4 * 104);
    high->GapRadius = 0;
    high->CreateGap();
    // Each level shifts the circle half a cell back on both axes, so four levels move it from
    // 36,36 to 34,34. With a radius of 0 that single cell is all it covers.
    EXPECT_EQ(At(34, 34).GapCount, 1);
    EXPECT_EQ(At(36, 36).GapCount, 0);
    high->DestroyGap();
}

TEST_F(Sight, BeingSeenFirstIsToldOnceAndAnAmbushTurnsToHunting) {
    Seer* enemy = Make(Enemy, 20, 20);
    enemy->IsDiscoveredByPlayer = false;
    // The return value tells whether this was the first sighting. The first call also marks the
    // owning house, and the repeat below answers false.
    EXPECT_TRUE(enemy->Revealed(Own));
    EXPECT_TRUE(enemy->IsDiscoveredByPlayer);
    EXPECT_TRUE(Enemy->IsDiscovered);
    EXPECT_TRUE(Enemy->IsDiscoveredAgain);
    EXPECT_TRUE(Enemy->IsDiscoveredByPlayer);
    EXPECT_FALSE(enemy->Revealed(Own));
    // A computer's house: once.
    Seer* mine = Make(Own, 24, 20);
    mine->Mission = MISSION_AMBUSH;
    EXPECT_TRUE(mine->Revealed(Enemy));
    EXPECT_TRUE(mine->IsDiscoveredByComputer);
    // The hunt is put in the mission queue, so that is the field to read here, not the current
    // mission.
    EXPECT_EQ(mine->MissionQueue, MISSION_HUNT);
    EXPECT_FALSE(mine->Revealed(Enemy));
    EXPECT_FALSE(mine->Revealed(nullptr));
    // Hidden again only for a computer's techno.
    enemy->Hidden();
    EXPECT_FALSE(enemy->IsDiscoveredByPlayer);
    Own->IsHuman = true;
    mine->IsDiscoveredByPlayer = true;
    // Own counts as human now, so its unit keeps the discovered mark that the enemy's unit just
    // lost.
    mine->Hidden();
    EXPECT_TRUE(mine->IsDiscoveredByPlayer);
}

// What the player's sight uncovers is discovered, and so is the house that owns it (the trigger
// event on a discovered house reads that mark); a house whose things stay under the shroud is not.
TEST_F(Sight, AnEnemyThePlayersSightUncoversMarksItsHouseDiscovered) {
    HouseClass* distant = new HouseClass(nullptr);
    distant->ID = 2;
    // Both strangers are placed while the type still sees 0 cells and the player has no unit out,
    // so neither starts out discovered.
    Seer* near_one = Make(Enemy, 30, 28);
    Seer* far_one = Make(distant, 35, 35);
    EXPECT_FALSE(near_one->IsDiscoveredByPlayer);
    EXPECT_FALSE(Enemy->IsDiscovered);
    // Raised only now, so the player's unit is the one that sees. At 28,28 it reaches 30,28, two
    // cells away, but not 35,35, which is seven away on each axis.
    Tank->Sight = 3;
    Make(Own, 28, 28);
    ASSERT_TRUE(Mapped(At(30, 28)));
    ASSERT_FALSE(Mapped(At(35, 35)));
    EXPECT_TRUE(near_one->IsDiscoveredByPlayer);
    EXPECT_TRUE(Enemy->IsDiscovered);
    EXPECT_TRUE(Enemy->IsDiscoveredByPlayer);
    EXPECT_FALSE(far_one->IsDiscoveredByPlayer);
    EXPECT_FALSE(distant->IsDiscovered);
    // The unit goes before the house that owns it.
    delete far_one;
    delete distant;
}

TEST_F(Sight, AFlashBrightensAndDarkensOnItsSecondBit) {
    Seer* unit = Make(Own, 20, 20);
    struct Case {
        int flash;
        int brightness;
        int apparent;
    };
    // Only the bit worth 2 matters: counts 2, 3, 6 and 7 have it, while 0, 1 and 4 return the
    // brightness unchanged. With the bit set, a brightness up to 1500 becomes 2000 and anything
    // from 1501 becomes 500, so the flash stands out on both dark and bright units.
    Case const cases[] = {{0, 1000, 1000}, {1, 1000, 1000}, {2, 1000, 2000}, {3, 1500, 2000},
                          {6, 1501, 500},  {4, 1501, 1501}, {7, 2000, 500}};
    for (Case const& c : cases) {
        unit->Flasher.FlashCount = c.flash;
        EXPECT_EQ(unit->Apparent_Brightness(c.brightness), c.apparent) << c.flash << " " << c.brightness;
    }
}

// A lost unit points the radar at its cell and is announced; another lost within 8 cells while
// that event lives is neither, one farther off is both.
TEST_F(Sight, ALostUnitIsAnnouncedUnlessAnotherWasLostCloseBy) {
    Seer* first = Make(Own, 20, 20);
    // Three cells across and four down make a distance of 5, inside the 8. The next unit is 10
    // cells from the first and so outside it.
    Seer* near = Make(Own, 23, 24);
    Seer* far = Make(Own, 30, 20);
    Seer* theirs = Make(Enemy, 40, 40);
    Announcer().Clear();
    // The order matters: the first loss has to post its event before the near one is reported, or
    // there would be nothing to silence it. The enemy's loss comes last and adds neither an event
    // nor a line.
    first->Death_Announcement(nullptr);
    near->Death_Announcement(nullptr);
    far->Death_Announcement(nullptr);
    theirs->Death_Announcement(nullptr);
    ASSERT_EQ(tv2test::LiveRadarEvents.Count(), 2);
    EXPECT_EQ(tv2test::LiveRadarEvents[0], (tv2test::RadarEventAt{RADAREVENT_UNIT_LOST, Cell(20, 20)}));
    EXPECT_EQ(tv2test::LiveRadarEvents[1], (tv2test::RadarEventAt{RADAREVENT_UNIT_LOST, Cell(30, 20)}));
    // The far loss asks for the line again, which the queue drops while the first one waits.
    ASSERT_EQ(Announcer().Count(), 1);
    EXPECT_EQ(Announcer()[0], "EVA_UnitLost");
    // The event list and the announcer outlive the case, so both are left empty for the next one.
    tv2test::LiveRadarEvents.Clear();
    Announcer().Clear();
}

} // namespace techno_sight_test
