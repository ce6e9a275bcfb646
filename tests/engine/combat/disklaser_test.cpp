// The expansion's disk lasers: the facing away from the target, the two sweeps of chords and their
// lifetimes against the python model of the ring, the one strike with its damage and sound, the
// range in the air and to buildings, the silent ends, removal, a saved record from outside, and
// pictures of the sweep and the strike.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "buildings/builtype.h"
#include "tests/engine/combat/beams_world.h"

#if TV2_EDITION_QM
#include "combat/combat.h"
#include "combat/disklaser.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "effects/worldfx.h"
#include "frontend/options.h"
#include "rules/rules.h"
#include "sound/voc.h"
#include "tests/engine/combat/recording_tree.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/game_sound.h"

namespace disklaser_test {

using beamtest::Gun;

// Fires disk lasers from a Gun at targets that record their hits, and sets what the engine makes
// beside the python model. Fire starts an attack, Frames moves it on, New_Lines tells which laser
// lines have appeared, and Ring asks the model for the same attack. All tests share one weapon and
// one warhead, so a test that changes them between rounds has to set them again.
struct Lasers : beamtest::VehicleWorld {
    void SetUp() override {
        beamtest::VehicleWorld::SetUp();
        Warhead = new WarheadTypeClass("DISKHE");
        Warhead->CellSpread = 0.0f;
        Weapon = new WeaponTypeClass("DISKGUN");
        Weapon->DiskLaser = true;
        // Well beyond the targets of the tests that keep this range, the farthest of which is
        // about 921 away, so an attack there ends for its range only when the test lowers it.
        Weapon->Range = 2000;
        Weapon->Warhead = Warhead;
        Weapon->LaserDuration = 12;
        Weapon->LaserInnerColor = RGBClass(250, 40, 40);
        Weapon->LaserOuterColor = RGBClass(120, 0, 0);
        Weapon->LaserOuterSpread = RGBClass(10, 10, 10);
        // Minus one stands for no charge-up sound, as the silent case below expects.
        Rule->DiskLaserChargeUp = -1;
        tv2test::HeardSounds.Clear();
        // The options are global and outlive the fixture, so TearDown puts the level back.
        saved_detail = Options.DetailLevel;
        Options.DetailLevel = 0;
    }
    void TearDown() override {
        Options.DetailLevel = saved_detail;
        LaserDrawClass::All_Clear();
        for (tv2test::RecordingUnit* victim : victims) delete victim;
        // Deleting a target ends a laser still aimed at it and lists that laser for deletion, so
        // this comes after the victims are gone. The loop that follows takes the lasers still
        // alive, and it ends because each delete removes its entry from DiskLasers.
        Process_Deferred_Deletion();
        while (DiskLasers.Count() > 0) delete DiskLasers[0];
        DiskLasers.Clear();
        ObjectsToDelete.Clear();
        tv2test::HeardSounds.Clear();
        beamtest::VehicleWorld::TearDown();
    }
    // The fixture owns the unit and deletes it in TearDown. A test that deletes one itself must
    // first take it off victims, or it would be deleted twice.
    tv2test::RecordingUnit* Victim(Coord const& at) {
        auto* victim = new tv2test::RecordingUnit(Tank, Own, at, &hits);
        victims.push_back(victim);
        return victim;
    }
    // The laser does not belong to the caller: once it has ended it is put on ObjectsToDelete, and
    // the pointer is dead after the Process_Deferred_Deletion that frees it.
    DiskLaserClass* Fire(Gun* gun, TechnoClass* target, int damage = 90) {
        auto* laser = new DiskLaserClass;
        laser->Fire(gun, target, Weapon, damage);
        return laser;
    }
    // Logic frames as the loop runs them: the disk lasers, then the laser lines' ageing.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // Counting down means that a laser leaving the list during its AI does not make the
            // loop skip another. The ageing follows, so a line made in this frame is aged in this
            // frame too.
            for (int k = DiskLasers.Count() - 1; k >= 0; k--) DiskLasers[k]->AI();
            LaserDrawClass::Update_All();
            Frame++;
        }
    }
    // The laser lines made since the last look, oldest first. The last look's list is all that
    // counts: a line made now may take the place in memory of one that has run out since.
    std::vector<LaserDrawClass*> New_Lines() {
        // The first call returns every living line, since looked starts empty. A line that is made
        // and runs out between two calls is not seen, so a test that wants them all calls this
        // after each frame.
        std::vector<LaserDrawClass*> made, now;
        for (int i = 0; i < LaserDrawClass::LaserDraws.Count(); ++i) {
            LaserDrawClass* line = LaserDrawClass::LaserDraws[i];
            now.push_back(line);
            if (std::find(looked.begin(), looked.end(), line) == looked.end()) made.push_back(line);
        }
        looked = now;
        return made;
    }
    // The model gets the firer's centre, the target's centre and the muzzle, and answers in lines
    // of three kinds. "F" has the starting ring index and the opposite one; "C" has a chord's
    // step, duration and two end points; "K" has the strike's step, ring index, X and Y, without a
    // height.
    std::vector<std::string> Ring(Gun* gun, TechnoClass* target) {
        Coord const f = gun->Center_Coord(), t = target->Center_Coord(), p = gun->Muzzle;
        std::vector<std::string> words = {"ring", TV2_EDITION_WORD, tables};
        for (int v : {f.X, f.Y, f.Z, t.X, t.Y, t.Z, p.X, p.Y, p.Z}) words.push_back(std::to_string(v));
        return beamtest::Model(dir, words);
    }

    WarheadTypeClass* Warhead = nullptr;
    WeaponTypeClass* Weapon = nullptr;
    // The recording units are given this list's address, so it has to outlive them; TearDown
    // deletes them while it still stands.
    std::vector<tv2test::TreeHit> hits;
    std::vector<tv2test::RecordingUnit*> victims;
    // These addresses are only compared and not followed, so lines freed since the last look may
    // stay in the list.
    std::vector<LaserDrawClass*> looked;
    int saved_detail = 0;
    tv2test::TempDir dir;
    // Members are initialised in the order they are declared, and this one uses dir, so it must
    // stay below it.
    std::string tables = beamtest::Write_Tables(dir);
};

