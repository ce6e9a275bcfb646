// The flight maths of projectiles: the solver's known pitches, reach and launch speeds, the
// ballistic speed weapons take from their range, the steering of homing projectiles, and both
// against the python model over seeded cases with the engine's own tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/trajectory.h"
#include "combat/weapon.h"
#include "foundation/fastmath.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"

namespace {

// Preset in an output before a solver call, so that a refused call shows by the value still
// standing there. It has to differ from the pitches expected below. Being a constant that fits 16
// bits, it goes into DirType's braces without the cast that the run-time values further down need.
constexpr int UNWRITTEN = 0xBEEF;

// Raw pitches run backwards from the elevation: 0 is straight up, 0x2000 is 45 degrees, about
// 0x4000 is level, and larger values point down. The engine's own atan2 and sqrt are used because
// the exact comparisons below need the same table rounding; the standard functions could differ in
// the last bits.
int Pitch_Of(TVelocity3D<double> const& v) {
    return DirType::From_Radians(fastmath::atan2(v.Z, fastmath::sqrt(v.X * v.X + v.Y * v.Y))).Raw;
}

// The solver's own result is dropped here; a refusal is seen as UNWRITTEN coming back, so one
// integer comparison checks both the success and the pitch.
int Pitch(bool high, int speed, int distance, int height, double gravity) {
    DirType pitch{UNWRITTEN, 0};
    Calculate_Projectile_Pitch(high, speed, distance, height, gravity, pitch);
    return pitch.Raw;
}

// Blank lines are left out so that callers can hold the number of lines against the exact number
// of records they asked for.
std::vector<std::string> Model_Lines(std::string const& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

// Copies the entries' memory as it lies, in the host's byte order and with no header. The count is
// in entries, not bytes: it is multiplied by sizeof(T), so passing a byte size would read past the
// table.
template <class T> void Append(std::vector<unsigned char>& bytes, T const* table, size_t count) {
    auto const* from = reinterpret_cast<unsigned char const*>(table);
    bytes.insert(bytes.end(), from, from + count * sizeof(T));
}

// The tables in use, in the order and sizes the model reads them.
std::string Write_Tables(tv2test::TempDir const& dir) {
    // Nothing in the file marks where one table ends, so a changed count or order shifts the
    // tables after it, and the model has to change along with it.
    std::vector<unsigned char> bytes;
    Append(bytes, sin_tab, 10244);
    Append(bytes, asin_tab, 4100);
    Append(bytes, tan_tab, 4100);
    Append(bytes, atan_tab, 4098);
    Append(bytes, sqrt_tab, 16384);
    return dir.write("tables.bin", bytes);
}

// A failed run is reported with EXPECT, since gtest's ASSERT macros return without a value and
// don't compile in a function that returns a string. The output still goes back, so a caller has
// to check what it got, as the line counts below do.
std::string Trajectory_Model(std::vector<std::string> const& words) {
    std::vector<std::string> argv = {"/usr/bin/python3", TRAJECTORY_MODEL};
    argv.insert(argv.end(), words.begin(), words.end());
    tv2test::ChildResult const run = tv2test::run_child(argv);
    EXPECT_EQ(run.status, 0) << run.output;
    return run.output;
}

TEST(Solver, KnownPitchesOfBothArcs) {
    // The height is the target's minus the shooter's, so a target below is negative. On level
    // ground the two arcs mirror each other about 45 degrees and their raw pitches add up to
    // nearly 0x4000: 0x2BE8 + 0x140E = 0x3FF6.
    struct Case {
        int speed, distance, height;
        int low, high;
    } const cases[] = {
        {96, 1280, 0, 0x2BE8, 0x140E},
        {96, 640, 0, 0x3728, 0x08BD},
        {96, 1280, -208, 0x3480, 0x1201},
        // v squared equals g x: the two arcs meet at 45 degrees, one step short by the tables.
        {96, 1536, 0, 0x1FFE, 0x1FFE},
        // Down from a cliff to a close point the low arc points below the horizontal.
        {96, 256, -832, 0x710F, 0x02C4},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " " << c.distance << " " << c.height);
        EXPECT_EQ(Pitch(false, c.speed, c.distance, c.height, 6.0), c.low);
        EXPECT_EQ(Pitch(true, c.speed, c.distance, c.height, 6.0), c.high);
        EXPECT_TRUE(Is_Projectile_Trajectory_Valid(c.speed, c.distance, c.height, 6.0));
    }
    // 0x710F is 0x310F past level, which is about 69 degrees below the horizontal.
    EXPECT_GT(Pitch(false, 96, 256, -832, 6.0), 0x4000) << "a downward pitch";
}

// With a height above zero, neither the arc asked for nor the distance changes the answer in these
// cases, distance 0 included.
TEST(Solver, ATargetAboveIsAlwaysJustUnder45Degrees) {
    for (int distance : {0, 1, 256, 1280, 5000, 100000}) {
        SCOPED_TRACE(distance);
        EXPECT_EQ(Pitch(false, 96, distance, 10, 6.0), 0x1FFF);
        EXPECT_EQ(Pitch(true, 96, distance, 10, 6.0), 0x1FFF);
        double angle = 0.0;
        // Speed 0 could reach nothing, yet a height of 1 is enough for success and the fixed
        // angle. A caller that needs to know whether a higher target can be hit has to ask
        // Is_Projectile_Trajectory_Valid.
        EXPECT_TRUE(Calculate_Projectile_Angle(true, 0, distance, 1, 6.0, angle));
        EXPECT_EQ(angle, 0.78538225);
    }
}

TEST(Solver, OutOfReachFailsAndLeavesThePitch) {
    // A level shot reaches at most speed squared over gravity: 60 * 60 / 6 = 600 leptons, well
    // short of 1280. Both arcs are refused together, as they are the two roots of one quadratic.
    EXPECT_EQ(Pitch(false, 60, 1280, 0, 6.0), UNWRITTEN);
    EXPECT_EQ(Pitch(true, 60, 1280, 0, 6.0), UNWRITTEN);
    // The direction and angle forms leave their output alone on refusal just as the pitch form
    // does, so a caller may preset a fallback.
    DirType dir{UNWRITTEN, 0};
    EXPECT_FALSE(Calculate_Projectile_Dir(60, 1280, 0, 6.0, dir));
    EXPECT_EQ(dir.Raw, UNWRITTEN);
    double angle = -1.0;
    EXPECT_FALSE(Calculate_Projectile_Angle(false, 60, 1280, 0, 6.0, angle));
    EXPECT_EQ(angle, -1.0);
    EXPECT_FALSE(Is_Projectile_Trajectory_Valid(60, 1280, 0, 6.0));
    // The reach check has no shortcut for a higher target: out of reach is out of reach.
    EXPECT_FALSE(Is_Projectile_Trajectory_Valid(10, 5000, 300, 6.0));
}

TEST(Solver, AZeroHorizontalDistanceAnswersWithoutFault) {
    // Level: the low arc is flat and the high one straight up; below: the solution is near vertical.
    EXPECT_EQ(Pitch(false, 96, 0, 0, 6.0), 0x3FFF);
    // Raw 0 is straight up, where the high arc of a level shot ends as the distance shrinks to
    // nothing.
    EXPECT_EQ(Pitch(true, 96, 0, 0, 6.0), 0x0000);
    EXPECT_TRUE(Is_Projectile_Trajectory_Valid(96, 0, 0, 6.0));
    EXPECT_TRUE(Is_Projectile_Trajectory_Valid(96, 0, -500, 6.0));
    // Any written pitch passes here; the call is held to giving an answer, not to its value.
    EXPECT_NE(Pitch(false, 96, 0, -500, 6.0), UNWRITTEN);
    DirType dir{UNWRITTEN, 0};
    EXPECT_TRUE(Calculate_Projectile_Dir(96, 0, -500, 6.0, dir));
    // Speed 0 at distance 0 divides 0 by 0 for the elevation; the call still answers.
    double angle = 0.0;
    // Neither the result nor the angle is checked: the calls pass by returning, once for a level
    // target and once for one below.
    Calculate_Projectile_Angle(false, 0, 0, 0, 6.0, angle);
    Calculate_Projectile_Angle(true, 0, 0, -10, 6.0, angle);
}

// The factor stands under the root: speed = sqrt(distance * gravity * 1.2), truncated. For 1280
// and 6 that is sqrt(9216) = 96 exactly; for 1280 and 3, sqrt(4608) = 67.9 becomes 67. The speed
// itself is thus about 1.095 times the least one that reaches on the level.
TEST(Solver, LaunchSpeedIs1Point2TimesTheLevelMinimum) {
    struct Case {
        int distance;
        double gravity;
        int speed;
    } const cases[] = {{1280, 6.0, 96}, {1280, 3.0, 67}, {256, 6.0, 42}, {0, 6.0, 0}, {2560, 6.0, 135}};
    for (Case const& c : cases)
        EXPECT_EQ(Calculate_Projectile_Speed(c.distance, c.gravity), c.speed)
            << c.distance << " " << c.gravity;
    // Both arcs exist at that speed.
    EXPECT_TRUE(Is_Projectile_Trajectory_Valid(Calculate_Projectile_Speed(1280, 6.0), 1280, 0, 6.0));
}

struct MaxSpeed : RulesWorld {};

// Init_Max_Speed works from Range in leptons, 256 to a cell, and overwrites Speed. Five cells give
// sqrt(1280 * 6 * 1.2) = 96 for the shell; the floater falls at half the gravity, so it gets
// sqrt(1280 * 3 * 1.2) = 67.
TEST_F(MaxSpeed, ABallisticWeaponTakesTheSpeedOfItsRange) {
    Rule->Gravity = 6;
    BulletTypeClass* shell = BulletTypeClass::Find_Or_Make("DSHELL");
    BulletTypeClass* floater = BulletTypeClass::Find_Or_Make("DFLOAT");
    floater->Floater = true;
    WeaponTypeClass* gun = WeaponTypeClass::Find_Or_Make("DGUN");
    struct Case {
        double cells;
        int shell, floater;
    } const cases[] = {{1, 42, 30},  {2, 60, 42},  {3, 74, 52},  {4, 85, 60},   {5, 96, 67},
                       {6, 105, 74}, {7, 113, 80}, {8, 121, 85}, {10, 135, 96}, {5.75, 102, 72}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.cells);
        gun->Range = int(c.cells * 256);
        // 7 is no expected speed of the table, so a call that left Speed alone would show. The
        // second call starts from the shell's speed and must still answer from the range.
        gun->Speed = 7;
        gun->Projectile = shell;
        gun->Init_Max_Speed();
        EXPECT_EQ(gun->Speed, c.shell);
        gun->Projectile = floater;
        gun->Init_Max_Speed();
        EXPECT_EQ(gun->Speed, c.floater);
    }
    // A homing projectile and no projectile keep the speed the key gave.
    BulletTypeClass* missile = BulletTypeClass::Find_Or_Make("DMISSILE");
    missile->ROT = 8;
    // Range still holds 1472 from the last case, for which a ballistic shell gets 102, so 76
    // staying put shows that no ballistic speed was stored.
    gun->Speed = 76;
    gun->Projectile = missile;
    gun->Init_Max_Speed();
    EXPECT_EQ(gun->Speed, 76);
    gun->Projectile = nullptr;
    gun->Init_Max_Speed();
    EXPECT_EQ(gun->Speed, 76);
}

