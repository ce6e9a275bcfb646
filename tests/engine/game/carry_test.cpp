// The carry-over between campaign missions: what the snapshot takes from a won mission, what it
// gives the next one or a restarted one, its 68-byte saved image, and the carried-object record.
#include "tests/engine/game/scenario_test.h"

#include <memory>
#include <vector>

#include "game/carry.h"
#include "game/enviro.h"
#include "houses/house.h"
#include "save/savemap.h"
#include "techno/techno.h"
#include "tests/fixtures/memory_stream.h"
#include "winport/original/original_save.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Answers the object queries from values given at construction, so a test can pose it as another
// kind of object. The base template is tied to RTTI_UNIT, which is why Fetch_RTTI is overridden:
// the aircraft case depends on it.
class TestTechno : public UnsavedThing<TechnoClass, RTTI_UNIT> {
public:
    TestTechno(RTTIType rtti, int heap_id, HousesType owner, Coord where)
        : Rtti(rtti), HeapID(heap_id), House_(owner), Where(where) {}
    RTTIType Fetch_RTTI() const override { return Rtti; }
    int Fetch_Heap_ID() const override { return HeapID; }
    HousesType Owner() const override { return House_; }
    Coord Center_Coord() const override { return Where; }
    void Death_Announcement(TechnoClass const*) const override {}

    RTTIType Rtti;
    int HeapID;
    HousesType House_;
    Coord Where;
};

} // namespace

class CarryOver : public ScenarioSuite {
protected:
    // The snapshot is a global that outlives a test, so it is replaced by an empty one before
    // anything is stored. Store and Restore work on the house behind PlayerPtr, which has to exist
    // before either is called.
    void SetUp() override {
        ScenarioSuite::SetUp();
        Environment = EnvironmentClass();
        house = std::make_unique<HouseClass>(nullptr);
        PlayerPtr = house.get();
    }
    // PlayerPtr is cleared before the house is deleted, so the global is not left pointing at
    // freed memory. The two save modes are put back here as well because a failed ASSERT leaves a
    // test before its own line that clears them.
    void TearDown() override {
        PlayerPtr = nullptr;
        house.reset();
        tv2port_original_save_mode = 0;
        tv2port_original_write_mode = 0;
        tv2port::reset_original_save();
        ScenarioSuite::TearDown();
    }
    // Gives the player `money` after a mission won with it, the next mission's cap and fraction.
    int Carried(int money, double fraction, int cap) {
        HouseClass& player = *house;
        player.Balance = money;
        Environment.Store();
        Scen->CarryOverMoney = fraction;
        Scen->CarryOverCap = cap;
        // With the balance at 0 and the credits at 100, what Restore adds can be read off
        // directly: a carry of 3000 makes the balance 3000 and the credits 3100.
        player.Balance = 0;
        player.Static.Credits = 100;
        Environment.Restore();
        EXPECT_EQ(player.Static.Credits, 100 + player.Balance) << "the starting credits count it too";
        return player.Balance;
    }
    std::unique_ptr<HouseClass> house;
};

// Half of 10000 is 5000, which a cap of 3000 cuts to 3000, while a cap of -1 sets no limit. A
// quarter of 999 is 249.75 and pays 249.
TEST_F(CarryOver, MoneyIsTheFractionUpToTheCap) {
    EXPECT_EQ(Carried(10000, 0.5, 3000), 3000);
    EXPECT_EQ(Carried(10000, 0.5, -1), 5000);
    EXPECT_EQ(Carried(10000, 0.5, 5000), 5000) << "a product at the cap takes the cap";
    EXPECT_EQ(Carried(999, 0.25, -1), 249) << "the fraction is dropped";
    EXPECT_EQ(Carried(10000, 0.0, -1), 0);
}

