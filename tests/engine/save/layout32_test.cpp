// The demo game in the Windows release's 32-bit layout: every record a save writes has its row,
// the typed stream functions' sizes in both layouts, and a game saved in either layout loads to
// the same game.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "files/cstream.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/options.h"
#include "game/init.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/startup.h"
#include "houses/house.h"
#include "objects/mission.h"
#include "originalsave.h"
#include "save/register.h"
#include "save/saveload.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "session/sync.h"
#include "combat/super.h"
#include "display/mouse.h"
#include "files/gamefiles.h"
#include "tests/engine/game/demo_screen.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/memory_stream.h"
#include "units/unit.h"
#include "units/infantry.h"
#include "buildings/building.h"
#include "units/aircraft.h"
#include "triggers/team.h"
#include "triggers/trigger.h"
#include "effects/anim.h"
#include "combat/bullet.h"
#include "map/terrain.h"
#include "winport/original/original_save.h"

namespace layout32 {

constexpr bool QM = TV2_EDITION_QM != 0;

// The conversion's lines of a log but those saying that no executable gives the Windows tables.
std::string Conversion_Faults(std::string const& log) {
    std::string faults;
    for (size_t at = log.find("original-save: "); at != std::string::npos;
         at = log.find("original-save: ", at + 1)) {
        std::string const line = log.substr(at, log.find('\n', at) - at);
        if (line.find("no original vtable for") == std::string::npos) faults += line + "\n";
    }
    return faults;
}

// Raises one converter switch for its life.
struct Switch {
    int& Mode;
    explicit Switch(int& mode) : Mode(mode) { ++Mode; }
    ~Switch() { --Mode; }
};

// A stream that notes what each call asked for and whether it was given an out-count.
struct NotingStream : tv2test::MemoryStream {
    using MemoryStream::MemoryStream;
    std::vector<ULONG> Counts;
    std::vector<bool> NullOut;
    HRESULT Write(const void* data, ULONG count, ULONG* written) override {
        Counts.push_back(count);
        NullOut.push_back(written == nullptr);
        return MemoryStream::Write(data, count, written);
    }
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        Counts.push_back(count);
        NullOut.push_back(read == nullptr);
        return MemoryStream::Read(buffer, count, read);
    }
};

// The bytes one typed write of `value` puts into a stream, in the native or the Windows layout.
template <class T> size_t Written(T const* value, ULONG size, bool windows) {
    NotingStream stream;
    if (windows) {
        Switch on(tv2port_original_write_mode);
        EXPECT_EQ(tv2port::typed_write(&stream, value, size, nullptr), S_OK);
    } else {
        EXPECT_EQ(tv2port::typed_write(&stream, value, size, nullptr), S_OK);
    }
    return stream.bytes().size();
}

TEST(TypedStream, WithBothSwitchesDownTheStreamsOwnCallsMoveTheBytes) {
    ASSERT_EQ(tv2port_original_write_mode, 0);
    ASSERT_EQ(tv2port_original_save_mode, 0);
    int values[19];
    for (int i = 0; i < 19; i++) values[i] = i * 1000 - 7;
    NotingStream stream;
    EXPECT_EQ(tv2port::typed_write(&stream, values, sizeof values, nullptr), S_OK);
    ASSERT_EQ(stream.bytes().size(), 76u);
    EXPECT_EQ(stream.Counts, std::vector<ULONG>{76});
    EXPECT_EQ(stream.NullOut, std::vector<bool>{true}) << "a null out-count is passed on as null";
    stream.rewind();
    int back[19] = {};
    ULONG got = 0;
    EXPECT_EQ(tv2port::typed_read(&stream, back, sizeof back, &got), S_OK);
    EXPECT_EQ(got, 76u);
    EXPECT_EQ(std::memcmp(back, values, sizeof values), 0);
    stream.rewind();
    EXPECT_EQ(tv2port::typed_read(&stream, back, sizeof back, nullptr), S_OK);
    EXPECT_EQ(stream.NullOut.back(), true);
}

