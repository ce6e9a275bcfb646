// The Windows save layout both ways, on field maps generated from the test shapes: every kind of
// step, the size edge cases of both directions, pointer identities and the save index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <set>
#include <vector>

#include "tests/fixtures/memory_stream.h"
#include "winerror.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/winport/original/layout_types.h"
#include "winport/ole32/storage.h"
#include "winport/original/original_image.h"
#include "winport/original/original_save.h"

// Both tables describe the shapes of layout_types.h. They differ in how a virtual table is named:
// the steps of the first carry class names, those of the second carry addresses.
extern const tv2port::OriginalTables layout_tables_qm;
extern const tv2port::OriginalTables layout_tables_tv2;

namespace {

using Bytes = std::vector<unsigned char>;

// A stream that takes or gives at most `room` bytes.
struct ShortStream : tv2test::MemoryStream {
    using MemoryStream::MemoryStream;
    // What is left for both directions together; each call takes its share, so a limit of 8 lets
    // two 4-byte values through and then nothing more.
    size_t room = SIZE_MAX;
    // A short write still returns what the base class returns for the part it took, so the caller
    // must look at `written` to notice that bytes are missing.
    HRESULT Write(const void* data, ULONG count, ULONG* written) override {
        const ULONG n = ULONG(std::min<size_t>(count, room));
        room -= n;
        return MemoryStream::Write(data, n, written);
    }
    HRESULT Read(void* buffer, ULONG count, ULONG* read) override {
        const ULONG n = ULONG(std::min<size_t>(count, room));
        room -= n;
        const HRESULT result = MemoryStream::Read(buffer, n, read);
        // A short read answers S_FALSE, which still counts as success for FAILED and SUCCEEDED.
        // The conversion must go by the count and not by the result alone.
        return n == count ? result : S_FALSE;
    }
};

// Calls the write conversion as a saving class does. `size` and `done` are in native bytes,
// whatever length reaches the stream. Kind 0 is plain bytes, 1 and 2 are unsigned and signed
// 8-byte integers, 3 is an object with a field map and 4 is pointers. `vtable` is given only for
// objects that have virtual functions.
HRESULT put(ISequentialStream* stream, const void* src, uint32_t size, uint32_t* done, uint32_t kind,
            const char* type, const void* vtable = nullptr) {
    return tv2port_original_write(&tv2port::original_stream_write, stream, src, size, done, kind, vtable,
                                  type);
}
HRESULT get(ISequentialStream* stream, void* dest, uint32_t size, uint32_t* done, uint32_t kind,
            const char* type, const void* vtable = nullptr) {
    return tv2port_original_read(&tv2port::original_stream_read, stream, dest, size, done, kind, vtable,
                                 type);
}

// The result is the compiler's text for a function signature with the type inside it, such as "[T
// = LayoutPlain]" at its end. The conversion cuts the type's name out of it to find the field map.
template <class T> const char* name_of() {
    return tv2port::original_type_name<T>();
}

// With the native compilers' object layout, a class whose first base has virtual functions starts
// with its table pointer. It is copied out bytewise, since the object's declared type has no such
// field to read.
const void* vtable_of(const void* object) {
    const void* table;
    std::memcpy(&table, object, sizeof table);
    return table;
}

uint32_t word_at(const Bytes& bytes, size_t at) {
    uint32_t w;
    std::memcpy(&w, &bytes[at], 4);
    return w;
}

class OriginalSave : public ::testing::Test {
protected:
    void SetUp() override {
        unsetenv("TV2_NATIVE_SAVE_INDEX");
        unsetenv("TV2_NATIVE_ORIGINAL_LOG");
        // Identities, reports already made and the installed tables outlive a test. Without the
        // reset the first pointer of a test would not get 0x10000000, and a report expected once
        // might have been used up earlier. The tables are installed after it for the same reason.
        tv2port::reset_original_save();
        tv2port::install_original_tables(&layout_tables_qm);
        // The first look at the executable says once that there is none: not in a captured log.
        tv2port::original_image_loaded();
    }
    void TearDown() override {
        // A test that stops at a failed ASSERT may leave the mode on, and the next test would then
        // note identities where it expects none to be taken.
        tv2port_original_save_mode = 0;
        unsetenv("TV2_NATIVE_SAVE_INDEX");
        tv2port::reset_original_save();
    }
};

TEST_F(OriginalSave, BitFieldsMoveBetweenTheMicrosoftAndTheNativeUnits) {
    // Each value is chosen so that its place can be seen in the bytes. The first is 5 + (17 << 3)
    // = 141 = 0x8D. On Windows c starts a new unit at 4, d another at 8 and w one at 16, 24 bytes
    // in all. The native compiler packs a to d into 30 bits and needs 16 bytes for the record, and
    // it is this size that `done` reports.
    LayoutBits bits{};
    bits.a = 5;
    bits.b = 17;
    bits.c = 2;
    bits.d = 0xABCDE;
    bits.w = 0x123456789AULL;
    tv2test::MemoryStream stream;
    uint32_t done = 0;
    ASSERT_EQ(put(&stream, &bits, sizeof bits, &done, 3, name_of<LayoutBits>()), S_OK);
    EXPECT_EQ(done, sizeof bits);
    // Microsoft rules: a change of declared type starts a new unit, and the 64-bit unit is aligned.
    const Bytes expected = {0x8D, 0, 0, 0, 2,    0,    0,    0,    0xDE, 0xBC, 0x0A, 0,
                            0,    0, 0, 0, 0x9A, 0x78, 0x56, 0x34, 0x12, 0,    0,    0};
    EXPECT_EQ(stream.bytes(), expected);

    stream.rewind();
    LayoutBits back{};
    ASSERT_EQ(get(&stream, &back, sizeof back, &done, 3, name_of<LayoutBits>()), S_OK);
    EXPECT_EQ(done, sizeof back);
    EXPECT_EQ(back.a, 5u);
    EXPECT_EQ(back.b, 17u);
    EXPECT_EQ(back.c, 2u);
    EXPECT_EQ(back.d, 0xABCDEu);
    EXPECT_EQ(back.w, 0x123456789AULL);
}

TEST_F(OriginalSave, GeneratedShapesGoToTheWindowsLayoutAndBack) {
    LayoutPointers target{};
    LayoutInner inner_a{1, &target};
    LayoutDerived object;
    object.base_value = 0x11223344;
    object.second_value = 0x5566;
    // Only the address counts here. The conversion turns a pointer into an identity without
    // following it, so it need not lead to a real array of pointers.
    object.vec.items = reinterpret_cast<LayoutInner**>(&inner_a);
    object.vec.count = 3;
    object.plain = {'p', -7, 9, 2.5, true};
    object.signed_value = -5;

    tv2test::MemoryStream stream;
    uint32_t done = 0;
    ASSERT_EQ(put(&stream, &object, sizeof object, &done, 3, name_of<LayoutDerived>(), vtable_of(&object)),
              S_OK);
    const Bytes& w = stream.bytes();
    ASSERT_EQ(w.size(), 72u);
    EXPECT_EQ(word_at(w, 4), 0x11223344u);
    EXPECT_EQ(word_at(w, 12) & 0xFFFF, 0x5566u);
    EXPECT_EQ(word_at(w, 20), 0x10000000u) << "the first pointer written gets the first identity";
    EXPECT_EQ(word_at(w, 24), 3u);
    EXPECT_EQ(w[32], 'p');
    EXPECT_EQ(word_at(w, 36), uint32_t(-7));
    double d;
    std::memcpy(&d, &w[48], 8);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(w[56], 1);
    EXPECT_EQ(word_at(w, 64), 0xFFFFFFFBu);
    // These are the three virtual table positions of the Windows layout. With no executable to
    // look them up in they are written as zero, and the rest of the record is written all the
    // same.
    for (size_t at : {0, 8, 16}) EXPECT_EQ(word_at(w, at), 0u) << "no executable: no Windows tables";

    stream.rewind();
    LayoutDerived back;
    const void* own_table = vtable_of(&back);
    ASSERT_EQ(get(&stream, &back, sizeof back, &done, 3, name_of<LayoutDerived>(), own_table), S_OK);
    EXPECT_EQ(done, sizeof back);
    EXPECT_EQ(vtable_of(&back), own_table) << "a load never writes over the native tables";
    EXPECT_EQ(back.base_value, object.base_value);
    EXPECT_EQ(back.second_value, object.second_value);
    // A load cannot know yet where the object will be, so the 4-byte identity is widened and left
    // in the pointer field. It must not be followed before the fix-up has replaced it.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(back.vec.items), 0x10000000u) << "an identity, for the fix-up";
    EXPECT_EQ(back.vec.count, 3);
    EXPECT_EQ(back.plain.c, 'p');
    EXPECT_EQ(back.plain.i, -7);
    EXPECT_EQ(back.plain.s, 9);
    EXPECT_EQ(back.plain.d, 2.5);
    EXPECT_TRUE(back.plain.b);
    EXPECT_EQ(back.signed_value, -5);

    // Nested records and arrays of them, and the 8-byte integers.
    LayoutNested nested{{3, &target}, {{4, nullptr}, {5, &target}}, 'z'};
    LayoutPointers pointers{-1, nullptr, 'q', {&target, nullptr, &nested}, -2, 0xFFFFFFFFul, {-3, 4}};
    tv2test::MemoryStream second;
    ASSERT_EQ(put(&second, &nested, sizeof nested, &done, 3, name_of<LayoutNested>()), S_OK);
    ASSERT_EQ(put(&second, &pointers, sizeof pointers, &done, 3, name_of<LayoutPointers>()), S_OK);
    ASSERT_EQ(second.bytes().size(), 28u + 40u);
    // Asking for the identity after the write gives the one already used in the stream, since an
    // address keeps its identity while it is known.
    const uint32_t target_id = tv2port::pointer_id(&target);
    EXPECT_EQ(word_at(second.bytes(), 4), target_id);
    EXPECT_EQ(word_at(second.bytes(), 12), 0u);
    EXPECT_EQ(word_at(second.bytes(), 20), target_id);
    EXPECT_EQ(second.bytes()[24], 'z');
    second.rewind();
    LayoutNested nested_back{};
    LayoutPointers pointers_back{};
    ASSERT_EQ(get(&second, &nested_back, sizeof nested_back, &done, 3, name_of<LayoutNested>()), S_OK);
    ASSERT_EQ(get(&second, &pointers_back, sizeof pointers_back, &done, 3, name_of<LayoutPointers>()), S_OK);
    EXPECT_EQ(nested_back.many[1].x, 5);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(nested_back.many[1].back), target_id);
    EXPECT_EQ(nested_back.many[0].back, nullptr);
    EXPECT_EQ(nested_back.tail, 'z');
    EXPECT_EQ(pointers_back.a, -1);
    EXPECT_EQ(pointers_back.c, 'q');
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pointers_back.q[2]), tv2port::pointer_id(&nested));
    EXPECT_EQ(pointers_back.l, -2);
    EXPECT_EQ(pointers_back.ul, 0xFFFFFFFFul);
    EXPECT_EQ(pointers_back.arr[0], -3);
    EXPECT_EQ(pointers_back.arr[1], 4);
}

