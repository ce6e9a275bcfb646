// Electric bolts: their ageing and removal, the straight and the split strands against hand-worked
// points and the python model, the sway of the middle, the binding to the firing vehicle and its
// end, the depth of a building's bolt, and pictures at two phases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildings/building.h"
#include "combat/ebolt.h"
#include "tests/engine/combat/beams_world.h"
#include "tests/fixtures/memory_stream.h"

namespace bolt_test {

using beamtest::Gun;
using beamtest::Line;

// Each test fires or builds a bolt, ages it with Update_All or Draw, and reads back the lines that
// the composite surface kept instead of drawing. Bolts from Fire, FireEBolt and CreateEBolt sit in
// EBoltArray until they run out or Delete_All clears it, while those from Unlisted are plain local
// values the test draws itself. The strands depend on the phase and on NonCriticalRandomNumber, so
// tests that compare exact points fix both before drawing. Vehicles and bolts point at each other,
// and much of the suite checks that both ends let go together.
struct Bolts : beamtest::VehicleWorld {
    void TearDown() override {
        // The bolts go first, while the vehicles they are bound to still exist; the base class
        // then deletes the units.
        EBolt::Delete_All();
        beamtest::VehicleWorld::TearDown();
    }
    // A bolt drawn by hand, not listed.
    static EBolt Unlisted(Coord const& from, Coord const& to, int phase, int depth = 0) {
        // Sets the phase directly, where Fire would choose one, so that the strands can be
        // predicted. With no owner set, Start stays where the test put it.
        EBolt bolt;
        bolt.Start = from;
        bolt.End = to;
        bolt.Phase = phase;
        bolt.DepthBias = depth;
        return bolt;
    }
    // The lines pile up over successive draws, so a case clears them before the draw it wants to
    // look at.
    std::vector<Line>& Drawn() { return kept->Lines; }
};

// The two editions name the binding call differently; going through here lets one test body serve
// both.
void Bind(EBolt* bolt, TechnoClass* techno, int weapon) {
#if TV2_EDITION_QM
    bolt->SetOwner(techno, weapon);
#else
    bolt->Set_Owner(techno, weapon);
#endif
}

// Asks for the vehicle's muzzle as it is now, which can be ahead of the bolt's stored Start until
// the next update. An unbound bolt answers COORD_NONE.
Coord Source_Of(EBolt const* bolt) {
#if TV2_EDITION_QM
    return bolt->GetSourceCoords();
#else
    return bolt->Owner_Coord();
#endif
}

TEST_F(Bolts, ABoltIsDrawnOnSeventeenFramesAndThenRemovedOnOrOffTheView) {
    // The last case lies far to the left: (30 x -30000 - 30 x 30000) / 256 + 160 is about -6871,
    // against a view 320 pixels wide. Neither it nor the bolt of no length may leave a line, yet
    // both must age like the first.
    struct Case {
        char const* Name;
        Coord From, To;
        bool Lines;
    } const cases[] = {
        {"on the view", Coord(0, 0, 0), Coord(300, 300, 0), true},
        {"start at the end", Coord(400, 400, 100), Coord(400, 400, 100), false},
        {"off the view", Coord(-30000, 30000, 0), Coord(-29500, 30000, 0), false},
    };
    for (Case const& c : cases) {
        EBolt* bolt = new EBolt;
        bolt->Fire(c.From, c.To, 0);
        ASSERT_EQ(EBoltArray.Count(), 1) << c.Name;
        int const phase = bolt->Phase;
        EXPECT_GE(phase, 0);
        EXPECT_LE(phase, 256);
        int updates = 0;
        std::vector<int> lifetimes;
        Drawn().clear();
        // The limit of 40 ends the loop if a bolt never runs out, so the count below fails instead
        // of the test hanging.
        while (EBoltArray.Count() > 0 && updates < 40) {
            // Read before the update, because the last update takes the bolt off the list and the
            // pointer is not to be used after that.
            lifetimes.push_back(bolt->Lifetime);
            EBolt::Update_All();
            ++updates;
            if (EBoltArray.Count() > 0) {
                EXPECT_EQ(bolt->Phase, phase + updates) << c.Name;
            }
        }
        // The lifetime halves on each update: 65536 is 2 to the 16th, so it reads 1 before the
        // 17th update, which brings it to 0 and removes the bolt.
        EXPECT_EQ(updates, 17) << c.Name;
        EXPECT_EQ(lifetimes.front(), 65536);
        EXPECT_EQ(lifetimes.back(), 1);
        EXPECT_EQ(!Drawn().empty(), c.Lines) << c.Name;
    }
}

// Up to 64 leptons the strands are not split: three straight lines between the bolt's ends, the
// two outer ones in the bolt's colour and the core last in index 15, with no draw from the
// generator and so no sway.
TEST_F(Bolts, AShortBoltIsThreeStraightLinesWithTheCoreLast) {
    // The first and last cases sit exactly on the limit of 64, along the ground and straight up.
    // The middle one is sqrt(1600 + 1600 + 400) = 60 long and also takes the alternate colour.
    struct Case {
        Coord To;
        bool Alternate;
        unsigned Colour;
    } const cases[] = {
        {Coord(64, 0, 0), false, 10}, {Coord(40, 40, 20), true, 5}, {Coord(0, 0, 64), false, 10}};
    for (Case const& c : cases) {
        EBolt bolt = Unlisted(Coord(200, 100, 0), Coord(200, 100, 0) + c.To, 5, -6);
        bolt.IsAlternateColor = c.Alternate;
        // A copy taken before the draw: an unchanged Position afterwards shows that no number was
        // used.
        Random2Class const before = NonCriticalRandomNumber;
        Drawn().clear();
        bolt.Draw();
        ASSERT_EQ(Drawn().size(), 3u);
        Point2D const a = Pixel(bolt.Start), b = Pixel(bolt.End);
        // The bias of -6 enters the depth of the start only. In the level first case the two ends
        // therefore differ by exactly 6.
        int const za = -6 - Tactical::Z_Lepton_To_Pixel(bolt.Start.Z) - 2;
        int const zb = -Tactical::Z_Lepton_To_Pixel(bolt.End.Z) - 2;
        std::vector<Line> const want = {
            {a, b, c.Colour, za, zb}, {a, b, c.Colour, za, zb}, {a, b, 15, za, zb}};
        EXPECT_EQ(Drawn(), want);
        EXPECT_EQ(NonCriticalRandomNumber.Position, before.Position);
        // Draw itself does the ageing, even for an unlisted bolt: one call moves the phase from 5
        // to 6 and halves the lifetime from 65536 to 32768.
        EXPECT_EQ(bolt.Phase, 6);
        EXPECT_EQ(bolt.Lifetime, 32768);
    }
}

// One split of a 100-lepton bolt with the generator halted, so that every ranged draw gives its
// low end: A = 100 x 23 >> 8 = 8, and at phase 0 the sway is (0, 0, A). The core's middle jitters
// by 2A x -1 on each axis; the outer strands follow it at (-A) >> 1 = -4, as the segment is longer
// than the tie threshold (100 x 102 >> 8 = 39).
TEST_F(Bolts, TheFirstSplitSwaysTheMiddleAndTheStrandsFollowTheCore) {
    // Needs no undoing here, as TearDown puts the whole saved generator back.
    NonCriticalRandomNumber.Halted = true;
    Coord const from(1000, 0, 0), to(1100, 0, 0);
    // At another phase each term is the table's sine of phase x pi / k times A, truncated.
    auto term = [](int phase, double k) { return int(fastmath::sin(phase * 3.141592653589793 / k) * 8.0); };
    // The z term is (a + 2A + b) >> 1; at phase 0 both sines vanish and it gives 16 >> 1 = 8, the
    // first row.
    struct Case {
        int Phase;
        Coord Sway;
    } const cases[] = {
        {0, Coord(0, 0, 8)},
        {35, Coord(term(35, 10) + term(35, 7), term(35, 12) + term(35, 8),
                   (term(35, 9) + 16 + term(35, 11)) >> 1)},
        {100, Coord(term(100, 10) + term(100, 7), term(100, 12) + term(100, 8),
                    (term(100, 9) + 16 + term(100, 11)) >> 1)},
    };
    for (Case const& c : cases) {
        EBolt bolt = Unlisted(from, to, c.Phase);
        Drawn().clear();
        bolt.Draw();
        ASSERT_EQ(Drawn().size(), 6u) << c.Phase;
        // At phase 0 the middle is (1050, 0, 8), the core (1034, -16, -8) and the outer strands
        // (1030, -20, -12).
        Coord const middle = Coord(1050, 0, 0) + c.Sway;
        Coord const core = middle + Coord(-16, -16, -16);
        Coord const outer = core + Coord(-4, -4, -4);
        // The first half first (strands 2, 3, then the core), then the second.
        EXPECT_EQ(Drawn()[0].To, Pixel(outer)) << c.Phase;
        EXPECT_EQ(Drawn()[1].To, Pixel(outer)) << c.Phase;
        EXPECT_EQ(Drawn()[2].To, Pixel(core)) << c.Phase;
        EXPECT_EQ(Drawn()[2].Color, 15u);
        // The second half has to begin where the first one ended, strand by strand, or the bolt
        // would show a gap at the split.
        EXPECT_EQ(Drawn()[3].From, Pixel(outer)) << c.Phase;
        EXPECT_EQ(Drawn()[5].From, Pixel(core)) << c.Phase;
        EXPECT_EQ(Drawn()[5].To, Pixel(to)) << c.Phase;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Drawn()[size_t(i)].From, Pixel(from)) << c.Phase;
    }
}