TEST(TypedStream, TheConverterPassesANullOutCountOnAsNull) {
    int values[19] = {};
    NotingStream stream;
    {
        Switch on(tv2port_original_write_mode);
        EXPECT_EQ(tv2port::typed_write(&stream, values, sizeof values, nullptr), S_OK);
    }
    ASSERT_EQ(stream.bytes().size(), 76u);
    EXPECT_EQ(stream.NullOut, std::vector<bool>{true});
    stream.rewind();
    {
        Switch on(tv2port_original_save_mode);
        EXPECT_EQ(tv2port::typed_read(&stream, values, sizeof values, nullptr), S_OK);
    }
    EXPECT_EQ(stream.NullOut.back(), true);
}

// Sizes worked out from the i686 layout of the declarations: a block header is two 32-bit words,
// a pointer a 32-bit id, an int 4 bytes; a mission record is the mission, six bools padded to
// 16 and two doubles, 32 bytes, one per mission.
TEST(TypedStream, SizesInBothLayouts) {
    CStreamClass::BlockHeader const header{123, 65536};
    EXPECT_EQ(Written(&header, sizeof header, false), 8u);
    EXPECT_EQ(Written(&header, sizeof header, true), 8u);
    int const number = 5;
    EXPECT_EQ(Written(&number, sizeof number, false), 4u);
    EXPECT_EQ(Written(&number, sizeof number, true), 4u);
    SuperClass* const super = nullptr;
    EXPECT_EQ(Written(&super, sizeof super, false), 8u);
    EXPECT_EQ(Written(&super, sizeof super, true), 4u);
    int const mission_count = QM ? 32 : 30;
    ASSERT_EQ(int(MISSION_COUNT), mission_count);
    EXPECT_EQ(Written(MissionControl, sizeof MissionControl, true), size_t(mission_count) * 32u);
    tv2port::reset_original_save_conversion();
    testing::internal::CaptureStderr();
    Written(MissionControl, sizeof MissionControl, true);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the records go through their row";
}

// A long that 32 bits cannot hold fails the Windows-layout write with its line; the native
// layout keeps it.
TEST(TypedStream, ALongOfTwoToTheThirtyOneFailsOnlyTheWindowsLayout) {
    long const wide = 1l << 31;
    NotingStream stream;
    testing::internal::CaptureStderr();
    HRESULT result;
    {
        Switch on(tv2port_original_write_mode);
        result = tv2port::typed_write(&stream, &wide, sizeof wide, nullptr);
    }
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(FAILED(result));
    EXPECT_EQ(stream.bytes().size(), 0u);
    EXPECT_NE(log.find("write: long holds 2147483648, which 32 bits cannot hold: not written"),
              std::string::npos)
        << log;
    EXPECT_EQ(tv2port::typed_write(&stream, &wide, sizeof wide, nullptr), S_OK);
    ASSERT_EQ(stream.bytes().size(), sizeof(long));
    stream.rewind();
    long back = 0;
    EXPECT_EQ(tv2port::typed_read(&stream, &back, sizeof back, nullptr), S_OK);
    EXPECT_EQ(back, wide);
}

class Layout32 : public testing::Test {
protected:
    static void SetUpTestSuite() {
        clock = new tv2test::FakeClock;
        tree = new tv2test::GameTree(false, true);
        Write_Demo_Tree(*tree);
        Init_Keys();
        AudioAllowed = 0;
        GameInFocus = true;
        screen = new DemoScreen(QM ? 800 : 640, QM ? 600 : 480);
        LastTheater = THEATER_NONE;
        testing::internal::CaptureStderr();
        start = Init_Game(0, nullptr);
        FoundationFiles = &GameFiles;
        texts = StringTable::LoadFile(STRING_TABLE_FILE);
        RegisterClasses();
        start_log = testing::internal::GetCapturedStderr();
    }
    static void Drop_Orphan_Supers() {
        for (int i = SuperWeapons.Count() - 1; i >= 0; i--) {
            SuperClass* const weapon = SuperWeapons[i];
            if (weapon->House == nullptr || Houses.ID(weapon->House) < 0 ||
                weapon->House->Supers.ID(weapon) < 0)
                delete weapon;
        }
    }
    static void TearDownTestSuite() {
        testing::internal::CaptureStderr();
        Clear_Scenario();
        Drop_Orphan_Supers();
        testing::internal::GetCapturedStderr();
        ScenarioActive = TacticalActive = false;
        delete screen;
        screen = nullptr;
        Prog_End();
        GameActive = false;
        GameInFocus = false;
        AudioAllowed = 1;
        delete tree;
        tree = nullptr;
        delete clock;
        clock = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(texts) << start_log;
        ASSERT_EQ(start, 0) << start_log;
        Session.Type = GAME_NORMAL;
        GameActive = true;
        testing::internal::CaptureStderr();
        bool const started = Start_Scenario("DEMO20.MAP", true, CAMPAIGN_NONE);
        std::string const output = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(started) << output;
        Drop_Orphan_Supers();
        ASSERT_NE(PlayerPtr, nullptr);
        Options.GameSpeed = 0;
    }
    void TearDown() override {
        tv2port_original_write_mode = 0;
        tv2port_original_save_mode = 0;
    }

