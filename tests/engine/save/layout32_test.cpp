// The typed stream functions in both layouts: the stream's own calls with the switches down, the
// sizes of a block header, an int, a pointer and the mission records, and the range of a long.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "combat/super.h"
#include "files/cstream.h"
#include "foundation/globals.h"
#include "objects/mission.h"
#include "originalsave.h"
#include "tests/fixtures/memory_stream.h"
#include "winerror.h"

namespace layout32 {

constexpr bool QM = TV2_EDITION_QM != 0;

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

} // namespace layout32