TEST_F(Bolts, TheStrandsEqualTheModel) {
    tv2test::TempDir dir;
    std::string const tables = beamtest::Write_Tables(dir);
    std::ostringstream diag;
    // Hexadecimal floating point carries every bit of the constant, so the model computes with the
    // same double; the default decimal form would round it.
    diag << std::hexfloat << CELL_LEPTON_DIAG;
    struct Case {
        unsigned Seed;
        int Phase;
        Coord From, To;
        int Depth;
    } const cases[] = {
        {1, 0, Coord(0, 0, 0), Coord(600, 300, 0), 0},
        {2, 64, Coord(-200, 400, 300), Coord(900, -100, 0), -12},
        {3, 200, Coord(100, 100, 0), Coord(229, 100, 0), 0},
        {4, 7, Coord(0, 0, 0), Coord(20000, 0, 0), -3},
        {5, 256, Coord(300, 300, 0), Coord(300, 300, 2000), 0},
    };
    // The fourth bolt ends near pixel (2503, 1231), far outside the usual 320 by 240. The wide
    // rectangle keeps the view from rejecting any of the bolts.
    TacticalRect = TRect<int>(-100000, -100000, 200000, 200000);
    for (Case const& c : cases) {
        // The words are positional. The last two are the outer strands' colour 10 and the core's
        // 15.
        std::vector<std::string> const model =
            beamtest::Model(dir, {"bolt", TV2_EDITION_WORD, tables, diag.str(), std::to_string(OriginX),
                                  std::to_string(OriginY), std::to_string(c.Seed), std::to_string(c.Phase),
                                  std::to_string(c.From.X), std::to_string(c.From.Y),
                                  std::to_string(c.From.Z), std::to_string(c.To.X), std::to_string(c.To.Y),
                                  std::to_string(c.To.Z), std::to_string(c.Depth), "10", "15"});
        EBolt bolt = Unlisted(c.From, c.To, c.Phase, c.Depth);
        // Seeded right before the draw with the seed the model was given; any draw in between
        // would shift every later strand.
        NonCriticalRandomNumber = Random2Class(c.Seed);
        Drawn().clear();
        bolt.Draw();
        std::vector<std::string> got;
        for (Line const& line : Drawn()) got.push_back(beamtest::Text(line));
        EXPECT_EQ(got, model) << "seed " << c.Seed;
        // More than three lines means the bolt did split, so the match covers the swayed strands
        // and not just a straight bolt.
        EXPECT_GT(got.size(), 3u) << "seed " << c.Seed;
    }
}

