// Thrown objects: resting, flat and sloped bounces, cliff faces, bridge decks, walls, the random
// throw and the speed limit, each worked by hand from the motion rules.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "combat/bounce.h"
#include "foundation/coord.h"
#include "foundation/fastmath.h"
#include "foundation/quat.h"
#include "foundation/random.h"
#include "game/scenario.h"
#include "graphics/voxmat.h"
#include "map/cell.h"
#include "map/map.h"
#include "tests/engine/map/test_maps.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace bounce_test {

struct BounceWorld : testing::Test {
    void SetUp() override {
        Init_Voxel_Matrices();
        tv2test::Make_Map(16, 40);
        play.Start();
    }
    void TearDown() override {
        play.Stop();
        Map.Free_Cells();
        // Cells off the map's diamond are the one shared stand-in cell: leave it level for the
        // cases that run after these in the same process.
        MapClass::Invalid_Cell().Level = 0;
    }
    static CellClass& At(int x, int y) { return Map[Cell(short(x), short(y))]; }
    static Coord Centre(int x, int y, int z) { return Coord(x * 256 + 128, y * 256 + 128, z); }

    // Flat ground of level 0 around the cell the cases use.
    BounceClass Thrown(Coord const& at, Vector3 const& velocity, double elasticity, double gravity = 1.4,
                       double max_speed = 0.0) {
        BounceClass b;
        b.Init(at, elasticity, gravity, max_speed, velocity, 0.0);
        return b;
    }

    tv2test::ScenarioInPlay play;
};

TEST_F(BounceWorld, OneLeptonAboveFlatGroundRestsInTheFirstFrame) {
    BounceClass b = Thrown(Centre(20, 20, 1), Vector3(0, 0, 0), 0.5);
    // vz = -1.4 takes it to -0.4: it lands at 0 with 0.7 upwards, which truncates to no motion.
    EXPECT_EQ(b.AI(), BounceClass::BOUNCE_AT_REST);
    EXPECT_FLOAT_EQ(b.Position.Z, 0.0f);
    EXPECT_FLOAT_EQ(b.Velocity.Z, 0.7f);
    EXPECT_EQ(b.Get_Remaining_Motion(), 0);
}

TEST_F(BounceWorld, FlightWithoutContactOnlyFalls) {
    BounceClass b = Thrown(Centre(20, 20, 300), Vector3(2.5f, -1.5f, 4.0f), 0.5);
    EXPECT_EQ(b.AI(), BounceClass::BOUNCE_NONE);
    EXPECT_FLOAT_EQ(b.Position.X, 20 * 256 + 128 + 2.5f);
    EXPECT_FLOAT_EQ(b.Position.Y, 20 * 256 + 128 - 1.5f);
    EXPECT_FLOAT_EQ(b.Position.Z, 300 + float(4.0f - 1.4));
    EXPECT_FLOAT_EQ(b.Velocity.Z, float(4.0f - 1.4));
    Coord const c = b.Get_Bounce_Coord();
    EXPECT_EQ(c.X, 20 * 256 + 130);
    EXPECT_EQ(c.Y, 20 * 256 + 126);
    EXPECT_EQ(c.Z, 302);
}

TEST_F(BounceWorld, ElasticityOneOnFlatGroundReversesTheVerticalSpeedOnly) {
    BounceClass b = Thrown(Centre(20, 20, 5), Vector3(5, -3, -10), 1.0);
    EXPECT_EQ(b.AI(), BounceClass::BOUNCE_BOUNCED);
    EXPECT_FLOAT_EQ(b.Velocity.X, 5.0f);
    EXPECT_FLOAT_EQ(b.Velocity.Y, -3.0f);
    EXPECT_FLOAT_EQ(b.Velocity.Z, float(10.0f + 1.4));
    EXPECT_FLOAT_EQ(b.Position.Z, 0.0f);
    // sqrt(5*5 + 3*3 + 11*11) = 12.4
    EXPECT_EQ(b.Get_Remaining_Motion(), 12);
}