TEST_F(OriginalSave, ReadingEightByteValuesAndTheirSizes) {
    struct Case {
        const char* what;
        uint32_t kind;
        uint32_t size;
        Bytes stream;
        size_t room;
        uint64_t first;
        uint32_t got;
        size_t consumed;
    };
    // Each 8-byte value takes 4 bytes of the stream, and the count reported is in native bytes:
    // six bytes read of two pointers give 12. Signed values are extended by their sign, so -1
    // becomes all ones, while the same bytes read as unsigned stay 0xFFFFFFFF. Twelve is neither a
    // multiple of 8 nor the 4 of a single Windows field, so those bytes are moved unchanged.
    const Case cases[] = {
        {"pointer identity", 4, 8, {0, 0, 0, 0x10}, SIZE_MAX, 0x10000000u, 8, 4},
        {"signed -1", 2, 8, {0xFF, 0xFF, 0xFF, 0xFF}, SIZE_MAX, ~uint64_t(0), 8, 4},
        {"unsigned stays positive", 1, 8, {0xFF, 0xFF, 0xFF, 0xFF}, SIZE_MAX, 0xFFFFFFFFu, 8, 4},
        {"the Windows size of one field", 4, 4, {8, 0, 0, 0}, SIZE_MAX, 8, 4, 4},
        {"two pointers, six bytes there", 4, 16, {1, 0, 0, 0, 2, 0, 0, 0}, 6, 1, 12, 6},
        {"twelve bytes: not a pointer size", 4, 12, Bytes(12, 7), SIZE_MAX, 0x0707070707070707u, 12, 12},
        {"nothing", 4, 0, {}, SIZE_MAX, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShortStream stream(c.stream);
        stream.room = c.room;
        uint64_t dest[2] = {0, 0};
        uint32_t got = 99;
        get(&stream, dest, c.size, &got, c.kind, name_of<void*>());
        EXPECT_EQ(got, c.got);
        EXPECT_EQ(dest[0], c.first);
        EXPECT_EQ(stream.position(), c.consumed);
    }
}

TEST_F(OriginalSave, WritingEightByteValuesAndTheirSizes) {
    int object = 0;
    struct Case {
        const char* what;
        uint32_t kind;
        uint32_t size;
        std::vector<uint64_t> values;
        size_t room;
        Bytes written;
        uint32_t put;
    };
    // The room limits stream bytes and the result counts native ones: 8 bytes taken of three
    // pointers are two of them, so 16 is reported. The null pointers before the last case use up
    // no identity, which is why its object still gets the first one, 0x10000000, lowest byte
    // first.
    const Case cases[] = {
        {"null pointer", 4, 8, {0}, SIZE_MAX, {0, 0, 0, 0}, 8},
        {"the Windows size of one field", 4, 4, {0}, SIZE_MAX, {0, 0, 0, 0}, 4},
        {"signed -1", 2, 8, {~uint64_t(0)}, SIZE_MAX, {0xFF, 0xFF, 0xFF, 0xFF}, 8},
        {"three pointers, room for two", 4, 24, {0, 0, 0}, 8, Bytes(8, 0), 16},
        {"pointer identity", 4, 8, {reinterpret_cast<uintptr_t>(&object)}, SIZE_MAX, {0, 0, 0, 0x10}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShortStream stream;
        stream.room = c.room;
        uint32_t done = 99;
        put(&stream, c.values.data(), c.size, &done, c.kind, name_of<void*>());
        EXPECT_EQ(done, c.put);
        EXPECT_EQ(stream.bytes(), c.written);
    }
}

// An 8-byte integer whose value 32 bits cannot hold fails its write with one line naming its type,
// and nothing reaches the stream; the ends of the 32-bit ranges still go through.
TEST_F(OriginalSave, EightByteIntegersBeyondThirtyTwoBitsFailTheirWrite) {
    struct Case {
        const char* what;
        uint32_t kind;
        uint64_t value;
        bool fits;
        Bytes written;
    };
    // The limits are tried from both sides. A signed value must lie from -2^31 to 2^31 - 1 and an
    // unsigned one from 0 to 2^32 - 1; cutting off the upper half instead would save 2^32 as 0
    // without anyone noticing.
    const Case cases[] = {
        {"signed 2^31 - 1", 2, 0x7FFFFFFFu, true, {0xFF, 0xFF, 0xFF, 0x7F}},
        {"signed -2^31", 2, uint64_t(-0x80000000ll), true, {0, 0, 0, 0x80}},
        {"signed 2^31", 2, 0x80000000u, false, {}},
        {"signed -2^31 - 1", 2, uint64_t(-0x80000001ll), false, {}},
        {"unsigned 2^32 - 1", 1, 0xFFFFFFFFu, true, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"unsigned 2^32", 1, 0x100000000ull, false, {}},
        {"unsigned all ones", 1, ~uint64_t(0), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tv2test::MemoryStream stream;
        uint32_t done = 99;
        const char* type = c.kind == 2 ? name_of<long>() : name_of<unsigned long>();
        testing::internal::CaptureStderr();
        const HRESULT result = put(&stream, &c.value, 8, &done, c.kind, type);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(stream.bytes(), c.written);
        if (c.fits) {
            EXPECT_EQ(result, S_OK);
            EXPECT_EQ(done, 8u);
            EXPECT_EQ(log, "");
        } else {
            EXPECT_TRUE(FAILED(result));
            EXPECT_EQ(done, 0u);
            EXPECT_NE(log.find(c.kind == 2 ? "write: long holds " : "write: unsigned long holds "),
                      std::string::npos)
                << log;
            EXPECT_NE(log.find("which 32 bits cannot hold: not written"), std::string::npos) << log;
        }
    }

    // Inside a record the same: the field's row names the record, and no byte of it is written.
    LayoutPointers pointers{1, nullptr, 'x', {nullptr, nullptr, nullptr}, 0x80000000l, 2, {3, 4}};
    tv2test::MemoryStream stream;
    uint32_t done = 99;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(FAILED(put(&stream, &pointers, sizeof pointers, &done, 3, name_of<LayoutPointers>())));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("write: LayoutPointers holds 2147483648"), std::string::npos) << log;
    EXPECT_EQ(stream.bytes().size(), 0u);
    EXPECT_EQ(done, 0u);
    // l now has the lowest value that fits, which leaves ul as the field that fails. The same
    // stream serves all three writes, so the 40 bytes found at the end must come from the last one
    // alone.
    pointers.l = -0x80000000l;
    pointers.ul = 0x100000000ul;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(FAILED(put(&stream, &pointers, sizeof pointers, &done, 3, name_of<LayoutPointers>())));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("holds 4294967296"), std::string::npos);
    pointers.ul = 0xFFFFFFFFul;
    ASSERT_EQ(put(&stream, &pointers, sizeof pointers, &done, 3, name_of<LayoutPointers>()), S_OK);
    // By hand, i686: a 0, p 4, c 8, q 12-23, l 24, ul 28, arr 32-39.
    ASSERT_EQ(stream.bytes().size(), 40u);
    EXPECT_EQ(word_at(stream.bytes(), 24), 0x80000000u);
    EXPECT_EQ(word_at(stream.bytes(), 28), 0xFFFFFFFFu);
    EXPECT_EQ(word_at(stream.bytes(), 36), 4u);
}

// Bytes handed over without a type may hide pointers: they are moved as they are, reported once
// per size both ways as a record without its row is; plain values of a named type are not.
TEST_F(OriginalSave, UntypedBytesAreReportedLikeARecordWithoutARow) {
    const unsigned char raw[6] = {1, 2, 3, 4, 5, 6};
    tv2test::MemoryStream stream;
    uint32_t done = 0;
    testing::internal::CaptureStderr();
    // The second write has the same name and size and adds no line. The int is plain data of a
    // named type, so it adds none either, although it too has no field map. A read is reported on
    // its own, even for a size the write has already named.
    EXPECT_EQ(put(&stream, raw, 6, &done, 0, name_of<void>()), S_OK);
    EXPECT_EQ(put(&stream, raw, 6, &done, 0, name_of<void>()), S_OK);
    EXPECT_EQ(put(&stream, raw, 4, &done, 0, name_of<int>()), S_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "original-save: write: no layout for void (6 bytes): written as is\n");
    ASSERT_EQ(stream.bytes().size(), 16u);
    EXPECT_EQ(stream.bytes()[6], 1);
    stream.rewind();
    unsigned char back[6] = {};
    testing::internal::CaptureStderr();
    EXPECT_EQ(get(&stream, back, 6, &done, 0, name_of<void>()), S_OK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "original-save: no layout for void (6 bytes): read as is\n");
    EXPECT_EQ(std::memcmp(back, raw, 6), 0);
}

TEST_F(OriginalSave, ObjectsFindTheirMapByStaticOrDynamicTypeOrAreMovedAsTheyAre) {
    // An array of objects by its static type.
    LayoutPlain plains[2] = {{'a', 1, 2, 3.0, false}, {'b', 4, 5, 6.0, true}};
    tv2test::MemoryStream stream;
    uint32_t done = 0;
    ASSERT_EQ(put(&stream, plains, sizeof plains, &done, 3, name_of<LayoutPlain>()), S_OK);
    EXPECT_EQ(stream.bytes().size(), 64u);

    // Saved through a base-class function with the full size: the dynamic type's map.
    LayoutDerived object;
    object.signed_value = 77;
    tv2test::MemoryStream derived;
    // The static name is that of the base, but the size is that of the whole object: 96 native
    // bytes, which would also make six LayoutBase of 16. The dynamic type, found through the
    // virtual table, must win, or the fields would be converted as if they belonged to six small
    // objects.
    ASSERT_EQ(put(&derived, &object, sizeof object, &done, 3, name_of<LayoutBase>(), vtable_of(&object)),
              S_OK);
    EXPECT_EQ(derived.bytes().size(), 72u);
    derived.rewind();
    LayoutDerived back;
    ASSERT_EQ(get(&derived, &back, sizeof back, &done, 3, name_of<LayoutBase>(), vtable_of(&back)), S_OK);
    EXPECT_EQ(back.signed_value, 77);
    EXPECT_EQ(derived.position(), 72u);

    // Read by the Windows size: one object.
    tv2test::MemoryStream windows(Bytes(32, 0));
    LayoutPlain one{};
    ASSERT_EQ(get(&windows, &one, 32, &done, 3, name_of<LayoutPlain>()), S_OK);
    EXPECT_EQ(windows.position(), 32u);

    // No map for the name or the size: as is, reported once per name and size.
    testing::internal::CaptureStderr();
    unsigned char raw[5] = {1, 2, 3, 4, 5};
    tv2test::MemoryStream as_is(Bytes(raw, raw + 5));
    unsigned char into[5] = {};
    for (int i = 0; i < 2; i++) {
        as_is.rewind();
        get(&as_is, into, 5, &done, 3, name_of<LayoutPlain>());
    }
    // No bytes: an array of no objects, not a missing map.
    get(&as_is, into, 0, &done, 3, name_of<LayoutPlain>());
    EXPECT_EQ(std::memcmp(into, raw, 5), 0);
    tv2test::MemoryStream out;
    put(&out, &one, 20, &done, 3, name_of<LayoutPlain>());
    put(&out, &one, 20, &done, 3, name_of<LayoutPlain>());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "original-save: no layout for LayoutPlain (5 bytes): read as is\n"
              "original-save: write: no layout for LayoutPlain (20 bytes): written as is\n");
    EXPECT_EQ(out.bytes().size(), 40u);
}