// The sixteenth of a turn toward the target, turned to the far side: east is 4, so a target due
// east gives 12, one due north 8.
TEST_F(Lasers, TheSweepsStartOppositeTheTarget) {
    struct Case {
        char const* Name;
        // Y grows to the south, so north has a negative DY. Facing is the expected start of the
        // sweeps: north-east is 2, and 2 + 8 gives 10. The last case lies about 7 degrees off
        // east, less than half of a 22.5 degree sixteenth, so it still counts as east.
        int DX, DY, Facing;
    } const cases[] = {
        {"east", 800, 0, 12},
        {"north", 0, -800, 8},
        {"south", 0, 800, 0},
        {"west", -800, 0, 4},
        {"north-east", 600, -600, 10},
        {"south-west", -600, 600, 2},
        {"a touch south of east", 800, 100, 12},
    };
    Gun* gun = Make_Gun(Coord(10368, 6272, 0));
    for (Case const& c : cases) {
        tv2test::RecordingUnit* target = Victim(Coord(10368 + c.DX, 6272 + c.DY, 0));
        // No frame is run, so Timer and Step are read as Fire leaves them, and the lasers stay
        // until TearDown.
        DiskLaserClass* laser = Fire(gun, target);
        EXPECT_EQ(laser->Facing, c.Facing) << c.Name;
        EXPECT_EQ(laser->Timer, 0);
        EXPECT_EQ(laser->Step, 0);
        std::vector<std::string> const ring = Ring(gun, target);
        ASSERT_FALSE(ring.empty());
        // On a ring of sixteen, flipping the bit of 8 gives the opposite index: 12 becomes 4, and
        // 0 becomes 8.
        EXPECT_EQ(ring[0], "F " + std::to_string(c.Facing) + " " + std::to_string(c.Facing ^ 8)) << c.Name;
    }
}