TEST_F(MaxSpeed, AShotsSpeedIsBallisticForItsDistanceUnlessItHomes) {
    // sqrt(distance x gravity x 1.2) truncated; a floater falls at half the rules' gravity.
    Rule->Gravity = 6;
    BulletTypeClass* shell = BulletTypeClass::Find_Or_Make("DSHELL");
    BulletTypeClass* floater = BulletTypeClass::Find_Or_Make("DFLOAT");
    floater->Floater = true;
    BulletTypeClass* missile = BulletTypeClass::Find_Or_Make("DMISSILE");
    missile->ROT = 8;
    WeaponTypeClass* gun = WeaponTypeClass::Find_Or_Make("DGUN");
    // The stored speed differs from the 96 that a range of 1280 gives, so the homing cases can't
    // pass by a ballistic result.
    gun->Speed = 76;
    gun->Range = 1280;
    struct Case {
        BulletTypeClass* projectile;
        int distance, speed;
    } const cases[] = {{shell, 1280, 96},   {shell, 2560, 135},  {shell, 256, 42},
                       {shell, 0, 0},       {floater, 1280, 67}, {floater, 2560, 96},
                       {missile, 1280, 76}, {missile, 0, 76},    {nullptr, 1280, 76}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.distance);
        gun->Projectile = c.projectile;
        // The distance is not held to the range: 2560 is twice the 1280 set above and still gives
        // the shell 135. The answer is for one shot, so Speed has to stay as it was.
        EXPECT_EQ(gun->Get_Speed(c.distance), c.speed);
        EXPECT_EQ(gun->Speed, 76);
    }
}

