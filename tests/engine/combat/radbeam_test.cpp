// Radiation beams: the segments of pulse and swing beams against known answers and against the
// python model over seeded beams, their ageing and expiry, the frame-rate rule of the pass over
// the pool, the expansion's persistent beam, and pictures of both kinds at four ages.
#include <gtest/gtest.h>

#include <cstdio>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "combat/radbeam.h"
#include "tests/engine/combat/beams_world.h"

namespace radbeam_test {

using beamtest::Line;

// Hands back the live pool by reference, since the two editions keep it in different places. Free
// and TearDown change it through this, so a copy would leave the real pool full.
DynamicVectorClass<RadBeam*>& Pool() {
#if TV2_EDITION_QM
    return RadBeamArray;
#else
    return RadBeam::Array;
#endif
}

// The editions name this setter differently. It overrides the length Allocate gave, so it has to
// come after the allocation and before the first draw.
void Set_Segment(RadBeam* beam, int length) {
#if TV2_EDITION_QM
    beam->Set_Segment_Length(length);
#else
    beam->Set_Step_Length(length);
#endif
}

void Hide(RadBeam* beam) {
#if TV2_EDITION_QM
    beam->Hide();
#else
    beam->Deactivate();
#endif
}

bool Visible(RadBeam const* beam) {
#if TV2_EDITION_QM
    return beam->Is_Visible();
#else
    return beam->Is_Active();
#endif
}

// The pointer leaves the pool before the beam is deleted, so the pool is not left with a dangling
// entry. The loops that run while Count is above zero rely on this call shortening the pool by
// one.
void Free(RadBeam* beam) {
    Pool().Delete(beam);
    delete beam;
}

struct Beams : beamtest::BeamWorld {
    // Tests may leave beams in the pool. They are freed here, while the world of the base fixture
    // still stands.
    void TearDown() override {
        while (Pool().Count() > 0) Free(Pool()[0]);
        // The count is already zero at this point; Clear is for the storage the vector still
        // holds.
        Pool().Clear();
        beamtest::BeamWorld::TearDown();
    }
    // The beam joins the pool through Allocate, so a test either frees it with Free or leaves it
    // to TearDown. Segment length, depth adjustment and visibility stay as the allocation set
    // them.
    RadBeam* Beam(int kind, Coord const& from, Coord const& to, int period, double amplitude,
                  RGBClass color = RGBClass(200, 100, 40)) {
        RadBeam* beam = RadBeam::Allocate(kind);
        beam->Set_Source(from)->Set_Target(to)->Set_Period(period)->Set_Amplitude(amplitude)->Set_Color(
            color);
        return beam;
    }
    // Draws and ages the beam by one step and answers true on its last. The beam itself is not
    // freed, so callers can still read its fields afterwards and must free it themselves.
    static bool Step(RadBeam* beam) {
        return beam->Kind == RadBeam::KIND_PULSE ? beam->Draw_Pulse() : beam->Draw_Swing();
    }
    // Hexadecimal notation carries all the bits of the double. The stream's default of six digits
    // would give the model a slightly different diagonal, and the exact text comparison could then
    // fail.
    std::string Hex_Diag() const {
        std::ostringstream out;
        out << std::hexfloat << CELL_LEPTON_DIAG;
        return out.str();
    }
};

TEST_F(Beams, AllocationGivesEachKindItsSegmentLengthAndJoinsThePool) {
    RadBeam* pulse = RadBeam::Allocate(RadBeam::KIND_PULSE);
    RadBeam* swing = RadBeam::Allocate(RadBeam::KIND_SWING);
    // Kind 7 is neither a pulse nor a swing. It still joins the pool, with the segment length of a
    // swing.
    RadBeam* other = RadBeam::Allocate(7);
    EXPECT_EQ(pulse->SegmentLength, 10.0);
    EXPECT_EQ(swing->SegmentLength, 20.0);
    EXPECT_EQ(other->SegmentLength, 20.0);
    ASSERT_EQ(Pool().Count(), 3);
    EXPECT_EQ(Pool()[0], pulse);
    EXPECT_EQ(Pool()[2], other);
    for (RadBeam* beam : {pulse, swing, other}) {
        EXPECT_TRUE(Visible(beam));
        EXPECT_FALSE(beam->IsInitialized);
        EXPECT_EQ(beam->Age, 0);
        EXPECT_EQ(beam->ZAdjust, 0);
#if TV2_EDITION_QM
        EXPECT_EQ(beam->PulseDirection, 1);
        EXPECT_FALSE(beam->IsPersistent);
        EXPECT_EQ(beam->TargetObject, nullptr);
#endif
    }
    Hide(swing);
    EXPECT_FALSE(Visible(swing));
    // Every setter answers the beam, so they chain.
    EXPECT_EQ(pulse->Set_Period(3)->Set_Phase(0.5)->Set_Start_Delay(4), pulse);
    EXPECT_EQ(pulse->Period, 3);
    EXPECT_EQ(pulse->Phase, 0.5);
    EXPECT_EQ(pulse->StartDelay, 4);
}

// Segment counts and where the last one ends, worked by hand: 95 leptons in segments of 10 are 9
// whole ones of 10 leptons each, drawn while index x 10 < 95, so ten, the tenth ending at 100.
TEST_F(Beams, APulseDrawsWhileTheIndexIsShortOfTheLength) {
    // A beam of 7 has a count of 0 yet draws one line, straight to its end. For 250 in segments of
    // 100 the count is 2, so a segment is 250 / 2 = 125 long; indices 0, 1 and 2 pass the test
    // (200 < 250) and the third ends at 375, beyond the target.
    struct Case {
        int Length, Segment, Count, Lines, LastEnd;
    } const cases[] = {
        {95, 10, 9, 10, 100}, {100, 10, 10, 10, 100}, {7, 10, 0, 1, 7},
        {10, 10, 1, 1, 10},   {250, 100, 2, 3, 375},
    };
    for (Case const& c : cases) {
        RadBeam* beam = Beam(RadBeam::KIND_PULSE, Coord(0, 0, 0), Coord(c.Length, 0, 0), 15, 40.0);
        Set_Segment(beam, c.Segment);
        lines.Lines.clear();
        // The period is 15, so the first step cannot be the last.
        EXPECT_FALSE(beam->Draw_Pulse());
        EXPECT_EQ(beam->SegmentCount, c.Count) << c.Length;
        EXPECT_EQ(int(lines.Lines.size()), c.Lines) << c.Length;
        EXPECT_EQ(beam->SegmentEnd.X, c.LastEnd) << c.Length;
        // The first step has no ripple: a straight line along the ground.
        for (Line const& line : lines.Lines) {
            EXPECT_EQ(line.DepthFrom, -2);
            EXPECT_EQ(line.DepthTo, -2);
        }
        ASSERT_FALSE(lines.Lines.empty());
        EXPECT_EQ(lines.Lines.front().From, Pixel(Coord(0, 0, 0)));
        // The expected pixel comes from LastEnd and not from the target, because the last line may
        // overshoot it, as 95 does by 5 leptons.
        EXPECT_EQ(lines.Lines.back().To, Pixel(Coord(c.LastEnd, 0, 0)));
        Free(beam);
    }
}

TEST_F(Beams, ABeamOfLengthZeroDrawsNothingAndStillExpires) {
    for (int kind : {int(RadBeam::KIND_PULSE), int(RadBeam::KIND_SWING)}) {
        RadBeam* beam = Beam(kind, Coord(300, 300, 40), Coord(300, 300, 40), 4, 100.0);
        // Cleared once, ahead of the loop, so the check for no lines covers all four steps
        // together.
        lines.Lines.clear();
        std::vector<bool> ended;
        for (int i = 0; i < 4; ++i) ended.push_back(Step(beam));
        EXPECT_TRUE(lines.Lines.empty()) << kind;
        // Ageing does not depend on anything being drawn: the fourth call brings the age to the
        // period of 4 and answers true.
        EXPECT_EQ(ended, (std::vector<bool>{false, false, false, true})) << kind;
        EXPECT_EQ(beam->Age, 4);
        Free(beam);
    }
}

TEST_F(Beams, APulseOfPeriodFifteenRipplesUpToFourteenFifteenthsAndEndsOnItsFifteenthStep) {
    RadBeam* beam = Beam(RadBeam::KIND_PULSE, Coord(0, 0, 100), Coord(600, 0, 100), 15, 45.0);
    for (int step = 0; step < 15; ++step) {
        bool const ended = beam->Draw_Pulse();
        // The amplitude is worked out from the age before the step adds to it. Step 0 is flat and
        // step 14 gives 45 x 14 / 15 = 42, so the full 45 is not reached.
        EXPECT_DOUBLE_EQ(beam->CurrentAmplitude, 45.0 * step / 15.0) << step;
        EXPECT_EQ(ended, step == 14) << step;
    }
}

TEST_F(Beams, ASwingOfPeriodTenRisesAndFallsByFifths) {
    RadBeam* beam = Beam(RadBeam::KIND_SWING, Coord(0, 0, 0), Coord(0, 400, 0), 10, 250.0);
    // The height climbs over the first half of the period and falls over the second. Step 5 of 10
    // is the peak, and steps 3 and 7 both stand at 0.6.
    double const shares[] = {0, 0.2, 0.4, 0.6, 0.8, 1.0, 0.8, 0.6, 0.4, 0.2};
    for (int step = 0; step < 10; ++step) {
        bool const ended = beam->Draw_Swing();
        EXPECT_DOUBLE_EQ(beam->CurrentAmplitude, 250.0 * shares[step]) << step;
        EXPECT_EQ(ended, step == 9) << step;
    }
}

// The arc's middle at its full height: the segment that ends halfway along, at sin 90, is raised
// by the amplitude and shaded at full brightness; the first, at sin 9 degrees, less.
TEST_F(Beams, ASwingArcIsRaisedInTheMiddleAndShadedByItsHeight) {
    RadBeam* beam =
        Beam(RadBeam::KIND_SWING, Coord(0, 0, 0), Coord(410, 0, 0), 2, 100.0, RGBClass(200, 100, 40));
    // Age 1 of a period of 2 is half the life, where a swing is at its full amplitude. The stages
    // of a draw are then called by hand in their order: setup, update, then one segment at a time.
    beam->Age = 1;
    beam->IsInitialized = true;
    beam->Setup_Swing();
    EXPECT_EQ(beam->SegmentCount, 20);
    // 410 leptons over 20 segments is 20.5, cut to 20. The segments therefore start at multiples
    // of 20, and the one of index 9 runs from 180 to 200.
    EXPECT_EQ(beam->SwingStep[0], 20);
    beam->Update_Swing();
    EXPECT_DOUBLE_EQ(beam->CurrentAmplitude, 100.0);
    beam->SegmentIndex = 9;
    beam->Compute_Swing_Step();
    EXPECT_EQ(beam->SegmentStart.X, 180);
    EXPECT_EQ(beam->SegmentEnd.X, 200);
    EXPECT_NEAR(beam->SegmentEnd.Z, 100, 1);
    // Brightness is 0.5 plus half the height's share of the amplitude. A height cut to 99 would
    // give 0.995 and a red of 199, and the tolerances here and below leave room for that.
    EXPECT_NEAR(beam->Brightness, 1.0, 0.006);
    EXPECT_NEAR(beam->SegmentColor.Red, 200, 1);
    // Going back from index 9 to 0 works because the segment is placed from SegmentIndex, not from
    // where the one before it ended.
    beam->SegmentIndex = 0;
    beam->Compute_Swing_Step();
    EXPECT_EQ(beam->SegmentStart.Z, 0);
    // sin 9 degrees is 0.156: a height of 15 leptons, brightness 0.575, and each channel times
    // that, truncated (200 x 0.575 is a hair below 115 in doubles).
    EXPECT_EQ(beam->SegmentEnd.Z, 15);
    EXPECT_DOUBLE_EQ(beam->Brightness, 0.575);
    EXPECT_EQ(beam->SegmentColor.Red, 114);
    EXPECT_EQ(beam->SegmentColor.Green, 57);
    EXPECT_EQ(beam->SegmentColor.Blue, 23);
}

TEST_F(Beams, TheSegmentColourIsPackedInTheDisplaysLayout) {
    // The beam is exactly one segment long, so a step records a single line and its colour and
    // depths can be read without searching.
    RadBeam* beam =
        Beam(RadBeam::KIND_PULSE, Coord(0, 0, 0), Coord(10, 0, 0), 2, 40.0, RGBClass(255, 130, 64));
    lines.Lines.clear();
    beam->Draw_Pulse();
    ASSERT_EQ(lines.Lines.size(), 1u);
    // Brightness 0.5 at the first step: (127, 65, 32) in 5-6-5.
    EXPECT_EQ(lines.Lines[0].Color, (15u << 11) | (16u << 5) | 4u);
    beam->ZAdjust = -9;
    lines.Lines.clear();
    beam->Draw_Pulse();
    ASSERT_EQ(lines.Lines.size(), 1u);
    // The usual -2 plus the adjustment of -9 gives -11.
    EXPECT_EQ(lines.Lines[0].DepthFrom, -11) << "the adjustment goes to the start alone";
    EXPECT_EQ(lines.Lines[0].DepthTo, -2);
}

TEST_F(Beams, ASegmentOffTheViewIsNotDrawn) {
    RadBeam* beam = Beam(RadBeam::KIND_PULSE, Coord(-20000, 20000, 0), Coord(-19000, 20000, 0), 2, 40.0);
    lines.Lines.clear();
    beam->Draw_Pulse();
    EXPECT_TRUE(lines.Lines.empty());
    EXPECT_EQ(beam->Age, 1) << "it still ages";
}

// The pass over the pool, by the cube of the frame rate's share of the desired one: at 15 of 30
// the cube is 1/8, pulse segments are 80 leptons long and 87 in 100 of the swing beams go.
TEST_F(Beams, ThePassLengthensPulsesAndHidesSwingsOnlyBelowTheDesiredRate) {
    // Segment is 10 divided by the cube, cut to a whole number and held at 100: 10 of 30 would
    // give 270 and becomes 100. With a desired rate of 0 the results are those of 30, so 20 of 0
    // has a cube of 8/27 and gives 33.75, cut to 33.
    struct Case {
        int Rate, Desired, Segment;
        bool Hides;
    } const cases[] = {
        {30, 30, 10, false}, {60, 30, 10, false}, {15, 30, 80, true}, {10, 30, 100, true},
        {0, 30, 100, true},  {30, 0, 10, false},  {20, 0, 33, true},
    };
    for (Case const& c : cases) {
        FPSCounter::CurrentFrameRate = c.Rate;
        Session.DesiredFrameRate = c.Desired;
        // A period of 30 keeps the beams alive through the single pass below. With a period of 1
        // the pass would free them and the checks would read deleted memory.
        RadBeam* pulse = Beam(RadBeam::KIND_PULSE, Coord(0, 0, 0), Coord(500, 0, 0), 30, 40.0);
        std::vector<RadBeam*> swings;
        // Which swings go is a matter of chance, so the test asks for at least one hidden beam.
        // Among 40, having none hidden at these low rates is practically impossible.
        for (int i = 0; i < 40; ++i)
            swings.push_back(Beam(RadBeam::KIND_SWING, Coord(0, 0, 0), Coord(0, 300, 0), 30, 50.0));
        RadBeam::Update_All();
        EXPECT_EQ(pulse->SegmentLength, double(c.Segment)) << c.Rate << " of " << c.Desired;
        int hidden = 0;
        for (RadBeam* swing : swings) hidden += Visible(swing) ? 0 : 1;
        EXPECT_EQ(hidden > 0, c.Hides) << c.Rate << " of " << c.Desired;
        while (Pool().Count() > 0) Free(Pool()[0]);
    }
}

TEST_F(Beams, ThePassFreesEachBeamOnItsLastStepAndLeavesOtherKinds) {
    RadBeam* short_beam = Beam(RadBeam::KIND_PULSE, Coord(0, 0, 0), Coord(100, 0, 0), 2, 40.0);
    // Hidden with a period of 3: it still ages in the pass and goes on the third one, so hiding a
    // beam does not keep it in the pool.
    RadBeam* hidden = Beam(RadBeam::KIND_SWING, Coord(0, 0, 0), Coord(0, 100, 0), 3, 40.0);
    Hide(hidden);
    RadBeam* odd = RadBeam::Allocate(3);
    RadBeam::Update_All();
    EXPECT_EQ(Pool().Count(), 3);
    // The second step is the last for the beam of period 2, and the pass deletes it. From here on
    // short_beam dangles and must not be read.
    RadBeam::Update_All();
    ASSERT_EQ(Pool().Count(), 2);
    EXPECT_EQ(Pool()[0], hidden);
    RadBeam::Update_All();
    ASSERT_EQ(Pool().Count(), 1);
    EXPECT_EQ(Pool()[0], odd);
    EXPECT_EQ(odd->Age, 0) << "a beam of another kind is left alone";
    (void)short_beam;
}

// The model writes a B line with the settings of a beam, then the L and S lines it expects of it.
// The test rebuilds the beam from the B line, steps it, and writes its own lines in the same
// order, so the two lists can be compared index by index.
TEST_F(Beams, TheGeometryEqualsTheModelOverSeededBeams) {
    tv2test::TempDir dir;
    std::string const tables = beamtest::Write_Tables(dir);
    std::vector<std::string> const want =
        beamtest::Model(dir, {"beams", TV2_EDITION_WORD, tables, Hex_Diag(), std::to_string(OriginX),
                              std::to_string(OriginY), "122", "2000"});
    ASSERT_FALSE(want.empty());
    // No segment of these beams is off the view.
    TacticalRect = TRect<int>(-100000, -100000, 200000, 200000);
    std::vector<std::string> got;
    int beams = 0;
    for (std::string const& line : want) {
        // The model's L and S lines are its answers; they are passed over here and compared at the
        // end.
        if (line.empty() || line[0] != 'B') continue;
        ++beams;
        std::istringstream in(line.substr(2));
        int kind = 0, period = 0, delay = 0, segment = 0, r = 0, g = 0, b = 0, zadjust = 0, visible = 0;
        Coord from, to;
        double amplitude = 0.0, phase = 0.0;
        in >> kind >> from.X >> from.Y >> from.Z >> to.X >> to.Y >> to.Z >> period >> amplitude >> phase >>
            delay >> segment >> r >> g >> b >> zadjust >> visible;
        ASSERT_FALSE(in.fail()) << line;
        // The B line is copied as it stands, to keep both lists in step.
        got.push_back(line);
        RadBeam* beam = RadBeam::Allocate(kind);
        beam->Set_Source(from)->Set_Target(to)->Set_Period(period)->Set_Amplitude(amplitude)->Set_Phase(
            phase);
        beam->Set_Start_Delay(delay)->Set_Color(RGBClass(r, g, b));
        Set_Segment(beam, segment);
        beam->ZAdjust = zadjust;
        if (visible == 0) Hide(beam);
        // A beam that has not ended after 40 steps is dropped there; the line counts agree only if
        // the model stops at the same step.
        for (int step = 0; step < 40; ++step) {
            // Clearing before the step puts just this step's lines ahead of its S line.
            lines.Lines.clear();
            bool const ended = Step(beam);
            for (Line const& drawn : lines.Lines) got.push_back("L " + beamtest::Text(drawn));
            char text[160];
            // Seventeen significant digits tell any two doubles apart, so comparing the text
            // compares the brightness exactly.
            std::snprintf(text, sizeof text, "S %d %.17g %d %d %d %d", beam->Age, beam->Brightness,
                          int(beam->SegmentColor.Red), int(beam->SegmentColor.Green),
                          int(beam->SegmentColor.Blue), int(ended));
            got.push_back(text);
            if (ended) break;
        }
        Free(beam);
    }
    EXPECT_EQ(beams, 2000);
    // This has to stop the test on a mismatch, since the loop below indexes got by the size of
    // want.
    ASSERT_EQ(got.size(), want.size());
    int failures = 0;
    std::string beam_line;
    for (size_t i = 0; i < want.size(); ++i) {
        if (want[i][0] == 'B') beam_line = want[i];
        // All differing lines are counted, but just the first five are printed, with the B line
        // they belong to, so that one wrong formula does not flood the output.
        if (got[i] != want[i] && ++failures <= 5)
            ADD_FAILURE() << beam_line << "\n  engine " << got[i] << "\n  model  " << want[i];
    }
    EXPECT_EQ(failures, 0);
}

#if TV2_EDITION_QM
TEST_F(Beams, APersistentPulseFollowsItsTargetSwellsAndShrinksAndEndsWhenLetGo) {
    UnitClass target(nullptr, nullptr);
    target.Location = Coord(600, 0, 0);
    RadBeam* beam = Beam(RadBeam::KIND_PULSE, Coord(0, 0, 0), target.Target_Coord(), 3, 40.0);
    beam->Set_Persistent(true)->Set_Pulse_Direction(1);
    beam->TargetObject = &target;
    std::vector<int> ages;
    for (int step = 0; step < 8; ++step) {
        // The target moves before each draw, and the beam has to end up at the new point, so it
        // must read TargetObject again on each step and not keep the Target it was given.
        target.Location.Y = 100 * step;
        lines.Lines.clear();
        // The third step brings the age to the period of 3, where a pulse that is not persistent
        // would end.
        EXPECT_FALSE(beam->Draw_Pulse()) << step;
        ages.push_back(beam->Age);
        EXPECT_EQ(beam->Target, target.Target_Coord()) << step;
        ASSERT_FALSE(lines.Lines.empty());
        Point2D const end = Pixel(beam->Target);
        // The last segment ends within a segment's step of the moving target.
        EXPECT_NEAR(lines.Lines.back().To.X, end.X, 12) << step;
    }
    // The counter climbs to the period and turns; on the way down it turns once it falls below 1.
    EXPECT_EQ(ages, (std::vector<int>{1, 2, 3, 2, 1, 0, 1, 2}));
    beam->Set_Persistent(false);
    beam->TargetObject = nullptr;
    // The loop left the age at 2, climbing, so this one step reaches the period of 3.
    EXPECT_TRUE(beam->Draw_Pulse()) << "once let go it ends when its counter reaches the period";
}

TEST_F(Beams, APersistentPulseWhoseTargetLeavesStaysAtItsLastPoint) {
    auto* target = new UnitClass(nullptr, nullptr);
    target->Location = Coord(600, 200, 0);
    // Source and target start at the same point. That the beam reaches the unit after one step
    // shows the draw takes its end from TargetObject.
    RadBeam* beam = Beam(RadBeam::KIND_PULSE, Coord(0, 0, 0), Coord(0, 0, 0), 3, 40.0);
    beam->Set_Persistent(true);
    beam->TargetObject = target;
    beam->Draw_Pulse();
    // Copied before the unit is deleted, since it cannot be asked afterwards.
    Coord const last = target->Target_Coord();
    EXPECT_EQ(beam->Target, last);
    delete target;
    // Deleting the unit must clear the pointer in the beam, or the draws below would read freed
    // memory.
    EXPECT_EQ(beam->TargetObject, nullptr);
    // From age 1 these four steps pass the period of 3 and turn back. Losing the target does not
    // end a persistent beam.
    for (int step = 0; step < 4; ++step) EXPECT_FALSE(beam->Draw_Pulse());
    EXPECT_EQ(beam->Target, last);
}
#endif

// Pictures: the engine's beam at four ages, and the model's lines of the same beam through the
// same line primitive.
TEST_F(Beams, APulseAndASwingAtFourAgesAsTheModelDrawsThem) {
    tv2test::TempDir dir;
    std::string const tables = beamtest::Write_Tables(dir);
    struct Case {
        int Kind;
        Coord From, To;
        int Period;
        double Amplitude;
        int Segment;
    } const cases[] = {
        {RadBeam::KIND_PULSE, Coord(-300, 200, 300), Coord(900, 500, 0), 15, 40.0, 10},
        {RadBeam::KIND_SWING, Coord(200, -200, 0), Coord(1100, 700, 100), 12, 300.0, 20},
    };
    int const ages[] = {0, 3, 6, 11};
    for (Case const& c : cases) {
        std::vector<std::string> const model = beamtest::Model(dir, {"radbeam",
                                                                     TV2_EDITION_WORD,
                                                                     tables,
                                                                     Hex_Diag(),
                                                                     std::to_string(OriginX),
                                                                     std::to_string(OriginY),
                                                                     std::to_string(c.Kind),
                                                                     std::to_string(c.From.X),
                                                                     std::to_string(c.From.Y),
                                                                     std::to_string(c.From.Z),
                                                                     std::to_string(c.To.X),
                                                                     std::to_string(c.To.Y),
                                                                     std::to_string(c.To.Z),
                                                                     std::to_string(c.Period),
                                                                     std::to_string(c.Amplitude),
                                                                     "0",
                                                                     "0",
                                                                     std::to_string(c.Segment),
                                                                     "90",
                                                                     "255",
                                                                     "60",
                                                                     "-4",
                                                                     "12"});
        // One empty step is there from the start to take the lines before the first marker, so
        // steps[0] holds those of age 0.
        std::vector<std::vector<Line>> steps(1);
        for (std::string const& line : model) {
            if (line == "step")
                steps.emplace_back();
            else
                steps.back().push_back(beamtest::Parse_Line(line));
        }
        // The oldest picture is of age 11 and indexes the twelfth step.
        ASSERT_GE(steps.size(), 12u);
        for (int age : ages) {
            beamtest::Pictures pictures;
            // A fresh beam for each age, stepped up from zero. The colour and the depth adjustment
            // repeat the values passed to the model above.
            RadBeam* beam = Beam(c.Kind, c.From, c.To, c.Period, c.Amplitude, RGBClass(90, 255, 60));
            Set_Segment(beam, c.Segment);
            beam->ZAdjust = -4;
            LogicalSurface = &lines;
            for (int step = 0; step <= age; ++step) {
                // Earlier steps go to the recording surface. Switching just before the wanted step
                // keeps them out of the picture.
                if (step == age) pictures.Use(pictures.ours);
                Step(beam);
            }
            pictures.Draw_Theirs(steps[size_t(age)]);
            EXPECT_EQ(beamtest::Pictures::Pixels(pictures.ours), beamtest::Pictures::Pixels(pictures.theirs))
                << "kind " << c.Kind << " age " << age;
            // Two blank pictures would be equal too, so the comparison means something only if
            // enough pixels were drawn.
            EXPECT_GT(beamtest::Pictures::Drawn(pictures.ours), 50) << "kind " << c.Kind << " age " << age;
            Free(beam);
            LogicalSurface = &lines;
            // The pictures leave scope at the end of this pass, so the drawing globals are put
            // back before the next beam is stepped.
            DepthBuffer = nullptr;
            AlphaBuffer = nullptr;
        }
    }
}

} // namespace radbeam_test