TEST_F(Lasers, ATargetDueEastIsSweptThroughNorthAndSouthAndStruckFromTheEastPoint) {
    Gun* gun = Make_Gun(Coord(10368, 6272, 0));
    // The muzzle is 4, -16 and 120 away from where the gun was put, so a ring laid around the
    // gun's position would not match the model's coordinates.
    gun->Muzzle = Coord(10372, 6256, 120);
    tv2test::RecordingUnit* target = Victim(Coord(11168, 6272, 0));
    DiskLaserClass* laser = Fire(gun, target);
    std::vector<std::string> const ring = Ring(gun, target);
    std::vector<std::string> got = {"F 12 4"};
    std::vector<int> strike_frames;
    for (int frame = 0; frame < 17; ++frame) {
        // Read before the frame runs, because the AI that makes a step's chords also moves Step on
        // to the next.
        int const step = laser->Step;
        Frames(1);
        std::vector<LaserDrawClass*> const made = New_Lines();
        for (LaserDrawClass* line : made) {
            // The end intensity tells the two kinds of line apart: a chord fades to half, the
            // strike to nothing. Both values are exact as floats, so they can be compared
            // directly.
            if (line->EndIntensity == 0.5f) {
                char text[200];
                std::snprintf(text, sizeof text, "C %d %d %d %d %d %d %d %d", step, line->Duration,
                              line->Source.X, line->Source.Y, line->Source.Z, line->Target.X, line->Target.Y,
                              line->Target.Z);
                got.push_back(text);
                EXPECT_TRUE(line->Fades);
                EXPECT_FALSE(line->Blinks);
                EXPECT_EQ(line->StartIntensity, 1.0f);
                EXPECT_EQ(line->ZAdjust, 0);
            } else {
                strike_frames.push_back(frame);
                EXPECT_EQ(line->Duration, 12) << "the strike lasts the weapon's laser duration";
                EXPECT_EQ(line->EndIntensity, 0.0f);
                EXPECT_EQ(line->Target, target->Target_Coord());
                // The strike is noted as its source's offset from the muzzle, and the model's is
                // turned into the same form below. Its height is not part of the comparison.
                got.push_back("K " + std::to_string(step) + " " +
                              std::to_string(line->Source.X - gun->Muzzle.X) + " " +
                              std::to_string(line->Source.Y - gun->Muzzle.Y));
            }
        }
    }
    // The model lists each chord with its ring indexes and the strike with its point's index.
    std::vector<std::string> want;
    // The model's lines are read and written again in the format used for the engine's, so spacing
    // makes no difference and a mismatch shows as text.
    for (std::string const& line : ring) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "F") {
            want.push_back(line);
        } else if (kind == "C") {
            int step = 0, duration = 0, x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0;
            in >> step >> duration >> x1 >> y1 >> z1 >> x2 >> y2 >> z2;
            char text[200];
            std::snprintf(text, sizeof text, "C %d %d %d %d %d %d %d %d", step, duration, x1, y1, z1, x2, y2,
                          z2);
            want.push_back(text);
        } else {
            int step = 0, index = 0, x = 0, y = 0;
            in >> step >> index >> x >> y;
            // One sweep counts up from 12 and the other down. Eight steps lead both to the same
            // point: 12 + 8 = 20, which is 4 on a ring of sixteen, and 12 - 8 = 4.
            EXPECT_EQ(index, 4) << "the sweeps meet at the east point";
            want.push_back("K " + std::to_string(step) + " " + std::to_string(x - gun->Muzzle.X) + " " +
                           std::to_string(y - gun->Muzzle.Y));
        }
    }
    // The order counts as well, down to which of a step's two chords was made first.
    EXPECT_EQ(got, want);
    // The north point (0) and the south point (8) are reached at step 4.
    EXPECT_NE(std::find(want.begin(), want.end(),
                        "C 4 4 " + std::to_string(gun->Muzzle.X + DiskLaserClass::DrawCoords[0].X) + " " +
                            std::to_string(gun->Muzzle.Y + DiskLaserClass::DrawCoords[0].Y) + " 120 " +
                            std::to_string(gun->Muzzle.X + DiskLaserClass::DrawCoords[1].X) + " " +
                            std::to_string(gun->Muzzle.Y + DiskLaserClass::DrawCoords[1].Y) + " 120"),
              want.end());
    // A step every second frame, the strike on the seventeenth: steps 0 and 8 both meet, only 8 strikes.
    EXPECT_EQ(strike_frames, (std::vector<int>{16}));
    // An assertion, since the lines after it read the first hit and would run past an empty list.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].Tree, static_cast<void const*>(target));
    EXPECT_EQ(hits[0].Damage, 90);
    EXPECT_EQ(hits[0].Warhead, Warhead);
    // Minus one marks an ended laser. It is still in memory here, and one more frame is needed
    // before it is listed for deletion.
    EXPECT_EQ(laser->Timer, -1);
    Frames(1);
    EXPECT_GE(ObjectsToDelete.ID(laser), 0) << "marked in the frame after the strike";
    Process_Deferred_Deletion();
    EXPECT_EQ(DiskLasers.Count(), 0);
    EXPECT_EQ(hits.size(), 1u) << "damage is dealt once";
}