TEST_F(BounceWorld, ElasticityScalesEveryComponentOfTheBounce) {
    BounceClass b = Thrown(Centre(20, 20, 2), Vector3(8, 4, -6.6f), 0.5);
    EXPECT_EQ(b.AI(), BounceClass::BOUNCE_BOUNCED);
    EXPECT_FLOAT_EQ(b.Velocity.X, 4.0f);
    EXPECT_FLOAT_EQ(b.Velocity.Y, 2.0f);
    EXPECT_FLOAT_EQ(b.Velocity.Z, 4.0f);
}

TEST_F(BounceWorld, FarBelowTheGroundKeepsItsHeightButStillBounces) {
    At(20, 20).Level = 3; // ground 312
    BounceClass b = Thrown(Centre(20, 20, 150), Vector3(0, 0, 0), 1.0);
    Vector3 p = b.Position, v = b.Velocity;
    EXPECT_TRUE(Ballistic_Move(p, v, 1.4, 1.0, 0.0));
    EXPECT_FLOAT_EQ(p.Z, float(150 - 1.4f)); // more than 100 below: not lifted
    EXPECT_FLOAT_EQ(v.Z, 1.4f);
    p.Z = 250;
    v = Vector3(0, 0, 0);
    EXPECT_TRUE(Ballistic_Move(p, v, 1.4, 1.0, 0.0));
    EXPECT_FLOAT_EQ(p.Z, 312.0f); // within 100: lifted onto the ground
}

// The bounce on a slope mirrors the velocity in the slope's plane: with elasticity 1 the speed is
// kept and the part along the surface normal changes sign (velocities taken with y flipped).
TEST_F(BounceWorld, SlopedGroundMirrorsTheVelocityInItsPlane) {
    for (int ramp = 1; ramp <= 20; ++ramp) {
        SCOPED_TRACE(ramp);
        At(20, 20).SlopeIndex = static_cast<unsigned char>(ramp);
        Vector3 p(20 * 256 + 128, 20 * 256 + 128, -50), v(3, 7, -20);
        Vector3 const before(v.X, v.Y, float(v.Z - 1.4));
        ASSERT_TRUE(Ballistic_Move(p, v, 1.4, 1.0, 0.0));
        Vector3 const n = Get_Slope_Matrix(ramp).Rotate_Vector(Vector3(0, 0, 1));
        auto dot = [&](Vector3 const& a) { return a.X * n.X - a.Y * n.Y + a.Z * n.Z; };
        auto length = [](Vector3 const& a) { return std::sqrt(a.X * a.X + a.Y * a.Y + a.Z * a.Z); };
        EXPECT_NEAR(dot(v), -dot(before), 1e-3);
        EXPECT_NEAR(length(v), length(before), 1e-3);
        // The slopes tilt at most 45 degrees, so a fall always leaves upwards.
        EXPECT_GT(v.Z, 0.0f);
    }
}

TEST_F(BounceWorld, EnteringACellTwoLevelsHigherThroughItsSideIsThrownBack) {
    At(21, 20).Level = 2; // ground 208, east of the start cell
    Coord const start(20 * 256 + 250, 20 * 256 + 128, 150);
    BounceClass b = Thrown(start, Vector3(10, 0, 0), 0.5);
    b.Spin = Quaternion(0.6f, 0.0f, 0.0f, 0.8f);
    EXPECT_EQ(b.AI(), BounceClass::BOUNCE_BOUNCED);
    // Back where it was, moving west at half speed off the east face.
    EXPECT_FLOAT_EQ(b.Position.X, float(start.X));
    EXPECT_FLOAT_EQ(b.Position.Z, 150.0f);
    EXPECT_FLOAT_EQ(b.Velocity.X, -5.0f);
    EXPECT_FLOAT_EQ(b.Velocity.Y, 0.0f);
    EXPECT_FLOAT_EQ(b.Velocity.Z, 0.0f);
    // The spin turned round at the bounce, and this frame's rotation used it.
    EXPECT_FLOAT_EQ(b.Spin.X, -0.6f);
    EXPECT_FLOAT_EQ(b.Spin.W, 0.8f);
    EXPECT_NEAR(b.Orientation.X, -0.6f, 1e-5);
    EXPECT_NEAR(b.Orientation.W, 0.8f, 1e-5);
}