TEST_F(OriginalSave, WindowsSizeIsNotOneObjectWhenWriting) {
    LayoutNested nested{};
    tv2test::MemoryStream out;
    uint32_t done = 0;
    testing::internal::CaptureStderr();
    // 28 is the size of LayoutNested on Windows, while the native object takes 56 bytes. A read
    // accepts the Windows size as one object; a write does not, since its size describes memory.
    // Here the first 28 native bytes go out unchanged.
    put(&out, &nested, 28, &done, 3, name_of<LayoutNested>());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "original-save: write: no layout for LayoutNested (28 bytes): written as is\n");
    EXPECT_EQ(out.bytes().size(), 28u);
}

TEST_F(OriginalSave, MissingWindowsTablesAreReportedOnceBothWays) {
    LayoutDerived object;
    uint32_t done = 0;
    testing::internal::CaptureStderr();
    // The second round writes the same object to a new stream and must add nothing to the log. The
    // offsets in the lines are those of the Windows layout. In parentheses stands the decorated
    // class name that was searched for, with the offset inside that class, so the vector member at
    // +16 is at +0 of its own.
    for (int i = 0; i < 2; i++) {
        tv2test::MemoryStream out;
        put(&out, &object, sizeof object, &done, 3, name_of<LayoutDerived>(), vtable_of(&object));
    }
    const std::string named = testing::internal::GetCapturedStderr();
    EXPECT_EQ(named,
              "original-save: write: no original vtable for LayoutDerived +0 (.?AVLayoutDerived@@ +0)\n"
              "original-save: write: no original vtable for LayoutDerived +8 (.?AVLayoutDerived@@ +8)\n"
              "original-save: write: no original vtable for LayoutDerived +16 "
              "(.?AV?$LayoutVec@PAULayoutInner@@@@ +0)\n");

    // The base edition's steps carry addresses: the primary table's comes from the map itself,
    // the others need the executable's image; an unknown class has none.
    tv2port::install_original_tables(&layout_tables_tv2);
    testing::internal::CaptureStderr();
    tv2test::MemoryStream out;
    put(&out, &object, sizeof object, &done, 3, name_of<LayoutDerived>(), vtable_of(&object));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "original-save: write: no original vtable for LayoutDerived +8\n"
              "original-save: write: no original vtable for LayoutDerived +16\n");
    ASSERT_EQ(out.bytes().size(), 72u);
    // This address comes straight from the field map and needs no executable. The tables at 8 and
    // 16 could only be derived from it through the image, so they are zero here.
    EXPECT_EQ(word_at(out.bytes(), 0), 0x0079B12Cu);
    EXPECT_EQ(word_at(out.bytes(), 8), 0u);
    EXPECT_EQ(word_at(out.bytes(), 16), 0u);
}

