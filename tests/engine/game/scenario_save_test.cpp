// The scenario record's saved image: what a save and a load keep, what a load lets through from a
// stream it does not trust, and the record's size in the Windows release's layout.
#include "tests/engine/game/scenario_test.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "save/savemap.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/memory_stream.h"
#include "winport/original/original_save.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The saved image starts with the record itself, so a field's offset in the object is also its
// place in the saved bytes. The field must be a member of the very object passed as scen.
template <class T> size_t Offset_Of(ScenarioClass const& scen, T const& field) {
    return size_t(reinterpret_cast<char const*>(&field) - reinterpret_cast<char const*>(&scen));
}

// The record is not const because saving touches its running timer.
Bytes Saved(ScenarioClass& scen) {
    tv2test::MemoryStream stream;
    EXPECT_EQ(scen.Save(&stream), S_OK);
    return stream.bytes();
}

// The type of value decides how many bytes are overwritten: a plain 9 replaces four, an unsigned
// char one. The caller has to keep at + sizeof value inside the bytes.
template <class T> void Poke(Bytes& bytes, size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

} // namespace

class ScenarioSaves : public ScenarioSuite {
protected:
    // The two modes are globals. A failed ASSERT leaves a test before it can switch them off, so
    // they are reset here to keep later tests in the native layout.
    void TearDown() override {
        tv2port_original_save_mode = 0;
        tv2port_original_write_mode = 0;
        tv2port::reset_original_save();
        ScenarioSuite::TearDown();
    }
    tv2test::FakeClock clock;
};

TEST_F(ScenarioSaves, ALoadKeepsThePlayTimeAndTheGeneratorsPlace) {
    Read_Text(Fixture());
    Scen->Set_Local_To(3, false);
    Scen->ElapsedTimer.Start();
    Scen->RandomNumber = Random2Class(77);
    // Thirteen draws move the generator away from its start, so a load that merely seeded it again
    // would give other numbers.
    for (int i = 0; i < 13; i++) Scen->RandomNumber(0, 1000);
    clock.advance_ms(16 * 900); // 900 ticks of the system timer
    Bytes const bytes = Saved(*Scen);
    EXPECT_TRUE(Scen->ElapsedTimer.Is_Active()) << "the save restarts the running timer";
    int const elapsed = Scen->ElapsedTimer.Value();
    // The bound leaves one tick of slack below the 900 that passed.
    EXPECT_GE(elapsed, 899);

    std::vector<int> expected;
    // These are drawn after the save, so they are the numbers the loaded copy must give next.
    // Drawn before it, they would lie ten places behind.
    for (int i = 0; i < 10; i++) expected.push_back(Scen->RandomNumber(0, 1000));

    ScenarioClass loaded;
    // The saved record has no waypoint 4, so this one must be gone after the load: the load
    // replaces what was there and does not merge.
    loaded.Set_Waypoint(4, Cell(9, 9));
    tv2test::MemoryStream stream(bytes);
    ASSERT_EQ(loaded.Load(&stream), S_OK);
    // The load must take exactly what the save wrote, or whatever follows the record in a stream
    // would be read from the wrong place.
    EXPECT_EQ(stream.position(), bytes.size());
    EXPECT_TRUE(loaded.ElapsedTimer.Is_Active());
    EXPECT_EQ(loaded.ElapsedTimer.Value(), elapsed);
    clock.advance_ms(16 * 10);
    EXPECT_EQ(loaded.ElapsedTimer.Value(), elapsed + 10);
    for (int i = 0; i < 10; i++) EXPECT_EQ(loaded.RandomNumber(0, 1000), expected[size_t(i)]) << i;

    EXPECT_STREQ(loaded.NextScenario, "FERN02.MAP");
    EXPECT_EQ(loaded.Get_Waypoint_Cell(0), Cell(34, 12));
    EXPECT_FALSE(loaded.Is_Valid_Waypoint(4));
    EXPECT_EQ(loaded.NormalLighting.Level, 250);
    EXPECT_EQ(loaded.CarryOverCap, 3000);
    EXPECT_EQ(loaded.MissionTimerText[0], 0) << "an empty label gives an empty text";
}