TEST_F(BounceWorld, OneLevelUpIsClimbedNotThrownBack) {
    At(21, 20).Level = 1; // ground 104
    BounceClass b = Thrown(Coord(20 * 256 + 250, 20 * 256 + 128, 60), Vector3(10, 0, 0), 0.5);
    EXPECT_EQ(b.AI(), BounceClass::BOUNCE_BOUNCED);
    EXPECT_FLOAT_EQ(b.Position.X, 20 * 256 + 260.0f);
    EXPECT_FLOAT_EQ(b.Position.Z, 104.0f);
    EXPECT_FLOAT_EQ(b.Velocity.X, 5.0f);
}

TEST_F(BounceWorld, BridgeDecksCatchFromAboveAndStopFromBelow) {
    At(20, 20).Flags |= CellClass::FLAG_BRIDGE_HERE;
    int const deck = BRIDGE_LEPTON_HEIGHT;
    {
        Vector3 p(20 * 256 + 128, 20 * 256 + 128, float(deck + 1)), v(0, 0, -2);
        EXPECT_TRUE(Ballistic_Move(p, v, 1.4, 1.0, 0.0));
        EXPECT_FLOAT_EQ(p.Z, float(deck));
        EXPECT_FLOAT_EQ(v.Z, 3.4f);
    }
    {
        Vector3 p(20 * 256 + 128, 20 * 256 + 128, float(deck - 5)), v(0, 0, 10);
        EXPECT_TRUE(Ballistic_Move(p, v, 1.4, 1.0, 0.0));
        EXPECT_FLOAT_EQ(p.Z, float(deck - 20));
        EXPECT_FLOAT_EQ(v.Z, float(-(10 - 1.4)));
    }
    {
        // Under the deck and clear of it: free flight.
        Vector3 p(20 * 256 + 128, 20 * 256 + 128, 200), v(0, 0, 5);
        EXPECT_FALSE(Ballistic_Move(p, v, 1.4, 1.0, 0.0));
    }
    // Lying on the deck reads as lying on the ground.
    BounceClass b = Thrown(Centre(20, 20, deck), Vector3(0, 0, 0), 0.5);
    EXPECT_EQ(b.Get_Remaining_Motion(), 0);
    At(20, 20).Flags &= ~unsigned(CellClass::FLAG_BRIDGE_HERE);
    // trunc(416 x 1.4) = 582, through the table square root, which may read a hair low.
    EXPECT_NEAR(b.Get_Remaining_Motion(), 582, 1);
}

TEST_F(BounceWorld, AWallBouncesLowObjectsAndLetsHighOnesPass) {
    At(20, 20).OverlayTypeIndex = 2;
    Vector3 p(20 * 256 + 128, 20 * 256 + 128, 100), v(4, 0, 1.4f);
    EXPECT_TRUE(Ballistic_Move(p, v, 1.4, 1.0, 0.0));
    EXPECT_FLOAT_EQ(p.Z, 0.0f); // snapped to the ground it stands on
    p = Vector3(20 * 256 + 128, 20 * 256 + 128, 151);
    v = Vector3(4, 0, 1.4f);
    EXPECT_FALSE(Ballistic_Move(p, v, 1.4, 1.0, 0.0));
}

TEST_F(BounceWorld, ASpeedLimitShortensTheVelocity) {
    Vector3 p(20 * 256 + 128, 20 * 256 + 128, 1000), v(30, 0, 41.4f);
    EXPECT_FALSE(Ballistic_Move(p, v, 1.4, 1.0, 10.0));
    // (30, 0, 40) has length 50.
    EXPECT_NEAR(v.X, 6.0f, 1e-3);
    EXPECT_NEAR(v.Z, 8.0f, 1e-3);
    EXPECT_NEAR(p.Z, 1008.0f, 1e-3);
}