TEST_F(MaxSpeed, TheFirstRulesReadingUsesTheGravityBeforeAudioVisualIsRead) {
    // The rules reader fixes weapon speeds with the objects, before [AudioVisual]: a first
    // reading still sees the default gravity 3, a second one the file's 6.
    HXINIClass ini;
    Load_Rules_Text(ini, "[InfantryTypes]\n0=DSOLDIER\n[DSOLDIER]\nPrimary=DCANNON\n[DCANNON]\nRange=5\n"
                         "Projectile=DSHELL\n[DSHELL]\nArcing=yes\n[AudioVisual]\nGravity=6\n");
    // Answering -1 for an unknown weapon keeps a failed reading from indexing the list with a bad
    // index, and no expected speed equals it.
    auto cannon_speed = [] {
        int const index = WeaponTypeClass::From_Name("DCANNON");
        return index >= 0 ? Weapons[index]->Speed : -1;
    };
    testing::internal::CaptureStderr();
    Rule->Initialize(ini);
    // The new gravity is in place by now, yet the cannon has sqrt(1280 * 3 * 1.2) = 67, because
    // its speed was fixed earlier in the same pass. The second pass starts with 6 and gives 96.
    EXPECT_EQ(Rule->Gravity, 6);
    EXPECT_EQ(cannon_speed(), 67);
    Rule->Initialize(ini);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(cannon_speed(), 96);
}