TEST_F(Bolts, ABoundBoltFollowsItsVehicleAndASecondShotDoesNot) {
    Gun* gun = Make_Gun(Coord(500, 500, 0));
    Gun* target = Make_Gun(Coord(1500, 900, 0));
    EBolt* first = gun->FireEBolt(target);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(gun->Bolt, first);
    EXPECT_EQ(first->Owner, gun);
    EXPECT_EQ(first->End, target->Target_Coord());
    EBolt* second = gun->FireEBolt(target);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(gun->Bolt, first) << "a vehicle holds one bound bolt";
    EXPECT_EQ(second->Owner, nullptr);
    // The stored Start does not move with the muzzle by itself: the source answers at once, and
    // Start catches up in the next update.
    gun->Muzzle = Coord(520, 530, 90);
    EXPECT_EQ(Source_Of(first), gun->Muzzle);
    EXPECT_EQ(Source_Of(second), COORD_NONE);
    EBolt::Update_All();
    EXPECT_EQ(first->Start, gun->Muzzle);
    EXPECT_EQ(second->Start, Coord(500, 500, 0));
    // With the update above this makes 17, the full life of both bolts.
    for (int i = 0; i < 16; ++i) EBolt::Update_All();
    EXPECT_EQ(EBoltArray.Count(), 0);
    EXPECT_EQ(gun->Bolt, nullptr) << "the bound bolt lets go as it ends";
    EBolt* third = gun->FireEBolt(target);
    EXPECT_EQ(gun->Bolt, third) << "the next shot binds again";
}