TEST_F(BounceWorld, ThrowWithNoSpeedOnlyFalls) {
    BounceClass b;
    Random2Class copy = Scen->RandomNumber;
    b.Init(Centre(20, 20, 500), 0.5, 99.0, 0.0, 0.0);
    EXPECT_EQ(b.Velocity.X, 0.0f);
    EXPECT_EQ(b.Velocity.Y, 0.0f);
    EXPECT_EQ(b.Velocity.Z, 0.0f);
    EXPECT_EQ(b.Gravity, 3.0);
    EXPECT_EQ(b.MaxSpeed, 0.0);
    EXPECT_EQ(b.Elasticity, 0.5);
    EXPECT_EQ(b.Spin, Quaternion(0, 0, 0, 1));
    EXPECT_EQ(b.Orientation, Quaternion(0, 0, 0, 1));
    for (int i = 0; i < 6; ++i) copy();
    EXPECT_EQ(copy.Position, Scen->RandomNumber.Position);
    EXPECT_EQ(b.AI(), BounceClass::BOUNCE_NONE);
    EXPECT_FLOAT_EQ(b.Position.Z, 497.0f);
}

// The throw's draws, worked with the library's trigonometry (the tables agree to a few parts in ten
// thousand).
TEST_F(BounceWorld, ThrowFollowsItsThreeDrawsAndTheSpinAxisItsNextThree) {
    for (int seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE(seed);
        Scen->RandomNumber = Random2Class(unsigned(seed * 7919));
        Random2Class copy = Scen->RandomNumber;
        double const r1 = copy(0, 2147483646) / 2147483646.0;
        double const r2 = copy(0, 2147483646) / 2147483646.0;
        double const r3 = copy(0, 2147483646) / 2147483646.0;
        BounceClass b;
        b.Init(Centre(20, 20, 500), 0.5, 0.0, 2.0, 6.0);
        double const speed = (2.0 + 4.0 * r1) * 3.0;
        double const heading = r2 * 2 * M_PI, elevation = (r3 + 1) * M_PI / 4;
        EXPECT_NEAR(b.Velocity.X, std::cos(elevation) * std::cos(heading) * speed, 1e-2);
        EXPECT_NEAR(b.Velocity.Y, std::cos(elevation) * std::sin(heading) * speed, 1e-2);
        EXPECT_NEAR(b.Velocity.Z, std::sin(elevation) * speed, 1e-2);
        EXPECT_GE(b.Velocity.Z * b.Velocity.Z + 1e-3,
                  b.Velocity.X * b.Velocity.X + b.Velocity.Y * b.Velocity.Y); // 45 degrees or steeper

        // The spin axis: rotate by a known angle about it.
        Scen->RandomNumber = Random2Class(unsigned(seed * 31));
        copy = Scen->RandomNumber;
        double const e = copy(-65535, 65535) / 65535.0, g = copy(-65535, 65535) / 65535.0,
                     h = copy(-65535, 65535) / 65535.0;
        double const l = std::sqrt(e * e + g * g + h * h);
        BounceClass s;
        s.Init(Centre(20, 20, 500), 0.5, 1.4, 0.0, Vector3(0, 0, 0), 1.0);
        double const half = std::sin(0.5);
        EXPECT_NEAR(s.Spin.X, e / l * half, 1e-4);
        EXPECT_NEAR(s.Spin.Y, g / l * half, 1e-4);
        EXPECT_NEAR(s.Spin.Z, h / l * half, 1e-4);
        EXPECT_NEAR(s.Spin.W, std::cos(0.5), 1e-4);
    }
}

