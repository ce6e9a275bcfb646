// Save storages through their COM faces: streams, property sets, creating and opening files in
// both formats, the guard for the Windows release's saves, and objects saved inside streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fileapi.h"
#include "objbase.h"
#include "objidl.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/memory_meter.h"
#include "tests/fixtures/temp_dir.h"
#include "winport/kernel32/compound_check.h"
#include "winport/ole32/storage.h"

namespace {

using tv2port::Bytes;
using tv2port::Data;

// The format id of the standard summary information property set. One test also passes it to
// QueryInterface as an id that the storage does not implement.
const FMTID fmtid_summary = {0xF29F85E0, 0x4FF9, 0x1068, {0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9}};
const IID iid_property_set_storage = {0x0000013A, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID iid_storage = {0x0000000B, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// This is the id of IUnknown, so asking for it must succeed. It does not stand for an unrecognised
// interface.
const IID unknown_face_iid = {0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Seek takes its offset as a signed 64-bit union. The negative values passed through here test
// moves backwards and moves before the start.
LARGE_INTEGER at(int64_t v) {
    LARGE_INTEGER l;
    l.QuadPart = v;
    return l;
}

// Reads from the disk and not through a storage object, so a test can tell what was really written
// from what a storage merely holds in memory.
Bytes file_bytes(const std::string& path) {
    const std::string text = tv2test::read_file(path);
    return Bytes(text.begin(), text.end());
}

// A storage made with the port-container test hook, in a fresh write folder.
class Saves : public ::testing::Test {
protected:
    // The variable belongs to the whole process, so TearDown must clear it or later tests would
    // also make port containers. CreateRules clears it early to reach the other format, and
    // clearing it twice does no harm.
    void SetUp() override { setenv("TV2_NATIVE_TEST_PORT_SAVE", "1", 1); }
    void TearDown() override { unsetenv("TV2_NATIVE_TEST_PORT_SAVE"); }

    // Mode 0x1012 combines create (0x1000), share exclusive (0x10) and read-write (0x2), so an
    // existing file may be replaced. The caller owns the one reference returned. A failure is
    // recorded without stopping the test.
    IStorage* create(const char16_t* name = u"SAVE0001.SAV") {
        IStorage* s = nullptr;
        EXPECT_EQ(StgCreateDocfile(name, 0x1012, 0, &s), S_OK);
        return s;
    }
    // Mode 0x12 is the mode used by create without the create flag. Tests release the first
    // storage before they open its file again, because the last Release may be what writes it.
    IStorage* open(const char16_t* name = u"SAVE0001.SAV") {
        IStorage* s = nullptr;
        EXPECT_EQ(StgOpenStorage(name, nullptr, 0x12, nullptr, 0, &s), S_OK);
        return s;
    }
    // ASSERT_EQ returns from the function it stands in, which is why this helper has to return
    // void. The bytes outlive the stream object because the storage keeps them.
    static void write_stream(IStorage* s, const char16_t* name, const Bytes& bytes) {
        IStream* stream = nullptr;
        ASSERT_EQ(s->CreateStream(name, 0x1012, 0, 0, &stream), S_OK);
        ULONG written = 0;
        EXPECT_EQ(stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written), S_OK);
        EXPECT_EQ(written, bytes.size());
        stream->Release();
    }
    // An absent stream and an empty one both give an empty result, so a test that must tell them
    // apart has to call OpenStream itself. At most 65536 bytes come back. The result of Read is
    // ignored because a short read reports S_FALSE, and the count alone sets the size.
    static Bytes read_stream(IStorage* s, const char16_t* name) {
        IStream* stream = nullptr;
        if (s->OpenStream(name, nullptr, 0x10, 0, &stream) != S_OK) return {};
        Bytes out(1 << 16);
        ULONG read = 0;
        stream->Read(out.data(), static_cast<ULONG>(out.size()), &read);
        out.resize(read);
        stream->Release();
        return out;
    }
    std::string save_path() const { return tree.write_dir() + "/SAVE0001.SAV"; }

    tv2test::GameTree tree;
};

TEST_F(Saves, StreamReadWriteSeekAndSize) {
    IStorage* s = create();
    IStream* stream = nullptr;
    ASSERT_EQ(s->CreateStream(u"CONTENTS", 0, 0, 0, &stream), S_OK);
    uint8_t buffer[8] = {};
    // The start value 99 shows that Read stores a count even when there is nothing to read.
    ULONG count = 99;
    EXPECT_EQ(stream->Read(buffer, 4, &count), S_FALSE);
    EXPECT_EQ(count, 0u);
    ULARGE_INTEGER position{};
    // Seeking past the end is allowed and does not grow the stream by itself. The write of two
    // bytes at position 3 then makes the size 5, with the gap filled by zeros.
    EXPECT_EQ(stream->Seek(at(3), STREAM_SEEK_SET, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 3u);
    EXPECT_EQ(stream->Write("ab", 2, nullptr), S_OK);
    // A target before the start is refused: -1 directly, and 5 - 10 = -5 from the end. Origin 7 is
    // none of the three defined ones.
    EXPECT_EQ(stream->Seek(at(-1), STREAM_SEEK_SET, &position), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->Seek(at(-10), STREAM_SEEK_END, nullptr), STG_E_INVALIDFUNCTION);
    EXPECT_EQ(stream->Seek(at(0), 7, nullptr), STG_E_INVALIDFUNCTION);
    // From the end, 5 - 5 = 0 is exactly the start and so still valid. Reading 8 bytes from there
    // yields the 5 that exist, with S_FALSE for the shortfall.
    EXPECT_EQ(stream->Seek(at(-5), STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 0u);
    EXPECT_EQ(stream->Read(buffer, 8, &count), S_FALSE);
    ASSERT_EQ(count, 5u);
    EXPECT_EQ(Bytes(buffer, buffer + 5), (Bytes{0, 0, 0, 'a', 'b'}));
    // The position was 5 after the last read, so this moves it to 3, where "ab" begins. Exactly
    // two bytes are left, which makes the next read complete and its result S_OK.
    EXPECT_EQ(stream->Seek(at(-2), STREAM_SEEK_CUR, nullptr), S_OK);
    EXPECT_EQ(stream->Read(buffer, 2, &count), S_OK);
    EXPECT_EQ(Bytes(buffer, buffer + 2), (Bytes{'a', 'b'}));
    ULARGE_INTEGER size;
    // Cutting the stream to 2 bytes leaves the position at 5, now beyond the end. The clone must
    // report that same 5, not a clamped value.
    size.QuadPart = 2;
    EXPECT_EQ(stream->SetSize(size), S_OK);
    IStream* clone = nullptr;
    ASSERT_EQ(stream->Clone(&clone), S_OK);
    EXPECT_EQ(clone->Seek(at(0), STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 5u) << "a clone keeps the position";
    clone->Release();
    stream->Release();
    EXPECT_EQ(read_stream(s, u"CONTENTS"), (Bytes{0, 0}));
    s->Release();
}

TEST_F(Saves, CopyToMovesBytesBetweenStreams) {
    IStorage* s = create();
    write_stream(s, u"From", {1, 2, 3, 4, 5});
    IStream* from = nullptr;
    IStream* to = nullptr;
    ASSERT_EQ(s->OpenStream(u"From", nullptr, 0, 0, &from), S_OK);
    ASSERT_EQ(s->CreateStream(u"To", 0, 0, 0, &to), S_OK);
    from->Seek(at(1), STREAM_SEEK_SET, nullptr);
    ULARGE_INTEGER want, read, written;
    // Asks for more than there is: from position 1 of 5 bytes, 4 are copied. A short copy still
    // returns S_OK, unlike a short Read, so callers have to look at the counts.
    want.QuadPart = 100;
    EXPECT_EQ(from->CopyTo(to, want, &read, &written), S_OK);
    EXPECT_EQ(read.QuadPart, 4u);
    EXPECT_EQ(written.QuadPart, 4u);
    from->Release();
    to->Release();
    EXPECT_EQ(read_stream(s, u"To"), (Bytes{2, 3, 4, 5}));
    s->Release();
}

TEST_F(Saves, CreateStreamReplacesButEarlierStreamKeepsItsBytes) {
    IStorage* s = create();
    write_stream(s, u"CONTENTS", {7, 7, 7});
    IStream* early = nullptr;
    ASSERT_EQ(s->OpenStream(u"CONTENTS", nullptr, 0, 0, &early), S_OK);
    // Creating the name again gives the storage new, empty bytes instead of clearing the old ones
    // in place. The stream opened earlier therefore still reads 7, 7, 7.
    write_stream(s, u"CONTENTS", {});
    EXPECT_TRUE(read_stream(s, u"CONTENTS").empty());
    uint8_t buffer[3];
    ULONG count = 0;
    EXPECT_EQ(early->Read(buffer, 3, &count), S_OK);
    EXPECT_EQ(Bytes(buffer, buffer + 3), (Bytes{7, 7, 7}));
    early->Release();
    // The bogus non-null pointer proves that a failed call sets the result to null. Other tests
    // here use the same trick.
    IStream* none = reinterpret_cast<IStream*>(1);
    EXPECT_EQ(s->OpenStream(u"Absent", nullptr, 0, 0, &none), STG_E_FILENOTFOUND);
    EXPECT_EQ(none, nullptr);
    // Destroying an element that does not exist counts as success.
    EXPECT_EQ(s->DestroyElement(u"Absent"), S_OK);
    s->Release();
}

TEST_F(Saves, InterfacesAndUnsupportedOperations) {
    IStorage* s = create();
    void* face = nullptr;
    // Both faces share one reference count. The storage starts at 1, this query makes it 2 and the
    // Release below returns it to 1. The property set face then makes 2 and the way back to
    // IStorage 3, so the next two releases report 2 and 1.
    EXPECT_EQ(s->QueryInterface(unknown_face_iid, &face), S_OK);
    EXPECT_EQ(face, s);
    EXPECT_EQ(s->Release(), 1u);
    IPropertySetStorage* sets = nullptr;
    ASSERT_EQ(s->QueryInterface(iid_property_set_storage, reinterpret_cast<void**>(&sets)), S_OK);
    IStorage* back = nullptr;
    EXPECT_EQ(sets->QueryInterface(iid_storage, reinterpret_cast<void**>(&back)), S_OK);
    EXPECT_EQ(back, s);
    EXPECT_EQ(back->Release(), 2u);
    EXPECT_EQ(sets->Release(), 1u);
    EXPECT_EQ(s->QueryInterface(fmtid_summary, &face), E_NOINTERFACE);
    EXPECT_EQ(face, nullptr);
    EXPECT_EQ(s->QueryInterface(unknown_face_iid, nullptr), E_POINTER);
    IStorage* sub = reinterpret_cast<IStorage*>(1);
    // Nested storages are not supported, yet the result pointer must still be set to null.
    EXPECT_EQ(s->CreateStorage(u"Sub", 0, 0, 0, &sub), E_NOTIMPL);
    EXPECT_EQ(sub, nullptr);
    EXPECT_EQ(s->EnumElements(0, nullptr, 0, nullptr), E_NOTIMPL);
    EXPECT_EQ(s->Stat(nullptr, 0), E_NOTIMPL);
    EXPECT_EQ(s->Release(), 0u);
}

TEST_F(Saves, EmptyPortContainerIsWrittenOnRelease) {
    IStorage* s = create();
    EXPECT_FALSE(tv2test::exists(save_path())) << "nothing reaches the disk before the storage is written";
    s->Release();
    // An empty container is 16 bytes: the eight-character signature, a 32-bit stream count and a
    // 32-bit property set count, both zero. It is written by the last Release, with no Commit
    // before it.
    EXPECT_EQ(file_bytes(save_path()),
              (Bytes{'T', 'V', '2', 'N', 'S', 'T', 'G', '2', 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(Saves, PortContainerRoundTripWithPropertySets) {
    IStorage* s = create();
    write_stream(s, u"CONTENTS", {1, 2, 3});
    write_stream(s, u"Version", {9, 0, 0, 0});
    IPropertySetStorage* sets = nullptr;
    ASSERT_EQ(s->QueryInterface(iid_property_set_storage, reinterpret_cast<void**>(&sets)), S_OK);
    IPropertyStorage* set = nullptr;
    ASSERT_EQ(sets->Create(fmtid_summary, nullptr, 0, 0x1012, &set), S_OK);
    PROPSPEC keys[3] = {};
    PROPVARIANT values[3] = {};
    keys[0].ulKind = keys[1].ulKind = keys[2].ulKind = PRSPEC_PROPID;
    keys[0].propid = 2;
    values[0].vt = VT_LPWSTR;
    values[0].pwszVal = const_cast<WCHAR*>(u"Mission \u00e9");
    keys[1].propid = 12;
    values[1].vt = VT_FILETIME;
    // The low half comes first in FILETIME. The two halves differ, so the checks after reading
    // would notice if they were swapped.
    values[1].filetime = {0x89ABCDEF, 0x01234567};
    keys[2].propid = 9;
    values[2].vt = VT_LPSTR;
    // A narrow string with a byte above 0x7F, which shows how such text is widened in the file and
    // narrowed again on reading.
    values[2].pszVal = const_cast<CHAR*>("ab\xE9");
    EXPECT_EQ(set->WriteMultiple(3, keys, values, 2), S_OK);
    set->Release();
    sets->Release();
    EXPECT_EQ(s->Commit(0), S_OK);
    s->Release();

    const Bytes file = file_bytes(save_path());
    ASSERT_GE(file.size(), 8u);
    // The narrow text is widened as signed bytes: 0xE9 becomes 0xFFE9.
    const Bytes widened = {3, 0, 0, 0, 'a', 0, 'b', 0, 0xE9, 0xFF};
    // The pattern is a 32-bit length of 3 followed by three little-endian 16-bit units. Searching
    // for it keeps the check independent of where the property lies in the file.
    EXPECT_NE(std::search(file.begin(), file.end(), widened.begin(), widened.end()), file.end());

    IStorage* again = open();
    // The global tells which container version is open. It is 2 here and must drop to 0 once the
    // last reference to the opened storage is released.
    EXPECT_EQ(tv2port_port_save_version, 2);
    EXPECT_EQ(read_stream(again, u"CONTENTS"), (Bytes{1, 2, 3}));
    ASSERT_EQ(again->QueryInterface(iid_property_set_storage, reinterpret_cast<void**>(&sets)), S_OK);
    ASSERT_EQ(sets->Open(fmtid_summary, 0x12, &set), S_OK);
    PROPVARIANT read[3];
    EXPECT_EQ(set->ReadMultiple(3, keys, read), S_OK);
    EXPECT_EQ(read[0].vt, VT_LPWSTR);
    EXPECT_EQ(std::u16string(read[0].pwszVal), u"Mission \u00e9");
    EXPECT_EQ(read[1].vt, VT_FILETIME);
    EXPECT_EQ(read[1].filetime.dwHighDateTime, 0x01234567u);
    EXPECT_EQ(read[1].filetime.dwLowDateTime, 0x89ABCDEFu);
    EXPECT_EQ(read[2].vt, VT_LPSTR);
    // Narrowing keeps the low byte of each unit, so 0xFFE9 in the file comes back as 0xE9.
    EXPECT_STREQ(read[2].pszVal, "ab\xE9");
    // ReadMultiple hands over newly allocated strings that the caller must release with free. The
    // FILETIME value lies inside the variant and needs nothing.
    std::free(read[0].pwszVal);
    std::free(read[2].pszVal);
    set->Release();
    sets->Release();
    again->Release();
    EXPECT_EQ(tv2port_port_save_version, 0);
    EXPECT_EQ(file_bytes(save_path()), file) << "an opened port container is never written back";
}

TEST_F(Saves, PropertySetRules) {
    IStorage* s = create();
    IPropertySetStorage* sets = nullptr;
    ASSERT_EQ(s->QueryInterface(iid_property_set_storage, reinterpret_cast<void**>(&sets)), S_OK);
    IPropertyStorage* set = reinterpret_cast<IPropertyStorage*>(1);
    EXPECT_EQ(sets->Open(fmtid_summary, 0x12, &set), STG_E_FILENOTFOUND);
    EXPECT_EQ(set, nullptr);
    ASSERT_EQ(sets->Create(fmtid_summary, nullptr, 0, 0x1012, &set), S_OK);
    PROPSPEC key{};
    key.ulKind = PRSPEC_PROPID;
    key.propid = 9;
    PROPVARIANT value{};
    value.vt = VT_I4;
    value.lVal = -7;
    EXPECT_EQ(set->WriteMultiple(1, &key, &value, 2), S_OK);
    // Writing a null string pointer under the same id replaces the integer. It reads back as an
    // allocated empty string, not as null, and so still has to be freed.
    value.vt = VT_LPWSTR;
    value.pwszVal = nullptr;
    EXPECT_EQ(set->WriteMultiple(1, &key, &value, 2), S_OK);
    PROPVARIANT read;
    EXPECT_EQ(set->ReadMultiple(1, &key, &read), S_OK);
    EXPECT_EQ(read.vt, VT_LPWSTR) << "the later kind replaces the property whole";
    ASSERT_NE(read.pwszVal, nullptr);
    EXPECT_EQ(read.pwszVal[0], 0);
    std::free(read.pwszVal);
    PROPSPEC by_name{};
    by_name.ulKind = PRSPEC_LPWSTR;
    // The bogus kind 99 shows that a property which is not found is reset to VT_EMPTY. The result
    // is then S_FALSE, which is a success code, so callers must not rely on SUCCEEDED to learn
    // that a value exists.
    read.vt = 99;
    EXPECT_EQ(set->ReadMultiple(1, &by_name, &read), S_FALSE);
    EXPECT_EQ(read.vt, VT_EMPTY);
    // Reading zero properties finds none, so it also gives S_FALSE, and the null arrays are
    // accepted.
    EXPECT_EQ(set->ReadMultiple(0, nullptr, nullptr), S_FALSE);
    // Creating it again empties the same set, which the earlier object sees.
    IPropertyStorage* fresh = nullptr;
    ASSERT_EQ(sets->Create(fmtid_summary, nullptr, 0, 0x1012, &fresh), S_OK);
    EXPECT_EQ(set->ReadMultiple(1, &key, &read), S_FALSE);
    EXPECT_EQ(sets->Delete(fmtid_summary), S_OK);
    EXPECT_EQ(fresh->WriteMultiple(1, &key, &value, 2), S_OK) << "a deleted set stays usable, detached";
    // This reference has to go before the next line reuses the variable, because Open overwrites
    // it with null on failure.
    set->Release();
    EXPECT_EQ(sets->Open(fmtid_summary, 0x12, &set), STG_E_FILENOTFOUND);
    fresh->Release();
    sets->Release();
    // A count of 0 shows that no property object still holds a reference to the storage.
    EXPECT_EQ(s->Release(), 0u);
}

TEST_F(Saves, CreateRules) {
    tree.write_file("SAVE0001.SAV", "old save");
    IStorage* s = reinterpret_cast<IStorage*>(1);
    // Without the create flag an existing file is refused, even though the mode asks for write
    // access.
    EXPECT_EQ(StgCreateDocfile(u"SAVE0001.SAV", 0x12, 0, &s), STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(StgCreateDocfile(u"SAVE0001.SAV", 0x1012, 0, nullptr), E_POINTER);
    for (const char16_t* bad :
         {u"", u"..", u".", u"SAVES/X.SAV", u"..\\X.SAV", u"\u0141.SAV", u"\u012e.SAV"}) {
        s = reinterpret_cast<IStorage*>(1);
        // The list covers empty names, dot names, both path separators and characters outside
        // Latin-1. The last two would turn into harmless-looking ones if cut to a byte: 0x0141
        // becomes 0x41, "A", and 0x012E becomes 0x2E, a dot. Creating reports an invalid name,
        // while opening the same name reports a missing file.
        EXPECT_EQ(StgCreateDocfile(bad, 0x1012, 0, &s), STG_E_INVALIDNAME);
        EXPECT_EQ(s, nullptr);
        EXPECT_EQ(StgOpenStorage(bad, nullptr, 0x12, nullptr, 0, &s), STG_E_FILENOTFOUND);
    }
    // Without the hook a save is made in the Windows format: the build carries its field maps.
    unsetenv("TV2_NATIVE_TEST_PORT_SAVE");
    ASSERT_GT(tv2port_original_layout_count, 0u);
    ASSERT_EQ(StgCreateDocfile(u"SAVE0002.SAV", 0x1012, 0, &s), S_OK);
    // The mode is 1 as long as the storage being made in the Windows format is alive, and its last
    // Release sets it back to 0.
    EXPECT_EQ(tv2port_original_write_mode, 1);
    s->Release();
    EXPECT_EQ(tv2port_original_write_mode, 0);
}

TEST_F(Saves, WindowsReleaseSavesAreNeverReplaced) {
    const Data data = [] {
        Data d;
        d.streams[u"CONTENTS"] = std::make_shared<Bytes>(Bytes{1, 2, 3});
        d.streams[u"Scenario Description"] = std::make_shared<Bytes>(Bytes{'M', 0, 0, 0});
        return d;
    }();
    Bytes foreign = tv2port::compound_file(data);
    // Another state-bits value: a file of the Windows release.
    const std::size_t root = (std::size_t{foreign[0x30]} + 1) * 512;
    // Header byte 0x30 holds the low byte of the first directory sector number. Sector n starts at
    // (n + 1) * 512 because the header fills the first 512 bytes, so sector 1 would be at 1024.
    // The root entry is the first one there, and its state bits are at offset 0x60.
    std::memcpy(&foreign[root + 0x60], "ABCD", 4);
    const std::string path =
        tree.dir().write("write/SAVE0001.SAV", std::vector<unsigned char>(foreign.begin(), foreign.end()));
    IStorage* s = reinterpret_cast<IStorage*>(1);
    // The mode has the create flag, which would normally replace the file. The refusal must also
    // leave its bytes untouched.
    EXPECT_EQ(StgCreateDocfile(u"SAVE0001.SAV", 0x1012, 0, &s), STG_E_ACCESSDENIED);
    EXPECT_EQ(s, nullptr);
    EXPECT_EQ(file_bytes(path), foreign);

    // Opened, it is read only and its description says where it came from.
    s = open();
    EXPECT_EQ(tv2port_original_save_mode, 1);
    const Bytes description = read_stream(s, u"Scenario Description");
    const std::u16string expected = u"(Original) M";
    // The text is 12 characters long, so the stream holds 2 * 12 + 2 = 26 bytes with its 16-bit
    // terminator. The loop below compares the low byte of each character.
    ASSERT_EQ(description.size(), 2 * expected.size() + 2);
    for (std::size_t i = 0; i < expected.size(); i++) EXPECT_EQ(description[2 * i], expected[i]);
    IPropertySetStorage* sets = nullptr;
    IPropertyStorage* set = nullptr;
    ASSERT_EQ(s->QueryInterface(iid_property_set_storage, reinterpret_cast<void**>(&sets)), S_OK);
    EXPECT_EQ(sets->Open(fmtid_summary, 0x12, &set), STG_E_FILENOTFOUND);
    sets->Release();
    // Writing and committing both report success, but the change stays in memory. The file
    // comparison after the last Release proves that.
    write_stream(s, u"CONTENTS", {9});
    EXPECT_EQ(s->Commit(0), S_OK);
    s->Release();
    EXPECT_EQ(tv2port_original_save_mode, 0);
    EXPECT_EQ(file_bytes(path), foreign) << "an opened Windows save is never written back";
    // The guard also covers deletion: the call fails and the file is still there.
    EXPECT_TRUE(DeleteFileA("SAVE0001.SAV") == FALSE);
    EXPECT_TRUE(tv2test::exists(path));

    // Our own compound file: no prefix, and a new save may replace it.
    const Bytes ours = tv2port::compound_file(data);
    tree.dir().write("write/SAVE0001.SAV", std::vector<unsigned char>(ours.begin(), ours.end()));
    EXPECT_TRUE(tv2port_port_written_compound(path.c_str()));
    s = open();
    EXPECT_EQ(read_stream(s, u"Scenario Description"), (Bytes{'M', 0, 0, 0}));
    s->Release();
    s = create();
    s->Release();
    // The hook is on, so the new save is an empty port container of 16 bytes, which shows that the
    // compound file was replaced.
    EXPECT_EQ(file_bytes(path).size(), 16u);
}

TEST_F(Saves, FailedWriteKeepsTheLastGoodSaveAndStaysDirty) {
    IStorage* s = create();
    write_stream(s, u"CONTENTS", {1});
    ASSERT_EQ(s->Commit(0), S_OK);
    const Bytes good = file_bytes(save_path());
    // The write folder turns read-only for the save: the target is replaced by a folder, so the
    // rename must fail and leave it.
    ASSERT_EQ(std::rename(save_path().c_str(), (save_path() + ".keep").c_str()), 0);
    // A file cannot be renamed over a folder, so the final step of the save fails whatever rights
    // the test runs with.
    ASSERT_EQ(mkdir(save_path().c_str(), 0755), 0);
    write_stream(s, u"CONTENTS", {2});
    EXPECT_EQ(s->Commit(0), E_FAIL);
    // rmdir succeeds on an empty folder alone, so this also shows that nothing was written inside
    // it.
    ASSERT_EQ(rmdir(save_path().c_str()), 0);
    ASSERT_EQ(std::rename((save_path() + ".keep").c_str(), save_path().c_str()), 0);
    EXPECT_EQ(file_bytes(save_path()), good);
    // Still dirty: the last Release writes it.
    s->Release();
    IStorage* again = open();
    EXPECT_EQ(read_stream(again, u"CONTENTS"), Bytes{2});
    again->Release();
    // No temporary file is left beside the save.
    DIR* folder = opendir(tree.write_dir().c_str());
    ASSERT_NE(folder, nullptr);
    std::vector<std::string> names;
    // Names are collected without the entries for the folder itself and its parent, which start
    // with a dot.
    while (dirent* e = readdir(folder))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(folder);
    EXPECT_EQ(names, std::vector<std::string>{"SAVE0001.SAV"});
}

TEST_F(Saves, FilesThatAreNotStorages) {
    struct Case {
        const char* what;
        std::string contents;
    };
    // The zeros are appended as a counted string because a plain literal would end at the first
    // zero. The whole value is a valid empty container, and its first 12 bytes stop just before
    // the set count.
    const std::string container = std::string("TV2NSTG2") + std::string(8, '\0');
    for (const Case& c : std::vector<Case>{
             {"seven bytes", "TV2NSTG"},
             {"empty", ""},
             {"text", "hello, this is not a save at all\n"},
             {"version 3", "TV2NSTG3" + std::string(8, '\0')},
             {"set count missing", container.substr(0, 12)},
             {"huge stream count", "TV2NSTG2\xff\xff\xff\xff"},
             {"huge stream length", std::string("TV2NSTG2\x01\0\0\0\0\0\0\0\xff\xff\xff\x7f", 20)},
             {"compound signature only", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"}}) {
        tree.write_file("BAD.SAV", c.contents);
        IStorage* s = reinterpret_cast<IStorage*>(1);
        // The damaged inputs give the same result as a missing file. The two huge values claim far
        // more data than follows, so a reader has to check counts and lengths against the bytes
        // that are left.
        EXPECT_EQ(StgOpenStorage(u"BAD.SAV", nullptr, 0x12, nullptr, 0, &s), STG_E_FILENOTFOUND) << c.what;
        EXPECT_EQ(s, nullptr);
    }
    IStorage* s = nullptr;
    EXPECT_EQ(StgOpenStorage(u"MISSING.SAV", nullptr, 0x12, nullptr, 0, &s), STG_E_FILENOTFOUND);
    EXPECT_EQ(tree.write_file("BAD.SAV", "x").empty(), false);
}

// A name whose place does not fit the path buffer is refused, never written beside the process; a
// file larger than any save is refused before it is read.
TEST_F(Saves, TooLongNamesAndFilesLargerThanAnySave) {
    // The test moves into an empty folder, so a file wrongly created under a relative name would
    // show up in the listing below.
    tv2test::TempDir here;
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(here.path().c_str()), 0);
    const std::u16string long_name(1100, u'A');
    IStorage* s = reinterpret_cast<IStorage*>(1);
    EXPECT_EQ(StgCreateDocfile(long_name.c_str(), 0x1012, 0, &s), STG_E_PATHNOTFOUND);
    EXPECT_EQ(s, nullptr);
    s = reinterpret_cast<IStorage*>(1);
    EXPECT_EQ(StgOpenStorage(long_name.c_str(), nullptr, 0x12, nullptr, 0, &s), STG_E_FILENOTFOUND);
    EXPECT_EQ(s, nullptr);
    // The old working directory is restored before the temporary folder goes away and before later
    // tests run.
    ASSERT_EQ(chdir(previous), 0);
    DIR* dir = opendir(here.path().c_str());
    ASSERT_NE(dir, nullptr);
    std::vector<std::string> left;
    while (dirent* e = readdir(dir))
        if (e->d_name[0] != '.' || (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0))
            left.push_back(e->d_name);
    closedir(dir);
    // The message is built when the check fails, and then the list has at least one name, so
    // front() is not called on an empty vector.
    EXPECT_TRUE(left.empty()) << left.front();

    const std::string big = tree.write_file("BIG.SAV", "TV2NSTG2");
    // Extends the file to 257 MiB, or 269,484,032 bytes, filled with zeros. The valid signature in
    // front means that the size has to be the reason for refusal.
    ASSERT_EQ(truncate(big.c_str(), off_t{257} << 20), 0);
    tv2test::MemoryMeter meter;
    s = reinterpret_cast<IStorage*>(1);
    EXPECT_EQ(StgOpenStorage(u"BIG.SAV", nullptr, 0x12, nullptr, 0, &s), STG_E_FILENOTFOUND);
    EXPECT_EQ(s, nullptr);
    // A peak below 1 MiB shows that the contents were not loaded before the refusal.
    EXPECT_LT(meter.peak(), std::size_t{1} << 20);
}

TEST(PortContainer, LastPropertyCutShortIsNotAContainer) {
    Data d;
    auto set = std::make_shared<tv2port::PropertyMap>();
    (*set)[2].kind = VT_LPWSTR;
    (*set)[2].wide = u"text";
    (*set)[9].kind = VT_I4;
    (*set)[9].value32 = 5;
    d.property_sets[GUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}}] = set;
    const Bytes whole = tv2port::port_container(d);
    Data back;
    uint32_t version = 0;
    ASSERT_TRUE(tv2port::read_port_container(whole.data(), whole.size(), back, version));
    EXPECT_EQ(version, 2u);
    ASSERT_EQ(back.property_sets.size(), 1u);
    EXPECT_EQ(back.property_sets.begin()->second->at(2).wide, u"text");
    EXPECT_EQ(back.property_sets.begin()->second->at(9).value32, 5);
    // Each cut removes bytes from the end, from 1 to 24, so the data stops at different points
    // inside the last fields. A fresh target is used for each attempt.
    for (std::size_t cut = 1; cut <= 24; cut++) {
        Data part;
        EXPECT_FALSE(tv2port::read_port_container(whole.data(), whole.size() - cut, part, version)) << cut;
    }
    Bytes older = whole;
    // Byte 7 is the version digit of the signature. The rest is unchanged, so version 1 accepts
    // this same layout.
    older[7] = '1';
    EXPECT_TRUE(tv2port::read_port_container(older.data(), older.size(), back, version));
    EXPECT_EQ(version, 1u);
}

TEST_F(Saves, TwoOpenContainersTrackTheLatestVersion) {
    IStorage* s = create(u"ONE.SAV");
    s->Release();
    s = create(u"TWO.SAV");
    s->Release();
    Bytes one = file_bytes(tree.write_dir() + "/ONE.SAV");
    // Turns the first file into a version 1 container, so that the two open files can be told
    // apart by version.
    one[7] = '1';
    tree.dir().write("write/ONE.SAV", std::vector<unsigned char>(one.begin(), one.end()));
    IStorage* first = open(u"ONE.SAV");
    EXPECT_EQ(tv2port_port_save_version, 1);
    IStorage* second = open(u"TWO.SAV");
    EXPECT_EQ(tv2port_port_save_version, 2);
    second->Release();
    // Closing the newer container brings back the version of the one still open. The value falls
    // to 0 after both are gone.
    EXPECT_EQ(tv2port_port_save_version, 1);
    first->Release();
    EXPECT_EQ(tv2port_port_save_version, 0);
}

// A saved object with one 32-bit field.
const CLSID clsid_widget = {0x1234ABCD, 0x1111, 0x2222, {1, 2, 3, 4, 5, 6, 7, 8}};
const IID iid_persist_stream = {0x00000109, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// The count starts at 1 for whoever creates the object, and the last Release deletes it. It must
// therefore be made with new.
struct Widget final : IPersistStream {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
        if (iid == unknown_face_iid || iid == iid_persist_stream) {
            *out = static_cast<IPersistStream*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++count; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --count;
        if (!left) delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID* clsid) override {
        *clsid = clsid_widget;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE IsDirty() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Load(IStream* stream) override {
        ULONG read = 0;
        // A short read returns S_FALSE, which is turned into E_FAIL here so that a cut-off object
        // is not taken as loaded.
        return stream->Read(&value, 4, &read) == S_OK ? S_OK : E_FAIL;
    }
    HRESULT STDMETHODCALLTYPE Save(IStream* stream, BOOL) override {
        return stream->Write(&value, 4, nullptr);
    }
    HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER*) override { return E_NOTIMPL; }
    ULONG count = 1;
    uint32_t value = 0;
};

// The test keeps this object on the stack, so AddRef and Release return fixed numbers and do not
// delete it.
struct WidgetFactory final : IClassFactory {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID iid, void** out) override {
        auto* w = new Widget;
        const HRESULT hr = w->QueryInterface(iid, out);
        // The query raises the count from 1 to 2, and this drops it to 1 for the caller. If the
        // query failed, the same line deletes the widget.
        w->Release();
        return hr;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

TEST_F(Saves, ObjectsSavedInsideStreams) {
    IStorage* s = create();
    IStream* stream = nullptr;
    ASSERT_EQ(s->CreateStream(u"CONTENTS", 0, 0, 0, &stream), S_OK);
    auto* widget = new Widget;
    widget->value = 0xC0FFEE;
    // The stream receives the 16-byte class id and then the widget's 4 bytes, so the next write
    // starts at offset 20.
    EXPECT_EQ(OleSaveToStream(widget, stream), S_OK);
    widget->Release();
    const CLSID blowfish = {0x6625DB62, 0x4CB9, 0x52A8, {0xF0, 0xB2, 0x94, 0xD6, 0x50, 0xAF, 0xCC, 0xB5}};
    // A bare class id with no object data after it. Once it has been read, the stream is at its
    // end at byte 36.
    stream->Write(&blowfish, sizeof blowfish, nullptr);

    void* loaded = reinterpret_cast<void*>(1);
    stream->Seek(at(0), STREAM_SEEK_SET, nullptr);
    EXPECT_EQ(OleLoadFromStream(stream, iid_persist_stream, &loaded), REGDB_E_CLASSNOTREG)
        << "not registered";
    EXPECT_EQ(loaded, nullptr);

    WidgetFactory factory;
    DWORD cookie = 0;
    ASSERT_EQ(
        CoRegisterClassObject(clsid_widget, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
        S_OK);
    // The failed load had already read the class id, so the position must go back before the next
    // try.
    stream->Seek(at(0), STREAM_SEEK_SET, nullptr);
    ASSERT_EQ(OleLoadFromStream(stream, iid_persist_stream, &loaded), S_OK);
    // The pointer was stored as IPersistStream, so it has to be cast back to that type first and
    // to Widget second.
    auto* back = static_cast<Widget*>(static_cast<IPersistStream*>(loaded));
    EXPECT_EQ(back->value, 0xC0FFEEu);
    back->Release();
    // A built-in class that no one registered for saves is not built from a save.
    EXPECT_EQ(OleLoadFromStream(stream, unknown_face_iid, &loaded), REGDB_E_CLASSNOTREG);
    // The previous call consumed the last class id although it failed, so no bytes are left for
    // another one.
    EXPECT_EQ(OleLoadFromStream(stream, iid_persist_stream, &loaded), STG_E_READFAULT) << "at the end";
    EXPECT_EQ(loaded, nullptr);
    EXPECT_EQ(OleLoadFromStream(stream, iid_persist_stream, nullptr), E_POINTER);
    EXPECT_EQ(OleSaveToStream(nullptr, stream), E_POINTER);
    // The registration refers to the factory on the stack and has to be withdrawn before the test
    // returns.
    CoRevokeClassObject(cookie);
    stream->Release();
    s->Release();
}

} // namespace
