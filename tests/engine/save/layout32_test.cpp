// The typed stream functions in both layouts: the stream's own calls with the switches down, the
// sizes of a block header, an int, a pointer and the mission records, and the range of a long.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "combat/super.h"
#include "display/mouse_save.h"
#include "map/map.h"
#include "files/cstream.h"
#include "foundation/globals.h"
#include "objects/mission.h"
#include "originalsave.h"
#include "tests/fixtures/memory_stream.h"
#include "winerror.h"
#include "winport/original/original_save.h"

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

uint32_t Word_At(std::vector<unsigned char> const& bytes, size_t at) {
    uint32_t w = 0;
    std::memcpy(&w, bytes.data() + at, 4);
    return w;
}

// The display chain's plain fields in the Windows layout, offsets worked out by hand from the i686
// layout: 92 ints and cells up to the three pointers at 92, 96 and 100 (4-byte identities), the
// modes from 104, the two band points at 136 and 144, the tab byte at 156, the last shape frame at
// 200: 204 bytes. A zone connection is 16 bytes and a zone record 4 in both layouts.
TEST(TypedStream, TheDisplayChainsRecordsInTheWindowsLayout) {
    alignas(16) static unsigned char follow[16], pending[16], type[16];
    MouseSavedFields fields{};
    fields.ShakeX = -3;
    fields.MapSize = TRect<int>(1, 2, 30, 40);
    fields.ZoneCell = CellStruct{7, 8};
    fields.PendingHouse = 5;
    fields.FollowObject = reinterpret_cast<ObjectClass*>(follow);
    fields.PendingObject = reinterpret_cast<ObjectClass*>(pending);
    fields.PendingObjectType = reinterpret_cast<ObjectTypeClass*>(type);
    fields.IsRepairMode = 1;
    fields.BandPressPoint = Point2D{11, 12};
    fields.IsThumbOpen = 1;
    fields.ShapeFrame = 77;
    SavedZoneConnection const connection{CellStruct{1, 2}, CellStruct{3, 4}, 1, 0};
    CellZoneStruct const zone{2, 3, 0x1234};
    tv2test::MemoryStream stream;
    {
        Switch on(tv2port_original_write_mode);
        ASSERT_EQ(tv2port::typed_write(&stream, &fields, sizeof fields, nullptr), S_OK);
        ASSERT_EQ(tv2port::typed_write(&stream, &connection, sizeof connection, nullptr), S_OK);
        ASSERT_EQ(tv2port::typed_write(&stream, &zone, sizeof zone, nullptr), S_OK);
    }
    std::vector<unsigned char> const& w = stream.bytes();
    ASSERT_EQ(w.size(), 204u + 16u + 4u);
    EXPECT_EQ(int(Word_At(w, 0)), -3);
    EXPECT_EQ(Word_At(w, 12), 1u);
    EXPECT_EQ(Word_At(w, 20), 30u);
    EXPECT_EQ(Word_At(w, 56), 0x00080007u);
    EXPECT_EQ(Word_At(w, 88), 5u);
    EXPECT_EQ(Word_At(w, 92), tv2port::pointer_id(follow));
    EXPECT_EQ(Word_At(w, 96), tv2port::pointer_id(pending));
    EXPECT_EQ(Word_At(w, 100), tv2port::pointer_id(type));
    EXPECT_EQ(Word_At(w, 104), 1u);
    EXPECT_EQ(Word_At(w, 136), 11u);
    EXPECT_EQ(Word_At(w, 140), 12u);
    EXPECT_EQ(w[156], 1);
    EXPECT_EQ(Word_At(w, 200), 77u);
    EXPECT_EQ(Word_At(w, 204), 0x00020001u);
    EXPECT_EQ(Word_At(w, 212), 1u);
    EXPECT_EQ(Word_At(w, 220), 0x12340302u);

    stream.rewind();
    MouseSavedFields back{};
    SavedZoneConnection connection_back{};
    CellZoneStruct zone_back{};
    {
        Switch on(tv2port_original_save_mode);
        ASSERT_EQ(tv2port::typed_read(&stream, &back, sizeof back, nullptr), S_OK);
        ASSERT_EQ(tv2port::typed_read(&stream, &connection_back, sizeof connection_back, nullptr), S_OK);
        ASSERT_EQ(tv2port::typed_read(&stream, &zone_back, sizeof zone_back, nullptr), S_OK);
    }
    EXPECT_EQ(back.ShakeX, -3);
    EXPECT_EQ(back.MapSize.Height, 40);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(back.FollowObject), tv2port::pointer_id(follow))
        << "for the fix-up";
    EXPECT_EQ(reinterpret_cast<uintptr_t>(back.PendingObjectType), tv2port::pointer_id(type));
    EXPECT_EQ(back.IsRepairMode, 1);
    EXPECT_EQ(back.BandPressPoint.Y, 12);
    EXPECT_EQ(back.IsThumbOpen, 1);
    EXPECT_EQ(back.ShapeFrame, 77);
    EXPECT_EQ(connection_back.To.Y, 4);
    EXPECT_EQ(connection_back.Active, 1);
    EXPECT_EQ(zone_back.Zone, 0x1234);
}

} // namespace layout32