TEST_F(Lasers, TheRangeIsLevelForAFlyerAndShrinksByABuildingsSize) {
    BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make("DISKBLDG");
    // The allowance for a building is 64 leptons for each cell of its width and its height
    // together: a 2 by 2 building would give (2 + 2) * 64 = 256.
    int const shrink = (type->Width() + type->Height(false)) * 64;
    struct Case {
        char const* Name;
        bool Building, Flying;
        // Slack is added to the range the case works out. With 0 the range equals the distance and
        // still strikes, so the limit is inclusive; with -1 it is one lepton short.
        int Height, Slack;
        bool Strikes;
    } const cases[] = {
        {"a vehicle just in range", false, false, 0, 0, true},
        {"a vehicle just out of range", false, false, 0, -1, false},
        {"a flyer high above, level in range", false, true, 1500, 0, true},
        {"a vehicle as high, out of range", false, false, 1500, 0, false},
        {"a building in range by its size", true, false, 0, 0, true},
        {"a building just out of range by its size", true, false, 0, -1, false},
    };
    for (Case const& c : cases) {
        // The list is shared by the cases, and a strike from the case before would count for this
        // one.
        hits.clear();
        Gun* gun = Make_Gun(Coord(10368, 6272, c.Height));
        gun->Flying = c.Flying;
        TechnoClass* target = nullptr;
        tv2test::RecordingBuilding* building = nullptr;
        if (c.Building) {
            building = new tv2test::RecordingBuilding(type, Own, Cell(44, 24), &hits);
            target = building;
        } else {
            // The level distance is the root of 900² + 300², about 948.7, which is cut to 948.
            // From 1500 up the straight distance is about 1775, so height alone decides between
            // the flyer and the vehicle.
            target = Victim(Coord(10368 + 900, 6272 + 300, 0));
        }
        Coord const f = gun->Center_Coord(), t = target->Center_Coord();
        double const dx = double(t.X - f.X), dy = double(t.Y - f.Y), dz = c.Flying ? 0.0 : double(t.Z - f.Z);
        int const distance = int(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
        // At a distance of 1000 with an allowance of 256, the building is struck at a range of 744
        // and missed at 743.
        Weapon->Range = (c.Building ? distance - shrink : distance) + c.Slack;
        // For the vehicle standing high up, the range is set to the level distance, so only the
        // difference in height keeps the target out of reach.
        if (c.Height > 0 && !c.Flying) Weapon->Range = int(fastmath::sqrt(dx * dx + dy * dy));
        DiskLaserClass* laser = Fire(gun, target);
        // The strike would come in the seventeenth frame, and the eighteenth lists the ended laser
        // for deletion.
        Frames(18);
        EXPECT_EQ(!hits.empty(), c.Strikes) << c.Name;
        EXPECT_EQ(laser->Timer, -1) << c.Name;
        EXPECT_GE(ObjectsToDelete.ID(laser), 0) << c.Name;
        // The laser is freed while its firer and target still exist; both it and its lines are
        // gone before the next case fires.
        Process_Deferred_Deletion();
        LaserDrawClass::All_Clear();
        looked.clear();
        // Null in the cases with a vehicle, where the delete does nothing. The vehicles are left
        // to TearDown.
        delete building;
        delete gun;
    }
}

TEST_F(Lasers, SoundsPlayOnlyWhereTheyAreSet) {
    struct Case {
        char const* Name;
        int ChargeUp;
        std::vector<int> Report;
        std::vector<int> Played;
    } const cases[] = {
        {"silent", -1, {}, {}},
        {"a charge-up sound", 5, {}, {5}},
        {"a report", -1, {11, 12, 13}, {12}},
        {"both", 6, {21}, {6, 21}},
    };
    for (Case const& c : cases) {
        tv2test::HeardSounds.Clear();
        Rule->DiskLaserChargeUp = c.ChargeUp;
        // The weapon is shared, so the sounds of the case before have to go first.
        Weapon->Report.Clear();
        for (int sound : c.Report) Weapon->Report.Add(sound);
        Gun* gun = Make_Gun(Coord(10368, 6272, 0));
        // Fixes the choice among the reports. With three of them the expected sound is the second,
        // 12, in line with 7 modulo 3 = 1; a single report is chosen whatever the value.
        gun->RandomValue = 7;
        tv2test::RecordingUnit* target = Victim(Coord(11168, 6272, 0));
        Fire(gun, target);
        // As many frames as the strike needs, because the report is heard only then.
        Frames(17);
        std::vector<int> played;
        for (int i = 0; i < tv2test::HeardSounds.Count(); ++i)
            played.push_back(tv2test::HeardSounds[i].Sound);
        EXPECT_EQ(played, c.Played) << c.Name;
        // The charge-up plays at the sweeps' first point, the report where they meet.
        for (int i = 0; i < tv2test::HeardSounds.Count(); ++i) {
            int const index = tv2test::HeardSounds[i].Sound == c.ChargeUp ? 12 : 4;
            // Both sounds are placed on the ring around the muzzle and at its height. The target
            // is due east, so index 12 is the start and 4 the meeting point.
            EXPECT_EQ(tv2test::HeardSounds[i].At(),
                      tv2test::Heard_At(gun->Muzzle + Coord(DiskLaserClass::DrawCoords[index].X,
                                                            DiskLaserClass::DrawCoords[index].Y, 0)))
                << c.Name;
        }
        // A laser is listed for deletion in the frame after its strike, the eighteenth. The one
        // fired in this round is therefore freed in a later round or by TearDown.
        Process_Deferred_Deletion();
    }
}

TEST_F(Lasers, AHouseColourLaserTakesTheHousesColourAndItsHalf) {
    // The odd 101 shows how the half is rounded: the outer colour expects 50, so the fraction is
    // dropped.
    Own->LaserColor = RGBClass(200, 101, 50);
    Gun* gun = Make_Gun(Coord(10368, 6272, 0));
    tv2test::RecordingUnit* target = Victim(Coord(11168, 6272, 0));
    for (bool house : {false, true}) {
        Weapon->IsHouseColor = house;
        Fire(gun, target);
        // The laser of the first round is still sweeping in the second, but it makes chords only
        // every other frame and this is its second. The new lines are therefore just the two
        // chords of the laser fired now.
        Frames(1);
        std::vector<LaserDrawClass*> const made = New_Lines();
        ASSERT_EQ(made.size(), 2u);
        for (LaserDrawClass* line : made) {
            EXPECT_EQ(line->InnerColor, house ? RGBClass(200, 101, 50) : RGBClass(250, 40, 40));
            EXPECT_EQ(line->OuterColor, house ? RGBClass(100, 50, 25) : RGBClass(120, 0, 0));
            // The spread stays the weapon's own in both rounds; only the inner and outer colours
            // follow the house.
            EXPECT_EQ(line->OuterSpread, RGBClass(10, 10, 10));
        }
    }
}

TEST_F(Lasers, AnAttackEndsSilentlyWhenTheTargetLeavesRangeOrTheFirerCrashes) {
    for (bool crash : {false, true}) {
        Gun* gun = Make_Gun(Coord(10368, 6272, 0));
        tv2test::RecordingUnit* target = Victim(Coord(11168, 6272, 0));
        DiskLaserClass* laser = Fire(gun, target);
        // Steps 0 to 3 are made in frames 1, 3, 5 and 7, which leaves Step at 4, halfway round.
        // The range of 700 set below is then short of the target's 800.
        Frames(7);
        EXPECT_EQ(laser->Step, 4);
        if (crash)
            gun->IsCrashing = true;
        else
            Weapon->Range = 700;
        // Whatever was heard before the interruption does not count.
        tv2test::HeardSounds.Clear();
        // With the first seven this makes nineteen frames, past the seventeenth in which a strike
        // would have come.
        Frames(12);
        EXPECT_EQ(laser->Step, 4) << crash;
        EXPECT_TRUE(hits.empty()) << crash;
        EXPECT_EQ(tv2test::HeardSounds.Count(), 0) << crash;
        EXPECT_GE(ObjectsToDelete.ID(laser), 0) << crash;
        Process_Deferred_Deletion();
        EXPECT_EQ(DiskLasers.Count(), 0);
        // The first round lowered the range. The crash round needs it back, or it would end for
        // the range and not for the crash.
        Weapon->Range = 2000;
    }
}

TEST_F(Lasers, AMissingPartOrALeavingOneEndsTheLaserWhichIsFreedOnce) {
    Gun* gun = Make_Gun(Coord(10368, 6272, 0));
    tv2test::RecordingUnit* target = Victim(Coord(11168, 6272, 0));
    struct Case {
        char const* Name;
        Gun* Firer;
        TechnoClass* Target;
        bool Weapon;
    } const cases[] = {{"no firer", nullptr, target, true},
                       {"no target", gun, nullptr, true},
                       {"no weapon", gun, target, false}};
    for (Case const& c : cases) {
        auto* laser = new DiskLaserClass;
        laser->Fire(c.Firer, c.Target, c.Weapon ? Weapon : nullptr, 90);
        EXPECT_EQ(laser->Timer, -1) << c.Name;
        // Fire itself lists an incomplete laser, without waiting for a frame, and each one takes
        // the last place in the list.
        EXPECT_EQ(ObjectsToDelete.ID(laser), ObjectsToDelete.Count() - 1) << c.Name;
    }
    Process_Deferred_Deletion();
    EXPECT_EQ(DiskLasers.Count(), 0);

    // A firer aiming at itself is both: told once, listed twice, freed once.
    DiskLaserClass* own = Fire(gun, gun);
    // The gun matches once as the firer and once as the target, and each match adds an entry.
    own->PointerGotInvalid(gun);
    int listed = 0;
    for (int i = 0; i < ObjectsToDelete.Count(); ++i) listed += ObjectsToDelete[i] == own ? 1 : 0;
    EXPECT_EQ(listed, 2);
    // Must free the laser at its first entry and drop the second with it, or the same object would
    // be deleted twice.
    Process_Deferred_Deletion();
    EXPECT_EQ(DiskLasers.Count(), 0);
    EXPECT_EQ(ObjectsToDelete.Count(), 0);

    // A target that leaves mid-sweep: the laser never reads it again.
    tv2test::RecordingUnit* leaving = Victim(Coord(10872, 6272, 0));
    DiskLaserClass* laser = Fire(gun, leaving);
    Frames(3);
    // The unit leaving was the last one added, so this takes off the right entry before the test
    // deletes it.
    victims.pop_back();
    delete leaving;
    EXPECT_EQ(laser->Timer, -1);
    // More than a whole attack needs, so a laser that was still sweeping would have struck by now.
    Frames(20);
    EXPECT_TRUE(hits.empty());
    Process_Deferred_Deletion();
    EXPECT_EQ(DiskLasers.Count(), 0);
}

TEST_F(Lasers, ASavedRecordFromOutsideKeepsItsRingAndStepInRange) {
    struct Case {
        // Facing may be 0 to 15 and Step 0 to 8. A value outside is replaced and not moved to the
        // nearest bound: a Facing of 16 or -1 becomes 0, and a Step of 9 or -2 becomes 8.
        int Facing, Step, WantFacing, WantStep;
    } const cases[] = {{11, 4, 11, 4}, {16, 3, 0, 3}, {-1, 9, 0, 8}, {5, -2, 5, 8}, {15, 8, 15, 8}};
    for (Case const& c : cases) {
        DiskLaserClass laser;
        laser.Facing = c.Facing;
        laser.Step = c.Step;
        tv2test::MemoryStream stream;
        ASSERT_EQ(laser.Save(&stream, TRUE), S_OK);
        stream.rewind();
        DiskLaserClass loaded;
        ASSERT_EQ(loaded.Load(&stream), S_OK);
        Swizzler.Process_Tables();
        EXPECT_EQ(loaded.Facing, c.WantFacing) << c.Facing << " " << c.Step;
        EXPECT_EQ(loaded.Step, c.WantStep) << c.Facing << " " << c.Step;
        EXPECT_EQ(loaded.Firer, nullptr);
        // A record without its firer ends at its first frame.
        loaded.Timer = 0;
        // Without a firer the AI has to end the laser before it reads anything from one.
        loaded.AI();
        EXPECT_EQ(loaded.Timer, -1);
        // The laser lives on the stack, so no entry for it may stay on the deletion list, where it
        // would later be deleted as a heap object. The loop runs until no entry is left, since one
        // laser can be listed more than once.
        while (ObjectsToDelete.Delete(&loaded)) {
        }
    }
}

// Pictures: the lines the engine made at steps 2 and 6 and at the strike, and lines made from the
// model's ring points, drawn alike.
TEST_F(Lasers, TheSweepAtTwoStepsAndTheStrikeAsTheModelPlacesThem) {
    Gun* gun = Make_Gun(Coord(10368, 6272, 0));
    gun->Muzzle = Coord(10374, 6260, 100);
    tv2test::RecordingUnit* target = Victim(Coord(10844, 7060, 0));
    // The firer a little above the middle of the view.
    view.TacticalPos = Tactical::Coord_To_Pixel_Absolute(gun->Center_Coord()) - Point2D{W / 2, H / 3};
    std::vector<std::string> const ring = Ring(gun, target);
    // The model's lines in the order they are made: two chords a step, then the strike.
    struct Made {
        // One expected line: its step serves to match it with an engine line, and the rest goes to
        // the constructor of the copy.
        int Step, Duration;
        Coord From, To;
        float End;
    };
    std::vector<Made> model;
    for (std::string const& line : ring) {
        // Skips the kind letter and the space after it.
        std::istringstream in(line.substr(2));
        Made m{};
        if (line[0] == 'C') {
            in >> m.Step >> m.Duration >> m.From.X >> m.From.Y >> m.From.Z >> m.To.X >> m.To.Y >> m.To.Z;
            m.End = 0.5f;
        } else if (line[0] == 'K') {
            int index = 0;
            in >> m.Step >> index >> m.From.X >> m.From.Y;
            // The model gives the strike's X and Y only; its height is the muzzle's.
            m.From.Z = gun->Muzzle.Z;
            m.To = target->Target_Coord();
            m.Duration = Weapon->LaserDuration;
            m.End = 0.0f;
        } else {
            continue;
        }
        model.push_back(m);
    }
    // Two chords for each of the steps 0 to 7 and one strike: 8 * 2 + 1.
    ASSERT_EQ(model.size(), 17u);
    Fire(gun, target);
    // After steps 2 and 6 are made, and after the strike.
    int const moments[] = {5, 13, 17};
    int done = 0;
    for (int moment : moments) {
        // The moments count from the shot, so only the difference is run: 5 frames, then 8, then
        // 4. Step n is made in frame 2n + 1, which puts step 2 in frame 5 and step 6 in frame 13.
        Frames(moment - done);
        done = moment;
        // What the engine made, as it has aged.
        std::vector<LaserDrawClass*> engine;
        for (int i = 0; i < LaserDrawClass::LaserDraws.Count(); ++i)
            engine.push_back(LaserDrawClass::LaserDraws[i]);
        ASSERT_FALSE(engine.empty());
        beamtest::Pictures pictures;
        pictures.Use(pictures.ours);
        // Drawing may take random numbers, so the generator gets the same seed before each
        // picture; otherwise equal lines could come out different.
        NonCriticalRandomNumber = Random2Class(9);
        LaserDrawClass::Draw_All();
        // The model's lines with the same ages, drawn alone: the engine's living lines are those of
        // the model's that have not run out, in the same order.
        std::vector<LaserDrawClass*> theirs;
        // Only moves forward, since both lists are in the order of making. Model lines that have
        // run out in the engine are passed over.
        size_t next = 0;
        for (LaserDrawClass* line : engine) {
            // A chord lasts 8 less its step, so its step can be had back from its duration: 6
            // means step 2. The strike has the weapon's duration instead and belongs to step 8.
            int const step = line->EndIntensity == 0.5f ? 8 - line->Duration : 8;
            while (next < model.size() && model[next].Step != step) ++next;
            ASSERT_LT(next, model.size()) << "after frame " << moment;
            Made const& m = model[next++];
            auto* copy =
                new LaserDrawClass(m.From, m.To, 0, true, Weapon->LaserInnerColor, Weapon->LaserOuterColor,
                                   Weapon->LaserOuterSpread, m.Duration, false, true, 1.0f, m.End);
            // Gives the copy the age of the engine's line without running any frames.
            copy->Stage = line->Stage;
            theirs.push_back(copy);
        }
        // Takes the engine's lines off the drawing list without deleting them, so that the copies
        // are drawn alone. They are put back in the same order once the copies are gone, and the
        // sweep goes on from there.
        for (LaserDrawClass* line : engine) LaserDrawClass::LaserDraws.Delete(line);
        pictures.Use(pictures.theirs);
        NonCriticalRandomNumber = Random2Class(9);
        LaserDrawClass::Draw_All();
        for (LaserDrawClass* line : theirs) delete line;
        for (LaserDrawClass* line : engine) LaserDrawClass::LaserDraws.Add(line);
        EXPECT_EQ(beamtest::Pictures::Pixels(pictures.ours), beamtest::Pictures::Pixels(pictures.theirs))
            << "after frame " << moment;
        // Two empty pictures would be equal too, so the comparison counts only if something was
        // drawn.
        EXPECT_GT(beamtest::Pictures::Drawn(pictures.ours), 100) << "after frame " << moment;
        // The drawing globals go back to the world's own buffers, as pictures lives for one moment
        // only.
        LogicalSurface = &lines;
        DepthBuffer = saved_depth;
        AlphaBuffer = saved_alpha;
    }
    ASSERT_EQ(hits.size(), 1u);
}

} // namespace disklaser_test
#endif