// The raw pitch falls from about 0x4000 to 0x2000, eight steps of 1024. Twelve frames therefore
// leave about five at 45 degrees; three are demanded, which leaves room for table rounding to cost
// a frame.
TEST(Steering, WithoutATargetThePitchClimbsByTheTurnStepTo45Degrees) {
    Coord coord(1000, 1000, 500);
    TVelocity3D<double> v(60.0, 0.0, 0.0);
    int at_45 = 0;
    for (int frame = 1; frame <= 12; ++frame) {
        SCOPED_TRACE(frame);
        // The pitch read back through the tables, less one turn step, until within a step of 45.
        int const before = Pitch_Of(v);
        int const set = before - 0x2000 > 1024 ? before - 1024 : 0x2000;
        // The expectation is built with the same engine call as the steering, so the components
        // can be compared for equality, without a tolerance.
        TVelocity3D<double> expected = v;
        expected.Set_Pitch(DirType{static_cast<unsigned short>(set), 0});
        Coord const from = coord;
        int const speed =
            Projectile_Motion(coord, v, COORD_NONE, DirType{1024, 0}, false, false, false, false);
        EXPECT_EQ(v.X, expected.X);
        EXPECT_EQ(v.Y, expected.Y);
        EXPECT_EQ(v.Z, expected.Z);
        // Without a target the steering comes first and the move uses the new velocity, each axis
        // truncated toward zero on its own. With a target the move comes first, as the level test
        // further down shows.
        EXPECT_EQ(coord, Coord(from.X + fastmath::Trunc32(v.X), from.Y, from.Z + fastmath::Trunc32(v.Z)));
        // With no target to measure a distance to, the returned number stays near the speed; the
        // tolerance covers the drift from passing through the tables each frame.
        EXPECT_NEAR(speed, 60, 3);
        at_45 += set == 0x2000;
    }
    EXPECT_GE(at_45, 3) << "reached and held";
    EXPECT_NEAR(Pitch_Of(v), 0x2000, 64);
}

TEST(Steering, ATurnStepOfZeroNeverCruises) {
    // Far from the target and high above the empty map's ground, a cruising projectile sinks 18
    // leptons a frame beside its velocity; one whose turn step is 0 only follows its velocity.
    for (int rate : {0, 383, 384, 1024}) {
        SCOPED_TRACE(rate);
        Coord coord(10000, 10000, 2000);
        TVelocity3D<double> v(40.0, 0.0, 0.0);
        Coord const target(20000, 10000, 0);
        Projectile_Motion(coord, v, target, DirType{static_cast<unsigned short>(rate), 0}, false, false,
                          false, false);
        // The limit lies between 383 and 384: a raw rate of 383 isn't zero, but it gets the same
        // treatment as 0.
        bool const cruises = rate >= 384;
        // The velocity has no vertical part, so the whole change from 2000 to 1982 comes from
        // cruising.
        EXPECT_EQ(coord.Z, cruises ? 2000 - 18 : 2000);
        // An aircraft target is never cruised to.
        coord = Coord(10000, 10000, 2000);
        v = TVelocity3D<double>(40.0, 0.0, 0.0);
        Projectile_Motion(coord, v, target, DirType{static_cast<unsigned short>(rate), 0}, true, false, false,
                          false);
        EXPECT_EQ(coord.Z, 2000);
    }
}