TEST_F(OriginalSave, BrokenRowsFailWithTheirReport) {
    // After its name and its Windows and native sizes, each row gives its first step and the
    // number of steps. Wide's step covers 8 native bytes from offset 4, so it ends at 12 in an
    // object of 8. OverTable's step writes 4 bytes at native offset 0, where an object with
    // virtual functions keeps its table pointer. Named's step asks for entry 9 of a name table
    // that has one.
    static const OriginalLayout rows[] = {
        {"Wide", 8, 8, 0, 1}, {"OverTable", 8, 16, 1, 1}, {"Named", 8, 8, 2, 1}};
    static const OriginalOp ops[] = {
        {0, 0, 4, 8, 0, 0, 0, 0, 0}, {0, 4, 0, 4, 0, 0, 0, 0, 0}, {6, 0, 0, 9, 0, 0, 0, 0, 0}};
    static const char* const names[] = {nullptr};
    static const tv2port::OriginalTables broken = {rows, 3, ops, 3, names, 1};
    tv2port::install_original_tables(&broken);
    unsigned char object[16] = {};
    const void* fake_table = &object;
    testing::internal::CaptureStderr();
    // The stream is filled with 0xAA and the object with zeros, so a single byte moved before the
    // row was rejected would show in the count of zeros at the end.
    tv2test::MemoryStream in(Bytes(8, 0xAA));
    uint32_t done = 9;
    EXPECT_EQ(get(&in, object, 8, &done, 3, "[T = Wide]"), E_FAIL);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(in.position(), 0u) << "nothing is read for a broken row";
    EXPECT_EQ(get(&in, object, 16, &done, 3, "[T = OverTable]", fake_table), E_FAIL);
    tv2test::MemoryStream out;
    EXPECT_EQ(put(&out, object, 8, &done, 3, "[T = Named]"), E_FAIL);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "original-save: bad field map for Wide: step outside the native object\n"
              "original-save: bad field map for OverTable: step over the virtual table\n"
              "original-save: bad field map for Named: class name outside the name table\n");
    EXPECT_EQ(std::count(object, object + 16, 0), 16) << "the object is left alone";
}