TEST_F(BounceWorld, TheMatrixIsTheOrientation) {
    BounceClass b = Thrown(Centre(20, 20, 500), Vector3(0, 0, 0), 0.5);
    Matrix3D const m = b.Get_Matrix();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_FLOAT_EQ(m.Row[r][c], r == c ? 1.0f : 0.0f);
    b.Orientation = Quaternion(0, 0, std::sin(0.25f), std::cos(0.25f)); // half a radian about z
    Vector3 const x = b.Get_Matrix().Rotate_Vector(Vector3(1, 0, 0));
    EXPECT_NEAR(x.X, std::cos(0.5), 1e-4);
    EXPECT_NEAR(std::fabs(x.Y), std::sin(0.5), 1e-4);
}

// Stepped ground as the model builds it: levels 0 to 4 over a block of cells, flat everywhere.
int Model_Level(int x, int y) {
    if (x < 10 || x > 30 || y < 10 || y > 30) return 0;
    return (x * x + 3 * y) % 5;
}

template <class T> void Append(std::vector<unsigned char>& bytes, T const* table, size_t count) {
    auto const* from = reinterpret_cast<unsigned char const*>(table);
    bytes.insert(bytes.end(), from, from + count * sizeof(T));
}

float Float_Bits(std::string const& hex) {
    uint32_t const u = uint32_t(std::strtoul(hex.c_str(), nullptr, 16));
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

uint32_t Bits_Of(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// What a run of the model's throws met: frames in which the engine and the model disagree are
// reported (the first five in full) and counted.
struct ThrowTally {
    int throws = 0, bounces = 0, cliffs = 0, ramp_bounces = 0, mismatches = 0;
};

// The engine replays the model's seeded throws ("run" with the arguments after the level height)
// frame by frame against the model's states, bit for bit.
ThrowTally Throw_Against_The_Model(std::vector<std::string> const& world) {
    tv2test::TempDir dir;
    std::vector<unsigned char> bytes;
    Append(bytes, sin_tab, 10244);
    Append(bytes, asin_tab, 4100);
    Append(bytes, tan_tab, 4100);
    Append(bytes, atan_tab, 4098);
    Append(bytes, sqrt_tab, 16384);
    std::string const tables = dir.write("tables.bin", bytes);
    std::vector<std::string> command = {"/usr/bin/python3",
                                        BOUNCE_MODEL,
                                        TV2_EDITION_QM ? "qm" : "tv2",
                                        tables,
                                        "116",
                                        "1000",
                                        "80",
                                        std::to_string(LEVEL_LEPTON_H)};
    command.insert(command.end(), world.begin(), world.end());
    tv2test::ChildResult const run = tv2test::run_child(command);
    ThrowTally tally;
    EXPECT_EQ(run.status, 0) << run.output;
    if (run.status != 0) return tally;

    std::istringstream in(run.output);
    BounceClass b;
    std::string word;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        words >> word;
        if (word == "throw") {
            int x, y, z;
            std::string vx, vy, vz;
            double e;
            words >> x >> y >> z >> vx >> vy >> vz >> e;
            b.Init(Coord(x, y, z), e, 1.399999976158142, 0.0,
                   Vector3(Float_Bits(vx), Float_Bits(vy), Float_Bits(vz)), 0.0);
            ++tally.throws;
            continue;
        }
        int const want = std::atoi(word.c_str());
        float expected[6];
        for (float& f : expected) {
            words >> word;
            f = Float_Bits(word);
        }
        Vector3 const before = b.Position;
        int const got = b.AI();
        if (got == BounceClass::BOUNCE_BOUNCED) ++tally.bounces;
        if (got != BounceClass::BOUNCE_NONE && b.Position.X == before.X && b.Position.Y == before.Y)
            ++tally.cliffs;
        if (got == BounceClass::BOUNCE_BOUNCED && Map[b.Get_Bounce_Coord()].SlopeIndex != 0)
            ++tally.ramp_bounces;
        float const actual[6] = {b.Position.X, b.Position.Y, b.Position.Z,
                                 b.Velocity.X, b.Velocity.Y, b.Velocity.Z};
        bool same = got == want;
        for (int i = 0; i < 6; ++i) same = same && Bits_Of(actual[i]) == Bits_Of(expected[i]);
        if (!same && ++tally.mismatches <= 5) {
            ADD_FAILURE() << "throw " << tally.throws << ": " << line << "\n got " << got << " " << actual[0]
                          << " " << actual[1] << " " << actual[2] << " " << actual[3] << " " << actual[4]
                          << " " << actual[5];
        }
    }
    return tally;
}

TEST_F(BounceWorld, SeededThrowsOverCliffsFollowTheModelFrameByFrame) {
    for (int x = 10; x <= 30; ++x)
        for (int y = 10; y <= 30; ++y) At(x, y).Level = static_cast<signed char>(Model_Level(x, y));
    ThrowTally const tally = Throw_Against_The_Model({});
    EXPECT_EQ(tally.throws, 1000);
    EXPECT_EQ(tally.mismatches, 0);
    // The seeds reach both answers of the ground: plain bounces and cliff faces.
    EXPECT_GT(tally.bounces, 100);
    EXPECT_GT(tally.cliffs, 10);
}

// DEMO40's plateau (level 4 over cells 30-35 x 40-45), its west and north sides cliffs over
// level 0, its east and south sides reached by four ramps each down to level 0, and a field of
// every ramp at mixed levels in the corner beyond them (5 x 4 cells from 36, 46).
struct WorldCell {
    int x, y, level, ramp;
};
std::vector<WorldCell> Plateau_World() {
    std::vector<WorldCell> cells;
    for (int y = 40; y <= 45; ++y)
        for (int x = 30; x <= 35; ++x) cells.push_back({x, y, 4, 0});
    for (int step = 0; step < 4; ++step) {
        // Rising towards the plateau: west on its east side (3), north on its south side (4).
        for (int y = 40; y <= 45; ++y) cells.push_back({36 + step, y, 3 - step, 3});
        for (int x = 30; x <= 35; ++x) cells.push_back({x, 46 + step, 3 - step, 4});
    }
    for (int y = 46; y <= 49; ++y)
        for (int x = 36; x <= 40; ++x) cells.push_back({x, y, (x + y) % 3, 1 + (x - 36) + 5 * (y - 46)});
    return cells;
}

TEST_F(BounceWorld, SeededThrowsOverThePlateausRampsAndCliffsFollowTheModelFrameByFrame) {
    tv2test::Make_Map(40, 40);
    tv2test::TempDir dir;
    std::string text;
    std::vector<bool> ramps_met(21, false);
    for (WorldCell const& c : Plateau_World()) {
        At(c.x, c.y).Level = static_cast<signed char>(c.level);
        At(c.x, c.y).SlopeIndex = static_cast<unsigned char>(c.ramp);
        text += std::to_string(c.x) + " " + std::to_string(c.y) + " " + std::to_string(c.level) + " " +
                std::to_string(c.ramp) + "\n";
        ramps_met[size_t(c.ramp)] = true;
    }
    for (int ramp = 0; ramp <= 20; ++ramp) EXPECT_TRUE(ramps_met[size_t(ramp)]) << "ramp " << ramp;
    ThrowTally const tally = Throw_Against_The_Model({dir.write("world.txt", text), "28", "40", "38", "50"});
    for (WorldCell const& c : Plateau_World()) {
        At(c.x, c.y).Level = 0;
        At(c.x, c.y).SlopeIndex = 0;
    }
    EXPECT_EQ(tally.throws, 1000);
    EXPECT_EQ(tally.mismatches, 0);
    // The seeds reach every answer of the ground: ramps, flat cells and cliff faces.
    EXPECT_GT(tally.ramp_bounces, 100);
    EXPECT_GT(tally.bounces - tally.ramp_bounces, 100);
    EXPECT_GT(tally.cliffs, 10);
}

} // namespace bounce_test