TEST(Steering, ALevelProjectileKeepsItsPitch) {
    for (bool far : {false, true}) {
        SCOPED_TRACE(far);
        Coord coord(10000, 10000, 300);
        TVelocity3D<double> v(30.0, 20.0, -5.0);
        Coord const target(far ? 16000 : 10400, 10300, 0);
        for (int frame = 0; frame < 5; ++frame) {
            // A full turn step faces the target at once; the pitch set is the one the turned
            // velocity already had, and the height is not corrected.
            Coord const moved(coord.X + fastmath::Trunc32(v.X), coord.Y + fastmath::Trunc32(v.Y),
                              coord.Z + fastmath::Trunc32(v.Z));
            // The heading is taken from the place after the move, which still used the old
            // velocity. In the first frame 10000, 10000, 300 becomes 10030, 10020, 295, and the
            // near target is then 370 and 280 away.
            double const dx = target.X - moved.X;
            double const dy = target.Y - moved.Y;
            // Map Y grows southward while the angle turns toward north, hence the minus here and
            // again where the Y speed is set. Passing through DirType cuts the angle to 16 bits,
            // which the exact comparison relies on.
            double const angle = DirType::From_Radians(fastmath::atan2(-dy, dx)).Radians();
            TVelocity3D<double> expected = v;
            double const flat = fastmath::sqrt(v.X * v.X + v.Y * v.Y);
            expected.X = flat * fastmath::cos(angle);
            expected.Y = -flat * fastmath::sin(angle);
            // Setting the pitch to the one just read is no empty step: the round trip through 16
            // bits and the tables can change the low bits of all three components.
            expected.Set_Pitch(DirType{static_cast<unsigned short>(Pitch_Of(expected)), 0});
            // 0x7FFF is just short of half a circle, the largest turn a heading can need.
            Projectile_Motion(coord, v, target, DirType{0x7FFF, 0}, false, false, false, true);
            EXPECT_EQ(coord, moved) << frame;
            EXPECT_EQ(v.X, expected.X) << frame;
            EXPECT_EQ(v.Y, expected.Y) << frame;
            EXPECT_EQ(v.Z, expected.Z) << frame;
        }
    }
}

TEST(Steering, AStillProjectileSetsOffAt100LepsAFrameTowardItsTarget) {
    Coord coord(5000, 5000, 0);
    TVelocity3D<double> v(0.0, 0.0, 0.0);
    // The whole turn at once: the heading is the target's, due south.
    Projectile_Motion(coord, v, Coord(5000, 6000, 0), DirType{0x7FFF, 0}, true, false, false, true);
    EXPECT_NEAR(v.X, 0.0, 0.1);
    // South is positive Y. The tolerance takes up the rounding of the sine and cosine tables.
    EXPECT_NEAR(v.Y, 100.0, 0.1);
}

TEST(Steering, TheDistanceLeftCountsTheHeightAtAQuarter) {
    Coord coord(0, 0, 0);
    TVelocity3D<double> v(0.0, 0.0, 0.0);
    // The flat distance is 500, from 300 and 400, and the height counts as 400 / 4 = 100: sqrt(500
    // * 500 + 100 * 100) = 509.9, truncated to 509. The zero velocity keeps the projectile at the
    // origin for the measurement.
    EXPECT_NEAR(Projectile_Motion(coord, v, Coord(300, 400, 400), DirType{0, 0}, true, false, false, true),
                509, 1);
    coord = Coord(0, 0, 0);
    v = TVelocity3D<double>(0.0, 0.0, 0.0);
    // The flag after the aircraft one takes the height out of the sum and leaves the flat 500.
    EXPECT_NEAR(Projectile_Motion(coord, v, Coord(300, 400, 400), DirType{0, 0}, true, true, false, true),
                500, 1);
}

class ModelRuns : public ::testing::Test {
protected:
    // dir has to stay declared before tables: members are initialised in that order, and writing
    // the tables needs the directory.
    tv2test::TempDir dir;
    std::string tables = Write_Tables(dir);
};