TEST_F(CarryOver, TheMissionTimerIsCarriedAsFramesLeft) {
    Frame = 100;
    Scen->MissionTimer = 1800;
    // 300 of the 1800 frames have passed since the start at frame 100, which leaves 1500 to store.
    Frame = 400;
    Environment.Store();
    EXPECT_EQ(Environment.Timer, 1500);

    Frame = 1900;
    Environment.Store();
    EXPECT_EQ(Environment.Timer, 0);
    Scen->Reset();
    Scen->TimerInherit = true;
    Frame = 10;
    Environment.Restore();
    EXPECT_EQ(Scen->MissionTimer.Value(), 0) << "a timer that had run out starts none";
    EXPECT_EQ(Scen->MissionTimer.Delay, 0);

    // The store above left 0, so a length is put in by hand to tell the effect of TimerInherit
    // from that of an empty timer.
    Environment.Timer = 1500;
    Scen->TimerInherit = false;
    Environment.Restore();
    EXPECT_EQ(Scen->MissionTimer.Delay, 0) << "without TimerInherit the timer is not carried";
    Scen->TimerInherit = true;
    Environment.Restore();
    EXPECT_EQ(Scen->MissionTimer.StartedAt, 10);
    EXPECT_EQ(Scen->MissionTimer.Value(), 1500);

    Scen->MissionTimer.Stop();
    Scen->MissionTimer.Delay = 700;
    Environment.Store();
    EXPECT_EQ(Environment.Timer, 700) << "a stopped timer keeps its length";
    Frame = -1;
    Environment.Restore();
    EXPECT_FALSE(Scen->MissionTimer.Is_Active()) << "before the first frame the timer stays stopped";
    EXPECT_EQ(Scen->MissionTimer.Value(), 700);
}

// Nothing is stored first, so Restore works from the empty snapshot made in SetUp. The values set
// below differ from its defaults so that a reset shows.
TEST_F(CarryOver, ALostFirstMissionRestartsWithNothingCarried) {
    HouseClass& player = *house;
    for (int i = 0; i < ScenarioClass::GLOBAL_COUNT; i += 7) Scen->Set_Global_To(i, true);
    Scen->MapStageID = 12;
    Scen->TimerInherit = true;
    player.Balance = 2500;
    player.Difficulty = DIFF_HARD;
    std::vector<TriggerClass*> watchers;
    // The watchers are made after the globals were set, so the restarts seen later come from
    // Restore clearing globals 0, 7, 14 and so on. The index in the list is the number of the
    // watched global.
    for (int i = 0; i < ScenarioClass::GLOBAL_COUNT; i++) watchers.push_back(Watching(true, i));
    Frame = 50;
    Environment.Restore();
    EXPECT_EQ(player.Balance, 2500) << "no money added";
    EXPECT_EQ(player.Difficulty, DIFF_NORMAL);
    EXPECT_EQ(Scen->MapStageID, 0);
    EXPECT_EQ(Scen->MissionTimer.Delay, 0);
    for (int i = 0; i < ScenarioClass::GLOBAL_COUNT; i++) EXPECT_FALSE(Scen->GlobalFlags[i].Value) << i;
    // Each changed global restarts its timed events, the others' stay.
    for (int i = 0; i < ScenarioClass::GLOBAL_COUNT; i++) EXPECT_EQ(Restarted(watchers[i]), i % 7 == 0) << i;
}

TEST_F(CarryOver, AWonMissionStoresFlagsDifficultyAndStage) {
    HouseClass& player = *house;
    Scen->Set_Global_To(3, true);
    Scen->Set_Global_To(49, true);
    Scen->MapStageID = 0xBEEF;
    player.Difficulty = DIFF_EASY;
    Environment.Store();
    EXPECT_TRUE(Environment.GlobalFlags[3]);
    EXPECT_TRUE(Environment.GlobalFlags[49]);
    EXPECT_FALSE(Environment.GlobalFlags[4]);
    EXPECT_EQ(Environment.Difficulty, DIFF_EASY);
    EXPECT_EQ(Environment.MapStage, 0xBEEF);

    Scen->Reset();
    // After this the fixture's pointer refers to a deleted house. It has to give it up with
    // release, since a reset or an assignment would delete the house a second time.
    Clear_Scenario();
    // The clearing deleted every house: the next mission's player is a new one.
    (void)house.release();
    house = std::make_unique<HouseClass>(nullptr);
    PlayerPtr = house.get();
    Environment.Restore();
    EXPECT_TRUE(Scen->GlobalFlags[49].Value);
    EXPECT_EQ(Scen->MapStageID, 0xBEEF);
    EXPECT_EQ(house->Difficulty, DIFF_EASY);
}

