// Saved value lists in both layouts: the count and the items by their static type, and loads that
// stop at the first short read.
#include <gtest/gtest.h>

#include <vector>

#include "foundation/vector.h"
#include "graphics/palette.h"
#include "tests/fixtures/memory_stream.h"
#include "winerror.h"
#include "winport/original/original_save.h"

// The pointer test saves lists of addresses of this type. The value itself never reaches the
// stream, since a list of pointers writes what each pointer holds or stands for, not the object
// behind it.
struct SavedListItem {
    int value;
};
TV2_ORIGINAL_NAME(SavedListItem, "SavedListItem");

namespace {

using Bytes = std::vector<unsigned char>;

// Runs the body with the Windows-layout switches on or off.
class SavedLists : public ::testing::TestWithParam<bool> {
protected:
    // The reset comes first so that identities are handed out from the beginning again; the exact
    // bytes expected in the pointer test depend on it.
    void SetUp() override {
        tv2port::reset_original_save();
        tv2port_original_write_mode = GetParam() ? 1 : 0;
        tv2port_original_save_mode = GetParam() ? 1 : 0;
    }
    // The switches are globals, so leaving them on would change the layout for whichever test runs
    // next.
    void TearDown() override {
        tv2port_original_write_mode = 0;
        tv2port_original_save_mode = 0;
        tv2port::reset_original_save();
    }
};

TEST_P(SavedLists, EmptyListsAndColoursSaveAsTheirBytes) {
    TypeList<int> empty;
    tv2test::MemoryStream stream;
    EXPECT_EQ(empty.Save(&stream), S_OK);
    EXPECT_EQ(stream.bytes(), Bytes({0, 0, 0, 0}));
    stream.rewind();
    TypeList<int> loaded;
    EXPECT_TRUE(loaded.Load(&stream));
    EXPECT_EQ(loaded.Count(), 0);

    TypeList<RGBClass> colours;
    colours.Add(RGBClass(1, 2, 3));
    colours.Add(RGBClass(250, 128, 0));
    tv2test::MemoryStream colour_stream;
    EXPECT_EQ(colours.Save(&colour_stream), S_OK);
    // Four bytes of count, low byte first, then three bytes per colour with no padding: 4 + 2 * 3
    // = 10. Both layouts must give the same bytes.
    EXPECT_EQ(colour_stream.bytes(), Bytes({2, 0, 0, 0, 1, 2, 3, 250, 128, 0}));
    colour_stream.rewind();
    TypeList<RGBClass> back;
    ASSERT_TRUE(back.Load(&colour_stream));
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back[1], RGBClass(250, 128, 0));
}

// In the Windows layout the first object becomes 0x10000000 and the second 0x10000008, while null
// is written as 0 and uses up no identity. In the native layout each entry has the width of a
// pointer, so three take 24 bytes on a 64-bit build.
TEST_P(SavedLists, PointersTakeTheirLayoutsWidth) {
    SavedListItem a{1}, b{2};
    TypeList<SavedListItem*> list;
    list.Add(&a);
    list.Add(nullptr);
    list.Add(&b);
    tv2test::MemoryStream stream;
    list.Save(&stream);
    if (GetParam()) {
        EXPECT_EQ(stream.bytes(), Bytes({3, 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0, 0, 8, 0, 0, 0x10}))
            << "identities, 4 bytes each";
    } else {
        EXPECT_EQ(stream.bytes().size(), 4u + 3 * sizeof(void*)) << "the pointer as held in memory";
    }
    stream.rewind();
    TypeList<SavedListItem*> back;
    ASSERT_TRUE(back.Load(&stream));
    ASSERT_EQ(back.Count(), 3);
    EXPECT_EQ(back[1], nullptr);
    if (GetParam()) {
        // The loaded entry is an identity held in a pointer variable, so it is compared as a
        // number and must not be dereferenced.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(back[2]), 0x10000008u) << "left for the pointer fix-up";
    } else {
        // A raw address is meaningful here only because the object is still alive in the same
        // process.
        EXPECT_EQ(back[2], &b);
    }
}

// A failed load must leave no items behind, even those read in full: the last case delivers one
// whole item and half of the next, and the count is still 0. The huge count is 0x7FFFFFFF, about 8
// GB of ints, with only 8 bytes behind it.
TEST_P(SavedLists, LoadsStopAtTheFirstShortReadAndTrustNoCount) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"no count", {1, 0}},
        {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"a huge count over two items", {0xFF, 0xFF, 0xFF, 0x7F, 1, 0, 0, 0, 2, 0, 0, 0}},
        {"an item cut short", {2, 0, 0, 0, 1, 0, 0, 0, 2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tv2test::MemoryStream stream(c.bytes);
        TypeList<int> list;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(list.Load(&stream));
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(list.Count(), 0);
        EXPECT_LE(stream.position(), c.bytes.size());
    }
}

// Runs every test above twice, with the switches off as "Native" and on as "Windows".
INSTANTIATE_TEST_SUITE_P(Layouts, SavedLists, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Windows" : "Native"; });

} // namespace