TEST_F(ModelRuns, SolverEqualsTheModelOverSeededCases) {
    std::vector<std::string> const lines =
        Model_Lines(Trajectory_Model({"solve", TV2_EDITION_WORD, tables, "85", "10000"}));
    // This has to stop the test: after a failed or cut run, comparing the remaining lines would
    // prove nothing.
    ASSERT_EQ(lines.size(), 10000u);
    int failures = 0;
    for (std::string const& line : lines) {
        std::istringstream in(line);
        int speed = 0, distance = 0, height = 0, high = 0, low = 0, dir = 0, valid = 0, launch = 0;
        double gravity = 0.0;
        in >> speed >> distance >> height >> gravity >> high >> low >> dir >> valid >> launch;
        ASSERT_FALSE(in.fail()) << line;
        // For a target out of reach the pitches stay at UNWRITTEN, so the model has to print
        // 48879, which is 0xBEEF, in those columns for the line to match.
        DirType d{UNWRITTEN, 0};
        Calculate_Projectile_Dir(speed, distance, height, gravity, d);
        bool const same = Pitch(true, speed, distance, height, gravity) == high &&
                          Pitch(false, speed, distance, height, gravity) == low && d.Raw == dir &&
                          Is_Projectile_Trajectory_Valid(speed, distance, height, gravity) == (valid != 0) &&
                          Calculate_Projectile_Speed(distance, gravity) == launch;
        // Each differing line is counted, but just the first five are printed; the total is
        // checked after the loop.
        if (!same && ++failures <= 5) ADD_FAILURE() << line;
    }
    EXPECT_EQ(failures, 0);
}

TEST_F(ModelRuns, SteeringEqualsTheModelOverSeededFlights) {
    std::vector<std::string> const lines =
        Model_Lines(Trajectory_Model({"motion", TV2_EDITION_WORD, tables, "85", "100", "20"}));
    // 100 flights of 20 steps, each opened by a line of kind F: 100 * (1 + 20) = 2100.
    ASSERT_EQ(lines.size(), 2100u);
    // These live outside the loop because a flight spans lines: an F line sets them, and each step
    // line moves on from the state the previous one left.
    Coord coord, target;
    TVelocity3D<double> v(0.0, 0.0, 0.0);
    int rate = 0, air = 0, burst = 0, high = 0, level = 0, steps = 0, failures = 0;
    for (std::string const& line : lines) {
        std::istringstream in(line);
        // The velocity is read as words and converted by strtod, which also takes hexadecimal
        // floats such as %a prints; that form carries a double exactly, as the equality below
        // requires.
        std::string kind, x, y, z;
        in >> kind;
        if (kind == "F") {
            in >> coord.X >> coord.Y >> coord.Z >> x >> y >> z >> target.X >> target.Y >> target.Z >> rate >>
                air >> burst >> high >> level;
            ASSERT_FALSE(in.fail()) << line;
            v = TVelocity3D<double>(std::strtod(x.c_str(), nullptr), std::strtod(y.c_str(), nullptr),
                                    std::strtod(z.c_str(), nullptr));
            continue;
        }
        Coord expected;
        int left = 0;
        in >> expected.X >> expected.Y >> expected.Z >> x >> y >> z >> left;
        ASSERT_FALSE(in.fail()) << line;
        ++steps;
        int const got = Projectile_Motion(coord, v, target, DirType{static_cast<unsigned short>(rate), 0},
                                          air != 0, burst != 0, high != 0, level != 0);
        bool const same = got == left && coord == expected && v.X == std::strtod(x.c_str(), nullptr) &&
                          v.Y == std::strtod(y.c_str(), nullptr) && v.Z == std::strtod(z.c_str(), nullptr);
        if (!same && ++failures <= 5) {
            char text[200];
            std::snprintf(text, sizeof text, "got %d %d %d %a %a %a %d", coord.X, coord.Y, coord.Z, v.X, v.Y,
                          v.Z, got);
            ADD_FAILURE() << "model " << line << "\nengine  " << text;
        }
        if (!same) {
            // Carry on from the model's state so one difference is reported once.
            coord = expected;
            v = TVelocity3D<double>(std::strtod(x.c_str(), nullptr), std::strtod(y.c_str(), nullptr),
                                    std::strtod(z.c_str(), nullptr));
        }
    }
    // Whatever isn't an F line counts as a step, so with 2100 lines in all this also proves that
    // exactly 100 flights were opened.
    EXPECT_EQ(steps, 2000);
    EXPECT_EQ(failures, 0);
}

TEST_F(ModelRuns, TheModelsLevelHeightIsTheEngines) {
    // atoi stops at the line's end and gives 0 when the output starts with no number.
    EXPECT_EQ(std::atoi(Trajectory_Model({"level", TV2_EDITION_WORD, tables}).c_str()), LEVEL_LEPTON_H);
}

} // namespace