// Every save writes the texts whole: a new scenario's texts are empty past their first byte too,
// whatever memory it was made in, so that two saves of one game hold the same bytes.
TEST_F(ScenarioSaves, ANewScenariosTextsHoldNothingOfTheMemoryItWasMadeIn) {
    // With 0x00 alone, a text that the constructor forgot would look empty by chance; the other
    // two fills bring it to light.
    for (unsigned char const fill : {0x00, 0xFF, 0xA5}) {
        SCOPED_TRACE(int(fill));
        alignas(ScenarioClass) unsigned char storage[sizeof(ScenarioClass)];
        std::memset(storage, fill, sizeof storage);
        ScenarioClass* const scen = new (storage) ScenarioClass;
        // The list is kept by hand, so a new text in the record needs a line here. sizeof takes
        // the whole array and not just the part up to the first zero.
        std::pair<char const*, size_t> const texts[] = {
            {scen->UnderParTitle, sizeof scen->UnderParTitle},
            {scen->UnderParMessage, sizeof scen->UnderParMessage},
            {scen->OverParTitle, sizeof scen->OverParTitle},
            {scen->OverParMessage, sizeof scen->OverParMessage},
            {scen->LSLoadMessage, sizeof scen->LSLoadMessage},
            {scen->LSLoadBriefing, sizeof scen->LSLoadBriefing},
            {scen->LS640BkgdName, sizeof scen->LS640BkgdName},
            {scen->LS800BkgdName, sizeof scen->LS800BkgdName},
#if TV2_EDITION_QM
            {scen->LS800BkgdPal, sizeof scen->LS800BkgdPal},
#endif
        };
        for (auto const& [text, size] : texts)
            EXPECT_EQ(std::count(text, text + size, 0), long(size))
                << "the text at " << Offset_Of(*scen, *text);
        // An object made by placement new is not destroyed with its storage, so the destructor is
        // called by hand before the next round uses new storage.
        scen->~ScenarioClass();
    }
}

TEST_F(ScenarioSaves, TheListsFollowTheRecordAsCountsAndValues) {
    Scen->AllowableUnitMaximums.Add(4);
    Scen->AllowableUnitMaximums.Add(-1);
    Scen->DropshipCounts.Add(2);
    // Behind the record stand three counts and three values of four bytes, 24 bytes in all. The
    // first list is empty, so the second count follows directly, four bytes on.
    Bytes const bytes = Saved(*Scen);
    // The record, then three counts: no units, two maximums, one count.
    ASSERT_EQ(bytes.size(), sizeof(ScenarioClass) + 3 * 4 + 3 * 4);
    int count = -1;
    std::memcpy(&count, bytes.data() + sizeof(ScenarioClass), 4);
    EXPECT_EQ(count, 0);
    std::memcpy(&count, bytes.data() + sizeof(ScenarioClass) + 4, 4);
    EXPECT_EQ(count, 2);

    ScenarioClass loaded;
    tv2test::MemoryStream stream(bytes);
    ASSERT_EQ(loaded.Load(&stream), S_OK);
    ASSERT_EQ(loaded.AllowableUnitMaximums.Count(), 2);
    EXPECT_EQ(loaded.AllowableUnitMaximums[1], -1);
    ASSERT_EQ(loaded.DropshipCounts.Count(), 1);
    EXPECT_EQ(loaded.DropshipCounts[0], 2);
}

