// The start values of the weapons subsystem's files: every object list empty with its growth
// step, the super weapons' neighbour cells, the disk laser's ring of start points and the wave
// tables with their one-time fill.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/bomb.h"
#include "combat/bullet.h"
#include "combat/capturemanager.h"
#include "combat/disklaser.h"
#include "combat/ebolt.h"
#include "combat/empulse.h"
#include "combat/parasite.h"
#include "combat/radbeam.h"
#include "combat/radsite.h"
#include "combat/slavemanager.h"
#include "combat/spawnmanager.h"
#include "combat/super.h"
#include "combat/temporal.h"
#include "combat/wave.h"
#include "foundation/globals.h"

namespace {

// An empty list holds no block; ten entries fill the first block of ten and the eleventh grows
// it by ten more.
template <class T> void Expect_Empty_And_Growing_By_Ten(DynamicVectorClass<T*>& list, char const* name) {
    SCOPED_TRACE(name);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Length(), 0);
    EXPECT_EQ(list.Growth_Step(), 10);
    for (int i = 0; i < 10; i++) list.Add(nullptr);
    EXPECT_EQ(list.Length(), 10);
    list.Add(nullptr);
    EXPECT_EQ(list.Count(), 11);
    EXPECT_EQ(list.Length(), 20);
    list.Clear();
}

TEST(CombatGlobals, EveryObjectListStartsEmptyAndGrowsByTen) {
    Expect_Empty_And_Growing_By_Ten(CaptureManagerArray, "CaptureManagerArray");
    Expect_Empty_And_Growing_By_Ten(EBoltArray, "EBoltArray");
    Expect_Empty_And_Growing_By_Ten(EMPulseClass::EMPulses, "EMPulses");
    Expect_Empty_And_Growing_By_Ten(Parasites, "Parasites");
    Expect_Empty_And_Growing_By_Ten(RadSites, "RadSites");
    Expect_Empty_And_Growing_By_Ten(SpawnManagers, "SpawnManagers");
    Expect_Empty_And_Growing_By_Ten(Temporals, "Temporals");
    Expect_Empty_And_Growing_By_Ten(BulletClass::ScalableBullets, "ScalableBullets");
#if TV2_EDITION_QM
    Expect_Empty_And_Growing_By_Ten(RadBeamArray, "RadBeamArray");
    Expect_Empty_And_Growing_By_Ten(DiskLasers, "DiskLasers");
    Expect_Empty_And_Growing_By_Ten(SlaveManagers, "SlaveManagers");
    Expect_Empty_And_Growing_By_Ten(BombListInstance.Bombs, "BombListInstance.Bombs");
    Expect_Empty_And_Growing_By_Ten(BombListInstance.Detectors, "BombListInstance.Detectors");
#else
    Expect_Empty_And_Growing_By_Ten(RadBeam::Array, "RadBeam::Array");
    Expect_Empty_And_Growing_By_Ten(BombList.Bombs, "BombList.Bombs");
    Expect_Empty_And_Growing_By_Ten(BombList.Detectors, "BombList.Detectors");
#endif
}

TEST(CombatGlobals, TheNeighbourCellsGoRoundTheCentreFromTheEast) {
    Cell const expected[9] = {Cell(0, 0),  Cell(1, 0),  Cell(1, -1), Cell(0, -1), Cell(-1, -1),
                              Cell(-1, 0), Cell(-1, 1), Cell(0, 1),  Cell(1, 1)};
    for (int i = 0; i < 9; i++) {
        EXPECT_EQ(CellAndNeighbors[i].X, expected[i].X) << i;
        EXPECT_EQ(CellAndNeighbors[i].Y, expected[i].Y) << i;
    }
}

#if TV2_EDITION_QM
TEST(CombatGlobals, TheDiskLaserRingKeepsItsTwoOddAngles) {
    struct Case {
        int Entry;
        int X;
        int Y;
    };
    // Worked out with the engine's table functions; 13 to 15 lie at 202, 235 and 257 degrees.
    Case const cases[] = {{0, 0, -240},    {4, 240, 0},      {12, -240, 0},
                          {13, -222, -89}, {14, -137, -196}, {15, -54, -233}};
    for (Case const& c : cases) {
        EXPECT_EQ(DiskLaserClass::DrawCoords[c.Entry].X, c.X) << c.Entry;
        EXPECT_EQ(DiskLaserClass::DrawCoords[c.Entry].Y, c.Y) << c.Entry;
    }
    // Every point lies on the ring, within the table functions' one unit of the exact value.
    int const angles[16] = {270, 292, 315, 337, 0, 22, 45, 67, 90, 112, 135, 157, 180, 202, 235, 257};
    for (int k = 0; k < 16; k++) {
        double const a = angles[k] * 3.141592653589793 / 180.0;
        EXPECT_NEAR(DiskLaserClass::DrawCoords[k].X, std::trunc(std::cos(a) * 240.0), 1.0) << k;
        EXPECT_NEAR(DiskLaserClass::DrawCoords[k].Y, std::trunc(std::sin(a) * 240.0), 1.0) << k;
    }
}
#endif

// One test, as the tables are filled once per process; a run of the whole suite in one process
// may have made a wave before.
TEST(CombatGlobals, TheWaveTablesAreZeroUntilTheFirstFillAndFilledOnce) {
    if (!_tables_calculated) {
        long long sum = 0;
        for (auto const& row : RadiusTable) {
            for (unsigned short value : row) sum += value;
        }
        for (short value : SineTable) sum += value;
        for (int value : IntensityTable) sum += value;
        EXPECT_EQ(sum, 0);
    }

    WaveClass::Init_Statics();
    EXPECT_TRUE(_tables_calculated);
    EXPECT_EQ(RadiusTable[4][3], 5);
    EXPECT_EQ(RadiusTable[3][4], 5);
    EXPECT_EQ(RadiusTable[100][100], 141);
    EXPECT_EQ(RadiusTable[299][299], 422);
    short const sine[14] = {0, 1, 3, 4, 6, 7, 8, 9, 10, 11, 11, 12, 12, 12};
    for (int i = 0; i < 14; i++) EXPECT_EQ(SineTable[i], sine[i]) << i;
    for (int m = 0; m < 13; m++) EXPECT_EQ(IntensityTable[m], 110 + 8 * m) << m;
    // Against the exact functions: a table function moves an entry by one at most.
    for (int y = 0; y < 300; y += 7) {
        for (int x = 0; x < 300; x += 3) {
            double const exact = std::floor(std::sqrt(double(x * x + y * y)));
            EXPECT_NEAR(RadiusTable[y][x], exact, 1.0) << x << "," << y;
        }
    }
    for (int i = 0; i < 500; i++) {
        EXPECT_NEAR(SineTable[i], std::trunc(std::sin(i * 0.125) * 12.0 + 0.49), 1.0) << i;
        EXPECT_GE(SineTable[i], -11);
        EXPECT_LE(SineTable[i], 12);
    }

    // A second fill, and the empty wave a load makes, leave the tables as they are.
    unsigned short const radius = RadiusTable[10][10];
    short const sine7 = SineTable[7];
    RadiusTable[10][10] = 999;
    SineTable[7] = -77;
    WaveClass::Init_Statics();
    {
        WaveClass wave;
        EXPECT_EQ(Waves.Count(), 1);
        EXPECT_EQ(Waves[0], &wave);
    }
    EXPECT_EQ(Waves.Count(), 0);
    EXPECT_EQ(RadiusTable[10][10], 999);
    EXPECT_EQ(SineTable[7], -77);
    RadiusTable[10][10] = radius;
    SineTable[7] = sine7;
}

} // namespace