TEST_F(Bolts, OnlyAnActiveVehicleOnTheMapIsBound) {
    Gun* standing = Make_Gun(Coord(500, 500, 0));
    Gun* in_limbo = Make_Gun(Coord(500, 500, 0));
    in_limbo->IsInLimbo = true;
    Gun* dead = Make_Gun(Coord(500, 500, 0));
    dead->IsAlive = false;
    BuildingClass building(nullptr, Own);
    // Out of limbo, so that the refusal comes from its being a building.
    building.IsInLimbo = false;
    struct Case {
        char const* Name;
        TechnoClass* Techno;
        bool Bound;
    } const cases[] = {
        {"a standing vehicle", standing, true},
        {"a vehicle in limbo", in_limbo, false},
        {"a dead vehicle", dead, false},
        {"a building", &building, false},
        {"nothing", nullptr, false},
    };
    for (Case const& c : cases) {
        EBolt bolt;
        Bind(&bolt, c.Techno, 1);
        EXPECT_EQ(bolt.Owner != nullptr, c.Bound) << c.Name;
        // A refused binding leaves the weapon at 0 as well, not just the owner empty.
        EXPECT_EQ(bolt.Weapon, c.Bound ? 1 : 0) << c.Name;
        bolt.Owner = nullptr;
    }
}

TEST_F(Bolts, ABoltWhoseVehicleGoesOrIsSavedStaysFrozenUntilItsDrawsAreDone) {
    for (bool saved : {false, true}) {
        Gun* gun = Make_Gun(Coord(500, 500, 0));
        Gun* target = Make_Gun(Coord(1500, 900, 0));
        EBolt* bolt = gun->FireEBolt(target);
        ASSERT_NE(bolt, nullptr);
        for (int i = 0; i < 5; ++i) EBolt::Update_All();
        // The sixth update carries Start to this muzzle, the last place the bolt takes from its
        // vehicle.
        gun->Muzzle = Coord(700, 500, 50);
        EBolt::Update_All();
        if (saved) {
            tv2test::MemoryStream stream;
            // Saving unbinds the bolt although the vehicle lives on.
            gun->Save(&stream, TRUE);
            EXPECT_EQ(gun->Bolt, nullptr);
        } else {
            delete gun;
        }
        EXPECT_EQ(bolt->Owner, nullptr) << (saved ? "saved" : "gone");
        // Counts the five updates and the one after the muzzle moved, so that the total is again
        // the full 17.
        int updates = 6;
        while (EBoltArray.Count() > 0 && updates < 40) {
            // The saved vehicle still exists and can move its muzzle; a bolt that still followed
            // it would leave (700, 500, 50).
            if (saved) gun->Muzzle = Coord(900, 900, 0);
            EBolt::Update_All();
            ++updates;
            if (EBoltArray.Count() > 0) {
                EXPECT_EQ(bolt->Start, Coord(700, 500, 50));
            }
        }
        EXPECT_EQ(updates, 17) << (saved ? "saved" : "gone");
        delete target;
        // In the other round the vehicle was already deleted to free the bolt.
        if (saved) delete gun;
    }
}