TEST_F(ScenarioSaves, AHostileImageIsBroughtInsideTheRecordsTables) {
    Bytes bytes = Saved(*Scen);
    Poke(bytes, Offset_Of(*Scen, Scen->Difficulty), 9);
    Poke(bytes, Offset_Of(*Scen, Scen->ComputerDifficulty), -4);
    Poke(bytes, Offset_Of(*Scen, Scen->HomeCell), 100000);
    Poke(bytes, Offset_Of(*Scen, Scen->RandomNumber.Position), 5000);
    // A bool holding anything but 0 or 1 is undefined to read in C++. The byte is therefore poked
    // as a char, and the loaded flag is checked below through memcpy.
    Poke(bytes, Offset_Of(*Scen, Scen->TimerInherit), (unsigned char)0x7F);
    // Both texts are filled to their last byte, leaving no terminator. The load has to put one in
    // the last place, which is why NextScenario comes back as NAME_LENGTH - 1 characters.
    for (size_t i = 0; i < sizeof Scen->Description; i++)
        bytes[Offset_Of(*Scen, Scen->Description) + i] = 'A';
    for (size_t i = 0; i < sizeof Scen->NextScenario; i++)
        bytes[Offset_Of(*Scen, Scen->NextScenario) + i] = 'N';
#if TV2_EDITION_QM
    Poke(bytes, Offset_Of(*Scen, Scen->NumberStartingPoints), 40);
    Poke(bytes, Offset_Of(*Scen, Scen->PlayerSide), 7);
#endif
    ScenarioClass loaded;
    tv2test::MemoryStream stream(bytes);
    testing::internal::CaptureStderr();
    ASSERT_EQ(loaded.Load(&stream), S_OK);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(loaded.Difficulty, DIFF_NORMAL);
    EXPECT_EQ(loaded.ComputerDifficulty, DIFF_NORMAL);
    EXPECT_EQ(loaded.HomeCell, ScenarioClass::HOME_WAYPOINT);
    EXPECT_LT(loaded.RandomNumber.Position, Random2Class::TABLE_SIZE);
    // A draw is made to show that the generator still works from the corrected position.
    loaded.RandomNumber(0, 10);
    unsigned char flag = 0xFF;
    std::memcpy(&flag, &loaded.TimerInherit, 1);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(loaded.Description[ScenarioClass::DESCRIPTION_LENGTH - 1], 0);
    EXPECT_EQ(std::strlen(loaded.NextScenario), size_t(ScenarioClass::NAME_LENGTH - 1));
#if TV2_EDITION_QM
    // A count too high is lowered to 8, while a side out of range goes back to 0; which of the two
    // applies depends on the field.
    EXPECT_EQ(loaded.NumberStartingPoints, 8);
    EXPECT_EQ(loaded.PlayerSide, 0);
#endif
}

TEST_F(ScenarioSaves, ACutStreamLoadsNothing) {
    Read_Text(Fixture());
    Bytes bytes = Saved(*Scen);
    // The cuts fall inside the record, inside the first list's count, and one byte before the end.
    // In the last case nearly everything was read, so the load may change the object only once the
    // whole stream has been taken.
    for (size_t cut : {size_t(100), sizeof(ScenarioClass) + 2, bytes.size() - 1}) {
        Bytes part(bytes.begin(), bytes.begin() + long(cut));
        ScenarioClass loaded;
        tv2test::MemoryStream stream(part);
        testing::internal::CaptureStderr();
        EXPECT_NE(loaded.Load(&stream), S_OK) << cut;
        testing::internal::GetCapturedStderr();
        EXPECT_STREQ(loaded.NextScenario, "") << "nothing is copied in";
        EXPECT_FALSE(loaded.ElapsedTimer.Is_Active()) << "the timer stays as it was";
    }
}

TEST_F(ScenarioSaves, TheWindowsLayoutHoldsTheRecordsOfTheRelease) {
    OriginalLayout const* row = tv2port::layout("ScenarioClass");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->i686_size, TV2_EDITION_QM ? 14144u : 9312u);
    EXPECT_EQ(row->native_size, sizeof(ScenarioClass));

    Read_Text(Fixture());
    tv2test::MemoryStream stream;
    // The write mode is on for the save alone, and the save mode further down for the load alone;
    // the stream in between is in the Windows layout.
    tv2port_original_write_mode = 1;
    testing::internal::CaptureStderr();
    ASSERT_EQ(Scen->Save(&stream), S_OK);
    tv2port_original_write_mode = 0;
    EXPECT_EQ(stream.bytes().size(), row->i686_size + 3 * 4) << "the record, then three empty lists";

    stream.rewind();
    ScenarioClass loaded;
    tv2port_original_save_mode = 1;
    // The result is kept and asserted later, so that the mode is switched off and the capture of
    // stderr ended before a failure can leave the test.
    HRESULT const result = loaded.Load(&stream);
    tv2port_original_save_mode = 0;
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(result, S_OK);
    // The samples are of different kinds, a text, a cell, a double, a light value and a name
    // inside a table, so a shift in the conversion between the layouts is likely to hit one of
    // them.
    EXPECT_STREQ(loaded.AltNextScenario, "FERN02B.MAP");
    EXPECT_EQ(loaded.Get_Waypoint_Cell(5), Cell(101, 101));
    EXPECT_DOUBLE_EQ(loaded.CarryOverMoney, 0.25);
    EXPECT_EQ(loaded.IonLighting.Blue, 125);
    EXPECT_STREQ(loaded.LocalFlags[3].Name, "name");
    EXPECT_EQ(stream.position(), stream.bytes().size());
}