TEST_F(CarryOver, TheSnapshotIs68BytesAndALoadChecksThem) {
    Environment.GlobalFlags[0] = true;
    Environment.Money = 1234;
    Environment.Timer = 99;
    Environment.Difficulty = DIFF_HARD;
    Environment.MapStage = 7;
    tv2test::MemoryStream stream;
    ASSERT_EQ(Environment.Save(&stream), S_OK);
    Bytes bytes = stream.bytes();
    ASSERT_EQ(bytes.size(), 68u);
    int value = 0;
    // Money lies at byte 52, the difficulty at 60 and the stage at 64. These offsets belong to the
    // saved format, so a moved or resized field shows up here.
    std::memcpy(&value, bytes.data() + 52, 4);
    EXPECT_EQ(value, 1234);
    std::memcpy(&value, bytes.data() + 60, 4);
    EXPECT_EQ(value, DIFF_HARD);
    EXPECT_EQ(bytes[64], 7);

    // Byte 1 is the second global flag, and 0x7F is neither 0 nor 1; 9 is no difficulty. The load
    // still succeeds, turning the flag into 1 and the difficulty into normal.
    bytes[1] = 0x7F;
    int const hard_plus = 9;
    std::memcpy(bytes.data() + 60, &hard_plus, 4);
    EnvironmentClass loaded;
    tv2test::MemoryStream hostile(bytes);
    ASSERT_EQ(loaded.Load(&hostile), S_OK);
    unsigned char flag = 0;
    // The raw byte is copied out because comparing the bool itself could not show whether 0x7F or
    // 1 is stored.
    std::memcpy(&flag, &loaded.GlobalFlags[1], 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(loaded.Difficulty, DIFF_NORMAL);
    EXPECT_EQ(loaded.Money, 1234);

    EnvironmentClass kept;
    // Sixty bytes include the whole money field at 52 to 55, so Money staying 0 shows that fields
    // are not taken over one by one as they are read.
    tv2test::MemoryStream cut(Bytes(bytes.begin(), bytes.begin() + 60));
    testing::internal::CaptureStderr();
    EXPECT_NE(kept.Load(&cut), S_OK);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(kept.Money, 0) << "a short image changes nothing";
    EXPECT_EQ(kept.Difficulty, DIFF_NORMAL);
}

TEST_F(CarryOver, TheWindowsLayoutCarriesTheSnapshotAsItIs) {
    OriginalLayout const* row = tv2port::layout("EnvironmentClass");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->i686_size, 68u);
    Environment.Money = 77;
    Environment.MapStage = 3;
    tv2test::MemoryStream stream;
    tv2port_original_write_mode = 1;
    ASSERT_EQ(Environment.Save(&stream), S_OK);
    tv2port_original_write_mode = 0;
    EXPECT_EQ(stream.bytes().size(), 68u);
    stream.rewind();
    EnvironmentClass loaded;
    tv2port_original_save_mode = 1;
    ASSERT_EQ(loaded.Load(&stream), S_OK);
    tv2port_original_save_mode = 0;
    EXPECT_EQ(loaded.Money, 77);
    EXPECT_EQ(loaded.MapStage, 3);
}

TEST_F(CarryOver, ACarriedObjectNotesItsKindTypeCellAndOwner) {
    CarryoverClass empty;
    EXPECT_EQ(empty.RTTI, RTTI_NONE);
    EXPECT_EQ(empty.House, HOUSE_NONE);
    EXPECT_FALSE(empty.Create());

    // A cell is 256 units wide: x is 1408 and y is 2314, which give cell 5, 9 with the 128 and the
    // 10 dropped.
    TestTechno unit(RTTI_UNIT, 7, HousesType(2), Coord(5 * 256 + 128, 9 * 256 + 10, 0));
    unit.Strength = 150;
    CarryoverClass record(&unit);
    EXPECT_EQ(record.RTTI, RTTI_UNIT);
    EXPECT_EQ(record.Type, 7);
    EXPECT_EQ(record.House, 2);
    EXPECT_EQ(record.Strength, 150);
    EXPECT_EQ(record.Position, Cell(5, 9));
    EXPECT_FALSE(record.Create()) << "nothing is made yet, and Create answers false in every case";

    TestTechno aircraft(RTTI_AIRCRAFT, 4, HousesType(1), Coord(256, 256, 0));
    CarryoverClass other(&aircraft);
    EXPECT_EQ(other.RTTI, RTTI_AIRCRAFT);
    EXPECT_EQ(other.Type, 0) << "only units, buildings and infantry note their type";

    // The records form a list.
    other.Add_Tail(record);
    // Add_Tail puts the object it is called on behind its argument, so other follows record and
    // record is the head.
    EXPECT_EQ(record.Get_Next(), &other);
    EXPECT_EQ(&other.Head_Of_List(), &record);
    other.Remove();
}
