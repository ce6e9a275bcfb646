// Mission names and the missions' rules records: lookups, the defaults, the rates read from a
// rules text and the frames they give.
#include <gtest/gtest.h>

#include "files/hxini.h"
#include "foundation/globals.h"
#include "objects/mission.h"
#include "tests/engine/files/ini_test.h"

TEST(Missions, NamesAndNumbers) {
    EXPECT_EQ(MissionClass::Mission_From_Name("area guard"), MISSION_GUARD_AREA);
    EXPECT_EQ(MissionClass::Mission_From_Name("area guard"), 11);
    EXPECT_EQ(MissionClass::Mission_From_Name("ATTACK MOVE"), 29);
    EXPECT_EQ(MissionClass::Mission_From_Name("Sleep"), 0);
    // Case does not matter, but word order does: the name is "Area Guard", and the order used in
    // the identifier MISSION_GUARD_AREA finds nothing.
    EXPECT_EQ(MissionClass::Mission_From_Name("Guard Area"), MISSION_NONE);
    EXPECT_EQ(MissionClass::Mission_From_Name(nullptr), MISSION_NONE);
    EXPECT_STREQ(MissionClass::Mission_Name(MissionType(11)), "Area Guard");
    EXPECT_STREQ(MissionClass::Mission_Name(MissionType(29)), "Attack Move");
    EXPECT_STREQ(MissionClass::Mission_Name(MISSION_NONE), "<none>");
    EXPECT_STREQ(MissionClass::Mission_Name(MissionType(MISSION_COUNT)), "<none>");
    EXPECT_STREQ(MissionClass::Mission_Name(MissionType(-7)), "<none>");
}

TEST(Missions, EachEditionHasItsRecords) {
#if TV2_EDITION_QM
    EXPECT_EQ(MISSION_COUNT, 32);
#else
    EXPECT_EQ(MISSION_COUNT, 30);
#endif
    EXPECT_EQ(sizeof MissionControl / sizeof MissionControl[0], size_t(MISSION_COUNT));
}

TEST(Missions, RecruitableAnswersNoneAndStrangersAsNone) {
    MissionControl[MISSION_HUNT].Recruitable = false;
    EXPECT_FALSE(MissionClass::Is_Recruitable_Mission(MISSION_HUNT));
    EXPECT_TRUE(MissionClass::Is_Recruitable_Mission(MISSION_NONE));
    // 900 lies far outside the table and gets the answer for no mission.
    EXPECT_TRUE(MissionClass::Is_Recruitable_Mission(MissionType(900)));
    // The table is global, so the row is put back for the tests that follow; a failed EXPECT does
    // not leave the test early, so this line is still reached.
    MissionControl[MISSION_HUNT].Recruitable = true;
}

TEST(Missions, ARecordsDefaults) {
    MissionControlClass record;
    EXPECT_EQ(record.Mission, MISSION_NONE);
    EXPECT_STREQ(record.Name(), "<none>");
    EXPECT_FALSE(record.NoThreat);
    EXPECT_FALSE(record.Zombie);
    EXPECT_TRUE(record.Recruitable);
    EXPECT_FALSE(record.Paralyzed);
    EXPECT_TRUE(record.Retaliate);
    EXPECT_TRUE(record.Scatter);
    // A delay is the rate times 900 frames: the default AARate of 0.016 gives 14.4, which comes
    // out as 14.
    EXPECT_EQ(record.Normal_Delay(), 14);
    EXPECT_EQ(record.AA_Delay(), 14);
}

TEST(Missions, RatesFromTheRules) {
    HXINIClass ini;
    ASSERT_TRUE(Load_Text(ini, "[Guard]\nRate=0.5\n[Hunt]\nRate=0.25\nAARate=0\n[Stop]\nAARate=1\n"
                               "[Harvest]\nRecruitable=no\nZombie=yes\n"));
    MissionControlClass guard;
    // The record's mission selects the section by name, so it has to be set before Read_INI.
    guard.Mission = MISSION_GUARD;
    ASSERT_TRUE(guard.Read_INI(ini));
    EXPECT_DOUBLE_EQ(guard.Rate, 0.5);
    EXPECT_DOUBLE_EQ(guard.AARate, 0.5) << "no AARate: the same as Rate";
    EXPECT_EQ(guard.Normal_Delay(), 450);
    EXPECT_EQ(guard.AA_Delay(), 450);

    MissionControlClass hunt;
    hunt.Mission = MISSION_HUNT;
    ASSERT_TRUE(hunt.Read_INI(ini));
    EXPECT_DOUBLE_EQ(hunt.AARate, 0.25) << "AARate=0: the same as Rate";

    MissionControlClass stop;
    stop.Mission = MISSION_STOP;
    ASSERT_TRUE(stop.Read_INI(ini));
    // [Stop] has no Rate, so the normal delay stays at the default 14, while AARate=1 gives 1 x
    // 900 frames.
    EXPECT_EQ(stop.Normal_Delay(), 14);
    EXPECT_EQ(stop.AA_Delay(), 900);

    MissionControlClass harvest;
    harvest.Mission = MISSION_HARVEST;
    ASSERT_TRUE(harvest.Read_INI(ini));
    EXPECT_FALSE(harvest.Recruitable);
    EXPECT_TRUE(harvest.Zombie);
    EXPECT_TRUE(harvest.Retaliate);

    MissionControlClass absent;
    absent.Mission = MISSION_AMBUSH;
    // A value unlike the default shows that a missing section leaves the record untouched: AARate
    // stays 0.016 and does not take over the 2.0 of Rate.
    absent.Rate = 2.0;
    EXPECT_FALSE(absent.Read_INI(ini));
    EXPECT_DOUBLE_EQ(absent.Rate, 2.0);
    EXPECT_DOUBLE_EQ(absent.AARate, 0.016);
}

TEST(Missions, HugeRatesStopAtTheEdge) {
    MissionControlClass record;
    // Times 900 these are far beyond an int, and converting such a double is undefined in C++, so
    // the delay has to be limited before the conversion.
    record.Rate = 1e300;
    record.AARate = -1e300;
    EXPECT_EQ(record.Normal_Delay(), 2147483647);
    // Written as a subtraction because 2147483648 does not fit a 32-bit int, so negating it would
    // give a wider type.
    EXPECT_EQ(record.AA_Delay(), -2147483647 - 1);
}