TEST_F(OriginalSave, TypeNamesTakeOneCanonicalForm) {
    struct Case {
        const char* text;
        const char* name;
    };
    // The name is what follows "T = " up to the closing bracket, or the whole text without that
    // mark. The words class, struct, enum and union are dropped, even when repeated, and so are
    // all spaces, so that spellings of different compilers meet in one form. A const stays on the
    // side where it was written.
    const Case cases[] = {
        {"const char *tv2port::original_type_name() [T = class AnimClass const *]", "AnimClassconst*"},
        {"const char *tv2port::original_type_name() [T = DynamicVectorClass<AbstractClass *>]",
         "DynamicVectorClass<AbstractClass*>"},
        {"[T = struct  CStreamClass::BlockHeader]", "CStreamClass::BlockHeader"},
        {"enum  RTTIType", "RTTIType"},
        {"union U", "U"},
        {"struct struct X", "X"},
        {nullptr, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(tv2port::static_name(c.text), c.name) << (c.text ? c.text : "null");
    EXPECT_EQ(std::string(name_of<const LayoutPlain*>()),
              "const char *tv2port::original_type_name() [T = const LayoutPlain *]");
    EXPECT_EQ(tv2port::static_name(name_of<const LayoutPlain*>()), "constLayoutPlain*");
    // The kind follows from the type alone: a native long is 8 bytes and signed, hence 2, while an
    // int has the same size on both sides and is moved as plain bytes.
    EXPECT_EQ(tv2port::original_kind<long>(), 2u);
    EXPECT_EQ(tv2port::original_kind<LayoutPlain*>(), 4u);
    EXPECT_EQ(tv2port::original_kind<LayoutPlain>(), 3u);
    EXPECT_EQ(tv2port::original_kind<int>(), 0u);
}

TEST_F(OriginalSave, DynamicNamesComeFromTheNativeTypeInformation) {
    LayoutDerived derived;
    LayoutVec<LayoutInner*> vec;
    LayoutVec<const LayoutInner*> const_vec;
    EXPECT_EQ(tv2port::dynamic_name(vtable_of(&derived)), "LayoutDerived");
    EXPECT_EQ(tv2port::dynamic_name(vtable_of(&vec)), "LayoutVec<LayoutInner*>");
    EXPECT_EQ(tv2port::dynamic_name(vtable_of(&const_vec)), "LayoutVec<constLayoutInner*>")
        << "the demangler's trailing const moves to the front, as the maps write it";
    auto heap = std::make_unique<uint64_t[]>(4);
    EXPECT_EQ(tv2port::dynamic_name(heap.get()), "") << "outside the image: never followed";
    // One byte past a real table the address still lies in the program's image, but no table can
    // start there. The lookup must answer with an empty name and not read type information from a
    // shifted position.
    EXPECT_EQ(tv2port::dynamic_name(reinterpret_cast<const char*>(vtable_of(&derived)) + 1), "");
}

TEST_F(OriginalSave, IdentitiesStartAtTheirBaseAndSkipNotedOnes) {
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(tv2port::pointer_id(nullptr), 0u);
    EXPECT_EQ(tv2port::pointer_id(&a), 0x10000000u);
    EXPECT_EQ(tv2port::pointer_id(&b), 0x10000008u);
    EXPECT_EQ(tv2port::pointer_id(&a), 0x10000000u);
    EXPECT_EQ(tv2port::pointer_id(&c), 0x10000010u);

    tv2port::reset_original_save();
    int loaded = 0, fresh1 = 0, fresh2 = 0;
    // The mode is 0 here, so the note has no effect and the object later gets the first free
    // identity instead of 0x10000008.
    tv2port_original_note_id(0x10000008, &loaded);
    EXPECT_EQ(tv2port::pointer_id(&loaded), 0x10000000u) << "noted only while a Windows save is read";
    tv2port::reset_original_save();
    tv2port_original_save_mode = 1;
    // Zero stands for null, and the other two do not fit an unsigned 32-bit field. Had one of them
    // been taken, fresh2 would already own an identity and not get 0x10000010 below.
    for (int64_t ignored : {int64_t(0), int64_t(-8), int64_t(0x100000000)})
        tv2port_original_note_id(ignored, &fresh2);
    tv2port_original_note_id(0x10000008, &loaded);
    tv2port_original_save_mode = 0;
    EXPECT_EQ(tv2port::pointer_id(&loaded), 0x10000008u);
    EXPECT_EQ(tv2port::pointer_id(&fresh1), 0x10000000u);
    // New identities go up by 8 from 0x10000000, and the next one, 0x10000008, belongs to the
    // noted object. It is skipped, since otherwise two objects would be saved under one identity.
    EXPECT_EQ(tv2port::pointer_id(&fresh2), 0x10000010u);
}

TEST_F(OriginalSave, DuplicateIdentitiesFromAWindowsSaveAreLogged) {
    int first = 0, second = 0;
    tv2port_original_save_mode = 1;
    testing::internal::CaptureStderr();
    tv2port_original_note_id(0x2000, &first);
    // Noting the same object again under its own identity is no conflict and adds no line; only
    // another holder does.
    tv2port_original_note_id(0x2000, &first);
    tv2port_original_note_id(0x2000, &second);
    const std::string log = testing::internal::GetCapturedStderr();
    std::ostringstream expected;
    expected << "original-save: identity 0x00002000 noted for " << static_cast<void*>(&second)
             << ", already held by " << static_cast<void*>(&first) << "\n";
    EXPECT_EQ(log, expected.str());
    // The conflict is only logged: the second object is given the identity all the same.
    EXPECT_EQ(tv2port::pointer_id(&second), 0x2000u);
    // Holders that die or take another identity hold it no more; one that stays is still named.
    int third = 0, fourth = 0;
    tv2port_original_save_mode = 1;
    testing::internal::CaptureStderr();
    // With `second` gone and `first` moved on to 0x3000, nobody holds 0x2000 and `third` may take
    // it silently. `fourth` meets `first`, which still holds 0x3000, so that one line is expected.
    tv2port_original_forget_id(&second);
    tv2port_original_note_id(0x3000, &first);
    tv2port_original_note_id(0x2000, &third);
    tv2port_original_note_id(0x3000, &fourth);
    const std::string later = testing::internal::GetCapturedStderr();
    tv2port_original_save_mode = 0;
    std::ostringstream only_first;
    only_first << "original-save: identity 0x00003000 noted for " << static_cast<void*>(&fourth)
               << ", already held by " << static_cast<void*>(&first) << "\n";
    EXPECT_EQ(later, only_first.str());
}

// A load begins a new game: what earlier loads noted no longer names anything, so an address
// they used and the next game reuses cannot write two objects under one identity.
TEST_F(OriginalSave, EachLoadForgetsTheIdentitiesOfTheGameBefore) {
    int a = 0, b = 0, c = 0;
    tv2port_original_save_mode = 1;
    tv2port_original_load_begins();
    tv2port_original_note_id(0x100, &a);
    tv2port_original_note_id(0x200, &b);
    tv2port_original_save_mode = 0;
    EXPECT_EQ(tv2port::pointer_id(&a), 0x100u);
    EXPECT_EQ(tv2port::pointer_id(&c), 0x10000000u);
    // The second game's object at b's address was saved as 0x100; the one at a's was not noted.
    tv2port_original_save_mode = 1;
    // From here the identities of the first game are void. If a's old 0x100 were kept, a and b
    // would both be written as 0x100 by the next save, and a later load could not tell them apart.
    tv2port_original_load_begins();
    tv2port_original_note_id(0x100, &b);
    tv2port_original_save_mode = 0;
    EXPECT_EQ(tv2port::pointer_id(&b), 0x100u);
    const uint32_t at_a = tv2port::pointer_id(&a), at_c = tv2port::pointer_id(&c);
    EXPECT_NE(at_a, 0x100u);
    EXPECT_NE(at_a, at_c);
    EXPECT_NE(at_c, 0x100u);
    // Opening a save only for its description notes nothing and forgets nothing.
    tv2port_original_load_begins();
    EXPECT_EQ(tv2port::pointer_id(&b), 0x100u);
    EXPECT_EQ(tv2port::pointer_id(&a), at_a);
}

// An object that dies gives up its identity; a new object at its address gets another one.
TEST_F(OriginalSave, AForgottenObjectsAddressGetsANewIdentity) {
    int a = 0, b = 0;
    const uint32_t first = tv2port::pointer_id(&a);
    EXPECT_EQ(tv2port::pointer_id(&b), first + 8);
    tv2port_original_forget_id(&a);
    tv2port_original_forget_id(nullptr);
    // The next unused identity is handed out and not the one given up: a had the base, b has the
    // base + 8, so this is a third value. Reusing the first could join the new object to a
    // reference meant for the dead one.
    const uint32_t again = tv2port::pointer_id(&a);
    EXPECT_NE(again, first);
    EXPECT_NE(again, first + 8);
    EXPECT_EQ(tv2port::pointer_id(&b), first + 8);
}

// Thousands of objects, as a save of a game has: the identities' table grows and objects leave
// it from the middle of runs of neighbours; each object that stays keeps its identity, and each
// that left gets the next unused one.
TEST_F(OriginalSave, IdentitiesOfManyObjectsSurviveOthersLeaving) {
    // Objects scattered over a large block, as the heap has them (evenly spaced ones would
    // never share a place in the table).
    constexpr int count = 6000;
    std::vector<uint64_t> block(1 << 20);
    std::vector<uint64_t*> objects;
    std::set<std::size_t> taken;
    // A fixed generator gives the same scattered places in every run. Its lowest 8 bits are
    // shifted away because they repeat after a short cycle, and the set drops places drawn twice,
    // since a repeated address would return its old identity and upset the numbering checked
    // below. The block is never resized, so the addresses stay valid.
    for (uint32_t x = 12345; objects.size() < std::size_t(count);) {
        x = x * 1103515245u + 12345u;
        const std::size_t at = (x >> 8) % block.size();
        if (taken.insert(at).second) objects.push_back(&block[at]);
    }
    for (int i = 0; i < count; i++)
        ASSERT_EQ(tv2port::pointer_id(objects[i]), 0x10000000u + 8u * uint32_t(i)) << i;
    // Every third object leaves, 2000 of 6000. The remaining ones are looked up before any new
    // identity is given out, so a search that ended early at a gap would show as a changed
    // identity here.
    for (int i = 0; i < count; i += 3) tv2port_original_forget_id(objects[i]);
    for (int i = 0; i < count; i++) {
        if (i % 3 == 0) continue;
        ASSERT_EQ(tv2port::pointer_id(objects[i]), 0x10000000u + 8u * uint32_t(i)) << i;
    }
    // The first 6000 identities are used up, including those given back, so object 0 now gets
    // number 6000, object 3 number 6001 and so on, which is count + i / 3.
    uint32_t next = 0x10000000u + 8u * count;
    for (int i = 0; i < count; i += 3) {
        ASSERT_EQ(tv2port::pointer_id(objects[i]), next) << i;
        next += 8;
    }
    // Asked again, each keeps the one it got.
    for (int i = 0; i < count; i += 3)
        ASSERT_EQ(tv2port::pointer_id(objects[i]), 0x10000000u + 8u * uint32_t(count + i / 3)) << i;
}

// An identity that a load gives an object already known replaces the one found before, however
// recently it was asked for.
TEST_F(OriginalSave, ANotedIdentityReplacesTheOneFoundBefore) {
    int a = 0, b = 0;
    EXPECT_EQ(tv2port::pointer_id(&a), 0x10000000u);
    EXPECT_EQ(tv2port::pointer_id(&b), 0x10000008u);
    tv2port_original_save_mode = 1;
    // b was the last one asked for, but a is known as well; the note must reach both the stored
    // identity and whatever a quick repeated lookup would return.
    tv2port_original_note_id(0x500, &a);
    tv2port_original_save_mode = 0;
    EXPECT_EQ(tv2port::pointer_id(&a), 0x500u);
    EXPECT_EQ(tv2port::pointer_id(&b), 0x10000008u);
    tv2port_original_forget_id(&a);
    // Neither the noted 0x500 nor a's first identity comes back: two were handed out before, so
    // this is the third.
    EXPECT_EQ(tv2port::pointer_id(&a), 0x10000010u);
}

// A place read again as null has no identity from what was read there before: a new object made
// where an old one was loaded keeps no identity for a field it reads as null.
TEST_F(OriginalSave, AFieldReadAsNullKeepsNoIdentityOfAnEarlierReadAtItsPlace) {
    LayoutPointers target{};
    LayoutNested set{{3, &target}, {{4, &target}, {5, &target}}, 'z'};
    LayoutNested null{{3, nullptr}, {{4, nullptr}, {5, nullptr}}, 'y'};
    const uint32_t target_id = tv2port::pointer_id(&target);
    tv2test::MemoryStream stream;
    uint32_t done = 0;
    // The stream holds the same record three times: with its pointers set, with them null and with
    // them set again. The first two are read in the loop below and the third at the end.
    for (const LayoutNested* record : {&set, &null, &set})
        ASSERT_EQ(put(&stream, record, sizeof *record, &done, 3, name_of<LayoutNested>()), S_OK);
    stream.rewind();
    // Read into a buffer and moved into the object, as a class's load reads its image.
    LayoutNested image{};
    LayoutNested place{};
    for (int record = 0; record < 2; record++) {
        ASSERT_EQ(get(&stream, &image, sizeof image, &done, 3, name_of<LayoutNested>()), S_OK);
        // Identities read are tied to the address of the field they were read into. The move
        // carries them from the buffer to the object, and where the buffer's field was read as
        // null it must also remove what the earlier record left at that place.
        tv2port_original_record_moved(&image, &place, sizeof place);
    }
    tv2port_original_keep_read_id(&place.one.back);
    tv2port_original_keep_read_id(&place.many[1].back);
    // The pointer is passed as null, so any answer but 0 could only come from an identity
    // remembered for the field.
    EXPECT_EQ(tv2port::field_pointer_id(nullptr, &place.one.back), 0u);
    EXPECT_EQ(tv2port::field_pointer_id(nullptr, &place.many[1].back), 0u);
    // Read as set once more, a kept field writes the identity it was read with.
    ASSERT_EQ(get(&stream, &image, sizeof image, &done, 3, name_of<LayoutNested>()), S_OK);
    tv2port_original_record_moved(&image, &place, sizeof place);
    // Keeping a read identity lets a field whose pointer is null at the next save still write what
    // it was loaded with.
    tv2port_original_keep_read_id(&place.many[1].back);
    EXPECT_EQ(tv2port::field_pointer_id(nullptr, &place.many[1].back), target_id);
}

TEST_F(OriginalSave, TheIndexHasOneLinePerConversion) {
    tv2test::TempDir dir;
    const std::string path = dir.file("index.txt");
    setenv("TV2_NATIVE_SAVE_INDEX", path.c_str(), 1);
    LayoutDerived object;
    tv2test::MemoryStream stream;
    uint32_t done = 0;
    put(&stream, &object, sizeof object, &done, 3, name_of<LayoutDerived>(), vtable_of(&object));
    // This call leaves no line of its own in the index, and the pointers written next are listed
    // from offset 72, right behind the object.
    tv2port_save_index_bytes(&stream, 72, 1);
    void* pointers[2] = {nullptr, &object};
    put(&stream, pointers, 16, &done, 4, name_of<void*>());
    stream.rewind();
    get(&stream, &object, sizeof object, &done, 3, name_of<LayoutDerived>(), vtable_of(&object));
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<void*>(&stream));
    const std::string a = address;
    // A line gives the direction, the stream, the offset and length in stream bytes, what was
    // moved, its type name or a dash, and the number of items. Two pointers take 16 bytes natively
    // but 8 in the stream. The read starts again at 0 because the stream was rewound.
    EXPECT_EQ(tv2test::read_file(path), "W " + a + " 0 72 object LayoutDerived 1\n" + "W " + a +
                                            " 72 8 pointer - 2\n" + "R " + a +
                                            " 0 72 object LayoutDerived 1\n");

    tv2port::reset_original_save();
    // The reset drops the test's tables, so they are installed again. The write below must leave
    // the earlier file exactly as it was.
    tv2port::install_original_tables(&layout_tables_qm);
    setenv("TV2_NATIVE_SAVE_INDEX", "", 1);
    put(&stream, pointers, 16, &done, 4, name_of<void*>());
    EXPECT_EQ(tv2test::read_file(path), "W " + a + " 0 72 object LayoutDerived 1\n" + "W " + a +
                                            " 72 8 pointer - 2\n" + "R " + a +
                                            " 0 72 object LayoutDerived 1\n")
        << "an empty name: no index";
}

TEST(OriginalTables, TheEditionCarriesTheSavedTypes) {
    // Null selects the tables the program itself carries and not those of the test shapes, which
    // is why this test needs no fixture.
    tv2port::install_original_tables(nullptr);
    const OriginalLayout* header = tv2port::layout("CStreamClass::BlockHeader");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->i686_size, 8u);
    EXPECT_EQ(header->native_size, 8u);
    ASSERT_EQ(header->op_count, 1u);
    // The row's first step is an index into the program's shared list of steps. A single step of
    // kind 0 with count 8 copies the whole header unchanged, as both sizes are 8 and it holds no
    // pointer to convert.
    const OriginalOp& op = tv2port_original_ops[header->first_op];
    EXPECT_EQ(op.kind, 0u);
    EXPECT_EQ(op.count, 8u);
    for (const char* name : {"RGBClass", "_FILETIME"}) {
        const OriginalLayout* row = tv2port::layout(name);
        ASSERT_NE(row, nullptr) << name;
        EXPECT_EQ(row->i686_size, row->native_size);
    }
    EXPECT_EQ(tv2port::layout("RGBClass")->i686_size, 3u);
    EXPECT_EQ(tv2port::layout("_FILETIME")->i686_size, 8u);
}

} // namespace