    void Play_To(int frame) {
        testing::internal::CaptureStderr();
        while (int(Frame) < frame && GameActive) Main_Loop();
        log = testing::internal::GetCapturedStderr();
    }
    // Put_All in the Windows layout (or the native one); the conversion's reports start anew, so
    // that each save says again what it could not convert.
    bool Save(tv2test::MemoryStream& stream, bool windows) {
        tv2port::reset_original_save_conversion();
        testing::internal::CaptureStderr();
        bool saved;
        if (windows) {
            Switch on(tv2port_original_write_mode);
            saved = Put_All(&stream, 0);
        } else {
            saved = Put_All(&stream, 0);
        }
        log = testing::internal::GetCapturedStderr();
        stream.rewind();
        return saved;
    }
    bool Load(tv2test::MemoryStream& stream, bool windows, int* unmatched = nullptr) {
        testing::internal::CaptureStderr();
        stream.rewind();
        bool loaded;
        if (windows) {
            Switch on(tv2port_original_save_mode);
            tv2port_original_load_begins();
            loaded = Get_All(&stream, false);
        } else {
            loaded = Get_All(&stream, false);
        }
        Swizzler.Reset();
        for (int i = 0; i < SuperWeapons.Count(); i++) {
            HouseClass* const house = SuperWeapons[i]->House;
            if (house != nullptr && house->Supers.ID(SuperWeapons[i]) < 0) house->Supers.Add(SuperWeapons[i]);
        }
        if (unmatched != nullptr) *unmatched = Swizzler.Unmatched_Count();
        log = testing::internal::GetCapturedStderr();
        return loaded;
    }
    // The full synchronisation dump of the running game, as the out-of-sync report writes it.
    std::string Sync_Dump() {
        std::string const name = "SYNC" + std::to_string(Houses.ID(PlayerPtr)) + ".TXT";
        testing::internal::CaptureStderr();
        Print_CRCs(nullptr);
        testing::internal::GetCapturedStderr();
        for (std::string const& path : {tree->write_dir() + "/" + name, tree->data() + "/" + name}) {
            std::ifstream file(path);
            if (!file) continue;
            std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            std::remove(path.c_str());
            return text;
        }
        return {};
    }
    // What sync_diff says of two dumps, empty when they are the same but for the time.
    static std::string Same_Dumps(std::string const& a, std::string const& b) {
        std::string const base =
            "/tmp/tv2-layout32-sync-" + std::string(QM ? "qm" : "tv2") + "-" + std::to_string(getpid());
        std::ofstream(base + "-a.txt") << a;
        std::ofstream(base + "-b.txt") << b;
        tv2test::ChildResult const diff = tv2test::run_child(
            {"/usr/bin/python3", TV2_SOURCE_DIR "/scripts/sync_diff.py", base + "-a.txt", base + "-b.txt"});
        std::remove((base + "-a.txt").c_str());
        std::remove((base + "-b.txt").c_str());
        return diff.status == 0 ? "" : diff.output;
    }
    // The 32-bit identities of the game's objects, in the order of their lists.
    static std::vector<uint32_t> Identities() {
        std::vector<uint32_t> ids;
        auto add = [&](auto const& list) {
            for (int i = 0; i < list.Count(); i++) ids.push_back(tv2port::pointer_id(list[i]));
        };
        add(Houses), add(Units), add(Infantry), add(Buildings), add(Aircraft), add(Teams), add(Triggers);
        add(Anims), add(Bullets), add(Terrains);
        return ids;
    }
    // The checksums of the next frames.
    std::vector<int> Next_CRCs(int frames) {
        std::vector<int> crcs;
        testing::internal::CaptureStderr();
        for (int i = 0; i < frames && GameActive; i++) {
            Main_Loop();
            crcs.push_back(Object_CRCs());
        }
        log = testing::internal::GetCapturedStderr();
        return crcs;
    }
    static void Finish_Load() {
        Post_Load_Game();
        Map.Init_IO();
    }