TEST_F(Bolts, DeletingEveryBoltLetsGoOfTheVehicles) {
    Gun* gun = Make_Gun(Coord(500, 500, 0));
    Gun* target = Make_Gun(Coord(1500, 900, 0));
    gun->FireEBolt(target);
    // The second shot is unbound, so the list holds one bolt of each kind when it is cleared.
    gun->FireEBolt(target);
    EXPECT_EQ(EBoltArray.Count(), 2);
    EBolt::Delete_All();
    EXPECT_EQ(EBoltArray.Count(), 0);
    EXPECT_EQ(gun->Bolt, nullptr);
}

// A building's bolt sits in depth by how far its muzzle stands above the building's own row.
TEST_F(Bolts, ABuildingsBoltHasADepthBiasOfAtMostZero) {
    BuildingClass building(nullptr, Own);
    building.Location = Coord(1024, 1024, 0);
    Gun* target = Make_Gun(Coord(1500, 900, 0));
    Coord const render = building.Render_Coord();
    // A muzzle 300 up gives a negative bias. One 200 east and south lies (15 x 200 + 15 x 200) /
    // 256 = 23 pixels further down the view, and there the bias stops at zero instead of turning
    // positive.
    struct Case {
        Coord Muzzle;
        bool Negative;
    } const cases[] = {
        {render + Coord(0, 0, 300), true}, {render + Coord(200, 200, 0), false}, {render, false}};
    for (Case const& c : cases) {
        EBolt* bolt = building.CreateEBolt(target, nullptr, c.Muzzle);
        ASSERT_NE(bolt, nullptr);
        EXPECT_LE(bolt->DepthBias, 0);
        EXPECT_EQ(bolt->DepthBias < 0, c.Negative) << c.Muzzle.X << " " << c.Muzzle.Z;
        EXPECT_EQ(bolt->Owner, nullptr);
    }
    Gun* gun = Make_Gun(Coord(500, 500, 0));
    // The same height of 300 that gives a building's bolt its bias.
    gun->Muzzle = Coord(500, 500, 300);
    EXPECT_EQ(gun->CreateEBolt(target, nullptr, gun->Muzzle)->DepthBias, 0)
        << "only a building's bolt has a bias";
}

// Pictures: the engine's bolt at phases 0 and 64, and the model's strands of the same bolt through
// the same line primitive.
TEST_F(Bolts, ABoltOfThreeStrandsAtTwoPhasesAsTheModelDrawsIt) {
    tv2test::TempDir dir;
    std::string const tables = beamtest::Write_Tables(dir);
    std::ostringstream diag;
    diag << std::hexfloat << CELL_LEPTON_DIAG;
    Coord const from(-200, 300, 250), to(1000, 400, 0);
    for (int phase : {0, 64}) {
        // Seed 77 and depth -5 must match the generator and the bolt set up below, or the two
        // pictures would show different bolts.
        std::vector<std::string> const model = beamtest::Model(
            dir, {"bolt", TV2_EDITION_WORD, tables, diag.str(), std::to_string(OriginX),
                  std::to_string(OriginY), "77", std::to_string(phase), std::to_string(from.X),
                  std::to_string(from.Y), std::to_string(from.Z), std::to_string(to.X), std::to_string(to.Y),
                  std::to_string(to.Z), "-5", "10", "15"});
        std::vector<Line> theirs;
        for (std::string const& line : model) theirs.push_back(beamtest::Parse_Line(line));
        beamtest::Pictures pictures;
        // Must come before the draw: it turns the composite surface from the line keeper to real
        // pixels and installs fresh depth and alpha rings.
        pictures.Use(pictures.ours);
        EBolt bolt = Unlisted(from, to, phase, -5);
        NonCriticalRandomNumber = Random2Class(77);
        bolt.Draw();
        // Switches to the second surface with new rings, so depths left by the engine's bolt
        // cannot hide the model's lines.
        pictures.Draw_Theirs(theirs);
        EXPECT_EQ(beamtest::Pictures::Pixels(pictures.ours), beamtest::Pictures::Pixels(pictures.theirs))
            << "phase " << phase;
        EXPECT_GT(beamtest::Pictures::Drawn(pictures.ours), 100) << "phase " << phase;
        // The pictures own their surfaces and rings and go at the end of this round, so these
        // pointers are turned away from them first.
        CompositeSurface = kept.get();
        DepthBuffer = nullptr;
        AlphaBuffer = nullptr;
    }
}

} // namespace bolt_test