    static inline tv2test::FakeClock* clock = nullptr;
    static inline tv2test::GameTree* tree = nullptr;
    static inline DemoScreen* screen = nullptr;
    static inline int start = -1;
    static inline bool texts = false;
    static inline std::string start_log;
    std::string log;
};

// Nothing the demo game saves is moved as is: each record finds its row, and the load in the
// same layout matches every pointer it queued.
TEST_F(Layout32, EveryRecordOfTheDemoSaveHasItsRow) {
    for (int frame : {300, 599}) {
        SCOPED_TRACE(frame);
        Play_To(frame);
        ASSERT_EQ(int(Frame), frame) << log;
        int const crc = Object_CRCs();
        tv2test::MemoryStream stream;
        ASSERT_TRUE(Save(stream, true)) << log;
        EXPECT_EQ(Conversion_Faults(log), "");
        int unmatched = -1;
        ASSERT_TRUE(Load(stream, true, &unmatched)) << log;
        EXPECT_EQ(unmatched, 0) << log;
        EXPECT_EQ(Conversion_Faults(log), "");
        EXPECT_EQ(stream.position(), stream.bytes().size()) << "the whole stream was read";
        EXPECT_EQ(Object_CRCs(), crc);
        Finish_Load();
    }
}

// The same game saved in the native layout and in the Windows one loads to the same game: the same
// checksum, the same synchronisation dump and the same checksums for the next 300 frames; the
// objects loaded from the Windows layout keep the identities they were read under.
TEST_F(Layout32, BothLayoutsLoadToTheSameGame) {
    for (int frame : {300, 599}) {
        SCOPED_TRACE(frame);
        Play_To(frame);
        ASSERT_EQ(int(Frame), frame) << log;
        int const crc = Object_CRCs();
        tv2test::MemoryStream native, windows;
        ASSERT_TRUE(Save(native, false)) << log;
        ASSERT_TRUE(Save(windows, true)) << log;
        std::vector<uint32_t> const saved_ids = Identities();
        EXPECT_LT(windows.bytes().size(), native.bytes().size()) << "pointers take 4 bytes, not 8";

        int unmatched = -1;
        ASSERT_TRUE(Load(native, false, &unmatched)) << log;
        EXPECT_EQ(unmatched, 0) << log;
        EXPECT_EQ(Object_CRCs(), crc);
        std::string const native_dump = Sync_Dump();
        Finish_Load();
        std::vector<int> const native_next = Next_CRCs(300);

        ASSERT_TRUE(Load(windows, true, &unmatched)) << log;
        EXPECT_EQ(unmatched, 0) << log;
        EXPECT_EQ(Object_CRCs(), crc);
        EXPECT_EQ(Identities(), saved_ids) << "each loaded object keeps the identity it was read under";
        std::string const windows_dump = Sync_Dump();
        EXPECT_FALSE(windows_dump.empty());
        EXPECT_EQ(Same_Dumps(native_dump, windows_dump), "");
        Finish_Load();
        std::vector<int> const windows_next = Next_CRCs(300);
        EXPECT_EQ(windows_next.size(), 300u);
        EXPECT_EQ(windows_next, native_next);

        // Back to the frame for the next round.
        ASSERT_TRUE(Load(native, false)) << log;
        Finish_Load();
    }
}

} // namespace layout32
